// The detail popup of one carriage kind over the carriage collection: its name in its rarity's
// colour, description, picture on the base plate of the previewed star level, the highest star
// level the player has reached with it, a star-level preview (1 to 999) that recomputes the
// statistics, an effect-opacity slider for kinds whose effects allow it (stored in the
// settings when the slider loses the focus) and arrows to the previous and next known kinds.
// Escape, Close or a click on the dimmed background closes it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"
#include "GameObjects/Train/CarriageDetails.h"

namespace Engine {
class Button;
class ColorRect;
class GridContainer;
class HSlider;
class Label;
class LineEdit;
class RichTextLabel;
class SpinBox;
class TextureRect;
} // namespace Engine
class HotkeyGlyph;

class CarriageViewPopup : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Components/CarriageViewPopup";
    static constexpr int MinLevel = 1;
    static constexpr int MaxLevel = 999;
    static constexpr double OpacityStep = 0.05;
    static constexpr int StatisticsFontSize = 28;

    CarriageViewPopup();

    // A popup (not yet in the tree) for a key or a record, with its neighbours' keys.
    static std::unique_ptr<CarriageViewPopup> Create(const std::string& key, const std::string& prev_key = "",
                                                     const std::string& next_key = "");
    static std::unique_ptr<CarriageViewPopup> Create(const CarriageDetails& details, const std::string& prev_key = "",
                                                     const std::string& next_key = "");

    Engine::Signal<const std::string&> NextPressed;
    Engine::Signal<const std::string&> PreviousPressed;
    Engine::Signal<> Closed;

    const std::optional<CarriageDetails>& GetCarriage() const { return _Carriage; }
    void SetCarriage(const CarriageDetails& details);
    std::string GetKey() const { return _Carriage ? _Carriage->Key : std::string(); }
    void SetKey(const std::string& key);
    std::int64_t GetLevel() const { return _Carriage ? _Carriage->StarLevel : 0; }
    // Reloads the record at that star level and redraws.
    void SetLevel(std::int64_t level);
    const std::string& GetPreviousKey() const { return _PreviousKey; }
    const std::string& GetNextKey() const { return _NextKey; }
    // A key outside the catalogue is kept as "".
    void SetPreviousKey(const std::string& key);
    void SetNextKey(const std::string& key);

    // The statistics rows of a record, in order: the built-in ones that are not zero, then the
    // kind's own fields (replacing rows of the same key).
    static std::vector<std::pair<std::string, std::string>> DataRows(const CarriageDetails& details);
    void Update();
    void Clear();
    void UpdateNavigationButtons();
    void Close();
    bool IsClosed() const { return _Closed; }

    // The level field in use (the phone row's on a phone).
    Engine::SpinBox* LevelField() const;

    Engine::ColorRect* ModalBackground = nullptr;
    Engine::Label* NameLabel = nullptr;
    Engine::RichTextLabel* DescriptionLabel = nullptr;
    Engine::Control* IconPanel = nullptr;
    Engine::TextureRect* TopImage = nullptr;
    Engine::TextureRect* BottomImage = nullptr;
    Engine::GridContainer* StatsGrid = nullptr;
    Engine::Control* LevelRow = nullptr;
    Engine::SpinBox* LevelSpinBox = nullptr;
    HotkeyGlyph* LevelLeftIcon = nullptr;
    HotkeyGlyph* LevelRightIcon = nullptr;
    Engine::Control* MobileLevelRow = nullptr;
    Engine::SpinBox* MobileLevelField = nullptr;
    Engine::Button* MobileLevelDown = nullptr;
    Engine::Button* MobileLevelUp = nullptr;
    Engine::Label* HighestLevelLabel = nullptr;
    Engine::Control* OpacityRow = nullptr;
    Engine::HSlider* OpacitySlider = nullptr;
    HotkeyGlyph* OpacityLeftIcon = nullptr;
    HotkeyGlyph* OpacityRightIcon = nullptr;
    Engine::Button* CloseButton = nullptr;
    Engine::Button* LeftArrow = nullptr;
    Engine::Button* RightArrow = nullptr;

protected:
    void Ready() override;
    void Input(Engine::InputEvent& event) override;

private:
    void Bind();
    void OnLevelFieldChanged(double value);
    void StepLevel(int direction);
    void ShowLevelIcons(bool show_both);
    void PreviewOpacity(double value);
    void StoreOpacity();
    void Navigate(bool next);
    bool HandleArrowKeys(Engine::InputEvent& event, Engine::Control* on);

    std::optional<CarriageDetails> _Carriage;
    std::string _PreviousKey;
    std::string _NextKey;
    bool _SuppressSounds = true;
    bool _Ready = false;
    bool _Closed = false;
    bool _UpdatingLevelField = false;
};
