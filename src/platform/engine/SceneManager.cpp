/*
 * Carries out scene loads and unloads that callers queue and the engine works off later. The
 * static interface checks a request, appends it to the engine's operation list and returns a
 * shared AsyncOperation; ProcessSceneOps then counts frames, activates loads, runs unloads and
 * marks the operations done. Scenes are named by handle and looked up again after anything that
 * can run outside calls, since those calls may add or remove scenes. Objects are built while their
 * scene is not yet live, and are activated only once the build has succeeded.
 */
#include "platform/engine/SceneManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <algorithm>

namespace trayek {

Static<Event<Scene, LoadSceneMode>> SceneManager::sceneLoaded;
Static<Event<Scene>> SceneManager::sceneUnloaded;
Static<Event<Scene, Scene>> SceneManager::activeSceneChanged;

// ---------------------------------------------------------------------------------------------
// Scene handles

bool Scene::IsValid() const { return Engine::CurrentOrNull() && Engine::Current().FindScene(handle); }
// With no current engine, or after the scene has gone, a kept handle reads as not loaded.
bool Scene::isLoaded() const {
    auto* s = Engine::CurrentOrNull() ? Engine::Current().FindScene(handle) : nullptr;
    return s && s->loaded;
}
// The reference points into the scene's own record, so copy the name if the scene may be unloaded
// while it is in use.
const std::string& Scene::name() const {
    static const std::string none;
    auto* s = Engine::CurrentOrNull() ? Engine::Current().FindScene(handle) : nullptr;
    return s ? s->name : none;
}
int Scene::buildIndex() const {
    auto* s = Engine::CurrentOrNull() ? Engine::Current().FindScene(handle) : nullptr;
    return s ? s->buildIndex : -1;
}
// Gives a fresh list without the roots already queued for destruction; a handle that finds no
// scene gives an empty one.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    auto* s = Engine::CurrentOrNull() ? Engine::Current().FindScene(handle) : nullptr;
    if (!s) return {};
    std::vector<GameObject*> out;
    for (GameObject* g : s->Roots())
        if (!g->destroyQueued_) out.push_back(g);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Engine side

Engine::SceneData* Engine::FindScene(int handle) {
    // The pointer returned is into scenes_. Look the scene up again after calls that may create or
    // unload scenes.
    if (handle == 0) return nullptr;
    for (auto& s : scenes_)
        if (s.handle == handle) return &s;
    return nullptr;
}
const Engine::SceneData* Engine::FindScene(int handle) const {
    return const_cast<Engine*>(this)->FindScene(handle);
}

// Each scene takes the next number of a rising counter, so a handle to an unloaded scene does not
// come to mean a newer one. The build index is stored here, -1 for an unlisted name, and
// SetBuildList has to refresh it.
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

// Destroys the scene's roots in rounds, announces the unload, drops the record and picks another
// active scene if this was the one. An unknown handle does nothing.
void Engine::UnloadNow(int handle) {
    SceneData* s = FindScene(handle);
    if (!s) return;
    // The calls made meanwhile may destroy other roots, or make new objects in the scene (while it
    // is the active one): those go too, a few rounds deep, then without their calls.
    constexpr int kRoundsWithCalls = 8;
    // Rounds 0 to 7 make the objects' calls; round 8 logs, destroys what is left without calls and
    // ends the loop.
    for (int round = 0;; ++round) {
        s = FindScene(handle);
        if (!s || s->Roots().empty()) break;
        const bool withCalls = round < kRoundsWithCalls;
        if (!withCalls)
            Log::Error(
                "Scene \"{}\": objects kept being made in it while it unloaded; {} removed without their "
                "calls",
                s->name, s->Roots().size());
        // Weak handles, because destroying one root may destroy another in this list, which then
        // reads as none and is skipped.
        std::vector<Ref<GameObject>> roots(s->Roots().begin(), s->Roots().end());
        bool progress = false;
        for (const Ref<GameObject>& r : roots)
            if (GameObject* g = r.Get(); g && !g->destroyPass_) {
                DestroyTree(*g, withCalls);
                progress = true;
            }
        // No progress means that the roots left are already being destroyed, so a further round
        // would find the same ones.
        if (!progress || !withCalls) break;
    }
    // The record stays until the listeners have run: they can still read the scene's name, but it
    // already counts as not loaded.
    s = FindScene(handle);
    Scene scene{handle};
    if (s) {
        s->loaded = false;
        s->live = false;
    }
    SceneManager::sceneUnloaded.Raise(scene);
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(),
                                 [&](const SceneData& d) { return d.handle == handle; }),
                  scenes_.end());
    // The first loaded scene left, in list order, takes over, or handle 0 if there is none. This
    // change raises no activeSceneChanged.
    if (activeScene_ == handle) {
        activeScene_ = 0;
        for (auto& d : scenes_)
            if (d.loaded && d.handle != dontDestroyScene_ && d.handle != templateScene_) {
                activeScene_ = d.handle;
                break;
            }
    }
}

