/*
 * Checks numbers on their way into and out of the run save. Text that is no plain integer fails
 * the reader through MarkDamaged, so callers learn of it from the same flag as a short file, and
 * integers too wide for their field are clamped before they are narrowed.
 */
#include "Util/GameSave/GameSaveFields.h"

#include <algorithm>
#include <limits>

#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("GameSaveFields");
    return log;
}

// Accepts one leading minus and then at least one digit; "", "-" and "+5" are refused, leading
// zeros pass.
bool IsDecimal(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace

void GameSaveFields::ReadText(Engine::BinaryReader& r, LargeNumber& out) {
    const std::string text = r.ReadString();
    // A reader that has already failed needs no second mark, and its text is not worth judging.
    if (r.HasFailed()) return;
    if (!IsDecimal(text)) {
        Logger().Error("Damaged number in run save: '{}'", text.substr(0, 40));
        MarkDamaged(r);
        return;
    }
    out = LargeNumber::from_string(text);
}

void GameSaveFields::WriteU8Clamped(Engine::BinaryWriter& w, std::int64_t value, std::string_view field) {
    // Clamped while still 64 bits wide: 300 becomes 255, where a bare cast would wrap it to 44.
    const std::int64_t clamped = std::clamp<std::int64_t>(value, 0, 255);
    if (clamped != value && !field.empty())
        Logger().Warn("{} = {} does not fit 8 bits; saved as {}.", field, value, clamped);
    w.WriteU8(static_cast<std::uint8_t>(clamped));
}

void GameSaveFields::WriteU32Clamped(Engine::BinaryWriter& w, std::int64_t value, std::string_view field) {
    const std::int64_t top = std::numeric_limits<std::uint32_t>::max();
    const std::int64_t clamped = std::clamp<std::int64_t>(value, 0, top);
    if (clamped != value && !field.empty())
        Logger().Warn("{} = {} does not fit 32 bits; saved as {}.", field, value, clamped);
    w.WriteU32(static_cast<std::uint32_t>(clamped));
}

void GameSaveFields::MarkDamaged(Engine::BinaryReader& r) {
    // The engine reader has one failure flag, set by reading past the end; seeking there is
    // the way to raise it from outside.
    r.Seek(r.GetLength() + 1);
}
