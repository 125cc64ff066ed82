#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

/// Readable name of a type, for error messages.
std::string TypeName(const std::type_info& type);

/// Raised when a type is resolved that nothing bound; names the type so the fix is obvious.
class ResolveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Dependency-injection container. A scene's container falls back to its parent (the application's).
///
/// Two kinds of binding: services the container owns or that live for the whole run (held as
/// shared pointers), and scene objects (anything derived from `Object`), held as weak handles.
/// A scene object destroyed before its container resolves as empty, with a log line naming its
/// type, never as a dangling pointer.
class Container {
public:
    explicit Container(Container* parent = nullptr) : _parent(parent) {}
    /// Bindings are released in reverse order, so later services may rely on earlier ones.
    ~Container() {
        while (!_bindings.empty()) _bindings.pop_back();
    }
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    Container* parent() const { return _parent; }

    /// Binds an instance owned elsewhere: a scene object is held weakly; anything else must
    /// outlive the container (a service that lives for the whole run).
    template <typename T>
    void BindInstance(T* instance) {
        if constexpr (std::is_base_of_v<Object, T>) {
            Binding b{KeyOf<T>(), nullptr,
                      instance ? static_cast<const Object*>(instance)->GetInstanceId() : ObjectId{}, true};
            Set(std::move(b));
        } else {
            Set({KeyOf<T>(), std::shared_ptr<void>(instance, [](void*) {}), {}, false});
        }
    }
    /// Binds an instance the container shares ownership of.
    template <typename T>
    void BindInstance(std::shared_ptr<T> instance) {
        Set({KeyOf<T>(), std::static_pointer_cast<void>(std::move(instance)), {}, false});
    }
    /// Creates the single instance at once from `factory` (which may resolve from this container).
    template <typename T, typename Factory>
    T& BindSingle(Factory factory) {
        std::shared_ptr<T> instance = factory(*this);
        T& ref = *instance;
        BindInstance<T>(std::move(instance));
        return ref;
    }
    /// Creates the single instance at once with its default constructor.
    template <typename T>
    T& BindSingle() {
        return BindSingle<T>([](Container&) { return std::make_shared<T>(); });
    }
    template <typename T>
    void Unbind() {
        std::erase_if(_bindings, [](auto& b) { return b.key == KeyOf<T>(); });
    }

    /// The bound instance, or null when nothing is bound or the bound scene object is gone.
    template <typename T>
    T* TryResolve() const {
        const Binding* b = Find(KeyOf<T>());
        if (!b) return nullptr;
        if (!b->isObject) return static_cast<T*>(b->instance.get());
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(LookupObject(*b, typeid(T)));
        } else {
            return nullptr;
        }
    }
    /// A scene object's binding as a weak handle: empty (and logged) once the object is gone.
    template <typename T>
    requires std::is_base_of_v<Object, T> Ref<T> ResolveRef()
    const { return Ref<T>(TryResolve<T>()); }
    template <typename T>
    T& Resolve() const {
        if (T* t = TryResolve<T>()) return *t;
        throw ResolveError("Nothing is bound for " + TypeName(typeid(T)) +
                           "; bind it in the installer before resolving it");
    }
    template <typename T>
    bool HasBinding() const {
        return TryResolve<T>() != nullptr;
    }

private:
    struct Binding {
        const void* key;  // KeyOf the bound type
        std::shared_ptr<void> instance;
        ObjectId object;
        bool isObject = false;
    };
    /// One address per type: lookups compare pointers, not type names.
    template <typename T>
    static const void* KeyOf() {
        return KeyFor<std::remove_cv_t<T>>();
    }
    template <typename T>
    static const void* KeyFor() {
        static const char key = 0;
        return &key;
    }
    const Binding* Find(const void* key) const {
        for (const Container* c = this; c; c = c->_parent)
            for (const Binding& b : c->_bindings)
                if (b.key == key) return &b;
        return nullptr;
    }
    /// The live object of a weak binding; logs when it has been destroyed.
    static Object* LookupObject(const Binding& binding, const std::type_info& type);
    void Set(Binding binding) {
        for (auto& b : _bindings)
            if (b.key == binding.key) {
                b = std::move(binding);
                return;
            }
        _bindings.push_back(std::move(binding));
    }
    Container* _parent;
    std::vector<Binding> _bindings;
};

}  // namespace engine
