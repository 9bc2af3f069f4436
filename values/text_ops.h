// The text operations of the programs. Every result is a new text; no operation
// changes its arguments. Counts, positions and codes out of range raise error 5.
#pragma once

#include "values/text.h"

int text_length(TextView s);
Text concat_text(TextView a, TextView b);  // error 15 above MAX_TEXT_LENGTH
int compare_text(TextView a, TextView b);  // < 0, 0, > 0: unsigned bytes, a prefix is below
Text left_text(TextView s, int n);
Text right_text(TextView s, int n);
Text mid_text(TextView s, int p, int n);  // p counts from 1
Text char_text(int c);
Text repeat_char(int n, int c);
Text lower_text(TextView s);  // code page 437 capitals of the programs' table only
// lower_text of one byte.
char lower_char(char c);
