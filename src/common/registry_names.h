// Registry names shared by the log, the presets and the network dialog.
#pragma once

namespace nortw {

// Below "SOFTWARE" under HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.
inline constexpr char kRegistryProduct[] = "Norvane\\Vela Series\\Scan\\TWAIN";

}  // namespace nortw
