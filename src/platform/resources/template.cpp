/*
 * Takes over a flat node list and numbers its components.
 */
#include "platform/resources/template.h"

namespace engine {

Template::Template(std::string path, std::vector<TemplateNode> nodes)
    : path_(std::move(path)), nodes_(std::move(nodes)) {
  // root() needs a first node.
  if (nodes_.empty()) nodes_.emplace_back();
  firstComponent_.reserve(nodes_.size());
  for (const TemplateNode& node : nodes_) {
    // Component counts 2, 0, 3 give starts 0, 2, 2.
    firstComponent_.push_back(static_cast<int>(componentCount_));
    componentCount_ += node.components.size();
  }
}

}  // namespace engine
