// A developer scene that edits a file kept in the profile's compressed form (the profile and
// its backups, the seen-file, the achievements file): choose or type its path, Load shows the
// JSON indented by two blanks, Save asks first and then writes the edited JSON back compact,
// in the same compressed form, through the crash-safe write (a failed save leaves the old
// file). Every failure is an error line of its logger. Nothing in the game opens it;
// developer builds start it with --dev-scene.
#pragma once

#include <string>

#include "Engine/Canvas/CanvasLayer.h"
#include "Global/Log.h"

namespace Engine {
class Button;
class Control;
class LineEdit;
class TextEdit;
} // namespace Engine
class CompressedFileChooser;

class CompressedJSONEditor : public Engine::CanvasLayer {
public:
    static constexpr const char* LayoutPath = "Util/Viewers/CompressedJSONEditor";

    CompressedJSONEditor();
    static void RegisterLayout();

    void _on_browse_button_pressed();
    void _on_browse_file_dialog_file_selected(const std::string& path);
    void _on_load_button_pressed() { LoadFile(); }
    void _on_save_button_pressed();
    void _on_save_confirmation_dialog_confirmed() { SaveFile(); }

    void CheckFile(const std::string& path);
    void LoadFile();
    void SaveFile();
    void SetButtonDisabledState(bool is_load_disabled, bool is_save_disabled);

    Engine::LineEdit* FileName = nullptr;
    Engine::Button* Browse = nullptr;
    Engine::Button* Load = nullptr;
    Engine::Button* Save = nullptr;
    Engine::TextEdit* Editor = nullptr;
    CompressedFileChooser* BrowseDialog = nullptr;

protected:
    void Ready() override;

private:
    Log _logger{"CompressedJSONEditor"};
};
