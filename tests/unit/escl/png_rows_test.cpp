// The PNG row reader against pages written by libpng (every colour type and
// depth, each filter, image data split over many chunks) and against broken
// documents built by hand.
#include "png_rows.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

// A sample of pixel x, row y, channel c in 0..max: varied enough that every
// filter has work to do.
unsigned Sample(int x, int y, int c, unsigned max) { return (x * 37u + y * 101u + c * 53u + x * y) % (max + 1); }

// One colour type and depth pairing, given as the numbers PNG stores in its header. The bits are
// per channel, not per pixel, so {2, 16} takes 48 bits a pixel.
struct Format {
    int colourType;
    int bits;
};

// Grey (0) and palette (3) both fall through to one channel, since a palette page stores a single
// index per pixel. The alpha of types 4 and 6 is counted, because it takes up room in the stored
// row.
int ChannelsOf(int colourType) { return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1; }

// Palette entry i = (i, 255 - i, i * 7); as many as the depth indexes.
void PaletteEntry(unsigned i, uint8_t* rgb) {
    rgb[0] = static_cast<uint8_t>(i);
    rgb[1] = static_cast<uint8_t>(255 - i);
    // The product wraps at 256, so entry 37 gets 259 - 256 = 3. Wrapping is harmless as long as
    // the writer and Expected both take their colours from here.
    rgb[2] = static_cast<uint8_t>(i * 7);
}

