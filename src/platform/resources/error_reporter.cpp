/*
 * Tracks the file, node and field being read and puts that place in front of each message. File,
 * Node, Field and Index return a Scope that installs a new place and restores the old one when
 * destroyed, so scopes must end in reverse order of creation. Messages are logged and also kept,
 * errors and losses in separate lists.
 */
#include "platform/resources/error_reporter.h"

#include "platform/log/log.h"

#include <utility>

namespace engine {

// Each exchange installs the new part and saves the old one for the destructor.
ErrorReporter::Scope::Scope(ErrorReporter& owner, std::string file, std::string node,
                            std::string field)
    : owner_(owner),
      file_(std::exchange(owner.file_, std::move(file))),
      node_(std::exchange(owner.node_, std::move(node))),
      field_(std::exchange(owner.field_, std::move(field))) {}

ErrorReporter::Scope::~Scope() {
  owner_.file_ = std::move(file_);
  owner_.node_ = std::move(node_);
  owner_.field_ = std::move(field_);
}

// Clears node and field, which belonged to the outer file. The caller must hold the returned
// Scope, as a discarded one restores the old place at once.
ErrorReporter::Scope ErrorReporter::File(std::string file) {
  return Scope(*this, std::move(file), {}, {});
}

ErrorReporter::Scope ErrorReporter::Node(std::string_view label) {
  // The first node in a file is the root, shown as "/" with its label dropped; below it, "Arm"
  // then "Hand" give "/Arm" and "/Arm/Hand".
  if (node_.empty()) return Scope(*this, file_, "/", {});
  std::string node = node_ == "/" ? node_ : node_ + '/';
  node += label;
  return Scope(*this, file_, std::move(node), {});
}

ErrorReporter::Scope ErrorReporter::Field(std::string_view name) {
  // Nested names join with dots: "stats" then "speed" gives "stats.speed".
  std::string field = field_;
  if (!field.empty()) field += '.';
  field += name;
  return Scope(*this, file_, node_, std::move(field));
}

ErrorReporter::Scope ErrorReporter::Index(size_t index) {
  // Appends to the current field without a dot, as in "waves[2]".
  return Scope(*this, file_, node_, Concat(field_, '[', index, ']'));
}

std::string ErrorReporter::Where() const {
  std::string out;
  for (const std::string* part : {&file_, &node_, &field_}) {
    if (part->empty()) continue;
    if (!out.empty()) out += ": ";
    out += *part;
  }
  return out;
}

void ErrorReporter::Error(std::string_view message) {
  ErrorAt(Where(), message);
}

void ErrorReporter::Lost(std::string_view message) {
  std::string where = Where();
  std::string line = where.empty() ? std::string(message) : Concat(where, ": ", message);
  log::Error(line);
  losses_.push_back(std::move(line));
}

void ErrorReporter::ErrorAt(std::string_view where, std::string_view message) {
  std::string line = where.empty() ? std::string(message) : Concat(where, ": ", message);
  // Logged before the move below, which gives the string away.
  log::Error(line);
  errors_.push_back(std::move(line));
}

}  // namespace engine
