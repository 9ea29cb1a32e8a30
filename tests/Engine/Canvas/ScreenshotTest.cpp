// Draws one scene with every kind of canvas item in a real (virtual-display) window, reads the
// frame back and compares it with the stored reference picture. Set
// CLATTERMOOR_UPDATE_REFERENCES=1 to rewrite the reference on purpose.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CanvasTestSupport.h"
#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/Label2D.h"
#include "Engine/Canvas/Line2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Canvas/Window.h"
#include "Support/ReferencePicture.h"

using namespace Engine;
using namespace CanvasTest;

// The display libraries that SDL's video loads (X11, D-Bus, the GL stack) keep a few
// allocations until the process ends; the leak checker of sanitizer builds is told so. Video
// stays initialised for the rest of the process (see below) so those libraries are never
// unloaded and their names can be matched.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libGLX\nleak:libEGL\nleak:libGL.so\n"
           "leak:libgallium\nleak:swrast\nleak:libLLVM\nleak:libglapi\nleak:libXext\nleak:libXi\n";
}

namespace {

TexturePtr Disc(int size, Color c) {
    Image image(size, size, Colors::Transparent);
    const float r = float(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (Vector2(float(x) + 0.5f - r, float(y) + 0.5f - r).Length() <= r - 0.5f) image.SetPixel(x, y, c);
    return Texture::FromImage(std::move(image));
}

// Four 12 x 12 frames side by side: red, green, blue, white.
TexturePtr FourFrames() {
    Image image(48, 12, Colors::Transparent);
    const Color colours[] = {Colors::Red, Colors::Green, Colors::Blue, Colors::White};
    for (int f = 0; f < 4; ++f)
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) image.SetPixel(f * 12 + x, y, colours[f]);
    return Texture::FromImage(std::move(image));
}

struct Fill : Node2D {
    Fill(Rect2 r, Color c) : Node2D("Fill"), rect(r), color(c) {}
    Rect2 rect;
    Color color;
    void Draw(Painter& p) override { p.DrawRect(rect, color); }
};

void BuildScene(Node& root) {
    auto* back = root.AddNew<CanvasLayer>("Back", -1);
    back->AddNew<Fill>(Rect2(0, 0, 320, 240), Color(0.35f, 0.35f, 0.4f));

    // z-orders: green added first but drawn over red (z 1 > 0); blue above both by relative z
    auto* red = root.AddNew<Sprite2D>("Red");
    red->SetTexture(SolidTexture(30, 30, Colors::Red));
    red->SetPosition({30, 30});
    auto* green = root.AddNew<Sprite2D>("Green");
    green->SetTexture(SolidTexture(30, 30, Colors::Green));
    green->SetPosition({45, 40});
    green->SetZIndex(1);
    auto* blue = green->AddNew<Sprite2D>("Blue");
    blue->SetTexture(SolidTexture(30, 30, Colors::Blue));
    blue->SetPosition({15, 10});
    auto* behind = green->AddNew<Sprite2D>("Behind");
    behind->SetTexture(SolidTexture(30, 30, Colors::Yellow));
    behind->SetPosition({-20, 15});
    behind->SetShowBehindParent(true);
    // a layer above the world, whatever z the world uses
    auto* top = root.AddNew<CanvasLayer>("Top", 1);
    auto* magenta = top->AddNew<Sprite2D>("Over");
    magenta->SetTexture(SolidTexture(16, 16, Colors::Magenta));
    magenta->SetPosition({80, 70});
    magenta->SetModulate(Color(1, 1, 1, 0.5f));

    // an animated sprite shown at frame 2 (blue)
    auto frames = std::make_shared<SpriteFrames>();
    frames->AddFramesFromSheet("default", FourFrames(), 4, 1, 4);
    auto* anim = root.AddNew<AnimatedSprite2D>("Anim");
    anim->SetSpriteFrames(frames);
    anim->SetFrame(2);
    anim->SetPosition({140, 30});
    anim->SetScale({2, 2});

    // a particle burst at a fixed seed and time
    auto* burst = root.AddNew<CpuParticles2D>("Burst");
    burst->SetPosition({240, 50});
    burst->SetSeed(42);
    burst->SetAmount(30);
    burst->SetOneShot(true);
    burst->SetExplosiveness(1.0f);
    burst->Params().spreadDegrees = 180.0f;
    burst->Params().velocityMin = 40.0f;
    burst->Params().velocityMax = 80.0f;
    burst->Params().gravity = {0, 60};
    burst->Params().color = Color(1, 0.6f, 0.1f);
    burst->Params().scaleMin = 2.0f;
    burst->Params().scaleMax = 3.0f;
    burst->Params().scaleCurve = {{0, 1}, {1, 0.3f}};
    for (int i = 0; i < 24; ++i) burst->Advance(1.0 / 60.0);

    // outlined and silhouetted sprites
    auto* outlined = root.AddNew<Sprite2D>("Outlined");
    outlined->SetTexture(Disc(24, Color(0.2f, 0.8f, 0.9f)));
    outlined->SetPosition({40, 120});
    auto outline = Material::Create(Material::OutlinePath);
    outline->SetShaderParameter("line_color", Colors::Red);
    outline->SetShaderParameter("line_thickness", 2.0f);
    outlined->SetMaterial(outline);
    auto* shadow = root.AddNew<Sprite2D>("Silhouette");
    shadow->SetTexture(Disc(24, Color(0.9f, 0.9f, 0.2f)));
    shadow->SetPosition({90, 120});
    shadow->SetMaterial(Material::Create(Material::SilhouettePath));
    auto* grey = root.AddNew<Sprite2D>("Grey");
    grey->SetTexture(Disc(24, Color(0.9f, 0.2f, 0.2f)));
    grey->SetPosition({140, 120});
    grey->SetMaterial(Material::Create(Material::GreyscalePath));

    auto* line = root.AddNew<Line2D>("Line");
    line->SetWidth(3);
    line->SetDefaultColor(Colors::Yellow);
    for (const Vector2 p : {Vector2(180, 100), Vector2(220, 140), Vector2(260, 110), Vector2(300, 150)}) line->AddPoint(p);
    auto* ring = root.AddNew<Fill>(Rect2(), Colors::White);
    ring->SetPosition({280, 200});
    ring->SetScale({1.5f, 0.75f});
    ring->SetDrawCallback([](Painter& p) { p.DrawCircle({0, 0}, 20, Colors::White, false, 2); });

    // text in three scripts
    const char* lines[] = {"Hello, world!", "Привет, мир!", "こんにちは世界"};
    for (int i = 0; i < 3; ++i) {
        auto* label = root.AddNew<Label2D>("Text" + std::to_string(i));
        label->SetText(lines[i]);
        label->SetFontSize(16);
        label->SetPosition({10, 160 + 24 * float(i)});
        if (i == 0) label->SetOutline(1, Colors::Black);
    }
}

} // namespace

TEST(CanvasScreenshot, SceneMatchesTheReferencePicture) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software"); // the same pixels on every machine
    Window window;
    WindowOptions options;
    options.title = "canvas test";
    options.designSize = {320, 240};
    options.size = {320, 240};
    options.hidden = true;
    LogCatcher quiet;
    // SDL would fall back to its off-screen driver; this test wants a real (or virtual) display
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) GTEST_SKIP() << "no display (test.sh starts a virtual one)";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display to open a window on";
    if (window.Open(options) != ErrorCode::Ok) GTEST_SKIP() << "no display to open a window on";

    Node root("Root");
    BuildScene(root);
    CanvasRenderer renderer(window);
    renderer.SetClearColor(Colors::Black);
    renderer.Draw(&root);
    Image shot;
    ASSERT_TRUE(window.Device().ReadPixels(shot));
    window.Present();
    ASSERT_EQ(shot.Width(), 320);
    ASSERT_EQ(shot.Height(), 240);
    // batched: a few calls, not one per item
    EXPECT_LT(renderer.Stats().drawCalls, 25);

    ReferencePicture::ExpectMatches(shot, std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/Engine/Canvas/reference/canvas_scene.png",
                                    "canvas_scene_actual.png");
}
