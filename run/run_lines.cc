// The texts of the lines beside the screen. They name files as the file system has them;
// the writer of the lines shows their control bytes.
#include "run/run_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "errors/error_numbers.h"
#include "errors/statement_counter.h"

namespace {

// A duration of `seconds` too long to count down in a line.
constexpr double LONGEST_TIME_LEFT = 100.0 * 3600.0;
// Counts up to here are shown digit by digit; a typed count above it only roughly.
constexpr double LARGEST_EXACT_COUNT = 1e15;

// An empty name is written as '' so that the sentence still shows where it belongs.
void append_name(std::string& out, std::string_view name) { out += name.empty() ? "''" : name; }

// Whether a typed count that converts nothing needs saying what it reads as: not when it
// is empty or a plain 0, blanks aside.
bool count_needs_reading_out(std::string_view typed) {
  constexpr std::string_view BLANKS = " \t\n";
  std::size_t first = typed.find_first_not_of(BLANKS);
  // Nothing but blanks. Leaving here also keeps `first` a valid start for the substr below, which
  // throws when it starts past the end.
  if (first == std::string_view::npos) return false;
  std::string_view trimmed = typed.substr(first, typed.find_last_not_of(BLANKS) - first + 1);
  // The text is compared, not its value: " 0 \n" trims to "0" and needs no words, while "00" or
  // "0.0" is read out.
  return trimmed != "0";
}

// A count as the shortest decimal that reads back as the same single: 0.5, -5, 1e-30.
std::string single_text(double value) {
  char text[32];
  // Narrowing first makes to_chars write the digits of a single: a third gives 0.33333334, and
  // 1e-50, too small for a single, gives 0.
  auto single = static_cast<float>(value) + 0.0f;  // -0 reads as 0
  auto [end, error] = std::to_chars(text, text + sizeof text, single);
  // to_chars writes no terminating zero, so the string is taken up to `end`.
  return error == std::errc{} ? std::string(text, end) : std::string("?");
}

// What the operation did to the file, around its name.
struct OperationWords {
  // Both texts carry their own space on the side of the name; error_explanation adds none.
  const char* before;
  const char* after;
};

OperationWords operation_words(FileOperation operation) {
  switch (operation) {
    case FileOperation::OPEN:
      return {"cannot open ", ""};
    case FileOperation::READ:
      return {"reading ", ""};
    case FileOperation::WRITE:
      return {"writing ", ""};
    case FileOperation::MEASURE:
      return {"finding the length of ", ""};
    case FileOperation::SYNC:
      return {"forcing ", " to disk"};
    case FileOperation::SYNC_DIRECTORY:
      return {"forcing the directory of ", " to disk"};
    case FileOperation::RENAME:
      return {"replacing ", " with the new records"};
    case FileOperation::CLOSE:
      return {"closing ", ""};
    case FileOperation::NONE:
      break;
  }
  return {"", ""};
}

// Only a count of exactly 1 takes `one`: 0 gives "0 records" and 1234 gives "1,234 records".
std::string plural(std::int64_t count, const char* one, const char* more) {
  return grouped_digits(count) + " " + (count == 1 ? one : more);
}

std::string count_text(double count) {
  // The bound also keeps the cast inside 64 bits, which end near 9.2e18: 2.5e20 takes the rough
  // form below and reads "2.5e+20".
  if (count < LARGEST_EXACT_COUNT) return grouped_digits(static_cast<std::int64_t>(count));
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", count);
  return text;
}

// "42 s", "1:05", "2:00:09".
std::string duration_text(double seconds) {
  // Tested before the cast, so that a huge estimate is never converted to `long`.
  if (seconds >= LONGEST_TIME_LEFT) return "over 99 h";
  // Rounded up before the form is chosen: 59.2 becomes 60 and reads "1:00", not "60 s", and 0.3
  // reads "1 s".
  auto whole = static_cast<long>(std::ceil(seconds));
  char text[32];
  if (whole < 60) {
    std::snprintf(text, sizeof text, "%ld s", whole);
  } else if (whole < 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  } else {
    // For 7209 seconds: 7209 / 3600 is 2, 7209 / 60 is 120 and leaves 0 minutes, 7209 % 60 is 9.
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  }
  return text;
}

}  // namespace

