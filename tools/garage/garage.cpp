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

    // Shapes are given in the game's frame (x to the right, y up, z forward: left-handed); the file
    // is right-handed, as modelling tools write it, and the game mirrors x back when it loads it.
    static void ToFile(std::array<double, 3>& v) { v[0] = -v[0]; }

    // A quad from four corners (any order round it) facing `normal`, with their texture coordinates.
    void Quad(std::array<std::array<double, 3>, 4> p, std::array<std::array<double, 2>, 4> t,
              std::array<double, 3> n) {
        for (auto& v : p) ToFile(v);
        ToFile(n);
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
    // A triangle facing `normal`, with its texture coordinates.
    void Tri(std::array<std::array<double, 3>, 3> p, std::array<std::array<double, 2>, 3> t,
             std::array<double, 3> n) {
        for (auto& v : p) ToFile(v);
        ToFile(n);
        auto sub = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
            return std::array<double, 3>{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        };
        auto e1 = sub(p[1], p[0]), e2 = sub(p[2], p[0]);
        std::array<double, 3> cr{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                 e1[0] * e2[1] - e1[1] * e2[0]};
        int order[3] = {0, 1, 2};
        if (cr[0] * n[0] + cr[1] * n[1] + cr[2] * n[2] <= 0) std::swap(order[1], order[2]);
        char line[256];
        for (int i : order) {
            std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\nvt %.4f %.4f\n", p[i][0], p[i][1], p[i][2],
                          t[i][0], t[i][1]);
            text += line;
        }
        int b = vertices + 1;
        std::snprintf(line, sizeof line, "f %d/%d %d/%d %d/%d\n", b, b, b + 1, b + 1, b + 2, b + 2);
        text += line;
        vertices += 3;
    }
    bool Write(const fs::path& file, const std::string& what) const {
        fs::create_directories(file.parent_path());
        std::ofstream out(file);
        out << "# " << what << ", written by trayek_garage\n" << text;
        return bool(out);
    }
};

// The door leaf's glass: a unit box on the tint strip, u along the bus (or across, at the ends), v
// up the glass.
Obj Glass() {
    Obj o;
    o.Box({-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}, [](int axis, int, const std::array<double, 3>& p) {
        double along = axis == 2 ? p[0] + 0.5 : p[2] + 0.5;
        return std::array<double, 2>{along, (p[1] + 0.5) * kSideBottom * 0.98 + 0.002};
    });
    return o;
}

// ---- Shaped bodies --------------------------------------------------------------------------
// A body is a wall round a plan-view outline (a rectangle with rounded corners whose front bulges
// a little), rounded over at the roof and closed by a roof and a floor. The wall is cut by holes
// (windows, the windscreen, signs, the door, wheel arches), and each hole is filled by the mesh
// that belongs to it: glass, windscreen, or nothing. The bus bodies, the AI buses, the angkot and
// the lower halves of the cars are all drawn this way, in real size, x to the right, z forward.

using V3 = std::array<double, 3>;
using V2 = std::array<double, 2>;

enum class Part { Body, Window, Screen, Sign, Door, Arch };

// The outline's eight segments, each walked by t in [0, 1]: 0 right side (rear to front), 1 front
// right corner, 2 front, 3 front left corner, 4 left side (front to rear), 5 rear left corner,
// 6 rear, 7 rear right corner.
constexpr int kRight = 1 << 0, kFront = 1 << 2, kLeft = 1 << 4, kRear = 1 << 6;
constexpr int kFrontCorners = (1 << 1) | (1 << 3), kRearCorners = (1 << 5) | (1 << 7);
constexpr int kSides = kRight | kLeft;

struct Hole {
    Part part;
    int segments;   // which segments it cuts
    double a, b;    // z range on the sides, x range on the front and rear (corners: all of them)
    double y0, y1;  // height range
    double archY = 0, archR = 0;  // a wheel arch: a half circle of radius archR above (a+b)/2, archY
};

struct BodyShape {
    double rear, front, hw;  // z of the rear and front faces, half width
    double bottom, top;      // sill and roof heights
    double corner, roof;     // plan-view corner radius, roof edge radius (less than corner)
    double bulge;            // how far the middle of the front stands out
    std::vector<Hole> holes;
    int detail = 2;  // 2 for the buses; 1 halves the pieces round curves (traffic seen from afar)
};

struct Station {
    V3 p;      // on the outline at the given inset
    V3 n;      // outward, horizontal
    double u;  // texture u along the painting
};

double SideU(const BodyShape& s, double z) { return (z - s.rear) / (s.front - s.rear); }

