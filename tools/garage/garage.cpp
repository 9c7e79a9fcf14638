// Builds the garage's content: the bus liveries (side-view paintings that the bus shell's texture
// coordinates wrap round the whole body, with a window tint strip of their own), the sheet of
// wheel-rim faces and a picture of each rim for its button, the bus shell and window meshes, and
// the front and rear bumper meshes with a picture of each for its button.
//
// Regenerate from the repository root:
//     trayek_garage content
// (built by the `trayek_garage` target). Everything is drawn from fixed numbers, so a run writes the
// same files every time.

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr double PI = std::numbers::pi;

struct Rgb {
    double r, g, b;
};
Rgb Hex(uint32_t v) {
    return {double(v >> 16 & 255) / 255, double(v >> 8 & 255) / 255, double(v & 255) / 255};
}
Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }

class Picture {
public:
    Picture(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h) * 4, 0) {}
    int w() const { return w_; }
    int h() const { return h_; }
    void Set(int x, int y, Rgb c, double a = 1) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        uint8_t* p = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
        auto ch = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        double old = p[3] / 255.0, out = a + old * (1 - a);
        auto blend = [&](uint8_t dst, double src) {
            return out <= 0 ? uint8_t(0) : ch((src * a + dst / 255.0 * old * (1 - a)) / out);
        };
        p[0] = blend(p[0], c.r);
        p[1] = blend(p[1], c.g);
        p[2] = blend(p[2], c.b);
        p[3] = ch(out);
    }
    // Every pixel by its centre in [0,1]², v up (the way texture coordinates run).
    void Fill(const std::function<void(double u, double v, Rgb& c, double& a)>& f) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                Rgb c{0, 0, 0};
                double a = 0;
                f((x + 0.5) / w_, 1 - (y + 0.5) / h_, c, a);
                if (a > 0) Set(x, y, c, a);
            }
    }
    bool Write(const fs::path& file) const {
        fs::create_directories(file.parent_path());
        bool ok = stbi_write_png(file.string().c_str(), w_, h_, 4, px_.data(), w_ * 4) != 0;
        if (!ok) std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
        return ok;
    }

private:
    int w_, h_;
    std::vector<uint8_t> px_;
};

// ---- Liveries -------------------------------------------------------------------------------
// Texture layout: v from 0.25 to 1 is the body's side (u along the bus from rear 0 to front 1,
// v from the sill up to the roof); v below 0.25 is the window tint, which the window meshes use.

constexpr double kSideBottom = 0.25;

struct Livery {
    const char* name;
    std::function<Rgb(double x, double y)> paint;  // x along the bus 0..1, y up the side 0..1
    Rgb glass;
};

double Smooth(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}
double Band(double y, double lo, double hi) {
    return Smooth(lo - 0.004, lo + 0.004, y) * (1 - Smooth(hi - 0.004, hi + 0.004, y));
}

