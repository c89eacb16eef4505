/*
 * Decides which two descriptions form a scenario's pair, and keeps per-folder listings of
 * train-description names so that a lookup need not read the disk on each message. A fixed pair
 * comes before any name rule, in both descrive_linea and coppia_di. For a line description,
 * coppia_di picks the smallest matching train name among the folder's open documents and its kept
 * listing, and lists the folder again when needed. For a train description, the line name is made
 * from its own name. rilista refreshes a folder's listing, or drops it when none of the folder's
 * documents is open.
 */
#include "authoring/language_server/pairing.h"

#include <system_error>

#include "model/file_names.h"
#include "platform/platform.h"

namespace tratta {

namespace fs = std::filesystem;

namespace {

/// How often the messages may have the folder listed again, for a line
/// description whose partner is not found.
constexpr std::chrono::seconds kRilistaInScrittura{1};

}  // namespace

bool Pairing::descrive_linea(const fs::path& p) const {
  if (fissa_) {
    if (p == fissa_->linea) return true;
    if (p == fissa_->treno) return false;
  }
  // Outside the fixed pair, the file name alone decides.
  return scenario_da_descrizione_linea(platform::path_to_utf8(p.filename())).has_value();
}

std::set<std::string> Pairing::elenca(const fs::path& cartella) {
  std::set<std::string> out;
  std::error_code ec;
  // An error stops the walk and keeps the names gathered so far, so a missing folder gives an
  // empty set.
  for (fs::directory_iterator it(cartella, ec), fine; !ec && it != fine; it.increment(ec)) {
    std::string nome = platform::path_to_utf8(it->path().filename());
    if (nomi_da_descrizione_treno(nome)) out.insert(std::move(nome));
  }
  return out;
}

void Pairing::rilista(const fs::path& p, const OpenDocuments& aperti,
                      Orologio::time_point adesso) const {
  const fs::path cartella = p.parent_path();
  if (!aperti.aperti_in(cartella)) {
    elenchi_.erase(cartella);
    return;
  }
  elenchi_[cartella] = {elenca(cartella), adesso};
}

std::optional<CoppiaDescrizioni> Pairing::coppia_di(const fs::path& p, const OpenDocuments& aperti,
                                         std::optional<Orologio::time_point> adesso) const {
  // Either member of the fixed pair gets the fixed pair back.
  if (fissa_ && (p == fissa_->linea || p == fissa_->treno)) return fissa_;
  const std::string nome = platform::path_to_utf8(p.filename());
  const fs::path cartella = p.parent_path();
  if (const std::optional<std::string> scenario = scenario_da_descrizione_linea(nome)) {
    // The partner: NAME_NUMBER-.txt, open or on disk, the first in order.
    auto primo = [&]() -> std::optional<std::string> {
      std::optional<std::string> out;
      auto candidato = [&](const std::string& n) {
        const std::optional<NomiScenario> t = nomi_da_descrizione_treno(n);
        // The smallest name wins, so a name that is both open and listed is counted once.
        if (t && t->nome_scenario == *scenario && (!out || n < *out)) out = n;
      };
      for (const auto& [q, testo] : aperti.tutti())
        if (q.parent_path() == cartella) candidato(platform::path_to_utf8(q.filename()));
      if (const auto elenco = elenchi_.find(cartella); elenco != elenchi_.end())
        for (const std::string& n : elenco->second.treni) candidato(n);
      return out;
    };
    std::optional<std::string> treno = primo();
    const auto elenco = elenchi_.find(cartella);
    // For example, with a listing made at t and no partner found, a message at t+0.5s reuses it,
    // and one at t+1s lists the folder again. With no time given, it is listed again at once.
    const bool da_rifare = elenco == elenchi_.end() ||
                           (!treno && (!adesso || *adesso - elenco->second.fatto >=
                                                      kRilistaInScrittura));
    if (da_rifare) {
      // Not listed yet, or a partner that may have come since.
      elenchi_[cartella] = {elenca(cartella), adesso.value_or(Orologio::now())};
      treno = primo();
      // The listing is kept only while a document of the folder is open.
      if (!aperti.aperti_in(cartella)) elenchi_.erase(cartella);
    }
    if (!treno) return std::nullopt;
    return CoppiaDescrizioni{p, cartella / platform::path_from_utf8(*treno)};
  }
  if (const std::optional<NomiScenario> t = nomi_da_descrizione_treno(nome)) {
    const NomiScenario linea{t->nome_scenario, {}};
    // The line description's path comes from the scenario name alone, whether or not that file
    // exists.
    return CoppiaDescrizioni{cartella / platform::path_from_utf8(nome_descrizione_linea(linea)), p};
  }
  // A name that fits neither pattern has no pair.
  return std::nullopt;
}

}  // namespace tratta
