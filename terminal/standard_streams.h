// The standard streams as the programs need them from their first moment on: descriptors
// 0, 1 and 2 always open, and a write to a pipe nobody reads failing instead of killing.
#pragma once

// Opens any of descriptors 0, 1 and 2 that is closed on /dev/null, so that no file or
// pipe the program opens later takes its place (a closed input then simply ends at
// once), and ignores SIGPIPE, so that a reader that went away is a write error.
void prepare_standard_streams();
