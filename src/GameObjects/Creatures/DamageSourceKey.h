// The key of whatever dealt a hit ("machine_gun", "train", "<bleed>", "<relic:thorns>", ...),
// interned once: each distinct text gets a small id for the life of the process, with the id of
// its base key (the text before the first ':') beside it, so the intake's shield test and
// boss reports compare integers instead of texts. Callers that hit often keep their key;
// building one from a text looks it up (and stores it the first time it is seen).
// Main thread only, like every hit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class DamageSourceKey {
public:
    // The empty source (id 0).
    DamageSourceKey() = default;
    DamageSourceKey(std::string_view text); // NOLINT: implicit, so a text stands for its key
    DamageSourceKey(const char* text) : DamageSourceKey(std::string_view(text ? text : "")) {} // NOLINT
    DamageSourceKey(const std::string& text) : DamageSourceKey(std::string_view(text)) {}      // NOLINT

    std::uint32_t Id() const { return _Id; }
    // The key of the text before the first ':' (the key itself when it has none).
    DamageSourceKey Base() const;
    std::string_view Text() const;
    bool IsEmpty() const { return _Id == 0; }
    bool operator==(const DamageSourceKey& other) const { return _Id == other._Id; }

    // Distinct keys seen so far, the empty one included.
    static std::size_t Count();

    // The sources the game itself deals damage under.
    static DamageSourceKey Train();
    static DamageSourceKey Bleed();
    static DamageSourceKey Burn();
    static DamageSourceKey AirSupport();
    static DamageSourceKey Kill();

private:
    explicit DamageSourceKey(std::uint32_t id) : _Id(id) {}
    std::uint32_t _Id = 0;
};
