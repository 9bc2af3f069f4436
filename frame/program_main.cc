// A program from its first moment to its exit status.
#include "frame/program_main.h"

#include <memory>
#include <optional>

#include "frame/frame.h"
#include "frame/run_options.h"
#include "frame/run_report.h"
#include "frame/run_setup.h"
#include "records/record_file.h"
#include "terminal/posix_console.h"
#include "terminal/standard_error.h"
#include "terminal/standard_streams.h"

// Sets up the process, lets the command line or the run's preparation end it early with a status,
// then lends a console to run_program, which carries the converter's run to its final status.
int program_main(int argc, char** argv, const ConverterDescription& program) {
  note_program_start();
  speak_as(program.name);
  prepare_standard_streams();
  RunOptions& options = the_run_options;
  if (std::optional<int> status = handle_command_line(argc, argv, program, options)) return *status;
  if (std::optional<int> status = prepare_run(program, options)) return *status;
  // With "-" there is no report file to note, and the final screen's text is left out below.
  if (options.report && *options.report != "-") note_report_file(*options.report);
  std::unique_ptr<ConsoleDevice> console =
      // A check draws nothing and leaves no screen.
      open_posix_console({.batch = options.batch || options.verify,
                          .final_screen_text = options.report != "-" && !options.verify});
  // The console is only lent, so it has to live until run_program returns.
  return run_program(
      *console, [&program] { program.code.run(program); }, &program);
}
