// Frame runs for the record-file tests, in process and in forked children.
#include "support/record_run.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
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

namespace {

bool write_proc_file(const char* path, const std::string& text) {
  int handle = open(path, O_WRONLY);
  if (handle < 0) return false;
  bool written = write(handle, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(handle);
  return written;
}

// Maps the caller's user and group onto themselves in a new user namespace.
bool own_user_namespace() {
  std::string uid = std::to_string(geteuid());
  std::string gid = std::to_string(getegid());
  return unshare(CLONE_NEWUSER) == 0 && write_proc_file("/proc/self/setgroups", "deny") &&
         write_proc_file("/proc/self/uid_map", uid + " " + uid + " 1") &&
         write_proc_file("/proc/self/gid_map", gid + " " + gid + " 1");
}

}  // namespace

bool own_mount_namespace() {
  return (geteuid() == 0 || own_user_namespace()) && unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}
