/*
 * Reads a compiled scenario's route, train and line files from one folder into a
 * ScenarioCompilato, or stops at the first problem and returns it as a ProblemaLettura that says
 * whether something is missing, unreadable or malformed. leggi_scenario_compilato checks and locks
 * the folder, streams the route file into segments, reads the train file whole within a byte
 * bound, and hands the line file, when one is there, to the caller's LetturaLinea. scorri_linea is
 * one such reader: it streams the plan's metres to a consumer and falls back to the whole decoder
 * when the layout is not the one the plan writes.
 */
#include "decompile/scenario_compilato.h"

#include "model/file_percorso.h"
#include "model/file_treno.h"
#include "reader/tabella_record.h"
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

/// The most bytes of the line file of the longest route a description can
/// give: both axes, every metre of the plan a double. A larger file is no
/// line file, and is not read.
constexpr uint64_t kByteLineaMassimi = 2 * (uint64_t{kMetriPercorso} + kMetriOltreIlPercorso + 1) *
                                       byte_elemento(TagPlanimetria::kDoppio);

// Classed as kGuasto rather than kIlleggibile: the size alone shows that the content is no file of
// that kind.
ProblemaLettura troppo_grande(const fs::path& p, std::string_view cosa, uint64_t massimi) {
  return {ProblemaLettura::Tipo::kGuasto, "'" + mostra(p) + "' is larger than any " +
                                              std::string(cosa) + " (at most " +
                                              std::to_string(massimi) + " bytes)"};
}

/// What stands at `p`, links followed: nothing when it is of the `voluto`
/// type, else the problem, named as found (missing, the other type, a loop
/// of links or another reason the system gives).
std::optional<ProblemaLettura> controlla(const fs::path& p, fs::file_type voluto,
                                         std::string_view cosa, std::string_view se_manca) {
  std::error_code ec;
  // The error_code form keeps a missing path or a failing query from throwing; the type is tested
  // first, so a match returns at once.
  const fs::file_status stato = fs::status(p, ec);
  if (stato.type() == voluto) return std::nullopt;
  // Not-found is tested before `ec`, so a missing path is named as missing, with the caller's
  // hint, rather than as unreadable.
  if (stato.type() == fs::file_type::not_found)
    return ProblemaLettura{
        ProblemaLettura::Tipo::kMancante,
        "there is no " + std::string(cosa) + " '" + mostra(p) + "'" + std::string(se_manca)};
  if (ec)
    return ProblemaLettura{ProblemaLettura::Tipo::kIlleggibile,
                           "cannot read '" + mostra(p) + "': " + ec.message()};
  auto trovato = [](fs::file_type tipo) -> std::string_view {
    switch (tipo) {
      case fs::file_type::directory:
        return "a folder";
      case fs::file_type::regular:
        return "a file";
      case fs::file_type::fifo:
        return "a FIFO";
      case fs::file_type::socket:
        return "a socket";
      case fs::file_type::block:
      case fs::file_type::character:
        return "a device";
      default:
        return "of another kind";
    }
  };
  // A path of the wrong type is classed kMancante, like a path with nothing there, so callers
  // handle both the same way.
  return ProblemaLettura{ProblemaLettura::Tipo::kMancante,
                         "'" + mostra(p) + "' is " + std::string(trovato(stato.type())) +
                             ", not a " + std::string(cosa)};
}

}  // namespace

ProblemaLettura guasto(const ErroreDecodifica& e) {
  return {ProblemaLettura::Tipo::kGuasto, e.testo()};
}

std::optional<ProblemaLettura> decodifica_linea(const fs::path& file, ScenarioCompilato& s) {
  std::string byte;
  const platform::FileResult<platform::ReadOutcome> letto =
      platform::read_bounded(file, kByteLineaMassimi, byte);
  if (!letto.ok()) return illeggibile(letto.error());
  // The bounded read stops at kByteLineaMassimi, so an oversized file is refused before any
  // decoding.
  if (letto.value() == platform::ReadOutcome::kTooLarge)
    return troppo_grande(file, "line file", kByteLineaMassimi);
  if (letto.value() != platform::ReadOutcome::kRead)
    return ProblemaLettura{ProblemaLettura::Tipo::kIlleggibile,
                           "cannot read '" + mostra(file) + "'"};
  // The size is recorded even when the decoding below then fails.
  s.byte_linea = byte.size();
  auto d = decodifica_file_linea(byte, mostra(file));
  if (!d.ok()) return guasto(*d.difetto);
  s.linea = std::move(d.valore);
  return std::nullopt;
}

