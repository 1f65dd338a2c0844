/*
 * Routes each object by its filter bits either to Bullet's main trees or to a pair of trees for
 * its layer, and feeds one shared pair cache from both. Main objects look for partners among the
 * layers' trees as soon as they enter or leave their leaf; objects kept apart only mark themselves
 * as movers and wait for calculateOverlappingPairs. That call searches the movers, settles those
 * that stayed in their leaf, advances the step and then lets Bullet finish. Queries run on the
 * main trees first, then on every layer's trees.
 */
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
    // Bullet's cleanup sizes its pass over the cache by this count, so pairs added here are
    // counted like its own.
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

// The group must be exactly one bit that the mask does not take. Group 4 with mask 3 gives layer
// 2; group 4 with mask 6 gives -1 because the layer collides with itself, and so does group 0 or
// 6, which is not a single bit.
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
    auto* proxy = static_cast<btDbvtProxy*>(btDbvtBroadphase::createProxy(
        aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher));
    // Bullet's createProxy has searched only its own two trees, so the layers' trees are searched
    // here.
    FindPairsApart(*proxy);
    return proxy;
  }
  auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
      btDbvtProxy(aabbMin, aabbMax, userPtr, group, mask);
  // The counter is shared with Bullet's createProxy: the pair cache identifies objects by this id,
  // so it must be unique across main and apart objects alike.
  proxy->m_uniqueId = ++m_gid;
  Apart& apart = apart_[layer];
  proxy->leaf = apart.moving.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
  // A new object starts as a mover, so the next calculateOverlappingPairs finds its pairs; none
  // are looked for here.
  proxy->stage = step_;
  Link(*proxy, apart.movers);
  occupied_ |= 1u << layer;
  return proxy;
}

void LayerBroadphase::destroyProxy(btBroadphaseProxy* absProxy, btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(absProxy);
  const int layer = ApartLayer(*proxy);
  if (layer < 0) {
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
    return;
  }
  Apart& apart = apart_[layer];
  // The stage tells which tree owns the leaf. Only objects in the moving tree are on the movers
  // list, so a resting one must not be unlinked.
  if (proxy->stage == kResting) {
    apart.resting.remove(proxy->leaf);
  } else {
    apart.moving.remove(proxy->leaf);
    Unlink(*proxy, apart.movers);
  }
  if (apart.moving.empty() && apart.resting.empty()) occupied_ &= ~(1u << layer);
  // The cache still reads the proxy while dropping its pairs, so the memory is freed only
  // afterwards.
  m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
  btAlignedFree(proxy);
  m_needcleanup = true;
}

void LayerBroadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin,
                              const btVector3& aabbMax, btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(absProxy);
  const int layer = ApartLayer(*proxy);
  if (layer >= 0) {
    SetApartAabb(*proxy, apart_[layer], aabbMin, aabbMax);
    return;
  }
  // The object left its leaf if Bullet's broadphase counted an update done, or came out of the
  // resting tree.
  const bool wasResting = proxy->stage == STAGECOUNT;
  // Bullet raises this counter when a dynamic object's leaf is updated, but not when an object
  // comes out of its resting tree, hence the separate wasResting test.
  const unsigned updatesDone = m_updates_done;
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  if (wasResting || m_updates_done != updatesDone) FindPairsApart(*proxy);
}

void LayerBroadphase::SetApartAabb(btDbvtProxy& proxy, Apart& apart, const btVector3& aabbMin,
                                   const btVector3& aabbMax) {
  btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
  // While the new bounds fit in the leaf, only the exact bounds are stored. The stage keeps its
  // old value, which is what lets the object settle.
  const bool contained = proxy.leaf->volume.Contain(bounds);
  if (!contained && Intersect(proxy.leaf->volume, bounds)) {
    // Moving on: the leaf is stretched ahead by the velocity prediction, as in the main trees.
    const btVector3 delta = aabbMin - proxy.m_aabbMin;
    // Half the size times the prediction, signed by the direction of travel: a box 2 wide with
    // prediction 0.5 moving towards negative x has its leaf stretched by 0.5 on the low side only.
    // A jump clear of the old leaf gets no stretch.
    btVector3 ahead = (proxy.m_aabbMax - proxy.m_aabbMin) / 2 * m_prediction;
    for (int axis = 0; axis < 3; ++axis)
      if (delta[axis] < 0) ahead[axis] = -ahead[axis];
    bounds.SignedExpand(ahead);
  }
  proxy.m_aabbMin = aabbMin;
  proxy.m_aabbMax = aabbMax;
  if (contained) return;
  if (proxy.stage == kResting) {
    apart.resting.remove(proxy.leaf);
    proxy.leaf = apart.moving.insert(bounds, &proxy);
    Link(proxy, apart.movers);
  } else {
    apart.moving.update(proxy.leaf, bounds);
  }
  proxy.stage = step_;
  m_needcleanup = true;
}

void LayerBroadphase::FindPairsApart(const btDbvtProxy& proxy) {
  // With layers 1 and 3 occupied and a mask taking 1 and 2, only layer 1 is searched. This checks
  // one side's mask; the pair filter still decides.
  const uint32_t layers = occupied_ & static_cast<uint32_t>(proxy.m_collisionFilterMask);
  if (!layers) return;
  PairCollector collector(*this);
  for (int layer = 0; layer < kLayers; ++layer) {
    if (!(layers & (1u << layer))) continue;
    for (btDbvt* tree : {&apart_[layer].moving, &apart_[layer].resting})
      if (!tree->empty()) tree->collideTTpersistentStack(tree->m_root, proxy.leaf, collector);
  }
}

