/*
 * Loads scene and template JSON into a World and checks the objects that result, the calls their
 * action lists make, the JSON dump and the error texts. The fixture tests register the types, name
 * the layers and install an in-memory template source before they load a scene, because the loader
 * looks up all three as it reads. A single large scene feeds most of them, and its values are
 * traced from the text through the bound fields to the dump. The registry test and the two asset
 * tests build their own World, the latter through the loaders that read files from disk.
 */
#include <gtest/gtest.h>
#include <algorithm>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/app/app.h"
#include "platform/scene/shape.h"
#include "platform/serial/call.h"
#include "platform/serial/shape_types.h"
#include "serial_test_types.h"
#include "support/temp_dir.h"

namespace {

using namespace serial_test;
using Json = nlohmann::json;

// ServeTemplates keeps a reference to this map, so it must outlive every World that uses it;
// namespace scope gives it that life. The crate's "spawn" names the crate itself, so its prototype
// holds a handle to itself, which the copy tests rely on.
const TemplateTexts kTemplates = {
    {"crate", R"({"object": {
        "name": "Crate", "tag": "Crate",
        "components": [{"type": "TestProbe", "count": 1, "label": "crate", "target": "#root/Lid", "spawn": "crate",
                        "anchor": "#root", "receiver": "#root/Lid",
                        "onUse": [{"target": "#root/Lid", "method": "Ping"},
                                  {"target": "#self", "method": "audio.PlayAudio", "arg": 0}]}],
        "children": [{"name": "Lid", "position": [0, 1, 0], "components": [{"type": "TestReceiver"}]}]
    }})"},
    // A template refers to another that refers back: both load, each sees the other.
    {"egg", R"({"object": {"name": "Egg", "components": [{"type": "TestProbe", "spawn": "hen"}]}})"},
    {"hen", R"({"object": {"name": "Hen", "components": [{"type": "TestProbe", "spawn": "egg"}]}})"},
};

// Every field kind, forward references, "#self", a template instance with overrides and action lists
// that reach each argument kind and a method on a record.
const char* kScene = R"({"objects": [
  {"name": "Journal", "components": [{"type": "TestReceiver"}]},
  {"name": "School", "tag": "Building", "layer": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
   "scale": [2, 2, 2],
   "children": [
    {"name": "Door", "components": [
      {"type": "TestStarter", "journal": "Journal", "peer": "School/Bell"},
      {"type": "TestProbe", "count": 7, "speed": 2.5, "flag": true, "label": "front", "size": [3, 4],
       "offset": [1, 0, -1], "tint": [1, 0.5, 0], "tint32": "#ff800040", "mood": "Busy",
       "mask": ["Player", "Trigger"], "target": "School/Bell", "anchor": "#self", "receiver": "School/Bell",
       "spawn": "crate",
       "audio": {"sounds": [{"clip": "ding", "volume": 0.5}, {"clip": "dong"}]},
       "numbers": [1, 2, 3],
       "rows": [{"title": "Desk", "price": 100, "onBuy": [{"target": "School/Bell", "method": "SetCount", "arg": 5}]},
                {"title": "Board", "onBuy": [{"target": "#self", "method": "audio.PlayAudio", "arg": 1}]}],
       "targets": ["School", null, "School/Bell"],
       "onUse": [{"target": "School/Bell", "method": "Ping"},
                 {"target": "School/Bell", "method": "SetCount", "arg": 4},
                 {"target": "School/Bell", "method": "SetSpeed", "arg": 0.25},
                 {"target": "School/Bell", "method": "SetFlag", "arg": true},
                 {"target": "School/Bell", "method": "Say", "arg": "hello"},
                 {"target": "School/Bell", "method": "Take", "arg": "School/Door"},
                 {"target": "School/Bell", "method": "Meet", "arg": "School/Bell"},
                 {"target": "School/Door", "component": "TestProbe", "method": "audio.PlayAudio", "arg": 0},
                 {"target": "School/Hidden", "method": "SetActive", "arg": true}]}]},
    {"name": "Bell", "position": [0, 0, 1], "components": [{"type": "TestReceiver"}]},
    {"template": "crate", "name": "Crate1", "position": [5, 0, 0],
     "components": [{"type": "TestProbe", "count": 42, "target": "School/Bell"}, {"type": "TestReceiver"}],
     "children": [{"name": "Sticker"}]},
    {"name": "Hidden", "active": false, "layer": 2}
   ]}
]})";

