// The lines written beside the screen for people and scripts (on standard error): the
// explanation of an error end, of a break and of a normal end, and the progress line of
// a run whose screen is not shown. The screen itself never says any of this. Each text is
// the line after the program's name, which the writer of the lines puts in front.
#pragma once

#include <string>
#include <string_view>

#include "errors/failures.h"
#include "run/run_progress.h"

// "error 76 (path not found) at 160: cannot open NODIR/X.PER: No such file or directory";
// "... at 610 in record 4" for an error in the record loop.
std::string error_explanation(const RunError& error);

// Where a break stopped, in the record being converted, and what the target holds then:
// "broken off in record 5000; records 1 to 4999 are in NEWDATA.PER". `keys_ended` says why,
// when the run ended because its keys did: the input ended, or the terminal was closed.
// `signal_name` names the signal that ended the run when it was not one of the break keys: "ended
// by SIGUSR1 in record 5000; ...".
std::string break_explanation(const RunProgress& progress, KeysEnded keys_ended,
                              std::string_view signal_name = {});

// Keys that could not be read, which ends a run before its first record: "cannot read
// standard input (Is a directory)".
std::string unreadable_input_explanation(int system_error);

// What a normal end did: "250 records converted into NEWDATA.PER (37,500 bytes) in 0.01 s",
// or that nothing was converted, with what the typed count reads as when it is not a plain
// 0: "the count \"abc\" reads as 0: nothing was converted".
std::string end_summary(const RunProgress& progress, double seconds);

// What a typed count that converted records reads as, when its line is more than plain
// digits: "the count \"2,000\" reads as 2: the reading stopped at \",\"; records 1 to 2
// were converted", "the count \"2.5\" reads as 2.5: records 1 to 2 were converted". Empty
// for plain digits, a count given as an option and a run that converted nothing (whose
// summary says what its count reads as).
std::string count_reading_explanation(const RunProgress& progress);

// Which of the records written were converted from zero bytes past the end of the file
// they were read from: "records 2,001 to 2,500 were past the end of PERSFILE (2,000
// records) and were converted from zero bytes". Empty when none were.
std::string past_end_explanation(const RunProgress& progress);

// The record loop `seconds` after it began: "41,250 of 1,000,000 records (4%), 412,500
// records/s, 2 s left". Empty while nothing has been converted.
std::string progress_text(const RunProgress& progress, double seconds);

// 1234567 as "1,234,567".
std::string grouped_digits(std::int64_t value);
