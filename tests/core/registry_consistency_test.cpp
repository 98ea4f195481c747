#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "game_types.h"
#include "platform/app/app.h"
#include "platform/serial/registry.h"
#include "platform/serial/scene_loader.h"
#include "support/log_capture.h"

namespace {

// A field whose record or enumeration is never registered loads as nothing: every
// nested description must be known once everything is registered.
TEST(Registry, EveryNestedTypeOfEveryFieldIsKnown) {
    RegisterPlatformTypes();
    RegisterGameTypes();
    std::function<void(const TypeDesc&, const FieldDesc&)> check = [&](const TypeDesc& t,
                                                                       const FieldDesc& f) {
        switch (f.kind) {
            case FieldKind::Record:
                EXPECT_NE(f.record, nullptr) << t.name << "." << f.name;
                break;
            case FieldKind::Enum:
                EXPECT_NE(f.enumDesc, nullptr) << t.name << "." << f.name;
                break;
            case FieldKind::List:
                ASSERT_NE(f.element, nullptr) << t.name << "." << f.name;
                check(t, *f.element);
                break;
            default:
                break;
        }
    };
    for (const auto& t : Registry::Get().types()) t->ForEachField([&](const FieldDesc& f) { check(*t, f); });
}

}  // namespace

// Every template the game ships loads with the registered limits (the scenes load in the e2e runs;
// templates load only when something spawns them).
TEST(Registry, EveryShippedTemplateLoads) {
    RegisterPlatformTypes();
    RegisterGameTypes();
    const std::string assets = std::string(SCHOOL_SOURCE_DIR) + "/assets";
    ProjectSettings settings;
    std::string error;
    ASSERT_TRUE(LoadProjectSettings(assets, settings, error)) << error;
    World world;
    InstallAssetLoaders(world, assets, settings);
    int loaded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(assets + "/templates")) {
        const std::string name = entry.path().stem().string();
        LogCapture log;
        EXPECT_TRUE(world.FindTemplate(name)) << name << ": " << (log.lines.empty() ? "" : log.lines[0].text);
        ++loaded;
    }
    EXPECT_GT(loaded, 0);
}
