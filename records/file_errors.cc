// File faults as error numbers: the numbers operators of the old system know.
#include "records/file_errors.h"

int error_for_file_fault(FileFault fault) {
  switch (fault) {
    case FileFault::PATH_NOT_FOUND:
    case FileFault::NAME_TOO_LONG:
      return 76;
    case FileFault::ACCESS_DENIED:
      return 75;
    case FileFault::READ_ONLY_MEDIUM:
      return 70;
    case FileFault::TOO_MANY_FILES:
      return 67;
    case FileFault::NO_MEMORY:
      return 7;
    case FileFault::NOT_SAME_DEVICE:
      return 74;
    case FileFault::DEVICE_FAULT:
      return 72;
    case FileFault::DEVICE_NOT_READY:
      return 71;
    case FileFault::DISK_FULL:
      return ERROR_DISK_FULL;
    case FileFault::NONE:
    case FileFault::OTHER:
      break;
  }
  return 51;
}
