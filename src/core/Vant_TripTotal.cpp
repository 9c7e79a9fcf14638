#include "core/Vant_TripTotal.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

int Saturate(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp<double>(v, INT_MIN, INT_MAX));
}

int Saturate(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

Vant_TripTotal Vant_TripTotal::Of(float distance, int bonusDistance, int passengers, int passengerFee,
                                  int hoonkaCount) {
    Vant_TripTotal t;
    t.distance = distance;
    t.distanceBonus = Saturate(std::trunc(double(distance) * bonusDistance));
    t.passengers = passengers;
    t.passengerBonus = Saturate(int64_t(passengers) * passengerFee);
    t.hoonkaCount = hoonkaCount;
    t.hoonkaBonus = Saturate(int64_t(hoonkaCount) * HOONKA_FARE);
    t.total = Saturate(int64_t(t.distanceBonus) + t.passengerBonus + t.hoonkaBonus);
    return t;
}
