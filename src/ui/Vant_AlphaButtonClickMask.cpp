#include "ui/Vant_AlphaButtonClickMask.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/render/Texture.h"
#include "platform/ui/CanvasLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

REGISTER_COMPONENT(Vant_AlphaButtonClickMask, trayek::Component);

namespace {
constexpr float kAlphaThreshold = 0.1f;
}

void Vant_AlphaButtonClickMask::Start() {
    _image = GetComponent<trayek::Image>();
    trayek::Image* image = _image.Get();
    bool readable = false;
    if (image && image->sprite.IsSet()) {
        std::string error;
        std::shared_ptr<trayek::Texture> texture = trayek::Texture::Get(image->sprite.path);
        readable = texture && texture->ReadPixels(width_, height_, rgba_, error);
        if (readable) {
            readPath_ = image->sprite.path;
        } else {
            trayek::Log::Error("{}", error);
        }
    }
    if (!readable) trayek::Log::Error("This script need an Image with a readbale Texture2D to work.");
}

float Vant_AlphaButtonClickMask::AlphaAt(float u, float v) {
    if (width_ <= 0 || height_ <= 0 || rgba_.size() < size_t(width_) * size_t(height_) * 4) return -1;
    // Texel centres at half-texel offsets; the edges clamp.
    float x = std::clamp(u, 0.0f, 1.0f) * float(width_) - 0.5f;
    float y = (1.0f - std::clamp(v, 0.0f, 1.0f)) * float(height_) - 0.5f;
    int x0 = std::clamp(int(std::floor(x)), 0, width_ - 1),
        y0 = std::clamp(int(std::floor(y)), 0, height_ - 1);
    int x1 = std::min(x0 + 1, width_ - 1), y1 = std::min(y0 + 1, height_ - 1);
    float fx = std::clamp(x - float(x0), 0.0f, 1.0f), fy = std::clamp(y - float(y0), 0.0f, 1.0f);
    auto a = [&](int px, int py) {
        return float(rgba_[(size_t(py) * size_t(width_) + size_t(px)) * 4 + 3]) / 255.0f;
    };
    float top = a(x0, y0) + (a(x1, y0) - a(x0, y0)) * fx;
    float bottom = a(x0, y1) + (a(x1, y1) - a(x0, y1)) * fx;
    return top + (bottom - top) * fy;
}

bool Vant_AlphaButtonClickMask::IsRaycastLocationValid(const glm::vec2& sp, const glm::vec2& screenSize) {
    trayek::Image* image = _image.Get();
    if (!image || readPath_.empty() || image->sprite.path != readPath_)
        return true;  // nothing to test against
    trayek::UIRect r = trayek::CanvasLayout::ComputeScreenRect(gameObject(), screenSize);
    if (r.width <= 0 || r.height <= 0) return false;
    // The point in the rectangle's own coordinates, measured from its top-right corner (the pivot
    // the mapping is made for): x from -width to 0, y (up) from -height to 0.
    float x = sp.x - r.xMax();
    float y = r.y - sp.y;
    // The whole texture is the picture's area: the sprite rectangle starts at 0 and spans it.
    float u = (1.0f + x / r.width);
    float v = (1.0f + y / r.height);
    return AlphaAt(u, v) > kAlphaThreshold;
}
