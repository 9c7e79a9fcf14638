// Strobe lights per side and their colours, the strobe variation, flares that grow with distance
// and light shafts that fade near the camera.
#include "WorldFixture.h"

#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "world/Vant_ShaftVolume.h"
#include "world/Vant_SimpleFlare.h"
#include "world/Vant_StrobeLightController.h"
#include "world/Vant_StroboController.h"

#include <string>
#include <vector>

using namespace trayek;
using world_test::WorldTest;

namespace {

// Strobes are checked twice over: in the component's own particle states and in the particle
// system it hands them to. A dark decal stays in both with an alpha of 0, so lit decals are told
// by their alpha and not by the particle count.
struct StrobeTest : WorldTest {
    ParticleSystem* system = nullptr;

    // Leaves `system` pointing at the particles of the strobe made last, so a test that makes
    // several must check one before adding the next.
    Vant_StrobeLightController& AddStrobe(int decals) {
        GameObject& g = GameObject::Create("Strobo");
        GameObject& p = GameObject::Create("Strobe Particles");
        p.transform().SetParent(&g.transform());
        system = &p.AddComponent<ParticleSystem>();
        // With no emission and no start speed, the system holds just the particles the component
        // gives it, and they stay where they were put.
        system->emission.rateOverTime = 0;
        system->main.startSpeed = 0;
        g.SetActive(false);  // the decals are set in the scene before it wakes
        Vant_StrobeLightController& s = g.AddComponent<Vant_StrobeLightController>();
        // Decal i sits at x = i - 2, so positions can be traced back to an index: decal 4 is at x
        // = 2.
        for (int i = 0; i < decals; ++i)
            s.decalData.emplace_back(glm::vec3(float(i) - 2, 0, 0), 0.3f, Color(1, 0.5f, 0, 1));
        g.SetActive(true);
        return s;
    }
    // Which particle states are lit (alpha above 0).
    static std::vector<int> Lit(const Vant_StrobeLightController& s) {
        std::vector<int> lit;
        for (size_t i = 0; i < s.particles.size(); ++i)
            if (s.particles[i].startColor.a > 0) lit.push_back(int(i));
        return lit;
    }
};

TEST_F(StrobeTest, EachSideLightsItsHalfOfTheDecals) {
    struct Case {
        int decals;
        Vant_eStrobeSide side;
        std::vector<int> lit;
    };
    // The split is at the count divided by 2, rounded down. With 5 decals the left side gets 2 and
    // the middle one goes to the right.
    for (const Case& c :
         {Case{6, Vant_eStrobeSide::LEFT, {0, 1, 2}}, Case{6, Vant_eStrobeSide::RIGHT, {3, 4, 5}},
          Case{6, Vant_eStrobeSide::ALL, {0, 1, 2, 3, 4, 5}}, Case{5, Vant_eStrobeSide::LEFT, {0, 1}},
          Case{5, Vant_eStrobeSide::RIGHT, {2, 3, 4}}}) {
        SCOPED_TRACE(std::to_string(c.decals) + " decals, side " + std::to_string(int(c.side)));
        Vant_StrobeLightController& s = AddStrobe(c.decals);
        EXPECT_EQ(s.maxDecal, c.decals);
        s.DisplayParticle(c.side);
        EXPECT_EQ(Lit(s), c.lit);
        EXPECT_TRUE(system->gameObject().activeSelf());
        // Lighting one side still hands over the whole set, so the count is that of the decals and
        // not of the lit ones.
        EXPECT_EQ(system->particleCount(), c.decals);
        Destroy(&s.gameObject());
    }
}

TEST_F(StrobeTest, HidingThenShowingTheOtherSideLeavesOnlyThatSide) {
    Vant_StrobeLightController& s = AddStrobe(6);
    s.DisplayParticle(Vant_eStrobeSide::LEFT);
    // The left side is lit and the right one is named here, yet both go dark and the particle
    // object is switched off. Showing a side afterwards has to switch it on again.
    s.HideParticle(int(Vant_eStrobeSide::RIGHT));
    EXPECT_FALSE(system->gameObject().activeSelf());
    EXPECT_TRUE(Lit(s).empty()) << "hiding hides every side";
    s.DisplayParticle(Vant_eStrobeSide::RIGHT);
    EXPECT_EQ(Lit(s), (std::vector<int>{3, 4, 5}));
    std::vector<Particle> shown;
    system->GetParticles(shown);
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0].startColor.a, 0);
    // The decal's green of 0.5 is 127.5 in bytes and rounds up to 128.
    EXPECT_EQ(shown[4].startColor, Color32(255, 128, 0, 255));
    EXPECT_EQ(shown[4].position, glm::vec3(2, 0, 0));
    EXPECT_FLOAT_EQ(shown[4].startSize, 0.3f);
}

