// Pages behind a TabBar: every child control is a page (its name is the tab's title until
// SetTabTitle); only the current page is shown, in the panel below the bar. The switch
// actions (SetSwitchActions) step the tabs while the focus is anywhere inside. Theme type
// "TabContainer" falling back to "PanelContainer": style "panel".
#pragma once

#include "Engine/UI/Container.h"
#include "Engine/UI/TabBar.h"

namespace Engine {

class TabContainer : public Container {
public:
    explicit TabContainer(std::string name = {});

    TabBar* GetTabBar() const { return _Bar; }
    int GetTabCount() const;
    Control* GetTabControl(int index) const;
    void SetTabTitle(int index, std::string title);
    std::string GetTabTitle(int index) const;
    void SetTabHidden(int index, bool hidden);
    void SetTabDisabled(int index, bool disabled);
    void SetCurrentTab(int index);
    int GetCurrentTab() const;
    Control* GetCurrentTabControl() const { return GetTabControl(GetCurrentTab()); }
    bool SelectPrevious() { return Sync()->SelectPrevious(); }
    bool SelectNext() { return Sync()->SelectNext(); }
    void SetSwitchActions(std::string previous, std::string next) { _Bar->SetSwitchActions(std::move(previous), std::move(next)); }

    Vector2 GetMinimumSize() const override;

    Signal<int> TabChanged;

protected:
    void Sort() override;
    void GuiInput(InputEvent& event) override;
    void DrawControl(Painter& painter) override;

private:
    std::vector<Control*> Pages() const;
    // Brings the bar's tabs in line with the pages added or removed since.
    TabBar* Sync() const;
    void ShowCurrent() const;
    Control* GetTabControlUnsynced(int index) const;
    TabBar* _Bar;
    mutable std::vector<WeakRef<Control>> _Known;
    mutable bool _Syncing = false;
};

} // namespace Engine
