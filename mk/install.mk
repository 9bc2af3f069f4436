# Installing both programs and their man pages under $(PREFIX), with $(DESTDIR) in front
# for staged installs; uninstall removes exactly those four files.
.PHONY: install uninstall

INSTALLED_FILES := bin/person_convert bin/marriage_convert \
  share/man/man1/person_convert.1 share/man/man1/marriage_convert.1

install: programs ## Install the programs and man pages (PREFIX=/usr/local, DESTDIR honoured)
	DESTDIR='$(DESTDIR)' cmake --install build/release --prefix '$(PREFIX)'

uninstall: ## Remove what make install put under PREFIX (DESTDIR honoured)
	rm -f $(addprefix '$(DESTDIR)$(PREFIX)'/,$(INSTALLED_FILES))
