// NorVela.ds loaded straight from its file and called as a TWAIN 2 source
// manager would: a manager of the test's own that records the messages the
// source sends (and can answer them from inside, as an application's
// callback does), and helpers that build containers byte by byte.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <vector>

#include "protocol.h"
#include "source_keys.h"

namespace twdirect {

struct Manager {
    std::vector<TW_UINT16> messages;
    // Runs inside the source's call of DSM_Entry, before it returns.
    std::function<void(TW_UINT16 nMsg)> onMessage;
};
inline Manager g_manager;

inline TW_UINT16 TW_CALLINGSTYLE ManagerEntry(TW_IDENTITY*, TW_IDENTITY*, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                                              TW_MEMREF) {
    if (dg != DG_CONTROL || dat != DAT_NULL) return TWRC_FAILURE;
    g_manager.messages.push_back(msg);
    if (g_manager.onMessage) g_manager.onMessage(msg);
    return TWRC_SUCCESS;
}
inline TW_HANDLE TW_CALLINGSTYLE ManagerAlloc(TW_UINT32 n) { return GlobalAlloc(GHND, n); }
inline void TW_CALLINGSTYLE ManagerFree(TW_HANDLE h) { GlobalFree(h); }
inline TW_MEMREF TW_CALLINGSTYLE ManagerLock(TW_HANDLE h) { return GlobalLock(h); }
inline void TW_CALLINGSTYLE ManagerUnlock(TW_HANDLE h) { GlobalUnlock(h); }

// Bytes of a container as an application lays them out.
inline std::vector<uint8_t> OneValue(TW_UINT16 nType, uint32_t nRaw) {
    std::vector<uint8_t> b(6, 0);
    memcpy(b.data(), &nType, 2);
    memcpy(b.data() + 2, &nRaw, 4);
    return b;
}
inline uint32_t Fix32Raw(double d) {
    const TW_FIX32 f = ToFix32(d);
    uint32_t raw;
    memcpy(&raw, &f, 4);
    return raw;
}
inline std::vector<uint8_t> Enumeration(TW_UINT16 nType, uint32_t nCount, uint32_t nCurrent,
                                        const std::vector<uint32_t>& items, size_t nSpare = 0) {
    size_t size = nType == TWTY_FRAME ? 16 : nType == TWTY_FIX32 || nType == TWTY_INT32 || nType == TWTY_UINT32 ? 4
                                                : nType == TWTY_INT8 || nType == TWTY_UINT8                     ? 1
                                                                                                                : 2;
    std::vector<uint8_t> b(14 + items.size() * size + nSpare, 0);
    memcpy(b.data(), &nType, 2);
    memcpy(b.data() + 2, &nCount, 4);
    memcpy(b.data() + 6, &nCurrent, 4);
    for (size_t i = 0; i < items.size(); ++i) memcpy(b.data() + 14 + i * size, &items[i], size < 4 ? size : 4);
    return b;
}
inline std::vector<uint8_t> Range(TW_UINT16 nType, uint32_t nMin, uint32_t nMax, uint32_t nStep, uint32_t nCurrent) {
    std::vector<uint8_t> b(22, 0);
    memcpy(b.data(), &nType, 2);
    const uint32_t v[5] = {nMin, nMax, nStep, nMin, nCurrent};
    memcpy(b.data() + 2, v, sizeof v);
    return b;
}

// The settings the source remembers between sessions, forgotten so that
// each test starts from the defaults.
inline void ForgetRemembered() { RegDeleteTreeA(HKEY_CURRENT_USER, norvela::kSourceKey); }

class DirectSource : public ::testing::Test {
protected:
    void SetUp() override {
        ForgetRemembered();
        g_manager = Manager();
        Load();
    }
    void TearDown() override {
        g_manager.onMessage = nullptr;
        if (m_hDs) FreeLibrary(m_hDs);
    }
    void Load() {
        m_hDs = LoadLibraryA("NorVela.ds");
        ASSERT_NE(m_hDs, nullptr);
        m_pfn = reinterpret_cast<DSENTRYPROC>(reinterpret_cast<void*>(GetProcAddress(m_hDs, "DS_Entry")));
        ASSERT_NE(m_pfn, nullptr);
        strcpy(m_app.ProductName, "Hostile Caller");
        m_app.SupportedGroups = DG_CONTROL | DG_IMAGE | DF_APP2 | DF_DSM2;
    }
    TW_UINT16 Call(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF p) { return m_pfn(&m_app, dg, dat, msg, p); }
    TW_UINT16 Condition() {
        TW_STATUS s{};
        Call(DG_CONTROL, DAT_STATUS, MSG_GET, &s);
        return s.ConditionCode;
    }
    // Opens the session with the test's manager.
    void Open() {
        TW_ENTRYPOINT ep{sizeof(TW_ENTRYPOINT), reinterpret_cast<void*>(&ManagerEntry),
                         reinterpret_cast<void*>(&ManagerAlloc), reinterpret_cast<void*>(&ManagerFree),
                         reinterpret_cast<void*>(&ManagerLock), reinterpret_cast<void*>(&ManagerUnlock)};
        ASSERT_EQ(Call(DG_CONTROL, DAT_ENTRYPOINT, MSG_SET, &ep), TWRC_SUCCESS);
        ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &m_self), TWRC_SUCCESS);
    }
    TW_UINT16 Close() { return Call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &m_self); }
    // MSG_SET with the container's bytes in a handle of exactly their size.
    TW_UINT16 SetBytes(TW_UINT16 nCap, TW_UINT16 nConType, const std::vector<uint8_t>& bytes) {
        HGLOBAL h = GlobalAlloc(GHND, bytes.size());
        memcpy(GlobalLock(h), bytes.data(), bytes.size());
        GlobalUnlock(h);
        TW_CAPABILITY cap{nCap, nConType, h};
        const TW_UINT16 rc = Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
        GlobalFree(h);
        return rc;
    }
    TW_UINT16 SetOne(TW_UINT16 nCap, TW_UINT16 nType, uint32_t nRaw) {
        return SetBytes(nCap, TWON_ONEVALUE, OneValue(nType, nRaw));
    }
    // The current value of a one-value answer as a number.
    double Current(TW_UINT16 nCap) {
        TW_CAPABILITY cap{nCap, TWON_DONTCARE16, nullptr};
        if (Call(DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, &cap) != TWRC_SUCCESS) return -9999;
        const auto* p = static_cast<const uint8_t*>(GlobalLock(cap.hContainer));
        TW_UINT16 type;
        memcpy(&type, p, 2);
        double v = 0;
        if (type == TWTY_FIX32) {
            TW_FIX32 f;
            memcpy(&f, p + 2, 4);
            v = FromFix32(f);
        } else if (type == TWTY_INT16) {
            int16_t x;
            memcpy(&x, p + 2, 2);
            v = x;
        } else {
            uint16_t x;
            memcpy(&x, p + 2, 2);
            v = x;
        }
        GlobalUnlock(cap.hContainer);
        GlobalFree(cap.hContainer);
        return v;
    }
    // Runs the loop as an application does, handing each message to the
    // source first, until done() or the time is up.
    bool PumpUntil(const std::function<bool()>& done, DWORD dwMs = 5000) {
        const DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > dwMs) return false;
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TW_EVENT ev{&msg, MSG_NULL};
                const bool enabled = m_hDs && m_pfn;
                if (!enabled || Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev) != TWRC_DSEVENT) {
                    TranslateMessage(&msg);
                    DispatchMessageA(&msg);
                }
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return true;
    }
    bool Heard(TW_UINT16 nMsg) const {
        for (TW_UINT16 m : g_manager.messages)
            if (m == nMsg) return true;
        return false;
    }

    HMODULE m_hDs = nullptr;
    DSENTRYPROC m_pfn = nullptr;
    TW_IDENTITY m_app{};
    TW_IDENTITY m_self{};
};

// Windows and GDI objects of the process: what a repeated session may leak.
inline std::vector<DWORD> UserAndGdiObjects() {
    return {GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)};
}

}  // namespace twdirect
