/*
 * Builds the widget trees of the meta screens, from the HUD extras and win screen parts to the
 * map, skin shop, settings and debug panels, and wires them to the game scripts that run them. A
 * builder creates its rectangles, images and buttons under a given parent, adds the script and
 * stores the widgets in the script's fields; clicks and animation events then call back into that
 * script. Handlers that reach a script or panel capture a Ref and resolve it on each call, so they
 * do nothing once the target is gone. The map builders copy from Map() while building, so the meta
 * content has to be loaded first.
 */
#include "content/meta/MetaScreens.h"

#include "content/art/Models.h"
#include "content/meta/MetaArt.h"
#include "content/meta/MetaContent.h"
#include "content/ui/UiKit.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/core/Prefab.h"
#include "engine/render/MeshFactory.h"
#include "engine/tween/TweenPlayer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/meta/AfterGameMapScript.h"
#include "game/meta/MapParent.h"
#include "game/meta/MapProgression.h"
#include "game/meta/MapsStateScript.h"
#include "game/meta/PlayerRankManager.h"
#include "game/meta/PlayerSkinShop.h"
#include "game/meta/PlayerUnlockUI.h"
#include "game/meta/RankIndicatorScript.h"
#include "game/meta/RankUPUI.h"
#include "game/ui/DebugSlilderScript.h"
#include "game/ui/LevelProgressBar.h"
#include "game/ui/ObjectiveUI.h"
#include "game/ui/SettingPanel.h"
#include "game/ui/WinUIScript.h"

