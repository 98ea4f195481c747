/*
 * Damages a valid scene or its template at random and checks that the loader either accepts the
 * result or refuses it with a one-line message and an empty world. Some mutations work on the
 * parsed JSON tree and keep the syntax valid, which gets them past the parser to the checks on
 * objects, fields and references. Others swap tokens or alter bytes and mostly test the handling
 * of broken syntax. One seeded generator is passed through all of them, so adding or removing a
 * single draw changes every later case.
 */
#include <gtest/gtest.h>

#include <random>

#include <nlohmann/json.hpp>

#include "serial_test_types.h"

namespace {

using namespace serial_test;
using Json = nlohmann::json;

// References stay inside the template through #root, and its spawn field names the template
// itself. Mutations can therefore break a link between its two objects or turn a harmless mention
// of "crate" into a nested use.
const char* kCrate = R"({"object": {"name": "Crate", "tag": "Crate", "layer": "Trigger",
  "components": [{"type": "TestProbe", "count": 1, "target": "#root/Lid", "anchor": "#root", "spawn": "crate",
                  "receiver": "#root/Lid", "onUse": [{"target": "#root/Lid", "method": "SetCount", "arg": 2}]}],
  "children": [{"name": "Lid", "position": [0, 1, 0], "components": [{"type": "TestReceiver"}]}]}})";

// Uses many field types, argument types and forms of reference, because tree mutations can only
// hit what is present. Paths also point forwards, such as Door's to Bell, Crate1 supplies a count
// of 42 where the template has 1, and Hidden is inactive until an action calls SetActive on it.
const char* kScene = R"({"objects": [
  {"name": "School", "tag": "Building", "layer": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
   "scale": [2, 2, 2], "children": [
    {"name": "Door", "active": true, "components": [
      {"type": "TestProbe", "count": 7, "speed": 2.5, "flag": true, "label": "front", "size": [3, 4],
       "offset": [1, 0, -1], "tint": [1, 0.5, 0], "tint32": "#ff800040", "mood": "Busy",
       "mask": ["Player", "Trigger"], "target": "School/Bell", "anchor": "#self", "receiver": "School/Bell",
       "spawn": "crate", "audio": {"sounds": [{"clip": "ding", "volume": 0.5}, {"clip": "dong"}]},
       "numbers": [1, 2, 3],
       "rows": [{"title": "Desk", "price": 100, "onBuy": [{"target": "School/Bell", "method": "SetCount", "arg": 5}]},
                {"title": "Board", "onBuy": [{"target": "#self", "method": "audio.PlayAudio", "arg": 1}]}],
       "targets": ["School", null, "School/Bell"],
       "onUse": [{"target": "School/Bell", "method": "Ping"},
                 {"target": "School/Bell", "method": "SetSpeed", "arg": 0.25},
                 {"target": "School/Bell", "method": "SetFlag", "arg": true},
                 {"target": "School/Bell", "method": "Say", "arg": "hello"},
                 {"target": "School/Bell", "method": "Take", "arg": "School/Door"},
                 {"target": "School/Bell", "method": "Meet", "arg": "School/Bell"},
                 {"target": "School/Door", "component": "TestProbe", "method": "audio.PlayAudio", "arg": 0},
                 {"target": "School/Hidden", "method": "SetActive", "arg": true}]}]},
    {"name": "Bell", "components": [{"type": "TestReceiver"}, {"type": "TestStarter", "peer": "School"}]},
    {"template": "crate", "name": "Crate1", "position": [5, 0, 0],
     "components": [{"type": "TestProbe", "count": 42, "target": "School/Bell"}], "children": [{"name": "Sticker"}]},
    {"name": "Hidden", "active": false, "layer": 2}
   ]}
]})";

