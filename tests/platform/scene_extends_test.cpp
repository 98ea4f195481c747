// A scene file that extends another: the base's objects and then its own, loaded as one scene, with
// references from the extension into the base; a missing base, a loop of bases and a failing extension
// are errors that leave nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/scene/world.h"
#include "serial_test_types.h"
#include "support/temp_dir.h"

namespace {

using namespace serial_test;

// Each test writes small scene files into a temporary project and loads them through the same
// settings and asset loaders a project on disk would use. The index lists only base and more;
// tests also extend scenes it doesn't list, so a base needs a file but no index entry.
class SceneExtends : public testing::Test {
protected:
    SceneExtends() : temp_("scene-extends") {
        RegisterTypes();
        std::filesystem::create_directories(temp_.File("scenes"));
        Write("index.json", R"({"scenes": ["base", "more"]})");
        Write("base.json", R"({"objects": [
            {"name": "Hall", "children": [{"name": "Door"}]},
            {"name": "Journal", "components": [{"type": "TestReceiver"}]} ]})");
    }
    // Truncates a file that is already there, so a test can replace the constructor's base.json.
    // The temporary stream closes at the end of the statement, which puts the whole text on disk
    // before a load reads it.
    void Write(const std::string& scene, const std::string& text) {
        std::ofstream(temp_.File("scenes/" + scene)) << text;
    }
    // Reads the settings and installs the loaders anew on each call, then returns the result of
    // the scene load itself. On failure the reason is left in the shared error member.
    bool Load(const std::string& scene) {
        ProjectSettings settings;
        EXPECT_TRUE(LoadProjectSettings(temp_.path(), settings, error)) << error;
        InstallAssetLoaders(world, temp_.path(), settings);
        return world.LoadSceneNow(scene, error);
    }
    // Full path of a scene file as the loader spells it, used to check the start of an error
    // exactly.
    std::string File(const std::string& scene) { return temp_.File("scenes/" + scene); }

    // Declared before world, hence destroyed after it: the directory outlives the world whose
    // loaders point into it.
    TempDir temp_;
    World world;
    std::string error;
};

TEST_F(SceneExtends, TheBaseComesFirstAndTheExtensionReachesIntoIt) {
    // The extension's object is created after the base's: its reference into the base is bound by then.
    Write("more.json", R"({"extends": "base", "objects": [
        {"name": "Extra", "components": [{"type": "TestStarter", "journal": "Journal", "peer": "Hall/Door"}]} ]})");
    ASSERT_TRUE(Load("more")) << error;
    ASSERT_NE(world.Find("Hall/Door"), nullptr);
    ASSERT_NE(world.Find("Extra"), nullptr);
    EXPECT_EQ(world.sceneName(), "more");
    // This single line needs both references: journal to reach the receiver, and peer to supply
    // the name Door.
    EXPECT_EQ(world.Find("Journal")->GetComponent<Receiver>()->log,
              (std::vector<std::string>{"create sees Door"}));
    // Loading the base alone gives only the base.
    ASSERT_TRUE(world.LoadSceneNow("base", error)) << error;
    // The second load replaced the first scene rather than adding to it.
    EXPECT_EQ(world.Find("Extra"), nullptr);
    EXPECT_NE(world.Find("Hall"), nullptr);
}

TEST_F(SceneExtends, AnExtensionMayAddNothingAndBasesChain) {
    // There is no "objects" key at all here: a scene that extends another may leave it out.
    Write("middle.json", R"({"extends": "base"})");
    Write("more.json", R"({"extends": "middle", "objects": [{"name": "Top"}]})");
    ASSERT_TRUE(Load("more")) << error;
    EXPECT_NE(world.Find("Hall"), nullptr);
    EXPECT_NE(world.Find("Top"), nullptr);
}

TEST_F(SceneExtends, BadBasesAreOneLineErrorsNamingTheFileAndTheField) {
    struct Case {
        const char* name;
        const char* more;       // more.json
        const char* other;      // other.json, when the case needs it
        std::string errorFile;  // the file the error names
        std::string message;    // what the error says after the field
    };
    // The error names the file holding the faulty field, not the scene asked for. In the loop
    // through another, more.json is fine until other.json points back to it, so other.json is
    // blamed, and the chain runs from the requested scene to the repeated name: more -> other ->
    // more.
    const Case cases[] = {
        {"missing base", R"({"extends": "gone", "objects": []})", nullptr, "more.json",
         "field \"extends\": no base scene \"gone\" (cannot read " + File("gone.json") + ")"},
        {"not a name", R"({"extends": ["base"]})", nullptr, "more.json",
         "field \"extends\": expected the name of a scene, got [\"base\"]"},
        {"a path, not a name", R"({"extends": "../base"})", nullptr, "more.json",
         "field \"extends\": expected the name of a scene, got \"../base\""},
        {"extends itself", R"({"extends": "more"})", nullptr, "more.json",
         "field \"extends\": scenes extend each other in a loop: more -> more"},
        {"a loop through another", R"({"extends": "other"})", R"({"extends": "more", "objects": []})",
         "other.json", "field \"extends\": scenes extend each other in a loop: more -> other -> more"},
        {"a broken base", R"({"extends": "other"})", R"({"objects": [{"name": "X", "oops": 1}]})",
         "other.json", "object \"X\" field \"oops\""},
    };
    for (const Case& c : cases) {
        Write("more.json", c.more);
        // An other.json from an earlier case stays on disk, which is harmless because a case that
        // extends it writes its own.
        if (c.other) Write("other.json", c.other);
        EXPECT_FALSE(Load("more")) << c.name;
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test.
        EXPECT_EQ(error.rfind(File(c.errorFile) + ": ", 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
        EXPECT_EQ(world.Find("Hall"), nullptr) << c.name << ": nothing of the base stays";
    }
}

TEST_F(SceneExtends, AFailingExtensionLeavesNothingOfItsBaseAndRunsNoCallbacks) {
    Write("base.json", R"({"objects": [
        {"name": "Journal", "components": [{"type": "TestReceiver"}]},
        {"name": "Early", "components": [{"type": "TestStarter", "journal": "Journal"}]} ]})");
    Write("more.json", R"({"extends": "base", "objects": [
        {"name": "Late", "components": [{"type": "TestStarter", "peer": "Nowhere"}]} ]})");
    EXPECT_FALSE(Load("more"));
    EXPECT_NE(error.find("more.json: object \"Late\""), std::string::npos) << error;
    EXPECT_EQ(world.Find("Journal"), nullptr);
    EXPECT_EQ(world.Find("Early"), nullptr);
    EXPECT_TRUE(world.roots().empty());
}

// Names must be unique across the roots of base and extension together, since a path such as
// "Hall/Door" starts from a root's name. The clash is charged to more.json, which brought the
// second Hall.
TEST_F(SceneExtends, AnObjectNamedLikeARootOfTheBaseIsAnError) {
    Write("more.json", R"({"extends": "base", "objects": [{"name": "Hall"}]})");
    EXPECT_FALSE(Load("more"));
    EXPECT_EQ(error.rfind(File("more.json") + ": ", 0), 0u) << error;
    EXPECT_NE(error.find("Hall"), std::string::npos) << error;
    EXPECT_TRUE(world.roots().empty());
}

TEST(SceneExtendsText, ATextSceneWithoutAssetFilesCannotExtend) {
    RegisterTypes();
    World world;
    std::string error;
    EXPECT_FALSE(LoadSceneText(world, R"({"extends": "game"})", "test.json", error));
    EXPECT_EQ(error, "test.json: field \"extends\": no scene files to extend (no asset loaders installed)");
}

}  // namespace
