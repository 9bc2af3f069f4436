// The whole run of marriage_convert: the dialog, the record loop and the end.
#pragma once

void run_marriage_conversion();
