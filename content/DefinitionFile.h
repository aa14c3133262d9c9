#pragma once
// Helpers shared by the loaders of content/'s tuning files: reading one file and
// range-checked fields. Every problem is recorded through the AssetReader (file
// and JSON path), so one pass reports them all.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

namespace fl::content {

// Coordinates a definition file may use, in world units either way of the origin:
// a level's row is a few hundred units long, so anything beyond is a typo.
constexpr float kMaxCoordinate = 10000.0f;

// Reads `<content root>/<relativePath>` and hands its root ("$") to `read`.
// True when neither reading nor `read` recorded a problem.
bool ReadDefinitionFile(const std::string& relativePath, AssetErrors* errors,
                        const std::function<void(AssetReader&)>& read);

// Required numbers with a range: the problem names the key and the bound.
float PositiveFloat(AssetReader& r, std::string_view key);     // > 0, finite
float NonNegativeFloat(AssetReader& r, std::string_view key);  // >= 0, finite
float FractionFloat(AssetReader& r, std::string_view key);     // 0 .. 1
int PositiveInt(AssetReader& r, std::string_view key);         // > 0
int NonNegativeInt(AssetReader& r, std::string_view key);      // >= 0
// A required position [x, y, z], finite and within kMaxCoordinate.
Vector3 Position(AssetReader& r, std::string_view key);
// A required "#RRGGBB" colour; `alpha` sets its opacity.
Color HexColour(AssetReader& r, std::string_view key, float alpha = 1.0f);

// Loaded tuning of one file: the loader fills `value` and marks it loaded; a
// builder asking before any loader ran loads the shipped file then (tests that
// build single pieces), logging every problem.
template <class T>
struct Tuning {
  T value{};
  bool loaded = false;
};
void LogProblems(const AssetErrors& errors);

}  // namespace fl::content
