// What the engine's local databases (the preference store, the analytics stand-in) share about
// their files: the absolute path SQLite is given, and how a file that cannot be read is moved
// aside, never deleted. Include only from .cpp files of src/platform.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::sqlite {

// The absolute, normalised path of `file` as SQLite is to be given it: always starting with '/',
// so that SQLite never reads it as a URI ("file:x" is a folder named so).
std::string AbsolutePath(const std::filesystem::path& file);

// A URI that opens `file` read-only as a file nobody changes while it is open: the way to read a
// file in WAL mode from a folder that cannot be written (no "-shm" can be made there). Every byte
// outside the unreserved characters is percent-encoded.
std::string ImmutableUri(const std::filesystem::path& file);

// Something that is not a file where a database file should be (a folder, a socket): no database
// can ever be made there, so it is moved aside like a damaged file.
bool StandsInTheWay(const std::filesystem::path& file);

// Renames the damaged `file` and its "-wal" and "-shm" companions to "<file>.damaged-N", N the
// first number whose names are all free, so that a stale log is never replayed into the new file
// and the damaged pair stays openable. Returns the new name of the file, or nothing when it could
// not be moved (then nothing was moved; the reason is logged under `what`).
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string_view what);

}  // namespace engine::sqlite
