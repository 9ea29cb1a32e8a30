// The Play Games players client: loads the current player and answers with
// CurrentPlayerLoaded (null when none came). A scene object under the platform object.
#pragma once

#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"
#include "Global/Platform/Implementations/Android/PlayGamesLibrary.h"

class PlayGamesPlayersClient : public Engine::Node {
public:
    PlayGamesPlayersClient() : Engine::Node("PlayGamesPlayersClient") {}
    virtual void LoadCurrentPlayer(bool force_reload) = 0;
    Engine::Signal<const PlayGamesPlayer*> CurrentPlayerLoaded;
};
