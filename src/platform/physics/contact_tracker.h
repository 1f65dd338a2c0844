// Internal to the physics module: which collider pairs touch, step by step, and which pairs began
// or stopped touching in the last step.
//
// Colliders are named by the id they got on entering the world (ids grow and are never reused),
// so the order of pairs, and of the events made from them, depends only on the order of entry.
// Each step the world lists the touching pairs (Begin, Add..., End); End sorts them and compares
// them with the previous step's. A pair's `source` is an opaque pointer the world passes in (its
// contact manifold) and reads back for the pairs that began; it is valid only until the next
// Begin.
#pragma once

#include <cstdint>
#include <vector>

namespace engine::detail {

class ContactTracker {
 public:
  struct Pair {
    uint32_t a = 0;  // the smaller id
    uint32_t b = 0;
    bool trigger = false;
    bool swapped = false;  // the world named b first when it added the pair
    const void* source = nullptr;
  };

  void Begin();
  // Records that colliders `first` and `second` touch in this step (one of them a trigger, or
  // not). Adding the same pair again in a step keeps the first.
  void Add(uint32_t first, uint32_t second, bool trigger, const void* source);
  // Ends the step: entered() and exited() now hold the differences from the previous step, in
  // pair order (a trigger flag change counts as an exit and an entry).
  void End();

  const std::vector<Pair>& touching() const { return current_; }
  const std::vector<Pair>& entered() const { return entered_; }
  const std::vector<Pair>& exited() const { return exited_; }

  // Drops every pair of a collider that left the world, so that it never reports an exit.
  void Forget(uint32_t id);
  // Calls f(otherId) for every collider touching `id` in the last step.
  template <class F>
  void ForEachPartner(uint32_t id, F&& f) const {
    for (const Pair& p : current_) {
      if (p.a == id) f(p.b);
      if (p.b == id) f(p.a);
    }
  }

 private:
  std::vector<Pair> current_;
  std::vector<Pair> previous_;
  std::vector<Pair> entered_;
  std::vector<Pair> exited_;
};

}  // namespace engine::detail
