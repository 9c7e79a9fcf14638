#pragma once
// One entry of a garage catalogue list: its button, its face (a label, a picture or a small view of
// a mesh), the lock mark shown until the item is free or owned, and its outline element.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/render/MeshFilter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class Vant_OutlineElement;

class Vant_AccesoryButton : public trayek::Component {
public:
    trayek::Ref<trayek::Button> btn;
    trayek::Ref<trayek::Text> label;
    trayek::Ref<trayek::Image> img;
    trayek::Ref<Vant_OutlineElement> outlineElement;
    trayek::Ref<trayek::GameObject> lockGO;
    trayek::Ref<trayek::MeshFilter> meshFilter;
};
