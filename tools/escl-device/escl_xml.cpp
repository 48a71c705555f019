/*
 * Builds the two XML documents the device answers with, its capabilities and its status, as
 * strings. A small writer keeps a stack of open element names, and that stack gives both the
 * closing tags and the indentation. The two public functions each make their own writer, open the
 * root, add leaves and nested blocks according to the profile, and let the finishing call close
 * what is still open. Nothing is shared between calls, so a document depends only on the
 * arguments.
 */
#include "escl_xml.h"

namespace escl_device {

namespace {

// Builds a document element by element with the profile's prefixes.
class Writer {
public:
    explicit Writer(const DeviceProfile& p) : m_scan(p.scanPrefix), m_pwg(p.pwgPrefix) {
        m_out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    }
    // An empty scan prefix means the eSCL namespace is the default one, so the name is written
    // bare. OpenRoot makes the same choice for the declaration, and the two must agree.
    std::string Scan(const char* local) const { return m_scan.empty() ? local : m_scan + ":" + local; }
    std::string Pwg(const char* local) const { return m_pwg + ":" + local; }

    // With the prefix "scan" this declares xmlns:scan; with an empty one it declares plain xmlns.
    // The PWG namespace has no such case, so its prefix must not be empty. Call it once and first,
    // while the stack is empty.
    void OpenRoot(const char* local) {
        m_out += "<" + Scan(local);
        m_out += m_scan.empty() ? std::string(" xmlns=\"") : " xmlns:" + m_scan + "=\"";
        m_out += kEsclNamespace;
        m_out += "\" xmlns:" + m_pwg + "=\"" + kPwgNamespace + "\">\n";
        m_stack.push_back(Scan(local));
    }
    void Open(const std::string& qname) {
        Indent();
        m_out += "<" + qname + ">\n";
        m_stack.push_back(qname);
    }
    void Close() {
        // The name is popped before Indent, so the closing tag lines up with its opening tag: an
        // element opened at depth 1 gets two spaces both times. The stack must not be empty here.
        std::string q = m_stack.back();
        m_stack.pop_back();
        Indent();
        m_out += "</" + q + ">\n";
    }
    // Only the text is escaped; the name goes out as given and must already be a valid qualified
    // name.
    void Leaf(const std::string& qname, const std::string& text) {
        Indent();
        m_out += "<" + qname + ">" + Escape(text) + "</" + qname + ">\n";
    }
    void Leaf(const std::string& qname, int v) { Leaf(qname, std::to_string(v)); }
    std::string Finish() {
        while (!m_stack.empty()) Close();
        return m_out;
    }

private:
    void Indent() { m_out.append(2 * m_stack.size(), ' '); }
    // Covers element text, which is all it is used for. Quotes pass unchanged, so it would not do
    // for attribute values.
    static std::string Escape(const std::string& s) {
        std::string o;
        for (char c : s) {
            switch (c) {
                case '&':
                    o += "&amp;";
                    break;
                case '<':
                    o += "&lt;";
                    break;
                case '>':
                    o += "&gt;";
                    break;
                default:
                    o += c;
            }
        }
        return o;
    }

