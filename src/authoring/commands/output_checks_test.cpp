/*
 * Runs whole subcommands in scratch folders to show that an input that is an output, a too-long
 * output name or a file in the way stops the run with bad use and leaves the folder exactly as it
 * was. Each case snapshots the folder with contenuto before the run and compares it afterwards.
 * Other cases show what is allowed: a line file that is not written, missing output folders,
 * --force over edited files, and why a description cannot be read.
 */
#include "authoring/commands/output_checks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "authoring/outcome/stato_uscita.h"
#include "emitter/documents.h"
#include "testing/descriptions.h"
#include "testing/scratch_dir.h"
#include "testing/subcommand.h"

namespace tratta {

namespace {

namespace fs = std::filesystem;
using testing::linea;
using testing::treno;

using testing::esegui;
using testing::Esecuzione;

/// Every file under `cartella` with its bytes (a folder's lock file aside).
std::map<std::string, std::string> contenuto(const fs::path& cartella) {
  // Keys are paths relative to the folder, so a snapshot taken before and one taken after can be
  // compared directly.
  std::map<std::string, std::string> out;
  // The lock file is skipped, so a run taking the folder's lock does not show up as a change.
  for (const auto& e : fs::recursive_directory_iterator(cartella))
    if (e.path().filename() != platform::kLockFileName)
      out[e.path().lexically_relative(cartella).string()] =
        e.is_directory() ? "<folder>" : testing::read_bytes(e.path());
  return out;
}

}  // namespace

// Each case names the files so that an input collides with an output, with an output's temporary,
// or with the other input, directly or through a link.
TEST(OutputChecks, AnInputThatIsAnOutputIsRefusedWithNothingWritten) {
  struct Case {
    const char* nome;
    const char* linea;  // where the line description stands in the folder
    const char* treno;
    const char* collegamento;  // made beside: "hard NAME" or "sym NAME" to the line description
    std::vector<std::string> extra;
    const char* perche;
  } cases[] = {
      {"line description at the line file's name", "Tratta_Valle3_linea.dat", "t.txt", "", {},
       "the line description '"},
      {"train description at the train file's name", "l.txt", "Tratta_Valle3_30.sim", "", {},
       "the train description '"},
      {"other scenario name", "Prova_7.dat", "t.txt", "",
       {"--scenario", "Prova", "--train-number", "7"}, "is the file '"},
      {"the same description twice", "l.txt", "l.txt", "", {}, "is the same file as"},
      {"route file a second name of the line description", "l.txt", "t.txt",
       "hard Tratta_Valle3_30.dat", {}, "is the file '"},
      {"train description a second name of the line description", "l.txt", "t2.txt",
       "hard t2.txt", {}, "is the same file as"},
#ifndef _WIN32
      {"train file a link to the line description", "l.txt", "t.txt",
       "sym Tratta_Valle3_30.sim", {}, "is the file '"},
#endif
      {"a temporary's name", "Tratta_Valle3_30.sim.tratta-0123456789abcdef.tmp", "t.txt", "", {},
       "has the name of a temporary file"},
  };
  for (const Case& c : cases) {
    testing::ScratchDir d;
    testing::write_bytes(d / c.linea, linea(""));
    const std::string collegamento = c.collegamento;
    // The train file is written only when it is not the line file itself and the link will not
    // create it; for example, "hard t2.txt" ends with "t2.txt", so the link makes t2.txt.
    if (std::string(c.treno) != c.linea && !collegamento.ends_with(c.treno))
      testing::write_bytes(d / c.treno, treno(""));
    // substr(5) drops "hard " and substr(4) drops "sym ", leaving the link's name in the folder.
    if (collegamento.starts_with("hard ")) fs::create_hard_link(d / c.linea, d / collegamento.substr(5));
    if (collegamento.starts_with("sym ")) fs::create_symlink(d / c.linea, d / collegamento.substr(4));
    // Taken after the links are made, so only what the run itself writes would differ.
    const auto prima = contenuto(d.path());
    std::vector<std::string> a = {"compile", (d / c.linea).string(), (d / c.treno).string(),
                                  "--out", d.path().string(), "--json"};
    a.insert(a.end(), c.extra.begin(), c.extra.end());
    Esecuzione e = esegui(a);
    // The exit status, the reason on stderr, exit_status 2 in the JSON, and an unchanged folder
    // are all checked for every case.
    EXPECT_EQ(e.stato, kUscitaUsoErrato) << c.nome << "\n" << e.err;
    EXPECT_NE(e.err.find(c.perche), std::string::npos) << c.nome << "\n" << e.err;
    EXPECT_NE(e.out.find("\"exit_status\": 2"), std::string::npos) << c.nome;
    EXPECT_EQ(contenuto(d.path()), prima) << c.nome;
  }
}

// With --no-plan the line file is not among the outputs, so a line description bearing its name is
// read and left intact.
TEST(OutputChecks, ALineFileNotWrittenMayBeTheLineDescription) {
  testing::ScratchDir d;
  testing::write_bytes(d / "Tratta_Valle3_linea.dat", linea(""));
  testing::write_bytes(d / "t.txt", treno(""));
  Esecuzione e = esegui({"compile", (d / "Tratta_Valle3_linea.dat").string(),
                         (d / "t.txt").string(), "--out", d.path().string(), "--no-plan"});
  EXPECT_EQ(e.stato, kUscitaOk) << e.err;
  EXPECT_EQ(testing::read_bytes(d / "Tratta_Valle3_linea.dat"), linea(""));
}

TEST(OutputChecks, NamesTooLongWithTheTemporarySuffixAreBadUse) {
  testing::ScratchDir d;
  testing::write_bytes(d / "l.txt", linea(""));
  testing::write_bytes(d / "t.txt", treno(""));
  const fs::path nuova = d / "nuova";
  // 240 + "_linea.dat" fits a name of 255 bytes; its temporary does not.
  for (size_t lunghezza : {size_t{240}, size_t{300}}) {
    Esecuzione e = esegui({"compile", (d / "l.txt").string(), (d / "t.txt").string(), "--out",
                           nuova.string(), "--scenario", std::string(lunghezza, 'S')});
    EXPECT_EQ(e.stato, kUscitaUsoErrato) << e.err;
    EXPECT_NE(e.err.find("is too long for its folder"), std::string::npos) << e.err;
    // The check runs before the output folder is made, so a refused run creates nothing.
    EXPECT_FALSE(fs::exists(nuova));
  }
#ifndef _WIN32
  // Just short enough, temporary included. (Windows would refuse the whole
  // path, longer than its 260 characters.)
  const std::string nome(255 - 28 - std::string("_linea.dat").size(), 'S');
  // 255 - 28 - 10 gives 217 bytes, so the name with "_linea.dat" and a 28-byte suffix reaches
  // exactly 255, the greatest that fits.
  Esecuzione e = esegui({"compile", (d / "l.txt").string(), (d / "t.txt").string(), "--out",
                         nuova.string(), "--scenario", nome});
  EXPECT_EQ(e.stato, kUscitaOk) << e.err;
  EXPECT_TRUE(fs::exists(nuova / (nome + "_linea.dat")));
#endif
}

TEST(OutputChecks, MissingFoldersAreMadeWithTheirParents) {
  testing::ScratchDir d;
  testing::write_bytes(d / "l.txt", linea(""));
  testing::write_bytes(d / "t.txt", treno(""));
  // Three levels of folders are missing here; the run must make every one of them.
  Esecuzione c = esegui({"compile", (d / "l.txt").string(), (d / "t.txt").string(), "--out",
                         (d / "a" / "b" / "c").string()});
  EXPECT_EQ(c.stato, kUscitaOk) << c.err;
  EXPECT_TRUE(fs::exists(d / "a" / "b" / "c" / "Tratta_Valle3_30.dat"));
  // emit is checked as well, so both subcommands make missing folders.
  Esecuzione e = esegui({"emit", (d / "x" / "y").string()});
  EXPECT_EQ(e.stato, kUscitaOk) << e.err;
  EXPECT_EQ(testing::read_bytes(d / "x" / "y" / "Tratta_Valle3_30_note.txt"),
            componi_documento(righe_note()));
}

TEST(OutputChecks, EmitOverAnEditedFileNeedsForce) {
  testing::ScratchDir d;
  ASSERT_EQ(esegui({"emit", d.path().string()}).stato, kUscitaOk);
  const std::string modificato = linea("pendenza, 500, 3\r\n");
  testing::write_bytes(d / "Tratta_Valle3_linea.txt", modificato);
  const auto prima = contenuto(d.path());

  // The folder now holds an emitted file that has been edited, so a second emit without --force
  // must refuse.
  Esecuzione e = esegui({"emit", d.path().string()});
  EXPECT_EQ(e.stato, kUscitaUsoErrato);
  // Every file in the way is named.
  for (const auto& [nome, bytes] : prima)
    EXPECT_NE(e.err.find(nome), std::string::npos) << nome << "\n" << e.err;
  EXPECT_NE(e.err.find("--force"), std::string::npos) << e.err;
  EXPECT_EQ(contenuto(d.path()), prima);

  // One file in the way is enough, and nothing else is written.
  testing::ScratchDir altra;
  testing::write_bytes(altra / "Tratta_Valle3_30_note.txt", "my notes");
  e = esegui({"emit", altra.path().string()});
  EXPECT_EQ(e.stato, kUscitaUsoErrato);
  EXPECT_NE(e.err.find("Tratta_Valle3_30_note.txt"), std::string::npos) << e.err;
  // Only the note file written beforehand is in the folder, so emit wrote none of its other files.
  EXPECT_EQ(contenuto(altra.path()).size(), 1u);

  e = esegui({"emit", "--force", d.path().string()});
  EXPECT_EQ(e.stato, kUscitaOk) << e.err;
  // With --force the edited file is overwritten with the document as emit composes it.
  EXPECT_EQ(testing::read_bytes(d / "Tratta_Valle3_linea.txt"), componi_documento(righe_linea()));
}

TEST(OutputChecks, ADescriptionThatCannotBeReadSaysWhy) {
  testing::ScratchDir d;
  testing::write_bytes(d / "t.txt", treno(""));
  fs::create_directory(d / "cartella");
  std::error_code ec;
  // The link points to itself; ec records a failure to make it, where symbolic links cannot be
  // created.
  fs::create_symlink("anello", d / "anello", ec);
  struct Case {
    fs::path linea;
    const char* perche;
  } cases[] = {
      {d / "assente.txt", "assente.txt': there is no such file"},
      {d / "cartella", "cartella': it is a folder"},
      // A link to itself is named as such, not as a missing file.
      {ec ? d / "cartella" : d / "anello", ec ? "cartella': it is a folder"
                                              : "anello': Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    Esecuzione e = esegui({"compile", c.linea.string(), (d / "t.txt").string(), "--out",
                           (d / "out").string()});
    EXPECT_EQ(e.stato, kUscitaUsoErrato);
    EXPECT_NE(e.err.find(c.perche), std::string::npos) << e.err;
  }
}

}  // namespace tratta
