// The player's train on its track. For now a bare object the registry can point at, with the
// unit count that the director's carriage-count pressure reads; the train's carriages and
// movement grow here.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"
#include "GameObjects/Train/TrainCarriage.h"

namespace Engine {
class Path2D;
}

class Train : public Engine::Node {
public:
    // The most units a train holds, the engine included.
    static constexpr int c_MaxCarriageCount = 40;

    Train() : Engine::Node("Train") {}

    // Units of the train, the engine included. Until carriages can be added the number stands
    // in for the list of units; tests set it directly.
    int UnitCount = 1;
    int Count() const { return UnitCount; }
    // The carriages behind the engine.
    int CarriageCount() const { return Count() - 1; }

    // Raises every carriage below the shop level to it (celebrating the first one raised);
    // true when any carriage changed. Until carriages can be held there is nothing to raise.
    bool UpgradeCarriagesBelowShopLevel(bool show_celebration = false) {
        (void)show_celebration;
        return false;
    }

    // ---- what the match calls; the train's own rules grow behind these names ----
    // The highest star level among the units, at least 1.
    std::int64_t MaxStarLevel() const {
        std::int64_t level = 1;
        for (Engine::Node* child : GetChildren())
            if (const auto* carriage = dynamic_cast<const TrainCarriage*>(child)) level = std::max(level, carriage->StarLevel);
        return level;
    }
    // Places the train on the map's track.
    void SetTrack(Engine::Path2D* track) { _Track = track; }
    // Moves the train along its track by its speed times delta.
    void UpdatePosition(double delta) { progress += static_cast<float>(100.0 * delta); }
    float progress = 0.0f;
    // True while the train waits for the second carriage of a swap.
    bool IsInSwapMode() const { return SwapMode; }
    bool SwapMode = false;
    void SetFocusedCarriage(TrainCarriage* carriage, bool cancel_swap = true) {
        (void)cancel_swap;
        _Focused = Engine::WeakRef<TrainCarriage>(carriage);
    }
    TrainCarriage* GetFocusedCarriage() const { return _Focused.Get(); }
    // Adds the carriage behind the others (merging comes with the train) and emits CarriageAdded.
    bool Add(std::unique_ptr<TrainCarriage> carriage, bool show_upgrades = true) {
        (void)show_upgrades;
        if (!carriage) return false;
        auto* added = static_cast<TrainCarriage*>(AddChild(std::move(carriage)));
        ++UnitCount;
        CarriageAdded.Emit(added);
        return true;
    }

    Engine::Signal<TrainCarriage*> CarriageAdded;
    Engine::Signal<TrainCarriage*> CarriageRemoved;
    Engine::Signal<TrainCarriage*> CarriageUpgraded;
    Engine::Signal<TrainCarriage*> CarriageFocused;
    Engine::Signal<TrainCarriage*> CarriageDeselected;
    Engine::Signal<TrainCarriage*> CarriageSelected;
    Engine::Signal<> CarriageSwapCanceled;
    Engine::Signal<TrainCarriage*, TrainCarriage*> CarriageSwapped;

private:
    Engine::Path2D* _Track = nullptr;
    Engine::WeakRef<TrainCarriage> _Focused;
};
