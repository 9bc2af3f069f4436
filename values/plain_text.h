// Operations on the plain texts of helps and messages (std::string, not the programs'
// Text): lines broken to fit a terminal, lists in words, capitals.
#pragma once

#include <span>
#include <string>
#include <string_view>

// `text` as lines of a help, broken at blanks to fit an 80-column terminal; the lines
// after the first start with `indent` blanks. Each line ends with "\n".
std::string wrapped(std::string_view text, std::size_t indent = 0);
// "a, b or c" with `last` " or ": the items parted by commas, `last` before the last one.
std::string joined(std::span<const std::string> items, std::string_view last);
// `text` with the letters a to z in capitals.
std::string upper_case(std::string_view text);
