#pragma once
// Owns every tween and sequence and advances them once per frame, after the
// behaviours' Update. Game code uses the Tween and Sequence handles; this is the
// engine side.
//
// Records live in a deque so they keep their address while callbacks create new
// tweens; a killed record is recycled only at the end of a tick, so callbacks in
// flight never see their record reused. Steady-state ticking allocates nothing.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace fl {

class TweenSystem : public EngineModule {
 public:
  static TweenSystem& Get();

  int order() const override { return 0; }
  void OnUpdate(float dt) override;

  // Record layout, shared by Tween.cpp.
  enum class Kind : uint8_t {
    Position,
    LocalPosition,
    Scale,
    Rotation,
    LocalRotation,
    LocalRotateBy,
    PunchScale,
    Float,
    Vector,
    Colour,
    Callback,
    Sequence,
  };
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  struct Item {             // one step of a sequence
    float start = 0;        // seconds from the sequence start
    uint32_t slot = kNone;  // a tween, or kNone for a callback
    uint32_t generation = 0;
    std::function<void()> callback;
  };

  struct Record {
    uint32_t generation = 0;
    bool inUse = false;
    bool killed = false;
    bool playing = true;
    bool started = false;    // start values read
    bool completed = false;  // at its end
    bool unscaled = false;
    bool relative = false;
    bool autoKill = true;
    bool hasTarget = false;  // a freed target removes the tween
    Kind kind = Kind::Float;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;  // -1 forever
    int vibrato = 1;
    int lastLoop = -1;  // pass evaluated last, -1 before the first
    float duration = 0;
    float delay = 0;
    double elapsed = 0;       // seconds played, delay included
    uint32_t parent = kNone;  // owning sequence slot
    Ref<Object> target;
    Vector4 from, to, end;  // start, resolved end and the end as given
    std::function<Vector4()> getter;
    std::function<void(const Vector4&)> setter;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete;
    // Sequences (their `duration` is the length of one pass of the timeline).
    std::vector<Item> items;
    float lastAddedStart = 0;  // where Join puts the next step
    double lastTime = -1;      // sequence time evaluated last; -1 before the first
    bool restartPass = false;  // a new pass began: callbacks fire again from the start
  };

  // Allocation and lookup.
  uint32_t Create(Kind kind, Object* target, float duration);
  Record* Find(uint32_t index, uint32_t generation);  // nullptr when gone
  Record& At(uint32_t slot) { return records_[slot]; }

  // Operations behind the handles.
  void Kill(uint32_t slot, bool complete);
  void Complete(uint32_t slot);
  void Rewind(uint32_t slot, bool play);
  void AddToSequence(uint32_t sequence, uint32_t child, float start);
  int KillTarget(Object* target, bool complete);
  int KillAll(bool complete);
  int ActiveCount() const;
  static float FullDuration(const Record& r);  // delay + passes; one pass for endless loops

 private:
  void Goto(uint32_t slot, double elapsed);
  void ApplyPosition(uint32_t slot, float position);  // eased progress of the current pass
  static Transform* TransformOf(const Record& r);
  void Capture(Record& r);
  void EvaluateSequence(uint32_t slot, double time);
  void Release(uint32_t slot);
  bool Alive(uint32_t slot, uint32_t generation) const;

  std::deque<Record> records_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> roots_;  // tweens not inside a sequence, in creation order
};

}  // namespace fl
