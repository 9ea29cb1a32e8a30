// Per-kind debuff counts of one creature; the tree's frame time lets the counts fade.
#include "Util/ImmuneTimers.h"

#include <algorithm>
#include <bit>
#include <cstddef>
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
    _Idle[static_cast<std::size_t>(type)] = 0.0;
    if (k->immune) return 0;
    ++k->count;
    _Counting |= std::uint64_t{1} << type;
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
    _Idle.fill(0.0);
    _Counting = 0;
    _LongestWait = 0.0;
    SetProcess(false);
}

void ImmuneTimers::Advance(double delta) {
    if (!(delta > 0.0)) return;
    if (_Counting < (std::uint64_t{1} << LowKinds)) {
        // All the low kinds wait on, counting or not: a kind's wait is read only while it
        // counts and starts from 0 when it does, and a straight run over the first few is a
        // handful of wide additions where visiting the counting ones one by one is a loop.
#pragma GCC unroll 10
        for (std::size_t type = 0; type < LowKinds; ++type) _Idle[type] += delta;
    } else {
        for (std::uint64_t left = _Counting; left != 0; left &= left - 1)
            _Idle[static_cast<std::size_t>(std::countr_zero(left))] += delta;
    }
    // Every counting kind's wait takes the same steps as this bound, which starts at or above
    // each of them (a wait starts from 0): rounding keeps it there, so no kind can be due
    // before it is.
    _LongestWait += delta;
    if (_LongestWait >= ForgetAfterSeconds) {
        _LongestWait = 0.0;
        for (std::uint64_t left = _Counting; left != 0; left &= left - 1) {
            const auto type = static_cast<std::size_t>(std::countr_zero(left));
            double& idle = _Idle[type];
            if (idle >= ForgetAfterSeconds) {
                _Kinds[type].count = 0;
                idle = 0.0;
                _Counting &= ~(std::uint64_t{1} << type);
            } else {
                _LongestWait = std::max(_LongestWait, idle);
            }
        }
    }
    // Most creatures are never pushed: their counters cost nothing per frame.
    if (_Counting == 0) SetProcess(false);
}
