// Typed signals. A Signal<Args...> is a member of the object that emits it; receivers connect
// a callable, optionally tied to a receiver Object (the connection dies with the receiver:
// no call ever reaches a freed receiver). Receivers are called in the order they connected.
// Emission is safe against connecting, disconnecting, or destroying the emitter from inside
// a receiver: connections made during an emission are first called by the next emission.
// Flags: OneShot (disconnects itself after its first call), Deferred (the call is queued with
// CallDeferred and shares that queue's order). Extra bound arguments are bound by the lambda.
// A signal keeps the slots of dropped connections for its next ones, and a receiver's method is
// called through a plain function pointer, so connecting a method again after a disconnect (a
// pooled object reconnected at each lease) allocates nothing once the signal has grown.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/Object.h"

namespace Engine {

enum ConnectFlags : unsigned {
    ConnectDefault = 0,
    ConnectOneShot = 1u << 0,
    ConnectDeferred = 1u << 1,
};

namespace detail {
struct SignalStateBase {
    virtual ~SignalStateBase() = default;
    virtual bool DisconnectId(std::uint64_t id) = 0;
    virtual bool HasId(std::uint64_t id) const = 0;
};
std::uint64_t NextConnectionId();
} // namespace detail

// Handle of one connection; outlives the signal safely.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::SignalStateBase> state, std::uint64_t id) : _State(std::move(state)), _Id(id) {}
    bool Disconnect() {
        const auto s = _State.lock();
        return s && s->DisconnectId(_Id);
    }
    bool IsConnected() const {
        const auto s = _State.lock();
        return s && s->HasId(_Id);
    }
    std::uint64_t Id() const { return _Id; }

private:
    std::weak_ptr<detail::SignalStateBase> _State;
    std::uint64_t _Id = 0;
};

template <typename... Args>
class Signal {
public:
    using Function = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() {
        if (!_State) return;
        _State->DisconnectAllSlots();
        // Destroyed by one of its own receivers: the emission under way still walks the state,
        // which it frees when it ends.
        if (_State->emitting > 0) _State->orphaned = std::move(_State);
    }

    Connection Connect(Function fn, unsigned flags = ConnectDefault) { return Add(std::move(fn), nullptr, nullptr, 0, flags); }

    // Tied to a receiver: never called after the receiver is destroyed.
    Connection Connect(const Object* receiver, Function fn, unsigned flags = ConnectDefault) {
        return Add(std::move(fn), receiver, nullptr, 0, flags);
    }

    template <class T, class... MArgs>
    Connection Connect(T* receiver, void (T::*method)(MArgs...), unsigned flags = ConnectDefault) {
        static_assert(sizeof(method) <= MethodKeySize);
        return AddMethod(&MethodThunk<T, void (T::*)(MArgs...)>, receiver, receiver, &method, sizeof(method), flags);
    }

    template <class T, class... MArgs>
    bool Disconnect(T* receiver, void (T::*method)(MArgs...)) {
        if (!_State) return false;
        for (auto& s : _State->slots)
            if (!s->dead && SameMethod(*s, receiver, &method, sizeof(method))) {
                Kill(*s);
                return true;
            }
        return false;
    }
    bool Disconnect(const Connection& c) {
        Connection copy = c;
        return copy.Disconnect();
    }

    template <class T, class... MArgs>
    bool IsConnected(T* receiver, void (T::*method)(MArgs...)) const {
        if (!_State) return false;
        for (auto& s : _State->slots)
            if (!s->dead && SameMethod(*s, receiver, &method, sizeof(method)) && !ReceiverGone(*s)) return true;
        return false;
    }
    bool IsConnected(const Connection& c) const { return c.IsConnected(); }

    // Drops every connection tied to this receiver.
    void DisconnectReceiver(const Object* receiver) {
        if (!_State || !receiver) return;
        for (auto& s : _State->slots)
            if (!s->dead && s->hasReceiver && s->receiverId == receiver->GetInstanceId()) Kill(*s);
    }
    void DisconnectAll() {
        if (_State) _State->DisconnectAllSlots();
    }
    std::size_t GetConnectionCount() const {
        if (!_State) return 0;
        std::size_t n = 0;
        for (auto& s : _State->slots)
            if (!s->dead && !ReceiverGone(*s)) ++n;
        return n;
    }

