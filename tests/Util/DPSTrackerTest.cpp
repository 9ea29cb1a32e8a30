// The per-second meter: empty state, the minimum divisor, the steady rate once the window is
// full, old amounts leaving the window, refused amounts, the text form.
#include <gtest/gtest.h>

#include <cmath>

#include "Global/LogCapture.h"
#include "Util/DPSTracker.h"
#include "Util/FastNumberFormat.h"

TEST(DPSTracker, StartsAtZeroAndMeasuresTheLastFiveSeconds) {
    const std::string locale = FastNumberFormat::get_locale();
    FastNumberFormat::set_locale("en_US");
    DPSTracker t;
    EXPECT_EQ(t.GetDamagePerSecond(), 0.0);
    EXPECT_EQ(t.GetDamagePerSecondFormatted(2), "0.00");

    t.AddDamage(3.0);
    t.UpdateGameTime(0.25);
    EXPECT_EQ(t.GetDamagePerSecond(), 3.0) << "3 over the 1-second minimum";
    EXPECT_EQ(t.GetDamagePerSecondFormatted(2), "3.00");
    EXPECT_EQ(t.GetDamagePerSecondFormatted(0), "3");

    for (int i = 0; i < 640; ++i) { // 64 fps for 10 s, 5 damage a frame: 320 a second
        t.AddDamage(5.0);
        t.UpdateGameTime(1.0 / 64.0);
    }
    EXPECT_EQ(t.GetDamagePerSecond(), 320.0);
    t.UpdateGameTime(4.6);
    EXPECT_GT(t.GetDamagePerSecond(), 0.0);
    t.UpdateGameTime(0.25);
    EXPECT_EQ(t.GetDamagePerSecond(), 0.0);

    LogCapture log;
    t.AddDamage(-1.0);
    t.AddDamage(std::nan(""));
    EXPECT_EQ(t.GetDamagePerSecond(), 0.0);
    EXPECT_EQ(log.Count("[ERR][DPSTracker]: "), 2);

    DPSTracker fresh;
    fresh.AddDamage(1234.5);
    fresh.UpdateGameTime(0.25);
    EXPECT_EQ(fresh.GetDamagePerSecondFormatted(2), "1,234.50") << "the carriage panels' form";
    FastNumberFormat::set_locale(locale);
}
