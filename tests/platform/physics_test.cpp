/*
 * Checks the physics code by building small worlds, stepping them and comparing the outcome with
 * exact expectations. For contacts, Scene makes named objects whose ContactLog writes enters and
 * exits into one shared journal; a test changes something, runs Frame and drains the journal with
 * Take, so a skipped Take leaks old lines into the next comparison. Two randomised world tests
 * instead keep a record of touching pairs and compare it with an all-pairs search after every
 * frame. Queries, character moves and query batches are called directly, with or without a frame
 * before them. The geometry tests call the shape functions without any world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "platform/serial/registry.h"

namespace {

using Lines = std::vector<std::string>;

// Writes "label:enter:Other" / "label:exit:Other" (and ticks, when asked) into a shared journal.
struct ContactLog : Component {
    // Not owned, and used without a null check by Note and by both ticks when logTicks is on, so
    // it must be set before the first frame that could reach this component. Scene::Log does that.
    Lines* journal = nullptr;
    std::string label;
    bool logTicks = false;
    // Runs in place, not from a copy as onTick does, so a hook must not replace or clear itself
    // while it runs.
    std::function<void(ContactLog&, Collider&, bool enter)> onContact;  // runs after the line is written
    std::function<void(ContactLog&)> onTick;

    void OnTriggerEnter(Collider& other) override { Note(other, true); }
    void OnTriggerExit(Collider& other) override { Note(other, false); }
    // The hook runs before the tick line is written, so whatever it writes to the journal at once
    // stands ahead of ":tick". The activation test reads the order of events from that.
    void Tick() override {
        if (onTick) {
            auto run = onTick;  // the hook may clear itself
            run(*this);
        }
        if (logTicks) journal->push_back(label + ":tick");
    }
    void LateTick() override {
        if (logTicks) journal->push_back(label + ":late");
    }
    // The line goes into the journal before the hook runs, so an event stays on record even when
    // the hook then destroys or switches off the objects involved.
    void Note(Collider& other, bool enter) {
        journal->push_back(label + (enter ? ":enter:" : ":exit:") + other.gameObject().name);
        if (onContact) onContact(*this, other, enter);
    }
};

enum class Kind { Sphere, Box, Capsule };

// The smallest scenes: a few named objects, each with one collider and a contact log labelled by name.
struct Scene {
    Lines journal;  // outlives the world
    World world;
    // Bound to the Physics that this world holds, so it must be declared after world and is valid
    // as long as the world is.
    Physics& physics = world.GetOrCreate<Physics>();

    // Makes the object, places it, gives it one collider of default size and then a log carrying
    // its name. The numbers in the tests rest on those defaults: sphere radius 0.5, box edge 1,
    // capsule radius 0.5 with its caps ending 1 above and below the centre. The collider is added
    // before isTrigger is set, which is harmless because contacts are reported in a later frame.
    // The world owns the object.
    GameObject* Add(const std::string& name, Kind kind, Vec3 position, bool trigger, Vec3 euler = Vec3(0),
                    Transform* parent = nullptr) {
        GameObject* o = world.CreateObject(name, parent);
        o->transform().SetLocalPosition(position);
        o->transform().SetLocalEulerAngles(euler);
        Collider* c = nullptr;
        switch (kind) {
            case Kind::Sphere:
                c = o->AddComponent<SphereCollider>();
                break;
            case Kind::Box:
                c = o->AddComponent<BoxCollider>();
                break;
            case Kind::Capsule:
                c = o->AddComponent<CapsuleCollider>();
                break;
        }
        c->isTrigger = trigger;
        Log(o, name);
        return o;
    }
    // May be called again for an object that already has a log: the second one is a separate
    // listener with its own label. The log keeps the address of this scene's journal, so the scene
    // must stay where it is.
    ContactLog* Log(GameObject* o, const std::string& label) {
        auto* log = o->AddComponent<ContactLog>();
        log->journal = &journal;
        log->label = label;
        return log;
    }
    // Runs one whole world frame. The tests look for contact lines after this call, not after the
    // change that caused them.
    void Frame() { world.Frame(0.1f, 0.1f); }
    // Hands the lines over and leaves the journal empty, so each call returns just what happened
    // since the last one. Calling it without using the result throws away set-up events.
    Lines Take() { return std::exchange(journal, {}); }
};

// Sets the local position: for an object under a parent, p is relative to that parent, not to the
// world.
void MoveTo(GameObject* o, Vec3 p) { o->transform().SetLocalPosition(p); }

// --- contacts ------------------------------------------------------------------------------------

TEST(PhysicsContacts, EnterAndExitReachEveryComponentOnBothSides) {
    // The zone's radius is 0.5 and the crate's half edge is 0.5. At x = 0.8 the crate's near face
    // is at 0.3, inside the zone; at x = 5 the two are far apart.
    Scene s;
    s.Add("Zone", Kind::Sphere, {0, 0, 0}, true);
    GameObject* crate = s.Add("Crate", Kind::Box, {5, 0, 0}, false);
    // A second listener on the same object. It must get its own line for each event, after the
    // first log, because components hear in the order they were added.
    s.Log(crate, "Crate2");
    s.Frame();
    EXPECT_TRUE(s.Take().empty());
    MoveTo(crate, {0.8f, 0, 0});
    s.Frame();
    // The order of lines is part of the check: the object made earlier hears first, then each
    // listener on the other object.
    EXPECT_EQ(s.Take(), (Lines{"Zone:enter:Crate", "Crate:enter:Zone", "Crate2:enter:Zone"}));
    s.Frame();
    EXPECT_TRUE(s.Take().empty()) << "a lasting contact reports nothing more";
    MoveTo(crate, {5, 0, 0});
    s.Frame();
    EXPECT_EQ(s.Take(), (Lines{"Zone:exit:Crate", "Crate:exit:Zone", "Crate2:exit:Zone"}));
}

// The ball jumps from the left box into the right one between two frames, so one step has both an
// exit and two enters to deliver. The expected list fixes both exit lines ahead of both enter
// lines, although Left was also the box made first.
TEST(PhysicsContacts, ExitsComeBeforeEntersInOneStep) {
    Scene s;
    s.Add("Left", Kind::Box, {-2, 0, 0}, true);
    s.Add("Right", Kind::Box, {2, 0, 0}, true);
    GameObject* ball = s.Add("Ball", Kind::Sphere, {-2, 0, 0}, false);
    s.Frame();
    // Drops the enter with Left from the first frame, so that the next Take holds the jump alone.
    s.Take();
    MoveTo(ball, {2, 0, 0});
    s.Frame();
    EXPECT_EQ(s.Take(), (Lines{"Left:exit:Ball", "Ball:exit:Left", "Right:enter:Ball", "Ball:enter:Right"}));
}

TEST(PhysicsContacts, WhichPairsReport) {
    struct Case {
        const char* name;
        Kind a;
        bool triggerA;
        Kind b;
        bool triggerB;
        Vec3 offset;
        bool reports;
    };
    const Case cases[] = {
        {"trigger sphere, solid sphere", Kind::Sphere, true, Kind::Sphere, false, {0.9f, 0, 0}, true},
        {"trigger-trigger counts", Kind::Sphere, true, Kind::Box, true, {0.9f, 0, 0}, true},
        {"solid-solid never reports", Kind::Box, false, Kind::Sphere, false, {0.2f, 0, 0}, false},
        {"spheres apart", Kind::Sphere, true, Kind::Sphere, false, {1.1f, 0, 0}, false},
        {"capsule reaches up to its cap", Kind::Capsule, true, Kind::Sphere, false, {0, 1.45f, 0}, true},
        {"capsule is thin at its side", Kind::Capsule, true, Kind::Sphere, false, {1.05f, 0, 0}, false},
        {"box corner misses a sphere off its diagonal",
         Kind::Box,
         true,
         Kind::Sphere,
         false,
         {0.9f, 0.9f, 0},
         false},
        {"capsule meets box face", Kind::Capsule, false, Kind::Box, true, {0.95f, 0.5f, 0}, true},
    };
    for (const Case& c : cases) {
        // A new scene for each row, so no contact from an earlier row can turn into an exit here.
        Scene s;
        s.Add("A", c.a, {0, 0, 0}, c.triggerA);
        s.Add("B", c.b, c.offset, c.triggerB);
        s.Frame();
        const Lines expected = c.reports ? Lines{"A:enter:B", "B:enter:A"} : Lines{};
        EXPECT_EQ(s.Take(), expected) << c.name;
    }
}

// The ball's near edge starts at 0.6. Each change closes the gap of 0.1 by itself: the turned box
// reaches 0.707, the scaled one 0.7, the grown one 0.65, the shifted one 0.7, the larger ball
// comes in to 0.45 and the moved one to 0.4.
TEST(PhysicsContacts, RotationScaleAndParentsPlaceTheShape) {
    struct Case {
        const char* name;
        std::function<void(Scene&, GameObject* zone, GameObject* ball)> change;
    };
    // The ball sits at x = 0.8 with radius 0.2: clear of a unit box (face at 0.5, gap 0.1).
    const Case cases[] = {
        {"box turned 45° reaches 0.707 along x",
         [](Scene&, GameObject* zone, GameObject*) {
             zone->transform().SetLocalEulerAngles({0, 45, 0});
         }},
        {"box scaled by 1.4",
         [](Scene&, GameObject* zone, GameObject*) { zone->transform().SetLocalScale(Vec3(1.4f)); }},
        {"box size grown",
         [](Scene&, GameObject* zone, GameObject*) { zone->GetComponent<BoxCollider>()->size = Vec3(1.3f); }},
        {"box center shifted",
         [](Scene&, GameObject* zone, GameObject*) {
             zone->GetComponent<BoxCollider>()->center = {0.2f, 0, 0};
         }},
        {"ball radius grown",
         [](Scene&, GameObject*, GameObject* ball) { ball->GetComponent<SphereCollider>()->radius = 0.35f; }},
        {"ball's parent moved",
         [](Scene&, GameObject*, GameObject* ball) {
             ball->transform().parent()->SetLocalPosition({-0.2f, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        Scene s;
        GameObject* zone = s.Add("Zone", Kind::Box, {0, 0, 0}, true);
        // Stands at the origin, so the ball's local x of 0.8 is also its world x until the last
        // case moves the holder.
        GameObject* holder = s.world.CreateObject("Holder");
        GameObject* ball = s.Add("Ball", Kind::Sphere, {0.8f, 0, 0}, false, Vec3(0), &holder->transform());
        ball->GetComponent<SphereCollider>()->radius = 0.2f;
        // This frame must pass without contact before the change is made. It also lets the step
        // see the old shapes first, so the second frame proves that the change was picked up.
        s.Frame();
        EXPECT_TRUE(s.Take().empty()) << c.name;
        c.change(s, zone, ball);
        s.Frame();
        EXPECT_EQ(s.Take(), (Lines{"Zone:enter:Ball", "Ball:enter:Zone"})) << c.name;
    }
}

// Compares two ways of going silent. With a disabled collider both objects and their logs stay
// active, so both hear the exit. With a deactivated object its log is inactive too, so the exit
// reaches the other side alone.
TEST(PhysicsContacts, SwitchingOffReportsExitAndSwitchingOnEntersAgain) {
    struct Case {
        const char* name;
        // Called with false and later with true on the same objects, so each case must undo
        // exactly what it did.
        std::function<void(GameObject* zone, GameObject* ball, bool on)> set;
        Lines exits;  // what the switch-off reports; the switch-on reports both enters
    };
    const Case cases[] = {
        {"trigger collider disabled",
         [](GameObject* zone, GameObject*, bool on) { zone->GetComponent<Collider>()->SetEnabled(on); },
         {"Zone:exit:Ball", "Ball:exit:Zone"}},
        {"solid collider disabled",
         [](GameObject*, GameObject* ball, bool on) { ball->GetComponent<Collider>()->SetEnabled(on); },
         {"Zone:exit:Ball", "Ball:exit:Zone"}},
        {"solid's object deactivated: only the zone hears",
         [](GameObject*, GameObject* ball, bool on) { ball->SetActive(on); },
         {"Zone:exit:Ball"}},
        {"zone's parent deactivated: only the ball hears",
         [](GameObject* zone, GameObject*, bool on) {
             zone->transform().parent()->gameObject().SetActive(on);
         },
         {"Ball:exit:Zone"}},
    };
    for (const Case& c : cases) {
        Scene s;
        // Exists so that the last case can switch the zone off through its parent, without
        // touching the zone itself.
        GameObject* parent = s.world.CreateObject("Parent");
        GameObject* zone = s.Add("Zone", Kind::Sphere, {0, 0, 0}, true, Vec3(0), &parent->transform());
        GameObject* ball = s.Add("Ball", Kind::Sphere, {0.5f, 0, 0}, false);
        s.Frame();
        s.Take();
        c.set(zone, ball, false);
        // Switching off must not call back from inside SetEnabled or SetActive. The exit waits for
        // the next frame's step.
        EXPECT_TRUE(s.Take().empty()) << c.name << ": nothing inside the call";
        s.Frame();
        EXPECT_EQ(s.Take(), c.exits) << c.name;
        // One more frame with nothing changed, to show that the exit is reported once and not
        // repeated while the object is off.
        s.Frame();
        EXPECT_TRUE(s.Take().empty()) << c.name;
        c.set(zone, ball, true);
        EXPECT_TRUE(s.Take().empty()) << c.name << ": nothing inside the call";
        s.Frame();
        EXPECT_EQ(s.Take(), (Lines{"Zone:enter:Ball", "Ball:enter:Zone"})) << c.name;
    }
}

TEST(PhysicsContacts, DisabledComponentHearsNothing) {
    Scene s;
    GameObject* zone = s.Add("Zone", Kind::Sphere, {0, 0, 0}, true);
    // Disables the log but leaves the zone's collider enabled. The contact therefore still exists
    // and the ball hears it; just the disabled listener is passed over.
    zone->GetComponent<ContactLog>()->SetEnabled(false);
    s.Add("Ball", Kind::Sphere, {0.5f, 0, 0}, false);
    s.Frame();
    EXPECT_EQ(s.Take(), (Lines{"Ball:enter:Zone"}));
}

TEST(PhysicsContacts, DestroyedSideIsReportedToTheSurvivorOnly) {
    struct Case {
        const char* name;
        std::function<void(Scene&, GameObject* ball)> destroy;
        // After a deferred Destroy the first frame reports nothing and the exit comes in the
        // second, hence 2. An immediate destroy shows in the very next frame, hence 1, and so does
        // one made from a tick, because ticks run before that frame's physics phase.
        int framesUntilExit;  // frames run after the call until the exit shows
    };
    const Case cases[] = {
        {"deferred", [](Scene& s, GameObject* ball) { s.world.Destroy(ball); }, 2},
        {"immediate", [](Scene& s, GameObject* ball) { s.world.DestroyImmediate(ball); }, 1},
        {"immediate from a tick, same frame",
         [](Scene& s, GameObject* ball) {
             GameObject* driver = s.world.CreateObject("Driver");
             ContactLog* d = s.Log(driver, "Driver");
             // Takes the pointer by value, since the hook runs in a later frame, after this
             // function and its parameters are gone.
             d->onTick = [ball](ContactLog& self) {
                 self.world().DestroyImmediate(ball);
                 // Without this the hook would run again in the following frames and destroy a
                 // ball that no longer exists.
                 self.onTick = nullptr;
             };
         },
         1},
        {"its parent destroyed, deferred",
         [](Scene& s, GameObject* ball) { s.world.Destroy(&ball->transform().parent()->gameObject()); }, 2},
    };
    for (const Case& c : cases) {
        Scene s;
        s.Add("Zone", Kind::Sphere, {0, 0, 0}, true)->tag = "Area";
        GameObject* holder = s.world.CreateObject("Holder");
        GameObject* ball = s.Add("Ball", Kind::Sphere, {0.5f, 0, 0}, false, Vec3(0), &holder->transform());
        ball->tag = "Coin";
        ball->layer = 3;
        // Lifts the ball through its parent: its local y stays 0 while its world y becomes 0.25.
        // The y=0.25 expected below therefore shows that the reported shape kept the world
        // position, even when the parent is gone too. The centres are then about 0.56 apart, still
        // within 1.
        holder->transform().SetLocalPosition({0, 0.25f, 0});
        ContactLog* zoneLog = s.world.Find("Zone")->GetComponent<ContactLog>();
        std::string seen;
        zoneLog->onContact = [&](ContactLog&, Collider& other, bool enter) {
            // The enter of the first frame also comes through this hook. Skipping it leaves seen
            // to be filled by the exit alone.
            if (enter) return;
            // The stand-in reads as destroyed but still answers with what the ball was.
            const Vec3 p = other.worldShape().center;
            // Puts all that can be read from the dead collider into one string: name, tag, layer,
            // whether it counts as alive, whether a Ref to it tests as set, and its height. The
            // height prints as "0.250000" and is cut to four characters, "0.25".
            seen = other.gameObject().name + " " + other.gameObject().tag + " " +
                   std::to_string(other.gameObject().layer) + (other.alive() ? " alive" : " dead") +
                   (Ref<Collider>(&other) ? " ref" : " null") + " y=" + std::to_string(p.y).substr(0, 4);
        };
        s.Frame();
        s.Take();
        c.destroy(s, ball);
        // Starts at 1, so it runs one frame fewer than framesUntilExit: a single quiet frame for
        // 2, none for 1. The frame after the loop must bring the exit.
        for (int i = 1; i < c.framesUntilExit; ++i) {
            s.Frame();
            EXPECT_TRUE(s.Take().empty()) << c.name << " frame " << i;
        }
        s.Frame();
        EXPECT_EQ(s.Take(), (Lines{"Zone:exit:Ball"})) << c.name;
        EXPECT_EQ(seen, "Ball Coin 3 dead null y=0.25") << c.name;
        // Two more frames show that the exit does not repeat and that nothing of the ball stays
        // behind: the zone's collider is the one left, and no contact is still counted.
        s.Frame();
        s.Frame();
        EXPECT_TRUE(s.Take().empty()) << c.name;
        EXPECT_EQ(s.physics.colliderCount(), 1) << c.name;
        EXPECT_EQ(s.physics.contactCount(), 0) << c.name;
    }
}

TEST(PhysicsContacts, RemovingOnlyTheColliderTellsBothObjects) {
    Scene s;
    GameObject* zone = s.Add("Zone", Kind::Sphere, {0, 0, 0}, true);
    s.Add("Ball", Kind::Sphere, {0.5f, 0, 0}, false);
    s.Frame();
    s.Take();
    // Takes away the collider component alone. Both objects stay active and keep their logs, so
    // both sides hear the exit, unlike when a whole object is destroyed.
    s.world.Destroy(zone->GetComponent<Collider>());  // the object and its log stay
    s.Frame();
    // Destroy is deferred, so the exit needs not just one frame but two, as in the deferred case
    // of the test above.
    s.Frame();
    EXPECT_EQ(s.Take(), (Lines{"Zone:exit:Ball", "Ball:exit:Zone"}));
}

// Zone gains two contacts in one step. On hearing the first, its hook switches Victim off while
// Victim's own enter is still waiting. That enter must then reach neither side, and since neither
// heard it, no exit may follow.
TEST(PhysicsContacts, CallbacksThatSwitchOthersOffStopTheirLaterEvents) {
    struct Case {
        const char* name;
        std::function<void(World&, GameObject* victim)> act;
    };
    const Case cases[] = {
        {"deactivated", [](World&, GameObject* v) { v->SetActive(false); }},
        {"destroyed at once", [](World& w, GameObject* v) { w.DestroyImmediate(v); }},
        {"collider disabled", [](World&, GameObject* v) { v->GetComponent<Collider>()->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        Scene s;
        GameObject* zone = s.Add("Zone", Kind::Sphere, {0, 0, 0}, true);
        // Made before Victim. The test needs the contact with First to be delivered ahead of the
        // one with Victim, or the hook would act too late.
        GameObject* first = s.Add("First", Kind::Sphere, {5, 0, 0}, false);
        GameObject* victim = s.Add("Victim", Kind::Sphere, {5, 0, 0}, false);
        s.Frame();
        s.Take();
        zone->GetComponent<ContactLog>()->onContact = [&](ContactLog&, Collider& other, bool enter) {
            if (enter && other.gameObject().name == "First") c.act(s.world, victim);
        };
        // Both move in before the same frame, one to each side of the zone. First and Victim are
        // both solid, so they never report to each other, even while they share a place at x = 5.
        MoveTo(first, {0.5f, 0, 0});
        MoveTo(victim, {-0.5f, 0, 0});
        s.Frame();
        EXPECT_EQ(s.Take(), (Lines{"Zone:enter:First", "First:enter:Zone"})) << c.name;
        s.Frame();
        EXPECT_TRUE(s.Take().empty()) << c.name << ": no exit for an enter that never came";
        // The contact left is Zone with First. The dropped one must not stay on the books.
        EXPECT_EQ(s.physics.contactCount(), 1) << c.name;
    }
}

TEST(PhysicsContacts, AnEnterDroppedByACallbackComesOnceTheColliderIsBackWhileNothingMoves) {
    // Runs once by disabling the victim's collider and once by deactivating its whole object,
    // since either one drops a waiting enter.
    for (const bool deactivate : {false, true}) {
        Scene s;
        GameObject* zone = s.Add("Zone", Kind::Sphere, {0, 0, 0}, true);
        s.Add("First", Kind::Sphere, {0.5f, 0, 0}, false);
        GameObject* victim = s.Add("Victim", Kind::Sphere, {-0.5f, 0, 0}, false);
        // Acts during the first frame, while the victim's enter is still waiting. When the
        // victim's own enter arrives later, the name check lets it pass, so it is not switched off
        // again.
        zone->GetComponent<ContactLog>()->onContact = [&](ContactLog&, Collider& other, bool enter) {
            if (!enter || other.gameObject().name != "First") return;
            if (deactivate)
                victim->SetActive(false);
            else
                victim->GetComponent<Collider>()->SetEnabled(false);
        };
        s.Frame();
        EXPECT_EQ(s.Take(), (Lines{"Zone:enter:First", "First:enter:Zone"})) << deactivate;
        // Back before the next step, in the same place: it still touches the zone and enters now.
        if (deactivate)
            victim->SetActive(true);
        else
            victim->GetComponent<Collider>()->SetEnabled(true);
        // Nothing has moved since the enter was dropped, so the step cannot count on movement to
        // look at the pair again. If the drop were remembered as a finished contact, this frame
        // would stay silent.
        s.Frame();
        EXPECT_EQ(s.Take(), (Lines{"Zone:enter:Victim", "Victim:enter:Zone"})) << deactivate;
        s.Frame();
        EXPECT_TRUE(s.Take().empty()) << deactivate;
        EXPECT_EQ(s.physics.contactCount(), 2) << deactivate;
    }
}

// Here the zone has already heard the enter when the coin goes, so it is owed an exit. That
// differs from the test where an enter was dropped before either side heard it.
TEST(PhysicsContacts, DestroyingTheOtherSideInsideItsEnterStillEndsInAnExit) {
    Scene s;
    GameObject* zone = s.Add("Zone", Kind::Sphere, {0, 0, 0}, true);
    GameObject* coin = s.Add("Coin", Kind::Sphere, {0.5f, 0, 0}, false);
    zone->GetComponent<ContactLog>()->onContact = [&](ContactLog& self, Collider&, bool enter) {
        // The check on enter matters because the hook runs again for the exit in the next frame,
        // when the coin is already destroyed.
        if (enter) self.world().DestroyImmediate(coin);
    };
    s.Frame();
    EXPECT_EQ(s.Take(), (Lines{"Zone:enter:Coin"})) << "the coin's side is gone before its turn";
    s.Frame();
    EXPECT_EQ(s.Take(), (Lines{"Zone:exit:Coin"}));
}

TEST(PhysicsContacts, ActivationDuringTickEntersInThatFramesPhysicsPhase) {
    Scene s;
    s.Add("Zone", Kind::Sphere, {0, 0, 0}, true);
    GameObject* ball = s.Add("Ball", Kind::Sphere, {0.5f, 0, 0}, false);
    // Switched off before the first frame, so no contact with the zone exists until the driver's
    // tick turns the ball on.
    ball->SetActive(false);
    ContactLog* driver = s.Log(s.world.CreateObject("Driver"), "Driver");
    s.Frame();
    s.Take();
    // Set after the first frame, so the journal holds tick and late-tick lines from the frame
    // under test only.
    driver->logTicks = true;
    driver->onTick = [&](ContactLog& self) {
        ball->SetActive(true);
        self.onTick = nullptr;
    };
    s.Frame();
    // The tick line is written after SetActive returned, so the enters came later, before late tick.
    EXPECT_EQ(s.Take(), (Lines{"Driver:tick", "Zone:enter:Ball", "Ball:enter:Zone", "Driver:late"}));
}

TEST(PhysicsContacts, CopiesRegisterOnTheirOwn) {
    Scene s;
    GameObject* zone = s.Add("Zone", Kind::Sphere, {0, 0, 0}, true);
    s.Add("Ball", Kind::Sphere, {0.5f, 0, 0}, false);
    s.Frame();
    s.Take();
    RegisterPhysicsTypes();  // Instantiate copies through the registry
    RegisterType<ContactLog>("PhysicsTestContactLog");
    // The copy lies exactly on the zone, and both are triggers, which still counts as a contact.
    // The copy's journal is not set here, so the expected lines rely on Instantiate carrying that
    // pointer over.
    GameObject* copy = s.world.Instantiate(*zone);
    // Renamed and relabelled before the next frame, as name gives the part after "enter:" and
    // label the part before it. Otherwise its lines could not be told from the zone's own.
    copy->name = "Copy";
    copy->GetComponent<ContactLog>()->label = "Copy";
    s.Frame();
    Lines got = s.Take();
    // Sorted because the test asks which events came, not in which order. The copy meets two
    // colliders, Ball and Zone, and both sides of each pair report, so there are four lines.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Lines{"Ball:enter:Copy", "Copy:enter:Ball", "Copy:enter:Zone", "Zone:enter:Copy"}));
    EXPECT_EQ(s.physics.colliderCount(), 3);
}

TEST(PhysicsContacts, APooledCopyRegistersAgainEachTimeItIsSpawned) {
    Scene s;
    GameObject* zone = s.Add("Zone", Kind::Sphere, {0, 0, 0}, true);
    s.Add("Ball", Kind::Sphere, {0.5f, 0, 0}, false);
    s.Frame();
    s.Take();
    // Other tests register the same types, so in a run that shares one process this may be a
    // repeat and has to do no harm.
    RegisterPhysicsTypes();
    RegisterType<ContactLog>("PhysicsTestContactLog");
    // The second round spawns after the first copy was given back, which is where a reused object
    // that failed to register again would show.
    for (int round = 0; round < 2; ++round) {
        GameObject* copy = s.world.Spawn(*zone);
        // Sets the label alone. The copy's name stays "Zone", which is why the expected list has
        // "Zone:enter:Zone" for the zone hearing its copy.
        copy->GetComponent<ContactLog>()->label = "Copy";
        s.Frame();
        Lines got = s.Take();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, (Lines{"Ball:enter:Zone", "Copy:enter:Ball", "Copy:enter:Zone", "Zone:enter:Zone"}))
            << "round " << round;
        EXPECT_EQ(s.physics.colliderCount(), 3) << "round " << round;
        s.world.Destroy(copy);
        // Two frames let the deferred destroy finish and the exits come out; Take then drops
        // those. The count of 2 shows that a copy given back does not stay registered.
        s.Frame();
        s.Frame();
        s.Take();
        EXPECT_EQ(s.physics.colliderCount(), 2) << "round " << round;
    }
}

// Random scenes: the sweep must find exactly the pairs an all-pairs test finds, also after the scene
// turns from wide along x to wide along z (the sweep axis follows).
TEST(PhysicsContacts, BroadPhaseMatchesAllPairs) {
    using Pair = std::pair<const Collider*, const Collider*>;
    // Keeps a count for each pair, not a yes or no. Both sides report, so a touching pair stands
    // at 2 and one that has parted at 0; a doubled or missing event on either side leaves another
    // number.
    struct Tracker : Component {
        std::map<Pair, int>* touching = nullptr;
        // The key is the two addresses in rising order, so both sides count on the same entry. It
        // finds its own collider through GetComponent, which works because each object here has
        // exactly one.
        void Count(Collider& other, int d) {
            const Collider* self = GetComponent<Collider>();
            (*touching)[std::minmax(self, static_cast<const Collider*>(&other))] += d;
        }
        void OnTriggerEnter(Collider& other) override { Count(other, 1); }
        void OnTriggerExit(Collider& other) override { Count(other, -1); }
    };
    for (const Vec3 extent : {Vec3(10, 2, 4), Vec3(4, 2, 10)}) {
        // Seeded with a fixed number and made anew for each extent, so a failing frame can be
        // reproduced.
        std::mt19937 rng(7);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        World world;
        Physics& physics = world.GetOrCreate<Physics>();
        std::map<Pair, int> touching;
        std::vector<GameObject*> objects;
        std::vector<Collider*> colliders;
        for (int i = 0; i < 160; ++i) {
            // A few objects hang under others: parent and child never touch each other.
            Transform* parent =
                (i > 10 && i % 9 == 0) ? &objects[static_cast<size_t>(i - 3)]->transform() : nullptr;
            GameObject* o = world.CreateObject("O" + std::to_string(i), parent);
            o->transform().SetLocalPosition(
                {uniform(-extent.x, extent.x), uniform(0, extent.y), uniform(-extent.z, extent.z)});
            o->transform().SetLocalEulerAngles({uniform(0, 360), uniform(0, 360), 0});
            Collider* c;
            if (i % 3 == 0) {
                auto* s = o->AddComponent<SphereCollider>();
                s->radius = uniform(0.1f, 1);
                c = s;
            } else if (i % 3 == 1) {
                auto* b = o->AddComponent<BoxCollider>();
                b->size = {uniform(0.2f, 3), uniform(0.2f, 1), uniform(0.2f, 2)};
                c = b;
            } else {
                auto* k = o->AddComponent<CapsuleCollider>();
                k->radius = uniform(0.1f, 0.5f);
                c = k;
            }
            c->isTrigger = rng() % 3 == 0;
            // Each object gets a tracker writing into the same map, so the two sides of a pair
            // meet in one entry.
            o->AddComponent<Tracker>()->touching = &touching;
            objects.push_back(o);
            colliders.push_back(c);
        }
        for (int frame = 0; frame < 40; ++frame) {
            world.Frame(0.1f, 0.1f);
            std::map<Pair, int> expected;
            for (size_t i = 0; i < colliders.size(); ++i)
                for (size_t j = i + 1; j < colliders.size(); ++j) {
                    const Collider* a = colliders[i];
                    const Collider* b = colliders[j];
                    // The rules for a reportable pair, stated a second time and independently of
                    // the step: at least one trigger, neither object an ancestor of the other, and
                    // shapes that overlap.
                    if (!a->isTrigger && !b->isTrigger) continue;
                    if (a->transform().IsChildOf(b->transform()) || b->transform().IsChildOf(a->transform()))
                        continue;
                    // Two, because each side must have counted one enter more than it counted
                    // exits.
                    if (Overlaps(a->worldShape(), b->worldShape())) expected[std::minmax(a, b)] = 2;
                }
            // Pairs that have parted stay in the map at 0. They must go before the comparison,
            // since the expected map lists touching pairs alone. A negative count is kept and
            // makes the comparison fail.
            std::erase_if(touching, [](const auto& kv) { return kv.second == 0; });
            ASSERT_EQ(touching, expected) << "extent x " << extent.x << ", frame " << frame;
            // contactCount counts a pair once, while the map counts both sides, so it is compared
            // with the number of entries and not with their sum.
            EXPECT_EQ(physics.contactCount(), static_cast<int>(expected.size()));
            // Without enough pairs the comparison could pass on two nearly empty maps and prove
            // little.
            ASSERT_GT(expected.size(), 10u) << "the scene should be busy";
            for (GameObject* o : objects) {
                Transform& t = o->transform();
                // Turns the roots alone, as children are carried along with them. The mapping (x,
                // y, z) to (z, y, -x) is a quarter turn about the vertical, so a spread of 10
                // along x and 4 along z becomes 4 and 10.
                if (frame == 5 && !t.parent()) {  // the scene turns a quarter: wide the other way
                    const Vec3 p = t.localPosition();
                    t.SetLocalPosition({p.z, p.y, -p.x});
                } else if (rng() % 3 == 0) {
                    t.Translate({uniform(-1, 1), uniform(-0.3f, 0.3f), uniform(-1, 1)});
                }
            }
        }
    }
}

// Colliders that stand still long enough are passed by the sweep and looked up in grids instead. Every
// change to one of them must show at the next step as it would have without: moved, moved by its
// parent, resized, switched off and on, deactivated, turned into a trigger, destroyed with a new one
// made in its slot in the same frame; also a ground far larger than the grid's cells, and walkers
// that cross many cells. Touching pairs are compared with an all-pairs test every frame.
TEST(PhysicsContacts, SettledCollidersShowEveryChange) {
    using Touching = std::set<std::pair<std::string, std::string>>;  // (hearer, other) by name
    // Stricter than counting: an enter for a pair already in the set or an exit for a pair not in
    // it fails at once, at the event itself. This works by name, so names must never repeat within
    // the test.
    struct Hearer : Component {
        Touching* touching = nullptr;
        void OnTriggerEnter(Collider& other) override {
            EXPECT_TRUE(touching->insert({gameObject().name, other.gameObject().name}).second)
                << gameObject().name << " entered " << other.gameObject().name << " twice";
        }
        void OnTriggerExit(Collider& other) override {
            EXPECT_EQ(touching->erase({gameObject().name, other.gameObject().name}), 1u)
                << gameObject().name << " left " << other.gameObject().name << " without entering";
        }
    };
    std::mt19937 rng(21);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    World world;
    world.GetOrCreate<Physics>();
    Touching touching;
    std::vector<Collider*> colliders;
    // Goes up with every object made and is not lowered when one is destroyed, so a replacement
    // gets a new name and cannot inherit the old one's pairs in touching.
    int made = 0;
    // Makes one object with a collider and a Hearer and lists the collider for the all-pairs
    // search. Code that destroys such an object must take its collider out of that list first.
    auto add = [&](Vec3 at, int kind, bool trigger, Transform* parent) {
        GameObject* o = world.CreateObject("O" + std::to_string(made++), parent);
        o->transform().SetLocalPosition(at);
        o->transform().SetLocalEulerAngles({0, uniform(0, 360), 0});
        Collider* c;
        if (kind == 0) {
            auto* b = o->AddComponent<BoxCollider>();
            b->size = {uniform(0.3f, 4), uniform(0.3f, 2), uniform(0.3f, 1)};
            c = b;
        } else if (kind == 1) {
            auto* sp = o->AddComponent<SphereCollider>();
            sp->radius = uniform(0.2f, 1);
            c = sp;
        } else {
            auto* k = o->AddComponent<CapsuleCollider>();
            k->radius = uniform(0.1f, 0.4f);
            c = k;
        }
        c->isTrigger = trigger;
        o->AddComponent<Hearer>()->touching = &touching;
        colliders.push_back(c);
        return o;
    };
    // Moving one of these moves the colliders below it without any call on those colliders or
    // their objects, which is one of the changes that must be noticed.
    std::vector<GameObject*> holders;  // objects without colliders that carry some of the still ones
    for (int i = 0; i < 4; ++i) {
        holders.push_back(world.CreateObject("Holder" + std::to_string(i)));
        MoveTo(holders.back(), {uniform(-10, 10), 0, uniform(-10, 10)});
    }
    // Becomes entry 0 of colliders. stillOne picks from entry 1 on, so the ground is never moved,
    // resized or destroyed.
    GameObject* ground = add({0, -0.5f, 0}, 0, false, nullptr);
    ground->GetComponent<BoxCollider>()->size = {400, 1, 400};  // past every cell of the grid
    for (int i = 0; i < 110; ++i) {
        Transform* parent =
            i % 7 == 0 ? &holders[static_cast<size_t>(i) % holders.size()]->transform() : nullptr;
        add({uniform(-15, 15), uniform(0, 2), uniform(-15, 15)}, i % 3, rng() % 3 == 0, parent);
    }
    // Circles around center at the given radius; speed is the angle in radians per unit of t. Its
    // place is computed from t anew each frame, so no error builds up over the run.
    struct Walker {
        GameObject* o;
        Vec3 center;
        float radius, speed;
    };
    std::vector<Walker> walkers;
    // Walkers with an even number start as triggers and the others as solids, so they meet still
    // colliders of both sorts.
    for (int i = 0; i < 8; ++i)
        walkers.push_back({add({0, 0, 0}, i % 3, i % 2 == 0, nullptr),
                           {uniform(-8, 8), uniform(0, 1.5f), uniform(-8, 8)},
                           uniform(3, 8),
                           uniform(0.2f, 0.6f)});
    auto isWalker = [&](const GameObject* o) {
        return std::ranges::any_of(walkers, [&](const Walker& w) { return w.o == o; });
    };
    // Forgets what an object heard before it went deaf (deactivated or destroyed).
    auto forget = [&](const GameObject& o) {
        // Removes just the pairs in which the object is the hearer. Those in which others heard it
        // stay, because the others are still due an exit and their Hearer fails if the pair is
        // already gone.
        std::erase_if(touching, [&](const auto& p) { return p.first == o.name; });
    };
    auto expected = [&] {
        Touching out;
        for (size_t i = 0; i < colliders.size(); ++i)
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                const Collider* a = colliders[i];
                const Collider* b = colliders[j];
                // Worked out from the present state of every collider, with no memory of earlier
                // frames. An inactive or disabled collider has no pairs at all.
                if (!a->isActiveAndEnabled() || !b->isActiveAndEnabled() || (!a->isTrigger && !b->isTrigger))
                    continue;
                if (a->transform().IsChildOf(b->transform()) || b->transform().IsChildOf(a->transform()))
                    continue;
                if (!Overlaps(a->worldShape(), b->worldShape())) continue;
                // Both directions go in, to match the two Hearers that each record their own side.
                out.insert({a->gameObject().name, b->gameObject().name});
                out.insert({b->gameObject().name, a->gameObject().name});
            }
        return out;
    };
    // Draws until it hits something that is neither the ground nor a walker. The choice may well
    // be switched off or asleep already, so changes are also made to colliders that are not taking
    // part.
    auto stillOne = [&]() -> Collider* {
        for (;;) {
            Collider* c = colliders[1 + rng() % (colliders.size() - 1)];
            if (!isWalker(&c->gameObject())) return c;
        }
    };
    std::vector<Collider*> off;       // switched off, back on later
    // Holds at most one object: the code below puts one to sleep only while this is empty, and
    // otherwise wakes the one that is here.
    std::vector<GameObject*> asleep;  // deactivated, back later
    for (int frame = 0; frame < 420; ++frame) {
        const float t = 0.1f * static_cast<float>(frame);
        for (const Walker& w : walkers)
            MoveTo(w.o, w.center + Vec3(std::cos(w.speed * t), 0, std::sin(w.speed * t)) * w.radius);
        // Walker 1 starts solid, so frame 0 already makes it a trigger before the first step. It
        // changes again every tenth frame while it moves.
        if (frame % 10 == 0) {  // a walker that turns trigger and back while it walks
            Collider* c = walkers[1].o->GetComponent<Collider>();
            c->isTrigger = !c->isTrigger;
        }
        // After the first 60 frames most colliders have settled; then one change every few frames.
        if (frame >= 60 && frame % 4 == 0) {
            Collider* c = stillOne();
            GameObject& o = c->gameObject();
            // Taken after the walkers have moved for this frame, so things placed here are likely
            // to touch something in the coming step.
            const Vec3 nearWalker = walkers[rng() % walkers.size()].o->transform().position();
            // Goes through the eight kinds of change in turn, one every fourth frame, so a round
            // takes 32 frames. Frame 60 gives 15 % 8 = 7, frame 64 gives 0, frame 68 gives 1.
            switch ((frame / 4) % 8) {
                case 0:
                    o.transform().SetPosition(nearWalker + Vec3(uniform(-1, 1), 0, uniform(-1, 1)));
                    break;
                case 1:
                    // One of the three casts succeeds. Boxes and spheres grow where they stand,
                    // while a capsule keeps its size and has its centre lifted by 1; none of this
                    // goes through the transform.
                    if (auto* b = dynamic_cast<BoxCollider*>(c)) b->size *= 2.5f;
                    if (auto* sp = dynamic_cast<SphereCollider*>(c)) sp->radius *= 2.5f;
                    if (auto* k = dynamic_cast<CapsuleCollider*>(c)) k->center.y += 1;
                    break;
                case 2:
                    // No call to forget here: the object stays active, so its Hearer still gets
                    // the exits and clears its own pairs.
                    c->SetEnabled(false);
                    off.push_back(c);
                    break;
                case 3:
                    if (!off.empty()) {
                        // Brings back the one that has been off longest, after the world has run
                        // for a while without it.
                        off.front()->SetEnabled(true);
                        off.erase(off.begin());
                    }
                    break;
                case 4:
                    // Works both ways. A trigger turned solid must leave the solids it touches,
                    // and a solid turned trigger must enter them, all without moving.
                    c->isTrigger = !c->isTrigger;
                    break;
                case 5:
                    // Carries every collider under that holder to a new place at once.
                    holders[rng() % holders.size()]->transform().SetLocalPosition(nearWalker);
                    break;
                case 6: {  // destroyed, and a new one made at once, likely in its slot
                    // The order matters: forget reads the object's name, and the lists must drop
                    // their pointers while the object still exists. After DestroyImmediate both o
                    // and c are dead and must not be used.
                    forget(o);
                    std::erase(colliders, c);
                    std::erase(off, c);
                    std::erase(asleep, &o);
                    world.DestroyImmediate(&o);
                    add(nearWalker, frame % 3, frame % 8 == 0, nullptr);
                    break;
                }
                case 7:
                    if (!asleep.empty()) {
                        asleep.front()->SetActive(true);
                        asleep.erase(asleep.begin());
                    } else if (!o.transform().parent()) {
                        // An inactive object hears no exits, so its own pairs are cleared by hand.
                        // Otherwise its first enters after waking would count as entering twice.
                        forget(o);
                        o.SetActive(false);
                        asleep.push_back(&o);
                    }
                    break;
            }
        }
        world.Frame(0.1f, 0.1f);
        ASSERT_EQ(touching, expected()) << "frame " << frame;
    }
}

// --- queries -------------------------------------------------------------------------------------

struct QueryScene : Scene {
    // Layout used by the query tables: the floor's top is at y = 0, the crate covers x 1.5 to 2.5
    // with its top at 1, the turned tall crate reaches 0.707 from its axis, and the pillar stands
    // from 0 to 2. The layer number is the bit in the masks, so Props is 1u << 1. Floor and Ramp
    // keep the default layer.
    QueryScene() {
        world.SetLayerNames({"Default", "Props", "Zones"});
        GameObject* floor = Add("Floor", Kind::Box, {0, -0.5f, 0}, false);
        floor->GetComponent<BoxCollider>()->size = {20, 1, 20};
        Add("Crate", Kind::Box, {2, 0.5f, 0}, false)->layer = 1;
        GameObject* tall = Add("TallCrate", Kind::Box, {-2, 1, 0}, false, {0, 45, 0});
        tall->GetComponent<BoxCollider>()->size = {1, 2, 1};
        tall->layer = 1;
        Add("Zone", Kind::Sphere, {0, 0.5f, 3}, true)->layer = 2;
        Add("Pillar", Kind::Capsule, {0, 1, -3}, false)->layer = 1;
        GameObject* ramp = Add("Ramp", Kind::Box, {6, 0.5f, 0}, false, {0, 0, 45});
        ramp->GetComponent<BoxCollider>()->size = {2, 0.2f, 2};
    }
    // Sorted by name, so the tables need not fix the order in which a query lists its finds.
    static std::vector<std::string> Names(const std::vector<Collider*>& cs) {
        std::vector<std::string> n;
        for (Collider* c : cs) n.push_back(c->gameObject().name);
        std::sort(n.begin(), n.end());
        return n;
    }
};

TEST(PhysicsQueries, OverlapSphereAndBoxHonourLayersAndTriggers) {
    struct Case {
        const char* name;
        bool box;
        Vec3 center;
        // One field with two meanings, chosen by box: a sphere reads x alone, a box takes half
        // extents. The thin box of (3, 0.1, 0.1) is therefore 6 long.
        Vec3 size;  // sphere: size.x is the radius; box: half extents
        float yaw;
        uint32_t mask;
        bool triggers;
        std::vector<std::string> expected;
    };
    const uint32_t all = kAllLayers.bits;
    const std::vector<Case> cases = {
        {"sphere over the crate", false, {2, 1.2f, 0}, {0.3f, 0, 0}, 0, all, true, {"Crate"}},
        {"sphere down to the floor", false, {2, 0.5f, 0}, {0.6f, 0, 0}, 0, all, true, {"Crate", "Floor"}},
        {"props only", false, {2, 0.5f, 0}, {0.6f, 0, 0}, 0, 1u << 1, true, {"Crate"}},
        {"zone skipped without triggers", false, {0, 0.5f, 2.2f}, {0.55f, 0, 0}, 0, all, false, {"Floor"}},
        {"zone with triggers", false, {0, 0.5f, 2.2f}, {0.55f, 0, 0}, 0, all, true, {"Floor", "Zone"}},
        {"empty mask", false, {2, 0.5f, 0}, {5, 0, 0}, 0, 0, true, {}},
        {"sphere just off the turned crate's corner", false, {-2, 1, 0.85f}, {0.1f, 0, 0}, 0, all, true, {}},
        {"sphere inside the turned crate's corner",
         false,
         {-2, 1, 0.6f},
         {0.1f, 0, 0},
         0,
         all,
         true,
         {"TallCrate"}},
        {"sphere by the pillar's cap", false, {0, 2.2f, -3}, {0.25f, 0, 0}, 0, all, true, {"Pillar"}},
        {"box above everything", true, {0, 3, 0}, {10, 0.5f, 10}, 0, all, true, {}},
        {"thin box through the props",
         true,
         {0, 0.5f, 0},
         {3, 0.1f, 0.1f},
         0,
         1u << 1,
         true,
         {"Crate", "TallCrate"}},
        {"the same box turned reaches the pillar instead",
         true,
         {0, 0.5f, 0},
         {3, 0.1f, 0.1f},
         90,
         1u << 1,
         true,
         {"Pillar"}},
    };
    // Shared by all rows, as the queries change nothing. No frame is run, so colliders must be
    // found from the moment they are added.
    QueryScene s;
    // Passed to each query in turn without being cleared here. The rows that expect nothing after
    // rows that found something rely on the query replacing the old contents.
    std::vector<Collider*> out;
    for (const Case& c : cases) {
        if (c.box)
            s.physics.OverlapBox(c.center, c.size, QuatFromEuler({0, c.yaw, 0}), LayerMask{c.mask}, out,
                                 c.triggers);
        else
            s.physics.OverlapSphere(c.center, c.size.x, LayerMask{c.mask}, out, c.triggers);
        EXPECT_EQ(QueryScene::Names(out), c.expected) << c.name;
    }
}

// Shapes are kept between steps while nothing above a collider changes: every kind of change up its
// chain must show in the next query and the next step.
TEST(PhysicsQueries, QueriesAndStepsSeeEveryChangeAboveTheCollider) {
    // The box starts at (1, 0, 0) under shelf and room. Turning the shelf by 90 degrees takes it
    // to (0, 0, -1), and a room three times as large to (3, 0, 0). Put on the cart with its local
    // place kept, it lands at (1, 0, 0) + (0, 0, 6) = (1, 0, 6).
    struct Case {
        const char* name;
        std::function<void(GameObject& room, GameObject& shelf, GameObject& box, GameObject& cart)> change;
        Vec3 now;  ///< where the box's centre is after the change
    };
    const std::vector<Case> cases = {
        {"the room moves",
         [](GameObject& r, GameObject&, GameObject&, GameObject&) {
             MoveTo(&r, {10, 0, 0});
         },
         {11, 0, 0}},
        {"the shelf turns",
         [](GameObject&, GameObject& sh, GameObject&, GameObject&) {
             sh.transform().SetLocalEulerAngles({0, 90, 0});
         },
         {0, 0, -1}},
        {"the room grows",
         [](GameObject& r, GameObject&, GameObject&, GameObject&) { r.transform().SetLocalScale(Vec3(3)); },
         {3, 0, 0}},
        {"the box moves in world space",
         [](GameObject&, GameObject&, GameObject& b, GameObject&) {
             b.transform().SetPosition({-4, 0, 0});
         },
         {-4, 0, 0}},
        {"the box goes onto the cart",
         [](GameObject&, GameObject&, GameObject& b, GameObject& c) {
             b.transform().SetParent(&c.transform(), false);
         },
         {1, 0, 6}},
        {"the box's centre field moves",
         [](GameObject&, GameObject&, GameObject& b, GameObject&) {
             b.GetComponent<BoxCollider>()->center = {0, 0, 2};
         },
         {1, 0, 2}},
    };
    for (const Case& c : cases) {
        Scene s;
        GameObject* room = s.world.CreateObject("Room");
        GameObject* shelf = s.world.CreateObject("Shelf", &room->transform());
        GameObject* box = s.Add("Box", Kind::Box, {1, 0, 0}, false, Vec3(0), &shelf->transform());
        GameObject* cart = s.world.CreateObject("Cart");
        MoveTo(cart, {0, 0, 6});
        // Parked far off, so the first frame has no contact and the enter at the end belongs to
        // the changed box.
        s.Add("Probe", Kind::Sphere, {50, 0, 0}, true);
        // A step and a query before the change, so that a shape kept from either would be found
        // out by the checks that follow.
        s.Frame();
        std::vector<Collider*> out;
        ASSERT_EQ(s.physics.OverlapSphere({1, 0, 0}, 0.1f, kAllLayers, out, true), 1) << c.name;
        c.change(*room, *shelf, *box, *cart);
        // Asked straight after the change, with no frame in between: the box must be gone from its
        // old place and found at the new one. Even the box grown to edge 3 has left, since it
        // begins at x = 1.5 and the sphere ends at 1.1.
        EXPECT_EQ(s.physics.OverlapSphere({1, 0, 0}, 0.1f, kAllLayers, out, true), 0) << c.name;
        EXPECT_EQ(s.physics.OverlapSphere(c.now, 0.1f, kAllLayers, out, true), 1) << c.name;
        RaycastHit hit;
        EXPECT_TRUE(s.physics.Raycast(c.now + Vec3(0, 5, 0), {0, -1, 0}, 10, kAllLayers, hit)) << c.name;
        // The probe goes to where the box should now be. The step sees the changed box just as the
        // queries did if the pair enters.
        MoveTo(s.world.Find("Probe"), c.now);
        s.Take();
        s.Frame();
        EXPECT_EQ(s.Take(), (Lines{"Box:enter:Probe", "Probe:enter:Box"})) << c.name;
    }
}

TEST(PhysicsQueries, RaycastFindsTheNearestSurface) {
    struct Case {
        const char* name;
        Vec3 origin;
        Vec3 dir;
        float maxDistance;
        uint32_t mask;
        const char* hit;  // "" for no hit
        float distance;
        Vec3 normal;
    };
    const uint32_t all = kAllLayers.bits;
    const Vec3 down{0, -1, 0};
    // The ramp's surface normal: the up vector rolled by the same 45 degrees as the ramp. Its slab
    // is 0.2 thick, so straight above the centre the top lies 0.1 * sqrt(2) = 0.141 higher, at
    // 0.641, and a ray from y = 3 travels 2.359.
    const Vec3 rampUp = QuatFromEuler({0, 0, 45}) * kUp;
    const std::vector<Case> cases = {
        {"down onto the crate", {2, 3, 0}, down, 10, all, "Crate", 2, {0, 1, 0}},
        {"down past the crate's edge to the floor", {2.55f, 3, 0}, down, 10, all, "Floor", 3, {0, 1, 0}},
        {"just inside the edge", {2.45f, 3, 0}, down, 10, all, "Crate", 2, {0, 1, 0}},
        {"props masked out", {2, 3, 0}, down, 10, 1u << 0, "Floor", 3, {0, 1, 0}},
        {"too short", {2, 3, 0}, down, 1.5f, all, "", 0, {}},
        {"triggers are skipped", {0, 3, 3}, down, 10, all, "Floor", 3, {0, 1, 0}},
        {"down onto the ramp's slanted top",
         {6, 3, 0},
         down,
         10,
         all,
         "Ramp",
         3 - (0.5f + 0.1f * std::sqrt(2.0f)),
         rampUp},
        {"sideways into the pillar", {-3, 1, -3}, {1, 0, 0}, 10, all, "Pillar", 2.5f, {-1, 0, 0}},
        {"down onto the pillar's cap", {0, 4, -3}, down, 10, all, "Pillar", 2, {0, 1, 0}},
        {"from inside the crate the floor is next", {2, 0.5f, 0}, down, 10, all, "Floor", 0.5f, {0, 1, 0}},
        {"up into the sky", {0, 3, 0}, {0, 1, 0}, 100, all, "", 0, {}},
        {"a long direction is made unit", {2, 3, 0}, {0, -5, 0}, 10, all, "Crate", 2, {0, 1, 0}},
    };
    QueryScene s;
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = s.physics.Raycast(c.origin, c.dir, c.maxDistance, LayerMask{c.mask}, hit);
        // A miss is turned into an empty name, so the same comparison covers rows that expect no
        // hit. A ray that starts inside a collider is expected to pass it by and find the next
        // one.
        EXPECT_EQ(found ? hit.collider->gameObject().name : std::string(), c.hit) << c.name;
        // Rows without a hit carry placeholder values for distance and normal, which must not be
        // compared.
        if (!found || !*c.hit) continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0, 1e-3f) << c.name;
        // The point has to lie on the ray at the reported distance, measured along the unit
        // direction. For the direction (0, -5, 0) the distance is 2 and not 0.4, so it is a length
        // in world units.
        EXPECT_NEAR(glm::distance(hit.point, c.origin + glm::normalize(c.dir) * hit.distance), 0, 1e-4f)
            << c.name;
    }
}

// --- character controller ------------------------------------------------------------------------

struct WalkScene : Scene {
    GameObject* player = nullptr;
    CharacterController* cc = nullptr;
    // With its centre at 0.9 and a height of 1.8, the capsule spans y from 0 to 1.8, so the player
    // starts standing on the floor. The controller is itself a collider, so no other one is added,
    // and the log is attached by hand because Add is not used.
    WalkScene() {
        GameObject* floor = Add("Floor", Kind::Box, {0, -0.5f, 0}, false);
        floor->GetComponent<BoxCollider>()->size = {40, 1, 40};
        player = world.CreateObject("Player");
        cc = player->AddComponent<CharacterController>();
        cc->radius = 0.4f;
        cc->height = 1.8f;
        cc->center = {0, 0.9f, 0};  // the object's origin is at the feet
        Log(player, "Player");
    }
    Vec3 feet() const { return player->transform().position(); }
};

TEST(CharacterControllerTest, LandsOnTheFloorAndWalksOnIt) {
    WalkScene s;
    MoveTo(s.player, {0, 1, 0});
    // Moves act at once on the transform, so no frame is needed between them. This one goes from 1
    // to 0.5 and touches nothing.
    s.cc->Move({0, -0.5f, 0});
    EXPECT_FALSE(s.cc->isGrounded()) << "still half a metre up";
    EXPECT_NEAR(s.feet().y, 0.5f, 1e-4f);
    // Would end at -0.3; the floor stops the feet at 0 and the player counts as grounded.
    s.cc->Move({0, -0.8f, 0});
    EXPECT_TRUE(s.cc->isGrounded());
    EXPECT_NEAR(s.feet().y, 0, 1e-3f);
    // Ten steps of 0.1 give x = 1. The small downward part presses on the floor in each move, and
    // it must neither sink the player nor slow it.
    for (int i = 0; i < 10; ++i) s.cc->Move({0.1f, -0.02f, 0});  // walking with a little gravity
    EXPECT_TRUE(s.cc->isGrounded());
    EXPECT_NEAR(s.feet().x, 1, 1e-3f);
    EXPECT_NEAR(s.feet().y, 0, 1e-3f);
    s.cc->Move({0, 0.3f, 0});
    EXPECT_FALSE(s.cc->isGrounded()) << "a jump leaves the ground";
}

TEST(CharacterControllerTest, StopsAgainstABoxEvenInOneLongMove) {
    for (bool oneMove : {false, true}) {
        WalkScene s;
        s.Add("Crate", Kind::Box, {3, 0.5f, 0}, false);  // near face at x = 2.5
        // The single move of 10 would end well beyond the crate, so looking at the end point alone
        // would miss it; the path has to be checked. Both ways stop at 2.5 - 0.4 = 2.1, the near
        // face less the radius.
        if (oneMove)
            s.cc->Move({10, 0, 0});
        else
            for (int i = 0; i < 30; ++i) s.cc->Move({0.2f, -0.01f, 0});
        EXPECT_NEAR(s.feet().x, 2.1f, 2e-3f) << oneMove;
        EXPECT_NEAR(s.feet().z, 0, 1e-3f) << oneMove;
        EXPECT_NEAR(s.feet().y, 0, 1e-2f) << oneMove;
    }
}

TEST(CharacterControllerTest, SlidesAlongAWallAt45Degrees) {
    WalkScene s;
    GameObject* wall = s.Add("Wall", Kind::Box, {0, 1, 0}, false, {0, 45, 0});
    wall->GetComponent<BoxCollider>()->size = {30, 2, 0.2f};
    const Vec3 along = wall->transform().right();
    const Vec3 normal = wall->transform().forward();
    // Start 2 m off the wall, on the side that walking along +x runs into.
    const Vec3 push{1, 0, 0};
    // The wall's normal may point either way along x. The sign puts the player on the side from
    // which the push leads into the wall.
    const float side = glm::dot(push, normal) > 0 ? -1.0f : 1.0f;
    MoveTo(s.player, normal * (2 * side));
    // Each move brings the player 0.1 * 0.707 closer, so 40 moves cover 2.8 where 1.5 is needed: 2
    // less half the wall's thickness and the radius.
    for (int i = 0; i < 40; ++i) s.cc->Move({0.1f, -0.05f, 0});  // reaches the wall after ~25 moves
    // Measured once the player rests against the wall, so the way there does not count as sliding.
    const float before = glm::dot(s.feet(), along);
    for (int i = 0; i < 20; ++i) s.cc->Move({0.1f, -0.05f, 0});
    const float slid = glm::dot(s.feet(), along) - before;
    EXPECT_NEAR(std::abs(glm::dot(s.feet(), normal)), 0.1f + 0.4f, 2e-3f) << "rests against the wall";
    // Twenty moves of 0.1 at 45 degrees to the wall should keep 2 * 0.707 = 1.41 along it. The
    // wall is 30 long, so its end is not reached.
    EXPECT_NEAR(std::abs(slid), 20 * 0.1f * std::abs(glm::dot(push, along)), 0.02f)
        << "keeps the part along it";
    EXPECT_TRUE(s.cc->isGrounded());
    EXPECT_NEAR(s.feet().y, 0, 1e-2f);
}

TEST(CharacterControllerTest, TouchesTriggersWithoutBeingBlocked) {
    WalkScene s;
    s.Add("Zone", Kind::Box, {2, 1, 0}, true);
    s.Frame();
    s.Take();
    // Ends at x = 2, in the middle of the zone, so a trigger that blocked would show as a shorter
    // way.
    for (int i = 0; i < 20; ++i) s.cc->Move({0.1f, 0, 0});
    EXPECT_NEAR(s.feet().x, 2, 1e-3f);
    s.Frame();
    // The player was made in the scene's constructor, before the zone, so its line comes first.
    EXPECT_EQ(s.Take(), (Lines{"Player:enter:Zone", "Zone:enter:Player"}));
}

TEST(CharacterControllerTest, IgnoresItsOwnPartsAndMaskedLayers) {
    WalkScene s;
    // Hangs at 0.5 with a half edge of 0.5, so it begins at the player's centre and overlaps the
    // capsule from the start. If the player's own children could block it, it would be stuck at
    // once.
    s.Add("Shield", Kind::Box, {0.5f, 1, 0}, false, Vec3(0), &s.player->transform());
    GameObject* ghostWall = s.Add("GhostWall", Kind::Box, {1.5f, 1, 0}, false);
    ghostWall->layer = 4;
    // Takes the wall's layer out of the controller's mask. The wall stays solid for others but
    // lies in the way of this move of 3 without stopping it.
    s.cc->collisionMask = LayerMask{kAllLayers.bits & ~(1u << 4)};
    s.cc->Move({3, 0, 0});
    EXPECT_NEAR(s.feet().x, 3, 1e-3f);
}

// --- query batches -------------------------------------------------------------------------------

// A walker with a crate beside it, crates away from it and one switched off, a trigger, and two parts
// of its own hanging behind it out of the batch's reach: one a step away, one further.
struct BatchScene : Scene {
    // Bit 0 is the floor's default layer and bit 1 the layer of the crates and parts, matching the
    // numbers given to layer below.
    static constexpr uint32_t kGround = 1u << 0, kProps = 1u << 1;
    GameObject* player = nullptr;
    CharacterController* cc = nullptr;
    BatchScene() {
        world.SetLayerNames({"Default", "Props"});
        Add("Floor", Kind::Box, {0, -0.5f, 0}, false)->GetComponent<BoxCollider>()->size = {40, 1, 40};
        Add("Crate", Kind::Box, {0, 0.5f, 1.2f}, false)->layer = 1;
        Add("FarCrate", Kind::Box, {8, 0.5f, 0}, false)->layer = 1;
        Add("EdgeCrate", Kind::Box, {3.4f, 0.5f, 0}, false)->layer = 1;  // just off the reach
        GameObject* off = Add("OffCrate", Kind::Box, {1.5f, 0.5f, -1.2f}, false);
        off->layer = 1;
        off->SetActive(false);
        Add("Zone", Kind::Sphere, {1, 0.5f, 0}, true)->layer = 1;
        player = world.CreateObject("Player");
        cc = player->AddComponent<CharacterController>();
        cc->radius = 0.4f;
        cc->height = 1.8f;
        cc->center = {0, 0.9f, 0};
        cc->collisionMask = LayerMask{kGround | kProps};
        // Its near side is at -2.1 + 0.25 = -1.85, and the reach begins at -1.5. Three steps of
        // 0.15 bring that side to -1.4 and so into reach.
        GameObject* part = Add("Part", Kind::Box, {-2.1f, 1, 0}, false, Vec3(0), &player->transform());
        part->GetComponent<BoxCollider>()->size = Vec3(0.5f);
        part->layer = 1;
        // Its near side is at -1.6, just 0.1 short of the reach, so a single step of 0.15 brings
        // it in at -1.45.
        GameObject* near = Add("NearPart", Kind::Box, {-1.85f, 1, 1}, false, Vec3(0), &player->transform());
        near->GetComponent<BoxCollider>()->size = Vec3(0.5f);
        near->layer = 1;
    }
    // The placing of the crates and parts above is worked out against this box, so changing it
    // means checking those numbers again.
    static Aabb Reach() { return {{-1.5f, -1, -2}, {2.5f, 3, 2}}; }
    // What the walker's probes find, names in the order found, and a move's outcome to the bit.
    std::string Probes() {
        // Gathers every answer into one string, so two worlds can be compared with a single check.
        // The names are not sorted: the order of finds has to agree as well.
        std::string seen;
        std::vector<Collider*> out;
        auto note = [&](const char* what) {
            seen += std::string(what) + ":";
            for (Collider* c : out) seen += c->gameObject().name + ",";
            seen += " ";
        };
        physics.OverlapSphere({0, 0, 0}, 0.4f, LayerMask{kGround | kProps}, out, false);
        note("feet");
        physics.OverlapBox({0, 0.5f, 1.2f}, {0.6f, 0.6f, 0.4f}, Quat(1, 0, 0, 0), LayerMask{kProps}, out,
                           false);
        note("side");
        physics.OverlapSphere({1.5f, 0.5f, -1.2f}, 0.3f, LayerMask{kProps}, out, false);
        note("off");
        physics.OverlapSphere({-1.2f, 1, 0}, 0.3f, LayerMask{kProps}, out, false);
        note("behind");
        physics.OverlapSphere({-1.2f, 1, 1}, 0.3f, LayerMask{kProps}, out, false);
        note("behind, aside");
        // Covers x from 2.5 to 3.5, past the batch's box, and the edge crate begins at 2.9. The
        // batch did not collect it, yet the query must still find it.
        physics.OverlapSphere({3, 0.5f, 0}, 0.5f, LayerMask{kProps}, out, false);
        note("outside the reach");
        physics.OverlapSphere({1, 0.5f, 0}, 0.3f, LayerMask{kProps}, out, false);
        note("no triggers");
        const Vec3 before = player->transform().position();
        // Asking the probes also moves the player a little downwards. Two worlds stay comparable
        // only if both are asked equally often.
        cc->Move({0, -0.01f, 0});
        const Vec3 p = player->transform().position();
        seen += "settled:" + std::to_string(p.x - before.x) + "," + std::to_string(p.y - before.y);
        return seen;
    }
};

// Every way the colliders a batch left out could come into a probe is seen; what it holds is looked at
// afresh. Each probe finds in a world with the batch open what the full look finds in its twin.
TEST(PhysicsQueryBatch, ProbesFindWhatTheFullLookFinds) {
    struct Case {
        const char* name;
        // Run once for each world, so it must reach its objects through the scene it is given and
        // not keep pointers from one run to the next.
        std::function<void(BatchScene&)> change;
    };
    auto object = [](BatchScene& s, const char* name) { return s.world.Find(name); };
    const std::vector<Case> cases = {
        {"nothing changes", [](BatchScene&) {}},
        {"the walker steps aside",
         [](BatchScene& s) {
             s.cc->Move({0.15f, 0, 0});
         }},
        {"the walker goes far enough for its part to come in",
         [](BatchScene& s) {
             for (int i = 0; i < 3; ++i) s.cc->Move({0.15f, 0, 0});
         }},
        {"a crate away moves beside the walker",
         [&](BatchScene& s) {
             MoveTo(object(s, "FarCrate"), {1.5f, 0.5f, -1.2f});
         }},
        {"a crate away goes under the walker",
         [&](BatchScene& s) {
             // Put under the walker without keeping its world place and then moved in local terms,
             // so it lands right beside the walker, where the "behind" probe looks.
             GameObject* crate = object(s, "FarCrate");
             crate->transform().SetParent(&s.player->transform(), false);
             MoveTo(crate, {-1.2f, 1, 0});
         }},
        {"a crate is made beside the walker",
         [](BatchScene& s) {
             s.Add("NewCrate", Kind::Box, {-1.2f, 1, 0}, false)->layer = 1;
         }},
        {"the crate beside it is destroyed",
         [&](BatchScene& s) { s.world.DestroyImmediate(object(s, "Crate")); }},
        {"the crate beside it is switched off", [&](BatchScene& s) { object(s, "Crate")->SetActive(false); }},
        {"the switched-off crate is switched on",
         [&](BatchScene& s) { object(s, "OffCrate")->SetActive(true); }},
        {"the crate's collider is disabled",
         [&](BatchScene& s) { object(s, "Crate")->GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"the crate changes layer", [&](BatchScene& s) { object(s, "Crate")->layer = 0; }},
        {"the crate becomes a trigger",
         [&](BatchScene& s) { object(s, "Crate")->GetComponent<BoxCollider>()->isTrigger = true; }},
        {"the crate's centre moves off",
         [&](BatchScene& s) {
             object(s, "Crate")->GetComponent<BoxCollider>()->center = {0, 0, 3};
         }},
        {"the crate grows",
         [&](BatchScene& s) { object(s, "Crate")->GetComponent<BoxCollider>()->size = Vec3(3); }},
    };
    for (const Case& c : cases) {
        // Two equal worlds get the same calls in the same order, but a batch is open in just one
        // of them.
        BatchScene full, batched;
        // Stays open as long as this variable lives. It is declared after the scenes and so ends
        // before they are destroyed.
        const Physics::QueryBatch batch = batched.physics.BatchNear(
            BatchScene::Reach(), LayerMask{BatchScene::kGround | BatchScene::kProps},
            batched.player->transform());
        // Agreement before the change, so a difference later on can be put down to the change.
        ASSERT_EQ(batched.Probes(), full.Probes()) << c.name;
        c.change(full);
        c.change(batched);
        EXPECT_EQ(batched.Probes(), full.Probes()) << c.name;
        // Asked a second time because the first round of probes may have brought the batch up to
        // date; the answers must stay right after that too.
        EXPECT_EQ(batched.Probes(), full.Probes()) << c.name << ", asked again";
    }
}

// Within its reach and its mask a batch answers from the colliders it holds (so changing the fields or
// flags of one it left out goes unseen, which its callers never do), and once it ends all count again.
TEST(PhysicsQueryBatch, AnswersFromWhatItHeldUntilItEnds) {
    BatchScene s;
    // The crate stands at x = 8, so the batch opened below leaves it out. A centre of -6.8 then
    // brings its box to x = 1.2 without any change to the transform.
    BoxCollider* far = s.world.Find("FarCrate")->GetComponent<BoxCollider>();
    std::vector<Collider*> out;
    {
        const Physics::QueryBatch batch = s.physics.BatchNear(
            BatchScene::Reach(), LayerMask{BatchScene::kGround | BatchScene::kProps}, s.player->transform());
        far->center = {-6.8f, 0, 0};  // beside the walker, without a move of its transform
        // The zone lies within the reach, but it was a trigger when the batch was opened. Clearing
        // the flag now does not bring it into the batch.
        s.world.Find("Zone")->GetComponent<SphereCollider>()->isTrigger = false;
        // Both the shifted crate and the zone lie here, yet the batch holds neither, so the answer
        // is 0. The two queries after it ask for more than the batch covers and find 2.
        EXPECT_EQ(s.physics.OverlapSphere({1.2f, 0.5f, 0}, 0.3f, LayerMask{BatchScene::kProps}, out, false),
                  0);
        EXPECT_EQ(s.physics.OverlapSphere({1.2f, 0.5f, 0}, 0.3f, LayerMask{BatchScene::kProps}, out, true), 2)
            << "with triggers the batch does not answer";
        EXPECT_EQ(s.physics.OverlapSphere({1.2f, 0.5f, 0}, 0.3f, kAllLayers, out, false), 2)
            << "nor on layers beyond its mask";
    }
    // The batch ended with the block above, so the very query that gave 0 inside it now finds
    // both.
    EXPECT_EQ(s.physics.OverlapSphere({1.2f, 0.5f, 0}, 0.3f, LayerMask{BatchScene::kProps}, out, false), 2);
}

// --- shapes --------------------------------------------------------------------------------------

TEST(PhysicsGeometry, OverlapTable) {
    const glm::mat3 id(1);
    // A unit box turned by 45 degrees reaches 0.707 from its centre. At 1.2 its edge is at 0.493,
    // inside the other box's face at 0.5; at 1.22 it is at 0.513 and clear.
    const glm::mat3 yaw45 = glm::mat3_cast(QuatFromEuler({0, 45, 0}));
    const glm::mat3 tilted = glm::mat3_cast(QuatFromEuler({45, 0, 45}));
    // Rolled and pitched boxes each turn an edge upwards or downwards at 0.707. The ridges meet at
    // a distance of 1.414, so centres 1.45 apart are clear and 1.38 apart are not.
    const glm::mat3 roll45 = glm::mat3_cast(QuatFromEuler({0, 0, 45}));
    const glm::mat3 pitch45 = glm::mat3_cast(QuatFromEuler({45, 0, 0}));
    struct Case {
        const char* name;
        WorldShape a, b;
        bool overlaps;
    };
    const Case cases[] = {
        {"spheres touching", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({2, 0, 0}, 1), true},
        {"spheres apart", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({2.01f, 0, 0}, 1), false},
        {"crossed capsules", WorldShape::Capsule({-1, 0, 0}, {1, 0, 0}, 0.1f),
         WorldShape::Capsule({0, 0.15f, -1}, {0, 0.15f, 1}, 0.1f), true},
        {"crossed capsules apart", WorldShape::Capsule({-1, 0, 0}, {1, 0, 0}, 0.1f),
         WorldShape::Capsule({0, 0.25f, -1}, {0, 0.25f, 1}, 0.1f), false},
        {"parallel capsules end to end", WorldShape::Capsule({0, 0, 0}, {0, 1, 0}, 0.2f),
         WorldShape::Capsule({0, 1.39f, 0}, {0, 3, 0}, 0.2f), true},
        {"sphere off a box corner", WorldShape::Box({0, 0, 0}, id, Vec3(0.5f)),
         WorldShape::Sphere({0.8f, 0.8f, 0.8f}, 0.5f), false},
        {"sphere on a box corner", WorldShape::Box({0, 0, 0}, id, Vec3(0.5f)),
         WorldShape::Sphere({0.75f, 0.75f, 0.75f}, 0.45f), true},
        {"capsule lying over a box edge", WorldShape::Box({0, 0, 0}, id, Vec3(0.5f)),
         WorldShape::Capsule({-3, 0.75f, 0.75f}, {3, 0.75f, 0.75f}, 0.36f), true},
        {"capsule lying just clear of the edge", WorldShape::Box({0, 0, 0}, id, Vec3(0.5f)),
         WorldShape::Capsule({-3, 0.75f, 0.75f}, {3, 0.75f, 0.75f}, 0.34f), false},
        {"capsule whose segment crosses the box", WorldShape::Box({0, 0, 0}, id, Vec3(0.5f)),
         WorldShape::Capsule({-3, 0, 0}, {3, 0, 0}, 0.01f), true},
        {"capsule short of a turned box's edge", WorldShape::Box({0, 0, 0}, yaw45, Vec3(0.5f)),
         WorldShape::Capsule({0.8f, 0, 0}, {2, 0, 0}, 0.05f), false},
        {"capsule reaching a turned box's edge", WorldShape::Box({0, 0, 0}, yaw45, Vec3(0.5f)),
         WorldShape::Capsule({0.75f, 0, 0}, {2, 0, 0}, 0.05f), true},
        {"boxes side by side", WorldShape::Box({0, 0, 0}, id, Vec3(0.5f)),
         WorldShape::Box({1.01f, 0, 0}, id, Vec3(0.5f)), false},
        {"boxes face to face", WorldShape::Box({0, 0, 0}, id, Vec3(0.5f)),
         WorldShape::Box({0.99f, 0, 0}, id, Vec3(0.5f)), true},
        {"turned box's edge into a face", WorldShape::Box({0, 0, 0}, id, Vec3(0.5f)),
         WorldShape::Box({1.2f, 0, 0}, yaw45, Vec3(0.5f)), true},
        {"turned box's edge short of a face", WorldShape::Box({0, 0, 0}, id, Vec3(0.5f)),
         WorldShape::Box({1.22f, 0, 0}, yaw45, Vec3(0.5f)), false},
        // Two ridges crossing at right angles: every face axis overlaps, only an edge-edge axis separates.
        {"ridges crossing apart", WorldShape::Box({0, 0, 0}, roll45, Vec3(0.5f)),
         WorldShape::Box({0, 1.45f, 0}, pitch45, Vec3(0.5f)), false},
        {"ridges crossing through", WorldShape::Box({0, 0, 0}, roll45, Vec3(0.5f)),
         WorldShape::Box({0, 1.38f, 0}, pitch45, Vec3(0.5f)), true},
        {"tilted box holds the point", WorldShape::Box({0, 0, 0}, tilted, Vec3(1, 0.1f, 1)),
         WorldShape::Sphere({0, 0, 0}, 0.01f), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Overlaps(c.a, c.b), c.overlaps) << c.name;
        // The answer may not depend on which shape comes first, also where the two are of
        // different kinds.
        EXPECT_EQ(Overlaps(c.b, c.a), c.overlaps) << c.name << " (swapped)";
        if (c.overlaps) {
            // Checked in one direction only. Overlapping shapes must have overlapping bounds, or a
            // search by bounds would drop the pair; shapes that miss each other may still have
            // bounds that overlap.
            EXPECT_TRUE(c.a.bounds().Overlaps(c.b.bounds())) << c.name << ": bounds must agree";
        }
    }
}

// The physics step trusts UprightRoundsSettled in place of RoundsOverlap wherever it settles a pair, so
// it must never disagree, least of all at the edge of reach, where rounding decides.
TEST(PhysicsGeometry, UprightPairsSettleAsTheFullTestDoes) {
    // Starts from a sphere and turns it into a capsule by hand when halfLength is above 0, leaving
    // the axis as the sphere had it.
    auto upright = [](Vec3 center, float radius, float halfLength) {
        WorldShape s = WorldShape::Sphere(center, radius);
        s.kind = halfLength > 0 ? WorldShapeKind::Capsule : WorldShapeKind::Sphere;
        s.halfLength = halfLength;
        return s;
    };
    // Students side by side settle both ways without the full test.
    const WorldShape student = upright({3, 0.65f, 4}, 0.2f, 0.25f);
    // A result of 1 means touching, 0 apart and -1 undecided. The radii add up to 0.4: offsets of
    // 0.3 and 0.1 are 0.316 apart and touch, while 0.3 and 0.3 are 0.424 apart and do not.
    EXPECT_EQ(UprightRoundsSettled(student, upright({3.3f, 0.65f, 4.1f}, 0.2f, 0.25f)), 1);
    EXPECT_EQ(UprightRoundsSettled(student, upright({3.3f, 0.65f, 4.3f}, 0.2f, 0.25f)), 0);
    WorldShape leaning = upright({3.3f, 0.65f, 4.1f}, 0.2f, 0.25f);
    // A lean of one part in a hundred is enough to be left undecided, so the caller has to run the
    // full test.
    leaning.axis = glm::normalize(Vec3(0.01f, 1, 0));
    EXPECT_EQ(UprightRoundsSettled(student, leaning), -1);

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0, 1);
    const float halfLengths[] = {0, 0.005f, 0.01f, 0.25f, 1, 9.9f, 20};
    // Float steps grow with the size of the coordinates, so pairs far from the origin round more
    // coarsely and test the edge harder.
    const float places[] = {0, 3, 60, 450, 600};
    int settled = 0;
    for (int i = 0; i < 200000; ++i) {
        const float place = places[i % 5];
        const float ra = 0.01f + unit(rng), rb = 0.01f + unit(rng);
        const float ha = halfLengths[rng() % 7], hb = halfLengths[rng() % 7];
        const Vec3 a(place * (2 * unit(rng) - 1), place * unit(rng), place * (2 * unit(rng) - 1));
        // Across: mostly within a hair of the reach; up: mostly near where the segments stop sharing height.
        const float angle = 6.2831853f * unit(rng);
        // Two pairs in three lie within a thousandth of the sum of the radii. The rest are spread
        // from 0 to twice that sum, so plain hits and misses occur as well.
        const float reach = (ra + rb) * (i % 3 == 0 ? 2 * unit(rng) : 1 + 1e-3f * (2 * unit(rng) - 1));
        // The height between the centres lies around ha + hb, where the two segments stop sharing
        // any height. Odd pairs stay within 0.01 of it, even ones vary by the sum of the radii.
        const float shared = ha + hb + (i % 2 ? 0.01f : ra + rb) * (2 * unit(rng) - 1);
        const Vec3 b =
            a + Vec3(reach * std::cos(angle), (rng() % 2 ? 1 : -1) * shared, reach * std::sin(angle));
        WorldShape sa = upright(a, ra, ha), sb = upright(b, rb, hb);
        // An axis pointing straight down gives the same capsule as one pointing up, so these pairs
        // must not change the answer.
        if (i % 7 == 0) sb.axis = Vec3(0, -1, 0);
        const int got = UprightRoundsSettled(sa, sb);
        // Undecided is always allowed, as the full test then takes over. A settled answer that is
        // wrong is not.
        if (got < 0) continue;
        ++settled;
        ASSERT_EQ(got == 1, RoundsOverlap(sa, sb)) << "pair " << i;
    }
    // At least half of the pairs must be settled, or a function that kept answering -1 would pass.
    EXPECT_GT(settled, 100000);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Comparisons with NaN are false, which could pass for a clear answer; it has to come out as
    // undecided, and an endless capsule too.
    EXPECT_EQ(UprightRoundsSettled(student, upright({nan, 0.65f, 4}, 0.2f, 0.25f)), -1);
    EXPECT_EQ(UprightRoundsSettled(student, upright({3.1f, 0.65f, 4}, 0.2f, inf)), -1);
}

TEST(PhysicsGeometry, PenetrationSeparatesTheCapsule) {
    const glm::mat3 yaw30 = glm::mat3_cast(QuatFromEuler({0, 30, 0}));
    const WorldShape others[] = {
        WorldShape::Box({0, 0, 0}, yaw30, {1, 0.5f, 0.3f}),
        WorldShape::Sphere({0.2f, 0.1f, 0}, 0.6f),
        WorldShape::Capsule({-1, 0, 0.2f}, {1, 0.3f, 0}, 0.3f),
    };
    // All of these start inside or across each of the three shapes. They include the origin, the
    // centre of the box, where no side is plainly the nearest way out.
    const Vec3 starts[] = {{0.3f, 0.9f, 0.1f}, {0.5f, 0.2f, 0.1f}, {0, 0, 0}, {-0.2f, -0.5f, 0.1f}};
    for (const WorldShape& other : others)
        for (Vec3 p : starts) {
            const Vec3 a = p - Vec3(0, 0.4f, 0), b = p + Vec3(0, 0.4f, 0);
            Vec3 n;
            float depth;
            // Must hold before n and depth are read, since neither has a value until the call
            // fills it in.
            ASSERT_TRUE(CapsulePenetration(a, b, 0.3f, other, n, depth)) << p.x << "," << p.y << "," << p.z;
            EXPECT_NEAR(glm::length(n), 1, 1e-4f);
            // Moves the capsule along the normal by the depth and 2 mm more. It has to be clear
            // then, so the normal points away from the other shape and the depth is not too small.
            const Vec3 out = n * (depth + 2e-3f);
            EXPECT_FALSE(Overlaps(WorldShape::Capsule(a + out, b + out, 0.3f), other))
                << "kind " << static_cast<int>(other.kind) << " from " << p.x << "," << p.y << "," << p.z;
        }
}

TEST(PhysicsRegistry, TypesAreRegisteredWithTheirFields) {
    RegisterPhysicsTypes();
    const Registry& r = Registry::Get();
    for (const char* name : {"BoxCollider", "SphereCollider", "CapsuleCollider", "CharacterController"}) {
        // Looked up by name, as a loader would do it. The asserts stop the test before a missing
        // type or create function could be used.
        const TypeDesc* t = r.Find(name);
        ASSERT_NE(t, nullptr) << name;
        ASSERT_NE(t->create, nullptr) << name;
        // Compares the descriptor itself, so the base must be the registered Collider and not
        // merely one with the same name.
        EXPECT_EQ(t->base, r.Find("Collider")) << name;
        std::vector<std::string> fields;
        t->ForEachField([&](const FieldDesc& f) { fields.push_back(f.name); });
        // Fields of the base come first in the walk: isTrigger belongs to Collider, yet it leads
        // the list of each derived type.
        EXPECT_EQ(fields.front(), "isTrigger") << name;
        EXPECT_TRUE(dynamic_cast<Collider*>(t->create().get())) << name;
    }
    EXPECT_EQ(r.Find("CharacterController")->FindField("collisionMask")->kind, FieldKind::LayerMask);
}

}  // namespace
