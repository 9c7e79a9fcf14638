#pragma once
// The garage catalogue an outline element belongs to: one selection outline per catalogue.
enum class Vant_eGroupOutline {
    NONE = 0,
    LIVERY = 1,
    VELG = 2,
    KLAKSON = 3,
    HOONKA = 4,
    FBUMPER = 5,
    RBUMPER = 6,
    STROBO = 7
};
