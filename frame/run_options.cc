// The options of scripted runs, read by hand in the getopt way: long options with their
// value after "=" or as the next argument, -C with its value joined or next, "--" ends
// them. Each refusal is one line that names the option as it was written.
#include "frame/run_options.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "screen/line_input.h"
#include "screen/screen.h"
#include "values/typed_keys.h"

namespace {

// Above this a double, and so the run's count, no longer tells one record from the next.
constexpr std::uint64_t LARGEST_COUNT = std::uint64_t{1} << 53;
constexpr std::string_view TRY_HELP = " (try --help)";

enum class OptionId {
  HELP,
  VERSION,
  NAME,
  COUNT,
  PAST_END,
  DIRECTORY,
  TARGET_DIR,
  REPLACE,
  BATCH,
  REPORT,
  VERIFY,
  ALLOW_LONGER,
};

struct OptionSpec {
  OptionId id;
  std::string_view long_name;  // without its "--"
  char short_name;             // 0 when it has none
  bool takes_value;
};

constexpr std::array<OptionSpec, 12> OPTIONS{{
    {OptionId::HELP, "help", 0, false},
    {OptionId::VERSION, "version", 0, false},
    {OptionId::NAME, "name", 0, true},
    {OptionId::COUNT, "count", 0, true},
    {OptionId::PAST_END, "past-end", 0, false},
    {OptionId::DIRECTORY, "directory", 'C', true},
    {OptionId::TARGET_DIR, "target-dir", 0, true},
    {OptionId::REPLACE, "replace", 0, false},
    {OptionId::BATCH, "batch", 0, false},
    {OptionId::REPORT, "report", 0, true},
    {OptionId::VERIFY, "verify", 0, false},
    {OptionId::ALLOW_LONGER, "allow-longer", 0, false},
}};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits only, or groups of three after a first group of one to three, parted by ",".
bool digits_in_groups(std::string_view text) {
  std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return !text.empty();
  if (comma == 0 || comma > 3) return false;
  for (std::size_t i = comma; i < text.size(); i += 4) {
    if (text[i] != ',' || text.size() - i < 4) return false;
    if (i + 4 < text.size() && text[i + 4] != ',') return false;
  }
  return true;
}

std::string quoted(std::string_view option) { return "'" + std::string(option) + "'"; }

// One argument found to be an option, and its value when it takes one.
struct FoundOption {
  const OptionSpec* entry = nullptr;
  std::string written;  // as written: "--count", "-C"
  std::optional<std::string> value;
};

// Which options were given, to refuse one given twice and to check how they go together.
struct GivenOptions {
  std::array<std::string, OPTIONS.size()> written;  // empty when not given

