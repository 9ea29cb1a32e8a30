// Per-id cooldowns: a short list scanned linearly (a blade or a carriage holds a handful of ids).
#include "Util/MultiTargetCooldownTimer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("MultiTargetCooldownTimer");
    return log;
}
} // namespace

MultiTargetCooldownTimer::MultiTargetCooldownTimer(std::string name) : Node(std::move(name)) {}

void MultiTargetCooldownTimer::add_id(std::int64_t id) {
    // Written as a negated comparison so that NaN is refused too; infinity passes it, hence the
    // isfinite test, since such a cooldown would never run out.
    if (!(cooldown_time > 0.0) || !std::isfinite(cooldown_time)) {
        Logger().Error("add_id: invalid cooldown time {}, id {} not added", cooldown_time, id);
        return;
    }
    auto it = std::find_if(_Entries.begin(), _Entries.end(), [id](const Entry& e) { return e.id == id; });
    if (it == _Entries.end())
        _Entries.push_back({id, cooldown_time, true});
    else
        *it = {id, cooldown_time, true};
    // Advance switches processing off once nothing is running, so a new or restarted cooldown has
    // to switch it on again.
    SetProcess(true);
}

bool MultiTargetCooldownTimer::is_on_cooldown(std::int64_t id) const {
    return std::any_of(_Entries.begin(), _Entries.end(), [id](const Entry& e) { return e.id == id; });
}

void MultiTargetCooldownTimer::remove_id(std::int64_t id) {
    std::erase_if(_Entries, [id](const Entry& e) { return e.id == id; });
}

void MultiTargetCooldownTimer::Advance(double delta) {
    if (!(delta > 0.0)) return;
    _Ended.clear();
    bool running = false;
    for (Entry& e : _Entries) {
        // A repeating id that has ended keeps its entry with running false: is_on_cooldown still
        // finds it, and skipping it here keeps the event from firing twice.
        if (!e.running) continue;
        e.left -= delta;
        if (e.left <= 0.0) {
            e.running = false;
            _Ended.push_back(e.id);
        } else {
            running = true;
        }
    }
    if (one_shot) std::erase_if(_Entries, [](const Entry& e) { return !e.running; });
    // This has to come before the events: a handler that calls add_id turns processing back on,
    // and switching it off afterwards would freeze that new cooldown.
    if (!running) SetProcess(false);
    // Handlers may add or remove ids; the list of ended ones is settled before the first call.
    std::vector<std::int64_t> ended;
    // A local list keeps the loop intact if a handler calls Advance, which clears _Ended; the
    // storage is handed back afterwards.
    ended.swap(_Ended);
    for (std::int64_t id : ended) cooldown_ended.Emit(id);
    ended.clear();
    _Ended.swap(ended);
}