Station At(const BodyShape& s, int seg, double t, double d) {
    const double r = s.corner, cx = s.hw - r, zf = s.front - r, zr = s.rear + r;
    auto corner = [&](double cxx, double czz, double deg) {
        double a = deg * PI / 180;
        V3 n{std::cos(a), 0, std::sin(a)};
        return V3{cxx + (r - d) * n[0], 0, czz + (r - d) * n[2]};
    };
    Station st{};
    const double uf = SideU(s, zf), ur = SideU(s, zr);
    switch (seg) {
        case 0: {
            double z = zr + t * (zf - zr);
            st = {{s.hw - d, 0, z}, {1, 0, 0}, SideU(s, z)};
            break;
        }
        case 1:
            st.p = corner(cx, zf, t * 90);
            st.n = {std::cos(t * PI / 2), 0, std::sin(t * PI / 2)};
            st.u = uf + t * (0.975 - uf);
            break;
        case 2: {
            double x = cx - t * 2 * cx, k = x / cx;
            st.p = {x, 0, s.front - d + s.bulge * (1 - k * k)};
            double nx = 2 * s.bulge * x / (cx * cx), len = std::sqrt(nx * nx + 1);
            st.n = {nx / len, 0, 1 / len};
            st.u = 0.975 + t * 0.02;
            break;
        }
        case 3:
            st.p = corner(-cx, zf, 90 + t * 90);
            st.n = {std::cos(PI / 2 + t * PI / 2), 0, std::sin(PI / 2 + t * PI / 2)};
            st.u = 0.995 - t * (0.995 - uf);
            break;
        case 4: {
            double z = zf - t * (zf - zr);
            st = {{-(s.hw - d), 0, z}, {-1, 0, 0}, SideU(s, z)};
            break;
        }
        case 5:
            st.p = corner(-cx, zr, 180 + t * 90);
            st.n = {std::cos(PI + t * PI / 2), 0, std::sin(PI + t * PI / 2)};
            st.u = ur - t * (ur - 0.025);
            break;
        case 6:
            st = {{-cx + t * 2 * cx, 0, s.rear + d}, {0, 0, -1}, 0.025 - t * 0.02};
            break;
        default:
            st.p = corner(cx, zr, 270 + t * 90);
            st.n = {std::cos(1.5 * PI + t * PI / 2), 0, std::sin(1.5 * PI + t * PI / 2)};
            st.u = 0.005 + t * (ur - 0.005);
            break;
    }
    return st;
}

// How many pieces a whole segment is cut into so that its curve reads as round.
int Samples(const BodyShape& s, int seg) {
    return seg == 2 || seg == 6 ? 3 * s.detail : (seg % 2 == 1 ? 4 * s.detail : 1);
}

// The coordinate of a hole's range on a segment as t.
double ToT(const BodyShape& s, int seg, double c) {
    const double cx = s.hw - s.corner, zf = s.front - s.corner, zr = s.rear + s.corner;
    switch (seg) {
        case 0:
            return (c - zr) / (zf - zr);
        case 4:
            return (zf - c) / (zf - zr);
        case 2:
            return (cx - c) / (2 * cx);
        case 6:
            return (c + cx) / (2 * cx);
        default:
            return 0;
    }
}

// The roof's rounding: how far the wall stands in at height y.
double RoofInset(const BodyShape& s, double y) {
    double y0 = s.top - s.roof;
    if (y <= y0) return 0;
    double dy = std::min(y - y0, s.roof);
    return s.roof - std::sqrt(std::max(0.0, s.roof * s.roof - dy * dy));
}

// A hole's t range on `seg` at height y (for an arch the half circle narrows it).
std::pair<double, double> HoleAt(const BodyShape& s, const Hole& h, int seg, double y) {
    if (seg % 2 == 1) return {0, 1};
    double a = h.a, b = h.b;
    if (h.archR > 0) {
        double c = (a + b) / 2,
               w = y <= h.archY ? h.archR
                                : std::sqrt(std::max(0.0, h.archR * h.archR - (y - h.archY) * (y - h.archY)));
        a = c - w;
        b = c + w;
    }
    double ta = ToT(s, seg, a), tb = ToT(s, seg, b);
    return {std::clamp(std::min(ta, tb), 0.0, 1.0), std::clamp(std::max(ta, tb), 0.0, 1.0)};
}

struct Piece {
    int seg;
    double tb0, tb1, tt0, tt1;  // t at the bottom and top edges
    double y0, y1;
    Part part;
    const Hole* hole;
};

