/*
 * Runs the gift's wait from one stored moment, the last redemption. The time left is worked out
 * from the clock at each step instead of being counted down, so late or missed steps do not shift
 * it. OnEnable loads the moment, takes a step at once and repeats it every second until the gift
 * is available; Redeem stores a new moment and starts the same loop again. Availability changes
 * through the virtual ToggleFreeGift, which lets a subclass add its own reaction.
 */
#include "engagement/Vant_FreeGift.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/store/SaveStore.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace trayek;

REGISTER_COMPONENT(Vant_FreeGift, trayek::Component)
    .Field("countDown", &Vant_FreeGift::countDown)
    .Field("giftBtn", &Vant_FreeGift::giftBtn)
    .Field("giftAmount", &Vant_FreeGift::giftAmount)
    .Operation("ToggleFreeGift", &Vant_FreeGift::ToggleFreeGift)
    .Operation("RedeemGift", &Vant_FreeGift::RedeemGift)
    .Operation("CountdownStep", &Vant_FreeGift::CountdownStep);

trayek::Static<Ref<Vant_FreeGift>> Vant_FreeGift::Instance;

namespace {
int64_t SystemClock() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

int64_t Vant_FreeGift::Now() {
    const std::function<int64_t()>& c = clock;
    // Calling an empty std::function throws, so an unset clock falls back to the system time.
    return c ? c() : SystemClock();
}

trayek::Static<std::function<int64_t()>> Vant_FreeGift::clock{std::function<int64_t()>(&SystemClock)};

std::string Vant_FreeGift::FormatTime(int64_t utcSeconds) {
    using namespace std::chrono;
    const sys_seconds t{seconds(utcSeconds)};
    // Rounds to the earlier day, so the time of day is not negative even before 1970: -1 becomes
    // 1969-12-31T23:59:59Z.
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> hms{t - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", int(ymd.year()), unsigned(ymd.month()),
                       unsigned(ymd.day()), hms.hours().count(), hms.minutes().count(),
                       hms.seconds().count());
}

std::optional<int64_t> Vant_FreeGift::ParseTime(const std::string& text) {
    using namespace std::chrono;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char z = 0;
    int used = 0;
    // sscanf does not count %n among its seven results; the position it stores must equal the
    // text's length, which refuses anything after the Z.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &y, &mo, &d, &h, &mi, &s, &z, &used) != 7 ||
        z != 'Z' || size_t(used) != text.size())
        return std::nullopt;
    const year_month_day ymd{year(y), month(unsigned(mo)), day(unsigned(d))};
    // ok() refuses days the calendar lacks, such as 30 February.
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    // For 1970-01-02T01:00:05Z this is 86400 + 3600 + 5 = 90005.
    return int64_t(sys_days(ymd).time_since_epoch() / seconds(1)) + h * 3600 + mi * 60 + s;
}

std::string Vant_FreeGift::FormatRemaining(int64_t seconds) {
    // 3725 seconds reads 01:02:05. The clamps turn the negative parts of a negative time into 0.
    const int64_t h = std::clamp<int64_t>((seconds / 3600) % 24, 0, 23);
    const int64_t m = std::clamp<int64_t>((seconds / 60) % 60, 0, 59);
    const int64_t s = std::clamp<int64_t>(seconds % 60, 0, 59);
    return fmt::format("{:02}:{:02}:{:02}", h, m, s);
}

void Vant_FreeGift::Awake() { Instance = Ref<Vant_FreeGift>(this); }

void Vant_FreeGift::LoadLastGift() {
    if (!SaveStore::KeyExists(key)) return;
    const std::string text = SaveStore::Load<std::string>(key, "");
    if (std::optional<int64_t> t = ParseTime(text)) {
        lastGift_ = *t;
    } else {
        // An unreadable time must not keep the player from the gift: it reads as never redeemed.
        Log::Error(
            "Vant_FreeGift on \"{}\": the stored \"{}\" time \"{}\" cannot be read; the gift is available",
            gameObject().name, key, text);
        // Half the minimum leaves room for the subtraction in CountdownStep, where now - INT64_MIN
        // would overflow.
        lastGift_ = INT64_MIN / 2;
    }
}

void Vant_FreeGift::OnEnable() {
    ToggleFreeGift(false);
    // The stored time is read before the first step, so that step does not find a gift that
    // is still waiting available.
    LoadLastGift();
    CountdownStep();
    // Needed only while waiting; CountdownStep cancels the repeat itself once the gift is due.
    if (!available_) InvokeRepeating("CountdownStep", 1.0f, 1.0f);
}

void Vant_FreeGift::Start() {
    if (!SaveStore::KeyExists(key)) ToggleFreeGift(true);
}

// Only the steps stop. The wait is measured from lastGift_, so OnEnable resumes with the right
// time left.
void Vant_FreeGift::OnDisable() { CancelInvoke("CountdownStep"); }

void Vant_FreeGift::ToggleFreeGift(bool b) {
    available_ = b;
    if (Button* btn = giftBtn.Get()) btn->interactable = b;
}

void Vant_FreeGift::CountdownStep() {
    const int64_t now = Now();
    if (now < lastGift_) {
        // The device clock was set back past the redemption: the wait starts again from now
        // rather than running on for the time the clock went back.
        lastGift_ = now;
        SaveStore::Save(key, FormatTime(lastGift_));
    }
    // With the default 10800 seconds, a redemption 4000 seconds ago leaves 6800, shown as
    // 01:53:20. A gift never redeemed gives a hugely negative number and is available at once.
    const int64_t remaining = giftTimer - (now - lastGift_);
    if (remaining <= 0) {
        ToggleFreeGift(true);
        CancelInvoke("CountdownStep");
        return;
    }
    if (Text* label = countDown.Get()) label->text = FormatRemaining(remaining);
}

bool Vant_FreeGift::Redeem() {
    if (!available_) return false;  // a second press, or a script click while waiting
    // Set before CountdownStep runs below; with the old moment that step would find the gift due
    // and open it again.
    lastGift_ = Now();
    SaveStore::Save(key, FormatTime(lastGift_));
    ToggleFreeGift(false);
    CancelInvoke("CountdownStep");
    // Steps at once so that the label shows the new wait without a second's delay.
    CountdownStep();
    InvokeRepeating("CountdownStep", 1.0f, 1.0f);
    return true;
}

void Vant_FreeGift::RedeemGift() { Redeem(); }
