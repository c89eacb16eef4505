// The scenario files of a folder read back: the route file and the train
// file, and the line file where there is one (a compile without a plan
// writes none), under the folder's lock.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/file_linea.h"
#include "model/file_names.h"
#include "model/route_model.h"
#include "platform/file_reader.h"
#include "platform/folder_lock.h"

namespace tratta {

struct ScenarioCompilato {
  NomiScenario nomi;
  std::filesystem::path file_percorso, file_treno, file_linea;
  std::vector<Segmento> segmenti;
  std::array<Voce, kNumeroVoci> voci;
  /// The plan decoded whole; nothing when the folder holds no line file, or
  /// when the reader of the line file walked it otherwise.
  std::optional<FileLinea> linea;
  /// The sizes of the files read; the line file's only when there is one.
  uint64_t byte_percorso = 0, byte_treno = 0;
  std::optional<uint64_t> byte_linea;
};

/// Why the files could not be read back.
struct ProblemaLettura {
  enum class Tipo {
    kMancante,     ///< the folder, the route file or the train file is missing
    kGuasto,       ///< a file is damaged or not a scenario file
    kIlleggibile,  ///< a file is there but the system cannot read it
  };
  Tipo tipo;
  std::string messaggio;
};

/// A file that cannot be a scenario file, as a problem of the reading.
ProblemaLettura guasto(const ErroreDecodifica& e);

/// How the line file `file` is read, while the folder's lock is held and
/// once the route file and the train file are in `s`: nothing when it was
/// read, else why not.
using LetturaLinea = std::function<std::optional<ProblemaLettura>(const std::filesystem::path& file,
                                                                  ScenarioCompilato& s)>;

/// The line file read and decoded whole into `s.linea`.
std::optional<ProblemaLettura> decodifica_linea(const std::filesystem::path& file,
                                                ScenarioCompilato& s);

/// The line file `file` walked metre by metre, both axes side by side, as
/// it is read a piece at a time (memory does not grow with the plan):
/// `da_capo` before the first metre, then `metri` as they come; its size in
/// `s.byte_linea`. A file of another layout than the plan writes is decoded
/// whole and handed over again from its first metre (`da_capo` first); one
/// that does not decode is the reading's problem, as for decodifica_linea.
/// `s.linea` is left empty. For a LetturaLinea, which may walk it more than
/// once.
std::optional<ProblemaLettura> scorri_linea(const std::filesystem::path& file,
                                            ScenarioCompilato& s,
                                            const std::function<void()>& da_capo,
                                            const MetriPlanimetria& metri);
/// The same through `lettore`, the line file `file` already open: kept
/// open, it reads the same bytes again after the folder's lock is let go,
/// since a run replaces a file by renaming another over it.
std::optional<ProblemaLettura> scorri_linea(platform::FileReader& lettore,
                                            const std::filesystem::path& file,
                                            ScenarioCompilato& s,
                                            const std::function<void()>& da_capo,
                                            const MetriPlanimetria& metri);

/// Reads the files that `compile` names after `nomi` from `cartella`,
/// holding the folder's lock meanwhile, waiting for another run as
/// `attesa` says; the line file, when there is one, through `linea`.
/// Messages name the files as given, bytes and all: show them through
/// `visibile`.
std::variant<ScenarioCompilato, ProblemaLettura> leggi_scenario_compilato(
    const std::filesystem::path& cartella, const NomiScenario& nomi,
    const platform::LockWait& attesa = {}, const LetturaLinea& linea = decodifica_linea);

}  // namespace tratta
