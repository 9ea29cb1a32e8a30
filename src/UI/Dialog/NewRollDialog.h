// The desktop chest dialog, built once and reused. The shell's surface for now.
#pragma once

class NewRollDialog {
public:
    static constexpr const char* RollDialogScene = "UI/Dialog/RollDialog";
    static void InitializeDialog() {}
};
