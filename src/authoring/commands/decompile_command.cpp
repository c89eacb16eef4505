#include "authoring/commands/decompile_command.h"

#include <filesystem>
#include <optional>
#include <variant>

#include "authoring/commands/cartella_uscita.h"
#include "authoring/commands/command_line.h"
#include "authoring/commands/compile_command.h"
#include "authoring/outcome/diagnostic_messages.h"
#include "authoring/outcome/display_text.h"
#include "authoring/outcome/stato_uscita.h"
#include "decompile/decompila.h"
#include "model/catalogo_codici.h"
#include "platform/output_set.h"
#include "platform/platform.h"

namespace tratta {

namespace fs = std::filesystem;

namespace {

/// The differences shown on stderr; the JSON holds all those named.
constexpr size_t kDifferenzeMostrate = 100;

// Parsed options. The output folder defaults to the current one, and aspetta, cleared by
// --no-wait, is passed to attesa_cartella for both the input and the output folder.
struct Opzioni {
  fs::path cartella;
  fs::path uscita = ".";
  NomiScenario nomi = nomi_predefiniti();
  bool forza = false;
  bool json = false;
  bool aspetta = true;
};

Opzioni opzioni_decompile(const std::vector<std::string>& argomenti) {
  Opzioni o;
  // The callback returns false for any option it does not know, leaving leggi_argomenti to report
  // it. valore() takes the option's value; as the tests expect, it fails with '--out needs a
  // value' when there is none.
  const std::vector<std::string> posizionali =
      leggi_argomenti(argomenti, [&](std::string_view a, const auto& valore) {
        if (a == "--out") {
          o.uscita = platform::path_from_utf8(valore());
        } else if (a == "--scenario") {
          o.nomi.nome_scenario = valore();
        } else if (a == "--train-number") {
          o.nomi.numero_treno = valore();
        } else if (a == "--force") {
          o.forza = true;
        } else if (a == "--json") {
          o.json = true;
        } else if (a == "--no-wait") {
          o.aspetta = false;
        } else {
          return false;
        }
        return true;
      });
  // Zero positional arguments and two fail alike, with the same message.
  if (posizionali.size() != 1) throw UsoErrato{"decompile needs the folder of the scenario files"};
  controlla_nomi(o.nomi);
  o.cartella = platform::path_from_utf8(posizionali[0]);
  controlla_cartella_uscita(o.uscita);
  return o;
}

/// How one decompile ended.
struct EsitoDecompile {
  // Stays kUscitaOk unless a failure, bad use or a difference sets it.
  int stato = kUscitaOk;
  std::vector<std::string> file_scritti;
  /// The differences named (the first of them) and how many there are.
  std::vector<Differenza> differenze;
  // The full count, which can exceed the size of differenze; riporta uses it for the '... and N
  // more' line and for the closing sentence.
  size_t numero_differenze = 0;
  /// What compile says of the descriptions written: its diagnostic (none
  /// when it has nothing to say) and its warnings.
  std::optional<std::string> diagnosi;
  std::vector<Avvertenza> avvertenze;
  // Set by every failure; riporta then prints only this after the JSON.
  std::optional<std::string> fallimento;
};

// One difference as a sentence, e.g. 'Tratta_Valle3_30.dat: segment 100 (at 5000 m): tipo is 9 in
// the file, the descriptions give 0'.
std::string in_parole(const Differenza& d) {
  return d.file + ": " + d.record + ": " + d.campo + " is " + d.nel_file +
         " in the file, the descriptions give " + d.scritto;
}

// Builds the JSON by hand with a fixed key order and a final newline, so the object is one line.
// Every string goes through json_stringa, and every absent optional becomes null.
std::string json_decompile(const EsitoDecompile& e) {
  auto lista = [](const auto& v, auto voce) {
    std::string out = "[";
    // Items are joined with ', ' and nothing precedes the first, so an empty list prints [].
    for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + voce(v[i]);
    return out + "]";
  };
  auto o_null = [](const std::optional<std::string>& t) { return t ? json_stringa(*t) : "null"; };
  return "{\"files\": " +
         lista(e.file_scritti, [](const std::string& f) { return json_stringa(f); }) +
         ", \"differences\": " +
         lista(e.differenze,
               [](const Differenza& d) {
                 return "{\"file\": " + json_stringa(d.file) +
                        ", \"record\": " + json_stringa(d.record) +
                        ", \"field\": " + json_stringa(d.campo) +
                        ", \"in_file\": " + json_stringa(d.nel_file) +
                        ", \"written\": " + json_stringa(d.scritto) + "}";
               }) +
         ", \"differences_count\": " + std::to_string(e.numero_differenze) +
         ", \"diagnostic\": " + o_null(e.diagnosi) + ", \"warnings\": " +
         lista(e.avvertenze,
               [](const Avvertenza& a) {
                 return "{\"file\": " + json_stringa(platform::path_to_utf8(a.file)) +
                        ", \"line\": " + std::to_string(a.riga) +
                        ", \"message\": " + json_stringa(a.messaggio) + "}";
               }) +
         ", \"exit_status\": " + std::to_string(e.stato) + ", \"error\": " + o_null(e.fallimento) +
         "}\n";
}

/// The outcome on stdout (the JSON) and stderr.
int riporta(const EsitoDecompile& e, const Opzioni& o, std::ostream& out, std::ostream& err) {
  // The JSON comes first and for every outcome, so even bad use yields an object when --json was
  // given.
  if (o.json) out << json_decompile(e);
  // Bad use goes through uso_errato, which takes the command name for its message.
  if (e.stato == kUscitaUsoErrato) return uso_errato(err, *e.fallimento, "decompile");
  // A failure prints its one line and nothing more; the early returns that set it leave the lists
  // empty.
  if (e.fallimento) {
    scrivi_errore(err, *e.fallimento);
    return e.stato;
  }
  // Each warning is printed as FILE:LINE: warning: text, passed through visibile with npos where
  // view passes 4096.
  for (const Avvertenza& a : e.avvertenze)
    err << visibile(platform::path_to_utf8(a.file) + ":" + std::to_string(a.riga) +
                        ": warning: " + a.messaggio,
                    std::string::npos)
        << "\n";
  // At most kDifferenzeMostrate lines are printed. With 130 differences, 100 are printed and the
  // next line says '... and 30 more'.
  for (size_t i = 0; i < e.differenze.size() && i < kDifferenzeMostrate; ++i)
    scrivi_errore(err, in_parole(e.differenze[i]));
  if (e.numero_differenze > kDifferenzeMostrate)
    scrivi_errore(err, "... and " + std::to_string(e.numero_differenze - kDifferenzeMostrate) +
                           " more (--json lists the first " + std::to_string(kDifferenzeTenute) +
                           ")");
  if (e.diagnosi) scrivi_errore(err, *e.diagnosi);
  if (e.stato == kUscitaNonIdentico) {
    const std::string cartella = "'" + platform::path_to_utf8(o.cartella) + "'";
    // If no difference is named yet the result is not identical, compile gives no files from the
    // descriptions at all. Otherwise the count of differing fields is given, e.g. '1 field(s)'.
    scrivi_errore(err, e.differenze.empty()
                           ? "the descriptions are written, but compile does not make the files "
                             "of " +
                                 cartella + " from them"
                           : "the descriptions are written, but compile makes " +
                                 std::to_string(e.numero_differenze) +
                                 " field(s) of the files otherwise than " + cartella +
                                 " holds them");
  }
  return e.stato;
}

EsitoDecompile decompila_cartella(const Opzioni& o, std::ostream& err, platform::Disk& disco) {
  EsitoDecompile e;
  const std::vector<fs::path> uscite = {
      o.uscita / platform::path_from_utf8(nome_descrizione_linea(o.nomi)),
      o.uscita / platform::path_from_utf8(nome_descrizione_treno(o.nomi))};
  // Both output names are checked first. Without --force, any that already exists stops the run as
  // bad use before anything is read or written.
  nomi_adatti(uscite);
  if (!o.forza) nessuno_presente(uscite);

  std::optional<CurveRecuperate> curve;
  auto letto = leggi_scenario_compilato(
      o.cartella, o.nomi, attesa_cartella(o.aspetta, o.cartella, err), leggi_curve(curve));
  if (const ProblemaLettura* p = std::get_if<ProblemaLettura>(&letto)) {
    switch (p->tipo) {
      case ProblemaLettura::Tipo::kMancante:
        throw UsoErrato{p->messaggio};
      case ProblemaLettura::Tipo::kGuasto:
        e.stato = kUscitaFileGuasto;
        break;
      case ProblemaLettura::Tipo::kIlleggibile:
        e.stato = kUscitaErroreSistema;
        break;
    }
    e.fallimento = p->messaggio + "; nothing written";
    return e;
  }
  ScenarioCompilato& s = std::get<ScenarioCompilato>(letto);
  if (std::optional<std::string> perche = fuori_da_ogni_descrizione(s)) {
    e.stato = kUscitaFileGuasto;
    e.fallimento = *perche + "; nothing written";
    return e;
  }
  // s is moved in and not used afterwards. The folder name goes in as UTF-8 text, which the
  // written description quotes.
  const Decompilato d = decompila(std::move(s), curve, platform::path_to_utf8(o.cartella));

  CartellaUscita uscita(o.uscita);
  // The output folder is prepared only here, so every earlier failure leaves it uncreated. The two
  // adds and the commit each run only if the step before succeeded.
  platform::FileStatus scritta = uscita.prepara(attesa_cartella(o.aspetta, o.uscita, err));
  if (scritta.ok()) {
    OutputSet set(uscita.blocco(), disco);
    scritta = set.add(uscite[0].filename(), d.linea);
    if (scritta.ok()) scritta = set.add(uscite[1].filename(), d.treno);
    if (scritta.ok()) scritta = set.commit();
  }
  // Any failure of preparing, adding or committing gives the system error status.
  if (!scritta.ok()) {
    e.stato = kUscitaErroreSistema;
    e.fallimento = scritta.error().text + "; no file written";
    return e;
  }
  // Reached only after the commit succeeded.
  uscita.scritta();
  // Only the file names are reported, not the output folder.
  for (const fs::path& u : uscite) e.file_scritti.push_back(platform::path_to_utf8(u.filename()));

  // What compile says of them, named after the files written.
  const Confronto& c = d.confronto;
  e.differenze = c.differenze;
  e.numero_differenze = c.numero_differenze;
  // Each warning is copied and its file joined to the output folder, so the location points at the
  // description just written.
  for (Avvertenza a : c.avvertenze) {
    a.file = o.uscita / a.file;
    e.avvertenze.push_back(std::move(a));
  }
  // A fatal error of compile is reported in place of any coded diagnostic.
  if (c.errore_fatale != 0) {
    e.diagnosi = "compile of the descriptions stops at a taken stamp field (" +
                 frase_errore_fatale(c.errore_fatale) + ")";
  } else if (c.diagnosi.codice_errore != 0) {
    std::string dove;
    // The location prefix appears only when the diagnostic names a file, and the line number only
    // when it is above zero, e.g. 'out/Tratta_Valle3_linea.txt:9: '.
    if (!c.diagnosi.file.empty()) {
      dove = platform::path_to_utf8(o.uscita / c.diagnosi.file);
      if (c.diagnosi.riga > 0) dove += ":" + std::to_string(c.diagnosi.riga);
      dove += ": ";
    }
    e.diagnosi = dove + "compile of the descriptions gives code " +
                 std::to_string(c.diagnosi.codice_errore) + ": " +
                 messaggio_codice(c.diagnosi.codice_errore);
  }
  // The descriptions stay written even when compile would not give the same files; only the status
  // says so.
  if (!d.identico()) e.stato = kUscitaNonIdentico;
  return e;
}

}  // namespace

// The JSON choice is read from the raw arguments before parsing, so a parse that throws still
// reports in JSON.
int comando_decompile(const std::vector<std::string>& argomenti, std::ostream& out,
                      std::ostream& err, platform::Disk& disco) {
  Opzioni o;
  o.json = chiede_json(argomenti);
  EsitoDecompile e;
  try {
    o = opzioni_decompile(argomenti);
    e = decompila_cartella(o, err, disco);
  } catch (const UsoErrato& u) {
    e = EsitoDecompile();
    e.stato = kUscitaUsoErrato;
    e.fallimento = u.messaggio;
  }
  return riporta(e, o, out, err);
}

int riporta_guasto_decompile(const std::vector<std::string>& argomenti, std::string fallimento,
                             std::ostream& out, std::ostream& err) {
  Opzioni o;
  o.json = chiede_json(argomenti);
  EsitoDecompile e;
  e.stato = kUscitaErroreSistema;
  e.fallimento = std::move(fallimento);
  return riporta(e, o, out, err);
}

}  // namespace tratta
