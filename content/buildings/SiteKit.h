#pragma once
// Pieces shared by the special-building builders: their physics layers, hold
// pads with a progress ring, floating labels and burst effects.
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace fl {
class GameObject;
class Material;
class NukeTrigger;
class Text;
class Transform;
}  // namespace fl

namespace fl::content::site {

constexpr int kMissileLayer = 14;       // "Missile": meets nothing
constexpr int kDroneSensorLayer = 15;   // "DroneSensor": meets only "enem"
constexpr int kPowerupFieldLayer = 16;  // "PowerupField": meets only "army"

// Names the layers above and sets what they meet.
void RegisterLayers();

// Models are merged from coloured parts and drawn with a white material.
std::shared_ptr<Material> PlainMaterial();

// A square hold pad (side `size`) at `localPosition` under `parent`, inactive,
// with its trigger box and a NukeTrigger (a StorageBoxTrigger when `storage`)
// whose fill ring floats over it; `holdSeconds` is the standing time.
GameObject* MakeHoldPad(Transform* parent, const std::string& name, Vector3 localPosition, float size, Color color,
                        float holdSeconds, bool storage = false);

// A world label floating at `localPosition`, the same size on screen anywhere.
Text* MakeLabel(Transform* parent, const std::string& name, Vector3 localPosition, const std::string& text,
                float fontSize = 84, Color pill = Color(0, 0, 0, 0.5f));

// A one-shot particle burst that removes its object when done.
void BuildBurst(GameObject* root, Color color, Color color2, int count, float speed, float size, float life,
                float radius, bool additive);

}  // namespace fl::content::site
