# The Debian package: the programs, show_records and make_sample_files, their manual
# pages, the README and the copyright file, built with CPack (cmake/package.cmake).
.PHONY: package

package: ## Build the Debian package in build/package/
	cmake --preset package >/dev/null
	cmake --build --preset package
	cpack --preset package
