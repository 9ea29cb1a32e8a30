/*
 * Reads the fields a relic kind keeps for itself in the run save, one typed call per field in the
 * order they were written. Values that are merely out of range are repaired with a warning, while
 * unusable ones mark the reader as failed. Callers can read all fields in a row and ask Ok once at
 * the end.
 */
#include "Global/Relics/RelicSaveFields.h"

#include <algorithm>
#include <cmath>

#include "Engine/Files/BinaryReader.h"
#include "Global/Log.h"

namespace {

const Log& Logger() {
    static const Log log("Relic");
    return log;
}

} // namespace

RelicSaveFields::RelicSaveFields(Engine::BinaryReader& file, std::string_view relic_key) : _File(file), _Key(relic_key) {}

void RelicSaveFields::_Fail(std::string_view field, const std::string& why) {
    if (!_Damaged) Logger().Error("LoadState: relic '{}' has {} in {}", _Key, why, field);
    _Damaged = true;
    _File.MarkFailed();
}

bool RelicSaveFields::Bool() { return _File.ReadU8() != 0; }

double RelicSaveFields::Real(std::string_view field, double min, double max) {
    const double value = _File.ReadFloat();
    if (_File.HasFailed()) return 0.0;
    // Must come before the clamp: NaN compares false with both limits and would pass through it
    // unchanged.
    if (!std::isfinite(value)) {
        _Fail(field, "a value that is not a finite number");
        return 0.0;
    }
    const double clamped = std::clamp(value, min, max);
    if (clamped != value) Logger().Warn("LoadState: relic '{}': {} of {} is out of range, using {}", _Key, field, value, clamped);
    return clamped;
}

LargeNumber RelicSaveFields::Number(std::string_view field) {
    const std::string text = _File.ReadString();
    if (_File.HasFailed()) return {};
    bool ok = false;
    LargeNumber number = LargeNumber::from_string(text, &ok);
    if (!ok || text.empty()) {
        _Fail(field, "digits that do not parse ('" + text.substr(0, 32) + "')");
        return {};
    }
    if (number.is_negative()) {
        Logger().Warn("LoadState: relic '{}': {} is negative, using 0", _Key, field);
        return {};
    }
    return number;
}

// Damage is tested first because _Fail also marks the reader failed; otherwise a fault already
// logged would be reported again as a cut-short block.
bool RelicSaveFields::Ok() const {
    if (_Damaged) return false;
    if (_File.HasFailed()) {
        Logger().Error("LoadState: the own fields of relic '{}' are cut short", _Key);
        return false;
    }
    return true;
}
