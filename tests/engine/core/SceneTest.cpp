/*
 * Drives scene loads and singleton claims through an engine that is stepped frame by frame. The
 * fixture registers builder lambdas under an index and a name; a load call only asks for a scene,
 * and the checks after Step() see what the builder made. The behaviours claim a static slot from
 * Awake, so a reload, whose builder makes the same objects again, brings new copies up against
 * whatever the earlier load left in the slot.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Scene.h"
#include "engine/core/Singleton.h"
#include "engine/core/World.h"
#include "support/EngineFixture.h"

namespace fl::test {
namespace {

// Claims with the default choices: a duplicate goes together with its object, and the holder does
// not outlive a single-mode load.
class Manager : public Behaviour {
 public:
  // The slot is static and outlasts the scene. It reads as empty once its holder is destroyed, so
  // the next copy can claim it without anyone resetting it.
  static inline Ref<Manager> instance;
  bool registered = false;

 protected:
  void Awake() override { registered = ClaimSingleton(instance, this); }
};

class Keeper : public Behaviour {
 public:
  static inline Ref<Keeper> instance;
  bool registered = false;

 protected:
  void Awake() override {
    // Both choices name the component's own object: the winner's is kept across loads, the loser's
    // is destroyed.
    registered = ClaimSingleton(instance, this, SingletonDuplicate::DestroyOwnObject, SingletonKeepAlive::OwnObject);
  }
};

// Sits on a child object and keeps (or destroys) its parent, like an overlay root.
class ParentKeeper : public Behaviour {
 public:
  static inline Ref<ParentKeeper> instance;
  bool registered = false;

 protected:
  void Awake() override {
    // Both choices must name the parent. If a duplicate destroyed only its own object, a reload
    // would leave a second, childless overlay, and the overlay count in the reload test would be
    // 2.
    registered = ClaimSingleton(instance, this, SingletonDuplicate::DestroyParent, SingletonKeepAlive::Parent);
  }
};

class SceneTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The first test compares the whole journal, so entries from an earlier test must not be in
    // it.
    Journal().clear();
    // The builders capture this fixture, so each SetUp has to register them again; the counters
    // tell how often a scene was really built.
    SceneManager::Register(0, "Boot", [this] {
      ++bootBuilds;
      GameObject::Create("boot object")->AddComponent<Recorder>()->label = "boot";
    });
    SceneManager::Register(1, "Menu", [this] {
      ++menuBuilds;
      GameObject::Create("menu object");
      GameObject::Create("keeper")->AddComponent<Keeper>();
      GameObject::Create("manager")->AddComponent<Manager>();
      GameObject* overlay = GameObject::Create("overlay");
      // The parent is given at creation because AddComponent runs Awake at once, and the claim
      // made there acts on the parent.
      GameObject::Create("screen", overlay->transform())->AddComponent<ParentKeeper>();
    });
    SceneManager::RegisterAddress("Assets/Scenes/game.unity", "Menu");
  }
  int bootBuilds = 0, menuBuilds = 0;
};

TEST_F(SceneTest, SingleModeLoadDestroysAllButKeptAliveAtEndOfFrame) {
  SceneManager::LoadScene(0);
  Step();
  ASSERT_NE(GameObject::Find("boot object"), nullptr);
  GameObject* kept = GameObject::Create("kept");
  GameObject* keptChild = GameObject::Create("kept child", kept->transform());
  DontDestroyOnLoad(keptChild);  // keeps the whole root
  SceneManager::LoadScene("Menu");
  EXPECT_NE(GameObject::Find("boot object"), nullptr) << "the load happens at the end of the frame";
  Step();
  EXPECT_EQ(GameObject::Find("boot object"), nullptr);
  EXPECT_NE(GameObject::Find("kept"), nullptr);
  EXPECT_NE(GameObject::Find("kept child"), nullptr);
  EXPECT_NE(GameObject::Find("menu object"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  // One complete life, each step once: the builder's AddComponent wakes and enables the recorder,
  // and the second load disables it before destroying it.
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"boot.Awake", "boot.OnEnable", "boot.Start", "boot.OnDisable", "boot.OnDestroy"}));
}

TEST_F(SceneTest, SingletonVariantsAcrossReloads) {
  SceneManager::LoadScene(1);
  Step();
  Keeper* firstKeeper = Keeper::instance.get();
  ASSERT_NE(firstKeeper, nullptr);
  ASSERT_TRUE(Manager::instance);
  ASSERT_TRUE(ParentKeeper::instance);
  GameObject* firstOverlay = ParentKeeper::instance->transform()->parent()->gameObject();

  SceneManager::LoadScene(1);
  Step();
  // Proves that the builder ran again; without a second build the identity checks below would pass
  // with nothing tested.
  EXPECT_EQ(menuBuilds, 2);
  // Kept-alive singletons stay; the new copies destroyed themselves (or their parent).
  EXPECT_EQ(Keeper::instance.get(), firstKeeper);
  EXPECT_EQ(ParentKeeper::instance->transform()->parent()->gameObject(), firstOverlay);
  Step();
  // Counted over all objects, because Find returns a single match and could not reveal a second
  // copy.
  int keepers = 0, overlays = 0;
  for (GameObject* g : AllGameObjects()) {
    keepers += g->name() == "keeper";
    overlays += g->name() == "overlay";
  }
  EXPECT_EQ(keepers, 1);
  EXPECT_EQ(overlays, 1);
  // The plain manager died with its scene, so the new copy registered.
  ASSERT_TRUE(Manager::instance);
  // True only if this copy's own claim in Awake succeeded, not merely because the slot points at
  // something.
  EXPECT_TRUE(Manager::instance->registered);
}

// Counts its Starts; a duplicate must never get one.
class StartCounter : public Behaviour {
 public:
  static inline Ref<StartCounter> instance;
  static inline int starts = 0;

 protected:
  void Awake() override { ClaimSingleton(instance, this, SingletonDuplicate::DestroyOwnObject, SingletonKeepAlive::OwnObject); }
  void Start() override { ++starts; }
};

TEST_F(SceneTest, DuplicateMadeByASceneLoadIsGoneBeforeItCouldStart) {
  SceneManager::Register(5, "Counted", [] { GameObject::Create("counter")->AddComponent<StartCounter>(); });
  // The count is static, so it is set back before the first load.
  StartCounter::starts = 0;
  SceneManager::LoadScene(5);
  // The scene is built at the end of the first frame; the second gives the new object a frame to
  // start in.
  Step(2);
  EXPECT_EQ(StartCounter::starts, 1);
  SceneManager::LoadScene(5);
  Step();
  int copies = 0;
  for (GameObject* g : AllGameObjects()) copies += g->name() == "counter";
  EXPECT_EQ(copies, 1) << "the copy built by the load destroyed itself in the same frame";
  // Extra frames, so that a late Start of the duplicate would still show in the count.
  Step(3);
  EXPECT_EQ(StartCounter::starts, 1);
}

TEST_F(SceneTest, DuplicateInTheSameSceneDestroysItself) {
  GameObject* a = GameObject::Create("m1");
  a->AddComponent<Manager>();
  GameObject* b = GameObject::Create("m2");
  auto* dup = b->AddComponent<Manager>();
  EXPECT_FALSE(dup->registered);
  EXPECT_EQ(Manager::instance->gameObject(), a);
  // Taken while the object is alive, so that it can be seen turning empty after the step.
  Ref<GameObject> rb = b;
  Step();
  EXPECT_FALSE(rb);
  // Once the registered instance is gone the slot counts as empty.
  DestroyImmediate(a);
  EXPECT_FALSE(Manager::instance);
  auto* next = GameObject::Create("m3")->AddComponent<Manager>();
  EXPECT_TRUE(next->registered);
}

TEST_F(SceneTest, PlainAsyncLoadWaitsAtNinetyPercentUntilActivationIsAllowed) {
  auto op = SceneManager::LoadSceneAsync(1, false);
  Step(6);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(menuBuilds, 0);
  // For a plain load, activation continues the same operation, so the pointer that comes back is
  // the one passed in.
  EXPECT_EQ(SceneManager::ActivateAsync(op), op);
  Step(2);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->status(), AsyncOperation::Status::Succeeded);
  EXPECT_EQ(menuBuilds, 1);
}

TEST_F(SceneTest, AddressedLoadIsDoneWhenLoadedAndActivationIsASecondOperation) {
  auto op = SceneManager::LoadSceneAsyncByAddress("Assets/Scenes/game.unity", false, 100);
  EXPECT_EQ(op->priority, 100);
  Step(6);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->status(), AsyncOperation::Status::Succeeded);
  EXPECT_EQ(menuBuilds, 0) << "loaded, not yet activated";
  // Here the load has already finished, so activation returns an operation of its own that starts
  // out not done.
  auto activation = SceneManager::ActivateAsync(op);
  EXPECT_FALSE(activation->isDone());
  Step(2);
  EXPECT_TRUE(activation->isDone());
  EXPECT_EQ(menuBuilds, 1);

  // An address nobody registered still completes: isDone turns true with status Failed, and no
  // builder runs.
  auto bad = SceneManager::LoadSceneAsyncByAddress("Assets/Scenes/nowhere.unity", true, 0);
  Step(2);
  EXPECT_TRUE(bad->isDone());
  EXPECT_EQ(bad->status(), AsyncOperation::Status::Failed);
  EXPECT_EQ(menuBuilds, 1);
}

TEST_F(SceneTest, UnknownSceneIsAnErrorAndChangesNothing) {
  SceneManager::LoadScene(0);
  Step();
  Log::BeginCapture();
  SceneManager::LoadScene(7);
  SceneManager::LoadScene("Nowhere");
  Step();
  auto lines = Log::EndCapture();
  // One line for each bad request, the index and the name.
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_NE(GameObject::Find("boot object"), nullptr);
}

}  // namespace
}  // namespace fl::test
