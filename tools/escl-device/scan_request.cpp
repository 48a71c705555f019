/*
 * Turns the XML body of a scan job into a ScanRequest, or into a refusal with an HTTP status and a
 * reason. ReadScanSettings checks one setting after another and returns at the first that fails,
 * so a document with several faults reports just one. Elements are found by local name, whatever
 * their prefix, and a missing element falls back to a default. The order matters: duplex needs the
 * source, and the region's pixel check needs the resolution.
 */
#include "scan_request.h"

#include <string.h>

#include <pugixml.hpp>

namespace escl_device {

namespace {

using escl_test::ColorMode;

// Returns a pointer into qname, not a copy, so the result lives no longer than the argument:
// "scan:Width" gives its tail "Width".
const char* LocalName(const char* qname) {
    const char* colon = strchr(qname, ':');
    return colon ? colon + 1 : qname;
}

// The first child with this local name, whatever its prefix.
pugi::xml_node Child(pugi::xml_node n, const char* local) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && strcmp(LocalName(c.name()), local) == 0) return c;
    return {};
}

// Lets the caller refuse repeated elements, which Child would hide by returning the first.
int CountChildren(pugi::xml_node n, const char* local) {
    int k = 0;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && strcmp(LocalName(c.name()), local) == 0) ++k;
    return k;
}

std::string Trimmed(pugi::xml_node n) {
    std::string s = n.child_value();
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    // Blank text has to be caught before substr, which throws when its start is npos.
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A decimal integer of at most 7 digits with an optional sign; false for
// anything else.
bool ParseInt(const std::string& s, int* pOut) {
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    // Refuses an empty string and a lone sign. The limit of 7 digits, leading zeros included,
    // keeps v at 9999999 or less, so neither the loop nor the region arithmetic later can overflow
    // an int.
    if (i == s.size() || s.size() - i > 7) return false;
    int v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    *pOut = neg ? -v : v;
    return true;
}

// The request in a refusal holds defaults only, so callers must look at the status first.
Verdict Refuse(int status, const std::string& reason) {
    return {status, reason, {}};
}

}  // namespace

const char* ColorModeName(ColorMode m) {
    switch (m) {
        case ColorMode::BlackAndWhite1:
            return "BlackAndWhite1";
        case ColorMode::Grayscale8:
            return "Grayscale8";
        case ColorMode::RGB24:
            return "RGB24";
    }
    return "?";
}

const char* MimeType(DocumentFormat f) {
    return f == DocumentFormat::Png ? "image/png" : "image/jpeg";
}

std::string Describe(const ScanRequest& r) {
    return std::string("source=") + (r.feeder ? (r.duplex ? "Duplex" : "Feeder") : "Platen") +
           " mode=" + ColorModeName(r.mode) + " dpi=" + std::to_string(r.dpi) +
           " x=" + std::to_string(r.region.x) + " y=" + std::to_string(r.region.y) +
           " w=" + std::to_string(r.region.width) + " h=" + std::to_string(r.region.height) +
           " format=" + MimeType(r.format) + " brightness=" + std::to_string(r.brightness);
}

