// Plays the one-time hint bubbles of a run one at a time, first come first served, and holds
// them back while a dialog is open. The two swap-view hints show the more-info hint beside the
// side bar instead. One object for the process, made by the shell at start-up; it runs while
// paused.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "Engine/Core/Node.h"
#include "Engine/Core/Object.h"

class TutorialBubble;

class TutorialRunner : public Engine::Node {
public:
    TutorialRunner();
    ~TutorialRunner() override;
    static TutorialRunner* Instance();

    // The bubble of the key (playing or queued), or none: without a runner, for a swap-view key
    // (the more-info hint shows) and for an unknown key.
    static TutorialBubble* Show(const std::string& tutorial_key);

    // Plays at once when nothing plays and no dialog is open, else queues.
    TutorialBubble* CreateTutorialBubble(const std::string& key);
    TutorialBubble* GetNowPlaying() const { return _NowPlaying.Get(); }
    std::size_t GetQueueLength() const { return Queue.size(); }

    // Bubbles waiting, oldest first; the runner owns them until they play.
    std::deque<std::unique_ptr<TutorialBubble>> Queue;

protected:
    void Process(double delta) override;

private:
    TutorialBubble* StartPlaying(std::unique_ptr<TutorialBubble> bubble);

    Engine::WeakRef<TutorialBubble> _NowPlaying;
};