std::vector<Livery> Liveries() {
    std::vector<Livery> list;
    // 1: the city's blue with a yellow waist stripe.
    list.push_back({"city blue",
                    [](double, double y) {
                        Rgb c = Hex(0x1f6fb2);
                        c = Mix(c, Hex(0xf2c230), Band(y, 0.30, 0.36));
                        return Mix(c, Hex(0xffffff), Band(y, 0.37, 0.39));
                    },
                    Hex(0x2a3a48)});
    // 2: red and white halves.
    list.push_back({"merah putih",
                    [](double, double y) { return Mix(Hex(0xc62828), Hex(0xf4f4f4), Smooth(0.47, 0.49, y)); },
                    Hex(0x30343a)});
    // 3: green with three swooshes rising to the front.
    list.push_back({"hijau swoosh",
                    [](double x, double y) {
                        Rgb c = Hex(0x1b7a46);
                        for (int i = 0; i < 3; ++i) {
                            double centre = 0.12 + 0.5 * x * x + i * 0.09;
                            c = Mix(c, i == 1 ? Hex(0xffffff) : Hex(0xa5d64a),
                                    Band(y, centre, centre + 0.035));
                        }
                        return c;
                    },
                    Hex(0x23402f)});
    // 4: orange sunset gradient.
    list.push_back({"senja",
                    [](double, double y) { return Mix(Hex(0xff8a00), Hex(0x8e1b4f), Smooth(0.05, 0.95, y)); },
                    Hex(0x3b2a35)});
    // 5: checkered rally.
    list.push_back({"rally",
                    [](double x, double y) {
                        Rgb c = Hex(0xf4f4f4);
                        if (y > 0.22 && y < 0.34) {
                            int cx = int(x * 120), cy = int((y - 0.22) / 0.04);
                            c = (cx + cy) % 2 ? Hex(0x101010) : Hex(0xf4f4f4);
                        }
                        return Mix(c, Hex(0xd81b1b), Band(y, 0.36, 0.40));
                    },
                    Hex(0x202226)});
    // 6: navy with gold pinstripes.
    list.push_back({"malam emas",
                    [](double, double y) {
                        Rgb c = Hex(0x14213d);
                        for (double at : {0.28, 0.33, 0.95})
                            c = Mix(c, Hex(0xd4af37), Band(y, at, at + 0.012));
                        return c;
                    },
                    Hex(0x1a2233)});
    // 7: batik-like waves in brown and cream.
    list.push_back({"batik",
                    [](double x, double y) {
                        double w = std::sin(x * 60 + std::sin(y * 18) * 2.2) * std::sin(y * 40 + x * 8);
                        Rgb c = Mix(Hex(0x6d3b1e), Hex(0xe8d2a6), Smooth(-0.15, 0.15, w));
                        return Mix(c, Hex(0x3a1d0c), Band(y, 0.30, 0.34));
                    },
                    Hex(0x3a2a1e)});
    // 8: purple with a magenta chevron at the front.
    list.push_back({"ungu kilat",
                    [](double x, double y) {
                        Rgb c = Hex(0x4a148c);
                        double chevron = std::fabs(y - 0.45) * 0.8 + (1 - x) * 1.6;
                        c = Mix(c, Hex(0xff3d9a), Band(chevron, 0.10, 0.22));
                        return Mix(c, Hex(0xff3d9a), Band(y, 0.30, 0.33));
                    },
                    Hex(0x2b1a3d)});
    // 9: teal with white polka dots.
    list.push_back({"titik",
                    [](double x, double y) {
                        Rgb c = Hex(0x00897b);
                        double gx = x * 48, gy = y * 10;
                        double dx = gx - std::floor(gx) - 0.5, dy = gy - std::floor(gy) - 0.5;
                        double d = std::sqrt(dx * dx + dy * dy * 1.2);
                        return Mix(c, Hex(0xf4f4f4), 1 - Smooth(0.22, 0.26, d));
                    },
                    Hex(0x18403c)});
    // 10: silver with blue and red speed lines.
    list.push_back({"perak",
                    [](double x, double y) {
                        Rgb c = Mix(Hex(0xb8bec6), Hex(0xe6e9ed), y);
                        c = Mix(c, Hex(0x1e4fd8), Band(y - 0.2 * x, 0.18, 0.24));
                        return Mix(c, Hex(0xd81b1b), Band(y - 0.2 * x, 0.26, 0.29));
                    },
                    Hex(0x273038)});
    // 11: yellow taxi-like with black belt.
    list.push_back({"kuning",
                    [](double, double y) {
                        Rgb c = Hex(0xf9c80e);
                        return Mix(c, Hex(0x151515), Band(y, 0.28, 0.35));
                    },
                    Hex(0x262626)});
    // 12: camouflage.
    list.push_back({"loreng",
                    [](double x, double y) {
                        double n = std::sin(x * 37 + std::sin(y * 11)) +
                                   std::sin(y * 23 + std::cos(x * 29) * 2) + std::sin((x + y) * 17);
                        Rgb c = n > 1.0 ? Hex(0x2f3b24) : n > -0.2 ? Hex(0x55693a) : Hex(0x8a8a5c);
                        return c;
                    },
                    Hex(0x232a1e)});
    return list;
}

