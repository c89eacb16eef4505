// The one-shot run's window and message box on POSIX systems, as text: the
// label on the standard output, the message on the standard error (with a
// wait for Enter on a terminal), and the report of a failure.

#include <unistd.h>

#include <iostream>
#include <string>

#include "platform/platform.h"

namespace tratta::platform {

void show_window(std::string_view label) {
  std::cout << label << std::endl;
}

void message_box(std::string_view text) {
  std::cerr << text << std::endl;
  if (::isatty(STDIN_FILENO)) {
    std::cerr << "[OK: premere Invio]" << std::flush;
    std::string ignored;
    std::getline(std::cin, ignored);
  }
}

bool command_output_ready() { return true; }

void binary_standard_streams() {}

void report_failure(std::string_view text) {
  std::cerr << "tratta_valle3: " << text << std::endl;
}

}  // namespace tratta::platform
