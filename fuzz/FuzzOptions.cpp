// Sanitizer settings built into every fuzz target. The targets allocate
// and free much per run. Freed memory waits in a quarantine of 1 MB:
// more than one input frees (a settings-file round trip about 0.4 MB, a
// tuning-file pass 0.2 MB), so a use after a free within an input is
// still caught, while 16 MB (or the default 256 MB) made every
// allocation touch memory long out of the cache: a quarter of the
// slowest target's time. Freed pages are kept rather than handed
// back to the system every few seconds, which cost a tenth of a run's
// time in madvise calls.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=1:allocator_release_to_os_interval_ms=-1";
}

#include <wx/debug.h>
#include <wx/string.h>

#include <cstdio>
#include <cstring>

namespace {

// The toolkit's own assertions stay visible, one line each. The default
// handler adds a call stack read through addr2line, new processes for
// every assertion, which cost more than the runs around it.
void assertLine(const wxString& file, int line, const wxString& func, const wxString& cond,
                const wxString& msg)
{
    std::fprintf(stderr, "%s(%d): assert \"%s\" failed in %s(): %s\n",
                 static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(cond.utf8_str()), static_cast<const char*>(func.utf8_str()),
                 static_cast<const char*>(msg.utf8_str()));
}

const bool g_assertLine = (wxSetAssertHandler(assertLine), true);

} // namespace

// Every trace line of the toolkit first builds the name of its log
// component, "wx", through this function, also with logging off, and the
// settings parser has several per line it reads or writes. The toolkit's
// version fills a heap buffer each time: half of a settings run's
// allocations under the sanitizer. Defined here, in the fuzz programs
// only, it takes the place of the library's for the library's own calls
// too; same result, built in place, so a name this short needs no heap.
wxString wxString::FromAscii(const char* ascii, size_t len)
{
    wxString res;
    if (!ascii) {
        return res;
    }
    res.reserve(len);
    for (; len > 0; --len) {
        const unsigned char c = static_cast<unsigned char>(*ascii++);
        wxASSERT_MSG(c < 0x80, wxT("Non-ASCII value passed to FromAscii()."));
        res += static_cast<wchar_t>(c);
    }
    return res;
}

wxString wxString::FromAscii(const char* ascii)
{
    return FromAscii(ascii, ascii ? std::strlen(ascii) : 0);
}
