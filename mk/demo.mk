# The demo: 1,000 sample records of each kind in demo/ (ignored by git), then one of the
# programs started there in this terminal. Each run starts afresh with the same data.
.PHONY: demo demo-marriage demo-files

DEMO_DIR := demo
DEMO_RECORDS := 1000

demo-files: release
	rm -rf $(DEMO_DIR)
	build/release/tools/make_sample_files --records $(DEMO_RECORDS) --directory $(DEMO_DIR)

demo: demo-files ## Start person_convert on 1,000 sample records in demo/
	@echo "demo: type a target name such as NEWDATA, then $(DEMO_RECORDS) (the screen needs 80 x 25; Ctrl-C ends)"
	cd $(DEMO_DIR) && ../build/release/person_convert

demo-marriage: demo-files ## Start marriage_convert on 1,000 sample records in demo/
	@echo "demo: type a target name such as NEWDATA, then $(DEMO_RECORDS) (the screen needs 80 x 25; Ctrl-C ends)"
	cd $(DEMO_DIR) && ../build/release/marriage_convert
