#pragma once
// What a trip earned: its reported distance, the passengers on board at its end and the
// musical-horn answers, each with its bonus, and their sum. Worked out from the trip's figures
// alone, so the result dialog, the lifetime statistics and the payout all see the same numbers.
#include <cstdint>

struct Vant_TripTotal {
    static constexpr int HOONKA_FARE = 100;  // money per musical-horn answer

    float distance = 0;     // reported distance (km x 16)
    int distanceBonus = 0;  // distance x money per distance unit, truncated toward zero
    int passengers = 0;
    int passengerBonus = 0;  // passengers x fare
    int hoonkaCount = 0;
    int hoonkaBonus = 0;  // answers x HOONKA_FARE
    int total = 0;        // the three bonuses; this is what closing the result pays

    // Every product and the sum stop at the int range instead of wrapping; a distance that is not
    // a number earns nothing.
    static Vant_TripTotal Of(float distance, int bonusDistance, int passengers, int passengerFee,
                             int hoonkaCount);
};
