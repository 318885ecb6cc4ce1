#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MTConfigData;
class wxString;

// One value of the runtime frame: where it sits and the raw number it
// holds in frame n (big-endian, clipped to its size and signedness).
struct SimFrameField
{
    std::string name;
    int offset = 0;
    int size = 1; // 1 to 4 bytes
    bool isSigned = false;
    std::function<int64_t(uint32_t frameNo)> value;
};

// Builds the runtime frames the unit answers "A" with. The default layout
// is the sample unit description's output channels with plausible engine
// values that move from frame to frame; replace the layout, or derive from
// this class, to send other frames.
class SimFrameGenerator
{
public:
    SimFrameGenerator();
    virtual ~SimFrameGenerator() = default;

    // length bytes; bytes no field covers are 0, fields that do not fit
    // are left out.
    virtual std::string frame(uint32_t frameNo, int length) const;

    void setLayout(std::vector<SimFrameField> layout) { m_layout = std::move(layout); }
    const std::vector<SimFrameField>& layout() const { return m_layout; }
    const SimFrameField* field(const std::string& name) const;

    static std::vector<SimFrameField> defaultLayout();
    // The description's plain output channels (no expressions, none of the
    // GPS or AIM records). A channel the default layout knows by name keeps
    // its moving value; any other holds its offset + 1, raw.
    static std::vector<SimFrameField> layoutFromDescription(const MTConfigData& description);
    // Reads an ini description; false with error set when it holds no
    // output channel. length: the end of the last channel.
    static bool layoutFromIni(const wxString& path, std::vector<SimFrameField>& layout, int& length,
                              std::string& error);
    // The raw number clipped to what size bytes of that signedness hold.
    static int64_t clip(int64_t raw, int size, bool isSigned);

private:
    std::vector<SimFrameField> m_layout;
};
