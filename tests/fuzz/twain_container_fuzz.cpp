// Capability containers as any application may hand them to the data
// source, one MSG_SET after another: any container type, item type, count,
// index and block size, any capability and unit. A container is read only
// inside its block, and whatever was taken, every capability still answers
// with a container whose indices lie inside its list and whose scan area is
// at least a pixel.
#include <stdlib.h>

#include <vector>

#include "capabilities.h"
#include "containers.h"
#include "fuzz_input.h"
#include "record_map.h"

namespace norvela {
namespace {

void Check(bool b) {
    if (!b) abort();
}

}  // namespace
}  // namespace norvela

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace norvela;
    FuzzInput in(data, size);
    DeviceFacts facts;
    facts.bSeparateXY = in.U8() & 1;
    Capabilities caps(facts);
    const std::vector<TW_UINT16>& all = Capabilities::Supported();
    for (int round = 0; round < 8 && in.Left(); ++round) {
        const TW_UINT16 cap = all[in.U8() % all.size()];
        const TW_UINT16 con = 3 + in.U8() % 4;
        // The block exactly as long as the application made it.
        std::vector<uint8_t> block(in.U8() % 64);
        in.Bytes(block.data(), block.size());
        TW_UINT16 type = 0;
        Item value;
        if (caps.CheckSet(cap, con, block.size() >= 2 ? static_cast<TW_UINT16>(block[0] | block[1] << 8) : 0).nRc ==
                TWRC_SUCCESS &&
            DecodeValue(con, block.data(), block.size(), &type, &value))
            caps.Set(cap, type, value);
    }
    for (TW_UINT16 cap : all) {
        for (TW_UINT16 msg : {MSG_GET, MSG_GETCURRENT, MSG_GETDEFAULT}) {
            Container c;
            Check(caps.Get(cap, msg, &c).nRc == TWRC_SUCCESS);
            if (c.nConType == TWON_ENUMERATION) Check(!c.items.empty() && c.nCurrent < c.items.size() && c.nDefault < c.items.size());
            const std::vector<uint8_t> bytes = Encode(c);
            Check(bytes.size() >= 2 + ItemSize(c.nItemType));
        }
    }
    const NorRect a = AreaPixels(caps.Current());
    Check(a.right > a.left && a.bottom > a.top);
    return 0;
}
