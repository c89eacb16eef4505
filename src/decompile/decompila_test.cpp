// The way back from the compiled files: the descriptions that decompile
// writes compile into the same files, byte for byte, for the built-in
// scenario, the benchmark's 1,000,000 m route, every damaged copy of the
// built-in descriptions that compiles (those written as far as read after
// a diagnostic told back or named), and small scenarios that reach each
// corner of the format; files that no description gives are named where
// they differ.
#include "decompile/decompila.h"

#include <gtest/gtest.h>

#include <random>

#include "compile/memorizza_percorso.h"
#include "emitter/documents.h"
#include "model/file_linea.h"
#include "model/file_percorso.h"
#include "model/file_treno.h"
#include "percorso_lungo.h"
#include "testing/descriptions.h"
#include "testing/mutazioni.h"

namespace tratta {

namespace {

using testing::linea;
using testing::treno;

/// A compile in memory: the model and its diagnostic.
struct Compilato {
  RouteModel m;
  int codice = 0;
  bool scrivibile = false;
};

Compilato compila(const std::string& l, const std::string& t, bool planimetria,
                  const NomiScenario& nomi = nomi_predefiniti()) {
  Compilato c;
  c.m.nomi = nomi;
  MemoryDescriptions d(nome_descrizione_linea(nomi), l, nome_descrizione_treno(nomi), t);
  EsitoCompilazione esito;
  memorizza_percorso(c.m, planimetria ? 1 : 0, d, esito);
  c.codice = esito.diagnosi.codice_errore;
  c.scrivibile = esito.scrivibile();
  return c;
}

/// The three files of a compile; no line file without the plan.
struct FileScenario {
  std::string linea, treno, percorso;
  bool operator==(const FileScenario&) const = default;
};

FileScenario file_di(const RouteModel& m, bool planimetria) {
  return {planimetria ? codifica_file_linea(m.planimetria) : "", codifica_file_treno(m),
          codifica_file_percorso(m)};
}

/// The curves of a line file, walked a piece at a time as decompile walks
/// it.
CurveRecuperate curve_di(const std::string& file) {
  RecuperoCurve r;
  const EsitoScorrimento e = scorri_file_linea(
      file.size(),
      [&](uint64_t offset, char* into, size_t n) {
        std::copy_n(file.data() + offset, n, into);
        return true;
      },
      [&](const ElementoPlanimetria* x, const ElementoPlanimetria* y, size_t n) {
        r.metri(x, y, n);
      });
  EXPECT_EQ(e, EsitoScorrimento::kLetto);
  return std::move(r).fine();
}

/// The files as decompile reads them back.
ScenarioCompilato letto(const FileScenario& f, const NomiScenario& nomi) {
  ScenarioCompilato s;
  s.nomi = nomi;
  s.segmenti = decodifica_file_percorso(f.percorso, "percorso").valore;
  s.voci = decodifica_file_treno(f.treno, "treno").valore;
  s.byte_percorso = f.percorso.size();
  s.byte_treno = f.treno.size();
  if (!f.linea.empty()) s.byte_linea = f.linea.size();
  return s;
}

void nessuna_differenza(const Decompilato& d) {
  for (const Differenza& x : d.confronto.differenze)
    ADD_FAILURE() << x.file << ": " << x.record << ": " << x.campo << " " << x.nel_file << " -> "
                  << x.scritto;
  EXPECT_EQ(d.confronto.diagnosi.codice_errore, 0)
      << "line " << d.confronto.diagnosi.riga << " of " << d.confronto.diagnosi.file;
  EXPECT_EQ(d.confronto.errore_fatale, 0);
}

/// Compiles the pair, decompiles its files, compiles the descriptions that
/// came out: the same three files, byte for byte.
void giro(const std::string& l, const std::string& t, bool planimetria,
          const NomiScenario& nomi = nomi_predefiniti()) {
  const Compilato c = compila(l, t, planimetria, nomi);
  ASSERT_EQ(c.codice, 0);
  ASSERT_TRUE(c.scrivibile);
  const FileScenario f = file_di(c.m, planimetria);
  const std::optional<CurveRecuperate> curve =
      planimetria ? std::optional(curve_di(f.linea)) : std::nullopt;
  const Decompilato d = decompila(letto(f, nomi), curve, "cartella");
  nessuna_differenza(d);
  const Compilato di_nuovo = compila(d.linea, d.treno, planimetria, nomi);
  EXPECT_EQ(di_nuovo.codice, 0);
  EXPECT_TRUE(file_di(di_nuovo.m, planimetria) == f);
}

TEST(Decompile, BuiltInScenarioRoundTrips) {
  const std::string l = componi_documento(righe_linea());
  const std::string t = componi_documento(righe_treno());
  for (bool planimetria : {true, false}) {
    giro(l, t, planimetria);
    // Other names give other route codes.
    giro(l, t, planimetria, {"Valle_Alvena", "7"});
  }
}

TEST(Decompile, LongRouteRoundTrips) {
  const bench::PercorsoGenerato g = bench::genera_percorso_lungo();
  giro(g.linea, g.treno, true);
  giro(g.linea, g.treno, false);
}

// Small scenarios, each reaching a corner of what the files hold: what a
// station's mark hides, stretches and values at the row's ends, signals
// whose approach marks overwrite each other, slowdowns with everything the
// finishing pass adds around them, values that wrap.
struct CasoGiro {
  const char* nome;
  std::string corpo_linea;
  std::string corpo_treno;
  std::string intestazione = "";
};

const CasoGiro kCasiGiro[] = {
    {"a station's mark over a signal with a time, and over one without", "",
     "segnale, 5200, 2,4,1,0,3, 2,2,0,0, 150\r\nsegnale, 9200, 1,4,1,0,0, 1,3,1,0,0\r\n"
     "stazione, 5000, 2, 600, 0,0,0, 1,1,0, 4,1,1, 0, 0,0,0, PRIMA\r\n"
     "stazione, 9000, 12, 600, 0,0,0, 1,1,0, 4,1,1, 0, 0,0,0, SECONDA\r\n"},
    {"a station's mark over a sign, an indicator and a slowdown's warning",
     "cartello_indicatore, 5200, (NASCOSTO)\r\ncartello_indicatore, 5600, (VISTO)\r\n"
     "indicatori_vmax, 9200, 85,90,95,1, 80,85,90,2\r\n",
     "rallentamento, 14400, 60, 500, 3, 1, 7\r\n"
     "stazione, 5000, 2, 600, 0,0,0, 1,1,0, 4,1,1, 0, 0,0,0, PRIMA\r\n"
     "stazione, 9000, 2, 600, 0,0,0, 1,1,0, 4,1,1, 0, 0,0,0, SECONDA\r\n"
     "stazione, 13000, 2, 600, 0,0,0, 1,1,0, 4,1,1, 0, 0,0,0, TERZA\r\n"},
    {"montagna stretches side by side, out of step and of every class",
     "montagna, 1000, 2000, 12\r\nmontagna, 0, 0, 0\r\nmontagna, 2000, 3000, 11\r\n"
     "montagna, 3000, 3600, 13\r\nmontagna, 4000, 4400, 1\r\nmontagna, 5000, 5300, 200\r\n"
     "cartello_indicatore, 1100, (GALLERIA)\r\n",
     ""},
    {"running values to the row's last segment, and one segment long",
     "pendenza, 0, -100\r\npendenza, 3000, 155\r\npendenza, 3000, 4\r\npendenza, 16900, 7\r\n"
     "pendenza, 16900, -3\r\npendenza, 16900, 12\r\n",
     "velocita, 0, 1275\r\nvelocita, 16900, 5\r\nvelocita, 16900, 10\r\n"
     "aderenza, 0, 300\r\naderenza, 500, 7\r\naderenza, 16900, 1\r\n"},
    {"mileage changes in any order, flags and all", "", "",
     "progressiva chilometrica tre, 1000, 5000, 1\r\nprogressiva chilometrica uno, 3000, 700, 2\r\n"
     "progressiva chilometrica due, 2000, 9050, 0\r\nripetizione segnali 4 codici, 500, 9000\r\n"
     "sfondo uno, -7\r\nsfondo tre, 99999\r\n"},
    {"signals close enough for their approach marks to overwrite each other", "",
     "segnale, 3000, 2,4,0,0,0, 2,2,0,0, 0\r\nsegnale, 3100, 1,4,1,0,0, 1,3,1,0, 50\r\n"
     "segnale, 3200, 2,3,4,0,0, 2,3,1,0, 300\r\nsegnale, 3150, 0,1,0,0,9, 1,1,0,0,0\r\n"
     "segnale, 100, 2,2,3,0,0, 2,2,1,0,0\r\n"
     "stazione, 3400, 2, 400, 0,0,0, 1,1,0, 4,1,1, 0, 0,0,0, VICINA\r\n"},
    {"slowdowns with warnings, pre-warnings, a value, and the pass's abatements", "",
     "segnale, 3950, 2,4,0,0,0, 2,1,0,0,0\r\nsegnale, 4050, 2,4,0,0,0, 2,1,0,0,0\r\n"
     "rallentamento, 5500, 60, 800, 2, 1, 9\r\nsegnale, 6500, 2,4,0,0,0, 2,1,0,0,0\r\n"
     "rallentamento, 1000, 90, 300, 0, 1, 0\r\nrallentamento, 8000, 120, 500, 0, 0, 0\r\n"
     "abbattimento codice, 5200, 180\r\nabbattimento codice, 5950, 180\r\n"
     "abbattimento codice, 9900, 180\r\n"},
    {"abatements of every value, stations of every kind, texts that need quotes",
     "cartello_indicatore, 700, \"(A, B)\"\r\ncartello indicatore, 900, (TRE)   \r\n",
     "abbattimento codice, 2000, 0\r\nabbattimento codice, 2100, -5\r\n"
     "abbattimento codice, 2200, 40000\r\nabbattimento codice, 2300, 70000\r\n"
     "stazione, 1000, 8, 500, 1,1,1, 4,1,0, 2,1,1, 1, 7,7,0, \"  PRIMA, E BELLA\"\r\n"
     "stazione, 3000, 5, 500, 0,0,1, -4,1,9, 2,1,1, 0, 25,61,61, \r\n"
     "stazione, 5000, 2, 600, 0,1,1, 1,1,0, 4,1,1, 0, 0,0,0, CON MAR\r\n"
     "stazione, 7000, 26, 300, 1,1,1, 1,1,0, 4,1,1, 0, 0,0,0, BIVIO\r\n"
     "stazione, 9000, 7, 400, 0,0,0, 1,1,0, 4,1,1, 0, 0,0,0, S`ETTIMA\r\n"
     "numero vetture, 3\r\npercentuale massa frenata, -1\r\nsabbia, -300\r\n"
     "orologio, 23, 59, 59\r\n"},
};

TEST(Decompile, SmallScenariosRoundTrip) {
  for (const CasoGiro& c : kCasiGiro) {
    SCOPED_TRACE(c.nome);
    const std::string l = linea(c.corpo_linea, 10000, c.intestazione);
    const std::string t = treno("velocita, 0, 100\r\naderenza, 0, 80\r\n" + c.corpo_treno);
    for (bool planimetria : {true, false}) giro(l, t, planimetria);
  }
}

// Files that no description gives: each field named with its value in the
// file and what the descriptions give instead, the rest told as ever.
TEST(Decompile, WhatNoDescriptionGivesIsNamed) {
  Compilato c = compila(componi_documento(righe_linea()), componi_documento(righe_treno()), true);
  const FileScenario f = file_di(c.m, true);
  const int64_t ultimo = static_cast<int64_t>(c.m.segmenti.size()) - 1;
  struct Caso {
    const char* caso;
    FileScenario file;
    Differenza attesa;
  };
  std::vector<Caso> casi;
  {
    FileScenario g = f;
    g.percorso[100 * kByteRecordPercorso] = 9;
    casi.push_back({"an event code no record places",
                    g,
                    {nome_file_percorso(c.m.nomi), "segment 100 (at 5000 m)", "tipo", "9", "0"}});
  }
  {
    FileScenario g = f;
    g.percorso[static_cast<size_t>(ultimo) * kByteRecordPercorso] = kIndicatoreVmax;
    casi.push_back(
        {"an indicator on the last segment, past a record's reach",
         g,
         {nome_file_percorso(c.m.nomi),
          "segment " + std::to_string(ultimo) + " (at " + std::to_string(ultimo * 50) + " m)",
          "tipo", "6", "0"}});
  }
  {
    RouteModel m = c.m;
    m.voci[1].nome = "VAL\"DALBA, C";
    FileScenario g = f;
    g.treno = codifica_file_treno(m);
    casi.push_back(
        {"a name with a quote that must be quoted",
         g,
         {nome_file_treno(c.m.nomi), "slot 1", "nome", "'VAL\"DALBA, C'", "'VAL'DALBA, C'"}});
  }
  {
    FileScenario g = f;
    // The last byte of metre 2000's value on axis 0.
    g.linea[8 + 10 * (2000 - 2) + 9] ^= 1;
    casi.push_back({"a point of the plan no curve draws",
                    g,
                    {nome_file_linea(c.m.nomi), "metre 2000", "point", "", ""}});
  }
  for (const Caso& k : casi) {
    SCOPED_TRACE(k.caso);
    const Decompilato d = decompila(letto(k.file, c.m.nomi), curve_di(k.file.linea), "cartella");
    EXPECT_EQ(d.confronto.diagnosi.codice_errore, 0);
    ASSERT_EQ(d.confronto.differenze.size(), 1u);
    const Differenza& x = d.confronto.differenze[0];
    EXPECT_EQ(x.file, k.attesa.file);
    EXPECT_EQ(x.record, k.attesa.record);
    EXPECT_EQ(x.campo, k.attesa.campo);
    if (!k.attesa.nel_file.empty()) {
      EXPECT_EQ(x.nel_file, k.attesa.nel_file);
      EXPECT_EQ(x.scritto, k.attesa.scritto);
    }
    EXPECT_FALSE(d.identico());
    // The descriptions say so at their top.
    EXPECT_NE(d.linea.find("but for 1 field(s)"), std::string::npos);
  }
}

// Every damaged copy of the built-in descriptions (the reader's mutation
// generator, the same seed) whose compile writes its files, with the plan
// and without. Without a diagnostic they round-trip; after one (the files
// --partial writes, as far as the descriptions were read) decompile's word
// holds: no difference named when the files come back byte for byte, and
// some when they do not (a plan cut short, a station's slot filled without
// its mark: what no description read to its end leaves), the descriptions
// written compiling without a diagnostic either way. The plan of a copy
// whose line description was not damaged and compiles is the built-in one,
// told once; a plan is compared as the model that writes the line file
// holds it (its metres and stretches), the other files byte for byte.
// Under the sanitizers every eighth pair of copies (a damaged line, a
// damaged train), and of those written after a diagnostic every fourth
// pair here, every thirty-second there, which keeps the suite's time.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kOgniQuante = 8;
constexpr int kOgniQuanteParziali = 32;
#else
constexpr int kOgniQuante = 1;
constexpr int kOgniQuanteParziali = 4;
#endif

bool stessa_planimetria(const Planimetria& a, const Planimetria& b) {
  if (a.dimensionata() != b.dimensionata() || a.seminata() != b.seminata() ||
      a.metri_totali() != b.metri_totali() || a.prossimo() != b.prossimo() ||
      a.tratti().size() != b.tratti().size())
    return false;
  for (size_t k = 0; k < a.tratti().size(); ++k)
    if (a.tratti()[k].fino != b.tratti()[k].fino || a.tratti()[k].kappa != b.tratti()[k].kappa)
      return false;
  return true;
}

TEST(Decompile, DamagedBuiltInPairsRoundTripOrNameWhatDiffers) {
  const std::string linea_predefinita = componi_documento(righe_linea());
  const std::string treno_predefinito = componi_documento(righe_treno());
  std::mt19937 rng(20261210);
  std::optional<std::pair<std::string, CurveRecuperate>> predefinito;
  int giri = 0, parziali = 0, parziali_tornati = 0;
  for (int i = 0; i < 3000; ++i) {
    const bool danneggia_linea = i % 2 == 0;
    const std::string l =
        danneggia_linea ? testing::danneggia(linea_predefinita, rng) : linea_predefinita;
    const std::string t =
        danneggia_linea ? treno_predefinito : testing::danneggia(treno_predefinito, rng);
    // A damaged line and a damaged train in each pair of copies sampled.
    if (i / 2 % kOgniQuante != 0) continue;
    for (bool planimetria : {true, false}) {
      const Compilato c = compila(l, t, planimetria);
      if (!c.scrivibile) continue;
      const bool parziale = c.codice != 0;
      if (parziale && i / 2 % kOgniQuanteParziali != 0) continue;
      SCOPED_TRACE("copy " + std::to_string(i) + (planimetria ? " with" : " without") +
                   " the plan" + (parziale ? ", written as far as read" : ""));
      FileScenario f{"", codifica_file_treno(c.m), codifica_file_percorso(c.m)};
      std::optional<CurveRecuperate> curve;
      if (planimetria) {
        if (l != linea_predefinita || parziale) {
          f.linea = codifica_file_linea(c.m.planimetria);
          curve = curve_di(f.linea);
        } else {
          if (!predefinito) {
            std::string file = codifica_file_linea(c.m.planimetria);
            CurveRecuperate cr = curve_di(file);
            predefinito.emplace(std::move(file), std::move(cr));
          }
          f.linea = predefinito->first;
          curve = predefinito->second;
        }
      }
      const Decompilato d = decompila(letto(f, nomi_predefiniti()), curve, "cartella");
      const Compilato di_nuovo = compila(d.linea, d.treno, planimetria);
      EXPECT_EQ(di_nuovo.codice, 0);
      const bool tornati = codifica_file_treno(di_nuovo.m) == f.treno &&
                           codifica_file_percorso(di_nuovo.m) == f.percorso &&
                           stessa_planimetria(di_nuovo.m.planimetria, c.m.planimetria);
      if (!parziale) {
        ++giri;
        nessuna_differenza(d);
        EXPECT_TRUE(tornati);
      } else {
        ++parziali;
        parziali_tornati += tornati;
        EXPECT_EQ(d.confronto.numero_differenze == 0, tornati);
        EXPECT_EQ(d.confronto.diagnosi.codice_errore, 0);
      }
      if (HasFailure()) return;
    }
  }
  // Most copies still compile, and most of those written after a
  // diagnostic come back: the test reaches many of each.
  EXPECT_GT(giri, 1000 / kOgniQuante);
  EXPECT_GT(parziali, 1000 / kOgniQuanteParziali);
  EXPECT_GT(parziali_tornati, parziali / 2) << parziali;
}

}  // namespace

}  // namespace tratta

