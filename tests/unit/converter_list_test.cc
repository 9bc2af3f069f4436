// Every converter of converters.list is whole: its program built beside the others, with
// a help that names its manual page and the page there, its two layouts known to
// show_records by their names and by its files' names, and its old file named by an
// option of make_sample_files. (command_line_test runs each one's --help and --version.)
#include "frame/converter_list.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/command_line.h"
#include "show/shown_layout.h"
#include "support/process_run.h"
#include "support/temp_dir.h"
#include "tools/make_sample_files/sample_files.h"

namespace {

TEST(ConverterList, EveryConverterHasItsProgramHelpManualPageAndLayouts) {
  for (const ConverterDescription* program : listed_converters()) {
    std::string name = program->name;
    SCOPED_TRACE(name);
    std::string path = std::string(CONVERTERS_DIR) + "/" + name;
    ProcessRun help = run_process({path, "--help"}, "");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: " + name + " [--help | --version]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("The manual page " + name + "(1)"), std::string::npos) << help.out;

    std::string page = file_bytes(std::string(SOURCE_DIR) + "/docs/" + name + ".1");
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
  }
}

}  // namespace
