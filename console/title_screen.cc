// STUB: replaced by the title screen.
#include "console/title_screen.h"

void draw_title_frame() {}
void show_title_screen(TextView) {}
