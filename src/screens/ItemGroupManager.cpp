#include "screens/ItemGroupManager.h"

#include "base/AtomicFile.h"
#include "base/Logger.h"
#include "screens/Item.h"
#include "screens/ItemGroup.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

// The toolkit reads the declaration's version and encoding by itself and
// takes the character after "=" for the quote: a line break or tab there,
// which XML allows, gives a name that a save writes into a declaration no
// reader takes. Such a name becomes the one the file was read as.
bool plainVersion(const wxString& v)
{
    if (v.length() < 3 || !v.StartsWith(L"1.")) {
        return false;
    }
    for (size_t i = 2; i < v.length(); ++i) {
        if (v[i] < '0' || v[i] > '9') {
            return false;
        }
    }
    return true;
}

bool plainEncoding(const wxString& e)
{
    if (e.empty() || !wxIsascii(e[0]) || !wxIsalpha(e[0])) {
        return false;
    }
    for (const wxUniChar c : e) {
        if (!c.IsAscii() || !(wxIsalnum(c) || c == '.' || c == '_' || c == '-')) {
            return false;
        }
    }
    return true;
}

// Keeps the XML reader's own complaint for the one log line of a failed
// load, instead of letting it reach the user elsewhere.
class ReaderLog : public wxLog
{
public:
    ReaderLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~ReaderLog() override { wxLog::SetActiveTarget(m_previous); }

    wxString text;

protected:
    void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (text.empty()) {
            text = msg;
        }
    }

private:
    wxLog* m_previous;
};

// Whether every name, value and text of the document can be written in
// the encoding conv stands for.
bool representable(const wxXmlNode* top, const wxMBConv& conv)
{
    const auto fits = [&conv](const wxString& text) {
        return text.empty() || conv.FromWChar(nullptr, 0, text.wc_str(), text.length()) != wxCONV_FAILED;
    };
    std::vector<const wxXmlNode*> nodes{top};
    while (!nodes.empty()) {
        const wxXmlNode* n = nodes.back();
        nodes.pop_back();
        if (!fits(n->GetName()) || !fits(n->GetContent())) {
            return false;
        }
        for (const wxXmlAttribute* a = n->GetAttributes(); a != nullptr; a = a->GetNext()) {
            if (!fits(a->GetName()) || !fits(a->GetValue())) {
                return false;
            }
        }
        for (const wxXmlNode* c = n->GetChildren(); c != nullptr; c = c->GetNext()) {
            nodes.push_back(c);
        }
    }
    return true;
}

const wxXmlNode* firstChild(const wxXmlNode* parent, const wxString& name)
{
    for (const wxXmlNode* n = parent->GetChildren(); n != nullptr; n = n->GetNext()) {
        if (n->GetType() == wxXML_ELEMENT_NODE && n->GetName() == name) {
            return n;
        }
    }
    return nullptr;
}

const wxXmlNode* nextSibling(const wxXmlNode* node, const wxString& name)
{
    for (const wxXmlNode* n = node->GetNext(); n != nullptr; n = n->GetNext()) {
        if (n->GetType() == wxXML_ELEMENT_NODE && n->GetName() == name) {
            return n;
        }
    }
    return nullptr;
}

} // namespace

ItemGroupManager::ItemGroupManager() = default;

ItemGroupManager::~ItemGroupManager()
{
    // The items point into the document.
    m_groups.clear();
}

int ItemGroupManager::readInt(const wxString& text)
{
    size_t i = 0;
    const size_t n = text.length();
    while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value <= int64_t(INT_MAX) + 1) {
            value = value * 10 + (text[i] - '0');
        }
    }
    value = negative ? -value : value;
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

bool ItemGroupManager::keeps(const wxString& name, int x, int y, int size)
{
    return !name.empty() && x >= 0 && y >= 0 && size > 0;
}

bool ItemGroupManager::load(const wxString& path)
{
    if (!wxFileName::FileExists(path)) {
        Logger::log(Logger::ERROR, "ItemGroupManager::load() cannot open %s", path);
        return false;
    }
    wxFileInputStream in(path);
    if (!in.IsOk()) {
        Logger::log(Logger::ERROR, "ItemGroupManager::load() cannot open %s", path);
        return false;
    }
    if (!load(in, path)) {
        return false;
    }
    m_path = path;
    return true;
}

bool ItemGroupManager::load(wxInputStream& in, const wxString& where)
{
    auto doc = std::make_unique<wxXmlDocument>();
    bool ok = false;
    wxString complaint;
    {
        ReaderLog log;
        // White space is kept so that a save reproduces the file's layout.
        ok = doc->Load(in, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES);
        complaint = log.text;
    }
    if (!ok || doc->GetRoot() == nullptr) {
        Logger::log(Logger::ERROR, "ItemGroupManager::load() cannot read %s: %s", where, complaint);
        return false;
    }
    if (!plainVersion(doc->GetVersion())) {
        doc->SetVersion(L"1.0");
    }
    if (!plainEncoding(doc->GetFileEncoding())) {
        doc->SetFileEncoding(L"UTF-8");
    }
    return parsed(std::move(doc), where);
}

