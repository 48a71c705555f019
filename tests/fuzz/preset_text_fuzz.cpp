// The export text for a name of any bytes and values, and the line copy of
// a preset file of any content, whole and in pieces of any size.
#include <stdlib.h>

#include <algorithm>
#include <string>

#include "dialog_base/preset_text.h"
#include "fuzz_input.h"

namespace {

void Check(bool b) {
    if (!b) abort();
}

void CheckExport(FuzzInput& in) {
    nortw::PresetFileValues v;
    v.contentType = in.I32();
    v.resolution = in.I32();
    v.colorDepth = in.I32();
    v.paperSize = in.I32();
    v.orientation = in.I32();
    v.brightness = in.I32();
    v.contrast = in.I32();
    v.duplex = in.I32();
    v.scanSource = in.I32();
    const std::string name = in.Text(255);
    const std::string text = nortw::PresetFileText(name, v);
    // One header and nine key lines, each CR LF ended; the name can end the
    // header only where it ends.
    Check(std::count(text.begin(), text.end(), '\n') == 10);
    Check(std::count(text.begin(), text.end(), '\r') == 10);
    Check(std::count(text.begin(), text.end(), ']') == 1);
    const size_t nHeaderEnd = text.find("\r\n");
    Check(text[0] == '[' && text[nHeaderEnd - 1] == ']');
    Check(text.substr(1, nHeaderEnd - 2) == nortw::PresetSectionName(name));
}

void CheckCopy(FuzzInput& in) {
    const size_t nPiece = in.U8() % 17 + 1;
    const std::string source = in.Rest();
    const std::string whole = nortw::CopyPresetLines(source);
    // Every line feed of the source ends one line, and one more line ends
    // the copy; every line feed written follows a CR.
    const size_t nLines = static_cast<size_t>(std::count(source.begin(), source.end(), '\n')) + 1;
    size_t nEnds = 0;
    for (size_t i = 0; i < whole.size(); ++i)
        if (whole[i] == '\n') {
            Check(i > 0 && whole[i - 1] == '\r');
            ++nEnds;
        }
    Check(nEnds == nLines);
    Check(whole.size() >= 2 && whole.compare(whole.size() - 2, 2, "\r\n") == 0);

    size_t pos = 0;
    std::string streamed;
    nortw::CopyPresetLines(
        [&](char* buffer, size_t capacity) {
            const size_t n = std::min({nPiece, capacity, source.size() - pos});
            memcpy(buffer, source.data() + pos, n);
            pos += n;
            return n;
        },
        [&](std::string_view text) { streamed.append(text.data(), text.size()); });
    Check(streamed == whole);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    if (in.U8() & 1)
        CheckExport(in);
    else
        CheckCopy(in);
    return 0;
}
