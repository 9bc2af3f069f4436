// The JSON report of a run: its keys in a fixed order, names as the file system has them
// (a byte that is not UTF-8 as the character of the same number), counts as numbers.
#include "frame/run_report.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "errors/error_numbers.h"
#include "frame/run_options.h"
#include "platform/paths.h"
#include "records/record_file.h"
#include "run/run_lines.h"
#include "run/run_progress.h"

#ifndef CONVERT_VERSION
// Stands in when the build defines no version, so the "version" key still has a string.
#define CONVERT_VERSION "unknown"
#endif

namespace {

// Set during static initialization, so "seconds" has a starting point even if note_program_start
// is not called; that call moves it.
ProgressClock::time_point program_start = ProgressClock::now();

const char* outcome_word(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::CONVERTED:
      return "converted";
    case RunOutcome::NOTHING:
      return "nothing";
    case RunOutcome::ERROR:
      return "error";
    case RunOutcome::BREAK:
      return "break";
    case RunOutcome::SIGNAL:
      return "signal";
    case RunOutcome::REFUSED:
      return "refused";
    case RunOutcome::VERIFIED:
      return "verified";
    case RunOutcome::DIFFERS:
      return "differs";
  }
  // Reached only by a value outside the enumerators. With no default case, a compiler can warn
  // when a new outcome lacks its word.
  return "error";
}

// The length of the UTF-8 character at `i`, or 0 when the bytes there are not one.
std::size_t utf8_length_at(std::string_view text, std::size_t i) {
  auto lead = static_cast<unsigned char>(text[i]);
  // Continuation bytes (0x80-0xBF), 0xC0, 0xC1 and 0xF5 upwards cannot start a character and give
  // 0. So does ASCII, which json_string handles before calling.
  std::size_t length = lead >= 0xC2 && lead < 0xE0   ? 2
                       : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                                                     : 0;
  // A character cut off by the end of the text is refused here, so the loop below never reads past
  // it.
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    // Each following byte must have the bit pattern 10xxxxxx.
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = c < 0x80 ? 1 : utf8_length_at(text, i);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || length == 0) {
      // The escape takes six characters and the terminating zero, since c is at most 0xFF.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
      out += escaped;
      // An invalid byte arrives here with length 0; without this the loop would never advance.
      length = 1;
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out + "\"";
}

std::string json_name_or_null(const std::string& name) {
  return name.empty() ? "null" : json_string(name);
}

// One "key": value pair, after a comma when it is not the first.
void add(std::string& out, std::string_view key, const std::string& value) {
  // Relies on the caller having put the opening "{" in `out`: a size of 1 means that no pair has
  // been added yet. `value` must already be JSON, as it goes in unquoted.
  if (out.size() > 1) out += ", ";
  out += json_string(key) + ": " + value;
}

std::string number(std::int64_t value) { return std::to_string(value); }

// The explanation of the error after its number and statement: what failed and why.
std::string error_reason(const RunError& error) {
  // Looks for the colon only after " at ", so that an earlier one is not taken for the start of
  // the reason. A text without ": " falls back to the general meaning of the error number.
  std::string explained = error_explanation(error);
  std::size_t at = explained.find(" at ");
  std::size_t colon = explained.find(": ", at == std::string::npos ? 0 : at);
  if (colon != std::string::npos) return explained.substr(colon + 2);
  return std::string(error_meaning(error.error_number));
}

std::string error_object(const ReportedEnd& end) {
  // An end without a run error but with a reason keeps the same four keys, the first three null,
  // so a reader handles one shape. With neither, the whole value is null.
  if (!end.error) {
    if (end.reason.empty()) return "null";
    return "{\"number\": null, \"statement\": null, \"record\": null, \"reason\": " +
           json_string(end.reason) + "}";
  }
  const RunError& error = *end.error;
  std::string out = "{";
  add(out, "number", number(error.error_number));
  add(out, "statement", number(error.statement_number));
  add(out, "record", error.record_number > 0 ? number(error.record_number) : "null");
  add(out, "reason", json_string(error_reason(error)));
  return out + "}";
}

