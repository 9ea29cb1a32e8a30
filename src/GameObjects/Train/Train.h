// The player's train on its track. For now a bare object the registry can point at; the train's
// carriages and movement grow here.
#pragma once

#include "Engine/Core/Node.h"

class Train : public Engine::Node {
public:
    Train() : Engine::Node("Train") {}
};
