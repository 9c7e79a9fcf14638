#pragma once
// Loads and unloads scenes, replacing or additively, in the background with progress and held
// activation. The build list maps indices to names; the scene contents come from a loader (the
// data files in the game, code-built scenes in tests).
#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/StaticState.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace trayek {

enum class LoadSceneMode { Single, Additive };

// The state of a background load or unload. Progress climbs to 0.9 while the scene is read and
// stays there while activation is held; it reaches 1 and isDone turns true once the scene is in.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    bool cancelled = false;  // a later replacing load took its place; it never completes
    Scene scene;             // a load: the scene it brought in, once done (none when it failed)
    Event<> completed;
};
using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

// Builds the contents of a named scene into `scene` (objects created with GameObject::Create and
// so on). Returns false after logging what was wrong; the manager then removes whatever it made.
class ISceneLoader {
public:
    virtual ~ISceneLoader() = default;
    virtual bool CanLoad(const std::string& name) const = 0;
    virtual bool Build(const std::string& name, Scene scene) = 0;
};

class SceneManager {
public:
    // Build list: index <-> name.
    static void SetBuildList(std::vector<std::string> names);
    static const std::vector<std::string>& BuildList();
    static int BuildIndexOf(const std::string& name);  // -1 when absent
    static void SetLoader(ISceneLoader* loader);       // not owned
    // Code-built scenes, tried before the loader (tests, generated scenes).
    static void RegisterBuilder(const std::string& name, std::function<void(Scene)> build);

    // A replacing or additive load that completes at the start of the next frame. A replacing load
    // cancels every load still pending from before it (their scenes would go with the old ones).
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // A background load over a few frames. Unknown names give an error line and no operation.
    static AsyncOperationPtr LoadSceneAsync(const std::string& name,
                                            LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperationPtr LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads in the background: the loaded scene of that name, or else the one still loading
    // (the latest asked for), once its load completes.
    static AsyncOperationPtr UnloadSceneAsync(const std::string& name);
    static AsyncOperationPtr UnloadSceneAsync(Scene scene);

    static Scene GetActiveScene();
    static bool SetActiveScene(Scene scene);
    static Scene GetSceneByName(const std::string& name);  // a loaded scene, or none
    static Scene GetSceneAt(int index);
    static int sceneCount();
    static std::vector<Scene> LoadedScenes();  // in load order, the survive-loads scene excluded
    static bool IsLoaded(const std::string& name);
    static bool IsLoading(const std::string& name);

    // A scene built in code at once (tests and tools), with a scene-loaded notification.
    static Scene CreateScene(const std::string& name);

    // Frames a background load takes before it reaches 0.9 (at least 1).
    static void SetLoadFrames(int frames);

    static Static<Event<Scene, LoadSceneMode>> sceneLoaded;
    static Static<Event<Scene>> sceneUnloaded;
    static Static<Event<Scene, Scene>> activeSceneChanged;

private:
    static AsyncOperationPtr Request(const std::string& name, LoadSceneMode mode, int frames);
};

// A timed sequence's wait for a background load or unload to be done (a missing or cancelled
// operation ends the wait at once).
inline WaitAwaiter WaitFor(AsyncOperationPtr op) {
    return Until([op] { return !op || op->isDone || op->cancelled; });
}

// Keeps an object (a root) alive across replacing loads.
void DontDestroyOnLoad(class GameObject& object);

}  // namespace trayek
