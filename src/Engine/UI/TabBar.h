// A row of tabs: titles (translation keys are shown translated), the current tab, hidden and
// disabled tabs that a click or a step never lands on. SelectPrevious and SelectNext step to
// the nearest available tab without wrapping round; with the focus "ui_left"/"ui_right" do,
// and so do the two switch actions when set (the game names its own). TabChanged carries the
// new current tab; TabClicked every click on an available tab. Theme type "TabBar" falling
// back to "Button": styles "tab_selected", "tab_unselected", "tab_disabled" (else the
// button's "pressed", "normal", "disabled").
#pragma once

#include <string>
#include <vector>

#include "Engine/UI/Control.h"

namespace Engine {

class TabBar : public Control {
public:
    explicit TabBar(std::string name = {});

    void AddTab(std::string title);
    void RemoveTab(int index);
    void SetTabCount(int count);
    int GetTabCount() const { return int(_Tabs.size()); }
    void SetTabTitle(int index, std::string title);
    std::string GetTabTitle(int index) const;
    void SetTabHidden(int index, bool hidden);
    bool IsTabHidden(int index) const;
    void SetTabDisabled(int index, bool disabled);
    bool IsTabDisabled(int index) const;
    // Ignored for a hidden or disabled tab or one out of range.
    void SetCurrentTab(int index);
    int GetCurrentTab() const { return _Current; }
    bool SelectPrevious();
    bool SelectNext();
    // Actions that step the tabs while the focus is on the bar or inside what owns it.
    void SetSwitchActions(std::string previous, std::string next);
    // Whether the event was one of the switch actions (and stepped the tabs).
    bool HandleSwitchAction(InputEvent& event);
    Rect2 GetTabRect(int index) const;

    Vector2 GetMinimumSize() const override;

    Signal<int> TabChanged;
    Signal<int> TabClicked;

protected:
    void GuiInput(InputEvent& event) override;
    void DrawControl(Painter& painter) override;
    void OnLocaleChanged() override { Changed(); }

private:
    struct Tab {
        std::string title;
        bool hidden = false;
        bool disabled = false;
    };
    bool Available(int index) const;
    bool Step(int direction);
    void Changed();
    StyleBoxPtr TabStyle(int index) const;
    Vector2 TabSize(int index) const;

    std::vector<Tab> _Tabs;
    int _Current = -1;
    std::string _PreviousAction, _NextAction;
};

} // namespace Engine
