#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}

Scene::~Scene() {
    // Children first, so that no transform is freed before the ones that point at it.
    while (!_objects.empty()) _objects.pop_back();
    while (!_kept.empty()) _kept.pop_back();
}

namespace {
// Objects freed per frame from replaced scenes: about a tenth of a millisecond's worth, so a
// large scene goes over a few frames instead of all in the frame that replaces it.
constexpr size_t kRetireBudget = 256;

void CollectHierarchy(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* child : go.transform().children()) CollectHierarchy(child->gameObject(), out);
}
}  // namespace

std::vector<std::unique_ptr<GameObject>> Scene::EndEveryLife() {
    std::vector<std::unique_ptr<GameObject>> owned;
    std::vector<GameObject*> hierarchy;
    // Objects a callback makes here while the scene ends are ended in a further round.
    while (!_objects.empty()) {
        const std::vector<GameObject*> roots = GetRootGameObjects();
        const size_t from = owned.size();
        // Out of the scene's list, so destroying a root runs its callbacks but frees nothing.
        for (auto& go : _objects) owned.push_back(std::move(go));
        _objects.clear();
        std::vector<GameObject*> ends = roots;
        // Anything no root reaches (none should be) still ends, as the top of what it holds.
        for (size_t i = from; i < owned.size(); ++i) ends.push_back(owned[i].get());
        for (GameObject* root : ends) {
            if (root->isDestroying()) continue;
            hierarchy.clear();
            CollectHierarchy(*root, hierarchy);
            DestroyImmediate(root);
            // Handles go dead in the order freeing would have: children first, each object's
            // components before the object, so ids are handed out again as they always were.
            for (auto it = hierarchy.rbegin(); it != hierarchy.rend(); ++it) {
                for (auto& c : (*it)->_components) ObjectRegistry::Unregister(c->GetInstanceId());
                ObjectRegistry::Unregister((*it)->GetInstanceId());
            }
        }
    }
    return owned;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (auto& go : _objects)
        if (!go->transform().parent()) roots.push_back(go.get());
    return roots;
}

int SceneManager::Register(const std::string& name, SceneBuilder builder) {
    for (size_t i = 0; i < _registry.size(); ++i)
        if (_registry[i].name == name) {
            _registry[i].builder = std::move(builder);
            _registry[i].stepped = nullptr;
            return static_cast<int>(i);
        }
    _registry.push_back({name, std::move(builder), nullptr});
    return static_cast<int>(_registry.size() - 1);
}

int SceneManager::RegisterInSteps(const std::string& name, SteppedSceneBuilder builder) {
    const int index = Register(name, nullptr);
    _registry[index].stepped = std::move(builder);
    return index;
}

std::string SceneManager::NameOf(int index) const {
    return index >= 0 && index < static_cast<int>(_registry.size()) ? _registry[index].name : std::string();
}

int SceneManager::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < _registry.size(); ++i)
        if (_registry[i].name == name) return static_cast<int>(i);
    return -1;
}

bool SceneManager::LoadScene(const std::string& name) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + name + "' is not registered");
        return false;
    }
    return LoadScene(index);
}

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_registry.size())) {
        Log::Error("No scene at build index " + std::to_string(buildIndex));
        return false;
    }
    Pending load;
    load.buildIndex = buildIndex;
    load.op = std::make_shared<AsyncOperation>();
    load.framesWaited = -1;  // no loading frames, activate at this frame's end
    _pending.push_back(std::move(load));
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + name + "' is not registered");
        return nullptr;
    }
    Pending load;
    load.buildIndex = index;
    load.op = std::make_shared<AsyncOperation>();
    _pending.push_back(std::move(load));
    return _pending.back().op;
}

Scene& SceneManager::CreateScene(const std::string& name) {
    _scenes.push_back(std::make_unique<Scene>(name, IndexOf(name)));
    _active = _scenes.back().get();
    return *_active;
}

Scene& SceneManager::dontDestroyOnLoadScene() {
    if (!_survivors) _survivors = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    return *_survivors;
}