    // A signal that never had a connection answers here, in the caller: many a signal is
    // emitted often and heard by nobody.
    void Emit(const std::remove_reference_t<Args>&... args) const {
        if (_State) EmitToSlots(args...);
    }

private:
    [[gnu::noinline]] void EmitToSlots(const std::remove_reference_t<Args>&... args) const {
        // No share of the state is taken per emission: an emitter destroyed from inside a
        // receiver hands its state over to the emission (see the destructor).
        State* const state = _State.get();
        ++state->emitting;
        const std::size_t count = state->slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            Slot* slot = state->slots[i].get(); // slots are never erased while emitting
            if (slot->dead) continue;
            if (ReceiverGone(*slot)) {
                Kill(*slot);
                continue;
            }
            // One-shot and deferred connections are rare: their handling stays out of the
            // plain call's way.
            if (slot->flags & (ConnectOneShot | ConnectDeferred)) {
                CallFlagged(*slot, args...);
            } else if (slot->thunk) {
                slot->thunk(slot->target, slot->methodKey, args...);
            } else {
                slot->fn(args...);
            }
        }
        if (--state->emitting > 0) return;
        if (state->needsCompact) state->Compact();
        if (state->orphaned) {
            const std::shared_ptr<State> last = std::move(state->orphaned); // frees the state here
        }
    }

    static constexpr std::size_t MethodKeySize = 32;

    // Calls a receiver's method: the receiver and the method's bytes (the slot's method key).
    using Thunk = void (*)(void* target, const unsigned char* key, Args...);

    template <class T, class M>
    static void MethodThunk(void* target, const unsigned char* key, Args... a) {
        M method;
        std::memcpy(&method, key, sizeof(M));
        (static_cast<T*>(target)->*method)(a...);
    }

    struct Slot {
        std::uint64_t id = 0;
        Function fn;
        // For a receiver's method: called instead of `fn`.
        Thunk thunk = nullptr;
        void* target = nullptr;
        std::weak_ptr<ObjectLife> receiver;
        ObjectLife* receiverLife = nullptr; // valid while `receiver` has not expired
        std::uint64_t receiverId = 0;
        bool hasReceiver = false;
        bool dead = false;
        unsigned flags = 0;
        unsigned char methodKey[MethodKeySize] = {};
        std::size_t methodKeySize = 0;
    };

    struct State final : detail::SignalStateBase {
        std::vector<std::unique_ptr<Slot>> slots;
        // Slots of dropped connections, emptied, for the next connections.
        std::vector<std::unique_ptr<Slot>> spare;
        int emitting = 0;
        bool needsCompact = false;
        // The state of an emitter destroyed while emitting, kept until that emission ends.
        std::shared_ptr<State> orphaned;

        bool DisconnectId(std::uint64_t id) override {
            for (auto& s : slots)
                if (s->id == id && !s->dead) {
                    s->dead = true;
                    needsCompact = true;
                    Compact();
                    return true;
                }
            return false;
        }
        bool HasId(std::uint64_t id) const override {
            for (auto& s : slots)
                if (s->id == id) return !s->dead && !ReceiverGone(*s);
            return false;
        }
        void DisconnectAllSlots() {
            for (auto& s : slots) s->dead = true;
            needsCompact = true;
            Compact();
        }
        void Compact() {
            if (emitting > 0 || !needsCompact) return;
            // Keeps the order of the live slots; the dead ones, emptied (their callables and
            // receiver ties released now), wait in the spare list.
            std::size_t kept = 0;
            for (std::size_t i = 0; i < slots.size(); ++i) {
                if (slots[i]->dead) {
                    Slot& dead = *slots[i];
                    dead.fn = nullptr;
                    dead.receiver.reset();
                    spare.push_back(std::move(slots[i]));
                } else {
                    if (kept != i) slots[kept] = std::move(slots[i]);
                    ++kept;
                }
            }
            slots.resize(kept);
            needsCompact = false;
        }
        std::unique_ptr<Slot> TakeSlot() {
            if (spare.empty()) return std::make_unique<Slot>();
            std::unique_ptr<Slot> slot = std::move(spare.back());
            spare.pop_back();
            *slot = Slot{};
            return slot;
        }
    };

    static bool ReceiverGone(const Slot& s) {
        return s.hasReceiver && (s.receiver.expired() || !s.receiverLife->alive);
    }

    void Kill(Slot& s) const {
        s.dead = true;
        _State->needsCompact = true;
    }

    static bool SameMethod(const Slot& s, const void* receiver, const void* key, std::size_t size) {
        const auto life = s.receiver.lock();
        return s.hasReceiver && life && life->object == receiver && s.methodKeySize == size &&
               std::memcmp(s.methodKey, key, size) == 0;
    }

    // The slot's callable as a function object (for a deferred call, which outlives the slot).
    static Function CallableOf(const Slot& slot) {
        if (!slot.thunk) return slot.fn;
        struct Bound {
            Thunk thunk;
            void* target;
            unsigned char key[MethodKeySize];
        } bound{slot.thunk, slot.target, {}};
        std::memcpy(bound.key, slot.methodKey, MethodKeySize);
        return [bound](Args... a) { bound.thunk(bound.target, bound.key, a...); };
    }

    // A one-shot or deferred slot's call, as Emit makes it.
    [[gnu::noinline]] void CallFlagged(Slot& slot_ref, const std::remove_reference_t<Args>&... args) const {
        Slot* slot = &slot_ref;
        if (slot->flags & ConnectOneShot) Kill(*slot);
        if (slot->flags & ConnectDeferred) {
            CallDeferred([fn = CallableOf(*slot), receiver = slot->receiver, hasReceiver = slot->hasReceiver,
                          values = std::tuple<std::decay_t<Args>...>(args...)]() mutable {
                if (hasReceiver) {
                    const auto life = receiver.lock();
                    if (!life || !life->alive) return;
                }
                std::apply([&](auto&... v) { fn(v...); }, values);
            });
            return;
        }
        if (slot->thunk) {
            if (slot->dead) {
                // one-shot: call from copies, the slot may be reused by a nested connect
                const Thunk thunk = slot->thunk;
                void* target = slot->target;
                unsigned char key[MethodKeySize];
                std::memcpy(key, slot->methodKey, MethodKeySize);
                thunk(target, key, args...);
            } else {
                slot->thunk(slot->target, slot->methodKey, args...);
            }
        } else if (slot->dead) {
            // one-shot: call a copy, the slot may be compacted by a nested emission
            Function fn = slot->fn;
            fn(args...);
        } else {
            slot->fn(args...);
        }
    }

    Connection AddMethod(Thunk thunk, void* target, const Object* receiver, const void* key, std::size_t keySize, unsigned flags) {
        return Add(nullptr, receiver, key, keySize, flags, thunk, target);
    }

    Connection Add(Function fn, const Object* receiver, const void* key, std::size_t keySize, unsigned flags,
                   Thunk thunk = nullptr, void* target = nullptr) {
        if (!fn && !thunk) return {};
        if (!_State) _State = std::make_shared<State>();
        std::unique_ptr<Slot> slot = _State->TakeSlot();
        slot->id = detail::NextConnectionId();
        slot->fn = std::move(fn);
        slot->thunk = thunk;
        slot->target = target;
        slot->flags = flags;
        if (receiver) {
            slot->hasReceiver = true;
            slot->receiver = receiver->GetLife();
            slot->receiverLife = receiver->GetLife().get();
            slot->receiverId = receiver->GetInstanceId();
        }
        if (key) {
            std::memcpy(slot->methodKey, key, keySize);
            slot->methodKeySize = keySize;
        }
        const std::uint64_t id = slot->id;
        _State->slots.push_back(std::move(slot));
        return Connection(std::weak_ptr<detail::SignalStateBase>(_State), id);
    }

    mutable std::shared_ptr<State> _State;
};

} // namespace Engine
