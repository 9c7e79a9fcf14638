/*
 * Registers the entry's six references as named fields, and includes the full type of the outline
 * element, which the header only declares ahead.
 */
#include "ui/Vant_AccesoryButton.h"

#include "platform/data/ComponentRegistry.h"
#include "ui/Vant_OutlineElement.h"

REGISTER_COMPONENT(Vant_AccesoryButton, trayek::Component)
    .Field("btn", &Vant_AccesoryButton::btn)
    .Field("label", &Vant_AccesoryButton::label)
    .Field("img", &Vant_AccesoryButton::img)
    .Field("outlineElement", &Vant_AccesoryButton::outlineElement)
    .Field("lockGO", &Vant_AccesoryButton::lockGO)
    .Field("meshFilter", &Vant_AccesoryButton::meshFilter);
