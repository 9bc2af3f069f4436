// File names of record files: capitals for a to z, the first 255 bytes, nothing trimmed,
// and names found on disk without regard to ASCII case.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "records/record_file.h"
#include "support/temp_dir.h"
#include "support/thrown.h"

namespace {

// Opens `name`, writes one 4-byte record "new!" and closes it; the error it raised, or 0.
int write_one_record(const std::string& name) {
  return raised_error([&] {
    MappedField field;
    open_record_file(name, "R", 2, 4);
    begin_field_map(2);
    map_field(4, field);
    assign_field_left(field, "new!");
    write_record(2, 1);
    close_record_file(2);
  });
}

}  // namespace

TEST(RecordNames, OnlySmallLettersAToZBecomeCapitalsInUtf8) {
  struct Case {
    std::string typed;
    std::string on_disk;
  };
  const Case cases[] = {
      {"persfile", "PERSFILE"},
      {" a b.per ", " A B.PER "},
      // Accented letters stay as they are, in UTF-8; codes below 128 are their bytes.
      {"x\x84y\x82.mar", "X\xc3\xa4Y\xc3\xa9.MAR"},
      {"\x01\x7f\xc9\xff", "\x01\x7f\xe2\x95\x94\xc2\xa0"},
      {"kybd:", "KYBD:"},  // an ordinary file name here
      {std::string(300, 'q'), std::string(255, 'Q')},
      {std::string(255, 'z') + std::string(1, '\0'),
       std::string(255, 'Z')},  // never reaches the disk
  };
  for (const Case& c : cases) {
    TempDir dir;
    EXPECT_EQ(write_one_record(c.typed), 0) << c.on_disk;
    EXPECT_EQ(file_bytes(c.on_disk), "new!") << c.on_disk;
  }
}

TEST(RecordNames, ExistingNameIsFoundWithoutRegardToCase) {
  struct Case {
    std::vector<std::string> existing;  // each holds "old!"
    std::string typed;
    std::string written;  // the file that gets the record
  };
  const Case cases[] = {
      {{"persfile"}, "persfile", "persfile"},
      {{"PersFile"}, "persfile", "PersFile"},
      {{"persFile", "Persfile"}, "PERSFILE", "Persfile"},  // the first by bytes
      {{"persfile", "PERSFILE"}, "persfile", "PERSFILE"},  // the exact name wins
      {{"other"}, "persfile", "PERSFILE"},                 // missing: created as capitals
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const std::string& name : c.existing) write_file_bytes(name, "old!");
    EXPECT_EQ(write_one_record(c.typed), 0) << c.written;
    EXPECT_EQ(file_bytes(c.written), "new!") << c.written;
    for (const std::string& name : c.existing) {
      if (name != c.written) {
        EXPECT_EQ(file_bytes(name), "old!") << name;
      }
    }
  }
}

TEST(RecordNames, DirectoriesOfThePathAreMatchedToo) {
  TempDir dir;
  mkdir("Data", 0755);
  mkdir("Data/old", 0755);
  write_file_bytes("Data/old/persfile", "old!");
  EXPECT_EQ(write_one_record("data/OLD/persfile"), 0);
  EXPECT_EQ(file_bytes("Data/old/persfile"), "new!");
  EXPECT_EQ(write_one_record(dir.path + "/data/old/new.per"), 0);
  EXPECT_EQ(file_bytes("Data/old/NEW.PER"), "new!");
  EXPECT_FALSE(file_exists("DATA"));
}