std::string past_end_object(const RunProgress& progress) {
  std::int64_t first = progress.first_record_past_end;
  // The range stops at the last record done. With first 11, last 13 and 12 records done it reports
  // 11 to 12; with 10 done nothing is left and the result is null.
  std::int64_t last = std::min(progress.last_record_past_end, progress.records_done);
  if (first == 0 || last < first) return "null";
  std::string out = "{";
  add(out, "first", number(first));
  add(out, "last", number(last));
  return out + "}";
}

std::string check_object(const CheckFindings& check) {
  std::string out = "{";
  add(out, "records_compared", number(check.records_compared));
  add(out, "records_differing", number(check.records_differing));
  add(out, "first_differing", check.first_differing > 0 ? number(check.first_differing) : "null");
  add(out, "new_file_records", number(check.new_file_records));
  add(out, "records_past_count", number(check.records_past_count));
  return out + "}";
}

std::string cannot_write(const std::string& name, int error) {
  return "cannot write the report " + name + " (" + std::strerror(error) + ")";
}

}  // namespace

void note_program_start() { program_start = ProgressClock::now(); }

// The order of the add calls is the order of the keys. File sizes are taken at this moment, so the
// report must be built after the run's last write.
std::string run_report_json(const ConverterDescription& program, const ReportedEnd& end) {
  const RunProgress& progress = run_progress();
  const std::int64_t done = progress.records_done;
  std::string out = "{";
  add(out, "program", json_string(program.name));
  add(out, "version", json_string(CONVERT_VERSION));
  add(out, "old_file", json_name_or_null(progress.source_name));
  add(out, "new_file", json_name_or_null(progress.target_name));
  add(out, "outcome", json_string(outcome_word(end.outcome)));
  add(out, "exit_status", number(end.exit_status));
  add(out, "records_converted", number(done));
  // Records are numbered from 1 without gaps, so the count done is also the last record's number.
  add(out, "first_record", done > 0 ? "1" : "null");
  add(out, "last_record", done > 0 ? number(done) : "null");
  add(out, "past_end", past_end_object(progress));
  std::optional<std::uint64_t> old_size = regular_file_size(progress.source_name);
  const auto old_length = static_cast<std::uint64_t>(program.old_record.length);
  // Only whole records count here, unlike in prepare_run, which rounds up. With 128-byte records,
  // 1290 bytes give 10 records and 10 partial bytes.
  add(out, "old_file_records", old_size ? std::to_string(*old_size / old_length) : "null");
  add(out, "partial_bytes", old_size ? std::to_string(*old_size % old_length) : "null");
  std::optional<std::uint64_t> new_size = regular_file_size(progress.target_name);
  add(out, "new_file_bytes", new_size ? std::to_string(*new_size) : "null");
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f",
                std::chrono::duration<double>(ProgressClock::now() - program_start).count());
  add(out, "seconds", seconds);
  add(out, "error", error_object(end));
  add(out, "signal", end.signal_name.empty() ? "null" : json_string(end.signal_name));
  // The only key that can be absent; the others are always written, with null where there is
  // nothing to tell.
  if (end.check) add(out, "check", check_object(*end.check));
  return out + "}\n";
}

// An empty result means either that no report was asked for or that it was written.
std::string write_run_report(const ConverterDescription& program, const ReportedEnd& end) {
  const std::optional<std::string>& file = run_options().report;
  if (!file) return "";
  std::string json = run_report_json(program, end);
  if (*file == "-") {
    int error = write_standard_output(json);
    return error == 0 ? "" : cannot_write("to standard output", error);
  }
  // Renamed over the old file or the target, the report would take the records' place.
  std::string same = run_file_named_by(*file);
  if (!same.empty()) return "cannot write the report " + *file + ": it is the same file as " + same;
  int error = replace_file_with(*file, json);
  return error == 0 ? "" : cannot_write(*file, error);
}
