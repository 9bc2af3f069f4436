// What the record layer and the console threw, caught as it was thrown: no frame runs, so
// nothing is shown and no screen is needed to tell an error. In this process, or in a
// forked child with other limits.
#pragma once

#include <functional>
#include <string>

// The error number `run` raised, 0 when it ran to its end. Each call starts with
// statement 0 and no numeric error pending. The record files `run` left open are closed
// after it, as at the end of a run; a close that fails gives the error when `run` raised
// none.
int raised_error(const std::function<void()>& run);

// The numeric error `run` left pending, 0 when none; it is not pending after the call.
int pending_error_of(const std::function<void()>& run);

// True when `run` was broken off (a honoured break, or keys that ran out); false when it
// ran to its end.
bool broken_off(const std::function<void()>& run);

// raised_error in a forked child that first runs `prepare` (see result_in_child), as
// "error 61" or "no error", or "skipped".
std::string raised_error_in_child(const std::function<bool()>& prepare,
                                  const std::function<void()>& run);
