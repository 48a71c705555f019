// A fixed number of slots for objects kept alive until a modal loop has
// returned. Nothing here allocates or throws: it is used from destructors and
// from the paths that tear windows down.
#pragma once

#include <stddef.h>

namespace nortw {

template <class T, size_t N>
class FixedSlots {
public:
    // False when every slot is taken; the caller then keeps the object
    // alive (a leak) rather than delete it under its loop.
    bool Add(T* p) noexcept {
        for (T*& slot : m_slots)
            if (!slot) {
                slot = p;
                return true;
            }
        return false;
    }
    // Empties every slot whose object pred(T*) names, then calls done(T*)
    // on it. The slot is free before done runs, so done may add again.
    template <class Pred, class Done>
    void TakeIf(Pred&& pred, Done&& done) noexcept {
        for (T*& slot : m_slots)
            if (slot && pred(slot)) {
                T* p = slot;
                slot = nullptr;
                done(p);
            }
    }
    size_t Count() const noexcept {
        size_t n = 0;
        for (T* slot : m_slots) n += slot != nullptr;
        return n;
    }

private:
    T* m_slots[N] = {};
};

}  // namespace nortw
