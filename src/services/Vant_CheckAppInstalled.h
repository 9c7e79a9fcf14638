#pragma once
// Whether another app is installed on the device. This platform cannot see other apps, so it
// answers true for every identifier, as the device check does where it cannot tell: a promotion
// for an app is then never shown.
#include <string_view>

class Vant_CheckAppInstalled {
public:
    static bool IsAppInstalled(std::string_view bundleID);
};
