#include "Engine/Core/BlockPool.h"

#include <cstdint>

namespace Engine {

namespace {
constexpr std::size_t Granule = 16;
constexpr std::size_t Classes = BlockPool::MaxBlock / Granule;

struct FreeBlock {
    FreeBlock* next;
};

// Plain data, so the lists stay readable while the thread's other objects are destroyed (a
// static object freed at exit may still give a block back; after the lists were freed, such a
// block goes to the heap).
struct Lists {
    FreeBlock* head[Classes];
    std::uint32_t count[Classes];
    bool closed;
};
thread_local Lists t_Lists{};

// Frees this thread's lists as it ends.
struct Closer {
    bool armed = false;
    ~Closer() {
        for (std::size_t c = 0; c < Classes; ++c) {
            while (FreeBlock* b = t_Lists.head[c]) {
                t_Lists.head[c] = b->next;
                ::operator delete(b);
            }
            t_Lists.count[c] = 0;
        }
        t_Lists.closed = true;
    }
};
thread_local Closer t_Closer;

std::size_t ClassOf(std::size_t size) { return (size ? size - 1 : 0) / Granule; }
} // namespace

void* BlockPool::Take(std::size_t size) {
    if (size > MaxBlock || t_Lists.closed) return ::operator new(size ? size : 1);
    const std::size_t c = ClassOf(size);
    if (FreeBlock* b = t_Lists.head[c]) {
        t_Lists.head[c] = b->next;
        --t_Lists.count[c];
        return b;
    }
    t_Closer.armed = true; // (touching it registers its destructor for this thread)
    return ::operator new((c + 1) * Granule);
}

void BlockPool::Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > MaxBlock || t_Lists.closed) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = ClassOf(size);
    if (t_Lists.count[c] >= KeepPerClass) {
        ::operator delete(block);
        return;
    }
    t_Closer.armed = true;
    auto* b = static_cast<FreeBlock*>(block);
    b->next = t_Lists.head[c];
    t_Lists.head[c] = b;
    ++t_Lists.count[c];
}

std::size_t BlockPool::KeptOnThisThread() {
    std::size_t n = 0;
    for (std::size_t c = 0; c < Classes; ++c) n += t_Lists.count[c];
    return n;
}

} // namespace Engine
