#include "core/STDataION3.h"

#include "base/Logger.h"
#include "base/SerialException.h"
#include "core/STDataMgrBase.h"
#include "core/STDataModelBase.h"
#include "core/STDataViewerBase.h"
#include "description/MTConfigData.h"
#include "description/Symbol.h"
#include "description/ValueRules.h"
#include "link/QuorProtocol.h"
#include "link/ReplyChain.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

bool isArray(const Symbol& s)
{
    return !s.isBitField() && (s.getOrder() == 1 || s.getOrder() == 2);
}

} // namespace

STDataION3::STDataION3(MTConfigData* config, QuorProtocol* protocol)
    : m_config(config), m_protocol(protocol)
{
}

bool STDataION3::readAll()
{
    const ControllerDescriptor& paging = m_config->getControllerDescriptor();
    std::vector<int> pages;
    for (int i = 0; i < paging.getNPages(); ++i) {
        const int p = paging.getPageActivate(static_cast<size_t>(i));
        if (p < 0) {
            Logger::log(Logger::WARNING,
                        "STDataION3::readAll() no page number at position %d, skipped", i);
            continue;
        }
        pages.push_back(p);
    }
    return readPages(pages);
}

bool STDataION3::readData(ViewerList& viewers)
{
    std::set<int> pages;
    {
        auto lock = lockViewers();
        for (const STDataViewerBase* v : viewers) {
            if (const Symbol* s = m_config->getSymbol(v->getName())) {
                pages.insert(s->getPage());
            }
        }
    }
    return readPages(std::vector<int>(pages.begin(), pages.end()));
}

bool STDataION3::readPages(const std::vector<int>& pages)
{
    m_failedPages.clear();
    {
        auto lock = lockViewers();
        if (passStopped()) {
            return false;
        }
    }
    return readRun(pages, m_failedPages);
}

bool STDataION3::holdForExchange(std::unique_lock<FairRecursiveMutex>& lock, bool stopCheck)
{
    while (true) {
        lock = lockViewers();
        if (stopCheck && passStopped()) {
            return false;
        }
        // An edit pushed into the model since the pass began goes to the
        // unit before a read could take its byte back; the writes hold the
        // lock by themselves.
        if (m_manager == nullptr || !m_manager->hasQueuedWrites()) {
            return true;
        }
        lock = std::unique_lock<FairRecursiveMutex>();
        if (!m_manager->processWrites()) {
            return false;
        }
    }
}

STDataION3::PageRead STDataION3::readData(int pageNo)
{
    Logger::log(Logger::MESSAGE, "STDataION3::readData() pageNo:%d", pageNo);
    return failSafePageRead(pageNo);
}

STDataION3::PageRead STDataION3::failSafePageRead(int pageNo)
{
    std::set<int> failed;
    if (!readRun({pageNo}, failed)) {
        return STOPPED;
    }
    return failed.empty() ? READ : FAILED;
}

