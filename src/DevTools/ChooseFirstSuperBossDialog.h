// The developer dialog that opens as a run starts and chooses the boss that heads the level-1
// boss queue: a flow of toggle buttons ("random" first, then every boss in creature-table
// order), Cancel and Play. Play with a boss rebuilds the queue of 12 around it; "random" and
// Cancel leave the queue as it was. "pause_game" presses Play, "ui_cancel" Cancel.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Signal.h"
#include "UI/Dialog/ModalPrompt.h"

namespace Engine {
class Button;
class InputEvent;
} // namespace Engine

class ChooseFirstSuperBossDialog : public ModalPrompt {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/ChooseFirstSuperBossDialog";
    static constexpr const char* KeyRandom = "random";
    static constexpr std::size_t QueueLength = 12;

    ChooseFirstSuperBossDialog();
    static void RegisterLayout();

    // Opens the dialog on the main canvas (or `parent`); when it closes, `on_finished` hears
    // SelectedKey. None when the layout or the canvas is missing.
    static ChooseFirstSuperBossDialog* Show(std::function<void(const std::string&)> on_finished,
                                            Engine::Node* parent = nullptr);
    static ChooseFirstSuperBossDialog* Show(std::function<void()> on_finished = nullptr, Engine::Node* parent = nullptr);
    // The keys of every boss kind, in creature-table order.
    static std::vector<std::string> GetBossList();
    // The queue of 12 that puts `chosen` twelfth in line: entry 0 the chosen boss, then keys
    // from the list in turns (reshuffled with the run's random generator at each wrap), no key
    // twice in a row and the splitter never last (it is the first boss of the level), unless
    // the list leaves no other choice.
    static std::vector<std::string> BuildBossQueue(const std::string& chosen, std::vector<std::string> bosses);

    void Play();
    void Cancel();

    std::string SelectedKey = KeyRandom;
    std::vector<Engine::Button*> BossButtons;
    Engine::Button* CancelButton = nullptr;
    Engine::Button* PlayButton = nullptr;

    Engine::Signal<> Canceled;
    Engine::Signal<const std::string&> Selected;
    Engine::Signal<> Closed;

protected:
    void Ready() override;
    void Input(Engine::InputEvent& event) override;

private:
    void Close();
    std::function<void(const std::string&)> _OnFinished;
    bool _Closed = false;
    bool _Wired = false;
};
