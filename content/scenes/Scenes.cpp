#include "content/scenes/Scenes.h"

#include "content/art/Models.h"
#include "content/economy/CoinCarrying.h"
#include "content/scenes/Battlefield.h"
#include "content/scenes/LoadingOverlay.h"
#include "content/screens/Screens.h"
#include "content/ui/MenuBackdrop.h"
#include "content/ui/StoryPanel.h"
#include "content/ui/UiKit.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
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
#include "game/core/SystemScript.h"
#include "game/core/older/gamemanager.h"
#include "game/level/SO_Level.h"
#include "game/presentation/BackgroundSoundManager.h"
#include "game/presentation/SoundLibrary.h"
#include "game/presentation/SoundManager.h"
#include "game/ui/InfoIndicatorTextBox.h"
#include "game/ui/UIManager.h"

namespace fl::content {

using namespace fl::ui;

namespace {
std::vector<const SO_Level*>& LevelList() {
  static std::vector<const SO_Level*> levels;
  return levels;
}
const SoundLibrary*& SoundsInUse() {
  static const SoundLibrary* library = nullptr;
  return library;
}

// The sound and music toggles of a screen, kept in line with the settings.
void AddSoundToggles(Transform* parent, Vector2 anchor, Vector2 firstPos, float spacing) {
  Toggle* sound = MakeIconToggle("Sound Toggle", parent, Place::At(anchor, firstPos, {130, 130}), "icon_sound_on",
                                 "icon_sound_off", palette::kAlly);
  Toggle* music = MakeIconToggle("Music Toggle", parent, Place::At(anchor, firstPos + Vector2{spacing, 0}, {130, 130}),
                                 "icon_music_on", "icon_music_off", palette::kAlly);
  // The stored settings, read directly: on the first build of the menu the sound
  // manager has not registered yet.
  SetIconToggle(sound, PlayerPrefs::GetInt(SoundManager::Sound, 1) == 1);
  SetIconToggle(music, PlayerPrefs::GetInt(SoundManager::Music, 1) == 1);
  sound->onValueChanged.Add(sound, [](bool) {
    if (SoundManager* sm = SoundManager::instance.get()) sm->SetSound();
  });
  music->onValueChanged.Add(music, [](bool) {
    if (SoundManager* sm = SoundManager::instance.get()) sm->SetMusic();
  });
}
}  // namespace

void SetLevels(std::vector<const SO_Level*> levels) { LevelList() = std::move(levels); }
void SetSounds(const SoundLibrary* library) { SoundsInUse() = library; }
const std::vector<const SO_Level*>& Levels() { return LevelList(); }

void BuildBootScene() {
  GameObject* boot = GameObject::Create("Initiator");
  boot->AddComponent<InitiatorScript>();
  art::BuildCameraAndLight({0, 0, 0});
  GameObject* canvas = MakeCanvas("Boot Canvas", nullptr, 0);
  MakeImage("Backdrop", canvas->transform(), Place::Fill(), "pixel", palette::kAllyDark);
  MakeText("Title", canvas->transform(), Place::At({0.5f, 0.55f}, {0, 0}, {1000, 200}), "FLAGLINE", 150,
           Color::white(), TextAnchor::MiddleCenter, true);
  MakeText("Starting", canvas->transform(), Place::At({0.5f, 0.4f}, {0, 0}, {900, 100}), "Starting...", 56,
           Color(1, 1, 1, 0.8f));
}

GameObject* BuildSystemObject() {
  GameObject* sys = GameObject::Create("System");
  sys->AddComponent<SystemScript>();
  sys->AddComponent<MyGameEventsManager>();
  auto* llm = sys->AddComponent<LevelLoadManager>();
  llm->levels = Levels();
  auto* sm = sys->AddComponent<SoundManager>();
  auto* bg = sys->AddComponent<BackgroundSoundManager>();
  if (const SoundLibrary* lib = SoundsInUse()) {
    sm->sounds = lib->effects();
    bg->backgroundSounds = lib->music();
  }
  auto* overlay = sys->AddComponent<LoadingScreenNew>();
  overlay->loadingAnim = BuildLoadingOverlay(sys->transform());
  sys->AddComponent<GameManager>();
  AddCurrencyManager();
  return sys;
}

namespace {
void (*mainMenuHook)() = nullptr;
}

void SetMainMenuHook(void (*hook)()) { mainMenuHook = hook; }

void BuildMainMenuScene() {
  BuildSystemObject();
  if (GameSettings::devFight()) GameObject::Create("Dev Auto Play")->AddComponent<DevAutoPlay>();
  if (mainMenuHook) mainMenuHook();
  GameObject* old = GameObject::Create("Progress");
  old->AddComponent<gamemanager>();

  // A small diorama behind the title: grass, trees and a blue flag.
  GameObject* world = GameObject::Create("Diorama");
  art::BuildGround(world->transform(), {0, 0, 10}, 80, 80);
  art::ScatterScenery(world->transform(), {0, 0, 10}, 70, 70, {-9, -14, 18, 30}, 26, 11);
  GameObject* flag = art::AddModelChild(world->transform(), "Flag", art::FlagPoleMesh(),
                                        art::SharedMaterial("flagpole", Color::white()), {-2.5f, 0, 9},
                                        Quaternion::identity(), {0.7f, 0.7f, 0.7f});
  art::AddModelChild(flag->transform(), "Cloth", art::ClothMesh(),
                     art::SharedMaterial("ally_cloth", art::TeamColor(art::Team::Ally)), {0.0f, 4.3f, 0});
  for (int i = 0; i < 5; ++i)
    art::AddModelChild(world->transform(), "Soldier", art::SoldierMesh(art::Team::Ally),
                       art::SharedMaterial("white", Color::white()), {-3.0f + 1.5f * i, 0, 1.5f + (i % 2) * 0.8f},
                       Quaternion::Euler(0, 180 + (i - 2) * 8.0f, 0));
  art::AddModelChild(world->transform(), "Tank", art::TankMesh(art::Team::Ally),
                     art::SharedMaterial("white", Color::white()), {3.2f, 0, 6.5f}, Quaternion::Euler(0, 215, 0));
  art::BuildCameraAndLight({0, 1.5f, 4}, {0, 7, -12});

  GameObject* canvas = MakeCanvas("Menu Canvas", nullptr, 0);
  AddTitleBackdrop(canvas->transform());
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
  Ref<MenuScript> ms = menuScript;
  play->onClick.Add(play, [ms] {
    if (MenuScript* m = ms.get()) m->PlayGame();
  });
  AddSoundToggles(canvas->transform(), {0, 0}, {110, 110}, 160);
  // The gold saved over all levels, at the top left.
  MakeCoinChip("Saved Gold", canvas->transform(), -110, "coin_gold")->gameObject()->AddComponent<MM_GoldCoinIndicator>();
}

// The older progress controller of a level run: one (empty) content entry per
// level of the list, so its "level" counter advances with the levels and the
// next-level button knows where the list ends.
static void BuildLevelProgress() {
  GameObject* progress = GameObject::Create("Progress");
  auto* older = progress->AddComponent<gamemanager>();
  const LevelLoadManager* levels = LevelLoadManager::instance.get();
  const size_t count = levels ? levels->levels.size() : 0;
  for (size_t i = 0; i < count; ++i) {
    GameObject* entry = GameObject::Create("Level Content " + std::to_string(i + 1), progress->transform());
    entry->SetActive(false);
    older->LevelsContenu.emplace_back(entry);
  }
}

void BuildGameplayScene() {
  // The level: the tile row (built when its spawner starts), the base, the figure,
  // the managers of a run, and scenery around the row.
  GameObject* world = GameObject::Create("Battlefield");
  BuildBattlefield(world);
  BuildLevelProgress();
  // The HUD (coins, the fight button, "Level N") and the result screens.
  UIManager* screens = BuildScreens(nullptr);
  BuildStoryPanel(nullptr);
  if (GameSettings::devFight()) {
    // Six soldiers make a fight worth watching (the march line holds eight).
    GameObject::Create("Dev Fight")->AddComponent<DevFight>()->minimumAllies = 6;
  }

  GameObject* canvas = MakeCanvas("HUD", nullptr, 10);
  GameObject* pauseRoot = GameObject::Create("Pause", canvas->transform());
  auto* pauseScript = pauseRoot->AddComponent<PauseMenuScript>();
  Image* dim = MakeImage("Pause Menu", canvas->transform(), Place::Fill(), "pixel", Color(0, 0, 0, 0.45f));
  Image* panel = MakePanel("Pause Panel", dim->transform(), Place::At({0.5f, 0.5f}, {0, 0}, {800, 760}));
  MakeText("Paused", panel->transform(), Place::At({0.5f, 1}, {0, -120}, {700, 140}), "Paused", 96, palette::kText,
           TextAnchor::MiddleCenter, true);
  Button* resume = MakeButton("Resume Button", panel->transform(), Place::At({0.5f, 0.5f}, {0, -10}, {560, 160}),
                              "RESUME", palette::kGo, "icon_play");
  Button* home = MakeButton("Main Menu Button", panel->transform(), Place::At({0.5f, 0.5f}, {0, -210}, {560, 160}),
                            "MAIN MENU", palette::kSecondary, "icon_home");
  dim->gameObject()->SetActive(false);

  Button* pause = MakeIconButton("Pause Button", canvas->transform(), Place::At({1, 1}, {-110, -110}, {140, 140}),
                                 "icon_pause", palette::kSecondary);
  Ref<GameObject> menuRef = dim->gameObject();
  Ref<PauseMenuScript> pm = pauseScript;
  Ref<UIManager> screensRef = screens;
  pause->onClick.Add(pause, [menuRef, screensRef] {
    if (UIManager* ui = screensRef.get()) {
      ui->ActivatePauseMenu();
    } else if (GameManager* gm = GameManager::instance.get()) {
      gm->PauseGame();
      if (GameObject* m = menuRef.get()) m->SetActive(true);
    }
    if (GameObject* m = menuRef.get()) m->transform()->SetAsLastSibling();
  });
  resume->onClick.Add(resume, [menuRef, pm] {
    if (PauseMenuScript* p = pm.get()) p->ResumeButtonFunction();
    if (GameObject* m = menuRef.get()) m->SetActive(false);
  });
  home->onClick.Add(home, [pm] {
    if (PauseMenuScript* p = pm.get()) p->MainMenuButtonFunction();
  });

  if (screens) screens->PauseMenuUI = dim->gameObject();
}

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
  Ref<gamemanager> g = older;
  play->onClick.Add(play, [g] {
    if (gamemanager* o = g.get()) o->LevelToLoad();
  });

