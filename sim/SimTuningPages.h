#pragma once

#include <mutex>
#include <string>
#include <vector>

class MTConfigData;
class SimConfigStore;
class SimCommandTable;
class wxString;

// The unit's tuning pages, as its ini's paging keys describe them. Each
// page has a RAM image and a stored image. In the runtime state the
// page's read command is answered with its RAM image; a value write (the
// first character of the page's value-write command, an offset byte and a
// value byte) changes one RAM byte and is not answered; the burn command
// copies every RAM image into its stored image. The fault switches
// shortPageReplies and longPageReplies cut or lengthen page replies,
// shortPage cuts every reply of one page.
class SimTuningPages
{
public:
    struct Page
    {
        int number = 0;
        int size = 0;
        std::string readCommand;
        char writeCommand = 0;
    };

    // The table is the unit's and outlives the pages.
    explicit SimTuningPages(SimCommandTable& table);

    // Adds the commands of the layout to the runtime table.
    void addCommands();
    // Replaces the layout and its commands; every image starts zeroed.
    void setLayout(const std::vector<Page>& pages, const std::string& burnCommand);
    std::vector<Page> layout() const;
    const std::string& burnCommand() const { return m_burn; }

    // The paging keys of the sample description (dedor3.ini).
    static std::vector<Page> defaultLayout();
    // A description's paging keys; false with error set when they give no
    // readable page.
    static bool layoutFromDescription(const MTConfigData& config, std::vector<Page>& pages,
                                      std::string& burn, std::string& error);
    static bool layoutFromIni(const wxString& path, std::vector<Page>& pages, std::string& burn,
                              std::string& error);

    // Sets RAM and stored image alike (bytes beyond the page dropped, the
    // rest of the page 0); false for a page the layout lacks.
    bool setPage(int number, const std::vector<unsigned char>& bytes);
    // Empty for a page the layout lacks.
    std::vector<unsigned char> ram(int number) const;
    std::vector<unsigned char> stored(int number) const;
    // The sample unit's pages from its configuration: tables j, n and l on
    // pages 1 to 3, bins r and k at 0 and 16 of page 4 and the curves
    // a, s, v and d from 32 on, the configuration
    // block on page 5 (pages the layout lacks are passed over).
    void seed(const SimConfigStore& store);
    // The configuration's bytes where seed puts them, into both images of
    // each page (what a committed configuration upload does); the pages'
    // other bytes stay as they are.
    void writeConfiguration(const SimConfigStore& store);
    // The same bytes of the RAM images, the unit's working copy that page
    // reads answer with, into the store.
    void readConfiguration(SimConfigStore& store) const;

    int pageReads() const;
    int valueWrites() const;
    // Value writes to an offset outside their page (nothing changed).
    int ignoredWrites() const;
    int burns() const;

private:
    struct Image
    {
        Page page;
        std::vector<unsigned char> ram;
        std::vector<unsigned char> stored;
    };

    void setImages(const std::vector<Page>& pages, const std::string& burnCommand);
    void removeCommands();
    void read(size_t index);
    void write(size_t index, const std::string& args);
    void burn();
    Image* find(int number);
    const Image* find(int number) const;
    // Where the configuration lies on the pages: a table's cells from an
    // offset of a page, row by row.
    struct Placement
    {
        char table;
        int page;
        size_t offset;
    };
    static const std::vector<Placement>& placements();
    // The configuration block's page.
    static constexpr int BLOCK_PAGE = 5;

    SimCommandTable& m_table;
    mutable std::mutex m_mutex; // a leaf: never held while the unit is called
    std::vector<Image> m_pages;
    std::string m_burn;
    int m_reads = 0;
    int m_writes = 0;
    int m_ignored = 0;
    int m_burns = 0;
};
