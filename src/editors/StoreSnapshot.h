#pragma once

#include <utility>
#include <vector>

class STDataViewerBase;

// The bytes the page model held for a viewer's cells when it last showed
// them: tells which cells were changed since by someone else (another
// window, a curve over the same axis).
class StoreSnapshot
{
public:
    // The bytes as the model holds them now (under the viewer's lock).
    void take(STDataViewerBase& viewer);
    // The cells whose byte changed since, as (cell, new byte); the
    // snapshot takes the new bytes. Nothing before the first take.
    std::vector<std::pair<int, int>> changes(STDataViewerBase& viewer);

private:
    std::vector<int> m_bytes;
};
