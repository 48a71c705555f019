// Page documents as a device might send them, whole or broken: opened and
// read row by row without a crash, every row inside its buffer.
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "png_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    escl::PngRows rows;
    std::string why;
    bool other = false;
    if (!rows.Open(data, size, &why, &other)) {
        if (why.empty()) abort();
        return 0;
    }
    if (rows.Width() <= 0 || rows.Height() <= 0 || rows.Width() > static_cast<int>(escl::kMaxPagePixels)) abort();
    // Big pages of a few bytes inflate for long; their first rows show enough.
    const int height = rows.Height() < 64 ? rows.Height() : 64;
    std::vector<uint8_t> row(static_cast<size_t>(rows.Width()) * rows.Channels());
    for (int y = 0; y < height; ++y)
        if (!rows.NextRow(row.data(), &why)) break;
    return 0;
}
