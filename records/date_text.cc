// STUB: replaced by the date conversion.
#include "records/date_text.h"

Text convert_date_text(TextView, ConstantList&, int) { return Text(); }
