// The plain text operations of helps and messages.
#include "values/plain_text.h"

namespace {

// The widest line of a help, so that it fits an 80-column terminal.
constexpr std::size_t HELP_WIDTH = 79;

}  // namespace

std::string wrapped(std::string_view text, std::size_t indent) {
  std::string lines;
  std::string line(text);
  while (line.size() > HELP_WIDTH) {
    std::size_t blank = line.rfind(' ', HELP_WIDTH);
    if (blank == std::string::npos || blank == 0 || blank < indent) break;
    lines += line.substr(0, blank) + "\n";
    line = std::string(indent, ' ') + line.substr(blank + 1);
  }
  return lines + line + "\n";
}

std::string joined(std::span<const std::string> items, std::string_view last) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? last : ", ";
    text += items[i];
  }
  return text;
}

std::string upper_case(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}
