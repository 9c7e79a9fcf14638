// The dot-matrix lettering of the game's signs: the text a sign shows (upper case, unknown
// characters as single spaces), and the mesh it builds: inside its box, centred, facing the way
// the Quad primitive faces, shrinking a long text to fit, and empty for nothing to show; an I
// drawn at about a pixel a dot keeps its upright whole.
#include "world/DotLettering.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace {

struct SignTextCase {
    const char* name;
    const char* in;
    const char* shown;
};

TEST(DotLettering, SignTextIsUpperCaseWithUnknownCharactersAsSingleSpaces) {
    const SignTextCase cases[] = {
        {"a stop name", "Bendungan Hilir", "BENDUNGAN HILIR"},
        {"digits and punctuation kept", "Halte 5 (Utara) - Kota", "HALTE 5 (UTARA) - KOTA"},
        {"unknown characters become one space", "Pasar\tBaru\xc3\xa9!", "PASAR BARU"},
        {"runs of spaces and the ends trimmed", "  Blok   M  ", "BLOK M"},
        {"nothing to show", "\xe2\x80\x94", ""},
    };
    for (const SignTextCase& c : cases) EXPECT_EQ(DotLettering::SignText(c.in), c.shown) << c.name;
}

TEST(DotLettering, TheTextFitsItsBoxCentredAndFacingMinusZ) {
    struct Case {
        const char* name;
        const char* text;
        float width, height;
    };
    const Case cases[] = {
        {"short text: as tall as the box", "HI", 1.7f, 0.22f},
        {"long text: narrowed to the width", "TERMINAL KAMPUNG RAMBUTAN UTARA", 1.7f, 0.22f},
        {"gear letter", "R", 0.055f, 0.055f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trayek::Mesh mesh;
        DotLettering::Write(mesh, c.text, c.width, c.height);
        ASSERT_GT(mesh.triangleCount(), 0);
        const trayek::Bounds& b = mesh.bounds();
        const glm::vec3 lo = b.min(), hi = b.max();
        EXPECT_GE(lo.x, -c.width / 2 - 1e-4f);
        EXPECT_LE(hi.x, c.width / 2 + 1e-4f);
        EXPECT_GE(lo.y, -c.height / 2 - 1e-4f);
        EXPECT_LE(hi.y, c.height / 2 + 1e-4f);
        EXPECT_NEAR(lo.x + hi.x, 0.0f, c.width * 0.05f) << "centred across";
        for (const glm::vec3& n : mesh.normals) EXPECT_NEAR(n.z, -1.0f, 1e-4f);
    }
}

TEST(DotLettering, ANewTextReplacesTheOldAndNothingLeavesTheMeshEmpty) {
    trayek::Mesh mesh;
    DotLettering::Write(mesh, "SENEN", 1.7f, 0.22f);
    const int senen = mesh.triangleCount();
    const uint64_t version = mesh.version();
    DotLettering::Write(mesh, "I", 1.7f, 0.22f);
    EXPECT_LT(mesh.triangleCount(), senen) << "the old letters are gone";
    EXPECT_GT(mesh.version(), version) << "marked changed, so the app uploads it again";
    DotLettering::Write(mesh, "   ", 1.7f, 0.22f);
    EXPECT_EQ(mesh.triangleCount(), 0);
}

// The rear sign seen from the chase view draws a dot at about one pixel. Sampling the I's mesh at
// pixel centres, as the rasteriser does, for dots a little under a pixel and every sub-pixel
// placement: each pixel row from its top to its bottom keeps a lit pixel (a broken upright between
// the serifs reads as "!").
TEST(DotLettering, AnIAtAboutAPixelADotKeepsItsUprightWhole) {
    trayek::Mesh mesh;
    DotLettering::Write(mesh, "I", 1.7f, 0.22f);
    ASSERT_GT(mesh.triangleCount(), 0);
    const std::vector<glm::vec3>& v = mesh.vertices;
    auto lit = [&](float x, float y) {
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const glm::vec3 &a = v[mesh.indices[t]], &b = v[mesh.indices[t + 1]], &c = v[mesh.indices[t + 2]];
            auto side = [&](const glm::vec3& p, const glm::vec3& q) {
                return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
            };
            const float d0 = side(a, b), d1 = side(b, c), d2 = side(c, a);
            if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
        }
        return false;
    };
    const float dot = 0.22f / 7;
    const glm::vec3 lo = mesh.bounds().min(), hi = mesh.bounds().max();
    for (float dotsPerPixel : {0.8f, 0.9f, 1.0f})
        for (int ox = 0; ox < 10; ++ox)
            for (int oy = 0; oy < 10; ++oy) {
                const float pixel = dot / dotsPerPixel;
                const float x0 = lo.x - pixel * (ox / 10.0f), y0 = hi.y + pixel * (oy / 10.0f);
                int first = -1, last = -1, broken = -1;
                for (int row = 0; y0 - (row + 0.5f) * pixel > lo.y - pixel; ++row) {
                    bool any = false;
                    for (int col = 0; x0 + (col + 0.5f) * pixel < hi.x + pixel && !any; ++col)
                        any = lit(x0 + (col + 0.5f) * pixel, y0 - (row + 0.5f) * pixel);
                    if (!any) {
                        if (first >= 0 && broken < 0) broken = row;
                        continue;
                    }
                    if (first < 0) first = row;
                    last = row;
                }
                EXPECT_TRUE(broken < 0 || broken > last)
                    << "at " << dotsPerPixel << " dots a pixel, placed (" << ox << ", " << oy
                    << ")/10: pixel row " << broken << " is dark between rows " << first << " and " << last;
            }
}

}  // namespace