Picture PaintLivery(const Livery& l) {
    Picture p(1024, 512);
    p.Fill([&](double u, double v, Rgb& c, double& a) {
        a = 1;
        if (v >= kSideBottom) {
            double y = (v - kSideBottom) / (1 - kSideBottom);
            c = l.paint(u, y);
            // A soft shade at the sill and under the roof line gives the flat sides some depth.
            c = Scale(c, 0.82 + 0.18 * Smooth(0.0, 0.08, y) - 0.1 * Smooth(0.9, 1.0, y));
        } else {
            // Window tint: darker at the top, a pale reflection band across.
            double y = v / kSideBottom;
            c = Mix(l.glass, Scale(l.glass, 0.55), y);
            c = Mix(c, Hex(0xcfe3f2), 0.35 * Band(y + 0.3 * u, 0.45, 0.6));
        }
    });
    return p;
}

// ---- Wheel rims -----------------------------------------------------------------------------

struct Rim {
    int spokes;
    double hub, width;  // hub radius, spoke half-width (radians at the rim)
    Rgb metal, accent;
    bool dish;  // solid dish with holes instead of spokes
};

std::vector<Rim> Rims() {
    return {{5, 0.18, 0.22, Hex(0xc9cbd0), Hex(0x6c7078), false},
            {8, 0.16, 0.11, Hex(0xe3e5e8), Hex(0x2d3036), false},
            {6, 0.22, 0.06, Hex(0xd4af37), Hex(0x4a3b12), false},
            {10, 0.12, 0.05, Hex(0x2a2c30), Hex(0xc0c4ca), false},
            {6, 0.20, 0.0, Hex(0xb0b4ba), Hex(0x3a3d42), true},
            {3, 0.25, 0.30, Hex(0xd81b1b), Hex(0x202226), false}};
}

// The rim's face at (x, y) in [-1, 1]²; alpha 0 outside the rim.
void RimFace(const Rim& r, double x, double y, Rgb& c, double& a) {
    double d = std::sqrt(x * x + y * y), ang = std::atan2(y, x);
    a = 1 - Smooth(0.96, 1.0, d);
    if (a <= 0) return;
    c = Scale(r.metal, 0.3);                                 // the barrel, seen between the spokes
    c = Mix(c, Scale(r.metal, 1.05), Smooth(0.86, 0.9, d));  // the lip
    c = Mix(c, Scale(r.metal, 0.6), Smooth(0.93, 0.96, d));  // its outer edge
    double sector = 2 * PI / r.spokes;
    double off = std::fmod(ang + 2 * PI + sector / 2, sector) - sector / 2;  // angle from the nearest spoke
    bool onSpoke;
    if (r.dish) {
        double hx = d * std::cos(off) - 0.55, hy = d * std::sin(off);
        onSpoke = d < 0.86 && std::sqrt(hx * hx + hy * hy) > 0.13;
    } else {
        double half = r.width * (0.6 + 0.4 * (1 - d));  // spokes widen towards the hub
        onSpoke = d < 0.87 && std::fabs(off) < half;
    }
    if (onSpoke) c = Mix(r.metal, Scale(r.metal, 0.85), d);
    if (d < r.hub) c = Mix(r.accent, r.metal, Smooth(r.hub - 0.04, r.hub, d));
    if (d < r.hub * 0.45) c = Scale(r.accent, 0.7);
    // Wheel nuts round the hub.
    for (int i = 0; i < 5; ++i) {
        double na = i * 2 * PI / 5, nx = x - std::cos(na) * r.hub * 0.7, ny = y - std::sin(na) * r.hub * 0.7;
        if (std::sqrt(nx * nx + ny * ny) < 0.03) c = Hex(0x9a9ea4);
    }
}

// ---- Meshes ---------------------------------------------------------------------------------

struct Obj {
    std::vector<std::array<double, 3>> v;
    std::vector<std::array<double, 2>> vt;
    std::vector<std::array<int, 6>> quads;  // four (position, uv) pairs would not fit: see Quad
    std::string text;
    int vertices = 0, uvs = 0;

