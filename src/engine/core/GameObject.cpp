/*
 * Builds scene objects, switches them on and off together with their components, and destroys
 * them. A scene's flat list owns its objects while the transforms hold the tree, so moving or
 * destroying an object has to deal with both. Whether an object is active follows from its own
 * flag and its parent; a change runs component callbacks and then goes down to the children.
 * Callbacks can add, disable or destroy things in the middle of these walks, so flags are set
 * before a callback and read again after it. Destroy only queues, while DestroyImmediate runs
 * OnDestroy and frees the memory.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// Room to start with, not a limit. One type can take two entries, as GetComponent and
// FindComponent keep their answers under separate keys.
constexpr size_t kLookupRoom = 16;
}  // namespace

// The transform bypasses Attach and is marked awoken here, so ActivateComponents does not call its
// Awake.
GameObject::GameObject(std::string name) : _name(std::move(name)) {
    auto t = std::make_unique<Transform>();
    _transform = t.get();
    t->_gameObject = this;
    t->_awoken = true;
    t->_started = true;
    _components.push_back(std::move(t));
    // Room for the component types an object is commonly asked for (its own, the layout's, the
    // game's), made with the object, so a first lookup in the middle of play does not grow it.
    _lookups.reserve(kLookupRoom);
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Scene* scene) {
    auto& rt = Runtime::Get();
    if (!scene) scene = rt.scenes().GetActiveScene();
    if (!scene) scene = &rt.scenes().CreateScene("Untitled");
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    // The scene is set before the refresh because a root without one counts as inactive.
    go->_scene = scene;
    scene->_objects.push_back(std::move(owned));
    go->RefreshActiveInHierarchy();
    return go;
}

namespace {
// Returns the first match in scene order, then in list order within a scene, or null when there is
// no runtime. `pred` is asked only about active objects that are not being destroyed.
template <typename Pred>
GameObject* FindFirst(Pred pred) {
    auto* rt = Runtime::TryGet();
    if (!rt) return nullptr;
    const SceneManager& scenes = rt->scenes();
    for (size_t i = 0; i < scenes.loadedSceneCount(); ++i)
        for (auto& go : scenes.loadedScene(i)->objects())
            if (go->activeInHierarchy() && !go->isDestroying() && pred(*go)) return go.get();
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    return FindFirst([&](GameObject& go) { return go.name() == name; });
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    return FindFirst([&](GameObject& go) { return go.tag() == tag; });
}

// The component joins the list before Awake runs, so Awake can already find it and its siblings.
// On an inactive object Awake waits for ActivateComponents; during a build it is queued on the
// runtime.
void GameObject::Attach(std::unique_ptr<Component> component, uint8_t hooks) {
    Component* c = component.get();
    c->_gameObject = this;
    c->SetHooks(hooks);
    _components.push_back(std::move(component));
    // A remembered null for this type would otherwise hide the new component.
    ForgetLookups();
    if (!_activeInHierarchy || _destroying) return;
    auto& rt = Runtime::Get();
    if (rt.isBuilding()) {
        rt.QueueAwake(c);
        return;
    }
    // Set before the call: if Awake switches the object off and on again, ActivateComponents must
    // not run it a second time.
    c->_awoken = true;
    c->Awake();
    // Awake may have disabled the component, switched off the object or marked the component as
    // destroying, so all three are read afresh.
    if (c->_enabled && _activeInHierarchy && !c->_destroying) c->BecameLive();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActiveInHierarchy();
}

// A child needs an active parent, a root needs a scene. Under an inactive parent, SetActive(true)
// changes only `_activeSelf`: `now` stays false and no callback runs. An unchanged result also
// ends the walk, as the children depend on nothing else from here.
void GameObject::RefreshActiveInHierarchy() {
    Transform* parent = _transform->parent();
    bool now =
        _activeSelf && !_destroying && (parent ? parent->gameObject()._activeInHierarchy : _scene != nullptr);
    if (now == _activeInHierarchy) return;
    // Stored before the callbacks, since the children's refresh reads it from their parent.
    _activeInHierarchy = now;
    if (now)
        ActivateComponents();
    else
        DeactivateComponents();
    // Children may be reordered by their callbacks; walk a copy. The copies are kept, one per
    // depth of the walk, so switching an object on or off does not allocate once warm.
    // Never destroyed: objects may still switch off while statics are torn down at exit.
    static auto& copies = *new std::vector<std::vector<Transform*>>();
    static size_t depth = 0;
    if (copies.size() <= depth) copies.resize(depth + 1);
    // Moved out and later put back by index, because a deeper call can resize `copies` and leave a
    // reference into it dangling.
    std::vector<Transform*> children = std::move(copies[depth]);
    children.assign(_transform->children().begin(), _transform->children().end());
    ++depth;
    for (Transform* child : children) child->gameObject().RefreshActiveInHierarchy();
    --depth;
    children.clear();
    copies[depth] = std::move(children);
}

void GameObject::ActivateComponents() {
    auto& rt = Runtime::Get();
    // Indexed, since an Awake that adds a component can reallocate the list. The loop ends once a
    // callback switches the object off.
    for (size_t i = 0; i < _components.size() && _activeInHierarchy; ++i) {
        Component* c = _components[i].get();
        if (c->_destroying) continue;
        if (!c->_awoken) {
            if (rt.isBuilding()) {
                rt.QueueAwake(c);
                continue;
            }
            c->_awoken = true;
            c->Awake();
        }
        if (c->_enabled && _activeInHierarchy) c->BecameLive();
    }
}

void GameObject::DeactivateComponents() {
    auto& rt = Runtime::Get();
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        c->BecameIdle();
        // Routines are hosted by component id. ActivateComponents does not start them again.
        rt.routines().StopAll(c->GetInstanceId());
    }
}

void GameObject::RemoveComponent(Component* component) {
    if (component && &component->gameObject() == this) Destroy(component);
}

void GameObject::MoveToScene(Scene* target) {
    if (_scene == target) return;
    if (_scene) {
        auto& from = _scene->_objects;
        auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
        if (it != from.end()) {
            // The push goes to a different list, so `it` stays valid for the erase, which drops
            // the emptied pointer.
            target->_objects.push_back(std::move(*it));
            from.erase(it);
        }
    }
    _scene = target;
    // Children are entries of the scene's list in their own right, so each has to be moved too.
    for (Transform* child : _transform->children()) child->gameObject().MoveToScene(target);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = &object->transform().root()->gameObject();
    root->MoveToScene(&Runtime::Get().scenes().dontDestroyOnLoadScene());
}

namespace {
// Lists parents before their children, the order DestroyImmediate reverses when freeing.
void CollectHierarchy(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* child : go.transform().children()) CollectHierarchy(child->gameObject(), out);
}
}  // namespace

void DestroyImmediate(Object* object) {
    if (!object) return;
    auto& rt = Runtime::Get();
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        std::vector<GameObject*> hierarchy;
        CollectHierarchy(*go, hierarchy);
        // The whole tree is marked before any callback, so Attach wakes nothing on it and
        // FindFirst skips it.
        for (GameObject* g : hierarchy) g->_destroying = true;
        for (GameObject* g : hierarchy) {
            g->ForgetLookups();
            for (size_t i = 0; i < g->_components.size(); ++i) {
                Component* c = g->_components[i].get();
                c->BecameIdle();
                // OnDestroy goes only to components that have awoken, and setting the flag first
                // keeps it from running twice.
                if (c->_awoken && !c->_destroying) {
                    c->_destroying = true;
                    g->ForgetLookups();
                    c->OnDestroy();
                }
                c->_destroying = true;
                // OnDestroy may have looked components up and filled the cache again.
                g->ForgetLookups();
                rt.routines().StopAll(c->GetInstanceId());
            }
        }
        // Done before anything is freed, while both transforms still exist.
        go->transform().DetachFromParent();
        // Free children before parents so no transform outlives the one it points at.
        for (auto it = hierarchy.rbegin(); it != hierarchy.rend(); ++it) {
            GameObject* g = *it;
            if (!g->_scene) continue;
            auto& objects = g->_scene->_objects;
            auto pos = std::find_if(objects.begin(), objects.end(), [g](auto& p) { return p.get() == g; });
            if (pos != objects.end()) objects.erase(pos);
        }
        return;
    }
    if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Warning("A Transform cannot be destroyed on its own; destroy its GameObject");
            return;
        }
        GameObject& go = c->gameObject();
        c->BecameIdle();
        go.ForgetLookups();
        if (c->_awoken && !c->_destroying) {
            c->_destroying = true;
            c->OnDestroy();
        }
        c->_destroying = true;
        // The cache must hold no pointer to the component once the erase below frees it.
        go.ForgetLookups();
        rt.routines().StopAll(c->GetInstanceId());
        auto& list = go._components;
        auto pos = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
        if (pos != list.end()) list.erase(pos);
        return;
    }
    Log::Warning("DestroyImmediate: only scene objects and components can be destroyed");
}

// Other kinds of Object are ignored, without the warning DestroyImmediate logs.
void Destroy(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (!go->_destroying) Runtime::Get().QueueDestroy(go);
        return;
    }
    if (auto* c = dynamic_cast<Component*>(object)) {
        if (!c->_destroying) Runtime::Get().QueueDestroy(c);
    }
}

}  // namespace engine
