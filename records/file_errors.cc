// File faults as error numbers: the numbers operators of the old system know.
#include "records/file_errors.h"

#include "errors/error_numbers.h"

// Turns a platform file fault into the error number a program reports, through one switch that
// keeps no state; the record file code hands the result to report_file_error.
int error_for_file_fault(FileFault fault) {
  switch (fault) {
    case FileFault::FILE_NOT_FOUND:
      return ERROR_FILE_NOT_FOUND;
    case FileFault::PATH_NOT_FOUND:
    case FileFault::NAME_TOO_LONG:
      return ERROR_PATH_NOT_FOUND;
    case FileFault::ACCESS_DENIED:
      return ERROR_ACCESS_DENIED;
    case FileFault::READ_ONLY_MEDIUM:
      return ERROR_WRITE_PROTECTED;
    case FileFault::TOO_MANY_FILES:
      return ERROR_TOO_MANY_FILES;
    case FileFault::NO_MEMORY:
      return ERROR_OUT_OF_MEMORY;
    case FileFault::NOT_SAME_DEVICE:
      return ERROR_NOT_SAME_DEVICE;
    case FileFault::DEVICE_FAULT:
      return ERROR_DEVICE_FAULT;
    case FileFault::DEVICE_NOT_READY:
      return ERROR_DEVICE_NOT_READY;
    case FileFault::DISK_FULL:
      return ERROR_DISK_FULL;
    // Both leave the switch for the ERROR_INTERNAL return, as would a value outside the
    // enumeration; without a default label, a compiler can warn when a new fault has no case.
    case FileFault::NONE:
    case FileFault::OTHER:
      break;
  }
  return ERROR_INTERNAL;
}
