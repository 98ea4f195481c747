/*
 * Checks how a world runs its objects: the order of component callbacks, activation, destruction,
 * references, copying, transforms, searches, scene switches and delayed calls. Many tests attach
 * Recorder components, which append a line per callback to a shared journal, then step the world
 * in 0.1 s frames and compare the lines taken from it. A hook on a Recorder lets a test change the
 * world from inside a callback, where ordering matters most. Linker carries references and
 * overrides no callback, so it serves both the copying tests and as a component that never ticks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/scene.h"
#include "platform/serial/registry.h"

namespace {

// Records every callback as "name:Callback" into a shared journal.
struct Recorder : Component {
    Recorder() = default;
    Recorder(std::vector<std::string>* j, std::string l) : journal(j), label(std::move(l)) {}
    // Not owned, and null in a default-built Recorder, for which Note writes nothing. The scenario
    // that instantiates an object expects lines from the copy, so the pointer and the label must
    // travel with a copy although neither is registered as a field.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    std::function<void(Recorder&, const char*)> hook;  // runs after each entry is written
    // Writes the entry before running the hook, so the journal shows the cause ahead of its
    // effects: a tick that deactivates its own object reads "p:tick", "p:disable".
    void Note(const char* what) {
        if (journal) journal->push_back(label + ":" + what);
        if (hook) hook(*this, what);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void FirstTick() override { Note("first"); }
    void Tick() override { Note("tick"); }
    void LateTick() override { Note("late"); }
    void OnDestroy() override { Note("destroy"); }
};

// Holds a reference of each kind the copying test needs: to an object, a transform, a component of
// its own type, and a list of objects.
struct Linker : Component {
    Ref<GameObject> other;
    Ref<Transform> otherTransform;
    Ref<Linker> peer;
    std::vector<Ref<GameObject>> list;
};

// Runs for each Harness, and the scenarios make several in one process, so registering the same
// name again has to be harmless.
void RegisterTestTypes() {
    RegisterType<Recorder>("Recorder");
    RegisterType<Linker>("Linker", [](TypeBuilder<Linker>& t) {
        t.Field("other", &Linker::other);
        t.Field("otherTransform", &Linker::otherTransform);
        t.Field("peer", &Linker::peer);
        t.Field("list", &Linker::list);
    });
}

// Kept apart from the gtest fixture so that a scenario can create a fresh world and journal of its
// own in the middle of a test.
struct Harness {
    Harness() { RegisterTestTypes(); }
    std::vector<std::string> journal;  // outlives the world, whose teardown still writes to it
    World world;
    // On an active object outside a build, OnCreate and OnEnable run before AddComponent returns.
    // Journal and label therefore go in through the constructor; set afterwards, they would miss
    // those first two entries.
    Recorder* Add(GameObject* o, const std::string& label) {
        return o->AddComponent<Recorder>(&journal, label);
    }
    // Builds objects without callbacks, then starts them together, as the loader does.
    Recorder* AddBuilt(GameObject* o, const std::string& label) {
        // Ownership moves to the object, and the returned pointer is only borrowed: it dangles
        // once the object is destroyed and its memory reclaimed.
        auto r = std::make_unique<Recorder>();
        r->journal = &journal;
        r->label = label;
        return static_cast<Recorder*>(o->AddComponent(std::move(r)));
    }
    // Delays in the tests are counted in these steps: after n calls the world's time has advanced
    // by n * 0.1 s.
    void Frame() { world.Frame(0.1f, 0.1f); }
    // Returns the lines and leaves the journal empty, so each comparison covers only what happened
    // since the previous Take.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

struct SceneTest : ::testing::Test, Harness {};

using Lines = std::vector<std::string>;

TEST_F(SceneTest, CreationRunsCreateThenEnableAndFirstTickBeforeTick) {
    GameObject* a = world.CreateObject("A");
    Add(a, "a");
    EXPECT_EQ(Take(), (Lines{"a:create", "a:enable"}));
    Frame();
    EXPECT_EQ(Take(), (Lines{"a:first", "a:tick", "a:late"}));
    Frame();
    EXPECT_EQ(Take(), (Lines{"a:tick", "a:late"}));
}

TEST_F(SceneTest, BuiltSceneCreatesEverythingBeforeAnyFirstTick) {
    // Until EndBuild, adding components runs no callbacks, which the empty journal below confirms.
    world.BeginBuild();
    GameObject* root = world.CreateObject("Root");
    GameObject* child = world.CreateObject("Child", &root->transform());
    GameObject* hidden = world.CreateObject("Hidden", &root->transform());
    hidden->SetActive(false);
    AddBuilt(root, "r");
    AddBuilt(child, "c");
    AddBuilt(hidden, "h");
    EXPECT_TRUE(journal.empty());
    // Walks from the given root, parent before child, and finishes create and enable on one
    // component before going on to the next. The hidden object is passed over completely, without
    // even a create.
    world.EndBuild({root});
    EXPECT_EQ(Take(), (Lines{"r:create", "r:enable", "c:create", "c:enable"}));
    // A frame runs in passes over all components: first ticks, then ticks, then late ticks. No
    // component ticks while another still waits for its first tick.
    Frame();
    EXPECT_EQ(Take(), (Lines{"r:first", "c:first", "r:tick", "c:tick", "r:late", "c:late"}));
    // An inactive object is created when it first becomes active.
    hidden->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"h:create", "h:enable"}));
}

// Scenarios: something happens inside a callback; the journal says what ran.
TEST_F(SceneTest, ActivationScenarios) {
    // run acts on a fresh Harness, and expected is whatever its journal holds at the end.
    // Scenarios that call Take midway drop their setup lines and compare only the frames after it.
    struct Case {
        const char* name;
        std::function<void(Harness&)> run;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"deactivate parent mid-frame stops children's ticks the same frame",
         [](Harness& t) {
             // P is created first, so it ticks first. Its hook switches off the whole subtree
             // before C's turn comes, so C loses its tick, neither gets a late tick, and the
             // disables run parent first.
             GameObject* p = t.world.CreateObject("P");
             GameObject* c = t.world.CreateObject("C", &p->transform());
             Recorder* rp = t.Add(p, "p");
             t.Add(c, "c");
             t.Frame();
             t.Take();
             rp->hook = [p](Recorder&, const char* what) {
                 if (std::string(what) == "tick") p->SetActive(false);
             };
             t.Frame();
         },
         {"p:tick", "p:disable", "c:disable"}},
        {"activate parent mid-frame: created and enabled at once, first tick next frame",
         [](Harness& t) {
             // When D's tick activates P, this frame's first-tick pass is already over, so P gets
             // no tick and no late tick until the next frame. There it ticks ahead of D, because
             // it was created earlier.
             GameObject* p = t.world.CreateObject("P");
             p->SetActive(false);
             t.Add(p, "p");
             GameObject* driver = t.world.CreateObject("D");
             Recorder* d = t.Add(driver, "d");
             t.Frame();
             t.Take();
             d->hook = [p](Recorder&, const char* what) {
                 if (std::string(what) == "tick") p->SetActive(true);
             };
             t.Frame();
             d->hook = nullptr;
             t.Frame();
         },
         {"d:tick", "p:create", "p:enable", "d:late", "p:first", "p:tick", "d:tick", "p:late", "d:late"}},
        {"destroy during on-create: no enable, destroy runs, nothing ticks",
         [](Harness& t) {
             GameObject* o = t.world.CreateObject("O");
             // Inactive while the component is added, so that the hook is in place before OnCreate
             // runs. As the component is never enabled, its destruction writes no disable line
             // either.
             o->SetActive(false);
             Recorder* r = t.Add(o, "o");
             r->hook = [o](Recorder& self, const char* what) {
                 if (std::string(what) == "create") self.world().DestroyImmediate(o);
             };
             o->SetActive(true);
             t.Frame();
         },
         {"o:create", "o:destroy"}},
        {"instantiate during a tick: the copy ticks from the next frame",
         [](Harness& t) {
             GameObject* src = t.world.CreateObject("Src");
             // The source stays inactive throughout, so each "s:" line comes from the copy. The
             // copy starts inactive like its source, which is why the hook has to activate it.
             src->SetActive(false);
             t.Add(src, "s");
             GameObject* driver = t.world.CreateObject("D");
             Recorder* d = t.Add(driver, "d");
             t.Frame();
             t.Take();
             d->hook = [src](Recorder& self, const char* what) {
                 if (std::string(what) != "tick") return;
                 GameObject* copy = self.world().Instantiate(*src);
                 copy->SetActive(true);
                 self.hook = nullptr;
             };
             t.Frame();
             t.Frame();
         },
         {"d:tick", "s:create", "s:enable", "d:late", "s:first", "d:tick", "s:tick", "d:late", "s:late"}},
        {"deferred destroy lives to the end of the frame",
         [](Harness& t) {
             // Destroy only marks B: it still gets its tick and late tick in this frame, then
             // disable and destroy follow after the last late tick.
             GameObject* a = t.world.CreateObject("A");
             GameObject* b = t.world.CreateObject("B");
             Recorder* ra = t.Add(a, "a");
             t.Add(b, "b");
             t.Frame();
             t.Take();
             ra->hook = [b](Recorder& self, const char* what) {
                 if (std::string(what) == "tick") self.world().Destroy(b);
             };
             t.Frame();
             ra->hook = nullptr;
             t.Frame();
         },
         {"a:tick", "b:tick", "a:late", "b:late", "b:disable", "b:destroy", "a:tick", "a:late"}},
    };
    for (const Case& c : cases) {
        Harness t;  // each scenario in a world of its own
        c.run(t);
        // The journal is taken while t is still alive, so the destroy lines written by its world's
        // teardown stay out of the comparison.
        EXPECT_EQ(t.Take(), c.expected) << c.name;
    }
}

TEST_F(SceneTest, DisabledComponentWaitsForFirstTickUntilEnabled) {
    GameObject* o = world.CreateObject("O");
    Recorder* r = Add(o, "o");
    // Disabling before the first frame postpones FirstTick without losing it. Enabling again
    // repeats OnEnable but not OnCreate, and the first tick comes in the next frame.
    r->SetEnabled(false);
    Frame();
    EXPECT_EQ(Take(), (Lines{"o:create", "o:enable", "o:disable"}));
    r->SetEnabled(true);
    Frame();
    EXPECT_EQ(Take(), (Lines{"o:enable", "o:first", "o:tick", "o:late"}));
}

// Components that never tick sit between the ones that do; the ones that do still tick in creation
// order, and a tick that switches a later one on or off, destroys it or adds one is seen at once.
TEST_F(SceneTest, TicksRunInCreationOrderPastComponentsThatNeverTick) {
    constexpr int kObjects = 150;  // two components each: more than fill a few words of the tick bits
    std::vector<Recorder*> r;
    for (int i = 0; i < kObjects; ++i) {
        GameObject* o = world.CreateObject("O" + std::to_string(i));
        o->AddComponent<Linker>();  // has no Tick of its own
        r.push_back(Add(o, std::to_string(i)));
    }
    // Off, on and off again around two frames, so that component 20 has had its FirstTick but is
    // disabled when the hook enables it. If the first tick were still owed, it would not tick in
    // that same frame and the expected list would be wrong.
    r[20]->SetEnabled(false);
    Frame();
    r[20]->SetEnabled(true);
    Frame();
    r[20]->SetEnabled(false);
    // Limits the hook to one run. In the second frame it would otherwise add another object and
    // reach through r[130], which is gone by then.
    bool done = false;
    // Component 10 changes only components that come later in tick order, so each change must show
    // in the frame under way: 20 ticks, 25 and 130 do not. The new object has to wait for its
    // first tick in the next frame.
    r[10]->hook = [&](Recorder&, const char* what) {
        if (done || std::string(what) != "tick") return;
        done = true;
        r[20]->SetEnabled(true);
        r[25]->SetEnabled(false);
        world.DestroyImmediate(&r[130]->gameObject());
        Add(world.CreateObject("New"), "new");
    };
    Take();
    Frame();
    Lines ticks;
    for (const std::string& line : Take())
        if (line.size() > 5 && line.compare(line.size() - 5, 5, ":tick") == 0) ticks.push_back(line);
    Lines expected;
    for (int i = 0; i < kObjects; ++i)
        if (i != 25 && i != 130) expected.push_back(std::to_string(i) + ":tick");
    EXPECT_EQ(ticks, expected);
    Frame();
    // Despite its name this collects first and tick lines, not late ticks.
    Lines late;
    for (const std::string& line : Take())
        if (line.find(":tick") != std::string::npos || line.find(":first") != std::string::npos)
            late.push_back(line);
    expected.clear();
    for (int i = 0; i < kObjects; ++i)
        if (i != 25 && i != 130) expected.push_back(std::to_string(i) + ":tick");
    // The new component's first tick precedes every tick because first ticks are a pass of their
    // own. Its tick comes last because it was created last.
    expected.insert(expected.begin(), "new:first");
    expected.push_back("new:tick");
    EXPECT_EQ(late, expected);
    r[10]->hook = nullptr;  // it reads this body's locals: not from the world's teardown
}

TEST_F(SceneTest, DelayedDestroyWaitsForItsTime) {
    GameObject* o = world.CreateObject("O");
    // Due at 0.25 s with frames ending at 0.1, 0.2 and 0.3 s: the object is alive after two frames
    // and gone after the third. The undelayed call that follows does not bring this forward.
    world.Destroy(o, 0.25f);
    world.Destroy(o);  // a second call changes nothing
    Frame();
    Frame();
    Ref<GameObject> ref(o);
    EXPECT_TRUE(ref);
    Frame();  // t = 0.3
    EXPECT_FALSE(ref);
}

TEST_F(SceneTest, RefReadsNullAfterDestroyAndNeverAliasesANewObject) {
    GameObject* a = world.CreateObject("A");
    auto* link = a->AddComponent<Linker>();
    Ref<GameObject> refA(a);
    Ref<Linker> refLink(link);
    Ref<Transform> refT(&a->transform());
    world.DestroyImmediate(a);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refLink);
    EXPECT_FALSE(refT);
    Frame();  // memory is reclaimed; the slots get reused by new objects
    // Ten new objects make it likely that the freed slots are taken again. A reference that
    // remembered only its slot would now find one of them instead of null.
    for (int i = 0; i < 10; ++i) world.CreateObject("New");
    EXPECT_EQ(refA.Get(), nullptr);
    EXPECT_EQ(refLink.Get(), nullptr);
}

TEST_F(SceneTest, DestroyingParentDestroysSubtree) {
    GameObject* p = world.CreateObject("P");
    GameObject* c = world.CreateObject("C", &p->transform());
    Add(c, "c");
    Ref<GameObject> rc(c);
    world.Destroy(p);
    // Destroy marks the parent alone, yet the child goes with it at the end of the frame; until
    // then references to either still read as live.
    EXPECT_TRUE(rc);  // deferred
    Frame();
    EXPECT_FALSE(rc);
    EXPECT_EQ(world.Find("P"), nullptr);
    EXPECT_EQ(world.roots().size(), 0u);
}

TEST_F(SceneTest, InstantiateRemapsInternalRefsAndKeepsExternalOnes) {
    GameObject* outside = world.CreateObject("Outside");
    GameObject* root = world.CreateObject("Root");
    GameObject* child = world.CreateObject("Child", &root->transform());
    auto* rootLink = root->AddComponent<Linker>();
    auto* childLink = child->AddComponent<Linker>();
    rootLink->other = child;
    rootLink->otherTransform = &child->transform();
    rootLink->peer = childLink;
    // One entry inside the copied subtree, one outside it, and the root itself: list elements must
    // be remapped one by one, not as a whole.
    rootLink->list = {Ref<GameObject>(child), Ref<GameObject>(outside), Ref<GameObject>(root)};
    childLink->other = outside;
    childLink->peer = rootLink;

    // A reference to something within the subtree must lead to its counterpart in the copy, and
    // any other reference stays as it was. The two links point at each other, so remapping has to
    // work from parent to child and back.
    GameObject* copy = world.Instantiate(*root);
    ASSERT_NE(copy, root);
    GameObject* copyChild = &copy->transform().GetChild(0)->gameObject();
    auto* c1 = copy->GetComponent<Linker>();
    auto* c2 = copyChild->GetComponent<Linker>();
    EXPECT_EQ(c1->other.Get(), copyChild);
    EXPECT_EQ(c1->otherTransform.Get(), &copyChild->transform());
    EXPECT_EQ(c1->peer.Get(), c2);
    EXPECT_EQ(c1->list[0].Get(), copyChild);
    EXPECT_EQ(c1->list[1].Get(), outside);
    EXPECT_EQ(c1->list[2].Get(), copy);
    EXPECT_EQ(c2->other.Get(), outside);
    EXPECT_EQ(c2->peer.Get(), c1);
    // The source is untouched.
    EXPECT_EQ(rootLink->other.Get(), child);
}

TEST_F(SceneTest, TransformHierarchyAndReparenting) {
    GameObject* p = world.CreateObject("P");
    p->transform().SetLocalPosition({10, 0, 0});
    p->transform().SetLocalEulerAngles({0, 90, 0});
    p->transform().SetLocalScale({2, 2, 2});
    GameObject* c = world.CreateObject("C", &p->transform());
    c->transform().SetLocalPosition({0, 0, 1});
    const Vec3 world1 = c->transform().position();
    // The child's local z of 1 becomes 2 along X, and the parent's own x of 10 brings it to 12.
    EXPECT_NEAR(world1.x, 12, 1e-4);  // +Z turned by 90° about Y is +X, scaled by 2
    EXPECT_NEAR(world1.z, 0, 1e-4);

    // With true, the world pose is kept and the local values are recomputed. Without a parent the
    // child has to carry the scale of 2 itself, and its local position becomes (12, 0, 0).
    c->transform().SetParent(nullptr, true);
    EXPECT_NEAR(glm::distance(c->transform().position(), world1), 0, 1e-4);
    EXPECT_NEAR(c->transform().localScale().x, 2, 1e-4);

    c->transform().SetParent(&p->transform(), false);  // local values kept, world follows
    EXPECT_NEAR(c->transform().localPosition().x, 12, 1e-4);
    EXPECT_EQ(p->transform().GetChild(0), &c->transform());
    // An index past the last child gives null rather than an error.
    EXPECT_EQ(p->transform().GetChild(1), nullptr);
    EXPECT_EQ(world.Find("P/C"), c);
    EXPECT_EQ(c->transform().Path(), "P/C");

    // A move under one's own child is refused.
    p->transform().SetParent(&c->transform());
    EXPECT_EQ(p->transform().parent(), nullptr);
}

TEST_F(SceneTest, EulerHelpersRoundTrip) {
    const Vec3 cases[] = {{0, 0, 0}, {0, 90, 0}, {30, 45, 10}, {0, 270, 0}, {80, 10, 350}};
    for (Vec3 e : cases) {
        // Rotations are compared instead of angles, since different triples can describe one
        // rotation: 270 degrees and -90 degrees about Y are the same. The absolute value of the
        // dot product is taken because q and -q also stand for the same rotation.
        Vec3 back = EulerFromQuat(QuatFromEuler(e));
        Quat a = QuatFromEuler(e), b = QuatFromEuler(back);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4) << e.x << "," << e.y << "," << e.z;
    }
}

TEST_F(SceneTest, FindAllSeesOnlyActiveAndEnabled) {
    GameObject* a = world.CreateObject("A");
    GameObject* b = world.CreateObject("B");
    Add(a, "a");
    Recorder* rb = Add(b, "b");
    EXPECT_EQ(world.FindAll<Recorder>().size(), 2u);
    rb->SetEnabled(false);
    EXPECT_EQ(world.FindAll<Recorder>().size(), 1u);
    a->SetActive(false);
    EXPECT_EQ(world.FindAll<Recorder>().size(), 0u);
}

TEST_F(SceneTest, SearchInsideOnEnableSeesTheWholeNewlyActiveSubtree) {
    GameObject* p = world.CreateObject("P");
    p->SetActive(false);
    GameObject* c = world.CreateObject("C", &p->transform());
    Recorder* rp = Add(p, "p");
    Add(c, "c");
    size_t seen = 0;
    rp->hook = [&](Recorder& self, const char* what) {
        if (std::string(what) == "enable") seen = self.world().FindAll<Recorder>().size();
    };
    p->SetActive(true);
    // When P's OnEnable runs, the child has not had its own OnCreate yet, but the search already
    // finds it. The whole subtree is marked active before the first callback, so code searching
    // from OnEnable may meet components that have not been created.
    EXPECT_EQ(seen, 2u);
}

TEST_F(SceneTest, KeptObjectsSurviveASceneLoad) {
    world.SetSceneList({"one", "two"});
    int loads = 0;
    // Stands in for the real loader: it creates one object named after the scene, which shows both
    // that it ran and for which entry.
    world.SetSceneLoader([&](World& w, const std::string& name, std::string&) {
        ++loads;
        w.CreateObject("From_" + name);
        return true;
    });
    GameObject* kept = world.CreateObject("Kept");
    world.KeepAcrossLoads(kept);
    world.CreateObject("Gone");
    // Index 1 is the second entry, "two". Index 5 lies past the end of the list: it is refused and
    // leaves the request already accepted in place.
    EXPECT_TRUE(world.LoadScene(1));
    EXPECT_FALSE(world.LoadScene(5));
    Frame();
    EXPECT_EQ(loads, 1);
    EXPECT_NE(world.Find("Kept"), nullptr);
    EXPECT_EQ(world.Find("Gone"), nullptr);
    EXPECT_NE(world.Find("From_two"), nullptr);
    EXPECT_EQ(world.sceneIndex(), 1);
}

TEST_F(SceneTest, DelayedCallsByNameStackAndDieWithTheirTarget) {
    struct Counter : Component {
        int calls = 0;
        void Bump() { ++calls; }
    };
    // Invoke finds a method by its registered name, so Bump has to be bound here before it can be
    // called.
    RegisterType<Counter>("SceneTestCounter",
                          [](TypeBuilder<Counter>& t) { t.Method("Bump", &Counter::Bump); });
    GameObject* o = world.CreateObject("O");
    auto* c = o->AddComponent<Counter>();
    // Both calls fall due at 0.15 s, so none has run after the first frame at 0.1 s and both have
    // after the second at 0.2 s. A repeated call adds to the pending one instead of replacing it.
    c->Invoke("Bump", 0.15f);
    c->Invoke("Bump", 0.15f);
    Frame();
    EXPECT_EQ(c->calls, 0);
    Frame();
    EXPECT_EQ(c->calls, 2);
    c->Invoke("Bump", 0.1f);
    // The pending call must be dropped together with its target. From here on c dangles, so the
    // test does not read its counter again.
    world.DestroyImmediate(o);
    Frame();  // no crash, nothing called
}

}  // namespace

namespace {
TEST_F(SceneTest, SearchInsideOnEnableOfABuildSeesEveryRootOfIt) {
    world.BeginBuild();
    GameObject* first = world.CreateObject("First");
    GameObject* second = world.CreateObject("Second");
    Recorder* r = AddBuilt(first, "f");
    AddBuilt(second, "s");
    size_t seen = 0;
    r->hook = [&](Recorder& self, const char* what) {
        if (std::string(what) == "enable") seen = self.world().FindAll<Recorder>().size();
    };
    world.EndBuild({first, second});
    // Both roots count as active before the first OnEnable, although the second root's callbacks
    // come later.
    EXPECT_EQ(seen, 2u);
}
}  // namespace
