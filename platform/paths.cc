// POSIX directories, sizes and whole-file replacement by name.
#include "platform/paths.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// One write may take only part of the text, so the stored front is dropped and the rest offered
// again: of 10 bytes with 4 taken, the next call starts at the fifth.
int write_all(int handle, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(handle, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// Every signal but those a fault of the process raises, held back while this lives.
struct HeldSignals {
  sigset_t before{};
  HeldSignals() {
    sigset_t held;
    sigfillset(&held);
    // A fault the thread itself raises while its signal is blocked has undefined results, so these
    // stay deliverable.
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) {
      sigdelset(&held, fault);
    }
    pthread_sigmask(SIG_BLOCK, &held, &before);
  }
  ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &before, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
};

}  // namespace

int change_directory(const std::string& path) { return ::chdir(path.c_str()) == 0 ? 0 : errno; }

int check_writable_directory(const std::string& path) {
  struct stat facts {};
  if (::stat(path.c_str(), &facts) != 0) return errno;
  if (!S_ISDIR(facts.st_mode)) return ENOTDIR;
  // A new entry needs search permission as well as write; access judges by the real user and
  // group, not the effective ones.
  return ::access(path.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

std::optional<std::uint64_t> regular_file_size(const std::string& path) {
  struct stat facts {};
  if (path.empty() || ::stat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(facts.st_size);
}

bool path_exists(const std::string& path) {
  struct stat facts {};
  return ::stat(path.c_str(), &facts) == 0;
}

int replace_file_with(const std::string& path, std::string_view text) {
  std::string temporary = path + ".tmp-" + std::to_string(::getpid());
  // Blocks before the open and restores on every return, after the rename or unlink; only the
  // calling thread's mask changes.
  HeldSignals held;
  int handle = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (handle < 0) return errno;
  int error = write_all(handle, text);
  // Synced before the rename, or a crash could leave the final name on a file whose data never
  // reached the disk.
  if (error == 0 && ::fsync(handle) != 0) error = errno;
  // Closed after a failed write or sync too, but the first error is kept.
  if (::close(handle) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temporary.c_str());
  return error;
}

int write_standard_output(std::string_view text) { return write_all(STDOUT_FILENO, text); }
