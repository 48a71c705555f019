/*
 * Finds elements in a device's XML by local name and namespace, and reads their text as strings or
 * bounded whole numbers. LoadXml fills the document, Child picks a direct child with the help of
 * IsOurs, and Text, Number and SignedNumber read the result. An empty node from Child may be
 * passed straight on: its text is empty, so the number readers return false and leave their output
 * unchanged.
 */
#include "xml_names.h"

#include <string.h>

namespace escl {
namespace {

const char kEsclNs[] = "http://schemas.hp.com/imaging/escl/2011/05/03";
const char kPwgNs[] = "http://www.pwg.org/schemas/2010/12/sm";
constexpr int kMaxDepth = 64;  // ancestors searched for a declaration

// The namespace bound to the prefix (empty: the default namespace), or null
// when nothing binds it.
const char* Namespace(const pugi::xml_node& node, const std::string& strPrefix) {
    const std::string attr = strPrefix.empty() ? "xmlns" : "xmlns:" + strPrefix;
    int depth = 0;
    // Starts at the element itself, so the innermost declaration wins. A declaration beyond 64
    // levels is not found, and IsOurs then treats the prefix as unbound.
    for (pugi::xml_node n = node; n && n.type() == pugi::node_element && depth < kMaxDepth;
         n = n.parent(), ++depth) {
        pugi::xml_attribute a = n.attribute(attr.c_str());
        if (a) return a.value();
    }
    return nullptr;
}

}  // namespace

bool IsOurs(const pugi::xml_node& node, const char* pszLocal) {
    if (node.type() != pugi::node_element) return false;
    const char* name = node.name();
    // "pwg:Width" splits into prefix "pwg" and local name "Width".
    const char* colon = strchr(name, ':');
    const char* local = colon ? colon + 1 : name;
    if (strcmp(local, pszLocal) != 0) return false;
    const std::string prefix = colon ? std::string(name, colon - name) : std::string();
    const char* ns = Namespace(node, prefix);
    if (!ns) return true;
    if (prefix.empty() && !*ns) return true;  // xmlns="" undoes a default namespace
    return strcmp(ns, kEsclNs) == 0 || strcmp(ns, kPwgNs) == 0;
}

pugi::xml_node Child(const pugi::xml_node& parent, const char* pszLocal) {
    int n = 0;
    // Every child node counts towards the limit, not just matching ones.
    for (pugi::xml_node c = parent.first_child(); c && n < kMaxChildren; c = c.next_sibling(), ++n)
        if (IsOurs(c, pszLocal)) return c;
    return pugi::xml_node();
}

std::string Text(const pugi::xml_node& node) {
    // Takes only the element's first piece of text; text after a nested element is not read.
    std::string s = node.child_value();
    const char* ws = " \t\r\n";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return std::string();
    s = s.substr(b, s.find_last_not_of(ws) - b + 1);
    if (s.size() > 256) s.resize(256);
    return s;
}

bool Number(const pugi::xml_node& node, int* pOut) {
    const std::string s = Text(node);
    // Seven digits at most keep n within an int. Leading zeros count, so "00000300" is refused.
    if (s.empty() || s.size() > 7) return false;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n > 1000000) return false;
    *pOut = n;
    return true;
}

bool SignedNumber(const pugi::xml_node& node, int* pOut) {
    const std::string s = Text(node);
    if (s.empty() || s[0] != '-') return Number(node, pOut);
    int n = 0;
    // The minus sign plus one to seven digits; a lone "-" is refused.
    if (s.size() < 2 || s.size() > 8) return false;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        n = n * 10 + (s[i] - '0');
    }
    if (n > 1000000) return false;
    *pOut = -n;
    return true;
}

// pError may be null here. pugixml parses its own copy, so pData need not outlive the call.
bool LoadXml(const char* pData, size_t nSize, pugi::xml_document* pDoc, std::string* pError) {
    if (nSize > kMaxXmlBytes) {
        if (pError) *pError = "the device's answer is too large";
        return false;
    }
    // No DOCTYPE processing beyond skipping it: pugixml expands no entities
    // of a document's own.
    const pugi::xml_parse_result r = pDoc->load_buffer(pData, nSize, pugi::parse_default, pugi::encoding_auto);
    if (!r) {
        if (pError) *pError = std::string("the device's answer is not well-formed XML: ") + r.description();
        return false;
    }
    return true;
}

}  // namespace escl
