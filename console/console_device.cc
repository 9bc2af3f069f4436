// The console device of the run in progress.
#include "console/console_device.h"

namespace {

ConsoleDevice* active_device = nullptr;

}  // namespace

void use_console_device(ConsoleDevice* device) { active_device = device; }

ConsoleDevice& console_device() { return *active_device; }
