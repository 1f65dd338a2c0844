#include "platform/physics/layer_broadphase.h"

#include <bit>
#include <cstdint>
#include <new>

namespace engine::detail {
namespace {

// Hands each pair of leaves found to the pair cache, which asks the pair filter, the way
// Bullet's own searches do.
struct PairCollector : btDbvt::ICollide {
  using btDbvt::ICollide::Process;
  explicit PairCollector(btDbvtBroadphase& broadphase) : broadphase(broadphase) {}
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    if (a == b) return;
    broadphase.m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data),
                                               static_cast<btDbvtProxy*>(b->data));
    ++broadphase.m_newpairs;
  }
  btDbvtBroadphase& broadphase;
};

// Hands each leaf a query's bounds or ray reach to the query's callback.
template <class Callback>
struct LeafVisitor : btDbvt::ICollide {
  using btDbvt::ICollide::Process;
  explicit LeafVisitor(Callback& callback) : callback(callback) {}
  void Process(const btDbvtNode* leaf) override {
    callback.process(static_cast<btDbvtProxy*>(leaf->data));
  }
  Callback& callback;
};

}  // namespace

LayerBroadphase::~LayerBroadphase() = default;

int LayerBroadphase::ApartLayer(int group, int mask) {
  auto bits = static_cast<unsigned>(group);
  if (std::popcount(bits) != 1 || (group & mask)) return -1;
  return std::countr_zero(bits);
}

int LayerBroadphase::ApartLayer(const btDbvtProxy& proxy) {
  return ApartLayer(proxy.m_collisionFilterGroup, proxy.m_collisionFilterMask);
}

btBroadphaseProxy* LayerBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int group, int mask,
                                                btDispatcher* dispatcher) {
  const int layer = ApartLayer(group, mask);
  if (layer < 0) {
    dirty_ |= static_cast<uint32_t>(mask);
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask,
                                         dispatcher);
  }
  auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
      btDbvtProxy(aabbMin, aabbMax, userPtr, group, mask);
  proxy->m_uniqueId = ++m_gid;
  proxy->leaf = apart_[layer].insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
  dirty_ |= 1u << layer;
  return proxy;
}

void LayerBroadphase::destroyProxy(btBroadphaseProxy* absProxy, btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(absProxy);
  const int layer = ApartLayer(*proxy);
  if (layer < 0) {
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
    return;
  }
  apart_[layer].remove(proxy->leaf);
  m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
  btAlignedFree(proxy);
  m_needcleanup = true;
}

void LayerBroadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin,
                              const btVector3& aabbMax, btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(absProxy);
  const int layer = ApartLayer(*proxy);
  if (layer >= 0) {
    SetApartAabb(*proxy, layer, aabbMin, aabbMax);
    return;
  }
  // The object left its leaf if Bullet's broadphase counted an update done, or came out of the
  // resting tree.
  const bool wasResting = proxy->stage == STAGECOUNT;
  const unsigned updatesDone = m_updates_done;
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  if (wasResting || m_updates_done != updatesDone)
    dirty_ |= static_cast<uint32_t>(proxy->m_collisionFilterMask);
}

void LayerBroadphase::SetApartAabb(btDbvtProxy& proxy, int layer, const btVector3& aabbMin,
                                   const btVector3& aabbMax) {
  btDbvt& tree = apart_[layer];
  btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
  bool refiled = true;
  if (Intersect(proxy.leaf->volume, bounds)) {
    // Moving: the leaf is stretched ahead by the velocity prediction, as in the main trees.
    const btVector3 delta = aabbMin - proxy.m_aabbMin;
    btVector3 ahead = (proxy.m_aabbMax - proxy.m_aabbMin) / 2 * m_prediction;
    for (int axis = 0; axis < 3; ++axis)
      if (delta[axis] < 0) ahead[axis] = -ahead[axis];
    refiled = tree.update(proxy.leaf, bounds, ahead);
  } else {
    tree.update(proxy.leaf, bounds);  // teleported
  }
  proxy.m_aabbMin = aabbMin;
  proxy.m_aabbMax = aabbMax;
  if (!refiled) return;
  m_needcleanup = true;
  dirty_ |= 1u << layer;
}

void LayerBroadphase::FindApartPairs() {
  PairCollector collector(*this);
  for (int layer = 0; layer < kLayers; ++layer) {
    btDbvt& tree = apart_[layer];
    if (tree.empty()) continue;
    const bool dirty = (dirty_ >> layer) & 1u;
    if (dirty) {
      for (btDbvt& main : m_sets)
        main.collideTTpersistentStack(main.m_root, tree.m_root, collector);
    }
    for (int other = layer + 1; other < kLayers; ++other) {
      btDbvt& otherTree = apart_[other];
      if (!otherTree.empty() && (dirty || ((dirty_ >> other) & 1u)))
        tree.collideTTpersistentStack(tree.m_root, otherTree.m_root, collector);
    }
  }
  dirty_ = 0;
}

void LayerBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                              btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
  btDbvtBroadphase::rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
  LeafVisitor<btBroadphaseRayCallback> visitor(callback);
  for (const btDbvt& tree : apart_)
    if (!tree.empty())
      tree.rayTestInternal(tree.m_root, rayFrom, rayTo, callback.m_rayDirectionInverse,
                           callback.m_signs, callback.m_lambda_max, aabbMin, aabbMax,
                           m_rayTestStacks[0], visitor);
}

void LayerBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
  btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
  LeafVisitor<btBroadphaseAabbCallback> visitor(callback);
  const btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
  for (btDbvt& tree : apart_)
    if (!tree.empty()) tree.collideTV(tree.m_root, bounds, visitor);
}

void LayerBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // The pairs of objects kept apart go into the one pair cache, which Bullet's broadphase then
  // cleans up of pairs that no longer overlap.
  for (btDbvt& tree : apart_)
    if (!tree.empty()) tree.optimizeIncremental(1 + tree.m_leaves * m_dupdates / 100);
  FindApartPairs();
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void LayerBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
  const bool mainEmpty = m_sets[DYNAMIC_SET].empty() && m_sets[FIXED_SET].empty();
  bool first = mainEmpty;
  for (const btDbvt& tree : apart_) {
    if (tree.empty()) continue;
    if (first) {
      aabbMin = tree.m_root->volume.Mins();
      aabbMax = tree.m_root->volume.Maxs();
      first = false;
    } else {
      aabbMin.setMin(tree.m_root->volume.Mins());
      aabbMax.setMax(tree.m_root->volume.Maxs());
    }
  }
}

void LayerBroadphase::resetPool(btDispatcher* dispatcher) {
  if (apartCount() == 0) btDbvtBroadphase::resetPool(dispatcher);
}

int LayerBroadphase::apartCount() const {
  int count = 0;
  for (const btDbvt& tree : apart_) count += tree.m_leaves;
  return count;
}

}  // namespace engine::detail
