#pragma once
// The minimap shows where to drive next: of a route's stops only the one its guide heads for
// carries its mark (the terminals keep theirs). It sits next to the route's guide and acts only
// while that guide is the one the player's bus follows.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>
#include <vector>

class Vant_MinimapMarks : public trayek::Component {
public:
    std::string markName = "Minimap Mark";  // the child of a stop that the minimap draws

    // The stop marks of the guide's places, one per place (none for a terminal); read once.
    const std::vector<trayek::Ref<trayek::GameObject>>& marks() const { return marks_; }

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<trayek::Ref<trayek::GameObject>> marks_;
    int shown_ = -2;  // the place whose mark is lit (-1 none; -2 not yet set)
};
