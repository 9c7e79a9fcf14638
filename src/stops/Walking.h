#pragma once
// How near a walker (a passenger, a member of a crowd, a policeman) must come to its goal, in
// metres, to stand there.
inline constexpr float kWalkArrived = 0.1f;
