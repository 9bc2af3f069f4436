// The error numbers the programs report and what each means, in one place. They are the
// numbers operators of the old programs know; the README and the manual pages explain
// each of them in the same words.
#pragma once

#include <string_view>

constexpr int ERROR_CONSTANTS_EXHAUSTED = 4;  // read past the last constant text
constexpr int ERROR_ILLEGAL_ARGUMENT = 5;
constexpr int ERROR_OVERFLOW = 6;  // also a number without a text form
constexpr int ERROR_OUT_OF_MEMORY = 7;
constexpr int ERROR_OUT_OF_TEXT_STORAGE = 14;
constexpr int ERROR_TEXT_TOO_LONG = 15;
constexpr int ERROR_OUT_OF_PAPER = 27;    // no Linux failure is reported with it
constexpr int ERROR_FIELD_OVERFLOW = 50;  // a field map past the end of the record
constexpr int ERROR_INTERNAL = 51;        // also any file fault without a number of its own
constexpr int ERROR_FILE_NOT_OPEN = 52;
constexpr int ERROR_FILE_NOT_FOUND = 53;
constexpr int ERROR_BAD_FILE_MODE = 54;
constexpr int ERROR_FILE_ALREADY_OPEN = 55;
constexpr int ERROR_DEVICE_FAILURE = 57;  // no Linux failure is reported with it
constexpr int ERROR_DISK_FULL = 61;
constexpr int ERROR_BAD_RECORD_NUMBER = 63;
constexpr int ERROR_BAD_FILE_NAME = 64;
constexpr int ERROR_TOO_MANY_FILES = 67;
constexpr int ERROR_WRITE_PROTECTED = 70;
constexpr int ERROR_DEVICE_NOT_READY = 71;
constexpr int ERROR_DEVICE_FAULT = 72;
constexpr int ERROR_NOT_SAME_DEVICE = 74;
constexpr int ERROR_ACCESS_DENIED = 75;
constexpr int ERROR_PATH_NOT_FOUND = 76;

// The meaning of an error number in a few words ("path not found"); empty for a number
// the programs never report.
std::string_view error_meaning(int error_number);
