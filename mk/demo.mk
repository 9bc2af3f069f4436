# The demo: 300,000 sample records of each kind in demo/ (ignored by git), then one of
# the programs started there in this terminal. Each run starts afresh with the same data.
# The demo is the first converter of converters.list; each other one has its demo-NAME.
include $(dir $(lastword $(MAKEFILE_LIST)))converters.mk
DEMO_OTHERS := $(addprefix demo-,$(wordlist 2,$(words $(CONVERTERS)),$(CONVERTERS)))
.PHONY: demo $(DEMO_OTHERS) demo-files programs

DEMO_DIR := demo
# Enough records that the count visibly runs on the screen for about a second, while
# the two sample files stay near 115 MB.
DEMO_RECORDS := 300000
DEMO_HINT := demo: type a target name such as NEWDATA, then $(DEMO_RECORDS) (Ctrl-C ends)

# Where the programs the demo runs are; the tests point it at their own build.
DEMO_PROGRAMS := $(CURDIR)/build/release

# On a terminal, one of at least 80 x 25 for the program $(1), or a refusal that says so.
# From a pipe the program decides for itself.
define check_terminal
if [ -t 0 ] && [ -t 1 ]; then \
	  set -- $$(stty size); \
	  if [ "$$1" -lt 25 ] || [ "$$2" -lt 80 ]; then \
	    echo "demo: $(1) needs a terminal of 80 x 25 or more; this one is $$2 x $$1" >&2; \
	    echo "demo: enlarge the window (in tmux: tmux resize-window -x 80 -y 25)" >&2; \
	    exit 1; \
	  fi; \
	fi
endef

# The program takes the whole screen at once, so on a terminal the hint waits for Enter,
# after the size check: a terminal too small would only be refused after the Enter.
# Ctrl-C is a normal way to leave the demo, as its hint says, and ends it with the demo's
# own line, never with an error from make:
# - at the hint it is read as a key (the terminal sends no signal meanwhile), since a
#   signal there would reach make together with this shell, and make cannot always
#   tell the end of a shell that answers it at once from an error;
# - while the program runs it reaches make, this shell and the program: the shell
#   catches it (a caught signal, unlike an ignored one, is the default again in the
#   program) and goes on to the demo's line, and make then ends on the signal without
#   a word of its own.
define run_demo
	@$(call check_terminal,$(1)); \
	if [ -t 0 ] && [ -t 1 ]; then \
	  modes=$$(stty -g); stty -icanon -isig -echo min 1 time 0; \
	  printf '%s\nPress Enter to start. ' '$(DEMO_HINT)'; \
	  while key=$$(dd bs=1 count=1 2>/dev/null) && [ -n "$$key" ]; do \
	    [ "$$key" = "$$(printf '\003')" ] || continue; \
	    stty "$$modes"; echo; echo "demo: $(1) was not started"; exit 0; \
	  done; \
	  stty "$$modes"; echo; \
	else echo '$(DEMO_HINT)'; fi; \
	trap : INT; \
	cd $(DEMO_DIR) && "$(DEMO_PROGRAMS)/$(1)"; status=$$?; \
	  echo "demo: $(1) ended with status $$status; the files in $(DEMO_DIR)/:"; ls -l; \
	  [ $$status -eq 0 ] || [ $$status -eq 130 ]
endef

# Only what the demo runs: the whole Release tree (tests and benchmarks too) takes
# minutes on a fresh clone, these targets a fraction of that.
programs: ## Build only the programs, make_sample_files and the pages
	cmake --preset release >/dev/null
	cmake --build --preset release --target $(CONVERTER_PROGRAMS) show_records make_sample_files pages

# The terminal is measured before anything is built or written, so that a terminal too
# small is refused before the build and the 115 MB of sample files, not after them; the
# program each demo starts is named (the demo's prerequisites see its DEMO_PROGRAM).
DEMO_PROGRAM := the demo's program
demo: DEMO_PROGRAM := $(firstword $(CONVERTER_PROGRAMS))
$(foreach other,$(DEMO_OTHERS),$(eval $(other): DEMO_PROGRAM := $(other:demo-%=%)_convert))
.PHONY: demo-terminal
demo-terminal:
	@$(call check_terminal,$(DEMO_PROGRAM))

demo-files: demo-terminal programs
	rm -rf $(DEMO_DIR)
	build/release/tools/make_sample_files --records $(DEMO_RECORDS) --directory $(DEMO_DIR)

demo: demo-files ## Start person_convert on sample records in demo/
	$(call run_demo,$(firstword $(CONVERTER_PROGRAMS)))

# `make help` writes a line for each of them, NAME the converter's folder.
$(DEMO_OTHERS): demo-%: demo-files ## Start NAME_convert on the same sample records
	$(call run_demo,$*_convert)
