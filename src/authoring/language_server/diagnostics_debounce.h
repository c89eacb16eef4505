// The debounce of the diagnostics: a change has its pair compiled only
// once the typing pauses; each pair waits for one time, the last one given
// to it, and the pairs whose time has come are taken out in order.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <vector>

#include "authoring/language_server/pairing.h"

namespace tratta {

class DiagnosticsDebounce {
 public:
  using Orologio = std::chrono::steady_clock;

  /// Pair `c` is compiled at `quando` (and not before).
  void rimanda(const CoppiaDescrizioni& c, Orologio::time_point quando) { in_attesa_[c] = quando; }
  /// Pair `c` waits no more.
  void togli(const CoppiaDescrizioni& c) { in_attesa_.erase(c); }
  /// When the next compile is due; nothing when none waits.
  std::optional<Orologio::time_point> scadenza() const;
  /// The pairs whose time has come by `adesso`, taken out, in order.
  std::vector<CoppiaDescrizioni> dovuti(Orologio::time_point adesso);
  std::size_t size() const { return in_attesa_.size(); }

 private:
  std::map<CoppiaDescrizioni, Orologio::time_point> in_attesa_;
};

}  // namespace tratta
