// The README's error table and the ERRORS sections of every converter's manual page give
// each error number the meaning that standard error gives with it, in the same words, and
// so do the pages' lines of an error.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "converters/converter_list.h"
#include "errors/error_numbers.h"

namespace {

// A file of the sources, or of the pages the build made.
std::string file_in(const char* directory, const std::string& name) {
  std::ifstream in(std::filesystem::path(directory) / name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Entry {
  int number;
  std::string text;  // what the document says about it
};

// The rows "| 76 | path not found: ..." of the README's table under "## Error numbers".
std::vector<Entry> readme_entries() {
  std::string readme = file_in(SOURCE_DIR, "README.md");
  std::size_t start = readme.find("## Error numbers");
  std::string section = readme.substr(start, readme.find("\n## ", start + 1) - start);
  std::vector<Entry> entries;
  std::regex row(R"(\n\| ([0-9]+) \| ([^|]+) \|)");
  for (std::sregex_iterator it(section.begin(), section.end(), row), end; it != end; ++it) {
    entries.push_back({std::stoi((*it)[1]), (*it)[2]});
  }
  return entries;
}

// The paragraphs ".TP\n.B 76\nPath not found: ..." of a page's ERRORS section.
std::vector<Entry> page_entries(const std::string& page) {
  std::string text = file_in(PAGES_DIR, page);
  std::size_t start = text.find(".SH ERRORS");
  std::string section = text.substr(start, text.find("\n.SH ", start + 1) - start);
  std::vector<Entry> entries;
  std::regex paragraph(R"(\n\.TP\n\.B ([0-9]+)\n([^\n]*))");
  for (std::sregex_iterator it(section.begin(), section.end(), paragraph), end; it != end; ++it) {
    entries.push_back({std::stoi((*it)[1]), (*it)[2]});
  }
  return entries;
}

bool starts_with_meaning(std::string text, int number) {
  std::string meaning(error_meaning(number));
  if (meaning.empty() || text.size() < meaning.size()) return false;
  text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  if (text.compare(0, meaning.size(), meaning) != 0) return false;
  // The meaning is the whole first part: the text ends there or goes on after a colon.
  return text.size() == meaning.size() || text[meaning.size()] == ':';
}

TEST(ErrorTable, EachDocumentGivesEachNumberItsMeaning) {
  struct Document {
    std::string name;
    std::vector<Entry> entries;
  };
  std::vector<Document> documents = {{"README.md", readme_entries()}};
  for (const ConverterDescription* program : listed_converters()) {
    std::string page = std::string(program->name) + ".1";
    documents.push_back({page, page_entries(page)});
  }
  for (const Document& document : documents) {
    SCOPED_TRACE(document.name);
    EXPECT_GE(document.entries.size(), 24u);
    for (const Entry& entry : document.entries) {
      EXPECT_TRUE(starts_with_meaning(entry.text, entry.number))
          << entry.number << ": \"" << entry.text << "\" does not start with \""
          << error_meaning(entry.number) << "\"";
    }
  }
}

// The lines of DIAGNOSTICS ("error 76 (path not found) at 160: ...") give each number the
// meaning standard error gives with it.
TEST(ErrorTable, EachPageLineOfAnErrorGivesItsMeaning) {
  std::regex line(R"(: error ([0-9]+) \(([^)]+)\) at )");
  for (const ConverterDescription* program : listed_converters()) {
    std::string page = file_in(PAGES_DIR, std::string(program->name) + ".1");
    SCOPED_TRACE(program->name);
    int lines = 0;
    for (std::sregex_iterator it(page.begin(), page.end(), line), end; it != end; ++it, ++lines) {
      EXPECT_EQ((*it)[2].str(), error_meaning(std::stoi((*it)[1]))) << it->str();
    }
    EXPECT_GE(lines, 5);
  }
}

}  // namespace