std::vector<Scene*> SceneManager::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : _scenes) out.push_back(s.get());
    if (_survivors) out.push_back(_survivors.get());
    return out;
}

void SceneManager::ProcessLoads() {
    // Replaced scenes are freed a budget at a time, on frames that do no loading work.
    if (_pending.empty()) {
        if (!_retiring.empty()) FreeRetiring(kRetireBudget);
        return;
    }
    Pending& p = _pending.front();
    if (p.framesWaited < 0) {
        Pending ready = std::move(p);
        _pending.pop_front();
        Activate(ready.buildIndex);
        Finish(*ready.op);
        return;
    }
    // An asynchronous load still ends in a later frame, as a real one would: it shows at the end
    // of the frame after the one that asked, or of the frame it is allowed in when it was held.
    // The parts of its build before the last run behind the scene on screen, all in that first
    // frame, or one a frame while the load is held; the last runs in the frame it is shown.
    constexpr int kLoadingFrames = 1;
    const bool fresh = !p.scene;
    const size_t partsBefore = p.nextStep;
    if (!p.scene) {
        const Entry& entry = _registry[p.buildIndex];
        p.scene = std::make_unique<Scene>(entry.name, p.buildIndex);
        Scene* scene = p.scene.get();
        if (entry.stepped) {
            SteppedSceneBuilder list = entry.stepped;
            InNewScene(p, [&p, list, scene] { p.steps = list(*scene); });
        } else {
            p.steps.push_back([build = entry.builder, scene] {
                if (build) build(*scene);
            });
        }
        if (p.steps.empty()) p.steps.push_back(nullptr);
    }
    const bool waited = p.framesWaited >= kLoadingFrames;
    while (p.nextStep + 1 < p.steps.size()) {
        SceneStep step = std::move(p.steps[p.nextStep++]);
        if (step) InNewScene(p, step);
        if (!p.op->allowSceneActivation) break;
    }
    if (!waited) ++p.framesWaited;
    const float framesPart = static_cast<float>(p.framesWaited) / kLoadingFrames;
    // Loaded (0.9) once only the last part is left, as a one-part load reads after its frame.
    const float builtPart = static_cast<float>(p.nextStep + 1) / static_cast<float>(p.steps.size());
    p.op->progress = 0.9f * std::min(framesPart, builtPart);
    if (!waited || !p.op->allowSceneActivation) {
        if (!fresh && p.nextStep == partsBefore && !_retiring.empty()) FreeRetiring(kRetireBudget);
        return;
    }
    Pending ready = std::move(p);
    _pending.pop_front();
    ShowBuilt(ready);
    Finish(*ready.op);
}

bool SceneManager::ShowWhenLoaded(const std::shared_ptr<AsyncOperation>& op) {
    for (Pending& p : _pending) {
        if (p.op != op) continue;
        p.framesWaited = 0;
        op->progress = 0.0f;
        op->allowSceneActivation = true;
        return true;
    }
    return false;
}

bool SceneManager::CancelLoad(const std::shared_ptr<AsyncOperation>& op) {
    for (auto it = _pending.begin(); it != _pending.end(); ++it) {
        if (it->op != op) continue;
        Pending dropped = std::move(*it);
        _pending.erase(it);
        dropped.op->dropped = true;
        if (dropped.scene) Retire(std::move(dropped.scene));
        return true;
    }
    return false;
}

void SceneManager::Finish(AsyncOperation& op) {
    op.progress = 1.0f;
    op.isDone = true;
    op.completed.Invoke();
}

