#include "mapgen/StopLooks.h"

#include "mapgen/MapDescription.h"

#include "platform/data/Content.h"
#include "platform/engine/Mathf.h"

// Kept to this file: the game links the system's stb for its own font atlas, whose symbols these
// must not replace.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace mapgen {
namespace looks {

using ojson = nlohmann::ordered_json;

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kSignWidth = 512, kSignHeight = 256;
// The boards' size in metres (their pictures are 2:1), their top's height above the pavement and
// how far before the bay they stand (less than 0: inside it, where nothing else is planted).
constexpr float kBoardW = 3.4f, kBoardH = 1.7f, kBoardTop = 3.8f, kBoardAhead = -0.6f;
constexpr float kPaint = 0.012f;  // markings above the asphalt
constexpr float kLine = 0.2f;     // width of the bay's painted lines

double Num(float v) {
    double r = std::round(double(v) * 1000.0) / 1000.0;
    return r == 0 ? 0.0 : r;
}
ojson V3(const glm::vec3& v) { return ojson::array({Num(v.x), Num(v.y), Num(v.z)}); }
float Wrap(float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg > 180) deg -= 360;
    if (deg <= -180) deg += 360;
    return deg;
}
ojson Euler(const glm::quat& q) {
    glm::vec3 e = trayek::Mathf::EulerAngles(q);
    return ojson::array({Num(Wrap(e.x)), Num(Wrap(e.y)), Num(Wrap(e.z))});
}

ojson& Piece(ojson& objects, const std::string& id, const std::string& name, const std::string& parent,
             const glm::vec3& at, const glm::vec3& scale) {
    ojson o = ojson::object();
    o["id"] = id;
    o["name"] = name;
    o["parent"] = "#" + parent;
    o["layer"] = "Default";
    o["static"] = true;
    o["position"] = V3(at);
    if (scale != glm::vec3(1.0f)) o["scale"] = V3(scale);
    objects.push_back(std::move(o));
    return objects.back();
}

ojson Drawn(const char* mesh, ojson material) {
    return ojson::array({{{"type", "MeshFilter"}, {"fields", {{"mesh", mesh}}}},
                         {{"type", "MeshRenderer"}, {"fields", {{"materials", ojson::array({material})}}}}});
}

// The board's picture as a material. It takes less of the light falling on it and glows the boards'
// blue of its own instead: a board facing away from the sun reads as well as one in it, and a street
// lamp beside it at night leaves its blue blue rather than washing it out to white. Its lettering
// is lit by the glow layer in front.
ojson SignMaterial(const std::string& texture) {
    std::string name = std::filesystem::path(texture).stem().string();
    return {{"name", "Sign-" + name},
            {"color", "#999999"},
            {"mainTexture", texture},
            {"emissionColor", "#0e2850"}};
}

// The lettering and the rim of the board as a lit sign's: a layer just in front of the picture,
// clear but for the letters, which shine by themselves whatever the light (noon, a lamp, none).
ojson GlowMaterial(const std::string& texture) {
    std::string name = std::filesystem::path(texture).stem().string();
    return {{"name", "Sign-" + name},
            {"color", "#000000"},
            {"mainTexture", texture},
            {"emissionColor", "#f4f2ea"},
            {"transparent", true}};
}

constexpr float kGlowAhead = 0.015f;  // m the glow layer stands in front of the picture

