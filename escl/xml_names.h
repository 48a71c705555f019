// Element matching for the device's XML: by local name, in the eSCL or PWG
// namespace, whatever prefix the device bound them to. An element whose
// prefix is bound to another namespace is someone else's and never matches;
// one whose prefix is bound nowhere is taken as ours (devices forget the
// declaration more often than they mean something else).
#pragma once

#include <pugixml.hpp>

#include <stddef.h>

#include <string>

namespace escl {

constexpr size_t kMaxXmlBytes = 1 << 20;  // a capabilities document is a few kB
constexpr int kMaxChildren = 256;         // children looked at under one element

bool IsOurs(const pugi::xml_node& node, const char* pszLocal);
// The first child element of that name; an empty node when there is none.
pugi::xml_node Child(const pugi::xml_node& parent, const char* pszLocal);
// The element's text, spaces around it removed, at most 256 characters.
std::string Text(const pugi::xml_node& node);
// A whole number 0..1000000 in the element's text.
bool Number(const pugi::xml_node& node, int* pOut);
// The same with an optional minus sign: -1000000..1000000.
bool SignedNumber(const pugi::xml_node& node, int* pOut);

// Parses a document of at most kMaxXmlBytes; false with a reason.
bool LoadXml(const char* pData, size_t nSize, pugi::xml_document* pDoc, std::string* pError);

}  // namespace escl
