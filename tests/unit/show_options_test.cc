// show_records' command line: the layouts known from file names, the options in both
// spellings, and every malformed call refused with its one line.
#include "show/show_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/converter_rows.h"

namespace {

// Lets a test write a call as a braced list. The views point into string literals, which outlive
// the call, and the list holds no program name, so an empty list is a call without arguments.
CommandLine parse(std::vector<std::string_view> arguments) {
  return parse_show_command_line(arguments);
}

// The layout's --layout name, "none" for none.
std::string name_of(const ShownLayout* layout) { return layout ? layout->name : "none"; }

// Only the part after the last slash counts, which is why "PERSFILE/" and "PERSFILE.PER/x" give
// none. The old files are known by that whole part, so "OLDPERSFILE" and "PERSFILE.bak" fail,
// while the new ones are known by their extension alone, so even ".PER" passes and ".PERS" does
// not.
TEST(ShowOptions, LayoutsAreKnownFromTheFileNameInAnyCase) {
  struct Case {
    std::string_view name;
    std::string layout;
  } cases[] = {
      {"PERSFILE", "person-old"},
      {"data/persfile", "person-old"},
      {"MarrFile", "marriage-old"},
      {"NEWDATA.PER", "person-new"},
      {"/tmp/x/newdata.per", "person-new"},
      {".PER", "person-new"},
      {"NEWDATA.Mar", "marriage-new"},
      {"PERSFILE.bak", "none"},
      {"PERSFILE/", "none"},
      {"OLDPERSFILE", "none"},
      {"NEWDATA.PERS", "none"},
      {"PER", "none"},
      {"PERSFILE.PER/x", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(name_of(layout_of_file_name(c.name)), c.layout) << c.name;
}

TEST(ShowOptions, OptionsTakeTheirValueAfterABlankOrAnEqualsSign) {
  // "any.bin" tells no layout, so the one checked below can only come from --layout. It also
  // follows --summary directly, which shows that --summary takes no value and leaves the next
  // argument to be a file.
  CommandLine command = parse({"--layout", "marriage-new", "--format=csv", "--from=3", "--count",
                               "0", "--summary", "any.bin"});
  // Ends the test on a refusal, showing its text, since the options checked below matter only for
  // a call that is to run.
  ASSERT_EQ(command.action, CommandAction::RUN) << command.refusal;
  EXPECT_EQ(command.options.files, std::vector<std::string>{"any.bin"});
  EXPECT_EQ(name_of(command.options.layout), "marriage-new");
  EXPECT_EQ(command.options.form, OutputForm::CSV);
  EXPECT_EQ(command.options.from, 3u);
  // Zero is a count of its own and must stay distinct from no count at all, which the plain call
  // below leaves as an empty optional.
  EXPECT_EQ(command.options.count, 0u);
  EXPECT_TRUE(command.options.summary);

  CommandLine plain = parse({"NEW.PER"});
  ASSERT_EQ(plain.action, CommandAction::RUN);
  EXPECT_EQ(plain.options.layout, nullptr);  // each file's name tells its own
  EXPECT_FALSE(plain.options.with_file);
  EXPECT_EQ(plain.options.dates, DateForm::AS_STORED);
  EXPECT_EQ(plain.options.form, OutputForm::BLOCKS);
  // Records are numbered from 1, so the default starts at the first record of the file.
  EXPECT_EQ(plain.options.from, 1u);
  EXPECT_FALSE(plain.options.count.has_value());
  EXPECT_FALSE(plain.options.summary);

  // --layout wins over the name; "--" lets a file name start with "-".
  CommandLine dashed = parse({"--layout=person-old", "--format", "jsonl", "--", "-x.MAR"});
  ASSERT_EQ(dashed.action, CommandAction::RUN) << dashed.refusal;
  EXPECT_EQ(dashed.options.files, std::vector<std::string>{"-x.MAR"});
  // By its extension "-x.MAR" would be marriage-new, so this value shows which of the two was
  // used.
  EXPECT_EQ(name_of(dashed.options.layout), "person-old");
  EXPECT_EQ(dashed.options.form, OutputForm::JSONL);
  // The largest number that 64 unsigned bits hold is still accepted; the next one, ending in 616,
  // is among the refused calls at the end.
  EXPECT_EQ(parse({"--from", "18446744073709551615", "PERSFILE"}).options.from,
            18446744073709551615u);
}

// The spellings people type: short forms alone, grouped or with their values attached,
// values in any case, many files and "-" among them.
TEST(ShowOptions, ShortFormsAndValuesInAnyCase) {
  // In a group the first letter that takes a value takes the rest of the argument: "-sn5" sets the
  // summary, then reads 5 as the count, and "-fJsonL" reads JsonL as the format. The row with
  // "-n0" last shows that options are still read after a file.
  struct Case {
    std::vector<std::string_view> arguments;
    OutputForm form;
    // Compared as an optional, so a row with nullopt demands that no count was set, not merely a
    // count of zero.
    std::optional<std::uint64_t> count;
    bool summary;
  } cases[] = {
      {{"-f", "CSV", "PERSFILE"}, OutputForm::CSV, std::nullopt, false},
      {{"-fJsonL", "PERSFILE"}, OutputForm::JSONL, std::nullopt, false},
      {{"--format=Sql", "PERSFILE"}, OutputForm::SQL, std::nullopt, false},
      {{"-sn5", "PERSFILE"}, OutputForm::BLOCKS, 5, true},
      {{"-s", "-n", "7", "PERSFILE"}, OutputForm::BLOCKS, 7, true},
      {{"PERSFILE", "-n0"}, OutputForm::BLOCKS, 0, false},
  };
  for (const Case& c : cases) {
    CommandLine command = parse(c.arguments);
    ASSERT_EQ(command.action, CommandAction::RUN) << command.refusal;
    // The first argument differs from row to row and tells which one failed; a row added here must
    // therefore have at least one argument.
    EXPECT_EQ(command.options.form, c.form) << c.arguments[0];
    EXPECT_EQ(command.options.count, c.count) << c.arguments[0];
    EXPECT_EQ(command.options.summary, c.summary) << c.arguments[0];
  }
  // A lone "-" is taken as a file even before "--", while "-b" is one only because it comes after.
  // None of the three names tells a layout, so -l is needed.
  CommandLine many = parse({"-l", "Person-OLD", "--dates", "ISO", "a", "-", "--", "-b"});
  ASSERT_EQ(many.action, CommandAction::RUN) << many.refusal;
  EXPECT_EQ(name_of(many.options.layout), "person-old");
  EXPECT_EQ(many.options.dates, DateForm::ISO);
  EXPECT_EQ(many.options.files, (std::vector<std::string>{"a", "-", "-b"}));
  // Set here without -H by the number of files; the single NEW.PER above left it off.
  EXPECT_TRUE(many.options.with_file);
  // One file does not set with_file, so -H must. The table name is accepted because the format is
  // sql; with the default blocks it would be refused.
  CommandLine named = parse({"-H", "-f", "sql", "-t", "people", "PERSFILE"});
  ASSERT_EQ(named.action, CommandAction::RUN) << named.refusal;
  EXPECT_TRUE(named.options.with_file);
  EXPECT_EQ(named.options.table, "people");
}

TEST(ShowOptions, HelpAndVersionNeedNoFileAndTheFirstWins) {
  EXPECT_EQ(parse({"--help"}).action, CommandAction::HELP);
  EXPECT_EQ(parse({"-h"}).action, CommandAction::HELP);
  EXPECT_EQ(parse({"-V"}).action, CommandAction::VERSION);
  EXPECT_EQ(parse({"--version"}).action, CommandAction::VERSION);
  EXPECT_EQ(parse({"--version", "--help"}).action, CommandAction::VERSION);
  EXPECT_EQ(parse({"PERSFILE", "--help"}).action, CommandAction::HELP);
  // Help does not end the reading of the command line: a later unknown argument still turns the
  // call into a refusal.
  EXPECT_EQ(parse({"--help", "--bogus"}).action, CommandAction::REFUSE);
}

TEST(ShowOptions, MalformedCallsAreRefusedWithOneLine) {
  // Numbers must be digits alone. A sign or a leading blank, which strtoull would let through, is
  // refused, as is 18446744073709551616, one more than 64 bits hold. An empty value after "="
  // counts as given and is refused for what it is, while an option at the end of the line is told
  // that it needs a value, in the spelling that was typed.
  struct Case {
    std::vector<std::string_view> arguments;
    std::string refusal;
  } cases[] = {
      {{}, "no file given (try --help)"},
      {{"--summary"}, "no file given (try --help)"},
      {{"-x", "PERSFILE"}, "unknown argument '-x' (try --help)"},
      {{"--layouts=person-old", "PERSFILE"},
       "unknown argument '--layouts=person-old' (try --help)"},
      {{"--layout", "person_old", "x"},
       "unknown layout 'person_old'; the layouts are " + listed_layouts_in_words()},
      {{"--format", "json", "PERSFILE"},
       "unknown format 'json'; the formats are blocks, csv, jsonl and sql"},
      {{"-f"}, "-f needs a value (try --help)"},
      {{"-sx", "PERSFILE"}, "unknown argument '-sx' (try --help)"},
      {{"--help=yes"}, "unknown argument '--help=yes' (try --help)"},
      {{"--dates", "julian", "PERSFILE"},
       "unknown date form 'julian'; the date forms are stored and iso"},
      {{"-"},
       "standard input ('-') has no name to tell its layout; give --layout " +
           listed_layouts_in_words()},
      {{"--summary", "--format", "sql", "PERSFILE"},
       "--summary is shown as blocks, csv or jsonl, not as sql"},
      {{"--table", "t", "PERSFILE"}, "--table names the table of --format sql"},
      {{"--format=sql", "--table=", "PERSFILE"}, "--table needs a name"},
      {{"PERSFILE", "--format"}, "--format needs a value (try --help)"},
      {{"--from", "0", "PERSFILE"}, "--from needs a record number from 1 on, not '0'"},
      {{"--from=", "PERSFILE"}, "--from needs a record number from 1 on, not ''"},
      {{"--from", "-3", "PERSFILE"}, "--from needs a record number from 1 on, not '-3'"},
      {{"--from", "+3", "PERSFILE"}, "--from needs a record number from 1 on, not '+3'"},
      {{"--from", " 3", "PERSFILE"}, "--from needs a record number from 1 on, not ' 3'"},
      {{"--from", "2x", "PERSFILE"}, "--from needs a record number from 1 on, not '2x'"},
      {{"--from", "18446744073709551616", "PERSFILE"},
       "--from needs a record number from 1 on, not '18446744073709551616'"},
      {{"--count", "-1", "PERSFILE"}, "--count needs a whole number from 0 on, not '-1'"},
      {{"--count", "1.5", "PERSFILE"}, "--count needs a whole number from 0 on, not '1.5'"},
  };
  for (const Case& c : cases) {
    CommandLine command = parse(c.arguments);
    // The expected text names the row here, because the first row has no argument to show.
    EXPECT_EQ(command.action, CommandAction::REFUSE) << c.refusal;
    // The whole line is compared, so a change of wording in the parser needs the same change in
    // the table. The layout names are taken from listed_layouts_in_words() and follow the list by
    // themselves.
    EXPECT_EQ(command.refusal, c.refusal);
  }
}

}  // namespace
