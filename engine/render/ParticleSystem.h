#pragma once
// Camera-facing particle effects (smoke, sparks, explosions, celebration
// confetti): emission over time and in bursts, simple motion, colour and size
// over each particle's life, and trigger spheres that report particles entering
// them. Stepped by RenderWorld once per frame with the game's deltaTime, with or
// without a window, from its own seeded random stream.
#include <cstdint>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"

namespace fl {

// A value picked uniformly between min and max for every new particle.
struct ParticleRange {
  float min = 0, max = 0;
  ParticleRange() = default;
  ParticleRange(float v) : min(v), max(v) {}
  ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

// Colour keys over a particle's life (time 0 at birth, 1 at death), blended
// linearly; no keys means white.
struct ParticleGradient {
  struct Key {
    float time;
    Color color;
  };
  std::vector<Key> keys;  // sorted by time
  Color Evaluate(float t) const;
};

// A number over a particle's life; no keys means 1.
struct ParticleCurve {
  struct Key {
    float time;
    float value;
  };
  std::vector<Key> keys;  // sorted by time
  float Evaluate(float t) const;
};

// A number of particles emitted at once, `time` seconds into each cycle of the
// system, repeated `cycles` times `interval` seconds apart.
struct ParticleBurst {
  float time = 0;
  int count = 10;
  int cycles = 1;
  float interval = 0.01f;
};

enum class ParticleShape { Sphere, Cone, Box };
enum class ParticleBlend { Alpha, Additive };

// A sphere that reports particles entering it, in world space (or, with `follow`,
// in that transform's space).
struct ParticleTrigger {
  Vector3 center;
  float radius = 1.0f;
  Ref<Transform> follow;
  bool killOnEnter = false;  // a particle that enters dies at once
};

struct Particle {
  Vector3 position;  // world space (local to the emitter when !worldSpace)
  Vector3 velocity;  // units per second, same space
  float age = 0;     // seconds since birth
  float lifetime = 1;
  float startSize = 1;
  Color startColor;
  uint32_t insideTriggers = 0;  // bit i: inside trigger i at the last step
};

class ParticleSystem : public Behaviour {
 public:
  // Main
  float duration = 5.0f;  // seconds of one cycle
  bool looping = true;
  bool playOnAwake = true;  // plays whenever the object becomes active
  float startDelay = 0.0f;
  ParticleRange startLifetime{5.0f};
  ParticleRange startSpeed{5.0f};
  ParticleRange startSize{1.0f};
  Color startColor = Color::white();
  Color startColor2 = Color::white();  // each particle picks between the two
  float gravityModifier = 0.0f;        // times the world's gravity (9.81 down)
  float drag = 0.0f;                   // fraction of velocity lost per second
  bool worldSpace = true;              // false: particles move with the emitter
  int maxParticles = 1000;
  uint32_t randomSeed = 0;  // 0: a fresh seed from fl::Random at each Play

  // Emission
  float rateOverTime = 10.0f;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;

  // Shape (in the emitter's space; cones open along +z)
  ParticleShape shape = ParticleShape::Cone;
  float radius = 1.0f;
  float angle = 25.0f;  // cone half angle, degrees
  Vector3 boxSize{1, 1, 1};

  // Over lifetime
  ParticleGradient colorOverLifetime;
  ParticleCurve sizeOverLifetime;

  // Drawing
  ParticleBlend blend = ParticleBlend::Alpha;
  const Texture2D* texture = nullptr;  // null: a soft round dot

  // Triggers: at most 32.
  std::vector<ParticleTrigger> triggers;
  // (trigger index, particles that entered it this step), once per trigger and step.
  Callback<int, int> onParticleTrigger{"onParticleTrigger"};
  // Once, when a stopped or finished one-shot system has no live particles left.
  Callback<ParticleSystem*> onStopped{"onStopped"};

  // Starts emitting from the beginning of a cycle; no effect while playing.
  void Play();
  // Stops emitting; live particles finish their lives (or vanish with clear).
  void Stop(bool clear = false);
  // Removes every live particle.
  void Clear();
  // Emits `count` particles now, playing or not.
  void Emit(int count);

  // From Play until Stop or, for a one-shot system, until its last particle died.
  bool isPlaying() const { return state_ == State::Playing; }
  bool isEmitting() const { return emitting_; }
  // Not playing and no live particles.
  bool isStopped() const { return state_ == State::Stopped && particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Seconds into the current cycle (after the start delay).
  float time() const { return time_; }

  // Colour and size of a live particle now.
  Color ParticleColor(const Particle& p) const;
  float ParticleSize(const Particle& p) const;

  // One simulation step of `dt` seconds. Returns the callbacks to raise
  // (RenderWorld raises them after stepping every system).
  struct StepEvents {
    bool stopped = false;
    std::vector<std::pair<int, int>> triggered;  // (trigger index, entered count)
  };
  void Step(float dt, StepEvents& events);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class State { Stopped, Playing, Stopping };
  void EmitOne();
  void EmitBursts(float from, float to);
  float NextFloat();  // [0, 1)
  float Pick(ParticleRange r) { return r.min + (r.max - r.min) * NextFloat(); }

  std::vector<Particle> particles_;
  State state_ = State::Stopped;
  bool emitting_ = false;
  bool stopReported_ = true;  // onStopped already raised for this run
  float delayLeft_ = 0;       // start delay still to wait, seconds
  float time_ = 0;
  float emitDebt_ = 0;  // fractional particles owed by rateOverTime
  uint64_t rng_ = 0x9E3779B97F4A7C15ull;
  int slot_ = -1;
};

}  // namespace fl
