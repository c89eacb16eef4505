/*
 * Implements inspect, which lists a compiled scenario as text or JSON, and view, which writes a
 * page for it. Both run through esegui: options are parsed with the flags each command allows, the
 * folder is read with a line-file reader the command chooses, read problems become exit statuses,
 * and the scenario goes to the command's callback. Each command keeps a planimetria that its
 * reader fills and its callback then uses. With --points, inspect reads the line file a second
 * time through the reader it kept open, feeding the points straight into the JSON.
 */
#include "authoring/commands/inspect_command.h"

#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <system_error>

#include "authoring/commands/cartella_uscita.h"
#include "authoring/commands/command_line.h"
#include "authoring/inspect/inspect_json.h"
#include "authoring/inspect/inspect_listing.h"
#include "authoring/inspect/piano_letto.h"
#include "authoring/outcome/display_text.h"
#include "authoring/outcome/stato_uscita.h"
#include "authoring/page/view_page.h"
#include "decompile/scenario_compilato.h"
#include "platform/file_reader.h"
#include "platform/output_set.h"
#include "platform/platform.h"

namespace tratta {

namespace fs = std::filesystem;

namespace {

// uscita is set by --out, for view only, and names the page itself. When it is unset, the page
// goes in the scenario folder under nome_pagina.
struct Opzioni {
  fs::path cartella;
  NomiScenario nomi = nomi_predefiniti();
  bool json = false;
  bool punti = false;
  std::optional<fs::path> uscita;
  bool forza = false;
  bool aspetta = true;
};

/// Reads the options of inspect (`con_json`) or view (`con_out`).
Opzioni leggi_opzioni(const std::vector<std::string>& argomenti, bool con_json, bool con_out) {
  Opzioni o;
  const std::vector<std::string> posizionali =
      leggi_argomenti(argomenti, [&](std::string_view a, const auto& valore) {
        if (a == "--scenario") {
          o.nomi.nome_scenario = valore();
        } else if (a == "--train-number") {
          o.nomi.numero_treno = valore();
        } else if (con_json && a == "--json") {
          o.json = true;
        } else if (con_json && a == "--points") {
          o.punti = true;
        } else if (con_out && a == "--out") {
          o.uscita = platform::path_from_utf8(valore());
        } else if (con_out && a == "--force") {
          o.forza = true;
        } else if (a == "--no-wait") {
          o.aspetta = false;
        } else {
          return false;
        }
        return true;
      });
  // argomenti[0] is the command name, used in the message.
  if (posizionali.size() != 1)
    throw UsoErrato{argomenti[0] + " needs the folder of the scenario files"};
  // --points only changes the JSON, so giving it without --json is bad use.
  if (o.punti && !o.json) throw UsoErrato{"--points goes with --json"};
  controlla_nomi(o.nomi);
  o.cartella = platform::path_from_utf8(posizionali[0]);
  return o;
}

/// Reads the options and the scenario files, the line file through the
/// reader that `lettura` gives for the options, then hands the scenario to
/// `usa`; every failure becomes its exit status and one line on `err`.
template <typename Lettura, typename Usa>
int esegui(const std::vector<std::string>& argomenti, bool con_json, bool con_out,
           std::ostream& err, Lettura lettura, Usa usa) {
  // lettura is called only once the options are known, since the reader it returns depends on
  // them.
  try {
    const Opzioni o = leggi_opzioni(argomenti, con_json, con_out);
    auto letto = leggi_scenario_compilato(
        o.cartella, o.nomi, attesa_cartella(o.aspetta, o.cartella, err), lettura(o));
    if (const ProblemaLettura* p = std::get_if<ProblemaLettura>(&letto)) {
      switch (p->tipo) {
        // A missing file is bad use and a damaged one has its own status. An unreadable one falls
        // through to the system error below.
        case ProblemaLettura::Tipo::kMancante: return uso_errato(err, p->messaggio, argomenti[0]);
        case ProblemaLettura::Tipo::kGuasto: scrivi_errore(err, p->messaggio); return kUscitaFileGuasto;
        case ProblemaLettura::Tipo::kIlleggibile: break;
      }
      scrivi_errore(err, p->messaggio);
      return kUscitaErroreSistema;
    }
    return usa(o, std::get<ScenarioCompilato>(letto));
  } catch (const UsoErrato& e) {
    return uso_errato(err, e.messaggio, argomenti[0]);
  }
}

/// True when the page may go to `pagina`: nothing is there, or a page
/// that view wrote (its head signed).
bool pagina_sostituibile(const fs::path& pagina) {
  std::error_code ec;
  // symlink_status judges a link itself rather than its target. A link is not a regular file, so
  // it is not replaced without --force.
  const fs::file_status stato = fs::symlink_status(pagina, ec);
  if (!fs::exists(stato)) return true;
  if (!fs::is_regular_file(stato)) return false;
  std::ifstream in(pagina, std::ios::binary);
  // Only the first 1024 bytes are read, so a signature further in is not seen. A shorter file is
  // cut to what was read, via gcount.
  std::string testa(1024, '\0');
  in.read(testa.data(), static_cast<std::streamsize>(testa.size()));
  testa.resize(static_cast<std::size_t>(in.gcount()));
  return testa.find(kFirmaPagina) != std::string::npos;
}

/// True when `a` and `b` name the same existing file.
bool stesso_file(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // False when either path does not exist or the check fails, since the error code is tested as
  // well.
  return fs::equivalent(a, b, ec) && !ec;
}

}  // namespace

int comando_inspect(const std::vector<std::string>& argomenti, std::ostream& out,
                    std::ostream& err) {
  // Filled by the reader while the folder is read, then read by the callback afterwards.
  std::optional<PlanimetriaLetta> planimetria;
  // With --points, the line file kept open once read under the folder's
  // lock, to be read again as the points are written, after the lock is let
  // go (a reader of standard output may take its time); nothing when a file
  // of another layout was decoded whole instead, then held in `s.linea`.
  std::optional<platform::FileReader> lettore;
  return esegui(
      argomenti, true, false, err,
      [&](const Opzioni& o) -> LetturaLinea {
        if (!o.punti) return leggi_planimetria(planimetria, false);
        // The --points reader opens the line file itself so it can keep the handle in lettore.
        return [&](const fs::path& file, ScenarioCompilato& s) -> std::optional<ProblemaLettura> {
          platform::FileResult<platform::FileReader> aperto = platform::FileReader::open(file);
          if (!aperto.ok())
            return ProblemaLettura{ProblemaLettura::Tipo::kIlleggibile, aperto.error().text};
          lettore.emplace(std::move(aperto.value()));
          int inizi = 0;
          if (auto problema = scorri_linea(
                  *lettore, file, s,
                  [&] {
                    // Each start of a layout is counted and replaces the planimetria with an empty
                    // one, so the points fed after it belong to the latest start.
                    ++inizi;
                    planimetria.emplace(false);
                  },
                  [&](const ElementoPlanimetria* x, const ElementoPlanimetria* y, size_t n) {
                    planimetria->metri(x, y, n);
                  }))
            return problema;
          // One start means the streamed pass covered the whole file, and lettore stays open for
          // the second pass. Otherwise the file is decoded whole into s.linea.
          if (inizi == 1) return std::nullopt;
          // Another layout: its points from memory, as the whole decoder
          // gives them.
          lettore.reset();
          return decodifica_linea(file, s);
        };
      },
      [&](const Opzioni& o, const ScenarioCompilato& s) -> int {
        if (!o.json) {
          const std::string testo = elenco_scenario(s, planimetria);
          // write with an explicit size passes every byte of the listing, zero bytes included.
          out.write(testo.data(), static_cast<std::streamsize>(testo.size()));
          return kUscitaOk;
        }
        // Without --points, or when no planimetria was read, the JSON is written with no points
        // callback.
        if (!o.punti || !planimetria) {
          scrivi_json_scenario(out, s, planimetria, nullptr);
          return kUscitaOk;
        }
        const ScorriPunti punti =
            [&](const MetriPlanimetria& metri) -> std::optional<ProblemaLettura> {
          if (s.linea) {
            // A whole-decoded line already holds its two axes, which are fed in one call.
            metri(s.linea->assi[0].data(), s.linea->assi[1].data(), s.linea->assi[0].size());
            return std::nullopt;
          }
          // The same bytes as the first time: a run that replaced the file
          // meanwhile renamed another over it, and this one stays open.
          ScenarioCompilato di_nuovo;
          int inizi = 0;
          // di_nuovo only absorbs the second pass; the points go out through metri as they are
          // read, and the starts are counted again.
          auto problema = scorri_linea(*lettore, s.file_linea, di_nuovo, [&] { ++inizi; }, metri);
          if (!problema && inizi > 1)
            return ProblemaLettura{ProblemaLettura::Tipo::kGuasto,
                                   "'" + platform::path_to_utf8(s.file_linea) +
                                       "' changed while it was read"};
          return problema;
        };
        if (auto problema = scrivi_json_scenario(out, s, planimetria, &punti)) {
          // Flushing first keeps the JSON already written ahead of the error line.
          out.flush();
          scrivi_errore(err, problema->messaggio);
          return problema->tipo == ProblemaLettura::Tipo::kGuasto ? kUscitaFileGuasto
                                                                  : kUscitaErroreSistema;
        }
        return kUscitaOk;
      });
}

int comando_view(const std::vector<std::string>& argomenti, std::ostream& out, std::ostream& err,
                 platform::Disk& disco) {
  std::optional<PlanimetriaLetta> planimetria;
  return esegui(
      argomenti, false, true, err,
      [&](const Opzioni&) { return leggi_planimetria(planimetria, true); },
      [&](const Opzioni& o, const ScenarioCompilato& s) -> int {
        const fs::path pagina =
            o.uscita ? *o.uscita : o.cartella / platform::path_from_utf8(nome_pagina(s.nomi));
        for (const std::string& nome : nomi_file_scenario(s.nomi)) {
          const fs::path dato = o.cartella / platform::path_from_utf8(nome);
          // equivalent compares the files themselves, so another spelling of a scenario file's
          // path is refused too.
          if (stesso_file(pagina, dato))
            return uso_errato(err,
                              "the page would replace the scenario file '" +
                                  visibile(platform::path_to_utf8(dato)) + "'",
                              "view");
        }
        // Without --force, only a path where nothing exists or a page that view signed may be
        // replaced.
        if (!o.forza && !pagina_sostituibile(pagina))
          return uso_errato(err,
                            "'" + visibile(platform::path_to_utf8(pagina)) +
                                "' is not a page that view wrote: not replaced (give --force to "
                                "replace it)",
                            "view");
        // A bare file name has no parent, so the current folder is prepared.
        const fs::path cartella = pagina.has_parent_path() ? pagina.parent_path() : fs::path(".");
        CartellaUscita uscita(cartella);
        platform::FileStatus scritta = uscita.prepara(attesa_cartella(o.aspetta, cartella, err));
        // replace_file runs only if the folder was prepared.
        if (scritta.ok())
          scritta = replace_file(uscita.blocco(), pagina.filename(),
                                 pagina_percorso(s, planimetria), disco);
        if (!scritta.ok()) return guasto_sistema(err, scritta.error());
        // Reached only after the page was written.
        uscita.scritta();
        // The page path is printed, with 4096 as visibile's limit.
        out << visibile(platform::path_to_utf8(pagina), 4096) << "\n";
        return kUscitaOk;
      });
}

}  // namespace tratta
