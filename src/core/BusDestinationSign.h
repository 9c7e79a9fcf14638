#pragma once
// The bus's destination signs (front and rear of each body): they name the next stop or terminal
// of the route the bus follows, in glowing dot-matrix letters, and change as the bus moves on.
// Without a route (or on a bus that follows none) they show `idleText`.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/MeshFilter.h"
#include "world/DotLettering.h"

#include <memory>
#include <string>
#include <vector>

class BusDestinationSign : public trayek::Component {
public:
    std::vector<trayek::Ref<trayek::MeshFilter>> signs;  // each takes the same lettering
    float width = 1.7f;                                  // metres of the lettering's box
    float height = 0.22f;
    std::string idleText = "TRAYEK";
    bool followRoute = true;      // false: always idleText (a bus that is not the player's)
    float checkInterval = 0.25f;  // s between looks at the route

    // The text the signs show now, as the lettering sets it.
    const std::string& shownText() const { return shown_; }
    // What the signs should show for the route as it stands.
    std::string WantedText() const;
    // Sets the signs to `text` at once.
    void Show(const std::string& text);

protected:
    void Start() override;
    void Update() override;

private:
    DotLettering::OwnMesh lettering_;  // the lettering's mesh, one per component
    std::string shown_;
    bool drawn_ = false;
    float sinceCheck_ = 0;
};
