// Cameras and focus: the drag area feeding the look target, the touch-list drag
// reader, the focus shot, the older follow camera, billboards and the background.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/core/LevelManager.h"
#include "game/player/PlayerController.h"
#include "game/presentation/BGScaler.h"
#include "game/presentation/CameraRotateCanvas.h"
#include "game/presentation/FixedTouchField.h"
#include "game/presentation/FocusManager.h"
#include "game/presentation/FocusTarget.h"
#include "game/presentation/LookCameraScript.h"
#include "game/presentation/MoveLookCamTarget.h"
#include "game/presentation/cammov.h"
#include "support/GameFixture.h"

namespace fl::test {
namespace {

using Kind = InputEvent::Kind;

// Exercises the camera helpers through queued pointer events and stepped frames, as the running
// game would. Send puts one event in the input queue, and the next Step lets the components see
// it. CameraTest builds the drag area, look target and look camera, and LookCameraScriptTest adds
// the touch-list reader to that scene. FocusTest has its own scene for timed, manual and gliding
// shots, while the SmallCameraTest cases each build what they need. Whether a camera is live is
// read from its object's active flag.
void Send(Kind kind, int pointer, Vector2 at) {
  InputEvent e;
  e.kind = kind;
  e.pointerId = pointer;
  e.position = at;
  Input::Queue(e);
}

// A level manager with its player, look camera and look target, and a drag area
// over the top half of the screen feeding the target.
class CameraTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Input::Reset();
    RectTransform* canvas = RectTransform::Create("Canvas");
    canvas->gameObject()->AddComponent<Canvas>();
    RectTransform* area = RectTransform::Create("Look Drag Area", canvas->transform());
    area->SetAnchors({0, 0.5f}, {1, 1});
    // With anchors from half height to the top and no size delta, the area fills exactly the top
    // half at any screen size.
    area->SetSizeDelta({0, 0});
    // Fully transparent, yet it gives the pointer something to hit.
    area->gameObject()->AddComponent<Image>()->color = Color(1, 1, 1, 0);
    field = area->gameObject()->AddComponent<FixedTouchField>();

    level = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    player = GameObject::Create("Player")->transform();
    level->playerTransform = player;
    GameObject* lookObj = GameObject::Create("Look Cam");
    level->lookCam = lookObj->AddComponent<VirtualCamera>();
    // Starts inactive, so a test that finds it active knows that a drag switched it on.
    lookObj->SetActive(false);
    GameObject* targetObj = GameObject::Create("Look Cam Target", player);
    mover = targetObj->AddComponent<MoveLookCamTarget>();
    mover->touchField = field;
    mover->SetMovementLimit(150.0f);  // the tile at z 200 of a row spaced 100 apart
    level->lookCamTarget = targetObj->transform();
    targetObj->transform()->SetPosition({0, 0, 200});
    Step();
    screen = Input::screenSize();
  }
  void TearDown() override {
    // Input is static, so fingers still down and queued events would carry over into the next
    // test.
    Input::Reset();
    GameFixture::TearDown();
  }

  // Presses the drag area with `pointer` and moves it by `perFrame` pixels for `frames` frames, then lifts it.
  void Drag(int pointer, Vector2 perFrame, int frames) {
    Vector2 at{screen.x * 0.5f, screen.y * 0.75f};
    // The press gets a frame of its own, so the first move is measured from the press point.
    Send(Kind::PointerDown, pointer, at);
    Step();
    for (int i = 0; i < frames; ++i) {
      at = at + perFrame;
      Send(Kind::PointerMove, pointer, at);
      Step();
    }
    // Lifted where the last move ended, so the lift adds no distance and the total is perFrame
    // times frames.
    Send(Kind::PointerUp, pointer, at);
    Step(2);
  }
  bool lookCamLive() const { return level->lookCam->gameObject()->activeSelf(); }
  Vector3 target() const { return level->lookCamTarget->position(); }

  FixedTouchField* field = nullptr;
  LevelManager* level = nullptr;
  Transform* player = nullptr;
  MoveLookCamTarget* mover = nullptr;
  Vector2 screen;
};

