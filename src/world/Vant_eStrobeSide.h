#pragma once
// Which side of the bus a strobe key frame lights: the first half of the decals is the left side.
enum class Vant_eStrobeSide : int { ALL = 0, LEFT = 1, RIGHT = 2 };
