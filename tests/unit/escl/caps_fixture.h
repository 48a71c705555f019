// ScannerCapabilities documents as devices write them, with the parts the
// tests vary.
#pragma once

#include <string>

namespace escl {

// Builds a document from its fields: a test sets what it wants to vary and calls Text. The XML
// pieces, including those a test supplies, must use S: for the eSCL namespace and P: for the PWG
// one, whatever prefixes strScan and strPwg name, since Text swaps the real ones in at the end.
struct CapsDoc {
    std::string strScan = "scan";  // prefix of the eSCL namespace
    std::string strPwg = "pwg";
    std::string strResolutions =
        "<S:DiscreteResolutions>"
        "<S:DiscreteResolution><S:XResolution>100</S:XResolution><S:YResolution>100</S:YResolution></S:DiscreteResolution>"
        "<S:DiscreteResolution><S:XResolution>300</S:XResolution><S:YResolution>300</S:YResolution></S:DiscreteResolution>"
        "<S:DiscreteResolution><S:XResolution>600</S:XResolution><S:YResolution>600</S:YResolution></S:DiscreteResolution>"
        "</S:DiscreteResolutions>";
    std::string strModes = "<S:ColorMode>BlackAndWhite1</S:ColorMode><S:ColorMode>Grayscale8</S:ColorMode>"
                           "<S:ColorMode>RGB24</S:ColorMode>";
    std::string strFormats = "<P:DocumentFormat>image/jpeg</P:DocumentFormat><P:DocumentFormat>image/png</P:DocumentFormat>";
    int nMaxWidth = 2550, nMaxHeight = 3508;
    bool bPlaten = true;
    bool bAdf = false;
    // Has an effect only together with bAdf, as the duplex input is written inside the Adf
    // element.
    bool bDuplex = false;
    std::string strExtra;  // after the inputs, e.g. BrightnessSupport

    std::string Input(const char* pszName) const {
        return "<S:" + std::string(pszName) + "><S:MinWidth>16</S:MinWidth><S:MaxWidth>" + std::to_string(nMaxWidth) +
               "</S:MaxWidth><S:MinHeight>16</S:MinHeight><S:MaxHeight>" + std::to_string(nMaxHeight) +
               "</S:MaxHeight><S:SettingProfiles><S:SettingProfile><S:ColorModes>" + strModes +
               "</S:ColorModes><S:DocumentFormats>" + strFormats + "</S:DocumentFormats><S:SupportedResolutions>" +
               strResolutions + "</S:SupportedResolutions></S:SettingProfile></S:SettingProfiles></S:" + pszName + ">";
    }

    std::string Text() const {
        std::string body = "<S:ScannerCapabilities xmlns:S=\"http://schemas.hp.com/imaging/escl/2011/05/03\" "
                           "xmlns:P=\"http://www.pwg.org/schemas/2010/12/sm\"><P:Version>2.63</P:Version>"
                           "<P:MakeAndModel>Test Device</P:MakeAndModel>";
        if (bPlaten) body += "<S:Platen>" + Input("PlatenInputCaps") + "</S:Platen>";
        if (bAdf) {
            body += "<S:Adf>" + Input("AdfSimplexInputCaps");
            if (bDuplex) body += Input("AdfDuplexInputCaps");
            body += "</S:Adf>";
        }
        body += strExtra + "</S:ScannerCapabilities>";
        // The declarations need their own pass because an empty prefix turns xmlns:S= into xmlns=,
        // without a colon. Only one of the two prefixes may be empty, or the root would declare
        // two default namespaces, which is not well-formed XML.
        body = Replace(body, "xmlns:S=", strScan.empty() ? "xmlns=" : "xmlns:" + strScan + "=");
        body = Replace(body, "xmlns:P=", strPwg.empty() ? "xmlns=" : "xmlns:" + strPwg + "=");
        return Replace(Replace(body, "S:", strScan.empty() ? "" : strScan + ":"), "P:", strPwg.empty() ? "" : strPwg + ":");
    }

    static std::string Replace(std::string s, const std::string& from, const std::string& to) {
        // The search goes on behind the inserted text, so a replacement that contains the searched
        // text is not replaced again. The searched text must not be empty, or the loop would not
        // end.
        for (size_t i = s.find(from); i != std::string::npos; i = s.find(from, i + to.size())) s.replace(i, from.size(), to);
        return s;
    }
};

}  // namespace escl