// Encodes a width by height page of Sample values in memory. The filters argument is a mask of
// PNG_FILTER flags, and chunkBytes bounds the compressed data put in one IDAT. A libpng error
// yields an empty vector and a recorded test failure.
std::vector<uint8_t> WithLibpng(Format f, int width, int height, int filters, size_t chunkBytes = 8192,
                                bool interlaced = false) {
    int paletteEntries = 1 << f.bits;
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, where setjmp then returns non-zero.
    // ADD_FAILURE is used because the fatal assertions cannot appear in a function that returns a
    // value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the page";
        return {};
    }
    // libpng takes a plain function pointer, so the lambda cannot capture the vector. Its address
    // travels as the io pointer and is fetched back on each write.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, f.bits, f.colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(paletteEntries);
    if (f.colourType == 3) {
        for (int i = 0; i < paletteEntries; ++i) {
            uint8_t rgb[3];
            PaletteEntry(i, rgb);
            palette[i] = png_color{rgb[0], rgb[1], rgb[2]};
        }
        png_set_PLTE(png, info, palette.data(), paletteEntries);
    }
    png_set_filter(png, 0, filters);
    // libpng emits an IDAT each time its compression buffer fills, so this size is what splits the
    // image data. It has to be set before any row is written.
    png_set_compression_buffer_size(png, chunkBytes);
    png_write_info(png, info);
    const int channels = ChannelsOf(f.colourType);
    const unsigned max = (1u << f.bits) - 1;
    // Rows are padded to whole bytes: 13 pixels of one 4-bit channel are 52 bits, and (52 + 7) / 8
    // gives 7 bytes.
    const size_t rowBytes = (static_cast<size_t>(width) * channels * f.bits + 7) / 8;
    std::vector<uint8_t> row(rowBytes);
    // For Adam7 the call returns 7, and libpng wants the full set of rows again in each pass,
    // picking out the pixels that belong to it. A page without interlacing takes one pass.
    for (int pass = 0; pass < (interlaced ? png_set_interlace_handling(png) : 1); ++pass) {
        for (int y = 0; y < height; ++y) {
            // Depths below 8 are OR-ed into the row, so bits left from the previous row would
            // corrupt this one.
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < channels; ++c) {
                    const unsigned v = Sample(x, y, c, max);
                    const size_t i = static_cast<size_t>(x) * channels + c;
                    if (f.bits == 16) {
                        // PNG stores 16-bit samples with the high byte first, whatever the host's
                        // byte order.
                        row[2 * i] = static_cast<uint8_t>(v >> 8);
                        row[2 * i + 1] = static_cast<uint8_t>(v);
                    } else if (f.bits == 8) {
                        row[i] = static_cast<uint8_t>(v);
                    } else {
                        const size_t bit = i * f.bits;
                        // Samples fill a byte from its high bits down. At 2 bits, sample 5 starts
                        // at bit 10, which is byte 1, offset 2, so it is shifted left by 8 - 2 - 2
                        // = 4.
                        row[bit / 8] |= static_cast<uint8_t>(v << (8 - f.bits - bit % 8));
                    }
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What NextRow must give for row y: 8-bit grey or RGB.
std::vector<uint8_t> Expected(Format f, int width, int y) {
    const unsigned max = (1u << f.bits) - 1;
    std::vector<uint8_t> out;
    for (int x = 0; x < width; ++x) {
        auto eight = [&](int c) {
            const unsigned v = Sample(x, y, c, max);
            // The depths up to 8 scale exactly, because 1, 3, 15 and 255 all divide 255: a 4-bit 7
            // becomes 7 * 255 / 15 = 119. A 16-bit sample keeps its high byte, without rounding.
            return static_cast<uint8_t>(f.bits == 16 ? v >> 8 : v * 255 / max);
        };
        switch (f.colourType) {
        // Alpha is dropped rather than blended: type 4 gives just its grey and type 6 just its
        // three colours.
        case 0: case 4: out.push_back(eight(0)); break;
        case 2: case 6: for (int c = 0; c < 3; ++c) out.push_back(eight(c)); break;
        case 3: {
            // A palette sample is an index, so it is looked up as it is and not scaled to 255.
            const unsigned i = Sample(x, y, 0, max);
            uint8_t rgb[3];
            PaletteEntry(i, rgb);
            out.insert(out.end(), rgb, rgb + 3);
            break;
        }
        }
    }
    return out;
}

// Reads the whole document and compares it row by row with Expected. The ASSERT macros leave this
// function only, so a caller's loop goes on to its next format after a failure.
void ExpectRows(const std::vector<uint8_t>& doc, Format f, int width, int height) {
    escl::PngRows rows;
    std::string why;
    ASSERT_TRUE(rows.Open(doc.data(), doc.size(), &why)) << why;
    ASSERT_EQ(rows.Width(), width);
    ASSERT_EQ(rows.Height(), height);
    ASSERT_EQ(rows.Channels(), f.colourType == 0 || f.colourType == 4 ? 1 : 3);
    // Sized from the reader's own channel count, which has just been checked, so NextRow has room
    // for one full output row.
    std::vector<uint8_t> got(static_cast<size_t>(width) * rows.Channels());
    for (int y = 0; y < height; ++y) {
        ASSERT_TRUE(rows.NextRow(got.data(), &why)) << "row " << y << ": " << why;
        ASSERT_EQ(got, Expected(f, width, y)) << "row " << y;
    }
    EXPECT_FALSE(rows.NextRow(got.data(), &why)) << "a row past the page";
}

// The fifteen pairings of colour type and depth that PNG permits.
const Format kFormats[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                           {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
// A single flag makes libpng use that filter, while PNG_ALL_FILTERS lets it choose one for each
// row, so filters can change within a page.
const int kFilters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH, PNG_ALL_FILTERS};

TEST(PngRows, EveryColourTypeDepthAndFilterGivesLibpngsPixels) {
    for (const Format& f : kFormats) {
        for (int filters : kFilters) {
            SCOPED_TRACE("colour type " + std::to_string(f.colourType) + ", " + std::to_string(f.bits) + " bits, filters " +
                         std::to_string(filters));
            // 13 pixels: a row that ends inside a byte at every depth below 8.
            ExpectRows(WithLibpng(f, 13, 9, filters), f, 13, 9);
        }
    }
}

// With 37-byte chunks the boundaries fall at arbitrary places in the compressed stream, so
// decompression has to carry on from one IDAT into the next.
TEST(PngRows, ImageDataSplitOverManySmallChunksReadsTheSame) {
    const Format f{2, 8};
    const std::vector<uint8_t> doc = WithLibpng(f, 300, 40, PNG_ALL_FILTERS, 37);
    ExpectRows(doc, f, 300, 40);
}

TEST(PngRows, InterlacedAndOtherDocumentsAreLeftToAnotherDecoder) {
    escl::PngRows rows;
    std::string why;
    // Tells a page meant for another decoder from a broken PNG: Open returns false for both, and
    // this flag makes the difference. An empty document counts as another kind.
    bool other = false;
    const std::vector<uint8_t> interlaced = WithLibpng({2, 8}, 16, 16, PNG_ALL_FILTERS, 8192, true);
    EXPECT_FALSE(rows.Open(interlaced.data(), interlaced.size(), &why, &other));
    EXPECT_TRUE(other) << why;
    const uint8_t jpeg[] = {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0};
    EXPECT_FALSE(rows.Open(jpeg, sizeof jpeg, &why, &other));
    EXPECT_TRUE(other) << why;
    EXPECT_FALSE(rows.Open(nullptr, 0, &why, &other));
    EXPECT_TRUE(other) << why;
}

// Documents built chunk by chunk, for the broken ones.
struct Builder {
    // The PNG signature is there from the start, so what these documents test is the handling of
    // chunks, not recognition of the format.
    std::vector<uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

    // PNG integers are big-endian: 1000 is appended as 00 00 03 e8.
    static void Be32(std::vector<uint8_t>* v, uint32_t n) {
        for (int s = 24; s >= 0; s -= 8) v->push_back(static_cast<uint8_t>(n >> s));
    }
    Builder& Chunk(const char* type, const std::vector<uint8_t>& data, bool goodCrc = true) {
        Be32(&bytes, static_cast<uint32_t>(data.size()));
        // The checksum covers the type and the data but not the length, so its start is noted
        // after the length. An index is kept because the inserts may move the vector's storage.
        const size_t at = bytes.size();
        bytes.insert(bytes.end(), type, type + 4);
        bytes.insert(bytes.end(), data.begin(), data.end());
        uint32_t crc = static_cast<uint32_t>(crc32(0, bytes.data() + at, static_cast<uInt>(data.size() + 4)));
        Be32(&bytes, goodCrc ? crc : crc ^ 1);
        return *this;
    }
    // The arguments are not in file order: interlace comes before compression and filter here, but
    // is written last. Header(4, 2, 8, 0, 2) therefore sets interlace method 2.
    Builder& Header(uint32_t w, uint32_t h, uint8_t bits = 8, uint8_t colourType = 0, uint8_t interlace = 0,
                    uint8_t compression = 0, uint8_t filter = 0) {
        std::vector<uint8_t> d;
        Be32(&d, w);
        Be32(&d, h);
        d.insert(d.end(), {bits, colourType, compression, filter, interlace});
        return Chunk("IHDR", d);
    }
    // Filtered rows, compressed into one IDAT (or cut after nKeep bytes).
    static std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw) {
        // compress needs room for the worst case and then sets n to the size really used, which
        // the resize below trims to.
        uLongf n = compressBound(static_cast<uLong>(raw.size()));
        std::vector<uint8_t> out(n);
        compress(out.data(), &n, raw.data(), static_cast<uLong>(raw.size()));
        out.resize(n);
        return out;
    }
    Builder& End() { return Chunk("IEND", {}); }
};

// Grey rows of width w, filter byte f, all of value v.
std::vector<uint8_t> GreyRows(int w, int h, uint8_t f = 0, uint8_t v = 9) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(f);
        raw.insert(raw.end(), static_cast<size_t>(w), v);
    }
    return raw;
}

