// The basic upgrade dialog, built once and reused. The shell's surface for now.
#pragma once

class UpgradeDialog {
public:
    static constexpr const char* UpgradeDialogSceneResourcePath = "UI/Dialog/UpgradeDialog";
    static void InitializeDialog() {}
};