bool STDataION3::readRun(const std::vector<int>& asked, std::set<int>& failed)
{
    const ControllerDescriptor& paging = m_config->getControllerDescriptor();
    std::vector<int> pages;
    for (const int p : asked) {
        const int size = paging.getPageSize(p);
        if (paging.getPageReadCommand(p).empty() || size <= 0 ||
            static_cast<size_t>(size) > STDataModelBase::PAGE_LENGTH || p < 0 || m_model == nullptr ||
            m_model->getPage(static_cast<unsigned>(p)) == nullptr) {
            Logger::log(Logger::ERROR,
                        "STDataION3::readData() page %d has no read command, no size or no room "
                        "(size %d), not read",
                        p, size);
            failed.insert(p);
        } else {
            pages.push_back(p);
        }
    }

    // A page is taken once the replies after it (the next pages', or
    // runtime frames after the last) came whole with nothing discarded
    // between: a byte of it that came late would have lengthened the next.
    struct Held
    {
        size_t index = 0;
        std::vector<unsigned char> reply;
        // The model's page when it was asked: what differs from it at the
        // page's taking was edited meanwhile and stays.
        std::vector<unsigned char> asked;
    };
    ReplyChain<Held> held;
    size_t want = 0; // the first page neither taken nor given up
    size_t ask = 0;
    int failures = 0;
    int exchanges = 0;
    while (want < pages.size()) {
        const bool last = ask == pages.size();
        Held next;
        next.index = ask;
        int size = 0;
        wxString command;
        {
            // Queued writes go first, then the page as the model holds it;
            // between exchanges the pass may end (the caller asked before
            // the first).
            std::unique_lock<FairRecursiveMutex> lock;
            if (!holdForExchange(lock, exchanges++ > 0)) {
                return false;
            }
            if (!last) {
                const int p = pages[ask];
                size = paging.getPageSize(p);
                command = paging.getPageReadCommand(p);
                const unsigned char* page = m_model->getPage(static_cast<unsigned>(p));
                std::lock_guard<std::mutex> modelLock(m_model->getMutex());
                next.asked.assign(page, page + size);
            }
        }
        bool whole = false;
        bool lineFailed = false;
        uint64_t breaks = 0;
        try {
            // Out of the lock: the GUI never waits on the line.
            if (last) {
                whole = m_protocol->requestFrame();
            } else {
                Logger::logText(Logger::MESSAGE, "STDataION3::readData() failSafePageRead:" + command);
                // Two bytes more than the page, so that a reply too long shows.
                next.reply.resize(static_cast<size_t>(size) + 2);
                const int n = m_protocol->request(command, next.reply.data(), static_cast<unsigned>(size),
                                                  static_cast<unsigned>(size) + 2);
                whole = n == size;
                if (!whole) {
                    Logger::log(Logger::MESSAGE, "STDataION3::readData() received pageSize:%d expected:%d", n,
                                size);
                }
            }
            breaks = m_protocol->lineBreaks();
        } catch (const SerialException& e) {
            Logger::logText(Logger::MESSAGE, "STDataION3::readData() Exception: " + e.getMessage());
            lineFailed = true;
        }
        if (whole && held.follows(breaks)) {
            std::optional<Held> item;
            if (!last) {
                next.reply.resize(static_cast<size_t>(size));
                item = std::move(next);
                ++ask;
            }
            const std::optional<Held> taken = held.push(std::move(item), breaks);
            if (taken) {
                takePage(pages[taken->index], taken->reply, taken->asked);
                want = taken->index + 1;
                failures = 0;
            }
            continue;
        }
        // The pages waiting for their proof and the one asked start again.
        held.clear();
        // A line that failed is not asked again for this page.
        failures = lineFailed ? PAGE_READ_ATTEMPTS : failures + 1;
        if (failures >= PAGE_READ_ATTEMPTS) {
            Logger::log(Logger::ERROR, "STDataION3::readData() page %d not read, it keeps its bytes", pages[want]);
            failed.insert(pages[want]);
            ++want;
            failures = 0;
        }
        ask = want;
    }
    return true;
}

void STDataION3::takePage(int pageNo, const std::vector<unsigned char>& reply,
                          const std::vector<unsigned char>& asked)
{
    auto lock = lockViewers();
    unsigned char* page = m_model->getPage(static_cast<unsigned>(pageNo));
    std::lock_guard<std::mutex> modelLock(m_model->getMutex());
    for (size_t i = 0; i < reply.size(); ++i) {
        // A byte edited since the page was asked keeps the edit: it went,
        // or goes, to the unit after the reply left it.
        if (page[i] == asked[i]) {
            page[i] = reply[i];
        }
    }
}