// Builds the scene for a load that is due and brings it to life. The order matters: old scenes go
// first, then the build, then the loaded and live flags, the active scene, the roots' activation
// and last the notifications. Returns false when the build failed.
bool Engine::ActivateLoad(SceneOp& op) {
    if (op.mode == LoadSceneMode::Single) {
        // The handles are gathered first because UnloadNow erases from scenes_, which would upset
        // a loop over it.
        std::vector<int> old;
        for (auto& s : scenes_)
            if (s.handle != dontDestroyScene_ && s.handle != templateScene_) old.push_back(s.handle);
        for (int h : old) UnloadNow(h);
    }
    int handle = NewScene(op.name, false).handle;
    // Objects made by the build are appended from this index on, which is how a failed build finds
    // what to remove.
    size_t before = objects_.size();
    bool ok = true;
    // A registered builder wins over the loader for the same name. It returns nothing, so a load
    // through it counts as successful.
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
        scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(),
                                     [&](const SceneData& d) { return d.handle == handle; }),
                      scenes_.end());
        Log::Error("Scene \"{}\" failed to load", op.name);
        return false;
    }
    // Looked up afresh, since the build may have added scenes and moved the records.
    SceneData* s = FindScene(handle);
    s->loaded = true;
    s->live = true;
    Scene scene{handle};
    Scene previous{activeScene_};
    if (op.mode == LoadSceneMode::Single || activeScene_ == 0) activeScene_ = handle;
    // A copy, because activating a root can run calls that add or remove roots of this scene.
    std::vector<GameObject*> roots = s->Roots();
    for (GameObject* g : roots)
        if (!g->destroyQueued_) g->RefreshActive(true);
    // Set before the notifications so that their listeners can read it. A failed load never gets
    // here and keeps handle 0.
    op.op->scene = scene;
    // When a replacing load has left no other scene, the previous scene passed here is handle 0,
    // because the old one was unloaded above.
    if (!(previous == Scene{activeScene_}))
        SceneManager::activeSceneChanged.Raise(previous, Scene{activeScene_});
    SceneManager::sceneLoaded.Raise(scene, op.mode);
    return true;
}

// Works once through the operations queued so far. A load still counting frames or held before
// activation stays in the list for a later pass.
void Engine::ProcessSceneOps() {
    if (sceneOps_.empty()) return;
    // Operations requested while these run wait for the next frame. The list is walked in place,
    // so a replacing load requested by a call made here also cancels those still to come.
    const size_t n = sceneOps_.size();
    // The fields are set before the event is raised, so listeners see a finished operation.
    auto finish = [](const AsyncOperationPtr& op) {
        op->progress = 1;
        op->isDone = true;
        op->completed.Raise();
    };
    for (size_t i = 0; i < n; ++i) {
        SceneOp op = sceneOps_[i];  // a copy: calls made below may add operations
        if (op.op->cancelled || op.op->isDone) continue;
        if (op.unload) {
            // The load awaited sits earlier in the list, so both can finish in the same pass.
            if (!op.sceneHandle && op.after) {
                const AsyncOperation& load = *op.after;
                if (!load.isDone && !load.cancelled) continue;  // still loading: it goes once it is in
                op.sceneHandle = load.scene.handle;             // none when the load failed or was cancelled
            }
            // The scene may have gone meanwhile, for instance through a replacing load; the unload
            // then simply completes.
            if (op.sceneHandle && FindScene(op.sceneHandle)) UnloadNow(op.sceneHandle);
            finish(op.op);
            continue;
        }
        // With 3 frames the progress reads 0.3, then 0.6, then 0.9, and the third pass goes
        // straight on to activation. With 0 frames this is skipped and the load activates in its
        // first pass.
        if (op.framesLeft > 0) {
            --op.framesLeft;
            // op is a copy, so the count must be written back or the load would never get past its
            // first frame.
            sceneOps_[i].framesLeft = op.framesLeft;
            op.op->progress =
                0.9f * float(op.framesTotal - op.framesLeft) / float(std::max(1, op.framesTotal));
            if (op.framesLeft > 0) continue;
        }
        op.op->progress = 0.9f;
        if (!op.op->allowSceneActivation) continue;
        // Keeps a replacing load requested during the activation from cancelling this one, which
        // is not yet marked done.
        sceneOps_[i].activating = true;
        // A failed load is finished too; callers tell it by the operation's scene, which is still
        // handle 0.
        ActivateLoad(op);
        finish(op.op);
    }
    // Only the first n entries are looked at; those appended during this pass stay for the next.
    sceneOps_.erase(std::remove_if(sceneOps_.begin(), sceneOps_.begin() + std::ptrdiff_t(n),
                                   [](const SceneOp& o) { return o.op->isDone || o.op->cancelled; }),
                    sceneOps_.begin() + std::ptrdiff_t(n));
}

// ---------------------------------------------------------------------------------------------
// The static interface

