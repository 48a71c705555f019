// A thousand uses in one process: each cycle makes an interface object,
// shows the local dialog, runs a preview job that hands in a picture and a
// scan job, saves a preset and deletes it, closes the dialog through its
// Close button (the host's close callback) and destroys the object. The
// network dialog's cycle unfolds the settings panel, sends a profile whose
// job runs through the status window, saves and deletes a preset and closes
// the same way. Every
// NORTW_SOAK_EVERY cycles the process's resources are sampled; each sample
// must stay within a small allowance of the first one, taken after a
// warm-up cycle has loaded what every later use shares.
//
// NORTW_SOAK_CYCLES sets the number of cycles (200 local and 50 network ones
// in the test command; tools/soak.sh runs 1,000 of each);
// NORTW_SOAK_LEAK_BITMAP=1 leaks one bitmap per cycle from this program, so
// a run shows the check failing. ALeakedBitmapOrHeapBlockFailsTheCheck does
// the same, and with a heap block, on a short run every time.
#include <windows.h>
// After <windows.h>, which they need.
#include <psapi.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "harness/answerer.h"
#include "harness/close_wait.h"
#include "harness/counts.h"
#include "harness/harness.h"
#include "harness/robot.h"
#include "nortw_record.h"
#include "resources/resource.h"
#include "sim/sim.h"
#include "status/status_table.h"

namespace {

constexpr DWORD kUserData = 0x50AC;

// --- Sampling -------------------------------------------------------------

struct Sample {
    int nCycle;
    size_t nWindows;   // this thread's, with children
    size_t nGdi;       // probed handle table
    size_t nUser;      // GetGuiResources, or probed where Wine reports 0
    size_t nHandles;   // kernel handles, probed
    size_t nThreads;
    size_t nPrivateKb;
    size_t nHeapBytes;  // in use in every heap of the process
};

// USER objects of this process: windows and menus. Wine's GetGuiResources
// reports 0; its USER handles are small even numbers whose upper word may be
// left 0, so the table can be probed like the GDI one.
size_t CountUserObjects() {
    const DWORD dwReported = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    if (dwReported) return dwReported;
    size_t n = 0;
    const DWORD dwPid = GetCurrentProcessId();
    for (ULONG_PTR i = 0x20; i < 0x10000; i += 2) {
        const HWND hWnd = reinterpret_cast<HWND>(i);
        DWORD dwOwner = 0;
        if (IsWindow(hWnd) && GetWindowThreadProcessId(hWnd, &dwOwner) && dwOwner == dwPid)
            ++n;
        else if (IsMenu(reinterpret_cast<HMENU>(i)))
            ++n;
    }
    return n;
}

// Committed private memory. Wine reports PrivateUsage as 0, so where it does
// the address space is walked instead.
size_t PrivateKb() {
    PROCESS_MEMORY_COUNTERS_EX pmc = {};
    pmc.cb = sizeof pmc;
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc) &&
        pmc.PrivateUsage)
        return pmc.PrivateUsage / 1024;
    size_t nBytes = 0;
    MEMORY_BASIC_INFORMATION mbi = {};
    for (const BYTE* p = nullptr; VirtualQuery(p, &mbi, sizeof mbi) == sizeof mbi;
         p = static_cast<const BYTE*>(mbi.BaseAddress) + mbi.RegionSize) {
        if (mbi.State == MEM_COMMIT && mbi.Type == MEM_PRIVATE) nBytes += mbi.RegionSize;
        if (reinterpret_cast<ULONG_PTR>(mbi.BaseAddress) + mbi.RegionSize < reinterpret_cast<ULONG_PTR>(mbi.BaseAddress))
            break;
    }
    return nBytes / 1024;
}

