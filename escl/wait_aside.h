// Network work for a caller on a window's thread that must have its answer
// before it returns (opening the source, the device search's choice): the
// work runs on a thread of its own while the caller's windows keep being
// painted. Nothing else is dispatched meanwhile, so no input reaches a
// window that is in the middle of a call.
#pragma once

#include <functional>

namespace escl {

// Runs work to its end (it must bound its own time) and returns after it.
// False only when no thread could be made; then the work ran here.
bool RunAside(const std::function<void()>& work);

}  // namespace escl
