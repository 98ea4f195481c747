/*
 * Feeds a scene loader thousands of damaged or out-of-range scene texts and checks that each
 * either loads and runs or is refused with one short error line. MakeCase draws a case from a
 * seeded generator: it puts one row of the hostile table into the good scene, or mutates the scene
 * or its template as a tree, as tokens or as bytes. RunCase then loads the case into a fresh
 * World, exercises what loaded and sums it up as an Outcome. The test at the end tallies the
 * outcomes, running RunCase in its own process or, when an environment variable is set, in a child
 * for each case.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/app/app.h"
#include "serial_test_types.h"
#include "support/log_capture.h"

namespace {

using namespace serial_test;
using Json = nlohmann::json;

// MakeCase serves this text under the name crate, by which kScene refers to it in a probe's spawn
// field and in the Crate1 entry.
const char* kCrate = R"({"object": {"name": "Crate", "tag": "Crate", "layer": "Trigger",
  "components": [{"type": "TestProbe", "count": 1, "target": "#root/Lid", "anchor": "#root", "spawn": "crate",
                  "receiver": "#root/Lid", "onUse": [{"target": "#root/Lid", "method": "SetCount", "arg": 2}]}],
  "children": [{"name": "Lid", "position": [0, 1, 0], "components": [{"type": "TestReceiver"}]}]}})";

// Inject finds Grounds as the second entry of objects and Walker as its first child, so both must
// keep their places. Hostile rows may also lean on values here: farClip 0.1 is out of order only
// because this camera's nearClip is 0.5.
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
   ]},
  {"name": "Grounds", "components": [{"type": "BoxCollider", "size": [10, 0.2, 10]},
                                     {"type": "NavSurface", "cellSize": 0.25, "searchExtents": [1, 2, 1]}],
   "children": [{"name": "Walker", "position": [1, 0.1, 1], "components": [
     {"type": "NavAgent", "speed": 2, "stoppingDistance": 0.1},
     {"type": "ParticleEffect", "burstCount": 3, "maxParticles": 20, "lifetime": 0.5},
     {"type": "Camera", "fieldOfView": 50, "nearClip": 0.5}]}]}
]})";

// Values outside what a field documents, or sizes and names no scene needs: each was once accepted
// silently or crashed the navigation build. `refused`: the load must fail; otherwise it may load but
// must neither crash nor allocate without bound.
struct Hostile {
    // Inject treats any text other than "Grounds/Walker" as Grounds, so a new target needs a new
    // branch there.
    const char* object;  // "Grounds" or "Grounds/Walker"
    const char* type;    // a component type, or null for the object's own keys
    // The key need not occur in kScene; cellHeight, for one, does not, and Inject then adds it.
    std::string key;
    Json value;
    // When false, both loading and refusal pass, but a load must still survive the frames and end
    // with finite poses.
    bool refused = true;
};

std::string Long(size_t n) { return std::string(n, 'x'); }

// The table is static because FuzzCase keeps a pointer into it for as long as the case lives. In
// these rows a braced list of numbers becomes a JSON array, so {0, 0, 0} is written to the scene
// as [0,0,0].
const std::vector<Hostile>& HostileValues() {
    static const std::vector<Hostile> kValues = {
        {"Grounds", "NavSurface", "cellSize", 0},
        {"Grounds", "NavSurface", "cellSize", 1e30},
        {"Grounds", "NavSurface", "cellSize", -1},
        {"Grounds", "NavSurface", "cellSize", 1e-30},
        {"Grounds", "NavSurface", "cellHeight", 0},
        {"Grounds", "NavSurface", "cellHeight", 1e30},
        {"Grounds", "NavSurface", "agentHeight", 1e30},
        {"Grounds", "NavSurface", "agentHeight", -1},
        {"Grounds", "NavSurface", "agentRadius", 1e30},
        {"Grounds", "NavSurface", "agentRadius", -1},
        {"Grounds", "NavSurface", "agentClimb", 1e30},
        {"Grounds", "NavSurface", "maxSlope", 1e6},
        {"Grounds", "NavSurface", "searchExtents", {0, 0, 0}},
        {"Grounds", "NavSurface", "searchExtents", {1e30, 1, 1}},
        {"Grounds", "BoxCollider", "size", {-1, 1, 1}},
        {"Grounds", "BoxCollider", "size", {2000, 0.2, 2000}, false},  // the grid is bounded at build
        {"Grounds", "BoxCollider", "size", {2147483648.0, 1, 1}, false},
        {"Grounds", nullptr, "scale", {1e4, 1, 1e4}, false},
        {"Grounds/Walker", "NavAgent", "speed", -1},
        {"Grounds/Walker", "NavAgent", "acceleration", 0},
        {"Grounds/Walker", "NavAgent", "stoppingDistance", -1e6},
        {"Grounds/Walker", "ParticleEffect", "maxParticles", 2147483647},
        {"Grounds/Walker", "ParticleEffect", "maxParticles", 0},
        {"Grounds/Walker", "ParticleEffect", "burstCount", -1},
        {"Grounds/Walker", "ParticleEffect", "lifetime", -1},
        {"Grounds/Walker", "ParticleEffect", "startSize", -1},
        {"Grounds/Walker", "ParticleEffect", "coneAngle", 1e6},
        {"Grounds/Walker", "Camera", "fieldOfView", -1e6},
        {"Grounds/Walker", "Camera", "fieldOfView", 180},
        {"Grounds/Walker", "Camera", "farClip", 0.1},  // nearer than nearClip
        {"Grounds/Walker", nullptr, "position", {1e30, 0, 0}},
        {"Grounds/Walker", nullptr, "scale", {1, -1e30, 1}},
        {"Grounds/Walker", nullptr, "name", Long(100000)},
        {"Grounds/Walker", nullptr, "tag", Long(100000)},
        {"Grounds/Walker", nullptr, Long(100000), 1},  // an unknown key of 100 KB
    };
    return kValues;
}

// Puts one hostile value into the parsed scene.
std::string Inject(const std::string& text, const Hostile& h) {
    // Each call parses the text anew, so one hostile value never carries over into the next case.
    Json doc = Json::parse(text);
    Json* o = &doc["objects"][1];
    if (std::string(h.object) == "Grounds/Walker") o = &(*o)["children"][0];
    // A null type means the key belongs to the object itself, beside name and position, and not to
    // one of its components.
    if (!h.type) {
        (*o)[h.key] = h.value;
        return doc.dump();
    }
    // Every component of the named type gets the value, and operator[] inserts the key if it is
    // absent. A type the object does not have would leave the scene unchanged, and a refused row
    // would then be reported as silently accepted.
    for (Json& c : (*o)["components"])
        if (c["type"] == h.type) c[h.key] = h.value;
    return doc.dump();
}

// Values a mutation may put anywhere: every JSON type, paths, names and shapes the loader knows.
Json Replacement(std::mt19937& rng, const std::vector<Json*>& nodes) {
    static const char* const kTexts[] = {
        "abc",   "#self",        "#root",     "#root/Lid", "#self/Lid",    "School/Bell",     "Nowhere",
        "crate", "#ff0000",      "Busy",      "Player",    "Ping",         "audio.PlayAudio", "",
        "/",     "School//Bell", "SetActive", "TestProbe", "TestReceiver", "TestSound"};
    static const double kEdges[] = {0, -1, -1e6, 1e30, -1e30, 1e-30, 2147483647.0, 2147483648.0};
    switch (rng() % 16) {
        case 0:
            return kTexts[rng() % std::size(kTexts)];
        case 1:
            // Gives -2 to 4: small counts and indexes on both sides of the valid range of short
            // lists.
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
            // nlohmann turns a plain braced list into an array, here [1,2,3], but a list of pairs
            // that start with a string into an object, so case 10 gives {"type":"TestProbe"}.
            return {1, 2, 3};
        case 9:
            return {0.5, 0.5, 0.5, 1};
        case 10:
            return {{"type", "TestProbe"}};
        case 11:
            return {{"template", "crate"}};
        case 12:
            // 2 to the power of 32, one more than an unsigned 32-bit integer can hold.
            return 4294967296LL;
        case 13:
            return kEdges[rng() % std::size(kEdges)];
        case 14:
            return std::string(1000 + rng() % 5000, 'n');  // longer than a name may be
        default:
            // nodes[0] is the document root, so a whole scene can end up nested inside itself.
            return *nodes[rng() % nodes.size()];  // a copy of another part of the file
    }
}

// Lists the value and then everything below it, parents before children. The pointers lead into
// the live tree and hold only until its structure changes.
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
        // Collected again for each change, since the previous one may have freed or moved values
        // that the old pointers led to.
        std::vector<Json*> nodes;
        Collect(doc, nodes);
        Json& at = *nodes[rng() % nodes.size()];
        // For objects, 0 and 1 replace the whole value, 2 renames a member, and 3 and 4 drop one.
        // For arrays, 2 and 3 erase an element, while 4 swaps two if there are at least two and
        // otherwise erases the only one. Scalars and empty containers have nothing to rename or
        // drop, so they are replaced whatever the number.
        const unsigned kind = rng() % 5;
        if (kind == 4 && at.is_array() && at.size() >= 2) {
            // Both indexes may be the same, which leaves the list as it was. Only lists are
            // reordered, because nlohmann::json keeps object members sorted by key.
            std::swap(at[rng() % at.size()], at[rng() % at.size()]);  // order: forward references, duplicates
        } else if (kind <= 1 || !at.is_structured() || at.empty()) {
            // The replacement is a finished copy before the old value is overwritten, so it may
            // come from a parent or child of that very value.
            Json value = Replacement(rng, nodes);
            at = std::move(value);
        } else if (at.is_object()) {
            auto it = std::next(at.begin(), static_cast<long>(rng() % at.size()));
            Json value = *it;
            // Value and key are both copied first, because erase destroys the member the iterator
            // refers to.
            const std::string key = it.key();
            at.erase(key);
            // The new key may already exist, in which case its old value is overwritten and the
            // object ends up one member shorter.
            if (kind == 2) at[kKeys[rng() % std::size(kKeys)]] = std::move(value);
        } else {
            at.erase(rng() % at.size());
        }
    }
    return doc.dump();
}

// Token boundaries of JSON text (strings, numbers and words, single punctuation).
std::vector<std::pair<size_t, size_t>> Tokens(const std::string& s) {
    // Ranges are half open, in text order and without overlap, which SwapTokens relies on when it
    // cuts the text apart.
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t i = 0; i < s.size();) {
        const char c = s[i];
        size_t end = i + 1;
        if (c == '"') {
            while (end < s.size() && s[end] != '"') end += s[end] == '\\' ? 2 : 1;
            // Takes in the closing quote. The clamp is needed for an unterminated string, or one
            // ending in a backslash, where the scan has already reached or passed the end.
            end = std::min(end + 1, s.size());
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.') {
            // The plus sign only continues a token, so 1e+30 stays whole. The casts matter because
            // isalnum is undefined for negative char values.
            while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '.' ||
                                      s[end] == '-' || s[end] == '+'))
                ++end;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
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
    // Drawing the same token twice leaves the text unchanged; the second test guards the substr
    // lengths below against overlapping ranges.
    if (a.first == b.first || a.second > b.first) return s;
    // Rebuilds the text as head, b, middle, a, tail. For [1,22] with a = 1 at 1..2 and b = 22 at
    // 3..5, the parts are "[", "22", ",", "1" and "]", giving [22,1].
    return s.substr(0, a.first) + s.substr(b.first, b.second - b.first) +
           s.substr(a.second, b.first - a.second) + s.substr(a.first, a.second - a.first) +
           s.substr(b.second);
}

std::string MutateBytes(std::string s, std::mt19937& rng) {
    const int changes = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < changes && !s.empty(); ++i) {
        const size_t at = rng() % s.size();
        // A run of 1 to 24 bytes, cut short at the end of the text.
        const size_t len = std::min<size_t>(1 + rng() % 24, s.size() - at);
        switch (rng() % 3) {
            case 0:
                // Flips a single bit, which can also produce control characters or invalid UTF-8.
                s[at] = static_cast<char>(s[at] ^ (1u << (rng() % 8)));
                break;
            case 1:
                s.erase(at, len);
                break;
            default:
                // substr makes a separate copy first, so the text can be inserted into itself.
                s.insert(rng() % s.size(), s.substr(at, len));
                break;
        }
    }
    return s;
}

// Out of ten draws, on average five change the tree, two swap tokens, one does both and two damage
// bytes. Tree changes yield valid JSON and so get past the parser to the loader's own checks; the
// others often stop at syntax.
std::string Mutate(const std::string& s, std::mt19937& rng) {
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
            // MutateTree parses its input and would throw on broken JSON, so it runs only if the
            // swapped text is still valid.
            return Json::accept(swapped) ? MutateTree(swapped, rng) : swapped;
        }
        default:
            return MutateBytes(s, rng);
    }
}

// What one fuzzed scene did. In fork mode these are the child's exit codes; anything else is a crash.
enum class Outcome { Loaded = 10, Refused, SilentlyAccepted, BadMessage, LeftObjects, NonFinitePose };

// Error lines echo at most a few hundred characters of what the file said.
constexpr size_t kLongestError = 600;

struct FuzzCase {
    std::string scene;
    TemplateTexts templates;
    const Hostile* hostile = nullptr;  // the one value put in, when the case is a hostile one
};

// About a quarter of the cases are hostile. Of the rest, one in five mutates the template and four
// in five the scene, never both, so of 2500 cases roughly 625, 375 and 1500 fall to each kind.
FuzzCase MakeCase(std::mt19937& rng) {
    FuzzCase c{kScene, {{"crate", kCrate}}};
    if (rng() % 4 == 0) {
        const auto& values = HostileValues();
        c.hostile = &values[rng() % values.size()];
        c.scene = Inject(c.scene, *c.hostile);
        return c;
    }
    std::string& victim = rng() % 5 == 0 ? c.templates["crate"] : c.scene;
    victim = Mutate(victim, rng);
    return c;
}

// Key and value are cut because some rows hold 100,000 characters. A typical result is
// "Grounds/Walker Camera.fieldOfView = 180".
std::string Describe(const Hostile* h) {
    if (!h) return "a mutation";
    return std::string(h->object) + " " + (h->type ? h->type : "object") + "." + h->key.substr(0, 20) +
           " = " + h->value.dump().substr(0, 30);
}

Outcome RunCase(const FuzzCase& c, std::string& error) {
    World world;
    // Layer names and templates are set up before the load, since the scene text refers to both by
    // name.
    world.SetLayerNames(kLayers);
    ServeTemplates(world, c.templates);
    if (LoadSceneText(world, c.scene, "fuzz.json", error)) {
        // Loading is only half the check: the probes are used, frames run and the world dumped, so
        // a bad value that does harm only later still does so within its own case.
        for (Probe* p : world.FindAll<Probe>()) {
            p->Use();
            p->Buy(0);
        }
        for (int frame = 0; frame < 3; ++frame) world.Frame(0.1f, 0.1f);  // builds the navigation mesh
        if (DumpWorld(world).dump().empty()) return Outcome::BadMessage;
        // Checked after the frames, so it covers poses that were moved as well as loaded. World
        // scale can overflow to infinity even when each object's own scale is finite.
        bool finite = true;
        world.ForEachObject([&](const GameObject& o) {
            const Vec3 p = o.transform().position(), s = o.transform().lossyScale();
            for (int k = 0; k < 3; ++k) finite = finite && std::isfinite(p[k]) && std::isfinite(s[k]);
        });
        if (!finite) return Outcome::NonFinitePose;
        // Only a hostile row marked refused makes loading wrong; a mutated text may be harmless
        // and is free to load.
        return c.hostile && c.hostile->refused ? Outcome::SilentlyAccepted : Outcome::Loaded;
    }
    // The message must be present, on one line and no longer than kLongestError, even when the
    // file holds a name of 100,000 characters.
    if (error.empty() || error.find('\n') != std::string::npos || error.size() > kLongestError)
        return Outcome::BadMessage;
    // A refused scene must leave the world empty, so objects built before the error was found have
    // to be gone. The object walk and the root list are tested separately, and either one fails
    // the case.
    size_t objects = 0;
    world.ForEachObject([&](const GameObject&) { ++objects; });
    if (objects != 0 || !world.roots().empty()) return Outcome::LeftObjects;
    return Outcome::Refused;
}

// SERIAL_FUZZ_FORK=1 runs every case in a child process and counts crashes instead of stopping at the
// first (for measuring a loader that still crashes; run it under ASan with a memory cap, e.g.
// ASAN_OPTIONS=max_allocation_size_mb=2048:hard_rss_limit_mb=3000).
TEST(SerialFuzz, MutatedScenesNeverCrashAndFailWithAMessage) {
    // Types are registered once, ahead of the loop; forked children inherit them.
    RegisterTypes();
    RegisterPlatformTypes();
    LogCapture quiet;  // navigation warnings of broken floors
    // This local hides the system call of the same name, hence the ::fork below.
    const bool fork = std::getenv("SERIAL_FUZZ_FORK") != nullptr;
    // The fixed seed makes case numbers repeatable from run to run. All cases draw from this one
    // generator, so adding a hostile row or an extra draw changes the cases that follow.
    std::mt19937 rng(20240611);
    constexpr int kCases = 2500;
    int loaded = 0, failed = 0, hostile = 0, silent = 0, crashed = 0, badMessages = 0;
    for (int i = 0; i < kCases; ++i) {
        // Built in the parent in both modes, so the generator advances equally and a case number
        // means the same scene with or without forking.
        const FuzzCase c = MakeCase(rng);
        hostile += c.hostile != nullptr;
        std::string error;
        Outcome outcome;
        if (fork) {
            // Empties the stdio buffers before the fork; otherwise the child would inherit pending
            // output and could print it a second time.
            std::fflush(nullptr);
            const pid_t pid = ::fork();
            // _exit ends the child without static destructors or the rest of the test run. Only
            // the exit code comes back: the child's error text is lost, so failure messages in
            // this mode show an empty one.
            if (pid == 0) _exit(static_cast<int>(RunCase(c, error)));
            int status = 0;
            ::waitpid(pid, &status, 0);
            // A child killed by a signal has no exit code and becomes -1, which falls outside the
            // range below.
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            // Valid codes run from 10 to 15, so an ordinary exit with 0 or 1 also counts as a
            // crash. The test depends on Loaded staying first and NonFinitePose last in the enum.
            if (code < static_cast<int>(Outcome::Loaded) || code > static_cast<int>(Outcome::NonFinitePose)) {
                ++crashed;
                std::printf("fuzz: case %d crashed (%s)\n", i, Describe(c.hostile).c_str());
                continue;
            }
            outcome = static_cast<Outcome>(code);
        } else {
            outcome = RunCase(c, error);
        }
        switch (outcome) {
            case Outcome::Loaded:
                ++loaded;
                break;
            case Outcome::Refused:
                ++failed;
                break;
            case Outcome::SilentlyAccepted:
                ++silent;
                // ADD_FAILURE records the failure and carries on, so one run reports every bad
                // case.
                ADD_FAILURE() << "case " << i << " loaded " << Describe(c.hostile);
                break;
            case Outcome::BadMessage:
                ++badMessages;
                ADD_FAILURE() << "case " << i << " (" << Describe(c.hostile)
                              << "): not one short line: " << error.substr(0, 300);
                break;
            case Outcome::LeftObjects:
                // This outcome has no counter, so the totals printed at the end can add up to less
                // than kCases.
                ADD_FAILURE() << "case " << i << " left objects behind: " << error.substr(0, 300);
                break;
            case Outcome::NonFinitePose:
                // Counted as silently accepted too, since the scene loaded with a value that
                // should not have got through.
                ++silent;
                ADD_FAILURE() << "case " << i
                              << " loaded and gave a NaN or infinite pose: " << Describe(c.hostile);
                break;
        }
    }
    // Both paths must be exercised, or the mutations are too weak (or too strong) to test anything.
    EXPECT_GT(loaded, kCases / 20);
    // With 2500 cases, more than 125 must load and more than 625 be refused. Hostile rows make up
    // only about 625 cases, and some of those may load, so mutated texts must supply refusals as
    // well.
    EXPECT_GT(failed, kCases / 4);
    // Can only fail in fork mode; without it, a crash ends the whole test process before this
    // point.
    EXPECT_EQ(crashed, 0);
    std::printf(
        "fuzz: %d cases (%d hostile): %d loaded, %d failed, %d silently accepted, %d crashed, %d bad "
        "messages\n",
        kCases, hostile, loaded, failed, silent, crashed, badMessages);
}

}  // namespace
