#pragma once
// Marks the object that holds the scene's sky.
#include "platform/engine/Component.h"

class Vant_SkyManager : public trayek::Component {};
