// One run of show_records: the file read record by record and written to standard
// output in the chosen form; problems reported on standard error.
#pragma once

#include "show/show_options.h"

constexpr const char SHOW_RECORDS_NAME[] = "show_records";

// The exit status: EXIT_STATUS_NORMAL when everything asked for was shown,
// EXIT_STATUS_FAILED when the file could not be read or the output not be written.
int run_show_records(const ShowOptions& options);
