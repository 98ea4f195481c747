// The HUD draws over the labels that float over the world (rings, price boxes, the capacity text) and
// takes presses before them: a player standing on the upgrade pad has the pad's ring under the panel's
// rows, and a tap on a row must reach the row.
#include <gtest/gtest.h>

#include <string>

#include "core/school_scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/world_panel.h"

namespace {

TEST(HudOrder, TheHudIsAboveEveryLabelOverTheWorld) {
    School s;
    ASSERT_TRUE(s.Start("game"));
    const Canvas* hud = s.Object("HUD").GetComponent<Canvas>();
    ASSERT_NE(hud, nullptr);
    int labels = 0;
    s.world.ForEachObject([&](GameObject& o) {
        const Canvas* canvas = o.GetComponent<Canvas>();
        if (!canvas || canvas == hud) return;
        std::vector<WorldPanel*> panels;
        o.GetComponentsInChildren(panels, true);
        if (panels.empty()) return;
        ++labels;
        EXPECT_LT(canvas->sortOrder, hud->sortOrder) << o.transform().Path();
    });
    EXPECT_GT(labels, 5);
}

}  // namespace
