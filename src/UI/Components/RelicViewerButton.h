// One cell of the relic collection: the relic's picture, drawn as a silhouette until the
// player has both unlocked and seen it. An undiscovered relic is named "???" and described by
// its unlock hint (the right-hand relic's hint adds the progress toward it). Setting Key
// refreshes the cell once it is in the tree. Its layout is built once and kept.
#pragma once

#include <memory>
#include <string>

#include "Engine/UI/Button.h"

namespace Engine {
class Layout;
class TextureRect;
}

class RelicViewerButton : public Engine::Button {
public:
    static constexpr const char* LayoutPath = "UI/Components/RelicViewerButton";
    static constexpr const char* RelicNameUnknown = "???";

    RelicViewerButton();

    // A new cell from the layout (fetched on first use and kept for the process).
    static std::unique_ptr<RelicViewerButton> Create();
    static std::shared_ptr<Engine::Layout> Layout();

    const std::string& GetKey() const { return _Key; }
    void SetKey(const std::string& key);
    // The key names a catalogue relic the profile has unlocked and the seen-file lists.
    bool IsUnlockedAndSeen() const;
    std::string GetDisplayName() const;
    std::string GetFormattedDescription(bool include_gain_text = true) const;
    // Shows the key's picture (a silhouette while undiscovered); no key or an unknown key
    // clears the cell.
    void Update();
    void Clear();

    Engine::TextureRect* Icon = nullptr;

protected:
    void Ready() override;

private:
    std::string _Key;
};
