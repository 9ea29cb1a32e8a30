// The controller-glyph component: the touch-mode flag, the input-type announcements, and a
// glyph picture for every bound action in every device family, whatever the current device.
#include <gtest/gtest.h>

#include <filesystem>

#include "Engine/Files/FilePaths.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventJoypadMotion.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputMap.h"
#include "Global/DefaultInputMap.h"

using namespace Engine;

namespace {

// Each test starts from the default bindings and a reset ControllerGlyphs and Input, all of them
// process-wide singletons. A glyph query goes from an action name to its events in InputMap, then
// to a picture for the family asked for or, without one, for the current device. The fixture
// records what InputTypeChanged announces, so tests can check the order and number of
// announcements. TearDown puts back the action list found at the start, so other tests see their
// own bindings again.
class ControllerGlyphsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before Install, or the defaults would be saved in place of the bindings that
        // were there.
        saved = InputMap::Get().GetActionList();
        DefaultInputMap::Install(InputMap::Get());
        ControllerGlyphs::Get().Reset();
        Input::Get().Reset();
        // Connected after the resets, so nothing they may announce gets into the list.
        ControllerGlyphs::Get().InputTypeChanged.Connect(&receiver, [this](ControllerGlyphs::InputType t) { announced.push_back(t); });
    }
    void TearDown() override {
        // The callback holds this fixture's address while the signal outlives the fixture, so it
        // has to be cut here.
        ControllerGlyphs::Get().InputTypeChanged.DisconnectReceiver(&receiver);
        ControllerGlyphs::Get().Reset();
        Input::Get().Reset();
        InputMap& map = InputMap::Get();
        // Clears first, so actions that only the defaults brought do not stay behind among the
        // restored ones.
        map.Clear();
        for (const auto& action : saved) {
            map.AddAction(action.name, action.deadzone);
            for (const auto& e : action.events) map.ActionAddEvent(action.name, *e);
        }
    }
    // TexturePath is relative to the data folder, so the tests need the real resource files in
    // place.
    static bool Exists(const Glyph& glyph) { return std::filesystem::is_regular_file(FilePaths::DataDir() / glyph.TexturePath); }

    std::vector<InputMap::Action> saved;
    Object receiver;
    std::vector<ControllerGlyphs::InputType> announced;
};

// Goes through the default actions and derives from the bound events which families must have a
// picture. The check runs both ways: a bound family needs a valid glyph whose file exists, and an
// unbound one must give an invalid glyph.
TEST_F(ControllerGlyphsTest, EveryBoundActionHasAPictureInEveryFamilyItIsBoundFor) {
    const std::vector<GlyphFamily> pads = {GlyphFamily::Xbox, GlyphFamily::PlayStation, GlyphFamily::Switch};
    for (const std::string& action : DefaultInputMap::Actions()) {
        SCOPED_TRACE(action);
        bool keyOrMouse = false, pad = false;
        for (const auto& e : InputMap::Get().ActionGetEvents(action)) {
            // Keys and mouse buttons share the Keyboard family, so either kind is enough for a
            // picture there.
            keyOrMouse |= dynamic_cast<const InputEventKey*>(e.get()) || dynamic_cast<const InputEventMouseButton*>(e.get());
            pad |= dynamic_cast<const InputEventJoypadButton*>(e.get()) || dynamic_cast<const InputEventJoypadMotion*>(e.get());
        }
        const Glyph keyboard = ControllerGlyphs::Get().GetGlyph(action, GlyphFamily::Keyboard);
        EXPECT_EQ(keyboard.IsValid(), keyOrMouse);
        if (keyboard.IsValid()) {
            EXPECT_TRUE(Exists(keyboard)) << keyboard.TexturePath;
        }
        // The three pad families differ only in their pictures; one pad binding has to serve them
        // all.
        for (const GlyphFamily family : pads) {
            const Glyph glyph = ControllerGlyphs::Get().GetGlyph(action, family);
            EXPECT_EQ(glyph.IsValid(), pad);
            if (glyph.IsValid()) {
                EXPECT_TRUE(Exists(glyph)) << glyph.TexturePath;
            }
        }
        // Touch does not depend on the bindings: each known action has a picture, and only an
        // unknown name gives none.
        const Glyph touch = ControllerGlyphs::Get().GetGlyph(action, GlyphFamily::Touch);
        EXPECT_TRUE(Exists(touch)) << touch.TexturePath;
    }
    EXPECT_FALSE(ControllerGlyphs::Get().GetGlyph("no_such_action", GlyphFamily::Touch).IsValid());
}

