/*
 * Prepares a run's output folder and undoes it when nothing was written. prepara records the
 * outermost missing folder before creating the path and then takes the exclusive lock; the
 * destructor releases that lock and removes the folders that were made, unless scritta() was
 * called.
 */
#include "authoring/commands/cartella_uscita.h"

#include <system_error>

#include "platform/platform.h"

namespace tratta {

namespace fs = std::filesystem;

CartellaUscita::~CartellaUscita() {
  blocco_.release();
  if (!scritta_ && !prima_creata_.empty()) platform::remove_made_folders(cartella_, prima_creata_);
}

platform::FileStatus CartellaUscita::prepara(const platform::LockWait& attesa) {
  std::error_code ec;
  // symlink_status makes a dangling link count as present, so it is never taken as made. For
  // d/nuova/sotto where only d exists, prima_creata_ ends as d/nuova.
  for (fs::path p = cartella_; !p.empty() && !fs::exists(fs::symlink_status(p, ec));
       p = p.parent_path()) {
    prima_creata_ = p;
    // A root is its own parent; without this check the loop would never end there.
    if (p == p.parent_path()) break;
  }
  if (platform::FileStatus s = platform::create_directories(cartella_); !s.ok()) return s;
  platform::FileResult<platform::FolderLock> b =
      platform::lock_folder(cartella_, platform::LockMode::kExclusive, attesa);
  if (!b.ok()) return b.status();
  blocco_ = std::move(b.value());
  return {};
}

}  // namespace tratta
