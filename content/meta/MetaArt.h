#pragma once
// Procedural pictures of the meta screens: rank badges, the skin pictures of the
// unlock bar, campaign map state shapes and a few icons the shared atlas lacks.
// Each picture has its own texture for the whole process, drawn the first time its
// pixels are read (Texture2D::Ready).
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace fl::content::meta_art {

// A rank badge: a shield of `color` with `chevrons` chevrons, `bars` bars and
// `stars` stars in white.
const Sprite* RankBadge(const std::string& name, Color color, int chevrons, int bars, int stars);

// The figure's silhouette for the unlock bar: "fill" in the skin's colours (also
// the picture of the unlocked character), "background" in grey, "border" an outline.
enum class SkinPicture { Fill, Background, Border };
const Sprite* SkinSilhouette(const std::string& name, SkinPicture kind, Color body, Color hat, int hatKind);

// A polygon (points in 0..1 of a square picture, y up) filled in white, so an image
// tints it with its colour; named `name` (map code compares sprite names).
const Sprite* ShapeSprite(const std::string& name, const std::vector<Vector2>& polygon, int pixels = 256);

// The outlines of several polygons (same space as ShapeSprite) as white lines
// `thickness` pixels wide.
const Sprite* OutlineSprite(const std::string& name, const std::vector<std::vector<Vector2>>& polygons, float thickness,
                            int pixels = 256);

// Icons: "vibration_on", "vibration_off", "privacy", "rate", "cup", "shop".
const Sprite* Icon(const std::string& name);

}  // namespace fl::content::meta_art
