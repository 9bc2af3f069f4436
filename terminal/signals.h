// The console's signals: the break key and its kin, stop and resume, resize. Handlers
// only set flags and wake a key wait through a self-pipe.
#pragma once

// Makes the self-pipe and installs the handlers (keeping the ones found, for
// remove_console_signals). SIGINT, SIGTERM, SIGHUP and SIGQUIT press the break key, each
// with 128 and its number as the exit status; SIGTSTP asks for a stop; SIGCONT and
// SIGWINCH ask for a repaint. Of the break signals and SIGTSTP, one found ignored stays so. False,
// with errno set and nothing installed, when the pipe cannot be made (no descriptor left).
bool install_console_signals();
void remove_console_signals();

// Readable after any of the signals; drained by drain_signal_wakes.
int signal_wake_fd();
void drain_signal_wakes();

// Cheap enough for every screen change: one load of each flag.
bool signal_events_pending();
bool take_stop_request();
bool take_resume();
bool take_resize();

// Stops the process the way Ctrl-Z would, even in an orphaned process group; returns
// once it is continued.
void stop_this_process();
