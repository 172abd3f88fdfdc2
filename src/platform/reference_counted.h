// Reference counting of the objects the platform and the engine hand out (drawing
// surfaces, frames, mesh builders, devices, ...): one count per object, and the release of
// a held reference together with the clearing of the pointer that held it.
#pragma once

#include "platform/types.h"

namespace platform {

// The AddRef and Release of `Object`, which derives from ReferenceCounted<Object>. An
// object starts with the one reference its maker hands out; Release drops one and deletes
// the object when none is left. Not virtual: Release deletes it as the `Object` it is, so
// an `Object` whose destructor is private names ReferenceCounted<Object> a friend.
template <class Object>
class ReferenceCounted {
public:
    // The count after the call.
    ULONG AddRef() { return ++references; }
    // The count after the call; 0 means the object is gone.
    ULONG Release() {
        const ULONG left = --references;
        if (left == 0)
            delete static_cast<Object*>(this);
        return left;
    }

protected:
    ReferenceCounted() = default;
    ~ReferenceCounted() = default;
    ReferenceCounted(const ReferenceCounted&) = delete;
    ReferenceCounted& operator=(const ReferenceCounted&) = delete;

private:
    ULONG references = 1;
};

// Drops the reference `held` owns, if any, and leaves it null, so that no later release
// can drop it twice.
template <class Object>
void releaseAndClear(Object*& held) {
    if (held == nullptr)
        return;
    Object* const object = held;
    held = nullptr;
    object->Release();
}

} // namespace platform
