// Terminals: when a halt may end the trip (the start terminal and its 100 units), the trip's end
// through the door and the start location it leaves for the next trip, across a relaunch too,
// the meeting point of the latest terminal, and the instruction marker.
#include "stops/Vant_TerminalBehaviour.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/store/StoreTestSupport.h"
#include "stops/StopsTestWorld.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace trayek;
using namespace stops_test;

namespace {

// A terminal whose bus stands in first gear; the real one reads the bus's vehicle controller.
class HaltedTerminal : public Vant_TerminalBehaviour {
protected:
    std::optional<int> BusGear() const override { return 0; }
};

}  // namespace

REGISTER_COMPONENT(HaltedTerminal, Vant_TerminalBehaviour);

namespace {

void SetReportedDistance(float units) { Vant_BusElementAssistant::_Instance->totalDistance = units / 16; }

TEST(Terminal, AHaltEndsTheTripUnlessItIsTheStartTerminalBefore100Units) {
    struct Case {
        const char* name;
        std::string map, start;
        float distance;
        bool door;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"start terminal below 100",
         "Jakarta",
         "Jakarta",
         99.5f,
         false,
         {"Jakarta Jakarta 99.5", "drop di terminal yang sama dibawah 100"}},
        {"start terminal at 100", "Jakarta", "Jakarta", 100, true, {"Jakarta Jakarta 100"}},
        {"start terminal above 100", "Jakarta", "Jakarta", 160, true, {"Jakarta Jakarta 160"}},
        {"another map at once", "Bandung", "Jakarta", 0, true, {"Bandung Jakarta 0"}},
        {"a drive begun at a spawn point of another name",
         "Jakarta",
         "Jakarta Barat",
         3,
         true,
         {"Jakarta Jakarta Barat 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopsWorld w;
        Vant_EasySaveManager::SetStart_Location(c.start);
        SetReportedDistance(c.distance);
        HaltedTerminal& terminal = w.MakeTerminal<HaltedTerminal>(c.map);
        LogCapture log;
        ComponentAccess::TriggerEnter(terminal, *w.busBody);  // in first gear: the check reacts at once
        EXPECT_EQ(log.Infos(), c.lines);
        EXPECT_EQ(w.doorButton->activeSelf(), c.door);
        EXPECT_EQ(Vant_BusElementAssistant::OnDoorOpen.Get(), c.door ? &terminal.OnBusStop : nullptr);
    }
}

TEST(Terminal, OpeningTheDoorEndsTheTripOnceThenStoresThisTerminalAsTheStart) {
    StopsWorld w;
    Vant_EasySaveManager::SetStart_Location("Spawn");
    HaltedTerminal& terminal = w.MakeTerminal<HaltedTerminal>("Bandung");
    std::vector<std::string> startDuringTripEnd;
    Vant_GameManager::OnTripEnd.Add(Delegate<>::Bind(
        &w, 1, [&] { startDuringTripEnd.push_back(Vant_EasySaveManager::Start_Location()); }));

    ComponentAccess::TriggerEnter(terminal, *w.busBody);
    EXPECT_TRUE(w.doorButton->activeSelf()) << "offered inside the enter call";
    EXPECT_EQ(Vant_GameManager::terminal.Get(), terminal.rendevouzPoint.Get());
    EXPECT_EQ(terminal.OnBusStop.ListenerCount(), 1u) << "the trip-end call is armed after the first check";

    Vant_BusElementAssistant::ToggleDoor();  // open
    EXPECT_EQ(startDuringTripEnd, std::vector<std::string>{""})
        << "the trip's end sees the session keys deleted, not yet the new start";
    EXPECT_EQ(Vant_EasySaveManager::Start_Location(), "Bandung");
    Vant_BusElementAssistant::ToggleDoor();  // close
    Vant_BusElementAssistant::ToggleDoor();  // open again
    EXPECT_EQ(startDuringTripEnd.size(), 1u) << "one trip end per halt";

    Vant_BusElementAssistant::ToggleDoor();
    ComponentAccess::TriggerExit(terminal, *w.busBody);
    EXPECT_FALSE(w.doorButton->activeSelf());
}

TEST(Terminal, LeavingDisarmsTheTripEndSoTheDoorEndsNoTripFurtherOn) {
    StopsWorld w;
    Vant_EasySaveManager::SetStart_Location("Spawn");
    HaltedTerminal& terminal = w.MakeTerminal<HaltedTerminal>("Bandung");
    int tripEnds = 0;
    Vant_GameManager::OnTripEnd.Add(Delegate<>::Bind(&w, 1, [&] { ++tripEnds; }));
    ComponentAccess::TriggerEnter(terminal, *w.busBody);
    ASSERT_TRUE(w.doorButton->activeSelf());
    ComponentAccess::TriggerExit(terminal, *w.busBody);  // driven on without opening the door
    EXPECT_EQ(terminal.OnBusStop.ListenerCount(), 0u);

    w.bus->transform().SetPosition({0, 0, 2000});
    Vant_BusElementAssistant::ToggleDoor();  // opened 2 km on
    EXPECT_EQ(tripEnds, 0);
    EXPECT_EQ(Vant_EasySaveManager::Start_Location(), "Spawn");
    Vant_BusElementAssistant::ToggleDoor();

    ComponentAccess::TriggerEnter(terminal, *w.busBody);  // back again: armed anew
    Vant_BusElementAssistant::ToggleDoor();
    EXPECT_EQ(tripEnds, 1);
}

TEST(Terminal, TheLatestTerminalEnteredIsWhereLeavingPassengersWalk) {
    StopsWorld w;
    HaltedTerminal& a = w.MakeTerminal<HaltedTerminal>("Bandung", {0, 0, 0}, "A");
    HaltedTerminal& b = w.MakeTerminal<HaltedTerminal>("Bogor", {0, 0, 300}, "B");
    ComponentAccess::TriggerEnter(a, *w.busBody);
    ComponentAccess::TriggerExit(a, *w.busBody);
    ComponentAccess::TriggerEnter(b, *w.busBody);
    EXPECT_EQ(Vant_GameManager::terminal.Get(), b.rendevouzPoint.Get());
    ComponentAccess::TriggerExit(b, *w.busBody);
    EXPECT_EQ(Vant_GameManager::terminal.Get(), b.rendevouzPoint.Get()) << "kept after leaving";
}

TEST(Terminal, TheStartTerminalStaysRefusedAfterARelaunchAndItsInstructionIsDecidedWhenItAppears) {
    const std::string path = "/tmp/trayek-terminal-" + std::to_string(::getpid()) + ".db";
    {
        StopsWorld w(1, path);
        HaltedTerminal& jakarta = w.MakeTerminal<HaltedTerminal>("Jakarta", {0, 0, 0}, "Jakarta");
        EXPECT_TRUE(jakarta.instruction->activeSelf()) << "the trip did not start here";
        ComponentAccess::TriggerEnter(jakarta, *w.busBody);
        Vant_BusElementAssistant::ToggleDoor();  // the trip ends at Jakarta
        ASSERT_EQ(Vant_EasySaveManager::Start_Location(), "Jakarta");
        EXPECT_TRUE(jakarta.instruction->activeSelf()) << "evaluated once, when the terminal appeared";
    }
    {
        StopsWorld w(2, path);  // the game is launched again
        SetReportedDistance(50);
        HaltedTerminal& jakarta = w.MakeTerminal<HaltedTerminal>("Jakarta", {0, 0, 0}, "Jakarta");
        Vant_TerminalBehaviour& bogor = w.MakeTerminal("Bogor", {0, 0, 500}, "Bogor");
        EXPECT_FALSE(jakarta.instruction->activeSelf());
        EXPECT_TRUE(bogor.instruction->activeSelf());
        LogCapture log;
        ComponentAccess::TriggerEnter(jakarta, *w.busBody);
        EXPECT_TRUE(log.Contains("drop di terminal yang sama dibawah 100"));
        EXPECT_FALSE(w.doorButton->activeSelf());
    }
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
}

// A kill amid the trip end's writes (at the deletion of the old start among the session keys, or
// just after the new start is written, before the trip end is done) leaves the start the drive
// had: the trip end reaches the file whole or not at all, never with the start deleted and none
// written, which would let the next trip end at this terminal at once.
TEST(Terminal, AKillAmidTheTripEndKeepsTheStartTheDriveHad) {
    struct Case {
        const char* name;
        bool atNewStart;  // else at the deletion of the old one
    };
    const Case cases[] = {{"killed at the deletion of the old start", false},
                          {"killed just after the new start is written", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/tmp/trayek-terminal-kill-" + std::to_string(::getpid()) + ".db";
        {
            StopsWorld w(1, path);
            Vant_EasySaveManager::SetStart_Location("Spawn");
        }
        static bool atNewStart;
        atNewStart = c.atNewStart;
        const std::string verdict = store_test::RunInChild([&]() -> std::string {
            StopsWorld w(1, path);
            HaltedTerminal& terminal = w.MakeTerminal<HaltedTerminal>("Bandung");
            ComponentAccess::TriggerEnter(terminal, *w.busBody);
            GameTrace::SetSink(
                [](std::string_view kind, const nlohmann::json& data, void*) {
                    if (kind != "store" || data.value("key", "") != "startsession") return;
                    if (data.contains("value") == atNewStart) ::_exit(0);  // as SIGKILL: no clean-up
                },
                nullptr);
            Vant_BusElementAssistant::ToggleDoor();  // open: the trip ends here
            GameTrace::SetSink(nullptr, nullptr);
            return "the trip end never reached the moment of the kill";
        });
        EXPECT_EQ(verdict, "");
        {
            StopsWorld w(2, path);  // the game is launched again
            EXPECT_EQ(Vant_EasySaveManager::Start_Location(), "Spawn");
        }
        std::filesystem::remove(path);
        std::filesystem::remove(path + "-wal");
        std::filesystem::remove(path + "-shm");
    }
}

}  // namespace
