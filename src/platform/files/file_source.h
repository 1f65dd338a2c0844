// Where the game's content comes from: every read of a template, mesh, picture, sound or font
// goes through one FileSource, so a build only has to say where its content lives.
//
// - The desktop reads a folder (FolderSource over the installed share/brickrun or the checkout's
//   assets/).
// - The web build reads the same folder inside the page's packed files (Emscripten's preloaded
//   file system, unpacked into memory before the game starts), also through a FolderSource.
// - A phone build reads its application package with a FileSource of its own.
//
// Content paths are relative to the content's root, with '/' between segments
// ("Level/3.json", "Font/DejaVuSans.ttf"); callers check them (Resources::IsValidPath) before
// asking, so a source never sees a path that leaves its root. Reads are whole files. Sources are
// read-only and may be read from any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileSource {
 public:
  virtual ~FileSource() = default;
  // The bytes of `file`; nothing when there is no such file or it cannot be read.
  virtual std::optional<std::string> Read(std::string_view file) const = 0;
  // Whether `file` is there (a file, not a folder).
  virtual bool Exists(std::string_view file) const = 0;
  // Every file, by content path in byte order: for the tools that check all the content.
  virtual std::vector<std::string> List() const = 0;
  // Where the content is, for messages: a folder, a package.
  virtual std::string Where() const = 0;
};

// The content of a folder of the file system.
class FolderSource : public FileSource {
 public:
  explicit FolderSource(std::filesystem::path root);

  std::optional<std::string> Read(std::string_view file) const override;
  bool Exists(std::string_view file) const override;
  std::vector<std::string> List() const override;
  std::string Where() const override;

 private:
  std::filesystem::path root_;
};

}  // namespace engine
