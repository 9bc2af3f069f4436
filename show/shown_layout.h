// The four layouts as show_records reads them: the programs' own record layouts (each
// field's name, offset, width and kind), and one field's bytes decoded to its value.
#pragma once

#include "records/field_layout.h"
#include "show/formats.h"
#include "show/show_options.h"
#include "values/text.h"

const RecordLayout& record_layout_of(ShownLayout layout);

// The value of `field` in `record` (a whole record of its layout), into `value`.
void decode_field(const FieldPlace& field, TextView record, FieldValue& value);
