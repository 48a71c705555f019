// Who the source is: the identity the source manager lists and applications
// open. Stable across builds but for the version.
#pragma once

#include "protocol.h"

namespace norvela {

constexpr char kManufacturer[] = "Norvane";
constexpr char kProductFamily[] = "Vela Series";
constexpr char kProductName[] = "Norvane Vela Series";

// The identity with Id 0; the source manager assigns the Id.
TW_IDENTITY SourceIdentity();

}  // namespace norvela
