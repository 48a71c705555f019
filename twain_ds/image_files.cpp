/*
 * Streams a page from a PageSource to disk, one row at a time through a single row buffer.
 * WritePageFile checks the request, opens the temporary file, lets WriteBmp or WriteTiff fill it,
 * then closes it and moves it into place. The rows can be read just once and from the top, so the
 * BMP writer seeks to each row's place while the TIFF writer appends. A writer that fails without
 * a reason leaves the text empty, and WritePageFile supplies a general one.
 */
#include "image_files.h"

#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <vector>

#include "demo/bmp_header.h"
#include "demo/output_file.h"

namespace norvela {
namespace {

using demo::OutputFile;
using demo::PutLe16;
using demo::PutLe32;

// Fails with pError filled by ReadRows, or untouched when the file itself could not be written.
bool WriteBmp(PageSource& page, FILE* f, std::string* pError) {
    const int w = page.Width(), h = page.Height(), depth = page.Depth();
    const uint32_t stride = RowBytes(w, depth);
    const std::vector<uint8_t> head = demo::BmpFileHeader(w, h, depth, page.XResolution(), page.YResolution());
    const uint32_t offBits = static_cast<uint32_t>(head.size());
    if (fwrite(head.data(), 1, head.size(), f) != head.size()) return false;
    std::vector<uint8_t> row(stride);
    for (int y = 0; y < h; ++y) {
        if (!page.ReadRows(1, row.data(), stride, pError)) return false;
        if (depth == 24) {
            // Rows arrive as red, green, blue; BMP stores blue first.
            for (int x = 0; x < w; ++x) std::swap(row[3 * x], row[3 * x + 2]);
        }
        // Bottom-up: the first row read is the file's last.
        const long at = static_cast<long>(offBits + stride * static_cast<uint32_t>(h - 1 - y));
        // With three rows, the first lands two strides past the header, beyond the current end of
        // the file; the later rows fill the gap.
        if (fseek(f, at, SEEK_SET) != 0 || fwrite(row.data(), 1, stride, f) != stride) return false;
    }
    return true;
}

bool WriteTiff(PageSource& page, FILE* f, std::string* pError) {
    const int w = page.Width(), h = page.Height(), depth = page.Depth();
    const uint32_t stride = RowBytes(w, depth);
    // At 100 pixels and 1 bit, the stride is 16 bytes but the TIFF row is 13, so the row is read
    // padded and written without its padding.
    const uint32_t rowBytes = (static_cast<uint32_t>(w) * depth + 7) / 8;  // TIFF rows end on a byte
    const uint16_t samples = depth == 24 ? 3 : 1;
    const uint16_t bits = depth == 24 ? 8 : static_cast<uint16_t>(depth);
    struct Tag {
        uint16_t id, type;
        uint32_t count, value;
    };
    constexpr uint16_t kShort = 3, kLong = 4, kRational = 5;
    const uint16_t nTags = 13;
    const uint32_t ifdAt = 8;
    // The offsets must match the order in which head is filled below. The directory takes 2 + 13 *
    // 12 + 4 = 162 bytes from offset 8, so the extra values start at 170, the resolutions at 178
    // and 186, and the pixels at 194.
    const uint32_t extraAt = ifdAt + 2 + nTags * 12 + 4;
    const uint32_t bitsAt = extraAt, xResAt = extraAt + 8, yResAt = extraAt + 16;
    const uint32_t dataAt = extraAt + 24;
    // TIFF wants the entries in ascending order of tag id. A change in their number must go into
    // nTags, from which the offsets are derived.
    const Tag tags[nTags] = {
        {256, kLong, 1, static_cast<uint32_t>(w)},
        {257, kLong, 1, static_cast<uint32_t>(h)},
        {258, kShort, samples, samples == 3 ? bitsAt : bits},
        {259, kShort, 1, 1},                  // no compression
        {262, kShort, 1, samples == 3 ? 2u : 1u},  // RGB, or 0 is black
        {273, kLong, 1, dataAt},
        {274, kShort, 1, 1},                  // top-left origin
        {277, kShort, 1, samples},
        {278, kLong, 1, static_cast<uint32_t>(h)},
        {279, kLong, 1, rowBytes * static_cast<uint32_t>(h)},
        {282, kRational, 1, xResAt},
        {283, kRational, 1, yResAt},
        {296, kShort, 1, 2},  // per inch
    };
    std::vector<uint8_t> head{'I', 'I', 42, 0};
    PutLe32(head, ifdAt);
    PutLe16(head, nTags);
    for (const Tag& t : tags) {
        PutLe16(head, t.id);
        PutLe16(head, t.type);
        PutLe32(head, t.count);
        // A short that fits sits in the first half of the field.
        if (t.type == kShort && t.count == 1) {
            PutLe16(head, static_cast<uint16_t>(t.value));
            PutLe16(head, 0);
        } else {
            PutLe32(head, t.value);
        }
    }
    PutLe32(head, 0);  // no further directory
    // Three sample depths of 8 and two bytes of padding. They are written for grey and 1-bit pages
    // too, where no tag points at them, so that the later offsets stay fixed.
    for (int i = 0; i < 4; ++i) PutLe16(head, i < 3 ? 8 : 0);
    // A rational is a numerator and a denominator; over 100 it keeps two decimals, so 300 dpi
    // becomes 30000 / 100.
    PutLe32(head, static_cast<uint32_t>(page.XResolution() * 100 + 0.5));
    PutLe32(head, 100);
    PutLe32(head, static_cast<uint32_t>(page.YResolution() * 100 + 0.5));
    PutLe32(head, 100);
    if (fwrite(head.data(), 1, head.size(), f) != head.size()) return false;
    std::vector<uint8_t> row(stride);
    for (int y = 0; y < h; ++y) {
        if (!page.ReadRows(1, row.data(), stride, pError)) return false;
        if (fwrite(row.data(), 1, rowBytes, f) != rowBytes) return false;
    }
    return true;
}

}  // namespace

// pError must not be null, as each failure writes to it.
bool WritePageFile(PageSource& page, TW_UINT16 nFormat, const std::string& strPath, std::string* pError) {
    if (nFormat != TWFF_BMP && nFormat != TWFF_TIFF) {
        *pError = "unknown file format";
        return false;
    }
    if (page.Width() <= 0 || page.Height() <= 0) {
        *pError = "empty page";
        return false;
    }
    const std::string part = strPath + ".part";
    OutputFile file(part);
    if (!file.get()) {
        *pError = "cannot create " + part;
        return false;
    }
    std::string why;
    bool ok = nFormat == TWFF_BMP ? WriteBmp(page, file.get(), &why) : WriteTiff(page, file.get(), &why);
    // Close stands first so that it runs after a failed write too, and its own failure counts. The
    // file has to be closed before it is moved or deleted.
    ok = file.Close() && ok;
    if (ok && !MoveFileExA(part.c_str(), strPath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        why = "cannot replace " + strPath;
        ok = false;
    }
    if (!ok) {
        DeleteFileA(part.c_str());
        *pError = why.empty() ? "cannot write " + strPath : why;
    }
    return ok;
}

}  // namespace norvela
