/*
 * Renders ImGui draw data with OpenGL 3.3, one draw call for each visible command. Init builds two
 * programs, one vertex array with its two buffers, and the font atlas texture. Render refills the
 * buffers for every draw list and picks the program by texture id, where kFlatTexture means plain
 * colour. Init needs loaded GL functions and an ImGui context with its fonts added; Shutdown
 * deletes the objects and leaves the renderer ready for another Init.
 */
#include "app/backends/WidgetRenderer.h"

#include "app/backends/GlProgram.h"

#include <imgui.h>

#include <algorithm>
#include <cstddef>

namespace trayek {
namespace {

// Shared by both programs. The fixed locations 0, 1 and 2 have to match the attribute pointers set
// in Init.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* kTexturedFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// Has no sampler, so whatever texture is bound does not matter and kFlatTexture is never bound as
// one.
const char* kFlatFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Grows `buffer` to hold `bytes` (orphaning the old store each frame) and fills it.
void Fill(GLenum target, size_t& capacity, const void* data, size_t bytes) {
    // Doubling keeps slowly growing lists from resizing each time: from 1000 bytes, a need of 1200
    // gives 2000, while a need of 5000 gives 5000.
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    gl::BufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    gl::BufferSubData(target, 0, GLsizeiptr(bytes), data);
}

}  // namespace

WidgetRenderer::~WidgetRenderer() { Shutdown(); }

// Starting with Shutdown lets Init run again without leaking. If a program fails to build, vao_ is
// still 0, so Render draws nothing, and a program already built is deleted by the next Shutdown.
bool WidgetRenderer::Init(std::string& error) {
    Shutdown();
    textured_.id = gl::BuildProgram("widgets", kVertex, kTexturedFragment, error);
    if (!textured_.id) return false;
    flat_.id = gl::BuildProgram("flat widgets", kVertex, kFlatFragment, error);
    if (!flat_.id) return false;
    textured_.projection = gl::GetUniformLocation(textured_.id, "uProjection");
    flat_.projection = gl::GetUniformLocation(flat_.id, "uProjection");
    gl::UseProgram(textured_.id);
    // A sampler uniform is set on the program in use and stays with it, so once is enough; Render
    // works on the same unit 0.
    gl::Uniform1i(gl::GetUniformLocation(textured_.id, "uTexture"), 0);
    gl::UseProgram(0);

    gl::GenVertexArrays(1, &vao_);
    gl::GenBuffers(1, &vertexBuffer_);
    gl::GenBuffers(1, &indexBuffer_);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The index buffer binding is stored in the vertex array, the GL_ARRAY_BUFFER binding is not.
    // That is why Render binds the vertex buffer again before filling it.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    gl::EnableVertexAttribArray(0);
    gl::EnableVertexAttribArray(1);
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                            reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                            reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
    // Colours are four bytes; GL_TRUE maps 0..255 to 0..1 for the shader.
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                            reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
    gl::BindVertexArray(0);

    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // The atlas is uploaded just once, here, so fonts added later would not show up in the
    // texture.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    gl::GenTextures(1, &fontTexture_);
    gl::BindTexture(GL_TEXTURE_2D, fontTexture_);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    gl::BindTexture(GL_TEXTURE_2D, 0);
    // Commands that draw text carry this id, which leads Render to bind the atlas for them.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(uintptr_t(fontTexture_)));
    io.BackendRendererName = "trayek widgets";
    // Tells ImGui it may use vertex offsets, so 16-bit indices can serve lists of more than 65536
    // vertices. Render keeps the promise by passing VtxOffset as the base vertex.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    return true;
}

void WidgetRenderer::Shutdown() {
    // The GL entry points are null until loaded, so destroying a renderer that never had GL does
    // nothing.
    if (!gl::DeleteProgram) return;
    if (textured_.id) gl::DeleteProgram(textured_.id);
    if (flat_.id) gl::DeleteProgram(flat_.id);
    textured_ = flat_ = {};
    if (fontTexture_) gl::DeleteTextures(1, &fontTexture_);
    GLuint buffers[] = {vertexBuffer_, indexBuffer_};
    if (vertexBuffer_ || indexBuffer_) gl::DeleteBuffers(2, buffers);
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
    // Zeroed names make a second Shutdown harmless and stop Render at its vao_ check.
    vao_ = vertexBuffer_ = indexBuffer_ = fontTexture_ = 0;
    vertexCapacity_ = indexCapacity_ = 0;
}

void WidgetRenderer::Use(const Program& p, const float* projection) {
    gl::UseProgram(p.id);
    gl::UniformMatrix4fv(p.projection, 1, GL_FALSE, projection);
}

void WidgetRenderer::Render(const ImDrawData& data) {
    const ImVec2 scale = data.FramebufferScale;
    // A minimised window can give a size of zero, which would also divide by zero in the
    // projection.
    const int fbWidth = int(data.DisplaySize.x * scale.x), fbHeight = int(data.DisplaySize.y * scale.y);
    if (fbWidth <= 0 || fbHeight <= 0 || data.CmdListsCount == 0 || !vao_) return;

    gl::Viewport(0, 0, fbWidth, fbHeight);
    gl::Enable(GL_BLEND);
    // Colour is blended by source alpha, while the target's alpha gathers coverage: 0.5 over 0.5
    // gives 0.5 + 0.5 * 0.5 = 0.75.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_DEPTH_TEST);
    gl::Enable(GL_SCISSOR_TEST);
    gl::ActiveTexture(GL_TEXTURE0);
    // Widget space runs from DisplayPos (top left) over DisplaySize, y down.
    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    // Stored column by column, with the shift in the last four values. The left edge maps to -1
    // and the right to 1, the top to 1 and the bottom to -1.
    const float projection[16] = {
        2.0f / (r - l),    0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r),
        (t + b) / (b - t), 0, 1};
    const Program* bound = nullptr;
    GLuint boundTexture = 0;
    // Also forgets the current program and texture, so the next command binds both afresh.
    auto setUp = [&] {
        gl::BindVertexArray(vao_);
        gl::BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        bound = nullptr;
        boundTexture = 0;
    };
    setUp();
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        // Each list overwrites the one before, so its draws have to be issued before the next
        // upload.
        Fill(GL_ARRAY_BUFFER, vertexCapacity_, list.VtxBuffer.Data,
             size_t(list.VtxBuffer.Size) * sizeof(ImDrawVert));
        Fill(GL_ELEMENT_ARRAY_BUFFER, indexCapacity_, list.IdxBuffer.Data,
             size_t(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) {
                // This value is a marker, not a real function, and must not be called.
                if (cmd.UserCallback == ImDrawCallback_ResetRenderState)
                    setUp();
                else
                    cmd.UserCallback(&list, &cmd);
                continue;
            }
            const float x0 = (cmd.ClipRect.x - l) * scale.x, y0 = (cmd.ClipRect.y - t) * scale.y;
            const float x1 = (cmd.ClipRect.z - l) * scale.x, y1 = (cmd.ClipRect.w - t) * scale.y;
            if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
            // GL measures the scissor from the bottom: with a height of 1440 and y1 = 400, the box
            // starts at 1040.
            gl::Scissor(GLint(x0), GLint(float(fbHeight) - y1), GLsizei(x1 - x0), GLsizei(y1 - y0));
            const uintptr_t texture = reinterpret_cast<uintptr_t>(cmd.GetTexID());
            const Program& wanted = texture == kFlatTexture ? flat_ : textured_;
            if (bound != &wanted) {
                Use(wanted, projection);
                bound = &wanted;
            }
            // A flat command leaves boundTexture alone, so returning to the same picture
            // afterwards needs no new bind.
            if (texture != kFlatTexture && GLuint(texture) != boundTexture) {
                boundTexture = GLuint(texture);
                gl::BindTexture(GL_TEXTURE_2D, boundTexture);
            }
            gl::DrawElementsBaseVertex(
                GL_TRIANGLES, GLsizei(cmd.ElemCount),
                sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                reinterpret_cast<const void*>(size_t(cmd.IdxOffset) * sizeof(ImDrawIdx)),
                GLint(cmd.VtxOffset));
        }
    }
    gl::BindVertexArray(0);
    gl::BindTexture(GL_TEXTURE_2D, 0);
    gl::UseProgram(0);
    // Scissoring would also limit a later glClear. Culling and depth testing stay off, so whoever
    // draws next has to turn on what it needs.
    gl::Disable(GL_SCISSOR_TEST);
    gl::Disable(GL_BLEND);
}

}  // namespace trayek