TEST_F(StrobeTest, ColoursAndMirror) {
    Vant_StrobeLightController& s = AddStrobe(3);
    s.ChangeColor(Color(0, 0, 1, 1));
    for (const auto& d : s.decalData) EXPECT_EQ(d.color, Color(0, 0, 1, 1));
    // Running from pure red to pure green, the gradient has red + green = 1 at any point. That
    // lets the random pick be checked without knowing where it fell.
    s.colorGradient.SetKeys({{Color(1, 0, 0, 1), 0}, {Color(0, 1, 0, 1), 1}}, {{1, 0}});
    s.UniformRandomColor();
    // One pick is shared by the decals; a pick for each would give the first and last different
    // colours.
    EXPECT_EQ(s.decalData[0].color, s.decalData[2].color);
    EXPECT_NEAR(s.decalData[0].color.r + s.decalData[0].color.g, 1, 1e-4f);

    // The decals at x = -2, -1, 0 are followed by their mirror images in reverse order, at 0, 1,
    // 2.
    s.Mirror();
    ASSERT_EQ(s.decalData.size(), 6u);
    EXPECT_EQ(s.decalData[3].position, glm::vec3(0, 0, 0));  // the last one first, x negated
    EXPECT_EQ(s.decalData[5].position, glm::vec3(2, 0, 0));
    EXPECT_EQ(s.maxDecal, 3) << "the particle states keep their size";
    EXPECT_EQ(s.particles.size(), 3u);
    // The states were sized for 3 decals when the strobe woke, so showing both sides after
    // mirroring still gives 3 particles for 6 decals.
    s.DisplayParticle(Vant_eStrobeSide::ALL);
    EXPECT_EQ(system->particleCount(), 3);
}

struct StroboTest : WorldTest {
    LogCapture log;
    Vant_StroboController* strobo = nullptr;
    Animator* anim = nullptr;

    StroboTest() {
        // The list of three colours set up here decides which variations are valid: 0 to 2.
        GameObject& g = GameObject::Create("Strobo");
        anim = &g.AddComponent<Animator>();
        anim->controller = "Strobe";
        strobo = &g.AddComponent<Vant_StroboController>();
        strobo->stroboAnim = {Ref<Animator>(anim)};
        strobo->strobeListMat = std::make_shared<Material>("StrobeList");
        strobo->strobeListColor = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
    }
};

TEST_F(StroboTest, VariationSetsThePatternAndColourAndGuardsItsIds) {
    strobo->SetVariation(2);
    EXPECT_EQ(anim->GetInteger("intVariation"), 2);
    EXPECT_EQ(strobo->strobeListMat->color, Color(0, 0, 1, 1));
    // 3 is the first id past the end of the colour list. The pattern and the colour must both stay
    // at variation 2, so a refused id may not change one of them and leave the other.
    for (int id : {-1, 3, 40}) {
        strobo->SetVariation(id);
        EXPECT_EQ(anim->GetInteger("intVariation"), 2) << "id " << id;
        EXPECT_EQ(strobo->strobeListMat->color, Color(0, 0, 1, 1)) << "id " << id;
    }
    // Ids 3 and 40 log one error each and -1 logs none, so the first error belongs to 3.
    std::vector<std::string> errors = log.Errors();
    ASSERT_EQ(errors.size(), 2u) << "a negative id is quietly nothing";
    EXPECT_NE(errors[0].find("variation 3"), std::string::npos) << errors[0];
}

