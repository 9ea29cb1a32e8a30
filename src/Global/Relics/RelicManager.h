// The relic bar of the current world. For now a bare object the registry can point at.
#pragma once

#include "Engine/Core/Node.h"

class RelicManager : public Engine::Node {
public:
    RelicManager() : Engine::Node("RelicManager") {}
};
