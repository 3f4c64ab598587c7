#pragma once
// Message id 45, one UWB measurement of exactly 16 bytes.

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/converters/ConverterBase.h"
#include "kvarscope/converters/VR_UWB_Data_t.h"

class KVARSCOPE_EXPORT UWBDataConverter : public ConverterBase<VR_UWB_Data_t>
{
public:
    bool convert(const cMsg& i_msg, VR_UWB_Data_t& o_record) override;
};
