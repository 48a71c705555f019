// A native transfer of a page the application's address space cannot hold
// is refused before anything is scanned (TWCC_LOWMEMORY with the close
// request, no image announced); one that fits in what is left still comes.
// The address space of this 32-bit process is filled with reservations
// except for one hole of a known size.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "twain_session.h"

namespace {

constexpr SIZE_T kMB = 1024 * 1024;
constexpr SIZE_T kHole = 64 * kMB;

// Reserves (never commits) the address space in big blocks, then in small
// ones, and gives back one big block: the largest free run is then about
// kHole, and small allocations still find room in it.
class AddressSpaceFiller {
public:
    AddressSpaceFiller() {
        for (SIZE_T size : {kHole, 4 * kMB, kMB}) {
            for (int i = 0; i < 4096; ++i) {
                void* p = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
                if (!p) break;
                (size == kHole ? m_big : m_small).push_back(p);
            }
        }
        if (!m_big.empty()) {
            VirtualFree(m_big.back(), 0, MEM_RELEASE);
            m_big.pop_back();
        }
    }
    ~AddressSpaceFiller() {
        for (void* p : m_big) VirtualFree(p, 0, MEM_RELEASE);
        for (void* p : m_small) VirtualFree(p, 0, MEM_RELEASE);
    }
    AddressSpaceFiller(const AddressSpaceFiller&) = delete;
    AddressSpaceFiller& operator=(const AddressSpaceFiller&) = delete;
    bool Filled() const { return !m_big.empty(); }

private:
    std::vector<void*> m_big, m_small;
};

class TwainMemory : public twsession::ManagedSource {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ManagedSource::SetUp());
        ASSERT_EQ(client.SetCap(ICAP_XFERMECH, TWTY_UINT16, TWSX_NATIVE), TWRC_SUCCESS);
        ASSERT_EQ(client.SetCap(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_RGB), TWRC_SUCCESS);
        ASSERT_EQ(client.SetFrameCap(0, 0, 8.5, 11), TWRC_SUCCESS);
    }
    void TearDown() override {
        client.CloseSource();
        client.CloseManager();
    }
    // Enables the source without its dialog and returns the first message
    // it sends, with the condition code read at once (the next call resets it).
    TW_UINT16 FirstMessage(TW_UINT16* pCondition) {
        TW_USERINTERFACE ui{0, 0, client.Window()};
        const size_t seen = client.Messages().size();
        EXPECT_EQ(client.Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
        EXPECT_TRUE(WaitForMessageAfter(seen, 5000));
        *pCondition = client.Condition();
        return client.Messages().size() > seen ? client.Messages()[seen] : MSG_NULL;
    }
};

TEST_F(TwainMemory, APageBeyondTheFreeAddressSpaceIsRefusedBeforeTheScanAndOneThatFitsComes) {
    struct Case {
        int dpi;
        bool fits;  // a Letter page in colour: 600 dpi about 96 MB, 300 dpi 24 MB
    };
    for (const Case& c : {Case{600, false}, Case{300, true}}) {
        SCOPED_TRACE(c.dpi);
        ASSERT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, c.dpi), TWRC_SUCCESS);
        TW_UINT16 condition = TWCC_SUCCESS, message = MSG_NULL;
        {
            AddressSpaceFiller filler;
            ASSERT_TRUE(filler.Filled());
            message = FirstMessage(&condition);
            if (message == MSG_XFERREADY) {
                TW_HANDLE dib = nullptr;
                EXPECT_EQ(client.Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_XFERDONE);
                if (dib) {
                    const auto* bi = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
                    ASSERT_NE(bi, nullptr);
                    EXPECT_EQ(bi->biWidth, 85 * c.dpi / 10);
                    EXPECT_EQ(bi->biHeight, 11 * c.dpi);
                    // The DIB is the page's size, not more.
                    EXPECT_EQ(GlobalSize(dib), sizeof *bi + static_cast<SIZE_T>((bi->biWidth * 3 + 3) & ~3) * bi->biHeight);
                    GlobalUnlock(dib);
                    GlobalFree(dib);
                }
                TW_PENDINGXFERS pending{};
                EXPECT_EQ(client.Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
                EXPECT_EQ(pending.Count, 0);
            }
        }
        if (c.fits) {
            EXPECT_EQ(message, MSG_XFERREADY);
        } else {
            EXPECT_EQ(message, MSG_CLOSEDSREQ);
            EXPECT_EQ(condition, TWCC_LOWMEMORY);
        }
        TW_USERINTERFACE off{0, 0, client.Window()};
        EXPECT_EQ(client.Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &off), TWRC_SUCCESS);
    }
}

TEST_F(TwainMemory, WithRoomThePageThatWasRefusedComesWhole) {
    ASSERT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 600), TWRC_SUCCESS);
    std::vector<twapp::Image> images;
    twapp::AcquireOptions o;
    o.dwTimeoutMs = 60000;
    std::string error;
    ASSERT_TRUE(client.Acquire(o, &images, &error)) << error;
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].nWidth, 5100);
    EXPECT_EQ(images[0].nHeight, 6600);
}

}  // namespace
