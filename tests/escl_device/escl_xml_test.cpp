/*
 * Checks the capabilities and status documents generated for device profiles. Collect parses a
 * document and sorts the local names of its elements by namespace URI, so those checks hold
 * whichever prefixes a profile uses. Where the exact spelling or a value matters, the tests search
 * the raw text instead.
 */
#include "escl_xml.h"

#include <gtest/gtest.h>
#include <string.h>

#include <pugixml.hpp>
#include <set>
#include <string>

namespace {

using namespace escl_device;

// The namespace URI an element's prefix stands for, looked up through its
// ancestors' declarations.
std::string NamespaceOf(pugi::xml_node n) {
    // Turns the prefix into the attribute that declares it: ns2:Version is looked up as xmlns:ns2,
    // and a name without a colon as plain xmlns.
    std::string name = n.name();
    size_t colon = name.find(':');
    std::string attr = colon == std::string::npos ? "xmlns" : "xmlns:" + name.substr(0, colon);
    // Walks from the element outwards, so the nearest declaration wins, as the XML namespace rules
    // demand.
    for (pugi::xml_node a = n; a; a = a.parent())
        if (pugi::xml_attribute x = a.attribute(attr.c_str())) return x.value();
    // An undeclared prefix yields an empty URI, which Collect files under other and the namespace
    // test then reports.
    return std::string();
}

std::string Local(pugi::xml_node n) {
    const char* c = strchr(n.name(), ':');
    return c ? c + 1 : n.name();
}

// Every element's local name, each in its namespace, of a document.
struct Names {
    // Being sets, these tell whether a name occurs, not how often: count gives 0 or 1 even for
    // repeated elements.
    std::set<std::string> escl, pwg, other;
};

Names Collect(const std::string& xml) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
    Names out;
    struct Walker : pugi::xml_tree_walker {
        Names* out;
        bool for_each(pugi::xml_node& n) override {
            // Text and other nodes have no namespace to check; returning true keeps the walk
            // going.
            if (n.type() != pugi::node_element) return true;
            std::string ns = NamespaceOf(n);
            (ns == kEsclNamespace ? out->escl : ns == kPwgNamespace ? out->pwg : out->other).insert(Local(n));
            return true;
        }
    } w;
    w.out = &out;
    doc.traverse(w);
    return out;
}

// Goes through both documents of every profile. No element may fall outside the two namespaces,
// and a sample of names from each must not turn up in the other one. Names that are absent
// altogether pass, since this test is about misplacement only.
TEST(EsclXml, EveryElementIsInItsNamespaceWhateverThePrefixes) {
    for (const DeviceProfile& p : Profiles()) {
        SCOPED_TRACE(p.name);
        for (const std::string& xml :
             {CapabilitiesXml(p),
              StatusXml(p, true, "ScannerAdfLoaded", {{"/eSCL/ScanJobs/1", "1", 0, 1, "Processing"}})}) {
            Names n = Collect(xml);
            // The message is evaluated only when the check fails, so begin is not dereferenced on
            // an empty set.
            EXPECT_TRUE(n.other.empty()) << *n.other.begin();
            for (const char* pwg :
                 {"Version", "MakeAndModel", "DocumentFormat", "State", "JobUri", "JobState"})
                EXPECT_EQ(n.escl.count(pwg), 0u) << pwg;
            for (const char* escl :
                 {"ScannerCapabilities", "ColorMode", "XResolution", "MaxWidth", "Jobs", "JobInfo"})
                EXPECT_EQ(n.pwg.count(escl), 0u) << escl;
        }
    }
}

// Compares the elements with what each profile offers, both present and absent, so a feeder or
// resolution range that a profile lacks is caught too.
TEST(EsclXml, CapabilitiesFollowTheProfile) {
    struct Expect {
        const char* profile;
        std::set<std::string> present, absent;
    } cases[] = {
        {"flatbed",
         {"PlatenInputCaps", "DiscreteResolutions"},
         {"Adf", "ResolutionRange", "BrightnessSupport"}},
        {"adf-simplex", {"PlatenInputCaps", "AdfSimplexInputCaps"}, {"AdfDuplexInputCaps"}},
        {"adf-duplex", {"AdfSimplexInputCaps", "AdfDuplexInputCaps", "AdfOption"}, {}},
        {"adf-end-409", {"AdfSimplexInputCaps"}, {"Platen", "PlatenInputCaps"}},
        {"range", {"ResolutionRange", "XResolutionRange", "Step"}, {"DiscreteResolutions"}},
        {"brightness", {"BrightnessSupport"}, {}},
    };
    for (const Expect& e : cases) {
        SCOPED_TRACE(e.profile);
        Names n = Collect(CapabilitiesXml(*FindProfile(e.profile)));
        for (const std::string& s : e.present) EXPECT_EQ(n.escl.count(s), 1u) << s;
        for (const std::string& s : e.absent) EXPECT_EQ(n.escl.count(s), 0u) << s;
    }
    std::string jpeg = CapabilitiesXml(*FindProfile("jpeg-only"));
    EXPECT_EQ(jpeg.find("image/png"), std::string::npos);
    EXPECT_NE(jpeg.find("<scan:DocumentFormatExt>image/jpeg</scan:DocumentFormatExt>"), std::string::npos);
    EXPECT_NE(CapabilitiesXml(*FindProfile("flatbed")).find("image/png"), std::string::npos);
    std::string odd = CapabilitiesXml(*FindProfile("odd-prefixes"));
    EXPECT_EQ(odd.find("scan:"), std::string::npos);
    // Version belongs to the PWG namespace, which this profile binds to ns2.
    EXPECT_NE(odd.find("<ns2:Version>"), std::string::npos);
    std::string small = CapabilitiesXml(*FindProfile("small-bed"));
    EXPECT_NE(small.find("<scan:MaxWidth>1200</scan:MaxWidth>"), std::string::npos);
}

TEST(EsclXml, StatusSaysStateFeederAndJobs) {
    const DeviceProfile& adf = *FindProfile("adf-simplex");
    std::string idle = StatusXml(adf, false, "ScannerAdfEmpty", {});
    EXPECT_NE(idle.find("<pwg:State>Idle</pwg:State>"), std::string::npos);
    EXPECT_NE(idle.find("<scan:AdfState>ScannerAdfEmpty</scan:AdfState>"), std::string::npos);
    EXPECT_EQ(idle.find("JobInfo"), std::string::npos);
    // The job carries the numbers 1 and 2; the second is the one that must appear as
    // ImagesToTransfer.
    std::string busy =
        StatusXml(adf, true, "ScannerAdfLoaded", {{"/eSCL/ScanJobs/7", "7", 1, 2, "Processing"}});
    EXPECT_NE(busy.find("<pwg:State>Processing</pwg:State>"), std::string::npos);
    EXPECT_NE(busy.find("ScannerAdfLoaded"), std::string::npos);
    EXPECT_NE(busy.find("<pwg:JobUri>/eSCL/ScanJobs/7</pwg:JobUri>"), std::string::npos);
    EXPECT_NE(busy.find("<pwg:ImagesToTransfer>2</pwg:ImagesToTransfer>"), std::string::npos);
    // A flatbed has no feeder to report on.
    EXPECT_EQ(StatusXml(*FindProfile("flatbed"), false, "ScannerAdfLoaded", {}).find("AdfState"),
              std::string::npos);
}

}  // namespace
