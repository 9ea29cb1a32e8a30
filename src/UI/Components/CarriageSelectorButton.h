// One cell of the carriage collection: the kind's top picture on its rarity's colour. A kind
// the player has not both unlocked and seen is a silhouette and a disabled cell that still
// takes the focus, so the screen can name it "???" in its rarity's colour.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Engine/UI/Button.h"
#include "GameObjects/Train/CarriageDetails.h"

namespace Engine {
class TextureRect;
}

class CarriageSelectorButton : public Engine::Button {
public:
    static constexpr const char* LayoutPath = "UI/Components/CarriageSelectorButton";
    static constexpr const char* CarriageNameUnknown = "???";

    CarriageSelectorButton();

    static std::unique_ptr<CarriageSelectorButton> Create();

    const std::optional<CarriageDetails>& GetStoredCarriage() const { return _StoredCarriage; }
    void SetStoredCarriage(std::optional<CarriageDetails> details);
    // "" when no record is stored; a key stores the kind's record at star level 1 ("": none).
    std::string GetKey() const { return _StoredCarriage ? _StoredCarriage->Key : std::string(); }
    void SetKey(const std::string& key);
    CarriageQuality Quality = CarriageQuality::Common;

    // A catalogue kind whose unlock the profile holds and that has once been on a train.
    bool IsUnlockedAndSeen() const;
    // Picture, silhouette and the disabled state.
    void Update();
    std::string GetDisplayName() const;
    // "[color=rrggbb]name[/color]" in the rarity's name colour (white when it has none).
    std::string GetColorFormattedDisplayName() const;

    Engine::TextureRect* Icon = nullptr;

protected:
    void Ready() override;

private:
    std::optional<CarriageDetails> _StoredCarriage;
};
