/*
 * Turns the pairs added in a step into lists of those that began and those that ended. Begin makes
 * the last step's result the previous list, Add appends in any order, and End sorts, drops
 * duplicates and takes the difference both ways. Those differences need both lists sorted by the
 * same key.
 */
#include "platform/physics/contact_tracker.h"

#include <algorithm>
#include <tuple>

namespace engine::detail {
namespace {

auto Key(const ContactTracker::Pair& p) {
  return std::tie(p.a, p.b, p.trigger);
}

bool Before(const ContactTracker::Pair& l, const ContactTracker::Pair& r) {
  return Key(l) < Key(r);
}

bool Same(const ContactTracker::Pair& l, const ContactTracker::Pair& r) {
  return Key(l) == Key(r);
}

}  // namespace

void ContactTracker::Begin() {
  previous_.swap(current_);
  current_.clear();
  entered_.clear();
  exited_.clear();
}

// Ids 7 and 3 are stored as a = 3, b = 7 with swapped set, so either order of naming gives the
// same key.
void ContactTracker::Add(uint32_t first, uint32_t second, bool trigger, const void* source) {
  bool swapped = first > second;
  Pair p;
  p.a = swapped ? second : first;
  p.b = swapped ? first : second;
  p.trigger = trigger;
  p.swapped = swapped;
  p.source = source;
  current_.push_back(p);
}

void ContactTracker::End() {
  // Stable, so that of the duplicates the first added stays.
  std::stable_sort(current_.begin(), current_.end(), Before);
  current_.erase(std::unique(current_.begin(), current_.end(), Same), current_.end());
  std::set_difference(current_.begin(), current_.end(), previous_.begin(), previous_.end(),
                      std::back_inserter(entered_), Before);
  std::set_difference(previous_.begin(), previous_.end(), current_.begin(), current_.end(),
                      std::back_inserter(exited_), Before);
}

void ContactTracker::Forget(uint32_t id) {
  auto involves = [id](const Pair& p) { return p.a == id || p.b == id; };
  // After End, this list is what the next Begin makes the previous one, so erasing here prevents
  // the exit. remove_if keeps the sorted order.
  current_.erase(std::remove_if(current_.begin(), current_.end(), involves), current_.end());
}

}  // namespace engine::detail
