// The minimap's marks, as drawn into ImGui's list: in every colour vision the route, the destination
// and the player each keep their own colour from that vision's palette and their own shape (a
// line, a diamond, a triangle), so a player who cannot tell two colours apart still tells the marks
// apart.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <vector>

#include "app/ui/MinimapView.h"
#include "engine/ui/VisionPalette.h"
#include "game/gameplay/Minimap.h"

namespace siren::test {
namespace {

ImU32 packed(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

struct MinimapView : ::testing::Test {
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(400, 400);
        unsigned char* pixels;
        int w, h;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        ImGui::NewFrame();
    }
    void TearDown() override {
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }
};

TEST_F(MinimapView, EachMarkHasItsOwnShapeAndItsPalettesColourInEveryVision) {
    Minimap map;
    map.hasPlayer = true;
    map.playerPosition = {0, 0};
    map.hasDestination = true;
    map.destination = {60, 80};
    map.route = {{0, 10}, {0, 80}, {60, 80}}; // two straight legs, inside the map's range
    for (ColourVision vision : {ColourVision::Off, ColourVision::Deuteranopia, ColourVision::Protanopia, ColourVision::Tritanopia}) {
        SCOPED_TRACE(colourVisionName(vision));
        const VisionPalette& palette = visionPalette(vision);
        ImDrawList list(ImGui::GetDrawListSharedData());
        list.Flags = ImDrawListFlags_None; // no anti-aliased fringes: each shape's own corners only
        list._ResetForNewFrame();
        list.PushClipRectFullScreen();
        drawMinimap(list, map, 0, 0, 400, 400, 1, palette);
        auto cornersOf = [&](const Color& c) {
            std::vector<ImVec2> corners;
            for (const ImDrawVert& v : list.VtxBuffer)
                if (v.col == packed(c)) corners.push_back(v.pos);
            return corners;
        };
        const std::vector<ImVec2> player = cornersOf(palette.player), destination = cornersOf(palette.destination),
                                  route = cornersOf(palette.route);
        EXPECT_EQ(player.size(), 3u) << "the player: a triangle";
        ASSERT_EQ(destination.size(), 4u) << "the destination: a four-cornered mark";
        // ... standing on a corner: two corners share an x, the other two a y.
        EXPECT_FLOAT_EQ(destination[0].x, destination[2].x);
        EXPECT_FLOAT_EQ(destination[1].y, destination[3].y);
        EXPECT_EQ(route.size(), 8u) << "the route: a line of two legs";
        EXPECT_NE(packed(palette.player), packed(palette.destination));
        EXPECT_NE(packed(palette.route), packed(palette.destination));
        EXPECT_NE(packed(palette.route), packed(palette.player));
    }
}

} // namespace
} // namespace siren::test