// A double-faced board on a post: its picture reads from both sides. `face` is the rotation (in
// the parent's frame) that turns a quad's front towards the traffic coming in.
void Board(ojson& objects, const std::string& id, const std::string& parent, const std::string& texture,
           const glm::vec3& top, const glm::quat& face, const glm::vec3& down, float postLength) {
    const glm::vec3 centre = top + down * (kBoardH * 0.5f);
    // Two posts at the board's ends stand along the parent's "down" axis, from the board's top to
    // the pavement, clear of the name in the middle.
    const glm::vec3 along = face * glm::vec3(1, 0, 0);
    for (int end = 0; end < 2; ++end) {
        const glm::vec3 at = top + along * ((end ? 1.0f : -1.0f) * (kBoardW * 0.5f - 0.12f));
        ojson& post =
            Piece(objects, fmt::format("{}_post{}", id, end), "Sign Post", parent,
                  at + down * (postLength * 0.5f), glm::vec3(0.09f) + glm::abs(down) * (postLength - 0.09f));
        post["components"] = Drawn("Box", "Shelter");
    }
    ojson& frame = Piece(objects, id + "_frame", "Sign Frame", parent, centre, glm::vec3(1.0f));
    frame["rotation"] = Euler(face);
    frame["scale"] = V3({kBoardW + 0.12f, kBoardH + 0.12f, 0.06f});
    frame["components"] = Drawn("Box", "Shelter");
    const glm::vec3 forward = face * glm::vec3(0, 0, 1);
    for (int side = 0; side < 2; ++side) {
        const glm::quat q = side ? face * trayek::Mathf::Euler(0, 180, 0) : face;
        const glm::vec3 out = side ? forward : -forward;
        ojson& f = Piece(objects, fmt::format("{}_face{}", id, side), "Sign", parent, centre + out * 0.035f,
                         {kBoardW, kBoardH, 1});
        f["rotation"] = Euler(q);
        f["components"] = Drawn("Quad", SignMaterial(texture));
        ojson& g = Piece(objects, fmt::format("{}_glow{}", id, side), "Sign Glow", parent,
                         centre + out * (0.035f + kGlowAhead), {kBoardW, kBoardH, 1});
        g["rotation"] = Euler(q);
        g["components"] = Drawn("Quad", GlowMaterial(StopLooks::GlowTexture(texture)));
    }
}

// A single-faced band on a wall or a roof edge, in front of what carries it.
void Band(ojson& objects, const std::string& id, const std::string& parent, const std::string& texture,
          const glm::vec3& centre, const glm::quat& face, float width) {
    ojson& f = Piece(objects, id, "Name Band", parent, centre, {width, width * 0.5f, 1});
    f["rotation"] = Euler(face);
    f["components"] = Drawn("Quad", SignMaterial(texture));
    const glm::vec3 out = face * glm::vec3(0, 0, -1);
    ojson& g = Piece(objects, id + "Glow", "Name Band Glow", parent, centre + out * kGlowAhead,
                     {width, width * 0.5f, 1});
    g["rotation"] = Euler(face);
    g["components"] = Drawn("Quad", GlowMaterial(StopLooks::GlowTexture(texture)));
}

// Turns a quad (front towards −z) so that its front looks along `out` and its top is `up`.
glm::quat Facing(const glm::vec3& out, const glm::vec3& up) {
    const glm::vec3 z = -glm::normalize(out), y = glm::normalize(up);
    const glm::vec3 x = glm::cross(y, z);
    return glm::quat_cast(glm::mat3(x, y, z));
}

