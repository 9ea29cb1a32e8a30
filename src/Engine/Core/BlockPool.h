// Small heap blocks kept for reuse: the engine's short-lived objects (tweens and their steps,
// the life records behind weak handles) come and go by the thousand in a match, and a block
// handed back is handed out again to the next object of its size instead of going back to the
// heap. Blocks are sorted by size into classes of 16 bytes up to MaxBlock; larger requests go
// straight to the heap. Each thread keeps its own lists, so taking and giving take no lock; a
// block given back on another thread than the one that took it simply joins that thread's
// lists. A thread keeps at most KeepPerClass blocks of a class and frees its lists as it ends.
#pragma once

#include <cstddef>
#include <new>

namespace Engine {

class BlockPool {
public:
    static constexpr std::size_t MaxBlock = 512;
    static constexpr std::size_t KeepPerClass = 4096;

    // A block of at least `size` bytes, aligned for any ordinary type.
    static void* Take(std::size_t size);
    // Back to the pool; `size` is the size it was taken with.
    static void Give(void* block, std::size_t size) noexcept;
    // Blocks this thread keeps for reuse now (tests).
    static std::size_t KeptOnThisThread();
};

// An allocator over BlockPool, for std::allocate_shared and the standard containers.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {} // NOLINT: rebinding is implicit
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        if (n > MaxCount()) throw std::bad_array_new_length();
        return static_cast<T*>(BlockPool::Take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { BlockPool::Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }

private:
    static constexpr std::size_t MaxCount() { return static_cast<std::size_t>(-1) / sizeof(T); }
};

} // namespace Engine
