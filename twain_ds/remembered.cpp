/*
 * Keeps a device's settings as DWORD values in its key under HKEY_CURRENT_USER. LoadRemembered
 * lays what it finds over a Settings the caller has already filled; SaveRemembered writes the
 * whole set, or returns without a word when the key cannot be created. The two must agree on value
 * names and units, above all on the frame, which is stored in thousandths of an inch.
 */
#include "remembered.h"

#include <windows.h>

#include <math.h>

#include "source_keys.h"
#include "win/registry_key.h"

namespace norvela {

namespace {

using nortw::win::RegistryKey;

bool ReadInt(const RegistryKey& key, const char* pszName, int32_t* pValue) {
    const std::optional<uint32_t> v = StoredDword(key, pszName);
    if (!v) return false;
    *pValue = static_cast<int32_t>(*v);
    return true;
}

// The sign survives the unsigned store: -250 is written as 0xFFFFFF06, and the cast in ReadInt
// brings -250 back.
void WriteInt(const RegistryKey& key, const char* pszName, int32_t nValue) {
    key.WriteDword(pszName, static_cast<DWORD>(nValue));
}

// Frames are kept in thousandths of an inch.
int32_t Mils(double dInches) { return static_cast<int32_t>(floor(dInches * 1000 + 0.5)); }

}  // namespace

bool LoadRemembered(const std::string& strDevice, Settings* p) {
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, DeviceKeyPath(strDevice)) != ERROR_SUCCESS) return false;
    int32_t v = 0;
    if (ReadInt(key, "PixelType", &v)) p->nPixelType = static_cast<TW_UINT16>(v);
    // One value fills both axes, since SaveRemembered writes dResolution alone, rounded: 299.6
    // comes back as 300.
    if (ReadInt(key, "Resolution", &v)) p->dResolution = p->dYResolution = v;
    if (ReadInt(key, "Brightness", &v)) p->nBrightness = v;
    if (ReadInt(key, "Contrast", &v)) p->nContrast = v;
    if (ReadInt(key, "Feeder", &v)) p->bFeeder = v != 0;
    if (ReadInt(key, "Duplex", &v)) p->bDuplex = v != 0;
    if (ReadInt(key, "PaperSize", &v)) p->nPaperSize = static_cast<TW_UINT16>(v);
    int32_t l = 0, t = 0, r = 0, b = 0;
    // The frame is replaced only when all four edges are there, so stored and current edges never
    // mix. An edge of 8.5 inches is stored as 8500.
    if (ReadInt(key, "FrameLeft", &l) && ReadInt(key, "FrameTop", &t) && ReadInt(key, "FrameRight", &r) &&
        ReadInt(key, "FrameBottom", &b))
        p->frame = Frame{l / 1000.0, t / 1000.0, r / 1000.0, b / 1000.0};
    return true;
}

void SaveRemembered(const std::string& strDevice, const Settings& s) {
    RegistryKey key;
    if (key.Create(HKEY_CURRENT_USER, DeviceKeyPath(strDevice), KEY_WRITE) != ERROR_SUCCESS) return;
    WriteInt(key, "PixelType", s.nPixelType);
    WriteInt(key, "Resolution", static_cast<int32_t>(floor(s.dResolution + 0.5)));
    WriteInt(key, "Brightness", s.nBrightness);
    WriteInt(key, "Contrast", s.nContrast);
    WriteInt(key, "Feeder", s.bFeeder);
    WriteInt(key, "Duplex", s.bDuplex);
    WriteInt(key, "PaperSize", s.nPaperSize);
    WriteInt(key, "FrameLeft", Mils(s.frame.dLeft));
    WriteInt(key, "FrameTop", Mils(s.frame.dTop));
    WriteInt(key, "FrameRight", Mils(s.frame.dRight));
    WriteInt(key, "FrameBottom", Mils(s.frame.dBottom));
}

}  // namespace norvela
