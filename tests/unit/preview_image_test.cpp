// Reading the host's preview image: what the pane hands to GDI, and that
// nothing is read or declared beyond the lengths the host vouches for.
#include <gtest/gtest.h>
#include <string.h>

#include <memory>
#include <random>
#include <vector>

#include "preview/preview_image.h"

namespace {

using nortw::DibHeader;
using nortw::HostImage;
using nortw::ImageFault;
using nortw::ShownImage;

uint32_t Get32(const std::vector<uint8_t>& v, size_t at) {
    return v[at] | v[at + 1] << 8 | v[at + 2] << 16 | static_cast<uint32_t>(v[at + 3]) << 24;
}
uint16_t Get16(const std::vector<uint8_t>& v, size_t at) {
    return static_cast<uint16_t>(v[at] | v[at + 1] << 8);
}

// A host image whose header, table and pixels sit in buffers of exactly the
// lengths given, so that the sanitizer sees any read past them.
class Image {
public:
    struct Shape {
        uint32_t nSize = 40;
        uint16_t nBitCount = 24;
        uint32_t nCompression = 0;
        uint32_t nClrUsed = 0;
        int32_t nWidth = 5;
        int32_t nHeight = 3;
        int32_t nBitsPerPixel = 24;
        // Table entries placed after the header; -1 as many as it declares.
        int64_t nTable = -1;
        // Pixel bytes; -1 exactly what the image's own depth takes.
        int64_t nPixelBytes = -1;
    };
    explicit Image(const Shape& s) : m_shape(s) {
        DibHeader hdr = {};
        hdr.nSize = s.nSize;
        hdr.nBitCount = s.nBitCount;
        hdr.nCompression = s.nCompression;
        hdr.nClrUsed = s.nClrUsed;
        const uint64_t nDeclared = nortw::DeclaredHeaderBytes(hdr);
        m_nHeaderBytes = s.nTable < 0 ? static_cast<size_t>(nDeclared)
                                      : (s.nSize > 40 ? s.nSize : 40) + static_cast<size_t>(s.nTable) * 4;
        if (m_nHeaderBytes < 40) m_nHeaderBytes = 40;
        m_header.reset(new uint8_t[m_nHeaderBytes]);
        memset(m_header.get(), 0, m_nHeaderBytes);
        Put32(0, s.nSize);
        Put32(4, static_cast<uint32_t>(s.nWidth));
        Put32(8, static_cast<uint32_t>(s.nHeight));
        m_header[12] = 1;
        m_header[14] = static_cast<uint8_t>(s.nBitCount);
        m_header[15] = static_cast<uint8_t>(s.nBitCount >> 8);
        Put32(16, s.nCompression);
        Put32(32, s.nClrUsed);
        // Entry i: blue i, green i + 1, red i + 2, and a reserved byte that
        // must not be copied.
        for (size_t at = s.nSize; at + 4 <= m_nHeaderBytes && s.nSize >= 40; at += 4) {
            const uint8_t i = static_cast<uint8_t>((at - s.nSize) / 4);
            m_header[at] = i;
            m_header[at + 1] = static_cast<uint8_t>(i + 1);
            m_header[at + 2] = static_cast<uint8_t>(i + 2);
            m_header[at + 3] = 0x7F;
        }
        // A depth out of range takes no pixels of its own: 24 bits' worth.
        const uint32_t nBits = s.nBitsPerPixel > 0 && s.nBitsPerPixel <= 32 ? s.nBitsPerPixel : 24;
        m_nPixelBytes = s.nPixelBytes >= 0 ? static_cast<size_t>(s.nPixelBytes)
                                           : static_cast<size_t>(nortw::DibImageBytes(s.nWidth, s.nHeight, nBits));
        m_pixels.reset(new uint8_t[m_nPixelBytes ? m_nPixelBytes : 1]);
        memset(m_pixels.get(), 0xA5, m_nPixelBytes ? m_nPixelBytes : 1);
    }
    HostImage Host() const {
        return HostImage{m_header.get(), m_nHeaderBytes, m_pixels.get(), m_nPixelBytes,
                         m_shape.nWidth,  m_shape.nHeight, m_shape.nBitsPerPixel};
    }
    ImageFault Read(ShownImage* pOut = nullptr) const {
        ShownImage shown;
        return nortw::ReadPreviewImage(Host(), pOut ? pOut : &shown);
    }

private:
    void Put32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) m_header[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    Shape m_shape;
    std::unique_ptr<uint8_t[]> m_header;
    size_t m_nHeaderBytes = 0;
    std::unique_ptr<uint8_t[]> m_pixels;
    size_t m_nPixelBytes = 0;
};

Image::Shape Depth(int32_t nBits, uint32_t nClrUsed = 0) {
    Image::Shape s;
    s.nBitCount = static_cast<uint16_t>(nBits);
    s.nBitsPerPixel = nBits;
    s.nClrUsed = nClrUsed;
    return s;
}

TEST(PreviewImage, ShowsEachDepthWithAPlainHeaderAndTheTableCopied) {
    struct Case {
        int32_t nBits;
        uint32_t nClrUsed;
        uint16_t nShown;
        uint32_t nEntries;
    } const cases[] = {
        {1, 0, 1, 2},     {8, 0, 8, 256},   {24, 0, 24, 0},
        {32, 0, 24, 0},   // 2^32 kept to 12 bits is 0
        {8, 2, 1, 2},     // two colours show one bit: fewer bytes to read
        {1, 256, 8, 256}, // the table the header declares is there
        {24, 16, 24, 16},  // neither 2 nor 256: 24 bits, the table copied as it is
    };
    for (const Case& c : cases) {
        Image::Shape s = Depth(c.nBits, c.nClrUsed);
        if (c.nShown > c.nBits) s.nPixelBytes = static_cast<int64_t>(nortw::DibImageBytes(5, 3, c.nShown));
        Image img(s);
        ShownImage shown;
        ASSERT_EQ(img.Read(&shown), ImageFault::kNone) << c.nBits << " bits, " << c.nClrUsed << " colours";
        EXPECT_EQ(shown.nBits, c.nShown);
        EXPECT_EQ(shown.nWidth, 5);
        EXPECT_EQ(shown.nHeight, 3);
        ASSERT_EQ(shown.info.size(), 40 + 4 * c.nEntries);
        EXPECT_EQ(Get32(shown.info, 0), 40u);
        EXPECT_EQ(Get32(shown.info, 4), 5u);
        EXPECT_EQ(Get32(shown.info, 8), 3u);
        EXPECT_EQ(Get16(shown.info, 12), 1u);
        EXPECT_EQ(Get16(shown.info, 14), c.nShown);
        for (size_t at = 16; at < 40; ++at) EXPECT_EQ(shown.info[at], 0) << "header byte " << at;
        for (uint32_t i = 0; i < c.nEntries; ++i) {
            const uint8_t b = static_cast<uint8_t>(i);
            EXPECT_EQ(shown.info[40 + 4 * i], b);
            EXPECT_EQ(shown.info[41 + 4 * i], static_cast<uint8_t>(b + 1));
            EXPECT_EQ(shown.info[42 + 4 * i], static_cast<uint8_t>(b + 2));
            EXPECT_EQ(shown.info[43 + 4 * i], 0) << "the reserved byte is not copied";
        }
    }
}

TEST(PreviewImage, TheTableStartsWhereTheHeadersSizeSays) {
    // A V5 header: the table follows its 124 bytes.
    Image::Shape s = Depth(1);
    s.nSize = 124;
    ShownImage shown;
    ASSERT_EQ(Image(s).Read(&shown), ImageFault::kNone);
    ASSERT_EQ(shown.info.size(), 48u);
    EXPECT_EQ(Get32(shown.info, 0), 40u);
    EXPECT_EQ(shown.info[40], 0);
    EXPECT_EQ(shown.info[44], 1);
    EXPECT_EQ(shown.info[46], 3);
}

TEST(PreviewImage, BoundariesOfTheHeaderTableAndPixels) {
    struct Case {
        const char* pszWhat;
        Image::Shape in, out;
        ImageFault fault;
    };
    auto with = [](Image::Shape s, auto change) {
        change(s);
        return s;
    };
    const Image::Shape b8 = Depth(8);
    const Image::Shape b24 = Depth(24);
    const size_t n24 = static_cast<size_t>(nortw::DibImageBytes(5, 3, 24));
    const Case cases[] = {
        {"biSize", with(b24, [](Image::Shape& s) { s.nSize = 40; }),
         with(b24, [](Image::Shape& s) { s.nSize = 39; }), ImageFault::kBadHeader},
        {"largest header", with(b24, [](Image::Shape& s) { s.nSize = 124; }),
         with(b24, [](Image::Shape& s) { s.nSize = 125; }), ImageFault::kBadHeader},
        {"colour table", with(b8, [](Image::Shape& s) { s.nTable = 256; }),
         with(b8, [](Image::Shape& s) { s.nTable = 255; }), ImageFault::kTableOutside},
        {"colour count", with(b24, [](Image::Shape& s) { s.nClrUsed = 256; s.nPixelBytes = 1 << 10; }),
         with(b24, [](Image::Shape& s) { s.nClrUsed = 257; }), ImageFault::kTooManyColours},
        {"pixel bytes", with(b24, [n24](Image::Shape& s) { s.nPixelBytes = static_cast<int64_t>(n24); }),
         with(b24, [n24](Image::Shape& s) { s.nPixelBytes = static_cast<int64_t>(n24) - 1; }),
         ImageFault::kPixelsOutside},
        {"bits per pixel, top", with(b24, [](Image::Shape& s) { s.nBitsPerPixel = 32; }),
         with(b24, [](Image::Shape& s) { s.nBitsPerPixel = 33; }), ImageFault::kBadDepth},
        {"bits per pixel, bottom", Depth(1), with(Depth(1), [](Image::Shape& s) { s.nBitsPerPixel = 0; }),
         ImageFault::kBadDepth},
        {"width", with(b24, [](Image::Shape& s) { s.nWidth = 1; }),
         with(b24, [](Image::Shape& s) { s.nWidth = 0; }), ImageFault::kBadSize},
        {"height", with(b24, [](Image::Shape& s) { s.nHeight = 1; }),
         with(b24, [](Image::Shape& s) { s.nHeight = -3; }), ImageFault::kBadSize},
        // 16 colours of a 4-bit image would be shown as 24 bits per pixel.
        {"depth shown from the colour count", with(Depth(4, 2), [](Image::Shape& s) { s.nBitCount = 4; }),
         with(Depth(4, 16), [](Image::Shape& s) { s.nBitCount = 4; }), ImageFault::kPixelsOutside},
        // The header's own depth declares no table; the image's asks for one.
        {"header depth against the image's", b8, with(b8, [](Image::Shape& s) { s.nBitCount = 24; }),
         ImageFault::kTableOutside},
        {"compression", with(b24, [](Image::Shape& s) { s.nCompression = 3; }),
         with(b24, [](Image::Shape& s) { s.nCompression = 1; }), ImageFault::kCompressed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Image(c.in).Read(), ImageFault::kNone) << c.pszWhat << ": the last value in";
        EXPECT_EQ(Image(c.out).Read(), c.fault) << c.pszWhat << ": the first value out";
    }
}

TEST(PreviewImage, CompressedRowsAreRefused) {
    // RLE8, RLE4, JPEG, PNG and the CMYK kinds: no plain rows to read.
    for (uint32_t nCompression : {1u, 2u, 4u, 5u, 11u, 12u, 13u}) {
        Image::Shape s = Depth(8);
        s.nCompression = nCompression;
        EXPECT_EQ(Image(s).Read(), ImageFault::kCompressed) << nCompression;
    }
}

TEST(PreviewImage, MissingPartsAndAShortHeaderAreRefused) {
    const Image img(Depth(24));
    HostImage h = img.Host();
    h.pHeader = nullptr;
    EXPECT_EQ(nortw::ReadPreviewImage(h, nullptr), ImageFault::kMissing);
    h = img.Host();
    h.pBits = nullptr;
    EXPECT_EQ(nortw::ReadPreviewImage(h, nullptr), ImageFault::kMissing);
    h = img.Host();
    h.nHeaderBytes = 39;
    EXPECT_EQ(nortw::ReadPreviewImage(h, nullptr), ImageFault::kBadHeader);
    // A width whose rows need more than 2 GB.
    h = img.Host();
    h.nWidth = 0x7FFFFFFF;
    h.nBitsBytes = SIZE_MAX;
    EXPECT_EQ(nortw::ReadPreviewImage(h, nullptr), ImageFault::kTooLarge);
}

TEST(PreviewImage, DeclaredHeaderBytesCountTheMasksAndTheTable) {
    struct Case {
        uint32_t nSize;
        uint16_t nBitCount;
        uint32_t nCompression;
        uint32_t nClrUsed;
        uint64_t nBytes;
    } const cases[] = {
        {40, 24, 0, 0, 40},          {40, 8, 0, 0, 40 + 1024}, {40, 1, 0, 0, 48},
        {40, 8, 0, 3, 52},           {40, 32, 3, 0, 52},       {124, 32, 3, 0, 124},
        {40, 24, 0, 0xFFFFFFFFu, 40 + 4 * uint64_t{0xFFFFFFFFu}},
    };
    for (const Case& c : cases) {
        DibHeader h = {};
        h.nSize = c.nSize;
        h.nBitCount = c.nBitCount;
        h.nCompression = c.nCompression;
        h.nClrUsed = c.nClrUsed;
        EXPECT_EQ(nortw::DeclaredHeaderBytes(h), c.nBytes) << c.nSize << "/" << c.nBitCount << "/" << c.nClrUsed;
    }
    EXPECT_EQ(nortw::DibImageBytes(5, 3, 24), 48u);  // 15 bytes a row, padded to 16
    EXPECT_EQ(nortw::DibImageBytes(33, 1, 1), 8u);
    EXPECT_EQ(nortw::DibImageBytes(0, 3, 24), 0u);
}

// Random headers in buffers of random exact lengths: whatever the fields
// say, nothing is read past a buffer (the sanitizer would stop the test),
// and an accepted image never declares more pixels than there are.
TEST(PreviewImage, RandomHeadersNeverReadPastTheirBuffers) {
    std::mt19937 rng(20261218);
    auto pick = [&](std::initializer_list<int64_t> values) {
        return *(values.begin() + std::uniform_int_distribution<size_t>(0, values.size() - 1)(rng));
    };
    int nAccepted = 0;
    for (int i = 0; i < 20000; ++i) {
        Image::Shape s;
        s.nSize = static_cast<uint32_t>(pick({0, 12, 39, 40, 41, 52, 56, 108, 124, 125, 4096}));
        s.nBitCount = static_cast<uint16_t>(pick({0, 1, 2, 4, 8, 16, 24, 32, 64, 0xFFFF}));
        s.nCompression = static_cast<uint32_t>(pick({0, 1, 2, 3, 4, 5, 6, 0xFFFFFFFF}));
        s.nClrUsed = static_cast<uint32_t>(pick({0, 1, 2, 3, 16, 255, 256, 257, 0x40000000, 0xFFFFFFFF}));
        s.nWidth = static_cast<int32_t>(pick({-1, 0, 1, 2, 3, 7, 8, 33, 0x7FFFFFFF}));
        s.nHeight = static_cast<int32_t>(pick({-5, 0, 1, 2, 9}));
        s.nBitsPerPixel = static_cast<int32_t>(pick({-1, 0, 1, 4, 8, 9, 16, 24, 32, 33}));
        s.nTable = pick({-1, 0, 1, 2, 255, 256});
        if (s.nTable < 0 && s.nClrUsed > 300) s.nTable = 3;  // keep the buffers small
        s.nPixelBytes = pick({0, 1, 3, 4, 12, 48, 100, 400});
        const Image img(s);
        ShownImage shown;
        const ImageFault fault = img.Read(&shown);
        if (fault != ImageFault::kNone) continue;
        ++nAccepted;
        const HostImage h = img.Host();
        ASSERT_LE(nortw::DibImageBytes(shown.nWidth, shown.nHeight, shown.nBits), h.nBitsBytes);
        ASSERT_TRUE(shown.nBits == 1 || shown.nBits == 8 || shown.nBits == 24);
        ASSERT_LE(shown.info.size(), 40u + 4 * 256);
    }
    // The draw reaches accepted images too, or it would prove little.
    EXPECT_GT(nAccepted, 0);
}

}  // namespace
