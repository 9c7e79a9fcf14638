/*
 * Enter and Exit keep a list of tagged volumes without duplicates, and Holds prunes it before
 * comparing directions.
 */
#include "traffic/Vant_FacingVolumes.h"

#include "platform/engine/Transform.h"

#include <algorithm>

namespace {
constexpr float kFacingCos = 0.5f;  // a volume within 60 degrees of the vehicle's way
}  // namespace

bool Vant_FacingVolumes::Enter(trayek::Collider& other) {
    if (!other.CompareTag(tag_)) return false;
    if (std::none_of(volumes_.begin(), volumes_.end(), [&](const auto& z) { return z.Get() == &other; }))
        volumes_.emplace_back(&other);
    return true;
}

bool Vant_FacingVolumes::Exit(trayek::Collider& other) {
    if (!other.CompareTag(tag_)) return false;
    // Volumes destroyed while the vehicle was inside are dropped here too.
    std::erase_if(volumes_, [&](const trayek::Ref<trayek::Collider>& z) { return !z || z.Get() == &other; });
    return true;
}

bool Vant_FacingVolumes::Holds(const glm::vec3& heading) {
    // Pruning comes first because the test below dereferences each entry unchecked. A volume
    // switched off is forgotten until Enter adds it again.
    std::erase_if(volumes_,
                  [](const trayek::Ref<trayek::Collider>& z) { return !z || !z->isActiveAndEnabled(); });
    return std::any_of(volumes_.begin(), volumes_.end(), [&](const trayek::Ref<trayek::Collider>& z) {
        return glm::dot(z->transform().forward(), heading) > kFacingCos;
    });
}