// Equal, with numbers compared to 1e-4 (poses come out of quaternions).
bool JsonNear(const Json& a, const Json& b) {
    // Numbers come first so that an integer and a float can match: 1 equals 1.0, and 89.99999
    // equals 90. The tolerance is absolute, so it suits values of scene size.
    if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) < 1e-4;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        // Elements are compared by position, so two arrays with the same values in another order
        // differ.
        for (size_t i = 0; i < a.size(); ++i)
            if (!JsonNear(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // With equal sizes, finding each key of a in b proves that the key sets are the same, so
        // no second pass from b to a is needed.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !JsonNear(*it, b[it.key()])) return false;
        return true;
    }
    // Reached for strings, booleans and null, and for values of different kinds, such as a number
    // against a string, which compare unequal.
    return a == b;
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty world. The
// registry is shared by the process, so registration runs again each time and has to tolerate
// repeats.
struct SerialTest : ::testing::Test {
    SerialTest() {
        RegisterTypes();
        // Must come before Load: the scene writes layers by name, and a name's place in kLayers is
        // its number, so "Player" is 1 and "Trigger" is 2.
        world.SetLayerNames(kLayers);
        ServeTemplates(world, kTemplates);
    }
    // ASSERT_TRUE returns from the function it stands in, so this helper has to return void, and a
    // failure ends Load but not the test that called it.
    void Load(const char* text) {
        std::string error;
        ASSERT_TRUE(LoadSceneText(world, text, "scene.json", error)) << error;
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A missing
    // object is reported here with its path; a missing component gives null without a report, so
    // callers that need one assert on the result.
    template <class T>
    T* Get(const char* path) {
        GameObject* o = world.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<T>() : nullptr;
    }
    World world;
};

TEST_F(SerialTest, SceneSetsEveryFieldKind) {
    Load(kScene);
    GameObject* school = world.Find("School");
    ASSERT_NE(school, nullptr);
    EXPECT_EQ(school->tag, "Building");
    // The scene says "Player" here and the bare number 2 for Hidden; both forms end up as a layer
    // index.
    EXPECT_EQ(school->layer, 1);
    EXPECT_EQ(world.Find("School/Hidden")->layer, 2);
    EXPECT_FALSE(world.Find("School/Hidden")->activeSelf());
    EXPECT_NEAR(glm::distance(school->transform().localScale(), Vec3(2)), 0, 1e-6);
    // Bell sits at local (0, 0, 1): turned 90° about Y and scaled by 2 it is 2 m along +X of School.
    EXPECT_NEAR(glm::distance(world.Find("School/Bell")->transform().position(), Vec3(3, 2, 3)), 0, 1e-4);

    Probe* p = Get<Probe>("School/Door");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "front");
    EXPECT_EQ(p->size, Vec2(3, 4));
    EXPECT_EQ(p->offset, Vec3(1, 0, -1));
    // The scene gives three numbers; the fourth, alpha, comes out as 1.
    EXPECT_EQ(p->tint, (RgbaF{1, 0.5f, 0, 1}));
    // Two hex digits per channel in the order red, green, blue, alpha: ff is 255, 80 is 128, 00 is
    // 0 and 40 is 64.
    EXPECT_EQ(p->tint32, (Rgba32{255, 128, 0, 64}));
    EXPECT_EQ(p->mood, Mood::Busy);
    // One bit per layer index: Player sets bit 1 and Trigger bit 2, so 2 + 4 = 6.
    EXPECT_EQ(p->mask.bits, 0b110u);
    EXPECT_EQ(p->target.Get(), world.Find("School/Bell"));  // forward reference
    // "#self" means the object that holds the component, and the field's type decides which part
    // of it is bound: here the Transform, and for receiver below the Receiver component at the
    // given path.
    EXPECT_EQ(p->anchor.Get(), &world.Find("School/Door")->transform());
    EXPECT_EQ(p->receiver.Get(), Get<Receiver>("School/Bell"));
    ASSERT_TRUE(p->spawn);
    EXPECT_EQ(p->spawn.prototype->name, "Crate");
    // The prototype lives in the world as an inactive object, so its values can be read while it
    // takes no part in the scene.
    EXPECT_FALSE(p->spawn.prototype->activeInHierarchy());
    ASSERT_EQ(p->audio.sounds.size(), 2u);
    EXPECT_EQ(p->audio.sounds[0].clip, "ding");
    EXPECT_FLOAT_EQ(p->audio.sounds[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(p->audio.sounds[1].volume, 1.0f);  // a missing field keeps the class default
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(p->rows.size(), 2u);
    EXPECT_EQ(p->rows[0].price, 100);
    // The "Board" row leaves out its price and so keeps the 0 from Row.
    EXPECT_EQ(p->rows[1].price, 0);
    EXPECT_EQ(p->rows[1].onBuy.calls.size(), 1u);
    ASSERT_EQ(p->targets.size(), 3u);
    EXPECT_EQ(p->targets[0].Get(), school);
    // A null entry becomes an empty reference and keeps its slot, so the indexes of later entries
    // do not shift.
    EXPECT_FALSE(p->targets[1]);
    EXPECT_EQ(p->targets[2].Get(), world.Find("School/Bell"));
}

// The Starter on Door logs the name of its peer from OnCreate, and Bell stands after Door in the
// file. Had OnCreate run while Door was being read, the line would say "create sees null".
// Comparing the whole log also shows that it ran once.
TEST_F(SerialTest, CallbacksRunAfterTheWholeFileIsBound) {
    Load(kScene);
    EXPECT_EQ(Get<Receiver>("Journal")->log, (std::vector<std::string>{"create sees Bell"}));
}

TEST_F(SerialTest, ActionListsCallEachArgumentKindAndRecordMethods) {
    Load(kScene);
    Probe* p = Get<Probe>("School/Door");
    Receiver* bell = Get<Receiver>("School/Bell");
    p->Use();
    // The log follows the order of the list. The path "School/Door" reaches Take as a GameObject,
    // while "School/Bell" reaches Meet as the Receiver found on that object. The last two of the
    // nine calls go elsewhere: one to Door's own audio table, one to Hidden.
    EXPECT_EQ(bell->log, (std::vector<std::string>{"Ping", "SetCount 4", "SetSpeed 0.25", "SetFlag true",
                                                   "Say hello", "Take Door", "Meet Bell"}));
    EXPECT_EQ(p->audio.played, (std::vector<std::string>{"ding"}));
    EXPECT_TRUE(world.Find("School/Hidden")->activeSelf());  // GameObject.SetActive

    // Row 0 sends SetCount 5 to Bell; row 1 plays sound 1, "dong", from the Probe's own table.
    p->Buy(0);
    p->Buy(1);
    EXPECT_EQ(bell->log.back(), "SetCount 5");
    EXPECT_EQ(p->audio.played, (std::vector<std::string>{"ding", "dong"}));

    // A call whose target is gone is skipped.
    world.DestroyImmediate(world.Find("School/Bell"));
    // The pointer bell now dangles and must not be read again, so the check rests on Door's table:
    // the eighth call still runs and takes the played list from two entries to three.
    p->Use();
    EXPECT_EQ(p->audio.played.size(), 3u);
}

// An instance starts from the template's content, then takes the values its own scene entry
// writes. Crate1 writes a position, a count, a target, one more component and one more child; what
// it leaves out, such as the tag and the label, must still be the template's.
TEST_F(SerialTest, TemplateInstanceKeepsTemplateValuesAndAppliesOverrides) {
    Load(kScene);
    GameObject* crate = world.Find("School/Crate1");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->tag, "Crate");
    EXPECT_NEAR(glm::distance(crate->transform().localPosition(), Vec3(5, 0, 0)), 0, 1e-6);
    // Template children come first and those added by the instance follow, so Lid is 0 and Sticker
    // is 1.
    ASSERT_EQ(crate->transform().childCount(), 2);
    EXPECT_EQ(crate->transform().GetChild(0)->gameObject().name, "Lid");
    EXPECT_EQ(crate->transform().GetChild(1)->gameObject().name, "Sticker");
    ASSERT_EQ(crate->components().size(), 2u);  // TestProbe overridden, TestReceiver added
    Probe* p = crate->GetComponent<Probe>();
    EXPECT_EQ(p->count, 42);
    EXPECT_EQ(p->label, "crate");
    EXPECT_EQ(p->target.Get(), world.Find("School/Bell"));
    // The template wrote "#root" and "#root/Lid"; in an instance these mean the instance's own
    // root and child, not the prototype's.
    EXPECT_EQ(p->anchor.Get(), &crate->transform());
    EXPECT_EQ(p->receiver.Get(), Get<Receiver>("School/Crate1/Lid"));
    p->Use();
    // The action list was not overridden, so its "#root/Lid" target must also have moved to this
    // crate's Lid.
    EXPECT_EQ(Get<Receiver>("School/Crate1/Lid")->log, (std::vector<std::string>{"Ping"}));
    // The prototype itself never ran and was not changed by the overrides.
    GameObject* proto = world.FindTemplate("crate").prototype.Get();
    EXPECT_EQ(proto->GetComponent<Probe>()->count, 1);
    // Sticker and the extra Receiver belong to the instance alone. The Receiver on the prototype's
    // Lid does not count below, since GetComponent is asked about the root object.
    EXPECT_EQ(proto->transform().childCount(), 1);
    EXPECT_TRUE(proto->GetComponent<Receiver>() == nullptr);
}

// A reference to something inside the copied tree must point to the matching part of the copy; one
// that leads outside must stay as it was. Crate1 covers both, as its target was overridden to Bell
// while its anchor and receiver lie inside.
TEST_F(SerialTest, InstantiateRemapsInternalReferencesAndKeepsExternalOnes) {
    Load(kScene);
    struct Case {
        const char* name;
        GameObject* source;
        GameObject* externalTarget;  // where `target` should point after the copy
    };
    GameObject* bell = world.Find("School/Bell");
    GameObject* proto = world.FindTemplate("crate").prototype.Get();
    // For the prototype, target still names its own Lid, so there is no outside object to expect;
    // null tells the loop to compare with the copy's Lid instead.
    const Case cases[] = {
        {"copy of a scene instance", world.Find("School/Crate1"), bell},
        {"copy of the prototype", proto, nullptr},
    };
    for (const Case& c : cases) {
        GameObject* copy = world.Instantiate(*c.source);
        ASSERT_NE(copy, nullptr) << c.name;
        GameObject* lid = &copy->transform().Find("Lid")->gameObject();
        Probe* p = copy->GetComponent<Probe>();
        EXPECT_EQ(p->anchor.Get(), &copy->transform()) << c.name;
        EXPECT_EQ(p->receiver.Get(), lid->GetComponent<Receiver>()) << c.name;
        EXPECT_EQ(p->target.Get(), c.externalTarget ? c.externalTarget : lid) << c.name;
        // When the prototype is the source, spawn refers to the very object being copied, yet it
        // must keep pointing to the prototype and not follow the copy.
        EXPECT_EQ(p->spawn.prototype.Get(), proto) << c.name;  // templates stay shared
        p->Use();
        EXPECT_EQ(lid->GetComponent<Receiver>()->log, (std::vector<std::string>{"Ping"})) << c.name;
        // The crate defines no sounds, so PlayAudio(0) records "?" for an index out of range; the
        // count still proves which record was called.
        EXPECT_EQ(p->audio.played.size(), 1u) << c.name;  // "#self" call went to the copy's own record
        // The second source is an inactive prototype, and its copy must be active all the same.
        EXPECT_TRUE(copy->activeInHierarchy()) << c.name;
    }
    // The copies' Use calls must not have reached the Lid of the crate they were copied from.
    EXPECT_TRUE(Get<Receiver>("School/Crate1/Lid")->log.empty());
}

TEST_F(SerialTest, TemplatesThatReferToEachOtherLoadOnce) {
    // Loading egg asks for hen, and hen asks for egg while egg is still being loaded. The entry
    // gives no name, so the object takes "Egg" from the template.
    Load(R"({"objects": [{"template": "egg"}]})");
    Template egg = world.FindTemplate("egg"), hen = world.FindTemplate("hen");
    ASSERT_TRUE(egg && hen);
    EXPECT_EQ(egg.prototype->GetComponent<Probe>()->spawn.prototype.Get(), hen.prototype.Get());
    EXPECT_EQ(hen.prototype->GetComponent<Probe>()->spawn.prototype.Get(), egg.prototype.Get());
    EXPECT_EQ(world.Find("Egg")->GetComponent<Probe>()->spawn.prototype.Get(), hen.prototype.Get());
}

TEST_F(SerialTest, DumpListsObjectsInHierarchyOrderWithTheirValues) {
    Load(kScene);
    // Removed before the dump for two reasons: the Starter's journal reference then leads to a
    // destroyed object, and School moves up to index 0, on which the pointers below depend.
    world.DestroyImmediate(world.Find("Journal"));
    const Json dump = DumpWorld(world);
    std::vector<std::string> paths;
    for (const Json& o : dump["objects"]) paths.push_back(o["path"]);
    // Depth first, each parent ahead of its children. Place in this list is the index used below:
    // Door is 1, Bell 2, Crate1 3 and Hidden 6.
    EXPECT_EQ(paths,
              (std::vector<std::string>{"School", "School/Door", "School/Bell", "School/Crate1",
                                        "School/Crate1/Lid", "School/Crate1/Sticker", "School/Hidden"}));
    struct Case {
        const char* pointer;
        Json expected;
    };
    // Poses are in world space: Bell is written at (0, 0, 1) but dumped at (3, 2, 3) with School's
    // scale of 2. Values are dumped resolved, so a layer given as 2 reads "Trigger", an omitted
    // volume reads 1, and a call shows the component that was found for it. In Json braces, a list
    // made up of pairs that start with a string becomes an object; other lists become arrays.
    const Case cases[] = {
        {"/objects/0/layer", "Player"},
        {"/objects/0/tag", "Building"},
        {"/objects/0/rotation", {0, 90, 0}},
        {"/objects/2/position", {3, 2, 3}},
        {"/objects/2/scale", {2, 2, 2}},
        {"/objects/6/activeSelf", false},
        {"/objects/6/activeInHierarchy", false},
        {"/objects/6/layer", "Trigger"},
        {"/objects/1/components/0/type", "TestStarter"},
        {"/objects/1/components/1/type", "TestProbe"},
        {"/objects/1/components/1/enabled", true},
        {"/objects/1/components/1/fields/count", 7},
        {"/objects/1/components/1/fields/speed", 2.5},
        {"/objects/1/components/1/fields/size", {3, 4}},
        {"/objects/1/components/1/fields/tint", {1, 0.5, 0, 1}},
        {"/objects/1/components/1/fields/tint32", "#ff800040"},
        {"/objects/1/components/1/fields/mood", "Busy"},
        {"/objects/1/components/1/fields/mask", {"Player", "Trigger"}},
        {"/objects/1/components/1/fields/target", "School/Bell"},
        {"/objects/1/components/1/fields/anchor", "School/Door"},
        {"/objects/1/components/1/fields/receiver", "School/Bell"},
        {"/objects/1/components/1/fields/spawn", "crate"},
        {"/objects/1/components/1/fields/audio/sounds/1", {{"clip", "dong"}, {"volume", 1}}},
        {"/objects/1/components/1/fields/targets", {"School", nullptr, "School/Bell"}},
        {"/objects/1/components/1/fields/rows/0/onBuy/0",
         {{"target", "School/Bell"}, {"component", "TestReceiver"}, {"method", "SetCount"}, {"arg", 5}}},
        {"/objects/1/components/1/fields/rows/1/onBuy/0/method", "audio.PlayAudio"},
        {"/objects/1/components/1/fields/onUse/2/arg", 0.25},
        {"/objects/1/components/1/fields/onUse/5/arg", "School/Door"},
        {"/objects/1/components/1/fields/onUse/8",
         {{"target", "School/Hidden"}, {"method", "SetActive"}, {"arg", true}}},
        {"/objects/1/components/0/fields/journal",
         nullptr},  // the journal is gone: null, not a dangling path
        {"/objects/3/components/0/fields/anchor", "School/Crate1"},
        {"/objects/3/components/0/fields/receiver", "School/Crate1/Lid"},
        // What the loader accepts, once per type shown (records included).
        {"/limits/TestProbe/speed", "0..100"},
        {"/limits/TestProbe/size", "> 0 each"},
        {"/limits/TestProbe/numbers", ">= 0 each"},
        {"/limits/TestSound/volume", "0..1"},
    };
    for (const Case& c : cases) {
        const Json::json_pointer ptr(c.pointer);
        // Existence is checked apart from the value, so that the null expected for journal means a
        // field that is present and null, not one left out.
        ASSERT_TRUE(dump.contains(ptr)) << c.pointer;
        EXPECT_TRUE(JsonNear(dump[ptr], c.expected)) << c.pointer << ": " << dump[ptr].dump();
    }
}

// Types may come in any order: a derived type, a record and an enumeration registered before what they
// name are completed when it registers.
TEST(SerialRegistry, TypesLinkWhateverOrderTheyAreRegisteredIn) {
    // Brush needs BaseTool as its base, Paint as a field and, through Paint, Shade. They are
    // registered in nearly the reverse of that order, so each link has to be completed later.
    enum class Shade { Light, Dark };
    struct Paint {
        Shade shade = Shade::Light;
    };
    struct BaseTool : Component {
        int uses = 0;
    };
    struct Brush : BaseTool {
        Paint paint;
        Ref<BaseTool> spare;
    };
    // The second template argument names the base type, whose fields and limits the derived type
    // takes over once the base is registered.
    RegisterType<Brush, BaseTool>("OrderBrush", [](TypeBuilder<Brush>& t) {
        t.Field("paint", &Brush::paint);
        t.Field("spare", &Brush::spare);
    });
    RegisterType<Paint>("OrderPaint", [](TypeBuilder<Paint>& t) { t.Field("shade", &Paint::shade); });
    RegisterType<BaseTool>("OrderTool",
                           [](TypeBuilder<BaseTool>& t) { t.Field("uses", &BaseTool::uses).Range(0, 9); });
    RegisterEnum<Shade>("OrderShade", {{"Light", Shade::Light}, {"Dark", Shade::Dark}});
    World world;
    std::string error;
    // "uses" is declared on the base and "shade" two levels down, so this load succeeds only if
    // all four registrations have been joined.
    ASSERT_TRUE(LoadSceneText(world, R"({"objects": [{"name": "B", "components": [
        {"type": "OrderBrush", "uses": 3, "paint": {"shade": "Dark"}, "spare": "#self"}]}]})",
                              "order.json", error))
        << error;
    const Brush* b = world.Find("B")->GetComponent<Brush>();
    EXPECT_EQ(b->uses, 3);
    EXPECT_EQ(b->paint.shade, Shade::Dark);
    // A Ref to the base type accepts a component of a derived type, here the Brush itself.
    EXPECT_EQ(b->spare.Get(), b);
    // One above the limit of 9 set on the base field: limits hold for inherited fields too, and
    // the message gives both the range and the value.
    EXPECT_FALSE(LoadSceneText(
        world, R"({"objects": [{"name": "C", "components": [{"type": "OrderBrush", "uses": 10}]}]})",
        "order.json", error));
    EXPECT_NE(error.find("field \"uses\": expected a whole number in 0..9, got 10"), std::string::npos)
        << error;
    // D exists but has no components, so the path resolves and the component lookup fails. The
    // message uses the registered name of the type the Ref asks for, OrderTool, not that of the
    // Brush holding it.
    EXPECT_FALSE(LoadSceneText(world, R"({"objects": [{"name": "D"}, {"name": "E", "components": [
        {"type": "OrderBrush", "spare": "D"}]}]})",
                               "order.json", error));
    EXPECT_NE(error.find("\"D\" has no OrderTool component"), std::string::npos) << error;
}