bool STDataION3::writeData(ViewerList& viewers)
{
    while (true) {
        auto lock = lockViewers();
        if (viewers.empty()) {
            return true;
        }
        if (passStopped()) {
            return false;
        }
        STDataViewerBase* v = viewers.front();
        const Symbol* s = m_config->getSymbol(v->getName());
        if (s == nullptr) {
            viewers.pop_front();
            continue;
        }

        // The pending cells of this hold, in cell order; a scalar or bit
        // field sends its byte once. Each leaves the pending cells once it
        // is sent: what a stop or an error leaves stays for the next pass.
        std::set<int32_t>& pending = v->getPending();
        std::vector<int32_t> cells;
        for (auto it = pending.begin(); it != pending.end() && cells.size() < WRITES_PER_HOLD; ++it) {
            cells.push_back(*it);
            if (!isArray(*s)) {
                break;
            }
        }
        try {
            for (size_t sent = 0; sent < cells.size(); ++sent) {
                if (sent > 0 && passStopped()) {
                    return false;
                }
                const int32_t cell = isArray(*s) ? cells[sent] : 0;
                if (cell < 0 || static_cast<size_t>(cell) >= ValueRules::cellCount(*s)) {
                    Logger::log(Logger::WARNING,
                                "STDataION3::writeData() %s has no cell %d, not sent", s->getName(),
                                cell);
                } else {
                    sendValue(s->getPage(), s->getOffset() + cell);
                }
                stored(v, isArray(*s) ? cells[sent] : 0);
            }
        } catch (const SerialException& e) {
            Logger::logText(Logger::ERROR, "STDataION3::writeData() Exception: " + e.getMessage());
            return false;
        }
        if (pending.empty()) {
            viewers.pop_front();
        }
    }
}

bool STDataION3::sendValue(int pageNo, int offset)
{
    const wxString command = m_config->getControllerDescriptor().getPageValueWrite(pageNo);
    unsigned char* page = pageNo >= 0 && m_model != nullptr
                              ? m_model->getPage(static_cast<unsigned>(pageNo))
                              : nullptr;
    if (command.empty() || page == nullptr) {
        Logger::log(
            Logger::ERROR,
            "STDataION3::writeData() page %d has no value-write command, offset %d not sent",
            pageNo, offset);
        return false;
    }
    if (offset < 0 || offset > MAX_WRITE_OFFSET) {
        Logger::log(Logger::ERROR,
                    "STDataION3::writeData() offset %d of page %d is beyond what a value write "
                    "addresses, not sent",
                    offset, pageNo);
        return false;
    }
    m_command[0] = static_cast<unsigned char>(command[0].GetValue() & 0xFF);
    m_command[1] = static_cast<unsigned char>(offset);
    {
        std::lock_guard<std::mutex> lock(m_model->getMutex());
        m_command[2] = page[offset];
    }
    Logger::log(Logger::MESSAGE, "STDataION3::writeData() refresh pageNo:%d command:%c %X%X",
                pageNo, static_cast<char>(m_command[0]), offset, static_cast<int>(m_command[2]));
    m_protocol->write(m_command, 3);
    return true;
}

bool STDataION3::burnData()
{
    const wxString command = m_config->getControllerDescriptor().getBurnCommand();
    Logger::logText(Logger::MESSAGE, "STDataION3::burnData() send burn command: " + command);
    try {
        m_protocol->send(command);
    } catch (const SerialException& e) {
        Logger::logText(Logger::ERROR, "STDataION3::burnData() Exception: " + e.getMessage());
        return false;
    }
    return true;
}

bool STDataION3::canStore(const STDataViewerBase& viewer, wxString& why) const
{
    const Symbol* s = m_config->getSymbol(viewer.getName());
    if (s == nullptr || !s->isConst()) {
        why = viewer.getName() + " is no stored value of the unit description";
        return false;
    }
    if (m_config->getControllerDescriptor().getPageValueWrite(s->getPage()).empty()) {
        why = wxString::Format("page %d of %s has no value-write command", s->getPage(),
                               s->getName());
        return false;
    }
    if (s->getOffset() < 0 || s->getOffset() > MAX_WRITE_OFFSET) {
        why = wxString::Format("%s lies at offset %d, beyond what a value write addresses",
                               s->getName(), s->getOffset());
        return false;
    }
    return true;
}

bool STDataION3::readFailed(const STDataViewerBase& viewer) const
{
    const Symbol* s = m_config->getSymbol(viewer.getName());
    return s != nullptr && m_failedPages.count(s->getPage()) > 0;
}
