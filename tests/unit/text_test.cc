// The text type and the text storage: every live text counts its length, copies count
// again, moves do not, and a text that does not fit is error 14.
#include "values/text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/thrown.h"

namespace {

// Holds storage for the length of a test and gives it back however the test ends.
struct StorageHold {
  int bytes;
  explicit StorageHold(int n) : bytes(n) { reserve_text_storage(n); }
  ~StorageHold() { release_text_storage(bytes); }
};

TEST(Text, HoldsAnyBytesIncludingZero) {
  const std::string bytes("a\0\xff\x80z", 5);
  Text text(bytes);
  EXPECT_EQ(text.length(), 5);
  EXPECT_EQ(text.view(), bytes);
  EXPECT_EQ(text.at(1), 0);
  EXPECT_EQ(text.at(2), 255);
  EXPECT_EQ(Text().length(), 0);
}

TEST(Text, StorageCountsEveryLiveTextOnce) {
  const int base = text_storage_used();
  {
    Text a("hello");
    EXPECT_EQ(text_storage_used(), base + 5);
    Text b = a;  // a copy of its own
    EXPECT_EQ(text_storage_used(), base + 10);
    Text c = std::move(b);  // taken over, not copied
    EXPECT_EQ(text_storage_used(), base + 10);
    EXPECT_EQ(b.length(), 0);
    EXPECT_EQ(c.view(), "hello");

    c = Text("hi");  // the old value goes as the new one comes
    EXPECT_EQ(text_storage_used(), base + 7);
    a = c;
    EXPECT_EQ(text_storage_used(), base + 4);
    a = Text("longer text");
    EXPECT_EQ(text_storage_used(), base + 13);
    a = a;
    EXPECT_EQ(text_storage_used(), base + 13);
    EXPECT_EQ(a.view(), "longer text");
    a = std::move(a);
    EXPECT_EQ(text_storage_used(), base + 13);
    Text adopted = adopt_text(std::string(40, 'x'));
    EXPECT_EQ(text_storage_used(), base + 53);
  }
  EXPECT_EQ(text_storage_used(), base);
}

TEST(Text, ATextThatDoesNotFitIsError14) {
  EXPECT_EQ(raised_error([] {
              StorageHold full(TEXT_STORAGE_SIZE - text_storage_used() - 2);
              Text fits("ab");
              Text too_much("c");
            }),
            14);
  EXPECT_EQ(raised_error([] {
              StorageHold full(TEXT_STORAGE_SIZE - text_storage_used() - 2);
              Text a("ab");
              Text b;
              b = a;  // a copy needs room of its own
            }),
            14);
  EXPECT_EQ(raised_error([] {
              StorageHold full(TEXT_STORAGE_SIZE - text_storage_used() - 2);
              Text a("ab");
              a = Text("");  // releasing makes room
              Text b("xy");
            }),
            0);
  EXPECT_EQ(text_storage_used(), 0) << "an error leaves nothing counted";
}

}  // namespace
