/*
 * Builds the path text given to SQLite and renames an unusable database file, with its companions,
 * to a free name. MoveAside moves the main file first, so when that fails everything is still in
 * place. The file-system calls take an error_code, so their failures come back as values instead
 * of exceptions.
 */
#include "platform/sqlite/damaged_file.h"

#include "platform/log/log.h"

#include <system_error>

namespace engine::sqlite {
namespace {

// Gives up looking for a free ".damaged-N" name after this many (a folder full of them).
constexpr int kMaxDamagedNames = 100000;

// The companions SQLite keeps beside a database in WAL mode.
constexpr std::string_view kCompanionSuffixes[] = {"-wal", "-shm"};

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
  // Appending with += adds no separator: "a.db" and "-wal" give "a.db-wal".
  std::filesystem::path p = file;
  p += std::string(suffix);
  return p;
}

bool Exists(const std::filesystem::path& p) {
  std::error_code ec;
  // Links are not followed, so a dangling link counts as existing. So does a path whose status
  // cannot be read, since its type is then none, not not_found.
  return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
}

std::optional<std::filesystem::path> FreeDamagedName(const std::filesystem::path& file) {
  for (int n = 1; n <= kMaxDamagedNames; ++n) {
    std::filesystem::path target = WithSuffix(file, Concat(".damaged-", n));
    bool taken = Exists(target);
    // A leftover "a.db.damaged-1-wal" alone makes number 1 taken, so the search goes on to 2.
    for (std::string_view suffix : kCompanionSuffixes)
      taken = taken || Exists(WithSuffix(target, suffix));
    if (!taken) return target;
  }
  return std::nullopt;
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
         c == '-' || c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string AbsolutePath(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  return (ec ? file : absolute).lexically_normal().string();
}

std::string ImmutableUri(const std::filesystem::path& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  // The bytes are unsigned so that the shift below gives an index from 0 to 15. A space (0x20)
  // becomes "%20", and a '?' in a name becomes "%3F" instead of starting the query.
  for (unsigned char c : AbsolutePath(file)) {
    if (IsUnreserved(c)) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri + "?immutable=1";
}

bool StandsInTheWay(const std::filesystem::path& file) {
  std::error_code ec;
  // Links are followed here: a link to a regular file does not stand in the way.
  std::filesystem::file_type type = std::filesystem::status(file, ec).type();
  return type != std::filesystem::file_type::not_found &&
         type != std::filesystem::file_type::regular && type != std::filesystem::file_type::none;
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string_view what) {
  std::optional<std::filesystem::path> target = FreeDamagedName(file);
  if (!target) {
    log::Error(what, " ", file.string(), ": no free name to move it aside");
    return std::nullopt;
  }
  std::error_code ec;
  std::filesystem::rename(file, *target, ec);
  if (ec) {
    log::Error(what, " ", file.string(), " could not be moved to ", target->string(), ": ",
               ec.message());
    return std::nullopt;
  }
  for (std::string_view suffix : kCompanionSuffixes) {
    std::filesystem::path companion = WithSuffix(file, suffix);
    if (!Exists(companion)) continue;
    std::filesystem::rename(companion, WithSuffix(*target, suffix), ec);
    // The main file has already moved, so a companion left behind is logged and the new name still
    // returned.
    if (ec) {
      log::Error(what, " companion ", companion.string(), " could not be moved: ", ec.message());
    }
  }
  return target;
}

}  // namespace engine::sqlite
