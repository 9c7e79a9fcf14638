/*
 * Ignores the identifier and answers true without asking the system.
 */
#include "services/Vant_CheckAppInstalled.h"

bool Vant_CheckAppInstalled::IsAppInstalled(std::string_view) { return true; }