// Cuts the wall between heights `from` and `to` into pieces of body and of each hole.
std::vector<Piece> WallPieces(const BodyShape& s, double from, double to, std::vector<double> cuts) {
    cuts.push_back(from);
    cuts.push_back(to);
    for (const Hole& h : s.holes) {
        cuts.push_back(h.y0);
        cuts.push_back(h.y1);
        if (h.archR > 0)
            for (int i = 1; i < 5 * s.detail; ++i) cuts.push_back(h.archY + h.archR * i / (5.0 * s.detail));
    }
    for (int i = 1; i < 3 * s.detail; ++i) cuts.push_back(s.top - s.roof + s.roof * i / (3.0 * s.detail));
    std::sort(cuts.begin(), cuts.end());
    std::vector<double> rows;
    for (double c : cuts)
        if (c >= from - 1e-9 && c <= to + 1e-9 && (rows.empty() || c - rows.back() > 1e-4)) rows.push_back(c);
    std::vector<Piece> out;
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
        double y0 = rows[r], y1 = rows[r + 1], mid = (y0 + y1) / 2;
        for (int seg = 0; seg < 8; ++seg) {
            std::vector<const Hole*> active;
            for (const Hole& h : s.holes)
                if ((h.segments & (1 << seg)) && h.y0 <= mid && mid <= h.y1) active.push_back(&h);
            std::sort(active.begin(), active.end(), [&](const Hole* p, const Hole* q) {
                return HoleAt(s, *p, seg, mid).first < HoleAt(s, *q, seg, mid).first;
            });
            double pb = 0, pt = 0;
            auto piece = [&](double b0, double b1, double t0, double t1, Part part, const Hole* h) {
                if (std::max(b1 - b0, t1 - t0) < 1e-6) return;
                out.push_back({seg, b0, b1, t0, t1, y0, y1, part, h});
            };
            for (const Hole* h : active) {
                auto [b0, b1] = HoleAt(s, *h, seg, y0);
                auto [t0, t1] = HoleAt(s, *h, seg, y1);
                piece(pb, b0, pt, t0, Part::Body, nullptr);
                piece(b0, b1, t0, t1, h->part, h);
                pb = b1;
                pt = t1;
            }
            piece(pb, 1, pt, 1, Part::Body, nullptr);
        }
    }
    return out;
}

// Draws the pieces `want` selects at inset `d` (plus the roof's), facing out or in; `uv` gives a
// corner's texture coordinates.
void DrawPieces(Obj& o, const BodyShape& s, const std::vector<Piece>& pieces,
                const std::function<bool(const Piece&)>& want, double d, bool inward,
                const std::function<V2(const Piece&, const Station&, double y)>& uv) {
    for (const Piece& pc : pieces) {
        if (!want(pc)) continue;
        int k = std::max(
            1, int(std::ceil(Samples(s, pc.seg) * std::max(pc.tb1 - pc.tb0, pc.tt1 - pc.tt0) - 1e-9)));
        double db = d + RoofInset(s, pc.y0), dt = d + RoofInset(s, pc.y1);
        for (int i = 0; i < k; ++i) {
            double f0 = double(i) / k, f1 = double(i + 1) / k;
            Station a = At(s, pc.seg, pc.tb0 + (pc.tb1 - pc.tb0) * f0, db);
            Station b = At(s, pc.seg, pc.tb0 + (pc.tb1 - pc.tb0) * f1, db);
            Station c = At(s, pc.seg, pc.tt0 + (pc.tt1 - pc.tt0) * f1, dt);
            Station e = At(s, pc.seg, pc.tt0 + (pc.tt1 - pc.tt0) * f0, dt);
            a.p[1] = b.p[1] = pc.y0;
            c.p[1] = e.p[1] = pc.y1;
            V3 n{a.n[0] + c.n[0], 0, a.n[2] + c.n[2]};
            if (inward) n = {-n[0], 0, -n[2]};
            o.Quad({a.p, b.p, c.p, e.p},
                   {uv(pc, a, pc.y0), uv(pc, b, pc.y0), uv(pc, c, pc.y1), uv(pc, e, pc.y1)}, n);
        }
    }
}

// The outline as a closed polygon at inset d, for caps and floors.
std::vector<Station> Ring(const BodyShape& s, double d) {
    std::vector<Station> ring;
    for (int seg = 0; seg < 8; ++seg) {
        int k = Samples(s, seg);
        for (int i = 0; i < k; ++i) ring.push_back(At(s, seg, double(i) / k, d));
    }
    return ring;
}

// A flat cap over the outline at height y and inset d, facing up or down.
void Cap(Obj& o, const BodyShape& s, double y, double d, bool up, double v) {
    std::vector<Station> ring = Ring(s, d);
    V3 c{0, y, (s.rear + s.front) / 2};
    for (size_t i = 0; i < ring.size(); ++i) {
        V3 a = ring[i].p, b = ring[(i + 1) % ring.size()].p;
        a[1] = b[1] = y;
        o.Tri({c, a, b}, {V2{0.5, v}, V2{SideU(s, a[2]), v}, V2{SideU(s, b[2]), v}}, {0, up ? 1.0 : -1.0, 0});
    }
}

struct BodyMeshes {
    Obj shell, glass, screen, interior, trim;
};

