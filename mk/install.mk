# Installing the programs and their man pages under $(PREFIX), with $(DESTDIR) in front
# for staged installs; uninstall removes exactly those files.
.PHONY: install uninstall

INSTALLED_FILES := bin/person_convert bin/marriage_convert bin/show_records \
  share/man/man1/person_convert.1 share/man/man1/marriage_convert.1 \
  share/man/man1/show_records.1

install: programs ## Install the programs and man pages (PREFIX, DESTDIR)
	DESTDIR='$(DESTDIR)' cmake --install build/release --prefix '$(PREFIX)'

uninstall: ## Remove what make install put there (PREFIX, DESTDIR)
	rm -f $(addprefix '$(DESTDIR)$(PREFIX)'/,$(INSTALLED_FILES))
