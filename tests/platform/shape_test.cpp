/*
 * Checks the Shape component along each way it can come into being: read from scene JSON, made by
 * the registry, and copied with its object. Every test registers the shape types itself and uses
 * its own objects, so each can run alone or in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/scene.h"
#include "platform/scene/shape.h"
#include "platform/serial/registry.h"
#include "platform/serial/scene_loader.h"
#include "platform/serial/shape_types.h"

namespace {

// Every kind by its name and every field, as a scene writes them; the dump gives back what was read.
TEST(ShapeRegistry, SceneFieldsLoadAndDumpBack) {
    RegisterShapeTypes();
    struct Case {
        const char* kind;
        ShapeKind want;
    };
    constexpr Case cases[] = {{"Box", ShapeKind::Box},
                              {"Sphere", ShapeKind::Sphere},
                              {"Cylinder", ShapeKind::Cylinder},
                              {"Capsule", ShapeKind::Capsule}};
    // A new World for each kind, so that Find("Desk") cannot return the desk of an earlier round.
    for (const Case& c : cases) {
        World world;
        // The kind is spliced between two raw strings; the first ends with its opening quote and
        // the second begins with its closing one.
        const std::string text =
            std::string(R"({"objects": [{"name": "Desk", "components": [{"type": "Shape", "kind": ")") +
            c.kind + R"(", "size": [0.6, 0.05, 0.7], "color": "#996633", "center": [0, 0.75, 0],
            "castShadow": false}]}]})";
        std::string error;
        ASSERT_TRUE(LoadSceneText(world, text, "desk.json", error)) << error;
        const Shape* s = world.Find("Desk")->GetComponent<Shape>();
        ASSERT_NE(s, nullptr) << c.kind;
        EXPECT_EQ(s->kind, c.want) << c.kind;
        EXPECT_EQ(s->size, Vec3(0.6f, 0.05f, 0.7f)) << c.kind;
        // Each hex pair is divided by 255: 99 is 153, giving 0.6; 66 is 102, giving 0.4; 33 is 51,
        // giving 0.2. Alpha is not written and becomes 1.
        EXPECT_EQ(s->color, (RgbaF{0.6f, 0.4f, 0.2f, 1})) << c.kind;
        EXPECT_EQ(s->center, Vec3(0, 0.75f, 0)) << c.kind;
        EXPECT_FALSE(s->castShadow) << c.kind;

        const nlohmann::json fields = DumpObject(*world.Find("Desk"))["components"][0]["fields"];
        EXPECT_EQ(fields["kind"], c.kind);
        // The comparison is exact, so the dump must write 0.6 and not the float's nearest double,
        // about 0.60000002.
        EXPECT_EQ(fields["size"], nlohmann::json::parse("[0.6, 0.05, 0.7]")) << fields.dump();
        EXPECT_EQ(fields["castShadow"], false);
    }
}

TEST(ShapeRegistry, AnUnknownKindNamesTheObjectAndTheField) {
    RegisterShapeTypes();
    World world;
    std::string error;
    EXPECT_FALSE(LoadSceneText(world, R"({"objects": [{"name": "Desk", "components": [
        {"type": "Shape", "kind": "Cone"}]}]})",
                               "desk.json", error));
    // The message has to lead from the file to the object, the field and the rejected value.
    for (const char* part : {"desk.json", "Desk", "kind", "Cone"})
        EXPECT_NE(error.find(part), std::string::npos) << part << " in: " << error;
}

TEST(ShapeRegistry, DefaultsAreAWhiteUnitBoxThatCastsAShadow) {
    RegisterShapeTypes();
    // The component is made outside any object, so the unique_ptr owns it and s is valid while
    // made lives.
    std::unique_ptr<Component> made = Registry::Get().Find("Shape")->create();
    auto* s = dynamic_cast<Shape*>(made.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kind, ShapeKind::Box);
    EXPECT_EQ(s->size, Vec3(1, 1, 1));
    EXPECT_EQ(s->color, (RgbaF{1, 1, 1, 1}));
    EXPECT_EQ(s->center, Vec3(0, 0, 0));
    EXPECT_TRUE(s->castShadow);
}

TEST(ShapeRegistry, InstantiateCopiesTheShape) {
    RegisterShapeTypes();
    World world;
    GameObject* desk = world.CreateObject("Desk");
    Shape* top = desk->AddComponent<Shape>();
    // Every field is set to something other than its default, so a copy that skipped one would
    // fail below.
    top->kind = ShapeKind::Cylinder;
    top->size = {0.6f, 0.05f, 0.6f};
    top->color = {0.6f, 0.4f, 0.2f, 1};
    top->center = {0, 0.75f, 0};
    top->castShadow = false;
    GameObject* copy = world.Instantiate(*desk);
    const Shape* s = copy->GetComponent<Shape>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kind, ShapeKind::Cylinder);
    EXPECT_EQ(s->size, top->size);
    EXPECT_EQ(s->color, top->color);
    EXPECT_EQ(s->center, top->center);
    EXPECT_FALSE(s->castShadow);
}

}  // namespace