std::string DisplayName(std::string name) {
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

// Text set with the font into a coverage picture.
struct Typesetter {
    stbtt_fontinfo font{};
    std::vector<unsigned char> data;

    bool Open(std::string& error) {
        std::ifstream in(kFont, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (data.empty() ||
            !stbtt_InitFont(&font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
            error =
                std::string(kFont) + ": the boards' font cannot be read (Debian package fonts-dejavu-core)";
            return false;
        }
        return true;
    }
    float Width(const std::string& text, float scale) const {
        int w = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            int advance = 0, lsb = 0;
            stbtt_GetCodepointHMetrics(&font, (unsigned char)text[i], &advance, &lsb);
            w += advance;
            if (i + 1 < text.size())
                w += stbtt_GetCodepointKernAdvance(&font, (unsigned char)text[i], (unsigned char)text[i + 1]);
        }
        return float(w) * scale;
    }
    // Draws `text` centred on x = cx with its baseline at `baseline`, as large as `px` allows within
    // `maxWidth`.
    void Draw(std::vector<float>& cover, int width, int height, const std::string& text, float px, float cx,
              float baseline, float maxWidth) const {
        float scale = stbtt_ScaleForPixelHeight(&font, px);
        const float w = Width(text, scale);
        if (w > maxWidth) scale *= maxWidth / w;
        float x = cx - Width(text, scale) * 0.5f;
        for (size_t i = 0; i < text.size(); ++i) {
            const int c = (unsigned char)text[i];
            int x0, y0, x1, y1;
            stbtt_GetCodepointBitmapBox(&font, c, scale, scale, &x0, &y0, &x1, &y1);
            const int gw = x1 - x0, gh = y1 - y0;
            if (gw > 0 && gh > 0) {
                std::vector<unsigned char> glyph(size_t(gw) * size_t(gh));
                stbtt_MakeCodepointBitmap(&font, glyph.data(), gw, gh, gw, scale, scale, c);
                const int ox = int(std::lround(x)) + x0, oy = int(std::lround(baseline)) + y0;
                for (int gy = 0; gy < gh; ++gy)
                    for (int gx = 0; gx < gw; ++gx) {
                        const int px2 = ox + gx, py = oy + gy;
                        if (px2 < 0 || py < 0 || px2 >= width || py >= height) continue;
                        float& dst = cover[size_t(py) * size_t(width) + size_t(px2)];
                        dst = std::max(dst, glyph[size_t(gy) * size_t(gw) + size_t(gx)] / 255.0f);
                    }
            }
            int advance = 0, lsb = 0;
            stbtt_GetCodepointHMetrics(&font, c, &advance, &lsb);
            x += float(advance) * scale;
            if (i + 1 < text.size())
                x += float(stbtt_GetCodepointKernAdvance(&font, c, (unsigned char)text[i + 1])) * scale;
        }
    }
};

}  // namespace looks

StopLooks::BoardPlace StopLooks::StopBoard() {
    const float inner = 0.45f;
    return {kStopZoneLength * 0.5f + looks::kBoardAhead, inner, inner + looks::kBoardW};
}

std::string StopLooks::SignTexture(const std::string& city, const std::string& place) {
    return fmt::format("textures/signs/{}-{}.png", city, place);
}

std::string StopLooks::GlowTexture(const std::string& sign) {
    const std::string ext = ".png";
    if (sign.size() > ext.size() && sign.compare(sign.size() - ext.size(), ext.size(), ext) == 0)
        return sign.substr(0, sign.size() - ext.size()) + "-glow.png";
    return sign + "-glow";
}

void StopLooks::AddStop(ojson& objects, const std::string& stop, const std::string& texture, float laneWidth,
                        float kerb, float back) {
    using looks::Piece;
    const float half = kStopZoneLength * 0.5f;
    // The bay: a yellow box round the kerbside lane, open at neither end, and a stripe across
    // where the bus's front should come to rest.
    const float line = looks::kLine, paint = looks::kPaint, length = kStopZoneLength;
    const struct {
        const char *id, *name;
        glm::vec3 at, size;
    } lines[] = {
        {"bayEdge", "Bay Edge", {0, -laneWidth + line * 0.5f + 0.1f, paint}, {length, line, 0.01f}},
        {"bayKerb", "Bay Kerb", {0, -line * 0.5f - 0.15f, paint}, {length, line, 0.01f}},
        {"bayStart",
         "Bay Start",
         {half - line * 0.5f, -laneWidth * 0.5f, paint},
         {line, laneWidth - 0.3f, 0.01f}},
        {"bayEnd",
         "Bay End",
         {-half + line * 0.5f, -laneWidth * 0.5f, paint},
         {line, laneWidth - 0.3f, 0.01f}},
    };
    for (const auto& l : lines) {
        ojson& o = Piece(objects, stop + "_" + l.id, l.name, stop, l.at, l.size);
        o["layer"] = "Road";
        o["components"] = looks::Drawn("Box", "BayPaint");
    }
    // In the stop's frame the traffic comes from +x; a board across the pavement before the bay
    // faces it, and the roof band faces the road (−y).
    const glm::vec3 up(0, 0, 1);
    const BoardPlace place = StopBoard();
    looks::Board(objects, stop + "_board", stop, texture,
                 {place.before, (place.inner + place.outer) * 0.5f, kerb + looks::kBoardTop},
                 looks::Facing({1, 0, 0}, up), -up, looks::kBoardTop);
    looks::Band(objects, stop + "_band", stop, texture, {0, back - 1.85f, kerb + 3.15f},
                looks::Facing({0, -1, 0}, up), 1.9f);
}

void StopLooks::AddTerminal(ojson& objects, const std::string& terminal, const std::string& texture,
                            float kerb, float pavement) {
    const glm::vec3 up(0, 1, 0);
    // The traffic comes from −z; the hall's front looks to the road (+x). The board stands just
    // before the canopy.
    looks::Board(
        objects, terminal + "_board", terminal, texture,
        {-0.45f - looks::kBoardW * 0.5f, kerb + looks::kBoardTop + 0.4f, -(kTerminalZoneLength * 0.5f + 2)},
        looks::Facing({0, 0, -1}, up), -up, looks::kBoardTop + 0.4f);
    looks::Band(objects, terminal + "_band", terminal, texture, {-pavement + 0.02f, 5.6f, 0},
                looks::Facing({1, 0, 0}, up), 5.2f);
}

bool StopLooks::Paint(const std::string& caption, const std::string& name, int width, int height,
                      std::vector<unsigned char>& rgba, std::string& error,
                      std::vector<unsigned char>* glow) {
    looks::Typesetter type;
    if (!type.Open(error)) return false;
    std::vector<float> cover(size_t(width) * size_t(height), 0.0f);
    const float margin = float(width) * 0.06f;
    type.Draw(cover, width, height, caption, float(height) * 0.22f, float(width) * 0.5f, float(height) * 0.3f,
              float(width) - 2 * margin);
    type.Draw(cover, width, height, name, float(height) * 0.42f, float(width) * 0.5f, float(height) * 0.78f,
              float(width) - 2 * margin);
    rgba.assign(size_t(width) * size_t(height) * 4, 255);
    if (glow) glow->assign(size_t(width) * size_t(height) * 4, 255);
    const int border = std::max(2, height / 28);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool edge = x < border || y < border || x >= width - border || y >= height - border;
            const float t = edge ? 1.0f : cover[size_t(y) * size_t(width) + size_t(x)];
            // White on the boards' blue.
            const float bg[3] = {0.11f, 0.31f, 0.6f};
            unsigned char* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            for (int c = 0; c < 3; ++c) p[c] = (unsigned char)std::lround((bg[c] + (1 - bg[c]) * t) * 255);
            p[3] = 255;
            // The glow layer: white, as opaque as the lettering is.
            if (glow)
                (*glow)[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] =
                    (unsigned char)std::lround(t * 255);
        }
    return true;
}

