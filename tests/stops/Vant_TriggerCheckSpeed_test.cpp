// Speed-checked zones: the check cadence while the bus is too fast, the reaction once it is slow
// enough, the HUD's Removed flag, leaving and re-entering, and bodies that are not the bus.
#include "stops/Vant_TriggerCheckSpeed.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "ui/Vant_UIManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace trayek;

namespace {

// A zone whose bus is in the gear the test sets; the real zone reads the bus's vehicle controller.
class GearZone : public Vant_TriggerCheckSpeed {
public:
    int gear = 1;

protected:
    std::optional<int> BusGear() const override { return gear; }
};

}  // namespace

REGISTER_COMPONENT(GearZone, Vant_TriggerCheckSpeed);

namespace {

constexpr float kStep = 0.25f;  // exact in binary, so the check times are exact

// One zone, the bus and another car, in an engine of their own.
struct ZoneWorld {
    Engine engine;
    GearZone* zone = nullptr;
    Collider* bus = nullptr;
    Collider* car = nullptr;
    std::vector<float> drives, stops, enters;

    ZoneWorld() {
        GameObject& z = GameObject::Create("Zone");
        zone = &z.AddComponent<GearZone>();
        zone->speedThreshold = 0;
        zone->checkIteration = 1;
        zone->OnBusDrive.AddListener(Delegate<>::Bind(this, 1, [this] { drives.push_back(Time::time()); }));
        zone->OnBusStop.AddListener(Delegate<>::Bind(this, 2, [this] { stops.push_back(Time::time()); }));
        zone->OnPlayerEnter.AddListener(
            Delegate<>::Bind(this, 3, [this] { enters.push_back(Time::time()); }));
        GameObject& b = GameObject::Create("Bus");
        b.SetTag("Player");
        bus = &b.AddComponent<BoxCollider>();
        GameObject& c = GameObject::Create("Car");
        car = &c.AddComponent<BoxCollider>();
    }
    void Enter(Collider& who) { ComponentAccess::TriggerEnter(*zone, who); }
    void Exit(Collider& who) { ComponentAccess::TriggerExit(*zone, who); }
    void RunFor(float seconds) { engine.Run(seconds, kStep); }
};

TEST(SpeedCheckedZone, ChecksAtEachIntervalWhileTooFastAndReactsAtTheFirstSlowCheck) {
    struct Case {
        const char* name;
        bool removed;
        std::vector<float> drives;  // OnBusDrive is raised by each check that finds the bus too fast
    };
    for (const Case& c : {Case{"drive raised at every check", false, {0, 1, 2, 3}},
                          Case{"Removed keeps the checks but not the event", true, {}}}) {
        SCOPED_TRACE(c.name);
        ZoneWorld t;
        Vant_UIManager::Removed = c.removed;
        t.Enter(*t.bus);
        t.RunFor(3.5f);
        t.zone->gear = 0;
        t.RunFor(1.0f);
        EXPECT_EQ(t.drives, c.drives);
        EXPECT_EQ(t.stops, std::vector<float>{4}) << "the check at 4 s finds first gear";

        // Reacted: speeding up inside the zone starts nothing new.
        t.zone->gear = 3;
        t.RunFor(5.0f);
        EXPECT_EQ(t.drives, c.drives);
        EXPECT_EQ(t.stops.size(), 1u);
        EXPECT_FALSE(t.zone->IsInvoking("CheckBusSpeed"));
    }
}

TEST(SpeedCheckedZone, ABusInFirstGearGetsTheReactionInsideTheEnterCall) {
    ZoneWorld t;
    t.zone->gear = 0;
    t.Enter(*t.bus);
    EXPECT_EQ(t.enters.size(), 1u);
    EXPECT_EQ(t.stops.size(), 1u) << "before the enter call returns";
    EXPECT_TRUE(t.drives.empty());
    EXPECT_FALSE(t.zone->IsInvoking("CheckBusSpeed"));
}

TEST(SpeedCheckedZone, ReEnteringStartsOneCheckChainOver) {
    ZoneWorld t;
    t.Enter(*t.bus);
    t.RunFor(0.5f);
    t.Exit(*t.bus);
    t.RunFor(0.25f);
    t.Enter(*t.bus);  // at 0.75 s, while the check of 1 s is still pending
    t.RunFor(3.0f);
    EXPECT_EQ(t.drives, (std::vector<float>{0, 0.75f, 1.75f, 2.75f, 3.75f}));
}

TEST(SpeedCheckedZone, ACheckPendingWhenTheBusLeftRunsOnceMore) {
    struct Case {
        const char* name;
        int gearAfterLeaving;
        std::vector<float> stops;
    };
    for (const Case& c : {Case{"slow by then: the zone still reacts", 0, {1}},
                          Case{"still fast: nothing, and no further check", 2, {}}}) {
        SCOPED_TRACE(c.name);
        ZoneWorld t;
        t.Enter(*t.bus);
        t.RunFor(0.5f);
        Vant_UIManager::Removed = true;
        t.Exit(*t.bus);
        EXPECT_FALSE(Vant_UIManager::Removed) << "leaving clears the HUD's Removed flag";
        t.zone->gear = c.gearAfterLeaving;
        t.RunFor(4.0f);
        EXPECT_EQ(t.stops, c.stops);
        EXPECT_EQ(t.drives, std::vector<float>{0}) << "no drive event from outside the zone";
        EXPECT_FALSE(t.zone->IsInvoking("CheckBusSpeed"));
    }
}

TEST(SpeedCheckedZone, BodiesOtherThanTheBusChangeNothing) {
    ZoneWorld t;
    t.zone->gear = 0;
    t.Enter(*t.car);
    Vant_UIManager::Removed = true;
    t.Exit(*t.car);
    EXPECT_TRUE(t.stops.empty());
    EXPECT_TRUE(t.enters.empty());
    EXPECT_TRUE(Vant_UIManager::Removed);
    EXPECT_FALSE(t.zone->IsInvoking());
}

TEST(SpeedCheckedZone, AZoneWithNoIntervalChecksEveryFrameInsteadOfHanging) {
    ZoneWorld t;
    t.zone->checkIteration = 0;
    LogCapture log;
    t.Enter(*t.bus);
    t.engine.RunFrames(3, kStep);
    EXPECT_EQ(t.drives, (std::vector<float>{0, 0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(log.Errors(),
              std::vector<std::string>{
                  "GearZone on \"Zone\": checkIteration is 0; the bus is checked every frame instead"});
}

TEST(SpeedCheckedZone, ABaseReactionHidesTheAIRemovalOfferAndRaisesOnBusStop) {
    ZoneWorld t;
    GameObject& hud = GameObject::Create("HUD");
    hud.AddComponent<Vant_UIManager>();
    Vant_UIManager::Removed = true;
    t.zone->gear = 0;
    t.Enter(*t.bus);
    EXPECT_FALSE(Vant_UIManager::Removed) << "the offer was hidden";
    EXPECT_EQ(t.stops.size(), 1u);
}

}  // namespace
