// Parsing show_records' arguments: --name VALUE or --name=VALUE, one file, "--" before a
// file whose name starts with "-". The first of --help and --version wins once the rest
// is valid; anything unknown or malformed is refused.
#include "show/show_options.h"

#include <charconv>

#include "frame/command_line.h"

namespace {

// A value as the command line names it.
template <typename Value>
struct Named {
  std::string_view name;
  Value value;
};

// The array is taken by reference so that N comes from it and the loop covers the whole table.
// Names must match exactly, so "csv" is found and "CSV" is not.
template <typename Value, std::size_t N>
std::optional<Value> value_named(const Named<Value> (&names)[N], std::string_view name) {
  for (const Named<Value>& entry : names) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

constexpr Named<OutputForm> FORM_NAMES[] = {
    {"blocks", OutputForm::BLOCKS},
    {"csv", OutputForm::CSV},
    {"jsonl", OutputForm::JSONL},
};

// A whole number of decimal digits only: no sign, no blanks, nothing after it.
std::optional<std::uint64_t> whole_number(std::string_view text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // Three ways to fail: no text, no digit at the start or a number past 64 bits
  // (18446744073709551616), and a tail left over. For "12x" the conversion gives 12 but stops at
  // the x, short of the end, so it is refused.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// One pass over the arguments. `next` is the first argument not yet used, shared by parse() and
// value_of(), so an option that takes the following argument as its value also moves the loop past
// it. Failures travel through result.action rather than through return values. An option given
// twice keeps its last value, while a second file is refused.
struct Parser {
  std::span<const std::string_view> arguments;
  std::size_t next = 0;
  CommandLine result;
  std::optional<CommandAction> first_request;
  // Kept as an optional so that no file at all differs from an empty argument, which counts as a
  // file.
  std::optional<std::string> file;
  bool layout_given = false;

  bool refuse(std::string line) {
    // Only the first refusal is kept. The false returned lets a caller refuse and leave in one
    // statement.
    if (result.action != CommandAction::REFUSE) {
      result.action = CommandAction::REFUSE;
      result.refusal = std::move(line);
    }
    return false;
  }

  // The value of option `name`: after "=" in the same argument, or the next argument.
  std::optional<std::string_view> value_of(std::string_view name, std::string_view argument) {
    // Relies on is_valued_option having matched: a longer argument has "=" right after the name,
    // so "--from=12" gives "12" and "--from=" gives an empty value, not the next argument.
    if (argument.size() > name.size()) return argument.substr(name.size() + 1);
    if (next >= arguments.size()) {
      refuse(std::string(name) + " needs a value (try --help)");
      return std::nullopt;
    }
    // The next argument is taken whatever it looks like: in "--count --summary" the value is
    // "--summary", which take_count then refuses.
    return arguments[next++];
  }

  bool take_layout(std::string_view value) {
    const ShownLayout* layout = layout_of_name(value);
    if (layout == nullptr) {
      return refuse("unknown layout " + quoted(value) + "; the layouts are " + layout_choices());
    }
    result.options.layout = layout;
    layout_given = true;
    return true;
  }

  bool take_form(std::string_view value) {
    std::optional<OutputForm> form = value_named(FORM_NAMES, value);
    if (form) {
      result.options.form = *form;
      return true;
    }
    return refuse("unknown format " + quoted(value) + "; the formats are blocks, csv and jsonl");
  }

  bool take_from(std::string_view value) {
    std::optional<std::uint64_t> number = whole_number(value);
    // Records count from 1, and the run skips from - 1 of them; a 0 here would wrap round to the
    // largest 64-bit number.
    if (!number || *number == 0) {
      return refuse("--from needs a record number from 1 on, not " + quoted(value));
    }
    result.options.from = *number;
    return true;
  }

  bool take_count(std::string_view value) {
    std::optional<std::uint64_t> number = whole_number(value);
    // Unlike --from, 0 is accepted and shows no records.
    if (!number) return refuse("--count needs a whole number from 0 on, not " + quoted(value));
    result.options.count = *number;
    return true;
  }

  bool take_file(std::string_view argument) {
    if (file) {
      return refuse("one file at a time: " + quoted(*file) + " and " + quoted(argument) +
                    " (try --help)");
    }
    file = std::string(argument);
    return true;
  }

  // One option with a value; false when `argument` is not one of them.
  bool is_valued_option(std::string_view argument, std::string_view name) {
    // The size test guards the index after it, and the "=" test keeps a longer name such as
    // "--counter" from passing for "--count".
    return argument == name || (argument.size() > name.size() && argument.starts_with(name) &&
                                argument[name.size()] == '=');
  }

  void take(std::string_view argument) {
    if (argument == "--help" || argument == "--version") {
      if (!first_request) {
        first_request = argument == "--help" ? CommandAction::HELP : CommandAction::VERSION;
      }
    } else if (argument == "--summary") {
      result.options.summary = true;
    } else if (is_valued_option(argument, "--layout")) {
      // An empty result means value_of has already refused, so nothing more is done here.
      if (auto value = value_of("--layout", argument)) take_layout(*value);
    } else if (is_valued_option(argument, "--format")) {
      if (auto value = value_of("--format", argument)) take_form(*value);
    } else if (is_valued_option(argument, "--from")) {
      if (auto value = value_of("--from", argument)) take_from(*value);
    } else if (is_valued_option(argument, "--count")) {
      if (auto value = value_of("--count", argument)) take_count(*value);
    } else if (argument.size() > 1 && argument[0] == '-') {
      // A lone "-" is too short for this branch and is taken as a file name.
      refuse("unknown argument " + quoted(argument) + " (try --help)");
    } else {
      take_file(argument);
    }
  }

  // With every option valid: the file must be there and its layout known.
  void check_file() {
    if (!file) {
      refuse("no file given (try --help)");
      return;
    }
    result.options.file = *file;
    // A layout given by name wins, and the file's name is then not looked at.
    if (layout_given) return;
    const ShownLayout* layout = layout_of_file_name(*file);
    if (layout == nullptr) {
      refuse("cannot tell the layout of " + quoted(*file) + " from its name; give --layout " +
             layout_choices());
      return;
    }
    result.options.layout = layout;
  }

  CommandLine parse() {
    bool options_ended = false;
    // A refusal ends the loop, but a request for help does not: the arguments after it are still
    // checked.
    while (next < arguments.size() && result.action != CommandAction::REFUSE) {
      std::string_view argument = arguments[next++];
      if (options_ended) {
        take_file(argument);
      } else if (argument == END_OF_OPTIONS) {
        options_ended = true;
      } else {
        take(argument);
      }
    }
    // The order matters: a refusal beats --help, and --help beats the check for a file, so that it
    // works without one.
    if (result.action == CommandAction::REFUSE) return result;
    if (first_request) {
      result.action = *first_request;
      return result;
    }
    check_file();
    return result;
  }
};

}  // namespace

CommandLine parse_show_command_line(std::span<const std::string_view> arguments) {
  Parser parser;
  parser.arguments = arguments;
  return parser.parse();
}
