/*
 * Dispatches the command line. esegui_comando answers --help and --version itself. Otherwise it
 * finds the subcommand in kSottocomandi and either prints that subcommand's help when --help or -h
 * is among its arguments, or runs it. A UsoErrato from below becomes a message pointing at the
 * subcommand's help. Any other exception becomes a system failure, told by the subcommand's own
 * riporta_guasto where it has one. The option lists feed the "did you mean" suggestions through
 * opzioni_di.
 */
#include "authoring/commands/commands.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <string_view>

#include "authoring/commands/aiuto.h"
#include "authoring/commands/cartella_uscita.h"
#include "authoring/commands/command_line.h"
#include "authoring/commands/compile_command.h"
#include "authoring/commands/decompile_command.h"
#include "authoring/commands/inspect_command.h"
#include "authoring/commands/lsp_command.h"
#include "authoring/commands/output_checks.h"
#include "authoring/commands/watch_command.h"
#include "authoring/outcome/diagnostic_messages.h"
#include "authoring/outcome/display_text.h"
#include "authoring/outcome/esito_comando.h"
#include "authoring/outcome/version.h"
#include "compile/file_descriptions.h"
#include "compile/memorizza_percorso.h"
#include "emitter/documents.h"
#include "model/catalogo_codici.h"
#include "model/scenario_files.h"
#include "platform/disk.h"
#include "platform/file_result.h"
#include "platform/platform.h"
#include "reader/chiavi.h"

namespace tratta {

namespace fs = std::filesystem;

namespace {

// TRATTA_VERSION must expand to a string literal, since it is joined to the name at compile time.
constexpr std::string_view kVersione = "tratta_valle3 " TRATTA_VERSION;

// The options of each subcommand.
constexpr std::string_view kOpzioniEmit[] = {"--force", "--no-wait", "--help"};
// These lists only feed suggestions. Whether an option is accepted is decided by each subcommand's
// own reader, so an option listed here but not taken by the reader is still unknown.
constexpr std::string_view kOpzioniCompile[] = {
    "--out",      "--scenario", "--train-number", "--no-plan", "--json",      "--strict",
    "--no-wait",  "--partial",  "--max-input",    "--encoding", "--help"};
constexpr std::string_view kOpzioniWatch[] = {
    "--out",     "--scenario", "--train-number", "--no-plan",  "--json",  "--strict", "--no-wait",
    "--partial", "--max-input", "--encoding",    "--serve",    "--open",  "--stop-after",
    "--help"};
constexpr std::string_view kOpzioniInspect[] = {"--scenario", "--train-number", "--json",
                                                "--points",   "--no-wait",      "--help"};
constexpr std::string_view kOpzioniView[] = {"--scenario", "--train-number", "--out",
                                             "--force",    "--no-wait",      "--help"};
constexpr std::string_view kOpzioniDecompile[] = {"--out",   "--scenario", "--train-number",
                                                  "--force", "--json",     "--no-wait",
                                                  "--help"};
constexpr std::string_view kOpzioniLsp[] = {"--stdio", "--help"};

/// What the unexpected failure being handled was, in words. Called inside
/// a catch block.
std::string guasto_in_corso() {
  // Rethrowing works only inside a catch block. bad_alloc is caught before std::exception, which
  // it derives from, so the message is always the same words.
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unexpected failure";
  }
}

int comando_emit(const std::vector<std::string>& argomenti, std::ostream& err,
                 platform::Disk& disco) {
  bool forza = false, aspetta = true;
  // emit's reader never calls the value getter, so none of its options take a value.
  const std::vector<std::string> cartelle =
      leggi_argomenti(argomenti, [&](std::string_view a, const auto&) {
        if (a == "--force") {
          forza = true;
        } else if (a == "--no-wait") {
          aspetta = false;
        } else {
          return false;
        }
        return true;
      });
  if (cartelle.size() > 1) throw UsoErrato{"emit takes at most one folder"};
  // With no folder given, emit writes into the current directory.
  const fs::path cartella = cartelle.empty() ? fs::path(".") : platform::path_from_utf8(cartelle[0]);
  // All these checks throw before any folder is made, so bad use leaves nothing on disk.
  controlla_cartella_uscita(cartella);
  const std::vector<fs::path> documenti = percorsi_documenti(cartella, nomi_predefiniti());
  nomi_adatti(documenti);
  if (!forza) nessuno_presente(documenti);
  CartellaUscita uscita(cartella);
  // On failure uscita's destructor removes any folders made, because scritta() has not been
  // called.
  if (platform::FileStatus s = uscita.prepara(attesa_cartella(aspetta, cartella, err)); !s.ok())
    return guasto_sistema(err, s.error());
  // The documents are written through the folder's lock, so they are written while the run still
  // holds the folder.
  if (platform::FileStatus s = scrivi_documenti(uscita.blocco(), nomi_predefiniti(), disco);
      !s.ok())
    return guasto_sistema(err, s.error());
  uscita.scritta();
  return kUscitaOk;
}

using Argomenti = std::vector<std::string>;

int comando_lsp(const Argomenti& argomenti, std::ostream& out) {
  // Any first argument other than --stdio is bad use.
  if (argomenti.size() > 1 && argomenti[1] != "--stdio")
    throw UsoErrato{"lsp takes no argument but --stdio"};
  platform::binary_standard_streams();
  const std::unique_ptr<platform::ByteStream> in = platform::standard_input_stream();
  return serve_lsp(*in, out);
}

/// A failure of the system as compile tells it, on stdout too with --json.
int guasto_compile(const Argomenti& argomenti, const std::string& fallimento, std::ostream& out,
                   std::ostream& err) {
  EsitoComando e;
  e.stato = kUscitaErroreSistema;
  e.fallimento = fallimento;
  // chiede_json reads --json from the arguments, so the failure is told in the form the run asked
  // for.
  return riporta_compile(e, chiede_json(argomenti), out, err);
}

/// The subcommands, in the help's order: the name, whether compile's
/// options are theirs, their options, the run, and how an unexpected
/// failure is told when it is not the plain message on stderr.
struct Sottocomando {
  std::string_view nome;
  bool opzioni_compile;
  std::span<const std::string_view> opzioni;
  // Lambdas without captures convert to these function pointers, which lets the table be
  // constexpr.
  int (*esegui)(const Argomenti&, std::ostream& out, std::ostream& err, platform::Disk&);
  // With no function here, the catch in esegui_comando writes the plain message on stderr.
  int (*riporta_guasto)(const Argomenti&, const std::string& fallimento, std::ostream& out,
                        std::ostream& err) = nullptr;
};
// The order of this table is also the order of sottocomandi() and of the search for a close name;
// in that search, a tie goes to the earlier entry.
constexpr Sottocomando kSottocomandi[] = {
    {"emit", false, kOpzioniEmit,
     [](const Argomenti& a, std::ostream&, std::ostream& err, platform::Disk& d) {
       return comando_emit(a, err, d);
     }},
    {"compile", true, kOpzioniCompile, comando_compile, guasto_compile},
    {"watch", true, kOpzioniWatch,
     [](const Argomenti& a, std::ostream& out, std::ostream& err, platform::Disk& d) {
       return comando_watch(a, out, err, d);
     },
     guasto_compile},
    {"inspect", false, kOpzioniInspect,
     [](const Argomenti& a, std::ostream& out, std::ostream& err, platform::Disk&) {
       return comando_inspect(a, out, err);
     }},
    {"view", false, kOpzioniView, comando_view},
    {"decompile", false, kOpzioniDecompile, comando_decompile,
     [](const Argomenti& a, const std::string& fallimento, std::ostream& out, std::ostream& err) {
       return riporta_guasto_decompile(a, fallimento, out, err);
     }},
    {"lsp", false, kOpzioniLsp,
     [](const Argomenti& a, std::ostream& out, std::ostream&, platform::Disk&) {
       return comando_lsp(a, out);
     }},
};

const Sottocomando* sottocomando_di(std::string_view nome) {
  for (const Sottocomando& c : kSottocomandi)
    if (c.nome == nome) return &c;
  return nullptr;
}

}  // namespace

