#include "platform/engine/SceneManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <algorithm>

namespace trayek {

Event<Scene, LoadSceneMode> SceneManager::sceneLoaded;
Event<Scene> SceneManager::sceneUnloaded;
Event<Scene, Scene> SceneManager::activeSceneChanged;

TRAYEK_STATIC_RESET(SceneManagerEvents) {
    SceneManager::sceneLoaded.Clear();
    SceneManager::sceneUnloaded.Clear();
    SceneManager::activeSceneChanged.Clear();
}

// ---------------------------------------------------------------------------------------------
// Scene handles

bool Scene::IsValid() const { return Engine::CurrentOrNull() && Engine::Current().FindScene(handle); }
bool Scene::isLoaded() const {
    auto* s = Engine::CurrentOrNull() ? Engine::Current().FindScene(handle) : nullptr;
    return s && s->loaded;
}
const std::string& Scene::name() const {
    static const std::string none;
    auto* s = Engine::CurrentOrNull() ? Engine::Current().FindScene(handle) : nullptr;
    return s ? s->name : none;
}
int Scene::buildIndex() const {
    auto* s = Engine::CurrentOrNull() ? Engine::Current().FindScene(handle) : nullptr;
    return s ? s->buildIndex : -1;
}
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    auto* s = Engine::CurrentOrNull() ? Engine::Current().FindScene(handle) : nullptr;
    if (!s) return {};
    std::vector<GameObject*> out;
    for (GameObject* g : s->roots)
        if (!g->destroyQueued_) out.push_back(g);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Engine side

Engine::SceneData* Engine::FindScene(int handle) {
    if (handle == 0) return nullptr;
    for (auto& s : scenes_)
        if (s.handle == handle) return &s;
    return nullptr;
}
const Engine::SceneData* Engine::FindScene(int handle) const {
    return const_cast<Engine*>(this)->FindScene(handle);
}

Engine::SceneData& Engine::NewScene(const std::string& name, bool live) {
    SceneData s;
    s.handle = ++sceneSeq_;
    s.name = name;
    s.live = live;
    auto it = std::find(buildList_.begin(), buildList_.end(), name);
    s.buildIndex = it == buildList_.end() ? -1 : int(it - buildList_.begin());
    scenes_.push_back(std::move(s));
    return scenes_.back();
}

void Engine::UnloadNow(int handle) {
    SceneData* s = FindScene(handle);
    if (!s) return;
    std::vector<GameObject*> roots = s->roots;
    for (GameObject* g : roots)
        if (FindScene(handle)) DestroyTree(*g, true);
    s = FindScene(handle);
    Scene scene{handle};
    if (s) {
        s->loaded = false;
        s->live = false;
    }
    SceneManager::sceneUnloaded.Raise(scene);
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [&](const SceneData& d) { return d.handle == handle; }),
                  scenes_.end());
    if (activeScene_ == handle) {
        activeScene_ = 0;
        for (auto& d : scenes_)
            if (d.loaded && d.handle != dontDestroyScene_ && d.handle != templateScene_) {
                activeScene_ = d.handle;
                break;
            }
    }
}

bool Engine::ActivateLoad(SceneOp& op) {
    if (op.mode == LoadSceneMode::Single) {
        std::vector<int> old;
        for (auto& s : scenes_)
            if (s.handle != dontDestroyScene_ && s.handle != templateScene_) old.push_back(s.handle);
        for (int h : old) UnloadNow(h);
    }
    int handle = NewScene(op.name, false).handle;
    size_t before = objects_.size();
    bool ok = true;
    auto b = builders_.find(op.name);
    if (b != builders_.end()) {
        b->second(Scene{handle});
    } else if (loader_) {
        ok = loader_->Build(op.name, Scene{handle});
    } else {
        ok = false;
        Log::Error("Scene \"{}\" has no loader", op.name);
    }
    if (!ok) {
        // Leave nothing behind: the scene's objects never woke, so they go without calls.
        for (size_t i = before; i < objects_.size(); ++i)
            if (GameObject* g = objects_[i].get(); g && !g->transform_->parent_) DestroyTree(*g, false);
        scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [&](const SceneData& d) { return d.handle == handle; }),
                      scenes_.end());
        Log::Error("Scene \"{}\" failed to load", op.name);
        return false;
    }
    SceneData* s = FindScene(handle);
    s->loaded = true;
    s->live = true;
    Scene scene{handle};
    Scene previous{activeScene_};
    if (op.mode == LoadSceneMode::Single || activeScene_ == 0) activeScene_ = handle;
    std::vector<GameObject*> roots = s->roots;
    for (GameObject* g : roots)
        if (!g->destroyQueued_) g->RefreshActive(true);
    if (!(previous == Scene{activeScene_})) SceneManager::activeSceneChanged.Raise(previous, Scene{activeScene_});
    SceneManager::sceneLoaded.Raise(scene, op.mode);
    return true;
}

