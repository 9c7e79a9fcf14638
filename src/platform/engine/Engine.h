#pragma once
// The engine: owns every scene object, runs one frame at a time, and offers the calls the game
// makes on the world (create from a template, destroy, find). One engine is alive at a time; a
// fresh engine (one per test) starts with every registered static reset.
//
// One frame, Engine::Step(dt): finished scene loads -> pending Start calls -> physics steps at the
// fixed step (each: systems' physics step with its trigger calls, then FixedUpdate) -> Update ->
// due delayed calls and timed sequences -> LateUpdate -> end-of-frame sequences -> queued destroys.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/StaticState.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace trayek {

// A part of the engine that runs beside the objects (physics, audio output, rendering state).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void PhysicsStep(float dt) { (void)dt; }  // before the FixedUpdate calls of that step
    virtual void FrameStart() {}                      // after scene loads, before Start calls
    virtual void FrameEnd() {}                        // after LateUpdate
};

class Engine {
public:
    explicit Engine(uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull() { return current_; }

    void Step(float dt);
    // Steps fixed frames until `seconds` of unscaled time have passed.
    void Run(float seconds, float dt = 1.0f / 60.0f);
    void RunFrames(int frames, float dt = 1.0f / 60.0f);

    // The app went to the background / came back; the app is closing.
    void SetPaused(bool paused);
    void Quit();
    bool quitRequested() const { return quitRequested_; }
    // True while the engine tears down its objects: systems may skip calls into the game then.
    bool ShuttingDown() const { return shuttingDown_; }
    void RequestQuit() { quitRequested_ = true; }

    // Systems, one per type, created on first use and destroyed after every object.
    template <typename T>
    T& System() {
        auto it = systems_.find(typeid(T));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto s = std::make_unique<T>();
        T& ref = *s;
        systemOrder_.push_back(s.get());
        systems_.emplace(typeid(T), std::move(s));
        return ref;
    }
    template <typename T>
    T* FindSystem() {
        auto it = systems_.find(typeid(T));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Every live scene object, in creation order (includes inactive ones and templates).
    template <typename F>
    void ForEachObject(F&& f) const {
        for (size_t i = 0; i < objects_.size(); ++i)
            if (GameObject* g = objects_[i].get(); g && !g->destroyQueued_) f(*g);
    }
    size_t ObjectCount() const;

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneManager;
    friend struct Scene;
    friend struct Routine::ChildAwaiter;
    friend GameObject& Instantiate(const GameObject&, Transform*, bool);
    friend GameObject& Instantiate(const GameObject&, const glm::vec3&, const glm::quat&, Transform*);
    friend void Destroy(Object*, float);
    friend void DestroyImmediate(Object*);
    friend void DontDestroyOnLoad(GameObject&);

    enum Phase { kUpdate = 0, kFixed = 1, kLate = 2 };

    // Held while the engine calls into components. Objects and components destroyed meanwhile
    // are taken out of the world at once (handles read none) but freed only when the outermost
    // scope ends, so that no caller up the stack, engine or game, is left holding freed memory.
    struct CallScope {
        Engine& engine;
        explicit CallScope(Engine& e) : engine(e) { ++engine.calling_; }
        ~CallScope() {
            if (--engine.calling_ == 0 && engine.hasRetired_) engine.FreeRetired();
        }
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;
    };

    struct SceneData {
        int handle = 0;
        std::string name;
        int buildIndex = -1;
        bool loaded = false;
        bool live = false;  // objects in a scene that is not live are never active (templates, loading)
        // The scene's top-level objects, in order. A removal leaves a hole that the next read
        // closes (or the removal that makes holes half of the list), so a scene unloading root
        // after root costs a pass now and then, not one per root.
        std::vector<GameObject*>& Roots() {
            if (rootHoles_) CloseRootHoles();
            return roots_;
        }
        void CloseRootHoles() {
            roots_.erase(std::remove(roots_.begin(), roots_.end(), nullptr), roots_.end());
            rootHoles_ = 0;
            rootHint_ = 0;
        }
        std::vector<GameObject*> roots_;  // with holes: read through Roots()
        size_t rootHoles_ = 0;
        size_t rootHint_ = 0;  // where the next removal is looked for first: after the last one
    };
    struct RunningRoutine {
        uint64_t id;
        Ref<Component> owner;
        Routine::Handle handle;
        bool stopped = false;
        bool finished = false;
        uint64_t eofPass = 0;
    };
    struct InvokeItem {
        double time;
        uint64_t id;
        Ref<Component> owner;
        bool operator>(const InvokeItem& o) const { return time != o.time ? time > o.time : id > o.id; }
    };
    struct SceneOp {
        AsyncOperationPtr op;
        std::string name;
        LoadSceneMode mode = LoadSceneMode::Single;
        bool unload = false;
        int framesTotal = 0;
        int framesLeft = 0;
        int sceneHandle = 0;      // unload: the scene
        AsyncOperationPtr after;  // unload: the load whose scene goes once it is in (when not loaded yet)
        bool activating = false;  // its scene is being built now: later requests cannot cancel it
    };

    // Objects.
    GameObject& InstantiateCopy(const GameObject& original, Transform* parent, bool keepWorld,
                                const glm::vec3* position, const glm::quat* rotation);
    void KeepAcrossLoads(GameObject& object);
    GameObject& NewObject(std::string name, int sceneHandle);
    void RegisterComponent(Component& c);
    void ActivateComponents(GameObject& g);
    void DeactivateComponents(GameObject& g);
    void ComponentEnabledChanged(Component& c);
    void RemoveFromLists(Component& c);
    void DestroyTree(GameObject& g, bool runLifecycle);
    void CollectTree(GameObject& root, uint32_t pass, std::vector<GameObject*>& out);
    void FreeRetired();
    void AddToList(int phase, Component* c);
    void IndexList(int phase);  // each listed component's place, after the list changed
    // A component's place in a frame list (Component::listIndex_) when it is not in it.
    static constexpr int32_t kNotListed = -1;
    static constexpr int32_t kWaitingToList = -2;  // in listAdds_, joining after the walk
    void MergeListAdds(int phase);
    static size_t NextComponent(const GameObject& g, uint64_t afterOrder);
    // An app-wide call (pause, quit) to every awake component of every object, in object and
    // component order; components added or removed by a call are handled as the walk goes.
    template <typename F>
    void ForEachAwakeComponent(F&& call);
    void DestroyComponentNow(Component& c);
    void QueueDestroy(Object& o, float delay);
    void FlushDestroys();
    void RootAdded(GameObject& g);
    void RootRemoved(GameObject& g);
    void MoveToScene(GameObject& g, int sceneHandle);
    void RunPendingStarts();
    void RunPhase(Phase p);
    template <Phase P>
    void WalkPhase();
    void Compact();

    // Delayed calls and sequences.
    uint64_t AddInvoke(Component& c, std::string_view op, float delay, float interval);
    void RunInvokes();
    Coroutine StartRoutine(Component& owner, Routine::Handle h);
    void ResumeRoutines(bool endOfFramePass);
    void StopRoutinesOf(const Component& c);
    void StopRoutinesOfObject(const GameObject& g);
    bool RoutineRunning(uint64_t id) const;
    void CompactRoutines();

    // Scenes.
    SceneData* FindScene(int handle);
    const SceneData* FindScene(int handle) const;
    SceneData& NewScene(const std::string& name, bool live);
    void ProcessSceneOps();
    bool ActivateLoad(SceneOp& op);
    void UnloadNow(int handle);
    bool SceneLive(int handle) const;

    static inline Engine* current_ = nullptr;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> lists_[3];
    std::vector<Component*> listAdds_[3];
    int iterating_[3] = {0, 0, 0};
    bool listsDirty_ = false;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<std::pair<double, Ref<Object>>> delayedDestroys_;
    std::vector<InvokeItem> invokeHeap_;
    uint64_t invokeSeq_ = 0;
    std::vector<RunningRoutine> routines_;
    uint64_t routineSeq_ = 0;
    uint64_t eofPass_ = 0;
    bool resumingRoutines_ = false;
    uint64_t componentSeq_ = 0;
    double fixedAccumulator_ = 0;
    bool quitRequested_ = false;
    bool shuttingDown_ = false;
    bool paused_ = false;

    std::vector<SceneData> scenes_;
    int sceneSeq_ = 0;
    int activeScene_ = 0;
    int dontDestroyScene_ = 0;
    int templateScene_ = 0;
    std::vector<SceneOp> sceneOps_;
    std::vector<std::string> buildList_;
    class ISceneLoader* loader_ = nullptr;
    std::unordered_map<std::string, std::function<void(Scene)>> builders_;
    int loadFrames_ = 3;

    std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
    std::vector<EngineSystem*> systemOrder_;
    std::unordered_map<std::type_index, Ref<Object>> managers_;

    // Destroyed while the engine was calling into components; freed when those calls return.
    int calling_ = 0;
    bool hasRetired_ = false;
    uint32_t destroyPassSeq_ = 0;
    std::vector<std::unique_ptr<GameObject>> retiredObjects_;
    std::vector<std::unique_ptr<Component>> retiredComponents_;

    template <typename T>
    friend class Managers;
    friend Scene TemplateScene();
};

// A copy of `original` and its subtree, with references inside the copy pointing into the copy.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
GameObject& Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
// Destroys an object (with its subtree) or a component at the end of the frame (or `delay`
// game-seconds later). Handles read as none afterwards.
void Destroy(Object* object, float delay = 0);
void DestroyImmediate(Object* object);
// The scene that holds templates: objects in it are never active.
Scene TemplateScene();

template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Engine::Current().ForEachObject([&](GameObject& g) {
        if (!includeInactive && !g.activeInHierarchy()) return;
        if (g.scene() == TemplateScene()) return;
        for (const auto& c : g.components())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    });
    return out;
}
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

// The registry of single managers by type: a newer instance replaces the older, and the lookup
// reads as none once the registered instance is gone.
template <typename T>
class Managers {
public:
    static void Register(T& instance) { Engine::Current().managers_[typeid(T)] = Ref<Object>(&instance); }
    static T* Get() {
        Engine* e = Engine::CurrentOrNull();
        if (!e) return nullptr;
        auto it = e->managers_.find(typeid(T));
        return it == e->managers_.end() ? nullptr : static_cast<T*>(it->second.Get());
    }
};

}  // namespace trayek