// Bytes allocated and not freed in the process's heaps. Committed memory
// moves in 64 KB steps and hides a slow leak for hundreds of cycles; this
// sees a single forgotten block.
size_t HeapBytesInUse() {
    HANDLE aHeaps[64];
    const DWORD nHeaps = GetProcessHeaps(64, aHeaps);
    size_t nBytes = 0;
    for (DWORD i = 0; i < nHeaps && i < 64; ++i) {
        if (!HeapLock(aHeaps[i])) continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(aHeaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) nBytes += entry.cbData;
        HeapUnlock(aHeaps[i]);
    }
    return nBytes;
}

Sample Take(int nCycle) {
    harness::PumpPending();
    return {nCycle,
            harness::CountThreadWindows(),
            harness::CountGdiObjects(),
            CountUserObjects(),
            harness::CountKernelHandles(),
            harness::CountProcessThreads(),
            PrivateKb(),
            HeapBytesInUse()};
}

// What a sample may exceed the first one by. Objects the module makes are
// counted exactly: none may stay. Private memory may grow by heap
// fragmentation and the C runtime's and Wine's caches, which settle after
// the first hundred uses; 2 MB is far below what a leaked picture buffer
// per cycle (the preview alone is 1.6 MB) or a leaked dialog would add.
// The bytes in use in the heaps stay exactly flat from the first sample on
// (measured over 1,000 cycles of each dialog); 8 KB leaves room for a cache
// of Wine's that might grow once, while the 704 bytes a network dialog once
// lost with its tool tip's subclassing fail within a dozen cycles.
struct Allowance {
    size_t nWindows = 0, nGdi = 0, nUser = 0, nHandles = 0, nThreads = 0, nPrivateKb = 2048, nHeapBytes = 8192;
};

// The first failing figure, or empty when the sample is within the allowance.
std::string Exceeds(const Sample& first, const Sample& s, const Allowance& a = Allowance()) {
    char sz[160] = "";
    auto over = [&](const char* pszWhat, size_t nFirst, size_t nNow, size_t nAllowed) {
        if (sz[0] || nNow <= nFirst + nAllowed) return;
        snprintf(sz, sizeof sz, "%s at cycle %d: %u, first %u, allowed +%u", pszWhat, s.nCycle,
                 static_cast<unsigned>(nNow), static_cast<unsigned>(nFirst), static_cast<unsigned>(nAllowed));
    };
    over("windows", first.nWindows, s.nWindows, a.nWindows);
    over("GDI objects", first.nGdi, s.nGdi, a.nGdi);
    over("USER objects", first.nUser, s.nUser, a.nUser);
    over("kernel handles", first.nHandles, s.nHandles, a.nHandles);
    over("threads", first.nThreads, s.nThreads, a.nThreads);
    over("private KB", first.nPrivateKb, s.nPrivateKb, a.nPrivateKb);
    over("heap bytes in use", first.nHeapBytes, s.nHeapBytes, a.nHeapBytes);
    return sz;
}

void Print(const Sample& s) {
    printf("[soak] cycle %5d  windows %3u  gdi %4u  user %4u  handles %4u  threads %2u  private %6u KB  heap %8u\n",
           s.nCycle, static_cast<unsigned>(s.nWindows), static_cast<unsigned>(s.nGdi),
           static_cast<unsigned>(s.nUser), static_cast<unsigned>(s.nHandles), static_cast<unsigned>(s.nThreads),
           static_cast<unsigned>(s.nPrivateKb), static_cast<unsigned>(s.nHeapBytes));
    fflush(stdout);
}

int EnvInt(const char* pszName, int nDefault) {
    char sz[32] = "";
    if (!GetEnvironmentVariableA(pszName, sz, sizeof sz)) return nDefault;
    return atoi(sz);
}

enum class Dialog { Local, Network };
// What the test program itself loses each cycle, to show the check failing.
enum class Leak { None, Bitmap, HeapBlock };

class SoakTest : public harness::ModuleTest {
protected:
    void SetUp() override {
        harness::ModuleTest::SetUp();
        ASSERT_TRUE(harness::SkipCloseWait(module().Handle()));
    }
    void TearDown() override {
        for (HBITMAP h : m_leaked) DeleteObject(h);
        for (void* p : m_leakedBlocks) HeapFree(GetProcessHeap(), 0, p);
        harness::ModuleTest::TearDown();
    }