// Values a mutation may put anywhere: every JSON type, paths, names and shapes the loader knows.
Json Replacement(std::mt19937& rng, const std::vector<Json*>& nodes) {
    static const char* const kTexts[] = {
        "abc",   "#self",        "#root",     "#root/Lid", "#self/Lid",    "School/Bell",     "Nowhere",
        "crate", "#ff0000",      "Busy",      "Player",    "Ping",         "audio.PlayAudio", "",
        "/",     "School//Bell", "SetActive", "TestProbe", "TestReceiver", "TestSound"};
    // Fourteen equally likely choices. The small integers run from -2 to 4, so they include
    // negative values and values past the end of short lists. 1e300 fits a double but not a float,
    // and 4294967296 is 2 to the power of 32, one more than an unsigned 32-bit integer can hold.
    switch (rng() % 14) {
        case 0:
            return kTexts[rng() % std::size(kTexts)];
        case 1:
            return static_cast<int>(rng() % 7) - 2;
        case 2:
            return 2.5;
        case 3:
            return 1e300;
        case 4:
            return rng() % 2 == 0;
        case 5:
            return nullptr;
        case 6:
            return Json::array();
        case 7:
            return Json::object();
        case 8:
            return {1, 2, 3};
        case 9:
            return {0.5, 0.5, 0.5, 1};
        case 10:
            // A braced list of pairs that each begin with a string becomes a JSON object, here
            // {"type": "TestProbe"}, whereas the plain lists of numbers above become arrays.
            return {{"type", "TestProbe"}};
        case 11:
            return {{"template", "crate"}};
        case 12:
            return 4294967296LL;
        default:
            return *nodes[rng() % nodes.size()];  // a copy of another part of the file
    }
}

// Lists the value itself and then everything below it, so the result is never empty and the whole
// document can be picked too. The pointers lead into the tree and are valid only until its
// structure changes.
void Collect(Json& j, std::vector<Json*>& out) {
    out.push_back(&j);
    if (j.is_structured())
        for (Json& child : j) Collect(child, out);
}

// Changes of structure and type on the parsed file: replace a value, rename a key, drop a member,
// reorder a list.
std::string MutateTree(const std::string& text, std::mt19937& rng) {
    static const char* const kKeys[] = {"name",   "type",  "template", "components", "children", "target",
                                        "method", "arg",   "count",    "component",  "bogus",    "objects",
                                        "active", "layer", "rows",     "onUse",      "spawn",    "object"};
    Json doc = Json::parse(text);
    const int changes = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < changes; ++i) {
        // Collected anew for each change, because the previous one may have freed or moved the
        // values that the old pointers led to.
        std::vector<Json*> nodes;
        Collect(doc, nodes);
        Json& at = *nodes[rng() % nodes.size()];
        // Kinds 0 and 1 replace the value. Kind 2 renames a member, 3 drops one and 4 swaps two
        // list elements. Where a kind does not fit, another takes over: scalars and empty
        // containers are replaced, kind 4 on an object drops a member, and kinds 2 and 3 on a list
        // remove an element.
        const unsigned kind = rng() % 5;
        if (kind == 4 && at.is_array() && at.size() >= 2) {
            std::swap(at[rng() % at.size()], at[rng() % at.size()]);  // order: forward references, duplicates
        } else if (kind <= 1 || !at.is_structured() || at.empty()) {
            // The replacement may be a copy of a node that contains this one, or of one inside it.
            // It has to be a complete value of its own before the assignment destroys what was
            // here.
            Json value = Replacement(rng, nodes);
            at = std::move(value);
        } else if (at.is_object()) {
            auto it = std::next(at.begin(), static_cast<long>(rng() % at.size()));
            // Value and key are copied out first because the erase invalidates the iterator.
            Json value = *it;
            const std::string key = it.key();
            at.erase(key);
            // If the object already has a member with the new key, that member is overwritten, so
            // a rename can also lose a value.
            if (kind == 2) at[kKeys[rng() % std::size(kKeys)]] = std::move(value);
        } else {
            at.erase(rng() % at.size());
        }
    }
    return doc.dump();
}

// Token boundaries of JSON text (strings, numbers and words, single punctuation).
std::vector<std::pair<size_t, size_t>> Tokens(const std::string& s) {
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t i = 0; i < s.size();) {
        const char c = s[i];
        size_t end = i + 1;
        if (c == '"') {
            while (end < s.size() && s[end] != '"') end += s[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, s.size());
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.') {
            while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '.' ||
                                      s[end] == '-' || s[end] == '+'))
                ++end;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            // Whitespace belongs to no token, so a swap leaves it where it was.
            ++i;
            continue;
        }
        out.emplace_back(i, end);
        i = end;
    }
    return out;
}