// The painted shell with its roof and underside, the glass of its windows, its windscreen (both
// glazed on both faces, so they show from inside too), the interior walls, and the dark liners
// of the wheel arches.
BodyMeshes DrawBody(const BodyShape& s, const std::vector<double>& floors, double ceiling) {
    BodyMeshes m;
    auto sideV = [&](double y) {
        return kSideBottom + (y - s.bottom) / (s.top - s.bottom) * (1 - kSideBottom);
    };
    auto paint = [&](const Piece&, const Station& st, double y) { return V2{st.u, sideV(y)}; };
    auto tint = [&](const Piece& pc, const Station& st, double y) {
        double f = pc.hole ? (y - pc.hole->y0) / std::max(pc.hole->y1 - pc.hole->y0, 1e-6) : 0.5;
        return V2{st.u, 0.002 + f * kSideBottom * 0.98};
    };
    std::vector<Piece> pieces = WallPieces(s, s.bottom, s.top, {});
    auto is = [](Part p) { return [p](const Piece& pc) { return pc.part == p; }; };
    DrawPieces(m.shell, s, pieces, is(Part::Body), 0, false, paint);
    Cap(m.shell, s, s.top, s.roof, true, 0.995);
    Cap(m.shell, s, s.bottom, 0, false, sideV(s.bottom));
    for (bool in : {false, true}) {
        DrawPieces(m.glass, s, pieces, is(Part::Window), 0.03, in, tint);
        DrawPieces(m.screen, s, pieces, is(Part::Screen), 0.02, in, tint);
    }
    // Inside: the walls from the lowest floor to the ceiling, solid where the outside is body, a
    // sign or an arch (the wheel boxes), open at the windows and the door.
    std::vector<double> levels = floors;
    levels.push_back(ceiling);
    std::vector<Piece> inner = WallPieces(s, floors.front(), ceiling, levels);
    DrawPieces(
        m.interior, s, inner,
        [](const Piece& pc) {
            return pc.part == Part::Body || pc.part == Part::Sign || pc.part == Part::Arch;
        },
        0.05, true, paint);
    for (size_t i = 0; i < floors.size(); ++i) {
        Cap(m.interior, s, floors[i], 0.05 + RoofInset(s, floors[i]), true, 0.5);
        if (i > 0) Cap(m.interior, s, floors[i] - 0.05, 0.05, false, 0.5);
    }
    Cap(m.interior, s, ceiling, 0.05 + RoofInset(s, ceiling), false, 0.5);
    // Arch liners: a half drum inside each arch, open to the road.
    for (const Hole& h : s.holes) {
        if (h.archR <= 0) continue;
        double c = (h.a + h.b) / 2;
        for (int side : {-1, 1}) {
            if (!(h.segments & (side > 0 ? kRight : kLeft))) continue;
            double x0 = side * (s.hw - 0.01), x1 = side * (s.hw - 0.42);
            const int n = 12;
            for (int i = 0; i < n; ++i) {
                double a0 = PI * i / n, a1 = PI * (i + 1) / n;
                auto pt = [&](double a, double x) {
                    return V3{x, h.archY + h.archR * std::sin(a), c + h.archR * std::cos(a)};
                };
                V3 p0 = pt(a0, x0), p1 = pt(a1, x0), p2 = pt(a1, x1), p3 = pt(a0, x1);
                double am = (a0 + a1) / 2;
                m.trim.Quad({p0, p1, p2, p3}, {V2{0, 0}, V2{1, 0}, V2{1, 1}, V2{0, 1}},
                            {0, -std::sin(am), -std::cos(am)});
            }
            // The inner wall of the wheel box.
            std::vector<V3> rim;
            for (int i = 0; i <= n; ++i) {
                double a = PI * i / n;
                rim.push_back({x1, h.archY + h.archR * std::sin(a), c + h.archR * std::cos(a)});
            }
            V3 centre{x1, h.archY, c};
            for (int i = 0; i < n; ++i)
                m.trim.Tri({centre, rim[size_t(i)], rim[size_t(i) + 1]}, {V2{0, 0}, V2{0, 0}, V2{0, 0}},
                           {double(side), 0, 0});
        }
    }
    return m;
}

// The two bus bodies. Both share the chassis: wheels at z 3.3 and -2.7, the door on the left
// behind the front wheels, the floor at 1.0 m.
constexpr double kBusRear = -5.6, kBusFront = 6.2, kBusHalfWidth = 1.25, kBusBottom = 0.35;
constexpr double kDoorRear = 4.62, kDoorFront = 5.68, kDoorTop = 2.7;

std::vector<Hole> BusChassisHoles() {
    std::vector<Hole> h;
    for (double zc : {3.3, -2.7})
        h.push_back({Part::Arch, kSides, zc - 0.62, zc + 0.62, kBusBottom - 0.01, 0.5 + 0.62, 0.5, 0.62});
    h.push_back({Part::Door, kLeft, kDoorRear, kDoorFront, kBusBottom - 0.01, kDoorTop});
    return h;
}

