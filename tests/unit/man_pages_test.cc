// The manual pages format without a single warning from man, in an 80-column terminal,
// whether the locale is plain ASCII or UTF-8.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "converters/converter_list.h"

namespace {

struct Formatting {
  int status;
  std::string warnings;
  std::size_t output_bytes;
};

Formatting format_page(const std::string& page, const std::string& locale) {
  // Standard error (the warnings) to the pipe, the page itself counted through wc.
  std::string command = "LC_ALL=" + locale + " MANWIDTH=80 man --warnings -l '" + page +
                        "' 2>&1 >/dev/null; echo \"status $?\"; LC_ALL=" + locale +
                        " MANWIDTH=80 man -l '" + page + "' 2>/dev/null | wc -c";
  Formatting result{-1, "", 0};
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::string output;
  std::array<char, 4096> buffer;
  while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    output.append(buffer.data(), got);
  }
  ::pclose(pipe);
  std::size_t status_at = output.rfind("status ");
  if (status_at == std::string::npos) return result;
  result.warnings = output.substr(0, status_at);
  result.status = std::stoi(output.substr(status_at + 7));
  result.output_bytes = std::stoul(output.substr(output.find('\n', status_at) + 1));
  return result;
}

// The pages of every converter of the list, then show_records'.
std::vector<std::string> page_names(bool with_show_records) {
  std::vector<std::string> names;
  for (const ConverterDescription* program : listed_converters()) {
    names.push_back(std::string(program->name) + ".1");
  }
  if (with_show_records) names.emplace_back("show_records.1");
  return names;
}

TEST(ManPages, FormatWithoutWarnings) {
  for (const std::string& name : page_names(true)) {
    std::filesystem::path page = std::filesystem::path(PAGES_DIR) / name;
    ASSERT_TRUE(std::filesystem::exists(page)) << page;
    for (const char* locale : {"C", "C.UTF-8"}) {
      Formatting result = format_page(page.string(), locale);
      EXPECT_EQ(result.status, 0) << name << " in " << locale;
      EXPECT_EQ(result.warnings, "") << name << " in " << locale;
      // A page that man could not read at all formats to nothing and warns of nothing.
      EXPECT_GT(result.output_bytes, 10000u) << name << " in " << locale;
    }
  }
}

// Each environment variable that changes what is drawn, or refuses a terminal, has its
// entry in the ENVIRONMENT section.
TEST(ManPages, NameEveryEnvironmentVariableThatChangesTheScreen) {
  for (const std::string& name : page_names(false)) {
    std::filesystem::path page = std::filesystem::path(PAGES_DIR) / name;
    std::FILE* file = std::fopen(page.c_str(), "r");
    ASSERT_NE(file, nullptr) << page;
    std::string source;
    std::array<char, 4096> buffer;
    while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file)) {
      source.append(buffer.data(), got);
    }
    std::fclose(file);
    std::size_t start = source.find("\n.SH ENVIRONMENT\n");
    ASSERT_NE(start, std::string::npos) << name;
    std::string section = source.substr(start, source.find("\n.SH ", start + 1) - start);
    for (const char* entry : {"\n.B TERM\n", "\n.B COLORTERM\n",
                              "\n.BR LANG \", \" LC_ALL \", \" LC_CTYPE\n", "\n.B NO_COLOR\n"}) {
      EXPECT_NE(section.find(entry), std::string::npos) << name << ": " << entry;
    }
  }
}

}  // namespace