  // The older loading screen: its parent stays alive across loads.
  GameObject* holder = MakeCanvas("Older Loading", nullptr, 900);
  GameObject* screenObj = GameObject::Create("Loading Screen", holder->transform());
  Image* ui = MakeImage("Loading UI", holder->transform(), Place::Fill(), "pixel", palette::kAllyDark);
  Image* fill = MakeImage("Fill", ui->transform(), Place::At({0.5f, 0.4f}, {0, 0}, {800, 40}), "progress_fill",
                          palette::kGo);
  Text* progressText = MakeText("Progress", ui->transform(), Place::At({0.5f, 0.5f}, {0, 0}, {900, 120}),
                                "Loading 0%", 72, Color::white());
  auto* ls = screenObj->AddComponent<LoadingScreen>();
  ls->fillImage = fill;
  ls->Progress_Txt = progressText;
  ls->Loading_UI = ui->gameObject();
}

void RegisterScenes() {
  SceneManager::Register(0, "Boot", BuildBootScene);
  SceneManager::Register(1, "MainMenu_WithShop", BuildMainMenuScene);
  SceneManager::Register(2, "Gameplay", BuildGameplayScene);
  SceneManager::Register(3, "Menu", BuildOlderMenuScene);
  SceneManager::RegisterAddress(kGameplayAddress, "Gameplay");
}

}  // namespace fl::content
