// The dot-matrix lettering of the game's signs: the text a sign shows (upper case, unknown
// characters as single spaces), and the mesh it builds: inside its box, centred, facing the way
// the Quad primitive faces, shrinking a long text to fit, and empty for nothing to show.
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

}  // namespace
