// The map-bounds marker drawn headless: the triangles it submits outline the creatures'
// rectangle in indian red, 5 px wide, and cover nothing inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DevTools/DebugObj.h"
#include "Engine/Canvas/Painter.h"
#include "Engine/Canvas/RenderDevice.h"
#include "GameObjects/Creatures/Creature.h"

namespace {
struct DrawnMarker : DebugObj {
    using DebugObj::Draw;
};
} // namespace

TEST(DebugObj, OutlinesTheValidMapRectangleAndLeavesItsInsideAlone) {
    Engine::RenderDevice device;
    device.SetRecording(true);
    Engine::Painter painter(device);
    painter.BeginFrame({0, 0, 0, 1});
    DrawnMarker marker;
    marker.Draw(painter);
    painter.Flush();
    painter.EndFrame();

    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    std::size_t vertices = 0;
    const Engine::Rect2 box = Creature::c_ValidMapBoundary;
    const float width = DebugObj::OutlineWidth, inner_left = box.position.x + width, inner_top = box.position.y + width,
                inner_right = box.position.x + box.size.x - width, inner_bottom = box.position.y + box.size.y - width;
    for (const auto& call : device.Recorded()) {
        EXPECT_EQ(call.texture, nullptr);
        for (const SDL_Vertex& v : call.vertices) {
            ++vertices;
            EXPECT_EQ(int(v.color.r), 0xCD);
            EXPECT_EQ(int(v.color.g), 0x5C);
            EXPECT_EQ(int(v.color.b), 0x5C);
            EXPECT_EQ(int(v.color.a), 0xFF);
            left = std::min(left, v.position.x);
            top = std::min(top, v.position.y);
            right = std::max(right, v.position.x);
            bottom = std::max(bottom, v.position.y);
            // Every corner of the strokes lies on the band of the outline, none deeper inside.
            const bool on_band = v.position.x <= inner_left + 0.01f || v.position.x >= inner_right - 0.01f ||
                                 v.position.y <= inner_top + 0.01f || v.position.y >= inner_bottom - 0.01f;
            EXPECT_TRUE(on_band) << v.position.x << ", " << v.position.y;
        }
    }
    ASSERT_GT(vertices, 0u);
    // The outline's outer corners are the rectangle's, its 5 px band inside it.
    EXPECT_NEAR(left, -2250.0f, 0.01f);
    EXPECT_NEAR(top, -1500.0f, 0.01f);
    EXPECT_NEAR(right, 3300.0f, 0.01f);
    EXPECT_NEAR(bottom, 2100.0f, 0.01f);
}
