// The font description of the help pop-up, "face,points,charset,styles" as
// the help system writes it (for example "MS Sans Serif,8, ,"): read apart so
// the module's own pop-up can make the same font.
#pragma once

#include <string>

namespace nortw {

struct HelpFont {
    std::string strFace;  // empty: the system's default face
    int nPoints = 0;      // 0: the default size
    int nCharset = -1;    // -1: the default character set
    bool bBold = false;
    bool bItalic = false;
    bool bUnderline = false;
};

// Fields may be blank or missing; a size or character set that is not a
// number in range counts as blank. Style words are matched without case.
HelpFont ParseHelpFont(const std::string& strDescription);

}  // namespace nortw