void LayerBroadphase::FindMoversPairs() {
  if (!occupied_) return;
  PairCollector collector(*this);
  for (int layer = 0; layer < kLayers; ++layer) {
    btDbvt& movers = apart_[layer].moving;
    if (movers.empty()) continue;
    for (btDbvt& main : m_sets)
      if (!main.empty()) main.collideTTpersistentStack(main.m_root, movers.m_root, collector);
    for (int other = 0; other < kLayers; ++other) {
      if (other == layer) continue;
      // Movers against movers once, from the lower layer.
      btDbvt* trees[] = {other > layer ? &apart_[other].moving : nullptr, &apart_[other].resting};
      for (btDbvt* tree : trees)
        if (tree && !tree->empty())
          movers.collideTTpersistentStack(movers.m_root, tree->m_root, collector);
    }
  }
}

void LayerBroadphase::SettleMovers() {
  for (Apart& apart : apart_) {
    for (btDbvtProxy* proxy = apart.movers; proxy;) {
      // Read before Unlink, which clears the links.
      btDbvtProxy* next = proxy->links[1];
      // An object that left its leaf in step 5 stays a mover through that step's call and settles
      // in the next one, when step_ is 6, unless it left its leaf again. Its new leaf has the
      // exact bounds, which lie within the old leaf, so settling creates no new overlaps.
      if (proxy->stage < step_) {
        Unlink(*proxy, apart.movers);
        apart.moving.remove(proxy->leaf);
        proxy->leaf =
            apart.resting.insert(btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax), proxy);
        proxy->stage = kResting;
      }
      proxy = next;
    }
  }
}

// links[0] is the previous object and links[1] the next; a null links[0] marks the head, which
// Unlink relies on.
void LayerBroadphase::Link(btDbvtProxy& proxy, btDbvtProxy*& list) {
  proxy.links[0] = nullptr;
  proxy.links[1] = list;
  if (list) list->links[0] = &proxy;
  list = &proxy;
}

void LayerBroadphase::Unlink(btDbvtProxy& proxy, btDbvtProxy*& list) {
  if (proxy.links[0]) {
    proxy.links[0]->links[1] = proxy.links[1];
  } else {
    list = proxy.links[1];
  }
  if (proxy.links[1]) proxy.links[1]->links[0] = proxy.links[0];
  proxy.links[0] = proxy.links[1] = nullptr;
}

void LayerBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                              btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
  btDbvtBroadphase::rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
  LeafVisitor<btBroadphaseRayCallback> visitor(callback);
  for (Apart& apart : apart_)
    for (const btDbvt* tree : {&apart.moving, &apart.resting})
      if (!tree->empty())
        tree->rayTestInternal(tree->m_root, rayFrom, rayTo, callback.m_rayDirectionInverse,
                              callback.m_signs, callback.m_lambda_max, aabbMin, aabbMax,
                              m_rayTestStacks[0], visitor);
}

void LayerBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
  btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
  LeafVisitor<btBroadphaseAabbCallback> visitor(callback);
  const btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
  for (Apart& apart : apart_)
    for (btDbvt* tree : {&apart.moving, &apart.resting})
      if (!tree->empty()) tree->collideTV(tree->m_root, bounds, visitor);
}

void LayerBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // The pairs of objects kept apart go into the one pair cache, which Bullet's broadphase then
  // cleans up of pairs that no longer overlap.
  for (Apart& apart : apart_)
    for (btDbvt* tree : {&apart.moving, &apart.resting})
      if (!tree->empty()) tree->optimizeIncremental(1 + tree->m_leaves * m_dupdates / 100);
  // Movers are searched before settling, so an object about to rest still gets its pairs, and
  // before Bullet's own pass, whose cleanup then covers them.
  FindMoversPairs();
  SettleMovers();
  ++step_;
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void LayerBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
  // With its trees empty Bullet reports a box at the origin, so the first layer tree must replace
  // it: a lone object spanning 10 to 12 would otherwise give 0 to 12.
  bool first = m_sets[DYNAMIC_SET].empty() && m_sets[FIXED_SET].empty();
  for (const Apart& apart : apart_) {
    for (const btDbvt* tree : {&apart.moving, &apart.resting}) {
      if (tree->empty()) continue;
      if (first) {
        aabbMin = tree->m_root->volume.Mins();
        aabbMax = tree->m_root->volume.Maxs();
        first = false;
      } else {
        aabbMin.setMin(tree->m_root->volume.Mins());
        aabbMax.setMax(tree->m_root->volume.Maxs());
      }
    }
  }
}

void LayerBroadphase::resetPool(btDispatcher* dispatcher) {
  // Bullet's reset looks only at its own trees and restarts the id counter, which would hand out
  // ids that objects kept apart still hold.
  if (apartCount() == 0) btDbvtBroadphase::resetPool(dispatcher);
}

int LayerBroadphase::apartCount() const {
  int count = 0;
  for (const Apart& apart : apart_) count += apart.moving.m_leaves + apart.resting.m_leaves;
  return count;
}

}  // namespace engine::detail
