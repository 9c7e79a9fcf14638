#pragma once
// Marks the chosen button of a garage catalogue: each catalogue has one outline rectangle, which
// moves behind the face of the button that shows the catalogue's stored choice, or that the player
// clicked last.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "ui/Vant_eGroupOutline.h"

class Vant_OutlineElement : public trayek::Component {
public:
    trayek::Ref<trayek::GameObject> outline;
    Vant_eGroupOutline group = Vant_eGroupOutline::NONE;
    int id = -1;

    // Moves the outline to this element, drawn behind its face, and shows it.
    void SetActive();
    // Hides the outline.
    void Deactive();

    // The stored choice of a catalogue; none (false) for NONE and HOONKA, which have no single one.
    static bool StoredChoice(Vant_eGroupOutline group, int& choice);

protected:
    void OnEnable() override;
};
