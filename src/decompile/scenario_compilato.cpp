#include "decompile/scenario_compilato.h"

#include "model/file_percorso.h"
#include "model/file_treno.h"
#include "platform/file_reader.h"
#include "platform/folder_lock.h"
#include "platform/output_set.h"
#include "platform/platform.h"

namespace tratta {

namespace fs = std::filesystem;

namespace {

std::string mostra(const fs::path& p) { return platform::path_to_utf8(p); }

ProblemaLettura illeggibile(const platform::FileError& e) {
  return {ProblemaLettura::Tipo::kIlleggibile, e.text};
}

/// What stands at `p`, links followed: nothing when it is of the `voluto`
/// type, else the problem, named as found (missing, the other type, a loop
/// of links or another reason the system gives).
std::optional<ProblemaLettura> controlla(const fs::path& p, fs::file_type voluto,
                                         std::string_view cosa, std::string_view se_manca) {
  std::error_code ec;
  const fs::file_status stato = fs::status(p, ec);
  if (stato.type() == voluto) return std::nullopt;
  if (stato.type() == fs::file_type::not_found)
    return ProblemaLettura{
        ProblemaLettura::Tipo::kMancante,
        "there is no " + std::string(cosa) + " '" + mostra(p) + "'" + std::string(se_manca)};
  if (ec)
    return ProblemaLettura{ProblemaLettura::Tipo::kIlleggibile,
                           "cannot read '" + mostra(p) + "': " + ec.message()};
  const std::string trovato = stato.type() == fs::file_type::directory ? "a folder"
                              : stato.type() == fs::file_type::regular ? "a file"
                                                                       : "no regular file";
  return ProblemaLettura{ProblemaLettura::Tipo::kMancante,
                         "'" + mostra(p) + "' is " + trovato + ", not a " + std::string(cosa)};
}

}  // namespace

ProblemaLettura guasto(const ErroreDecodifica& e) {
  return {ProblemaLettura::Tipo::kGuasto, e.testo()};
}

std::optional<ProblemaLettura> decodifica_linea(const fs::path& file, ScenarioCompilato& s) {
  std::string byte;
  const platform::FileResult<bool> letto = platform::read_file(file, byte);
  if (!letto.ok()) return illeggibile(letto.error());
  if (!letto.value())
    return ProblemaLettura{ProblemaLettura::Tipo::kIlleggibile,
                           "cannot read '" + mostra(file) + "'"};
  s.byte_linea = byte.size();
  auto d = decodifica_file_linea(byte, mostra(file));
  if (!d.ok()) return guasto(*d.errore);
  s.linea = std::move(d.valore);
  return std::nullopt;
}

std::optional<ProblemaLettura> scorri_linea(const fs::path& file, ScenarioCompilato& s,
                                            const std::function<void()>& da_capo,
                                            const MetriPiano& metri) {
  platform::FileResult<platform::FileReader> aperto = platform::FileReader::open(file);
  if (!aperto.ok()) return illeggibile(aperto.error());
  platform::FileReader& lettore = aperto.value();
  s.byte_linea = lettore.size();
  platform::FileStatus guasto_lettura;
  da_capo();
  const EsitoScorrimento esito = scorri_file_linea(
      lettore.size(),
      [&](uint64_t offset, char* into, size_t n) {
        guasto_lettura = lettore.read_at(offset, into, n);
        return guasto_lettura.ok();
      },
      metri);
  if (esito == EsitoScorrimento::kNonLetto) return illeggibile(guasto_lettura.error());
  if (esito == EsitoScorrimento::kLetto) return std::nullopt;
  // Not the layout the plan writes: the whole decoder says what it holds,
  // or where it goes wrong.
  if (auto problema = decodifica_linea(file, s)) return problema;
  da_capo();
  metri(s.linea->assi[0].data(), s.linea->assi[1].data(), s.linea->assi[0].size());
  s.linea.reset();
  return std::nullopt;
}

std::variant<ScenarioCompilato, ProblemaLettura> leggi_scenario_compilato(
    const fs::path& cartella, const NomiScenario& nomi, const platform::LockWait& attesa,
    const LetturaLinea& linea) {
  if (auto p = controlla(cartella, fs::file_type::directory, "folder", "")) return *p;
  // Read under the folder's lock, so that no run replaces the set meanwhile.
  platform::FileResult<platform::FolderLock> blocco = lock_for_reading(cartella, attesa);
  if (!blocco.ok()) return illeggibile(blocco.error());
  ScenarioCompilato s;
  s.nomi = nomi;
  s.file_percorso = cartella / platform::path_from_utf8(nome_file_percorso(nomi));
  s.file_treno = cartella / platform::path_from_utf8(nome_file_treno(nomi));
  s.file_linea = cartella / platform::path_from_utf8(nome_file_linea(nomi));

  const std::string_view se_manca = " (give --scenario and --train-number as for compile)";
  for (const fs::path& p : {s.file_percorso, s.file_treno})
    if (auto problema = controlla(p, fs::file_type::regular, "file", se_manca)) return *problema;
  {
    // The route file a piece at a time, into its segments.
    platform::FileResult<platform::FileReader> aperto = platform::FileReader::open(s.file_percorso);
    if (!aperto.ok()) return illeggibile(aperto.error());
    platform::FileReader& lettore = aperto.value();
    s.byte_percorso = lettore.size();
    platform::FileStatus guasto_lettura;
    Decodificato<std::vector<Segmento>> d;
    if (!decodifica_file_percorso(
            lettore.size(),
            [&](uint64_t offset, char* into, size_t n) {
              guasto_lettura = lettore.read_at(offset, into, n);
              return guasto_lettura.ok();
            },
            mostra(s.file_percorso), d))
      return illeggibile(guasto_lettura.error());
    if (!d.ok()) return guasto(*d.errore);
    s.segmenti = std::move(d.valore);
  }
  std::string byte;
  const platform::FileResult<bool> letto = platform::read_file(s.file_treno, byte);
  if (!letto.ok()) return illeggibile(letto.error());
  if (!letto.value())
    return ProblemaLettura{
        ProblemaLettura::Tipo::kMancante,
        "there is no file '" + mostra(s.file_treno) + "'" + std::string(se_manca)};
  s.byte_treno = byte.size();
  auto d = decodifica_file_treno(byte, mostra(s.file_treno));
  if (!d.ok()) return guasto(*d.errore);
  s.voci = std::move(d.valore);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(s.file_linea, ec))) {
    if (auto problema = controlla(s.file_linea, fs::file_type::regular, "file", ""))
      return *problema;
    if (auto problema = linea(s.file_linea, s)) return *problema;
  }
  return s;
}

}  // namespace tratta
