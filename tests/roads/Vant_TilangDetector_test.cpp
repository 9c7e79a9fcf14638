// Fines: an entry detector registers a "TrafficLamp" body, an exit detector it leaves stops the bus
// with the whistle, and 3 s later the bus stands on the fine spot and the fine sequence runs; the
// bus has no control until the fine ends. And the officer who walks up to the driver.
#include "roads/Vant_TilangDetector.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "roads/RoadsFixture.h"
#include "roads/Vant_PoliceBehaviour.h"
#include "stops/Vant_NPCAnimation.h"
#include "traffic/Vant_Waypoint.h"

using namespace trayek;

namespace {

// The tests share one geometry: the entry at z = 20, the exit at z = 30 and a single lamp body
// that is passed to Enter and Leave by hand. The event names gather in happened in the order they
// fire, so a test can check both which steps of a fine ran and their sequence.
struct TilangTest : roads_test::RoadsTest {
    Vant_TilangDetector* entry = nullptr;
    Vant_TilangDetector* exit = nullptr;
    GameObject* spot = nullptr;
    Collider* lamp = nullptr;
    std::vector<std::string> happened;

    void SetUp() override {
        RoadsTest::SetUp();
        entry = &MakeZone<Vant_TilangDetector>("Entry", {0, 0, 20});
        // The direction is set before the object is switched on, so the detector is already an
        // entry when it becomes active. Without this flag it acts as an exit.
        entry->isEnter = true;
        entry->gameObject().SetActive(true);
        exit = &MakeExit("Exit", {0, 0, 30}, true);
        lamp = &Body("TrafficLamp");
        // The text is kept as a bare pointer inside the delegate, so pass only string literals,
        // which outlive it.
        auto note = [this](const char* what) {
            return Delegate<>::Bind(this, happened.size() + 100, [this, what] { happened.push_back(what); });
        };
        Vant_GameManager::OnTransactionStart.Add(note("transaction"));
        Vant_GameManager::OnTilangStart.Add(note("tilang"));
        engine.Step(kDt);
    }
    // An exit detector whose fine spot lies at the kerb 40 units on, the bus to face +x there.
    Vant_TilangDetector& MakeExit(const std::string& name, const glm::vec3& at, bool withSpot) {
        auto& d = MakeZone<Vant_TilangDetector>(name, at);
        // Each exit made with a spot overwrites the spot member, but all the spots lie at (-4, 0,
        // 70), so the distance checks hold whichever exit issued the fine. Without a spot,
        // tilangSpot stays unset, which is a case of its own below.
        if (withSpot) {
            spot = &GameObject::Create(name + " spot");
            // The spot's local up is where the bus will face.
            spot->transform().SetPositionAndRotation({-4, 0, 70},
                                                     Mathf::LookRotation(Mathf::Down, Mathf::Right));
            d.tilangSpot = &spot->transform();
        }
        d.gameObject().SetActive(true);
        return d;
    }
    int Whistles() const { return Plays("Police_Peluit"); }
    glm::vec3 BusAt() const { return bus->transform().position(); }
};

TEST_F(TilangTest, RunningTheRedStopsTheBusThenMovesItAndStartsTheFine) {
    // The same run lengths are used at normal speed and at a hundredth of it, so the waits of the
    // fine must not stretch when the game clock is slowed.
    for (float scale : {1.0f, 0.01f}) {
        SCOPED_TRACE(scale);
        // The second pass needs a clean start. Until EndTilang a further exit counts as part of
        // the running fine, and the first pass leaves the bus on the spot, where the later
        // distance check would fail.
        Vant_GameManager::EndTilang();
        happened.clear();
        bus->transform().SetPosition({0, 0, 0});
        Vant_GameManager::masukTilangArea = false;
        Car().SetCanControl(true);
        Car().SetGasCut(false);
        Time::SetTimeScale(scale);
        // The whistle count adds up over both passes, so each pass compares against its own
        // starting value.
        const int whistles = Whistles();

        Enter(*entry, *lamp);
        EXPECT_TRUE(Vant_GameManager::masukTilangArea);
        EXPECT_TRUE(log.Contains("register player"));
        Leave(*exit, *lamp);
        EXPECT_TRUE(Held());
        EXPECT_FLOAT_EQ(Car().controls().brake, 1);
        EXPECT_EQ(Whistles(), whistles + 1);

        // The flag latches: a single frame without the hold fails the test, even if the hold is
        // back by the next check.
        bool lostHold = false;
        auto watch = [&] { lostHold = lostHold || !Held(); };
        // The pair of runs brackets the 3 s wait at 2.9 s and 3.1 s. The spot is about 70 units
        // from the origin, so a distance over 10 means that the bus has not been moved yet.
        Run(2.9f, watch);
        EXPECT_TRUE(happened.empty());
        EXPECT_GT(glm::distance(BusAt(), spot->transform().position()), 10.0f);
        Run(0.2f, watch);
        ASSERT_EQ(happened, std::vector<std::string>{"transaction"});
        EXPECT_LT(glm::distance(BusAt(), spot->transform().position()), 0.05f);
        // A dot product above 0.999 allows the bus to be off +x by about 2.5 degrees.
        EXPECT_GT(glm::dot(bus->transform().forward(), glm::vec3(1, 0, 0)), 0.999f);
        ASSERT_TRUE(bus->sceneTilangGO);
        EXPECT_TRUE(bus->sceneTilangGO->activeSelf());
        // The second event comes about 3 s after the first: at 5.9 s from the exit there is still
        // one entry, at 6.2 s there are two.
        Run(2.8f, watch);
        EXPECT_EQ(happened.size(), 1u);
        Run(0.3f, watch);
        EXPECT_EQ(happened, (std::vector<std::string>{"transaction", "tilang"}));
        EXPECT_FALSE(lostHold) << "the bus had control back before the fine ended";
        EXPECT_TRUE(Vant_GameManager::masukTilangArea) << "the registration outlives a fine";
    }
}

TEST_F(TilangTest, OneFinePerOffenceAndAnotherAfterTheFineEnds) {
    // Two exits are needed to show that a running fine blocks every exit, not just the one that
    // started it.
    Vant_TilangDetector& second = MakeExit("Exit 2", {0, 0, 40}, true);
    Enter(*entry, *lamp);
    Leave(*exit, *lamp);
    Run(1);
    Leave(second, *lamp);  // a second exit within the 3 s
    // This reaches 8 s after the first exit, past both the move at 3 s and the second event at
    // about 6 s, and past the same points counted from the second exit.
    Run(7);
    EXPECT_EQ(Whistles(), 1);
    EXPECT_EQ(std::count(happened.begin(), happened.end(), "tilang"), 1);
    // The teleport may take the bus out of an exit: still the same fine.
    Leave(*exit, *lamp);
    Run(4);
    EXPECT_EQ(Whistles(), 1);

    // The fine dialog gives the control back as it ends the fine.
    Car().SetCanControl(true);
    Car().SetGasCut(false);
    Vant_GameManager::EndTilang();
    // The entry is not crossed again: the registration made at the start still stands, so leaving
    // an exit is enough for the next fine.
    Leave(second, *lamp);
    Run(7);
    EXPECT_EQ(Whistles(), 2);
    EXPECT_EQ(std::count(happened.begin(), happened.end(), "tilang"), 2);
}

TEST_F(TilangTest, OnlyTheRightCrossingsCount) {
    struct Case {
        const char* name;
        std::function<void(TilangTest&)> act;
        bool registered;
    } cases[] = {
        {"entering an exit detector", [](TilangTest& t) { Enter(*t.exit, *t.lamp); }, false},
        {"leaving an entry detector", [](TilangTest& t) { Leave(*t.entry, *t.lamp); }, false},
        {"the bus itself entering", [](TilangTest& t) { Enter(*t.entry, t.BusBody()); }, false},
        {"a lamp body entering", [](TilangTest& t) { Enter(*t.entry, *t.lamp); }, true},
    };
    // The registering case has to stay last. It starts a fine and holds the bus, and nothing here
    // releases it, so a case after it would find the bus held whatever that case did.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vant_GameManager::masukTilangArea = false;
        c.act(*this);
        EXPECT_EQ(Vant_GameManager::masukTilangArea, c.registered);
        // Leaving the exit fines only with the registration set.
        Leave(*exit, *lamp);
        EXPECT_EQ(Held(), c.registered);
    }
}

