#include "core/Vant_BusElementAssistant.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"

trayek::Ref<Vant_BusElementAssistant> Vant_BusElementAssistant::_Instance;

TRAYEK_STATIC_RESET(Vant_BusElementAssistant) { Vant_BusElementAssistant::_Instance = nullptr; }

REGISTER_COMPONENT(Vant_BusElementAssistant, trayek::Component)
    .Field("cam", &Vant_BusElementAssistant::cam)
    .Field("camID", &Vant_BusElementAssistant::camID)
    .Field("supirGO", &Vant_BusElementAssistant::supirGO)
    .Field("sceneTilangGO", &Vant_BusElementAssistant::sceneTilangGO);

void Vant_BusElementAssistant::Awake() { _Instance = this; }
