// The value encodings that every run-save block shares, on top of the engine's binary reader
// and writer: reals narrowed to 4 bytes, LargeNumbers as base-10 text, clamped small integers.
// A reader that meets damage (a text that is not a number) is marked failed like one that ran
// past the end, so the rest of the block reads zeros and its end check reports it.
#pragma once

#include <cstdint>
#include <string_view>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Util/LargeNumber.h"

class GameSaveFields {
public:
    static void WriteReal(Engine::BinaryWriter& w, double value) { w.WriteFloat(static_cast<float>(value)); }
    static double ReadReal(Engine::BinaryReader& r) { return static_cast<double>(r.ReadFloat()); }

    static void WriteText(Engine::BinaryWriter& w, const LargeNumber& value) { w.WriteString(value.to_string()); }
    // Leaves `out` unchanged and fails the reader when the text is not a base-10 integer.
    static void ReadText(Engine::BinaryReader& r, LargeNumber& out);

    // Values outside 0..255 (0..2^32-1) are written as the nearest end; `field` names the
    // value in the warning that says so (no warning when it is empty).
    static void WriteU8Clamped(Engine::BinaryWriter& w, std::int64_t value, std::string_view field);
    static void WriteU32Clamped(Engine::BinaryWriter& w, std::int64_t value, std::string_view field);

    // Fails the reader: what follows reads as zeros and HasFailed() reports the damage.
    static void MarkDamaged(Engine::BinaryReader& r);
};
