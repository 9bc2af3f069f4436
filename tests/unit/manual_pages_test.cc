// The pages and the README's layout tables made from the shared text, the converters'
// parts and their descriptions: the README holds what the parts make, and a text that
// does not fit its description is refused with the place named.
#include "tools/make_pages/manual_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "converters/converter_list.h"
#include "person/person_description.h"

namespace {

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string part_of(const ConverterDescription& program) {
  return file_text(std::filesystem::path(SOURCE_DIR) / "docs" /
                   (std::string(program.name) + std::string(PART_SUFFIX)));
}

// The README shows the layouts of the converters it names (a new one need not be among
// them): each as its part makes them.
TEST(ManualPages, TheReadmeHoldsTheLayoutTablesOfTheConvertersItShows) {
  std::string readme = file_text(std::filesystem::path(SOURCE_DIR) / "README.md");
  int shown = 0;
  for (const ConverterDescription* program : listed_converters()) {
    std::string heading = "**Old " + std::string(program->records) + " record**";
    if (readme.find(heading) == std::string::npos) continue;
    ++shown;
    std::string tables = readme_layout_tables(*program, part_of(*program));
    EXPECT_NE(readme.find(tables), std::string::npos)
        << "README.md lacks the layout tables of " << program->name << ", which are now:\n"
        << tables;
  }
  EXPECT_GE(shown, 1);
}

// A small part of person_convert with its notes in layout order, changed one way at a time.
TEST(ManualPages, TextsThatDoNotFitTheDescriptionAreRefused) {
  std::string part = part_of(person_description());
  std::string notes_start = ".\\\" @part old fields\n";
  std::string swapped = part;
  std::size_t first = swapped.find("o01_number|", swapped.find(notes_start));
  std::size_t second = swapped.find("o02_text|", first);
  swapped.replace(second, 8, "o01_text");
  swapped.replace(first, 10, "o02_number");
  std::string fewer = part;
  fewer.erase(fewer.find("o05|"), fewer.find('\n', fewer.find("o05|")) + 1 - fewer.find("o05|"));
  struct Case {
    std::string shared;
    std::string part;
    std::string refusal;
  } cases[] = {
      {"@name@ @nonesuch@\n", part, "converter.1.in: unknown @nonesuch@"},
      {"a lone @ sign\n", part, "converter.1.in: a lone @"},
      {"@part nonesuch@\n", part, "person_convert: its part has no section \"nonesuch\""},
      {"@fields old@\n", swapped,
       "person_convert: the note of o02_number stands where OldPersonRecord has o01_number"},
      {"@fields old@\n", fewer, "person_convert: 19 notes for OldPersonRecord, which has 20 rows"},
  };
  for (const Case& c : cases) {
    try {
      converter_page(person_description(), c.shared, c.part);
      ADD_FAILURE() << "made a page of " << c.shared;
    } catch (const PageError& error) {
      EXPECT_EQ(error.what(), c.refusal);
    }
  }
}

// What the shared text names by @key@ comes from the description and the layouts; a
// line of a value that is empty is left out.
TEST(ManualPages, ValuesComeFromTheDescription) {
  std::string page = converter_page(person_description(),
                                    "@name@ (@NAME@) reads @old_file@ of @old_length@ bytes\n"
                                    "@new_uncovered@\n"
                                    "error 61 at @write_statement@; error 63 in record "
                                    "@limit_record@\n",
                                    "");
  EXPECT_EQ(page,
            "person_convert (PERSON_CONVERT) reads persfile of 256 bytes\n"
            "error 61 at 300; error 63 in record 16777216\n");
}

}  // namespace
