#pragma once

#include "core/GPSData.h"
#include "core/RTDataRawLogger.h"
#include "description/MTConfigData.h"
#include "description/MTConfigHelper.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/string.h>

#include <cstdio>
#include <memory>
#include <string>

// A small description whose Datalog holds a plain channel, a scaled one, an
// expression two levels above its channels and two GPS values.
inline const std::string& converterIni()
{
    static const std::string text = "[OutputChannels]\n"
                                    "   secl  = scalar, U08, 0, \"s\", 1, 0\n"
                                    "   rpm   = scalar, U16, 1, \"rpm\", 1, 0\n"
                                    "   map   = scalar, U08, 3, \"kPa\", 0.5, 0\n"
                                    "   total = { twice + both }\n"
                                    "   twice = { both * 2 }\n"
                                    "   both  = { rpm + map }\n"
                                    "[GPSData]\n"
                                    "   gpsRecord   = size, 14\n"
                                    "   gpsLat      = scalar, S32, 0, \"ddmm\", 0.0001, 0\n"
                                    "   capturedIdx = scalar, U08, 13, \"\", 1, 0\n"
                                    "[Datalog]\n"
                                    "   entry = rpm,   \"RPM\",   int,   \"%d\"\n"
                                    "   entry = map,   \"MAP\",   float, \"%.1f\"\n"
                                    "   entry = total, \"Total\", float, \"%.1f\"\n"
                                    "   entry = gpsLat, \"Lat\",  float, \"%.4f\"\n";
    return text;
}

// The description read from a file, as the converter window reads one.
inline std::unique_ptr<MTConfigData> converterDescription(const TempDir& dir)
{
    return MTConfigHelper::readMTConfigData(dir.write("conv.ini", converterIni()), nullptr,
                                            nullptr);
}

// The value line of record i in a text log of that description.
inline std::string converterLine(int i, bool withGps)
{
    const int rpm = (100 * i) & 0xFFFF;
    const double map = (i % 200) * 0.5;
    char line[128];
    std::snprintf(line, sizeof line, "%d\t%.1f\t%.1f\t%.4f\t\n", rpm, map, 3 * (rpm + map),
                  withGps ? 4730.0 : 0.0);
    return line;
}

// A raw log of records 56-byte frames written by the raw logger with the
// GPS record on (8 records per block): frame i holds secl i / 10, rpm
// 100 i (16 bits) and map byte i % 200. The GPS record reads latitude 4730.0000.
inline void writeRawLog(const wxString& path, int records)
{
    GPSData gps;
    unsigned char fix[14] = {0x02, 0xD1, 0xBD, 0xA0};
    gps.set(fix);
    RTDataRawLogger logger(&gps);
    logger.setGPSFlag(true);
    logger.setEnabled(true);
    logger.setBlockSize(512);
    logger.setRecordSize(56);
    logger.setFileName(path);
    logger.setHeaderValue("DataLength", "56");
    logger.setHeaderValue("BlockSize", "512");
    logger.open();
    unsigned char frame[56] = {};
    for (int i = 0; i < records; ++i) {
        frame[0] = static_cast<unsigned char>(i / 10);
        frame[1] = static_cast<unsigned char>((i * 100) >> 8);
        frame[2] = static_cast<unsigned char>((i * 100) & 0xFF);
        frame[3] = static_cast<unsigned char>(i % 200);
        logger.appendRecord(frame);
    }
}

// The text a whole conversion of such a log gives: the two header lines
// and one line per record. The logger closes a partly filled last block
// without its GPS record, and pads it with zeros, which are no records;
// frame 0 is all zero bytes, so a log of it alone ends before it.
inline std::string convertedText(int records)
{
    std::string text = "#orVEX\nrpm\tmap\ttotal\tgpsLat\t\n";
    const int perBlock = 8;
    const int blocks = (records + perBlock - 1) / perBlock;
    for (int i = 0; i < (records == 1 ? 0 : records); ++i) {
        const bool gps = i / perBlock != blocks - 1 || records % perBlock == 0;
        text += converterLine(i, gps);
    }
    return text;
}

// Compares two texts line by line, naming the first line that differs
// (a diff of whole long logs would take for ever).
inline ::testing::AssertionResult sameText(const std::string& got, const std::string& expected)
{
    size_t line = 1;
    for (size_t i = 0; i < got.size() && i < expected.size(); ++i) {
        if (got[i] != expected[i]) {
            const size_t start =
                got.rfind('\n', i) == std::string::npos ? 0 : got.rfind('\n', i) + 1;
            const size_t start2 =
                expected.rfind('\n', i) == std::string::npos ? 0 : expected.rfind('\n', i) + 1;
            return ::testing::AssertionFailure()
                   << "line " << line << ": \"" << got.substr(start, got.find('\n', i) - start)
                   << "\" instead of \"" << expected.substr(start2, expected.find('\n', i) - start2)
                   << "\"";
        }
        if (got[i] == '\n') {
            ++line;
        }
    }
    if (got.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << got.size() << " bytes instead of " << expected.size() << " (the first " << line
               << " lines agree)";
    }
    return ::testing::AssertionSuccess();
}
