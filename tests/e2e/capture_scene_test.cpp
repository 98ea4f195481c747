// The capture scene on the real executable: `--scene capture` starts the school with the rigs, and the
// keys of an input script drive the bus rig.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e/run_school.h"
#include "support/temp_dir.h"

namespace {

using Json = nlohmann::json;

const Json* Entry(const Json& dump, const std::string& path) {
    for (const Json& o : dump["objects"])
        if (o.value("path", "") == path) return &o;
    return nullptr;
}

TEST(CaptureScene, KeysOneAndThreeCutToTheBusAndLetAStudentOff) {
    const TempDir dir("capture-scene");
    const std::string dump = dir.File("dump.json");
    const RunResult r =
        RunSchool({"--headless", "--scene", "capture", "--seconds", "2", "--dt", "0.05", "--data-dir",
                   dir.path(), "--input", "press 1 0.5; press 3 1", "--dump", dump});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const Json d = Json::parse(ReadFile(dump));
    EXPECT_EQ(d["scene"], "capture");
    ASSERT_NE(Entry(d, "School/GroundWing/Classroom1"), nullptr) << "the whole school is there";
    const Json* cam = Entry(d, "Capture/Cams/BusWide");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ((*cam)["components"][0]["fields"]["priority"], 100);
    EXPECT_NE(Entry(d, "Capture/BusStop/BusDoor/Student"), nullptr) << "a student got off the bus";
}

}  // namespace
