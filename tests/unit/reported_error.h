// Runs a piece of code inside the program frame and tells which error number, if any,
// it reported, read back from the error line left on the screen.
#pragma once

#include <functional>
#include <string>

#include "errors/failures.h"
#include "support/scripted_console.h"

// 0 when `run` ended normally; otherwise the number of the "Error N" line.
inline int reported_error(const std::function<void()>& run) {
  ScriptedConsole console;
  int status = run_scripted(console, run);
  for (int row = 1; row <= 25; ++row) {
    std::string text = row_text(console.final_screen, row);
    std::size_t at = text.find("Error ");
    if (at != std::string::npos) return std::stoi(text.substr(at + 6));
  }
  return status == EXIT_STATUS_NORMAL ? 0 : -1;
}

// The numeric error left pending by `run`, which runs inside the frame (0 when none).
inline int pending_error_of(const std::function<void()>& run) {
  int pending = 0;
  ScriptedConsole console;
  run_scripted(console, [&] {
    run();
    pending = pending_numeric_error();
  });
  return pending;
}
