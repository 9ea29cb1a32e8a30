// The records of the profile, opened from the collections hub: lifetime totals and the best
// single-run values over all difficulties, on the Overall tab. The layout holds the Overall
// tab and the Easy, Normal and Hard tabs; the difficulty tabs are hidden and disabled, so the
// Overall tab is the only one shown. "ui_cancel" or Close leaves it; it frees itself and emits
// Closed.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"
#include "Global/Global.h"

namespace Engine {
class Button;
class Label;
class TabContainer;
} // namespace Engine
class MetaData;

class RecordsScreen : public Engine::Control {
public:
    static constexpr const char* RecordsScreenSceneResourcePath = "UI/Scenes/RecordsScreen";
    static constexpr int TabOverall = 0;
    static const std::map<Global::Difficulty, int>& DifficultyTabs();
    // Tab index -> the key of its title.
    static const std::map<int, const char*>& TabNames();
    // The value labels of the Overall tab.
    static constexpr std::array<const char*, 8> ValueLabels = {"TotalKills",   "TotalGold",  "BestTime",  "HighestScore",
                                                               "HighestKills", "HighestGold", "HighestExp", "HighestTickets"};

    RecordsScreen();

    Engine::Signal<> Closed;

    void Close();
    void SwitchTabLeft();
    void SwitchTabRight();

    // The texts of the Overall tab from the profile, by value label name.
    static std::map<std::string, std::string> OverallTexts(const MetaData& meta);

    bool IsClosed() const { return _Closed; }
    Engine::Label* GetValueLabel(const std::string& name) const;

    Engine::TabContainer* Tabs = nullptr;
    Engine::Button* CloseButton = nullptr;

protected:
    void Ready() override;
    void Input(Engine::InputEvent& event) override;

private:
    void FillOverall();

    bool _SoundSuppresed = true;
    bool _Closed = false;
};
