// Internal to the physics module: the world's broadphase, Bullet's bounds trees with the objects
// of every layer that does not collide with itself kept apart.
//
// Bullet's bounds-tree broadphase looks for a new object's pairs, and for a moving object's each
// time its bounds leave their leaf, among everything in its trees, and only then asks the pair
// filter. Shed bricks are of a layer that does not collide with itself and fall by the hundred as
// one clump: each of them would walk past all its neighbours, every step, for pairs the filter
// then refuses. Here each such layer has trees of its own that are never searched against
// themselves: a tree of the objects that moved out of their leaves lately, collided whole once a
// step, before the pairs are used, against the main trees and the other such layers' trees, and a
// tree of those at rest, searched only by main objects that move. Objects of the other layers go
// through Bullet's broadphase unchanged, so a world without objects kept apart forms its pairs
// exactly as Bullet's does.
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
  // The stage of an object kept apart in its layer's resting tree; in the moving tree, its stage
  // is the step in which it last left its leaf.
  static constexpr int kResting = -1;

  // One layer's objects: those that left their leaf in this step or the last, which look for
  // their pairs once a step, and the others, whose pairs are all found already.
  struct Apart {
    btDbvt moving;
    btDbvt resting;
    btDbvtProxy* movers = nullptr;  // the moving tree's objects, listed through their links
  };

  // The layer whose own trees hold the object, or -1 for the main trees.
  static int ApartLayer(int group, int mask);
  static int ApartLayer(const btDbvtProxy& proxy);
  static void Link(btDbvtProxy& proxy, btDbvtProxy*& list);
  static void Unlink(btDbvtProxy& proxy, btDbvtProxy*& list);
  void SetApartAabb(btDbvtProxy& proxy, Apart& apart, const btVector3& aabbMin,
                    const btVector3& aabbMax);
  // A main object that entered or left its leaf: its pairs among the objects kept apart of the
  // layers its mask takes.
  void FindPairsApart(const btDbvtProxy& proxy);
  // Each layer's moving tree against the main trees and the other layers' trees.
  void FindMoversPairs();
  // Objects that did not leave their leaf in this step go to the resting tree.
  void SettleMovers();

  std::array<Apart, kLayers> apart_;
  uint32_t occupied_ = 0;  // the layers that have objects kept apart
  int step_ = 0;
};

}  // namespace engine::detail
