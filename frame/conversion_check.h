// The check of a run done before (--verify): each old record converted in memory by the
// converter's own conversion, as the run converts it, and compared with the record of the
// same number in the new file. Nothing is written and nothing drawn; what differs goes to
// standard error, field by field, as show_records shows the values.
//
// Statement numbers as in the run where it does the same: 10 the start, 150 and 160 the
// two files opened (both only read), 170 and 180 the records bound, 240 an old record read,
// 250 its conversion (which numbers its own statements from 500), 300 the new file's
// record read and compared, 400 the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "errors/statement_counter.h"
#include "frame/converter_description.h"
#include "frame/run_places.h"
#include "frame/run_report.h"
#include "records/field_layout.h"
#include "records/record_file.h"
#include "run/run_progress.h"

// What the check under way has found, for the lines at its end, its status and the report.
inline std::optional<CheckFindings> the_check_findings;

// The file numbers of the check: the old file and the new one, both only read.
constexpr int CHECKED_OLD_FILE = 1;
constexpr int CHECKED_NEW_FILE = 2;

// Statements 10 to 160: the start, the count the options give, and both files opened to be
// read. Returns the count.
std::int64_t open_files_for_check(const ConverterDescription& program);

// Statement 300: the record just converted (in the new file's record buffer) compared
// with record `record_number` of the new file.
void compare_with_new_file(const ConverterDescription& program, std::int64_t record_number);

// Statement 400: both files closed and the findings kept; the program's end.
[[noreturn]] void end_check();

// The lines that say what the check found, without the program's name.
std::vector<std::string> check_lines(const CheckFindings& findings);

// The check of the converter over its layouts and its conversion, as conversion_run runs it.
template <auto& OLD_LAYOUT, auto& NEW_LAYOUT, auto CONVERT>
[[noreturn]] void conversion_check(const ConverterDescription& program) {
  const std::int64_t count = open_files_for_check(program);  // 10-160
  decltype(record_of(OLD_LAYOUT)) old_record;
  decltype(record_of(NEW_LAYOUT)) new_record;
  statement_boundary(170);
  bind_layout(CHECKED_OLD_FILE, old_record, OLD_LAYOUT);
  statement_boundary(180);
  bind_layout(CHECKED_NEW_FILE, new_record, NEW_LAYOUT);
  // The records past 2^31 are out of reach: a read stops at 4 GiB with error 63 before.
  for (std::int64_t record = 1; record <= count; ++record) {
    statement_boundary(READ_OLD_RECORD_STATEMENT);
    begin_record(record);
    read_record(CHECKED_OLD_FILE, static_cast<std::int32_t>(record));
    statement_boundary(250);
    CONVERT(old_record, new_record);
    statement_boundary(300);
    compare_with_new_file(program, record);
  }
  end_check();  // 400
}