  bool has(OptionId id) const { return !written[static_cast<std::size_t>(id)].empty(); }
};

// A name the keys could type: UTF-8 of characters of code page 437 none of whose codes
// the screen acts on (the glyph of a line end typed is a key that cannot be read).
bool typable_name(std::string_view value) {
  std::optional<TypedUtf8> typed = typed_line_of_utf8(value);
  // As many characters as the prompt takes, each of them one code.
  return typed && typed->codes.size() <= static_cast<std::size_t>(LINE_INPUT_MAX) &&
         std::ranges::none_of(typed->codes, [](char code) {
           return acts_on_screen(static_cast<std::uint8_t>(code));
         });
}

std::optional<std::string> store_value(const FoundOption& found, RunOptions& options) {
  const std::string& value = *found.value;
  switch (found.entry->id) {
    case OptionId::NAME:
      if (!typable_name(value)) {
        return "option " + quoted(found.written) + ": '" + value + "' cannot be typed (at most " +
               std::to_string(LINE_INPUT_MAX) +
               " characters of code page 437 in UTF-8, no control characters, no glyph of a "
               "code the screen acts on)";
      }
      options.name = value;
      break;
    case OptionId::COUNT: {
      std::optional<GivenCount> count = read_given_count(value);
      if (!count) {
        return "option " + quoted(found.written) + ": '" + value +
               "' is not a count of records (decimal digits, ',' between groups of three, "
               "or 'all')";
      }
      options.count_text = value;
      options.count = *count;
      break;
    }
    case OptionId::DIRECTORY:
      options.directory = value;
      break;
    case OptionId::TARGET_DIR:
      options.target_directory = value;
      break;
    case OptionId::REPORT:
      options.report = value;
      break;
    default:
      break;
  }
  return std::nullopt;
}

void store_flag(OptionId id, RunOptions& options, std::string_view& asked) {
  switch (id) {
    case OptionId::HELP:
      if (asked.empty()) asked = "--help";
      break;
    case OptionId::VERSION:
      if (asked.empty()) asked = "--version";
      break;
    case OptionId::PAST_END:
      options.past_end = true;
      break;
    case OptionId::REPLACE:
      options.replace = true;
      break;
    case OptionId::BATCH:
      options.batch = true;
      break;
    case OptionId::VERIFY:
      options.verify = true;
      break;
    case OptionId::ALLOW_LONGER:
      options.allow_longer = true;
      break;
    default:
      break;
  }
}

// The option that `argument` names, its value taken from it or from the next argument
// (`next` moves on then). Nothing when it names none.
std::optional<FoundOption> find_option(std::string_view argument, int argc, char** argv,
                                       int& next) {
  FoundOption found;
  std::optional<std::string> joined_value;
  if (argument.starts_with("--")) {
    std::string_view name = argument.substr(2);
    std::size_t equals = name.find('=');
    if (equals != std::string_view::npos) {
      joined_value = std::string(name.substr(equals + 1));
      name = name.substr(0, equals);
    }
    for (const OptionSpec& entry : OPTIONS) {
      if (entry.long_name == name) found.entry = &entry;
    }
    found.written = "--" + std::string(name);
  } else if (argument.size() >= 2 && argument[0] == '-') {
    for (const OptionSpec& entry : OPTIONS) {
      if (entry.short_name != 0 && entry.short_name == argument[1]) found.entry = &entry;
    }
    found.written = std::string(argument.substr(0, 2));
    if (argument.size() > 2) {
      // A short option without a value takes no letters after it: none of ours does.
      if (found.entry == nullptr || !found.entry->takes_value) return std::nullopt;
      joined_value = std::string(argument.substr(2));
    }
  }
  if (found.entry == nullptr) return std::nullopt;
  if (found.entry->takes_value && !joined_value && next < argc) joined_value = argv[next++];
  found.value = joined_value;
  return found;
}

// How the options given go together.
std::optional<std::string> check_together(const GivenOptions& given) {
  auto name = [&given](OptionId id) { return quoted(given.written[static_cast<std::size_t>(id)]); };
  bool answers = given.has(OptionId::NAME) && given.has(OptionId::COUNT);
  if (given.has(OptionId::VERIFY) && given.has(OptionId::REPLACE)) {
    return "option " + name(OptionId::REPLACE) +
           " cannot go with '--verify': a check writes "
           "nothing";
  }
  if (given.has(OptionId::BATCH) && !answers) {
    return "option " + name(OptionId::BATCH) + " needs '--name' and '--count'";
  }
  if (given.has(OptionId::VERIFY) && !answers) {
    return "option " + name(OptionId::VERIFY) + " needs '--name' and '--count'";
  }
  if (given.has(OptionId::ALLOW_LONGER) && !given.has(OptionId::VERIFY)) {
    return "option " + name(OptionId::ALLOW_LONGER) + " goes only with '--verify'";
  }
  if (given.has(OptionId::PAST_END) && !given.has(OptionId::COUNT)) {
    return "option " + name(OptionId::PAST_END) + " needs '--count'";
  }
  return std::nullopt;
}

}  // namespace

std::optional<GivenCount> read_given_count(std::string_view text) {
  if (text == "all") return GivenCount{.all = true, .records = 0};
  if (!digits_in_groups(text)) return std::nullopt;
  std::uint64_t records = 0;
  for (char c : text) {
    if (c == ',') continue;
    if (!is_digit(c)) return std::nullopt;
    records = records * 10 + static_cast<std::uint64_t>(c - '0');
    if (records > LARGEST_COUNT) return std::nullopt;
  }
  return GivenCount{.all = false, .records = records};
}

std::optional<std::string> read_run_options(int argc, char** argv, RunOptions& options,
                                            std::string_view& asked) {
  GivenOptions given;
  bool options_ended = false;
  for (int next = 1; next < argc;) {
    std::string_view argument = argv[next++];
    if (argument == "--" && !options_ended) {
      options_ended = true;
      continue;
    }
    std::optional<FoundOption> found;
    // The programs take no operands: after "--" nothing is known.
    if (!options_ended) found = find_option(argument, argc, argv, next);
    if (!found) return "unknown argument '" + std::string(argument) + "'" + std::string(TRY_HELP);
    const OptionSpec& entry = *found->entry;
    if (entry.takes_value && !found->value) {
      return "option " + quoted(found->written) + " needs a value" + std::string(TRY_HELP);
    }
    if (!entry.takes_value && found->value) {
      return "option " + quoted(found->written) + " takes no value" + std::string(TRY_HELP);
    }
    std::string& written = given.written[static_cast<std::size_t>(entry.id)];
    // --help and --version may come more than once, as they always could.
    if (!written.empty() && entry.id != OptionId::HELP && entry.id != OptionId::VERSION) {
      return "option " + quoted(found->written) + " is given twice";
    }
    written = found->written;
    if (entry.takes_value) {
      if (std::optional<std::string> refusal = store_value(*found, options)) return refusal;
    } else {
      store_flag(entry.id, options, asked);
    }
  }
  return check_together(given);
}