TEST_F(SerialTest, DumpNamesUnregisteredComponentsByTheirType) {
    struct Unlisted : Component {};
    GameObject* o = world.CreateObject("Plain");
    o->AddComponent<Unlisted>();
    const Json j = DumpObject(*o);
    ASSERT_EQ(j["components"].size(), 1u);
    // Without a registered name the dump falls back on the C++ type name, so just a piece of it is
    // compared. There is no field list to draw on, hence no "fields" key at all.
    EXPECT_NE(j["components"][0]["type"].get<std::string>().find("Unlisted"), std::string::npos);
    EXPECT_FALSE(j["components"][0].contains("fields"));
}

TEST_F(SerialTest, CallMethodByName) {
    Load(kScene);
    Receiver* bell = Get<Receiver>("School/Bell");
    Probe* probe = Get<Probe>("School/Door");
    GameObject* hidden = world.Find("School/Hidden");
    struct Case {
        Object* target;
        const char* method;
        CallArg arg;
        bool ok;
        const char* result;  // bell's last log line, or a piece of the error
    };
    // Arguments may widen but not lose information: 2 is taken as a float, while 1.5 is refused
    // for an int. An empty argument is right for Ping and means a null object for Take.
    // "audio.Nope" reaches an existing record and fails on the method, and the message quotes the
    // full dotted name.
    const Case cases[] = {
        {bell, "Ping", {}, true, "Ping"},
        {bell, "SetCount", 9, true, "SetCount 9"},
        {bell, "SetSpeed", 2, true, "SetSpeed 2.00"},  // an int fits a float
        {bell, "Say", std::string("hi"), true, "Say hi"},
        {bell, "Take", Ref<Object>(hidden), true, "Take Hidden"},
        {bell, "Take", {}, true, "Take null"},
        {bell, "SetCount", 1.5f, false, "takes an int argument"},
        {bell, "Ping", 3, false, "takes no argument"},
        {bell, "Fly", {}, false, "TestReceiver has no bound method \"Fly\""},
        {probe, "audio.Nope", 0, false, "no bound method \"audio.Nope\""},
        {hidden, "SetActive", true, true, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        ASSERT_EQ(CallMethod(*c.target, c.method, c.arg, &error), c.ok) << c.method << ": " << error;
        // SetActive goes to Hidden and leaves no line in Bell's log, so its effect is checked
        // after the loop.
        if (c.ok && c.target == bell) {
            EXPECT_EQ(bell->log.back(), c.result) << c.method;
        }
        if (!c.ok) {
            EXPECT_NE(error.find(c.result), std::string::npos) << c.method << ": " << error;
        }
    }
    EXPECT_TRUE(hidden->activeSelf());
    // The error argument may be omitted. The single "dong" also shows that the failed "audio.Nope"
    // call played nothing.
    EXPECT_TRUE(CallMethod(*probe, "audio.PlayAudio", 1));
    EXPECT_EQ(probe->audio.played, (std::vector<std::string>{"dong"}));
}

// Entries of one type are matched with the template's components of that type in order. The crate
// has one TestProbe, so the first entry changes it and the second, with none left to match, adds a
// new one.
TEST_F(SerialTest, InstanceOverridesTheNthComponentOfATypeThenAdds) {
    Load(R"({"objects": [{"template": "crate", "components": [
        {"type": "TestProbe", "count": 10}, {"type": "TestProbe", "count": 20, "rows": [{"title": "x"}]}]}]})");
    GameObject* crate = world.Find("Crate");
    ASSERT_NE(crate, nullptr);
    ASSERT_EQ(crate->components().size(), 2u);
    EXPECT_EQ(static_cast<Probe*>(crate->components()[0].get())->count, 10);
    EXPECT_EQ(static_cast<Probe*>(crate->components()[0].get())->label, "crate");
    EXPECT_EQ(static_cast<Probe*>(crate->components()[1].get())->count, 20);
    // An added component starts from the class defaults, not from the template's Probe, whose
    // label is "crate".
    EXPECT_EQ(static_cast<Probe*>(crate->components()[1].get())->label, "default");
}

