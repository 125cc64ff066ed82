#include "engine/physics/PairCache.h"

#include <algorithm>
#include <new>

namespace engine {

namespace {
// Room for the pairs of the densest heap (the world's pair pools hold as many) and its objects.
constexpr size_t kPairs = 8192;
constexpr size_t kProxies = 1024;

btCollisionObject* ObjectOf(btBroadphaseProxy* proxy) {
    return static_cast<btCollisionObject*>(proxy->m_clientObject);
}
}  // namespace

QuickRemovalPairCache::QuickRemovalPairCache() {
    _slotProxy.reserve(kProxies);
    _first.reserve(kProxies + 1);
    _fill.reserve(kProxies);
    _partners.reserve(2 * kPairs);
    _pairSlots.reserve(2 * kPairs);
    _indices.reserve(64);
    _manifolds.reserve(256);
    // The pair array and its hash tables double as a heap grows, three allocations each time,
    // in the middle of play. Growing them once here to the size of the densest heap keeps them:
    // pairs between stand-in proxies are added and dropped again (an array never shrinks), and
    // the array is empty before the world uses it, so its order is as Bullet would have it.
    constexpr int kStandIns = 92;  // 92 * 91 / 2 = 4186 pairs: past 4096, so room for 8192
    std::vector<btBroadphaseProxy> standIns(kStandIns);
    for (int i = 0; i < kStandIns; ++i) {
        standIns[size_t(i)].m_collisionFilterGroup = -1;
        standIns[size_t(i)].m_collisionFilterMask = -1;
        standIns[size_t(i)].m_uniqueId = i + 1;
    }
    for (int i = 0; i < kStandIns; ++i)
        for (int j = i + 1; j < kStandIns; ++j)
            btHashedOverlappingPairCache::addOverlappingPair(&standIns[size_t(i)], &standIns[size_t(j)]);
    while (getNumOverlappingPairs() > 0) {
        btBroadphasePair& last = getOverlappingPairArray()[getNumOverlappingPairs() - 1];
        btHashedOverlappingPairCache::removeOverlappingPair(last.m_pProxy0, last.m_pProxy1, nullptr);
    }
}

void* QuickRemovalPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                                   btDispatcher* dispatcher) {
    ++_changes;
    return btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
}

btBroadphasePair* QuickRemovalPairCache::addOverlappingPair(btBroadphaseProxy* proxy0,
                                                            btBroadphaseProxy* proxy1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    // Offering a pair that exists already (the tree does every step) leaves the lists right.
    if (getNumOverlappingPairs() != before) {
        _partnersValid = false;
        ++_changes;
    }
    return pair;
}

int QuickRemovalPairCache::SlotOf(btBroadphaseProxy* proxy) const {
    const btCollisionObject* object = ObjectOf(proxy);
    const int slot = object ? object->getUserIndex3() : -1;
    return slot >= 0 && size_t(slot) < _slotProxy.size() && _slotProxy[size_t(slot)] == proxy ? slot : -1;
}

bool QuickRemovalPairCache::BuildPartners() {
    // The slot of a proxy rides on its object's spare index; a stale one never matches the table.
    _slotProxy.clear();
    const btBroadphasePairArray& pairs = getOverlappingPairArray();
    const int n = pairs.size();
    for (int i = 0; i < n; ++i)
        if (!ObjectOf(pairs[i].m_pProxy0) || !ObjectOf(pairs[i].m_pProxy1)) return false;
    auto slotFor = [this](btBroadphaseProxy* proxy) {
        int slot = SlotOf(proxy);
        if (slot < 0) {
            slot = int(_slotProxy.size());
            _slotProxy.push_back(proxy);
            ObjectOf(proxy)->setUserIndex3(slot);
        }
        return slot;
    };
    _fill.clear();
    _pairSlots.resize(size_t(2 * n));
    for (int i = 0; i < n; ++i)
        for (int side = 0; side < 2; ++side) {
            const size_t slot = size_t(slotFor(side == 0 ? pairs[i].m_pProxy0 : pairs[i].m_pProxy1));
            if (slot >= _fill.size()) _fill.resize(slot + 1, 0);
            ++_fill[slot];
            _pairSlots[size_t(2 * i + side)] = int(slot);
        }
    _first.assign(_slotProxy.size() + 1, 0);
    for (size_t s = 0; s < _slotProxy.size(); ++s) {
        _first[s + 1] = _first[s] + _fill[s];
        _fill[s] = _first[s];
    }
    _partners.resize(size_t(2 * n));
    for (int i = 0; i < n; ++i) {
        _partners[size_t(_fill[size_t(_pairSlots[size_t(2 * i)])]++)] = {pairs[i].m_pProxy1, i};
        _partners[size_t(_fill[size_t(_pairSlots[size_t(2 * i + 1)])]++)] = {pairs[i].m_pProxy0, i};
    }
    _partnersValid = true;
    return true;
}

