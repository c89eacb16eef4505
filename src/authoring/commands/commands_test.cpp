/*
 * Tests for the authoring subcommands, run through `esegui` (the subcommand in process) and, where
 * a signal or a separate process is needed, through `esegui_comando` in a forked child or
 * `esegui_programma`. The helper `Cartella` writes a line and a train description into a scratch
 * folder and compiles them into that same folder, so each check looks for outputs next to the
 * inputs. Each test compares the exit status, the stderr lines, the one-line JSON report on stdout
 * and the bytes of the written or kept files. Several tests first run `emit` to get the built-in
 * descriptions, then `compile` them, and rely on that order.
 */
#include "authoring/commands/commands.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "authoring/outcome/display_text.h"
#include "authoring/outcome/version.h"
#include "emitter/documents.h"
#include "model/catalogo_codici.h"
#include "model/file_names.h"
#include "platform/platform.h"
#include "testing/descriptions.h"
#include "testing/faulty_disk.h"
#include "testing/program_copy.h"
#include "testing/program_process.h"
#include "testing/scratch_dir.h"
#include "testing/subcommand.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#endif

namespace tratta {

using testing::linea;
using testing::treno;

namespace {

using testing::esegui;
using testing::Esecuzione;

/// A folder with a line and a train description to compile.
struct Cartella {
  // The one folder holds both descriptions and receives the compiled files, because `compila`
  // passes it as `--out`; `esiste` then looks there too.
  testing::ScratchDir dir;
  std::string linea_path() const { return (dir / "linea.txt").string(); }
  std::string treno_path() const { return (dir / "treno.txt").string(); }

  // Rewrites both descriptions on every call, so one `Cartella` can be compiled again with other
  // content. `extra` goes after `--out DIR`; for example {"--json"} gives `compile linea.txt
  // treno.txt --out DIR --json`.
  Esecuzione compila(const std::string& l, const std::string& t,
                     std::vector<std::string> extra = {}) {
    testing::write_bytes(linea_path(), l);
    testing::write_bytes(treno_path(), t);
    std::vector<std::string> a = {"compile", linea_path(), treno_path(), "--out",
                                  dir.path().string()};
    a.insert(a.end(), extra.begin(), extra.end());
    return esegui(a);
  }

