#pragma once
// What a garage buy offer sells; each kind has its price in the lobby.
enum class Vant_eBuyType { SDD = 0, SHD = 1, LIVERY = 2, BUMPER = 3, VELG = 4, KLAKSON = 5, STROBO = 6 };