TEST_F(SerialTest, DisabledComponentAndInactiveObjectWaitForActivation) {
    Load(R"({"objects": [
        {"name": "Journal", "components": [{"type": "TestReceiver"}]},
        {"name": "Off", "active": false, "components": [{"type": "TestStarter", "journal": "Journal"}]}]})");
    // Off is inactive, so its Starter has been loaded and bound but OnCreate has not run yet.
    EXPECT_TRUE(Get<Receiver>("Journal")->log.empty());
    world.Find("Off")->SetActive(true);
    // The entry gives no peer, so the line ends in null; the reference to Journal was bound at
    // load and still works on activation.
    EXPECT_EQ(Get<Receiver>("Journal")->log, (std::vector<std::string>{"create sees null"}));
    Load(R"({"objects": [{"name": "Quiet", "components": [{"type": "TestProbe", "enabled": false}]}]})");
    // "enabled" is a key of the component entry itself, next to its type, not a field that Probe
    // registers.
    EXPECT_FALSE(Get<Probe>("Quiet")->enabled());
}

// The app's own assets: the project settings and the sample scene load through the file loaders.
TEST(SerialAssets, SampleSceneLoadsFromTheAssetsFolder) {
    RegisterShapeTypes();
    RegisterPlatformTypes();
    const std::string assets = std::string(SCHOOL_SOURCE_DIR) + "/assets";
    ProjectSettings settings;
    std::string error;
    ASSERT_TRUE(LoadProjectSettings(assets, settings, error)) << error;
    const auto& scenes = settings.scenes;
    const auto sample = std::find(scenes.begin(), scenes.end(), "sample");
    // The iterator is dereferenced by position further down, so it must point into the list before
    // the subtraction there means anything.
    ASSERT_NE(sample, scenes.end());
    ASSERT_FALSE(settings.layers.empty());
    EXPECT_EQ(settings.layers[0], "Default");
    World world;
    InstallAssetLoaders(world, assets, settings);
    ASSERT_TRUE(world.LoadSceneNow("sample", error)) << error;
    // A scene's index is its place in the settings' scene list.
    EXPECT_EQ(world.sceneIndex(), static_cast<int>(sample - scenes.begin()));
    for (const char* path : {"Ground", "Spinner/Top", "Crate1/Lid", "Crate2/Lid"})
        EXPECT_NE(world.Find(path), nullptr) << path;
    const Json dump = DumpWorld(world);
    EXPECT_EQ(dump["scene"], "sample");
    EXPECT_EQ(dump["objects"][0]["components"][0]["type"], "Shape");
    EXPECT_EQ(dump["objects"][0]["components"][0]["fields"]["kind"], "Box");
}

