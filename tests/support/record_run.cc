// Frame runs for the record-file tests, in process and in forked children.
#include "support/record_run.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/screen.h"
#include "support/scripted_console.h"

std::string error_line_of(const std::function<void()>& run) {
  ScriptedConsole console;
  run_scripted(console, run);
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    std::string text = row_text(console.final_screen, row);
    if (text.rfind("Error", 0) == 0) return text;
  }
  return "";
}

std::string result_in_child(const std::function<bool()>& prepare,
                            const std::function<std::string()>& report) {
  int channel[2];
  if (pipe(channel) != 0) return "no pipe";
  pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    // One run before the limits: the sanitizers' type checks remember what they have
    // checked, and a first check needs a pipe, which a child without free descriptors
    // could not make.
    error_line_of([] {});
    std::string result = prepare() ? report() : "skipped";
    ssize_t written = write(channel[1], result.data(), result.size());
    _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
  }
  close(channel[1]);
  std::string line;
  char buffer[256];
  ssize_t got;
  while ((got = read(channel[0], buffer, sizeof buffer)) > 0) line.append(buffer, got);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "child killed by signal " + std::to_string(WTERMSIG(status));
  return line;
}

std::string error_line_in_child(const std::function<bool()>& prepare,
                                const std::function<void()>& run) {
  return result_in_child(prepare, [&] { return error_line_of(run); });
}

bool drop_to_nobody() {
  return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
}
