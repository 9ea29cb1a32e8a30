// The relic collection: every relic of the catalogue as a cell in a wrapping grid (Starting
// relics first, then by rarity, then by key), and a panel describing the focused cell. Opened
// as a child screen of the collections hub; "ui_cancel" or Close leaves it. The grid scrolls by
// dragging it with a finger or with the mouse held down, from anywhere on the screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"
#include "UI/Components/DragScroller.h"

namespace Engine {
class Button;
class FlowContainer;
class RichTextLabel;
class ScrollContainer;
} // namespace Engine
class RelicViewerButton;

class RelicsScreen : public Engine::Control {
public:
    static constexpr const char* RelicsScreenSceneResourcePath = "UI/Scenes/RelicsScreen";

    RelicsScreen();

    static std::unique_ptr<RelicsScreen> CreateScreen();

    Engine::Signal<> Closed;

    // The catalogue's keys in display order: keys with a relic first, Starting ones first,
    // then by rarity, then by key in character-code order.
    static std::vector<std::string> SortedKeys(std::vector<std::string> keys);
    // Frees the cells and builds them again in display order.
    void Refresh();
    // Hides and frees the screen, then emits Closed.
    void Close(bool play_sound = true);
    bool IsClosed() const { return _Closed; }
    // "[color=rrggbb]name[/color]\n\ndescription" of a cell.
    static std::string DescribeCell(const RelicViewerButton& cell);

    std::vector<RelicViewerButton*> GetCells() const;

    Engine::ScrollContainer* ScrollArea = nullptr;
    Engine::FlowContainer* Grid = nullptr;
    Engine::RichTextLabel* Description = nullptr;
    Engine::Button* CloseButton = nullptr;
    DragScroller Scroller{true, false};

protected:
    void Ready() override;
    void Input(Engine::InputEvent& event) override;

private:
    bool _SoundSuppressed = true;
    bool _Closed = false;
};
