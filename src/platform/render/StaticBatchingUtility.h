#pragma once
// Static batching: objects that never move are combined so the app can draw them together.
// Combining marks every mesh renderer (with a mesh) in the given objects and their children,
// active or not, as part of a static batch under `root`. The app may merge their meshes once;
// moving a batched object afterwards is not shown by an app that did.
#include <vector>

namespace trayek {

class GameObject;

class StaticBatchingUtility {
public:
    static void Combine(GameObject& root);  // root and all its children
    static void Combine(const std::vector<GameObject*>& objects, GameObject& root);
};

}  // namespace trayek
