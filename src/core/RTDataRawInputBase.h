#pragma once

#include "core/RTDataInputBase.h"
#include "expr/RPNParser.h"
#include "expr/VariableDataDH.h"

#include <deque>
#include <vector>

class MTConfigData;
class Symbol;

// Turns one raw real-time record (the unit's frame, the GPS record behind
// it) into named values. The record's layout comes from the description:
// every plain output channel is decoded on every record; of the expression
// channels only those a viewer asked for, and what they depend on, are
// evaluated, level by level. Then the requested values are copied into the
// manager's map under its lock.
//
// The channel list is built once; the evaluation order and the copy list
// once per set of requested names. Everything here belongs to the thread
// that decodes (the GUI consumer, or a converter's own thread).
class RTDataRawInputBase : public RTDataInputBase
{
public:
    // A ring slot, and the record buffer of the file inputs.
    static constexpr int RECORD_SIZE = 256;
    // The symbol group whose offsets count from the GPS record's start.
    static const char* const GPS_GROUP;

    explicit RTDataRawInputBase(MTConfigData* description);
    ~RTDataRawInputBase() override;

    // The record the next decode reads: RECORD_SIZE bytes, not owned.
    void setRawData(const unsigned char* record) { m_rawData = record; }
    const unsigned char* getRawData() const { return m_rawData; }

    // Where the GPS record starts in this input's records: the frame
    // length. Each input keeps its own, so another input's frame length
    // never moves these channels.
    void setGpsOffset(int offset) { m_gpsOffset = offset; }
    int getGpsOffset() const { return m_gpsOffset; }

    // The big-endian unsigned integer of size (1 to 4) bytes at offset;
    // 0 for another size or bytes beyond the record.
    unsigned int rawValue(unsigned size, int offset) const;
    // (raw + translate) x scale; a signed 1- to 3-byte value is
    // sign-extended, 4 bytes always read as signed.
    double scaledValue(int size, int offset, double scale, double translate,
                       bool isSigned = false) const;

    // Decodes every plain output channel.
    void computeScalars();
    // The whole decode of one record (see the class comment).
    void computeRequested();

    // One symbol's value: a plain channel's last decoded value (0.0 when
    // it has none yet, entered then), an expression evaluated now, -1 for
    // an unknown name, a bit field or an array.
    double getValue(const wxString& name) override;
    // Whether the description has a channel of that name: a value of the
    // record, or one computed from them. Gauges of any other name show
    // no value.
    bool hasSymbol(const wxString& name) override;

    // Every value decoded so far, by name; never emptied.
    const RTDataValueMap& getDecodedValues() const { return m_decoded; }

protected:
    MTConfigData* m_description;
    const unsigned char* m_rawData = nullptr;
    RTDataValueMap m_decoded;
    VariableDataDH m_variables;
    RPNParser m_parser;

private:
    struct Channel
    {
        double* value;
        int offset;
        int size;
        bool isSigned;
        bool inGpsRecord;
        double scale;
        double translate;
    };
    struct Expression
    {
        const wxString* text;
        double* value;
    };
    struct Copy
    {
        double* to;
        const double* from;
    };

    int channelOffset(const Channel& c) const;
    // Builds the evaluation order and the copy list for the names now in
    // the values map.
    void buildPlan();
    void evaluatePlan();

    int m_gpsOffset;
    std::vector<Channel> m_channels;

    std::vector<Expression> m_expressions;
    std::vector<Copy> m_copies;
    // Values that no decode changes (-1 for names without a value).
    std::deque<double> m_fixed;
    bool m_planValid = false;
    unsigned m_planGeneration = 0;
    RTDataValueMap* m_planValues = nullptr;
};