TEST_F(TilangTest, OnlyTheRegisteringDetectorClearsTheRegistration) {
    auto& other = MakeZone<Vant_TilangDetector>("Other entry", {0, 0, 50});
    other.isEnter = true;
    other.gameObject().SetActive(true);
    // Only the first entry registers. Switching off the other one, which saw no crossing, must
    // therefore leave the shared flag alone, while switching off the first clears both the flag
    // and its own canChangeStatus.
    Enter(*entry, *lamp);
    other.gameObject().SetActive(false);
    EXPECT_TRUE(Vant_GameManager::masukTilangArea);
    entry->gameObject().SetActive(false);
    EXPECT_FALSE(Vant_GameManager::masukTilangArea);
    EXPECT_FALSE(entry->canChangeStatus);
}

TEST_F(TilangTest, AFineSpotLeftUnsetFinesTheBusWhereItStands) {
    Vant_TilangDetector& bare = MakeExit("Bare exit", {0, 0, 60}, false);
    engine.Step(kDt);
    // Placing the bus about 60 units from the origin lets the length check below tell a bus left
    // in place from one sent to a default position of zero.
    bus->transform().SetPosition({3, 0, 60});
    Enter(*entry, *lamp);
    Leave(bare, *lamp);
    // Long enough for the 3 s wait, too short for the second event at about 6 s, so only the first
    // is expected.
    Run(3.2f);
    EXPECT_EQ(happened, std::vector<std::string>{"transaction"});
    EXPECT_GT(glm::length(BusAt()), 50.0f) << "the bus was put at the origin";
    bool named = false;
    // The error has to carry the detector's name in quotes, so that the object lacking a spot can
    // be found from the log.
    for (const std::string& e : log.Errors()) named = named || e.find("\"Bare exit\"") != std::string::npos;
    EXPECT_TRUE(named) << ::testing::PrintToString(log.Errors());
}

