// The main thread's queues of postponed calls.
// CallDeferred: one first-in first-out queue run at the end of the current frame on the main
// thread; safe to post from any thread (worker tasks send their results home this way).
// Calls posted while the queue runs are run in the same pass, after those already queued.
// CallNextFrame: run at the start of the next frame's process step, in posting order.
// After Shutdown() (the tree is gone) posted calls are dropped.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace Engine {

// A postponed call: anything callable with no arguments, kept inside the queue's own storage
// when its captures are small (the usual weak handle and a number or two), so that posting it
// allocates nothing; larger ones are kept on the heap. Move-only; an empty function or a null
// pointer makes an empty call, which the queues ignore.
class DeferredCall {
public:
    static constexpr std::size_t InlineSize = 48;

    DeferredCall() noexcept = default;
    DeferredCall(std::nullptr_t) noexcept {} // NOLINT: reads like a null function
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, DeferredCall> && std::is_invocable_v<D&>>>
    DeferredCall(F&& f) { // NOLINT: implicit on purpose, lambdas are passed as they are
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsFunction<D>::value) {
            if (!f) return;
        }
        if constexpr (sizeof(D) <= InlineSize && alignof(D) <= alignof(std::max_align_t) &&
                      std::is_nothrow_move_constructible_v<D>) {
            ::new (static_cast<void*>(_Inline)) D(std::forward<F>(f));
            _Ops = &InlineOps<D>;
        } else {
            *reinterpret_cast<D**>(_Inline) = new D(std::forward<F>(f));
            _Ops = &HeapOps<D>;
        }
    }
    DeferredCall(DeferredCall&& other) noexcept { MoveFrom(other); }
    DeferredCall& operator=(DeferredCall&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    DeferredCall& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    DeferredCall(const DeferredCall&) = delete;
    DeferredCall& operator=(const DeferredCall&) = delete;
    ~DeferredCall() { Reset(); }

    explicit operator bool() const noexcept { return _Ops != nullptr; }
    void operator()() { _Ops->call(_Inline); }

private:
    template <class T>
    struct IsFunction : std::false_type {};
    template <class R, class... A>
    struct IsFunction<std::function<R(A...)>> : std::true_type {};

    struct Ops {
        void (*call)(void* storage);
        // Moves the callable from `from` into the empty `to` and ends it in `from`.
        void (*move)(void* from, void* to) noexcept;
        void (*destroy)(void* storage) noexcept;
    };
    template <class D>
    static constexpr Ops InlineOps{
        [](void* s) { std::invoke(*static_cast<D*>(s)); },
        [](void* from, void* to) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* s) noexcept { static_cast<D*>(s)->~D(); },
    };
    template <class D>
    static constexpr Ops HeapOps{
        [](void* s) { std::invoke(**static_cast<D**>(s)); },
        [](void* from, void* to) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); },
        [](void* s) noexcept { delete *static_cast<D**>(s); },
    };

    void Reset() noexcept {
        if (_Ops) _Ops->destroy(_Inline);
        _Ops = nullptr;
    }
    void MoveFrom(DeferredCall& other) noexcept {
        if (!other._Ops) return;
        other._Ops->move(other._Inline, _Inline);
        _Ops = other._Ops;
        other._Ops = nullptr;
    }

    alignas(std::max_align_t) unsigned char _Inline[InlineSize];
    const Ops* _Ops = nullptr;
};

void CallDeferred(DeferredCall call);
void CallNextFrame(DeferredCall call);

namespace Deferred {
// Run by the scene tree; tests may call them directly.
void FlushDeferred();
void FlushNextFrame();
std::size_t PendingCount();
// Room the two queues hold now (an emptied queue keeps at most 1,024 calls' room).
std::size_t QueueCapacity();
// Stops accepting calls and drops those pending (shutdown); Restart() accepts again.
void Shutdown();
void Restart();
} // namespace Deferred

} // namespace Engine