namespace fl::content {

using namespace fl::ui;

namespace {


// An animator over `model` that plays `clip` once in real time, so a paused game
// does not stop the panels.
Animator* AddPanelAnimator(GameObject* holder, Transform* model, std::shared_ptr<AnimationClip> clip) {
  // The controller has a single state holding the clip. Events placed in the clip reach the game
  // only through handlers that the caller adds to the returned animator, under the same event
  // name.
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState("Show", std::move(clip));
  // The animator lives on `holder` but moves `model`, and the two may differ: on the win screen it
  // sits on the screen object and scales the rank widget.
  auto* animator = holder->AddComponent<Animator>();
  animator->updateMode = AnimatorUpdateMode::UnscaledTime;
  animator->SetRuntimeAnimatorController(controller);
  animator->SetModel(model);
  return animator;
}

// A square picture slot for a rank badge. The "circle" given to MakeImage is dropped at once, so
// the slot has no sprite until the script that receives the image sets one. Keeping the aspect
// stops a sprite that is not square from being stretched, and with raycasts off the badge does not
// catch presses.
Image* MakeBadge(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, float size) {
  Image* img = MakeImage(name, parent, Place::At(anchor, pos, {size, size}), "circle", Color::white());
  img->sprite = nullptr;
  img->preserveAspect = true;
  img->raycastTarget = false;
  return img;
}

// A marker of the progress bar: an icon on a white disc, from the atlas or the meta art.
const Prefab* MarkerTemplate(const char* id, const Sprite* icon, Color disc, Color tint) {
  // A template is made once per id. A later call with the same id gets the first template back and
  // its icon, disc and tint are ignored, so a different look needs an id of its own.
  if (const Prefab* p = PrefabRegistry::Find(id)) return p;
  return PrefabRegistry::Register(
      id,
      Prefab{
          id, [icon, disc, tint](GameObject* root) {
            root->SetLayer(kUiLayer);
            auto* rt = root->AddComponent<RectTransform>();
            rt->SetSizeDelta({64, 64});
            auto* back = root->AddComponent<Image>();
            back->sprite = UISprites::Get("circle");
            back->color = disc;
            back->raycastTarget = false;
            // The icon's anchors span the whole disc and its size is given as a difference: 64 -
            // 22 leaves a picture of 42 by 42, with the white or gold disc showing around it.
            Image* ic = MakeImage("Icon", root->transform(), Place{{0, 0}, {1, 1}, {0, 0}, {-22, -22}}, "pixel", tint);
            ic->sprite = icon;
            ic->raycastTarget = false;
          }});
}

// The campaign map: the red country and one state per level, each hidden until
// reached, with its blue and white looks for MapsStateScript.
RectTransform* BuildMap(Transform* parent, const std::string& name, Vector2 centre, float size) {
  // The map's objects copy names, shapes and colours from the loaded content here, so a map loaded
  // afterwards does not change a screen that is already built.
  const CampaignMap& map = Map();
  RectTransform* root = MakeRect(name, parent, Place::At({0.5f, 0.5f}, centre, {size, size}));
  // The sea is a sibling of the map root, not a child, so the root holds just the country, the
  // states and the borders. It is 30 larger than the map: a map of 560 gets a sea of 590, a rim of
  // 15 on each side.
  Image* sea = MakeImage(name + " Sea", parent, Place::At({0.5f, 0.5f}, centre, {size + 30, size + 30}), "panel",
                         Color::Hex(0xD6E9F8));
  sea->raycastTarget = false;
  // Later siblings are drawn on top, and the sea was created after the root. Taking over the
  // root's index moves it in front of the root in the list and so behind it in the picture.
  sea->transform()->SetSiblingIndex(root->transform()->GetSiblingIndex());
  Image* country = MakeImage(map.countryName, root->transform(), Place::Fill(), "pixel", map.countryColor);
  // Country and states all fill the same square, and their outlines are given in 0..1 of that
  // square, so the shapes line up without a position for each state.
  country->sprite = meta_art::ShapeSprite(map.countryName, map.countryOutline);
  country->raycastTarget = false;
  for (const MapState& st : map.states) {
    // The object and its sprite both carry the state's name, which is also the name of the level
    // it stands for. The name is therefore a key, not just a label for the hierarchy.
    Image* state = MakeImage(st.name, root->transform(), Place::Fill(), "pixel", Color::Hex(0xF2F2F7));
    state->sprite = meta_art::ShapeSprite(st.name, st.outline);
    state->raycastTarget = false;
    auto* look = state->gameObject()->AddComponent<MapsStateScript>();
    // Both looks reuse the state's sprite and differ only in tint. As children of the state they
    // can be seen only while the state object itself is active.
    Image* blue = MakeImage("Blue", state->transform(), Place::Fill(), "pixel", map.capturedColor);
    blue->sprite = state->sprite;
    blue->raycastTarget = false;
    Image* white = MakeImage("White", state->transform(), Place::Fill(), "pixel", Color::white());
    white->sprite = state->sprite;
    white->raycastTarget = false;
    look->blueState = blue;
    look->whiteState = white;
    // The looks are switched off in their own right, not just through the hidden parent, so
    // activating the state object alone does not bring them up with it.
    blue->gameObject()->SetActive(false);
    white->gameObject()->SetActive(false);
    state->gameObject()->SetActive(false);
  }
  // Thin borders between the states over everything, reached or not.
  std::vector<std::vector<Vector2>> outlines;
  for (const MapState& st : map.states) outlines.push_back(st.outline);
  outlines.push_back(map.countryOutline);
  Image* borders =
      MakeImage(map.countryName + " Borders", root->transform(), Place::Fill(), "pixel", Color(1, 1, 1, 0.85f));
  // The 3 is measured in pixels of the picture, which is 256 wide by default. On a map of size 560
  // the lines therefore appear about 6.6 units wide (3 * 560 / 256).
  borders->sprite = meta_art::OutlineSprite(map.countryName, outlines, 3.0f);
  borders->raycastTarget = false;
  return root;
}

}  // namespace

// Builds a bar that only displays a value: it is not interactable and neither image takes presses.
// The track object carries the Slider and the fill is its child. The value starts at 0 and the
// range stays at the Slider's defaults until a caller sets minValue and maxValue. BuildDebugPanel
// turns input back on for the bars that are dragged by hand.
Slider* MakeProgressSlider(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                           Color fill) {
  Image* track = MakeImage(name, parent, Place::At(anchor, pos, size), "progress_bg", Color::Hex(0xE5E5EA));
  track->raycastTarget = false;
  Image* bar = MakeImage(name + " Fill", track->transform(), Place::Fill(), "progress_fill", fill);
  bar->raycastTarget = false;
  auto* slider = track->gameObject()->AddComponent<Slider>();
  slider->fillRect = bar->rectTransform();
  slider->interactable = false;
  slider->SetValueWithoutNotify(0);
  return slider;
}

// `winPanel` is the parent of the widget, while `winScreen` is the object that carries
// WinUIScript. If that script is absent the widget is still built, but it gets no animation and
// nothing here starts its slider.
void AddRankWidget(Transform* winPanel, GameObject* winScreen) {
  RectTransform* widget = MakeRect("Rank Indicator", winPanel, Place::At({0.5f, 1}, {0, -400}, {760, 180}));
  auto* indicator = widget->gameObject()->AddComponent<RankIndicatorScript>();
  indicator->sliderSpeed = 1.2f;
  Image* current = MakeBadge("Rank Badge", widget->transform(), {0, 0.5f}, {70, 0}, 150);
  indicator->rankImage = current;
  indicator->rankSlider =
      MakeProgressSlider("Rank Slider", widget->transform(), {0.5f, 0.5f}, {0, -10}, {400, 48}, palette::kGold);
  MakeText("Rank Label", widget->transform(), Place::At({0.5f, 0.5f}, {0, 50}, {400, 60}), "RANK PROGRESS", 38,
           palette::kSecondary, TextAnchor::MiddleCenter, true);
  RectTransform* next = MakeRect("Next Rank", widget->transform(), Place::At({1, 0.5f}, {-70, 0}, {150, 150}));
  // The script gets the holder as well as the image inside it; switching the holder off takes the
  // badge with it.
  indicator->nextRankObject = next->gameObject();
  indicator->nextRankImage = MakeBadge("Next Rank Badge", next->transform(), {0.5f, 0.5f}, {0, 0}, 150);
  if (auto* win = winScreen->GetComponent<WinUIScript>()) {
    win->rankIndicator = widget->gameObject();
    // The win screen's animation: the widget pops in, then its slider starts filling.
    auto clip = ProceduralClips::ScaleIn("", 0.4f);
    // The pop is given 0.4 s and the event is placed at 0.5 s, so the slider starts after the
    // widget has finished growing. The length of 0.6 s keeps the event inside the clip; a length
    // below 0.5 would cut it off.
    clip->loop = false;
    clip->length = 0.6f;
    clip->AddEvent(0.5f, "ActivateRankSlider");
    Animator* animator = AddPanelAnimator(winScreen, widget->transform(), clip);
    Ref<WinUIScript> winRef = win;
    animator->AddEventHandler("ActivateRankSlider", [winRef] {
      if (WinUIScript* w = winRef.get()) w->ActivateRankSlider();
    });
  }
}

// Builds the card that shows the old badge, the new badge, the rank's name and the coin reward.
// Badges and name start empty and the reward at "+0", ready for RankUPUI to fill. The root is
// returned still inactive, and it should be activated only when the rank-up is really to be shown,
// because enabling it has effects beyond the display.
GameObject* BuildRankUpPanel(Transform* canvas) {
  RectTransform* holder = MakeRect("Rank Up Panel", canvas, Place::Fill());
  GameObject* root = holder->gameObject();
  // Off before its component exists: each enable grants the won level's points.
  root->SetActive(false);
  // The dim is created before the card, so the card is drawn over it.
  MakeImage("Rank Up Dim", holder->transform(), Place::Fill(), "pixel", ui::palette::kDim);
  Image* panel = MakePanel("Rank Up Card", holder->transform(), Place::At({0.5f, 0.5f}, {0, 0}, {860, 1000}));
  Transform* p = panel->transform();
  auto* ui = root->AddComponent<RankUPUI>();
  MakeText("Title", p, Place::At({0.5f, 1}, {0, -110}, {760, 130}), "RANK UP!", 92, palette::kGo,
           TextAnchor::MiddleCenter, true);
  ui->oldRankImage = MakeBadge("Old Rank Badge", p, {0.5f, 0.5f}, {-230, 160}, 190);
  MakeImage("Rank Arrow", p, Place::At({0.5f, 0.5f}, {0, 160}, {110, 110}), "icon_arrow", palette::kSecondary)
      ->raycastTarget = false;
  // The new badge sits in a holder of its own: the animation scales the holder, while RankUPUI
  // only has to deal with the image.
  RectTransform* newHolder = MakeRect("New Rank", p, Place::At({0.5f, 0.5f}, {230, 160}, {260, 260}));
  ui->newRankImage = MakeBadge("New Rank Badge", newHolder->transform(), {0.5f, 0.5f}, {0, 0}, 260);
  ui->currentRankName = MakeText("Rank Name", p, Place::At({0.5f, 0.5f}, {0, -40}, {760, 110}), "", 80,
                                 palette::kAllyDark, TextAnchor::MiddleCenter, true);
  Image* reward = MakeImage("Reward Pill", p, Place::At({0.5f, 0.5f}, {0, -180}, {360, 110}), "pill", palette::kGold);
  reward->raycastTarget = false;
  MakeImage("Reward Coin", reward->transform(), Place{{0, 0.5f}, {0, 0.5f}, {60, 0}, {80, 80}, {0.5f, 0.5f}},
            "coin_gold", Color::white())
      ->raycastTarget = false;
  // The text spans the pill less 100 units: 360 - 100 leaves 260 for the number, which keeps room
  // for the coin of 80.
  ui->rewardText = MakeText("Reward", reward->transform(), Place{{0, 0}, {1, 1}, {50, 0}, {-100, 0}}, "+0", 64,
                            Color::white(), TextAnchor::MiddleCenter, true);
  Button* ok = MakeButton("OK Button", p, Place::At({0.5f, 0}, {0, 130}, {480, 150}), "OK", palette::kGo);
  Ref<RankUPUI> uiRef = ui;
  ok->onClick.Add(ok, [uiRef] {
    if (RankUPUI* r = uiRef.get()) r->OkButtonFunction();
  });
  // The celebration: the new badge pops in with a whoosh.
  auto clip = ProceduralClips::ScaleIn("", 0.5f, 0.25f);
  clip->loop = false;
  clip->length = 0.8f;
  clip->AddEvent(0.05f, "Whoosh");
  Animator* celebration = AddPanelAnimator(newHolder->gameObject(), newHolder->transform(), clip);
  celebration->AddEventHandler("Whoosh", [uiRef] {
    if (RankUPUI* r = uiRef.get()) r->PlayWooshSound();
  });
  // The animator is left disabled, so showing the panel does not by itself start the pop or its
  // whoosh. The script receives it as LevelUpAnimator to run at the right moment.
  celebration->SetEnabled(false);
  ui->LevelUpAnimator = celebration;
  return root;
}

constexpr float kArmyReadySeconds = 4.0f;  // how long the army-ready popup stays up

// Adds three separate widgets to the HUD: the progress bar, the objective banner and the
// army-ready popup. For the last two the script sits on a full-size holder that stays active, and
// only the visible part below it is hidden. If the holder were switched off instead, the script on
// it would be inactive too.
void AddHudWidgets(Transform* hud) {
  // The progress bar across the top, under the pause button's row.
  Slider* bar = MakeProgressSlider("Level Progress", hud, {0.5f, 1}, {0, -330}, {620, 40}, palette::kAlly);
  // The bar runs from 0 to 100 instead of the Slider's default range, so a value of 50 fills half
  // of it.
  bar->minValue = 0;
  bar->maxValue = 100;
  auto* progress = bar->gameObject()->AddComponent<LevelProgressBar>();
  // The markers are handed over as prefabs, so nothing stands on the bar until an instance is made
  // from them.
  progress->flagImage =
      MarkerTemplate("ProgressFlagMarker", UISprites::Get("icon_flag"), Color::white(), palette::kAlly);
  progress->winCup = MarkerTemplate("ProgressWinCup", meta_art::Icon("cup"), palette::kGold, Color::white());
  // A small dot at the bar's start that blinks between the two sides' colours.
  Image* dot = MakeImage("Current State Indicator", bar->transform(), Place::At({0, 0.5f}, {-40, 0}, {30, 30}),
                         "circle", palette::kEnemy);
  dot->raycastTarget = false;
  auto* blink = dot->gameObject()->AddComponent<CurrentStateIndicator>();
  blink->blickColor1 = palette::kEnemy;
  blink->blickColor2 = palette::kAlly;

  // The objective banner under the bar; hidden until the first objective.
  RectTransform* objectiveHolder = MakeRect("Objective", hud, Place::Fill());
  auto* objective = objectiveHolder->gameObject()->AddComponent<ObjectiveUI>();
  Image* banner = MakeImage("Objective Banner", objectiveHolder->transform(),
                            Place::At({0.5f, 1}, {0, -420}, {720, 96}), "pill", palette::kPanel);
  banner->raycastTarget = false;
  MakeImage("Objective Icon", banner->transform(), Place{{0, 0.5f}, {0, 0.5f}, {56, 0}, {56, 56}, {0.5f, 0.5f}},
            "icon_flag", palette::kOffer)
      ->raycastTarget = false;
  Text* line = MakeText("Objective Text", banner->transform(), Place{{0, 0}, {1, 1}, {40, 0}, {-110, 0}}, "", 46,
                        palette::kText, TextAnchor::MiddleCenter, true);
  // A long objective may shrink from 46 down to 28 to fit the text's width of 610 (the banner's
  // 720 less 110).
  line->bestFit = true;
  line->bestFitMinSize = 28;
  objective->objectiveText = line;
  // The script is given the banner as the part to show, because the banner, not the holder, is
  // what gets switched off below.
  objective->objectiveTitle = banner->transform();
  banner->gameObject()->SetActive(false);

  // The army-ready popup between the figure and the fight button, with its own
  // controls: a close button, and a timer that puts it away after a few seconds so
  // it never stays over the field during the fight it announces.
  RectTransform* popupHolder = MakeRect("Army Ready", hud, Place::Fill());
  auto* armyReady = popupHolder->gameObject()->AddComponent<ArmyReadyPopup>();
  RectTransform* box =
      MakeRect("Army Ready Popup", popupHolder->transform(), Place::At({0.5f, 0}, {0, 565}, {640, 200}));
  // The timer sits on the box it hides. Activating the box starts the sequence through
  // playOnEnable: a wait of 4 seconds, then a step that deactivates the box. Each new showing thus
  // gets its own countdown, and the close button can end it sooner.
  auto* timer = box->gameObject()->AddComponent<TweenPlayer>();
  timer->id = "army_ready_timer";
  timer->playOnEnable = true;
  timer->Add(TweenStep::Wait(kArmyReadySeconds)).Add(TweenStep::Activate(false));
  Image* card = MakePanel("Army Ready Card", box->transform(), Place::Fill());
  MakeText("Army Ready Title", card->transform(), Place::At({0.5f, 1}, {-30, -60}, {520, 70}), "ARMY READY!", 58,
           palette::kGo, TextAnchor::MiddleCenter, true);
  MakeText("Army Ready Text", card->transform(), Place::At({0.5f, 0}, {-30, 55}, {520, 60}),
           "Your march line is full: attack!", 38, palette::kText);
  Button* close = MakeIconButton("Army Ready Close", card->transform(), Place::At({1, 1}, {-20, -20}, {80, 80}),
                                 "icon_close", palette::kSecondary);
  Ref<GameObject> popupRef = box->gameObject();
  close->onClick.Add(close, [popupRef] {
    if (GameObject* p = popupRef.get()) p->SetActive(false);
  });
  // The script controls the box, which is the object with the timer. Pointing it at the outer
  // holder instead would leave the box inactive and the timer unstarted.
  armyReady->popupHolder = box->transform();
  box->gameObject()->SetActive(false);
}

// `panel` is the parent of the widgets and `screen` the object that carries PlayerUnlockUI. Two
// views share the same place: the unlock bar with its percentage, and the picture of the skin once
// it is unlocked. The script gets them as sliderObject and unlockObject. The screen is left
// inactive for its owner to show.
void AddSkinProgress(Transform* panel, GameObject* screen) {
  screen->SetActive(false);  // each showing moves the bar: never before it is shown
  auto* ui = screen->AddComponent<PlayerUnlockUI>();
  ui->sliderSpeed = 0.5f;
  RectTransform* bar = MakeRect("Unlock Bar", panel, Place::At({0.5f, 0.5f}, {0, 60}, {320, 400}));
  ui->sliderObject = bar->gameObject();
  // Makes one layer of the unlock bar. The layers cover the same rectangle and stack in the order
  // of the calls: background, then fill, then border on top. They have no sprite here; the script
  // that receives them sets it.
  auto picture = [&](const char* name) {
    Image* img = MakeImage(name, bar->transform(), Place::Fill(), "pixel", Color::white());
    img->sprite = nullptr;
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
  };
  ui->sliderBackground = picture("Unlock Background");
  Image* fill = picture("Unlock Fill");
  // The fill uncovers the coloured figure from the bottom up: with fillAmount at 0.25 the lowest
  // quarter is drawn over the background layer. This works only because both layers have the same
  // rectangle and keep the same aspect.
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Vertical;
  fill->fillOrigin = Image::kOriginBottom;
  fill->fillAmount = 0;
  ui->sliderFill = fill;
  ui->sliderBorder = picture("Unlock Border");
  ui->sliderBorder->color = palette::kAllyDark;
  Text* percent = MakeText("Unlock Percentage", bar->transform(), Place::At({0.5f, 0}, {0, -60}, {400, 100}), "0%", 80,
                           palette::kAllyDark, TextAnchor::MiddleCenter, true);
  ui->unlockPercentageIndicator = percent;
  MakeText("Unlock Hint", bar->transform(), Place::At({0.5f, 1}, {0, 40}, {700, 60}), "Win battles to unlock", 42,
           palette::kSecondary);

  RectTransform* unlocked = MakeRect("Unlocked", panel, Place::At({0.5f, 0.5f}, {0, 60}, {700, 520}));
  ui->unlockObject = unlocked->gameObject();
  Image* glow = MakeImage("Unlocked Glow", unlocked->transform(), Place::At({0.5f, 0.5f}, {0, 20}, {420, 420}),
                          "circle", Color::Hex(0xF5C542, 0.35f));
  glow->raycastTarget = false;
  // The character has the same size as the unlock bar, 320 by 400, so the figure does not change
  // scale when this view takes the bar's place.
  Image* character = MakeImage("Unlocked Character", unlocked->transform(),
                               Place::At({0.5f, 0.5f}, {0, 20}, {320, 400}), "pixel", Color::white());
  character->sprite = nullptr;
  character->preserveAspect = true;
  character->raycastTarget = false;
  ui->unlockCharacterImage = character;
  Text* unlockedText = MakeText("Unlocked Text", unlocked->transform(), Place::At({0.5f, 0}, {0, 0}, {760, 80}),
                                "NEW SKIN UNLOCKED!", 54, palette::kGo, TextAnchor::MiddleCenter, true);
  unlockedText->bestFit = true;
  unlockedText->bestFitMinSize = 36;
  // Hidden at first because it overlaps the bar: both are placed 60 above the middle of the panel.
  unlocked->gameObject()->SetActive(false);

  Button* ok = MakeButton("OK Button", panel, Place::At({0.5f, 0}, {0, 120}, {480, 150}), "OK", palette::kGo);
  Ref<PlayerUnlockUI> uiRef = ui;
  ok->onClick.Add(ok, [uiRef] {
    if (PlayerUnlockUI* u = uiRef.get()) u->OKButtonFunction();
  });
}

// The screen is switched off before MapProgression is added, so the script is not enabled until
// its fields are filled. When the screen runs, the clip sets the pace: the whoosh comes at 0.05 s,
// and ActivateEffect at 0.5 s starts the script's effect.
void AddMapScreen(Transform* panel, GameObject* screen) {
  screen->SetActive(false);
  const CampaignMap& map = Map();
  RectTransform* mapRoot = BuildMap(panel, "After Game Map", {0, 240}, 560);
  // This script goes on the map root itself, while MapProgression goes on the screen and reaches
  // the same root through captureMap.
  auto* after = mapRoot->gameObject()->AddComponent<AfterGameMapScript>();
  after->capturedColor = map.capturedColor;

  auto* progression = screen->AddComponent<MapProgression>();
  progression->captureMap = mapRoot->transform();
  // The pictures are requested with the same names and outlines as in BuildMap, so they match the
  // states on the map by sprite name. The list follows the order of map.states.
  for (const MapState& st : map.states) progression->stateImages.push_back(meta_art::ShapeSprite(st.name, st.outline));
  Image* picture =
      MakeImage("Captured State", panel, Place::At({0.5f, 0.5f}, {-250, -140}, {150, 150}), "pixel", map.capturedColor);
  // No state is chosen yet, so the picture starts empty. The state sprites are plain white, so the
  // image's own colour makes the chosen one appear in the captured colour.
  picture->sprite = nullptr;
  picture->preserveAspect = true;
  picture->raycastTarget = false;
  progression->stateImage = picture;
  MakeText("Captured Label", panel, Place::At({0.5f, 0.5f}, {70, -105}, {520, 60}), "CAPTURED", 40, palette::kGo,
           TextAnchor::MiddleLeft, true);
  Text* stateName = MakeText("Captured Name", panel, Place::At({0.5f, 0.5f}, {70, -170}, {520, 80}), "", 60,
                             palette::kText, TextAnchor::MiddleLeft, true);
  stateName->bestFit = true;
  stateName->bestFitMinSize = 34;
  progression->stateNameText = stateName;
  MakeText("Campaign Label", panel, Place::At({0.5f, 0.5f}, {-120, -285}, {400, 70}), "Campaign", 46,
           palette::kSecondary, TextAnchor::MiddleLeft);
  progression->progressText = MakeText("Campaign Percent", panel, Place::At({0.5f, 0.5f}, {200, -285}, {300, 80}), "0%",
                                       64, palette::kAllyDark, TextAnchor::MiddleRight, true);
  // The campaign bar is a filled image and not a Slider: the script gets the fill itself, and
  // fillAmount is a share from 0 to 1. At 0.5 it covers 320 of the track's 640 units.
  Image* track = MakeImage("Campaign Bar", panel, Place::At({0.5f, 0.5f}, {0, -365}, {640, 44}), "progress_bg",
                           Color::Hex(0xE5E5EA));
  track->raycastTarget = false;
  Image* fill = MakeImage("Campaign Fill", track->transform(), Place::Fill(), "progress_fill", map.capturedColor);
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillOrigin = Image::kOriginLeft;
  fill->fillAmount = 0;
  fill->raycastTarget = false;
  progression->fillImage = fill;
  Button* ok = MakeButton("OK Button", panel, Place::At({0.5f, 0}, {0, 120}, {480, 150}), "OK", palette::kGo);
  Ref<MapProgression> progRef = progression;
  ok->onClick.Add(ok, [progRef] {
    if (MapProgression* m = progRef.get()) m->OkButtonFunction();
  });
  // The screen's animation: the map pops in with a whoosh, then the numbers run up.
  auto clip = ProceduralClips::ScaleIn("", 0.45f);
  // The pop is given 0.45 s, so ActivateEffect at 0.5 s falls after it. The length of 0.8 s has to
  // stay above 0.5 for that event to be reached.
  clip->loop = false;
  clip->length = 0.8f;
  clip->AddEvent(0.05f, "Whoosh");
  clip->AddEvent(0.5f, "ActivateEffect");
  Animator* animator = AddPanelAnimator(screen, mapRoot->transform(), clip);
  animator->AddEventHandler("Whoosh", [progRef] {
    if (MapProgression* m = progRef.get()) m->PlayWooshSound();
  });
  animator->AddEventHandler("ActivateEffect", [progRef] {
    if (MapProgression* m = progRef.get()) m->ActivateEffect();
  });
}

// The same map picture as on the capture screen, but with MapParent on its root and without the
// animation, the captured-state picture and the percentage.
void AddNextLevelMap(Transform* panel, Vector2 centre, float size) {
  RectTransform* mapRoot = BuildMap(panel, "Campaign Map", centre, size);
  mapRoot->gameObject()->AddComponent<MapParent>()->capturedColor = Map().capturedColor;
}

namespace {}  // namespace

// Objects in `shown` follow this object's active state and those in `hidden` take the opposite
// one. In the skin shop, opening the panel brings up the preview stand and puts away the menu
// controls. Entries whose object no longer exists are skipped.
void ShowWithObject::OnEnable() {
  for (auto& t : shown)
    if (GameObject* g = t.get()) g->SetActive(true);
  for (auto& t : hidden)
    if (GameObject* g = t.get()) g->SetActive(false);
}

// Reverses OnEnable without remembering earlier states: everything in `hidden` is switched on,
// even an object that was already off beforehand. List only objects there that belong on screen
// whenever this one is closed.
void ShowWithObject::OnDisable() {
  for (auto& t : shown)
    if (GameObject* g = t.get()) g->SetActive(false);
  for (auto& t : hidden)
    if (GameObject* g = t.get()) g->SetActive(true);
}

namespace {

// A full-screen holder with a dimmed backdrop and a centred card; hidden before its
// components exist. The close button (top right of the card) hides it.
Image* MakeModal(const std::string& name, Transform* canvas, Vector2 size, GameObject** root) {
  // Callers get two objects back: the holder through `root`, to which they add their script, and
  // the card as the return value, on which they place their widgets.
  RectTransform* holder = MakeRect(name, canvas, Place::Fill());
  *root = holder->gameObject();
  (*root)->SetActive(false);
  MakeImage(name + " Dim", holder->transform(), Place::Fill(), "pixel", ui::palette::kDim);
  Image* card = MakePanel(name + " Card", holder->transform(), Place::At({0.5f, 0.5f}, {0, 0}, size));
  Button* close = MakeIconButton("Close Button", card->transform(), Place::At({1, 1}, {-70, -70}, {100, 100}),
                                 "icon_close", palette::kSecondary);
  // Closing only deactivates the holder. The panel and its script stay in existence, so the same
  // object can be opened again.
  Ref<GameObject> rootRef = *root;
  close->onClick.Add(close, [rootRef] {
    if (GameObject* r = rootRef.get()) r->SetActive(false);
  });
  return card;
}

// A settings row: a round icon button on the left and its label.
Image* MakeSettingRow(const std::string& name, Transform* card, float y, Button** button) {
  *button = MakeIconButton(name + " Toggle", card, Place::At({0.5f, 0.5f}, {-220, y}, {130, 130}), "icon_sound_on",
                           palette::kAlly);
  // `name` is also the visible text, so changing it changes both the label on screen and the names
  // of the row's objects.
  MakeText(name + " Label", card, Place::At({0.5f, 0.5f}, {90, y}, {420, 90}), name, 56, palette::kText,
           TextAnchor::MiddleLeft, true);
  // The icon child of the round button shows the on or off sprite.
  return (*button)->transform()->GetChild(0)->gameObject()->GetComponent<Image>();
}
}  // namespace

// Returns a hidden panel; whoever opens it activates the root. Each call builds a separate panel
// with its own SettingPanel script, so the menu and the pause screen do not share one.
GameObject* BuildSettingsPanel(Transform* canvas) {
  GameObject* root = nullptr;
  Image* card = MakeModal("Settings Panel", canvas, {820, 1180}, &root);
  MakeText("Title", card->transform(), Place::At({0.5f, 1}, {0, -110}, {600, 130}), "SETTINGS", 88, palette::kAllyDark,
           TextAnchor::MiddleCenter, true);
  auto* panel = root->AddComponent<SettingPanel>();
  panel->soundOn = UISprites::Get("icon_sound_on");
  panel->soundOff = UISprites::Get("icon_sound_off");
  panel->musicOn = UISprites::Get("icon_music_on");
  panel->musicOff = UISprites::Get("icon_music_off");
  panel->vibrationOn = meta_art::Icon("vibration_on");
  panel->vibrationOff = meta_art::Icon("vibration_off");
  Ref<SettingPanel> ref = panel;
  Button* sound = nullptr;
  Button* music = nullptr;
  Button* vibration = nullptr;
  // Each row starts with the sound icon, whatever its purpose. The returned image is the icon
  // inside the button, and the script needs it together with the on and off sprites above to show
  // the right picture. The button itself comes back through the last argument, for its click
  // handler.
  panel->soundImage = MakeSettingRow("Sound", card->transform(), 300, &sound);
  panel->musicImage = MakeSettingRow("Music", card->transform(), 140, &music);
  panel->vibrationImage = MakeSettingRow("Vibration", card->transform(), -20, &vibration);
  sound->onClick.Add(sound, [ref] {
    if (SettingPanel* p = ref.get()) p->OnSound();
  });
  music->onClick.Add(music, [ref] {
    if (SettingPanel* p = ref.get()) p->OnMusic();
  });
  vibration->onClick.Add(vibration, [ref] {
    if (SettingPanel* p = ref.get()) p->OnVibration();
  });
  Button* rate = MakeButton("Rate Button", card->transform(), Place::At({0.5f, 0}, {0, 330}, {600, 150}), "RATE US",
                            palette::kOffer, "icon_star");
  rate->onClick.Add(rate, [ref] {
    if (SettingPanel* p = ref.get()) p->RateUsButton();
  });
  panel->rateUsButton = rate->gameObject();
  Button* privacy = MakeButton("Privacy Button", card->transform(), Place::At({0.5f, 0}, {0, 150}, {600, 130}),
                               "PRIVACY", palette::kSecondary, "icon_shield");
  privacy->onClick.Add(privacy, [ref] {
    if (SettingPanel* p = ref.get()) p->PrivacyPolicyButton();
  });
  return root;
}

// Builds a hidden panel with a health slider for each team, a test slider with two readouts, and
// two reset buttons. MakeModal has switched the root off, so the scripts on the labels are added
// below an inactive object.
GameObject* BuildDebugPanel(Transform* canvas) {
  GameObject* root = nullptr;
  Image* card = MakeModal("Debug Panel", canvas, {900, 1320}, &root);
  Transform* c = card->transform();
  MakeText("Title", c, Place::At({0.5f, 1}, {0, -100}, {600, 110}), "DEBUG", 80, palette::kEnemy,
           TextAnchor::MiddleCenter, true);
  // `y` walks down the card. A team block puts its title at y, the slider at y - 70 and the label
  // at y - 140, then moves on by 230: ally starts at 390, enemy at 160. The loop leaves y at -70,
  // so the value slider lands at -90 and its labels at -160.
  float y = 390;
  for (UnitTeam team : {UnitTeam::Ally, UnitTeam::Enemy}) {
    const std::string name = team == UnitTeam::Ally ? "Ally Health" : "Enemy Health";
    MakeText(name + " Title", c, Place::At({0.5f, 0.5f}, {0, y}, {760, 60}), name, 44, palette::kSecondary,
             TextAnchor::MiddleLeft, true);
    Slider* slider = MakeProgressSlider(name + " Slider", c, {0.5f, 0.5f}, {0, y - 70}, {760, 50},
                                        team == UnitTeam::Ally ? palette::kAlly : palette::kEnemy);
    // MakeProgressSlider builds bars that ignore input. Dragging needs both settings reversed: the
    // slider must be interactable, and its track image must be hit by presses.
    slider->interactable = true;
    slider->GetComponent<Image>()->raycastTarget = true;  // dragged by hand
    // The range includes negative values, so the starting value of 0 is not at the left end but a
    // sixth of the way along: 10 of 60.
    slider->minValue = -10;
    slider->maxValue = 50;
    Text* label = MakeText(name + " Label", c, Place::At({0.5f, 0.5f}, {0, y - 140}, {760, 60}), "", 40, palette::kText,
                           TextAnchor::MiddleLeft);
    auto* script = label->gameObject()->AddComponent<DebugSlilderScript>();
    script->valueIndicator = label;
    script->team = team;
    Ref<DebugSlilderScript> sRef = script;
    slider->onValueChanged.Add(script, [sRef](float v) {
      if (DebugSlilderScript* s = sRef.get()) s->SetText(v);
    });
    // No change has been reported yet, so the label would stay empty until the first drag; this
    // call writes the starting value.
    script->SetText(slider->value());
    y -= 230;
  }
  // One slider feeds two readouts with the same number. Their starting texts, "0" and "0.00", are
  // written by hand to match the starting value, since the listener runs only on a change.
  Slider* value = MakeProgressSlider("Value Slider", c, {0.5f, 0.5f}, {0, y - 20}, {760, 50}, palette::kGo);
  value->interactable = true;
  value->GetComponent<Image>()->raycastTarget = true;
  value->maxValue = 5000;
  Text* plain = MakeText("Value Label", c, Place::At({0.5f, 0.5f}, {-200, y - 90}, {360, 60}), "0", 40, palette::kText,
                         TextAnchor::MiddleLeft);
  auto* indicator = plain->gameObject()->AddComponent<DebugSliderValueIndicator>();
  indicator->indicatorText = plain;
  Text* grouped = MakeText("Value N2 Label", c, Place::At({0.5f, 0.5f}, {200, y - 90}, {360, 60}), "0.00", 40,
                           palette::kText, TextAnchor::MiddleRight);
  auto* update = grouped->gameObject()->AddComponent<SliderUpdate>();
  update->valueIndicator = grouped;
  Ref<DebugSliderValueIndicator> iRef = indicator;
  Ref<SliderUpdate> uRef = update;
  value->onValueChanged.Add(indicator, [iRef, uRef](float v) {
    if (DebugSliderValueIndicator* i = iRef.get()) i->SetText(v);
    if (SliderUpdate* u = uRef.get()) u->ShowValue(v);
  });
  Button* ranks = MakeButton("Reset Ranks Button", c, Place::At({0.5f, 0}, {0, 300}, {640, 130}), "RESET RANKS",
                             palette::kEnemy, "icon_retry");
  // The manager is looked up at the moment of the click, not while building, so the button does
  // nothing in a scene without one.
  ranks->onClick.Add(ranks, [] {
    if (PlayerRankManager* m = PlayerRankManager::instance.get()) m->ResetRankData();
  });
  Button* unlock = MakeButton("Reset Unlocking Button", c, Place::At({0.5f, 0}, {0, 140}, {640, 130}), "RESET UNLOCK",
                              palette::kEnemy, "icon_retry");
  unlock->onClick.Add(unlock, [] {
    // The unlock screen is not in the menu: its reset needs no screen of its own.
    PlayerUnlockUI::ResetPlayerUnlockingKeys();
  });
  return root;
}

// Builds the shop in two places: the controls under the canvas, and a preview stand in the world
// at `previewAt`, outside the canvas tree. Because the stand is no child of the panel, it does not
// follow the panel's active state by itself; ShowWithObject links the two. The panel is returned
// hidden, and its list of objects to hide is left empty for the caller, which is how AddMenuMeta
// adds the menu controls.
GameObject* BuildSkinShop(Transform* canvas, Vector3 previewAt, float previewScale) {
  RectTransform* holder = MakeRect("Skin Shop", canvas, Place::Fill());
  GameObject* root = holder->gameObject();
  root->SetActive(false);
  Transform* h = holder->transform();
  auto* shop = root->AddComponent<PlayerSkinShop>();
  Ref<PlayerSkinShop> ref = shop;

  // The preview stands on a round platform in the world.
  GameObject* stand = GameObject::Create("Skin Preview Stand");
  stand->transform()->SetPosition(previewAt);
  art::AddModelChild(stand->transform(), "Platform", MeshFactory::Cylinder(1.2f, 0.2f, 24),
                     art::SharedMaterial("ShopPlatform", palette::kAllyDark), {0, 0.1f, 0});
  GameObject* parent = GameObject::Create("Skin Preview", stand->transform());
  // The platform is 0.2 high and its centre is raised by 0.1, so its top lies at 0.2. The parent
  // of the skin model is put at exactly that height. The preview scale is set on this parent, so
  // it enlarges the model but not the platform.
  parent->transform()->SetLocalPosition({0, 0.2f, 0});
  parent->transform()->SetLocalScale({previewScale, previewScale, previewScale});
  shop->modelParent = parent->transform();
  // ShowWithObject acts only when the panel is enabled or disabled. The panel starts off, so the
  // stand has to be switched off by hand to agree with it.
  stand->SetActive(false);

  Text* gold = MakeText("Shop Gold", h, Place::At({0, 1}, {200, -110}, {260, 100}), "0", 60, palette::kText,
                        TextAnchor::MiddleCenter, true);
  Image* chip = MakeImage("Shop Gold Chip", h, Place::At({0, 1}, {170, -110}, {280, 100}), "pill", palette::kPanel);
  chip->raycastTarget = false;
  // The chip was created after the gold text and would cover it; taking the text's index puts the
  // chip behind.
  chip->transform()->SetSiblingIndex(gold->transform()->GetSiblingIndex());
  MakeImage("Shop Gold Icon", chip->transform(), Place{{0, 0.5f}, {0, 0.5f}, {50, 0}, {76, 76}, {0.5f, 0.5f}},
            "coin_gold", Color::white())
      ->raycastTarget = false;
  shop->goldText = gold;

  Button* prev = MakeIconButton("Previous Skin Button", h, Place::At({0, 0.5f}, {110, 180}, {140, 140}), "icon_arrow",
                                palette::kAlly);
  // Both buttons use the same arrow icon. The half turn makes this one point the other way.
  prev->transform()->SetLocalEulerAngles({0, 0, 180});
  prev->onClick.Add(prev, [ref] {
    if (PlayerSkinShop* s = ref.get()) s->PrevSkinButton();
  });
  Button* next = MakeIconButton("Next Skin Button", h, Place::At({1, 0.5f}, {-110, 180}, {140, 140}), "icon_arrow",
                                palette::kAlly);
  next->onClick.Add(next, [ref] {
    if (PlayerSkinShop* s = ref.get()) s->NextSkinButton();
  });

  Image* card = MakePanel("Skin Shop Card", h, Place::At({0.5f, 0}, {0, 400}, {960, 640}));
  Transform* c = card->transform();
  shop->skinName = MakeText("Skin Name", c, Place::At({0.5f, 1}, {0, -80}, {760, 110}), "", 76, palette::kAllyDark,
                            TextAnchor::MiddleCenter, true);
  Text* about = MakeText("Skin Description", c, Place::At({0.5f, 1}, {0, -200}, {820, 120}), "", 42, palette::kText);
  // Descriptions differ in length, so the text may shrink from 42 down to 28 to stay in its box of
  // 820 by 120.
  about->bestFit = true;
  about->bestFitMinSize = 28;
  shop->skinDescription = about;
  Image* lock = MakeImage("Locked Icon", c, Place::At({0, 1}, {90, -80}, {90, 90}), "icon_lock", palette::kSecondary);
  lock->raycastTarget = false;
  shop->lockedIcon = lock;
  Image* soon = MakeImage("Coming Soon", c, Place::At({0.5f, 0}, {0, 170}, {560, 130}), "pill", palette::kSecondary);
  soon->raycastTarget = false;
  MakeText("Coming Soon Label", soon->transform(), Place::Fill(), "COMING SOON", 54, Color::white(),
           TextAnchor::MiddleCenter, true);
  shop->comingSoonIcon = soon->transform();
  Image* price = MakeImage("Price Panel", c, Place::At({0.5f, 0.5f}, {0, -40}, {300, 100}), "pill", palette::kGold);
  price->raycastTarget = false;
  MakeImage("Price Coin", price->transform(), Place{{0, 0.5f}, {0, 0.5f}, {55, 0}, {72, 72}, {0.5f, 0.5f}}, "coin_gold",
            Color::white())
      ->raycastTarget = false;
  // The number gets the pill's width less 90, so 300 - 90 = 210, beside the coin of 72.
  shop->priceText = MakeText("Price", price->transform(), Place{{0, 0}, {1, 1}, {45, 0}, {-90, 0}}, "0", 60,
                             Color::white(), TextAnchor::MiddleCenter, true);
  shop->priceIndicatorTransform = price->transform();
  // Buy, Select and Selected have the same position and size, and the coming-soon pill overlaps
  // them. All are left active here, so PlayerSkinShop, which receives each of them, has to decide
  // which one is seen for the current skin.
  Button* buy =
      MakeButton("Buy Button", c, Place::At({0.5f, 0}, {0, 130}, {560, 150}), "BUY", palette::kGo, "coin_gold");
  buy->onClick.Add(buy, [ref] {
    if (PlayerSkinShop* s = ref.get()) s->UnlockButtonFunction();
  });
  shop->unlockButton = buy->gameObject();
  Button* select =
      MakeButton("Select Button", c, Place::At({0.5f, 0}, {0, 130}, {560, 150}), "SELECT", palette::kAlly, "icon_hand");
  select->onClick.Add(select, [ref] {
    if (PlayerSkinShop* s = ref.get()) s->SelectButtonFunction();
  });
  shop->selectButton = select->gameObject();
  Button* selected = MakeButton("Selected Button", c, Place::At({0.5f, 0}, {0, 130}, {560, 150}), "SELECTED",
                                palette::kSecondary, "icon_star");
  // This button only states that the skin is in use: it cannot be pressed and has no click
  // handler.
  selected->interactable = false;
  shop->alreadySelectedButton = selected->gameObject();

  Button* close = MakeIconButton("Shop Close Button", h, Place::At({1, 1}, {-110, -110}, {140, 140}), "icon_close",
                                 palette::kSecondary);
  // Closing needs no more than deactivating the root: that disables ShowWithObject, which hides
  // the stand and brings back the controls it had put away.
  Ref<GameObject> rootRef = root;
  close->onClick.Add(close, [rootRef] {
    if (GameObject* r = rootRef.get()) r->SetActive(false);
  });
  // The preview stand comes and goes with the shop.
  root->AddComponent<ShowWithObject>()->shown.emplace_back(stand);
  return root;
}

}  // namespace fl::content