TEST(PngRows, BrokenDocumentsAreRefusedWithAReasonAtOpen) {
    const std::vector<uint8_t> idat = Builder::Deflate(GreyRows(4, 2));
    const std::vector<uint8_t> plte{1, 2, 3};
    struct Case {
        const char* what;
        Builder doc;
    };
    // Chunk works out the lengths and checksums, so apart from the checksum case these documents
    // are framed correctly and the refusal has to come from the named fault.
    std::vector<Case> cases = {
        {"no header", Builder().Chunk("IDAT", idat).End()},
        {"no image data", Builder().Header(4, 2).End()},
        {"width 0", Builder().Header(0, 2).Chunk("IDAT", idat).End()},
        {"height 0", Builder().Header(4, 0).Chunk("IDAT", idat).End()},
        {"width one beyond the limit", Builder().Header(escl::kMaxPagePixels + 1, 2).Chunk("IDAT", idat).End()},
        {"height one beyond the limit", Builder().Header(4, escl::kMaxPagePixels + 1).Chunk("IDAT", idat).End()},
        {"grey at 3 bits", Builder().Header(4, 2, 3).Chunk("IDAT", idat).End()},
        {"RGB at 4 bits", Builder().Header(4, 2, 4, 2).Chunk("IDAT", idat).End()},
        {"palette at 16 bits", Builder().Header(4, 2, 16, 3).Chunk("PLTE", plte).Chunk("IDAT", idat).End()},
        {"colour type 5", Builder().Header(4, 2, 8, 5).Chunk("IDAT", idat).End()},
        {"compression method 1", Builder().Header(4, 2, 8, 0, 0, 1).Chunk("IDAT", idat).End()},
        {"filter method 1", Builder().Header(4, 2, 8, 0, 0, 0, 1).Chunk("IDAT", idat).End()},
        {"interlace method 2", Builder().Header(4, 2, 8, 0, 2).Chunk("IDAT", idat).End()},
        {"palette page without a palette", Builder().Header(4, 2, 8, 3).Chunk("IDAT", idat).End()},
        {"palette of 257 entries", Builder().Header(4, 2, 8, 3).Chunk("PLTE", std::vector<uint8_t>(3 * 257)).Chunk("IDAT", idat).End()},
        {"palette not a multiple of 3", Builder().Header(4, 2, 8, 3).Chunk("PLTE", {1, 2}).Chunk("IDAT", idat).End()},
        {"a checksum that does not match", Builder().Header(4, 2).Chunk("IDAT", idat, false).End()},
        {"image data split by another chunk",
         Builder().Header(4, 2).Chunk("IDAT", idat).Chunk("tEXt", {'a', 0, 'b'}).Chunk("IDAT", idat).End()},
        {"an unknown critical chunk", Builder().Header(4, 2).Chunk("ABCD", {}).Chunk("IDAT", idat).End()},
        {"two headers", Builder().Header(4, 2).Header(4, 2).Chunk("IDAT", idat).End()},
    };
    // A chunk whose length runs past the document's end.
    Builder past = Builder().Header(4, 2);
    // The length promises 1000 bytes, but only the type and four bytes follow. It is written by
    // hand because Chunk always states the true size.
    Builder::Be32(&past.bytes, 1000);
    past.bytes.insert(past.bytes.end(), {'I', 'D', 'A', 'T', 0, 0, 0, 0});
    cases.push_back({"a chunk longer than the document", past});
    for (const Case& c : cases) {
        escl::PngRows rows;
        std::string why;
        // Starts as true so that the check below proves Open cleared it.
        bool other = true;
        EXPECT_FALSE(rows.Open(c.doc.bytes.data(), c.doc.bytes.size(), &why, &other)) << c.what;
        EXPECT_FALSE(other) << c.what << ": " << why;  // a broken PNG, not another kind of page
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(PngRows, TheLimitsThemselvesAndUnknownAncillaryChunksAreAccepted) {
    const uint32_t w = escl::kMaxPagePixels;
    escl::PngRows rows;
    std::string why;
    // At 1 bit a row of w pixels needs (w + 7) / 8 bytes, and 0xff sets every pixel to 1. Each
    // comes out as 255, and checking both ends shows that the row was expanded over its full
    // width.
    const Builder wide = Builder().Header(w, 1, 1).Chunk("IDAT", Builder::Deflate(GreyRows(static_cast<int>((w + 7) / 8), 1, 0, 0xff))).End();
    ASSERT_TRUE(rows.Open(wide.bytes.data(), wide.bytes.size(), &why)) << why;
    std::vector<uint8_t> row(w);
    ASSERT_TRUE(rows.NextRow(row.data(), &why)) << why;
    EXPECT_EQ(row.front(), 255);
    EXPECT_EQ(row.back(), 255);
    // Holds one row of data for a page of kMaxPagePixels rows. Open must still accept it, since a
    // shortage of data is reported when the rows are read.
    const Builder tall = Builder().Header(1, escl::kMaxPagePixels).Chunk("IDAT", Builder::Deflate(GreyRows(1, 1))).End();
    EXPECT_TRUE(rows.Open(tall.bytes.data(), tall.bytes.size(), &why)) << why;
    // The lower-case first letter marks a chunk as ancillary, so a reader may skip it, unlike the
    // critical ABCD refused above. The reader is reused, so Open must also start its rows afresh.
    const Builder extra = Builder().Header(4, 2).Chunk("vpAg", {1, 2, 3}).Chunk("IDAT", Builder::Deflate(GreyRows(4, 2))).End();
    ASSERT_TRUE(rows.Open(extra.bytes.data(), extra.bytes.size(), &why)) << why;
    ASSERT_TRUE(rows.NextRow(row.data(), &why)) << why;
    EXPECT_EQ(row[0], 9);
}

TEST(PngRows, DataThatBreaksOffOrIsDamagedFailsTheRowItReaches) {
    struct Case {
        const char* what;
        std::vector<uint8_t> idat;
        // Here -1 means any number below 8: how many rows half a compressed stream yields depends
        // on how zlib packed them.
        int goodRows;  // rows read before the failure
    };
    const std::vector<uint8_t> whole = Builder::Deflate(GreyRows(64, 8));
    std::vector<uint8_t> damaged = Builder::Deflate(GreyRows(64, 8));
    // Index 2 because the zlib header takes the first two bytes. That header stays valid, so the
    // error appears on inflating the first row.
    damaged[2] ^= 0xff;  // the first deflate block's header
    std::vector<uint8_t> badFilter = GreyRows(64, 8);
    // A row is 65 bytes with its filter byte, so offset 195 is the filter byte of row 3, and rows
    // 0 to 2 still read.
    badFilter[3 * 65] = 5;
    const std::vector<Case> cases = {
        {"a stream shorter than the page", Builder::Deflate(GreyRows(64, 5)), 5},
        {"a stream cut off", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2), -1},
        {"a damaged stream", damaged, 0},
        {"a filter type beyond 4", Builder::Deflate(badFilter), 3},
    };
    for (const Case& c : cases) {
        escl::PngRows rows;
        std::string why;
        const Builder doc = Builder().Header(64, 8).Chunk("IDAT", c.idat).End();
        // The checksums are computed over the damaged data and match, so Open succeeds and the
        // fault must surface in NextRow.
        ASSERT_TRUE(rows.Open(doc.bytes.data(), doc.bytes.size(), &why)) << c.what << ": " << why;
        std::vector<uint8_t> row(64);
        int read = 0;
        while (read < 8 && rows.NextRow(row.data(), &why)) ++read;
        EXPECT_LT(read, 8) << c.what;
        if (c.goodRows >= 0) {
            EXPECT_EQ(read, c.goodRows) << c.what;
        }
        EXPECT_FALSE(why.empty()) << c.what;
        // A failure is final: the reader must not resume with later rows.
        EXPECT_FALSE(rows.NextRow(row.data(), &why)) << c.what << ": no row after a failure";
    }
}

TEST(PngRows, PaletteIndicesBeyondThePaletteAreBlack) {
    // Two entries; a row of indices 0, 1, 2, 15 at 4 bits.
    const Builder doc = Builder()
                            .Header(4, 1, 4, 3)
                            .Chunk("PLTE", {10, 20, 30, 40, 50, 60})
                            .Chunk("IDAT", Builder::Deflate({0, 0x01, 0x2f}))
                            .End();
    escl::PngRows rows;
    std::string why;
    ASSERT_TRUE(rows.Open(doc.bytes.data(), doc.bytes.size(), &why)) << why;
    std::vector<uint8_t> row(12);
    ASSERT_TRUE(rows.NextRow(row.data(), &why)) << why;
    // Indices 0 and 1 give the two palette colours, while 2 and 15 give three zeros each. A
    // palette shorter than the 16 entries that 4 bits can index is thus accepted.
    EXPECT_EQ(row, (std::vector<uint8_t>{10, 20, 30, 40, 50, 60, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
