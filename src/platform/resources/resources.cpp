/*
 * Loads templates for the current engine context, and reads and parses the JSON behind them. A
 * load goes from the cache lookup and cycle check through ReadFile and ParseJson to
 * TemplateBuilder, which comes back through LoadReferencedTemplate for nested files. These steps
 * share the context's ResourceCache, which holds the finished templates by path and the stack of
 * those still being read. Success is judged by the growth of the reporter's error count; a failed
 * load is not cached, so a later call reads the file again.
 */
#include "platform/resources/resources.h"

#include "platform/context/engine_context.h"
#include "platform/resources/template.h"
#include "platform/resources/template_builder.h"

#include <algorithm>
#include <vector>

#ifndef BRICK_ASSETS_DIR
#define BRICK_ASSETS_DIR "assets"
#endif

namespace engine {
namespace {

bool IsPathChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

std::string_view LastSegment(std::string_view path) {
  return path.substr(path.rfind('/') + 1);  // npos + 1 == 0
}

// Starts at the earlier occurrence of `path`, leaving out the templates that merely led to the
// cycle: with A, B, C loading and B met again, the text is "B -> C -> B".
std::string CycleText(const std::vector<std::string>& loading, std::string_view path) {
  auto first = std::find(loading.begin(), loading.end(), path);
  std::string out;
  for (auto it = first; it != loading.end(); ++it) out += *it + " -> ";
  return out + std::string(path);
}

// nlohmann's message without its "[json.exception.parse_error.101] " prefix.
std::string ParseErrorText(const nlohmann::json::exception& e) {
  std::string_view what = e.what();
  size_t close = what.find("] ");
  return std::string(close == std::string_view::npos ? what : what.substr(close + 2));
}

}  // namespace

// `root` is declared before `content`, so it is already set when the folder source is built from
// it.
ResourceCache::ResourceCache()
    : root(BRICK_ASSETS_DIR), content(std::make_shared<FolderSource>(root)) {}

// The shelves are emptied but stay in place, so a map reference obtained from Assets() remains
// valid.
void ResourceCache::Clear() {
  templates.clear();
  for (auto& [type, shelf] : shelves_) shelf->Clear();
}

ResourceCache& Resources::Cache() {
  return CurrentContext().resources();
}

void Resources::SetRoot(std::string root) {
  Cache().content = std::make_shared<FolderSource>(root);
  Cache().root = std::move(root);
  ClearCache();
}

// Where() must be read before `content` is moved from.
void Resources::SetContent(std::shared_ptr<const FileSource> content) {
  Cache().root = content->Where();
  Cache().content = std::move(content);
  ClearCache();
}

const FileSource& Resources::content() {
  return *Cache().content;
}

const std::string& Resources::root() {
  return Cache().root;
}

// Checks one segment per turn: "Level/3" gives "Level", then "3". "a//b" and a trailing '/' both
// yield an empty segment and are refused, and the ban on a leading '.' rules out "..".
bool Resources::IsValidPath(std::string_view path) {
  if (path.empty()) return false;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    std::string_view segment = path.substr(start, slash - start);
    if (segment.empty() || segment.front() == '.') return false;
    if (!std::all_of(segment.begin(), segment.end(), IsPathChar)) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

std::string Resources::FileOf(std::string_view path) {
  return std::string(path) + ".json";
}

std::optional<std::string> Resources::ReadFile(std::string_view path, ErrorReporter& errors) {
  if (!IsValidPath(path)) {
    errors.Error(Concat("invalid resource path \"", path,
                        "\": use names of letters, digits, '_', '-' and '.' joined by '/'"));
    return std::nullopt;
  }
  std::optional<std::string> text = content().Read(FileOf(path));
  if (!text) errors.Error(Concat("missing file \"", FileOf(path), "\""));
  return text;
}

std::optional<nlohmann::json> Resources::ParseJson(const std::string& text, ErrorReporter& errors) {
  try {
    return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/true,
                                 /*ignore_comments=*/true);
  } catch (const nlohmann::json::exception& e) {
    // Syntax errors, and numbers too large for a double (out_of_range), which the parser
    // throws as a different type.
    errors.Error(ParseErrorText(e));
  }
  return std::nullopt;
}

TemplateRef Resources::LoadTemplate(std::string_view path) {
  ErrorReporter errors;
  return LoadTemplate(path, errors);
}

TemplateRef Resources::LoadTemplate(std::string_view path, ErrorReporter& errors) {
  ResourceCache& cache = Cache();
  // The map compares with std::less<>, so the lookup needs no temporary string.
  if (auto it = cache.templates.find(path); it != cache.templates.end()) return it->second;
  // A template enters the cache only when finished, so one that reaches itself through nesting is
  // found here instead of recursing without end.
  if (std::find(cache.loading.begin(), cache.loading.end(), path) != cache.loading.end()) {
    errors.Error(Concat("template cycle: ", CycleText(cache.loading, path)));
    return nullptr;
  }
  std::optional<std::string> text = ReadFile(path, errors);
  if (!text) return nullptr;

  // The reporter may already hold errors from the caller; only an increase past this count fails
  // this template.
  size_t before = errors.errorCount();
  std::vector<TemplateNode> nodes;
  // Must be pushed before BuildFile, whose nested loads search this stack, and popped before the
  // result is judged, so that a failed template can be tried again.
  cache.loading.emplace_back(path);
  {
    auto scope = errors.File(FileOf(path));
    if (std::optional<nlohmann::json> data = ParseJson(*text, errors)) {
      TemplateBuilder builder(errors);
      // The root's default name is the last path segment: "Level/3" gives "3".
      nodes = builder.BuildFile(*data, LastSegment(path));
    }
  }
  cache.loading.pop_back();
  if (errors.errorCount() != before) {
    errors.Error(Concat("template \"", path, "\" failed to load"));
    return nullptr;
  }
  auto loaded = std::make_shared<const Template>(std::string(path), std::move(nodes));
  cache.templates.emplace(std::string(path), loaded);
  return loaded;
}

void Resources::UnloadTemplate(std::string_view path) {
  ResourceCache& cache = Cache();
  if (auto it = cache.templates.find(path); it != cache.templates.end()) cache.templates.erase(it);
}

void Resources::ClearCache() {
  Cache().Clear();
}

void Resources::SetBrokenReferences(BrokenReferences policy) {
  Cache().brokenReferences = policy;
}

BrokenReferences Resources::brokenReferences() {
  return Cache().brokenReferences;
}

TemplateRef Resources::LoadReferencedTemplate(std::string_view path, ErrorReporter& errors) {
  if (brokenReferences() == BrokenReferences::FailTheLoad) return LoadTemplate(path, errors);
  // A separate reporter keeps the referenced file's errors out of the count by which the holder's
  // load is judged.
  ErrorReporter own;
  TemplateRef loaded = LoadTemplate(path, own);
  if (!loaded) ReportLoss("template", path, errors);
  return loaded;
}

void Resources::ReportLoss(std::string_view kind, std::string_view path, ErrorReporter& errors) {
  errors.Lost(
      Concat(kind, " \"", path, "\" failed to load (", FileOf(path), ", errors above); left out"));
}

}  // namespace engine
