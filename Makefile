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
	scripts/run-tests --preset debug

format: ## Reformat the sources with clang-format
	scripts/install-deps
	find $$(tools/check-layers --folders) -name '*.cc' -o -name '*.h' | xargs clang-format -i

clean: ## Remove build/, demo/ and bench/out/
	rm -rf build demo bench/out

# Further targets (fuzzing, benchmarks, the demo, installing) live in mk/*.mk.
-include mk/*.mk

# A target written for several ($(DEMO_OTHERS)) gets a line for each, its NAME put in.
help: ## List the targets
	@grep -hE '^([a-z-]+|\$$\([A-Z_]+\)):.*## ' $(MAKEFILE_LIST) | \
	  awk -F':.*## ' -v others='$(DEMO_OTHERS)' '$$1 !~ /^\$$/ { print_line($$1, $$2); next } \
	    { n = split(others, names, " "); for (i = 1; i <= n; i++) { text = $$2; \
	      name = names[i]; sub(/^demo-/, "", name); gsub(/NAME/, name, text); \
	      print_line(names[i], text) } } \
	    function print_line(target, text) { printf "  make %-14s %s\n", target, text }'
