// The host's string manager and the few string operations a host performs on
// the record's preset name. Buffers come from the host's heap; every call of
// a manager slot is counted so tests can see who allocated and freed what.
#pragma once

#include <string>

#include "nortw_record.h"

namespace sim {

class HostStringMgr final : public IAtlStringMgr {
public:
    // The manager of the simulated host.
    static HostStringMgr& Instance();

    CStringData* NORTW_THISCALL Allocate(int nAllocLength, int nCharSize) override;
    void NORTW_THISCALL Free(CStringData* pData) override;
    CStringData* NORTW_THISCALL Reallocate(CStringData* pData, int nAllocLength, int nCharSize) override;
    CStringData* NORTW_THISCALL GetNilString() override;
    IAtlStringMgr* NORTW_THISCALL Clone() override;

    // The host's own buffer handling, not counted as calls.
    CStringData* NewData(int nAllocLength);
    void FreeData(CStringData* pData);

    // Calls through the manager's slots, the module's and the host's alike;
    // compare two snapshots around the calls of interest.
    struct Counts {
        long nAllocate = 0, nFree = 0, nReallocate = 0, nGetNil = 0, nClone = 0;
        // Calls whose data did not belong to this manager, or freed nil data.
        long nForeign = 0;
    };
    Counts Calls() const { return m_calls; }
    void ResetCalls() { m_calls = Counts(); }
    CStringData* Nil() { return &m_nil.data; }
    // Makes the next Allocate or Reallocate fail.
    void FailNext(bool bFail) { m_bFailNext = bFail; }

private:
    HostStringMgr();

    struct {
        CStringData data;
        char chars[4];
    } m_nil;
    Counts m_calls;
    bool m_bFailNext = false;
};

// A CString of the host: the pointer to its characters.
namespace hoststr {

// Empty string (the manager's nil data).
char* Empty();
// A new string with its own buffer of at least nAllocLength characters.
char* Make(const char* pszText, int nAllocLength = -1);
// Another CString sharing the buffer (reference count + 1).
char* Share(char* psz);
// Drops one reference; frees through the buffer's own manager at zero.
void Release(char*& psz);
// GetBuffer without ReleaseBuffer: the buffer is locked (count -1).
void Lock(char* psz);
void Unlock(char* psz);
CStringData* Data(const char* psz);
std::string Text(const char* psz);

}  // namespace hoststr
}  // namespace sim
