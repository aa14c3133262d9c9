#pragma once
// Easing curves for tweens: map linear progress in [0, 1] to eased progress.
// Every curve gives exactly 0 at 0 and exactly 1 at 1; Back and Elastic curves
// overshoot in between.
namespace fl {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// Number of curves, for tables and tests.
constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// Eased progress for linear progress `t`; t is clamped to [0, 1].
float EvaluateEase(Ease ease, float t);

}  // namespace fl
