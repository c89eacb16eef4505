// The program and its surroundings on POSIX systems: its arguments, its
// folder, its standard streams, the browser, the memory and the clock.

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tratta::platform {

namespace fs = std::filesystem;

namespace {

std::string argv0;
std::vector<std::string> args;

}  // namespace

void init(int argc, char** argv) {
  if (argc > 0 && argv[0] != nullptr) argv0 = argv[0];
  args.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::vector<std::string> arguments() { return args; }

FileResult<fs::path> program_directory() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) exe = fs::absolute(argv0, ec);
  return exe.parent_path();
}

bool open_in_browser(const std::string& address) {
  // Spawned, not forked: the program may have threads (the page server).
  // The opener goes through a shell that leaves it in the background and
  // ends at once, so that nothing here waits for a browser that some
  // openers stay with, and no thread is left to reap it. The opener's own
  // messages would land among the watch's lines.
  posix_spawn_file_actions_t actions;
  if (::posix_spawn_file_actions_init(&actions) != 0) return false;
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    ::posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  std::string shell = "/bin/sh", option = "-c", script = "command -v xdg-open >/dev/null || exit 127; xdg-open \"$1\" &", name = "sh";
  char* argv[] = {shell.data(), option.data(), script.data(), name.data(),
                  const_cast<char*>(address.c_str()), nullptr};
  pid_t pid = 0;
  const int failed = ::posix_spawn(&pid, shell.c_str(), &actions, nullptr, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void prepare_memory(void* p, std::size_t size) noexcept {
#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
  constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14; older kernels refuse it
#endif
  // The whole pages the range lies in: pages of it already mapped, and a
  // neighbour's page at either end, are left as they are.
  const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(p) & ~(page - 1);
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(p) + size;
  if (size > 0) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)p;
  (void)size;
#endif
}

std::string local_clock_time() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  char text[16] = "??:??:??";
  if (::localtime_r(&now, &parts) != nullptr) std::strftime(text, sizeof text, "%H:%M:%S", &parts);
  return text;
}

}  // namespace tratta::platform