    // A quad from four corners (any order round it) facing `normal`, with their texture coordinates.
    void Quad(std::array<std::array<double, 3>, 4> p, std::array<std::array<double, 2>, 4> t,
              std::array<double, 3> n) {
        auto sub = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
            return std::array<double, 3>{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        };
        auto e1 = sub(p[1], p[0]), e2 = sub(p[2], p[0]);
        std::array<double, 3> cr{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                 e1[0] * e2[1] - e1[1] * e2[0]};
        bool ccw = cr[0] * n[0] + cr[1] * n[1] + cr[2] * n[2] > 0;
        int order[4] = {0, 1, 2, 3};
        if (!ccw) std::swap(order[1], order[3]);
        char line[256];
        for (int i : order) {
            std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\nvt %.4f %.4f\n", p[i][0], p[i][1], p[i][2],
                          t[i][0], t[i][1]);
            text += line;
        }
        int b = vertices + 1;
        std::snprintf(line, sizeof line, "f %d/%d %d/%d %d/%d %d/%d\n", b, b, b + 1, b + 1, b + 2, b + 2,
                      b + 3, b + 3);
        text += line;
        vertices += 4;
    }
    // An axis-aligned box from `lo` to `hi`, each face's texture coordinates given by `uv(face, corner)`.
    void Box(
        std::array<double, 3> lo, std::array<double, 3> hi,
        const std::function<std::array<double, 2>(int axis, int side, const std::array<double, 3>& p)>& uv) {
        for (int axis = 0; axis < 3; ++axis)
            for (int side : {-1, 1}) {
                int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
                std::array<std::array<double, 3>, 4> p;
                std::array<std::array<double, 2>, 4> t;
                for (int k = 0; k < 4; ++k) {
                    std::array<double, 3> q;
                    q[axis] = side > 0 ? hi[axis] : lo[axis];
                    q[a1] = (k == 1 || k == 2) ? hi[a1] : lo[a1];
                    q[a2] = (k >= 2) ? hi[a2] : lo[a2];
                    p[k] = q;
                    t[k] = uv(axis, side, q);
                }
                std::array<double, 3> n{0, 0, 0};
                n[axis] = side;
                Quad(p, t, n);
            }
    }
    bool Write(const fs::path& file, const std::string& what) const {
        fs::create_directories(file.parent_path());
        std::ofstream out(file);
        out << "# " << what << ", written by trayek_garage\n" << text;
        return bool(out);
    }
};

// The shell is a unit box (the bus template scales it): the sides take the painting, u running from
// the rear (z = -0.5) to the front; the front, the rear and the roof take the painting's edge
// columns and top row, so its stripes run on round the body.
Obj Shell() {
    Obj o;
    auto side = [](double y) { return kSideBottom + (y + 0.5) * (1 - kSideBottom); };
    o.Box({-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}, [&](int axis, int s, const std::array<double, 3>& p) {
        std::array<double, 2> t{};
        if (axis == 0) t = {p[2] + 0.5, side(p[1])};  // left and right sides
        if (axis == 2)
            t = {s > 0 ? 0.995 - (p[0] + 0.5) * 0.02 : 0.005 + (p[0] + 0.5) * 0.02, side(p[1])};  // ends
        if (axis == 1) t = {p[2] + 0.5, s > 0 ? 0.995 : side(-0.5)};  // roof and floor
        return t;
    });
    return o;
}

// Windows: the tint strip, u along the bus (or across, at the ends), v up the glass.
Obj Glass() {
    Obj o;
    o.Box({-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}, [](int axis, int, const std::array<double, 3>& p) {
        double along = axis == 2 ? p[0] + 0.5 : p[2] + 0.5;
        return std::array<double, 2>{along, (p[1] + 0.5) * kSideBottom * 0.98 + 0.002};
    });
    return o;
}

// Bumpers are real size, centred on the bumper's mount, z pointing away from the bus (a rear
// bumper is written facing -z). Texture coordinates are unused (the bumper material is plain).
Obj Bumper(int style, bool front) {
    Obj o;
    double dir = front ? 1 : -1;
    auto box = [&](double x0, double y0, double z0, double x1, double y1, double z1) {
        double za = z0 * dir, zb = z1 * dir;
        o.Box({x0, y0, std::min(za, zb)}, {x1, y1, std::max(za, zb)},
              [](int, int, const std::array<double, 3>&) {
                  return std::array<double, 2>{0.5, 0.5};
              });
    };
    switch (style) {
        case 0:  // a plain bar
            box(-1.25, -0.16, -0.1, 1.25, 0.16, 0.12);
            break;
        case 1:  // a bull bar: a low bar, two uprights and a top rail
            box(-1.25, -0.2, -0.1, 1.25, 0.05, 0.16);
            box(-0.75, 0.05, 0.05, -0.6, 0.55, 0.16);
            box(0.6, 0.05, 0.05, 0.75, 0.55, 0.16);
            box(-0.8, 0.5, 0.05, 0.8, 0.6, 0.16);
            break;
        case 2:  // a sport lip: a deep bar with corner wings and a splitter
            box(-1.27, -0.22, -0.1, 1.27, 0.18, 0.1);
            box(-1.27, -0.22, 0.1, -0.95, 0.1, 0.2);
            box(0.95, -0.22, 0.1, 1.27, 0.1, 0.2);
            box(-1.1, -0.28, 0.0, 1.1, -0.22, 0.28);
            break;
    }
    return o;
}

