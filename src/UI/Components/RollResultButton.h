// The card of one rolled carriage in the chest dialogs: the carriage's name and star level,
// its picture, description and key numbers, how far the train is from merging the kind (or
// the rainbow "Upgrade" when taking it completes a merge) and the pity marker. It greys itself
// out while the train has no room for it. Pressing it plays the purchase sound (not for an
// upgrade) and emits Selected with its record. It also holds the three rarity colour tables
// that every screen of the game uses to colour carriage cards, borders and names.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Engine/Core/Math.h"
#include "Engine/Core/Signal.h"
#include "Engine/UI/Button.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/CarriageEnums.h"

namespace Engine {
class GridContainer;
class Label;
class RichTextLabel;
class StyleBoxFlat;
class TextureRect;
}

class RollResultButton : public Engine::Button {
public:
    // The card's size in the chest dialogs.
    static constexpr Engine::Vector2 CardSize{268.0f, 520.0f};

    explicit RollResultButton(std::string name = "RollResultButton");

    // Card backgrounds, borders and name tints by rarity; Invalid is fully transparent.
    static const std::map<CarriageQuality, Engine::Color>& RarityColors();
    static const std::map<CarriageQuality, Engine::Color>& RarityBorderColors();
    static const std::map<CarriageQuality, Engine::Color>& RarityNameColors();
    // The tint and the background of a disabled card.
    static constexpr Engine::Color c_ModulationDisabled = Engine::Color::FromRgb(0xa9a9a9);

    // The card's style backgrounds from its base colour: focus is a fifth of the way toward
    // white with half the alpha; pressed is a quarter darker in each channel (not below 0).
    static Engine::Color FocusColor(const Engine::Color& base);
    static Engine::Color PressedColor(const Engine::Color& base);
    // The bare name at star level 1 or less, else "Name (level)".
    static std::string HeaderText(const CarriageDetails& details);

    // How many carriages of the record's kind at the star level (the record's own when not
    // positive) the player's train holds, engine excluded, modulo the three that merge; 0
    // without a train.
    static int GetNumberUntilUpgrade(const CarriageDetails& details, std::int64_t star_level = -1);
    // Taking the record completes a merge: two equal carriages already wait on the train.
    static bool CompletesMerge(const CarriageDetails& details);
    // The card's owned line: the rainbow upgrade text when taking the record completes a merge
    // (then is_upgrade is set), else "owned / 3", followed once the train holds three or more
    // level-one carriages' worth of the kind by their total against the next level's.
    static std::string OwnedText(const CarriageDetails& details, bool& is_upgrade);

    // ---- the card ----
    // Shows the record (refreshing at once once the card is in the interface).
    void SetCarriage(const CarriageDetails& details);
    const std::optional<CarriageDetails>& GetCarriage() const { return _Carriage; }
    // Refreshes the card from its record; with none it clears the card.
    void Update();
    // Forgets the record and empties the header, picture and description; the disabled state
    // and the detail rows stay until the next record.
    void Clear();
    void SetCardDisabled(bool disabled = true);
    bool IsUpgrade() const { return _IsUpgrade; }
    bool IsTrainFull() const;
    bool IsPicked() const { return _Picked; }
    // While set the card plays no focus or pick sound (the dialogs set it around a focus they
    // give by themselves).
    bool SuppressSounds = false;

    Engine::Signal<const CarriageDetails&> Selected;

    // Elements, made by the constructor.
    Engine::Label* Header = nullptr;
    Engine::TextureRect* Top = nullptr;
    Engine::RichTextLabel* DescriptionLabel = nullptr;
    Engine::GridContainer* Details = nullptr;
    Engine::RichTextLabel* Owned = nullptr;
    Engine::Label* PityMarker = nullptr;
    // The detail rows' value labels (their captions sit to their left in the grid).
    Engine::Label* DamageValue = nullptr;
    Engine::Label* RangeValue = nullptr;
    Engine::Label* AttackSpeedValue = nullptr;
    Engine::Label* CritValue = nullptr;
    Engine::Label* GoldCapValue = nullptr;
    Engine::Label* GoldPercentValue = nullptr;
    // Whether a detail row is shown (caption and value together).
    static bool IsRowShown(const Engine::Label* value);

    const std::shared_ptr<Engine::StyleBoxFlat>& NormalStyle();
    const std::shared_ptr<Engine::StyleBoxFlat>& FocusStyle();
    const std::shared_ptr<Engine::StyleBoxFlat>& PressedStyle();

protected:
    void OnEnterTree() override;
    void OnFocusChanged() override;
    void OnMouseHoverChanged() override;
    void OnPressed() override;

private:
    void _ApplyDisabledLook();
    void _SetBackground(const Engine::Color& base);
    void _MakeStyles();

    std::optional<CarriageDetails> _Carriage;
    bool _Ready = false;
    bool _IsUpgrade = false;
    bool _Picked = false;
    bool _HadFocus = false;
    std::shared_ptr<Engine::StyleBoxFlat> _Normal, _Focus, _Pressed;
};
