// Errors found while loading resources, each tied to the place it was found.
//
// Every error line names, when known, the file (relative to the assets root), the node path
// inside it and the field, then says what is wrong:
//   Level/3.json: /Path/P0: LevelConfig.paths[1]: no node "Path/P9"
// A loader narrows the place with scopes (File, Node, Field, Index) that last until the end of
// the enclosing block. Each error is logged at once (engine::log::Error, one line) and kept, so
// that tests and tools can read every line a load produced.
//
// One reporter serves one load (with every nested file it pulls in), on one thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ErrorReporter {
 public:
  ErrorReporter() = default;
  ErrorReporter(const ErrorReporter&) = delete;
  ErrorReporter& operator=(const ErrorReporter&) = delete;

  // Narrows the place of the errors reported while it lives; the place before it comes back
  // when it ends. Keep it in a named local: `auto scope = errors.Node("Path");`.
  class [[nodiscard]] Scope {
   public:
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    friend class ErrorReporter;
    // Saves the owner's place and moves it to the given one.
    Scope(ErrorReporter& owner, std::string file, std::string node, std::string field);
    ErrorReporter& owner_;
    std::string file_, node_, field_;
  };

  // Errors now belong to `file` ("Level/3.json"), outside any node or field.
  Scope File(std::string file);
  // Enters child node `label` of the current node; the first call enters the root, "/".
  Scope Node(std::string_view label);
  // Enters field `name`: the first part is the component type ("LevelConfig"), later parts
  // are joined with a dot ("LevelConfig.paths").
  Scope Field(std::string_view name);
  // Enters element `index` of the current field ("LevelConfig.paths[1]").
  Scope Index(size_t index);

  // Logs and keeps `message`, prefixed with the current place.
  void Error(std::string_view message);
  // Logs and keeps `message` as a loss, prefixed with the current place: a file this one refers
  // to failed to load and was left out (see Resources::SetBrokenReferences). A loss is logged
  // at error level like an error but does not fail the load that met it.
  void Lost(std::string_view message);
  // The same, at a place saved earlier with Where() (errors found after the scopes ended).
  void ErrorAt(std::string_view where, std::string_view message);
  // The current place as it prefixes error lines ("Level/3.json: /Path/P0: LevelConfig"),
  // empty outside any scope.
  std::string Where() const;
  // The file of the current place, as given to File(); empty outside any file.
  const std::string& file() const { return file_; }

  // Every error line reported so far, in order; losses are not among them.
  const std::vector<std::string>& errors() const { return errors_; }
  size_t errorCount() const { return errors_.size(); }
  // Every loss reported so far, in order.
  const std::vector<std::string>& losses() const { return losses_; }
  // Nothing was wrong: no error and no loss.
  bool ok() const { return errors_.empty() && losses_.empty(); }

 private:
  std::string file_;
  std::string node_;
  std::string field_;
  std::vector<std::string> errors_;
  std::vector<std::string> losses_;
};

}  // namespace engine
