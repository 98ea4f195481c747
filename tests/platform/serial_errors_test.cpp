/*
 * Feeds faulty scene texts to the loader and checks that each is refused with one short line
 * naming the file, the object's path and the field, and that the world is left as it was. Small
 * helpers wrap a fragment of JSON into a fixed school scene, and a table pairs each resulting text
 * with the pieces its error must contain. The whole table runs against a single world, so anything
 * one failed load left behind would show at once. Further tests cover a failure late in loading, a
 * clash with a kept object and excessive nesting. The last one applies the same checks to a
 * project's index file on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/app/app.h"
#include "platform/serial/load_context.h"
#include "serial_test_types.h"
#include "support/temp_dir.h"

namespace {

using namespace serial_test;

// Pairs of a template's name and its text; errors refer to them as templates/<name>.json. Only box
// loads; each other entry is wrong in a way of its own, such as reaching for an object outside the
// template or containing itself. In box, "#root" means the root of the template's own tree, so
// each copy finds its own Inner.
const TemplateTexts kTemplates = {
    {"box", R"({"object": {"name": "Box", "components": [{"type": "TestProbe", "target": "#root/Inner"}],
                "children": [{"name": "Inner"}]}})"},
    {"broken", R"({"object": {"name": "Broken", "children": [{"name": "Part", "components": [
                    {"type": "TestProbe", "speed": "fast"}]}]}})"},
    {"outward",
     R"({"object": {"name": "Outward", "components": [{"type": "TestProbe", "target": "School"}]}})"},
    {"loop", R"({"object": {"name": "Loop", "children": [{"template": "loop"}]}})"},
    {"unique", R"({"object": {"name": "U", "components": [{"type": "TestUnique"}]}})"},
    {"badjson", "{\"object\": \n {\"name\": }}"},
};

// Wraps one object description into School/<it>, next to a Bell with a receiver.
std::string InSchool(const std::string& object) {
    // The wrapped object comes second, after Bell, which is why an unnamed one is reported as
    // "School/children[1]". The text is pasted in as it is, so it may also hold several objects
    // separated by commas, or broken JSON.
    return R"({"objects": [{"name": "School", "children": [
        {"name": "Bell", "components": [{"type": "TestReceiver"}]}, )" +
           object + "]}]}";
}

// Takes the fields as raw JSON without the surrounding braces, for example "count": 2. Errors
// about them carry the path School/Door and the component TestProbe.
std::string Probe(const std::string& fields) {
    return InSchool(R"({"name": "Door", "components": [{"type": "TestProbe", )" + fields + "}]}");
}

// Makes the given call the only entry of the probe's onUse list, so errors about it read onUse[0].
std::string Call(const std::string& call) { return Probe(R"("onUse": [)" + call + "]"); }

// School/Door with one engine component of `type` and the given fields.
std::string Engine(const std::string& type, const std::string& fields) {
    // The types named here are the platform's own, so these cases need RegisterPlatformTypes as
    // well as the test types.
    return InSchool(R"({"name": "Door", "components": [{"type": ")" + type + "\", " + fields + "}]}");
}

// Exactly 1,000,000 characters: the expected message quotes that count, so the two must change
// together.
const std::string k1MB(1'000'000, 'x');
const std::string k100KB(100'000, 'x');

// A text that must fail to load, with the fragments its error must contain. The fragments are
// looked for separately, so their order and the words between them are left open.
struct Case {
    std::string text;
    std::vector<std::string> mentions;  // each must appear in the error
};

// Each row is meant to fail on the mistake it shows, because the loader reports a single error.
// When adding one, keep the rest of its text valid, or an earlier fault will hide the one under
// test. Number rows probe different limits: 3000000000 is over the int maximum of 2147483647, 1e39
// fits a double but not a float, whose largest value is about 3.4e38, and 1e999 is too large even
// for a double, so the JSON parser rejects it before any field is read.
std::vector<Case> BadScenes() {
    // Some rows break a rule between values rather than the range of one. A capsule of radius 1
    // needs a height of at least 2, so height 1 fails, and a far clip of 1 lies in front of a near
    // clip of 2. In the nested scale row, 1e5 and 100 are each accepted alone, but multiply to a
    // world scale of 1e7, so the error falls on the child E. Rows built on the very long strings
    // expect "..." where the text was cut.
    return {
        // Files that are not a scene.
        {"{\"objects\": [\n  {\"name\": \"A\",,}\n]}", {"game.json: invalid JSON", "line 2, column"}},
        {"", {"game.json: invalid JSON", "line 1"}},
        {"[1, 2]", {"game.json: expected {\"objects\": [...]}"}},
        {R"({"objects": [], "lights": 3})", {"field \"lights\": unknown key"}},
        {R"({"object": []})", {"field \"object\": unknown key"}},
        {R"({"objects": 5})", {"field \"objects\": expected a list of objects"}},
        // Objects.
        {R"({"objects": [7]})", {"object \"objects[0]\"", "expected an object description"}},
        {InSchool(R"({"tag": "x"})"), {"object \"School/children[1]\" field \"name\": missing"}},
        {InSchool(R"({"name": "Bell"})"), {"object \"School/Bell\" field \"name\": duplicate name"}},
        {InSchool(R"({"name": ""})"), {"field \"name\": an object name cannot be empty"}},
        {InSchool(R"({"name": "A/B"})"), {"field \"name\": an object name cannot contain '/'"}},
        {InSchool(R"({"name": "D", "colour": [1, 0, 0]})"),
         {"object \"School/D\" field \"colour\": unknown key"}},
        {InSchool(R"({"name": "D", "layer": "Water"})"),
         {"object \"School/D\" field \"layer\": unknown layer \"Water\""}},
        {InSchool(R"({"name": "D", "layer": 40})"),
         {"field \"layer\": expected a layer name or a number 0..31"}},
        {InSchool(R"({"name": "D", "active": "yes"})"),
         {"field \"active\": expected true or false, got \"yes\""}},
        {InSchool(R"({"name": "D", "position": [1, 2]})"),
         {"field \"position\": expected [x, y, z], got [1,2]"}},
        {InSchool(R"({"name": "D", "scale": [1, "a", 2]})"),
         {"field \"scale\": expected [x, y, z], got [1,\"a\",2]"}},
        {InSchool(R"({"name": "D", "children": {}})"), {"field \"children\": expected a list of objects"}},
        // Components and fields.
        {InSchool(R"({"name": "D", "components": [{"type": "Nope"}]})"),
         {"object \"School/D\" field \"components[0].type\": unknown component type \"Nope\""}},
        {InSchool(R"({"name": "D", "components": [{"speed": 1}]})"),
         {"field \"components[0].type\": missing"}},
        {InSchool(R"({"name": "D", "components": [{"type": "TestSound"}]})"),
         {"TestSound is not a component type"}},
        {InSchool(R"({"name": "D", "components": [{"type": "TestProbe", "enabled": 1}]})"),
         {"component TestProbe field \"enabled\": expected true or false"}},
        {Probe(R"("cuont": 2)"),
         {"object \"School/Door\" component TestProbe field \"cuont\": unknown field of TestProbe", "count"}},
        {Probe(R"("count": "abc")"),
         {"component TestProbe field \"count\": expected a whole number, got \"abc\""}},
        {Probe(R"("count": 2.5)"), {"field \"count\": expected a whole number, got 2.5"}},
        {Probe(R"("count": 3000000000)"), {"field \"count\": expected a whole number"}},
        {Probe(R"("speed": "abc")"), {"field \"speed\": expected a number, got \"abc\""}},
        {Probe(R"("speed": 1e39)"), {"field \"speed\": expected a number, got 1e+39"}},  // beyond a float
        {Probe(R"("speed": 1e999)"), {"game.json: invalid JSON", "number overflow"}},
        {Probe(R"("flag": 1)"), {"field \"flag\": expected true or false, got 1"}},
        {Probe(R"("label": 5)"), {"field \"label\": expected a string, got 5"}},
        {Probe(R"("size": [1, 2, 3])"), {"field \"size\": expected [x, y]"}},
        {Probe(R"("tint": [255, 0, 0])"), {"field \"tint\": colour components are 0..1"}},
        {Probe(R"("tint": "#12345")"), {"field \"tint\": expected \"#rrggbb\""}},
        {Probe(R"("tint32": [300, 0, 0])"), {"field \"tint32\": colour components are whole numbers 0..255"}},
        {Probe(R"("tint32": "#zz0000")"), {"field \"tint32\": expected \"#rrggbb\""}},
        {Probe(R"("mood": "Sleepy")"),
         {"field \"mood\": unknown TestMood value \"Sleepy\" (one of: Calm, Busy, Angry)"}},
        {Probe(R"("mood": 1)"), {"field \"mood\": expected the name of a TestMood value"}},
        {Probe(R"("mask": ["Player", "Water"])"), {"field \"mask\": unknown layer \"Water\""}},
        {Probe(R"("mask": "Player")"), {"field \"mask\": expected a list of layer names"}},
        {Probe(R"("audio": {"sounds": [{"clip": "a"}, {"volum": 1}]})"),
         {"field \"audio.sounds[1].volum\": unknown field of TestSound"}},
        {Probe(R"("audio": [1])"), {"field \"audio\": expected an object of TestAudio fields"}},
        {Probe(R"("rows": [{"price": "cheap"}])"), {"field \"rows[0].price\": expected a whole number"}},
        {Probe(R"("numbers": [1, true])"), {"field \"numbers[1]\": expected a whole number, got true"}},
        // References.
        {Probe(R"("target": "School/Nowhere")"), {"field \"target\": no object at \"School/Nowhere\""}},
        {Probe(R"("target": 3)"), {"field \"target\": expected an object path or null"}},
        {Probe(R"("target": "")"), {"field \"target\": empty path"}},
        {Probe(R"("target": "#parent")"), {"field \"target\": unknown reference \"#parent\""}},
        {Probe(R"("target": "#selfish")"), {"field \"target\": unknown reference \"#selfish\""}},
        {Probe(R"("target": "#self/Missing")"), {"field \"target\": no object at \"#self/Missing\""}},
        {Probe(R"("target": "#root/Bell")"), {"field \"target\": \"#root\" paths belong in template files"}},
        {Probe(R"("targets": ["School", "Nope"])"), {"field \"targets[1]\": no object at \"Nope\""}},
        {Probe(R"("receiver": "School")"),
         {"component TestProbe field \"receiver\": \"School\" has no TestReceiver"}},
        {Probe(R"("anchor": "School/Bell/Clapper")"),
         {"field \"anchor\": no object at \"School/Bell/Clapper\""}},
        // Action lists.
        {Call(R"({"target": "School/Bell", "method": "Fly"})"),
         {"component TestProbe field \"onUse[0].method\"", "no component has a bound method \"Fly\"",
          "TestReceiver"}},
        {Call(R"({"target": "School/Belle", "method": "Ping"})"),
         {"field \"onUse[0].target\": no object at \"School/Belle\""}},
        {Call(R"({"method": "Ping"})"), {"field \"onUse[0].target\": missing"}},
        {Call(R"({"target": "School/Bell", "method": "Ping", "when": 1})"),
         {"field \"onUse[0].when\": unknown key"}},
        {Call(R"({"target": "School/Bell", "method": "SetCount", "arg": "five"})"),
         {"field \"onUse[0].arg\": method \"SetCount\" takes an int argument, got \"five\""}},
        {Call(R"({"target": "School/Bell", "method": "SetCount"})"), {"field \"onUse[0].arg\": missing"}},
        {Call(R"({"target": "School/Bell", "method": "SetSpeed", "arg": true})"),
         {"takes a float argument, got true"}},
        {Call(R"({"target": "School/Bell", "method": "SetFlag", "arg": 0})"),
         {"takes a bool argument, got 0"}},
        {Call(R"({"target": "School/Bell", "method": "Say", "arg": 1})"), {"takes a text argument, got 1"}},
        {Call(R"({"target": "School/Bell", "method": "Ping", "arg": 1})"),
         {"method \"Ping\" takes no argument"}},
        {Call(R"({"target": "School/Bell", "method": "Take", "arg": "School/Gone"})"),
         {"field \"onUse[0].arg\": no object at \"School/Gone\""}},
        {Call(R"({"target": "School/Bell", "method": "Meet", "arg": "School"})"),
         {"field \"onUse[0].arg\": \"School\" has no TestReceiver component"}},
        {Call(R"({"target": "School/Bell", "component": "TestProbe", "method": "Ping"})"),
         {"field \"onUse[0].method\"", "the object has no TestProbe component"}},
        {Call(R"({"target": "#self", "method": "audio.Stop"})"),
         {"field \"onUse[0].method\"", "\"audio.Stop\""}},
        {Call(R"({"target": "#self", "method": "rows.Stop"})"),
         {"field \"onUse[0].method\"", "\"rows.Stop\""}},
        {Probe(R"("rows": [{"onBuy": [{"target": "Nowhere", "method": "Ping"}]}])"),
         {"field \"rows[0].onBuy[0].target\": no object at \"Nowhere\""}},
        // Templates.
        {InSchool(R"({"template": "nope"})"),
         {"object \"School/children[1]\" field \"template\": unknown template \"nope\""}},
        {InSchool(R"({"template": 4})"), {"field \"template\": expected a template name"}},
        {InSchool(R"({"template": "box", "name": "Bell"})"),
         {"object \"School/Bell\" field \"name\": duplicate"}},
        {InSchool(R"({"template": "nope", "name": "Crate1"})"),
         {"object \"School/Crate1\" field \"template\": unknown"}},
        {InSchool(R"({"template": "box", "name": "B", "components": [{"type": "TestProbe", "count": "x"}]})"),
         {"object \"School/B\" component TestProbe field \"count\": expected a whole number"}},
        {InSchool(R"({"template": "box", "name": "B", "children": [{"name": "Inner"}]})"),
         {"object \"School/B/Inner\" field \"name\": duplicate name"}},
        {InSchool(R"({"template": "broken"})"),
         {"templates/broken.json: object \"Broken/Part\" component TestProbe field \"speed\": expected a "
          "number",
          "used by game.json object \"School/children[1]\""}},
        {InSchool(R"({"template": "outward"})"),
         {"templates/outward.json", "field \"target\"", "#root/School"}},
        {InSchool(R"({"template": "loop"})"), {"templates/loop.json", "\"loop\" is still being loaded"}},
        {InSchool(R"({"template": "badjson"})"), {"templates/badjson.json: invalid JSON", "line 2"}},
        {InSchool(R"({"template": "unique"})"),
         {"templates/unique.json: object \"U\" field \"components[0].type\": TestUnique cannot be copied"}},
        {InSchool(R"({"name": "U", "components": [{"type": "TestUnique"}]}, {"name": "x", "bad": 1})"),
         {"object \"School/x\" field \"bad\": unknown key"}},  // fine in a scene; the next object fails
        {Probe(R"("spawn": "nope")"), {"component TestProbe field \"spawn\": unknown template \"nope\""}},
        {Probe(R"("spawn": ["box"])"), {"field \"spawn\": expected a template name or null"}},
        // Values outside the field's registered limit.
        {Probe(R"("speed": -1)"),
         {"component TestProbe field \"speed\": expected a number in 0..100, got -1"}},
        {Probe(R"("size": [3, 0])"), {"field \"size\": expected [x, y] with each > 0, got [3,0]"}},
        {Probe(R"("numbers": [1, -2])"), {"field \"numbers[1]\": expected a whole number >= 0, got -2"}},
        {Probe(R"("audio": {"sounds": [{"volume": 2}]})"),
         {"field \"audio.sounds[0].volume\": expected a number in 0..1, got 2"}},
        {Engine("NavSurface", R"("cellSize": 0)"),
         {"object \"School/Door\" component NavSurface field \"cellSize\": expected a number in 0.01..10, "
          "got 0"}},
        {Engine("NavSurface", R"("cellSize": 1e30)"), {"field \"cellSize\": expected a number in 0.01..10"}},
        {Engine("NavSurface", R"("cellHeight": 0)"), {"field \"cellHeight\": expected a number in 0.01..10"}},
        {Engine("NavSurface", R"("agentHeight": 0)"),
         {"field \"agentHeight\": expected a number in (0, 100]"}},
        {Engine("NavSurface", R"("maxSlope": 90)"),
         {"field \"maxSlope\": expected a number in 0..89, got 90"}},
        {Engine("NavSurface", R"("searchExtents": [2, 0, 2])"),
         {"field \"searchExtents\": expected [x, y, z] with each in (0, 1000]"}},
        {Engine("NavArea", R"("areaId": 16)"),
         {"field \"areaId\": expected a whole number in 1..15, got 16"}},
        {Engine("NavAgent", R"("acceleration": 0)"),
         {"field \"acceleration\": expected a number > 0, got 0"}},
        {Engine("BoxCollider", R"("size": [1, -1, 1])"),
         {"field \"size\": expected [x, y, z] with each >= 0"}},
        {Engine("SphereCollider", R"("radius": -0.5)"),
         {"field \"radius\": expected a number >= 0, got -0.5"}},
        {Engine("CapsuleCollider", R"("radius": 1, "height": 1)"),
         {"component CapsuleCollider field \"height\": expected >= 2 * radius, got 1"}},
        {Engine("ParticleEffect", R"("maxParticles": 2147483647)"),
         {"field \"maxParticles\": expected a whole number in 1..100000, got 2147483647"}},
        {Engine("ParticleEffect", R"("burstCount": -1)"),
         {"field \"burstCount\": expected a whole number >= 0"}},
        {Engine("ParticleEffect", R"("lifetime": -1)"),
         {"field \"lifetime\": expected a number > 0, got -1"}},
        {Engine("Camera", R"("fieldOfView": -1e6)"),
         {"field \"fieldOfView\": expected a number in (0, 180)"}},
        {Engine("Camera", R"("nearClip": 2, "farClip": 1)"),
         {"component Camera field \"farClip\": expected > nearClip, got 1"}},
        // Poses: each number within bounds, and the world pose a tree multiplies out to as well.
        {InSchool(R"({"name": "D", "position": [1e30, 0, 0]})"),
         {"object \"School/D\" field \"position\": expected [x, y, z] with each in -100000..100000"}},
        {InSchool(R"({"name": "D", "scale": [1, -1e30, 1]})"),
         {"field \"scale\": expected [x, y, z] with each"}},
        {InSchool(
             R"({"name": "D", "scale": [1e5, 1, 1], "children": [{"name": "E", "scale": [100, 1, 1]}]})"),
         {"object \"School/D/E\" field \"scale\": the world scale it gives, [1e+07, 1, 1], is outside"}},
        // What a file says is echoed in part: a 1 MB name, a 100 KB tag, key, type or path.
        {InSchool(R"({"name": ")" + k1MB + "\"}"),
         {"field \"name\": an object name has at most 256 characters, got 1000000"}},
        {InSchool(R"({"name": "D", "tag": ")" + k100KB + "\"}"), {"field \"tag\": a tag has at most 256"}},
        {InSchool(R"({"name": "D", ")" + k100KB + "\": 1}"),
         {"object \"School/D\" field \"xxx", "...", "unknown key"}},
        {InSchool(R"({"name": "D", "components": [{"type": ")" + k100KB + "\"}]}"),
         {"unknown component type \"xxxx", "..."}},
        {Probe(R"("target": ")" + k100KB + "\""), {"field \"target\": no object at \"xxx", "..."}},
        {InSchool(R"({"name": ")" + k100KB + "\n\"}"), {"game.json: invalid JSON", "last read", "..."}},
        {InSchool(R"({"template": ")" + k100KB + "\"}"),
         {"field \"template\": unknown template \"xxx", "..."}},
    };
}

// Prepares a world with all types, layer names and templates, plus one kept object that acts as
// witness. A failed load must leave exactly this object, with nothing in its log.
struct SerialErrors : ::testing::Test {
    SerialErrors() {
        RegisterTypes();
        RegisterPlatformTypes();
        // Layer names in a scene are looked up in this list. The table relies on Player being in
        // it and Water not.
        world.SetLayerNames(kLayers);
        // Templates come from the in-memory table, so no files are needed, and the world can load
        // one by name in the middle of a scene.
        ServeTemplates(world, kTemplates);
        // Something the failed loads must leave alone; its receiver also hears every OnCreate/OnDestroy.
        GameObject* kept = world.CreateObject("Journal");
        // Borrowed from the world, which owns the component. The pointer stays valid through the
        // loads because its object is kept.
        journal = kept->AddComponent<Receiver>();
        // Without this, the load that succeeds in a later test would remove the witness along with
        // the old scene, and its log could no longer be read.
        world.KeepAcrossLoads(kept);
    }
    // Counts objects at every depth, not only roots, so a child left behind by a failed load is
    // noticed too.
    size_t SceneObjects() const {
        size_t n = 0;
        world.ForEachObject([&](const GameObject&) { ++n; });
        return n;
    }
    World world;
    Receiver* journal = nullptr;
};

TEST_F(SerialErrors, BadScenesFailWithOneLineNamingFileObjectAndField) {
    // The same world goes through the whole table without being rebuilt. A row therefore also
    // shows that the failures before it did no lasting damage, including those that stopped inside
    // a template.
    for (const Case& c : BadScenes()) {
        std::string error;
        EXPECT_FALSE(LoadSceneText(world, c.text, "game.json", error)) << c.text;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // The limit holds even when the scene contains a name of a million characters. Should it
        // fail, the test prints only the first 1000 characters of the error.
        EXPECT_LE(error.size(), kMaxErrorLine) << error.substr(0, 1000);
        // The line starts with the file that holds the mistake. For a fault inside a template that
        // is the template's file, and the scene using it appears later in the line, as in "used by
        // game.json object ...".
        const bool namesFile = error.rfind("game.json:", 0) == 0 || error.rfind("templates/", 0) == 0;
        EXPECT_TRUE(namesFile) << error;
        for (const std::string& m : c.mentions)
            EXPECT_NE(error.find(m), std::string::npos) << m << "\n  in: " << error;
        // The world is as it was: only the kept object, which heard nothing.
        ASSERT_EQ(world.roots().size(), 1u) << c.text;
        EXPECT_EQ(SceneObjects(), 1u) << c.text;
        // Indexing the first root depends on the ASSERT above having stopped the test if there
        // were none.
        EXPECT_EQ(world.roots()[0]->name, "Journal");
    }
}

// A's peer is B, which stands later in the file, so references can be bound only once every object
// exists. The missing method Fly on B is therefore found at the latest stage, with the most to
// undo: two roots, a template copy and bound references.
TEST_F(SerialErrors, FailedLoadRunsNoCallbacksAndLeavesTheWorldAsItWas) {
    // Everything binds except the last call, so objects, components and references all exist by then.
    const char* text = R"({"objects": [
        {"name": "A", "components": [{"type": "TestStarter", "journal": "Journal", "peer": "B"}],
         "children": [{"template": "box"}]},
        {"name": "B", "components": [{"type": "TestProbe", "onUse": [{"target": "A", "method": "Fly"}]}]}]})";
    std::string error;
    ASSERT_FALSE(LoadSceneText(world, text, "game.json", error));
    EXPECT_NE(error.find("object \"B\" component TestProbe field \"onUse[0].method\""), std::string::npos)
        << error;
    EXPECT_TRUE(journal->log.empty());  // neither OnCreate nor OnDestroy ran
    // Counts nested objects as well, so the template copy under A must also be gone, not just the
    // two roots.
    EXPECT_EQ(SceneObjects(), 1u);
    EXPECT_EQ(world.Find("A"), nullptr);
    world.Frame(0.1f, 0.1f);  // the destroyed objects' memory goes; nothing ticks or crashes
    // The same world loads a good file afterwards, and the template loaded on the way is reused.
    ASSERT_TRUE(LoadSceneText(world, R"({"objects": [{"name": "A", "components": [
        {"type": "TestStarter", "journal": "Journal", "peer": "A"}], "children": [{"template": "box"}]}]})",
                              "game.json", error))
        << error;
    // A single line, from the good load alone: no callback of the failed load was held back to run
    // now. It also shows that an object may refer to itself by its path.
    EXPECT_EQ(journal->log, (std::vector<std::string>{"create sees A"}));
    // The entry under A gives no name of its own, so the copy keeps the one from the template,
    // Box.
    EXPECT_NE(world.Find("A/Box/Inner"), nullptr);
}

// The scene has only one Journal; the clash is with the kept object. Kept roots and loaded roots
// share one set of names, because a path starting with "Journal" could otherwise mean either of
// them.
TEST_F(SerialErrors, NameClashWithAKeptObjectIsAnError) {
    std::string error;
    EXPECT_FALSE(LoadSceneText(world, R"({"objects": [{"name": "Journal"}]})", "game.json", error));
    EXPECT_NE(error.find("object \"Journal\" field \"name\": duplicate name"), std::string::npos) << error;
}

TEST_F(SerialErrors, ObjectsNestedAbsurdlyDeepAreRefused) {
    std::string text = "{\"objects\": [";
    // Each round opens an object and its list of children, and the next loop closes them in
    // matching pairs, so the JSON itself is valid and only its depth is at fault. All objects can
    // be called "n" because a name has to differ only from those of its siblings.
    for (int i = 0; i < 200; ++i) text += "{\"name\": \"n\", \"children\": [";
    for (int i = 0; i < 200; ++i) text += "]}";
    text += "]}";
    std::string error;
    EXPECT_FALSE(LoadSceneText(world, text, "game.json", error));
    // The depth allowed is not spelled out here: the test holds for any limit below the 200 levels
    // built above.
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
    EXPECT_EQ(SceneObjects(), 1u);
}

// Each case writes its own scenes/index.json into a temporary directory and expects the settings
// to be refused with one line that says what is wrong.
TEST(SerialProjectSettings, BadIndexFilesAreNamed) {
    namespace fs = std::filesystem;
    const TempDir temp("serial-index");
    const fs::path dir = temp.path();
    // With an empty path, dir / "scenes" would be relative to the working directory, and the loop
    // below would create and write files there. The test has to stop here instead.
    ASSERT_FALSE(dir.empty());
    std::string layers33 = "[";
    // Builds "L0" to "L32", which is 33 names and one more than allowed. They are all different,
    // so the error can only be about the count and not about a name listed twice.
    for (int i = 0; i < 33; ++i) layers33 += (i ? ",\"L" : "\"L") + std::to_string(i) + "\"";
    layers33 += "]";
    struct IndexCase {
        std::string text;  // empty: no file
        std::string mentions;
    };
    const IndexCase cases[] = {
        {"", "index.json: cannot read the file"},
        {"{\"scenes\": [\"a\"\n \"b\"]}", "index.json: invalid JSON: parse error at line 2"},
        {R"({"scenes": ["a"], "levels": []})", "field \"levels\": unknown key"},
        {R"({"layers": ["Default"]})", "field \"scenes\": missing"},
        {R"({"scenes": "a"})", "field \"scenes\": expected a list of names"},
        {R"({"scenes": ["a", 3]})", "field \"scenes\": expected non-empty names"},
        {R"({"scenes": ["../etc"]})", "\"../etc\" is not a plain file name"},
        {R"({"scenes": ["a"], "layers": ["Default", "Default"]})", "\"Default\" is listed twice"},
        {R"({"scenes": ["a"], "layers": )" + layers33 + "}", "at most 32 layers"},
    };
    for (const IndexCase& c : cases) {
        // Clears away the file of the previous case. The scenes directory is made again even for
        // the case without a file, so that only index.json itself is absent.
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the settings are read.
        if (!c.text.empty()) std::ofstream(dir / "scenes/index.json") << c.text;
        // New for each case, so values read before one failure cannot carry over into the next.
        ProjectSettings s;
        std::string error;
        EXPECT_FALSE(LoadProjectSettings(dir.string(), s, error)) << c.mentions;
        // Looked for anywhere in the line, so a directory in front of index.json does not matter.
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
