#pragma once
// Message id 41, zone entries in the simple layout (three words) or the
// generic one (three words and a stated number of values at a stated stride).

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/converters/ConverterBase.h"
#include "kvarscope/converters/ZoneOccupancyResultsMsg_Generic.h"

class KVARSCOPE_EXPORT ZoneOccupancyConverter : public ConverterBase<ZoneOccupancyResultsMsg_Generic>
{
public:
    bool convert(const cMsg& i_msg, ZoneOccupancyResultsMsg_Generic& o_record) override;
};
