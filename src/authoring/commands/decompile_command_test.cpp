// decompile as an author meets it: a compiled folder in, two descriptions
// out that compile makes the same files from; bad use, damaged files and
// files that no description gives, on stderr and in JSON.
#include "authoring/commands/decompile_command.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "authoring/outcome/stato_uscita.h"
#include "model/file_names.h"
#include "model/file_percorso.h"
#include "testing/scratch_dir.h"
#include "testing/subcommand.h"

namespace tratta {

namespace {

namespace fs = std::filesystem;
using testing::esegui;
using testing::read_bytes;

/// The built-in descriptions emitted into `dir`/src and compiled into
/// `dir`/`set` with `opzioni`.
void compila_predefinito(const testing::ScratchDir& dir, const std::string& set,
                         const std::vector<std::string>& opzioni = {}) {
  // The descriptions are emitted only once per scratch folder; every later compile in the same
  // folder reuses them.
  const fs::path src = dir / "src";
  if (!fs::exists(src)) {
    ASSERT_EQ(esegui({"emit", src.string()}).stato, kUscitaOk);
  }
  // Compiles the built-in line and train descriptions into the folder named set, with the given
  // options placed after the paths.
  std::vector<std::string> a = {"compile", (src / "Tratta_Valle3_linea.txt").string(),
                                (src / "Tratta_Valle3_30-.txt").string(), "--out",
                                (dir / set).string()};
  a.insert(a.end(), opzioni.begin(), opzioni.end());
  ASSERT_EQ(esegui(a).stato, kUscitaOk);
}

}  // namespace

TEST(DecompileCommand, CompileMakesTheSameFilesFromWhatItWrites) {
  testing::ScratchDir dir;
  const struct {
    const char* caso;
    std::vector<std::string> opzioni;
    NomiScenario nomi;
  } casi[] = {
      {"the built-in scenario", {}, nomi_predefiniti()},
      {"without a plan", {"--no-plan"}, nomi_predefiniti()},
      {"names of its own", {"--scenario", "Valle", "--train-number", "7"}, {"Valle", "7"}},
  };
  int n = 0;
  for (const auto& c : casi) {
    SCOPED_TRACE(c.caso);
    // Each case gets its own numbered folders, so the cases share only the emitted sources.
    const std::string set = "set" + std::to_string(n), dec = "dec" + std::to_string(n),
                      di_nuovo = "ancora" + std::to_string(n);
    ++n;
    compila_predefinito(dir, set, c.opzioni);
    std::vector<std::string> nomi_opzioni;
    if (c.nomi.nome_scenario != nomi_predefiniti().nome_scenario)
      nomi_opzioni = {"--scenario", c.nomi.nome_scenario, "--train-number", c.nomi.numero_treno};
    std::vector<std::string> a = {"decompile", (dir / set).string(), "--out", (dir / dec).string()};
    a.insert(a.end(), nomi_opzioni.begin(), nomi_opzioni.end());
    const testing::Esecuzione e = esegui(a);
    ASSERT_EQ(e.stato, kUscitaOk) << e.err;
    const fs::path linea = dir / dec / nome_descrizione_linea(c.nomi);
    const fs::path treno = dir / dec / nome_descrizione_treno(c.nomi);
    // Without --json, success prints nothing on either stream.
    EXPECT_EQ(e.out, "");
    EXPECT_EQ(e.err, "");
    // The descriptions say where they came from, and how to compile them.
    const std::string testo = read_bytes(linea);
    // rfind with position 0 tests that the text starts with the heading.
    EXPECT_EQ(testo.rfind("- Line description of the scenario " + c.nomi.nome_scenario, 0), 0u);
    EXPECT_NE(testo.find("decompiled from the folder '" + (dir / set).string() + "'"),
              std::string::npos);

    std::vector<std::string> b = {"compile", linea.string(), treno.string(), "--out",
                                  (dir / di_nuovo).string()};
    // The second compile takes the same options as the first, so the no-plan case stays without a
    // plan.
    b.insert(b.end(), c.opzioni.begin(), c.opzioni.end());
    ASSERT_EQ(esegui(b).stato, kUscitaOk);
    // The second argument of nomi_file_scenario is false only in the --no-plan case.
    for (const std::string& file :
         nomi_file_scenario(c.nomi, c.opzioni != std::vector<std::string>{"--no-plan"}))
      EXPECT_EQ(read_bytes(dir / di_nuovo / file), read_bytes(dir / set / file)) << file;
    // The line file exists after the second compile exactly when the first compile made it.
    EXPECT_EQ(fs::exists(dir / di_nuovo / nome_file_linea(c.nomi)),
              fs::exists(dir / set / nome_file_linea(c.nomi)));
  }
}

TEST(DecompileCommand, BadUseDamagedFilesAndDescriptionsInTheWay) {
  testing::ScratchDir dir;
  compila_predefinito(dir, "set");
  const std::string set = (dir / "set").string();
  const std::string dec = (dir / "dec").string();
  // guasto holds every scenario file, with one byte appended to the route file so that its length
  // is no whole number of segments.
  fs::create_directories(dir / "guasto");
  for (const std::string& f : nomi_file_scenario(nomi_predefiniti()))
    fs::copy_file(dir / "set" / f, dir / "guasto" / f);
  {
    std::ofstream(dir / "guasto" / "Tratta_Valle3_30.dat", std::ios::binary | std::ios::app) << "x";
  }
  // A route file longer than any route: a foreign file, which nothing
  // written would give back.
  fs::create_directories(dir / "lungo");
  fs::copy_file(dir / "set" / "Tratta_Valle3_30.sim", dir / "lungo" / "Tratta_Valle3_30.sim");
  {
    // A route file of zero bytes, one segment longer than the 20141 the message names as the
    // longest route; only the .sim is copied beside it.
    std::ofstream(dir / "lungo" / "Tratta_Valle3_30.dat", std::ios::binary)
        << std::string(20142 * kByteRecordPercorso, '\0');
  }
  // The cases in order: no folder, two folders, an unknown option, --out without a value, a train
  // number holding '/', a folder that does not exist, names whose files are not there, and the two
  // damaged folders.
  const struct {
    std::vector<std::string> argomenti;
    int stato;
    const char* messaggio;
  } casi[] = {
      {{"decompile"}, kUscitaUsoErrato, "decompile needs the folder of the scenario files"},
      {{"decompile", set, set}, kUscitaUsoErrato, "decompile needs the folder"},
      {{"decompile", set, "--points"}, kUscitaUsoErrato, "unknown option '--points'"},
      {{"decompile", set, "--out"}, kUscitaUsoErrato, "--out needs a value"},
      {{"decompile", set, "--train-number", "3/"}, kUscitaUsoErrato, "holds '/'"},
      {{"decompile", (dir / "nowhere").string(), "--out", dec},
       kUscitaUsoErrato,
       "there is no folder"},
      {{"decompile", set, "--scenario", "Altro", "--out", dec},
       kUscitaUsoErrato,
       "Altro_30.dat' (give --scenario and --train-number"},
      // A file that does not decode: inspect's error, nothing written.
      {{"decompile", (dir / "guasto").string(), "--out", dec},
       kUscitaFileGuasto,
       "Tratta_Valle3_30.dat: byte 80115: a route file is a whole number of 15-byte segment"},
      {{"decompile", (dir / "lungo").string(), "--out", dec},
       kUscitaFileGuasto,
       "Tratta_Valle3_30.dat: 20142 segments, more than the 20141 of the longest route"},
  };
  // Without --json, stdout stays empty. Since every case fails before writing, the output folder
  // is never made.
  for (const auto& c : casi) {
    SCOPED_TRACE(c.messaggio);
    const testing::Esecuzione e = esegui(c.argomenti);
    EXPECT_EQ(e.stato, c.stato);
    EXPECT_NE(e.err.find(c.messaggio), std::string::npos) << e.err;
    EXPECT_EQ(e.out, "");
    // The output folder is made only for descriptions to write.
    EXPECT_FALSE(fs::exists(dec));
  }

  // Descriptions already there stay, unless --force replaces them.
  fs::create_directories(dec);
  // A line description already in place blocks the run before anything is written: it keeps its
  // bytes, and the train description is not created.
  const fs::path linea = fs::path(dec) / "Tratta_Valle3_linea.txt";
  { std::ofstream(linea) << "mia"; }
  testing::Esecuzione e = esegui({"decompile", set, "--out", dec});
  EXPECT_EQ(e.stato, kUscitaUsoErrato);
  EXPECT_NE(e.err.find("already there, not replaced (give --force to replace them)"),
            std::string::npos)
      << e.err;
  EXPECT_EQ(read_bytes(linea), "mia");
  EXPECT_FALSE(fs::exists(fs::path(dec) / "Tratta_Valle3_30-.txt"));
  // With --force, both descriptions are written over whatever is there.
  e = esegui({"decompile", set, "--out", dec, "--force"});
  EXPECT_EQ(e.stato, kUscitaOk) << e.err;
  EXPECT_NE(read_bytes(linea), "mia");
}

TEST(DecompileCommand, WhatNoDescriptionGivesIsNamedOnStderrAndInJson) {
  testing::ScratchDir dir;
  compila_predefinito(dir, "set");
  // Writes 9 at the first byte of segment 100 of the route file. The descriptions give 0 there,
  // and the message names that field tipo.
  const fs::path percorso = dir / "set" / "Tratta_Valle3_30.dat";
  std::string byte = read_bytes(percorso);
  byte[100 * kByteRecordPercorso] = 9;
  { std::ofstream(percorso, std::ios::binary | std::ios::trunc) << byte; }
  const std::string dec = (dir / "dec").string();

  // The descriptions are still written, yet the status reports that compile would not give the
  // same files.
  testing::Esecuzione e = esegui({"decompile", (dir / "set").string(), "--out", dec});
  EXPECT_EQ(e.stato, kUscitaNonIdentico);
  EXPECT_NE(e.err.find("Tratta_Valle3_30.dat: segment 100 (at 5000 m): tipo is 9 in the file, "
                       "the descriptions give 0"),
            std::string::npos)
      << e.err;
  EXPECT_NE(e.err.find("the descriptions are written, but compile makes 1 field(s) of the files "
                       "otherwise"),
            std::string::npos)
      << e.err;
  EXPECT_TRUE(fs::exists(fs::path(dec) / "Tratta_Valle3_linea.txt"));
  EXPECT_TRUE(fs::exists(fs::path(dec) / "Tratta_Valle3_30-.txt"));

  // --force is needed now because the first run left the descriptions in place.
  e = esegui({"decompile", (dir / "set").string(), "--out", dec, "--force", "--json"});
  EXPECT_EQ(e.stato, kUscitaNonIdentico);
  const nlohmann::json j = nlohmann::json::parse(e.out);
  EXPECT_EQ(j["exit_status"], kUscitaNonIdentico);
  EXPECT_EQ(j["files"],
            nlohmann::json::array({"Tratta_Valle3_linea.txt", "Tratta_Valle3_30-.txt"}));
  ASSERT_EQ(j["differences"].size(), 1u);
  EXPECT_EQ(j["differences_count"], 1);
  EXPECT_EQ(j["differences"][0]["record"], "segment 100 (at 5000 m)");
  EXPECT_EQ(j["differences"][0]["field"], "tipo");
  // in_file and written are JSON strings, not numbers.
  EXPECT_EQ(j["differences"][0]["in_file"], "9");
  EXPECT_EQ(j["differences"][0]["written"], "0");
  EXPECT_TRUE(j["error"].is_null());

  // Every outcome is one JSON object, bad use included.
  e = esegui({"decompile", "--json"});
  EXPECT_EQ(e.stato, kUscitaUsoErrato);
  const nlohmann::json u = nlohmann::json::parse(e.out);
  EXPECT_EQ(u["exit_status"], kUscitaUsoErrato);
  EXPECT_TRUE(u["files"].empty());
  EXPECT_NE(u["error"].get<std::string>().find("needs the folder"), std::string::npos);
}

}  // namespace tratta
