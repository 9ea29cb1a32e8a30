// Settings items: the value against its options, the change signals, and display names built
// from translations or, without one, from the key's words.
#include <gtest/gtest.h>

#include "Global/ConfigItem.h"

using Engine::ConfigValue;

namespace {

TEST(ConfigItemTest, ValueOutsideTheOptionsFallsBackToTheFirstOption) {
    const ConfigItem::OptionList options = {{"vsync_disabled", 0}, {"vsync_adaptive", 2}, {"vsync_enabled", 1}};
    const ConfigItem inside("vsync", 2, options);
    EXPECT_EQ(inside.GetValue(), ConfigValue(2));
    // The result is the position in the list, not the stored value: 2 is the second option, hence
    // 1.
    EXPECT_EQ(inside.IndexOf(ConfigValue(2)), 1);
    EXPECT_EQ(inside.IndexOf(ConfigValue(2.0)), -1); // another type is another value

    // The 7 is replaced in the default as well as in the value, so a later reset cannot bring it
    // back.
    const ConfigItem outside("vsync", 7, options);
    EXPECT_EQ(outside.GetValue(), ConfigValue(0));
    EXPECT_EQ(outside.GetDefaultValue(), ConfigValue(0));

    // Without options there is nothing to check against, so the value stands and every lookup
    // misses.
    const ConfigItem free("fps_cap", 7);
    EXPECT_EQ(free.GetValue(), ConfigValue(7));
    EXPECT_EQ(free.IndexOf(ConfigValue(7)), -1);
}

TEST(ConfigItemTest, EveryAssignmentAndOptionChangeSignals) {
    ConfigItem item("log_level", 2, {{"log_level_info", 2}, {"log_level_error", 4}});
    int updates = 0;
    item.ConfigItemUpdated.Connect([&] { ++updates; });
    item.SetValue(2); // the same value still counts
    item.GetOptions()[1]->SetValue(5);
    // Changes the value without signalling: the count of 2 comes from the assignment and the
    // option change above.
    item.SetRawValue(ConfigValue(4));
    EXPECT_EQ(updates, 2);
    item.ResetToDefault();
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(item.GetValue(), ConfigValue(2));
}

TEST(ConfigItemTest, DisplayTextsComeFromTranslationsOrTheKeysWords) {
    // Returning the key unchanged means there is no translation. A name then falls back to the
    // key's capitalised words and a description to an empty string.
    SetConfigTranslator([](const std::string& key) -> std::string {
        if (key == "CONFIG_ITEM_NAME_FPS_CAP") return "Frame-rate cap";
        if (key == "CONFIG_ITEM_DESC_FPS_CAP") return "Frames per second at most.";
        return key;
    });
    const ConfigItem translated("fps_cap", 60);
    EXPECT_EQ(translated.GetDisplayName(), "Frame-rate cap");
    EXPECT_EQ(translated.GetDescription(), "Frames per second at most.");

    const ConfigItem untranslated("dps_meter_tick_rate", 1.0, {});
    EXPECT_EQ(untranslated.GetDisplayName(), "Dps Meter Tick Rate");
    EXPECT_EQ(untranslated.GetDescription(), "");
    const ConfigItem withOption("vsync", 3, {{"vsync_mailbox", 3}});
    EXPECT_EQ(withOption.GetOptions()[0]->GetDisplayName(), "Vsync Mailbox");
    EXPECT_EQ(withOption.GetOptions()[0]->GetDescription(), "");
    // The translator is shared by all items, so it is cleared here to keep these texts out of
    // other tests.
    SetConfigTranslator(nullptr);
}

} // namespace
