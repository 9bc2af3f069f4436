// make_sample_files: options, the check against overwriting and the buffered writes.
// Each listed converter has its old file, named by an option after its records
// (--person FILE), with records filled by sample_records.
#include "tools/make_sample_files/sample_files.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "converters/converter_list.h"
#include "frame/command_line.h"
#include "platform/file_io.h"
#include "terminal/standard_error.h"
#include "tools/make_sample_files/sample_records.h"
#include "values/plain_text.h"

namespace {

// Records filled in memory before each write: 256-byte person records make batches of 1 MiB. A
// different value changes the size of the writes, not the bytes in the file, because the random
// numbers run on from batch to batch.
constexpr std::uint32_t RECORDS_PER_WRITE = 4096;

// Closes the file on the early returns of write_records. The result of fclose is dropped here, so
// the successful path closes the file itself to see that result.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// "--person": the option that names the old file of `program`.
std::string file_option(const ConverterDescription& program) {
  return "--" + std::string(program.records);
}

// The converter whose file `option` names; nullptr for any other option.
const ConverterDescription* program_named_by(const std::string& option) {
  for (const ConverterDescription* program : listed_converters()) {
    if (option == file_option(*program)) return program;
  }
  return nullptr;
}

// The position of `program` in the list, which is also the position of its name in
// SampleOptions::file_names. The pointer must come from the list: for another one std::find gives
// the end, an index past the last default name.
std::size_t list_index(const ConverterDescription* program) {
  std::span<const ConverterDescription* const> listed = listed_converters();
  return static_cast<std::size_t>(std::find(listed.begin(), listed.end(), program) -
                                  listed.begin());
}

// Accepts `text` only when all of it is a number. std::from_chars takes no leading blanks or plus
// sign, and no minus for the unsigned types used here. A number too large for its type sets
// `failure`, and "12x" stops before `end`.
template <typename Number>
bool parse_whole(const std::string& text, Number& value) {
  const char* end = text.data() + text.size();
  auto [stop, failure] = std::from_chars(text.data(), end, value);
  return failure == std::errc() && stop == end;
}

// Stores one value. The caller passes only options that takes_value knows, so the last branch
// stands for --directory; an option added there needs its own branch here. On failure `options`
// may already be changed, and the caller drops it.
bool take_option(const std::string& option, const std::string& value, SampleOptions& options,
                 std::string& error) {
  if (value.empty()) {
    error = option + " needs a value";
    return false;
  }
  if (option == "--records") {
    if (!parse_whole(value, options.records) || options.records > MAX_SAMPLE_RECORDS) {
      error = "--records needs a whole number from 0 to 16777215, not '" + value + "'";
      return false;
    }
  } else if (option == "--seed") {
    if (!parse_whole(value, options.seed)) {
      error = "--seed needs a whole number from 0 to 18446744073709551615, not '" + value + "'";
      return false;
    }
  } else if (const ConverterDescription* program = program_named_by(option)) {
    options.file_names[list_index(program)] = value;
  } else {
    options.directory = value;
  }
  return true;
}

bool takes_value(const std::string& option) {
  return option == "--records" || option == "--seed" || option == "--directory" ||
         program_named_by(option) != nullptr;
}

// An absolute `name` replaces the directory, as the / operator of std::filesystem::path does, so
// --directory has no effect on such a file.
std::filesystem::path path_of(const SampleOptions& options, const std::string& name) {
  return std::filesystem::path(options.directory) / name;
}

// The file's own stream of numbers, from the old file's name in capitals ("PERSFILE" as
// eight bytes): a file does not change when only another file's layout does.
std::uint64_t stream_of(const ConverterDescription& program) {
  std::uint64_t stream = 0;
  // "PE" gives 0x50, then 0x5045. Eight characters fill the 64 bits; a ninth would push the first
  // one out. The cast keeps a negative char from setting all the higher bits.
  for (char c : upper_case(program.old_file)) stream = stream << 8 | static_cast<std::uint8_t>(c);
  return stream;
}

bool write_records(const std::filesystem::path& path, const SampleOptions& options,
                   const ConverterDescription& program, std::string& error) {
  // "x" refuses a file that appeared since the check, so nothing is overwritten by a race.
  FileHandle file(std::fopen(path.c_str(), options.force ? "wb" : "wbx"));
  if (!file) {
    error = "cannot create " + path.string();
    return false;
  }
  SampleRandom random = seed_random(options.seed ^ stream_of(program));
  auto record_length = static_cast<std::size_t>(program.old_record.length);
  std::vector<std::uint8_t> buffer(record_length * RECORDS_PER_WRITE);
  std::uint32_t number = 1;
  while (number <= options.records) {
    // For 10000 records the batches start at 1, 4097 and 8193 and hold 4096, 4096 and 1808
    // records. For 0 records the loop never runs and the file stays empty.
    std::uint32_t batch = std::min(RECORDS_PER_WRITE, options.records - number + 1);
    for (std::uint32_t i = 0; i < batch; ++i) {
      std::span<std::uint8_t> record(buffer.data() + i * record_length, record_length);
      fill_old_record(program, random, number + i, record);
    }
    std::size_t bytes = batch * record_length;
    if (std::fwrite(buffer.data(), 1, bytes, file.get()) != bytes) {
      error = "cannot write " + path.string();
      return false;
    }
    number += batch;
  }
  // fclose writes out what is still buffered, so a full disk may show only here. release() comes
  // first so that FileCloser does not close the file a second time.
  if (std::fclose(file.release()) != 0) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

std::optional<SampleOptions> parse_sample_options(const std::vector<std::string>& arguments,
                                                  std::string& error) {
  SampleOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      if (!options.version) options.help = true;
    } else if (argument == "--version" || argument == "-V") {
      if (!options.help) options.version = true;
    } else if (argument == "--force") {
      options.force = true;
    } else if (takes_value(argument)) {
      if (i + 1 == arguments.size()) {
        error = argument + " needs a value";
        return std::nullopt;
      }
      if (!take_option(argument, arguments[++i], options, error)) return std::nullopt;
    } else {
      error = "unknown argument '" + argument + "' (try --help)";
      return std::nullopt;
    }
  }
  return options;
}