// The camera stays at the origin, so a quad's z is its distance from it.
struct FlareTest : WorldTest {
    Camera* camera = nullptr;
    FlareTest() {
        GameObject& c = GameObject::Create("Main Camera");
        c.SetTag("MainCamera");
        camera = &c.AddComponent<Camera>();
    }
    GameObject& AddQuad(const std::string& name, const glm::vec3& at) {
        GameObject& g = GameObject::Create(name);
        g.transform().SetPosition(at);
        g.AddComponent<MeshFilter>(PrimitiveType::Quad);
        g.AddComponent<MeshRenderer>().SetSharedMaterial(Material::Named("Flare " + name));
        return g;
    }
};

TEST_F(FlareTest, FlaresGrowWithTheDistanceToTheCamera) {
    struct Case {
        Vant_FlareType type;
        Vant_Axis axis;
        glm::vec3 scale;
    };
    int n = 0;
    // All four quads stand 50 away. There a Positive flare is stretched to 1.5 and a Negative one
    // to 2.5, and an axis that was not chosen must keep its scale of 1.
    for (Case c : {Case{Vant_FlareType::Positive, Vant_Axis::X, {1.5f, 1, 1}},
                   Case{Vant_FlareType::Negative, Vant_Axis::X, {2.5f, 1, 1}},
                   Case{Vant_FlareType::Positive, Vant_Axis::Y, {1, 1.5f, 1}},
                   Case{Vant_FlareType::Negative, Vant_Axis::XY, {2.5f, 2.5f, 1}}}) {
        GameObject& g = AddQuad("Flare" + std::to_string(n++), {0, 0, 50});
        Vant_SimpleFlare& f = g.AddComponent<Vant_SimpleFlare>();
        f.flareType = c.type;
        f.axis = c.axis;
        f.Raycast = false;
        engine.Step(0.02f);
        engine.Step(0.02f);
        EXPECT_NEAR(f.Dist, 50, 1e-3f);
        EXPECT_TRUE(f.canFade);
        // The length of the difference checks the three axes in one go.
        EXPECT_NEAR(glm::length(g.transform().localScale() - c.scale), 0, 1e-4f)
            << int(c.type) << " " << int(c.axis);
        Destroy(&g);
    }
}

TEST_F(FlareTest, BeyondItsDistanceAFlareKeepsItsLastScale) {
    GameObject& g = AddQuad("Far", {0, 0, 50});
    Vant_SimpleFlare& f = g.AddComponent<Vant_SimpleFlare>();
    f.Raycast = false;
    // The limit of 60 lies between the two places tried: 50 is within it and 90 is beyond.
    f.distance = 60;
    engine.RunFrames(2, 0.02f);
    EXPECT_NEAR(g.transform().localScale().x, 2.5f, 1e-4f);
    g.transform().SetPosition({0, 0, 90});
    engine.RunFrames(2, 0.02f);
    EXPECT_FALSE(f.canFade);
    // The scale is neither worked out for 90 nor set back to 1; out of range the flare is simply
    // left alone.
    EXPECT_NEAR(g.transform().localScale().x, 2.5f, 1e-4f);
}

TEST_F(FlareTest, ShaftsFadeAsTheCameraComesClose) {
    GameObject& g = AddQuad("Shaft", {0, 0, 50});
    // The starting alpha of 0.3 differs from the values expected below, so they can only come from
    // the component. The green of 0.9 is there to show that the colour itself is kept.
    g.GetComponent<MeshRenderer>()->sharedMaterial()->SetColor("_TintColor", Color(1, 0.9f, 0.6f, 0.3f));
    Vant_ShaftVolume& s = g.AddComponent<Vant_ShaftVolume>();
    engine.RunFrames(3, 0.02f);
    EXPECT_TRUE(s.canCompute);
    Color tint = s.mat->GetColor("_TintColor");
    EXPECT_NEAR(tint.a, 0.5f, 1e-4f);
    EXPECT_NEAR(tint.g, 0.9f, 1e-6f);
    g.transform().SetPosition({0, 0, 150});
    engine.RunFrames(2, 0.02f);
    // Alpha follows the distance at one hundredth per unit: 50 gave 0.5 and 150 gives 1.5. It is
    // not capped at 1.
    EXPECT_NEAR(s.mat->GetColor("_TintColor").a, 1.5f, 1e-4f);
}

}  // namespace
