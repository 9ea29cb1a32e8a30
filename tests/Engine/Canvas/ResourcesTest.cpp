/*
 * Checks how pictures, textures, fonts and materials are loaded or derived, and what the painter
 * makes of them. Picture files are written to a scratch directory, some valid and some with only a
 * crafted header, and read back through Image or TextureCache while a log catcher counts the error
 * lines. The drawing tests use a recording device: shapes go through a Painter or a canvas
 * renderer, and the recorded batches are then compared by vertex, colour, blend mode and clip.
 * Where Painter is used directly, drawing sits between BeginFrame and EndFrame and the batches are
 * read afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>

#include <SDL.h>
#include <SDL_image.h>

#include "CanvasTestSupport.h"
#include "Engine/Canvas/CanvasFormats.h"
#include "Engine/Canvas/FontCache.h"
#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/Material.h"
#include "Engine/Canvas/Painter.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Canvas/TextureCache.h"
#include "Engine/Canvas/TextureVariants.h"

using namespace Engine;
using namespace CanvasTest;

namespace {
// Gives a path in the directory named by the environment, or in /tmp when the variable is unset.
// The null check has to come first, because a path cannot be built from a null pointer.
std::string UserPath(const std::string& name) {
    const char* dir = std::getenv("CLATTERMOOR_USER_DIR");
    return (std::filesystem::path(dir ? dir : "/tmp") / name).string();
}
} // namespace

TEST(Pictures, PngRoundTripKeepsEveryPixel) {
    Image image(5, 3, Colors::Transparent);
    image.SetPixel(0, 0, Colors::Red);
    // These components are whole steps of 1/255 (51, 102, 153 and 204), so storing them in 8 bits
    // loses nothing and the comparison can use a tolerance of 0.
    image.SetPixel(4, 2, Color(0.2f, 0.4f, 0.6f, 0.8f));
    const std::string path = UserPath("round.png");
    ASSERT_EQ(image.SavePng(path), ErrorCode::Ok);
    Image back;
    ASSERT_EQ(back.LoadFromFile(path), ErrorCode::Ok);
    EXPECT_EQ(back.Compare(image, 0).differingPixels, 0);
    // Pictures of 5 x 3 and 5 x 4 must be reported as a size mismatch, not compared pixel by
    // pixel.
    EXPECT_TRUE(back.Compare(Image(5, 4), 0).sizeMismatch);
}

TEST(Pictures, ScalingByAWholeFactorRepeatsEveryPixel) {
    Image image(2, 1, Colors::Transparent);
    image.SetPixel(0, 0, Colors::Green);
    image.SetPixel(1, 0, Colors::Magenta);
    const Image big = image.ScaledBy(3);
    ASSERT_EQ(big.Width(), 6);
    ASSERT_EQ(big.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(big.GetPixel(x, y), x < 3 ? Colors::Green : Colors::Magenta) << x << "," << y;
    // A factor of 1 gives the same picture, and an empty picture stays empty whatever the factor.
    EXPECT_EQ(image.ScaledBy(1).Compare(image, 0).differingPixels, 0);
    EXPECT_TRUE(Image().ScaledBy(4).IsEmpty());
}

TEST(Pictures, MissingOrDamagedPictureGivesThePlaceholderAndOneErrorPerPath) {
    LogCatcher log;
    TextureCache cache;
    const std::string damaged = UserPath("damaged.png");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // cache reads it.
    std::ofstream(damaged) << "not a picture";
    for (const std::string& path : {UserPath("missing.png"), damaged}) {
        SCOPED_TRACE(path);
        TexturePtr first = cache.Load(path);
        // The second load must be answered from the cache, failure included: the same placeholder
        // comes back and the error count stays at 1.
        TexturePtr second = cache.Load(path);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->IsPlaceholder());
        EXPECT_EQ(first, second);
        EXPECT_EQ(first->GetImage().GetPixel(3, 3), Colors::Magenta);
        EXPECT_EQ(log.Count(LogLevel::Error, path), 1);
        EXPECT_TRUE(cache.HasFailed(path));
    }
    // a good picture is loaded once and shared
    const std::string good = UserPath("good.png");
    ASSERT_EQ(Image(2, 2, Colors::Green).SavePng(good), ErrorCode::Ok);
    // Compares pointers, so two loads must share one texture; equal pixels would not be enough.
    EXPECT_EQ(cache.Load(good), cache.Load(good));
    EXPECT_FALSE(cache.Load(good)->IsPlaceholder());
}

namespace {
// Writes the low bytes of v, least significant first: 40000 (0x9C40) in two bytes becomes 40 9C.
// The buffer must already reach at + bytes, since nothing is resized here.
void PutLe(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
// The same with the most significant byte first, so 40000 becomes 9C 40. PNG and JPEG store their
// sizes this way; the other formats below use PutLe.
void PutBe(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * (bytes - 1 - i)));
}
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Binary mode keeps newline bytes from being translated on platforms that do so; the temporary
    // stream is closed when the statement ends.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
// Makes a zeroed buffer of the given size that begins with start. The size must be at least the
// length of start, or the copy runs past the end. Callers pass sv literals so that zero bytes
// inside the text are counted.
std::vector<std::uint8_t> Bytes(std::string_view start, std::size_t size) {
    std::vector<std::uint8_t> b(size, 0);
    std::copy(start.begin(), start.end(), b.begin());
    return b;
}
} // namespace

// Headers claiming more than 16384 pixels a side are refused before any decoding, in every
// format the game reads: the placeholder and one error line naming the size, at once.
TEST(Pictures, HeadersAboveTheSizeLimitAreRefusedBeforeDecoding) {
    using namespace std::string_view_literals;
    // Width and height follow the 8-byte signature and the chunk's length and type, at offsets 16
    // and 20. Then come 8 bits per channel and colour type 6, which is RGBA, so that nothing but
    // the size is out of the ordinary.
    auto png = [](std::uint32_t w, std::uint32_t h) {
        auto b = Bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR"sv, 72); // 72 bytes, as a damaged file might be
        PutBe(b, 16, w, 4);
        PutBe(b, 20, h, 4);
        b[24] = 8;
        b[25] = 6;
        return b;
    };
    // The sizes are signed: a negative height means rows stored from the top down. The cast keeps
    // the bit pattern, and the reader must report -70000 as 70000.
    auto bmp = [](std::int32_t w, std::int32_t h) {
        auto b = Bytes("BM"sv, 54);
        PutLe(b, 14, 40, 4);
        PutLe(b, 18, static_cast<std::uint32_t>(w), 4);
        PutLe(b, 22, static_cast<std::uint32_t>(h), 4);
        return b;
    };
    auto gif = [] {
        auto b = Bytes("GIF89a"sv, 32);
        // GIF sizes have 16 bits, so 65535 is the largest width a header can claim.
        PutLe(b, 6, 65535, 2);
        PutLe(b, 8, 2, 2);
        return b;
    };
    auto jpeg = [] { // start, an APP0 segment, then a frame header of 2 x 40000
        // The APP0 length of 4 counts its own two bytes and the two letters, so the reader must
        // skip that segment to find the frame header at FF C0. There the height comes before the
        // width, and the message turns 2 and 40000 into 40000 x 2.
        std::vector<std::uint8_t> b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 'J', 'F', 0xFF, 0xC0, 0x00, 0x11, 8};
        b.resize(40, 0);
        PutBe(b, 13, 2, 2);
        PutBe(b, 15, 40000, 2);
        return b;
    };
    auto webp = [] {
        auto b = Bytes("RIFF\0\0\0\0WEBPVP8X"sv, 40);
        // The extended header stores each side less one in three bytes: 99999 stands for 100000
        // and the 0 below for a height of 1.
        PutLe(b, 24, 99999, 3); // width - 1
        PutLe(b, 27, 0, 3);
        return b;
    };
    auto tga = [] {
        // TGA has no signature at its start, so the file's extension is what tells the reader how
        // to take these bytes.
        std::vector<std::uint8_t> b(18 + 16, 0);
        b[2] = 2; // uncompressed true colour
        PutLe(b, 12, 65535, 2);
        PutLe(b, 14, 65535, 2);
        b[16] = 32;
        return b;
    };
    // Each case holds a file name, its bytes and the size as the log must spell it. The 16385 x 1
    // picture is just one pixel over the limit, on one side only.
    const std::vector<std::tuple<std::string, std::vector<std::uint8_t>, std::string>> cases = {
        {"huge.png", png(65535, 65535), "65535 x 65535"},
        {"wide.png", png(16385, 1), "16385 x 1"},
        {"huge.bmp", bmp(70000, -70000), "70000 x 70000"},
        {"huge.gif", gif(), "65535 x 2"},
        {"huge.jpg", jpeg(), "40000 x 2"},
        {"huge.webp", webp(), "100000 x 1"},
        {"huge.tga", tga(), "65535 x 65535"},
    };
    for (const auto& [name, bytes, size] : cases) {
        SCOPED_TRACE(name);
        const std::string path = UserPath(name);
        WriteBytes(path, bytes);
        // A new catcher and a new cache for each file, so that the counts below belong to this
        // case alone.
        LogCatcher log;
        TextureCache cache;
        EXPECT_TRUE(cache.Load(path)->IsPlaceholder());
        EXPECT_EQ(log.Count(LogLevel::Error, path), 1);
        EXPECT_EQ(log.Count(LogLevel::Error, "declares " + size + " pixels, more than 16384 per side"), 1);
        // No other line may appear at all; a decoder that had been started on these broken files
        // could add a complaint of its own.
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

// The header reading knows real files of each kind, and what is no picture is not decoded.
TEST(Pictures, RealFilesOfEachKindLoad) {
    Image image(7, 5, Colors::Green);
    image.SetPixel(6, 4, Colors::Red);
    // The surface borrows the image's pixels instead of copying them, so image has to stay alive
    // and unchanged in size until the surface is freed.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(image.Data(), image.Width(), image.Height(), 32, image.Pitch(),
                                                        SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    const std::string bmp = UserPath("real.bmp"), jpg = UserPath("real.jpg"), png = UserPath("real.png");
    ASSERT_EQ(SDL_SaveBMP(s, bmp.c_str()), 0);
    // JPEG is lossy, which is why the loop below checks sizes and not colours.
    ASSERT_EQ(IMG_SaveJPG(s, jpg.c_str(), 90), 0);
    SDL_FreeSurface(s);
    ASSERT_EQ(image.SavePng(png), ErrorCode::Ok);
    // An uncompressed 2 x 1 true-colour TGA, bottom row first, blue-green-red-alpha.
    std::vector<std::uint8_t> tga(18, 0);
    tga[2] = 2;
    PutLe(tga, 12, 2, 2);
    PutLe(tga, 14, 1, 2);
    tga[16] = 32;
    // The low bits give 8 bits of alpha per pixel, and the bit for top row first is left clear.
    tga[17] = 8;
    // Two pixels in blue, green, red, alpha order: 0 0 255 255 is opaque red and 255 0 0 255
    // opaque blue.
    for (std::uint8_t v : {0, 0, 255, 255, 255, 0, 0, 255}) tga.push_back(v);
    const std::string tgaPath = UserPath("real.tga");
    WriteBytes(tgaPath, tga);
    // The first element spells out std::tuple so that the list has a type; the braces after it are
    // converted to that type.
    for (const auto& [path, w, h] : {std::tuple{bmp, 7, 5}, {jpg, 7, 5}, {png, 7, 5}, {tgaPath, 2, 1}}) {
        Image back;
        ASSERT_EQ(back.LoadFromFile(path), ErrorCode::Ok) << path;
        EXPECT_EQ(back.Width(), w) << path;
        EXPECT_EQ(back.Height(), h) << path;
    }
    // The same TGA bytes under another name are no picture the game reads.
    const std::string unnamed = UserPath("real.dat");
    WriteBytes(unnamed, tga);
    std::string why;
    Image none;
    // A file that exists but is of no known kind has to be told apart from one that is absent, and
    // the reason text must be filled in.
    EXPECT_EQ(none.LoadFromFile(unnamed, &why), ErrorCode::FileUnrecognized);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(none.LoadFromFile(UserPath("absent.png")), ErrorCode::FileNotFound);
}

TEST(Effects, OutlineMaskSurroundsTheShapeWithoutCoveringIt) {
    // a 4 x 4 sheet of two 2 x 4 frames: left frame opaque, right frame empty
    Image sheet(4, 4, Colors::Transparent);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) sheet.SetPixel(x, y, Colors::Red);
    TexturePtr tex = Texture::FromImage(sheet);
    TextureVariants variants;
    // A thickness of 1 adds one pixel on every side, so the 2 x 4 frame gives a 4 x 6 mask. Mask
    // pixel (x, y) lies over frame pixel (x - 1, y - 1).
    TexturePtr mask = variants.OutlineMask(tex, {0, 0, 2, 4}, 1);
    ASSERT_EQ(mask->Width(), 4);
    ASSERT_EQ(mask->Height(), 6);
    const Image& m = mask->GetImage();
    EXPECT_EQ(m.AlphaAt(1, 1), 0);    // inside the shape
    EXPECT_EQ(m.AlphaAt(0, 2), 255);  // left of it
    EXPECT_EQ(m.AlphaAt(3, 2), 255);  // right of it: the empty neighbour frame does not count
    EXPECT_EQ(m.AlphaAt(1, 0), 255);  // above
    // The outline is white, so multiplying by a vertex colour gives the line colour without
    // building another mask.
    EXPECT_EQ(m.GetPixel(0, 2).r, 1.0f);
    // the right frame alone has no shape, so no outline
    TexturePtr empty = variants.OutlineMask(tex, {2, 0, 2, 4}, 1);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(empty->GetImage().AlphaAt(x, y), 0);
    // cached per texture, region and thickness; dropped with the texture
    EXPECT_EQ(variants.OutlineMask(tex, {0, 0, 2, 4}, 1), mask);
    EXPECT_NE(variants.OutlineMask(tex, {0, 0, 2, 4}, 2), mask);
    // With this handle released, asking for a variant of a different texture must still work on
    // the same store.
    tex.reset();
    TexturePtr other = SolidTexture(2, 2, Colors::Red);
    EXPECT_NE(variants.Silhouette(other), nullptr);
}

TEST(Effects, SilhouetteAndGreyscaleKeepTheShape) {
    Image image(2, 1, Colors::Transparent);
    image.SetPixel(0, 0, Color(1, 0, 0, 0.5f));
    TexturePtr tex = Texture::FromImage(image);
    TextureVariants variants;
    // The returned pointer is a temporary, so this reference is good only while the store holds
    // the silhouette; variants has to outlive it.
    const Image& s = variants.Silhouette(tex)->GetImage();
    // The colour becomes white while the alpha stays: 0.5 is stored as 128, hence 128 / 255 and
    // not exactly 0.5.
    EXPECT_TRUE(s.GetPixel(0, 0).IsEqualApprox(Color(1, 1, 1, 128 / 255.0f), 1e-3f));
    EXPECT_EQ(s.AlphaAt(1, 0), 0);
    const Color g = variants.Greyscale(tex)->GetImage().GetPixel(0, 0);
    // Pure red turns into its luminance weight of 0.299, the same in every channel.
    EXPECT_NEAR(g.r, 0.299f, 0.01f);
    EXPECT_EQ(g.r, g.b);
    EXPECT_NEAR(g.a, 0.5f, 0.01f);
}

TEST(Effects, NamedMaterialsAndUnknownNames) {
    struct Case {
        const char* path;
        EffectKind kind;
    };
    // Names match with or without the .gdshader ending, and a name that is not known gives None.
    const Case cases[] = {{"Resources/Shaders/outline2D_outer", EffectKind::Outline},
                          {"Resources/Shaders/silhouette.gdshader", EffectKind::Silhouette},
                          {"Resources/Shaders/greyscale", EffectKind::Greyscale},
                          {"Resources/Shaders/modulate", EffectKind::Modulate},
                          {"Resources/Shaders/shockwave", EffectKind::Shockwave},
                          {"Resources/Shaders/sparkle", EffectKind::None}};
    for (const Case& c : cases) EXPECT_EQ(Material::KindOf(c.path), c.kind) << c.path;
    LogCatcher log;
    Material::Create("Resources/Shaders/unknown_effect");
    // The second request for the same unknown name must stay silent, or an effect created over and
    // over would flood the log.
    Material::Create("Resources/Shaders/unknown_effect");
    EXPECT_EQ(log.Count(LogLevel::Error, "unknown_effect"), 1);

    Material m(Material::OutlinePath);
    m.SetShaderParameter("line_thickness", 2.0f);
    EXPECT_EQ(m.GetFloat("line_thickness", 0), 2.0f);
    EXPECT_EQ(m.GetColor("line_thickness", Colors::Red), Colors::Red); // wrong type: fallback
}

TEST(Effects, OutlinedSpriteDrawsTheTintedMaskUnderThePicture) {
    HeadlessCanvas canvas;
    Node root("Root");
    auto* sprite = root.AddNew<Sprite2D>();
    sprite->SetTexture(SolidTexture(10, 10, Colors::White));
    sprite->SetPosition({100, 100});
    sprite->SetScale({2, 2});
    auto outline = Material::Create(Material::OutlinePath);
    outline->SetShaderParameter("line_color", Colors::Red);
    outline->SetShaderParameter("line_thickness", 2.0f);
    sprite->SetMaterial(outline);
    canvas.renderer.Draw(&root);
    const auto& calls = canvas.device.Recorded();
    ASSERT_EQ(calls.size(), 2u); // mask, then picture
    EXPECT_NE(calls[0].texture, sprite->GetTexture().get());
    EXPECT_EQ(calls[1].texture, sprite->GetTexture().get());
    // The red line colour arrives as the vertex tint over the white mask, so green is 0.
    EXPECT_EQ(int(calls[0].vertices[0].color.g), 0);
    // the mask reaches 2 texture pixels further out, scaled by 2: 4 screen pixels
    EXPECT_NEAR(calls[1].vertices[0].position.x - calls[0].vertices[0].position.x, 4.0f, 1e-3f);

    // a tweened colour reuses the same mask
    const std::size_t variants = TextureVariants::Global().Size();
    outline->SetShaderParameter("line_color", Colors::Blue);
    canvas.renderer.Draw(&root);
    EXPECT_EQ(TextureVariants::Global().Size(), variants);
}

TEST(Painter, UnfilledCircleStaysOnTheEllipseUnderNonUniformScale) {
    RenderDevice device;
    device.SetRecording(true);
    Painter painter(device);
    painter.BeginFrame(Colors::Black);
    // Three times wider than high: a stroke whose width was added after the transform would be
    // equally thick all round on screen and fail the check below.
    painter.SetTransform(Transform2D::FromParts({500, 400}, 0.0f, {3, 1}));
    painter.DrawCircle({0, 0}, 50, Colors::White, false, 2.0f);
    painter.DrawArc({0, 0}, 50, 0.0f, Pi, 0, Colors::White, 2.0f);
    painter.EndFrame();
    // The circle and the arc have no texture, clip or blend change between them and therefore
    // share one batch.
    ASSERT_EQ(device.Recorded().size(), 1u);
    for (const SDL_Vertex& v : device.Recorded()[0].vertices) {
        // back in the circle's own space every vertex is 49 or 51 from the centre
        const float x = (v.position.x - 500.0f) / 3.0f, y = v.position.y - 400.0f;
        const float r = std::sqrt(x * x + y * y);
        EXPECT_TRUE(std::fabs(r - 49.0f) < 0.01f || std::fabs(r - 51.0f) < 0.01f) << r;
    }
}

TEST(Painter, ConcavePolygonIsCoveredExactlyOnce) {
    RenderDevice device;
    device.SetRecording(true);
    Painter painter(device);
    painter.BeginFrame(Colors::Black);
    // an L shape: area 3 of 4 unit squares
    const Vector2 l[] = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
    painter.DrawPolygon(l, 6, Colors::White);
    painter.EndFrame();
    ASSERT_EQ(device.Recorded().size(), 1u);
    const auto& call = device.Recorded()[0];
    // A simple polygon of 6 corners splits into 6 - 2 = 4 triangles, which is 12 indices.
    ASSERT_EQ(call.indices.size(), 12u);
    float area = 0;
    for (std::size_t i = 0; i < call.indices.size(); i += 3) {
        const auto& a = call.vertices[call.indices[i]].position;
        const auto& b = call.vertices[call.indices[i + 1]].position;
        const auto& c = call.vertices[call.indices[i + 2]].position;
        // Half the absolute cross product is a triangle's area, whichever way it winds.
        // Overlapping triangles or a filled notch would raise the sum; the full square would give
        // 400.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    }
    EXPECT_NEAR(area, 300.0f, 1e-3f);
}

TEST(Painter, ClipAndBlendChangesStartNewBatches) {
    RenderDevice device;
    device.SetRecording(true);
    Painter painter(device);
    painter.BeginFrame(Colors::Black);
    painter.DrawRect({0, 0, 5, 5}, Colors::White);
    painter.DrawRect({10, 0, 5, 5}, Colors::White);
    painter.PushClip({0, 0, 8, 8});
    // Drawn under the clip, so it cannot join the first two rectangles, which share a batch of 2 x
    // 4 = 8 vertices.
    painter.DrawRect({0, 10, 5, 5}, Colors::White);
    painter.PopClip();
    // Nothing is drawn between PopClip and this change, so the two together start one new batch
    // and leave no empty one behind.
    painter.SetBlendMode(BlendMode::Add);
    painter.DrawRect({0, 20, 5, 5}, Colors::White);
    // The bar keeps the Add mode and joins the rectangle before it, which is why there are three
    // batches and not four.
    painter.DrawProgressBar({0, 30, 100, 4}, 0.25f, Colors::Black, Colors::Green);
    painter.EndFrame();
    const auto& calls = device.Recorded();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].vertices.size(), 8u);
    EXPECT_TRUE(calls[1].clipped);
    EXPECT_EQ(calls[2].blend, BlendMode::Add);
    // the bar's fill is a quarter of its width
    const auto& fill = calls[2].vertices;
    // The fill is drawn last, so its four corners end the list. The first two of them span its top
    // edge, 0.25 x 100 = 25 wide.
    EXPECT_NEAR(fill[fill.size() - 3].position.x - fill[fill.size() - 4].position.x, 25.0f, 1e-3f);
}



TEST(Pictures, ResourcePathsGoThroughTheLoaderWithTheCanvasFallbacks) {
    LogCatcher log;
    TexturePtr missing = CanvasFormats::LoadTexture("Resources/Sprites/NoSuchPicture.png");
    // Asking twice must give the same placeholder and still only one error line.
    TexturePtr again = CanvasFormats::LoadTexture("Resources/Sprites/NoSuchPicture.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->IsPlaceholder());
    EXPECT_EQ(again, missing);
    EXPECT_EQ(log.Count(LogLevel::Error, "NoSuchPicture.png"), 1);

    FontPtr font = CanvasFormats::LoadFont("fonts/NotoSans-Regular.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->MeasureString("ok", 12).x, 0.0f);
    // A missing font falls back to the shared default itself, compared by pointer, so callers
    // always have something to draw with.
    EXPECT_EQ(CanvasFormats::LoadFont("fonts/NoSuchFont.ttf"), FontCache::Global().Default());
}

TEST(Effects, ColourParameterAndShockwaveRing) {
    RenderDevice device;
    device.SetRecording(true);
    Painter painter(device);
    painter.BeginFrame(Colors::Black);
    Material clouds(Material::ModulatePath);
    clouds.SetShaderParameter("modulate_color", Color(1, 1, 1, 0.65f));
    // The painter is handed the address of the material, so the material must outlive the drawing
    // done with it.
    painter.SetMaterial(&clouds);
    painter.DrawTextureRect(SolidTexture(4, 4, Colors::White), Rect2(0, 0, 100, 100));
    Material wave(Material::ShockwavePath);
    wave.SetShaderParameter("global_position", Vector2(300, 200));
    wave.SetShaderParameter("screen_size", Vector2(1680, 900));
    wave.SetShaderParameter("opacity", 1.0f);
    wave.SetShaderParameter("radius", 80.0f);
    wave.SetShaderParameter("width", 20.0f);
    painter.SetMaterial(&wave);
    painter.DrawRect(Rect2(0, 0, 1680, 900), Colors::White); // the rectangle itself is not drawn
    // The painter still refers to this material, so the new opacity applies to the next draw
    // without setting the material again.
    wave.SetShaderParameter("opacity", 0.0f);
    painter.DrawRect(Rect2(0, 0, 1680, 900), Colors::White); // invisible: nothing at all
    painter.EndFrame();
    const auto& calls = device.Recorded();
    // One batch for the textured rectangle and one for the ring; the draw at zero opacity adds
    // none.
    ASSERT_EQ(calls.size(), 2u);
    // The parameter's alpha of 0.65 is 165.75 of 255, which rounds to 166.
    EXPECT_EQ(int(calls[0].vertices[0].color.a), 166);
    EXPECT_EQ(calls[1].blend, BlendMode::Add);
    for (const SDL_Vertex& v : calls[1].vertices) {
        const float r = Vector2(v.position.x - 300, v.position.y - 200).Length();
        // A ring of radius 80 and width 20 reaches from 70 to 90, and the extra 0.1 allows for
        // rounding. A corner of the full-screen rectangle would lie far outside.
        EXPECT_TRUE(r > 69.9f && r < 90.1f) << r;
    }
}
