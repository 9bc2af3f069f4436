// File names as the old system found them: a name that does not exist with exactly its
// letters finds an existing entry that differs only in ASCII case.
#pragma once

#include <string>

// `path` with every component that has no entry of exactly its name replaced by the one
// existing entry equal to it without regard to ASCII case (the first by bytes when there
// are several). Components without such an entry stay as they are.
std::string match_name_case(const std::string& path);