TEST_F(CameraTest, DragsMoveTheLookTargetAgainstTheFingerAndSwitchCamerasAboveAFifthOfAPixel) {
  struct Case {
    Vector2 perFrame;
    bool switches;
  };
  // 0.1 pixels a frame lies below the 0.2 threshold on either axis and 5 lies above it; the last
  // case moves both axes in the negative direction.
  const Case cases[] = {{{0.1f, 0}, false}, {{0, 0.1f}, false}, {{5, 0}, true}, {{0, 5}, true}, {{-5, -5}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.perFrame.x << ", " << c.perFrame.y);
    TearDown();
    SetUp();
    const Vector3 before = target();
    const int frames = 30;
    Drag(-1, c.perFrame, frames);
    EXPECT_EQ(lookCamLive(), c.switches);
    // Right on the screen is -x in the world, up on the screen is -z.
    const Vector3 moved = target() - before;
    // The target moves by pixels times frame time: at 60 frames a second, 5 pixels over 30 frames
    // give 5 * 30 / 60 = 2.5 units. The small drags move it as well, though they do not switch
    // cameras.
    const float dt = frameStep;
    EXPECT_NEAR(moved.x, -c.perFrame.x * frames * dt, 1e-3f);
    EXPECT_NEAR(moved.z, -c.perFrame.y * frames * dt, 1e-3f);
    EXPECT_FLOAT_EQ(moved.y, 0.0f);
  }
}

TEST_F(CameraTest, TheLookTargetStaysOnTheCurrentTile) {
  // At 60 frames a second this asks for about 667 units on each axis, far beyond the tile, so only
  // the limits decide where the target stops.
  Drag(-1, {4000, 4000}, 10);  // far right and up
  EXPECT_EQ(target(), Vector3(-45, 0, 150));
  Drag(-1, {-4000, -4000}, 10);
  // The opposite corner: together the two drags show a range of 45 either side of x 0 and 50
  // either side of z 200.
  EXPECT_EQ(target(), Vector3(45, 0, 250));
}

TEST_F(CameraTest, TheFingerThatPressedIsFollowedWhateverItsPlaceInTheTouchList) {
  // Finger 0 holds the lower half (the stick's side); finger 2 drags the area, so
  // the touch list holds fingers 0 and 2 and has no place 2.
  Vector2 stick{screen.x * 0.5f, screen.y * 0.2f};
  Send(Kind::PointerDown, 0, stick);
  Step();
  Vector2 at{screen.x * 0.5f, screen.y * 0.75f};
  Send(Kind::PointerDown, 2, at);
  Step();
  ASSERT_TRUE(field->Pressed);
  EXPECT_EQ(field->PointerId, 2);
  // Both fingers move in the same frame by different amounts, so reading the wrong one would give
  // (3, 0) instead of (7, -2).
  stick = stick + Vector2{3, 0};
  at = at + Vector2{7, -2};
  Send(Kind::PointerMove, 0, stick);
  Send(Kind::PointerMove, 2, at);
  Step();
  EXPECT_EQ(field->TouchDist, Vector2(7, -2));
  // With finger 0 gone, finger 2 takes another place in the touch list; the field must still find
  // it by id.
  Send(Kind::PointerUp, 0, stick);
  Step(2);
  at = at + Vector2{-4, 0};
  Send(Kind::PointerMove, 2, at);
  Step();
  EXPECT_EQ(field->TouchDist, Vector2(-4, 0));
  // A frame without a move must read zero: TouchDist is the distance of one frame, not a running
  // total.
  Step();
  EXPECT_EQ(field->TouchDist, Vector2(0, 0));
  Send(Kind::PointerUp, 2, at);
  Step();
  EXPECT_FALSE(field->Pressed);
}

TEST_F(CameraTest, TheStickHandsTheViewBack) {
  Drag(-1, {6, 0}, 10);
  ASSERT_TRUE(lookCamLive());
  // While the look camera is live the target has no parent, so a walking figure does not drag it
  // along.
  ASSERT_EQ(level->lookCamTarget->parent(), nullptr);
  level->SetLookCamera(false);  // what the figure does when the stick moves
  EXPECT_FALSE(lookCamLive());
  EXPECT_EQ(level->lookCamTarget->parent(), player);
  // Handing back also puts the target on the player, so the next look starts from there and not
  // from the old spot.
  EXPECT_EQ(target(), player->position());
}

class FocusTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    level = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    level->playerTransform = GameObject::Create("Player")->transform();
    level->playerTransform->SetPosition({0, 0, -30});
    focus = GameObject::Create("FocusManager")->AddComponent<FocusManager>();
    GameObject* t = GameObject::Create("Focus Target");
    mover = t->AddComponent<FocusTarget>();
    GameObject* camObj = GameObject::Create("Focus Cam");
    cam = camObj->AddComponent<VirtualCamera>();
    // Offset and lens are set before the first frame; the later tests expect the manager to return
    // to exactly these values.
    cam->followOffset = {-9, 19, -17};
    cam->lens.fieldOfView = 45;
    camObj->SetActive(false);
    focus->targetObject = t->transform();
    focus->focusCam = camObj->transform();
    spot = GameObject::Create("Spot")->transform();
    // Seen from the figure at (0, 0, -30) this is 10 across and 50 ahead, or sqrt(2600) = 50.99
    // units away.
    spot->SetPosition({10, 0, 20});
    Step();
  }
  bool showing() const { return cam->gameObject()->activeSelf(); }

  LevelManager* level = nullptr;
  FocusManager* focus = nullptr;
  FocusTarget* mover = nullptr;
  VirtualCamera* cam = nullptr;
  Transform* spot = nullptr;
};

TEST_F(FocusTest, AnAutomaticShotClosesAfterItsDurationAndANewShotRestartsTheTimer) {
  focus->SetFocus(spot, 3.0f, false, false);
  EXPECT_TRUE(showing());
  EXPECT_EQ(mover->transform()->position(), spot->position()) << "placed at once";
  StepSeconds(2.0f);
  // The first shot would close at 3 s. Restarted at 2 s, the close moves to 5 s, so the camera
  // still shows at 4.9 s and is gone at 5.1 s.
  focus->SetFocus(spot, 3.0f, false, false);
  StepSeconds(2.9f);
  EXPECT_TRUE(showing()) << "the first shot's close was cancelled";
  StepSeconds(0.2f);
  EXPECT_FALSE(showing());
}

TEST_F(FocusTest, AManualShotStaysUntilItIsClosedAndCancelsAPendingClose) {
  focus->SetFocus(spot, 3.0f, false, false);
  StepSeconds(1.0f);
  // The third argument makes the shot manual. The 3 s passed with it must have no effect, and the
  // close still pending from the first shot must not fire.
  focus->SetFocus(spot, 3.0f, true, false);
  StepSeconds(10.0f);
  EXPECT_TRUE(showing());
  // Takes effect without a frame in between.
  focus->DeactivateFocusCam();
  EXPECT_FALSE(showing());
}

TEST_F(FocusTest, TheTutorialLensIsSetByHandAndEveryShotStartsFromTheInitialLens) {
  focus->SetFocus(spot, 3.0f, true, false);
  focus->FocusCam(50.0f, {-14.0f, 28.4f, -25.0f}, true);
  EXPECT_FLOAT_EQ(cam->lens.fieldOfView, 50.0f);
  EXPECT_EQ(cam->followOffset, Vector3(-14.0f, 28.4f, -25.0f));
  // A new shot must not inherit the tutorial's lens or offset from the one before.
  focus->SetFocus(spot, 3.0f, false, false);
  EXPECT_FLOAT_EQ(cam->lens.fieldOfView, 45.0f);
  EXPECT_EQ(cam->followOffset, Vector3(-9, 19, -17));
  focus->FocusCam(50.0f, {1, 2, 3}, true);
  // With false the values passed in are ignored and the initial ones come back, so zero never
  // reaches the lens.
  focus->FocusCam(0, {}, false);
  EXPECT_EQ(cam->followOffset, Vector3(-9, 19, -17));
  // The stored initial value must outlive the changes above, or later resets would restore the
  // wrong lens.
  EXPECT_FLOAT_EQ(focus->initialFOV, 45.0f);
}

