/*
 * Builds, in code, the pop-ups and helper objects for adverts, rating, consent, updates and web
 * links, and joins them to the game components that drive them. RegisterServiceContent reads
 * ads.json into one shared tuning and registers the gold_reward prefab; it has to run before
 * BuildGameplayServices, which copies the tuning into the advert timer and looks the prefab up.
 * BuildGameplayServices also extends the screens made by BuildScreens, so those must exist first.
 * Boot, main-menu and kept-alive services have their own entry points. Button handlers hold a Ref
 * and test it on each click, since the target may be gone by then.
 */
#include "content/services/ServiceScreens.h"

#include <algorithm>
#include <cmath>

#include "content/art/Models.h"
#include "content/ui/UiKit.h"
#include "engine/core/Assets.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/sdk/SdkSettings.h"
#include "game/core/DND.h"
#include "game/core/GameSettings.h"
#include "game/core/MainMenuLoadGate.h"
#include "game/services/AdvertisementManager.h"
#include "game/services/AdvertisementRewardsManager.h"
#include "game/services/AdvertisementUIScript.h"
#include "game/services/AnalyticsComp.h"
#include "game/services/AnalyticsEventsManager.h"
#include "game/services/AppUpdateApi.h"
#include "game/services/CoinDoubleButton.h"
#include "game/services/ConcentManager.h"
#include "game/services/ConsentFormView.h"
#include "game/services/GameReviewManager.h"
#include "game/services/GoldRewardDrop.h"
#include "game/services/InterstetialAdTimer.h"
#include "game/services/NoAdvertisementPopup.h"
#include "game/services/RateBoxScript.h"
#include "game/services/SocialLinks.h"
#include "game/services/SocialSdkInitialisation.h"
#include "game/ui/UIManager.h"

