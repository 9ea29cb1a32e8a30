// Base of the layout containers: a container places its visible child controls itself (their
// anchors and offsets do not count) and sorts them at most once per frame after something
// changed (a child added, removed, moved, shown, hidden, resized or with a new minimum size;
// the container resized). The sort runs from the interface service at the end of the frame.
#pragma once

#include <vector>

#include "Engine/UI/Control.h"

namespace Engine {

enum class BoxAlignment { Begin, Center, End };

class Container : public Control {
public:
    explicit Container(std::string name = {});

    // Marks the layout dirty; the sort happens once, later in the frame.
    void QueueSort();
    bool IsSortQueued() const { return _SortQueued; }
    // Sorts now (the interface service calls it; tests may too).
    void SortNow();
    // Places a child in a cell honouring its size flags.
    static void FitChildInRect(Control* child, Rect2 rect);
    // Moves a child among the others and lays them out again.
    void MoveChild(Node* child, int toIndex);
    int SortCount() const { return _SortCount; }

    Signal<> PreSortChildren;
    Signal<> SortChildren;

protected:
    virtual void Sort() = 0;
    // The visible, non-top-level child controls, in order.
    std::vector<Control*> LayoutChildren() const;
    void OnEnterTree() override;

private:
    bool _SortQueued = false;
    int _SortCount = 0;
};

} // namespace Engine