bool QuickRemovalPairCache::PairIndicesOf(btBroadphaseProxy* proxy, std::vector<int>& out) {
    out.clear();
    if (!ObjectOf(proxy)) return false;
    if (!_partnersValid && !BuildPartners()) return false;
    const btBroadphasePairArray& pairs = getOverlappingPairArray();
    const int slot = SlotOf(proxy);
    if (slot < 0) return true;  // it had no pairs at the build, and none was added since
    const btBroadphasePair* base = pairs.size() > 0 ? &pairs[0] : nullptr;
    for (int k = _first[size_t(slot)]; k < _first[size_t(slot) + 1]; ++k) {
        btBroadphaseProxy* a = proxy;
        btBroadphaseProxy* b = _partners[size_t(k)].proxy;
        // Pairs are stored lower id first; one removed since the build is simply not found.
        if (a->m_uniqueId > b->m_uniqueId) std::swap(a, b);
        const int at = _partners[size_t(k)].index;
        if (at < pairs.size() && pairs[at].m_pProxy0 == a && pairs[at].m_pProxy1 == b)
            out.push_back(at);  // where the build saw it: the hash look-up is saved
        else if (const btBroadphasePair* pair = findPair(a, b))
            out.push_back(int(pair - base));
    }
    std::sort(out.begin(), out.end());
    return true;
}

void QuickRemovalPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    _cleaned = nullptr;
    if (!PairIndicesOf(proxy, _indices)) {
        btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
        return;
    }
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    // Freeing a pair's algorithm and contact set is mostly waiting for memory untouched since
    // the heap settled: ask for all of this object's at once before freeing them one by one.
    for (int index : _indices)
        if (btCollisionAlgorithm* algorithm = pairs[index].m_algorithm) __builtin_prefetch(algorithm);
    _manifolds.resize(0);
    for (int index : _indices)
        if (btCollisionAlgorithm* algorithm = pairs[index].m_algorithm)
            algorithm->getAllContactManifolds(_manifolds);
    for (int m = 0; m < _manifolds.size(); ++m)
        for (size_t offset = 0; offset < sizeof(btPersistentManifold); offset += 64)
            __builtin_prefetch(reinterpret_cast<const char*>(_manifolds[m]) + offset, 1);
    // The base class frees them walking the array upwards; nothing moves while it does.
    for (int index : _indices) cleanOverlappingPair(pairs[index], dispatcher);
    _cleaned = proxy;
    _changesAtClean = _changes;
}

void QuickRemovalPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                                  btDispatcher* dispatcher) {
    const bool cleanedJustNow = _cleaned == proxy && _changesAtClean == _changes;
    _cleaned = nullptr;
    if (!cleanedJustNow && !PairIndicesOf(proxy, _indices)) {
        btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
        return;
    }
    // The base class walks upwards and removes each pair where it finds it; a removal moves the
    // last pair into the hole, and if that is one of this proxy's it is removed there next.
    std::vector<int>& left = _indices;
    while (!left.empty()) {
        const int at = left.front();
        const int last = getNumOverlappingPairs() - 1;
        btBroadphasePair& pair = getOverlappingPairArray()[at];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        left.erase(left.begin());
        if (last != at && !left.empty() && left.back() == last) {
            left.pop_back();
            left.insert(left.begin(), at);
        }
    }
}

QuickRemovalBroadphase::QuickRemovalBroadphase()
    : btDbvtBroadphase(new (btAlignedAlloc(sizeof(QuickRemovalPairCache), 16)) QuickRemovalPairCache()) {
    m_releasepaircache = true;  // the base class frees the cache it was given when told to
}

}  // namespace engine
