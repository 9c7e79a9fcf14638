// The object pool: reuse of the oldest returned copy, placement under a parent, what happens to
// copies it did not hand out, and what a returned copy keeps of its last life.
#include "traffic/Vant_ObjectPool.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace trayek;

namespace {

// Raised by every Pooled object's Recycling(), whichever copy it runs on, so one number covers all
// copies. The fixture's constructor sets it back to 0, otherwise one test's calls would show up in
// the next.
int recyclingCalls = 0;

class Pooled : public Component {
public:
    int id = 0;
    void Recycling() { ++recyclingCalls; }
};

}  // namespace

// Invoke() finds the method through this string, so it has to match the "Recycling" used in the
// pending-call test. The anonymous namespace is closed around the registration and opened again
// after it.
REGISTER_COMPONENT(Pooled, Component).Field("id", &Pooled::id).Operation("Recycling", &Pooled::Recycling);

namespace {

// Members are built in declaration order: the engine first, then the scene, then the prefab. The
// prefab lives in TemplateScene() rather than in scene, which is why it outlives the unloading of
// scene in the last test.
struct ObjectPoolTest : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Map");
    GameObject& prefab = GameObject::Create("Car", TemplateScene());
    Pooled& prefabCar = prefab.AddComponent<Pooled>();

    ObjectPoolTest() { recyclingCalls = 0; }
};

TEST_F(ObjectPoolTest, ReusesTheOldestReturnedCopyAndSkipsDestroyedOnes) {
    Vant_ObjectPool::CreatePool(prefab);
    GameObject* a = Vant_ObjectPool::Spawn(prefab);
    GameObject* b = Vant_ObjectPool::Spawn(prefab);
    GameObject* c = Vant_ObjectPool::Spawn(prefab);
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a != b && b != c && a != c);
    EXPECT_TRUE(a->activeInHierarchy());

    // The return order b, a, c differs from the spawn order a, b, c, so the later spawns can tell
    // "oldest returned" from "oldest made".
    Vant_ObjectPool::Recycle(*b);
    Vant_ObjectPool::Recycle(*a);
    Vant_ObjectPool::Recycle(*c);
    EXPECT_EQ(Vant_ObjectPool::Count(prefab), 3);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(&a->transform().parent()->gameObject(), &Vant_ObjectPool::_instance->gameObject());
    EXPECT_EQ(Vant_ObjectPool::_instance->gameObject().name, "_ObjectPool");

    // b is destroyed while it lies idle at the front of the queue. The step lets the destruction
    // happen; only then does the count fall from 3 to 2.
    Destroy(b);
    engine.Step(0.02f);
    EXPECT_EQ(Vant_ObjectPool::Count(prefab), 2);
    EXPECT_EQ(Vant_ObjectPool::Spawn(prefab), a);  // b, returned first, is gone
    EXPECT_EQ(Vant_ObjectPool::Spawn(prefab), c);
    // a and c are out again and b is gone, so this spawn has to make a new copy. It is compared
    // with a and c only, because b no longer points to a living object.
    GameObject* d = Vant_ObjectPool::Spawn(prefab);
    EXPECT_TRUE(d && d != a && d != c);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(Vant_ObjectPool::Count(prefab), 0);
}

TEST_F(ObjectPoolTest, ACopyIsPlacedUnderTheRequestedParentWhetherNewOrReused) {
    GameObject& holder = GameObject::Create("Stop", scene);
    holder.transform().SetPositionAndRotation({100, 0, 0}, glm::quat(1, 0, 0, 0));
    Vant_ObjectPool::CreatePool(prefabCar);
    const glm::vec3 local(1, 2, 3);
    // The pool starts empty, so the first pass makes a copy. The Recycle at the end of that pass
    // leaves it idle for the second, which takes the reuse path.
    for (const char* kind : {"new", "reused"}) {
        Pooled* car = Vant_ObjectPool::Spawn(prefabCar, local, &holder.transform());
        ASSERT_NE(car, nullptr) << kind;
        EXPECT_EQ(car->transform().parent(), &holder.transform()) << kind;
        EXPECT_EQ(car->transform().localPosition(), local) << kind;
        // The holder stands at x = 100 without rotation, so local (1, 2, 3) becomes world (101, 2,
        // 3). A position taken as world space would fail both this check and the local one.
        EXPECT_EQ(car->transform().position(), glm::vec3(101, 2, 3)) << kind;
        Vant_ObjectPool::Recycle(*car);
    }
}

TEST_F(ObjectPoolTest, ObjectAndComponentFormsShareOnePool) {
    Vant_ObjectPool::CreatePool(prefab);
    Pooled* car = Vant_ObjectPool::Spawn(prefabCar);
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car, &prefabCar);
    Vant_ObjectPool::Recycle(*car);
    EXPECT_EQ(Vant_ObjectPool::Count(prefab), 1);
    EXPECT_EQ(Vant_ObjectPool::Spawn(prefab), &car->gameObject());
}

