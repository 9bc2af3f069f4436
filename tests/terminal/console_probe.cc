// A small program on the real console: the title screen and one prompted line, then the
// typed line shown on row 12. With "error" it ends with an error line after the prompt;
// with "loop" it writes the numbers 1 to the typed count on row 12, like a record loop;
// with "descriptors N" it runs with at most N open descriptors; with "queue SIGNAL CODE"
// it sends itself that signal with that si_code once the title screen is drawn (as only
// the kernel would for a positive code) and, should it go on, writes WENT ON.
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "errors/failures.h"
#include "frame/frame.h"
#include "screen/line_input.h"
#include "screen/screen.h"
#include "screen/title_screen.h"
#include "terminal/posix_console.h"
#include "terminal/standard_error.h"

namespace {

std::string_view probe_mode;
int queued_signal = 0;
int queued_code = 0;

// A process may give a signal it sends to itself any code.
void queue_to_myself(int signal_number, int code) {
  siginfo_t info{};
  info.si_signo = signal_number;
  info.si_code = code;
  syscall(SYS_rt_tgsigqueueinfo, getpid(), gettid(), signal_number, &info);
}

void run_probe() {
  begin_run();
  set_screen_mode(0, 1, 0, 0,
                  MODE_GIVEN | COLOUR_SWITCH_GIVEN | ACTIVE_PAGE_GIVEN | SHOWN_PAGE_GIVEN);
  clear_screen();
  show_title_screen("[  PERSON CONVERSION PROGRAM  ]");
  if (probe_mode == "queue") {
    queue_to_myself(queued_signal, queued_code);
    move_cursor(12, 12);
    write_text("WENT ON");
    return;
  }
  move_cursor(10, 12);
  Text line = read_prompted_line("ENTER TARGET FILE NAME : ", {true, false});
  if (probe_mode == "error") report_error(76);
  if (probe_mode == "loop") {
    long count = std::stol("0" + std::string(line.view()));
    for (long i = 1; i <= count; ++i) {
      move_cursor(12, 12);
      write_number(static_cast<double>(i));
      move_cursor(13, 12);
      write_number(static_cast<double>(i * 150));
    }
    write_text("DONE");
    return;
  }
  move_cursor(12, 12);
  write_text("TYPED:");
  write_text(line);
}

// As prlimit --nofile=N would for a program started from a shell with descriptors 0-2
// only (those the test runner leaves open are closed), but after the sanitizers' first
// type checks of the console: each needs a pipe of its own, which the limit is there to
// refuse.
void limit_descriptors(const char* limit) {
  for (int fd = 3; fd < 1024; ++fd) close(fd);
  auto warm = open_posix_console();
  static_cast<ConsoleDevice&>(*warm).discard_typeahead();
  rlimit descriptors{};
  descriptors.rlim_cur = descriptors.rlim_max = std::stoul(limit);
  setrlimit(RLIMIT_NOFILE, &descriptors);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string_view(argv[1]) == "descriptors") {
    limit_descriptors(argv[2]);
  } else if (argc > 3 && std::string_view(argv[1]) == "queue") {
    probe_mode = argv[1];
    queued_signal = std::stoi(argv[2]);
    queued_code = std::stoi(argv[3]);
  } else if (argc > 1) {
    probe_mode = argv[1];
  }
  speak_as("console_probe");
  auto console = open_posix_console();
  return run_program(*console, run_probe);
}
