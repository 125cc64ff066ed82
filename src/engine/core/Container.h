#pragma once
#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

/// Readable name of a type, for error messages.
std::string TypeName(const std::type_info& type);

/// Raised when a type is resolved that nothing bound; names the type so the fix is obvious.
class ResolveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Dependency-injection container. A scene's container falls back to its parent (the application's).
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

    /// Binds an instance owned elsewhere.
    template <typename T>
    void BindInstance(T* instance) {
        Set(typeid(T), std::shared_ptr<void>(instance, [](void*) {}));
    }
    /// Binds an instance the container shares ownership of.
    template <typename T>
    void BindInstance(std::shared_ptr<T> instance) {
        Set(typeid(T), std::static_pointer_cast<void>(std::move(instance)));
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
        std::erase_if(_bindings, [](auto& b) { return b.first == std::type_index(typeid(T)); });
    }

    template <typename T>
    T* TryResolve() const {
        for (const Container* c = this; c; c = c->_parent) {
            for (auto& [type, instance] : c->_bindings)
                if (type == std::type_index(typeid(T))) return static_cast<T*>(instance.get());
        }
        return nullptr;
    }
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
    void Set(std::type_index type, std::shared_ptr<void> instance) {
        for (auto& b : _bindings)
            if (b.first == type) {
                b.second = std::move(instance);
                return;
            }
        _bindings.emplace_back(type, std::move(instance));
    }
    Container* _parent;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> _bindings;
};

}  // namespace engine
