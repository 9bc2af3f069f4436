# The console on real terminals and pipes: the pseudo-terminal and headless tests.
.PHONY: terminal-test

terminal-test: ## Run only the terminal and headless console tests
	scripts/install-deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug --target terminal_tests
	build/debug/tests/terminal/terminal_tests
