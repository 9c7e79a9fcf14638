#pragma once
// Draws the widgets' ImGui draw lists with GL. Labels and pictures go through a program that
// samples their texture; flat shapes (the HUD's panels and buttons, most of its pixels) through
// one that samples nothing, which a software rasteriser shades in well under half the time. A
// draw list marks its flat shapes with the texture id kFlatTexture.
#include "app/backends/GlApi.h"

#include <cstdint>
#include <string>

struct ImDrawData;

namespace trayek {

// The texture id of flat shapes: no GL texture has it.
inline constexpr uintptr_t kFlatTexture = ~uintptr_t(0);

class WidgetRenderer {
public:
    WidgetRenderer() = default;
    ~WidgetRenderer();
    WidgetRenderer(const WidgetRenderer&) = delete;
    WidgetRenderer& operator=(const WidgetRenderer&) = delete;

    // Builds the programs and buffers and uploads the current ImGui context's font atlas (whose
    // texture id it sets). Needs the GL context current; false with `error` when GL refuses.
    bool Init(std::string& error);
    // Releases what Init made while the context is still current.
    void Shutdown();
    // Draws `data` over the current framebuffer (blended, clipped per command).
    void Render(const ImDrawData& data);

private:
    struct Program {
        GLuint id = 0;
        GLint projection = -1;
    };
    void Use(const Program& p, const float* projection);

    Program textured_, flat_;
    GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, fontTexture_ = 0;
    size_t vertexCapacity_ = 0, indexCapacity_ = 0;
};

}  // namespace trayek
