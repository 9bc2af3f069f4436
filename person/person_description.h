// person_convert described once: what its help and version, its run, show_records and
// the sample files know of it.
#pragma once

#include "frame/converter_description.h"

const ConverterDescription& person_description();
