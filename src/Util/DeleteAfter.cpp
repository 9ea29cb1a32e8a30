#include "Util/DeleteAfter.h"

#include "Global/Log.h"

void DeleteAfter::Delete() {
    static const Log log("DeleteAfter");
    Engine::Node* map = GetParent();
    for (const std::string& path : NodesToDelete) {
        Engine::Node* node = map ? map->GetNodeOrNull(path) : nullptr;
        // A map that lost a listed part still drops the rest and itself.
        if (!node) log.Warn("Nothing to free at '{}'", path);
        else if (node != this) node->QueueFree();
    }
    QueueFree();
}
