// The Play Games sign-in client: asked whether the user is authenticated, it answers with
// UserAuthenticated. A scene object, attached under the platform object.
#pragma once

#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"

class PlayGamesSignInClient : public Engine::Node {
public:
    PlayGamesSignInClient() : Engine::Node("PlayGamesSignInClient") {}
    virtual void IsAuthenticated() = 0;
    Engine::Signal<bool> UserAuthenticated;
};
