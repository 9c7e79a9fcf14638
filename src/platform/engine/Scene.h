#pragma once
// A handle to a loaded (or loading) scene. Handle 0 is no scene.
#include <string>
#include <vector>

namespace trayek {

class GameObject;

struct Scene {
    int handle = 0;

    bool IsValid() const;
    bool isLoaded() const;
    const std::string& name() const;
    int buildIndex() const;  // -1 for scenes outside the build list
    std::vector<GameObject*> GetRootGameObjects() const;
    friend bool operator==(const Scene& a, const Scene& b) { return a.handle == b.handle; }
};

}  // namespace trayek