std::string grouped_digits(std::int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out = value < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: in 1234567 before
    // the 2 (six left) and the 5 (three left). Testing `i` keeps 123456 from starting with one.
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string error_explanation(const RunError& error) {
  std::string out = "error " + std::to_string(error.error_number);
  std::string_view meaning = error_meaning(error.error_number);
  if (!meaning.empty()) out += " (" + std::string(meaning) + ")";
  out += " at " + std::to_string(error.statement_number);
  if (error.record_number > 0) out += " in record " + std::to_string(error.record_number);
  const FailedFile& file = error.file;
  // An error that no file operation caused ends here, so operation_words is never asked about
  // NONE.
  if (file.operation == FileOperation::NONE) return out;
  OperationWords words = operation_words(file.operation);
  out += ": ";
  out += words.before;
  append_name(out, file.name_view());
  out += words.after;
  // The system's own error goes before `reason`, which is shown only when there is no errno; with
  // neither, the line ends at the name.
  if (file.system_error != 0) {
    out += ": ";
    out += std::strerror(file.system_error);
  } else if (file.reason != nullptr) {
    out += ": ";
    out += file.reason;
  }
  // The second name comes after the cause with only a space between, so the text before it has to
  // lead into it.
  if (file.other_name_length != 0) {
    out += " ";
    append_name(out, file.other_name_view());
  }
  return out;
}

std::string break_explanation(const RunProgress& progress, KeysEnded keys_ended,
                              std::string_view signal_name) {
  const std::string ended =
      signal_name.empty() ? "broken off " : "ended by " + std::string(signal_name) + " ";
  // The record under way is named apart from `records_done`, which counts finished writes: the
  // record that was broken off is not claimed to be in the target.
  std::int64_t record = current_record();
  if (record == 0) {
    // At a prompt the end of the keys has a sentence of its own; any other break falls through to
    // the general one.
    switch (keys_ended) {
      case KeysEnded::INPUT_ENDED:
        return "the input ended at a prompt; nothing was converted";
      case KeysEnded::TERMINAL_CLOSED:
        return "the terminal was closed at a prompt; nothing was converted";
      case KeysEnded::NO:
        break;
    }
    return ended + "before any record was converted";
  }
  std::string out = ended + "in record " + std::to_string(record) + "; ";
  // Tested before the count, because discard_records_written sets `records_done` to 0 as well: the
  // test below would then leave out that the target is unchanged.
  if (progress.records_discarded) {
    out += "nothing was kept: ";
    append_name(out, progress.target_name);
    return out + " is as it was";
  }
  if (progress.records_done == 0) return out + "nothing was converted";
  out += progress.records_done == 1
             ? "record 1 is in "
             : "records 1 to " + std::to_string(progress.records_done) + " are in ";
  append_name(out, progress.target_name);
  return out;
}

std::string unreadable_input_explanation(int system_error) {
  return std::string("cannot read standard input (") + std::strerror(system_error) + ")";
}

std::string end_summary(const RunProgress& progress, double seconds) {
  if (progress.records_done == 0) {
    if (!count_needs_reading_out(progress.typed_count)) return "nothing was converted";
    return "the count \"" + progress.typed_count + "\" reads as " +
           single_text(progress.record_count) + ": nothing was converted";
  }
  std::string out = plural(progress.records_done, "record", "records") + " converted into ";
  append_name(out, progress.target_name);
  // `records_done` has 64 bits, so the product is computed in 64 bits too: 250 records of 150
  // bytes give "37,500 bytes".
  out += " (" + plural(progress.records_done * progress.record_length, "byte", "bytes") + ") in ";
  char time[32];
  std::snprintf(time, sizeof time, "%.2f s", seconds);
  return out + time;
}

std::string count_reading_explanation(const RunProgress& progress) {
  const CountReading& reading = progress.count_reading;
  if (reading.given || reading.plain || progress.records_done == 0) return "";
  std::string out = "the count \"" + progress.typed_count + "\" reads as " +
                    single_text(progress.record_count) + ": ";
  // Empty when the whole line was read, as with "2.5": then only the value is told.
  if (!reading.stopped_at.empty()) out += "the reading stopped at \"" + reading.stopped_at + "\"; ";
  if (progress.records_done == 1) return out + "record 1 was converted";
  return out + "records 1 to " + grouped_digits(progress.records_done) + " were converted";
}

std::string progress_text(const RunProgress& progress, double seconds) {
  const std::int64_t done = progress.records_done;
  // The loop runs to the whole part of the count, so 2.5 is measured against 2 records.
  const double total = std::floor(progress.record_count);
  // These tests also keep the divisions below from dividing by zero: by `seconds`, by the rate and
  // by `total`.
  if (done <= 0 || seconds <= 0 || total < 1) return "";
  // The average since the loop began, not the latest speed: 50 of 200 records in 2 s make 25
  // records/s, and the other 150 take 6 s more.
  const double rate = static_cast<double>(done) / seconds;
  const double left = std::max(0.0, (total - static_cast<double>(done)) / rate);
  // Cut, not rounded: 999 of 1,000 shows 99%, so 100% appears only once every record is written.
  const auto percent = static_cast<int>(std::min(100.0, 100.0 * static_cast<double>(done) / total));
  return grouped_digits(done) + " of " + count_text(total) + " records (" +
         std::to_string(percent) + "%), " + grouped_digits(static_cast<std::int64_t>(rate)) +
         " records/s, " + duration_text(left) + " left";
}

std::string past_end_explanation(const RunProgress& progress) {
  const std::int64_t first = progress.first_record_past_end;
  // A record can be read short and then not be written, when the run stops between the two. With 5
  // the first short record and 4 written, `last` becomes 4 and nothing is told.
  const std::int64_t last = std::min(progress.last_record_past_end, progress.records_done);
  if (first == 0 || last < first) return "";
  std::string out =
      first == last ? "record " + grouped_digits(first) + " was"
                    : "records " + grouped_digits(first) + " to " + grouped_digits(last) + " were";
  out += " past the end of ";
  append_name(out, progress.file_read_past_end);
  // The records before the first short one count as whole: a first of 2,001 with 40 bytes held
  // gives "(2,000 records and 40 bytes)".
  out += " (" + plural(first - 1, "record", "records");
  if (progress.bytes_before_end != 0) {
    out += " and " + plural(progress.bytes_before_end, "byte", "bytes");
  }
  out += first == last ? ") and was" : ") and were";
  out += " converted from zero bytes";
  if (progress.bytes_before_end != 0) {
    // Of several records only the first can hold old bytes, so it is named again; a single record
    // is already the subject of the sentence.
    if (first != last) out += ", record " + grouped_digits(first);
    out += " after its first " + plural(progress.bytes_before_end, "byte", "bytes");
  }
  return out;
}
