// STUB: replaced by the constant list.
#include "records/constant_list.h"

Text read_constant(ConstantList&) { return Text(); }
void restore_constants(ConstantList&, int) {}
