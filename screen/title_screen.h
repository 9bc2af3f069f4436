// The framed title screen both programs open with: blue screen, red double-line frame
// from row 5 to row 20 and column 10 to column 70, the title in yellow on row 5.
#pragma once

#include "values/text.h"

// Where the frame lies, rows and columns counted from 1.
constexpr int FRAME_TOP_ROW = 5;
constexpr int FRAME_BOTTOM_ROW = 20;
constexpr int FRAME_LEFT_COLUMN = 10;
constexpr int FRAME_RIGHT_COLUMN = 70;

void draw_title_frame();
// The column where `title` starts on row 5: centred on the frame.
int title_column(TextView title);
void show_title_screen(TextView title);
