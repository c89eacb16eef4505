/*
 * Checks run before a subcommand writes: whether each output's name, plus the temporary's suffix,
 * fits the limit of the folder's file system, and whether any input is an output, bears the name
 * of an output's temporary, or is the same file as an earlier input. Each file is turned into a
 * FileVisto, its path with a file identity when one can be read, and stesso_file compares two of
 * these. Both checks return the first problem found as a message, or nothing.
 */
#include "authoring/commands/output_checks.h"

#include "authoring/commands/command_line.h"
#include "platform/output_set.h"
#include "platform/platform.h"

namespace tratta {

namespace fs = std::filesystem;

namespace {

// A bare file name has an empty parent; "." stands for the current folder, so the folder's limit
// and identity can still be asked for.
fs::path cartella_di(const fs::path& p) {
  fs::path c = p.parent_path();
  return c.empty() ? fs::path(".") : c;
}

/// A file that the run reads or writes, with its identity when it has one.
struct FileVisto {
  fs::path path;
  bool da_standard_input = false;
  std::optional<platform::FileId> id;
};

FileVisto visto(const Ingresso& in) {
  return {in.path, in.da_standard_input,
          in.da_standard_input ? platform::standard_input_identity()
                               : platform::file_identity(in.path)};
}

FileVisto visto(const fs::path& uscita) {
  return {uscita, false, platform::file_identity(uscita)};
}

/// Same file: the same identity when both exist, else the same path (the
/// standard input has none).
bool stesso_file(const FileVisto& a, const FileVisto& b) {
  // Identities, when both exist, catch hard links and symbolic links that paths alone would miss.
  if (a.id && b.id) return *a.id == *b.id;
  // Without an identity, the standard input has no path to compare, so it matches nothing.
  if (a.da_standard_input || b.da_standard_input) return false;
  std::error_code ec1, ec2;
  const fs::path pa = fs::absolute(a.path, ec1).lexically_normal();
  const fs::path pb = fs::absolute(b.path, ec2).lexically_normal();
  // If either path cannot be made absolute, the two are not taken as the same.
  return !ec1 && !ec2 && pa == pb;
}

}  // namespace

std::optional<std::string> nomi_troppo_lunghi(const std::vector<fs::path>& uscite) {
  if (uscite.empty()) return std::nullopt;
  // Only the first output's folder is asked for its limit, because all outputs are taken to share
  // one folder.
  const std::size_t massimo = platform::max_name_length(cartella_di(uscite.front()));
  for (const fs::path& u : uscite) {
    // For example, with a limit of 255, a name of 240 bytes fits alone but not once the suffix
    // brings it past 255.
    const std::size_t lunghezza = platform::name_length(u.filename()) + kHeldNameSuffix;
    if (lunghezza > massimo)
      return "the file name " + citato(u.filename()) + " is too long for its folder: with the " +
             std::to_string(kHeldNameSuffix) + " of its temporary file it takes " +
             std::to_string(lunghezza) + ", the file system at most " + std::to_string(massimo);
  }
  return std::nullopt;
}

std::optional<std::string> ingresso_tra_le_uscite(const std::vector<Ingresso>& ingressi,
                                                 const std::vector<fs::path>& uscite) {
  std::vector<FileVisto> letti;
  for (std::size_t i = 0; i < ingressi.size(); ++i) {
    const Ingresso& in = ingressi[i];
    // Kept so that later inputs can be compared with this one.
    letti.push_back(visto(in));
    for (const fs::path& u : uscite) {
      if (stesso_file(letti.back(), visto(u)))
        return in.cosa + " " + citato(in.path) + " is the file " + citato(u) +
               " that this run writes: it would be lost";
      // The standard input has no file name of its own, so it can never bear a temporary's name.
      if (in.da_standard_input) continue;
      const auto id_cartella = platform::file_identity(cartella_di(in.path));
      // A temporary's name counts only in the output's own folder, by identity; when the input's
      // folder has no identity, this check is skipped.
      if (is_held_name_of(platform::path_to_utf8(in.path.filename()),
                        platform::path_to_utf8(u.filename())) &&
          id_cartella && id_cartella == platform::file_identity(cartella_di(u)))
        return in.cosa + " " + citato(in.path) + " has the name of a temporary file of " +
               citato(u) + ", which this run removes";
    }
    // Only earlier inputs are compared, so each pair is tested once and the message names the
    // later input.
    for (std::size_t k = 0; k < i; ++k)
      if (stesso_file(letti.back(), letti[k]))
        return in.cosa + " " + citato(in.path) + " is the same file as " + ingressi[k].cosa +
               " " + citato(ingressi[k].path);
  }
  return std::nullopt;
}

}  // namespace tratta
