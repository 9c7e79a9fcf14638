#pragma once
// The minimap's camera: looks down from its own height and moves over the player's bus each time
// it becomes active (a child of the bus, it then rides along). The HUD's settings show and hide it;
// the choice is kept in the preference "Minimap" (1 shown, the default; 0 hidden).
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string_view>

class Vant_MinimapCamera : public trayek::Component {
public:
    static constexpr std::string_view MINIMAP = "Minimap";
    static trayek::Ref<Vant_MinimapCamera> Instance;

    static bool Shown();
    // Stores the choice and shows or hides the current minimap.
    static void SetShown(bool shown);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void MoveToBus();
    void Apply(bool shown);
};
