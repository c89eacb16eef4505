#include "decompile/description_writer.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <span>
#include <string_view>

#include "emitter/document_writer.h"
#include "emitter/legende.h"

namespace tratta {

namespace {

/// A section of a description: its heading and the records under it, in
/// the order the built-in descriptions have them.
struct Sezione {
  std::string_view titolo;
  TipoRecord tipo;
};

constexpr Sezione kSezioniLinea[] = {
    {"[pendenze]", TipoRecord::kPendenza},
    {"[curve]", TipoRecord::kCurva},
    {"[cartelli]", TipoRecord::kIndicatoriVmax},
    {"[montagne]", TipoRecord::kMontagna},
    {"[indicazioni]", TipoRecord::kCartelloIndicatore},
};

constexpr Sezione kSezioniTreno[] = {
    {"[aderenze]", TipoRecord::kAderenza}, {"[vel_limite]", TipoRecord::kVelocita},
    {"[stazioni]", TipoRecord::kStazione}, {"[rallentamenti]", TipoRecord::kRallentamento},
    {"[segnali]", TipoRecord::kSegnale},   {"[codici]", TipoRecord::kAbbattimento},
};

/// Appends `v` to `out`, right-aligned in `larghezza` characters.
void numero(std::string& out, int64_t v, size_t larghezza = 0) {
  char buf[24];
  const char* fine = std::to_chars(buf, buf + sizeof buf, v).ptr;
  const size_t n = static_cast<size_t>(fine - buf);
  if (n < larghezza) out.append(larghezza - n, ' ');
  out.append(buf, n);
}

/// Appends the text field as the reader reads it back: as it is, or
/// quoted where a comma, a line end, leading blanks or a quote first would
/// cut it.
void campo_testo(std::string& out, std::string_view t) {
  const bool virgolette = t.find_first_of(",\r\n") != std::string_view::npos ||
                          (!t.empty() && (t.front() == ' ' || t.front() == '"'));
  if (!virgolette) {
    out += t;
    return;
  }
  // A quote inside a quoted text would end it: it becomes an apostrophe,
  // and the compile names the difference.
  out += '"';
  const size_t da = out.size();
  out += t;
  std::replace(out.begin() + static_cast<std::ptrdiff_t>(da), out.end(), '"', '\'');
  out += '"';
}

/// Appends the keyword and the numbers, each after a comma and `blank`
/// blanks.
void spaziata(std::string& out, std::string_view chiave, const NumeriRecord& numeri, size_t blank) {
  out += chiave;
  for (int64_t v : numeri) {
    out += ',';
    out.append(blank, ' ');
    numero(out, v);
  }
}

/// Appends the keyword and the numbers, each after a comma and right-aligned
/// in its column's width (the built-in rows of fixed layout).
void in_colonna(std::string& out, std::string_view chiave, const NumeriRecord& numeri,
                std::initializer_list<size_t> larghezze) {
  out += chiave;
  size_t i = 0;
  for (size_t l : larghezze) {
    if (i >= numeri.size()) break;
    out += ',';
    numero(out, numeri[i++], l);
  }
}

/// Appends the record's line, without its end.
void riga(std::string& out, const RecordDescrizione& rec) {
  const std::string_view chiave =
      rec.chiave.empty() ? kTabellaRecord[static_cast<size_t>(rec.tipo)].nome : rec.chiave;
  const NumeriRecord& v = rec.numeri;
  // The blanks after each comma of a record of spaced layout.
  auto spazi = [&](std::initializer_list<size_t> blank) {
    out += chiave;
    size_t i = 0;
    for (size_t b : blank) {
      if (i >= v.size()) break;
      out += ',';
      out.append(b, ' ');
      numero(out, v[i++]);
    }
  };
  switch (rec.tipo) {
    case TipoRecord::kPendenza:
      return spazi({2, 3});
    case TipoRecord::kCurva:
    case TipoRecord::kIndicatoriVmax:
    case TipoRecord::kRallentamento:
      return spaziata(out, chiave, v, 2);
    case TipoRecord::kMontagna:
      return spazi({3, 2, 2});
    case TipoRecord::kCartelloIndicatore:
      spazi({2});
      out += ",   ";
      return campo_testo(out, rec.testo.value_or(""));
    case TipoRecord::kAderenza:
      return spazi({3, 4});
    case TipoRecord::kVelocita:
      return in_colonna(out, chiave, v, {8, 6});
    case TipoRecord::kStazione:
      in_colonna(out, chiave, v, {8, 3, 5, 3, 2, 2, 3, 1, 1, 3, 1, 1, 5, 4, 2, 2});
      out += ", ";
      return campo_testo(out, rec.testo.value_or(""));
    case TipoRecord::kSegnale:
      return in_colonna(out, chiave, v, {8, 4, 2, 2, 3, 2, 5, 3, 1, 1, 2});
    case TipoRecord::kAbbattimento:
      return spazi({1, 0});
    default:
      return spaziata(out, chiave, v, 4);
  }
}

/// A description as it is written, with the line it has reached, counted
/// as the reader counts them (CR LF, LF or CR, inside a quoted text too).
struct Testo {
  DescrizioneScritta d;
  int riga = 1;

