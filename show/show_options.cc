// Parsing show_records' arguments as getopt does: --name VALUE or --name=VALUE, short
// forms that may be grouped (-sn5, -f csv, -fcsv), any number of files, "-" for standard
// input and "--" before a file whose name starts with "-". Option values are matched
// without regard to case. The first of --help and --version wins once the rest is valid;
// anything unknown or malformed is refused.
#include "show/show_options.h"

#include <charconv>

#include "frame/command_line.h"
#include "show/record_source.h"

namespace {

// A value as the command line names it.
template <typename Value>
struct Named {
  std::string_view name;
  Value value;
};

// Compares the name with each entry in turn and returns the first match. The array's size is
// deduced, so a new entry in a table is found with no change here; an unknown name gives nothing,
// and the caller words the refusal.
template <typename Value, std::size_t N>
std::optional<Value> value_named(const Named<Value> (&names)[N], std::string_view name) {
  for (const Named<Value>& entry : names) {
    if (equal_folded(entry.name, name)) return entry.value;
  }
  return std::nullopt;
}

// take_form spells these names out in its refusal, so a form added here has to be added to that
// text too.
constexpr Named<OutputForm> FORM_NAMES[] = {
    {"blocks", OutputForm::BLOCKS},
    {"csv", OutputForm::CSV},
    {"jsonl", OutputForm::JSONL},
    {"sql", OutputForm::SQL},
};

// With iso, way_of in record_writer.cc writes INT32 and DATE_TEXT fields as dates; the other kinds
// come out the same in both forms.
constexpr Named<DateForm> DATE_NAMES[] = {
    {"stored", DateForm::AS_STORED},
    {"iso", DateForm::ISO},
};

// The options, each with its short form (0 for none) and whether it takes a value.
enum class Option { HELP, VERSION, SUMMARY, WITH_FILE, LAYOUT, FORMAT, FROM, COUNT, DATES, TABLE };

struct OptionName {
  std::string_view name;
  char short_name;
  bool valued;
  Option option;
};

// The long names keep their dashes because long_option compares them whole. Letters are compared
// exactly, so -h asks for help while -H sets with_file.
constexpr OptionName OPTIONS[] = {
    {"--help", 'h', false, Option::HELP},       {"--version", 'V', false, Option::VERSION},
    {"--summary", 's', false, Option::SUMMARY}, {"--with-file", 'H', false, Option::WITH_FILE},
    {"--layout", 'l', true, Option::LAYOUT},    {"--format", 'f', true, Option::FORMAT},
    {"--from", 0, true, Option::FROM},          {"--count", 'n', true, Option::COUNT},
    {"--dates", 0, true, Option::DATES},        {"--table", 't', true, Option::TABLE},
};

// Looks up the part before the first '=', or the whole argument when there is none. A flag matches
// only without a '=': "--summary=yes" has a name of 9 characters in an argument of 13, so it is
// unknown, while "--count=5" finds --count.
const OptionName* long_option(std::string_view argument) {
  std::string_view name = argument.substr(0, argument.find('='));
  for (const OptionName& option : OPTIONS) {
    if (option.name == name && (option.valued || name.size() == argument.size())) return &option;
  }
  return nullptr;
}

const OptionName* short_option(char letter) {
  for (const OptionName& option : OPTIONS) {
    // Options without a short form hold 0 here, which must not match a letter of that value.
    if (option.short_name != 0 && option.short_name == letter) return &option;
  }
  return nullptr;
}

// A whole number of decimal digits only: no sign, no blanks, nothing after it.
std::optional<std::uint64_t> whole_number(std::string_view text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // A number too large for 64 bits comes back as an error, and "12x" stops at the x, short of the
  // end; both give nothing.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The state of one parse. `next` is the first argument not yet consumed; parse() and value_of()
// both move it on. Errors travel through result.action: once it is REFUSE, the loop in parse()
// ends.
struct Parser {
  std::span<const std::string_view> arguments;
  std::size_t next = 0;
  CommandLine result;
  std::optional<CommandAction> first_request;
  std::vector<std::string> files;

  bool refuse(std::string line) {
    // The first refusal is kept; a later one leaves its line as it was.
    if (result.action != CommandAction::REFUSE) {
      result.action = CommandAction::REFUSE;
      result.refusal = std::move(line);
    }
    return false;
  }

  // The value of a valued option: `attached` when it came in the same argument, else the
  // next argument.
  std::optional<std::string_view> value_of(std::string_view spelling,
                                           std::optional<std::string_view> attached) {
    // An attached value counts even when empty: "--table=" yields an empty name and leaves the
    // next argument alone.
    if (attached) return attached;
    if (next >= arguments.size()) {
      refuse(std::string(spelling) + " needs a value (try --help)");
      return std::nullopt;
    }
    // The next argument is taken whatever it looks like, so in "--count --summary" the second is
    // the count's value, and take_count refuses it.
    return arguments[next++];
  }

  void take_layout(std::string_view value) {
    // A null layout also stands for none given, which check_files relies on for standard input.
    result.options.layout = layout_of_name(value);
    if (result.options.layout == nullptr) {
      refuse("unknown layout " + quoted(value) + "; the layouts are " + layout_choices());
    }
  }

  void take_form(std::string_view value) {
    std::optional<OutputForm> form = value_named(FORM_NAMES, value);
    if (!form) {
      refuse("unknown format " + quoted(value) + "; the formats are blocks, csv, jsonl and sql");
      return;
    }
    result.options.form = *form;
  }

  void take_dates(std::string_view value) {
    std::optional<DateForm> dates = value_named(DATE_NAMES, value);
    if (!dates) {
      refuse("unknown date form " + quoted(value) + "; the date forms are stored and iso");
      return;
    }
    result.options.dates = *dates;
  }

  void take_from(std::string_view value) {
    std::optional<std::uint64_t> number = whole_number(value);
    // Records are numbered from 1, so 0 is refused here, though take_count accepts it.
    if (!number || *number == 0) {
      refuse("--from needs a record number from 1 on, not " + quoted(value));
      return;
    }
    result.options.from = *number;
  }

  void take_count(std::string_view value) {
    std::optional<std::uint64_t> number = whole_number(value);
    if (!number) {
      refuse("--count needs a whole number from 0 on, not " + quoted(value));
      return;
    }
    result.options.count = *number;
  }

  void take_table(std::string_view value) {
    // An empty name has to be refused here, since check_files reads an empty table as no --table
    // at all.
    if (value.empty()) {
      refuse("--table needs a name");
      return;
    }
    result.options.table = std::string(value);
  }

  void request(CommandAction action) {
    // Only noted, not acted on: parsing goes on, so an unknown argument after --help is still
    // refused.
    if (!first_request) first_request = action;
  }

  void apply(const OptionName& option, std::string_view spelling,
             std::optional<std::string_view> attached) {
    std::optional<std::string_view> value;
    // A missing value has already been refused in value_of. Past this line a valued option has its
    // value, so the dereferences below hold.
    if (option.valued && !(value = value_of(spelling, attached))) return;
    switch (option.option) {
      case Option::HELP:
        return request(CommandAction::HELP);
      case Option::VERSION:
        return request(CommandAction::VERSION);
      case Option::SUMMARY:
        result.options.summary = true;
        return;
      case Option::WITH_FILE:
        result.options.with_file = true;
        return;
      case Option::LAYOUT:
        return take_layout(*value);
      case Option::FORMAT:
        return take_form(*value);
      case Option::FROM:
        return take_from(*value);
      case Option::COUNT:
        return take_count(*value);
      case Option::DATES:
        return take_dates(*value);
      case Option::TABLE:
        return take_table(*value);
    }
  }

  // "-sn5": flags, then at most one valued option that takes the rest (or the next
  // argument) as its value.
  void take_short_options(std::string_view argument) {
    // For "-sn5", s sets the summary, then n takes the remaining "5" and ends the loop. With "-sn"
    // nothing remains and the next argument is the value. A '=' is not split off here: "-n=5"
    // hands "=5" to take_count, which refuses it.
    for (std::size_t i = 1; i < argument.size(); ++i) {
      const OptionName* option = short_option(argument[i]);
      if (option == nullptr) {
        refuse("unknown argument " + quoted(argument) + " (try --help)");
        return;
      }
      std::string spelling = {'-', argument[i]};
      if (option->valued) {
        std::optional<std::string_view> attached;
        if (i + 1 < argument.size()) attached = argument.substr(i + 1);
        apply(*option, spelling, attached);
        return;
      }
      apply(*option, spelling, std::nullopt);
    }
  }

  void take(std::string_view argument) {
    if (argument.starts_with("--")) {
      const OptionName* option = long_option(argument);
      if (option == nullptr) {
        refuse("unknown argument " + quoted(argument) + " (try --help)");
        return;
      }
      std::size_t equals = argument.find('=');
      std::optional<std::string_view> attached;
      // Only the first '=' divides name from value, so "--table=a=b" names the table "a=b".
      if (equals != std::string_view::npos) attached = argument.substr(equals + 1);
      apply(*option, option->name, attached);
    } else if (argument.size() > 1 && argument[0] == '-') {
      take_short_options(argument);
    } else {
      files.emplace_back(argument);
    }
  }

  // With every option valid: files to show, and what the options ask of them.
  void check_files() {
    // Runs after the whole command line is read, because these checks join options that may come
    // in any order: --layout may follow "-", and --table may precede --format.
    ShowOptions& options = result.options;
    if (files.empty()) {
      refuse("no file given (try --help)");
      return;
    }
    for (const std::string& file : files) {
      if (file == STANDARD_INPUT_PATH && options.layout == nullptr) {
        refuse("standard input ('-') has no name to tell its layout; give --layout " +
               layout_choices());
        return;
      }
    }
    if (options.form == OutputForm::SQL && options.summary) {
      refuse("--summary is shown as blocks, csv or jsonl, not as sql");
      return;
    }
    if (!options.table.empty() && options.form != OutputForm::SQL) {
      refuse("--table names the table of --format sql");
      return;
    }
    options.files = std::move(files);
    // Counts options.files, as `files` has just been moved from.
    if (options.files.size() > 1) options.with_file = true;
  }

  CommandLine parse() {
    bool options_ended = false;
    while (next < arguments.size() && result.action != CommandAction::REFUSE) {
      std::string_view argument = arguments[next++];
      if (options_ended) {
        files.emplace_back(argument);
      } else if (argument == END_OF_OPTIONS) {
        options_ended = true;
      } else {
        take(argument);
      }
    }
    if (result.action == CommandAction::REFUSE) return result;
    // Returns before check_files, so --help and --version need no file.
    if (first_request) {
      result.action = *first_request;
      return result;
    }
    check_files();
    return result;
  }
};

}  // namespace

CommandLine parse_show_command_line(std::span<const std::string_view> arguments) {
  Parser parser;
  parser.arguments = arguments;
  return parser.parse();
}
