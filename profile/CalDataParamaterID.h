#pragma once

#include <cstdint>

namespace zeq {

// Parameter ids of the calibration-record transfer with the device.
enum class CalDataParamaterID : int32_t {
    cpid_RetrieveRecord = 1,       // the identifier of record n
    cpid_RetrieveData = 2,         // the whole record n; the device then sends 16 to 20
    cpid_ClearAll = 3,             // clear record n
    cpid_ClearDataPoints = 4,      // clear the data points of record n
    cpid_FieldTag_Points = 16,     // number of field tags of the record being sent
    cpid_FieldTags_XY = 17,        // one field tag, name and value
    cpid_DataPoints_Columns = 18,  // number of columns of the data table
    cpid_DataPoints_Points = 19,   // number of table items, the header row included
    cpid_DataPoints_XY = 20,       // one table item: the column headers first, then the values
};

}  // namespace zeq