// Copies the pool does not keep are destroyed when given back; kept ones only ever go idle.
TEST_F(ObjectPoolTest, GivingBackWhatThePoolDidNotHandOut) {
    struct Case {
        const char* name;
        bool pooled;
        bool clearedMeanwhile;
        bool destroyed;
    };
    const Case cases[] = {
        {"copy of a template that is not pooled", false, false, true},
        {"copy handed out before the pools were cleared", true, true, true},
        {"copy handed out by a pool", true, false, false},
    };
    for (const Case& c : cases) {
        // Each row starts without pools; one left by an earlier row would turn "not pooled" into
        // "pooled".
        Vant_ObjectPool::Clear();
        if (c.pooled) Vant_ObjectPool::CreatePool(prefab);
        // The copy may be destroyed below, so it is held through a Ref, which can still be asked
        // IsNone() when a bare pointer could not.
        Ref<GameObject> copy(Vant_ObjectPool::Spawn(prefab));
        if (c.clearedMeanwhile) Vant_ObjectPool::Clear();
        Vant_ObjectPool::Recycle(*copy);
        engine.Step(0.02f);
        EXPECT_EQ(copy.IsNone(), c.destroyed) << c.name;
    }
    Ref<GameObject> stranger(&GameObject::Create("Stranger", scene));
    Vant_ObjectPool::Recycle(*stranger);
    engine.Step(0.02f);
    EXPECT_TRUE(stranger.IsNone());
}

// The prototype is not a copy: given back by mistake (as a pooled car, or through one of its
// components), it stays, and so does every later spawn of it.
TEST_F(ObjectPoolTest, ATemplateGivenBackIsLeftAloneWithAnErrorLine) {
    for (bool pooled : {false, true}) {
        SCOPED_TRACE(pooled ? "pooled" : "not pooled");
        Vant_ObjectPool::Clear();
        if (pooled) Vant_ObjectPool::CreatePool(prefab);
        // Made anew in each pass, so it holds just that pass's lines: two, one for the object form
        // and one for the component form, both naming the object "Car".
        LogCapture log;
        Vant_ObjectPool::Recycle(prefab);
        Vant_ObjectPool::Recycle(prefabCar);
        engine.Step(0.02f);
        ASSERT_TRUE(Ref<GameObject>(&prefab)) << "the prototype is still there";
        EXPECT_EQ(prefab.scene(), TemplateScene());
        EXPECT_EQ(
            log.Errors(),
            std::vector<std::string>(
                2, "Vant_ObjectPool: \"Car\" is a template, not a copy; it is not given back or destroyed"));
        // Had the prototype been queued as an idle copy, the count would be above 0 and the next
        // Spawn could hand out the prototype itself.
        EXPECT_EQ(Vant_ObjectPool::Count(prefab), 0);
        GameObject* copy = Vant_ObjectPool::Spawn(prefab);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, &prefab);
        EXPECT_TRUE(copy->activeInHierarchy());
    }
}

// A late second return (a delayed recycle that fires after the copy went back) changes nothing,
// and a returned copy's pending delayed calls never reach its next life.
TEST_F(ObjectPoolTest, AReturnedCopyIsLeftAloneByLateReturnsAndPendingCalls) {
    Vant_ObjectPool::CreatePool(prefab);
    Pooled* car = Vant_ObjectPool::Spawn(prefabCar);
    // Due after 1 s, but the copy goes back at once. The 2 s run at the end passes that moment
    // with the copy live again, so a call that survived the return would raise recyclingCalls.
    car->Invoke("Recycling", 1.0f);
    Vant_ObjectPool::Recycle(*car);
    EXPECT_FALSE(car->IsInvoking());
    // If this second return were queued too, the count would be 2 and two later spawns would share
    // one object.
    Vant_ObjectPool::Recycle(*car);
    engine.Step(0.02f);
    Ref<Pooled> kept(car);
    ASSERT_TRUE(kept);
    EXPECT_EQ(Vant_ObjectPool::Count(prefab), 1);

    EXPECT_EQ(Vant_ObjectPool::Spawn(prefabCar), car);
    EXPECT_TRUE(Vant_ObjectPool::IsLive(car->gameObject()));
    engine.Run(2.0f);
    EXPECT_EQ(recyclingCalls, 0);
}

TEST_F(ObjectPoolTest, ANewScenesPoolKnowsNoTemplates) {
    SceneManager::SetActiveScene(scene);
    Vant_ObjectPool::CreatePool(prefab);
    Ref<GameObject> copy(Vant_ObjectPool::Spawn(prefab));
    Scene next = SceneManager::CreateScene("NextMap");
    // The new scene becomes active before the old one is unloaded; the spawn below lands in the
    // active scene.
    SceneManager::SetActiveScene(next);
    SceneManager::UnloadSceneAsync(scene);
    // The unload is asynchronous, so it gets some frames to finish before the old pool and its
    // copy are checked.
    engine.RunFrames(10);
    EXPECT_FALSE(Vant_ObjectPool::_instance);
    EXPECT_TRUE(copy.IsNone());

    GameObject* fresh = Vant_ObjectPool::Spawn(prefab);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->scene(), next);
    EXPECT_FALSE(Vant_ObjectPool::IsLive(*fresh));  // not pooled in the new pool
}

}  // namespace