std::optional<ProblemaLettura> scorri_linea(const fs::path& file, ScenarioCompilato& s,
                                            const std::function<void()>& da_capo,
                                            const MetriPlanimetria& metri) {
  platform::FileResult<platform::FileReader> aperto = platform::FileReader::open(file);
  if (!aperto.ok()) return illeggibile(aperto.error());
  return scorri_linea(aperto.value(), file, s, da_capo, metri);
}

std::optional<ProblemaLettura> scorri_linea(platform::FileReader& lettore, const fs::path& file,
                                            ScenarioCompilato& s,
                                            const std::function<void()>& da_capo,
                                            const MetriPlanimetria& metri) {
  // Set before streaming, so the size also stands when the decoder fallback runs.
  s.byte_linea = lettore.size();
  // Holds the status of the last piece read; a failed read makes the lambda return false, and this
  // status is what the kNonLetto case reports.
  platform::FileStatus guasto_lettura;
  // The consumer is reset before each pass, here and again before the decoded metres below, so
  // metres that a stream abandoned partway already fed it are dropped.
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
  // Both axes go over in a single call, their count taken from axis 0.
  metri(s.linea->assi[0].data(), s.linea->assi[1].data(), s.linea->assi[0].size());
  // The decoded file only carries the metres to the consumer and is dropped once they are fed.
  s.linea.reset();
  return std::nullopt;
}

std::variant<ScenarioCompilato, ProblemaLettura> leggi_scenario_compilato(
    const fs::path& cartella, const NomiScenario& nomi, const platform::LockWait& attesa,
    const LetturaLinea& linea) {
  // The folder is checked before locking, so a missing folder or a file in its place is reported
  // as such rather than as a lock failure.
  if (auto p = controlla(cartella, fs::file_type::directory, "folder", "")) return *p;
  // Read under the folder's lock, so that no run replaces the set meanwhile.
  platform::FileResult<platform::FolderLock> blocco = lock_for_reading(cartella, attesa);
  if (!blocco.ok()) return illeggibile(blocco.error());
  ScenarioCompilato s;
  s.nomi = nomi;
  // The three paths come from the scenario names alone; only the route and train files must exist.
  s.file_percorso = cartella / platform::path_from_utf8(nome_file_percorso(nomi));
  s.file_treno = cartella / platform::path_from_utf8(nome_file_treno(nomi));
  s.file_linea = cartella / platform::path_from_utf8(nome_file_linea(nomi));

  const std::string_view se_manca = " (give --scenario and --train-number as for compile)";
  // Both must be regular files; the hint asks for the same options as compile, since those give
  // the names.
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
    // A false return means a read failed, so the reader's status names the reason; a fault in the
    // content arrives in `d` instead.
    if (!decodifica_file_percorso(
            lettore.size(),
            [&](uint64_t offset, char* into, size_t n) {
              guasto_lettura = lettore.read_at(offset, into, n);
              return guasto_lettura.ok();
            },
            mostra(s.file_percorso), d))
      return illeggibile(guasto_lettura.error());
    if (!d.ok()) return guasto(*d.difetto);
    s.segmenti = std::move(d.valore);
  }
  std::string byte;
  const platform::FileResult<platform::ReadOutcome> letto =
      platform::read_bounded(s.file_treno, kByteFileTrenoMassimi, byte);
  if (!letto.ok()) return illeggibile(letto.error());
  if (letto.value() == platform::ReadOutcome::kTooLarge)
    return troppo_grande(s.file_treno, "train file", kByteFileTrenoMassimi);
  // Any other outcome of the bounded read is reported as the train file missing, with the same
  // hint.
  if (letto.value() != platform::ReadOutcome::kRead)
    return ProblemaLettura{
        ProblemaLettura::Tipo::kMancante,
        "there is no file '" + mostra(s.file_treno) + "'" + std::string(se_manca)};
  s.byte_treno = byte.size();
  auto d = decodifica_file_treno(byte, mostra(s.file_treno));
  if (!d.ok()) return guasto(*d.difetto);
  s.voci = std::move(d.valore);
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link counts as present and controlla,
  // which follows links, names it as missing instead of skipping it.
  if (fs::exists(fs::symlink_status(s.file_linea, ec))) {
    if (auto problema = controlla(s.file_linea, fs::file_type::regular, "file", ""))
      return *problema;
    // On failure file_size returns the largest uintmax_t, which exceeds the bound; the `!ec` keeps
    // that from being reported as too large and leaves the failure to the reader.
    if (fs::file_size(s.file_linea, ec) > kByteLineaMassimi && !ec)
      return troppo_grande(s.file_linea, "line file", kByteLineaMassimi);
    // The line file is read only through the caller's `linea`, which decides whether it is
    // streamed or decoded whole.
    if (auto problema = linea(s.file_linea, s)) return *problema;
  }
  // A line file that is not there is no problem: the scenario comes back with its route and train
  // read and no line read.
  return s;
}

}  // namespace tratta
