#pragma once
// The map scene's AI manager: owns the templates of AI cars, AI buses, passengers and the police
// officer, pools them, picks which car template a request gets, caps the AI cars that spawners ask
// for by the graphics quality level, and caps the AI buses out at once at `maxBus`.
#include "platform/data/TemplateRef.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class Vant_AIManager : public trayek::Component {
public:
    std::vector<trayek::TemplateRef> ais;  // car templates; 0 and 1 are the rare ones
    trayek::TemplateRef polisiTilang;
    std::vector<trayek::TemplateRef> passengers;
    int maxAI = 10;                          // cap on counted cars until the first quality level arrives
    std::vector<trayek::TemplateRef> buses;  // AI bus templates
    int maxBus = 2;                          // AI buses out at once, over every loaded city

    // Counted cars handed out and not yet given back.
    int spawnedAI = 0;
    // spawnedAI as it really is: counted cars that were destroyed, or went back to the pool
    // without OnRecycle, are dropped first.
    int SpawnedAI();

    static trayek::Static<trayek::Ref<Vant_AIManager>> _Instance;

    // The counted request of the spawners: a car from the pool, or none once `maxAI` are out.
    static trayek::GameObject* AI();
    // An uncounted car; with `bus`, template 0 is never chosen. None when there is no car template.
    static trayek::GameObject* GetAI(bool bus);
    // An AI bus from the pool (template drawn uniformly from `buses`), or none once `maxBus` are
    // out. A bus is out from hand-out until it gives itself back to the pool.
    static trayek::GameObject* GetBus();
    // AI buses out now.
    int SpawnedBus() const;
    // A passenger template drawn at random (the caller spawns it), or none.
    static trayek::GameObject* Passenger();
    // The police officer's template, or none.
    static trayek::GameObject* Polisi();
    // A car tells the manager it is giving itself back. Only cars handed out by AI() are counted
    // off, once each.
    static void OnRecycle(const trayek::GameObject& car);
    static void OnRecycle(const trayek::Component& car) { OnRecycle(car.gameObject()); }
    static void AssignAIRemoval() {}
    static void ResignAIRemoval() {}

    // Gives back every AI car and AI bus handed out from the pools and resets the car count.
    void Recycle();
    void remove_queue_reward();
    // Quality level 0 caps at 10 cars, 1 at 15, anything else at 20.
    void SetMaxAI(int i);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    // The car template at `index`, or none.
    trayek::GameObject* CarTemplate(int index);
    int DrawCountedIndex() const;
    int DrawUncountedIndex(bool bus) const;

    // Drops the counted cars that are no longer out in the life AI() handed them out in.
    void Reconcile();

    // The cars AI() handed out: their handles with the pool's hand-out of that life.
    struct CountedCar {
        trayek::Ref<trayek::GameObject> car;
        uint64_t handOut = 0;
    };
    std::unordered_map<uint64_t, CountedCar> countedAI;  // by the car object's key
};
