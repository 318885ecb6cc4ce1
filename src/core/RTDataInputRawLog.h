#pragma once

#include "core/RTDataRawInputBase.h"
#include "core/RawLogReader.h"

// A raw log read record by record on the caller's thread (the converter):
// readNext loads the next record with its block's GPS record, and
// updateViewerModel decodes it into the manager's values.
class RTDataInputRawLog : public RTDataRawInputBase
{
public:
    explicit RTDataInputRawLog(MTConfigData* description);

    // Stores the path and rewinds; true.
    bool setFileName(const wxString& path);
    // 0, -1, -10 or -11 (RawLogReader::parseHeader). On success the GPS
    // channels are read behind the file's frames.
    int ParseHeader();

    // 0 one record ready; -1 no header parsed; -2 the end of the file.
    int readNext() override;
    int updateViewerModel() override;
    bool isReady() override { return m_reader.isHeaderParsed(); }
    int getType() override { return INPUT_TYPE_RAWLOG; }
    void rewind() override { m_reader.rewind(); }

    long getLength() const { return m_reader.getLength(); }
    long getPosition() const { return m_reader.getPosition(); }
    int getRecordsPerBlock() const { return m_reader.getRecordsPerBlock(); }
    const RawLogReader& getReader() const { return m_reader; }

private:
    RawLogReader m_reader;
    unsigned char m_record[RECORD_SIZE] = {};
};
