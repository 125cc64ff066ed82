#pragma once
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace engine {

// Bullet's hashed pair cache, with a body's leaving made proportional to its own pairs. The base
// class walks every pair of the world twice for each object removed (once to free the pairs'
// algorithms, once to drop them), so emptying a heap of notes costs the square of its size. Here
// a list of each proxy's partners is built in one walk when a removal finds it stale (any pair
// added since makes it so) and serves every removal after it; a removal then touches the same
// pairs in the same order as the base class, so the pair array, the dispatcher's contact sets
// and everything the solver sees afterwards are the same.
class QuickRemovalPairCache final : public btHashedOverlappingPairCache {
public:
    QuickRemovalPairCache();

    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;

private:
    // False when a pair has a side without an object (not one of ours): the base class serves.
    bool BuildPartners();
    // Indices into the pair array of the proxy's pairs, ascending; false when the proxy cannot
    // be looked up (not one of ours), so the caller falls back to the base class's walk.
    bool PairIndicesOf(btBroadphaseProxy* proxy, std::vector<int>& out);
    int SlotOf(btBroadphaseProxy* proxy) const;

    bool _partnersValid = false;
    std::vector<btBroadphaseProxy*> _slotProxy;  // slot -> proxy, as of the last build
    std::vector<int> _first;                     // slot -> start of its partners in _partners
    std::vector<int> _fill;
    // A partner and where their pair stood at the build: still there unless a removal moved it.
    struct Partner {
        btBroadphaseProxy* proxy;
        int index;
    };
    std::vector<Partner> _partners;
    std::vector<int> _pairSlots;  // the two sides' slots of each pair, during a build
    std::vector<int> _indices;
    // The last cleaned proxy's pair indices stay right until the array changes; an object's
    // removal cleans and then drops the same pairs, so the second look-up is saved.
    btBroadphaseProxy* _cleaned = nullptr;
    uint64_t _changes = 0, _changesAtClean = 0;
    btManifoldArray _manifolds;
};

// The dynamics world's broadphase: Bullet's tree broadphase over the cache above, which it owns.
class QuickRemovalBroadphase final : public btDbvtBroadphase {
public:
    QuickRemovalBroadphase();
};

}  // namespace engine
