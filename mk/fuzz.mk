# Fuzzing: the libFuzzer targets for reading numbers, writing numbers and converting
# dates, built with clang++ in build/fuzz.
FUZZ_SECONDS ?= 60

.PHONY: fuzz

fuzz: ## Run every fuzz target for FUZZ_SECONDS (default 60) seconds each
	tests/fuzz/build-and-run $(FUZZ_SECONDS)
