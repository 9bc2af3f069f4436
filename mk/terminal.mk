# The console on real terminals and pipes: the pseudo-terminal and headless tests.
.PHONY: terminal-test

terminal-test: ## Build with sanitizers and run the terminal and headless console tests
	cmake --preset debug >/dev/null
	cmake --build --preset debug --target terminal_tests
	build/debug/tests/terminal/terminal_tests
