// What the POSIX sources of the platform share: a file operation's failure
// as a value, the interrupts that the program answers, and the removal of
// the held files that the last of them ends with. Only the platform's POSIX
// sources include it.
#pragma once

#include <signal.h>

#include <filesystem>
#include <string_view>

#include "platform/file_result.h"

namespace tratta::platform::posix {

/// "`what` '`path`': " and the system's text for `err`.
FileError fail(std::string_view what, const std::filesystem::path& path, int err);

/// The interrupts: each removes the held files and ends the program, but
/// while a watch runs, when the first stops the watch.
inline constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

/// The interrupt's handler that removes the held files and raises
/// `signal` again, whose default action then ends the program.
extern "C" void remove_held_on_interrupt(int signal);

}  // namespace tratta::platform::posix
