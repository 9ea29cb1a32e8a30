// Per-kind debuff counts of one creature; the tree's frame time lets the counts fade.
#include "Util/ImmuneTimers.h"

#include <string>

#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("ImmuneTimers");
    return log;
}
} // namespace

ImmuneTimers::ImmuneTimers(std::string name) : Node(std::move(name)) {}

ImmuneTimers::Kind* ImmuneTimers::Find(int type, const char* operation) {
    if (type < 0 || type >= MaxKinds) {
        Logger().Error("{}: invalid debuff type {}", operation, type);
        return nullptr;
    }
    if (static_cast<std::size_t>(type) >= _Kinds.size()) _Kinds.resize(static_cast<std::size_t>(type) + 1);
    return &_Kinds[static_cast<std::size_t>(type)];
}

const ImmuneTimers::Kind* ImmuneTimers::Find(int type) const {
    return type >= 0 && static_cast<std::size_t>(type) < _Kinds.size() ? &_Kinds[static_cast<std::size_t>(type)]
                                                                      : nullptr;
}

int ImmuneTimers::get_debuff_count(int type) const {
    const Kind* k = Find(type);
    return k ? k->count : 0;
}

int ImmuneTimers::apply_debuff(int type) {
    Kind* k = Find(type, "apply_debuff");
    if (!k) return 0;
    k->idle = 0.0;
    if (k->immune) return 0;
    ++k->count;
    SetProcess(true);
    return k->count;
}

void ImmuneTimers::make_immune(int type) {
    if (Kind* k = Find(type, "make_immune")) k->immune = true;
}

bool ImmuneTimers::get_showed(int type) const {
    const Kind* k = Find(type);
    return k && k->showed;
}

void ImmuneTimers::set_showed(int type, bool showed) {
    if (Kind* k = Find(type, "set_showed")) k->showed = showed;
}

void ImmuneTimers::clear() {
    _Kinds.clear();
    SetProcess(false);
}

void ImmuneTimers::Advance(double delta) {
    if (!(delta > 0.0)) return;
    bool counting = false;
    for (Kind& k : _Kinds) {
        if (k.count == 0) continue;
        k.idle += delta;
        if (k.idle >= ForgetAfterSeconds) {
            k.count = 0;
            k.idle = 0.0;
        } else {
            counting = true;
        }
    }
    // Most creatures are never pushed: their counters cost nothing per frame.
    if (!counting) SetProcess(false);
}
