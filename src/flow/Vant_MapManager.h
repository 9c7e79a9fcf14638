#pragma once
// Loads the city maps into the driving scene, which holds the bus, the HUD and the managers but no
// city: the start city when the drive begins (continuing a saved drive once it is in), and the
// neighbouring maps that town borders ask for and later release.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/StaticState.h"

#include <string>
#include <vector>

class Vant_MapManager : public trayek::Component {
public:
    static constexpr const char* kDefaultCity = "Jakarta";
    static constexpr const char* kStartCityKey = "StartCity";

    bool loadMap = false;                // load the start city when the manager becomes active
    std::string startMap;                // scene name of the start city
    std::vector<std::string> loadedMap;  // maps requested and not released
    std::string targetMap = "BDG";       // the latest request
    bool start = false;                  // the latest request was the start city

    // The manager of the current scene; set when the component is created.
    static trayek::Static<trayek::Ref<Vant_MapManager>> _Instance;
    // The start city of the current manager; empty without one.
    static std::string StartMap();
    // Whether this drive's bus has been placed, by a spawn point or by continuing the saved drive.
    static bool BusPlaced();
    static void SetBusPlaced();

    // Requests a map scene, loaded additively unless already requested; `isStart` marks the start
    // city, whose load continues a saved drive.
    void AddScene(const std::string& name, bool isStart);
    // Releases a map: unloads it if it is loaded or still loading (then once its load is done).
    void RemoveScene(const std::string& name);
    // Puts the bus back at the stored checkpoint and clears the AI traffic.
    void MoveBusPosition();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // One request's load; it keeps its own start flag, so a later request cannot take it away.
    trayek::Routine LoadSequence(std::string name, bool isStart);
    // The stored start city, or "Jakarta" when none is stored or it names no known map.
    static std::string StoredStartCity();

    bool busPlaced_ = false;
};