// Side window panes between z0 and z1 (pillars of `pillar` m between them), y0 to y1.
void Panes(std::vector<Hole>& h, int segs, double z0, double z1, int count, double y0, double y1,
           double pillar = 0.1) {
    double w = (z1 - z0 - pillar * (count - 1)) / count;
    for (int i = 0; i < count; ++i) {
        double a = z0 + i * (w + pillar);
        h.push_back({Part::Window, segs, a, a + w, y0, y1});
    }
}

BodyShape HighDecker() {
    BodyShape s{kBusRear, kBusFront, kBusHalfWidth, kBusBottom, 3.6, 0.34, 0.24, 0.1, BusChassisHoles()};
    // The windscreen wraps round the front corners; the destination sign sits above it.
    s.holes.push_back({Part::Screen, kFront | kFrontCorners, -2, 2, 1.3, 3.02});
    s.holes.push_back({Part::Sign, kFront, -0.95, 0.95, 3.1, 3.42});
    Panes(s.holes, kLeft, -5.05, 4.45, 6, 1.55, 2.85);
    Panes(s.holes, kRight, -5.05, 4.45, 6, 1.55, 2.85);
    s.holes.push_back({Part::Window, kRight, 4.55, 5.75, 1.45, 2.85});  // the driver's window
    s.holes.push_back({Part::Window, kLeft, 5.78, 5.84, 1.45, 2.85});   // a sliver ahead of the door
    s.holes.push_back({Part::Window, kRear, -0.9, 0.9, 2.2, 2.95});
    s.holes.push_back({Part::Sign, kRear, -0.7, 0.7, 3.05, 3.35});
    return s;
}

BodyShape DoubleDecker() {
    BodyShape s{kBusRear, kBusFront, kBusHalfWidth, kBusBottom, 4.35, 0.34, 0.26, 0.08, BusChassisHoles()};
    s.holes.push_back({Part::Screen, kFront | kFrontCorners, -2, 2, 1.3, 2.65});
    s.holes.push_back({Part::Sign, kFront, -1.0, 1.0, 2.72, 2.98});
    s.holes.push_back({Part::Screen, kFront | kFrontCorners, -2, 2, 3.08, 4.0});
    Panes(s.holes, kLeft, -5.05, 4.45, 6, 1.5, 2.55);
    Panes(s.holes, kRight, -5.05, 4.45, 6, 1.5, 2.55);
    s.holes.push_back({Part::Window, kRight, 4.55, 5.75, 1.45, 2.6});
    Panes(s.holes, kSides, -5.25, 5.9, 8, 3.1, 3.95);
    s.holes.push_back({Part::Window, kRear, -0.95, 0.95, 3.15, 3.9});
    s.holes.push_back({Part::Sign, kRear, -0.7, 0.7, 2.4, 2.7});
    return s;
}

// The step inside the door: a tread at 0.6 m and the risers up to the floor.
void DoorStep(Obj& o) {
    const double xo = -(kBusHalfWidth - 0.05), xi = -0.8, z0 = kDoorRear, z1 = kDoorFront;
    auto flat = [](double) { return std::array<double, 2>{0.5, 0.5}; };
    o.Quad({V3{xo, 0.6, z0}, V3{xi, 0.6, z0}, V3{xi, 0.6, z1}, V3{xo, 0.6, z1}},
           {flat(0), flat(0), flat(0), flat(0)}, {0, 1, 0});
    o.Quad({V3{xo, kBusBottom, z0}, V3{xo, 0.6, z0}, V3{xo, 0.6, z1}, V3{xo, kBusBottom, z1}},
           {flat(0), flat(0), flat(0), flat(0)}, {-1, 0, 0});
    o.Quad({V3{xi, 0.6, z0}, V3{xi, 1.0, z0}, V3{xi, 1.0, z1}, V3{xi, 0.6, z1}},
           {flat(0), flat(0), flat(0), flat(0)}, {-1, 0, 0});
}

// A car's glasshouse: the band between the lower body's top outline and a smaller roof outline,
// glazed all round, with the roof itself painted (written into `roof`).
void Glasshouse(Obj& glass, Obj& roof, double y0, double y1, double zb0, double zb1, double hwb, double zt0,
                double zt1, double hwt) {
    V3 b[4] = {{hwb, y0, zb0}, {hwb, y0, zb1}, {-hwb, y0, zb1}, {-hwb, y0, zb0}};
    V3 t[4] = {{hwt, y1, zt0}, {hwt, y1, zt1}, {-hwt, y1, zt1}, {-hwt, y1, zt0}};
    V3 out[4] = {{1, 0.3, 0}, {0, 0.5, 1}, {-1, 0.3, 0}, {0, 0.5, -1}};
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        glass.Quad({b[i], b[j], t[j], t[i]}, {V2{0, 0.01}, V2{1, 0.01}, V2{1, 0.24}, V2{0, 0.24}}, out[i]);
    }
    roof.Quad({t[0], t[1], t[2], t[3]}, {V2{0.5, 0.99}, V2{0.5, 0.99}, V2{0.5, 0.99}, V2{0.5, 0.99}},
              {0, 1, 0});
}

