// The console device of the run in progress.
#include "screen/console_device.h"

namespace {

// A global as the screen is: the key waits and the frame reach the one device of the run.
ConsoleDevice* active_device = nullptr;

}  // namespace

// A new device hears of the first change.
void use_console_device(ConsoleDevice* device) {
  active_device = device;
  change_notice.changes_left = 1;
  change_notice.signalled = 0;
}

ConsoleDevice& console_device() { return *active_device; }

void tell_device_of_change(const TextScreen& screen) {
  // Taken before the call: a signal during it asks again for the next change.
  change_notice.signalled = 0;
  change_notice.changes_left = active_device->screen_changed(screen);
}
