// The SQL form: statements that sqlite3 and PostgreSQL both load as they stand. One
// transaction; a CREATE TABLE IF NOT EXISTS with typed columns for each table the first
// time a file of it comes; the records as multi-row INSERTs of a few hundred rows.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "show/show_options.h"

// Rows in one INSERT: long enough to load quickly, short enough for any parser's limits.
constexpr std::uint64_t ROWS_PER_INSERT = 250;

std::string sql_begin();
std::string sql_end();

// "name" as an SQL identifier: in double quotes, its quotes doubled, valid UTF-8.
std::string sql_identifier(std::string_view name);

// The table of a layout: the --table name, else the layout's name with "_" for "-".
std::string sql_table_name(const std::string& given, std::string_view layout_name);

// The tables created so far in the output.
using SqlTables = std::set<std::string>;

// The CREATE TABLE of `table` the first time it is asked for (then nothing): "file" when
// the records carry it, "record", then a column of each field typed by its kind; the
// primary key is "record", with "file" in it when files are named.
std::string sql_create_table(SqlTables& tables, const std::string& table,
                             const RecordLayout& layout, const ShowOptions& options);

struct SqlInsert {
  std::string head;          // INSERT INTO "table" ("file", "record", ...) VALUES
  std::string end_and_head;  // the end of a full statement, then the head again
};

SqlInsert sql_insert(const std::string& table, const std::vector<std::string_view>& columns);

// What goes in front of row `row` (from 0) of a file: the INSERT's head, the comma after
// the row before, or the end of a full statement and the head of the next.
std::string_view sql_row_prefix(const SqlInsert& insert, std::uint64_t row);
// The end of the last statement of a file of `rows` rows; nothing when it has none.
std::string_view sql_last_row_end(std::uint64_t rows);
