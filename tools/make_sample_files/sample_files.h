// make_sample_files: its options and the writing of the old-format files, one for each
// listed converter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The old files' own names in capitals, in the order of the list: PERSFILE, MARRFILE.
std::vector<std::string> default_file_names();

struct SampleOptions {
  std::uint32_t records = 1000;
  std::uint64_t seed = 1;
  std::vector<std::string> file_names = default_file_names();  // one a listed converter
  std::string directory = ".";
  bool force = false;
  bool help = false;
  bool version = false;  // the first of --help and --version wins
};

constexpr std::uint32_t MAX_SAMPLE_RECORDS = 16777215;

// The options of `arguments` (without the program name), or nothing after writing the
// reason to `error`.
std::optional<SampleOptions> parse_sample_options(const std::vector<std::string>& arguments,
                                                  std::string& error);

// Writes every file; false after writing the reason to `error`. No file is written when
// one of them exists and `force` is not set.
bool write_sample_files(const SampleOptions& options, std::string& error);

// The whole program: 0 when the files were written or help or version was shown, 1 when
// they could not be written, 2 for a bad option.
int make_sample_files_main(const std::vector<std::string>& arguments);

// What --help prints.
std::string sample_files_usage();