TEST_F(TilangTest, TheOfficerWalksToTheDriverAndStops) {
    GameObject* officer = TemplateLibrary::Instantiate("Polisi", {-6, 0, 5}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(officer, nullptr);
    // The officer is inactive while the component is added and filled in, so its activation sees
    // the animation and speed set here.
    officer->SetActive(false);
    auto& police = officer->AddComponent<Vant_PoliceBehaviour>();
    police.anim = officer->GetComponent<Vant_NPCAnimation>();
    police.speed = 0.05f;
    officer->SetActive(true);
    // The seat position is read once and used for both distances. A rolling bus would carry the
    // seat along and spoil the 0.05 difference.
    bus->GetComponent<Rigidbody>()->SetVelocity(glm::vec3(0.0f));
    const glm::vec3 seat = Vant_BusElementAssistant::Driver()->transform().position();
    ASSERT_TRUE(police.canMove);
    float before = glm::distance(officer->transform().position(), seat);
    engine.Step(kDt);
    EXPECT_TRUE(officer->GetComponent<Animator>()->GetCurrentAnimatorStateInfo().IsName(
        officer->GetComponent<Vant_NPCAnimation>()->clipName[1]))
        << "walking";
    float after = glm::distance(officer->transform().position(), seat);
    EXPECT_NEAR(before - after, 0.05f, 1e-3f) << "one step per frame";
    // He turns to the seat about the vertical axis only.
    glm::vec3 f = officer->transform().forward();
    // The seat may be at another height than the officer. A forward vector with no vertical part
    // shows that he stays upright instead of tilting towards it.
    EXPECT_NEAR(f.y, 0, 1e-4f);
    police.speed = 100;  // the seat is within a step: he lands on it this frame
    engine.Step(kDt);
    EXPECT_LT(glm::distance(officer->transform().position(),
                            Vant_BusElementAssistant::Driver()->transform().position()),
              1e-3f);
    EXPECT_FALSE(police.canMove);
    // Arrival clears canMove in the same frame, but the idle state is checked one frame later.
    engine.Step(kDt);
    EXPECT_TRUE(officer->GetComponent<Animator>()->GetCurrentAnimatorStateInfo().IsName("Idle"));

    // The next fine starts him from his place again.
    officer->SetActive(false);
    officer->SetActive(true);
    EXPECT_LT(glm::distance(officer->transform().position(), glm::vec3(-6, 0, 5)), 1e-3f);
}

TEST_F(TilangTest, AnOfficerWithoutADriverSeatStaysPut) {
    // With no seat to walk to, the officer must report an error, clear canMove and keep his
    // position rather than head for some default point.
    bus->driverSeat = nullptr;
    GameObject& officer = GameObject::Create("Officer");
    officer.SetActive(false);
    officer.transform().SetPosition({5, 0, 5});
    auto& police = officer.AddComponent<Vant_PoliceBehaviour>();
    officer.SetActive(true);
    engine.Step(kDt);
    EXPECT_FALSE(police.canMove);
    EXPECT_LT(glm::distance(officer.transform().position(), glm::vec3(5, 0, 5)), 1e-4f);
    EXPECT_FALSE(log.Errors().empty());
}

}  // namespace