void SceneManager::InNewScene(Pending& p, const SceneStep& step) {
    Runtime& rt = Runtime::Get();
    // Only the new scene is loaded while its part runs, as if the old one were already gone:
    // the part finds no object of the scene it replaces, and what it creates lands in its own.
    std::vector<std::unique_ptr<Scene>> shown = std::move(_scenes);
    Scene* shownActive = _active;
    _scenes.clear();
    _scenes.push_back(std::move(p.scene));
    _active = _scenes.front().get();
    const size_t before = rt._pendingAwake.size();
    ++rt._buildDepth;
    step();
    // The new scene sleeps until it is shown.
    for (size_t i = before; i < rt._pendingAwake.size(); ++i) p.asleep.push_back(rt._pendingAwake[i]);
    rt._pendingAwake.resize(before);
    rt.EndBuild();
    p.scene = std::move(_scenes.front());
    for (size_t i = 1; i < _scenes.size(); ++i) shown.push_back(std::move(_scenes[i]));
    _scenes = std::move(shown);
    _active = shownActive;
}

void SceneManager::ShowBuilt(Pending& p) {
    TearDownLoaded();
    _scenes.push_back(std::move(p.scene));
    _active = _scenes.back().get();
    Runtime& rt = Runtime::Get();
    // The earlier parts' components wake first, in the order they were made, then the last's.
    ++rt._buildDepth;
    rt._pendingAwake.insert(rt._pendingAwake.end(), p.asleep.begin(), p.asleep.end());
    p.asleep.clear();
    if (p.nextStep < p.steps.size() && p.steps[p.nextStep]) p.steps[p.nextStep]();
    p.steps.clear();
    rt.EndBuild();
    Log::Info("Scene loaded: " + _active->name());
    sceneLoaded.Invoke(*_active);
}

void SceneManager::TearDownLoaded() {
    // Every loaded scene but the survivors', with the usual end-of-life callbacks. Each stays
    // loaded while it ends, as it did when it was freed at once; the next goes after it.
    while (!_scenes.empty()) {
        std::vector<std::unique_ptr<GameObject>> ended = _scenes.front()->EndEveryLife();
        std::unique_ptr<Scene> scene = std::move(_scenes.front());
        _scenes.erase(_scenes.begin());
        _retiring.push_back({std::move(scene), std::move(ended)});
    }
    _active = nullptr;
}

void SceneManager::Retire(std::unique_ptr<Scene> scene) {
    std::vector<std::unique_ptr<GameObject>> ended = scene->EndEveryLife();
    _retiring.push_back({std::move(scene), std::move(ended)});
}

void SceneManager::FreeRetiring(size_t budget) {
    while (!_retiring.empty()) {
        Retiring& r = _retiring.front();
        // Newest first, so children go before the parents they were made under.
        for (; budget > 0 && !r.objects.empty(); --budget) r.objects.pop_back();
        if (!r.objects.empty()) return;
        // Anything its components pointed into (the scene's container) goes last.
        _retiring.pop_front();
        if (budget == 0) return;
    }
}

size_t SceneManager::retiringObjectCount() const {
    size_t n = 0;
    for (const Retiring& r : _retiring) n += r.objects.size();
    return n;
}

void SceneManager::Discard(Scene& scene) {
    for (GameObject* root : scene.GetRootGameObjects()) DestroyImmediate(root);
}

void SceneManager::Activate(int buildIndex) {
    TearDownLoaded();
    Scene& scene = CreateScene(_registry[buildIndex].name);
    Entry entry = _registry[buildIndex];
    Runtime::Get().Build([&] {
        if (entry.builder) entry.builder(scene);
        if (entry.stepped)
            for (const SceneStep& step : entry.stepped(scene))
                if (step) step();
    });
    Log::Info("Scene loaded: " + scene.name());
    sceneLoaded.Invoke(scene);
}

void SceneManager::UnloadAll() {
    // What is still retiring was ended already; it is freed now, before what it may point into.
    FreeRetiring(static_cast<size_t>(-1));
    // A scene still being built goes with the rest; what never woke gets no end-of-life call.
    for (Pending& p : _pending) {
        p.op->dropped = true;
        if (p.scene) _scenes.push_back(std::move(p.scene));
    }
    _pending.clear();
    for (auto& s : _scenes) Discard(*s);
    if (_survivors) Discard(*_survivors);
    _scenes.clear();
    _survivors.reset();
    _active = nullptr;
}

}  // namespace engine
