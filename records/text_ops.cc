// STUB: replaced by the text operations.
#include "records/text_ops.h"

// Only text_length uses its argument, giving the view's size as an int; the other operations
// ignore theirs and return an empty Text or 0.
int text_length(TextView s) { return static_cast<int>(s.size()); }
Text concat_text(TextView, TextView) { return Text(); }
int compare_text(TextView, TextView) { return 0; }
Text left_text(TextView, int) { return Text(); }
Text right_text(TextView, int) { return Text(); }
Text mid_text(TextView, int, int) { return Text(); }
Text char_text(int) { return Text(); }
Text repeat_char(int, int) { return Text(); }
Text lower_text(TextView) { return Text(); }
