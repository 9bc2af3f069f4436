// The conversion of one record of each program, with both layouts bound to the record
// buffers of real record files, as the record loop has them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "marriage/marriage_record.h"
#include "person/person_record.h"
#include "records/record_file.h"

namespace {

constexpr int SOURCE_FILE = 1;
constexpr int TARGET_FILE = 2;

std::string padded(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

// An old single (4 bytes) and the fifth byte that nobody reads.
std::string number(std::string_view bytes) { return std::string(bytes) + "\x5A"; }

std::string person_source_record() {
  std::string r = number(std::string_view("\x00\x00\x00\x81", 4));  // o01, not carried
  r += padded("ABCDE", 20) + padded("SMITH JOHN WILLIAM", 30) + "F " + padded("", 5);
  r += number(std::string_view("\x00\x40\x1A\x8B", 4));  // 1234.0
  r += number(std::string_view("\x00\x00\xE0\x82", 4));  // -3.5
  r += "05-JUL-1990" + padded("LONDON", 18) + padded("X", 16) + padded("CLERK", 16);
  r += "14-Feb-1987" + padded("PARIS", 18) + padded("Y", 16) + padded("BAKER", 16);
  r += "01-jan-1900" + padded("", 18 + 16 + 16);
  r += '\0';
  return r;
}

std::string marriage_source_record() {
  std::string r = number(std::string_view("\x00\x00\x40\x84", 4));  // 12.0
  r += number(std::string_view("\x00\x00\x70\x82", 4));             // 3.75
  r += number(std::string_view("\x00\x00\xC0\x81", 4));             // -1.5
  r += padded("", 5) + "14-Feb-1987" + padded("ABCDEFGHIJKLMNOPQR", 18);
  r += padded("NOT CARRIED", 16) + padded("", 16) + padded("ST MARY CHURCH", 45);
  r += std::string(2, '\0');
  return r;
}

// A directory of its own holding one source record, made the current one (the record
// files hand names to the file system as they are, relative to it).
struct BenchDirectory {
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::path path = std::filesystem::temp_directory_path() / "micro_bench_records";

  BenchDirectory(const char* source_name, const std::string& record) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directory(path);
    std::filesystem::current_path(path);
    std::ofstream(source_name, std::ios::binary) << record;
  }
  ~BenchDirectory() {
    close_all_record_files();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(path);
  }
};

void BM_convert_person_record(benchmark::State& state) {
  BenchDirectory directory("PERSFILE", person_source_record());
  open_record_file("PERSFILE", "R", SOURCE_FILE, OLD_PERSON_RECORD_LENGTH);
  open_record_file("BENCH.PER", "R", TARGET_FILE, NEW_PERSON_RECORD_LENGTH);
  OldPersonRecord old_record;
  NewPersonRecord new_record;
  bind_layout(SOURCE_FILE, old_record, OLD_PERSON_LAYOUT);
  bind_layout(TARGET_FILE, new_record, NEW_PERSON_LAYOUT);
  read_record(SOURCE_FILE, 1);
  for (auto _ : state) {
    convert_person_record(old_record, new_record);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_convert_person_record);

void BM_convert_marriage_record(benchmark::State& state) {
  BenchDirectory directory("MARRFILE", marriage_source_record());
  open_record_file("MARRFILE", "R", SOURCE_FILE, OLD_MARRIAGE_RECORD_LENGTH);
  open_record_file("BENCH.MAR", "R", TARGET_FILE, NEW_MARRIAGE_RECORD_LENGTH);
  OldMarriageRecord old_record;
  NewMarriageRecord new_record;
  bind_layout(SOURCE_FILE, old_record, OLD_MARRIAGE_LAYOUT);
  bind_layout(TARGET_FILE, new_record, NEW_MARRIAGE_LAYOUT);
  read_record(SOURCE_FILE, 1);
  for (auto _ : state) {
    convert_marriage_record(old_record, new_record);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_convert_marriage_record);

}  // namespace