    void Status(CTwainGUI* ui, int nStatus, int nValue = 0) { EXPECT_TRUE(ui->UpdateScanStatus(nStatus, nValue)); }

    // One job as the host runs it after the dialog called its scan callback.
    void Job(CTwainGUI* ui, HWND hDlg, bool bPreview) {
        const size_t nScans = sim::Callbacks().Count(sim::CallbackKind::Scan);
        SendDlgItemMessageW(hDlg, bPreview ? IDC_LOCAL_PREVIEW : IDOK, BM_CLICK, 0, 0);
        ASSERT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), nScans + 1);
        Status(ui, OPENSTATUS);
        Status(ui, WAITING);
        Status(ui, JOBSTART);
        Status(ui, DATAPERCENT, 50);
        Status(ui, DATAPERCENT, 100);
        Status(ui, JOBEND);
        if (bPreview) ui->SetPreviewImage(m_picture.get());
        Status(ui, CLOSESTATUS);
        EXPECT_TRUE(IsWindowEnabled(hDlg));
    }

    // A network job: Send, then the reports a device sends back while the
    // status window shows them.
    void NetJob(CTwainGUI* ui, HWND hDlg) {
        const size_t nScans = sim::Callbacks().Count(sim::CallbackKind::Scan);
        harness::ClickButton(GetDlgItem(hDlg, IDC_NET_SEND));
        ASSERT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), nScans + 1);
        for (const sim::StatusStep& s : sim::NetworkScanSequence()) Status(ui, s.nStatus, s.nValue);
        harness::PumpPending();
        EXPECT_TRUE(IsWindowEnabled(hDlg));
    }

    // Saves a preset under a new name, then deletes it after the question.
    void SaveAndDeletePreset(HWND hDlg, int nPreset, int nSave, int nDelete) {
        const HWND hPreset = GetDlgItem(hDlg, nPreset);
        COMBOBOXINFO info = {};
        info.cbSize = sizeof info;
        GetComboBoxInfo(hPreset, &info);
        SetFocus(info.hwndItem);
        SendMessageW(info.hwndItem, EM_SETSEL, 0, -1);
        SendMessageW(info.hwndItem, WM_CHAR, VK_BACK, 1);
        harness::TypeChars(hPreset, L"Dauerlauf");
        harness::BoxAnswerer boxes;
        boxes.Answer(u8"Löschen der Voreinstellung bestätigen", IDYES);
        harness::ClickButton(GetDlgItem(hDlg, nSave));
        EXPECT_EQ(harness::ComboEntries(hPreset), std::vector<std::wstring>{L"Dauerlauf"});
        harness::ClickButton(GetDlgItem(hDlg, nDelete));
        EXPECT_TRUE(harness::ComboEntries(hPreset).empty());
        EXPECT_EQ(boxes.MessageBoxes().size(), 1u);
    }

    void Cycle(Dialog dialog, Leak leak) {
        // The recorder's list would grow with every cycle.
        sim::Callbacks().events.clear();
        const bool bNetwork = dialog == Dialog::Network;
        harness::HostSession host(sim::TypicalRecord(), bNetwork ? sim::NetworkCore() : sim::TypicalCore(),
                                  kUserData);
        if (bNetwork) host.Settings().pDevice = host.Core().NetworkDevice(0);
        harness::UiInstance ui(module(), bNetwork);
        ASSERT_TRUE(ui);
        host.HandOver(ui.get());
        ui->ShowUI(FALSE, FALSE, nullptr);
        const HWND hDlg = ui->GetWindowHandle();
        ASSERT_TRUE(IsWindow(hDlg));
        harness::PumpPending();

        if (bNetwork) {
            // Unfold the settings panel and fold it again, then send.
            harness::ClickButton(GetDlgItem(hDlg, IDC_NET_MORE));
            harness::ClickButton(GetDlgItem(hDlg, IDC_NET_MORE));
            NetJob(ui.get(), hDlg);
            SaveAndDeletePreset(hDlg, IDC_NET_PRESET, IDC_NET_SAVE, IDC_NET_DELETE);
        } else {
            Job(ui.get(), hDlg, true);
            Job(ui.get(), hDlg, false);
            SaveAndDeletePreset(hDlg, IDC_LOCAL_PRESET, IDC_LOCAL_SAVE, IDC_LOCAL_DELETE);
        }

        // Close: the dialog tells the host, which closes and destroys it.
        const size_t nCloses = sim::Callbacks().Count(sim::CallbackKind::Close);
        SendDlgItemMessageW(hDlg, IDCANCEL, BM_CLICK, 0, 0);
        EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), nCloses + 1);
        ui->CloseDialog();
        ui.reset();
        harness::PumpPending();
        EXPECT_FALSE(IsWindow(hDlg));
        if (leak == Leak::Bitmap) m_leaked.push_back(CreateBitmap(4, 4, 1, 1, nullptr));
        if (leak == Leak::HeapBlock) m_leakedBlocks.push_back(HeapAlloc(GetProcessHeap(), 0, 1024));
    }

    // Runs the cycles, sampling after the warm-up and every nEvery cycles;
    // returns the first figure out of bounds, empty when all stayed flat.
    std::string Soak(Dialog dialog, int nCycles, int nEvery, Leak leak) {
        Cycle(dialog, leak);
        const Sample first = Take(0);
        Print(first);
        std::string strVerdict;
        for (int i = 1; i <= nCycles && !::testing::Test::HasFatalFailure(); ++i) {
            Cycle(dialog, leak);
            if (i % nEvery != 0 && i != nCycles) continue;
            const Sample s = Take(i);
            Print(s);
            if (strVerdict.empty()) strVerdict = Exceeds(first, s);
        }
        return strVerdict;
    }

    sim::PreviewPicture m_picture;
    std::vector<HBITMAP> m_leaked;
    std::vector<void*> m_leakedBlocks;
};

