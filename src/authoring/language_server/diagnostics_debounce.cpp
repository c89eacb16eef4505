/*
 * Keeps one due time per pair in a map. scadenza finds the earliest by a linear scan. dovuti
 * removes and returns every pair due by the given time, in the map's key order rather than time
 * order.
 */
#include "authoring/language_server/diagnostics_debounce.h"

namespace tratta {

std::optional<DiagnosticsDebounce::Orologio::time_point> DiagnosticsDebounce::scadenza() const {
  std::optional<Orologio::time_point> prima;
  for (const auto& [c, t] : in_attesa_)
    if (!prima || t < *prima) prima = t;
  return prima;
}

std::vector<CoppiaDescrizioni> DiagnosticsDebounce::dovuti(Orologio::time_point adesso) {
  std::vector<CoppiaDescrizioni> out;
  for (auto it = in_attesa_.begin(); it != in_attesa_.end();) {
    // A time equal to `adesso` counts as due.
    if (it->second > adesso) {
      ++it;
      continue;
    }
    out.push_back(it->first);
    it = in_attesa_.erase(it);
  }
  return out;
}

}  // namespace tratta
