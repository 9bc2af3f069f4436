// STUB: replaced by the screen model.
#include "console/screen.h"

#include "frame/frame.h"

namespace {
// Owned here from reserve_screen to release_screen and null otherwise, so the_screen may be called
// only between the two.
TextScreen* screen = nullptr;
}

bool reserve_screen() {
  screen = new TextScreen;
  return true;
}
void release_screen() {
  delete screen;
  // Back to null, so a second release deletes nothing.
  screen = nullptr;
}
TextScreen& the_screen() { return *screen; }
void put_character(int, bool) {}
void put_characters(std::string_view) {}
void write_text(std::string_view) {}
void write_number(double) {}
void end_line() {}
void clear_screen() {}
void move_cursor(int, int) {}
void set_colour(int, int, int) {}
void set_screen_mode(int, int, int, int, int) {}
void beep() {}
