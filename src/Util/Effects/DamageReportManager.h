// The boss damage reports of the current world. For now a bare object the registry can point at.
#pragma once

#include "Engine/Core/Node.h"

class DamageReportManager : public Engine::Node {
public:
    DamageReportManager() : Engine::Node("DamageReportManager") {}
};
