#pragma once
// A group of people at the roadside that calls for the player's musical horn. While the player's
// bus is near (Activate() on entering its volume, Boo() on leaving it) it calls: the figures wave
// an arm over their heads and bob on their toes, so the driver sees them. The first horn played
// while it calls makes it cheer: the figures jump and wave with both arms, "Bocah_Cheer" plays and
// the trip's horn score gains one; then they calm down. A group rewards once until it becomes
// inactive and active again.
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "stops/Vant_PlayerDetector.h"

#include <vector>

class Vant_HoonkaGroup : public Vant_PlayerDetector {
public:
    bool isActive = false;                                // calling for the horn
    bool giveBonus = false;                               // has rewarded the player already
    trayek::Ref<trayek::AudioSource> audio;               // the group's call
    std::vector<trayek::Ref<trayek::Transform>> figures;  // jump while cheering
    trayek::Ref<trayek::Transform> lookAt;                // turns to the bus; none: the group itself
    float cheerTime = 3;                                  // s of jumping

    void Activate();
    void HearHoonka();
    void Boo();
    bool cheering() const { return cheer_ > 0; }
    bool calling() const { return isActive && !giveBonus; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void SetCheering(bool on);
    void SetCalling(bool on);
    void PlaceFigures(float hop, float sway, float beat, float swayBeat);

    float cheer_ = 0;
    float call_ = 0;               // s since the call began
    bool calm_ = true;             // the figures stand at rest
    std::vector<glm::vec3> rest_;  // the figures' local positions at rest
};
