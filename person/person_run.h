// The whole run of person_convert: the dialog, the record loop and the end.
#pragma once

void run_person_conversion();
