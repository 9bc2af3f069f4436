// Forked children for tests, and what they may change about themselves first.
#include "support/in_child.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "errors/error_numbers.h"
#include "errors/failures.h"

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

std::string result_in_child(const std::function<bool()>& prepare,
                            const std::function<std::string()>& report) {
  int channel[2];
  if (pipe(channel) != 0) return "no pipe";
  pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    // One error thrown and caught before the limits: the first throw sets up what the
    // unwinding needs, which a child without free descriptors could not.
    try {
      report_error(ERROR_INTERNAL);
    } catch (const RunError&) {
    }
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

bool drop_to_nobody() {
  return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
}

bool own_mount_namespace() {
  return (geteuid() == 0 || own_user_namespace()) && unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}