void SceneManager::SetBuildList(std::vector<std::string> names) {
    Engine& e = Engine::Current();
    e.buildList_ = std::move(names);
    // Scenes already present keep a stored index, so it is worked out again. A name listed twice
    // gets its first position.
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
// Copied into each operation when it is requested, so loads already pending keep their own count.
void SceneManager::SetLoadFrames(int frames) { Engine::Current().loadFrames_ = std::max(1, frames); }

// Queues a load once a builder or the loader knows the name; otherwise it logs and returns null. A
// replacing load cancels the pending loads but leaves queued unloads and a load in the middle of
// activation alone.
AsyncOperationPtr SceneManager::Request(const std::string& name, LoadSceneMode mode, int frames) {
    Engine& e = Engine::Current();
    bool known = e.builders_.count(name) > 0 || (e.loader_ && e.loader_->CanLoad(name));
    if (!known) {
        Log::Error("Scene \"{}\" cannot be loaded: it is not in the build list or the content's maps", name);
        return nullptr;
    }
    // Whatever a pending load would bring in, replacing or additive, this one would take out.
    if (mode == LoadSceneMode::Single)
        for (auto& o : e.sceneOps_)
            if (!o.unload && !o.op->isDone && !o.activating) o.op->cancelled = true;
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
    // Valid indices run from 0 to the list's size minus 1; for any other, the error is logged and
    // nothing is queued.
    auto& b = Engine::Current().buildList_;
    if (buildIndex < 0 || size_t(buildIndex) >= b.size()) {
        Log::Error("Scene with build index {} cannot be loaded: the build list has {} scenes", buildIndex,
                   b.size());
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
        Log::Error("Scene with build index {} cannot be loaded: the build list has {} scenes", buildIndex,
                   b.size());
        return nullptr;
    }
    return LoadSceneAsync(b[size_t(buildIndex)], mode);
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(const std::string& name) {
    Engine& e = Engine::Current();
    Engine::SceneOp op;
    // A loaded scene of that name goes at the next frame; otherwise the one still loading (the
    // latest asked for) goes once it is in.
    op.sceneHandle = GetSceneByName(name).handle;
    // The search does not stop at a match, so with two pending loads of the same name the later
    // one is followed.
    if (!op.sceneHandle)
        for (auto& o : e.sceneOps_)
            if (!o.unload && !o.op->cancelled && !o.op->isDone && o.name == name) op.after = o.op;
    if (!op.sceneHandle && !op.after) {
        Log::Error("Scene \"{}\" cannot be unloaded: it is not loaded", name);
        return nullptr;
    }
    op.op = std::make_shared<AsyncOperation>();
    op.name = name;
    op.unload = true;
    e.sceneOps_.push_back(op);
    return op.op;
}

// Goes by handle, so it picks the right scene even when several loaded ones share a name. The
// survive-loads and template scenes are refused.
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

// Only a loaded scene other than the template one is accepted. Choosing the scene that is already
// active returns true without a notification.
bool SceneManager::SetActiveScene(Scene scene) {
    Engine& e = Engine::Current();
    auto* d = e.FindScene(scene.handle);
    if (!d || !d->loaded || scene.handle == e.templateScene_) return false;
    Scene previous{e.activeScene_};
    e.activeScene_ = scene.handle;
    if (!(previous == scene)) activeSceneChanged.Raise(previous, scene);
    return true;
}

// Of several loaded scenes with this name, the one created first is returned. A scene still being
// built or already unloading is not found.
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
        if (s.loaded && s.handle != e.templateScene_ && s.handle != e.dontDestroyScene_)
            out.push_back(Scene{s.handle});
    return out;
}

// An index outside the list gives handle 0, which is no scene.
Scene SceneManager::GetSceneAt(int index) {
    auto all = LoadedScenes();
    return index >= 0 && size_t(index) < all.size() ? all[size_t(index)] : Scene{};
}

int SceneManager::sceneCount() { return int(LoadedScenes().size()); }

bool SceneManager::IsLoaded(const std::string& name) { return GetSceneByName(name).handle != 0; }

// A load held before activation still counts. So does one being activated, because isDone is set
// only after its notifications: a sceneLoaded listener can find the scene both loaded and loading.
bool SceneManager::IsLoading(const std::string& name) {
    for (auto& o : Engine::Current().sceneOps_)
        if (!o.unload && !o.op->cancelled && !o.op->isDone && o.name == name) return true;
    return false;
}

// The scene is live from the start, so there is no later activation step as in a load. Nothing
// checks for an existing scene of the same name; each call makes another with its own handle.
Scene SceneManager::CreateScene(const std::string& name) {
    Engine& e = Engine::Current();
    auto& d = e.NewScene(name, true);
    d.loaded = true;
    // The handle is taken before the event, whose listeners may add scenes and move the record d
    // refers to.
    Scene s{d.handle};
    if (e.activeScene_ == 0) e.activeScene_ = d.handle;
    sceneLoaded.Raise(s, LoadSceneMode::Additive);
    return s;
}

}  // namespace trayek