TEST_F(FocusTest, AGradualShotStartsAtTheFigureAndGlidesAtItsSpeed) {
  focus->SetFocus(spot, 5.0f, false, true);
  EXPECT_EQ(mover->transform()->position(), level->playerTransform->position());
  EXPECT_TRUE(mover->startMoving);
  StepSeconds(1.0f);
  const float travelled = Vector3::Distance(mover->transform()->position(), level->playerTransform->position());
  // One second at 20 units a second; the margin allows for a frame more or less.
  EXPECT_NEAR(travelled, 20.0f, 0.5f);
  // At that speed the trip takes about 2.55 s, so 3 s in all is enough to arrive and stop.
  StepSeconds(2.0f);  // 50.99 units in all
  EXPECT_LT(Vector3::Distance(mover->transform()->position(), spot->position()), 0.1f);
  EXPECT_FALSE(mover->startMoving);
}

// The touch-list drag reader: which fingers it tracks and what they move.
class LookCameraScriptTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    movable = GameObject::Create("Movable")->transform();
    reader = GameObject::Create("Look Reader")->AddComponent<LookCameraScript>();
    // Assigned before the reader's first frame.
    reader->movableObject = movable;
    Step();
  }
  Vector2 Low(float x) const { return {x, screen.y * 0.2f}; }  // off the UI (the drag area is the top half)

  Transform* movable = nullptr;
  LookCameraScript* reader = nullptr;
};

TEST_F(LookCameraScriptTest, EachEndingFingerForgetsItsOwnId) {
  // Both lifting orders are needed: code that dropped a fixed entry of the list would still pass
  // one of them.
  for (int firstUp : {0, 1}) {
    SCOPED_TRACE(firstUp);
    reader->_availableTouchesId.clear();
    Send(Kind::PointerDown, 0, Low(100));
    Send(Kind::PointerDown, 1, Low(300));
    Step();
    EXPECT_EQ(reader->_availableTouchesId, (std::vector<std::string>{"0", "1"}));
    EXPECT_TRUE(lookCamLive());
    Send(Kind::PointerUp, firstUp, Low(firstUp ? 300 : 100));
    Step(2);
    EXPECT_EQ(reader->_availableTouchesId, (std::vector<std::string>{std::to_string(1 - firstUp)}));
    // The finger still down moves the object; the lifted one is gone.
    const Vector3 before = movable->position();
    // The remaining finger moves 30 pixels to the right, from 100 to 130 or from 300 to 330.
    Send(Kind::PointerMove, 1 - firstUp, Low(firstUp ? 130 : 330));
    Step();
    // The object goes against the finger, by pixels times frame time: at 60 frames a second, -30 /
    // 60 = -0.5.
    EXPECT_NEAR(movable->position().x - before.x, -30 * frameStep, 1e-4f);
    Send(Kind::PointerUp, 1 - firstUp, Low(firstUp ? 130 : 330));
    Step(2);
    EXPECT_TRUE(reader->_availableTouchesId.empty());
  }
}

TEST_F(LookCameraScriptTest, AFingerThatBeganOverTheUIIsNotTracked) {
  Log::BeginCapture();
  Send(Kind::PointerDown, 0, {screen.x * 0.5f, screen.y * 0.75f});  // on the drag area's image
  Step();
  EXPECT_FALSE(Log::CapturedContains("StartedValidTouch"));
  EXPECT_TRUE(reader->_availableTouchesId.empty());
  // Finger 0 is still down on the drag area, so the check must be made for each finger and not for
  // the screen as a whole.
  Send(Kind::PointerDown, 1, Low(200));
  Step();
  EXPECT_TRUE(Log::CapturedContains("StartedValidTouch"));
  Log::EndCapture();
  EXPECT_EQ(reader->_availableTouchesId, (std::vector<std::string>{"1"}));
}

// Adds no set-up of its own; the tests below share only the base fixture.
class SmallCameraTest : public GameFixture {};

// Counts the physics steps of the frames it lives through.
class StepCounter : public Behaviour {
 public:
  int steps = 0;

 protected:
  // Physics steps need not match frames one to one, so a test that depends on them has to count
  // them.
  void FixedUpdate() override { ++steps; }
};

