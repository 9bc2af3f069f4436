# The converters of converters.list, for the targets of the other files: CONVERTERS
# (person marriage) and their programs CONVERTER_PROGRAMS (person_convert
# marriage_convert). Included by the files that use them, which may also run alone.
ifndef CONVERTERS
CONVERTERS := $(shell sed -n 's/^CONVERTER(\([a-z_]*\))$$/\1/p' \
  '$(dir $(lastword $(MAKEFILE_LIST)))../converters.list')
CONVERTER_PROGRAMS := $(addsuffix _convert,$(CONVERTERS))
endif
