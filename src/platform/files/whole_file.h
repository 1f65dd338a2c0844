// Writing a file whole or not at all.
//
// The bytes go to a temporary file beside the target ("<name>.tmp-XXXXXX"); every write, the
// flush to disk and the close are checked, and only then is the temporary renamed over the
// target. A failure at any step removes the temporary and leaves an existing target as it was:
// a full disk never leaves a truncated file under the target's name. A target that exists and is
// not a regular file (a device such as /dev/full, a pipe) is written in place, with the same
// checks, since it cannot be replaced.
#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace engine {

// Writes `bytes` to `path` as above. True when the whole file is in place; otherwise false with
// the reason (naming the step and the system's message) in `error`.
bool WriteWholeFile(const std::filesystem::path& path, std::span<const unsigned char> bytes,
                    std::string& error);

}  // namespace engine
