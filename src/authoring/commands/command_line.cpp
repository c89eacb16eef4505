/*
 * Holds the argument reading and message helpers the subcommands share. leggi_argomenti hands each
 * option to the subcommand's reader and returns the other arguments. The checks throw UsoErrato,
 * which esegui_comando turns into exit status 2 through uso_errato. guasto_sistema and
 * attesa_cartella put system failures and lock waits on stderr with the same prefix.
 */
#include "authoring/commands/command_line.h"

#include "authoring/commands/commands.h"
#include "authoring/commands/output_checks.h"
#include "authoring/outcome/display_text.h"
#include "authoring/outcome/stato_uscita.h"
#include "platform/platform.h"
#include "reader/chiavi.h"

namespace tratta {

std::vector<std::string> leggi_argomenti(const std::vector<std::string>& argomenti,
                                         const OptionReader& opzione) {
  std::vector<std::string> posizionali;
  // Index 0 is the subcommand's name; it is only used to pick option suggestions.
  for (size_t i = 1; i < argomenti.size(); ++i) {
    const std::string& a = argomenti[i];
    if (!a.starts_with("-") || a == "-") {
      posizionali.push_back(a);
      continue;
    }
    // valore moves i past the value it returns, so that value is not read again as an argument or
    // an option.
    auto valore = [&]() -> const std::string& {
      if (i + 1 >= argomenti.size()) throw UsoErrato{a + " needs a value"};
      return argomenti[++i];
    };
    if (!opzione(a, valore)) {
      std::string messaggio = "unknown option '" + a + "'";
      // Suggestions come only from the options listed for this subcommand.
      if (const auto vicina = parola_vicina(a, opzioni_di(argomenti.at(0))))
        messaggio += " (did you mean " + std::string(*vicina) + "?)";
      throw UsoErrato{std::move(messaggio)};
    }
  }
  return posizionali;
}

std::optional<std::uint64_t> leggi_misura(std::string_view testo) {
  int esponente = 0;
  if (!testo.empty()) {
    const char ultimo = testo.back();
    const std::string_view suffissi = "KkMmGg";
    if (const size_t i = suffissi.find(ultimo); i != std::string_view::npos) {
      // Upper and lower case share a pair in "KkMmGg", so i / 2 is 0, 1 or 2 and the exponent is
      // 1, 2 or 3; the shift below is 10 times that, so "4K" is 4 << 10 = 4096.
      esponente = static_cast<int>(i / 2) + 1;
      testo.remove_suffix(1);
    }
  }
  if (testo.empty()) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : testo) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto cifra = static_cast<std::uint64_t>(c - '0');
    // This checks before multiplying that n * 10 + cifra stays within 64 bits.
    // "18446744073709551616" is refused at its last digit.
    if (n > (UINT64_MAX - cifra) / 10) return std::nullopt;
    n = n * 10 + cifra;
  }
  const int scarto = 10 * esponente;
  // A shift fits only when n is at most UINT64_MAX >> scarto. For G that limit is 2^34 - 1, so
  // "17179869183G" passes and "17179869184G" is refused. Zero is refused after parsing, so "0M"
  // fails as well.
  if (n == 0 || n > (UINT64_MAX >> scarto)) return std::nullopt;
  return n << scarto;
}

std::optional<std::string> nome_non_valido(std::string_view nome) {
  if (nome.empty()) return "is empty";
  // ".." is refused anywhere in the name, even when it is not a whole path part.
  if (nome.find("..") != std::string_view::npos) return "holds \"..\"";
  for (char ch : nome) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return "holds a control character";
    if (c >= 0x80) return "holds a character outside ASCII (the train file stores 8-bit text)";
    if (std::string_view("<>:\"/\\|?*").find(ch) != std::string_view::npos)
      return std::string("holds '") + ch + "', which file names cannot hold";
  }
  // The last byte is checked only after the loop; at that point the name is known to be non-empty.
  if (nome.back() == '.' || nome.back() == ' ') return "ends with a dot or a blank";
  return std::nullopt;
}

void controlla_nomi(const NomiScenario& nomi) {
  if (auto perche = nome_non_valido(nomi.nome_scenario))
    throw UsoErrato{"the scenario name '" + nomi.nome_scenario + "' " + *perche};
  if (auto perche = nome_non_valido(nomi.numero_treno))
    throw UsoErrato{"the train number '" + nomi.numero_treno + "' " + *perche};
}

std::string citato(const std::filesystem::path& p) {
  return "'" + platform::path_to_utf8(p) + "'";
}

void controlla_cartella_uscita(const std::filesystem::path& cartella) {
  if (cartella.empty()) throw UsoErrato{"the output folder is an empty name"};
  std::error_code ec;
  // The error_code overloads keep these checks from throwing. A path whose status cannot be read
  // counts as missing and passes.
  if (std::filesystem::exists(cartella, ec) && !std::filesystem::is_directory(cartella, ec))
    throw UsoErrato{citato(cartella) + " is not a folder"};
}

void nomi_adatti(const std::vector<std::filesystem::path>& uscite) {
  if (auto perche = nomi_troppo_lunghi(uscite)) throw UsoErrato{*perche};
}

void nessuno_presente(const std::vector<std::filesystem::path>& uscite) {
  std::string presenti;
  for (const std::filesystem::path& d : uscite) {
    std::error_code ec;
    // symlink_status makes a dangling link count as something already there.
    if (std::filesystem::exists(std::filesystem::symlink_status(d, ec)))
      presenti += (presenti.empty() ? "" : ", ") + citato(d);
  }
  if (!presenti.empty())
    throw UsoErrato{"already there, not replaced (give --force to replace them): " + presenti};
}

void scrivi_errore(std::ostream& err, std::string_view messaggio) {
  err << "tratta_valle3: " << visibile(messaggio, std::string::npos) << "\n";
}

platform::LockWait attesa_cartella(bool aspetta, const std::filesystem::path& cartella,
                                   std::ostream& err) {
  // The lambda copies the folder but holds err by reference, so err must outlive the wait. The
  // flush shows the line at once while the run is blocked.
  return {aspetta, [&err, cartella] {
            scrivi_errore(err, "waiting for another run in '" +
                                   platform::path_to_utf8(cartella) + "'");
            err.flush();
          }};
}

int guasto_sistema(std::ostream& err, const platform::FileError& e) {
  scrivi_errore(err, e.text + "; no file written");
  return kUscitaErroreSistema;
}

int uso_errato(std::ostream& err, std::string_view messaggio, std::string_view comando) {
  scrivi_errore(err, messaggio);
  // With no command named, the line points at the program's own help.
  err << "(see tratta_valle3 " << (comando.empty() ? "" : std::string(comando) + " ") << "--help)\n";
  return kUscitaUsoErrato;
}

}  // namespace tratta
