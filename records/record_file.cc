// STUB: replaced by the record files.
#include "records/record_file.h"

MappedField::~MappedField() = default;
TextView field_text(const MappedField& field) { return field.own_value.view(); }
void open_record_file(TextView, TextView, int, int) {}
void begin_field_map(int) {}
void map_field(int, MappedField&) {}
void read_record(int, double) {}
void write_record(int, double) {}
void assign_field_left(MappedField&, TextView) {}
double file_length(int) { return 0; }
void close_record_file(int) {}
void close_all_record_files() {}
std::uint64_t to_record_position(double, int) { return 0; }
