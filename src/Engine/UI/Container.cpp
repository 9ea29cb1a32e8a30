/*
 * Collects requests to lay out children and runs them later through the Gui service. QueueSort
 * registers the container once, and SortNow calls the derived class's Sort between two signals.
 */
#include "Engine/UI/Container.h"

#include "Engine/UI/Gui.h"

namespace Engine {

Container::Container(std::string name) : Control(name.empty() ? "Container" : std::move(name)) {
    // children enter and leave through Control's tree hooks, which tell their container
    SetMouseFilter(MouseFilter::Pass);
}

void Container::QueueSort() {
    if (_SortQueued) return;
    _SortQueued = true;
    if (Gui* g = GetTree() ? &Gui::Of(*GetTree()) : nullptr) g->QueueSort(this);
}

void Container::OnEnterTree() {
    // a sort queued while outside the tree was never registered with the service
    _SortQueued = false;
    QueueSort();
}

void Container::SortNow() {
    // Lowered before sorting, so a request made by Sort or a signal handler is queued again.
    _SortQueued = false;
    PreSortChildren.Emit();
    Sort();
    ++_SortCount;
    SortChildren.Emit();
    QueueRedraw();
}

void Container::MoveChild(Node* child, int toIndex) {
    Node::MoveChild(child, toIndex);
    QueueSort();
}

std::vector<Control*> Container::LayoutChildren() const {
    std::vector<Control*> out;
    out.reserve(GetChildCount());
    for (Node* n : GetChildren())
        if (n->IsKind(ControlKind))
            if (auto* c = static_cast<Control*>(n); c->IsVisible() && !c->IsTopLevel()) out.push_back(c);
    return out;
}

void Container::FitChildInRect(Control* child, Rect2 rect) {
    const Vector2 min = child->GetCombinedMinimumSize();
    Rect2 r = rect;
    const int h = child->GetHSizeFlags(), v = child->GetVSizeFlags();
    // Fill wins over the shrink flags. Without it the child keeps its minimum: 41 wide, centred in
    // a cell of 100, starts at 29.
    if (!(h & SizeFill)) {
        r.size.x = min.x;
        if (h & SizeShrinkEnd) r.position.x += rect.size.x - min.x;
        else if (h & SizeShrinkCenter) r.position.x += std::floor((rect.size.x - min.x) * 0.5f);
    }
    if (!(v & SizeFill)) {
        r.size.y = min.y;
        if (v & SizeShrinkEnd) r.position.y += rect.size.y - min.y;
        else if (v & SizeShrinkCenter) r.position.y += std::floor((rect.size.y - min.y) * 0.5f);
    }
    child->SetRect(r);
}

} // namespace Engine
