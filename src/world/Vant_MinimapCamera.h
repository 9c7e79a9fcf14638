#pragma once
// The minimap's camera: looks down from its own height and moves over the player's bus each time
// it becomes active (a child of the bus, it then rides along). The HUD's settings show and hide it;
// the choice is kept in the preference "Minimap" (1 shown, the default; 0 hidden). With a frame
// from the HUD it draws into that frame's place on the screen after every frame, so the map keeps
// its square and its place among the HUD's panels at every window size and shape.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"

#include <string_view>

class Vant_MinimapCamera : public trayek::Component {
public:
    static constexpr std::string_view MINIMAP = "Minimap";
    static trayek::Ref<Vant_MinimapCamera> Instance;

    // The HUD's place for the map; none: the camera keeps the screen rectangle its scene gave it.
    trayek::Ref<trayek::RectTransform> frame;

    static bool Shown();
    // Stores the choice and shows or hides the current minimap.
    static void SetShown(bool shown);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void MoveToBus();
    void Apply(bool shown);
    void FitToFrame();
};