  void aggiungi(std::string_view r) {
    d.testo += r;
    fine_riga(r);
  }
  /// Record `i` of the description, on the line it stands on.
  void aggiungi(const std::vector<RecordDescrizione>& record, size_t i) {
    d.riga_di[i] = riga;
    const size_t da = d.testo.size();
    tratta::riga(d.testo, record[i]);
    fine_riga(std::string_view(d.testo).substr(da));
  }

 private:
  /// The line `r` just appended ended; the lines a quoted text in it held
  /// counted too.
  void fine_riga(std::string_view r) {
    if (r.find_first_of("\r\n") != std::string_view::npos)
      for (size_t i = 0; i < r.size(); ++i)
        if (r[i] == '\n' || (r[i] == '\r' && (i + 1 == r.size() || r[i + 1] != '\n'))) ++riga;
    d.testo += kFineRiga;
    ++riga;
  }
};

/// The preamble: the comment on where the description came from, then the
/// lines the built-in descriptions have before their data.
Testo preambolo(const Provenienza& da, size_t record) {
  Testo out;
  out.d.riga_di.assign(record, 0);
  // Room for the records as they are laid out, few as long as a station.
  out.d.testo.reserve(1024 + 48 * record);
  for (const std::string& r : da.righe) out.aggiungi("- " + testo_per_preambolo(r));
  out.aggiungi("");
  out.aggiungi("inizio dati");
  out.aggiungi("     ");
  out.aggiungi("[generale]");
  return out;
}

/// The records of `record` after the general ones, under their headings:
/// a heading where the kind of record changes, and the headings with no
/// record at all where they stand among the others.
void corpo(Testo& out, const std::vector<RecordDescrizione>& record, size_t primo,
           std::span<const Sezione> sezioni) {
  auto sezione_di = [&](TipoRecord t) -> size_t {
    for (size_t s = 0; s < sezioni.size(); ++s)
      if (sezioni[s].tipo == t) return s;
    return sezioni.size();
  };
  std::set<size_t> con_record;
  for (size_t i = primo; i < record.size(); ++i) con_record.insert(sezione_di(record[i].tipo));
  std::set<size_t> scritte;
  size_t corrente = sezioni.size();
  auto vuote_fino_a = [&](size_t s) {
    for (size_t v = 0; v < s; ++v) {
      if (con_record.count(v) || scritte.count(v)) continue;
      out.aggiungi(sezioni[v].titolo);
      scritte.insert(v);
    }
  };
  for (size_t i = primo; i < record.size(); ++i) {
    const size_t s = sezione_di(record[i].tipo);
    if (s != corrente && s < sezioni.size()) {
      vuote_fino_a(s);
      out.aggiungi(sezioni[s].titolo);
      // The legends over the first stations and the first signals.
      if (!scritte.count(s)) {
        if (record[i].tipo == TipoRecord::kStazione)
          for (std::string_view l : kLegendaStazioni) out.aggiungi(l);
        if (record[i].tipo == TipoRecord::kSegnale)
          for (std::string_view l : kLegendaSegnali) out.aggiungi(l);
      }
      scritte.insert(s);
      corrente = s;
    }
    if (!record[i].nota.empty()) out.aggiungi("- " + std::string(record[i].nota));
    out.aggiungi(record, i);
  }
  vuote_fino_a(sezioni.size());
  out.aggiungi("[fine]");
}

/// The records before the first of the body: the header or the general
/// values.
size_t generali(Testo& out, const std::vector<RecordDescrizione>& record, Parte parte,
                bool solo_voci) {
  size_t i = 0;
  for (; i < record.size(); ++i) {
    const DefinizioneRecord& d = kTabellaRecord[static_cast<size_t>(record[i].tipo)];
    if (d.parte != parte || (solo_voci && d.posa != Posa::kVoce)) break;
    out.aggiungi(record, i);
  }
  return i;
}

}  // namespace

std::string testo_per_preambolo(std::string_view testo) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (char ch : testo) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F && c != '[' && c != ']') {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

DescrizioneScritta scrivi_descrizione_linea(const std::vector<RecordDescrizione>& record,
                                            const Provenienza& da) {
  Testo out = preambolo(da, record.size());
  const size_t primo = generali(out, record, Parte::kIntestazioneLinea, false);
  corpo(out, record, primo, kSezioniLinea);
  // The reader never reads the file's last field: a line of blanks after
  // "[fine]", as the built-in line description has.
  out.aggiungi(std::string(16, ' '));
  return std::move(out.d);
}

DescrizioneScritta scrivi_descrizione_treno(const std::vector<RecordDescrizione>& record,
                                            const Provenienza& da) {
  Testo out = preambolo(da, record.size());
  const size_t primo = generali(out, record, Parte::kTreno, true);
  corpo(out, record, primo, kSezioniTreno);
  return std::move(out.d);
}

}  // namespace tratta