bool StopLooks::PaintSigns(const nlohmann::json& description, std::vector<std::string>& errors) {
    const std::string city = description.value("name", std::string());
    bool ok = true;
    auto paint = [&](const char* list, const char* caption) {
        if (!description.contains(list) || !description[list].is_array()) return;
        for (const auto& place : description[list]) {
            if (!place.is_object() || !place.contains("name") || !place["name"].is_string()) continue;
            const std::string name = place["name"].get<std::string>();
            const std::string path = trayek::Content::Path(SignTexture(city, name));
            std::vector<unsigned char> rgba, glow;
            std::string error;
            if (!Paint(caption, looks::DisplayName(name), looks::kSignWidth, looks::kSignHeight, rgba, error,
                       &glow)) {
                errors.push_back(error);
                ok = false;
                return;
            }
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
            for (const auto& [file, pixels] : {std::pair{path, &rgba}, std::pair{GlowTexture(path), &glow}})
                if (!stbi_write_png(file.c_str(), looks::kSignWidth, looks::kSignHeight, 4, pixels->data(),
                                    looks::kSignWidth * 4)) {
                    errors.push_back(file + ": cannot be written");
                    ok = false;
                }
        }
    };
    paint("stops", "HALTE");
    paint("terminals", "TERMINAL");
    return ok;
}

}  // namespace mapgen