std::string SwapTokens(const std::string& s, std::mt19937& rng) {
    auto tokens = Tokens(s);
    if (tokens.size() < 2) return s;
    auto a = tokens[rng() % tokens.size()], b = tokens[rng() % tokens.size()];
    if (a.first > b.first) std::swap(a, b);
    // Drawing the same token twice returns the text unchanged.
    if (a.first == b.first || a.second > b.first) return s;
    // For [1, 20] with the tokens 1 and 20 the pieces are "[", "20", ", ", "1" and "]", which
    // gives [20, 1]. This relies on a coming before b, which the swap above ensures.
    return s.substr(0, a.first) + s.substr(b.first, b.second - b.first) +
           s.substr(a.second, b.first - a.second) + s.substr(a.first, a.second - a.first) +
           s.substr(b.second);
}

std::string MutateBytes(std::string s, std::mt19937& rng) {
    const int changes = 1 + static_cast<int>(rng() % 3);
    // An erase can use up the whole text, and the modulo by its size below would then divide by
    // zero, so the loop stops on an empty string.
    for (int i = 0; i < changes && !s.empty(); ++i) {
        const size_t at = rng() % s.size();
        // Between 1 and 24 bytes, cut off at the end of the text.
        const size_t len = std::min<size_t>(1 + rng() % 24, s.size() - at);
        switch (rng() % 3) {
            case 0:
                s[at] = static_cast<char>(s[at] ^ (1u << (rng() % 8)));
                break;
            case 1:
                s.erase(at, len);
                break;
            default:
                s.insert(rng() % s.size(), s.substr(at, len));
                break;
        }
    }
    return s;
}

std::string Mutate(const std::string& s, std::mt19937& rng) {
    // Out of ten draws, five change the tree, two swap tokens, one does both and two alter bytes.
    // The tree gets the largest share because its results remain valid JSON.
    switch (rng() % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            return MutateTree(s, rng);
        case 5:
        case 6:
            return SwapTokens(s, rng);
        case 7: {
            const std::string swapped = SwapTokens(s, rng);
            // MutateTree parses its input and would throw on broken JSON, so a swap that spoiled
            // the syntax is returned as it is.
            return Json::accept(swapped) ? MutateTree(swapped, rng) : swapped;
        }
        default:
            return MutateBytes(s, rng);
    }
}

TEST(SerialFuzz, MutatedScenesNeverCrashAndFailWithAMessage) {
    RegisterTypes();
    // The fixed seed repeats the same sequence on every run, so the case number in a failure
    // message can be reproduced.
    std::mt19937 rng(20240611);
    constexpr int kCases = 2000;
    int loaded = 0, failed = 0;
    for (int i = 0; i < kCases; ++i) {
        std::string scene = kScene;
        TemplateTexts templates = {{"crate", kCrate}};
        // About one case in five damages the template and leaves the scene intact. The reference
        // makes the assignment below reach whichever text was picked.
        std::string& victim = rng() % 5 == 0 ? templates["crate"] : scene;
        const std::string mutated = Mutate(victim, rng);
        victim = mutated;

        // A new world for each case keeps objects and loaded templates of one case out of the
        // next.
        World world;
        world.SetLayerNames(kLayers);
        ServeTemplates(world, templates);
        std::string error;
        if (LoadSceneText(world, scene, "fuzz.json", error)) {
            ++loaded;
            // Loading alone does not run the action lists. These calls fire them, so a binding
            // that was accepted but is wrong shows up here; Buy(0) is tried even when the mutation
            // left no rows.
            for (Probe* p : world.FindAll<Probe>()) {
                p->Use();
                p->Buy(0);
            }
            world.Frame(0.1f, 0.1f);
            EXPECT_FALSE(DumpWorld(world).dump().empty());
        } else {
            ++failed;
            ASSERT_FALSE(error.empty()) << "case " << i << ": " << mutated;
            ASSERT_EQ(error.find('\n'), std::string::npos) << error;
            size_t objects = 0;
            world.ForEachObject([&](const GameObject&) { ++objects; });
            // Nothing is marked to be kept in this world, so a refused load has to leave no
            // objects at all.
            ASSERT_EQ(objects, 0u) << "case " << i << " left objects behind: " << error;
            ASSERT_TRUE(world.roots().empty());
        }
    }
    // Both paths must be exercised, or the mutations are too weak (or too strong) to test anything.
    EXPECT_GT(loaded, kCases / 20);
    // With 2000 cases, the two checks ask for more than 100 successful loads and more than 500
    // refusals.
    EXPECT_GT(failed, kCases / 4);
    std::printf("fuzz: %d loaded, %d failed\n", loaded, failed);
}

}  // namespace
