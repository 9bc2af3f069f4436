// Every converter of converters.list is whole: its program built beside the others, with
// a help that names its manual page and the page there, its two layouts known to
// show_records by their names and by its files' names and given in show_records' manual
// page, and its old file named by an option of make_sample_files. (command_line_test runs
// each one's --help and --version.)
#include "converters/converter_list.h"

#include <gtest/gtest.h>

#include <string>

#include "show/shown_layout.h"
#include "support/process_run.h"
#include "support/temp_dir.h"
#include "tools/make_sample_files/sample_files.h"
#include "values/plain_text.h"

namespace {

// The part of a manual page from its heading .SH `name` to the next heading.
std::string section_of(const std::string& page, const std::string& name) {
  std::size_t start = page.find("\n.SH " + name + "\n");
  if (start == std::string::npos) return "";
  return page.substr(start, page.find("\n.SH ", start + 1) - start);
}

TEST(ConverterList, EveryConverterHasItsProgramHelpManualPageAndLayouts) {
  for (const ConverterDescription* program : listed_converters()) {
    std::string name = program->name;
    SCOPED_TRACE(name);
    std::string path = std::string(CONVERTERS_DIR) + "/" + name;
    ProcessRun help = run_process({path, "--help"}, "");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: " + name + " [OPTION]...\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("The manual page " + name + "(1)"), std::string::npos) << help.out;

    std::string page = file_bytes(std::string(PAGES_DIR) + "/" + name + ".1");
    EXPECT_NE(page.find("\n.TH " + upper_case(name) + " 1 "), std::string::npos);
    EXPECT_NE(page.find("\n.SH NAME\n" + name + " \\- "), std::string::npos);

    std::string records(program->records);
    const ShownLayout* old_layout = layout_of_name(records + "-old");
    const ShownLayout* new_layout = layout_of_name(records + "-new");
    ASSERT_NE(old_layout, nullptr);
    ASSERT_NE(new_layout, nullptr);
    EXPECT_EQ(old_layout->record, &program->old_record);
    EXPECT_EQ(new_layout->record, &program->new_record);
    EXPECT_EQ(layout_of_file_name(upper_case(program->old_file)), old_layout);
    EXPECT_EQ(layout_of_file_name("NEWDATA" + std::string(program->extension)), new_layout);

    EXPECT_NE(sample_files_usage().find("\n  --" + records + " FILE "), std::string::npos);

    // show_records' page names both layouts where it gives the layouts and their fields.
    std::string show_page = file_bytes(std::string(PAGES_DIR) + "/show_records.1");
    for (const char* section : {"OPTIONS", "FIELDS"}) {
      std::string text = section_of(show_page, section);
      for (const char* age : {"old", "new"}) {
        EXPECT_NE(text.find("\n.B " + records + "\\-" + age + "\n"), std::string::npos)
            << "show_records.1 gives no " << records << "-" << age << " under " << section;
      }
    }
  }
}

}  // namespace
