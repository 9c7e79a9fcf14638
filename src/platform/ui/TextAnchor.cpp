/*
 * Pairs each anchor with its name in data; the enum's order matters separately, as
 * TextAnchorFraction derives column and row from it (MiddleRight is 5, so column 2 and row 1).
 */
#include "platform/ui/TextAnchor.h"

#include "platform/data/EnumNames.h"

namespace trayek {

REGISTER_ENUM(TextAnchor, {{"UpperLeft", TextAnchor::UpperLeft},
                           {"UpperCenter", TextAnchor::UpperCenter},
                           {"UpperRight", TextAnchor::UpperRight},
                           {"MiddleLeft", TextAnchor::MiddleLeft},
                           {"MiddleCenter", TextAnchor::MiddleCenter},
                           {"MiddleRight", TextAnchor::MiddleRight},
                           {"LowerLeft", TextAnchor::LowerLeft},
                           {"LowerCenter", TextAnchor::LowerCenter},
                           {"LowerRight", TextAnchor::LowerRight}});

}  // namespace trayek
