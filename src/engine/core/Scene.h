#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class GameObject;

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

    /// Gives every object its end-of-life calls, as destroying each root would, and makes every
    /// handle to them read as null, but frees none: they are handed back for freeing later.
    std::vector<std::unique_ptr<GameObject>> EndEveryLife();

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
    /// Cancelled, or unloaded with every scene, before it showed: it never will.
    bool dropped = false;
    Multicast<> completed;
};

/// Builds a scene's objects into the (new, active) scene.
using SceneBuilder = std::function<void(Scene&)>;
/// One part of a scene's build.
using SceneStep = std::function<void()>;
/// Builds a scene in parts. Loaded asynchronously, every part but the last runs behind the scene
/// on screen (all in the loading frame, or one a frame while the load waits for
/// allowSceneActivation); the last runs in the frame the new scene replaces the old, and no
/// component of the new scene wakes before then. Loaded at once, the parts run back to back.
using SteppedSceneBuilder = std::function<std::vector<SceneStep>(Scene&)>;

/// Scene registry and single-mode loading. Loads happen at the end of the frame that asked.
class SceneManager {
public:
    /// Registers a builder; the build index is the registration order.
    int Register(const std::string& name, SceneBuilder builder);
    /// Registers a builder that builds in parts; otherwise as Register.
    int RegisterInSteps(const std::string& name, SteppedSceneBuilder builder);
    int sceneCountInBuildSettings() const { return static_cast<int>(_registry.size()); }
    /// Name of the scene at this build index, or "" when there is none.
    std::string NameOf(int buildIndex) const;
    int IndexOf(const std::string& name) const;

    /// Replaces every loaded scene (except the survivors' scene) at the end of this frame.
    /// Returns false and logs when no scene has that name.
    bool LoadScene(const std::string& name);
    bool LoadScene(int buildIndex);
    /// Loads over a few frames; progress reaches 0.9 and activation waits for allowSceneActivation.
    /// A load held that way builds its scene's parts meanwhile, one a frame.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    /// True while a load waits to show at the end of this frame or the next; a held load (one
    /// building behind the scene on screen until allowed) does not count.
    bool loadAboutToShow() const { return !_pending.empty() && _pending.front().op->allowSceneActivation; }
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
    /// Destroys every scene, survivors included, and any scene still being built (runtime shutdown).
    void UnloadAll();
    /// Lets a held load show as a load asked for now would, at the end of the next frame, with
    /// what it has built meanwhile; false when it is not pending.
    bool ShowWhenLoaded(const std::shared_ptr<AsyncOperation>& op);
    /// Drops a load that has not shown yet, and what it has built; false when it is not pending.
    bool CancelLoad(const std::shared_ptr<AsyncOperation>& op);
    /// A scene is being built in parts and is not yet shown.
    bool isBuildingScene() const { return !_pending.empty() && _pending.front().scene != nullptr; }
    /// Objects of replaced scenes still waiting to be freed; they are ended already (no hook,
    /// render, touch or lookup reaches them) and go a few hundred a frame.
    size_t retiringObjectCount() const;

private:
    struct Entry {
        std::string name;
        SceneBuilder builder;
        SteppedSceneBuilder stepped;
    };
    struct Pending {
        int buildIndex = 0;
        std::shared_ptr<AsyncOperation> op;
        int framesWaited = 0;
        // A build in parts: the scene, kept out of the loaded list until it is shown.
        std::unique_ptr<Scene> scene;
        std::vector<SceneStep> steps;
        size_t nextStep = 0;
        // Components the parts made, woken together once the scene is shown.
        std::vector<Ref<Component>> asleep;
    };
    void Activate(int buildIndex);
    /// Runs a part of a load's build with only its scene loaded and active, its components asleep.
    void InNewScene(Pending& p, const SceneStep& step);
    /// Replaces the loaded scenes with the load's scene, runs its last part and wakes it.
    void ShowBuilt(Pending& p);
    void TearDownLoaded();
    /// Ends a replaced scene at once and frees it over the frames after.
    void Retire(std::unique_ptr<Scene> scene);
    /// Frees up to `budget` retiring objects, oldest scene first, then any emptied scene.
    void FreeRetiring(size_t budget);
    static void Discard(Scene& scene);
    static void Finish(AsyncOperation& op);

    struct Retiring {
        std::unique_ptr<Scene> scene;
        std::vector<std::unique_ptr<GameObject>> objects;  // freed from the back
    };

    std::vector<Entry> _registry;
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::unique_ptr<Scene> _survivors;
    Scene* _active = nullptr;
    std::deque<Pending> _pending;  // a build part may queue another load
    std::deque<Retiring> _retiring;
};

}  // namespace engine
