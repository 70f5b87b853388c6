#pragma once
// The JSON form of an invoice read from XML, as the tests feed it to the import.
#include "engine/VornBase/clsXML.h"

#include <cstdio>
#include <string>
#include <vector>

namespace vornbase::testing {

inline std::string TestoJson(const clsString& value)
{
    std::string out = "\"";
    for (const char* p = value.Text(); *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += *p;
        } else if (c < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
        } else {
            out += *p;
        }
    }
    return out + "\"";
}

// A node as a JSON value, attributes left out: a text element its text, an empty element {}, any other node its
// child elements as members (a document node gives {"FatturaElettronica": ...}). Elements of one name become one
// array at the place of the first; with everyArray set, every member is an array.
inline std::string ValoreJson(const clsXML& element, bool everyArray)
{
    if (element.GetType() == clsXML::kTextElement)
        return TestoJson(element.GetValue());
    std::vector<std::string> names;
    for (int i = 0; i < element.ChildCount(); ++i) {
        const clsXML* child = element.ChildAt(i);
        const int type = child->GetType();
        if (type != clsXML::kElement && type != clsXML::kTextElement && type != clsXML::kEmptyElement)
            continue;
        bool seen = false;
        for (const std::string& name : names)
            seen = seen || child->GetName().CompareText(name.c_str(), false) == 0;
        if (!seen)
            names.emplace_back(child->GetName().Text());
    }
    std::string out = "{";
    for (const std::string& name : names) {
        std::vector<std::string> items;
        for (int i = 0; i < element.ChildCount(); ++i)
            if (element.ChildAt(i)->GetName().CompareText(name.c_str(), false) == 0)
                items.push_back(ValoreJson(*element.ChildAt(i), everyArray));
        if (out.size() > 1)
            out += ',';
        out += TestoJson(clsString(name.c_str())) + ':';
        if (items.size() == 1 && !everyArray) {
            out += items.front();
            continue;
        }
        out += '[';
        for (std::size_t k = 0; k < items.size(); ++k)
            out += (k > 0 ? "," : "") + items[k];
        out += ']';
    }
    return out + "}";
}

} // namespace vornbase::testing
