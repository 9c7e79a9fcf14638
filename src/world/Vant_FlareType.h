#pragma once
// How a flare grows with distance: Positive multiplies its scale, Negative adds to it.
enum class Vant_FlareType : int { Negative = 0, Positive = 1 };
