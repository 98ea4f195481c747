#include <gtest/gtest.h>

#include "platform/scene/scene.h"
#include "platform/scene/shape.h"
#include "platform/serial/registry.h"
#include "platform/serial/shape_types.h"

namespace {

TEST(ShapeRegistry, ShapeAndItsKindsAreRegistered) {
    RegisterShapeTypes();
    const TypeDesc* t = Registry::Get().Find("Shape");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isComponent);
    struct Case {
        const char* field;
        FieldKind kind;
    };
    constexpr Case cases[] = {{"kind", FieldKind::Enum},
                              {"size", FieldKind::Vec3},
                              {"color", FieldKind::Color},
                              {"center", FieldKind::Vec3},
                              {"castShadow", FieldKind::Bool}};
    for (Case c : cases) {
        const FieldDesc* f = t->FindField(c.field);
        ASSERT_NE(f, nullptr) << c.field;
        EXPECT_EQ(f->kind, c.kind) << c.field;
    }
    EXPECT_EQ(t->fields.size(), std::size(cases));  // nothing else
    const EnumDesc* kinds = t->FindField("kind")->enumDesc;
    ASSERT_NE(kinds, nullptr);
    constexpr std::pair<const char*, ShapeKind> names[] = {{"Box", ShapeKind::Box},
                                                           {"Sphere", ShapeKind::Sphere},
                                                           {"Cylinder", ShapeKind::Cylinder},
                                                           {"Capsule", ShapeKind::Capsule}};
    for (auto [name, kind] : names) {
        int v = -1;
        EXPECT_TRUE(kinds->ValueOf(name, v)) << name;
        EXPECT_EQ(v, static_cast<int>(kind)) << name;
    }
}

TEST(ShapeRegistry, DefaultsAreAWhiteUnitBoxThatCastsAShadow) {
    RegisterShapeTypes();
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