// A bumper's picture for its button: the bumper seen from the front, as boxes in its colour.
Picture BumperPicture(int style) {
    Picture p(192, 96);
    struct R {
        double x0, y0, x1, y1;
    };
    std::vector<R> rects;
    switch (style) {
        case 0:
            rects = {{-1.25, -0.16, 1.25, 0.16}};
            break;
        case 1:
            rects = {{-1.25, -0.2, 1.25, 0.05},
                     {-0.75, 0.05, -0.6, 0.55},
                     {0.6, 0.05, 0.75, 0.55},
                     {-0.8, 0.5, 0.8, 0.6}};
            break;
        case 2:
            rects = {{-1.27, -0.22, 1.27, 0.18}, {-1.1, -0.28, 1.1, -0.22}};
            break;
    }
    p.Fill([&](double u, double v, Rgb& c, double& a) {
        double x = (u - 0.5) * 2.9, y = (v - 0.45) * 1.45;
        for (const R& r : rects)
            if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1) {
                c = Mix(Hex(0x8c9096), Hex(0x3a3d42), (y - r.y0) / std::max(r.y1 - r.y0, 0.01));
                a = 1;
            }
    });
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: trayek_garage CONTENT_DIR\n");
        return 2;
    }
    fs::path content = argv[1];
    bool ok = true;
    std::vector<Livery> liveries = Liveries();
    for (size_t i = 0; i < liveries.size(); ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "textures/livery/livery-%02zu.png", i + 1);
        ok &= PaintLivery(liveries[i]).Write(content / name);
    }
    std::vector<Rim> rims = Rims();
    Picture sheet(256 * int(rims.size()), 256);
    for (size_t i = 0; i < rims.size(); ++i) {
        Picture face(128, 128);
        face.Fill(
            [&](double u, double v, Rgb& c, double& a) { RimFace(rims[i], u * 2 - 1, v * 2 - 1, c, a); });
        char name[64];
        std::snprintf(name, sizeof name, "textures/velg/velg-%zu.png", i + 1);
        ok &= face.Write(content / name);
    }
    // The sheet's cells are opaque: round the rim the tyre's own black shows.
    sheet.Fill([&](double u, double v, Rgb& c, double& a) {
        double cells = double(rims.size());
        size_t i = std::min(size_t(u * cells), rims.size() - 1);
        double cu = u * cells - double(i);
        RimFace(rims[i], cu * 2 - 1, v * 2 - 1, c, a);
        c = Mix(Hex(0x151515), c, a);
        a = 1;
    });
    ok &= sheet.Write(content / "textures/velg/velg-sheet.png");
    ok &= Shell().Write(content / "meshes/bus-shell.obj", "The bus body: a unit box wrapped in the livery");
    ok &= Glass().Write(content / "meshes/bus-glass.obj",
                        "The bus windows: a unit box on the livery's tint strip");
    for (int s = 0; s < 3; ++s) {
        char name[64];
        std::snprintf(name, sizeof name, "meshes/bumper-front-%d.obj", s + 1);
        ok &= Bumper(s, true).Write(content / name, "A front bumper");
        std::snprintf(name, sizeof name, "meshes/bumper-rear-%d.obj", s + 1);
        ok &= Bumper(s, false).Write(content / name, "A rear bumper");
        std::snprintf(name, sizeof name, "textures/bumper/bumper-%d.png", s + 1);
        ok &= BumperPicture(s).Write(content / name);
    }
    std::printf("trayek_garage: %zu liveries, %zu rims, 3 front and 3 rear bumpers written to %s\n",
                liveries.size(), rims.size(), content.string().c_str());
    return ok ? 0 : 1;
}
