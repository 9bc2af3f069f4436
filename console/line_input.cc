// STUB: replaced by the line input.
#include "console/line_input.h"

#include "frame/frame.h"

KeyPress read_key() { return {}; }
Text read_prompted_line(TextView, PromptFlags) { return Text(); }
