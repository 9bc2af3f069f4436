// The console's signals: the break key and its kin, the other signals that would end the
// program, stop and resume, resize. Handlers only set flags and wake a key wait through a
// self-pipe.
#pragma once

// Makes the self-pipe and installs the handlers (keeping the ones found, for
// remove_console_signals). SIGINT, SIGTERM, SIGHUP and SIGQUIT press the break key, each
// with 128 and its number as the exit status; every other signal that would end the
// program without being a fault of it (SIGUSR1, SIGALRM, SIGXCPU, the real-time signals,
// ...) does the same and names itself for the line that explains the end; SIGTSTP asks for
// a stop; SIGCONT and SIGWINCH ask for a repaint. Of the break signals and SIGTSTP, one
// found ignored stays so; of the other ending signals only those found at their default
// are taken. False, with errno set and nothing installed, when the pipe cannot be made (no
// descriptor left).
bool install_console_signals();
// Puts the handlers found back. A watched signal that comes meanwhile is counted as its
// handler would count it: none is lost and none takes its default action before that.
void remove_console_signals();

// Whether SIGHUP presses the break key: false where it was found ignored (nohup), or
// before the handlers are installed.
bool hang_up_watched();

// Readable after any of the signals; drained by drain_signal_wakes. -1 when not installed.
int signal_wake_fd();
void drain_signal_wakes();

// Cheap enough for every screen change: one load of each flag.
bool signal_events_pending();
bool take_stop_request();
bool take_resume();
bool take_resize();

// How many break and ending signals have come so far: a wait that a new one should end
// compares it with the count at its start.
int break_signals_caught();

// Stops the process the way Ctrl-Z would, even in an orphaned process group; returns
// once it is continued.
void stop_this_process();
