// Running into roadside things: light props (the game's own street lamp, tree, bin and road sign)
// give way and the bus drives on, a wall stops it; each blow plays its sound, and a hard one shakes
// the camera. A knocked prop comes to rest out of the traffic's way.
#include "world/Vant_BreakawayProp.h"

#include "platform/audio/AudioOutput.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleTestTrack.h"
#include "support/PlayerControls.h"
#include "world/Vant_ImpactFeedback.h"

#include <gtest/gtest.h>

#include <string>

using namespace trayek;
using namespace trayek::vehicle_test;

namespace {

constexpr float kPropZ = 80;  // where the bus meets what stands in its way

struct ImpactTrack : VehicleTrack {
    SilentAudioBackend& audio = *AudioOutput::Silent();
    VehicleController* bus = nullptr;
    DrivingCamera* camera = nullptr;
    float maxShake = 0;  // the strongest shake of the view while rolling into the prop

    ImpactTrack() {
        SceneManager::SetActiveScene(scene);
        bus = &MakeBus({0, 0.05f, 0});
        Vant_ImpactFeedback& feedback = bus->gameObject().AddComponent<Vant_ImpactFeedback>();
        GameObject& cam = GameObject::Create("Camera", scene);
        camera = &cam.AddComponent<DrivingCamera>();
        camera->target = Ref<Transform>(&bus->transform());
        feedback.cam = Ref<DrivingCamera>(camera);
        Settle();
    }

    // Drives at `kmh` until the bus's nose is just short of the prop, then lets it roll on for
    // 1.5 s (longer at a crawl, so it gets there). Returns the speed it had before and after.
    std::pair<float, float> RunInto(float kmh) {
        auto hold = [&](float) {
            float err = kmh - bus->speed();
            test_support::DriveAsPlayer(*bus, std::clamp(err * 0.3f, 0.0f, 1.0f), 0, 0);
        };
        RunUntil(60, hold, [&] { return bus->transform().position().z > kPropZ - 7.5f; });
        float before = bus->speed();
        maxShake = 0;
        Run(std::max(1.5f, 3.5f / (kmh / 3.6f)), [&](float) {
            test_support::DriveAsPlayer(*bus, 0, 0, 0);
            maxShake = std::max(maxShake, camera->shakeAmount());
        });
        return {before, bus->speed()};
    }
    bool Played(const std::string& item) const { return !audio.PlaysOf(item).empty(); }
};

TEST_F(ImpactTrack, LightPropsGiveWayAndWallsStop) {
    struct Case {
        const char* name;
        const char* templ;  // none: a building's wall
        float kmh;
        const char* layer;  // the player's bus, or a traffic vehicle
        bool givesWay;
        const char* sound;  // what the player's bus hears
    };
    const Case cases[] = {
        {"street lamp at 30 km/h", "StreetLamp", 30, "Player", true, "Impact_Pole"},
        {"street lamp at walking pace", "StreetLamp", 5, "Player", true, "Impact_Pole"},
        {"tree at 30 km/h", "Tree", 30, "Player", true, "Impact_Wood"},
        {"bin at 30 km/h", "Bin", 30, "Player", true, "Impact_Bin"},
        {"road sign at 30 km/h", "Sign", 30, "Player", true, "Impact_Pole"},
        {"wall at 30 km/h", nullptr, 30, "Player", false, "Impact_Heavy"},
        {"traffic into a street lamp", "StreetLamp", 30, "Vehicle", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus->gameObject().SetLayer(LayerMask::NameToLayer(c.layer));
        bus->SetDirection(1);
        bus->transform().SetPositionAndRotation({0, 0.05f, 0}, Mathf::Identity);
        bus->rigidbody()->SetVelocity(glm::vec3(0.0f));
        bus->rigidbody()->SetAngularVelocity(glm::vec3(0.0f));
        Settle(1);
        audio.played.clear();
        const glm::vec3 at(0.3f, 0, kPropZ);
        GameObject* prop = c.templ ? TemplateLibrary::Instantiate(c.templ, at, Mathf::Identity)
                                   : &MakeBox("Wall", at + glm::vec3(0, 3, 1), Mathf::Identity, {8, 6, 2});
        ASSERT_NE(prop, nullptr);
        auto [before, after] = RunInto(c.kmh);
        ASSERT_NEAR(before, c.kmh, 2);
        if (c.sound) {
            EXPECT_TRUE(Played(c.sound));
        }
        if (c.givesWay) {
            Vant_BreakawayProp* b = prop->GetComponent<Vant_BreakawayProp>();
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->knocked());
            const glm::vec3 moved = prop->transform().position() - at;
            EXPECT_TRUE(Mathf::Magnitude(moved) > 0.5f || prop->transform().up().y < 0.9f)
                << "the prop was pushed away: moved " << Mathf::Magnitude(moved) << " m, upright "
                << prop->transform().up().y;
            EXPECT_GE(after, before * 0.5f) << "the bus drives on";
            EXPECT_GT(bus->transform().up().y, 0.95f);
            // Come to rest, it lies where it fell and is out of the traffic's way.
            Run(6, [&](float) { test_support::DriveAsPlayer(*bus, 0, 0, 0, 1); });
            Rigidbody* fallen = prop->GetComponent<Rigidbody>();
            ASSERT_NE(fallen, nullptr);
            EXPECT_FALSE(fallen->enabled());
        } else {
            EXPECT_LT(after, before * 0.5f) << "it stops the vehicle";
            if (Vant_BreakawayProp* b = prop->GetComponent<Vant_BreakawayProp>()) {
                EXPECT_FALSE(b->knocked());
            }
            if (c.sound) {
                EXPECT_GT(maxShake, 0.2f) << "a hard blow shakes the view";
            }
        }
        Destroy(prop, 0);
        Settle(0.5f);
    }
}

// A wheel that climbs a kerb thumps; rolling along the flat plays nothing.
TEST_F(ImpactTrack, AKerbThumpsAndTheFlatIsQuiet) {
    bus->gameObject().SetLayer(LayerMask::NameToLayer("Player"));
    auto cruise = [&](float kmh) {
        return [&, kmh](float) {
            float err = kmh - bus->speed();
            test_support::DriveAsPlayer(*bus, std::clamp(err * 0.3f, 0.0f, 1.0f), 0, 0);
        };
    };
    RunUntil(60, cruise(20), [&] { return bus->speed() >= 19.5f; });
    audio.played.clear();
    Run(3, cruise(20));
    EXPECT_TRUE(audio.played.empty()) << "the flat road is quiet";
    // A kerb-high step across the track ahead.
    const float z = bus->transform().position().z + 15;
    MakeBox("Kerb", {0, 0.075f, z}, Mathf::Identity, {12, 0.15f, 1.5f});
    Run(3, cruise(20));
    const auto thumps = audio.PlaysOf("Impact_Kerb");
    ASSERT_FALSE(thumps.empty()) << "the wheels met the kerb";
    EXPECT_GT(thumps.front().volume, 0.1f);
    EXPECT_LE(thumps.front().volume, 0.8f);
    EXPECT_TRUE(audio.PlaysOf("Impact_Heavy").empty()) << "a kerb is not a wall";
}

}  // namespace
