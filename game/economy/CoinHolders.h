#pragma once
// Names of the figure's two coin stacks: children of the figure that picked-up
// coins fly to and stack on (coincolid finds them by name).
namespace fl::holders {

inline constexpr const char* kSilver = "grisbug";
inline constexpr const char* kGold = "goldbug";

}  // namespace fl::holders
