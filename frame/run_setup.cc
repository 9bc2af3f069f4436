// The checks of a scripted run before anything is opened or drawn.
#include "frame/run_setup.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "errors/failures.h"
#include "frame/frame.h"
#include "platform/name_matching.h"
#include "platform/paths.h"
#include "run/run_lines.h"
#include "run/run_progress.h"
#include "terminal/standard_error.h"
#include "values/plain_text.h"

namespace {

std::string reason(int error) { return std::strerror(error); }

std::optional<int> enter_directory(const ConverterDescription& program,
                                   const std::string& directory) {
  if (directory.empty()) return std::nullopt;
  int error = change_directory(directory);
  if (error == 0) return std::nullopt;
  return refuse_run(&program,
                    "cannot change to the directory " + directory + " (" + reason(error) + ")");
}

std::optional<int> check_target_directory(const ConverterDescription& program,
                                          const std::string& path, const std::string& directory) {
  int error = check_writable_directory(path);
  if (error == 0) return std::nullopt;
  return refuse_run(&program,
                    "cannot write into the directory " + directory + " (" + reason(error) + ")");
}

std::string records_text(std::uint64_t count) {
  return grouped_digits(static_cast<std::int64_t>(count)) + (count == 1 ? " record" : " records");
}

// The old file's records, the partial last one counted, or the refusal of the count.
std::optional<int> check_count(const ConverterDescription& program, RunOptions& options) {
  // The name as the run's open finds it: in capitals, matched without regard to case.
  std::string old_name = match_name_case(upper_case(program.old_file));
  std::optional<std::uint64_t> old_size = regular_file_size(old_name);
  bool found = path_exists(old_name);
  if (found) note_source_name(old_name);
  if (options.count.all && !old_size) {
    std::string why = found ? "it has no length: not a regular file" : reason(ENOENT);
    return refuse_run(&program,
                      "--count all: cannot count the records of " + old_name + " (" + why + ")");
  }
  if (!old_size) return std::nullopt;
  const auto length = static_cast<std::uint64_t>(program.old_record.length);
  const std::uint64_t size = *old_size;
  const std::uint64_t held = (size + length - 1) / length;
  if (options.count.all) {
    options.count.records = held;
    return std::nullopt;
  }
  if (options.past_end || options.count.records <= held) return std::nullopt;
  std::string holds = records_text(held);
  if (size % length != 0) holds += ", the last of them partial";
  return refuse_run(&program, "the count " +
                                  grouped_digits(static_cast<std::int64_t>(options.count.records)) +
                                  " is past the end of " + old_name + ", which holds " + holds +
                                  " (--past-end converts the records past it from zero bytes)");
}

}  // namespace

std::optional<int> prepare_run(const ConverterDescription& program, RunOptions& options) {
  if (std::optional<int> refused = enter_directory(program, options.directory)) return refused;
  // The directory the new file goes to: --target-dir's, else -C's (the current one as
  // ever when neither is given). A check writes nothing.
  const std::string& target_directory =
      options.target_directory.empty() ? options.directory : options.target_directory;
  if (!target_directory.empty() && !options.verify) {
    // -C's directory is entered already: it is the current one now.
    const std::string checked = options.target_directory.empty() ? "." : target_directory;
    if (std::optional<int> refused = check_target_directory(program, checked, target_directory)) {
      return refused;
    }
  }
  // The report is written at the end: a folder it cannot go into is known now, before
  // the run has converted anything that a failed status would then call into question.
  if (options.report && *options.report != "-") {
    std::size_t slash = options.report->rfind('/');
    std::string folder = slash == std::string::npos ? "." : options.report->substr(0, slash + 1);
    if (int error = check_writable_directory(folder); error != 0) {
      say("cannot write the report " + *options.report + " (" + reason(error) + ")");
      return EXIT_STATUS_FAILED;
    }
  }
  if (options.count_text) return check_count(program, options);
  return std::nullopt;
}
