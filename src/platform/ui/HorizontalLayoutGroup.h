#pragma once
// A row of children from the left, `spacing` apart.
#include "platform/ui/LinearLayoutGroup.h"

namespace trayek {

class HorizontalLayoutGroup : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
};

}  // namespace trayek
