/*
 * Splits a font description at its commas, trims the parts and reads them by position: face, size,
 * character set, then style words. A part that is missing or unusable leaves the default in place,
 * so there is no error result.
 */
#include "controls/help_font.h"

#include <cctype>
#include <vector>

namespace nortw {
namespace {

std::string Trim(const std::string& str) {
    size_t nBegin = 0, nEnd = str.size();
    while (nBegin < nEnd && std::isspace(static_cast<unsigned char>(str[nBegin]))) ++nBegin;
    while (nEnd > nBegin && std::isspace(static_cast<unsigned char>(str[nEnd - 1]))) --nEnd;
    return str.substr(nBegin, nEnd - nBegin);
}

std::string Upper(std::string str) {
    // toupper is undefined for negative values other than EOF, hence the cast through unsigned
    // char.
    for (char& c : str) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return str;
}

// A decimal number in [0, nMax], or -1.
int Number(const std::string& str, int nMax) {
    // Four digits at most keep n below 10000, so it cannot overflow; "00012" is turned down as too
    // long.
    if (str.empty() || str.size() > 4) return -1;
    int n = 0;
    for (char c : str) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n <= nMax ? n : -1;
}

}  // namespace

HelpFont ParseHelpFont(const std::string& strDescription) {
    std::vector<std::string> fields;
    size_t nStart = 0;
    for (;;) {
        const size_t nComma = strDescription.find(',', nStart);
        // For the last field nComma is npos, and substr cuts the oversized count at the end of the
        // text. "MS Sans Serif,8, ," gives four fields, the last two empty.
        fields.push_back(Trim(strDescription.substr(nStart, nComma - nStart)));
        if (nComma == std::string::npos) break;
        nStart = nComma + 1;
    }
    HelpFont font;
    // The loop stores a field before it can end, so fields[0] exists even for an empty
    // description.
    font.strFace = fields[0];
    // A face name longer than LOGFONT holds is cut, not overrun.
    if (font.strFace.size() > 31) font.strFace.resize(31);
    if (fields.size() > 1) {
        const int nPoints = Number(fields[1], 500);
        font.nPoints = nPoints > 0 ? nPoints : 0;
    }
    if (fields.size() > 2) font.nCharset = Number(fields[2], 255);
    // Styles may be parted by commas or blanks: "bold,italic" and "Bold Italic" set the same
    // flags. Unknown words are passed over.
    for (size_t i = 3; i < fields.size(); ++i) {
        std::string strWords = Upper(fields[i]);
        size_t nPos = 0;
        while (nPos < strWords.size()) {
            while (nPos < strWords.size() && std::isspace(static_cast<unsigned char>(strWords[nPos]))) ++nPos;
            size_t nEnd = nPos;
            while (nEnd < strWords.size() && !std::isspace(static_cast<unsigned char>(strWords[nEnd])))
                ++nEnd;
            const std::string strWord = strWords.substr(nPos, nEnd - nPos);
            if (strWord == "BOLD") font.bBold = true;
            if (strWord == "ITALIC") font.bItalic = true;
            if (strWord == "UNDERLINE") font.bUnderline = true;
            nPos = nEnd;
        }
    }
    return font;
}

}  // namespace nortw
