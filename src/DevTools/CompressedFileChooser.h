// The small file chooser of the developer viewers: a pop-up window listing the files of the
// user folder and of its "save/" folder, one button each; pressing one hides the window and
// emits FileSelected with its "user://" path.
#pragma once

#include <string>
#include <vector>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Popup.h"

class CompressedFileChooser : public Engine::PopupWindow {
public:
    CompressedFileChooser();

    // The files now in the two folders, in name order per folder.
    static std::vector<std::string> ListFiles();
    // Lists the files afresh and shows the window over `over`.
    void Open(const Engine::Control* over = nullptr);
    void Choose(const std::string& path);

    Engine::Signal<const std::string&> FileSelected;
};
