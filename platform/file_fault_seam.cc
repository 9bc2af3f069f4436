// The file layer's test seam: one planned fault, counted per kind of call.
#include "platform/file_fault_seam.h"

namespace {

bool armed = false;
bool met = false;
PlannedFileFault plan;
int calls_seen = 0;

}  // namespace

void arm_file_fault(const PlannedFileFault& fault) {
  plan = fault;
  calls_seen = 0;
  met = false;
  armed = true;
}

void disarm_file_fault() { armed = false; }

bool file_fault_met() { return met; }

const PlannedFileFault* planned_file_fault(FileCall call) {
  if (!armed || call != plan.call || ++calls_seen != plan.nth) return nullptr;
  met = true;
  armed = false;
  return &plan;
}
