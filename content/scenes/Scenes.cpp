/*
 * Builds the contents of the game's four scenes in code and registers each builder with
 * SceneManager. SetLevels, SetSounds and SetMainMenuHook store what the builders need, so they
 * must be called before the scene that reads them is built. The main menu creates the System
 * object with the level list, sounds and loading overlay; the gameplay scene then reads the level
 * list through LevelLoadManager::instance. Each scene adds its own camera and canvases, and the
 * canvas sorting orders decide what covers what.
 */
#include "content/scenes/Scenes.h"

#include "content/art/Models.h"
#include "content/economy/CoinCarrying.h"
#include "content/meta/MetaScene.h"
#include "content/scenes/Battlefield.h"
#include "content/scenes/LoadingOverlay.h"
#include "content/scenes/SaveNotice.h"
#include "content/screens/Screens.h"
#include "content/services/ServiceScreens.h"
#include "content/ui/MenuBackdrop.h"
#include "content/ui/StoryPanel.h"
#include "content/ui/UiKit.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/core/DevAutoPlay.h"
#include "game/core/DevFight.h"
#include "game/core/GameManager.h"
#include "game/core/GameSettings.h"
#include "game/core/InitiatorScript.h"
#include "game/core/LevelLoadManager.h"
#include "game/core/LoadingScreen.h"
#include "game/core/LoadingScreenNew.h"
#include "game/core/MenuScript.h"
#include "game/core/MyGameEventsManager.h"
#include "game/core/PauseMenuScript.h"
#include "game/core/SaveKeys.h"
#include "game/core/SceneNames.h"
#include "game/core/SystemScript.h"
#include "game/core/older/gamemanager.h"
#include "game/level/SO_Level.h"
#include "game/presentation/BackgroundSoundManager.h"
#include "game/presentation/SoundLibrary.h"
#include "game/presentation/SoundManager.h"
#include "game/ui/InfoIndicatorTextBox.h"
#include "game/ui/PauseKey.h"
#include "game/ui/UIManager.h"

