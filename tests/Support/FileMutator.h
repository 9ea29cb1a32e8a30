// Test helper: seeded damage of a good file, as power cuts, full disks and hand edits leave it:
// flipped bits, bytes set to telling values (NUL, quotes, brackets, line breaks), cuts, spans
// zeroed, bytes inserted or removed, a slice repeated and random bytes appended. The same seed
// gives the same cases.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

class FileMutator {
public:
    explicit FileMutator(std::uint32_t seed) : _Rng(seed) {}

    std::vector<std::uint8_t> Mutate(const std::vector<std::uint8_t>& good) {
        std::vector<std::uint8_t> b = good;
        const int changes = 1 + static_cast<int>(Below(3));
        for (int i = 0; i < changes; ++i) MutateOnce(b);
        return b;
    }
    std::string Mutate(const std::string& good) {
        const std::vector<std::uint8_t> b = Mutate(std::vector<std::uint8_t>(good.begin(), good.end()));
        return std::string(b.begin(), b.end());
    }

    std::uint32_t Below(std::uint32_t n) { return n == 0 ? 0 : static_cast<std::uint32_t>(_Rng() % n); }

private:
    void MutateOnce(std::vector<std::uint8_t>& b) {
        static constexpr std::uint8_t Telling[] = {0x00, 0xFF, 0x7F, 0x80, '"', '\\', '[', ']', '{', '}', '(', ')',
                                                   ',', ':', '=', '\n', '\r', '-', '.', 'e', '9', '0', ' '};
        const std::size_t at = b.empty() ? 0 : Below(static_cast<std::uint32_t>(b.size()));
        switch (Below(9)) {
            case 0: // a bit flip
                if (!b.empty()) b[at] ^= static_cast<std::uint8_t>(1u << Below(8));
                break;
            case 1: // a telling byte
                if (!b.empty()) b[at] = Telling[Below(sizeof Telling)];
                break;
            case 2: // cut short
                b.resize(at);
                break;
            case 3: { // a zeroed span: what a power cut leaves in the middle of a file
                const std::size_t n = std::min<std::size_t>(b.size() - std::min(at, b.size()), 1 + Below(64));
                std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(at), n, std::uint8_t{0});
                break;
            }
            case 4: // a byte inserted
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(std::min(at, b.size())), Telling[Below(sizeof Telling)]);
                break;
            case 5: // a byte removed
                if (!b.empty()) b.erase(b.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            case 6: { // a slice repeated
                if (b.empty()) break;
                const std::size_t n = std::min<std::size_t>(b.size() - at, 1 + Below(32));
                const std::vector<std::uint8_t> slice(b.begin() + static_cast<std::ptrdiff_t>(at),
                                                      b.begin() + static_cast<std::ptrdiff_t>(at + n));
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), slice.begin(), slice.end());
                break;
            }
            case 7: // random bytes appended
                for (std::uint32_t n = 1 + Below(16); n > 0; --n) b.push_back(static_cast<std::uint8_t>(_Rng()));
                break;
            default: // a random byte
                if (!b.empty()) b[at] = static_cast<std::uint8_t>(_Rng());
                break;
        }
    }

    std::mt19937 _Rng;
};
