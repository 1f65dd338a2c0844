// A preference database file of arbitrary bytes, opened by the store and read by the game.
//
// The input is written as prefs.db in a fresh folder and opened with PreferenceStore::OpenFile.
// Whatever the bytes, opening must give a working store, the game's start-up reads must hold
// (saved_state.h), and nothing may be lost: a file the store refuses is moved aside with its
// bytes intact.
#include "fuzz_check.h"
#include "saved_state.h"

#include "platform/prefs/prefs.h"

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of its own for each input, removed afterwards.
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "brick_fuzz_prefs_XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  fuzz::BindContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Folder folder;
  const fs::path file = folder.path() / engine::PreferenceStore::kFileName;
  std::ofstream(file, std::ios::binary) << bytes;

  engine::Prefs::Use(engine::PreferenceStore::OpenFile(file));
  fuzz::Check(engine::Prefs::Current().file() == file, "the store opens its file or a new one");
  fuzz::StartUpAndCheckRepair();
  engine::Prefs::Current().SetInt("FuzzWrite", 1);
  fuzz::Check(engine::Prefs::Current().GetInt("FuzzWrite", 0) == 1, "the store takes writes");
  engine::Prefs::Use(nullptr);  // closes the file before the folder goes

  const fs::path aside = file.string() + ".damaged-1";
  std::error_code ec;
  if (fs::exists(aside, ec)) {
    fuzz::Check(ReadBytes(aside) == bytes, "a refused file is moved aside unchanged");
  }
  return 0;
}