TEST(SerialAssets, TemplateFilesLoadOnceAndMissingOnesAreNamed) {
    RegisterTypes();
    namespace fs = std::filesystem;
    const TempDir temp("serial-assets");
    const fs::path dir = temp.path();
    // Stops before anything is written: joined to an empty path, "scenes" would be a folder
    // relative to the working directory.
    ASSERT_FALSE(dir.empty());
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a loader opens the file. It does not create folders, which is why they are made
    // first.
    auto write = [&](const fs::path& p, const char* text) { std::ofstream(p) << text; };
    write(dir / "scenes/index.json", R"({"scenes": ["a", "b"]})");
    write(dir / "scenes/a.json",
          R"({"objects": [{"template": "box", "name": "B1"}, {"template": "box", "name": "B2"}]})");
    write(dir / "scenes/b.json", R"({"objects": [{"template": "ghost"}]})");
    write(dir / "templates/box.json",
          R"({"object": {"name": "Box", "components": [{"type": "TestProbe"}]}})");
    ProjectSettings settings;
    std::string error;
    ASSERT_TRUE(LoadProjectSettings(dir.string(), settings, error)) << error;
    // No layers were written for this project, so the list falls back to "Default" alone.
    EXPECT_EQ(settings.layers, (std::vector<std::string>{"Default"}));
    World world;
    InstallAssetLoaders(world, dir.string(), settings);
    ASSERT_TRUE(world.LoadSceneNow("a", error)) << error;
    // Counted after B1 and B2 have caused the box template to load. Box has no children, so one
    // more instance must add exactly one object.
    const size_t objects = world.objectCount();
    ASSERT_NE(world.Find("B2"), nullptr);
    world.Instantiate(world.FindTemplate("box"));  // cached: no second prototype
    EXPECT_EQ(world.objectCount(), objects + 1);
    // Scene b is listed in the index and its file is valid JSON; it fails because no file exists
    // for the template it names. Its entry has no name, so the message identifies it as
    // "objects[0]".
    EXPECT_FALSE(world.LoadSceneNow("b", error));
    EXPECT_NE(error.find("b.json: object \"objects[0]\" field \"template\": unknown template \"ghost\""),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("templates/ghost.json"), std::string::npos) << error;
}

}  // namespace
