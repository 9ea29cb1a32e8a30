// A developer scene that writes the JSON content of a compressed profile file to the console,
// and for a legacy run-statistics file ("stats.bak") the run's score and gold. A button opens
// the file chooser. An unreadable file or a text that is not a JSON object is an error line.
// Nothing in the game opens it; developer builds start it with --dev-scene.
#pragma once

#include <string>

#include "Engine/Canvas/CanvasLayer.h"

namespace Engine {
class Button;
}
class CompressedFileChooser;

class StatsFileViewer : public Engine::CanvasLayer {
public:
    static constexpr const char* LayoutPath = "Util/Viewers/StatsFileViewer";

    StatsFileViewer();
    static void RegisterLayout();

    void _on_button_pressed();
    void _on_file_dialog_file_selected(const std::string& path);

    Engine::Button* OpenButton = nullptr;
    CompressedFileChooser* file_dialog = nullptr;

protected:
    void Ready() override;
};
