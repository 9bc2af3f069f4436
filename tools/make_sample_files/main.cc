// make_sample_files: writes synthetic old-format person and marriage files (--help).
#include <string>
#include <vector>

#include "tools/make_sample_files/sample_files.h"

int main(int argc, char** argv) {
  return make_sample_files_main(std::vector<std::string>(argv + 1, argv + argc));
}
