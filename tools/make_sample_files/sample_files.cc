// make_sample_files: options, the check against overwriting and the buffered writes.
#include "tools/make_sample_files/sample_files.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "tools/make_sample_files/sample_records.h"

const char SAMPLE_FILES_USAGE[] =
    "Usage: make_sample_files [OPTION]...\n"
    "Writes synthetic person and marriage files in the old record layouts.\n"
    "\n"
    "  --records N      records in each file (default 1000, at most 16777215)\n"
    "  --seed S         seed of the generator (default 1); the same seed gives the same files\n"
    "  --person FILE    name of the person file (default PERSFILE, 256-byte records)\n"
    "  --marriage FILE  name of the marriage file (default MARRFILE, 128-byte records)\n"
    "  --directory DIR  where the files are written (default: the current directory)\n"
    "  --force          replace files that exist (without it nothing is overwritten)\n"
    "  --help           show this text\n";

namespace {

constexpr std::uint32_t RECORDS_PER_WRITE = 4096;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

template <typename Number>
bool parse_whole(const std::string& text, Number& value) {
  const char* end = text.data() + text.size();
  auto [stop, failure] = std::from_chars(text.data(), end, value);
  return failure == std::errc() && stop == end;
}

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
  } else if (option == "--person") {
    options.person_name = value;
  } else if (option == "--marriage") {
    options.marriage_name = value;
  } else {
    options.directory = value;
  }
  return true;
}

bool takes_value(const std::string& option) {
  return option == "--records" || option == "--seed" || option == "--person" ||
         option == "--marriage" || option == "--directory";
}

std::filesystem::path path_of(const SampleOptions& options, const std::string& name) {
  return std::filesystem::path(options.directory) / name;
}

template <int RECORD_LENGTH, typename Fill>
bool write_records(const std::filesystem::path& path, const SampleOptions& options,
                   std::uint64_t stream, Fill fill, std::string& error) {
  // "x" refuses a file that appeared since the check, so nothing is overwritten by a race.
  FileHandle file(std::fopen(path.c_str(), options.force ? "wb" : "wbx"));
  if (!file) {
    error = "cannot create " + path.string();
    return false;
  }
  // Each file has its own stream of numbers, so the person file does not change when
  // only the marriage layout does.
  SampleRandom random = seed_random(options.seed ^ stream);
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(RECORD_LENGTH) * RECORDS_PER_WRITE);
  std::uint32_t number = 1;
  while (number <= options.records) {
    std::uint32_t batch = std::min(RECORDS_PER_WRITE, options.records - number + 1);
    for (std::uint32_t i = 0; i < batch; ++i) {
      std::span<std::uint8_t, RECORD_LENGTH> record(buffer.data() + i * RECORD_LENGTH,
                                                    RECORD_LENGTH);
      fill(random, number + i, record);
    }
    std::size_t bytes = static_cast<std::size_t>(batch) * RECORD_LENGTH;
    if (std::fwrite(buffer.data(), 1, bytes, file.get()) != bytes) {
      error = "cannot write " + path.string();
      return false;
    }
    number += batch;
  }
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
    if (argument == "--help") {
      options.help = true;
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
  std::filesystem::path person = path_of(options, options.person_name);
  std::filesystem::path marriage = path_of(options, options.marriage_name);
  if (person == marriage) {
    error = "the person and the marriage file cannot both be " + person.string();
    return false;
  }
  if (!options.force) {
    for (const auto& path : {person, marriage}) {
      std::error_code ignored;
      if (std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) {
        error = path.string() + " exists (use --force to replace it)";
        return false;
      }
    }
  }
  std::error_code failure;
  std::filesystem::create_directories(options.directory, failure);
  if (failure) {
    error = "cannot create the directory " + options.directory;
    return false;
  }
  return write_records<OLD_PERSON_RECORD_LENGTH>(person, options, 0x5045525346494C45ULL,
                                                 fill_person_record, error) &&
         write_records<OLD_MARRIAGE_RECORD_LENGTH>(marriage, options, 0x4D41525246494C45ULL,
                                                   fill_marriage_record, error);
}

int make_sample_files_main(const std::vector<std::string>& arguments) {
  std::string error;
  std::optional<SampleOptions> options = parse_sample_options(arguments, error);
  if (!options) {
    std::fprintf(stderr, "make_sample_files: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(SAMPLE_FILES_USAGE, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (!write_sample_files(*options, error)) {
    std::fprintf(stderr, "make_sample_files: %s\n", error.c_str());
    return 1;
  }
  std::printf("make_sample_files: %u records each in %s and %s\n", options->records,
              path_of(*options, options->person_name).c_str(),
              path_of(*options, options->marriage_name).c_str());
  return 0;
}
