// Resources: object templates and assets loaded by resource path from the assets folder.
//
// A resource path names a JSON file under the assets root without its extension:
// "Level/3" is <root>/Level/3.json. Paths are segments of letters, digits, '_', '-' and '.'
// (a segment never starts with '.') separated by single '/'; nothing else is accepted, so a
// path cannot leave the assets root. A refused path, a missing file or bad content is
// reported through an ErrorReporter (and so logged) and the load returns null.
//
// Everything loaded is cached by path, parsed once and shared: the returned pointers stay
// valid as long as the caller holds them, even after ClearCache(). The cache, the root and the
// broken-reference policy are those of the engine context bound to the calling thread (see
// platform/context/engine_context.h): two games never see each other's loads. Loading runs on
// the main thread only.
//
// A file may refer to others (a nested template, a template field, an asset field). By default a
// reference that fails to load fails the file that holds it, so that designers' tools and tests
// see every broken file at once. The shipped game instead leaves such a reference out
// (SetBrokenReferences(BrokenReferences::LeaveOut)): the field stays empty, a nested node stays
// a bare node with its own keys, and one error line names the holder and the broken file. A
// damaged file then costs only what uses it, and the game can keep running.
//
// Other modules add asset types (meshes, materials, sprites, clips...) by specialising
// AssetLoader<T>; a component field of type std::shared_ptr<const T> is then filled from a
// resource path in templates. See docs/templates.md.
#pragma once

#include "platform/files/file_source.h"
#include "platform/log/log.h"
#include "platform/resources/error_reporter.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class Template;
// A loaded object template; null when loading failed.
using TemplateRef = std::shared_ptr<const Template>;

// Builds an asset of type T from its parsed JSON file. Specialise it for each asset type:
//
//   template <>
//   struct AssetLoader<Mesh> {
//     // Reports problems through `errors` (the file is already its place) and returns
//     // null, or the asset.
//     static std::shared_ptr<const Mesh> Load(const nlohmann::json& data, ErrorReporter& errors);
//   };
//
// The loader runs once per path; Resources caches the result per type.
template <class T>
struct AssetLoader {};

// What a reference to a file that fails to load does to the file that holds it.
enum class BrokenReferences {
  FailTheLoad,  // the holder fails too (the default)
  LeaveOut,     // the reference is left empty and reported as a loss (ErrorReporter::Lost)
};

template <class T>
concept LoadableAsset = requires(const nlohmann::json& data, ErrorReporter& errors) {
  { AssetLoader<T>::Load(data, errors) } -> std::convertible_to<std::shared_ptr<const T>>;
};

// One context's templates and assets, and where they are read from; reached through Resources.
class ResourceCache {
 public:
  // Empty, at the default assets root (the source tree's assets/ folder).
  ResourceCache();

  std::string root;
  // Where every file is read from (the folder of root, unless a source was set).
  std::shared_ptr<const FileSource> content;
  std::map<std::string, TemplateRef, std::less<>> templates;
  // Templates being read, outermost first: a path met again is a cycle.
  std::vector<std::string> loading;
  BrokenReferences brokenReferences = BrokenReferences::FailTheLoad;

  // The assets of type T, by path.
  template <class T>
  std::map<std::string, std::shared_ptr<const T>, std::less<>>& Assets();
  // Forgets every template and asset.
  void Clear();

 private:
  struct Shelf {
    virtual ~Shelf() = default;
    virtual void Clear() = 0;
  };
  template <class T>
  struct TypedShelf final : Shelf {
    std::map<std::string, std::shared_ptr<const T>, std::less<>> assets;
    void Clear() override { assets.clear(); }
  };
  std::vector<std::pair<std::type_index, std::unique_ptr<Shelf>>> shelves_;
};

template <class T>
std::map<std::string, std::shared_ptr<const T>, std::less<>>& ResourceCache::Assets() {
  for (auto& [type, shelf] : shelves_)
    if (type == typeid(T)) return static_cast<TypedShelf<T>*>(shelf.get())->assets;
  auto shelf = std::make_unique<TypedShelf<T>>();
  auto& assets = shelf->assets;
  shelves_.emplace_back(typeid(T), std::move(shelf));
  return assets;
}

class Resources {
 public:
  Resources() = delete;

