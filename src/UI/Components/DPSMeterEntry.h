// One row of the damage meter and of the boss damage report: the carriage's picture over its
// plate, a bar of its share of the damage and the damage text on the bar.
#pragma once

#include <limits>
#include <memory>
#include <string>

#include "Engine/Core/Object.h"
#include "Engine/UI/Control.h"

namespace Engine {
class Label;
class ProgressBar;
class TextureRect;
} // namespace Engine
class TrainCarriage;

class DPSMeterEntry : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Components/DPSMeterEntry";
    static constexpr float RowHeight = 40.0f;
    // Stands for "not given" in SetFromKey.
    static constexpr float NotGiven = std::numeric_limits<float>::infinity();

    DPSMeterEntry();
    // A row built from its layout (a bare row when the layout cannot be had).
    static std::unique_ptr<DPSMeterEntry> Create();

    void Ready() override;

    TrainCarriage* GetCarriage() const { return _Carriage.Get(); }
    // Binds the row to a carriage (held weakly: a freed carriage reads as none) and fills it.
    void SetCarriage(TrainCarriage* carriage);
    float GetRelativePercent() const { return _RelativePercent; }
    void SetRelativePercent(float share);
    bool GetShowPercentage() const { return _ShowPercentage; }
    void SetShowPercentage(bool show);

    // Pictures and text of the bound carriage, bar empty; without a carriage, Clear.
    void Initialize();
    // Text and bar (share 0..1) from the bound carriage; false (and cleared) without one.
    bool Update(float relative_percent);
    // No pictures, empty bar, text "0".
    void Clear();
    // A report row: the kind's pictures (plate of its highest star on the train), and the
    // damage with its share when given. A key the catalogue lacks clears the row.
    void SetFromKey(const std::string& key, float damage = NotGiven, float relative_percent = NotGiven);

    std::string GetText() const;
    double GetBarValue() const;
    std::shared_ptr<Engine::Texture> GetTopPicture() const;
    std::shared_ptr<Engine::Texture> GetBottomPicture() const;

private:
    void _Bind();

    Engine::WeakRef<TrainCarriage> _Carriage;
    float _RelativePercent = 0.0f;
    bool _ShowPercentage = false;
    Engine::TextureRect* _Top = nullptr;
    Engine::TextureRect* _Bottom = nullptr;
    Engine::ProgressBar* _Bar = nullptr;
    Engine::Label* _Text = nullptr;
};
