#pragma once
#include "engine/core/Container.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

namespace Helpers::Utils {

/// Component base with one registered instance, found or created on first use.
/// A second one destroys its own object when it starts.
template <typename T>
class Singleton : public engine::Component {
public:
    static T& Instance() {
        if (!Registered()) {
            T* found = engine::FindObjectOfType<T>();
            if (!found) found = engine::GameObject::Create(engine::TypeName(typeid(T)))->template AddComponent<T>();
            Registered() = found;
        }
        return *Registered();
    }

    void Start() override {
        if (Registered() && Registered().Get() != static_cast<T*>(this)) {
            engine::Destroy(&gameObject());
            return;
        }
        Registered() = static_cast<T*>(this);
    }

private:
    static engine::Ref<T>& Registered() {
        static engine::Ref<T> instance;
        return instance;
    }
};

}  // namespace Helpers::Utils
