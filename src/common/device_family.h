// Device families as a network device reports them (GetDeviceFamily). The
// PRISM family has its own naming rules and status layout.
#pragma once

namespace nortw {

constexpr int kPrismFamily = 1;

}  // namespace nortw