  // The assets folder that resource paths are relative to; by default the source tree's
  // assets/ folder. Setting it reads the content from that folder and clears every cache.
  static void SetRoot(std::string root);
  static const std::string& root();
  // Where every read of content goes (templates, and the sounds, pictures and fonts the front
  // ends load by resource path): by default the folder of root(). Setting a source (a phone's
  // package) clears every cache; root() then names the source (FileSource::Where).
  static void SetContent(std::shared_ptr<const FileSource> content);
  static const FileSource& content();

  // True if `path` is a well-formed resource path (see the top of this file).
  static bool IsValidPath(std::string_view path);
  // The file of a resource path relative to the root: "Level/3" -> "Level/3.json".
  static std::string FileOf(std::string_view path);

  // The template at `path`, parsed and validated once, then shared; null on any error.
  static TemplateRef LoadTemplate(std::string_view path);
  static TemplateRef LoadTemplate(std::string_view path, ErrorReporter& errors);

  // The asset of type T at `path`, built once by AssetLoader<T>, then shared; null on any
  // error.
  template <LoadableAsset T>
  static std::shared_ptr<const T> LoadAsset(std::string_view path);
  template <LoadableAsset T>
  static std::shared_ptr<const T> LoadAsset(std::string_view path, ErrorReporter& errors);

  // Forgets the cached template at `path` (nothing happens when it is not cached), so the next
  // LoadTemplate of it reads the file again. Holders of the template keep it; it is freed when
  // the last of them lets go. For large templates used one at a time, such as levels.
  static void UnloadTemplate(std::string_view path);
  // Forgets every cached template and asset, so the next load reads the files again.
  static void ClearCache();

  // What a broken reference does (see the top of this file); FailTheLoad until set. A file
  // loaded with a reference left out is cached like any other: fixing the broken file takes a
  // ClearCache() to be seen by its holders.
  static void SetBrokenReferences(BrokenReferences policy);
  static BrokenReferences brokenReferences();

  // For loaders of files that refer to others: the template or asset that `path` names, loaded
  // under the broken-reference policy. With FailTheLoad it is LoadTemplate / LoadAsset on
  // `errors`; with LeaveOut the referenced file's own errors are logged but not added to
  // `errors`, and a failure is reported as one loss at the current place. Null on failure.
  static TemplateRef LoadReferencedTemplate(std::string_view path, ErrorReporter& errors);
  template <LoadableAsset T>
  static std::shared_ptr<const T> LoadReferencedAsset(std::string_view path, ErrorReporter& errors);

  // For loaders of other file kinds (the main scene): the text of the file of resource
  // `path`, or nothing after reporting a refused path or a missing file at the current place.
  static std::optional<std::string> ReadFile(std::string_view path, ErrorReporter& errors);
  // `text` parsed as JSON (comments allowed), or nothing after reporting the syntax error at
  // the current place (normally the file's own, see ErrorReporter::File).
  static std::optional<nlohmann::json> ParseJson(const std::string& text, ErrorReporter& errors);

 private:
  // The bound context's cache.
  static ResourceCache& Cache();
  static void ReportLoss(std::string_view kind, std::string_view path, ErrorReporter& errors);
};

template <LoadableAsset T>
std::shared_ptr<const T> Resources::LoadAsset(std::string_view path) {
  ErrorReporter errors;
  return LoadAsset<T>(path, errors);
}

template <LoadableAsset T>
std::shared_ptr<const T> Resources::LoadAsset(std::string_view path, ErrorReporter& errors) {
  auto& cache = Cache().Assets<T>();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::optional<std::string> text = ReadFile(path, errors);
  if (!text) return nullptr;
  size_t before = errors.errorCount();
  std::shared_ptr<const T> asset;
  {
    auto scope = errors.File(FileOf(path));
    if (std::optional<nlohmann::json> data = ParseJson(*text, errors)) {
      asset = AssetLoader<T>::Load(*data, errors);
      if (!asset && errors.errorCount() == before) errors.Error("the asset could not be built");
    }
  }
  if (errors.errorCount() != before) {
    errors.Error(Concat("asset \"", path, "\" failed to load"));
    return nullptr;
  }
  cache.emplace(std::string(path), asset);
  return asset;
}

template <LoadableAsset T>
std::shared_ptr<const T> Resources::LoadReferencedAsset(std::string_view path,
                                                        ErrorReporter& errors) {
  if (brokenReferences() == BrokenReferences::FailTheLoad) return LoadAsset<T>(path, errors);
  ErrorReporter own;
  std::shared_ptr<const T> asset = LoadAsset<T>(path, own);
  if (!asset) ReportLoss("asset", path, errors);
  return asset;
}

}  // namespace engine
