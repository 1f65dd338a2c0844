/*
 * Serves content from one folder by joining each content path to a fixed root; a file that is
 * missing or cannot be opened gives an empty result.
 */
#include "platform/files/file_source.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace engine {

FolderSource::FolderSource(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<std::string> FolderSource::Read(std::string_view file) const {
  // Checked first because on some systems a folder can be opened as a stream too.
  if (!Exists(file)) return std::nullopt;
  std::ifstream in(root_ / file, std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool FolderSource::Exists(std::string_view file) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(root_ / file, ec);
}

std::vector<std::string> FolderSource::List() const {
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Turns a found path back into a content path: under the root "assets", "assets/Level/3.json"
    // is listed as "Level/3.json".
    if (it->is_regular_file(ec))
      files.push_back(it->path().lexically_relative(root_).generic_string());
  }
  // Directory iteration has no specified order, so sorting keeps the list the same between runs.
  std::sort(files.begin(), files.end());
  return files;
}

std::string FolderSource::Where() const {
  return root_.string();
}

}  // namespace engine
