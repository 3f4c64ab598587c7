#pragma once
// Message id 32, the counts of up to ten line entries, in a long layout (up to
// three counters per line) or a short one (one counter, index 1).

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/converters/ConverterBase.h"
#include "kvarscope/converters/PolyLineCountResultList.h"

class KVARSCOPE_EXPORT MultilineCountingResultsConverter : public ConverterBase<PolyLineCountResultList>
{
public:
    bool convert(const cMsg& i_msg, PolyLineCountResultList& o_record) override;
};
