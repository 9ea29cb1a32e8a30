// How a tap on an upgrade buys in touch mode, shared by the basic and the elite upgrade
// dialogs: by the Gameplay setting "mobile_upgrade_click", the first tap on an upgrade after it
// took the focus marks it and buys only under SingleClickUpgrade; every later tap on it buys
// under SingleClickUpgrade or DoubleClickUpgrade (no time limit between the two taps); under
// SelectOnly taps never buy. The caller clears the mark when the focus leaves.
#pragma once

#include "Global/GameConfig.h"

class UpgradeTapRule {
public:
    // The setting as stored, DoubleClickUpgrade when it is missing or out of range.
    static MobileUpgradeClickBehavior Read();
    // One tap: sets `tapped_once` and answers whether this tap buys.
    static bool Tap(MobileUpgradeClickBehavior behaviour, bool& tapped_once);
};
