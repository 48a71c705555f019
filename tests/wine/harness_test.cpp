// The test harness and the simulated data source checked on their own, so a
// failing module test never hides a broken tool.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "sim/sim.h"

namespace {

using harness::BoxAnswerer;

TEST(Answerer, RecordsAndAnswersMessageBoxes) {
    BoxAnswerer answerer;
    answerer.Answer("Weiter?", IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, L"Möchten Sie weiter?", L"Frage", MB_YESNO), IDNO);
    // Matching on the caption; the text is the box's own, umlauts intact.
    answerer.Answer("Fehler", IDOK);
    EXPECT_EQ(MessageBoxW(nullptr, L"Gerät ist nicht online", L"Fehler", MB_OK), IDOK);
    // A box nobody expected is closed rather than left to hang the test.
    EXPECT_EQ(MessageBoxA(nullptr, "unexpected", "other", MB_YESNO), IDNO);

    const auto boxes = answerer.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u + 1u);
    EXPECT_EQ(boxes[0].strCaption, "Frage");
    EXPECT_EQ(boxes[0].strText, "Möchten Sie weiter?");
    EXPECT_EQ(boxes[1].strText, "Gerät ist nicht online");
    EXPECT_EQ(boxes[1].nAnswer, IDOK);
    EXPECT_FALSE(boxes[1].bByDefault);
    EXPECT_TRUE(boxes[2].bByDefault);
    EXPECT_EQ(answerer.Count("online"), 1u);
}

TEST(Answerer, HandlerSeesTheDialogBeforeAnswering) {
    BoxAnswerer answerer;
    std::string seen;
    answerer.Handle("Titel", [&](HWND h, const harness::SeenBox& b) {
        seen = b.strText;
        PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(MessageBoxA(nullptr, "Text", "Titel", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(seen, "Text");
}

class IsolationTest : public harness::HostTest {};

TEST_F(IsolationTest, RegistryAndTempFolderArePrivate) {
    ASSERT_TRUE(harness::RegWriteDword(HKEY_LOCAL_MACHINE, harness::kProductKey, "Probe", 7));
    DWORD v = 0;
    EXPECT_TRUE(harness::RegReadDword(HKEY_LOCAL_MACHINE, harness::kProductKey, "Probe", &v));
    EXPECT_EQ(v, 7u);
    harness::ResetModuleKeys();
    EXPECT_FALSE(harness::RegKeyExists(HKEY_LOCAL_MACHINE, harness::kVendorKey));

    char szTemp[MAX_PATH];
    GetTempPathA(sizeof szTemp, szTemp);
    EXPECT_EQ(std::string(szTemp), harness::TempDir());
    EXPECT_NE(harness::TempDir().find("nortw-" + std::to_string(GetCurrentProcessId())), std::string::npos);
}

TEST(Sim, HostListsLiveOnTheHostHeap) {
    sim::HostHeap& heap = sim::HostHeap::Instance();
    const size_t before = heap.LiveBlocks();
    {
        sim::HostRecord rec;
        EXPECT_TRUE(heap.Owns(rec->lstResolutions.pHead));
        EXPECT_TRUE(heap.Owns(rec->lstResolutions.pHead->pNext));
        EXPECT_EQ(sim::ListValues(rec->lstBitDepths), (std::vector<uint16_t>{1, 8, 24}));
        EXPECT_EQ(rec->lstResolutions.nSize, 8u);
        EXPECT_TRUE(heap.Validate());
    }
    EXPECT_EQ(heap.LiveBlocks(), before);
    EXPECT_EQ(heap.BadFrees(), 0);
}

TEST(Sim, EnumerationFillsAndReleasesWithTheHostsAllocator) {
    sim::SimCore core(sim::TypicalCore());
    NorList<ScannerEntry> list{};
    NorListNode<ScannerEntry> sentinel;  // the caller's own sentinel
    sentinel.pNext = sentinel.pPrev = &sentinel;
    list.pHead = &sentinel;
    EXPECT_TRUE(core.EnumScanners(&list, 0));
    ASSERT_EQ(list.nSize, 2u);
    EXPECT_STREQ(list.pHead->pNext->value.szName, "Vela 2400");
    EXPECT_EQ(core.LiveEntries(), 2);
    core.ReleaseScannerList(&list);
    EXPECT_EQ(list.nSize, 0u);
    EXPECT_EQ(list.pHead->pNext, list.pHead);
    EXPECT_EQ(core.LiveEntries(), 0);
    EXPECT_EQ(core.Violations(), 0u);

    ScanDevice* p = nullptr;
    EXPECT_TRUE(core.OpenDevice(nullptr, &p, 0));
    EXPECT_EQ(p, core.LocalDevice(0));
    EXPECT_FALSE(core.OpenDevice("nicht da", &p, 0));
    EXPECT_EQ(core.OpenCount(), 1);
}

// The watch that catches a module freeing the host's memory with its own
// runtime, tried on this program's own imports.
TEST(FreeWatch, CatchesAFreeOfHostMemoryAndKeepsTheBlock) {
    harness::WatchFrees(GetModuleHandleA(nullptr));
    harness::WatchFrees(GetModuleHandleA(nullptr));  // twice is harmless
    sim::HostHeap& heap = sim::HostHeap::Instance();
    // Through the import, as the module's code calls them; read after the
    // watch was put on.
    void (*volatile pfnFree)(void*) = &free;
    void* (*volatile pfnRealloc)(void*, size_t) = &realloc;
    void* p = heap.Alloc(16);
    const long before = harness::ForeignFrees();
    pfnFree(p);
    EXPECT_EQ(harness::ForeignFrees(), before + 1);
    EXPECT_TRUE(heap.Owns(p));
    EXPECT_EQ(pfnRealloc(p, 64), nullptr);
    EXPECT_EQ(harness::ForeignFrees(), before + 2);
    heap.Free(p);
    EXPECT_TRUE(heap.Validate());
    // The program's own memory passes through unchanged.
    void* q = malloc(32);
    q = realloc(q, 4096);
    free(q);
    EXPECT_EQ(harness::ForeignFrees(), before + 2);
}

TEST(Sim, PreviewPictureIsABottomUpDib) {
    for (WORD bpp : {1, 8, 24}) {
        sim::PreviewPicture pic(101, 60, bpp);
        const PreviewImage* img = pic.get();
        EXPECT_EQ(img->nBitsPerPixel, bpp);
        EXPECT_EQ(img->pHeader->biHeight, 60);
        EXPECT_EQ(pic.Stride() % 4, 0u);
        // The corner is page margin, white.
        EXPECT_EQ(pic.PixelAt(0, 0), 0xFFFFFFu) << bpp;
        // GDI reads the same picture: the top-left pixel of the DIB.
        HDC dc = CreateCompatibleDC(nullptr);
        BITMAPINFO* bi = reinterpret_cast<BITMAPINFO*>(img->pHeader);
        void* bits = nullptr;
        HBITMAP bmp = CreateDIBSection(dc, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_TRUE(bmp);
        memcpy(bits, img->pBits, pic.Header().biSizeImage);
        HGDIOBJ old = SelectObject(dc, bmp);
        for (POINT pt : {POINT{0, 0}, POINT{50, 20}, POINT{60, 57}}) {
            const COLORREF c = GetPixel(dc, pt.x, pt.y);
            const DWORD rgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            EXPECT_EQ(rgb, pic.PixelAt(pt.x, pt.y)) << bpp << " at " << pt.x << "," << pt.y;
        }
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
}

}  // namespace