namespace fl::content {

using namespace fl::ui;

namespace {
// A function-level static exists from its first use, so the list can be set at any point of
// start-up. The non-const reference lets SetLevels replace it.
std::vector<const SO_Level*>& LevelList() {
  static std::vector<const SO_Level*> levels;
  return levels;
}
// Returns a reference to the pointer itself, so SetSounds can assign through it. It stays null
// until then.
const SoundLibrary*& SoundsInUse() {
  static const SoundLibrary* library = nullptr;
  return library;
}

}  // namespace

// Only pointers are kept, here and in SetSounds, so the caller owns the levels and the library and
// must keep them alive while scenes use them.
void SetLevels(std::vector<const SO_Level*> levels) { LevelList() = std::move(levels); }
void SetSounds(const SoundLibrary* library) { SoundsInUse() = library; }
const std::vector<const SO_Level*>& Levels() { return LevelList(); }

// Start-up scene: the initiator and boot services run behind a plain title screen that has no
// buttons.
void BuildBootScene() {
  GameObject* boot = GameObject::Create("Initiator");
  boot->AddComponent<InitiatorScript>();
  AddBootServices(boot);
  art::BuildCameraAndLight({0, 0, 0});
  GameObject* canvas = MakeCanvas("Boot Canvas", nullptr, 0);
  MakeImage("Backdrop", canvas->transform(), Place::Fill(), "pixel", palette::kAllyDark);
  MakeText("Title", canvas->transform(), Place::At({0.5f, 0.55f}, {0, 0}, {1000, 200}), "FLAGLINE", 150,
           Color::white(), TextAnchor::MiddleCenter, true);
  MakeText("Starting", canvas->transform(), Place::At({0.5f, 0.4f}, {0, 0}, {900, 100}), "Starting...", 56,
           Color(1, 1, 1, 0.8f));
}

// Gathers the managers that serve more than one scene on one object. The loading cover and the
// save notice are its children, so they live exactly as long as it does.
GameObject* BuildSystemObject() {
  GameObject* sys = GameObject::Create("System");
  sys->AddComponent<SystemScript>();
  sys->AddComponent<MyGameEventsManager>();
  auto* llm = sys->AddComponent<LevelLoadManager>();
  // Takes the list as it stands now; a later SetLevels does not reach this manager.
  llm->levels = Levels();
  auto* sm = sys->AddComponent<SoundManager>();
  auto* bg = sys->AddComponent<BackgroundSoundManager>();
  // Without a library both managers are still added, but their sound lists are left as
  // constructed.
  if (const SoundLibrary* lib = SoundsInUse()) {
    sm->sounds = lib->effects();
    bg->backgroundSounds = lib->music();
  }
  auto* overlay = sys->AddComponent<LoadingScreenNew>();
  Animator* cover = BuildLoadingOverlay(sys->transform());
  overlay->loadingAnim = cover;
  // The lookup goes by name and must match the "Curtain" image made in BuildLoadingOverlay. If the
  // name differs, touchBlocker is simply left unset. The curtain is inactive at this point.
  if (Transform* curtain = cover->transform()->Find("Curtain")) overlay->touchBlocker = curtain->GetComponent<Image>();
  BuildSaveNotice(sys->transform());
  sys->AddComponent<GameManager>();
  AddCurrencyManager();
  AddKeptAliveServices(sys);
  return sys;
}

namespace {
void (*mainMenuHook)() = nullptr;
}

// Passing null removes the hook. BuildMainMenuScene calls it after the System object is built and
// before the meta managers, so a hook can count on the former only.
void SetMainMenuHook(void (*hook)()) { mainMenuHook = hook; }

// The System object comes first because the later steps may use its managers. The diorama is world
// geometry behind the canvas, and the title, play button and meta widgets are laid over it.
void BuildMainMenuScene() {
  BuildSystemObject();
  if (GameSettings::devFight()) GameObject::Create("Dev Auto Play")->AddComponent<DevAutoPlay>();
  if (mainMenuHook) mainMenuHook();
  AddMetaManagers();
  GameObject* old = GameObject::Create("Progress");
  old->AddComponent<gamemanager>();

  // A small diorama behind the title: grass, trees and a blue flag.
  GameObject* world = GameObject::Create("Diorama");
  art::BuildGround(world->transform(), {0, 0, 10}, 80, 80);
  art::ScatterScenery(world->transform(), {0, 0, 10}, 70, 70, {-9, -14, 18, 30}, 26, 11);
  GameObject* flag = art::AddModelChild(world->transform(), "Flag", art::FlagPoleMesh(),
                                        art::SharedMaterial("flagpole", Color::white()), {-2.5f, 0, 9},
                                        Quaternion::identity(), {0.7f, 0.7f, 0.7f});
  // The cloth is a child of the scaled pole, so its offset shrinks too: 4.3 up becomes about 3.0
  // in the world.
  art::AddModelChild(flag->transform(), "Cloth", art::ClothMesh(),
                     art::SharedMaterial("ally_cloth", art::TeamColor(art::Team::Ally)), {0.0f, 4.3f, 0});
  // The squad and the tank stand well inside the portrait frame, clear of the title,
  // the play button and the edges.
  for (int i = 0; i < 5; ++i)
    art::AddModelChild(world->transform(), "Soldier", art::SoldierMesh(art::Team::Ally),
                       art::SharedMaterial("white", Color::white()), {-2.4f + 1.2f * i, 0, 1.5f + (i % 2) * 0.8f},
                       Quaternion::Euler(0, 180 + (i - 2) * 8.0f, 0));
  art::AddModelChild(world->transform(), "Tank", art::TankMesh(art::Team::Ally),
                     art::SharedMaterial("white", Color::white()), {2.3f, 0, 7.0f}, Quaternion::Euler(0, 215, 0));
  art::BuildCameraAndLight({0, 1.5f, 4}, {0, 8, -15});

  GameObject* canvas = MakeCanvas("Menu Canvas", nullptr, 0);
  AddTitleBackdrop(canvas->transform());
  // An object of its own carries the script, so the play button refers to it without owning it.
  GameObject* menu = GameObject::Create("Menu", canvas->transform());
  auto* menuScript = menu->AddComponent<MenuScript>();
  Text* title = MakeText("Title", canvas->transform(), Place::At({0.5f, 1}, {0, -330}, {1040, 260}), "FLAGLINE", 190,
                         Color::white(), TextAnchor::MiddleCenter, true);
  title->outline = true;
  title->outlineWidth = 6;
  title->outlineColor = palette::kAllyDark;
  Text* sub = MakeWorldText("Subtitle", canvas->transform(), Place::At({0.5f, 1}, {0, -510}, {1000, 100}),
                            "Capture every flag", 64);
  sub->outlineColor = palette::kAllyDark;
  Button* play = MakeButton("Play Button", canvas->transform(), Place::At({0.5f, 0}, {0, 420}, {640, 190}), "PLAY",
                            palette::kGo, "icon_play");
  // The handler holds a Ref and checks it on each click, so a press after the script is destroyed
  // does nothing where a raw pointer would dangle.
  Ref<MenuScript> ms = menuScript;
  play->onClick.Add(play, [ms] {
    if (MenuScript* m = ms.get()) m->PlayGame();
  });
  // The gold saved over all levels, at the top left.
  MakeCoinChip("Saved Gold", canvas->transform(), -110, "coin_gold")->gameObject()->AddComponent<MM_GoldCoinIndicator>();
  // The meta and service widgets are added last, on the same canvas as the title and the play
  // button.
  AddMenuMeta(canvas->transform());
  BuildMainMenuServices(canvas->transform());
}

// The older progress controller of a level run: one (empty) content entry per
// level of the list, so its "level" counter advances with the levels and the
// next-level button knows where the list ends.
static void BuildLevelProgress() {
  // With three levels this makes "Level Content 1" to "Level Content 3", all inactive.
  GameObject* progress = GameObject::Create("Progress");
  auto* older = progress->AddComponent<gamemanager>();
  const LevelLoadManager* levels = LevelLoadManager::instance.get();
  // A gameplay scene opened without the System object has no LevelLoadManager; the count is then 0
  // and the progress controller gets no entries.
  const size_t count = levels ? levels->levels.size() : 0;
  for (size_t i = 0; i < count; ++i) {
    GameObject* entry = GameObject::Create("Level Content " + std::to_string(i + 1), progress->transform());
    entry->SetActive(false);
    older->LevelsContenu.emplace_back(entry);
  }
}

// Managers come before the world, and the world before the screens that report on it. The pause
// menu is assembled last, because it links to both the HUD canvas and the result screens.
void BuildGameplayScene() {
  // The level: the tile row (built when its spawner starts), the base, the figure,
  // the managers of a run, and scenery around the row.
  AddMetaManagers();  // before the figure, which dresses in the selected skin
  GameObject* world = GameObject::Create("Battlefield");
  // Must stay after AddMetaManagers, since the figure is built inside this call.
  BuildBattlefield(world);
  BuildLevelProgress();
  // The HUD (coins, the fight button, "Level N") and the result screens.
  UIManager* screens = BuildScreens(nullptr);
  // Takes the UIManager made just above, so it cannot move ahead of BuildScreens.
  BuildGameplayServices(screens);
  BuildStoryPanel(nullptr);
  if (GameSettings::devFight()) {
    // Six soldiers make a fight worth watching (the march line holds eight).
    GameObject::Create("Dev Fight")->AddComponent<DevFight>()->minimumAllies = 6;
  }

  // Order 10 puts the HUD under the pause canvas at 40, and the loading curtain at 1000 still
  // covers both.
  GameObject* canvas = MakeCanvas("HUD", nullptr, 10);
  // The pause menu over everything else, so it dims the HUD like the result screens do.
  GameObject* pauseCanvas = MakeCanvas("Pause Canvas", nullptr, 40);
  // The pause scripts sit beside the menu image, not inside it. Were they children of the image,
  // hiding the menu would deactivate them as well, and nothing would be left to listen for the
  // pause key.
  GameObject* pauseRoot = GameObject::Create("Pause", pauseCanvas->transform());
  auto* pauseScript = pauseRoot->AddComponent<PauseMenuScript>();
  // The panel and its buttons are children of this full-screen image, so switching this one object
  // shows or hides the whole menu.
  Image* dim = MakeImage("Pause Menu", pauseCanvas->transform(), Place::Fill(), "pixel", Color(0, 0, 0, 0.45f));
  Image* panel = MakePanel("Pause Panel", dim->transform(), Place::At({0.5f, 0.5f}, {0, 0}, {800, 760}));
  MakeText("Paused", panel->transform(), Place::At({0.5f, 1}, {0, -120}, {700, 140}), "Paused", 96, palette::kText,
           TextAnchor::MiddleCenter, true);
  Button* resume = MakeButton("Resume Button", panel->transform(), Place::At({0.5f, 0.5f}, {0, -10}, {640, 160}),
                              "RESUME", palette::kGo, "icon_play");
  Button* home = MakeButton("Main Menu Button", panel->transform(), Place::At({0.5f, 0.5f}, {0, -210}, {640, 160}),
                            "MAIN MENU", palette::kSecondary, "icon_home");
  AddPauseSettings(panel->transform(), canvas->transform());
  // Hidden only after its contents are in place, so the level opens unpaused with the menu ready.
  dim->gameObject()->SetActive(false);

  // Lives on the HUD canvas, so the open menu dims it along with the rest of the HUD.
  Button* pause = MakeIconButton("Pause Button", canvas->transform(), Place::At({1, 1}, {-85, -95}, {130, 130}),
                                 "icon_pause", palette::kSecondary);
  Ref<PauseMenuScript> pm = pauseScript;
  pauseScript->pauseMenu = dim->gameObject();
  // Pause and resume bind straight to the script as listener. The home button goes through a
  // checked Ref instead, with the button itself as listener.
  pause->onClick.Add(pauseScript, &PauseMenuScript::PauseButtonFunction);
  resume->onClick.Add(pauseScript, &PauseMenuScript::ResumeButtonFunction);
  home->onClick.Add(home, [pm] {
    if (PauseMenuScript* p = pm.get()) p->MainMenuButtonFunction();
  });

  // The same object goes to PauseMenuScript, UIManager and PauseKey, so all three refer to one
  // menu and agree on whether it is open. BuildScreens may yield null, and then only this link is
  // skipped.
  if (screens) screens->PauseMenuUI = dim->gameObject();
  // Given both buttons and the menu, the key handler can tell which of the two actions applies
  // from whether the menu is showing.
  auto* key = pauseRoot->AddComponent<PauseKey>();
  key->pauseButton = pause;
  key->resumeButton = resume;
  key->menu = dim->gameObject();
}

// A separate, simpler menu: its play button goes through the older progress controller and not
// through MenuScript, and it builds no System object.
void BuildOlderMenuScene() {
  art::BuildCameraAndLight({0, 0, 0});
  GameObject* canvas = MakeCanvas("Older Menu", nullptr, 0);
  MakeImage("Backdrop", canvas->transform(), Place::Fill(), "pixel", palette::kAllyDark);
  MakeText("Title", canvas->transform(), Place::At({0.5f, 0.7f}, {0, 0}, {1000, 200}), "FLAGLINE", 150,
           Color::white(), TextAnchor::MiddleCenter, true);
  GameObject* progress = GameObject::Create("Progress");
  auto* older = progress->AddComponent<gamemanager>();
  Button* play = MakeButton("Play Button", canvas->transform(), Place::At({0.5f, 0.35f}, {0, 0}, {600, 180}), "PLAY",
                            palette::kGo, "icon_play");
  // Checked on each click, like the main menu's play button.
  Ref<gamemanager> g = older;
  play->onClick.Add(play, [g] {
    if (gamemanager* o = g.get()) o->LevelToLoad();
  });

  // The older loading screen: its parent stays alive across loads.
  GameObject* holder = MakeCanvas("Older Loading", nullptr, 900);
  // The script gets an object next to the loading image, so hiding the image does not stop the
  // script that updates it.
  GameObject* screenObj = GameObject::Create("Loading Screen", holder->transform());
  Image* ui = MakeImage("Loading UI", holder->transform(), Place::Fill(), "pixel", palette::kAllyDark);
  Image* fill = MakeImage("Fill", ui->transform(), Place::At({0.5f, 0.4f}, {0, 0}, {800, 40}), "progress_fill",
                          palette::kGo);
  Text* progressText = MakeText("Progress", ui->transform(), Place::At({0.5f, 0.5f}, {0, 0}, {900, 120}),
                                "Loading 0%", 72, Color::white());
  // The bar, the text and the image that holds them are passed in separately: the first two show
  // progress, the third is the one to switch on or off.
  auto* ls = screenObj->AddComponent<LoadingScreen>();
  ls->fillImage = fill;
  ls->Progress_Txt = progressText;
  ls->Loading_UI = ui->gameObject();
}

// Only function pointers are stored here; a scene's objects are made when that scene is loaded.
// The gameplay scene also gets an address, so it can be loaded by that as well as by index or
// name. Run this before the first scene load.
void RegisterScenes() {
  SceneManager::Register(scenes::kBootIndex, scenes::kBoot, BuildBootScene);
  SceneManager::Register(scenes::kMainMenuIndex, scenes::kMainMenu, BuildMainMenuScene);
  SceneManager::Register(scenes::kGameplayIndex, scenes::kGameplay, BuildGameplayScene);
  SceneManager::Register(scenes::kOlderMenuIndex, scenes::kOlderMenu, BuildOlderMenuScene);
  SceneManager::RegisterAddress(scenes::kGameplayAddress, scenes::kGameplay);
}

}  // namespace fl::content
