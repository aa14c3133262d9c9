#pragma once
// The countdown labels of the launch sites: whole seconds, minutes " : " seconds.
#include <string>

namespace fl {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4); NaN gives 0
// and values beyond the int range are clamped.
int RoundToInt(float value);

// The seconds left rounded as above and floored at 0, written as minutes, " : ",
// seconds, without leading zeros: 300 -> "5 : 0", 299 -> "4 : 59".
std::string CountdownText(float secondsLeft);

}  // namespace fl