TEST_F(SmallCameraTest, ALabelWithOnlyBillboardYTurnsAboutTheVerticalAxis) {
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->AddComponent<Camera>();
  // Pitched as well as turned, so a label that copied the whole rotation would show 40 degrees
  // about x.
  camObj->transform()->SetRotation(Quaternion::Euler(40, 30, 0));
  GameObject* holder = GameObject::Create("Unit");
  holder->transform()->SetPosition({5, 0, 5});
  GameObject* label = GameObject::Create("Label", holder->transform());
  label->transform()->SetLocalPosition({0, 3, 0});
  auto* billboard = label->AddComponent<CameraRotateCanvas>();
  billboard->BillboardX = billboard->BillboardZ = false;
  Step(2);
  const Vector3 e = label->transform()->eulerAngles();
  EXPECT_NEAR(e.x, 0, 1e-3f);
  EXPECT_NEAR(e.y, 30, 1e-3f);
  EXPECT_NEAR(e.z, 0, 1e-3f);
  EXPECT_EQ(label->transform()->localPosition(), Vector3(0, 3, 0));

  billboard->BillboardX = billboard->BillboardZ = true;
  // The offset runs along the camera's forward direction from the label's resting place, (5, 0, 5)
  // plus (0, 3, 0).
  billboard->OffsetToCamera = 2;
  Step();
  EXPECT_EQ(label->transform()->forward(), camObj->transform()->forward());
  EXPECT_EQ(label->transform()->position(), Vector3(5, 3, 5) + camObj->transform()->forward() * 2.0f);
}

TEST_F(SmallCameraTest, TheBackgroundFollowsTheShapeAndASquareIsLandscape) {
  RectTransform* canvas = RectTransform::Create("Canvas");
  canvas->gameObject()->AddComponent<Canvas>();
  RectTransform* rt = RectTransform::Create("Scaler", canvas->transform());
  auto* img = rt->gameObject()->AddComponent<Image>();
  auto* bg = rt->gameObject()->AddComponent<BGScaler>();
  bg->Scaler_Img_RT = rt;
  bg->backgroundImage = img;
  bg->potraitBg = UISprites::Get("panel");
  bg->landscapeBg = UISprites::Get("pill");
  struct Case {
    Vector2 size;
    const char* orientation;
  };
  // The square is the boundary: portrait needs a height strictly greater than the width.
  for (const Case& c : {Case{{1080, 1920}, "P"}, Case{{1920, 1080}, "L"}, Case{{600, 600}, "L"}}) {
    rt->SetSizeDelta(c.size);
    Step();
    EXPECT_EQ(bg->Current_Orientation, c.orientation);
    EXPECT_EQ(img->sprite, std::string(c.orientation) == "P" ? bg->potraitBg : bg->landscapeBg);
  }
}

TEST_F(SmallCameraTest, TheOlderFollowCameraKeepsItsOffsetAndClosesAShareOfTheGapEachStep) {
  GameObject* figure = GameObject::Create("Player");
  figure->AddComponent<PlayerController>();
  GameObject* camObj = GameObject::Create("Older Camera");
  // The figure stands at the origin, so this position is also the offset the camera has to keep.
  camObj->transform()->SetPosition({0, 10, -10});
  auto* follow = camObj->AddComponent<cammov>();
  follow->speed = 5;
  Step();
  EXPECT_EQ(follow->v, Vector3(0, 10, -10));
  figure->transform()->SetPosition({10, 0, 0});
  // Both are taken after the figure has jumped and before any further step, so the count covers
  // exactly the steps that close the gap.
  const Vector3 before = camObj->transform()->position();
  auto* counter = GameObject::Create("Counter")->AddComponent<StepCounter>();
  StepSeconds(0.5f);
  // Half a second holds about 25 steps of 0.02 s; far fewer would make the comparison below say
  // little.
  ASSERT_GT(counter->steps, 20);
  // Each step keeps 90 % of the gap (5 per second over 0.02 s steps).
  const Vector3 goal(10, 10, -10);
  // The gap starts at 10 units along x. After 25 steps 0.9^25, or about 0.07 of it, is left, which
  // puts the camera near x 9.28.
  const Vector3 expected = goal + (before - goal) * std::pow(0.9f, static_cast<float>(counter->steps));
  EXPECT_LT(Vector3::Distance(camObj->transform()->position(), expected), 1e-3f);
}

}  // namespace
}  // namespace fl::test
