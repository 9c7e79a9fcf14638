#pragma once
// Makes the transparent parts of a button's picture ignore touches: a point counts as a hit only
// where the picture's texture is more than 10 % opaque. The picture's pivot is expected at its
// top-right corner, for which the mapping from the rectangle to the texture is exact.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/RaycastFilter.h"

#include <cstdint>
#include <vector>

class Vant_AlphaButtonClickMask : public trayek::Component, public trayek::RaycastFilter {
public:
    trayek::Ref<trayek::Image> _image;  // on the same object, found before the first frame

    bool IsRaycastLocationValid(const glm::vec2& screenPoint, const glm::vec2& screenSize) override;

protected:
    void Start() override;

private:
    // The picture's alpha at texture coordinates (u, v), v up, sampled bilinearly; -1 unreadable.
    float AlphaAt(float u, float v);

    std::vector<uint8_t> rgba_;  // the texture's pixels, top row first
    int width_ = 0, height_ = 0;
    std::string readPath_;  // the texture the pixels were read from
};
