# Installing the programs and their man pages under $(PREFIX), with $(DESTDIR) in front
# for staged installs; uninstall removes exactly those files.
.PHONY: install uninstall

include $(dir $(lastword $(MAKEFILE_LIST)))converters.mk
INSTALLED_FILES := $(addprefix bin/,$(CONVERTER_PROGRAMS) show_records) \
  $(patsubst %,share/man/man1/%.1,$(CONVERTER_PROGRAMS) show_records)

install: programs ## Install the programs and man pages (PREFIX, DESTDIR)
	DESTDIR='$(DESTDIR)' cmake --install build/release --prefix '$(PREFIX)'

uninstall: ## Remove what make install put there (PREFIX, DESTDIR)
	rm -f $(addprefix '$(DESTDIR)$(PREFIX)'/,$(INSTALLED_FILES))
