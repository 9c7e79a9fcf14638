// The seat register: capacity by body, distinct random seats, nothing past capacity, resets.
#include "core/Vant_IntereriorChair.h"

#include "core/DrivingSceneFixture.h"
#include "core/Vant_EasySaveManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace trayek;

namespace {

// The store is declared before the engine, so it is ready when the engine starts and is still
// there while the engine is torn down.
struct ChairTest : ::testing::Test {
    core_test::MemoryStore store;
    Engine engine;

    // Builds a cabin with the given number of seats. The cabin is kept inactive while the seats
    // are added, because activation is what copies them into the free list; an active cabin would
    // have started with an empty one.
    Vant_IntereriorChair& Cabin(int seats) {
        GameObject& bus = GameObject::Create("Bus");
        GameObject& cabin = GameObject::Create("Seats");
        cabin.transform().SetParent(&bus.transform());
        cabin.SetActive(false);
        auto& chairs = cabin.AddComponent<Vant_IntereriorChair>();
        for (int i = 0; i < seats; ++i) {
            GameObject& seat = GameObject::Create("Seat" + std::to_string(i));
            seat.transform().SetParent(&cabin.transform());
            chairs.chairs.emplace_back(&seat.transform());
        }
        cabin.SetActive(true);  // becoming active frees every seat
        return chairs;
    }
    // Takes seats until none is given; each must be a seat of the cabin not given before.
    int TakeAll(Vant_IntereriorChair& chairs) {
        std::set<Transform*> taken;
        while (Transform* seat = chairs.Chair()) {
            EXPECT_TRUE(taken.insert(seat).second) << "a seat given twice";
            EXPECT_EQ(seat->parent(), &chairs.transform());
        }
        return static_cast<int>(taken.size());
    }
};

}  // namespace

TEST_F(ChairTest, CapacityDependsOnTheBody) {
    struct Case {
        const char* name;
        bool sdd, upgraded;
        // `limit` is the number of seats held back and `total` is seats minus limit: 40 - 8 = 32
        // for the plain SHD. With fewer seats than the limit the total goes negative, 10 - 11 =
        // -1, and no seat is given.
        int seats, limit, total, given;
    };
    const Case cases[] = {
        {"SHD", false, false, 40, 8, 32, 32},
        {"upgraded SHD", false, true, 40, 0, 40, 40},
        {"SDD", true, false, 40, 11, 29, 29},
        {"SDD, the upgrade does not count", true, true, 40, 11, 29, 29},
        {"fewer seats than held back", true, false, 10, 11, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vant_EasySaveManager::SetSDD(c.sdd);
        Vant_EasySaveManager::SetSDD_Unlocked(c.sdd);  // the drive uses an SDD only once it is owned
        Vant_EasySaveManager::SetSHD_Upgraded(c.upgraded);
        Vant_IntereriorChair& chairs = Cabin(c.seats);
        EXPECT_EQ(chairs.Limit(), c.limit);
        EXPECT_EQ(chairs.Total(), c.total);
        EXPECT_EQ(TakeAll(chairs), c.given);
        EXPECT_EQ(chairs.Chair(), nullptr) << "the next request after the last seat";
        // Held-back seats stay in the free list: 40 - 32 leaves 8. When nothing could be given,
        // all 10 remain.
        EXPECT_EQ(static_cast<int>(chairs.availableChairs.size()), c.given ? c.limit : c.seats);
    }
}

TEST_F(ChairTest, AResetFreesEverySeatAndTheBodyCountsAtOnce) {
    Vant_IntereriorChair& chairs = Cabin(12);
    ASSERT_EQ(TakeAll(chairs), 4);
    chairs.Reset();
    // A second reset must refill the list, not append to it: 12 free seats, not 24.
    chairs.Reset();
    EXPECT_EQ(chairs.availableChairs.size(), 12u);
    EXPECT_EQ(TakeAll(chairs), 4) << "seats taken before are given again";

    chairs.Reset();
    Vant_EasySaveManager::SetSHD_Upgraded(true);  // changed in the garage: counts at the next request
    // The held-back count is read at each request, so the upgrade lowers it from 8 to 0 and all 12
    // seats can go without rebuilding the cabin.
    EXPECT_EQ(TakeAll(chairs), 12);
}

TEST_F(ChairTest, EachSeatTakenIsAnnouncedAndARefusalIsNot) {
    Vant_IntereriorChair& chairs = Cabin(10);  // SHD, not upgraded: 2 seats to give
    int announced = 0, freeWhenAnnounced = -1;
    Vant_IntereriorChair::OnSeatTaken.Add(Delegate<>::Bind(this, 1, [&] {
        ++announced;
        freeWhenAnnounced = static_cast<int>(chairs.availableChairs.size());
    }));
    ASSERT_NE(chairs.Chair(), nullptr);
    EXPECT_EQ(announced, 1);
    // 10 - 1 = 9: the seat has already left the free list when listeners are told, so they can
    // count on the new number.
    EXPECT_EQ(freeWhenAnnounced, 9) << "announced once the seat is taken";
    ASSERT_NE(chairs.Chair(), nullptr);
    EXPECT_EQ(chairs.Chair(), nullptr);
    EXPECT_EQ(announced, 2);
}
