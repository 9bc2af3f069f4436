// The records of a file decoded on several threads, a batch of records each, and written
// out in their order. Decoding is most of show_records' work; the reading and the writing
// stay on the run's own thread, and a bounded number of batches are on their way at any
// time, so memory stays the same whatever the file's size.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "show/output_stream.h"
#include "show/record_source.h"
#include "show/record_writer.h"
#include "show/sql_form.h"

// Records a batch holds: enough to make handing it over cheap, few enough that the
// batches on their way fit in the processor's caches.
constexpr std::size_t BATCH_RECORDS = 256;

// Shows the records of `source` from where it stands, at most `count` of them, with
// `writer`; for SQL, `insert` gives each row its INSERT head or separator, and the last
// statement its end. Stops at the first failed write. Decodes on the run's thread alone
// on a machine of one core.
void show_records_in_batches(const RecordWriter& writer, const SqlInsert* insert,
                             RecordSource& source, std::optional<std::uint64_t> count,
                             OutputStream& out);
