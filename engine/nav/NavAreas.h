#pragma once
// Area ids and polygon flags the navigation mesh is built with.

namespace fl {

inline constexpr unsigned char kNavAreaGround = 0;
inline constexpr unsigned short kNavFlagWalk = 1;

}  // namespace fl
