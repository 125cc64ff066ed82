#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

/// A named node of a scene: a transform plus components.
class GameObject : public Object {
public:
    /// Creates an object at the root of the active scene (or of `scene`).
    static GameObject* Create(std::string name = "GameObject", Scene* scene = nullptr);
    /// First active object with this name in the loaded scenes, or null.
    static GameObject* Find(std::string_view name);
    /// First active object with this tag, or null.
    static GameObject* FindWithTag(std::string_view tag);

    ~GameObject() override;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    /// True from the moment its destruction runs until it is freed.
    bool isDestroying() const { return _destroying; }
    void SetActive(bool active);

    Transform& transform() { return *_transform; }
    const Transform& transform() const { return *_transform; }
    Scene* scene() const { return _scene; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned), HooksOf<T>());
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        // Remembered per type, so a lookup in a frame loop is a short pointer scan, not type tests.
        const void* key = TypeKey<T>();
        for (const Lookup& e : _lookups)
            if (e.key == key) return static_cast<T*>(e.found);
        T* found = nullptr;
        for (auto& c : _components)
            if (auto* t = As<T>(c.get()); t && !c->_destroying) {
                found = t;
                break;
            }
        _lookups.push_back({key, found});
        return found;
    }
    /// The first component of type T (destroying ones too, in list order) that `pick` accepts,
    /// or null; `pick` takes the T, or the T and the Component it is. Which component is the
    /// type's first, and whether there are more, is remembered like GetComponent's answer, so
    /// asking an object with at most one T in a frame loop makes no type test.
    template <typename T, typename Pick>
    T* FindComponent(Pick&& pick) const {
        const uintptr_t first = FirstOfType<T>();
        if (first == 0) return nullptr;
        if (!(first & kMoreOfType)) {
            Component* c = reinterpret_cast<Component*>(first);
            T* t = CastTo<T>(c);
            return Picks(pick, *t, *c) ? t : nullptr;
        }
        for (auto& c : _components)
            if (auto* t = As<T>(c.get()); t && Picks(pick, *t, *c)) return t;
        return nullptr;
    }
    template <typename T>
    T* GetOrAddComponent() {
        if (T* t = GetComponent<T>()) return t;
        return AddComponent<T>();
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = As<T>(c.get()); t && !c->_destroying) out.push_back(t);
        return out;
    }
    /// Appends this object's components of type T to `out`, as GetComponents lists them.
    template <typename T>
    void AppendComponents(std::vector<T*>& out) const {
        for (auto& c : _components)
            if (auto* t = As<T>(c.get()); t && !c->_destroying) out.push_back(t);
    }
    /// Searches this object and its descendants (active only unless includeInactive).
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || _activeInHierarchy)
            if (T* t = GetComponent<T>()) return t;
        for (Transform* child : _transform->children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = _transform; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    /// Removes one component (deferred to the end of the frame, like Destroy).
    void RemoveComponent(Component* component);

private:
    friend class Scene;
    friend class Runtime;
    friend class Transform;
    friend class Component;
    friend void Destroy(Object* object);
    friend void DestroyImmediate(Object* object);
    friend void DontDestroyOnLoad(GameObject* object);

    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component, uint8_t hooks);
    void RefreshActiveInHierarchy();
    void ActivateComponents();
    void DeactivateComponents();
    void MoveToScene(Scene* scene);
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (includeInactive || _activeInHierarchy)
            for (auto& c : _components)
                if (auto* t = As<T>(c.get()); t && !c->_destroying) out.push_back(t);
        for (Transform* child : _transform->children())
            child->gameObject().CollectInChildren<T>(out, includeInactive);
    }

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;  // becomes true when the object joins a scene
    bool _destroying = false;
    Scene* _scene = nullptr;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;

    template <typename T>
    static const void* TypeKey() {
        static const char key = 0;
        return &key;
    }
    struct Lookup {
        const void* key;
        void* found;  // a T* for the type of key (FindComponent's: the Component), or null
    };
    // GetComponent answers; forgotten whenever the component list or a component's fate changes.
    mutable std::vector<Lookup> _lookups;

    template <typename T>
    struct EveryOfType {};  // the key of FindComponent's answers, apart from GetComponent's
    // Components are at least pointer aligned, so the low bit of a remembered first one is free.
    static constexpr uintptr_t kMoreOfType = 1;
    /// The type's first component (destroying ones too) with kMoreOfType set when another
    /// follows, or 0 when there is none.
    template <typename T>
    uintptr_t FirstOfType() const {
        const void* key = TypeKey<EveryOfType<T>>();
        for (const Lookup& e : _lookups)
            if (e.key == key) return reinterpret_cast<uintptr_t>(e.found);
        uintptr_t first = 0;
        for (auto& c : _components)
            if (As<T>(c.get())) {
                if (first) {
                    first |= kMoreOfType;
                    break;
                }
                first = reinterpret_cast<uintptr_t>(c.get());
            }
        _lookups.push_back({key, reinterpret_cast<void*>(first)});
        return first;
    }
    /// `c` as a T, or null. A final component type is matched by its exact type: the same answer
    /// as a cast, without the walk over the class tree a failing cast makes.
    template <typename T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>)
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    template <typename T>
    static T* CastTo(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);  // an interface: one cast that finds it
    }
    template <typename Pick, typename T>
    static bool Picks(Pick& pick, T& t, Component& c) {
        if constexpr (std::is_invocable_v<Pick&, T&, Component&>)
            return pick(t, c);
        else
            return pick(t);
    }
    void ForgetLookups() { _lookups.clear(); }
};

/// Destroys a GameObject (with its children) or a component at the end of the frame.
void Destroy(Object* object);
/// Destroys at once; only for code that owns the object's whole life (tests, tools).
void DestroyImmediate(Object* object);
/// Moves a root object into the scene that survives single-mode loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
