// The one table from file faults to the error numbers the programs report.
#pragma once

#include "errors/error_numbers.h"
#include "platform/file_io.h"

int error_for_file_fault(FileFault fault);
