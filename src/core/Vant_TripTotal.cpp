/*
 * Turns a trip's raw figures into three bonuses and their sum, and keeps each input beside the
 * bonus it led to.
 */
#include "core/Vant_TripTotal.h"

#include "platform/engine/Mathf.h"

#include <algorithm>
#include <climits>
#include <cmath>

Vant_TripTotal Vant_TripTotal::Of(float distance, int bonusDistance, int passengers, int passengerFee,
                                  int hoonkaCount) {
    Vant_TripTotal t;
    t.distance = distance;
    // A distance of 12.5 at 15 per unit is 187.5 and pays 187.
    t.distanceBonus = trayek::Mathf::ClampToInt(std::trunc(double(distance) * bonusDistance));
    t.passengers = passengers;
    t.passengerBonus = trayek::Mathf::ClampToInt(int64_t(passengers) * passengerFee);
    t.hoonkaCount = hoonkaCount;
    t.hoonkaBonus = trayek::Mathf::ClampToInt(int64_t(hoonkaCount) * HOONKA_FARE);
    t.total = trayek::Mathf::ClampToInt(int64_t(t.distanceBonus) + t.passengerBonus + t.hoonkaBonus);
    return t;
}
