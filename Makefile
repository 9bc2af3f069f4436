# The front door: `make help` lists the targets.
PREFIX ?= /usr/local
DESTDIR ?=
# cmake --build runs make again in the build tree: without its directory lines.
MAKEFLAGS += --no-print-directory

.PHONY: all release test format help clean

all: release

release: ## Build all in Release (tests and benchmarks if installed)
	cmake --preset release >/dev/null
	cmake --build --preset release

test: ## Install what the tests need; run every test (sanitizers)
	scripts/install-deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug
	ctest --preset debug

format: ## Reformat the sources with clang-format
	scripts/install-deps
	find $$(tools/check-layers --folders) -name '*.cc' -o -name '*.h' | xargs clang-format -i

clean: ## Remove build/, demo/ and bench/out/
	rm -rf build demo bench/out

# Further targets (fuzzing, benchmarks, the demo, installing) live in mk/*.mk.
-include mk/*.mk

help: ## List the targets
	@grep -hE '^[a-z-]+:.*## ' $(MAKEFILE_LIST) | awk -F':.*## ' '{printf "  make %-14s %s\n", $$1, $$2}'
