/*
 * Steps through a raw log directly, with no ring: ParseHeader sets the GPS offset, readNext
 * fetches a record, and updateViewerModel decodes it.
 */
#include "core/RTDataInputRawLog.h"

#include "base/Logger.h"

RTDataInputRawLog::RTDataInputRawLog(MTConfigData* description) : RTDataRawInputBase(description)
{
    setRawData(m_record);
}

bool RTDataInputRawLog::setFileName(const wxString& path)
{
    m_reader.setFileName(path);
    return true;
}

int RTDataInputRawLog::ParseHeader()
{
    const int rc = m_reader.parseHeader();
    if (rc == 0) {
        Logger::log(Logger::MESSAGE, "RTDataInputRawLog::ParseHeader() RTDataPerBlock: %i",
                    m_reader.getRecordsPerBlock());
        // The length comes from the header, so a failed parse leaves the earlier offset in place.
        setGpsOffset(m_reader.getDataLength());
    }
    return rc;
}

int RTDataInputRawLog::readNext()
{
    const int rc = m_reader.readNext(m_record);
    if (rc == 0) {
        setRawData(m_record);
    }
    return rc;
}

int RTDataInputRawLog::updateViewerModel()
{
    computeRequested();
    // Never NOTHING_DECODED: there is no ring to wait on.
    return 0;
}
