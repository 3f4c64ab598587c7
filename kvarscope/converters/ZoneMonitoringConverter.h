#pragma once
// Message id 33, up to eight zones in one of four record sizes.

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/converters/ConverterBase.h"
#include "kvarscope/converters/ZoneMonitoringResult.h"

class KVARSCOPE_EXPORT ZoneMonitoringConverter : public ConverterBase<ZoneMonitoringResult>
{
public:
    bool convert(const cMsg& i_msg, ZoneMonitoringResult& o_record) override;
};
