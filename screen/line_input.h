// Prompted line input: a prompt at the cursor, a minimal line editor (Backspace and
// cursor-left erase one, Escape erases all), Enter ends the line.
#pragma once

#include "screen/console_device.h"
#include "values/text.h"
#include "values/typed_keys.h"

constexpr int LINE_INPUT_MAX = 255;

struct PromptFlags {
  bool no_question_mark = false;
  bool stay_on_line = false;
};

// Checks for a break before and while it waits; keys typed ahead come in order.
KeyPress read_key();

// A line as it was typed, with what its codes do not tell of its keys.
struct TypedLine {
  Text text;
  TypedKeys keys;
};

TypedLine read_typed_line(TextView prompt, PromptFlags flags);
// read_typed_line for a line whose keys need no explaining.
inline Text read_prompted_line(TextView prompt, PromptFlags flags) {
  return read_typed_line(prompt, flags).text;
}

// The prompt and a line answered without keys, as read_prompted_line shows the line when
// it is typed key by key and ended with Enter: `codes` (printable codes of at most
// LINE_INPUT_MAX) echoed after the prompt. No key is read and no break is looked for.
Text answer_prompted_line(TextView prompt, PromptFlags flags, TextView codes);