struct CarMeshes {
    Obj body, glass;
};

CarMeshes Car(double rear, double front, double hw, double frontAxle, double rearAxle, double wheelR,
              double glassFrom, double glassTo) {
    BodyShape s{rear, front, hw, 0.28, 0.95, 0.38, 0.1, 0.05, {}, 1};
    for (double zc : {frontAxle, rearAxle})
        s.holes.push_back({Part::Arch, kSides, zc - wheelR - 0.06, zc + wheelR + 0.06, 0.27,
                           0.33 + wheelR + 0.06, 0.33, wheelR + 0.06});
    CarMeshes m;
    BodyMeshes b = DrawBody(s, {0.5}, 0.9);
    m.body = std::move(b.shell);
    Glasshouse(m.glass, m.body, 0.95, 1.45, glassFrom, glassTo, hw - 0.06, glassFrom + 0.45, glassTo - 0.6,
               hw - 0.2);
    return m;
}

// A seat for a passenger or the driver, its node at the foot of the seat, facing +z.
Obj Seat() {
    Obj o;
    auto plain = [](int, int, const V3&) { return V2{0.5, 0.5}; };
    o.Box({-0.21, 0.19, -0.24}, {0.21, 0.31, 0.18}, plain);   // cushion
    o.Box({-0.21, 0.31, -0.3}, {0.21, 0.98, -0.2}, plain);    // backrest
    o.Box({-0.05, 0.0, -0.12}, {0.05, 0.19, 0.02}, plain);    // pedestal
    o.Box({-0.21, 0.98, -0.29}, {0.21, 1.02, -0.21}, plain);  // grab rail on top
    return o;
}

// The upper deck's seats as one mesh: pairs either side of the aisle, row after row.
Obj UpperDeckSeats(double floor) {
    Obj o;
    auto plain = [](int, int, const V3&) { return V2{0.5, 0.5}; };
    for (double z = 5.0; z > -5.0; z -= 0.85)
        for (double x : {-0.95, -0.5, 0.5, 0.95}) {
            auto box = [&](V3 lo, V3 hi) {
                o.Box({x + lo[0], floor + lo[1], z + lo[2]}, {x + hi[0], floor + hi[1], z + hi[2]}, plain);
            };
            box({-0.21, 0.19, -0.24}, {0.21, 0.31, 0.18});
            box({-0.21, 0.31, -0.3}, {0.21, 0.98, -0.2});
            box({-0.05, 0.0, -0.12}, {0.05, 0.19, 0.02});
        }
    return o;
}

// The grab poles and rails inside a deck: poles beside the aisle from floor to ceiling, a rail
// along the ceiling on either side of it.
void GrabPoles(Obj& o, double floor, double ceiling) {
    auto plain = [](int, int, const V3&) { return V2{0.5, 0.5}; };
    const double r = 0.018;
    for (double x : {-0.3, 0.3}) {
        for (double z : {3.75, 1.2, -1.35, -3.9})
            o.Box({x - r, floor, z - r}, {x + r, ceiling, z + r}, plain);
        o.Box({x - r, ceiling - 0.12 - r, -4.9}, {x + r, ceiling - 0.12 + r, 4.3}, plain);
    }
}

// The steering wheel: a rim with three spokes and a hub, in the xy plane facing -z (the driver).
Obj SteeringWheel() {
    Obj o;
    const double R = 0.25, r = 0.022;
    const int n = 20, m = 6;
    auto at = [&](int i, int j) {
        double a = 2 * PI * i / n, b = 2 * PI * j / m;
        double rr = R + r * std::cos(b);
        return V3{rr * std::cos(a), rr * std::sin(a), r * std::sin(b)};
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            V3 p0 = at(i, j), p1 = at(i + 1, j), p2 = at(i + 1, j + 1), p3 = at(i, j + 1);
            double a = 2 * PI * (i + 0.5) / n, b = 2 * PI * (j + 0.5) / m;
            o.Quad({p0, p1, p2, p3}, {V2{0, 0}, V2{0, 0}, V2{0, 0}, V2{0, 0}},
                   {std::cos(b) * std::cos(a), std::cos(b) * std::sin(a), std::sin(b)});
        }
    auto plain = [](int, int, const V3&) { return V2{0.5, 0.5}; };
    o.Box({-0.05, -0.05, -0.03}, {0.05, 0.05, 0.03}, plain);  // hub
    o.Box({-R, -0.018, -0.012}, {R, 0.018, 0.012}, plain);    // cross spoke
    o.Box({-0.018, -R, -0.012}, {0.018, 0.0, 0.012}, plain);  // lower spoke
    return o;
}

