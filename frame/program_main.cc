// A program from its first moment to its exit status.
#include "frame/program_main.h"

#include <memory>
#include <optional>

#include "frame/frame.h"
#include "terminal/posix_console.h"
#include "terminal/standard_error.h"
#include "terminal/standard_streams.h"

int program_main(int argc, char** argv, const ConverterDescription& program) {
  speak_as(program.name);
  prepare_standard_streams();
  if (std::optional<int> status = handle_command_line(argc, argv, program)) return *status;
  std::unique_ptr<ConsoleDevice> console = open_posix_console();
  return run_program(*console, [&program] { program.run(program); });
}
