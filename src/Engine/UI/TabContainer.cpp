/*
 * Shows one child control at a time under a TabBar whose tabs mirror the child list. Sync compares
 * the children with _Known when the container is queried, laid out or given input, and rebuilds
 * the bar if they differ. Entry i of _Known belongs to tab i, which is how a bar index is turned
 * into a page. A switch made in the bar comes back through its signal, which shows the page,
 * queues a sort and passes the signal on.
 */
#include "Engine/UI/TabContainer.h"

#include "Engine/Canvas/Painter.h"
#include "Engine/UI/StyleBox.h"

namespace Engine {

TabContainer::TabContainer(std::string name) : Container(name.empty() ? "TabContainer" : std::move(name)) {
    SetThemeTypes("TabContainer", "PanelContainer");
    _Bar = AddNew<TabBar>("Tabs");
    _Bar->TabChanged.Connect([this](int index) {
        // A rebuild makes the bar emit for passing states; they are dropped here, and Sync calls
        // ShowCurrent itself at the end.
        if (_Syncing) return;
        ShowCurrent();
        QueueSort();
        TabChanged.Emit(index);
    });
}

std::vector<Control*> TabContainer::Pages() const {
    std::vector<Control*> pages;
    for (Node* n : GetChildren())
        if (auto* c = dynamic_cast<Control*>(n); c && c != _Bar) pages.push_back(c);
    return pages;
}

TabBar* TabContainer::Sync() const {
    if (_Syncing) return _Bar;   // the bar's size change asks for our minimum size meanwhile
    const std::vector<Control*> pages = Pages();
    bool same = pages.size() == _Known.size();
    // Order counts too, so moved children also lead to a rebuild.
    for (std::size_t i = 0; same && i < pages.size(); ++i) same = _Known[i].Get() == pages[i];
    if (same) return _Bar;
    // keep the titles and flags of pages that are still there, in their new places
    struct Saved { std::string title; bool hidden, disabled; };
    std::vector<std::pair<Control*, Saved>> saved;
    for (std::size_t i = 0; i < _Known.size(); ++i)
        if (Control* c = _Known[i].Get())
            saved.push_back({c, {_Bar->GetTabTitle(int(i)), _Bar->IsTabHidden(int(i)), _Bar->IsTabDisabled(int(i))}});
    // Must be read before _Known and the bar are emptied, as must the saved titles. GetTabControl
    // cannot be used here: it calls Sync, which would get to this point again without end.
    Control* current = GetTabControlUnsynced(_Bar->GetCurrentTab());
    _Known.clear();
    _Syncing = true;
    _Bar->SetTabCount(0);
    for (Control* page : pages) {
        _Known.emplace_back(page);
        Saved s{page->GetName(), false, false};
        for (auto& [c, v] : saved)
            if (c == page) s = v;
        _Bar->AddTab(s.title);
        _Bar->SetTabHidden(_Bar->GetTabCount() - 1, s.hidden);
        _Bar->SetTabDisabled(_Bar->GetTabCount() - 1, s.disabled);
    }
    // Finds the former page at its new index: with A, B, C and C current, removing B turns 2 into
    // 1. If that page is gone, the choice AddTab made stays.
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i] == current) _Bar->SetCurrentTab(int(i));
    _Syncing = false;
    ShowCurrent();
    return _Bar;
}

Control* TabContainer::GetTabControlUnsynced(int index) const {
    return index >= 0 && index < int(_Known.size()) ? _Known[std::size_t(index)].Get() : nullptr;
}

void TabContainer::ShowCurrent() const {
    const int current = _Bar->GetCurrentTab();
    for (std::size_t i = 0; i < _Known.size(); ++i)
        if (Control* c = _Known[i].Get()) c->SetVisible(int(i) == current);
}

int TabContainer::GetTabCount() const { return Sync()->GetTabCount(); }

Control* TabContainer::GetTabControl(int index) const {
    Sync();
    return GetTabControlUnsynced(index);
}

// Syncing first makes the index refer to the present children, even those added since the last
// layout.
void TabContainer::SetTabTitle(int index, std::string title) { Sync()->SetTabTitle(index, std::move(title)); }
std::string TabContainer::GetTabTitle(int index) const { return Sync()->GetTabTitle(index); }
void TabContainer::SetTabHidden(int index, bool hidden) { Sync()->SetTabHidden(index, hidden); }
void TabContainer::SetTabDisabled(int index, bool disabled) { Sync()->SetTabDisabled(index, disabled); }
void TabContainer::SetCurrentTab(int index) { Sync()->SetCurrentTab(index); }
int TabContainer::GetCurrentTab() const { return Sync()->GetCurrentTab(); }

Vector2 TabContainer::GetMinimumSize() const {
    Sync();
    Vector2 page;
    // Takes the largest of all pages, not just the shown one, so a switch does not alter this
    // part: 100 by 50 and 80 by 90 give 100 by 90.
    for (const WeakRef<Control>& ref : _Known)
        if (const Control* c = ref.Get()) {
            const Vector2 m = c->GetCombinedMinimumSize();
            page = {std::max(page.x, m.x), std::max(page.y, m.y)};
        }
    if (const StyleBoxPtr style = GetThemeStylebox("panel")) page += style->GetMinimumSize();
    const Vector2 bar = _Bar->GetCombinedMinimumSize();
    return {std::max(page.x, bar.x), page.y + bar.y};
}

void TabContainer::Sort() {
    Sync();
    const float barHeight = _Bar->GetCombinedMinimumSize().y;
    _Bar->SetRect(Rect2(0, 0, GetSize().x, barHeight));
    Rect2 inner(0, barHeight, GetSize().x, std::max(0.0f, GetSize().y - barHeight));
    if (const StyleBoxPtr style = GetThemeStylebox("panel")) inner = style->ContentRect(inner);
    // Only the current page is placed; another gets its rectangle from the sort that a switch
    // queues.
    if (Control* c = GetTabControlUnsynced(_Bar->GetCurrentTab())) FitChildInRect(c, inner);
}

void TabContainer::GuiInput(InputEvent& event) {
    // keys from a focused control inside a page bubble up to here
    Sync()->HandleSwitchAction(event);
}

void TabContainer::DrawControl(Painter& painter) {
    // Uses the height Sort gave the bar, so the panel starts where the bar ends.
    const float barHeight = _Bar->GetSize().y;
    if (const StyleBoxPtr style = GetThemeStylebox("panel"))
        style->Draw(painter, Rect2(0, barHeight, GetSize().x, std::max(0.0f, GetSize().y - barHeight)));
}

} // namespace Engine
