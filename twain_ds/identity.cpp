/*
 * Fills in the fixed identity record under which the source presents itself, starting from zeroed
 * memory so that Id stays 0.
 */
#include "identity.h"

#include <string.h>

namespace norvela {
namespace {

// Cuts text longer than N - 1 characters and terminates it, which strncpy alone does not do for
// long input.
template <size_t N>
void Put(char (&dst)[N], const char* psz) {
    strncpy(dst, psz, N - 1);
    dst[N - 1] = '\0';
}

}  // namespace

TW_IDENTITY SourceIdentity() {
    TW_IDENTITY id;
    memset(&id, 0, sizeof id);
    id.Version.MajorNum = 1;
    id.Version.MinorNum = 0;
    id.Version.Language = TWLG_GERMAN;
    id.Version.Country = TWCY_GERMANY;
    Put(id.Version.Info, "1.0");
    id.ProtocolMajor = kTwainProtocolMajor;
    id.ProtocolMinor = kTwainProtocolMinor;
    id.SupportedGroups = DG_CONTROL | DG_IMAGE | DF_DS2;
    Put(id.Manufacturer, kManufacturer);
    Put(id.ProductFamily, kProductFamily);
    Put(id.ProductName, kProductName);
    return id;
}

}  // namespace norvela
