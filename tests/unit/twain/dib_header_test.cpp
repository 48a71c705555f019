// The DIB and BMP headers the native transfer, the file transfer and the
// demo's scan file share: read back field by field as a reader of the
// format would.
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <vector>

#include "demo/bmp_header.h"

namespace {

// Low byte first: 0x2C, 0x01 reads as 300. Indexing is unchecked, so the vector's size has to be
// asserted before a field is read.
uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
// The halves come back unsigned, so shifting the upper one by 16 can't run into a sign bit.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

// The stride is width times depth rounded up to whole 32-bit words: 33 pixels of 1 bit take two
// words, 8 bytes; 5 pixels of 24 bits are 120 bits, so four words, 16 bytes.
struct StrideCase {
    int nWidth, nDepth;
    uint32_t nStride;  // rows end on 32 bits
};

// The last width that fits a number of 32-bit words and the first that
// takes one more.
const StrideCase kStrides[] = {
    {1, 1, 4}, {32, 1, 4}, {33, 1, 8}, {4, 8, 4}, {5, 8, 8}, {1, 24, 4}, {4, 24, 12}, {5, 24, 16},
};

TEST(DibHeader, RowsArePaddedTo32BitsAndTheSizesFollow) {
    for (const StrideCase& c : kStrides) {
        SCOPED_TRACE(testing::Message() << c.nWidth << " x " << c.nDepth);
        EXPECT_EQ(demo::DibStride(c.nWidth, c.nDepth), c.nStride);
        // The two resolutions differ so that swapped fields would show.
        const std::vector<uint8_t> dib = demo::DibHeader(c.nWidth, 3, c.nDepth, 300, 150);
        // Four bytes for each of 2^depth colours: 8 bytes at 1 bit, 1024 at 8 bits. 24-bit pixels
        // carry their own colour and need no table.
        const size_t palette = c.nDepth == 24 ? 0 : 4u << c.nDepth;
        ASSERT_EQ(dib.size(), 40 + palette);
        EXPECT_EQ(U32(dib, 0), 40u);
        EXPECT_EQ(U32(dib, 4), static_cast<uint32_t>(c.nWidth));
        EXPECT_EQ(U32(dib, 8), 3u) << "positive: bottom-up";
        EXPECT_EQ(U16(dib, 12), 1u);
        EXPECT_EQ(U16(dib, 14), static_cast<uint32_t>(c.nDepth));
        EXPECT_EQ(U32(dib, 16), 0u) << "BI_RGB";
        EXPECT_EQ(U32(dib, 20), c.nStride * 3);
        // Pixels per metre, rounded to the nearest: 300 / 0.0254 = 11811.02, while 150 / 0.0254 =
        // 5905.51 goes up to 5906.
        EXPECT_EQ(U32(dib, 24), 11811u) << "300 dpi across";
        EXPECT_EQ(U32(dib, 28), 5906u) << "150 dpi down";
        EXPECT_EQ(U32(dib, 32), palette / 4);
        EXPECT_EQ(U32(dib, 36), 0u);

        const std::vector<uint8_t> bmp = demo::BmpFileHeader(c.nWidth, 3, c.nDepth, 300, 150);
        ASSERT_EQ(bmp.size(), 14 + dib.size());
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        EXPECT_EQ(U32(bmp, 2), bmp.size() + c.nStride * 3) << "the whole file";
        EXPECT_EQ(U32(bmp, 6), 0u);
        EXPECT_EQ(U32(bmp, 10), bmp.size()) << "the pixels follow the headers";
        EXPECT_TRUE(std::equal(dib.begin(), dib.end(), bmp.begin() + 14));
    }
}

TEST(DibHeader, ColourTablesAreGreyRampsAndOneBitIsBlackThenWhite) {
    const std::vector<uint8_t> bw = demo::DibHeader(8, 1, 1, 75, 75);
    ASSERT_EQ(bw.size(), 48u);
    EXPECT_EQ(std::vector<uint8_t>(bw.begin() + 40, bw.end()), (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 0}));
    const std::vector<uint8_t> grey = demo::DibHeader(8, 1, 8, 75, 75);
    ASSERT_EQ(grey.size(), 40u + 1024u);
    // Both ends and the middle of the ramp; entry 255 fills the last four bytes, 1060 to 1063.
    for (uint32_t i : {0u, 1u, 128u, 254u, 255u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(grey[40 + 4 * i], i);
        EXPECT_EQ(grey[40 + 4 * i + 1], i);
        EXPECT_EQ(grey[40 + 4 * i + 2], i);
        EXPECT_EQ(grey[40 + 4 * i + 3], 0);
    }
}

}  // namespace
