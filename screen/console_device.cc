// The console device of the run in progress.
#include "screen/console_device.h"

#include <climits>

#include "screen/screen.h"

namespace {

// A global as the screen is: the key waits and the frame reach the one device of the run.
ConsoleDevice* active_device = nullptr;

}  // namespace

// A new device hears of the first change.
void use_console_device(ConsoleDevice* device) {
  active_device = device;
  change_notice.changes_left = 1;
  change_notice.signalled = 0;
  change_notice.held = false;
  change_notice.owed = false;
}

ConsoleDevice& console_device() { return *active_device; }

void hold_screen_changes() { change_notice.held = true; }

void show_held_changes(const TextScreen& screen, bool go_on) {
  change_notice.held = false;
  if (change_notice.owed) {
    change_notice.owed = false;
    tell_device_of_change(screen);
  }
  change_notice.held = go_on;
}

void tell_device_of_change(const TextScreen& screen) {
  // The count runs on without a limit while held: only a signal's request comes back here
  // before the hold ends.
  if (change_notice.held) {
    change_notice.owed = true;
    change_notice.changes_left = INT_MAX;
    return;
  }
  form_unformed_numbers();
  // Taken before the call: a signal during it asks again for the next change.
  change_notice.signalled = 0;
  change_notice.changes_left = active_device->screen_changed(screen);
}
