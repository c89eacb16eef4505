// Notices of changes to files in folders on POSIX systems, from inotify,
// and the interrupts that stop the watch.

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/folder_watch.h"
#include "platform/posix_system.h"

namespace tratta::platform {

namespace fs = std::filesystem;
using namespace posix;

struct FolderWatch::State {
  int notices = -1;  // the inotify descriptor
  int wake = -1;     // an eventfd that a stop request writes to
  std::atomic<bool> stop{false};
  /// Each folder: its path, its watch (-1 while the folder is gone), and
  /// the names it looks for.
  struct Folder {
    fs::path path;
    int wd = -1;
    std::vector<fs::path> names;
  };
  std::vector<Folder> folders;

  ~State() {
    if (notices >= 0) ::close(notices);
    if (wake >= 0) ::close(wake);
  }

  bool any_gone() const {
    return std::any_of(folders.begin(), folders.end(), [](const Folder& f) { return f.wd < 0; });
  }
  /// Watches again each folder that is gone and has come back: true when
  /// one did.
  bool watch_returned() {
    bool back = false;
    for (Folder& f : folders) {
      if (f.wd >= 0) continue;
      f.wd = ::inotify_add_watch(notices, f.path.c_str(), kMask);
      back = back || f.wd >= 0;
    }
    return back;
  }
  // Every way a file comes, goes or changes, and the folder's own going
  // away (removed, or renamed: its path no longer leads to it); not its
  // reading.
  static constexpr std::uint32_t kMask = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE |
                                         IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                         IN_MOVE_SELF | IN_ONLYDIR;
};

FolderWatch::FolderWatch(std::unique_ptr<State> state) : state_(std::move(state)) {}
FolderWatch::FolderWatch(FolderWatch&&) noexcept = default;
FolderWatch& FolderWatch::operator=(FolderWatch&&) noexcept = default;
FolderWatch::~FolderWatch() = default;

FileResult<FolderWatch> FolderWatch::open(const std::vector<fs::path>& files) {
  if (files.empty()) return FileError{"no file to watch"};
  auto state = std::make_unique<State>();
  state->notices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  const fs::path first = files.front().parent_path();
  if (state->notices < 0) return fail("cannot watch the folder", first, errno);
  state->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (state->wake < 0) return fail("cannot watch the folder", first, errno);
  for (WatchedFolder& w : folders_to_watch(files)) {
    const int wd = ::inotify_add_watch(state->notices, w.folder.c_str(), State::kMask);
    if (wd < 0) return fail("cannot watch the folder", w.folder, errno);
    state->folders.push_back({w.folder, wd, std::move(w.names)});
  }
  return FolderWatch(std::move(state));
}

FileResult<FolderWatch::Outcome> FolderWatch::wait(
    std::optional<std::chrono::milliseconds> timeout) {
  using Clock = std::chrono::steady_clock;
  // While a folder is gone, the watch looks for its return this often.
  constexpr long long kLookAgainMs = 200;
  const auto until = timeout ? Clock::now() + *timeout : Clock::time_point::max();
  for (;;) {
    if (state_->stop.load()) return Outcome::kStopped;
    long long ms = -1;
    if (timeout)
      ms = std::clamp<long long>(
          std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count(), 0, INT_MAX);
    if (state_->any_gone()) ms = ms < 0 ? kLookAgainMs : std::min(ms, kLookAgainMs);
    struct pollfd fds[2] = {{state_->notices, POLLIN, 0}, {state_->wake, POLLIN, 0}};
    const int n = ::poll(fds, 2, static_cast<int>(ms));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FileError{std::string("cannot wait for changes: ") + std::strerror(errno)};
    if (state_->stop.load()) return Outcome::kStopped;
    // A folder that has come back is a change: its files may be there.
    if (state_->any_gone() && state_->watch_returned()) return Outcome::kChanged;
    if (n == 0) {
      if (timeout && Clock::now() >= until) return Outcome::kTimedOut;
      continue;
    }
    // Every notice already come, each kept when it names a watched file,
    // or when the system lost some (its queue overflowed), or a folder
    // went away.
    bool changed = false;
    alignas(struct inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t got = ::read(state_->notices, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(struct inotify_event)) <= got;) {
        const auto* e = reinterpret_cast<const struct inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(struct inotify_event) + e->len);
        if (at > got) break;
        if (e->mask & IN_Q_OVERFLOW) {
          changed = true;
          continue;
        }
        for (State::Folder& f : state_->folders) {
          if (f.wd != e->wd) continue;
          if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
            // Gone: its files with it. Looked for again by its path.
            if (e->mask & IN_MOVE_SELF) ::inotify_rm_watch(state_->notices, f.wd);
            f.wd = -1;
            changed = true;
          } else if (e->len > 0) {
            const fs::path name(std::string(e->name, ::strnlen(e->name, e->len)));
            if (std::find(f.names.begin(), f.names.end(), name) != f.names.end()) changed = true;
          }
        }
      }
    }
    if (changed) return Outcome::kChanged;
    if (timeout && Clock::now() >= until) return Outcome::kTimedOut;
  }
}

void FolderWatch::request_stop() noexcept {
  state_->stop.store(true);
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t ignored = ::write(state_->wake, &one, sizeof one);
}

bool FolderWatch::stop_requested() const noexcept { return state_->stop.load(); }

namespace {

std::atomic<FolderWatch*> watch_to_stop{nullptr};
struct sigaction interrupts_before_watch[3];

extern "C" void stop_watch_on_interrupt(int signal) {
  FolderWatch* watch = watch_to_stop.load();
  if (watch != nullptr && !watch->stop_requested()) {
    watch->request_stop();
    return;
  }
  // The second one: the held files removed, the process ended as the
  // signal ends it.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  remove_held_on_interrupt(signal);
}

}  // namespace

StopOnInterrupt::StopOnInterrupt(FolderWatch& watch) {
  watch_to_stop.store(&watch);
  for (std::size_t i = 0; i < std::size(kInterrupts); ++i) {
    struct sigaction action {};
    action.sa_handler = stop_watch_on_interrupt;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int other : kInterrupts) sigaddset(&action.sa_mask, other);
    ::sigaction(kInterrupts[i], &action, &interrupts_before_watch[i]);
    // An interrupt the program was started to ignore stays ignored.
    if (interrupts_before_watch[i].sa_handler == SIG_IGN)
      ::sigaction(kInterrupts[i], &interrupts_before_watch[i], nullptr);
  }
}

StopOnInterrupt::~StopOnInterrupt() {
  for (std::size_t i = 0; i < std::size(kInterrupts); ++i)
    ::sigaction(kInterrupts[i], &interrupts_before_watch[i], nullptr);
  watch_to_stop.store(nullptr);
}

}  // namespace tratta::platform
