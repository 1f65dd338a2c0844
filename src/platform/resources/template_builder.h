// Reads the node tree of one template file, or the object list of a scene file, into
// template nodes (template.h), reporting every problem it finds.
//
// Nested templates are loaded through Resources and copied in; references are resolved once
// the whole file has been read, relative to its root. The builder reports and goes on, so a
// single pass lists every error of the file; the caller treats any error as a failed load.
// Used by Resources and LoadMainScene only.
#pragma once

#include "platform/resources/error_reporter.h"
#include "platform/resources/field_reader.h"
#include "platform/resources/template.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TemplateBuilder final : public FieldReader {
 public:
  explicit TemplateBuilder(ErrorReporter& errors) : errors_(errors) {}
  TemplateBuilder(const TemplateBuilder&) = delete;
  TemplateBuilder& operator=(const TemplateBuilder&) = delete;

  // The nodes of a template file whose root node is `root`; the root is called `defaultName`
  // unless the file names it.
  std::vector<TemplateNode> BuildFile(const nlohmann::json& root, std::string_view defaultName);
  // The nodes of a scene's object list: a root that only groups the objects (it is never
  // copied, and references cannot name it), with the objects as its children.
  std::vector<TemplateNode> BuildScene(const nlohmann::json& objects);

  ErrorReporter& errors() override { return errors_; }
  bool RequestNode(const nlohmann::json& value, NodeIndex& out) override;
  bool RequestComponent(const nlohmann::json& value, const ComponentMatch& match,
                        ComponentIndex& out) override;

 private:
  struct NodeRequest {
    std::string path;
    std::string where;
    NodeIndex* out;
  };
  struct ComponentRequest {
    std::string path;
    std::string where;
    ComponentMatch match;
    ComponentIndex* out;
  };

  void ReadNode(const nlohmann::json& node, int parent, std::string_view defaultName);
  // Appends a copy of the nested template's nodes (or a stand-in if it fails to load).
  // Copies the nested template's nodes under `parent`, or adds a bare stand-in node when it
  // does not load; true when copied.
  bool AddNested(const nlohmann::json& templatePath, int parent);
  // `readSet` false skips the node's "set" (its nested template was left out).
  void ReadNodeKeys(const nlohmann::json& node, int index, bool nested, bool readSet);
  void ReadSet(const nlohmann::json& set, int index);
  void ReadComponent(const nlohmann::json& component, int index);
  void ReadComponentKeys(const nlohmann::json& keys, TemplateComponent& component);
  void ReadChildren(const nlohmann::json& children, int index);
  void ResolveRequests();
  // Index of the node at `path` from the root; -1 if none.
  int FindNode(std::string_view path) const;
  bool ReadPath(const nlohmann::json& value, std::string& out);

  ErrorReporter& errors_;
  std::vector<TemplateNode> nodes_;
  std::vector<NodeRequest> nodeRequests_;
  std::vector<ComponentRequest> componentRequests_;
  bool sceneRoot_ = false;  // node 0 only groups a scene's objects
};

}  // namespace engine
