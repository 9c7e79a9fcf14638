/*
 * Awake caches the image and button, the click listener lives only while the component is enabled,
 * and clicks advance an index that wraps over the sprite list.
 */
#include "ui/Vant_UIToggleSprite.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

REGISTER_COMPONENT(Vant_UIToggleSprite, trayek::Component)
    .Field("sprites", &Vant_UIToggleSprite::sprites)
    .Field("canToggle", &Vant_UIToggleSprite::canToggle)
    .Operation("Toggle", &Vant_UIToggleSprite::Toggle);

void Vant_UIToggleSprite::Awake() {
    img = GetComponent<trayek::Image>();
    btn = GetComponent<trayek::Button>();
}

void Vant_UIToggleSprite::OnEnable() {
    if (trayek::Button* b = btn.Get()) b->onClick.AddListener(this, &Vant_UIToggleSprite::Clicked);
}

void Vant_UIToggleSprite::OnDisable() {
    // Only the actions added in code go; those bound in the scene stay.
    if (trayek::Button* b = btn.Get()) b->onClick.RemoveAllListeners();
}

void Vant_UIToggleSprite::Clicked() {
    // The flag gates clicks only; a direct call to Toggle still advances the picture.
    if (canToggle) Toggle();
}

void Vant_UIToggleSprite::Toggle() {
    // An empty list would make the modulo below divide by zero.
    if (sprites.empty()) return;
    // With three sprites the index runs 0, 1, 2, 0.
    index = (index + 1) % static_cast<int>(sprites.size());
    if (trayek::Image* i = img.Get()) i->sprite = sprites[static_cast<size_t>(index)];
}
