# The front door: `make help` lists the targets.
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all release test format help clean

all: release

release: ## Build everything in Release (programs, tools, tests, benchmarks); also plain `make`
	cmake --preset release >/dev/null
	cmake --build --preset release

test: ## Install what the tests need, build with sanitizers and run every test
	scripts/install-deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug
	ctest --preset debug

format: ## Reformat the sources with clang-format
	find frame terminal console records errors person marriage platform tests bench tools \
	  -name '*.cc' -o -name '*.h' | xargs clang-format -i

clean: ## Remove the build trees
	rm -rf build

# Further targets (fuzzing, benchmarks, the demo, installing) live in mk/*.mk.
-include mk/*.mk

help: ## List the targets
	@grep -hE '^[a-z-]+:.*## ' $(MAKEFILE_LIST) | awk -F':.*## ' '{printf "  make %-15s %s\n", $$1, $$2}'
