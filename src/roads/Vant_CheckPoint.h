#pragma once
// A checkpoint across the road: the player's bus driving through it stores the running drive
// (place, distance, fuel, passengers, horn answers and the map), so a relaunch continues here.
#include "stops/Vant_PlayerDetector.h"

#include <string>

class Vant_CheckPoint : public Vant_PlayerDetector {
public:
    std::string map;  // the map this checkpoint belongs to

    // Stores the drive from the player's bus.
    void SaveLocation();

protected:
    void OnTriggerEnter(trayek::Collider& other) override;
};
