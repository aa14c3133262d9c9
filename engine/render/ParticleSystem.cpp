/*
 * Simulates particles on the CPU from a random stream of its own. Play seeds the stream and resets
 * the cycle clock; each Step then ages and moves the living, emits from the rate and the bursts,
 * tests the trigger spheres and last decides whether the run has ended. New particles can
 * therefore hit a trigger in the step of their birth, but first move in the next one. Step only
 * fills in the events; its caller raises the callbacks. Removal swaps in the last particle, so
 * indices do not survive a step.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/render/RenderWorld.h"

namespace fl {

namespace {
constexpr float kGravity = 9.81f;
}

// The end colours hold before the first key and after the last. Two keys at the same time make a
// hard step: at that time the first one's colour shows, just after it the second's.
Color ParticleGradient::Evaluate(float t) const {
  if (keys.empty()) return Color::white();
  if (t <= keys.front().time) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      float span = b.time - a.time;
      float f = span > 0 ? (t - a.time) / span : 1.0f;
      return a.color + (b.color - a.color) * f;
    }
  }
  return keys.back().color;
}

float ParticleCurve::Evaluate(float t) const {
  if (keys.empty()) return 1.0f;
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      float span = b.time - a.time;
      // With keys (0.2, 1) and (1, 0), t = 0.6 gives f = 0.4 / 0.8 = 0.5 and a value of 0.5.
      float f = span > 0 ? (t - a.time) / span : 1.0f;
      return a.value + (b.value - a.value) * f;
    }
  }
  return keys.back().value;
}

float ParticleSystem::NextFloat() {
  // xorshift64*: small, fast and the same on every platform.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  uint64_t r = rng_ * 0x2545F4914F6CDD1Dull;
  // The top 24 bits fit a float exactly, so the largest result is (2^24 - 1) / 2^24 and 1 is never
  // returned.
  return static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::Play() {
  // A one-shot that has finished emitting still counts as playing until its particles are gone; a
  // system in Stopping restarts and keeps its old particles.
  if (state_ == State::Playing) return;
  uint64_t seed = randomSeed != 0 ? randomSeed : static_cast<uint64_t>(Random::Range(1, INT_MAX));
  rng_ = seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
  // Zero would stay zero through every shift and xor, giving the same number forever.
  if (rng_ == 0) rng_ = 1;
  if (particles_.capacity() < static_cast<size_t>(std::max(0, maxParticles)))
    particles_.reserve(static_cast<size_t>(std::max(0, maxParticles)));
  state_ = State::Playing;
  emitting_ = true;
  stopReported_ = false;
  delayLeft_ = startDelay;
  time_ = 0;
  emitDebt_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) Clear();
  // Even with clear the state goes through Stopping: the next Step with a positive dt finds no
  // particles and reports the stop.
  if (state_ == State::Playing) state_ = State::Stopping;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Vector3 pos, dir;
  switch (shape) {
    case ParticleShape::Sphere: {
      // Uniform in the ball: direction on the sphere, radius by the cube root.
      float z = NextFloat() * 2.0f - 1.0f;
      float a = NextFloat() * 2.0f * Mathf::PI;
      float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
      dir = {s * std::cos(a), s * std::sin(a), z};
      pos = dir * (radius * std::cbrt(NextFloat()));
      break;
    }
    case ParticleShape::Cone: {
      float a = NextFloat() * 2.0f * Mathf::PI;
      // The square root spreads points evenly over the disc: a draw of 0.25 gives r = 0.5, and
      // that inner disc holds a quarter of the area.
      float r = std::sqrt(NextFloat());
      Vector3 radial{std::cos(a) * r, std::sin(a) * r, 0};
      pos = radial * radius;
      float spread = std::tan(Mathf::Clamp(angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
      // The lean grows from axis to rim: with angle 45, a point at r = 1 leaves at 45 degrees and
      // one at the centre straight along z.
      dir = Vector3{radial.x * spread, radial.y * spread, 1.0f}.normalized();
      break;
    }
    case ParticleShape::Box:
      pos = {(NextFloat() - 0.5f) * boxSize.x, (NextFloat() - 0.5f) * boxSize.y, (NextFloat() - 0.5f) * boxSize.z};
      dir = {0, 0, 1};
      break;
  }
  Particle p;
  p.lifetime = std::max(1e-3f, Pick(startLifetime));
  p.startSize = Pick(startSize);
  p.startColor = startColor + (startColor2 - startColor) * NextFloat();
  float speed = Pick(startSpeed);
  if (worldSpace) {
    const Transform* t = transform();
    p.position = t->TransformPoint(pos);
    p.velocity = t->TransformDirection(dir) * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  particles_.push_back(p);
}

void ParticleSystem::EmitBursts(float from, float to) {
  // Bursts whose time lies in [from, to).
  for (const ParticleBurst& b : bursts) {
    for (int c = 0; c < std::max(1, b.cycles); ++c) {
      float t = b.time + static_cast<float>(c) * b.interval;
      if (t >= from && t < to) Emit(b.count);
    }
  }
}

void ParticleSystem::Step(float dt, StepEvents& events) {
  events.stopped = false;
  events.triggered.clear();
  if (dt <= 0) return;

  // Age and move the living.
  Vector3 gravity{0, -kGravity * gravityModifier, 0};
  if (!worldSpace && gravityModifier != 0) gravity = transform()->InverseTransformDirection(gravity);
  // Drag 2 at dt 0.02 keeps 0.96 of the velocity; the clamp stops a long step from reversing it.
  const float keep = drag > 0 ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // i stays put, so the particle moved into this place is handled next.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    ++i;
  }

  // New particles.
  if (emitting_) {
    float step = dt;
    if (delayLeft_ > 0) {
      float used = std::min(delayLeft_, step);
      delayLeft_ -= used;
      step -= used;
    }
    if (step > 0) {
      emitDebt_ += rateOverTime * step;
      int n = static_cast<int>(emitDebt_);
      // The fraction carries over: rate 10 at dt 0.016 owes 0.16 a step, so the seventh step emits
      // one and keeps 0.12.
      emitDebt_ -= static_cast<float>(n);
      const float cycle = std::max(1e-4f, duration);
      float from = time_;
      float to = time_ + step;
      if (to >= cycle && !looping) {
        EmitBursts(from, cycle + 1e-6f);
        Emit(n);
        time_ = cycle;
        emitting_ = false;  // one-shot: stays "playing" until its particles are gone
      } else {
        while (to >= cycle) {
          // With a cycle of 5, time_ at 4.9 and a step of 0.2, bursts in [4.9, 5) fire, then those
          // in [0, 0.1), and time_ becomes 0.1.
          EmitBursts(from, cycle);
          from = 0;
          to -= cycle;
        }
        EmitBursts(from, to);
        Emit(n);
        time_ = to;
      }
    }
  }

  // Triggers.
  const int triggerCount = std::min<int>(static_cast<int>(triggers.size()), 32);
  if (triggerCount > 0 && !particles_.empty()) {
    const Transform* self = transform();
    for (int ti = 0; ti < triggerCount; ++ti) {
      const ParticleTrigger& trig = triggers[static_cast<size_t>(ti)];
      Vector3 c = trig.center;
      if (Transform* f = trig.follow.get()) c = f->TransformPoint(c);
      if (!worldSpace) c = self->InverseTransformPoint(c);
      const float r2 = trig.radius * trig.radius;
      const uint32_t bit = 1u << ti;
      int entered = 0;
      for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        bool inside = (p.position - c).sqrMagnitude() <= r2;
        // Entering means inside now with the bit still clear, so staying inside counts once and
        // leaving re-arms the trigger.
        if (inside && !(p.insideTriggers & bit)) {
          ++entered;
          if (trig.killOnEnter) {
            p = particles_.back();
            particles_.pop_back();
            continue;
          }
        }
        p.insideTriggers = inside ? (p.insideTriggers | bit) : (p.insideTriggers & ~bit);
        ++i;
      }
      if (entered > 0) events.triggered.emplace_back(ti, entered);
    }
  }

  if (!emitting_ && state_ != State::Stopped && particles_.empty()) {
    state_ = State::Stopped;
    if (!stopReported_) {
      stopReported_ = true;
      events.stopped = true;
    }
  }
}

Color ParticleSystem::ParticleColor(const Particle& p) const {
  return p.startColor * colorOverLifetime.Evaluate(p.age / p.lifetime);
}

float ParticleSystem::ParticleSize(const Particle& p) const {
  return p.startSize * sizeOverLifetime.Evaluate(p.age / p.lifetime);
}

void ParticleSystem::OnEnable() {
  if (RenderWorld* w = RenderWorld::Get()) w->particleSystems.Add(this, &slot_);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  if (RenderWorld* w = RenderWorld::Get()) w->particleSystems.Remove(&slot_);
  particles_.clear();
  state_ = State::Stopped;
  emitting_ = false;
  // Disabling ends the run silently: with the state already Stopped, no later Step raises
  // onStopped for it.
  stopReported_ = true;
}

}  // namespace fl
