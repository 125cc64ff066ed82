#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Generation-checked id of an engine object; reads as dead once the object is gone.
struct ObjectId {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0 never names a live object
    bool operator==(const ObjectId&) const = default;
    bool IsNull() const { return generation == 0; }
};

class Object;

/// Table of live objects. Slots are reused; generations make stale ids read as null.
class ObjectRegistry {
public:
    static ObjectId Register(Object* object);
    static void Unregister(ObjectId id);
    /// Inline: weak handles are read everywhere, many times a frame.
    static Object* Lookup(ObjectId id) {
        if (id.slot >= s_tableSize) return nullptr;
        const Slot& slot = s_table[id.slot];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    static size_t LiveCount();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 0;
    };
    static std::vector<Slot>& Slots();
    static std::vector<uint32_t>& FreeSlots();
    // Where Slots() keeps its entries, updated whenever it grows.
    static inline const Slot* s_table = nullptr;
    static inline size_t s_tableSize = 0;
};

/// Base of everything a weak handle can point at (scene objects and components).
class Object {
public:
    Object() : _id(ObjectRegistry::Register(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { ObjectRegistry::Unregister(_id); }

    ObjectId GetInstanceId() const { return _id; }

private:
    ObjectId _id;
};

/// A weak handle: never dangles, reads as null once its object is destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _id(object ? static_cast<const Object*>(object)->GetInstanceId() : ObjectId{}) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return _id.IsNull() ? nullptr : static_cast<T*>(ObjectRegistry::Lookup(_id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    ObjectId Id() const { return _id; }
    void Reset() { _id = {}; }

private:
    ObjectId _id;
};

}  // namespace engine
