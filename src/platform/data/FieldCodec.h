#pragma once
// How each kind of component field is read from and written to a scene file, and how references
// in it are pointed at the copies when an object tree is copied.
#include "platform/engine/Object.h"
#include "platform/engine/SceneEvent.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <string>
#include <unordered_map>
#include <vector>

namespace trayek {

struct LoadContext;  // the file being read: resolves "#id" references (platform/data/SceneFile.h)

// From an object or component of the original tree to its copy.
using RefRemap = std::unordered_map<const Object*, Object*>;

template <typename R>
inline void RemapRef(Ref<R>& r, const RefRemap& map) {
    if (R* t = r.Get()) {
        auto it = map.find(static_cast<const Object*>(t));
        if (it != map.end()) r = Ref<R>(static_cast<R*>(it->second));
    }
}

template <typename T, typename Enable = void>
struct FieldCodec;  // specialised per field kind in FieldCodecs.h

}  // namespace trayek

#include "platform/data/FieldCodecs.h"
