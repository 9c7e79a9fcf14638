// Two traffic vehicles running into each other are heard from where they met: one sound per
// blow, louder the harder it was, fainter the farther from the listener, and none beyond hearing
// or for a touch too soft to hear. A knock against a vehicle that is not traffic (the player's
// bus plays its own) is left to that vehicle.
#include "world/Vant_TrafficImpact.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/engine/GameTrace.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleTestTrack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace trayek;
using namespace trayek::vehicle_test;

namespace {

// The trace's impact lines.
std::vector<std::string> traced;

struct TrafficImpactTrack : VehicleTrack {
    SilentAudioBackend& audio = *AudioOutput::Silent();

    TrafficImpactTrack() {
        traced.clear();
        GameTrace::SetSink(
            [](std::string_view kind, const nlohmann::json& data, void*) {
                if (kind == "impact")
                    traced.push_back(data.value("vehicle", "") + " " + data.value("other", ""));
            },
            nullptr);
    }
    ~TrafficImpactTrack() override { GameTrace::SetSink(nullptr, nullptr); }

    // A car-sized body standing on the track; `traffic`: one of the traffic's vehicles.
    Rigidbody& Car(const char* name, const glm::vec3& at, bool traffic) {
        GameObject& g = MakeBox(name, at, Mathf::Identity, {1.8f, 1.4f, 4.4f});
        g.GetComponent<BoxCollider>()->center = {0, 0.75f, 0};
        Rigidbody& rb = g.AddComponent<Rigidbody>();
        rb.mass = 1250;
        if (traffic) g.AddComponent<Vant_TrafficImpact>();
        return rb;
    }
};

TEST_F(TrafficImpactTrack, TrafficVehiclesThatMeetAreHeardFromWhereTheyMet) {
    struct Case {
        const char* name;
        float speed;        // m/s of the one running into the other
        bool otherTraffic;  // the one run into is traffic too
        float listener;     // m from the place they meet
        bool heard;
    };
    const Case cases[] = {
        {"a hard knock beside the listener", 10, true, 5, true},
        {"the same knock farther off", 10, true, 40, true},
        {"a knock beyond hearing", 10, true, 150, false},
        {"a touch too soft to hear", 0.4f, true, 5, false},
        {"traffic into a vehicle that plays its own", 10, false, 5, false},
    };
    float nearVolume = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& ears = GameObject::Create("Ears", scene);
        ears.transform().SetPosition({c.listener, 1, 6});
        ears.AddComponent<AudioListener>();
        Rigidbody& still = Car("Still", {0, 0.02f, 8}, c.otherTraffic);
        Rigidbody& moving = Car("Moving", {0, 0.02f, 3.0f}, true);
        Settle(0.3f);
        audio.played.clear();
        traced.clear();
        moving.SetVelocity({0, 0, c.speed});
        Settle(1.5f);
        const auto plays = audio.PlaysOf("Impact_Traffic");
        if (!c.heard) {
            EXPECT_TRUE(plays.empty());
        } else {
            ASSERT_EQ(plays.size(), 1u) << "one sound for the pair";
            EXPECT_EQ(traced.size(), 1u) << "the knock reaches the trace";
            EXPECT_TRUE(plays[0].spatial);
            EXPECT_NEAR(plays[0].position.z, 5.8f, 1.0f) << "heard from where they touched";
            EXPECT_GT(plays[0].volume, 0.0f);
            if (nearVolume == 0) {
                nearVolume = plays[0].volume;
                EXPECT_GT(nearVolume, 0.3f) << "a hard knock close by is loud";
            } else {
                EXPECT_LT(plays[0].volume, nearVolume * 0.5f) << "farther off it is fainter";
            }
        }
        Destroy(&still.gameObject(), 0);
        Destroy(&moving.gameObject(), 0);
        Destroy(&ears, 0);
        Settle(0.1f);
    }
}

}  // namespace
