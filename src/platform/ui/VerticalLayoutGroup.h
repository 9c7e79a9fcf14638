#pragma once
// A column of children from the top down, `spacing` apart.
#include "platform/ui/LinearLayoutGroup.h"

namespace trayek {

class VerticalLayoutGroup : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(1) {}
};

}  // namespace trayek
