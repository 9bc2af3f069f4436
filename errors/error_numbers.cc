// What each error number means, in the words the README and the manual pages use.
#include "errors/error_numbers.h"

// Maps an error number to a short phrase through one switch. The phrases are string literals, so
// the returned view stays valid for the whole run and the lookup takes no memory, even when the
// error being explained is itself a failed allocation.
std::string_view error_meaning(int error_number) {
  switch (error_number) {
    case ERROR_CONSTANTS_EXHAUSTED:
      return "out of constants";
    case ERROR_ILLEGAL_ARGUMENT:
      return "argument out of range";
    case ERROR_OVERFLOW:
      return "overflow";
    case ERROR_OUT_OF_MEMORY:
      return "out of memory";
    // A std::bad_alloc that reaches the frame is reported as this error, 14, and not as 7, unless
    // a numeric error was pending.
    case ERROR_OUT_OF_TEXT_STORAGE:
      return "out of text storage";
    case ERROR_TEXT_TOO_LONG:
      return "text too long";
    case ERROR_OUT_OF_PAPER:
      return "out of paper";
    case ERROR_FIELD_OVERFLOW:
      return "field past the record";
    case ERROR_INTERNAL:
      return "other failure";
    case ERROR_FILE_NOT_OPEN:
      return "file not open";
    case ERROR_FILE_NOT_FOUND:
      return "file not found";
    case ERROR_BAD_FILE_MODE:
      return "bad file mode";
    case ERROR_FILE_ALREADY_OPEN:
      return "file already open";
    case ERROR_DEVICE_FAILURE:
      return "device failure";
    case ERROR_DISK_FULL:
      return "disk full";
    case ERROR_BAD_RECORD_NUMBER:
      return "record number out of range";
    case ERROR_BAD_FILE_NAME:
      return "bad file name";
    case ERROR_TOO_MANY_FILES:
      return "too many open files";
    case ERROR_WRITE_PROTECTED:
      return "write-protected";
    case ERROR_DEVICE_NOT_READY:
      return "device not ready";
    case ERROR_DEVICE_FAULT:
      return "data error";
    case ERROR_NOT_SAME_DEVICE:
      return "not the same device";
    case ERROR_ACCESS_DENIED:
      return "access denied";
    case ERROR_PATH_NOT_FOUND:
      return "path not found";
    // A number without a case, such as 0, gets an empty view and not an error; a new constant
    // without a case here would get the same.
    default:
      return "";
  }
}
