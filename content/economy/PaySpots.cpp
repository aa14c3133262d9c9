/*
 * Assembles the base's pay spots from shared parts: a pad with a trigger, a floating label and a
 * point for coins to land on. Each pad starts inactive, gets its logic component and that
 * component's fields, and is switched on last, so nothing wakes half configured. BuildBaseUnlocks
 * places the whole set from the layout and price tables, pairing each building with the box that
 * hides it. LayStarterCoins stands apart and only drops loose coins.
 */
#include "content/economy/PaySpots.h"

#include <string>

#include "content/art/Models.h"
#include "content/economy/BaseBuildings.h"
#include "content/economy/BaseTuning.h"
#include "content/effects/Presentation.h"
#include "content/ui/UiKit.h"
#include "content/units/ArmyBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFactory.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Tags.h"
#include "game/economy/LevelBasedBuildingActivation.h"
#include "game/economy/LevelBasedFreeUnlock.h"
#include "game/economy/UpgradeBuilding.h"
#include "game/economy/instantbox.h"
#include "game/economy/solidlvlup.h"

namespace fl::content {

namespace {

constexpr float kPadSize = 3.2f;     // square pad, world units
constexpr float kLabelScale = 0.5f;  // price labels: 220 canvas units ≈ 55 px on a phone-sized window

constexpr float kFrameWidth = 0.18f;  // the coloured frame round the pad

// A pad object, inactive so the caller can finish it before its components wake:
// a pale plate with a thin frame in `color`, and the trigger the figure walks into.
GameObject* MakePad(Transform* parent, const std::string& name, Vector3 localPosition, Color color, const char* tag) {
  GameObject* pad = GameObject::Create(name, parent);
  pad->SetActive(false);
  pad->SetTag(tag);
  pad->transform()->SetLocalPosition(localPosition);
  // Material names come from the tag, not the colour. Pads with one tag ask for the same two
  // names, so a tag should keep to one colour.
  const std::string key = std::string("payspot_") + tag;
  // The plate is 0.05 thick and raised by half of that, so it rests on the ground. The frame bars
  // are 0.1 high and stand 0.05 above it.
  art::NoShadow(art::AddModelChild(pad->transform(), "Pad", MeshFactory::Box({kPadSize, 0.05f, kPadSize}),
                     art::SharedMaterial(key + "_plate", Color::Lerp(color, Color::white(), 0.65f)), {0, 0.025f, 0}));
  auto frame = art::SharedMaterial(key, color);
  // Centre line of the frame bars: (3.2 - 0.18) / 2 = 1.51, which puts their outer faces at 1.6,
  // flush with the plate's edge.
  const float edge = (kPadSize - kFrameWidth) * 0.5f;
  auto alongX = MeshFactory::Box({kPadSize, 0.1f, kFrameWidth});
  // Shortened by both frame widths (3.2 - 0.36 = 2.84) so the side bars fit between the near and
  // far ones instead of overlapping them at the corners.
  auto alongZ = MeshFactory::Box({kFrameWidth, 0.1f, kPadSize - 2 * kFrameWidth});
  art::NoShadow(art::AddModelChild(pad->transform(), "FrameNear", alongX, frame, {0, 0.05f, -edge}));
  art::NoShadow(art::AddModelChild(pad->transform(), "FrameFar", alongX, frame, {0, 0.05f, edge}));
  art::NoShadow(art::AddModelChild(pad->transform(), "FrameLeft", alongZ, frame, {-edge, 0.05f, 0}));
  art::NoShadow(art::AddModelChild(pad->transform(), "FrameRight", alongZ, frame, {edge, 0.05f, 0}));
  auto* trigger = pad->AddComponent<BoxCollider>();
  trigger->SetIsTrigger(true);
  // The box is 2 high and centred 1 above the pad, so it reaches from the ground up to 2 and none
  // of it lies below the pad.
  trigger->SetSize({kPadSize, 2.0f, kPadSize});
  trigger->SetCenter({0, 1.0f, 0});
  return pad;
}

// Where paid coins land: a point on the pad, tagged so the coin carrier knows it.
GameObject* MakeCoinTarget(GameObject* pad) {
  // A child of the pad, so it moves and hides with it.
  GameObject* target = GameObject::Create("CoinTarget", pad->transform());
  target->SetTag(tags::kCoinTarget);
  target->transform()->SetLocalPosition({0, 0.3f, 0});
  return target;
}

// A floating badge over the pad: a dark disc in a ring (which fills in `ring` as
// coins come in, when `fill` is asked for), the coin `icon` and the number.
Text* MakePriceLabel(GameObject* pad, int price, Color ring, Image** fill, const char* icon, float fontSize = 96) {
  // Low and beyond the pad's far edge: on screen just above the pad, clear of the
  // figure standing on it.
  RectTransform* rt =
      ui::MakeWorldCanvas("Price", pad->transform(), {0, 0.3f, kPadSize * 0.5f + 1.6f}, {220, 220}, kLabelScale);
  ui::MakeImage("Disc", rt->transform(), ui::Place::Fill(), "circle", Color(0, 0, 0, 0.45f));
  // With a fill the track is only a faint guide for the coloured ring; without one it is the
  // badge's visible ring, hence the higher opacity.
  ui::MakeImage("Track", rt->transform(), ui::Place::Fill(), "ring", Color(1, 1, 1, fill ? 0.35f : 0.9f));
  if (fill) {
    *fill = ui::MakeImage("Fill", rt->transform(), ui::Place::Fill(), "ring", ring);
    (*fill)->type = ImageType::Filled;
    (*fill)->fillMethod = FillMethod::Radial360;
  }
  ui::Place number = ui::Place::Fill();
  // An icon takes the upper part of the badge, so the number moves below the centre and shrinks to
  // 0.8 of its size (96 becomes 76.8). Without an icon it gets the whole badge at full size.
  if (icon) {
    ui::MakeImage("Coin", rt->transform(), ui::Place::At({0.5f, 0.5f}, {0, 52}, {64, 64}), icon, Color::white());
    number = ui::Place::At({0.5f, 0.5f}, {0, -22}, {200, 110});
  }
  return ui::MakeWorldText("Number", rt->transform(), number, std::to_string(price), icon ? fontSize * 0.8f : fontSize);
}

}  // namespace

// `building` may be null, which gives a box that reveals nothing. Otherwise it must already be
// built, because it is hidden here, before the box goes live.
instantbox* BuildUnlockBox(Transform* parent, Vector3 localPosition, int price, GameObject* building,
                           std::optional<int> freeOnLevel, int fromLevel) {
  GameObject* pad = MakePad(parent, "UnlockBox", localPosition, ui::palette::kOffer, tags::kUnlockBox);
  AddPaySpotGlow(pad->transform());
  auto* box = pad->AddComponent<instantbox>();
  Image* fill = nullptr;
  box->numbertag = MakePriceLabel(pad, price, ui::palette::kSilver, &fill, "coin_silver");
  box->fillingImage = fill;
  box->tagbug = MakeCoinTarget(pad);
  if (building) {
    building->SetActive(false);
    box->gm = building;
  }
  // Tests whether a level was given, not whether it is nonzero: level index 0 is a valid free
  // level.
  if (freeOnLevel) pad->AddComponent<LevelBasedFreeUnlock>()->requiredLevel = *freeOnLevel;
  // With fromLevel 0 or less no component is added and the box stands on every level.
  if (fromLevel > 0) pad->AddComponent<LevelBasedBuildingActivation>()->activationLevel = fromLevel;
  pad->SetActive(true);
  return box;
}

solidlvlup* BuildLevelUpSpot(Transform* parent, Vector3 localPosition) {
  GameObject* pad = MakePad(parent, "LevelUpSpot", localPosition, ui::palette::kGold, tags::kLevelUpSpot);
  AddPaySpotGlow(pad->transform());
  auto* spot = pad->AddComponent<solidlvlup>();
  const Prices& prices = Price();
  spot->pricePerLevel = prices.levelUpPerLevel;
  spot->openingPrice = prices.levelUpOpening;
  spot->priceAfterLevelUp = prices.levelUpAfter;
  // The label starts at 0 because the builder only knows the pricing rule; the current price
  // depends on the saved keys.
  spot->numbertag = MakePriceLabel(pad, 0, ui::palette::kGold, nullptr, "coin_gold");
  spot->tagbug = MakeCoinTarget(pad);
  // Level-up flashes: two gold discs that show on the pad.
  for (int i = 0; i < 2; ++i) {
    GameObject* flash =
        art::NoShadow(art::AddModelChild(pad->transform(), "UpgradeEffect" + std::to_string(i), art::CoinMesh(),
                           art::SharedMaterial("levelup_flash", ui::palette::kGold), {i == 0 ? -0.8f : 0.8f, 0.6f, 0}));
    // Each flash is switched off by itself, since activating the pad below would otherwise show
    // both at once.
    flash->SetActive(false);
    spot->upgradeEffect.emplace_back(flash);
  }
  pad->SetActive(true);
  return spot;
}

// Unlike an unlock box, this leaves `current` visible: it stays in use until the upgrade is paid.
UpgradeBuilding* BuildUpgradeSpot(Transform* parent, Vector3 localPosition, int price, GameObject* current,
                                  const Prefab* upgraded) {
  GameObject* pad = MakePad(parent, "UpgradeSpot", localPosition, ui::palette::kAlly, tags::kUntagged);
  AddPaySpotGlow(pad->transform());
  auto* building = pad->AddComponent<UpgradeBuilding>();
  building->coinsNeeded = price;
  building->numbertag = MakePriceLabel(pad, price, ui::palette::kAlly, nullptr, "coin_silver");
  building->coinDestination = MakeCoinTarget(pad);
  building->currentBuilding = current;
  building->upgradedBuilding = upgraded;
  pad->SetActive(true);
  return building;
}

GameObject* BuildZonePad(Transform* parent, Vector3 localPosition, const char* tag, const std::string& caption,
                         Color color) {
  // Any tag other than kFightPad names the object "HealPad", so a third kind of zone needs its own
  // case here.
  GameObject* pad =
      MakePad(parent, std::string(tag) == tags::kFightPad ? "FightPad" : "HealPad", localPosition, color, tag);
  // The label is made with a price of 0 and then overwritten by the caption. Long captions get the
  // smaller font to fit the badge: "FIGHT" uses 54, "+" uses 96.
  MakePriceLabel(pad, 0, color, nullptr, nullptr, caption.size() > 2 ? 54 : 96)->text = caption;
  pad->SetActive(true);
  return pad;
}

void BuildBaseUnlocks(Transform* baseRoot) {
  const BaseLayout& layout = Layout();
  const Prices& price = Price();
  // Boxes stand on the open side (+x) of each building.
  const Vector3 inFront = layout.unlockBoxOffset;
  if (Transform* barracks = baseRoot->Find("Barracks")) {
    // The barracks and its upgrade pad come out of the box together.
    GameObject* lot = GameObject::Create("BarracksLot", baseRoot);
    // The barracks keeps its place while moving under the lot. The lot itself is never moved, so
    // the localPosition() read below for the box is still in base space.
    barracks->SetParent(lot->transform(), true);
    // Parented to the lot, so the upgrade can't be bought before the barracks itself is unlocked.
    BuildUpgradeSpot(lot->transform(), layout.barracksUpgradePad, price.barracksUpgrade, barracks->gameObject(),
                     UpgradedBarracksTemplate());
    // The plain int always becomes a set optional, so the barracks box has a free level in every
    // configuration; 0 means the first level index.
    BuildUnlockBox(baseRoot, barracks->localPosition() + inFront, price.barracks, lot, price.barracksFreeOnLevel);
  }
  // A negative tankFactoryFreeOnLevel becomes nullopt and no free unlock is attached; 3 would open
  // the box on level index 3.
  if (Transform* factory = baseRoot->Find("TankFactory"))
    BuildUnlockBox(baseRoot, factory->localPosition() + inFront, price.tankFactory, factory->gameObject(),
                   price.tankFactoryFreeOnLevel >= 0 ? std::optional<int>(price.tankFactoryFreeOnLevel) : std::nullopt);
  // The armory is built first, as an argument, and BuildUnlockBox then hides it. The gun building
  // follows the same order, which keeps it from handing out bullets before it is paid for.
  BuildUnlockBox(baseRoot, layout.armoryBox, price.armory, BuildArmory(baseRoot, layout.armory));
  BuildUnlockBox(baseRoot, layout.gunBuildingBox, price.gunBuilding, BuildGunBuilding(baseRoot, layout.gunBuilding));
  BuildLevelUpSpot(baseRoot, layout.levelUpSpot);
  BuildZonePad(baseRoot, layout.fightPad, tags::kFightPad, "FIGHT", ui::palette::kGo);
  BuildZonePad(baseRoot, layout.healPad, tags::kHealPad, "+", ui::palette::kEnemy);
}

void LayStarterCoins(Transform* parent, Vector3 worldCenter, int count) {
  // Without a registered coin prefab nothing is laid; a count of 0 or less also lays nothing.
  const Prefab* coin = PrefabRegistry::Find("silver_coin");
  if (!coin) return;
  const BaseLayout& layout = Layout();
  // Coins are spread evenly about the centre. With spacing 1, five coins stand at x -2, -1, 0, 1,
  // 2, and four at -1.5, -0.5, 0.5, 1.5 with none in the middle.
  for (int i = 0; i < count; ++i) {
    // A shallow arc facing the figure's spawn.
    const float x = (static_cast<float>(i) - (count - 1) * 0.5f) * layout.starterCoinSpacing;
    // The square makes both ends fall back equally: with bend 0.1 a coin at x = 2 or -2 sits 0.4
    // behind the centre.
    const Vector3 at = worldCenter + Vector3(x, layout.starterCoinHeight, -layout.starterCoinBend * x * x);
    Instantiate(coin, at, Quaternion::identity(), parent);
  }
}

}  // namespace fl::content