std::span<const std::string_view> opzioni_di(std::string_view sottocomando) {
  const Sottocomando* c = sottocomando_di(sottocomando);
  // An unknown subcommand has no options, so its unknown options get no suggestion.
  return c ? c->opzioni : std::span<const std::string_view>{};
}

std::vector<std::string_view> sottocomandi() {
  std::vector<std::string_view> nomi;
  for (const Sottocomando& c : kSottocomandi) nomi.push_back(c.nome);
  return nomi;
}

int esegui_comando(const std::vector<std::string>& argomenti, std::ostream& out,
                   std::ostream& err, platform::Disk& disco) {
  const std::string& comando = argomenti.at(0);
  try {
    // These are recognized only as the first argument; --help after a subcommand is handled below.
    if (comando == "--help" || comando == "-h" || comando == "help") {
      out << aiuto();
      return kUscitaOk;
    }
    if (comando == "--version") {
      out << kVersione << "\n";
      return kUscitaOk;
    }
    if (const Sottocomando* c = sottocomando_di(comando)) {
      // SUBCOMMAND --help (or -h) anywhere among its arguments.
      if (std::find(argomenti.begin() + 1, argomenti.end(), "--help") != argomenti.end() ||
          std::find(argomenti.begin() + 1, argomenti.end(), "-h") != argomenti.end()) {
        out << aiuto_di(c->nome, c->opzioni_compile);
        return kUscitaOk;
      }
      return c->esegui(argomenti, out, err, disco);
    }
    // A mistyped subcommand: the closest one, when it is close.
    std::string_view vicino;
    int migliore = 3;
    for (const Sottocomando& c : kSottocomandi) {
      const int d = std::max(distanza_in(c.nome, comando), distanza_in(comando, c.nome));
      if (d < migliore && d <= static_cast<int>(c.nome.size()) / 3 + 1) {
        migliore = d;
        vicino = c.nome;
      }
    }
    if (!vicino.empty())
      return uso_errato(err, "unknown command '" + comando + "' (did you mean " +
                                 std::string(vicino) + "?)");
    return uso_errato(err, "unknown command '" + comando + "'");
  } catch (const UsoErrato& e) {
    // The command is passed so that the message points at that subcommand's help.
    return uso_errato(err, e.messaggio, comando);
  } catch (...) {
    // The one place where an unexpected failure (no memory, above all)
    // becomes a failure of the system. The output sets it interrupted
    // have removed their temporaries and left the older files as they were.
    const std::string fallimento = guasto_in_corso() + "; no file written";
    const Sottocomando* c = sottocomando_di(comando);
    // Commands with their own report, such as compile with --json, tell the failure in their own
    // output form.
    if (c && c->riporta_guasto) return c->riporta_guasto(argomenti, fallimento, out, err);
    scrivi_errore(err, fallimento);
    return kUscitaErroreSistema;
  }
}

}  // namespace tratta
