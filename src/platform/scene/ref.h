// Weak handles to objects and components.
//
// A Ref reads as empty once its object has been destroyed (after the end of the frame in
// which Destroy was called) or its component removed. This is what the game's "is none or
// destroyed" tests use. get() returns a raw pointer valid during the current call only.
#pragma once

#include "platform/scene/game_object.h"

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { reset(p); }

  void reset(T* p = nullptr) {
    if (!p) {
      ptr_.reset();
    } else if constexpr (std::is_base_of_v<Component, T>) {
      ptr_ = std::static_pointer_cast<T>(static_cast<Component*>(p)->shared_from_this());
    } else {
      ptr_ = p->weak_from_this();
    }
  }

  // The object, or null when empty, destroyed or removed.
  T* get() const {
    auto s = ptr_.lock();
    if (!s) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
      if (static_cast<const Component*>(s.get())->removed()) return nullptr;
    }
    return s.get();
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  std::weak_ptr<T> ptr_;
};

}  // namespace engine
