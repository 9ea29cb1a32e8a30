// A map part that frees other parts on request: the map lists the objects that are needed only
// before a run starts, and the match lets it drop them once the run is under way.
#pragma once

#include <string>
#include <vector>

#include "Engine/Core/Node.h"

class DeleteAfter : public Engine::Node {
public:
    DeleteAfter() : Engine::Node("DeleteAfter") {}

    // Paths of the objects to free, relative to this object's parent (the map).
    std::vector<std::string> NodesToDelete;

    // Frees every listed object that exists, then itself, at the end of the frame.
    void Delete();
};
