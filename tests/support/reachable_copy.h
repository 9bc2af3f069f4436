// Programs that a test runs as another user (root's tests run them as the user nobody)
// must be reachable by that user, wherever the build tree lies: a clone in a home
// directory of mode 0700 shuts every other user out of it.
#pragma once

#include <string>

// The path of a copy of the program at `path` that every user may run: in one directory
// of mode 0755 under the temporary directory, made when first asked for and removed with
// its copies when the test process ends. The programs are whole in themselves (only the
// system's libraries beside them), so a copy runs as the original does. "" when no copy
// can be made.
std::string copy_any_user_can_run(const std::string& path);
