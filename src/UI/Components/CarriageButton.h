// One carriage of the train manager: the star level's base plate with the kind's top sprite on
// it, carrying the carriage's index in the train. The engine's button (IsTrainEngine) shows the
// steam engine, takes no focus and takes part in no drag. In swap mode the frame's colour drifts
// from one random colour to the next (the process-wide generator, never the run's). A carriage
// button is a drag source (payload {"index", "key", "level"}) and a drop target for another
// carriage's index. Made from the layout "UI/Components/CarriageButton".
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/DragDrop.h"
#include "GameObjects/Train/CarriageDetails.h"

namespace Engine {
class StyleBoxFlat;
class TextureRect;
class Tween;
}

class CarriageButton : public Engine::Button {
public:
    static constexpr const char* LayoutPath = "UI/Components/CarriageButton";
    // Kinds whose top sprite is drawn unrotated (their pictures read the same in any heading).
    static constexpr std::array<const char*, 2> DoNotRotateCarriageKeys = {"midas", "income"};
    static constexpr double BorderColorSeconds = 0.25;
    static constexpr float SwapBorderWidth = 4.0f;
    static constexpr float SwapFocusBorderWidth = 3.0f;
    static constexpr Engine::Color SwapTint = Engine::Color::FromRgb(0xffff00);

    CarriageButton();
    ~CarriageButton() override;

    static std::unique_ptr<CarriageButton> Create(const std::string& key = "", std::int64_t level = 1, int index = 0);
    static bool IsUnrotatedKey(const std::string& key);

    // ---- the carriage ----
    void SetCarriage(const std::string& key, std::int64_t level = 1);
    void SetCarriageKey(const std::string& key);
    void SetCarriageLevel(std::int64_t level);
    const std::string& GetCarriageKey() const { return _Key; }
    std::int64_t GetCarriageLevel() const { return _Level; }
    const std::optional<CarriageDetails>& CarriageData() const { return _Data; }
    int CarriageIndex = 0;
    // Redraws both pictures; no key: Clear.
    void Update();
    // No pictures, no key, level 1, no data.
    void Clear();

    void SetIsTrainEngine(bool engine);
    bool IsTrainEngine() const { return _IsTrainEngine; }

    // ---- swap mode ----
    void SetIsSwapMode(bool on);
    bool IsSwapMode() const { return _IsSwapMode; }
    void StartSwapMode();
    void UpdateSwapModeBorderColor();
    void StopSwapMode();
    // The frame's colour now (transparent outside swap mode).
    Engine::Color GetSwapBorderColor() const;
    bool IsSwapLookOn() const { return _SwapLook; }

    // ---- drag and drop ----
    // The payload of a drag from this button, or nothing (the engine, or no carriage).
    std::optional<Engine::DragPayload> MakeDragData() const;
    bool CanDropData(const Engine::DragPayload& data) const;

    Engine::Signal<> DragStart;
    Engine::Signal<> DragEnd;
    Engine::Signal<> DragDropped;

    // Parts of the layout.
    Engine::TextureRect* BottomImage = nullptr;
    Engine::TextureRect* TopImage = nullptr;

protected:
    void Ready() override;

private:
    void _ApplyLook();
    void _OnMouseEntered();

    std::string _Key;
    std::int64_t _Level = 1;
    std::optional<CarriageDetails> _Data;
    bool _IsTrainEngine = false;
    bool _IsSwapMode = false;
    bool _SwapLook = false;
    // The rotation the layout gave the top picture.
    float _LayoutTopRotation = 0.0f;
    std::shared_ptr<Engine::StyleBoxFlat> _SwapNormal;
    std::shared_ptr<Engine::Tween> _BorderTween;
};