void Engine::ProcessSceneOps() {
    if (sceneOps_.empty()) return;
    // Operations requested while these run wait for the next frame.
    std::vector<SceneOp> ops;
    ops.swap(sceneOps_);
    std::vector<SceneOp> keep;
    for (auto& op : ops) {
        if (op.op->cancelled) continue;
        if (op.unload) {
            // A scene still loading is unloaded once its load is done.
            bool stillLoading = false;
            for (auto& o : ops)
                if (!o.unload && !o.op->isDone && !o.op->cancelled && o.name == op.name) stillLoading = true;
            for (auto& o : sceneOps_)
                if (!o.unload && o.name == op.name) stillLoading = true;
            if (stillLoading) {
                keep.push_back(op);
                continue;
            }
            Scene s = SceneManager::GetSceneByName(op.name);
            if (op.sceneHandle) s = Scene{op.sceneHandle};
            if (FindScene(s.handle)) UnloadNow(s.handle);
            op.op->progress = 1;
            op.op->isDone = true;
            op.op->completed.Raise();
            continue;
        }
        if (op.framesLeft > 0) {
            --op.framesLeft;
            op.op->progress = 0.9f * float(op.framesTotal - op.framesLeft) / float(std::max(1, op.framesTotal));
            if (op.framesLeft > 0) {
                keep.push_back(op);
                continue;
            }
        }
        op.op->progress = 0.9f;
        if (!op.op->allowSceneActivation) {
            keep.push_back(op);
            continue;
        }
        ActivateLoad(op);
        op.op->progress = 1;
        op.op->isDone = true;
        op.op->completed.Raise();
    }
    // Keep the order: those still waiting first, then whatever was requested meanwhile.
    for (auto& o : sceneOps_) keep.push_back(std::move(o));
    sceneOps_ = std::move(keep);
}

// ---------------------------------------------------------------------------------------------
// The static interface

void SceneManager::SetBuildList(std::vector<std::string> names) {
    Engine& e = Engine::Current();
    e.buildList_ = std::move(names);
    for (auto& s : e.scenes_) {
        auto it = std::find(e.buildList_.begin(), e.buildList_.end(), s.name);
        s.buildIndex = it == e.buildList_.end() ? -1 : int(it - e.buildList_.begin());
    }
}
const std::vector<std::string>& SceneManager::BuildList() { return Engine::Current().buildList_; }
int SceneManager::BuildIndexOf(const std::string& name) {
    auto& b = Engine::Current().buildList_;
    auto it = std::find(b.begin(), b.end(), name);
    return it == b.end() ? -1 : int(it - b.begin());
}
void SceneManager::SetLoader(ISceneLoader* loader) { Engine::Current().loader_ = loader; }
void SceneManager::RegisterBuilder(const std::string& name, std::function<void(Scene)> build) {
    Engine::Current().builders_[name] = std::move(build);
}
void SceneManager::SetLoadFrames(int frames) { Engine::Current().loadFrames_ = std::max(1, frames); }

AsyncOperationPtr SceneManager::Request(const std::string& name, LoadSceneMode mode, int frames) {
    Engine& e = Engine::Current();
    bool known = e.builders_.count(name) > 0 || (e.loader_ && e.loader_->CanLoad(name));
    if (!known) {
        Log::Error("Scene \"{}\" cannot be loaded: it is not in the build list or the content's maps", name);
        return nullptr;
    }
    if (mode == LoadSceneMode::Single)
        for (auto& o : e.sceneOps_)
            if (!o.unload && o.mode == LoadSceneMode::Single && !o.op->isDone) o.op->cancelled = true;
    Engine::SceneOp op;
    op.op = std::make_shared<AsyncOperation>();
    op.name = name;
    op.mode = mode;
    op.framesTotal = frames;
    op.framesLeft = frames;
    e.sceneOps_.push_back(op);
    return op.op;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { Request(name, mode, 0); }

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    auto& b = Engine::Current().buildList_;
    if (buildIndex < 0 || size_t(buildIndex) >= b.size()) {
        Log::Error("Scene with build index {} cannot be loaded: the build list has {} scenes", buildIndex, b.size());
        return;
    }
    Request(b[size_t(buildIndex)], mode, 0);
}

