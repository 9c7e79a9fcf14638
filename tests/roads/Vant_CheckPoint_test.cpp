// Checkpoints: the drive stored from the player's bus alone, and continued from what they stored.
#include "roads/Vant_CheckPoint.h"
#include "RoadsFixture.h"
#include "core/Vant_EasySaveManager.h"
#include "platform/engine/Mathf.h"
#include "platform/store/SaveStore.h"

#include <gtest/gtest.h>

using namespace trayek;

namespace {

// The seven keys a pass is expected to write. Both tests delete them first, so values left by an
// earlier save cannot satisfy or spoil the checks.
const std::string_view kKeys[] = {Vant_EasySaveManager::LAST_POS,       Vant_EasySaveManager::LAST_ROT,
                                  Vant_EasySaveManager::LAST_DISTANCE,  Vant_EasySaveManager::LAST_FUEL,
                                  Vant_EasySaveManager::LAST_PASSENGER, Vant_EasySaveManager::LAST_HOONKA,
                                  Vant_EasySaveManager::LAST_MAP};

struct CheckPointTest : roads_test::RoadsTest {
    // MakeZone leaves the object inactive, so `map` is in place before the checkpoint wakes up.
    Vant_CheckPoint& Make(const std::string& name, const std::string& map, const glm::vec3& at) {
        Vant_CheckPoint& c = MakeZone<Vant_CheckPoint>(name, at, {12, 4, 2});
        c.map = map;
        c.gameObject().SetActive(true);
        return c;
    }
    // Puts the bus there directly, without simulating the way. The yaw stays 30 degrees because
    // the rotation check compares against that value.
    void Drive(const glm::vec3& at, float km, int hoonka) {
        bus->transform().SetPositionAndRotation(at, Mathf::Euler(0, 30, 0));
        bus->totalDistance = km;
        bus->hoonkaCount = hoonka;
    }
};

TEST_F(CheckPointTest, ThePlayersBusStoresAllSevenKeysAndALaterCheckpointOverwritesThem) {
    for (std::string_view k : kKeys) SaveStore::DeleteKey(k);
    // The passengers come from a continued session: a stored count of 2 and a stored position are
    // turned into seated passengers, which the ASSERT confirms before any checkpoint is crossed.
    SaveStore::Save(Vant_EasySaveManager::LAST_PASSENGER, 2);
    Vant_EasySaveManager::SetLastPosition({0, 0, 0});
    Vant_BusElementAssistant::ContinueLastSession();  // seats two passengers
    ASSERT_EQ(Vant_BusElementAssistant::TotalPassenger(), 2);

    Vant_CheckPoint& first = Make("Checkpoint A", "Jakarta", {0, 0, 100});
    Vant_CheckPoint& second = Make("Checkpoint B", "Bandung", {0, 0, 900});
    struct Pass {
        Vant_CheckPoint* at;
        glm::vec3 where;
        float km;
        int hoonka;
    } passes[] = {{&first, {0, 0.5f, 100}, 1.25f, 3}, {&second, {4, 0.5f, 900}, 9.5f, 5}};
    // Position, distance, hoonka count and map differ between the passes, so a value that is not
    // overwritten shows: 1.25 and 3 after the first, 9.5 and 5 after the second.
    for (const Pass& p : passes) {
        SCOPED_TRACE(p.at->map);
        Drive(p.where, p.km, p.hoonka);
        Enter(*p.at, BusBody());
        EXPECT_EQ(Vant_EasySaveManager::LastPosition(), p.where);
        // Compares the quaternion components, so the sign must match too: q and -q are the same
        // turn but lie 2 apart.
        EXPECT_LT(glm::length(Vant_EasySaveManager::LastRotation() - Mathf::Euler(0, 30, 0)), 1e-4f);
        EXPECT_FLOAT_EQ(SaveStore::Load<float>(Vant_EasySaveManager::LAST_DISTANCE), p.km);
        EXPECT_FLOAT_EQ(Vant_EasySaveManager::Fuel(), Vant_BusElementAssistant::Fuel());
        EXPECT_EQ(SaveStore::Load<int>(Vant_EasySaveManager::LAST_PASSENGER), 2);
        EXPECT_EQ(SaveStore::Load<int>(Vant_EasySaveManager::LAST_HOONKA), p.hoonka);
        EXPECT_EQ(Vant_EasySaveManager::LastMap(), p.at->map);
    }

    // What the last checkpoint stored is what a continued drive starts from.
    Drive({50, 0.5f, 50}, 0, 0);
    // The bus was just moved away and its counters zeroed, so 9.5 km and 5 can only come back from
    // the store.
    Vant_BusElementAssistant::ContinueLastSession();
    engine.Step(kDt);
    EXPECT_LT(glm::distance(bus->transform().position(), glm::vec3(4, 0.5f, 900)), 0.5f);
    EXPECT_FLOAT_EQ(Vant_BusElementAssistant::Distance(), 9.5f);
    EXPECT_EQ(Vant_BusElementAssistant::HoonkaCount(), 5);
    EXPECT_GE(Vant_BusElementAssistant::TotalPassenger(), 2);
}

TEST_F(CheckPointTest, AnAICarCrossingACheckpointStoresNothing) {
    for (std::string_view k : kKeys) SaveStore::DeleteKey(k);
    Vant_CheckPoint& c = Make("Checkpoint", "Bandung", {0, 0, 100});
    Enter(c, Body("Vehicle"));
    Enter(c, Body("Untagged"));
    for (std::string_view k : kKeys) EXPECT_FALSE(SaveStore::KeyExists(k)) << k;
}

}  // namespace
