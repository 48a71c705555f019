// The name filter over any UTF-16 text and caret, and the name rules around
// it (trimming, blank names, the name a scan hands over).
#include <stdlib.h>

#include <string>
#include <vector>

#include "dialog_base/name_filter.h"
#include "fuzz_input.h"

namespace {

void Check(bool b) {
    if (!b) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const size_t caret = in.U8() == 0xFF ? in.U32() : in.U8();
    std::u16string text;
    while (in.Left() >= 2) text += static_cast<char16_t>(in.U16());

    const nortw::FilteredName f = nortw::FilterNameText(text, caret);
    // Only allowed characters stay, in order, and nothing is added.
    Check(f.text == nortw::RemoveDisallowedNameChars(text));
    Check(f.text.size() + f.removed == text.size());
    for (char16_t c : f.text) Check(nortw::IsAllowedNameChar(c));
    // The caret stays in the text and in front of what it was in front of.
    Check(f.caret <= f.text.size());
    const size_t before = caret < text.size() ? caret : text.size();
    size_t kept = 0;
    for (size_t i = 0; i < before; ++i) kept += nortw::IsAllowedNameChar(text[i]);
    Check(f.caret == kept);
    // Filtering again changes nothing.
    const nortw::FilteredName again = nortw::FilterNameText(f.text, f.caret);
    Check(again.removed == 0 && again.text == f.text && again.caret == f.caret);

    const std::u16string trimmed = nortw::TrimName(text);
    Check(trimmed.size() <= text.size());
    Check(nortw::IsBlankName(text) == trimmed.empty());

    // The same bytes as an ANSI name.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string name = nortw::TrimName(bytes);
    Check(nortw::IsBlankName(bytes) == name.empty());
    const std::vector<std::string> entries = {name, "Foto"};
    Check(nortw::PresetNameForScan(bytes, entries) == name);
    Check(nortw::ContainsName(entries, name));
    return 0;
}
