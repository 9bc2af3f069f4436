// Record layouts written once: each field's name, width and kind in table order, the
// member of the program's record that map_field binds it to, and the offsets that follow.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "records/record_file.h"

// What a field holds, as much as a reader of the file needs to show it.
enum class FieldKind {
  OLD_SINGLE,  // old files: an old single in the first 4 bytes of 5; the fifth is not read
  DATE_TEXT,   // old files: 11 characters, day, month name and year by position
  TEXT,        // code page 437 bytes, left-aligned and filled with blanks
  NOT_READ,    // old files: bytes the conversion never reads
  INT16,       // new files: 16-bit two's complement, low byte first
  INT32,       // new files: 32-bit two's complement, low byte first (a date number)
};

// The width every field of a kind has, or 0 for the kinds of any width.
constexpr int kind_width(FieldKind kind) {
  switch (kind) {
    case FieldKind::OLD_SINGLE:
      return 5;
    case FieldKind::DATE_TEXT:
      return 11;
    case FieldKind::INT16:
      return 2;
    case FieldKind::INT32:
      return 4;
    case FieldKind::TEXT:
    case FieldKind::NOT_READ:
      break;
  }
  return 0;
}

// One field as a program defines it, bound to `member` of its record.
template <typename Record>
struct LayoutField {
  std::string_view name;  // as the member is called: "o01_number"
  int width;
  FieldKind kind;
  MappedField Record::*member;
};

// An entry of a layout table, the member named once: LAYOUT_FIELD(OldPersonRecord,
// o01_number, 5, OLD_SINGLE).
#define LAYOUT_FIELD(Record, member, width, kind) \
  LayoutField<Record> { #member, width, FieldKind::kind, &Record::member }

// One field as a reader of the file sees it.
struct FieldPlace {
  std::string_view name;
  int offset;
  int width;
  FieldKind kind;
};

// A whole record of one file, for a program that reads its fields without binding them.
struct RecordLayout {
  std::string_view name;  // "OldPersonRecord"
  int length;             // bytes per record; those after the last field belong to none
  std::span<const FieldPlace> fields;
};

// Each field starts where the one before it ends, the first at offset 0.
template <typename Record, std::size_t N>
constexpr std::array<FieldPlace, N> field_places(const LayoutField<Record> (&layout)[N]) {
  std::array<FieldPlace, N> places{};
  int offset = 0;
  for (std::size_t i = 0; i < N; ++i) {
    places[i] = {layout[i].name, offset, layout[i].width, layout[i].kind};
    offset += layout[i].width;
  }
  return places;
}

template <typename Record, std::size_t N>
constexpr int covered_bytes(const LayoutField<Record> (&layout)[N]) {
  int sum = 0;
  for (const LayoutField<Record>& field : layout) sum += field.width;
  return sum;
}

// Whether every field of a kind with a fixed width has that width.
template <typename Record, std::size_t N>
constexpr bool widths_fit_kinds(const LayoutField<Record> (&layout)[N]) {
  for (const LayoutField<Record>& field : layout) {
    int width = kind_width(field.kind);
    if (width != 0 && field.width != width) return false;
  }
  return true;
}

// The place of the field bound to `member`, worked out while compiling: a member that
// the layout lacks does not compile.
template <typename Record, std::size_t N>
consteval FieldPlace place_of(const LayoutField<Record> (&layout)[N], MappedField Record::*member) {
  std::array<FieldPlace, N> places = field_places(layout);
  for (std::size_t i = 0; i < N; ++i) {
    if (layout[i].member == member) return places[i];
  }
  throw "the field is not in this layout";
}

// The width that LAYOUT gives the field bound to MEMBER, as a constant of the program.
template <auto& LAYOUT, auto MEMBER>
constexpr std::size_t WIDTH_IN = static_cast<std::size_t>(place_of(LAYOUT, MEMBER).width);

// The record type of a layout table: decltype(record_of(LAYOUT)).
template <typename Record, std::size_t N>
Record record_of(const LayoutField<Record> (&layout)[N]);

// Binds every field of `record` to the record buffer of the open file: begin_field_map,
// then one map_field per field in table order.
template <typename Record, std::size_t N>
void bind_layout(int file_number, Record& record, const LayoutField<Record> (&layout)[N]) {
  begin_field_map(file_number);
  for (const LayoutField<Record>& field : layout) map_field(field.width, record.*field.member);
}
