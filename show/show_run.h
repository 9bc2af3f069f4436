// One run of show_records: the file read record by record and written to standard
// output in the chosen form; problems reported on standard error.
#pragma once

#include "show/show_options.h"

// The exit status: 0 when everything asked for was shown, 1 when the file could not be
// read or the output could not be written.
int run_show_records(const ShowOptions& options);
