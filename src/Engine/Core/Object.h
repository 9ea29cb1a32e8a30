// Base of every engine object that can be referred to weakly: a process-unique 64-bit
// instance id (never reused) and a life token that weak handles and signal connections watch.
// Objects are compared by id, never by address.
#pragma once

#include <cstdint>
#include <memory>

namespace Engine {

class Object;

struct ObjectLife {
    Object* object = nullptr;
    std::uint64_t id = 0;
    bool alive = true;
    bool queuedForDeletion = false;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t GetInstanceId() const { return _Life->id; }
    const std::shared_ptr<ObjectLife>& GetLife() const { return _Life; }
    bool IsQueuedForDeletion() const { return _Life->queuedForDeletion; }

protected:
    void MarkQueuedForDeletion() { _Life->queuedForDeletion = true; }
    void ClearQueuedForDeletion() { _Life->queuedForDeletion = false; }

private:
    std::shared_ptr<ObjectLife> _Life;
};

// A weak handle: tells whether the object still lives, and whether it is queued for freeing.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object) : _Ptr(object) { // NOLINT: implicit on purpose, handles read like pointers
        if (object) {
            _Life = object->GetLife();
            _Id = object->GetInstanceId();
        }
    }
    bool IsValid() const {
        const auto life = _Life.lock();
        return life && life->alive;
    }
    // Valid and not queued for freeing: the usual "may I still use it" test.
    bool IsUsable() const {
        const auto life = _Life.lock();
        return life && life->alive && !life->queuedForDeletion;
    }
    bool IsQueuedForDeletion() const {
        const auto life = _Life.lock();
        return life && life->queuedForDeletion;
    }
    T* Get() const { return IsValid() ? _Ptr : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return IsValid(); }
    std::uint64_t Id() const { return _Id; }
    void Reset() { *this = WeakRef(); }
    bool operator==(const WeakRef& o) const { return _Id == o._Id; }

private:
    std::weak_ptr<ObjectLife> _Life;
    T* _Ptr = nullptr;
    std::uint64_t _Id = 0;
};

} // namespace Engine
