# Fuzzing: the libFuzzer targets for reading numbers, writing numbers and converting
# dates, built with clang++ in build/fuzz.
FUZZ_SECONDS ?= 60

.PHONY: fuzz

fuzz: ## Fuzz each target for FUZZ_SECONDS seconds (default 60)
	scripts/install-deps
	tests/fuzz/build-and-run $(FUZZ_SECONDS)
