// A seam for the tests of what a failing file operation leaves behind: the Nth read,
// write, cut, sync, directory sync, close or lock after arming fails with a chosen errno,
// a read or write after moving some of its bytes. Inert until a test arms it; the programs never
// do.
#pragma once

#include <cstddef>

enum class FileCall { READ, WRITE, CUT, SYNC, DIRECTORY_SYNC, CLOSE, LOCK };

struct PlannedFileFault {
  FileCall call = FileCall::WRITE;
  int nth = 1;  // counted from 1 among the calls of that kind since arming
  int system_error = 0;
  std::size_t bytes_moved = 0;  // a failing read or write moves this many bytes first
};

void arm_file_fault(const PlannedFileFault& fault);
void disarm_file_fault();
// Whether the armed fault has happened.
bool file_fault_met();

// For the file layer: the planned fault when this call is the one, null otherwise.
const PlannedFileFault* planned_file_fault(FileCall call);
