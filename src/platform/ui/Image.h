#pragma once
// A picture on its object's rectangle, tinted by its colour. A filled image shows only a fraction
// of itself (gauges, loading bars): from one edge, or swept around its centre.
#include "platform/data/AssetRef.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIRect.h"

#include <vector>

namespace trayek {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin values per method.
    enum OriginHorizontal { Left = 0, Right = 1 };
    enum OriginVertical { Bottom = 0, Top = 1 };
    enum Origin360 { Origin360Bottom = 0, Origin360Right = 1, Origin360Top = 2, Origin360Left = 3 };

    AssetRef sprite;  // the picture under content/; none draws a plain tinted rectangle
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // The shown fraction, always within [0, 1].
    float fillAmount() const;
    void SetFillAmount(float amount);

    // The outline to draw inside `screenRect` (screen pixels, y down), as a triangle fan: the
    // first point and each following pair form a triangle. Empty when nothing shows.
    void GetFillShape(const UIRect& screenRect, std::vector<glm::vec2>& fan) const;
    // The largest rectangle of the sprite's proportions centred in `rect`.
    static UIRect AspectFit(const UIRect& rect, glm::vec2 spriteSize);

    struct Fields;

private:
    float fillAmount_ = 1;
};

}  // namespace trayek