TEST_F(SoakTest, ResourcesStayFlatOverManyCycles) {
    const int nCycles = EnvInt("NORTW_SOAK_CYCLES", 200);
    const int nEvery = EnvInt("NORTW_SOAK_EVERY", 100);
    const Leak leak = EnvInt("NORTW_SOAK_LEAK_BITMAP", 0) ? Leak::Bitmap : Leak::None;
    const std::string strVerdict = Soak(Dialog::Local, nCycles, nEvery, leak);
    EXPECT_EQ(strVerdict, "");
    EXPECT_EQ(harness::ForeignFrees(), 0);
}

TEST_F(SoakTest, NetworkDialogResourcesStayFlatOverManyCycles) {
    const int nCycles = EnvInt("NORTW_SOAK_CYCLES", 50);
    const int nEvery = EnvInt("NORTW_SOAK_EVERY", 25);
    const Leak leak = EnvInt("NORTW_SOAK_LEAK_BITMAP", 0) ? Leak::Bitmap : Leak::None;
    const std::string strVerdict = Soak(Dialog::Network, nCycles, nEvery, leak);
    EXPECT_EQ(strVerdict, "");
    EXPECT_EQ(harness::ForeignFrees(), 0);
}

TEST_F(SoakTest, ALeakedBitmapOrHeapBlockFailsTheCheck) {
    const struct {
        Leak leak;
        const char* pszFigure;
    } cases[] = {{Leak::Bitmap, "GDI objects"}, {Leak::HeapBlock, "heap bytes in use"}};
    for (const auto& c : cases) {
        const std::string strVerdict = Soak(Dialog::Local, 10, 5, c.leak);
        EXPECT_NE(strVerdict.find(c.pszFigure), std::string::npos) << strVerdict;
    }
}

}  // namespace
