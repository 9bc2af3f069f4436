// make_pages DOCS OUT: writes the manual page of every listed converter and show_records'
// into the directory OUT, from the texts in DOCS (see manual_pages.h).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "converters/converter_list.h"
#include "tools/make_pages/manual_pages.h"

namespace {

// Binary mode keeps line ends as they are in the file. An empty file gives an empty text, not an
// error.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PageError("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Flushing here brings out a failed open or write while it can still be thrown; the stream's
  // destructor would drop it silently.
  if (!out.flush()) throw PageError("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: make_pages DOCS OUT\n", stderr);
    return 2;
  }
  const std::string docs = argv[1];
  const std::string out = argv[2];
  try {
    // The shared text is read once and goes into each converter's page; the part of its own is
    // found by the program's name.
    const std::string shared = read_text(docs + "/" + std::string(SHARED_PAGE));
    for (const ConverterDescription* program : listed_converters()) {
      std::string name = program->name;
      write_text(out + "/" + name + ".1",
                 converter_page(*program, shared,
                                read_text(docs + "/" + name + std::string(PART_SUFFIX))));
    }
    write_text(out + "/show_records.1",
               show_records_page(read_text(docs + "/" + std::string(SHOW_RECORDS_PAGE))));
  } catch (const PageError& error) {
    // Pages written before the error stay in OUT, so status 1 can leave an incomplete set.
    std::fprintf(stderr, "make_pages: %s\n", error.what());
    return 1;
  }
  return 0;
}
