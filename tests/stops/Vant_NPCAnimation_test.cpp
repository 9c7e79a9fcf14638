// The shipped figures as their clips pose them: every figure's clips move every joint of its body
// (no clip names a part the body lacks), a seated passenger rests on the seat's cushion with its
// feet on the floor, the driver's hands reach forward to the wheel, a passenger getting off
// rises from the seat into its walk, a calling child of a horn group waves a hand above its head,
// a cheering one both hands, and by its sides afterwards. Each person drawn from a figure has a
// height and build of its own, and sits on the cushion whatever its height.
#include "stops/Vant_NPCAnimation.h"

#include "platform/anim/Animator.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "stops/Vant_FigureBuild.h"
#include "traffic/Vant_HoonkaGroup.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace trayek;

namespace {

constexpr float kSeat =
    0.36f;  // just above the bus seats' cushion, over the point a seated figure is placed at

struct Figure {
    GameObject* root = nullptr;
    Animator* animator = nullptr;

    explicit Figure(const std::string& templ) {
        root = TemplateLibrary::Instantiate(templ, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        if (root) animator = root->GetComponent<Animator>();
        // Posed at the figure's own height: the clips are made for it (each person's own height
        // is tested on its own below).
        if (Vant_FigureBuild* b = root ? root->GetComponent<Vant_FigureBuild>() : nullptr) b->Apply(1, 1);
    }
    Transform& Joint(const char* path) const {
        Transform* t = root->transform().Find(std::string("Rig/Hips/") + path);
        EXPECT_NE(t, nullptr) << path;
        return t ? *t : root->transform();
    }
    glm::vec3 Hips() const { return root->transform().Find("Rig/Hips")->position(); }
    // The tip of a hanging arm: its hand.
    glm::vec3 Hand(const char* arm) const { return Joint(arm).TransformPoint({0, -0.62f, 0}); }
    glm::vec3 Head() const { return Joint("Spine/Head").position(); }
    void Pose(const char* state, float at) {
        animator->Play(state, -1, at);
        animator->Evaluate(0);
    }
};

const char* const kFigures[] = {"Passenger1", "Passenger2", "Passenger3", "Passenger4", "Passenger5",
                                "Passenger6", "Polisi",     "Bocah0",     "Bocah1",     "Bocah2"};
const char* const kClips[] = {"Idle",   "Walk",   "Climb", "Sit",   "Stand",
                              "Stride", "GetOff", "Drive", "Cheer", "Call"};

TEST(Figures, EveryClipOfEveryFigureMovesOnlyPartsItsBodyHas) {
    Engine engine;
    for (const char* name : kFigures) {
        SCOPED_TRACE(name);
        LogCapture log;
        Figure f(name);
        ASSERT_NE(f.animator, nullptr);
        for (const char* clip : kClips) {
            SCOPED_TRACE(clip);
            EXPECT_TRUE(f.animator->HasState(0, clip));
            f.Pose(clip, 0.25f);
        }
        EXPECT_EQ(log.Errors(), std::vector<std::string>{});
    }
}

TEST(Figures, SeatedPassengersRestOnTheCushionAndGettingOffRisesIntoTheWalk) {
    Engine engine;
    for (const char* name :
         {"Passenger1", "Passenger2", "Passenger3", "Passenger4", "Passenger5", "Passenger6"}) {
        SCOPED_TRACE(name);
        Figure f(name);
        ASSERT_NE(f.animator, nullptr);
        f.Pose("Idle", 0);
        const float standing = f.Hips().y;
        f.Pose("Sit", 0);
        EXPECT_NEAR(f.Hips().y, kSeat, 0.05f) << "the hips on the cushion";
        const glm::vec3 knee = f.Joint("LegL/ShinL").position();
        EXPECT_GT(knee.z, f.Hips().z + 0.3f) << "the thighs reach forward";
        EXPECT_GT(knee.y, f.Hips().y - 0.03f) << "the knees no lower than the hips on a low seat";
        const float foot = f.Joint("LegL/ShinL").TransformPoint({0, -0.47f, 0}).y;
        EXPECT_GT(foot, -0.05f) << "the feet on the floor or above it, never in it";
        EXPECT_LT(foot, 0.2f) << "not held up in the air";
        // Called off the bus: up from the seat, then walking.
        f.animator->SetBool("boolWalk", true);
        f.animator->Evaluate(0.05f);
        EXPECT_TRUE(f.animator->GetCurrentAnimatorStateInfo().IsName("GetOff") ||
                    f.animator->GetNextAnimatorStateInfo().IsName("GetOff"));
        for (int i = 0; i < 120; ++i) f.animator->Evaluate(1.0f / 60);
        EXPECT_TRUE(f.animator->GetCurrentAnimatorStateInfo().IsName("Walk"));
        EXPECT_GT(f.Hips().y, standing - 0.06f) << "up on its feet";
    }
}

TEST(Figures, TheDriversHandsReachForwardToTheWheelAndTheOfficerStandsAtRest) {
    Engine engine;
    GameObject& supir = GameObject::Create("Supir");
    supir.AddComponent<Animator>().controller = "Figure";
    GameObject* body = TemplateLibrary::Instantiate("FigureSupir", glm::vec3(0.0f), glm::quat(1, 0, 0, 0),
                                                    &supir.transform());
    ASSERT_NE(body, nullptr);
    body->name = "Rig";  // as the bus's driver carries it
    Figure f("Polisi");
    ASSERT_NE(f.animator, nullptr);
    f.Pose("Idle", 0);
    EXPECT_LT(f.Hand("Spine/ArmR").y, f.Hips().y) << "the officer's hands hang by his sides";

    f.root = &supir;
    f.animator = supir.GetComponent<Animator>();
    f.Pose("Drive", 0);
    for (const char* arm : {"Spine/ArmL", "Spine/ArmR"}) {
        SCOPED_TRACE(arm);
        const glm::vec3 hand = f.Hand(arm), shoulder = f.Joint(arm).position();
        EXPECT_GT(hand.z - shoulder.z, 0.45f) << "reaching forward";
        EXPECT_GT(hand.y, f.Hips().y + 0.15f) << "above the lap, at the wheel";
    }
    EXPECT_LT(std::abs(f.Hand("Spine/ArmL").x - f.Hand("Spine/ArmR").x), 0.45f) << "both on one wheel";
}

TEST(Figures, AHornGroupsChildrenWaveWithTheirHandsAboveTheirHeadsWhileTheyCheer) {
    Engine engine;
    GameObject& g = GameObject::Create("Group");
    g.SetActive(false);
    Figure kid("Bocah1");
    ASSERT_NE(kid.animator, nullptr);
    kid.root->transform().SetParent(&g.transform(), false);
    Vant_HoonkaGroup& group = g.AddComponent<Vant_HoonkaGroup>();
    group.figures = {Ref<Transform>(&kid.root->transform())};
    g.SetActive(true);
    engine.Run(0.2f, 0.02f);
    EXPECT_LT(kid.Hand("Spine/ArmL").y, kid.Head().y) << "at rest the hands are down";

    group.Activate();
    engine.Run(0.4f, 0.02f);
    EXPECT_TRUE(kid.animator->GetCurrentAnimatorStateInfo().IsName("Call"));
    EXPECT_GT(kid.Hand("Spine/ArmR").y, kid.Head().y) << "calling, a hand waves above the head";

    group.HearHoonka();
    engine.Run(0.4f, 0.02f);
    EXPECT_TRUE(kid.animator->GetCurrentAnimatorStateInfo().IsName("Cheer"));
    EXPECT_GT(kid.Hand("Spine/ArmL").y, kid.Head().y) << "cheering, both hands up";
    EXPECT_GT(kid.Hand("Spine/ArmR").y, kid.Head().y);

    engine.Run(group.cheerTime + 0.5f, 0.02f);
    EXPECT_FALSE(group.cheering());
    EXPECT_LT(kid.Hand("Spine/ArmL").y, kid.Head().y) << "and down again when the cheering is over";
}

TEST(Figures, EachPersonHasAHeightOfItsOwnAndSitsOnTheCushionAtAnyHeight) {
    Engine engine;
    // Drawn as each comes into the street: within the figure's range, hardly two alike.
    for (const char* name : {"Passenger1", "Passenger5", "Bocah0"}) {
        SCOPED_TRACE(name);
        std::set<float> heights;
        for (int i = 0; i < 6; ++i) {
            GameObject* person = TemplateLibrary::Instantiate(name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
            ASSERT_NE(person, nullptr);
            const Vant_FigureBuild* b = person->GetComponent<Vant_FigureBuild>();
            ASSERT_NE(b, nullptr);
            EXPECT_GE(b->height(), b->minHeight);
            EXPECT_LE(b->height(), b->maxHeight);
            EXPECT_GE(b->build(), b->minBuild);
            EXPECT_LE(b->build(), b->maxBuild);
            heights.insert(b->height());
            Destroy(person, 0);
        }
        EXPECT_GE(heights.size(), 5u);
    }
    // Standing, a tall one's head is higher; seated, every one's hips rest on the cushion.
    const struct {
        const char* name;
        float height;
    } cases[] = {{"as drawn", 1.0f}, {"short", 0.94f}, {"tall", 1.06f}};
    for (const char* name : {"Passenger1", "Passenger2", "Passenger5", "Passenger6"}) {
        SCOPED_TRACE(name);
        Figure f(name);
        Vant_FigureBuild& b = *f.root->GetComponent<Vant_FigureBuild>();
        float drawnHead = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            b.Apply(c.height, 1.05f);
            f.animator->Play("Stand");
            engine.Run(0.1f, 0.02f);
            const float head = f.Head().y;
            if (c.height == 1.0f) drawnHead = head;
            f.animator->Play("Sit");
            engine.Run(0.1f, 0.02f);
            EXPECT_NEAR(f.Hips().y, kSeat, 0.05f) << "the hips on the cushion";
            const float foot = f.Joint("LegL/ShinL").TransformPoint({0, -0.47f, 0}).y;
            EXPECT_GT(foot, -0.06f) << "the feet not in the floor";
            if (c.height > 1.0f) {
                EXPECT_GT(head, drawnHead + 0.05f) << "taller standing";
            }
            if (c.height < 1.0f) {
                EXPECT_LT(head, drawnHead - 0.05f) << "shorter standing";
            }
        }
        // Seated hips at every height within a centimetre of each other.
        float lo = 1e9f, hi = -1e9f;
        for (const auto& c : cases) {
            b.Apply(c.height, 1);
            engine.Run(0.06f, 0.02f);
            lo = std::min(lo, f.Hips().y);
            hi = std::max(hi, f.Hips().y);
        }
        EXPECT_LT(hi - lo, 0.01f);
    }
}

}  // namespace