// The dashboard across the front of the cab, in the bus's frame: a low console with a hooded
// instrument binnacle in front of the driver's seat (on the right).
Obj Dashboard() {
    Obj o;
    auto plain = [](int, int, const V3&) { return V2{0.5, 0.5}; };
    o.Box({-1.18, 1.0, 5.78}, {1.18, 1.5, 6.12}, plain);
    o.Box({0.28, 1.5, 5.98}, {0.96, 2.0, 6.1}, plain);
    // The binnacle's face, leaning back from the driver, and its cheeks.
    o.Quad({V3{0.28, 1.5, 5.8}, V3{0.96, 1.5, 5.8}, V3{0.96, 2.0, 5.98}, V3{0.28, 2.0, 5.98}},
           {V2{0, 0}, V2{1, 0}, V2{1, 1}, V2{0, 1}}, {0, 0.34, -0.94});
    for (double x : {0.28, 0.96}) {
        double out = x < 0.5 ? -1 : 1;
        o.Tri({V3{x, 1.5, 5.8}, V3{x, 2.0, 5.98}, V3{x, 1.5, 5.98}}, {V2{0, 0}, V2{0, 0}, V2{0, 0}},
              {out, 0, 0});
    }
    // The steering column.
    o.Box({0.55, 1.3, 5.5}, {0.65, 1.42, 5.8}, plain);
    return o;
}

// A gauge face: a dark dial with pale ticks round 240 degrees (the needle sweeps them from the
// lower left to the lower right) and a red zone: the top end of the speedometer, the empty end of
// the fuel gauge.
Picture Dial(int ticks, double redFrom, double redTo) {
    Picture p(128, 128);
    p.Fill([&](double u, double v, Rgb& c, double& a) {
        double x = u * 2 - 1, y = v * 2 - 1, d = std::sqrt(x * x + y * y);
        a = 1 - Smooth(0.96, 1.0, d);  // round the dial the dashboard shows through
        if (a <= 0) return;
        c = Mix(Hex(0x101418), Hex(0x1c232a), d);
        c = Mix(c, Hex(0x9aa4ad), Smooth(0.9, 0.93, d));  // the bezel
        double ang = std::atan2(x, y) * 180 / PI;         // 0 up, clockwise positive
        if (std::fabs(ang) <= 120 && d > 0.62 && d < 0.86) {
            double f = (ang + 120) / 240 * ticks, off = std::fabs(f - std::round(f));
            bool major = int(std::round(f)) % 2 == 0;
            double half = major ? 0.09 : 0.05;
            bool red = (ang + 120) / 240 >= redFrom && (ang + 120) / 240 <= redTo;
            if (off < half && (major || d > 0.72)) c = red ? Hex(0xe8402a) : Hex(0xf0f2f4);
            if (d > 0.84 && d < 0.86) c = red ? Hex(0xb02a1a) : Hex(0x8a949c);
        }
    });
    return p;
}

// A door leaf's frame (the glass is the bus's window glass on its own object).
Obj DoorFrame(double length, double height) {
    Obj o;
    auto plain = [](int, int, const V3&) { return V2{0.5, 0.5}; };
    const double t = 0.045, w = 0.06;
    double z0 = -length / 2, z1 = length / 2, y0 = -height / 2, y1 = height / 2;
    o.Box({-t, y0, z0}, {t, y0 + 0.12, z1}, plain);
    o.Box({-t, y1 - w, z0}, {t, y1, z1}, plain);
    o.Box({-t, y0, z0}, {t, y1, z0 + w}, plain);
    o.Box({-t, y0, z1 - w}, {t, y1, z1}, plain);
    o.Box({-t, -0.05, z0}, {t, 0.0, z1}, plain);               // the middle rail
    o.Box({-t - 0.01, -0.1, -0.02}, {-t, 0.35, 0.02}, plain);  // the handle bar inside
    return o;
}

// The angkot: a boxy minibus with a window band all round and an open door on the left.
BodyShape Angkot() {
    BodyShape s{-2.15, 2.15, 0.86, 0.28, 1.95, 0.26, 0.14, 0.05, {}, 1};
    for (double zc : {1.35, -1.35})
        s.holes.push_back({Part::Arch, kSides, zc - 0.4, zc + 0.4, 0.27, 0.73, 0.33, 0.4});
    s.holes.push_back({Part::Screen, kFront | kFrontCorners, -2, 2, 1.15, 1.8});
    Panes(s.holes, kRight, -1.95, 1.55, 3, 1.2, 1.78);
    Panes(s.holes, kLeft, -1.95, 0.2, 2, 1.2, 1.78);
    s.holes.push_back({Part::Door, kLeft, 0.3, 1.3, 0.27, 1.8});
    s.holes.push_back({Part::Window, kLeft, 1.4, 1.6, 1.2, 1.78});
    s.holes.push_back({Part::Window, kRear, -0.6, 0.6, 1.2, 1.75});
    return s;
}

