# Benchmarks: whole runs against the dd floor, counts per record, micro-benchmarks.
.PHONY: bench microbench

# Only what the bench runs: a test that does not build must not stop a benchmark.
include $(dir $(lastword $(MAKEFILE_LIST)))converters.mk
BENCH_TARGETS = $(CONVERTER_PROGRAMS) show_records micro_bench io_floor make_sample_files

bench: ## Time the three programs against their goals, with verdicts
	scripts/install-deps
	cmake --preset release -DCONVERT_BENCH=ON >/dev/null
	cmake --build --preset release --target $(BENCH_TARGETS)
	python3 bench/run_bench.py $(BENCH_ARGS)

microbench: ## Run the micro-benchmarks of the per-record work
	scripts/install-deps
	cmake --preset release -DCONVERT_BENCH=ON >/dev/null
	cmake --build --preset release --target micro_bench
	build/release/bench/micro_bench
