// show_records' command line: the file, its layout, the form of the output and the
// records to show. Parsing touches no file; a refusal is one line for standard error.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "show/shown_layout.h"

enum class OutputForm { BLOCKS, CSV, JSONL };

struct ShowOptions {
  std::string file;
  const ShownLayout* layout = nullptr;  // given or known from the file's name for a RUN
  OutputForm form = OutputForm::BLOCKS;
  std::uint64_t from = 1;              // the first record shown, counting from 1
  std::optional<std::uint64_t> count;  // how many at most; all to the end without it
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
