// Statics declared as Static<T> go back to their first value whenever an engine starts or ends:
// an event's listeners, a manager's handle, a flag, a list. Nothing of one run reaches the next.
#include "platform/engine/StaticState.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace trayek;

namespace {

int heard = 0;
void Hear(int n) { heard += n; }

Static<Event<int>> onNumber;
Static<Ref<GameObject>> current;
Static<bool> armed = true;
Static<int> counter = 3;
Static<std::vector<std::string>> names(std::vector<std::string>{"first"});

std::vector<std::string> order;
Static<std::vector<int>> early;
TRAYEK_STATIC_RESET(StaticStateTestOrder) { order.push_back("function"); }

}  // namespace

TEST(StaticStateTest, AnEngineStartingPutsEveryStaticBack) {
    {
        Engine e;
        onNumber.Add(&Hear);
        current = &GameObject::Create("manager");
        armed = false;
        counter = 9;
        ++counter;
        names.push_back("second");
        onNumber.Raise(2);
        EXPECT_EQ(heard, 2);
        EXPECT_TRUE(current);
        EXPECT_FALSE(armed);
        EXPECT_EQ(counter, 10);
    }
    // The engine's end already put them back; the next run starts clean too.
    EXPECT_TRUE(onNumber.Empty());
    EXPECT_FALSE(current);
    EXPECT_TRUE(armed);
    EXPECT_EQ(counter, 3);
    EXPECT_EQ(names, std::vector<std::string>{"first"});

    Engine e2;
    onNumber.Raise(5);
    EXPECT_EQ(heard, 2) << "a listener of the last run heard this run's event";
}

TEST(StaticStateTest, ResetFunctionsRunWithTheStaticsInRegistrationOrder) {
    order.clear();
    early.push_back(1);
    { Engine e; }
    EXPECT_TRUE(early.empty());
    EXPECT_EQ(order, std::vector<std::string>({"function", "function"}));  // start and end
}

TEST(StaticStateTest, AStaticThatIsGoneIsNoLongerReset) {
    {
        Static<std::vector<int>> local;
        local.push_back(1);
    }
    Engine e;  // would touch the destroyed object if it were still registered
    SUCCEED();
}