bool write_sample_files(const SampleOptions& options, std::string& error) {
  std::span<const ConverterDescription* const> programs = listed_converters();
  std::vector<std::filesystem::path> paths;
  for (const std::string& name : options.file_names) paths.push_back(path_of(options, name));
  for (std::size_t i = 0; i < paths.size(); ++i) {
    for (std::size_t j = i + 1; j < paths.size(); ++j) {
      if (paths[i] != paths[j]) continue;
      error = "the " + std::string(programs[i]->records) + " and the " +
              std::string(programs[j]->records) + " file cannot both be " + paths[i].string();
      return false;
    }
  }
  if (!options.force) {
    for (const auto& path : paths) {
      std::error_code ignored;
      if (std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) {
        error = path.string() + " exists (use --force to replace it)";
        return false;
      }
    }
  }
  // A standard stream written into a file replaced here (with --force) would end it with
  // the line that names the files, a partial record of text.
  for (const auto& path : paths) {
    FileIdentity identity;
    if (!identify_path(path.string(), identity)) continue;
    if (int stream = silence_streams_into(identity); stream != 0) {
      error = "cannot write " + path.string() + ": it is the same file as standard " +
              (stream == 1 ? "output" : "error");
      return false;
    }
  }
  std::error_code failure;
  std::filesystem::create_directories(options.directory, failure);
  if (failure) {
    error = "cannot create the directory " + options.directory;
    return false;
  }
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!write_records(paths[i], options, *programs[i], error)) return false;
  }
  return true;
}

std::vector<std::string> default_file_names() {
  std::vector<std::string> names;
  for (const ConverterDescription* program : listed_converters()) {
    names.push_back(upper_case(program->old_file));
  }
  return names;
}

std::string sample_files_usage() {
  std::vector<std::string> records;
  std::string file_options;
  for (const ConverterDescription* program : listed_converters()) {
    records.emplace_back(program->records);
    std::string option = file_option(*program) + " FILE";
    file_options += "  " + option + std::string(std::max<std::size_t>(17 - option.size(), 1), ' ') +
                    "name of the " + records.back() + " file (default " +
                    upper_case(program->old_file) + ", " +
                    std::to_string(program->old_record.length) + "-byte records)\n";
  }
  return "Usage: make_sample_files [OPTION]...\n"
         "Writes synthetic " +
         joined(records, " and ") +
         " files in the old record layouts.\n"
         "\n"
         "  --records N      records in each file (default 1000, at most 16777215)\n"
         "  --seed S         seed of the generator (default 1); the same seed gives the same "
         "files\n" +
         file_options +
         "  --directory DIR  where the files are written (default: the current directory)\n"
         "  --force          replace files that exist (without it nothing is overwritten)\n"
         "  -h, --help       show this text\n"
         "  -V, --version    show the version\n"
         "\n"
         "The manual page make_sample_files(1) describes the records it writes.\n";
}

int make_sample_files_main(const std::vector<std::string>& arguments) {
  speak_as("make_sample_files");
  std::string error;
  std::optional<SampleOptions> options = parse_sample_options(arguments, error);
  if (!options) {
    say(error);
    return 2;
  }
  if (options->help) return print_to_stdout(sample_files_usage());
  if (options->version) return print_to_stdout(version_text("make_sample_files"));
  if (!write_sample_files(*options, error)) {
    say(error);
    return 1;
  }
  std::vector<std::string> paths;
  for (const std::string& name : options->file_names) {
    paths.push_back(path_of(*options, name).string());
  }
  const char* noun = options->records == 1 ? " record" : " records";
  say_on_standard_output(std::to_string(options->records) + noun + " each in " +
                         joined(paths, " and "));
  return 0;
}
