# The demo: 1,000 sample records of each kind in demo/ (ignored by git), then one of the
# programs started there in this terminal. Each run starts afresh with the same data.
.PHONY: demo demo-marriage demo-files programs

DEMO_DIR := demo
DEMO_RECORDS := 1000
DEMO_HINT := demo: type a target name such as NEWDATA, then $(DEMO_RECORDS) (needs 80 x 25; Ctrl-C ends)

# The program takes the whole screen at once, so on a terminal the hint waits for Enter.
# A break (status 130) is a normal way to leave the demo.
define run_demo
	@if [ -t 0 ]; then printf '%s\nPress Enter to start. ' '$(DEMO_HINT)'; read _; else echo '$(DEMO_HINT)'; fi
	@cd $(DEMO_DIR) && ../build/release/$(1); status=$$?; \
	  echo "demo: $(1) ended with status $$status; the files in $(DEMO_DIR)/:"; ls -l; \
	  [ $$status -eq 0 ] || [ $$status -eq 130 ]
endef

# Only what the demo runs: the whole Release tree (tests and benchmarks too) takes
# minutes on a fresh clone, these three targets a fraction of that.
programs: ## Build only the two programs and make_sample_files (Release)
	cmake --preset release >/dev/null
	cmake --build --preset release --target person_convert marriage_convert make_sample_files

demo-files: programs
	rm -rf $(DEMO_DIR)
	build/release/tools/make_sample_files --records $(DEMO_RECORDS) --directory $(DEMO_DIR)

demo: demo-files ## Start person_convert on 1,000 sample records in demo/
	$(call run_demo,person_convert)

demo-marriage: demo-files ## Start marriage_convert on 1,000 sample records in demo/
	$(call run_demo,marriage_convert)
