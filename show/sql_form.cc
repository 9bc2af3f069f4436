// SQL both systems accept: standard types, quoted identifiers, texts in single quotes
// with nothing escaped but the quote itself (PostgreSQL reads backslashes as they are).
#include "show/sql_form.h"

#include "show/record_writer.h"

namespace {

constexpr std::string_view ROW_SEPARATOR = ",\n";
constexpr std::string_view STATEMENT_END = ";\n";

// ISO dates change the type of INT32 and DATE_TEXT alone; the other kinds keep theirs.
std::string_view column_type(FieldKind kind, DateForm dates) {
  bool iso = dates == DateForm::ISO;
  switch (kind) {
    case FieldKind::OLD_SINGLE:
      return "REAL";
    case FieldKind::INT16:
      return "INTEGER";
    case FieldKind::INT32:
      return iso ? "DATE" : "INTEGER";
    case FieldKind::DATE_TEXT:
      return iso ? "DATE" : "TEXT";
    case FieldKind::TEXT:
    case FieldKind::NOT_READ:
      break;
  }
  return "TEXT";
}

}  // namespace

std::string sql_begin() { return "BEGIN;\n"; }

std::string sql_end() { return "COMMIT;\n"; }

std::string sql_identifier(std::string_view name) {
  std::string quoted = "\"";
  for (char c : utf8_name(name)) {
    // A quote inside the name is written twice, so a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// A given name is returned unchanged, hyphens included; only a layout's name is altered, as
// person-old to person_old.
std::string sql_table_name(const std::string& given, std::string_view layout_name) {
  if (!given.empty()) return given;
  std::string name(layout_name);
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

std::string sql_create_table(SqlTables& tables, const std::string& table,
                             const RecordLayout& layout, const ShowOptions& options) {
  // insert reports false for a table already in the set, so later files that share it add rows
  // without a second CREATE TABLE.
  if (!tables.insert(table).second) return "";
  std::string sql = "CREATE TABLE IF NOT EXISTS " + sql_identifier(table) + " (\n";
  if (options.with_file) sql += "  \"file\" TEXT NOT NULL,\n";
  // Record numbers pass 2^31 in files of a few hundred gigabytes.
  sql += "  \"record\" BIGINT NOT NULL,\n";
  // These columns have no NOT NULL, which leaves room for a date with no value. Each can end in a
  // comma because the primary key line follows.
  for (const FieldPlace& field : layout.fields) {
    sql += "  " + sql_identifier(field.name) + " ";
    sql += column_type(field.kind, options.dates);
    sql += ",\n";
  }
  // Record numbers start again at 1 in each file, so the file's name must be in the key to tell
  // equal numbers apart.
  sql +=
      options.with_file ? "  PRIMARY KEY (\"file\", \"record\")\n" : "  PRIMARY KEY (\"record\")\n";
  return sql + ");\n";
}

SqlInsert sql_insert(const std::string& table, const std::vector<std::string_view>& columns) {
  SqlInsert insert;
  insert.head = "INSERT INTO " + sql_identifier(table) + " (";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) insert.head += ", ";
    insert.head += sql_identifier(columns[i]);
  }
  insert.head += ") VALUES\n";
  // Joined once here so that sql_row_prefix can return views without building a string per row;
  // the SqlInsert must outlive those views.
  insert.end_and_head = std::string(STATEMENT_END) + insert.head;
  return insert;
}

std::string_view sql_row_prefix(const SqlInsert& insert, std::uint64_t row) {
  // Row 0 is tested first because 0 is also a multiple of ROWS_PER_INSERT and would end a
  // statement that never began. Row 249 gets a comma, and row 250 ends the full statement and
  // opens the next.
  if (row == 0) return insert.head;
  return row % ROWS_PER_INSERT == 0 ? std::string_view(insert.end_and_head) : ROW_SEPARATOR;
}

std::string_view sql_last_row_end(std::uint64_t rows) {
  // With 250 rows the statement is still open here, since only a row 250 would have ended it.
  return rows == 0 ? std::string_view() : STATEMENT_END;
}
