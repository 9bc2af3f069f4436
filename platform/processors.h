// How many processors this process may run on.
#pragma once

// The processors of this process's affinity mask (which taskset, cpusets and containers
// narrow), or of the machine when the mask cannot be read; at least 1.
unsigned usable_processors();