namespace fl::content {

using namespace fl::ui;

namespace {

constexpr int kPopupSortingOrder = 30;    // over the HUD, the pause menu and the result screens
constexpr int kCounterSortingOrder = 11;  // the HUD's own layer, over the pause control

// Tunables of content/services/ads.json.
struct AdTuning {
  // These defaults stay in force until RegisterServiceContent has accepted a whole file.
  float timeBetweenAds = 90;
  float timerStart = 3;
  int rewardCoins = 5;
  // Radius of the circle on which the reward's coins are placed.
  float rewardSpread = 1.4f;
  float fallSpeed = 6;
  float groundY = 0.6f;
};

// One copy shared by the loader, the timer and the prefab builder. It is returned by reference so
// that the loader can replace it as a whole.
AdTuning& Tuning() {
  static AdTuning tuning;
  return tuning;
}

// A dimmed full-screen holder with a centred white panel; the holder starts hidden.
Image* MakePopup(const std::string& name, Transform* parent, Vector2 size, GameObject** root) {
  // Two objects come back: the holder through `root`, which is what gets shown and hidden, and the
  // panel as the result, which takes the contents. The holder is still active at this point;
  // callers switch it off once they have filled it.
  RectTransform* holder = MakeRect(name, parent, Place::Fill());
  *root = holder->gameObject();
  MakeImage(name + " Dim", holder->transform(), Place::Fill(), "pixel", ui::palette::kDim);
  return MakePanel(name + " Panel", holder->transform(), Place::At({0.5f, 0.5f}, {0, 0}, size));
}

// Title at the top, a message in the middle (an icon may sit between them).
void MakeHeading(Transform* panel, std::string_view title, Color color, std::string_view body) {
  // The title hangs from the panel's top edge and the message from its centre, so a taller panel
  // moves them apart.
  Text* heading = MakeText("Title", panel, Place::At({0.5f, 1}, {0, -90}, {760, 110}), title, 64, color,
                           TextAnchor::MiddleCenter, true);
  // Best fit lets a long title shrink, but not below 44; the message below may go down to 30.
  heading->bestFit = true;
  heading->bestFitMinSize = 44;
  Text* text = MakeText("Message", panel, Place::At({0.5f, 0.5f}, {0, 40}, {720, 140}), body, 44, palette::kText);
  text->bestFit = true;
  text->bestFitMinSize = 30;
}

// Sits 210 below the panel's top edge, under the title. It is no raycast target, so it takes no
// clicks.
void MakeIcon(Transform* panel, std::string_view sprite, Color color) {
  MakeImage("Icon", panel, Place::At({0.5f, 1}, {0, -210}, {110, 110}), sprite, color)->raycastTarget = false;
}

// The prompt a reward holder opens: Watch or No.
void BuildAdPrompt(Transform* root, UIManager* screens) {
  GameObject* prompt = nullptr;
  Image* panel = MakePopup("Advert Prompt", root, {860, 760}, &prompt);
  auto* script = prompt->AddComponent<AdvertisementUIScript>();
  MakeIcon(panel->transform(), "icon_play", palette::kOffer);
  MakeHeading(panel->transform(), "FREE REWARD", palette::kOffer, "Watch a short video\nto get your reward?");
  // The handlers capture this Ref by value, because the local pointer ends with this function
  // while the buttons live on.
  Ref<AdvertisementUIScript> s = script;
  Button* yes = MakeButton("Watch Ad Button", panel->transform(), Place::At({0.5f, 0}, {0, 250}, {600, 150}), "WATCH",
                           palette::kGo, "icon_play");
  yes->onClick.Add(yes, [s] {
    if (AdvertisementUIScript* p = s.get()) p->YesButtonFunction();
  });
  Button* no = MakeButton("No Thanks Button", panel->transform(), Place::At({0.5f, 0}, {0, 95}, {600, 120}),
                          "NO THANKS", palette::kSecondary);
  no->onClick.Add(no, [s] {
    if (AdvertisementUIScript* p = s.get()) p->NoButtonFunction();
  });
  prompt->SetActive(false);
  // This is how the screen switcher gets hold of the prompt. Without a switcher the prompt is
  // still built, but stays hidden and unassigned.
  if (screens) screens->AdvertPermissionUI = prompt;
}

void BuildNoAdPopup(Transform* root) {
  GameObject* popup = nullptr;
  Image* panel = MakePopup("No Advert Popup", root, {860, 640}, &popup);
  MakeHeading(panel->transform(), "NO VIDEO RIGHT NOW", palette::kEnemy,
              "No video is available at the moment.\nPlease try again later.");
  Button* ok = MakeButton("Close Popup Button", panel->transform(), Place::At({0.5f, 0}, {0, 110}, {480, 150}), "OK",
                          palette::kGo);
  Ref<GameObject> p = popup;
  ok->onClick.Add(ok, [p] {
    if (GameObject* g = p.get()) g->SetActive(false);
  });
  popup->SetActive(false);
  // The component sits on an object of its own, beside the pop-up, so hiding the pop-up does not
  // switch the component off with it.
  GameObject::Create("NoAdvertisementPopup", root)->AddComponent<NoAdvertisementPopup>()->popupHolder =
      popup->transform();
}

// The rate box, over the win screen.
void BuildRateBox(Transform* screensRoot) {
  // The instance may not be set yet while a scene is being built, so a search of the scene is the
  // fallback.
  GameReviewManager* review = GameReviewManager::instance.get();
  if (!review) review = FindObjectOfType<GameReviewManager>(true);
  GameObject* box = nullptr;
  Image* panel = MakePopup("Rate Box", screensRoot, {860, 820}, &box);
  auto* script = box->AddComponent<RateBoxScript>();
  // Five stars 120 apart, at x = -240, -120, 0, 120 and 240, which centres the row on the panel.
  for (int i = 0; i < 5; ++i)
    MakeImage("Star", panel->transform(), Place::At({0.5f, 1}, {-240.0f + 120.0f * i, -210}, {100, 100}), "icon_star",
              palette::kGold)
        ->raycastTarget = false;
  MakeHeading(panel->transform(), "ENJOYING THE FIGHT?", palette::kAllyDark,
              "Tell us what you think:\na rating helps us a lot!");
  Ref<RateBoxScript> s = script;
  Ref<GameObject> b = box;
  Button* rate = MakeButton("Rate Button", panel->transform(), Place::At({0.5f, 0}, {0, 250}, {600, 150}), "RATE",
                            palette::kOffer, "icon_star");
  // RATE and LATER both close the box; RATE first passes the click to the script.
  rate->onClick.Add(rate, [s, b] {
    if (RateBoxScript* r = s.get()) r->RateUsButton();
    if (GameObject* g = b.get()) g->SetActive(false);
  });
  Button* later = MakeButton("Later Button", panel->transform(), Place::At({0.5f, 0}, {0, 95}, {600, 120}), "LATER",
                             palette::kSecondary);
  later->onClick.Add(later, [b] {
    if (GameObject* g = b.get()) g->SetActive(false);
  });
  box->SetActive(false);
  // The review manager gets the holder, not the panel, so showing it brings up the dim backdrop
  // too.
  if (review) review->rateBox = box->transform();
}

// Finds a descendant by name.
Transform* FindDeep(Transform* t, std::string_view name) {
  // Depth first, starting with `t` itself, so a parent wins over its children and an earlier
  // sibling's branch over a later one. A null start gives null.
  if (!t) return nullptr;
  if (t->gameObject()->name() == name) return t;
  for (int i = 0; i < t->childCount(); ++i)
    if (Transform* found = FindDeep(t->GetChild(i), name)) return found;
  return nullptr;
}

// The coin-doubling offer on the win panel, between the summary and Continue.
void BuildCoinDouble(UIManager* screens) {
  // Slot 4 is the win screen in the order BuildScreens fills the list, hence at least five
  // entries. The offer is left out if the list is short or the slot is empty.
  if (!screens || screens->uiScreens.size() < 5 || !screens->uiScreens[4]) return;
  // MakeScreen forms this name from "Win Screen" plus " Panel". Renaming the screen there makes
  // the search fail and the offer disappear without an error.
  Transform* panel = FindDeep(screens->uiScreens[4]->transform(), "Win Screen Panel");
  if (!panel) return;
  if (auto* rect = panel->gameObject()->GetComponent<RectTransform>()) {
    // BuildScreens makes the panel 1160 high, so it becomes 1320 and its centre moves from 580 to
    // 660 above the bottom edge. The summary hangs from the centre and the buttons from the
    // bottom, so this opens 80 units between them. Run it once per panel: a second call would add
    // another 160 and another button.
    rect->SetSizeDelta(rect->sizeDelta() + Vector2{0, 160});
  }
  Button* button = MakeButton("Coin Double Button", panel, Place::At({0.5f, 0}, {0, 330}, {640, 150}), "2X GOLD",
                              palette::kOffer, "coin_gold");
  // The offer component lives on the button's own object, so it is shown and hidden together with
  // the win panel.
  auto* offer = button->gameObject()->AddComponent<CoinDoubleButton>();
  Ref<CoinDoubleButton> o = offer;
  button->onClick.Add(button, [o] {
    if (CoinDoubleButton* c = o.get()) c->ShowAdvert();
  });
}

// The timed interstitial and its countdown: a number in a ring under the pause control.
void BuildTimedInterstitial() {
  GameObject* canvas = MakeCanvas("Ad Countdown", nullptr, kCounterSortingOrder);
  Image* back = MakeImage("Ad Counter", canvas->transform(), Place::At({1, 1}, {-110, -290}, {150, 150}), "circle",
                          palette::kPanel);
  back->raycastTarget = false;
  Image* ring = MakeImage("Ring", back->transform(), Place::Fill(), "ring", palette::kOffer);
  ring->raycastTarget = false;
  // The ring is a radial fill that starts at the top and begins empty; the timer receives it below
  // as its indicator.
  ring->type = ImageType::Filled;
  ring->fillMethod = FillMethod::Radial360;
  ring->fillOrigin = Image::kRadialTop;
  ring->fillAmount = 0;
  Text* number =
      MakeText("Seconds", back->transform(), Place::Fill(), "3", 72, palette::kText, TextAnchor::MiddleCenter, true);
  MakeWorldText("Ad Label", back->transform(), Place::At({0.5f, 0}, {0, -30}, {260, 60}), "AD", 40);
  // Only the counter is hidden. The timer goes on a separate active object, so it does not depend
  // on the counter being visible.
  back->gameObject()->SetActive(false);

  GameObject* holder = GameObject::Create("InterstetialAdTimer");
  auto* timer = holder->AddComponent<InterstetialAdTimer>();
  // Copied once, at build time; a later change to the tuning does not reach a timer that already
  // exists.
  timer->timeBetweenAds = Tuning().timeBetweenAds;
  timer->timerStart = Tuning().timerStart;
  // Registered by RegisterServiceContent, so that has to have run before this lookup.
  timer->goldReward = PrefabRegistry::Find("gold_reward");
  timer->rewardSpawnPoint = GameObject::Create("Reward Spawn Point", holder->transform())->transform();
  timer->counterUI = back->transform();
  timer->counterText = number;
  timer->indicatorTimer = ring;
}

// The game's own ads SDK driver; its shows are reachable from developer buttons only.
void BuildAdLoadingManager(Transform* canvas) {
  // The manager and its unit ids are set up in all modes; the buttons further down exist in
  // developer mode only.
  const SdkSettings& settings = SdkSettings::current();
  auto* ads = GameObject::Create("AdvertisementManager")->AddComponent<AdvertisementManager>();
  ads->adBannerUnitId = settings.adBannerUnitId;
  ads->adInterstitialUnitId = settings.adInterstitialUnitId;
  ads->adRewardedUnitId = settings.adRewardedUnitId;
  ads->adRewardedInterstitialUnitId = settings.adRewardedInterstitialUnitId;
  ads->rewardedInterstitialKeyword = settings.adTargetingKeyword;
  if (!GameSettings::devMode()) return;
  Ref<AdvertisementManager> a = ads;
  const char* labels[] = {"INTER", "REWARD", "R-INTER", "BANNER", "PROMPT"};
  // The position in `labels` is also the action number tested in the handler, so keep the two in
  // step. The buttons stack upwards from y = 600 to 1040.
  for (int i = 0; i < 5; ++i) {
    Button* b = MakeButton(std::string("Dev Ad Button ") + labels[i], canvas,
                           Place::At({0, 0}, {130, 600.0f + 110.0f * i}, {220, 90}), labels[i], palette::kSecondary);
    // `i` is captured by value, so each button keeps its own number after the loop has moved on.
    b->onClick.Add(b, [a, i] {
      AdvertisementManager* m = a.get();
      if (!m) return;
      if (i == 0) m->ShowInterstitialAd();
      if (i == 1) m->ShowRewardedAd();
      if (i == 2) m->ShowRewardedInterstitialAd();
      if (i == 3) m->LoadAd();
      // The prompt a reward holder opens; a watched video pays whoever registered last.
      if (i == 4 && UIManager::instance) UIManager::instance->ActivateAdvertUI();
    });
  }
}

}  // namespace

// On failure it returns false, puts the first problem in `error` if one was passed, leaves the
// current tuning as it was and does not register the prefab.
bool RegisterServiceContent(std::string* error) {
  AssetErrors errors;
  const std::string file = AssetDatabase::ContentRoot() + "/services/ads.json";
  JsonValue root = AssetDatabase::ReadFile(file, &errors);
  if (errors.ok()) {
    AssetReader r(root, file, "$", &errors);
    // Values are read into a local copy first, so a file that fails half way never leaves a mix of
    // old and new numbers.
    AdTuning t;
    AssetReader timed = r.Child("timedInterstitial");
    t.timeBetweenAds = timed.Float("timeBetweenAds");
    t.timerStart = timed.Float("timerStart");
    AssetReader gold = r.Child("goldReward");
    t.rewardCoins = gold.Int("coins");
    t.rewardSpread = gold.Float("spread");
    t.fallSpeed = gold.Float("fallSpeed");
    t.groundY = gold.Float("groundY");
    // Each check runs only while there are no errors, so missing values are not range-checked and
    // the first failure is the one reported.
    if (errors.ok() && t.timeBetweenAds <= 0) timed.Fail("timeBetweenAds", "must be above 0");
    // With 90 seconds between ads, a timerStart of 3 passes and 95 fails.
    if (errors.ok() && (t.timerStart < 0 || t.timerStart > t.timeBetweenAds))
      timed.Fail("timerStart", "must lie between 0 and timeBetweenAds");
    // The lower bound also keeps the prefab builder from dividing by zero when it spaces the
    // coins.
    if (errors.ok() && (t.rewardCoins < 1 || t.rewardCoins > 50)) gold.Fail("coins", "must lie between 1 and 50");
    if (errors.ok() && t.fallSpeed <= 0) gold.Fail("fallSpeed", "must be above 0");
    // The shared tuning changes here only, after all the checks have passed.
    if (errors.ok()) Tuning() = t;
  }
  if (!errors.ok()) {
    if (error) *error = errors.first();
    return false;
  }
  PrefabRegistry::Register(
      "gold_reward",
      {"GoldReward", [](GameObject* root) {
         // Read when a reward is built, not when the prefab is registered, so each new reward uses
         // the tuning current at that moment.
         const AdTuning& t = Tuning();
         auto* drop = root->AddComponent<GoldRewardDrop>();
         drop->fallSpeed = t.fallSpeed;
         drop->groundY = t.groundY;
         const Prefab* coin = PrefabRegistry::Find("gold_coin");
         // Without the coin prefab the reward still has its drop component, but no coins.
         if (!coin) return;
         for (int i = 0; i < t.rewardCoins; ++i) {
           // Spreads the coins evenly over a full turn: five coins stand at 0, 72, 144, 216 and
           // 288 degrees. The product is a float before the division, so no fraction is lost.
           const float a = 6.2831853f * i / t.rewardCoins;
           GameObject* c = Instantiate(coin, root->transform());
           // Each coin sits 0.3 above the one before, forming a spiral: with the defaults the
           // first is at (1.4, 0, 0) and the fifth is 1.2 up.
           c->transform()->SetLocalPosition({t.rewardSpread * std::cos(a), 0.3f * i, t.rewardSpread * std::sin(a)});
         }
       }});
  return true;
}

// `screens` may be null: the prompt then stays unassigned, the rate box and the coin offer are
// skipped, and the rest is still built.
void BuildGameplayServices(UIManager* screens) {
  GameObject* canvas = MakeCanvas("Service Popups", nullptr, kPopupSortingOrder);
  BuildAdPrompt(canvas->transform(), screens);
  BuildNoAdPopup(canvas->transform());
  // The switcher's parent is the canvas that BuildScreens made, so the rate box shares it with the
  // win screen and, being added later, comes after it in the child order.
  if (screens && screens->transform()->parent()) BuildRateBox(screens->transform()->parent());
  BuildCoinDouble(screens);
  BuildTimedInterstitial();
  BuildAdLoadingManager(canvas->transform());
}

// Call once per object: DND alone is checked for first, while the other four would be added a
// second time.
void AddKeptAliveServices(GameObject* system) {
  system->AddComponent<AdvertisementRewardsManager>();
  system->AddComponent<AnalyticsComp>();
  system->AddComponent<AnalyticsEventsManager>();
  system->AddComponent<SocialSdkInitialisation>();
  if (!system->GetComponent<DND>()) system->AddComponent<DND>();
}
// Both names join the gate before the ConcentManager component is created, so nothing it does on
// being added can run ahead of them.
void AddBootServices(GameObject* boot) {
  auto* gate = boot->AddComponent<MainMenuLoadGate>();
  gate->Join("InitiatorScript");
  gate->Join("ConcentManager");
  GameObject::Create("ConcentManager", boot->transform())->AddComponent<ConcentManager>();

  // The consent form, drawn while the SDK asks.
  GameObject* canvas = MakeCanvas("Consent Canvas", nullptr, kPopupSortingOrder);
  GameObject* form = nullptr;
  Image* panel = MakePopup("Consent Form", canvas->transform(), {900, 900}, &form);
  MakeIcon(panel->transform(), "icon_shield", palette::kAlly);
  MakeHeading(panel->transform(), "YOUR PRIVACY", palette::kAllyDark,
              "We and our partners use data\nto show ads that suit you.\nDo you agree?");
  // The view sits beside the form, not on it, so it stays active while the form is hidden.
  auto* view = GameObject::Create("ConsentFormView", canvas->transform())->AddComponent<ConsentFormView>();
  view->form = form;
  Ref<ConsentFormView> v = view;
  Button* agree = MakeButton("Consent Agree Button", panel->transform(), Place::At({0.5f, 0}, {0, 250}, {600, 150}),
                             "AGREE", palette::kGo);
  agree->onClick.Add(agree, [v] {
    if (ConsentFormView* c = v.get()) c->Agree();
  });
  Button* decline = MakeButton("Consent Decline Button", panel->transform(), Place::At({0.5f, 0}, {0, 95}, {600, 120}),
                               "DECLINE", palette::kSecondary);
  decline->onClick.Add(decline, [v] {
    if (ConsentFormView* c = v.get()) c->Decline();
  });
  form->SetActive(false);
}

// Adds the update pop-up and the link buttons to the given menu canvas, taking addresses, codes
// and links from the current SDK settings.
void BuildMainMenuServices(Transform* canvas) {
  const SdkSettings& settings = SdkSettings::current();
  // The update popup, over the menu.
  GameObject* popup = nullptr;
  Image* panel = MakePopup("Update Popup", canvas, {860, 760}, &popup);
  MakeIcon(panel->transform(), "icon_arrow", palette::kGo);
  MakeHeading(panel->transform(), "UPDATE AVAILABLE", palette::kAllyDark,
              "A new version is ready\nin the store. Update now?");
  // Kept apart from the pop-up, which starts switched off, so the update component's own object
  // remains active.
  GameObject* holder = GameObject::Create("AppUpdateApi", canvas);
  auto* api = holder->AddComponent<AppUpdateApi>();
  api->URL = settings.versionUrl;
  api->appCode = settings.appCode;
  api->securityKey = settings.securityKey;
  api->type = settings.versionType;
  api->appLink = settings.appLink;
  api->gameUpdatePopup = popup->transform();
  Ref<AppUpdateApi> a = api;
  Ref<GameObject> p = popup;
  Button* yes = MakeButton("Update Yes Button", panel->transform(), Place::At({0.5f, 0}, {0, 250}, {600, 150}),
                           "UPDATE", palette::kGo, "icon_arrow");
  // UPDATE passes the click on before closing the pop-up; NOT NOW just closes it.
  yes->onClick.Add(yes, [a, p] {
    if (AppUpdateApi* u = a.get()) u->YesButtonClick();
    if (GameObject* g = p.get()) g->SetActive(false);
  });
  Button* no = MakeButton("Update No Button", panel->transform(), Place::At({0.5f, 0}, {0, 95}, {600, 120}), "NOT NOW",
                          palette::kSecondary);
  no->onClick.Add(no, [p] {
    if (GameObject* g = p.get()) g->SetActive(false);
  });
  popup->SetActive(false);

  // One round button per web link, up from the bottom right corner (the sound switches sit bottom left).
  auto* links = GameObject::Create("SocialLinks", canvas)->AddComponent<SocialLinks>();
  // The component gets the full list, even though no more than three links receive a button.
  links->Links = settings.links;
  Ref<SocialLinks> l = links;
  // Five links give three buttons, one link gives one, and an empty list gives none.
  const size_t shown = std::min<size_t>(settings.links.size(), 3);
  for (size_t i = 0; i < shown; ++i) {
    // Centres are 160 apart at y = 110, 270 and 430, which leaves 30 between buttons 130 high.
    // Names count from 1, while the index passed to GoToLink counts from 0.
    Button* link = MakeIconButton("Link Button " + std::to_string(i + 1), canvas,
                                  Place::At({1, 0}, {-110, 110 + 160.0f * i}, {130, 130}), "icon_star", palette::kAlly);
    const int index = static_cast<int>(i);
    link->onClick.Add(link, [l, index] {
      if (SocialLinks* s = l.get()) s->GoToLink(index);
    });
  }
}

}  // namespace fl::content
