// STUB: replaced by the number form.
#include "records/number_text.h"

Text format_number(double) { return Text(); }
