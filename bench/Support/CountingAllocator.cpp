/*
 * Replaces the program's global operator new and delete with versions built on malloc,
 * aligned_alloc and free, so that heap allocations can be counted without touching the measured
 * code. Both allocation helpers bump a per-thread count while that thread is armed; the count is
 * never reset, so callers subtract an earlier reading.
 */
#include "Support/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

namespace {
thread_local std::uint64_t t_Count = 0;
// A depth rather than a flag, so an inner Disarm leaves an outer Arm counting.
thread_local int t_Armed = 0;

void* Allocate(std::size_t size) {
    if (t_Armed > 0) ++t_Count;
    // malloc(0) may return null, which would be taken for exhausted memory here, so zero bytes
    // become one.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (t_Armed > 0) ++t_Count;
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc expects a multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64 =
    // 128.
    const std::size_t rounded = ((size ? size : 1) + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded)) return p;
    throw std::bad_alloc();
}
} // namespace

namespace CountingAllocator {
void Arm() { ++t_Armed; }
void Disarm() {
    // Stops at zero; a negative depth would swallow the next Arm.
    if (t_Armed > 0) --t_Armed;
}
bool IsArmed() { return t_Armed > 0; }
std::uint64_t Count() { return t_Count; }
double PerIteration(std::uint64_t count, const benchmark::State& state) {
    const auto iterations = state.iterations();
    return iterations > 0 ? static_cast<double>(count) / static_cast<double>(iterations) : 0.0;
}
} // namespace CountingAllocator

// The replaced pairs are malloc and free, which the compiler cannot see match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        // noexcept would turn an escaping bad_alloc into terminate, so failure becomes null.
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// aligned_alloc memory is also released by free, so the alignment is not needed.
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
