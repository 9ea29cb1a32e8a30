// The touch buying rule of the upgrade dialogs; see UpgradeTapRule.h.
#include "UI/Components/UpgradeTapRule.h"

#include "Global/Global.h"

MobileUpgradeClickBehavior UpgradeTapRule::Read() {
    constexpr auto fallback = MobileUpgradeClickBehavior::DoubleClickUpgrade;
    constexpr int fallback_value = static_cast<int>(fallback);
    const std::int64_t stored = Global::Config().GetValue("mobile_upgrade_click", "Gameplay", fallback_value).AsInt(fallback_value);
    // Checked before the cast, because the settings can hold any integer; a stored 7 gives the
    // fallback instead of a value outside the enum.
    if (stored < 0 || stored > 2) return fallback;
    return static_cast<MobileUpgradeClickBehavior>(stored);
}

bool UpgradeTapRule::Tap(MobileUpgradeClickBehavior behaviour, bool& tapped_once) {
    // The old mark is read before it is set, otherwise the first tap would count as a later one
    // and buy under DoubleClickUpgrade.
    const bool first = !tapped_once;
    tapped_once = true;
    if (first) return behaviour == MobileUpgradeClickBehavior::SingleClickUpgrade;
    return behaviour != MobileUpgradeClickBehavior::SelectOnly;
}
