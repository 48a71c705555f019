#include "remembered.h"

#include <windows.h>

#include <math.h>

namespace norvela {

const char kRememberedKey[] = "SOFTWARE\\Norvane\\Vela Series\\Scan\\NorVela\\Devices";

namespace {

class Key {
public:
    ~Key() { if (m_h) RegCloseKey(m_h); }
    HKEY* put() { return &m_h; }
    HKEY get() const { return m_h; }

private:
    HKEY m_h = nullptr;
};

// A device's name as one key name: backslashes would make it a path.
std::string KeyPath(const std::string& strDevice) {
    std::string name = strDevice.empty() ? "Scanner" : strDevice;
    for (char& c : name)
        if (c == '\\') c = '/';
    return std::string(kRememberedKey) + "\\" + name;
}

bool ReadInt(HKEY h, const char* pszName, int32_t* pValue) {
    DWORD type = 0, v = 0, size = sizeof v;
    if (RegQueryValueExA(h, pszName, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof v)
        return false;
    *pValue = static_cast<int32_t>(v);
    return true;
}

void WriteInt(HKEY h, const char* pszName, int32_t nValue) {
    const DWORD v = static_cast<DWORD>(nValue);
    RegSetValueExA(h, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
}

// Frames are kept in thousandths of an inch.
int32_t Mils(double dInches) { return static_cast<int32_t>(floor(dInches * 1000 + 0.5)); }

}  // namespace

bool LoadRemembered(const std::string& strDevice, Settings* p) {
    Key key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath(strDevice).c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return false;
    int32_t v = 0;
    if (ReadInt(key.get(), "PixelType", &v)) p->nPixelType = static_cast<TW_UINT16>(v);
    if (ReadInt(key.get(), "Resolution", &v)) p->dResolution = p->dYResolution = v;
    if (ReadInt(key.get(), "Brightness", &v)) p->nBrightness = v;
    if (ReadInt(key.get(), "Contrast", &v)) p->nContrast = v;
    if (ReadInt(key.get(), "Feeder", &v)) p->bFeeder = v != 0;
    if (ReadInt(key.get(), "Duplex", &v)) p->bDuplex = v != 0;
    if (ReadInt(key.get(), "PaperSize", &v)) p->nPaperSize = static_cast<TW_UINT16>(v);
    int32_t l = 0, t = 0, r = 0, b = 0;
    if (ReadInt(key.get(), "FrameLeft", &l) && ReadInt(key.get(), "FrameTop", &t) && ReadInt(key.get(), "FrameRight", &r) &&
        ReadInt(key.get(), "FrameBottom", &b))
        p->frame = Frame{l / 1000.0, t / 1000.0, r / 1000.0, b / 1000.0};
    return true;
}

void SaveRemembered(const std::string& strDevice, const Settings& s) {
    Key key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, KeyPath(strDevice).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.put(),
                        nullptr) != ERROR_SUCCESS)
        return;
    WriteInt(key.get(), "PixelType", s.nPixelType);
    WriteInt(key.get(), "Resolution", static_cast<int32_t>(floor(s.dResolution + 0.5)));
    WriteInt(key.get(), "Brightness", s.nBrightness);
    WriteInt(key.get(), "Contrast", s.nContrast);
    WriteInt(key.get(), "Feeder", s.bFeeder);
    WriteInt(key.get(), "Duplex", s.bDuplex);
    WriteInt(key.get(), "PaperSize", s.nPaperSize);
    WriteInt(key.get(), "FrameLeft", Mils(s.frame.dLeft));
    WriteInt(key.get(), "FrameTop", Mils(s.frame.dTop));
    WriteInt(key.get(), "FrameRight", Mils(s.frame.dRight));
    WriteInt(key.get(), "FrameBottom", Mils(s.frame.dBottom));
}

}  // namespace norvela
