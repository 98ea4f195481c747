#include <gtest/gtest.h>

#include "platform/scene/scene.h"

TEST(Scene, Smoke) {
    World w;
    GameObject* a = w.CreateObject("A");
    EXPECT_TRUE(a->activeInHierarchy());
}