bool ItemGroupManager::parsed(std::unique_ptr<wxXmlDocument> doc, const wxString& where)
{
    const wxXmlNode* root = doc->GetRoot();
    if (root->GetName() != "GAUGE_GROUPS") {
        Logger::log(Logger::ERROR, "ItemGroupManager::load() %s: the root is %s, not GAUGE_GROUPS", where,
                    root->GetName());
        return false;
    }
    clear();
    m_doc = std::move(doc);
    m_defaultGroup = root->GetAttribute("default", wxString());
    for (const wxXmlNode* g = firstChild(root, "GAUGE_GROUP"); g != nullptr; g = nextSibling(g, "GAUGE_GROUP")) {
        const wxString groupName = g->GetAttribute("name", wxString());
        // "orientation" is accepted and has no effect.
        addGroup(groupName, g->GetAttribute("hotKey", wxString()));
        for (const wxXmlNode* e = firstChild(g, "GAUGE"); e != nullptr; e = nextSibling(e, "GAUGE")) {
            const wxString name = e->GetAttribute("name", wxString());
            const int x = readInt(e->GetAttribute("x", wxString()));
            const int y = readInt(e->GetAttribute("y", wxString()));
            const int size = readInt(e->GetAttribute("size", wxString()));
            if (!keeps(name, x, y, size)) {
                continue;
            }
            // A repeated group name adds to the first group of that name;
            // an unnamed group has none, and its gauges are dropped.
            Item* item = addItem(groupName, e->GetAttribute("type", "QuorGauge"), name, x, y, size);
            if (item != nullptr) {
                item->m_node = const_cast<wxXmlNode*>(e);
            }
        }
    }
    return true;
}

bool ItemGroupManager::write(std::string& bytes) const
{
    if (!m_doc) {
        return false;
    }
    // The toolkit writes a character its encoding cannot hold as nothing,
    // cutting the value short: such a document is written in UTF-8.
    const wxString encoding = m_doc->GetFileEncoding();
    if (encoding.CmpNoCase(L"UTF-8") != 0) {
        const wxCSConv conv(encoding);
        if (!conv.IsOk() || !representable(m_doc->GetDocumentNode(), conv)) {
            m_doc->SetFileEncoding(L"UTF-8");
        }
    }
    wxMemoryOutputStream out;
    if (!m_doc->Save(out, wxXML_NO_INDENTATION)) {
        return false;
    }
    bytes.resize(out.GetLength());
    if (!bytes.empty()) {
        out.CopyTo(&bytes[0], bytes.size());
    }
    // Never a file the next start cannot read (a name the old encoding
    // allowed may not be one in UTF-8).
    wxMemoryInputStream back(bytes.data(), bytes.size());
    wxXmlDocument check;
    bool readable = false;
    {
        ReaderLog quiet;
        readable = check.Load(back, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES) && check.GetRoot() != nullptr;
    }
    if (!readable) {
        Logger::log(Logger::ERROR, "ItemGroupManager::write() the document would not read back");
    }
    return readable;
}

bool ItemGroupManager::save()
{
    for (const auto& group : m_groups) {
        for (int i = 0; i < group->getItemCount(); ++i) {
            group->getItem(i)->save();
        }
    }
    std::string bytes;
    if (m_path.empty() || !write(bytes) || !AtomicFile::write(m_path, bytes)) {
        Logger::log(Logger::ERROR, "ItemGroupManager::save() - error");
        return false;
    }
    return true;
}

int ItemGroupManager::findGroup(const wxString& name) const
{
    for (size_t i = 0; i < m_groups.size(); ++i) {
        if (m_groups[i]->m_name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

ItemGroup* ItemGroupManager::addGroup(const wxString& name, const wxString& hotKey)
{
    if (name.empty() || findGroup(name) >= 0) {
        return nullptr;
    }
    m_groups.push_back(std::make_unique<ItemGroup>(name, hotKey));
    return m_groups.back().get();
}

Item* ItemGroupManager::addItem(const wxString& group, const wxString& type, const wxString& name, int x,
                                int y, int size)
{
    ItemGroup* g = getGroupByName(group);
    return g != nullptr ? g->addItem(type, name, x, y, size) : nullptr;
}

ItemGroup* ItemGroupManager::getGroup(int index) const
{
    if (index < 0 || index >= getGroupCount()) {
        return nullptr;
    }
    return m_groups[static_cast<size_t>(index)].get();
}

ItemGroup* ItemGroupManager::getGroupByName(const wxString& name) const
{
    return getGroup(findGroup(name));
}

void ItemGroupManager::removeGroup(const wxString& name)
{
    const int index = findGroup(name);
    if (index >= 0) {
        m_groups.erase(m_groups.begin() + index);
    }
}

void ItemGroupManager::clear()
{
    m_groups.clear();
}
