#pragma once

#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <string>
#include <vector>

// Every node of an XML text as a reader sees it, one line each in
// document order: kind, name, content and attributes. "unreadable" for a
// text that does not load.
inline std::string xmlNodes(const void* data, size_t size)
{
    wxMemoryInputStream in(data, size);
    wxXmlDocument doc;
    if (!doc.Load(in, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES) || doc.GetRoot() == nullptr) {
        return "unreadable";
    }
    std::string out;
    std::vector<const wxXmlNode*> stack{doc.GetDocumentNode()};
    while (!stack.empty()) {
        const wxXmlNode* n = stack.back();
        stack.pop_back();
        out += std::to_string(n->GetType()) + " " + std::string(n->GetName().utf8_str()) + "[" +
               std::string(n->GetContent().utf8_str()) + "]";
        for (const wxXmlAttribute* a = n->GetAttributes(); a != nullptr; a = a->GetNext()) {
            out += " " + std::string(a->GetName().utf8_str()) + "=" + std::string(a->GetValue().utf8_str());
        }
        out += "\n";
        std::vector<const wxXmlNode*> children;
        for (const wxXmlNode* c = n->GetChildren(); c != nullptr; c = c->GetNext()) {
            children.push_back(c);
        }
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return out;
}