AsyncOperationPtr SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    return Request(name, mode, Engine::Current().loadFrames_);
}

AsyncOperationPtr SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    auto& b = Engine::Current().buildList_;
    if (buildIndex < 0 || size_t(buildIndex) >= b.size()) {
        Log::Error("Scene with build index {} cannot be loaded: the build list has {} scenes", buildIndex, b.size());
        return nullptr;
    }
    return LoadSceneAsync(b[size_t(buildIndex)], mode);
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(const std::string& name) {
    Engine& e = Engine::Current();
    bool loading = false;
    for (auto& o : e.sceneOps_)
        if (!o.unload && !o.op->cancelled && o.name == name) loading = true;
    Scene s = GetSceneByName(name);
    if (!s.handle && !loading) {
        Log::Error("Scene \"{}\" cannot be unloaded: it is not loaded", name);
        return nullptr;
    }
    Engine::SceneOp op;
    op.op = std::make_shared<AsyncOperation>();
    op.name = name;
    op.unload = true;
    // A loaded scene of that name goes now; otherwise the one still loading goes once it is in.
    op.sceneHandle = loading ? 0 : s.handle;
    e.sceneOps_.push_back(op);
    return op.op;
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(Scene scene) {
    Engine& e = Engine::Current();
    auto* d = e.FindScene(scene.handle);
    if (!d || !d->loaded || scene.handle == e.dontDestroyScene_ || scene.handle == e.templateScene_) {
        Log::Error("Scene \"{}\" cannot be unloaded: it is not loaded", scene.name());
        return nullptr;
    }
    Engine::SceneOp op;
    op.op = std::make_shared<AsyncOperation>();
    op.name = d->name;
    op.unload = true;
    op.sceneHandle = scene.handle;
    e.sceneOps_.push_back(op);
    return op.op;
}

Scene SceneManager::GetActiveScene() { return Scene{Engine::Current().activeScene_}; }

bool SceneManager::SetActiveScene(Scene scene) {
    Engine& e = Engine::Current();
    auto* d = e.FindScene(scene.handle);
    if (!d || !d->loaded || scene.handle == e.templateScene_) return false;
    Scene previous{e.activeScene_};
    e.activeScene_ = scene.handle;
    if (!(previous == scene)) activeSceneChanged.Raise(previous, scene);
    return true;
}

Scene SceneManager::GetSceneByName(const std::string& name) {
    Engine& e = Engine::Current();
    for (auto& s : e.scenes_)
        if (s.loaded && s.name == name && s.handle != e.templateScene_ && s.handle != e.dontDestroyScene_)
            return Scene{s.handle};
    return Scene{};
}

std::vector<Scene> SceneManager::LoadedScenes() {
    Engine& e = Engine::Current();
    std::vector<Scene> out;
    for (auto& s : e.scenes_)
        if (s.loaded && s.handle != e.templateScene_ && s.handle != e.dontDestroyScene_) out.push_back(Scene{s.handle});
    return out;
}

Scene SceneManager::GetSceneAt(int index) {
    auto all = LoadedScenes();
    return index >= 0 && size_t(index) < all.size() ? all[size_t(index)] : Scene{};
}

int SceneManager::sceneCount() { return int(LoadedScenes().size()); }

bool SceneManager::IsLoaded(const std::string& name) { return GetSceneByName(name).handle != 0; }

bool SceneManager::IsLoading(const std::string& name) {
    for (auto& o : Engine::Current().sceneOps_)
        if (!o.unload && !o.op->cancelled && o.name == name) return true;
    return false;
}

Scene SceneManager::CreateScene(const std::string& name) {
    Engine& e = Engine::Current();
    auto& d = e.NewScene(name, true);
    d.loaded = true;
    Scene s{d.handle};
    if (e.activeScene_ == 0) e.activeScene_ = d.handle;
    sceneLoaded.Raise(s, LoadSceneMode::Additive);
    return s;
}

}  // namespace trayek
