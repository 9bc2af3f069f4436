// Test code run in a forked child, where limits, users and mounts can change without
// touching the test process.
#pragma once

#include <functional>
#include <string>

// `report` run in a forked child that first runs `prepare` (lower a limit, drop
// privileges, mount a file system of its own); its result comes back to this process. A
// `prepare` that returns false skips `report`; the result is then "skipped".
std::string result_in_child(const std::function<bool()>& prepare,
                            const std::function<std::string()>& report);

// For `prepare`: become the unprivileged user nobody.
bool drop_to_nobody();

// For `prepare`: a mount namespace of its own, whose mounts the rest of the system does
// not see. Root makes one outright; anyone else inside a user namespace of their own in
// which they keep their user and group, where the machine allows that.
bool own_mount_namespace();
