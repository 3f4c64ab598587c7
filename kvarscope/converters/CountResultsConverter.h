#pragma once
// Message id 35, count entries sorted into their lines 0 to 9; a line without
// entries is left out.

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/converters/ConverterBase.h"
#include "kvarscope/converters/PolyLineCountResultList.h"

class KVARSCOPE_EXPORT CountResultsConverter : public ConverterBase<PolyLineCountResultList>
{
public:
    bool convert(const cMsg& i_msg, PolyLineCountResultList& o_record) override;
};
