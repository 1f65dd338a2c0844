/*
 * Checks the order in which a scene calls its components, and how destruction, activity, searches,
 * time and posted work behave around a frame. Most tests build a small tree, attach components
 * that write each call to a journal, advance the scene by hand with Step, and compare the journal
 * with an exact list. The journal is often cleared between setup and the frame of interest, so
 * only that frame's calls are compared. It must be declared before the scene, because locals are
 * destroyed in reverse order.
 */
#include "platform/scene/scene.h"

#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace engine {
namespace {

// Records every lifecycle call into a shared journal.
class Recorder : public Component {
 public:
  // The journal is borrowed, not owned, and several recorders may share one. The id tells their
  // entries apart, as in "a.Update" and "b.Update".
  explicit Recorder(std::vector<std::string>* journal, std::string id = "r")
      : journal_(journal), id_(std::move(id)) {}
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  // Includes the field's value at the time of the call, which shows whether an assignment made
  // after creation came in time for Start.
  void Start() override { Log("Start(field=" + std::to_string(field) + ")"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  int field = 0;

 private:
  void Log(const std::string& what) { journal_->push_back(id_ + "." + what); }
  std::vector<std::string>* journal_;
  std::string id_;
};

TEST(Scene, StartRunsBeforeFirstUpdateAndAfterFieldsSetAfterCreation) {
  std::vector<std::string> j;  // outlives the scene, whose teardown still logs
  Scene scene;
  GameObject* o = scene.CreateObject("o");
  auto* r = o->AddComponent<Recorder>(&j);
  r->field = 7;  // set right after creation, as the level build does
  EXPECT_EQ(j, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  // Two frames are needed to show that Start runs once while Update and LateUpdate repeat.
  scene.Step(0.02f);
  scene.Step(0.02f);
  EXPECT_EQ(j, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start(field=7)", "r.Update",
                                         "r.LateUpdate", "r.Update", "r.LateUpdate"}));
}

TEST(Scene, InstantiationBatchDefersAwakeUntilTheTreeExists) {
  std::vector<std::string> j;  // outlives the scene, whose teardown still logs
  Scene scene;
  // Until EndInstantiate, new components get no calls at all. Afterwards each one gets Awake and
  // OnEnable together, parent before child, rather than all Awakes first.
  scene.BeginInstantiate();
  GameObject* root = scene.CreateObject("root");
  root->AddComponent<Recorder>(&j, "a");
  GameObject* child = scene.CreateObject("child", root);
  child->AddComponent<Recorder>(&j, "b");
  EXPECT_TRUE(j.empty());
  scene.EndInstantiate();
  EXPECT_EQ(j, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST(Scene, UpdatesRunInCreationOrderAndNewComponentsWaitForNextFrame) {
  std::vector<std::string> j;  // outlives the scene, whose teardown still logs
  Scene scene;
  class Spawner : public Component {
   public:
    explicit Spawner(std::vector<std::string>* j) : j_(j) {}
    void Update() override {
      j_->push_back("spawner.Update");
      // Spawns only once; without the flag the second frame would create another object.
      if (!spawned_) {
        spawned_ = true;
        scene().CreateObject("late")->AddComponent<Recorder>(j_, "late");
      }
    }
    std::vector<std::string>* j_;
    bool spawned_ = false;
  };
  scene.CreateObject("a")->AddComponent<Recorder>(&j, "a");
  scene.CreateObject("s")->AddComponent<Spawner>(&j);
  scene.CreateObject("b")->AddComponent<Recorder>(&j, "b");
  // Drops the Awake and OnEnable entries from setup.
  j.clear();
  scene.Step(0.02f);
  // All Starts come before the first Update. The object made in the middle of the pass gets Awake
  // and OnEnable at once, inside the spawner's Update, but no Start, Update or LateUpdate in this
  // frame.
  EXPECT_EQ(j, (std::vector<std::string>{"a.Start(field=0)", "b.Start(field=0)", "a.Update",
                                         "spawner.Update", "late.Awake", "late.OnEnable",
                                         "b.Update", "a.LateUpdate", "b.LateUpdate"}));
  j.clear();
  scene.Step(0.02f);
  // The late object starts at the head of the next frame, before any Update. Later entries aren't
  // compared.
  EXPECT_EQ(j.front(), "late.Start(field=0)");
}

TEST(Scene, DestroyTakesEffectAtEndOfFrameWithChildren) {
  std::vector<std::string> j;  // outlives the scene, whose teardown still logs
  Scene scene;
  GameObject* parent = scene.CreateObject("parent");
  GameObject* child = scene.CreateObject("child", parent);
  auto* pr = parent->AddComponent<Recorder>(&j, "p");
  auto* cr = child->AddComponent<Recorder>(&j, "c");
  // These handles are taken while everything is alive, so the checks at the end can show that they
  // turn empty by themselves.
  Ref<GameObject> parentRef(parent), childRef(child);
  Ref<Recorder> childComp(cr);
  scene.Step(0.02f);

  class Killer : public Component {
   public:
    GameObject* target = nullptr;
    bool answeredAfterDestroy = false;
    void Update() override {
      // The target is cleared after the first use, so Destroy is called only once and later frames
      // do nothing.
      if (!target) return;
      scene().Destroy(target);
      // Read straight after Destroy: the object must still exist and answer, with only its pending
      // mark set.
      answeredAfterDestroy = target->name() == "parent" && target->destroyPending();
      target = nullptr;
    }
  };
  // Created after the first frame and after both victims, so its Update follows theirs. The
  // victims' LateUpdate still has to run after Destroy was called.
  auto* killer = scene.CreateObject("killer")->AddComponent<Killer>();
  killer->target = parent;
  j.clear();
  scene.Step(0.02f);  // killer starts, then destroys in its Update
  EXPECT_TRUE(killer->answeredAfterDestroy);
  // The victims still ran their whole frame, then were destroyed, children first.
  EXPECT_EQ(j,
            (std::vector<std::string>{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate",
                                      "c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
  // The handle to the child and the one to its component empty as well, though only the parent was
  // passed to Destroy.
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(childComp);
  EXPECT_EQ(scene.Find("child"), nullptr);
  // Only the killer's object is left.
  EXPECT_EQ(scene.objectCount(), 1u);
  (void)pr;
}

TEST(Scene, RemovedComponentReadsEmptyAtOnceAndStopsUpdating) {
  std::vector<std::string> j;  // outlives the scene, whose teardown still logs
  Scene scene;
  GameObject* o = scene.CreateObject("o");
  auto* r = o->AddComponent<Recorder>(&j);
  Ref<Recorder> ref(r);
  scene.Step(0.02f);
  // Unlike Destroy on an object, this shows at once: the handle and GetComponent are checked
  // before another frame runs.
  o->RemoveComponent(r);
  EXPECT_FALSE(ref);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  // Drops whatever the removal itself logged, so an empty journal means that the next frame made
  // no calls to the component.
  j.clear();
  scene.Step(0.02f);
  EXPECT_TRUE(j.empty());
}

TEST(Scene, InactiveObjectsSkipStartAndUpdateUntilActivated) {
  std::vector<std::string> j;  // outlives the scene, whose teardown still logs
  Scene scene;
  GameObject* parent = scene.CreateObject("parent");
  GameObject* child = scene.CreateObject("child", parent);
  child->AddComponent<Recorder>(&j);
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // Find passes over an object whose parent is inactive, even though the object itself was never
  // switched off.
  EXPECT_EQ(scene.Find("child"), nullptr);
  j.clear();
  scene.Step(0.02f);
  EXPECT_EQ(j, (std::vector<std::string>{}));
  // Switching on again gives OnEnable but no second Awake. Start, which the inactive frame held
  // back, runs in the first active frame, ahead of Update.
  parent->SetActive(true);
  scene.Step(0.02f);
  EXPECT_EQ(
      j, (std::vector<std::string>{"r.OnEnable", "r.Start(field=0)", "r.Update", "r.LateUpdate"}));
}

// Each change of activity, enabling or parent, made after the component has started, and
// whether its Update runs on the next frame; it must run exactly when isActiveAndEnabled().
TEST(Scene, UpdateRunsExactlyWhileActiveAndEnabled) {
  struct Case {
    const char* name;
    // A plain function pointer, which lambdas convert to only without captures, so each change
    // receives the objects it needs as arguments.
    void (*change)(GameObject& top, GameObject& object, GameObject& off, Component& c);
    bool updates;
  };
  const Case cases[] = {
      {"untouched", [](GameObject&, GameObject&, GameObject&, Component&) {}, true},
      {"disabled", [](GameObject&, GameObject&, GameObject&, Component& c) { c.SetEnabled(false); },
       false},
      {"disabled and enabled again",
       [](GameObject&, GameObject&, GameObject&, Component& c) {
         c.SetEnabled(false);
         c.SetEnabled(true);
       },
       true},
      {"ancestor deactivated",
       [](GameObject& top, GameObject&, GameObject&, Component&) { top.SetActive(false); }, false},
      {"ancestor deactivated and activated again",
       [](GameObject& top, GameObject&, GameObject&, Component&) {
         top.SetActive(false);
         top.SetActive(true);
       },
       true},
      {"moved under an inactive object",
       [](GameObject&, GameObject& o, GameObject& off, Component&) { o.SetParent(&off, true); },
       false},
      {"moved under an inactive object and out to the root",
       [](GameObject&, GameObject& o, GameObject& off, Component&) {
         // The object was never switched off itself, so leaving the inactive parent is enough to
         // make it active again.
         o.SetParent(&off, true);
         o.SetParent(nullptr, true);
       },
       true},
      {"disabled while its ancestor is off, ancestor back on",
       [](GameObject& top, GameObject&, GameObject&, Component& c) {
         // The component is disabled while it is already idle because of its ancestor. That choice
         // must be kept when the ancestor comes back on.
         top.SetActive(false);
         c.SetEnabled(false);
         top.SetActive(true);
       },
       false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<std::string> j;  // outlives the scene, whose teardown still logs
    Scene scene;
    GameObject* top = scene.CreateObject("top");
    GameObject* middle = scene.CreateObject("middle", top);
    // Two levels below `top`, so a change there has to reach past the direct children.
    GameObject* object = scene.CreateObject("object", middle);
    GameObject* off = scene.CreateObject("off");
    off->SetActive(false);
    auto* r = object->AddComponent<Recorder>(&j);
    // Runs Start before the change, so a missing Update afterwards can't be blamed on a component
    // that hasn't started.
    scene.Step(0.02f);
    test.change(*top, *object, *off, *r);
    // Without this, the "r.Update" of the first frame would be found below and each case would
    // seem to have updated.
    j.clear();
    scene.Step(0.02f);
    EXPECT_EQ(r->isActiveAndEnabled(), test.updates);
    bool updated = std::find(j.begin(), j.end(), "r.Update") != j.end();
    EXPECT_EQ(updated, test.updates);
  }
}

// An Update that switches off a later object in the same pass: the later one skips at once.
TEST(Scene, ObjectSwitchedOffDuringThePassSkipsItsUpdate) {
  std::vector<std::string> j;  // outlives the scene, whose teardown still logs
  Scene scene;
  class SwitchOff : public Component {
   public:
    GameObject* target = nullptr;
    void Update() override { target->SetActive(false); }
  };
  auto* first = scene.CreateObject("first")->AddComponent<SwitchOff>();
  GameObject* later = scene.CreateObject("later");
  later->AddComponent<Recorder>(&j);
  first->target = later;
  scene.Step(0.02f);
  // Start is present because all Starts run before the first Update. After that, OnDisable comes
  // at once and neither Update nor LateUpdate follows.
  EXPECT_EQ(j,
            (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start(field=0)", "r.OnDisable"}));
}

TEST(Scene, FindsComponentsOnObjectChildrenAndParents) {
  std::vector<std::string> j;  // outlives the scene, whose teardown still logs
  Scene scene;
  GameObject* root = scene.CreateObject("root");
  GameObject* mid = scene.CreateObject("mid", root);
  GameObject* leaf = scene.CreateObject("leaf", mid);
  auto* r = leaf->AddComponent<Recorder>(&j);
  EXPECT_EQ(root->GetComponent<Recorder>(), nullptr);
  // The search goes down more than one level, since the recorder is on the grandchild.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r);
  // The object itself is part of the search, not only its ancestors.
  EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), r);
  // The path is relative to the object it is called on, with "/" between names; a missing step
  // gives null.
  EXPECT_EQ(root->FindChild("mid/leaf"), leaf);
  EXPECT_EQ(root->FindChild("mid/none"), nullptr);
  EXPECT_EQ(scene.Find("leaf"), leaf);
  EXPECT_EQ(scene.FindObjectOfType<Recorder>(), r);
}

TEST(Scene, DestroyedObjectsGoOnlyOnceWhenParentAndChildAreBothDestroyed) {
  std::vector<std::string> j;  // outlives the scene, whose teardown still logs
  Scene scene;
  GameObject* parent = scene.CreateObject("parent");
  GameObject* child = scene.CreateObject("child", parent);
  child->AddComponent<Recorder>(&j);
  // The child is due twice, by itself and through its parent, and the parent is passed in twice.
  // One OnDestroy and a count of zero objects show that the repeats are harmless.
  scene.Destroy(child);
  scene.Destroy(parent);
  scene.Destroy(parent);
  j.clear();
  scene.Step(0.02f);
  EXPECT_EQ(std::count(j.begin(), j.end(), "r.OnDestroy"), 1);
  EXPECT_EQ(scene.objectCount(), 0u);
}

TEST(Scene, FrameTimeIsClamped) {
  Scene scene;
  // A long stall of 5 s counts as 0.333 s, and a negative step counts as 0. Both still count as
  // frames.
  scene.Step(5.0f);
  EXPECT_FLOAT_EQ(scene.time().deltaTime(), 0.333f);
  scene.Step(-1.0f);
  EXPECT_FLOAT_EQ(scene.time().deltaTime(), 0.0f);
  EXPECT_EQ(scene.time().frameCount(), 2u);
}

TEST(Scene, ATimeScaleOfZeroStopsSceneTimeButNotTheUnscaledFrameTime) {
  Scene scene;
  scene.time().SetTimeScale(0.0f);
  scene.Step(0.1f);
  EXPECT_EQ(scene.time().deltaTime(), 0.0f);
  // The unscaled time keeps the real 0.1 s, while scene time stands still and physics takes no
  // step.
  EXPECT_FLOAT_EQ(scene.time().unscaledDeltaTime(), 0.1f);
  EXPECT_EQ(scene.time().time(), 0.0);
  EXPECT_EQ(scene.physics().stepCount(), 0u);
  // A negative scale becomes 0, so scene time can't run backwards.
  scene.time().SetTimeScale(-2.0f);
  EXPECT_EQ(scene.time().timeScale(), 0.0f);
  scene.time().SetTimeScale(1.0f);
  scene.Step(0.1f);
  EXPECT_FLOAT_EQ(scene.time().deltaTime(), 0.1f);
  // 0.1 s of scene time gives five physics steps, or about 0.02 s for each.
  EXPECT_EQ(scene.physics().stepCount(), 5u);
}

TEST(Scene, DispatcherWorkRunsAtStartOfFrameBeforeStart) {
  std::vector<std::string> j;  // outlives the scene, whose teardown still logs
  Scene scene;
  scene.CreateObject("o")->AddComponent<Recorder>(&j);
  j.clear();
  // Captures the journal by reference, which holds because the work runs inside the Step below,
  // while `j` is alive.
  scene.dispatcher().Post([&] { j.push_back("posted"); });
  scene.Step(0.02f);
  // Stops the test here if entries are missing, since the lines below index into the journal.
  ASSERT_GE(j.size(), 2u);
  EXPECT_EQ(j[0], "posted");
  EXPECT_EQ(j[1], "r.Start(field=0)");
}

}  // namespace
}  // namespace engine