    std::string m_scan, m_pwg, m_out;
    // Qualified names of the open elements, innermost last.
    std::vector<std::string> m_stack;
};

// Writes one input source's block. The platen and both feeder modes share it, so they offer the
// same sizes, formats and resolutions. It closes what it opens and leaves the writer at the
// caller's depth.
void InputCaps(Writer& w, const DeviceProfile& p, const char* element) {
    w.Open(w.Scan(element));
    w.Leaf(w.Scan("MinWidth"), kMinLength);
    w.Leaf(w.Scan("MaxWidth"), p.maxWidth);
    w.Leaf(w.Scan("MinHeight"), kMinLength);
    w.Leaf(w.Scan("MaxHeight"), p.maxHeight);
    w.Leaf(w.Scan("MaxScanRegions"), 1);
    w.Open(w.Scan("SettingProfiles"));
    w.Open(w.Scan("SettingProfile"));
    w.Open(w.Scan("ColorModes"));
    for (const char* m : {"BlackAndWhite1", "Grayscale8", "RGB24"}) w.Leaf(w.Scan("ColorMode"), m);
    w.Close();
    w.Open(w.Scan("DocumentFormats"));
    // One list feeds both loops below, so DocumentFormat and DocumentFormatExt cannot disagree.
    std::vector<const char*> formats = {"image/jpeg"};
    if (!p.jpegOnly) formats.push_back("image/png");
    for (const char* f : formats) w.Leaf(w.Pwg("DocumentFormat"), f);
    for (const char* f : formats) w.Leaf(w.Scan("DocumentFormatExt"), f);
    w.Close();
    w.Open(w.Scan("SupportedResolutions"));
    if (p.resolutionRange) {
        w.Open(w.Scan("ResolutionRange"));
        for (const char* axis : {"XResolutionRange", "YResolutionRange"}) {
            w.Open(w.Scan(axis));
            w.Leaf(w.Scan("Min"), kRangeMin);
            w.Leaf(w.Scan("Max"), kRangeMax);
            w.Leaf(w.Scan("Normal"), 300);
            w.Leaf(w.Scan("Step"), kRangeStep);
            w.Close();
        }
        w.Close();
    } else {
        w.Open(w.Scan("DiscreteResolutions"));
        for (int r : kDiscreteResolutions) {
            w.Open(w.Scan("DiscreteResolution"));
            w.Leaf(w.Scan("XResolution"), r);
            w.Leaf(w.Scan("YResolution"), r);
            w.Close();
        }
        w.Close();
    }
    w.Close();  // SupportedResolutions
    w.Open(w.Scan("ColorSpaces"));
    w.Leaf(w.Scan("ColorSpace"), "RGB");
    w.Close();
    w.Close();  // SettingProfile
    w.Close();  // SettingProfiles
    w.Open(w.Scan("SupportedIntents"));
    for (const char* i : {"Document", "TextAndGraphic", "Photo", "Preview"}) w.Leaf(w.Scan("Intent"), i);
    w.Close();
    // Taking back() as the maximum relies on the discrete table being non-empty and in ascending
    // order.
    int maxDpi = p.resolutionRange ? kRangeMax : kDiscreteResolutions.back();
    w.Leaf(w.Scan("MaxOpticalXResolution"), maxDpi);
    w.Leaf(w.Scan("MaxOpticalYResolution"), maxDpi);
    w.Close();
}

}  // namespace

std::string CapabilitiesXml(const DeviceProfile& p) {
    Writer w(p);
    w.OpenRoot("ScannerCapabilities");
    w.Leaf(w.Pwg("Version"), "2.63");
    w.Leaf(w.Pwg("MakeAndModel"), std::string("Norvane Vela eSCL test device (") + p.name + ")");
    w.Leaf(w.Pwg("SerialNumber"), "VT-0001");
    w.Leaf(w.Scan("UUID"), "4e6f7276-616e-4520-5665-6c6100000001");
    if (p.platen) {
        w.Open(w.Scan("Platen"));
        InputCaps(w, p, "PlatenInputCaps");
        w.Close();
    }
    // Duplex is looked at only inside this block, so a profile with duplex but no feeder announces
    // neither.
    if (p.adf) {
        w.Open(w.Scan("Adf"));
        InputCaps(w, p, "AdfSimplexInputCaps");
        if (p.duplex) InputCaps(w, p, "AdfDuplexInputCaps");
        w.Leaf(w.Scan("FeederCapacity"), 50);
        w.Open(w.Scan("AdfOptions"));
        w.Leaf(w.Scan("AdfOption"), "DetectPaperLoaded");
        if (p.duplex) w.Leaf(w.Scan("AdfOption"), "Duplex");
        w.Close();
        w.Close();
    }
    if (p.brightness) {
        w.Open(w.Scan("BrightnessSupport"));
        w.Leaf(w.Scan("Min"), 0);
        w.Leaf(w.Scan("Max"), 100);
        w.Leaf(w.Scan("Normal"), 50);
        w.Leaf(w.Scan("Step"), 1);
        w.Close();
    }
    return w.Finish();
}

// The caller decides bBusy; it is not derived from jobs here. adfState is read only when the
// profile has a feeder.
std::string StatusXml(const DeviceProfile& p, bool bBusy, const char* adfState,
                      const std::vector<JobInfo>& jobs) {
    Writer w(p);
    w.OpenRoot("ScannerStatus");
    w.Leaf(w.Pwg("Version"), "2.63");
    w.Leaf(w.Pwg("State"), bBusy ? "Processing" : "Idle");
    if (p.adf) w.Leaf(w.Scan("AdfState"), adfState);
    // With no jobs the Jobs element is left out altogether rather than written empty.
    if (!jobs.empty()) {
        w.Open(w.Scan("Jobs"));
        for (const JobInfo& j : jobs) {
            w.Open(w.Scan("JobInfo"));
            w.Leaf(w.Pwg("JobUri"), j.uri);
            w.Leaf(w.Pwg("JobUuid"), j.uuid);
            w.Leaf(w.Scan("Age"), 0);
            w.Leaf(w.Pwg("ImagesCompleted"), j.imagesCompleted);
            w.Leaf(w.Pwg("ImagesToTransfer"), j.imagesToTransfer);
            w.Leaf(w.Pwg("JobState"), j.state);
            w.Open(w.Pwg("JobStateReasons"));
            const char* reason = j.state == "Processing" ? "JobScanning"
                                 : j.state == "Aborted"  ? "AbortedBySystem"
                                                         : "JobCompletedSuccessfully";
            w.Leaf(w.Pwg("JobStateReason"), reason);
            w.Close();
            w.Close();
        }
        w.Close();
    }
    return w.Finish();
}

}  // namespace escl_device
