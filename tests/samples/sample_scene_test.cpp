// The sample scene runs on the engine with only the sample's own components added.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/app/app.h"
#include "platform/scene/world.h"
#include "platform/serial/scene_loader.h"
#include "samples/sample_components.h"

namespace {

// Loads the sample scene from the assets folder and reads it back through DumpWorld, then tries
// two sample components alone in a scene given as inline JSON and stepped by hand. Both tests
// register the platform and sample types before they load anything.
TEST(SampleScene, LoadsFromTheAssetsFolder) {
    RegisterPlatformTypes();
    RegisterSampleTypes();
    const std::string assets = std::string(SCHOOL_SOURCE_DIR) + "/assets";
    ProjectSettings settings;
    std::string error;
    ASSERT_TRUE(LoadProjectSettings(assets, settings, error)) << error;
    const auto& scenes = settings.scenes;
    const auto sample = std::find(scenes.begin(), scenes.end(), "sample");
    ASSERT_NE(sample, scenes.end());
    ASSERT_FALSE(settings.layers.empty());
    EXPECT_EQ(settings.layers[0], "Default");
    World world;
    InstallAssetLoaders(world, assets, settings);
    ASSERT_TRUE(world.LoadSceneNow("sample", error)) << error;
    // The index is the scene's place in the settings list, so an entry listed third has to load as
    // index 2.
    EXPECT_EQ(world.sceneIndex(), static_cast<int>(sample - scenes.begin()));
    for (const char* path : {"Ground", "Spinner/Top", "Crate1/Lid", "Crate2/Lid"})
        EXPECT_NE(world.Find(path), nullptr) << path;
    const nlohmann::json dump = DumpWorld(world);
    EXPECT_EQ(dump["scene"], "sample");
    EXPECT_EQ(dump["objects"][0]["components"][0]["type"], "Shape");
    EXPECT_EQ(dump["objects"][0]["components"][0]["fields"]["kind"], "Box");
}

TEST(SampleScene, SpinnersTurnAndPulsersPulse) {
    RegisterPlatformTypes();
    RegisterSampleTypes();
    World world;
    std::string error;
    ASSERT_TRUE(LoadSceneText(world, R"({"objects": [
        {"name": "Top", "components": [{"type": "Spinner", "degreesPerSecond": 90},
                                       {"type": "Pulser", "period": 0.5}]}]})",
                              "sample.json", error))
        << error;
    // At 90 degrees per second, 1.1 s makes 99 degrees. Stopping 0.1 s past the second pulse keeps
    // rounding in the summed steps from changing the count.
    for (int i = 0; i < 22; ++i) world.Frame(0.05f, 0.05f);  // 1.1 s: pulses at 0.5 and 1 s
    GameObject* top = world.Find("Top");
    EXPECT_EQ(top->GetComponent<Pulser>()->pulses, 2);
    // The angle comes without a sign, so this measures how far the object turned, not which way.
    const float turned = glm::degrees(glm::angle(top->transform().localRotation()));
    EXPECT_NEAR(turned, 99, 0.5f);
}

}  // namespace
