# Installing the programs, make_sample_files and their man pages, the README and the
# copyright file under $(PREFIX), with $(DESTDIR) in front for staged installs; uninstall
# removes exactly those files.
.PHONY: install uninstall

include $(dir $(lastword $(MAKEFILE_LIST)))converters.mk
INSTALLED_PROGRAMS := $(CONVERTER_PROGRAMS) show_records make_sample_files
INSTALLED_FILES := $(addprefix bin/,$(INSTALLED_PROGRAMS)) \
  $(patsubst %,share/man/man1/%.1,$(INSTALLED_PROGRAMS)) \
  share/doc/record-convert/README.md share/doc/record-convert/copyright

install: programs ## Install programs, tools and man pages (PREFIX, DESTDIR)
	DESTDIR='$(DESTDIR)' cmake --install build/release --prefix '$(PREFIX)'

uninstall: ## Remove what make install put there (PREFIX, DESTDIR)
	rm -f $(addprefix '$(DESTDIR)$(PREFIX)'/,$(INSTALLED_FILES))
