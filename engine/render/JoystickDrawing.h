#pragma once
// How the on-screen stick looks: a translucent base disc with a ring and a knob,
// drawn untextured into a 2D list.
namespace fl {

class DrawList2D;
class Joystick;

// Draws `stick` into `list`: nothing while it is hidden, or floating and not held.
void DrawJoystick(const Joystick& stick, DrawList2D& list);
// Draws `stick` into the frame's 2D list (the renderer installs this as JoystickSystem::draw).
void DrawJoystickToFrame(const Joystick& stick);

}  // namespace fl
