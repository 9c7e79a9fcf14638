// Barrier and toll gates: what the rays see decides each step of the gate's state machine; the
// player's bus at a toll gate waits for the payment, other vehicles pass it like a barrier.
#include "roads/Vant_StopGate.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/engine/Mathf.h"
#include "roads/RoadsFixture.h"
#include "roads/Vant_TollGate.h"

using namespace trayek;

namespace {

// Where a body stands for each ray of a gate at the origin whose pivot is 4.5 up, looking back
// along +z: ray C (closed) runs along +z, ray B straight down, ray A 45 degrees down towards -z.
const glm::vec3 kAhead{0, 4.5f, 3};         // in front of the closed barrier
const glm::vec3 kUnder{0, 2, 0};            // under the barrier
const glm::vec3 kPassed{0, 1.67f, -2.83f};  // past it
const glm::vec3 kAway{40, 0, 40};           // seen by no ray

struct GateTest : roads_test::RoadsTest {
    GameObject* car = nullptr;     // an AI vehicle
    GameObject* tail = nullptr;    // a second body, for two rays at once
    GameObject* player = nullptr;  // stands for the bus's body, on the "Player" layer
    std::vector<std::string> happened;

    void SetUp() override {
        RoadsTest::SetUp();
        bus->transform().SetPosition({-60, 0, -60});  // clear of the rays
        car = &Solid("Car", "Vehicle");
        tail = &Solid("Tail", "Vehicle");
        player = &Solid("Player body", "Player");
        Vant_GameManager::OnTollPaymentStart.Add(
            Delegate<>::Bind(this, 1, [this] { happened.push_back("toll payment"); }));
    }
    GameObject& Solid(const std::string& name, const char* layer) {
        GameObject& g = GameObject::Create(name);
        g.SetLayer(LayerMask::NameToLayer(layer));
        g.transform().SetPosition(kAway);
        g.AddComponent<BoxCollider>().size = {1, 1, 1};
        return g;
    }
    template <typename G = Vant_StopGate>
    G& MakeGate(const std::string& name, const glm::vec3& at = {0, 0, 0}) {
        GameObject& root = GameObject::Create(name);
        root.SetActive(false);
        root.transform().SetPosition(at);
        GameObject& barrier = GameObject::Create(name + " barrier");
        barrier.transform().SetParent(&root.transform(), false);
        barrier.transform().SetLocalPosition({0, 1, 0});
        GameObject& pivot = GameObject::Create(name + " pivot");
        pivot.transform().SetParent(&root.transform(), false);
        pivot.transform().SetLocalPosition({0, 4.5f, 0});
        pivot.transform().SetLocalRotation(Mathf::Euler(0, 180, 0));
        G& gate = root.AddComponent<G>();
        gate.gate = &barrier;
        gate.pivot = &pivot.transform();
        gate.vehicleLayers = {"Vehicle", "Player"};
        root.SetActive(true);
        engine.Step(kDt);
        return gate;
    }
    void Put(GameObject& body, const glm::vec3& at) { body.transform().SetPosition(at); }
    static float BarrierHeight(Vant_StopGate& g) { return g.gate->transform().position().y; }
    // Opens a gate through a vehicle, then clears the rays.
    void OpenWithCar(Vant_StopGate& g) {
        Put(*car, kAhead);
        Run(0.1f);
        Put(*car, kAway);
        Run(5.1f);
        ASSERT_TRUE(g.isOpen);
    }
};

TEST_F(GateTest, AVehicleAheadOpensTheBarrierAfterThreeToFiveSeconds) {
    for (int i = 0; i < 4; ++i) {
        Vant_StopGate& gate = MakeGate("Gate " + std::to_string(i));
        Put(*car, kAhead);
        float waited = 0;
        Run(0.1f);
        EXPECT_TRUE(gate.isProcess);
        Put(*car, kAway);  // no sensing while it waits: the car leaving changes nothing
        while (!gate.isOpen && waited < 6) Run(0.1f), waited += 0.1f;
        EXPECT_GE(waited, 2.8f);
        EXPECT_LE(waited, 5.1f);
        EXPECT_FALSE(gate.isProcess);
        EXPECT_NEAR(BarrierHeight(gate), 6, 1e-4f) << "raised 5 above its closed place";
        gate.gameObject().SetActive(false);
    }
}

TEST_F(GateTest, TheOpenGateClosesOnlyOnceAVehicleHasPassedIt) {
    struct Case {
        const char* name;
        glm::vec3 car, tail;
        bool open;
    } cases[] = {
        {"nothing seen", kAway, kAway, true},
        {"a vehicle under the barrier only", kUnder, kAway, true},
        {"one past it and one under it", kPassed, kUnder, true},
        {"past it, nothing under it", kPassed, kAway, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vant_StopGate& gate = MakeGate(std::string("Gate ") + c.name);
        OpenWithCar(gate);
        Put(*car, c.car);
        Put(*tail, c.tail);
        Run(0.1f);
        EXPECT_EQ(gate.isOpen, c.open);
        EXPECT_NEAR(BarrierHeight(gate), c.open ? 6 : 1, 1e-4f);
        Put(*car, kAway);
        Put(*tail, kAway);
        gate.gameObject().SetActive(false);
        Run(0.1f);
    }
}

TEST_F(GateTest, TheBusPaysItsTollThenPassesAndTheGateCloses) {
    auto& toll = MakeGate<Vant_TollGate>("Toll");
    GameObject& boom = GameObject::Create("Boom");
    auto& anim = boom.AddComponent<Animator>();
    anim.SetController(AnimatorController::Find("TollGate"));
    ASSERT_TRUE(AnimatorController::Find("TollGate"));
    toll.plang = &anim;

    Put(*player, kAhead);
    Run(0.1f);
    EXPECT_EQ(happened, std::vector<std::string>{"toll payment"});
    EXPECT_TRUE(log.Contains("Add open gate"));
    EXPECT_TRUE(Held());
    Put(*player, kAway);
    Run(10);
    EXPECT_FALSE(toll.isOpen) << "the gate waits for the payment";
    EXPECT_TRUE(Held());

    Vant_GameManager::PaidTollPayment();
    EXPECT_TRUE(toll.isOpen);
    EXPECT_FALSE(Held());
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo().IsName("Gate"));
    EXPECT_FLOAT_EQ(anim.GetFloat("multiplier"), 1);

    // The bus under the gate, then past it: the gate stays open until the rays are clear.
    Put(*player, kUnder);
    Run(0.1f);
    Put(*player, kPassed);
    Run(0.1f);
    EXPECT_TRUE(toll.isOpen);
    EXPECT_TRUE(toll.playerExit);
    Put(*player, kAway);
    Run(0.1f);
    EXPECT_FALSE(toll.isOpen);
    EXPECT_FLOAT_EQ(anim.GetFloat("multiplier"), -1);
    // It let go of the payment: the next one does not open it.
    Vant_GameManager::PaidTollPayment();
    EXPECT_FALSE(toll.isOpen);
    EXPECT_EQ(happened.size(), 1u);
}

TEST_F(GateTest, AnAICarAtATollGateNeverCausesATollNorFreesTheBus) {
    auto& toll = MakeGate<Vant_TollGate>("Toll");
    // The bus is held by something else (a fine, an empty tank, another toll).
    Car().SetCanControl(false);
    Car().SetGasCut(true);
    OpenWithCar(toll);
    EXPECT_TRUE(happened.empty());
    EXPECT_TRUE(Held()) << "a gate opened for an AI car gave the bus its control";
    Put(*car, kPassed);
    Run(0.1f);
    EXPECT_FALSE(toll.isOpen) << "an AI car that has passed closes it at once";
}

TEST_F(GateTest, OnePaymentOpensEveryGateWaitingForIt) {
    auto& a = MakeGate<Vant_TollGate>("Toll A");
    auto& b = MakeGate<Vant_TollGate>("Toll B", {20, 0, 0});
    Put(*player, kAhead);
    Run(0.1f);
    Put(*player, kAhead + glm::vec3(20, 0, 0));
    Run(0.1f);
    Put(*player, kAway);
    EXPECT_EQ(happened.size(), 2u);
    Vant_GameManager::PaidTollPayment();
    EXPECT_TRUE(a.isOpen);
    EXPECT_TRUE(b.isOpen);
    EXPECT_FALSE(Held());
}

}  // namespace
