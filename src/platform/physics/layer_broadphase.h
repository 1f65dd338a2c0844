// Internal to the physics module: the world's broadphase, Bullet's bounds trees with the objects
// of every layer that does not collide with itself kept apart.
//
// Bullet's bounds-tree broadphase looks for a new object's pairs, and for a moving object's each
// time its bounds leave their leaf, among everything in its trees, and only then asks the pair
// filter. Shed bricks are of a layer that does not collide with itself and fall by the hundred as
// one clump: each of them would walk past all its neighbours, every step, for pairs the filter
// then refuses. Here each such layer has a tree of its own that is never searched against itself:
// once a step, before the pairs are used, the tree is collided whole against the main trees and
// the trees of the other such layers, if anything in it or in the main trees entered or left its
// leaf since the last step. Objects of the other layers go through Bullet's broadphase
// unchanged, so a world without such objects forms its pairs exactly as Bullet's does.
//
// Which tree an object lives in is read from its filter group (one layer's bit) and mask when it
// enters; Bullet never changes them while it is in.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <array>
#include <cstdint>

namespace engine::detail {

class LayerBroadphase : public btDbvtBroadphase {
 public:
  LayerBroadphase() = default;
  ~LayerBroadphase() override;
  LayerBroadphase(const LayerBroadphase&) = delete;
  LayerBroadphase& operator=(const LayerBroadphase&) = delete;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int group, int mask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin, const btVector3& aabbMax) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void resetPool(btDispatcher* dispatcher) override;

  // Objects kept apart, in the trees of their layers.
  int apartCount() const;

 private:
  static constexpr int kLayers = 32;

  // The layer whose own tree holds the object, or -1 for the main trees.
  static int ApartLayer(int group, int mask);
  static int ApartLayer(const btDbvtProxy& proxy);
  void SetApartAabb(btDbvtProxy& proxy, int layer, const btVector3& aabbMin,
                    const btVector3& aabbMax);
  // Looks for the pairs of the objects kept apart, each layer's tree against the main trees
  // and against the other layers' trees, wherever something entered or left its leaf since the
  // last step.
  void FindApartPairs();

  std::array<btDbvt, kLayers> apart_;
  uint32_t dirty_ = 0;  // layers whose tree, or whose partners in the main trees, changed
};

}  // namespace engine::detail