Verdict ReadScanSettings(const std::string& body, const DeviceProfile& p, int sheets) {
    if (body.size() > kMaxSettingsBytes) return Refuse(413, "settings document too long");
    pugi::xml_document doc;
    if (!doc.load_buffer(body.data(), body.size(), pugi::parse_default, pugi::encoding_utf8))
        return Refuse(400, "settings are not well-formed XML");
    pugi::xml_node root = doc.document_element();
    if (!root || strcmp(LocalName(root.name()), "ScanSettings") != 0)
        return Refuse(400, "the document is not a ScanSettings");

    ScanRequest r;
    int v = 0;

    if (pugi::xml_node src = Child(root, "InputSource")) {
        std::string s = Trimmed(src);
        if (s == "Platen" && p.platen) {
            r.feeder = false;
        } else if (s == "Feeder" && p.adf) {
            r.feeder = true;
        } else {
            return Refuse(409, "input source not offered: " + s);
        }
    } else {
        // Without an InputSource the platen is used if there is one, otherwise the feeder, as with
        // adf-end-409.
        r.feeder = !p.platen;
    }
    if (pugi::xml_node d = Child(root, "Duplex")) {
        std::string s = Trimmed(d);
        if (s != "true" && s != "false" && s != "1" && s != "0")
            return Refuse(400, "Duplex is not a boolean");
        r.duplex = s == "true" || s == "1";
        // Only a true Duplex can fail here; an explicit false is accepted for the platen too.
        if (r.duplex && !(r.feeder && p.duplex)) return Refuse(409, "two-sided scanning not offered here");
    }
    // Tests the sheets left now, not the profile's starting number. A platen job passes whatever
    // the feeder's state, and a Jam profile isn't refused here.
    if (r.feeder && sheets <= 0) return Refuse(409, "the feeder is empty");
    if (r.feeder && p.feederFault == FeederFault::CoverOpen) return Refuse(409, "the feeder's cover is open");

    if (pugi::xml_node m = Child(root, "ColorMode")) {
        std::string s = Trimmed(m);
        if (s == "BlackAndWhite1") {
            r.mode = ColorMode::BlackAndWhite1;
        } else if (s == "Grayscale8") {
            r.mode = ColorMode::Grayscale8;
        } else if (s == "RGB24") {
            r.mode = ColorMode::RGB24;
        } else {
            return Refuse(409, "colour mode not offered: " + s);
        }
    }

    int xres = 0, yres = 0;
    pugi::xml_node xr = Child(root, "XResolution"), yr = Child(root, "YResolution");
    if (xr && !ParseInt(Trimmed(xr), &xres)) return Refuse(400, "XResolution is not a number");
    if (yr && !ParseInt(Trimmed(yr), &yres)) return Refuse(400, "YResolution is not a number");
    // A single given resolution serves both axes, and 300 stands in when both are missing.
    // XResolution must be filled first, since the next line copies it: YResolution 200 alone gives
    // 200 by 200.
    if (!xr) xres = yr ? yres : 300;
    if (!yr) yres = xres;
    if (xres != yres) return Refuse(409, "different X and Y resolutions are not offered");
    if (!ResolutionOffered(p, xres)) return Refuse(409, "resolution not offered: " + std::to_string(xres));
    r.dpi = xres;

    r.region = {0, 0, p.maxWidth, p.maxHeight};
    if (pugi::xml_node regions = Child(root, "ScanRegions")) {
        int n = CountChildren(regions, "ScanRegion");
        if (n > 1) return Refuse(409, "one scan region at most");
        if (pugi::xml_node reg = Child(regions, "ScanRegion")) {
            if (pugi::xml_node u = Child(reg, "ContentRegionUnits")) {
                // The value may carry a prefix of its own, so it is stripped like an element name.
                // Missing units count as 1/300 inch.
                if (strcmp(LocalName(Trimmed(u).c_str()), "ThreeHundredthsOfInches") != 0)
                    return Refuse(409, "region units not offered: " + Trimmed(u));
            }
            struct Field {
                const char* name;
                int* target;
            } fields[] = {{"XOffset", &r.region.x},
                          {"YOffset", &r.region.y},
                          {"Width", &r.region.width},
                          {"Height", &r.region.height}};
            // Indexed like fields, so 2 is Width and 3 is Height; reordering the fields would
            // break the defaults below.
            bool given[4] = {};
            for (int i = 0; i < 4; ++i) {
                if (pugi::xml_node f = Child(reg, fields[i].name)) {
                    if (!ParseInt(Trimmed(f), &v))
                        return Refuse(400, std::string(fields[i].name) + " is not a number");
                    *fields[i].target = v;
                    given[i] = true;
                }
            }
            // Must come before the defaults: an XOffset of -100 without a Width would give 2650 on
            // a 2550 bed and then pass the test for the far edge.
            if (r.region.x < 0 || r.region.y < 0) return Refuse(409, "region starts outside the bed");
            // A missing side runs to the bed's edge: XOffset 300 on a 2550 bed gives 2250. An
            // offset past the edge gives a negative length, which the minimum size check refuses.
            if (!given[2]) r.region.width = p.maxWidth - r.region.x;
            if (!given[3]) r.region.height = p.maxHeight - r.region.y;
        }
    }
    const escl_test::Region& g = r.region;
    if (g.width < kMinLength || g.height < kMinLength)
        return Refuse(409, "region smaller than the device scans");
    // A region may touch the far edge: width 1200 on a 2550 bed fits at x 1350 but not at 1351.
    if (g.x > p.maxWidth - g.width || g.y > p.maxHeight - g.height)
        return Refuse(409, "region beyond the bed");
    if (escl_test::PixelCount(g.width, r.dpi) < 1 || escl_test::PixelCount(g.height, r.dpi) < 1)
        return Refuse(409, "region gives no pixels at this resolution");

    pugi::xml_node fmt = Child(root, "DocumentFormatExt");
    // DocumentFormatExt wins when both are present; if its value is refused, DocumentFormat isn't
    // tried.
    if (!fmt) fmt = Child(root, "DocumentFormat");
    if (fmt) {
        std::string s = Trimmed(fmt);
        if (s == "image/png" && !p.jpegOnly) {
            r.format = DocumentFormat::Png;
        } else if (s == "image/jpeg") {
            r.format = DocumentFormat::Jpeg;
        } else {
            return Refuse(409, "document format not offered: " + s);
        }
    }

    // A profile without brightness ignores the element, even if it isn't a number, and the request
    // keeps 50.
    if (pugi::xml_node b = Child(root, "Brightness"); b && p.brightness) {
        if (!ParseInt(Trimmed(b), &v)) return Refuse(400, "Brightness is not a number");
        if (v < 0 || v > 100) return Refuse(409, "brightness outside 0 to 100");
        r.brightness = v;
    }
    return {201, "", r};
}

}  // namespace escl_device
