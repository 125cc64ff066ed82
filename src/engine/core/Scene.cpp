#include "engine/core/Scene.h"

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
            return static_cast<int>(i);
        }
    _registry.push_back({name, std::move(builder)});
    return static_cast<int>(_registry.size() - 1);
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
    auto op = std::make_shared<AsyncOperation>();
    _pending.push_back({buildIndex, op, -1});  // -1: no loading frames, activate at this frame's end
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + name + "' is not registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    _pending.push_back({index, op, 0});
    return op;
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
    if (_pending.empty()) return;
    Pending& p = _pending.front();
    // An asynchronous load still ends in a later frame, as a real one would.
    constexpr int kLoadingFrames = 1;
    if (p.framesWaited >= 0 && p.framesWaited < kLoadingFrames) {
        ++p.framesWaited;
        p.op->progress = 0.9f * static_cast<float>(p.framesWaited) / kLoadingFrames;
        return;
    }
    if (!p.op->allowSceneActivation) return;
    Pending ready = std::move(p);
    _pending.erase(_pending.begin());
    Activate(ready.buildIndex);
    ready.op->progress = 1.0f;
    ready.op->isDone = true;
    ready.op->completed.Invoke();
}

void SceneManager::Activate(int buildIndex) {
    // Tear down every loaded scene but the survivors', with the usual end-of-life callbacks.
    while (!_scenes.empty()) {
        Scene& old = *_scenes.front();
        for (GameObject* root : old.GetRootGameObjects()) DestroyImmediate(root);
        _scenes.erase(_scenes.begin());
    }
    _active = nullptr;
    Scene& scene = CreateScene(_registry[buildIndex].name);
    auto& builder = _registry[buildIndex].builder;
    Runtime::Get().Build([&] {
        if (builder) builder(scene);
    });
    Log::Info("Scene loaded: " + scene.name());
    sceneLoaded.Invoke(scene);
}

void SceneManager::UnloadAll() {
    _pending.clear();
    auto destroyAll = [](Scene& s) {
        for (GameObject* root : s.GetRootGameObjects()) DestroyImmediate(root);
    };
    for (auto& s : _scenes) destroyAll(*s);
    if (_survivors) destroyAll(*_survivors);
    _scenes.clear();
    _survivors.reset();
    _active = nullptr;
}

}  // namespace engine