TEST_F(ControllerGlyphsTest, AForcedFamilyIsAnsweredWhateverTheCurrentDevice) {
    // The device's name decides its family, so the pad has to be connected before it becomes the
    // current one.
    Input::Get().JoyConnected(3, "Sony DualSense Wireless Controller");
    ControllerGlyphs::Get().SetInputType(ControllerGlyphs::InputType::Controller, 3);
    // No family given: device 3 is current and its name makes it PlayStation.
    EXPECT_EQ(ControllerGlyphs::Get().GetGlyph("open_chest").TexturePath, "Resources/Glyphs/PlayStation/x.png");
    const Glyph key = ControllerGlyphs::Get().GetGlyph("open_chest", GlyphFamily::Keyboard);
    EXPECT_EQ(key.TexturePath, "Resources/Glyphs/Keyboard/key.png");
    EXPECT_EQ(key.Label, "C");
    EXPECT_EQ(ControllerGlyphs::Get().GetGlyph("pause_game", GlyphFamily::Keyboard).TexturePath,
              "Resources/Glyphs/Keyboard/key_wide.png");
    EXPECT_EQ(ControllerGlyphs::Get().GetGlyph("open_relic_chest", GlyphFamily::Switch).TexturePath,
              "Resources/Glyphs/Switch/right_trigger.png");
    // A rebinding shows at once.
    InputMap::Get().ActionEraseEvents("open_chest");
    InputMap::Get().ActionAddEvent("open_chest", InputEventMouseButton(MouseButton::Right, true));
    EXPECT_EQ(ControllerGlyphs::Get().GetGlyph("open_chest", GlyphFamily::Keyboard).TexturePath,
              "Resources/Glyphs/Keyboard/mouse_right.png");
    EXPECT_FALSE(ControllerGlyphs::Get().GetGlyph("open_chest").IsValid());
}

TEST_F(ControllerGlyphsTest, PadFamiliesFollowTheNameTheSystemGives) {
    // Two of the names contain "Wireless Controller" but belong to different families, so those
    // words alone cannot decide. Unknown and empty names fall back to Xbox.
    const std::vector<std::pair<const char*, GlyphFamily>> cases = {
        {"Xbox Wireless Controller", GlyphFamily::Xbox},
        {"PS4 Controller", GlyphFamily::PlayStation},
        {"Sony Interactive Entertainment Wireless Controller", GlyphFamily::PlayStation},
        {"Nintendo Switch Pro Controller", GlyphFamily::Switch},
        {"Joy-Con (L/R)", GlyphFamily::Switch},
        {"Generic USB Gamepad", GlyphFamily::Xbox},
        {"", GlyphFamily::Xbox},
    };
    for (const auto& [name, family] : cases) EXPECT_EQ(ControllerGlyphs::FamilyForJoypadName(name), family) << name;
}

TEST_F(ControllerGlyphsTest, TouchModeAnnouncesTouchOnceAndStaysOn) {
    ControllerGlyphs& glyphs = ControllerGlyphs::Get();
    // The repeated call changes nothing and must stay silent.
    glyphs.SetTouchMode(true);
    glyphs.SetTouchMode(true);
    EXPECT_TRUE(glyphs.IsTouchMode());
    EXPECT_EQ(announced, std::vector<ControllerGlyphs::InputType>{ControllerGlyphs::InputType::Touch});
    EXPECT_EQ(glyphs.GetCurrentFamily(), GlyphFamily::Touch);

    // The input type may leave Touch while the touch-mode flag stays set; the two are separate
    // states. Of these three calls, the first announces the change, the second is silent, and
    // Reannounce repeats the current type although nothing changed.
    glyphs.SetInputType(ControllerGlyphs::InputType::KeyboardMouse);
    glyphs.SetInputType(ControllerGlyphs::InputType::KeyboardMouse);
    glyphs.Reannounce();
    EXPECT_EQ(announced, (std::vector<ControllerGlyphs::InputType>{ControllerGlyphs::InputType::Touch,
                                                                   ControllerGlyphs::InputType::KeyboardMouse,
                                                                   ControllerGlyphs::InputType::KeyboardMouse}));
    EXPECT_TRUE(glyphs.IsTouchMode());
}

} // namespace