  // The name is taken relative to the folder, so only the file's presence is checked, not its
  // content.
  bool esiste(const std::string& nome) const { return std::filesystem::exists(dir / nome); }
};

// One station record: position, type and length, then a fixed run of zero fields and the name
// NOME. For example stazione(1000, 2, 650) gives "stazione, 1000, 2, 650, 0,0,0,..." and is the
// code 9 case below.
std::string stazione(int32_t pos, int tipo, int32_t lung) {
  return "stazione, " + std::to_string(pos) + ", " + std::to_string(tipo) + ", " +
         std::to_string(lung) + ", 0,0,0,0,0,0,0,0,0,0, 0,0,0, NOME\r\n";
}

/// `err` without the lines of warnings.
std::string senza_avvertenze(const std::string& err) {
  // Keeps every line that lacks ": warning: ", each with its newline restored, so a last line
  // without one gains one. An empty `err` gives an empty string.
  std::istringstream in(err);
  std::string riga, out;
  while (std::getline(in, riga))
    if (riga.find(": warning: ") == std::string::npos) out += riga + "\n";
  return out;
}

const std::string kRigaSegnale = "segnale, 5000, 2,4,0,0,0, 2,1,0,0,0\r\n";

}  // namespace

// `emit` writes the built-in descriptions; compiling them must end with status ok, a JSON report
// with no problem and three files, unchanged descriptions, and on POSIX the same bytes as the
// program's one-shot run.
TEST(Compile, EmittedDescriptionsGiveTheOneShotFiles) {
  testing::ScratchDir dir;
  ASSERT_EQ(esegui({"emit", dir.path().string()}).stato, kUscitaOk);
  // The built-in scenario's names give both the description names and the output names, so none of
  // them is written out here.
  const NomiScenario nomi = nomi_predefiniti();
  const auto linea_path = dir / nome_descrizione_linea(nomi);
  const auto treno_path = dir / nome_descrizione_treno(nomi);
  const std::string linea_prima = testing::read_bytes(linea_path);
  const std::string treno_prima = testing::read_bytes(treno_path);
  // The emitted line description is exactly what the emitter composes from its own lines, so
  // `emit` adds nothing of its own.
  EXPECT_EQ(linea_prima, componi_documento(righe_linea()));

  testing::ScratchDir out;
  // With `--json` every key of the report is present, with null where nothing applies, and `kept`
  // is empty because nothing stood in the folder before.
  Esecuzione e = esegui({"compile", linea_path.string(), treno_path.string(), "--out",
                         out.path().string(), "--json"});
  EXPECT_EQ(e.stato, kUscitaOk) << e.err;
  EXPECT_EQ(e.out,
            "{\"codice_errore\": 0, \"posizione_errore\": 0, \"file\": null, \"line\": null, "
            "\"message\": \"no problem found\", \"mend\": null, \"fatal\": null, \"files\": "
            "[\"Tratta_Valle3_linea.dat\", \"Tratta_Valle3_30.sim\", \"Tratta_Valle3_30.dat\"], "
            "\"kept\": [], \"kept_because\": null, \"warnings\": [], \"exit_status\": 0, "
            "\"error\": null}\n");
  // The descriptions are only read.
  EXPECT_EQ(testing::read_bytes(linea_path), linea_prima);
  EXPECT_EQ(testing::read_bytes(treno_path), treno_prima);

#ifndef _WIN32
  // The same bytes as the one-shot run of the program.
  testing::CartellaProgramma programma;
  // The one-shot run must succeed before its files are read for the comparison.
  ASSERT_EQ(programma.esegui(), 0);
  // Byte-for-byte against the one-shot run: any change in compile's output shows here.
  for (const char* nome : {"Tratta_Valle3_linea.dat", "Tratta_Valle3_30.sim", "Tratta_Valle3_30.dat"})
    EXPECT_EQ(testing::read_bytes(out / nome), programma.leggi(nome)) << nome;
#endif
}

// One case for each code of the catalogue, checked in the status, the JSON code and position, the
// stderr prefix with file and line, the message with position and cause, and the mend.
TEST(Compile, EveryDiagnosticNamesItsRecord) {
  // Thirty signs, 100 m apart, from 1000 to 3900 m.
  std::string trenta_cartelli, stazioni;
  for (int i = 0; i < 30; ++i)
    trenta_cartelli += "cartello indicatore, " + std::to_string(1000 + 100 * i) + ", (S)\r\n";
  for (int i = 0; i < 49; ++i) stazioni += stazione(1000 + 1000 * i, 26, 200);
  // A slowdown at 6650 m shared by codes 11 to 13; only the three signals after it differ, and
  // each set gives its own position (5050, 6700, 7100).
  const std::string avviso_rall = "rallentamento, 6650, 60, 500, 0, 0, 0\r\n";

  // `posizione` is what the JSON gives as `posizione_errore`; `riga` 0 leaves the line number out
  // of the prefix; `causa` null means the message names no cause.
  struct Case {
    int codice;
    std::string linea, treno;
    int32_t posizione;
    const char* file;  // "linea", "treno" or "" for the finishing pass
    int riga;
    const char* causa = nullptr;  // what the message names as the cause
  } cases[] = {
      {1, linea("", 1000001), treno(""), 0, "linea", 6},
      {2, linea("", 10000, "progressiva chilometrica uno, 5000, 1025, 0\r\n"), treno(""), 0,
       "linea", 0},
      {3, linea("", 10000, "ripetizione segnali 9, 6810, 9000\r\n"), treno(""), 0, "linea", 7},
      {4, linea("", 10000, "ripetizione segnali 9, 6800, 9001\r\n"), treno(""), 0, "linea", 7},
      {5, linea("", 10000, "ripetizione segnali, 6800, 9000\r\n"), treno(""), 0, "linea", 7},
      {6, linea("indicatori_vmax, 1000, 1,1,1,0,1,1,1,0\r\ncartello indicatore, 1000, (X)\r\n"),
       treno(""), 1000, "linea", 9,
       "the segment of 1050 m is taken by the speed indicator written at line 8 (1000 m)"},
      {7, linea(""), treno(kRigaSegnale + "abbattimento codice, 5050,270\r\n"), 5050, "treno", 4,
       "the segment of 5050 m is taken by the signal written at line 3 (5000 m)"},
      // What took the segment stands in the other description.
      {7, linea("cartello indicatore, 1000, (X)\r\n"), treno("abbattimento codice, 1050,270\r\n"),
       1050, "treno", 3,
       "the segment of 1050 m is taken by the indication sign written at line 8 of the line "
       "description (1000 m)"},
      // A colon typed for the comma after the keyword: the fields are read
      // one place off, and the message says so.
      {8, linea(""), treno("Stazione:   4500, 2, 600, 0,0,0,0,0,0,0,0,0,0, 0,0,0, NOME\r\n"), 2,
       "treno", 3,
       "the keyword \"stazione\" is followed by ':' and not by a comma: '4500' is read as part "
       "of the keyword, and the record's fields one place off"},
      {8, linea(""), treno(stazione(1025, 2, 600)), 1025, "treno", 3},
      {9, linea(""), treno(stazione(1000, 2, 650)), 1000, "treno", 3},
      {10, linea(trenta_cartelli, 100000), treno(stazioni), 0, "treno", 51},
      {11, linea(""),
       treno(avviso_rall + "segnale, 5000, 2,4,0,0,0, 2,1,0,0,0\r\n"
                           "segnale, 4950, 2,4,0,0,0, 2,1,0,0,0\r\n"
                           "segnale, 4900, 2,4,0,0,0, 2,1,0,0,0\r\n"),
       5050, "", 0},
      {12, linea(""),
       treno(avviso_rall + "segnale, 6400, 2,4,0,0,0, 2,1,0,0,0\r\n"
                           "segnale, 6350, 2,4,0,0,0, 2,1,0,0,0\r\n"
                           "segnale, 6300, 2,4,0,0,0, 2,1,0,0,0\r\n"),
       6700, "", 0},
      {13, linea(""),
       treno(avviso_rall + "segnale, 7000, 2,4,0,0,0, 2,1,0,0,0\r\n"
                           "segnale, 7050, 2,4,0,0,0, 2,1,0,0,0\r\n"
                           "segnale, 7100, 2,4,0,0,0, 2,1,0,0,0\r\n"),
       7100, "", 0},
      {15, linea("pendenza, 16901, 3\r\n"), treno(""), 16901, "linea", 8},
      {16, linea(""), treno(kRigaSegnale + kRigaSegnale), 5000, "treno", 4,
       "the segment of 5050 m is taken by the signal written at line 3 (5000 m)"},
      {17, linea(""), treno(kRigaSegnale + "rallentamento, 6200, 60, 500, 0, 0, 0\r\n"), 6200,
       "treno", 4, "the segment of 5050 m is taken by the signal written at line 3 (5000 m)"},
      {18, linea(""), treno(kRigaSegnale + "rallentamento, 5000, 60, 500, 0, 0, 0\r\n"), 5000,
       "treno", 4, "the segment of 5050 m is taken by the signal written at line 3 (5000 m)"},
      {19, linea(""), treno(kRigaSegnale + "rallentamento, 4500, 60, 500, 0, 0, 0\r\n"), 4500,
       "treno", 4, "the segment of 5050 m is taken by the signal written at line 3 (5000 m)"},
      {20, linea(""), treno(kRigaSegnale + "rallentamento, 6250, 60, 500, 0, 1, 0\r\n"), 6250,
       "treno", 4, "the segment of 5050 m is taken by the signal written at line 3 (5000 m)"},
      // A signal placed over the start mark of a slowdown written before it.
      {16, linea(""), treno("rallentamento, 5000, 60, 500, 0, 0, 0\r\n" + kRigaSegnale), 5000,
       "treno", 4,
       "the segment of 5050 m is taken by the start mark of the slowdown written at line 3 "
       "(5000 m)"},
      {21, linea("cartello indicatore, 1000, (X)\r\nindicatori_vmax, 1000, 1,1,1,0,1,1,1,0\r\n"),
       treno(""), 1000, "linea", 9,
       "the segment of 1050 m is taken by the indication sign written at line 8 (1000 m)"},
      {22, linea(""), treno(stazione(1000, 2, 400) + stazione(1500, 26, 200)), 1500, "treno", 4},
      {24, linea(""), treno(stazione(0, 2, 200)), 0, "treno", 3},
      {25, linea("pendenza, 500, abc\r\n"), treno(""), 0, "linea", 8},
      {25, linea(""), treno("velocita, 0, 1278\r\nvelocita, 100, 50\r\n"), 0, "treno", 4},
      {102, "nothing to see\r\n here\r\n", treno(""), 0, "linea", 2},
      {103, linea("curva, 500, 100\r\n"), treno(""), 0, "linea", 8},
      {103, linea("curvad2, 999000, 5000\r\n", 1000000), treno(""), 0, "linea", 8},
  };
  // Every code of the catalogue has its case here; a missing line
  // description (101) is bad use for compile.
  std::set<int> provati = {kCodiceNessuno, kCodiceLineaMancante};
  // Codes 0 (none) and the missing line description can't come from these cases, so they are
  // counted as tried; a catalogue code added without a case here fails the next line.
  for (const Case& c : cases) provati.insert(c.codice);
  for (const Codice& c : kCatalogoCodici) EXPECT_TRUE(provati.count(c.numero)) << c.numero;
  // Each case runs in its own folder, so no file from one case is seen as "kept" by another.
  for (const Case& c : cases) {
    Cartella d;
    Esecuzione e = d.compila(c.linea, c.treno, {"--json"});
    const std::string nome = "code " + std::to_string(c.codice);
    EXPECT_EQ(e.stato, kUscitaDiagnosi) << nome << "\n" << e.err;
    // The trailing comma keeps code 1 from matching 10 to 19 or 102, and position 0 from matching
    // 0-led numbers.
    EXPECT_NE(e.out.find("\"codice_errore\": " + std::to_string(c.codice) + ","),
              std::string::npos)
        << nome << "\n" << e.out;
    EXPECT_NE(e.out.find("\"posizione_errore\": " + std::to_string(c.posizione) + ","),
              std::string::npos)
        << nome << "\n" << e.out;
    std::string prefisso;
    // With a file named, the prefix is path, ":line" when `riga` is set, then ": "; for "linea"
    // and riga 6 that is "<linea path>:6: ". The finishing pass names no file, so the diagnostic
    // starts with "code N: ".
    if (*c.file) {
      // The first letter tells "linea" from "treno".
      prefisso = std::string(*c.file == 'l' ? d.linea_path() : d.treno_path());
      if (c.riga) prefisso += ":" + std::to_string(c.riga);
      prefisso += ": ";
    }
    // After the reading's warnings, the diagnostic, then what became of
    // the files: none written, the folder held none (a route without
    // segments says so in its message).
    const std::string righe = senza_avvertenze(e.err);
    // The first line that is not a warning is the diagnostic, its newline kept so that its size
    // splits it from what follows.
    const std::string diagnosi = righe.substr(0, righe.find('\n') + 1);
    // `rfind` from 0 is a starts-with test.
    EXPECT_EQ(diagnosi.rfind(prefisso + "code " + std::to_string(c.codice) + ": ", 0), 0u)
        << nome << "\n" << e.err;
    // A route without segments writes nothing to keep, so no line about files follows its
    // diagnostic.
    const bool senza_segmenti = diagnosi.find("no segment to stamp") != std::string::npos;
    EXPECT_EQ(righe.substr(diagnosi.size()),
              senza_segmenti ? ""
                             : "tratta_valle3: no file written: the compile stopped at a "
                               "diagnostic; --partial writes the files as far as the "
                               "descriptions were read\n")
        << nome << "\n" << e.err;
    // The codes that name a place on the route say it after what is wrong,
    // then the cause when the reader knows it, and every one ends with how
    // to mend it, as the catalogue has it.
    const Codice& codice = *trova_codice(c.codice);
    // For position 1000 this is " (at 1000 m)", placed only for codes whose catalogue entry has
    // `con_posizione`.
    const std::string dove = " (at " + std::to_string(c.posizione) + " m)";
    const std::string testo = std::string(codice.frase) +
                              (codice.con_posizione ? dove : std::string()) +
                              (c.causa ? ": " + std::string(c.causa) : std::string());
    // ": " follows the "code N" prefix, so the text must come right after it.
    EXPECT_NE(diagnosi.find(": " + testo), std::string::npos) << nome << "\n" << diagnosi;
    // The mend is the last sentence, after ". ", as the catalogue words it.
    EXPECT_TRUE(diagnosi.ends_with(". " + std::string(codice.rimedio) + "\n"))
        << nome << "\n" << diagnosi;
    // `json_stringa` escapes the mend as the report does, so a quote in a catalogue mend still
    // matches.
    EXPECT_NE(e.out.find("\"mend\": " + json_stringa(codice.rimedio) + ", "), std::string::npos)
        << nome << "\n" << e.out;
    // In the JSON the message names the cause, the mend has a key of its own.
    if (c.causa) {
      // The JSON message is frase and cause with no position: it runs straight into the `mend`
      // key.
      EXPECT_NE(e.out.find("\"message\": " +
                           json_stringa(std::string(codice.frase) + ": " + c.causa) +
                           ", \"mend\": "),
                std::string::npos)
          << nome << "\n" << e.out;
    }
  }
}

// Fatal errors over a taken stamp field: no file is written and an older output stays byte for
// byte.
TEST(Compile, TakenStampsStopWithoutWritingFiles) {
  struct Case {
    int numero;
    std::string linea, treno;
  } cases[] = {
      {1250, linea("cartello indicatore, 0, (X)\r\n"), treno("sabbia, 10\r\n")},
      {1251, linea(""), treno("segnale, 0, 0,0,1,0,0, 0,0,1,0,0\r\n")},
  };
  for (const Case& c : cases) {
    Cartella d;
    // Stands for a route compiled before; it must survive the failed run.
    testing::write_bytes(d.dir / "Tratta_Valle3_30.dat", "older route");
    Esecuzione e = d.compila(c.linea, c.treno);
    EXPECT_EQ(e.stato, kUscitaErroreFatale);
    // The message of the one-shot run, then what is wrong and how to mend
    // it, and the file of before that stays.
    const Codice* fatale = trova_errore_fatale(c.numero);
    ASSERT_NE(fatale, nullptr);
    // The one-shot message " Errore n. N" (with its leading blank), then the catalogue's frase and
    // mend, then the kept file with its reason, and nothing else.
    EXPECT_EQ(e.err, " Errore n. " + std::to_string(c.numero) + "\ntratta_valle3: " +
                         std::string(fatale->frase) + ". " + std::string(fatale->rimedio) +
                         "\ntratta_valle3: kept from before: 'Tratta_Valle3_30.dat' (a stamp "
                         "field was already taken)\n");
    // Neither the simulation file nor the line file is written, not even in part.
    EXPECT_FALSE(d.esiste("Tratta_Valle3_30.sim"));
    EXPECT_FALSE(d.esiste("Tratta_Valle3_linea.dat"));
    EXPECT_EQ(testing::read_bytes(d.dir / "Tratta_Valle3_30.dat"), "older route");
  }
}

// Each warning leaves the written files as they were without it; only `--strict` turns warnings
// into status 5.
TEST(Compile, WarningsChangeNoFileAndFailOnlyUnderStrict) {
  const NomiScenario nomi = nomi_predefiniti();
  testing::ScratchDir emessi;
  ASSERT_EQ(esegui({"emit", emessi.path().string()}).stato, kUscitaOk);
  // The built-in descriptions, so the last case adds warnings to a full scenario rather than a
  // minimal one.
  const std::string linea_predefinita = testing::read_bytes(emessi / nome_descrizione_linea(nomi));
  const std::string treno_predefinito = testing::read_bytes(emessi / nome_descrizione_treno(nomi));
  // Shared by the first case as both the clean and the warned train.
  const std::string treno_minimo = treno("sabbia, 10\r\n");
  // The same content with and without what draws the warnings, where the
  // reader reads the same either way.
  struct Caso {
    // `linea`/`treno` draw no warning; `linea_avvertita`/`treno_avvertito` draw `avvertenze` of
    // them and must read the same.
    const char* nome;
    std::string linea, treno, linea_avvertita, treno_avvertito;
    size_t avvertenze;
  } casi[] = {
      {"a typo in the line", linea("pendenza, 500, 1\r\n"), treno_minimo,
       linea("pendenza, 500, 1\r\npendeza, 900, 2\r\n"), treno_minimo, 1},
      {"a NUL in the train", linea(""), treno_minimo, linea(""),
       treno(std::string("sabbia, 10\r\nsab\0bia, 20\r\n", 26)), 1},
      // 300 outside the adhesion's range keeps its low 8 bits, 44.
      {"a value outside its range", linea(""), treno("aderenza, 0, 44\r\n"), linea(""),
       treno("aderenza, 0, 300\r\n"), 1},
      {"the built-in descriptions", linea_predefinita, treno_predefinito,
       linea_predefinita + "curvx2, 500, 300\r\n",
       treno_predefinito + kRigaSegnale.substr(0, 6) + kRigaSegnale.substr(7) + "\"nota\r\n", 3},
  };
  // Every case runs with the plan and with `--no-plan`, so the line file is checked both ways.
  for (const Caso& c : casi) {
    for (const char* planimetria : {"", "--no-plan"}) {
      // Appends `--no-plan` when it is set, after the options the call gives.
      auto opzioni = [&](std::vector<std::string> o) {
        if (*planimetria) o.push_back(planimetria);
        return o;
      };
      const std::string nome = std::string(c.nome) + " " + planimetria;
      // Three folders: the clean input under `--strict`, the warned input without it, and the
      // warned input under `--strict`.
      Cartella pulita, avvertita, rigorosa;
      // `--strict` with no warning is still ok: it fails only when warnings exist.
      Esecuzione e = pulita.compila(c.linea, c.treno, opzioni({"--strict", "--json"}));
      EXPECT_EQ(e.stato, kUscitaOk) << nome << "\n" << e.err;
      EXPECT_EQ(e.err, "") << nome;
      EXPECT_NE(e.out.find("\"warnings\": [], "), std::string::npos) << nome;

      Esecuzione a = avvertita.compila(c.linea_avvertita, c.treno_avvertito, opzioni({}));
      EXPECT_EQ(a.stato, kUscitaOk) << nome;
      // `err` holds only the warnings, one line each, so the newlines count them.
      EXPECT_EQ(std::count(a.err.begin(), a.err.end(), '\n'), c.avvertenze)
          << nome << "\n" << a.err;
      Esecuzione r = rigorosa.compila(c.linea_avvertita, c.treno_avvertito,
                                      opzioni({"--strict", "--json"}));
      // The same warned input fails only through `--strict`, with status 5 in both the exit and
      // the JSON.
      EXPECT_EQ(r.stato, kUscitaAvvertenze) << nome;
      // The same warnings, in the folders of each.
      auto senza_cartella = [](std::string err, const Cartella& c) {
        const std::string p = c.dir.path().string();
        for (size_t i; (i = err.find(p)) != std::string::npos;) err.erase(i, p.size());
        return err;
      };
      // `--strict` changes the status, not the warnings' text.
      EXPECT_EQ(senza_cartella(r.err, rigorosa), senza_cartella(a.err, avvertita)) << nome;
      EXPECT_NE(r.out.find("\"exit_status\": 5, "), std::string::npos) << nome;

      // Each output must exist in all three folders or in none (under `--no-plan` the line file is
      // absent), and where it exists its bytes match the clean compile's.
      for (const std::string& f : {nome_file_linea(nomi), nome_file_treno(nomi),
                                   nome_file_percorso(nomi)}) {
        EXPECT_EQ(pulita.esiste(f), avvertita.esiste(f)) << nome << f;
        if (!pulita.esiste(f)) continue;
        const std::string attesi = testing::read_bytes(pulita.dir / f);
        EXPECT_EQ(testing::read_bytes(avvertita.dir / f), attesi) << nome << f;
        EXPECT_EQ(testing::read_bytes(rigorosa.dir / f), attesi) << nome << f;
      }
    }
  }
}

// A warning goes to stderr as "path:line: warning: ..." and to the JSON `warnings` array, where
// its inner quotes are escaped; the status stays ok.
TEST(Compile, WarningsOnStderrAndInJson) {
  Cartella d;
  Esecuzione e = d.compila(linea("pendeza, 500, 1\r\n"), treno("sabbia, 10\r\n"), {"--json"});
  EXPECT_EQ(e.stato, kUscitaOk);
  EXPECT_EQ(e.err, d.linea_path() +
                       ":8: warning: line skipped: 'pendeza' is no record the reader takes (did "
                       "you mean \"pendenza\"?)\n");
  EXPECT_NE(e.out.find("\"warnings\": [{\"file\": " + json_stringa(d.linea_path()) +
                       ", \"line\": 8, \"message\": \"line skipped: 'pendeza' is no record the "
                       "reader takes (did you mean \\\"pendenza\\\"?)\"}], \"exit_status\": 0, "),
            std::string::npos)
      << e.out;
  // --help names the option and its status.
  const std::string aiuto = esegui({"--help"}).out;
  // The program's help must name the option and list status 5 against `compile --strict`.
  EXPECT_NE(aiuto.find("--strict"), std::string::npos);
  EXPECT_NE(aiuto.find("  5  compile --strict"), std::string::npos);
}

// `--scenario` and `--train-number` name the outputs "Prova_7.*"; `--no-plan` writes no line file.
TEST(Compile, NamesOptionsAndNoPlan) {
  Cartella d;
  Esecuzione e = d.compila(linea(""), treno(""),
                           {"--scenario", "Prova", "--train-number", "7", "--no-plan"});
  EXPECT_EQ(e.stato, kUscitaOk) << e.err;
  EXPECT_TRUE(d.esiste("Prova_7.sim"));
  EXPECT_TRUE(d.esiste("Prova_7.dat"));
  EXPECT_FALSE(d.esiste("Prova_linea.dat"));
  const std::string sim = testing::read_bytes(d.dir / "Prova_7.sim");
  // The scenario's name is written inside the simulation file too.
  EXPECT_NE(sim.find("Prova"), std::string::npos);
  // In a folder with no older line file, nothing is reported as kept.
  EXPECT_EQ(e.err.find("kept from before"), std::string::npos) << e.err;

  // Over an older set the line file of before stays, and the report says
  // so: it may be the plan of another route.
  testing::write_bytes(d.dir / "Prova_linea.dat", "older plan");
  // The same run again, now over an older "Prova_linea.dat", and with the JSON report.
  e = d.compila(linea(""), treno(""),
                {"--scenario", "Prova", "--train-number", "7", "--no-plan", "--json"});
  EXPECT_EQ(e.stato, kUscitaOk) << e.err;
  EXPECT_EQ(testing::read_bytes(d.dir / "Prova_linea.dat"), "older plan");
  // `files` lists the two written, `kept` the line file left alone.
  EXPECT_NE(e.out.find("\"files\": [\"Prova_7.sim\", \"Prova_7.dat\"], \"kept\": "
                       "[\"Prova_linea.dat\"]"),
            std::string::npos)
      << e.out;
  EXPECT_NE(e.err.find("tratta_valle3: kept from before: 'Prova_linea.dat' (without a plan no "
                       "line file is written)\n"),
            std::string::npos)
      << e.err;
}

// A description saved as UTF-8 compiles as its bytes say, with a warning
// that shows what the simulator's file will hold; --encoding utf-8 converts
// it, and a character that Windows-1252 lacks is a diagnostic at its line.
TEST(Compile, DescriptionsSavedAsUtf8) {
  const std::string citta = "STAZ. CITT\xC3\x80";  // "À" in UTF-8
  // A station record whose last field, the name, is the text under test.
  auto treno_con = [&](const std::string& nome) {
    return treno("stazione, 4500, 2, 600, 0,1,0, 1,1,0, 4,1,1, 0, 0,0,0, " + nome + "\r\n");
  };
  Cartella d;
  // Without `--encoding` the UTF-8 bytes are taken as they are, with a warning.
  Esecuzione e = d.compila(linea(""), treno_con(citta));
  EXPECT_EQ(e.stato, kUscitaOk) << e.err;
  // The field that differs, whole, as written and as stored.
  EXPECT_NE(e.err.find("treno.txt:3: warning: this description reads as UTF-8 text, but "
                       "descriptions are Windows-1252: 'STAZ. CITT\xC3\x80' is stored as 'STAZ. "
                       "CITT\xC3\x83\xE2\x82\xAC' (save it as Windows-1252, or give compile "
                       "--encoding utf-8)\n"),
            std::string::npos)
      << e.err;
  // The simulation file holds the UTF-8 bytes unchanged.
  EXPECT_NE(testing::read_bytes(d.dir / "Tratta_Valle3_30.sim").find(citta), std::string::npos);

  // "UTF-8" is accepted like "utf-8" below: the option's value is read without regard to case.
  e = d.compila(linea(""), treno_con(citta), {"--encoding", "UTF-8"});
  EXPECT_EQ(e.stato, kUscitaOk) << e.err;
  // With the conversion asked for, no warning about UTF-8 remains.
  EXPECT_EQ(e.err.find("UTF-8"), std::string::npos) << e.err;
  const std::string sim = testing::read_bytes(d.dir / "Tratta_Valle3_30.sim");
  // The converted file holds the one-byte form and not the UTF-8 bytes.
  EXPECT_NE(sim.find("STAZ. CITT\xC0"), std::string::npos);
  EXPECT_EQ(sim.find(citta), std::string::npos);

  // A character that Windows-1252 has no form for is code 25 at its line, naming the option that
  // asked for it.
  e = d.compila(linea(""), treno_con("STAZ. \xCE\xA9MEGA"), {"--encoding", "utf-8"});
  EXPECT_EQ(e.stato, kUscitaDiagnosi) << e.err;
  EXPECT_NE(e.err.find("treno.txt:3: code 25: the description could not be read: '\xCE\xA9' has "
                       "no Windows-1252 form (--encoding utf-8)."),
            std::string::npos)
      << e.err;
  // A description saved as Windows-1252 and given --encoding utf-8: its
  // "À" is one byte that is no UTF-8.
  e = d.compila(linea(""), treno_con("STAZ. CITT\xC0"), {"--encoding", "utf-8"});
  EXPECT_EQ(e.stato, kUscitaDiagnosi) << e.err;
  EXPECT_NE(e.err.find("treno.txt:3: code 25: the description could not be read: the byte 0xc0 "
                       "is not UTF-8 (--encoding utf-8): if the description is saved as "
                       "Windows-1252, leave --encoding out."),
            std::string::npos)
      << e.err;
  // An encoding name outside the two is bad use, named in the message.
  e = d.compila(linea(""), treno(""), {"--encoding", "latin-9"});
  EXPECT_EQ(e.stato, kUscitaUsoErrato);
  EXPECT_NE(e.err.find("--encoding takes utf-8 or windows-1252, not 'latin-9'"), std::string::npos);
}

// Help where users look for it: each subcommand's own with --help or -h,
// and a mistyped subcommand named with the closest one.
TEST(Commands, SubcommandHelpAndMistypedNames) {
  // Both spellings of help, for each of these subcommands, give status ok and a usage that starts
  // with that subcommand's line.
  for (const char* comando : {"emit", "compile", "watch", "inspect", "view", "lsp"}) {
    for (const char* chiede : {"--help", "-h"}) {
      const Esecuzione e = esegui({comando, chiede});
      EXPECT_EQ(e.stato, kUscitaOk) << comando << " " << chiede << ": " << e.err;
      EXPECT_EQ(e.out.rfind("usage:\n  tratta_valle3 " + std::string(comando), 0), 0u) << e.out;
      EXPECT_NE(e.out.find("exit status:"), std::string::npos) << comando;
      // Only emit's own help names "tratta_valle3 emit": each help shows its own usage, not the
      // program's.
      EXPECT_EQ(e.out.find("tratta_valle3 emit") != std::string::npos, std::string(comando) == "emit")
          << comando << ": only its own usage";
    }
  }
  // Both subcommands that read descriptions document the size bound.
  for (const char* comando : {"compile", "watch"})
    EXPECT_NE(esegui({comando, "--help"}).out.find("--max-input SIZE"), std::string::npos);
  // "xyz" and "compilatore" are too far from any name to get a suggestion.
  const struct {
    const char* scritto;
    const char* vicino;  // nullptr: none is close
  } casi[] = {{"complie", "compile"}, {"inspekt", "inspect"}, {"veiw", "view"},
              {"emti", "emit"},       {"wacth", "watch"},      {"xyz", nullptr},        {"compilatore", nullptr}};
  for (const auto& c : casi) {
    const Esecuzione e = esegui({c.scritto});
    EXPECT_EQ(e.stato, kUscitaUsoErrato) << c.scritto;
    // The message names the input as typed, the suggestion when there is one, and points to the
    // program's help.
    const std::string atteso = std::string("unknown command '") + c.scritto + "'" +
                               (c.vicino ? std::string(" (did you mean ") + c.vicino + "?)" : "") +
                               "\n(see tratta_valle3 --help)\n";
    EXPECT_NE(e.err.find(atteso), std::string::npos) << e.err;
  }
  // A mistyped option is named with the closest of the subcommand's, by
  // the measure of the keywords; bad use points to the subcommand's help
  // (the watch's, for now, to the program's).
  const struct {
    std::vector<std::string> argomenti;
    const char* vicina;  // nullptr: none is close
    const char* aiuto;   // the help it points to
  } opzioni[] = {
      {{"compile", "l.txt", "t.txt", "--outt", "x"}, "--out", "compile --help"},
      {{"compile", "l.txt", "t.txt", "-out", "x"}, "--out", "compile --help"},
      {{"compile", "l.txt", "t.txt", "--Partial"}, "--partial", "compile --help"},
      {{"compile", "l.txt", "t.txt", "--stirct"}, "--strict", "compile --help"},
      {{"compile", "l.txt", "t.txt", "--fast"}, nullptr, "compile --help"},
      {{"watch", "l.txt", "t.txt", "--serv", "0"}, "--serve", "watch --help"},
      {{"emit", "--forse"}, "--force", "emit --help"},
      {{"inspect", "d", "--point"}, "--points", "inspect --help"},
      {{"view", "d", "--pointz"}, nullptr, "view --help"},
      {{"decompile", "d", "--scenaro", "x"}, "--scenario", "decompile --help"},
  };
  // Each case must fail as bad use with exactly one message, naming the option as typed.
  for (const auto& c : opzioni) {
    const Esecuzione e = esegui(c.argomenti);
    EXPECT_EQ(e.stato, kUscitaUsoErrato) << c.argomenti[0];
    // The first argument that starts with '-' is the mistyped option; for {"compile", "l.txt",
    // "t.txt", "--outt", "x"} it is "--outt".
    const std::string& scritta = *std::find_if(c.argomenti.begin(), c.argomenti.end(),
                                               [](const std::string& a) { return a[0] == '-'; });
    const std::string atteso = "tratta_valle3: unknown option '" + scritta + "'" +
                               (c.vicina ? std::string(" (did you mean ") + c.vicina + "?)" : "") +
                               "\n(see tratta_valle3 " + c.aiuto + ")\n";
    EXPECT_EQ(e.err, atteso);
  }
  // The options that a suggestion may name are the ones each help names
  // (and --help, which every subcommand takes).
  for (const char* comando : {"emit", "compile", "watch", "inspect", "view", "decompile", "lsp"}) {
    const std::string aiuto = esegui({comando, "--help"}).out;
    // An empty list would make the loop check nothing, so it must hold at least one option.
    ASSERT_FALSE(opzioni_di(comando).empty()) << comando;
    for (std::string_view o : opzioni_di(comando))
      EXPECT_TRUE(o == "--help" || aiuto.find(o) != std::string::npos) << comando << " " << o;
  }
}

// The table of subcommands against what else names them: the help's
// usage has one entry for each, and the bash completion offers each, with
// the options the table gives it.
TEST(Sottocomandi, TheHelpAndTheCompletionNameTheSubcommandsOfTheTable) {
  // `sottocomandi` must name each subcommand once.
  const std::vector<std::string_view> nomi = sottocomandi();
  const std::set<std::string> tabella(nomi.begin(), nomi.end());
  ASSERT_EQ(tabella.size(), nomi.size());

  const std::string aiuto = esegui({"--help"}).out;
  std::set<std::string> nella_guida;
  // Only the usage block, up to the first blank line, is searched.
  std::istringstream righe(aiuto.substr(0, aiuto.find("\n\n")));
  // Picks the subcommand's word out of lines like "  tratta_valle3 compile ...".
  const std::regex voce("^  tratta_valle3 ([a-z]+)( .*)?$");
  for (std::string riga; std::getline(righe, riga);) {
    std::smatch m;
    if (std::regex_match(riga, m, voce)) nella_guida.insert(m[1]);
  }
  // The usage names exactly the table's subcommands, none more, none less.
  EXPECT_EQ(nella_guida, tabella);

  // The completion script is found relative to the docs folder set at build time.
  const std::string completamento = testing::read_bytes(
      std::filesystem::path(TRATTA_DOCS_DIR) / "../packaging/bash-completion/tratta_valle3");
  // Splits on white space into a set, so order and spacing in the script don't matter.
  const auto parole = [](const std::string& testo) {
    std::set<std::string> out;
    std::istringstream in(testo);
    for (std::string p; in >> p;) out.insert(p);
    return out;
  };
  std::smatch m;
  // The completion's first word list must be the subcommands plus `--help` and `--version`.
  ASSERT_TRUE(std::regex_search(completamento, m, std::regex("compgen -W '([^']*)'")));
  std::set<std::string> attese = tabella;
  attese.insert({"--help", "--version"});
  EXPECT_EQ(parole(m[1]), attese);
  for (std::string_view nome : nomi) {
    // Each subcommand's case arm, "name) options='...'", must offer exactly the options that
    // `opzioni_di` gives it.
    const std::regex caso("\n    " + std::string(nome) + "\\)\\s*options='([^']*)'");
    ASSERT_TRUE(std::regex_search(completamento, m, caso)) << nome;
    const std::span<const std::string_view> opzioni = opzioni_di(nome);
    EXPECT_EQ(parole(m[1]), std::set<std::string>(opzioni.begin(), opzioni.end())) << nome;
  }
}

// A compile that stops at a diagnostic leaves the last good set byte for
// byte, and says which files it kept and why; --partial writes the files
// as far as the descriptions were read.
TEST(Compile, AFailedCompileKeepsTheLastGoodSetAndPartialWritesAsFarAsRead) {
  // `d` holds the emitted descriptions and the good set; `fresca` is a new folder to compare
  // `--partial` against.
  testing::ScratchDir d, fresca;
  ASSERT_EQ(esegui({"emit", d.path().string()}).stato, kUscitaOk);
  const NomiScenario nomi = nomi_predefiniti();
  const std::string l = (d / nome_descrizione_linea(nomi)).string();
  const std::string t = (d / nome_descrizione_treno(nomi)).string();
  const std::vector<std::string> uscite = {nome_file_linea(nomi), nome_file_treno(nomi),
                                           nome_file_percorso(nomi)};
  // A good compile first; `buoni` keeps its bytes.
  ASSERT_EQ(esegui({"compile", l, t, "--out", d.path().string()}).stato, kUscitaOk);
  std::map<std::string, std::string> buoni;
  for (const std::string& f : uscite) buoni[f] = testing::read_bytes(d / f);

  // An abatement moved onto the segment of a signal.
  std::string rotto = testing::read_bytes(t);
  // 29 is the length of "abbattimento codice, 7250,270", so only its position changes, 7250 to
  // 7300.
  rotto.replace(rotto.find("abbattimento codice, 7250,270"), 29, "abbattimento codice, 7300,270");
  testing::write_bytes(t, rotto);
  Esecuzione e = esegui({"compile", l, t, "--out", d.path().string(), "--json"});
  EXPECT_EQ(e.stato, kUscitaDiagnosi) << e.err;
  // The failed run leaves each of the three files of the good set byte for byte.
  for (const std::string& f : uscite) EXPECT_EQ(testing::read_bytes(d / f), buoni[f]) << f;
  // The JSON lists no written file, all three as kept, and why.
  EXPECT_NE(e.out.find("\"files\": [], \"kept\": [\"Tratta_Valle3_linea.dat\", "
                       "\"Tratta_Valle3_30.sim\", \"Tratta_Valle3_30.dat\"], \"kept_because\": "
                       "\"the compile stopped at a diagnostic; --partial writes the files as far "
                       "as the descriptions were read\""),
            std::string::npos)
      << e.out;
  EXPECT_TRUE(e.err.ends_with(
      "tratta_valle3: kept from before: 'Tratta_Valle3_linea.dat', 'Tratta_Valle3_30.sim', "
      "'Tratta_Valle3_30.dat' (the compile stopped at a diagnostic; --partial writes the files "
      "as far as the descriptions were read)\n"))
      << e.err;

  // --partial: the files as far as the descriptions were read, the same
  // over the good set as in a fresh folder.
  e = esegui({"compile", l, t, "--out", d.path().string(), "--json", "--partial"});
  EXPECT_EQ(e.stato, kUscitaDiagnosi) << e.err;
  EXPECT_NE(e.out.find("\"files\": [\"Tratta_Valle3_linea.dat\", \"Tratta_Valle3_30.sim\", "
                       "\"Tratta_Valle3_30.dat\"], \"kept\": [], \"kept_because\": null"),
            std::string::npos)
      << e.out;
  // The same partial run in an empty folder: the good set must not shape what `--partial` writes.
  ASSERT_EQ(esegui({"compile", l, t, "--out", fresca.path().string(), "--partial"}).stato,
            kUscitaDiagnosi);
  for (const std::string& f : uscite)
    EXPECT_EQ(testing::read_bytes(d / f), testing::read_bytes(fresca / f)) << f;
  // The route file really was rewritten: it differs from the good one.
  EXPECT_NE(testing::read_bytes(d / nome_file_percorso(nomi)), buoni[nome_file_percorso(nomi)]);
}

// A compile that writes nothing (the descriptions given the other way
// round) leaves no trace of the folder it would have made.
TEST(Compile, ARunThatWritesNothingMakesNoFolder) {
  // The descriptions go in swapped, the train's text as the line's, which ends at a diagnostic.
  Cartella d;
  // Two levels of folder that don't exist yet; the run must create neither.
  const std::filesystem::path uscita = d.dir / "nuova" / "sotto";
  Esecuzione e = d.compila(treno("sabbia, 3\r\n"), linea(""), {"--out", uscita.string()});
  EXPECT_EQ(e.stato, kUscitaDiagnosi) << e.err;
  EXPECT_NE(e.err.find("no file written"), std::string::npos) << e.err;
  EXPECT_FALSE(std::filesystem::exists(d.dir / "nuova"));
}

// Each argument list must fail as bad use with a message prefixed by the program's name: a missing
// or absent description, an unknown option, an output that is a file or empty or missing, a
// scenario name with path parts, a train number that is not plainly a number, a folder as
// description, both descriptions from stdin, a bad size bound, and bad emit and subcommand calls.
TEST(Compile, BadUse) {
  Cartella d;
  testing::write_bytes(d.linea_path(), linea(""));
  testing::write_bytes(d.treno_path(), treno(""));
  const std::string l = d.linea_path(), t = d.treno_path(), o = d.dir.path().string();
  const std::vector<std::vector<std::string>> casi = {
      {"compile", l},
      {"compile", l, (d.dir / "assente.txt").string(), "--out", o},
      {"compile", l, t, "--out", o, "--fast"},
      {"compile", l, t, "--out", l},
      {"compile", l, t, "--out", ""},
      {"compile", l, t, "--out"},
      {"compile", l, t, "--out", o, "--scenario", ""},
      {"compile", l, t, "--out", o, "--scenario", "../fuori"},
      {"compile", l, t, "--out", o, "--scenario", "a/b"},
      {"compile", l, t, "--out", o, "--scenario", "a\\b"},
      {"compile", l, t, "--out", o, "--scenario", "a:b"},
      {"compile", l, t, "--out", o, "--train-number", "3\n0"},
      {"compile", l, t, "--out", o, "--train-number", "30."},
      {"compile", l, o, "--out", o},
      {"compile", "-", "-", "--out", o},
      {"compile", l, t, "--out", o, "--max-input", "12X"},
      {"compile", l, t, "--out", o, "--max-input", "0"},
      {"compile", l, t, "--out", o, "--max-input"},
      {"emit", o, o},
      {"emit", l},
      {"emit", o, "--forse"},
      {"bogus"},
  };
  for (const auto& a : casi) {
    Esecuzione e = esegui(a);
    std::string riga;
    for (const auto& x : a) riga += x + " ";
    EXPECT_EQ(e.stato, kUscitaUsoErrato) << riga;
    EXPECT_NE(e.err.find("tratta_valle3: "), std::string::npos) << riga;
  }
  // None of the bad calls wrote a simulation file.
  EXPECT_FALSE(d.esiste("Tratta_Valle3_30.sim"));
  EXPECT_EQ(esegui({"--help"}).stato, kUscitaOk);
  // The one version of the build, as MAJOR.MINOR.PATCH.
  EXPECT_EQ(esegui({"--version"}).out, "tratta_valle3 " TRATTA_VERSION "\n");
  // The version has the form MAJOR.MINOR.PATCH with digits only.
  EXPECT_TRUE(std::regex_match(esegui({"--version"}).out,
                               std::regex("tratta_valle3 [0-9]+\\.[0-9]+\\.[0-9]+\n")));
}

// Bytes outside plain text, a quote and a backslash in a description must reach both the stderr
// message and the JSON in a form that stays readable and valid.
TEST(Compile, JsonAndMessagesStayReadableWhateverTheBytes) {
  testing::ScratchDir dir;
  // The path is made from UTF-8, so its non-ASCII name works on any platform.
  const auto linea_path = dir.path() / platform::path_from_utf8("linea citt\xC3\xA0.txt");
  testing::write_bytes(linea_path, linea("pendenza, 500, \xE8\"\\x\x01\r\n"));
  testing::write_bytes(dir / "t.txt", treno(""));
  Esecuzione e = esegui({"compile", platform::path_to_utf8(linea_path),
                         (dir / "t.txt").string(), "--out", dir.path().string(), "--json"});
  // "abc"-like bad text in a slope record: the compile ends at a diagnostic.
  EXPECT_EQ(e.stato, kUscitaDiagnosi);
  // UTF-8 of the path passes through; the description's own bytes are
  // shown escaped (\xNN on stderr, \u00NN in JSON), and the JSON escapes
  // quote and backslash in turn.
  EXPECT_NE(e.out.find("linea citt\xC3\xA0.txt\""), std::string::npos) << e.out;
  EXPECT_NE(e.out.find("'\\u00e8\\\"\\\\x\\u0001'"), std::string::npos) << e.out;
  EXPECT_NE(e.err.find(":8: code 25: "), std::string::npos) << e.err;
  // On stderr the high and control bytes become \xNN while the quote and backslash stand as they
  // are.
  EXPECT_NE(e.err.find("'\\xe8\"\\x\\x01'"), std::string::npos) << e.err;
}

// Whatever the input, a compile ends with status ok or a diagnostic, a full JSON line and a short
// stderr.
TEST(Compile, NoiseEndsWithADiagnostic) {
  // 3 MiB of bytes made below.
  std::string rumore(3 << 20, '\0');
  uint32_t x = 12345;
  for (char& c : rumore) {
    // Each step multiplies the 32-bit state and adds 12345 (wrapping modulo 2^32); starting from
    // 12345 makes the noise the same on every run.
    x = x * 1103515245u + 12345u;
    // The top 8 bits of the state become the byte.
    c = static_cast<char>(x >> 24);
  }
  // Noise, an empty file, 2 MiB of one letter, a single line of records with 100000 commas, NULs
  // in and around a header, and a line description with a 1 MiB line.
  const std::string inputs[] = {
      rumore,
      "",
      std::string(2 << 20, 'a'),
      "[generale], lunghezza percorso, 10000, [x], pendenza, 500, 3, " + std::string(100000, ','),
      std::string("[generale]\0\0lunghezza percorso\0, 1000\r\n[x]\r\n\0\0\0", 48),
      linea(std::string(1 << 20, '-') + "\r\n"),
  };
  for (const std::string& input : inputs) {
    // Each input is tried as the line description with a plain train, and as the train with a
    // plain line.
    for (bool come_linea : {true, false}) {
      Cartella d;
      Esecuzione e = d.compila(come_linea ? input : linea(""), come_linea ? treno("") : input,
                               {"--json"});
      // Never a crash, a fatal error or bad use for content alone.
      EXPECT_TRUE(e.stato == kUscitaOk || e.stato == kUscitaDiagnosi) << e.err;
      EXPECT_EQ(e.out.back(), '\n');
      // However long or broken the input, the messages stay under 2000 bytes.
      EXPECT_LT(e.err.size(), 2000u);
    }
  }
}

// "4K" is 4096 bytes: 4096 are read, 4097 refused as "4 KiB"; "4095" counts bytes: 4095 are read,
// 4096 refused as "4095 bytes". With no option the bound is 64 MiB, and 64 MiB + 1 = 67108865
// bytes is refused.
TEST(Compile, ADescriptionOfExactlyTheBoundIsReadAndOneByteMoreIsRefused) {
  struct Caso {
    bool nel_treno;  // the train description has the size, else the line's
    std::uintmax_t byte;
    std::vector<std::string> opzioni;
    const char* misura;  // the bound in the message; none when it is read
  } casi[] = {
      {false, 4096, {"--max-input", "4K"}, nullptr},
      {false, 4097, {"--max-input", "4K"}, "4 KiB"},
      {true, 4095, {"--max-input", "4095"}, nullptr},
      {true, 4096, {"--max-input", "4095"}, "4095 bytes"},
      // The usual bound; a file larger than it is not read at all.
      {false, (std::uintmax_t{64} << 20) + 1, {}, "64 MiB"},
  };
  for (const Caso& c : casi) {
    const std::string nome = std::to_string(c.byte) + " bytes, " +
                             (c.opzioni.empty() ? "no option" : c.opzioni[1]);
    Cartella d;
    testing::write_bytes(d.linea_path(), linea(""));
    testing::write_bytes(d.treno_path(), treno("sabbia, 10\r\n"));
    // An output of before that the refusal must leave.
    testing::write_bytes(d.dir / "Tratta_Valle3_30.dat", "older route");
    const std::string grande = c.nel_treno ? d.treno_path() : d.linea_path();
    // Below 1 MiB the text is padded; above it the file is extended in place, which fills with
    // zero bytes without building the content in memory.
    if (c.byte < (1 << 20)) {
      // Blanks at the end, on a line of their own, make it that long.
      std::string testo = testing::read_bytes(grande);
      // Padding with spaces to exactly `c.byte` bytes.
      testo.resize(c.byte, ' ');
      testing::write_bytes(grande, testo);
    } else {
      std::filesystem::resize_file(grande, c.byte);
    }
    std::vector<std::string> a = {"compile", d.linea_path(), d.treno_path(), "--out",
                                  d.dir.path().string(), "--json"};
    a.insert(a.end(), c.opzioni.begin(), c.opzioni.end());
    Esecuzione e = esegui(a);
    // Within the bound: status ok and no message at all.
    if (!c.misura) {
      EXPECT_EQ(e.stato, kUscitaOk) << nome << "\n" << e.err;
      EXPECT_EQ(e.err, "") << nome;
      continue;
    }
    // The message names which description, its path, the bound as the option gave it, how to raise
    // it, and that nothing was written.
    const std::string errore = std::string(c.nel_treno ? "the train" : "the line") +
                               " description '" + grande + "' is larger than " + c.misura +
                               " (give --max-input to raise the bound); no file written";
    EXPECT_EQ(e.stato, kUscitaTroppoGrande) << nome;
    // Size refusals have no code or position: those keys are null, and the same text is both
    // `message` and `error`, with exit status 6.
    EXPECT_EQ(e.out,
              "{\"codice_errore\": null, \"posizione_errore\": null, \"file\": null, \"line\": "
              "null, \"message\": " +
                  json_stringa(errore) +
                  ", \"mend\": null, \"fatal\": null, \"files\": [], \"kept\": [], "
                  "\"kept_because\": null, \"warnings\": [], \"exit_status\": 6, \"error\": " +
                  json_stringa(errore) + "}\n")
        << nome;
    EXPECT_EQ(e.err, "tratta_valle3: " + errore + "\n") << nome;
    // Nothing written and the older file untouched.
    EXPECT_FALSE(d.esiste("Tratta_Valle3_30.sim")) << nome;
    EXPECT_EQ(testing::read_bytes(d.dir / "Tratta_Valle3_30.dat"), "older route") << nome;
  }
  // --help names the option and its status.
  const std::string aiuto = esegui({"--help"}).out;
  // The program's help names the option and lists status 6.
  EXPECT_NE(aiuto.find("--max-input SIZE"), std::string::npos);
  EXPECT_NE(aiuto.find("  6  compile: a description is larger"), std::string::npos);
}

#ifndef _WIN32

// A signal during writing or renaming must leave, once the next run is done, only the descriptions
// and a whole set of outputs.
TEST(Compile, AKilledRunLeavesNoTemporaryAfterTheNextRun) {
  struct Case {
    int segnale;
    testing::DiskStep passo;
    int n;
    bool set_nuovo;  // the new set is whole after the signal
  } cases[] = {
      // Caught: the run removes its temporaries and ends; older set whole.
      {SIGTERM, testing::DiskStep::kWrite, 2, false},
      {SIGINT, testing::DiskStep::kWrite, 3, false},
      {SIGHUP, testing::DiskStep::kWrite, 1, false},
      // During the renames the signal waits for them: new set whole.
      {SIGTERM, testing::DiskStep::kRename, 2, true},
      // Not caught: whatever was left goes with the next run.
      {SIGKILL, testing::DiskStep::kWrite, 3, false},
      {SIGKILL, testing::DiskStep::kRename, 2, false},
  };
  // The three output names, filled with "older ..." text before each run to tell an old set from a
  // new one.
  const NomiScenario nomi_std = nomi_predefiniti();
  const std::string uscite[] = {nome_file_linea(nomi_std), nome_file_treno(nomi_std),
                                nome_file_percorso(nomi_std)};
  for (const Case& c : cases) {
    const std::string caso = std::string(strsignal(c.segnale)) + " at step " + std::to_string(c.n);
    testing::ScratchDir d;
    testing::write_bytes(d / "l.txt", testing::linea(""));
    testing::write_bytes(d / "t.txt", testing::treno(""));
    // The older set, under the final names, so its survival can be seen after the signal.
    for (const std::string& u : uscite) testing::write_bytes(d / u, "older " + u);
    const std::vector<std::string> comando = {"compile", (d / "l.txt").string(),
                                              (d / "t.txt").string(), "--out", d.path().string()};

    // The compile runs in a child so that the signal ends only it.
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    // The child ends through _exit, which skips the exit handlers and stream flushing it inherited
    // from the test process; the parent only expects it to die by the signal.
    if (figlio == 0) {
      // Without this, a caught signal would not remove the run's temporaries.
      platform::install_interrupt_cleanup();
      // Counts the disk steps of kind `c.passo` and raises the signal at the `c.n`-th; returning
      // nullopt lets every step succeed. For {SIGTERM, kWrite, 2} the signal comes at the second
      // write.
      testing::FaultyDisk disco([&c, k = 0](testing::DiskStep p) mutable
                                -> std::optional<platform::FileError> {
        if (p == c.passo && ++k == c.n) ::raise(c.segnale);
        return std::nullopt;
      });
      std::ostringstream out, err;
      ::_exit(esegui_comando(comando, out, err, disco) == kUscitaOk ? 0 : 1);
    }
    int stato = 0;
    ASSERT_EQ(::waitpid(figlio, &stato, 0), figlio);
    // Even a caught signal must end the child by that same signal once its temporaries are gone.
    ASSERT_TRUE(WIFSIGNALED(stato)) << caso;
    EXPECT_EQ(WTERMSIG(stato), c.segnale) << caso;

    // Temporaries carry ".tratta-" in their names; only an uncaught SIGKILL leaves any.
    bool avanzi = false;
    for (const std::string& n : testing::names_in(d.path())) avanzi |= n.find(".tratta-") != std::string::npos;
    EXPECT_EQ(avanzi, c.segnale == SIGKILL) << caso;
    if (c.segnale != SIGKILL) {
      // Two descriptions and three outputs: no temporary and no extra file.
      EXPECT_EQ(testing::names_in(d.path()).size(), 5u) << caso;
      for (const std::string& u : uscite)
        EXPECT_EQ(testing::read_bytes(d / u) == "older " + u, !c.set_nuovo) << caso << " " << u;
    }

    // The next run: its own files, nothing left by the killed one.
    std::ostringstream out, err;
    // The next run, on the real disk, succeeds and clears what a killed run left.
    EXPECT_EQ(esegui_comando(comando, out, err), kUscitaOk) << caso << err.str();
    // Exactly five names: the killed run's temporaries are gone.
    EXPECT_EQ(testing::names_in(d.path()), (std::set<std::string>{"l.txt", "t.txt", uscite[0], uscite[1],
                                                      uscite[2]}))
        << caso;
  }
}

// A description that can be read only once (FIFO, pipe, stdin) must compile to the same bytes as
// from a regular file.
TEST(Compile, ReadsADescriptionOnceFromAFifoAPipeOrTheStandardInput) {
  const std::string l = linea("pendenza, 500, 3\r\n"), t = treno("sabbia, 10\r\n");
  // Compiles the same text from regular files to get the expected outputs.
  Cartella riferimento;
  ASSERT_EQ(riferimento.compila(l, t).stato, kUscitaOk);
  const NomiScenario nomi = nomi_predefiniti();
  // `fd` 0 means the standard input, named "-"; another number means a pipe on that descriptor,
  // named "/dev/fd/N"; `fifo` replaces the name with a FIFO's path.
  struct Caso {
    const char* nome;
    bool treno_alimentato;  // the train description comes that way, else the line's
    int fd;                 // fed through a pipe to this descriptor, or
    bool fifo;              // through a FIFO
  } casi[] = {
      {"line through a FIFO", false, 0, true},
      {"train through the standard input", true, 0, false},
      {"line through a pipe as /dev/fd/3", false, 3, false},
  };
  for (const Caso& c : casi) {
    testing::ScratchDir d;
    testing::Avvio a{.alimento = c.treno_alimentato ? t : l, .fd = c.fd};
    std::string alimentato = c.fd == 0 ? "-" : "/dev/fd/" + std::to_string(c.fd);
    if (c.fifo) {
      a.fifo = d / "fifo";
      // The FIFO is fed by the helper as the program reads it.
      ASSERT_EQ(::mkfifo(a.fifo.c_str(), 0600), 0);
      alimentato = a.fifo.string();
    }
    const std::string da_file = (d / "descrizione.txt").string();
    testing::write_bytes(da_file, c.treno_alimentato ? l : t);
    // The fed name stands in the train's place or the line's, the other description coming from a
    // regular file.
    a.argomenti = {"compile", c.treno_alimentato ? da_file : alimentato,
                   c.treno_alimentato ? alimentato : da_file, "--out", (d / "out").string()};
    // A separate process, so that stdin and extra descriptors can be wired to it.
    const testing::Processo p = testing::esegui_programma(a, d);
    EXPECT_EQ(p.stato, kUscitaOk) << c.nome << "\n" << p.err;
    for (const std::string& f :
         {nome_file_linea(nomi), nome_file_treno(nomi), nome_file_percorso(nomi)})
      EXPECT_EQ(testing::read_bytes(d / "out" / f), testing::read_bytes(riferimento.dir / f))
          << c.nome << " " << f;
  }
}

// The standard input is named "<stdin>" in messages and JSON, and can't be a file that the same
// run writes.
TEST(Compile, TheStandardInputIsNamedInMessagesAndIsNoOutput) {
  testing::ScratchDir d;
  const std::string t = (d / "t.txt").string();
  testing::write_bytes(t, treno(""));
  testing::Avvio a{.argomenti = {"compile", "-", t, "--out", d.path().string(), "--json"},
                   .alimento = linea("pendeza, 500, 1\r\npendenza, 500, abc\r\n"),
                   .fd = 0};
  testing::Processo p = testing::esegui_programma(a, d);
  EXPECT_EQ(p.stato, kUscitaDiagnosi);
  EXPECT_EQ(p.err,
            "<stdin>:8: warning: line skipped: 'pendeza' is no record the reader takes (did you "
            "mean \"pendenza\"?)\n"
            "<stdin>:9: code 25: the description could not be read: not a whole number: 'abc'. " +
                std::string(trova_codice(kCodiceLetturaFallita)->rimedio) +
                "\ntratta_valle3: no file written: the compile stopped at a diagnostic; --partial "
                "writes the files as far as the descriptions were read\n");
  EXPECT_NE(p.out.find("\"file\": \"<stdin>\", \"line\": 9, "), std::string::npos) << p.out;
  EXPECT_NE(p.out.find("\"warnings\": [{\"file\": \"<stdin>\", \"line\": 8, "),
            std::string::npos)
      << p.out;

  // The standard input reading a file that the run writes.
  const auto percorso = d / "Tratta_Valle3_30.dat";
  testing::write_bytes(percorso, linea(""));
  a = {.argomenti = {"compile", "-", t, "--out", d.path().string()},
       .ingresso = percorso.string()};
  p = testing::esegui_programma(a, d);
  // Refused as bad use before anything is written, so the file keeps its content.
  EXPECT_EQ(p.stato, kUscitaUsoErrato);
  EXPECT_NE(p.err.find("the line description '<stdin>' is the file '" + percorso.string() +
                       "' that this run writes: it would be lost"),
            std::string::npos)
      << p.err;
  EXPECT_EQ(testing::read_bytes(percorso), linea(""));

  // Both descriptions cannot come from it.
  Esecuzione e = esegui({"compile", "-", "-", "--json"});
  EXPECT_EQ(e.stato, kUscitaUsoErrato);
  EXPECT_NE(e.out.find("\"error\": \"only one description can come from the standard input "
                       "('-')\"}"),
            std::string::npos)
      << e.out;
}

// An endless input is refused at the bound quickly, without holding what it read.
TEST(Compile, AnEndlessStreamStopsAtTheBoundWithLittleMemory) {
  testing::ScratchDir d;
  const std::string l = (d / "l.txt").string(), t = (d / "t.txt").string();
  const std::string uscita = (d / "out").string();
  testing::write_bytes(l, linea(""));
  testing::write_bytes(t, treno(""));
  // The memory of a compile of small descriptions.
  const testing::Processo base =
      testing::esegui_programma({.argomenti = {"compile", l, t, "--out", uscita}}, d);
  ASSERT_EQ(base.stato, kUscitaOk) << base.err;
  // Removed so that a later check can see that no refused run made the folder.
  std::filesystem::remove_all(uscita);
  struct Caso {
    std::vector<std::string> argomenti;
    const char* descrizione;
  } casi[] = {
      {{"compile", "-", t}, "the line description '<stdin>'"},
      {{"compile", l, "/dev/zero"}, "the train description '/dev/zero'"},
  };
  for (Caso& c : casi) {
    // A 1 MiB bound on both cases; stdin is taken from /dev/zero, which never ends.
    c.argomenti.insert(c.argomenti.end(), {"--out", uscita, "--max-input", "1M"});
    const testing::Processo p = testing::esegui_programma(
        {.argomenti = c.argomenti, .ingresso = "/dev/zero"}, d, std::chrono::seconds(10));
    EXPECT_EQ(p.stato, kUscitaTroppoGrande) << c.descrizione;
    EXPECT_EQ(p.err, "tratta_valle3: " + std::string(c.descrizione) +
                         " is larger than 1 MiB (give --max-input to raise the bound); no file "
                         "written\n");
    // Under 5 s, and a peak within 8 MiB (8 * 1024 KiB) of the baseline: reading stops at the
    // bound.
    EXPECT_LT(p.secondi, 5.0) << c.descrizione;
    EXPECT_LT(p.picco_kib, base.picco_kib + 8 * 1024) << c.descrizione;
    // A refused run makes no output folder.
    EXPECT_FALSE(std::filesystem::exists(uscita)) << c.descrizione;
  }
}

#endif  // _WIN32

}  // namespace tratta
