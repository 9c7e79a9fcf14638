#pragma once
// The local scale axes a flare grows along.
enum class Vant_Axis : int { X = 0, Y = 1, XY = 2 };
