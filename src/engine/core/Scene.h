#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"

namespace engine {

class GameObject;
class Object;

/// A loaded scene: owns its objects, in creation order.
class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();

    const std::string& name() const { return _name; }
    int buildIndex() const { return _buildIndex; }
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }

    /// Keeps `resource` alive until every object of the scene has been destroyed, so what the
    /// scene's components point into (a scene's injection container) outlives all of them.
    void KeepUntilUnloaded(std::shared_ptr<void> resource) { _kept.push_back(std::move(resource)); }

private:
    friend class GameObject;
    friend class Runtime;
    friend class SceneManager;
    friend void DestroyImmediate(Object* object);

    std::string _name;
    int _buildIndex;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<std::shared_ptr<void>> _kept;  // released after the objects, newest first
};

/// Progress of an asynchronous scene load; activation waits for allowSceneActivation.
struct AsyncOperation {
    float progress = 0.0f;  // rises to 0.9 while loading, 1 once activated
    bool isDone = false;
    bool allowSceneActivation = true;
    Multicast<> completed;
};

/// Builds a scene's objects into the (new, active) scene.
using SceneBuilder = std::function<void(Scene&)>;

/// Scene registry and single-mode loading. Loads happen at the end of the frame that asked.
class SceneManager {
public:
    /// Registers a builder; the build index is the registration order.
    int Register(const std::string& name, SceneBuilder builder);
    int sceneCountInBuildSettings() const { return static_cast<int>(_registry.size()); }
    /// Name of the scene at this build index, or "" when there is none.
    std::string NameOf(int buildIndex) const;
    int IndexOf(const std::string& name) const;

    /// Replaces every loaded scene (except the survivors' scene) at the end of this frame.
    /// Returns false and logs when no scene has that name.
    bool LoadScene(const std::string& name);
    bool LoadScene(int buildIndex);
    /// Loads over a few frames; progress reaches 0.9 and activation waits for allowSceneActivation.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    /// True while a load is waiting to be built.
    bool loadPending() const { return !_pending.empty(); }
    Scene* GetActiveScene() const { return _active; }
    /// Every loaded scene, the survivors' scene included.
    std::vector<Scene*> loadedScenes() const;
    /// The same list one by one, for per-frame lookups that must not allocate.
    size_t loadedSceneCount() const { return _scenes.size() + (_survivors ? 1 : 0); }
    Scene* loadedScene(size_t i) const { return i < _scenes.size() ? _scenes[i].get() : _survivors.get(); }
    Scene& dontDestroyOnLoadScene();

    /// Raised after a scene has been built and its objects awoken.
    Multicast<Scene&> sceneLoaded;

    /// Creates an empty active scene with this name (tests, tools, the first frame).
    Scene& CreateScene(const std::string& name);
    /// Frame hook, called by the runtime at the end of each frame.
    void ProcessLoads();
    /// Destroys every scene, survivors included (runtime shutdown).
    void UnloadAll();

private:
    struct Entry {
        std::string name;
        SceneBuilder builder;
    };
    struct Pending {
        int buildIndex;
        std::shared_ptr<AsyncOperation> op;
        int framesWaited = 0;
    };
    void Activate(int buildIndex);

    std::vector<Entry> _registry;
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::unique_ptr<Scene> _survivors;
    Scene* _active = nullptr;
    std::vector<Pending> _pending;
};

}  // namespace engine
