#include "Util/DeleteAfter.h"

void DeleteAfter::Delete() {
    if (Engine::Node* map = GetParent())
        for (const std::string& path : NodesToDelete)
            if (Engine::Node* node = map->GetNodeOrNull(path)) node->QueueFree();
    QueueFree();
}