// The bajaj: a small three-wheeler, its cab open at the sides under a rounded canopy.
BodyShape Bajaj() {
    BodyShape s{-1.3, 1.3, 0.7, 0.22, 1.95, 0.3, 0.2, 0.12, {}, 1};
    s.holes.push_back({Part::Arch, kSides, -1.1, -0.5, 0.21, 0.58, 0.25, 0.33});
    s.holes.push_back({Part::Arch, kFront, -0.25, 0.25, 0.21, 0.5, 0.25, 0.25});
    s.holes.push_back({Part::Screen, kFront | kFrontCorners, -2, 2, 1.1, 1.75});
    s.holes.push_back({Part::Door, kSides, -0.55, 0.95, 0.95, 1.75});
    s.holes.push_back({Part::Window, kRear, -0.45, 0.45, 1.2, 1.7});
    return s;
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
    struct Named {
        const char* name;
        BodyShape shape;
        std::vector<double> floors;
        double ceiling;
    };
    for (const Named& b :
         {Named{"shd", HighDecker(), {1.0}, 3.42}, Named{"sdd", DoubleDecker(), {1.0, 2.85}, 4.18}}) {
        BodyMeshes m = DrawBody(b.shape, b.floors, b.ceiling);
        DoorStep(m.interior);
        Obj poles;
        for (size_t i = 0; i < b.floors.size(); ++i)
            GrabPoles(poles, b.floors[i], i + 1 < b.floors.size() ? b.floors[i + 1] - 0.05 : b.ceiling);
        std::string base = std::string("meshes/bus-") + b.name;
        ok &= m.shell.Write(content / (base + "-shell.obj"), "A bus body, wrapped in the livery");
        ok &= m.glass.Write(content / (base + "-glass.obj"), "A bus body's side and rear windows");
        ok &= m.screen.Write(content / (base + "-screen.obj"), "A bus body's windscreens");
        ok &= m.interior.Write(content / (base + "-interior.obj"),
                               "A bus body's inside: walls, floors, ceiling");
        ok &= m.trim.Write(content / (base + "-trim.obj"), "A bus body's wheel-arch liners");
        ok &= poles.Write(content / (base + "-poles.obj"), "A bus body's grab poles and rails");
    }
    ok &= Seat().Write(content / "meshes/bus-seat.obj", "A bus seat");
    ok &= UpperDeckSeats(2.85).Write(content / "meshes/bus-sdd-upper-seats.obj",
                                     "The double-decker's upper seats");
    ok &= SteeringWheel().Write(content / "meshes/steering-wheel.obj", "The steering wheel");
    ok &= Dashboard().Write(content / "meshes/bus-dashboard.obj", "The bus's dashboard");
    ok &= DoorFrame(0.95, 2.1).Write(content / "meshes/bus-door-frame.obj", "The bus door leaf's frame");
    ok &= Dial(16, 0.85, 1.0).Write(content / "textures/cabin/speedometer.png");
    ok &= Dial(4, 0.0, 0.2).Write(content / "textures/cabin/fuel.png");
    struct CarNamed {
        const char* name;
        CarMeshes m;
    };
    for (const CarNamed& c : {CarNamed{"sedan", Car(-2.3, 2.3, 0.9, 1.45, -1.4, 0.33, -1.6, 0.85)},
                              CarNamed{"taxi", Car(-2.25, 2.25, 0.9, 1.4, -1.35, 0.33, -1.55, 0.8)}}) {
        ok &= c.m.body.Write(content / (std::string("meshes/car-") + c.name + "-body.obj"), "A car's body");
        ok &= c.m.glass.Write(content / (std::string("meshes/car-") + c.name + "-glass.obj"),
                              "A car's windows");
    }
    for (auto [name, shape] : {std::pair{"angkot", Angkot()}, std::pair{"bajaj", Bajaj()}}) {
        BodyMeshes m = DrawBody(shape, {0.6}, shape.top - 0.12);
        std::string base = std::string("meshes/") + name;
        ok &= m.shell.Write(content / (base + "-body.obj"), "A small vehicle's body");
        ok &= m.screen.Write(content / (base + "-screen.obj"), "A small vehicle's windscreen");
        ok &= m.glass.Write(content / (base + "-glass.obj"), "A small vehicle's windows");
        ok &= m.interior.Write(content / (base + "-interior.obj"), "A small vehicle's inside");
    }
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
