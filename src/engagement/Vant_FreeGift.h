#pragma once
// The lobby's free gift: available once every three hours, with a countdown to the next one
// while it waits. The time of the last redemption is stored, so the wait runs on while the game
// is closed.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class Vant_FreeGift : public trayek::Component {
public:
    static constexpr const char* key = "FreeGift";

    trayek::Ref<trayek::Text> countDown;
    trayek::Ref<trayek::Button> giftBtn;
    int giftAmount = 0;
    int64_t giftTimer = 3 * 3600;  // seconds between gifts

    static trayek::Static<trayek::Ref<Vant_FreeGift>> Instance;
    // The wall clock in seconds since 1970 (UTC); tests set their own.
    static trayek::Static<std::function<int64_t()>> clock;
    static int64_t Now();

    virtual void ToggleFreeGift(bool b);
    virtual void RedeemGift();
    void CountdownStep();

    bool available() const { return available_; }

    // The stored form of a time: ISO-8601 in UTC ("2026-12-25T10:00:00Z"), and back (none when
    // the text is not that form).
    static std::string FormatTime(int64_t utcSeconds);
    static std::optional<int64_t> ParseTime(const std::string& text);
    // "HH:MM:SS" of a remaining time, each part clamped (hours to 0..23).
    static std::string FormatRemaining(int64_t seconds);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // True when the base redemption took place (the gift was available).
    bool Redeem();

private:
    void LoadLastGift();
    int64_t lastGift_ = INT64_MIN / 2;  // never redeemed: the earliest time
    bool available_ = false;
};
