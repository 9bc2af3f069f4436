// show_records' command line: the files, their layout, the form of the output and the
// records to show. Parsing touches no file; a refusal is one line for standard error.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "show/shown_layout.h"

enum class OutputForm { BLOCKS, CSV, JSONL, SQL };

// How the date fields show: as the files hold them (the new files' date numbers, the old
// files' texts) or as ISO dates, 1974-09-20, with no value for what is no calendar date.
enum class DateForm { AS_STORED, ISO };

struct ShowOptions {
  std::vector<std::string> files;       // as given, one at least for a RUN; "-" is stdin
  const ShownLayout* layout = nullptr;  // given with --layout; else each file's name says
  OutputForm form = OutputForm::BLOCKS;
  DateForm dates = DateForm::AS_STORED;
  std::string table;                   // --table for SQL; empty: the layout's own name
  bool with_file = false;              // --with-file, or more than one file
  std::uint64_t from = 1;              // the first record shown of each file, from 1
  std::optional<std::uint64_t> count;  // how many of each file at most; all without it
  bool summary = false;
};

enum class CommandAction { RUN, HELP, VERSION, REFUSE };

struct CommandLine {
  CommandAction action = CommandAction::RUN;
  ShowOptions options;
  std::string refusal;  // for REFUSE: the line to write, without the program's name
};

// The arguments after the program's name.
CommandLine parse_show_command_line(std::span<const std::string_view> arguments);
