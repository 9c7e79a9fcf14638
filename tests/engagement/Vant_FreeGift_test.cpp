// The free gift on a clock the test sets: available on a fresh install, a countdown after a
// redemption that runs on while the game is closed, an unreadable stored time, a clock set back,
// and a gift redeemed only while it is available.
#include "engagement/Vant_BusSimFreeGift.h"

#include "core/Vant_MoneyManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/store/SaveStore.h"
#include "platform/store/StoreDatabase.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace trayek;

namespace {

constexpr int64_t kAt10 = 1798192800;  // 2026-12-25 10:00:00 UTC

struct GiftTest : ::testing::Test {
    test_support::MemoryStore store;
    Engine engine;
    Scene home = SceneManager::CreateScene("Home");
    int64_t now = kAt10;
    Vant_BusSimFreeGift* gift = nullptr;
    Text* countDown = nullptr;
    Text* value = nullptr;
    Button* button = nullptr;
    GameObject* timer = nullptr;

    GiftTest() {
        Vant_FreeGift::clock = std::function<int64_t()>([this] { return now; });
    }

    // The lobby opened: a new gift component, as each scene load makes one.
    void OpenLobby() {
        if (gift) Destroy(&gift->gameObject());
        engine.Step(0.02f);
        if (!Vant_MoneyManager::_Instance.Get())
            GameObject::Create("Money Manager").AddComponent<Vant_MoneyManager>();
        GameObject& g = GameObject::Create("Free Gift");
        g.SetActive(false);
        button = &g.AddComponent<Button>();
        countDown = &GameObject::Create("Countdown").AddComponent<Text>();
        value = &GameObject::Create("Value").AddComponent<Text>();
        value->gameObject().SetActive(false);
        timer = &countDown->gameObject();
        gift = &g.AddComponent<Vant_BusSimFreeGift>();
        gift->countDown = Ref<Text>(countDown);
        gift->giftBtn = Ref<Button>(button);
        gift->value = Ref<Text>(value);
        gift->timerGO = Ref<GameObject>(timer);
        gift->giftAmount = 1000;
        button->onClick.calls.push_back(PersistentCall{Ref<Object>(gift), "RedeemGift", {}});
        g.SetActive(true);
        engine.Step(0.02f);
    }
    // `seconds` of wall clock and game clock pass.
    void Pass(int seconds) {
        for (int i = 0; i < seconds * 10; ++i) {
            if (i % 10 == 0) now += 1;
            engine.Step(0.1f);
        }
    }
};

TEST_F(GiftTest, AFreshInstallHasTheGiftAndARedemptionWaitsThreeHours) {
    OpenLobby();
    EXPECT_TRUE(gift->available());
    EXPECT_TRUE(button->interactable);
    EXPECT_FALSE(timer->activeSelf());

    const int before = Vant_MoneyManager::Money();
    button->Click();
    EXPECT_EQ(Vant_MoneyManager::Money(), before + 1000);
    EXPECT_TRUE(value->gameObject().activeSelf());
    EXPECT_EQ(value->text, "+1000");
    EXPECT_EQ(SaveStore::Load<std::string>("FreeGift", ""), "2026-12-25T10:00:00Z");
    EXPECT_FALSE(button->interactable);
    EXPECT_TRUE(timer->activeSelf());
    button->interactable = true;
    button->Click();  // a click while it waits (a script, a stale press) gives nothing
    EXPECT_EQ(Vant_MoneyManager::Money(), before + 1000);
    button->interactable = false;

    Pass(1);
    EXPECT_EQ(countDown->text, "02:59:59");
    EXPECT_FALSE(value->gameObject().activeSelf()) << "the amount flashes for 0.667 s";

    // The game closed at 10:00:01 and opened again at noon: still waiting.
    now = kAt10 + 2 * 3600;
    OpenLobby();
    EXPECT_FALSE(gift->available()) << "the first step runs with the stored time";
    EXPECT_EQ(countDown->text, "01:00:00");
    now = kAt10 + 3 * 3600 - 1;
    Pass(1);
    EXPECT_TRUE(gift->available()) << "available again at 13:00:00";
    EXPECT_TRUE(button->interactable);
}

TEST_F(GiftTest, StoredTimesThatCannotBeTrustedDoNotKeepTheGiftAway) {
    struct Case {
        const char* name;
        const char* stored;
        bool available;
    } cases[] = {
        {"unreadable text", "25/12/2026 10:00:00", true},
        {"a date that does not exist", "2026-02-30T10:00:00Z", true},
        {"a time an hour ago", "2026-12-25T09:00:00Z", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveStore::Save("FreeGift", c.stored);
        LogCapture log;
        OpenLobby();
        EXPECT_EQ(gift->available(), c.available);
        EXPECT_EQ(!log.Errors().empty(), c.available);
    }
}

TEST_F(GiftTest, AClockSetBackWaitsAtMostThreeHours) {
    OpenLobby();
    button->Click();
    now -= 24 * 3600;  // the device clock goes back a day
    Pass(1);
    EXPECT_EQ(countDown->text, "03:00:00") << "not 27 hours";
    now += 3 * 3600;
    Pass(1);
    EXPECT_TRUE(gift->available());
}

TEST_F(GiftTest, TimesAreWrittenAndReadAsUtc) {
    struct Case {
        int64_t t;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00Z"}, {kAt10, "2026-12-25T10:00:00Z"}, {951782400, "2000-02-29T00:00:00Z"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Vant_FreeGift::FormatTime(c.t), c.text);
        EXPECT_EQ(Vant_FreeGift::ParseTime(c.text), std::optional<int64_t>(c.t));
    }
    for (const char* bad : {"", "2026-12-25 10:00:00", "2026-12-25T10:00:00Zjunk", "2026-13-01T00:00:00Z"})
        EXPECT_EQ(Vant_FreeGift::ParseTime(bad), std::nullopt) << bad;
    EXPECT_EQ(Vant_FreeGift::FormatRemaining(27 * 3600), "03:00:00") << "only the part below a day";
}

}  // namespace
