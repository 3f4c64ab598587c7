#pragma once
// Marks a scope on standard output with indented "Begin:_" and "End:___"
// lines; nested markers indent by four spaces. The markers never enter the
// log's ring.

#include "kvarscope/kvarscope_export.h"

#include <string>

class KVARSCOPE_EXPORT zuvoLogObject
{
public:
    explicit zuvoLogObject(const std::string& i_name);
    virtual ~zuvoLogObject();
    zuvoLogObject(const zuvoLogObject&) = delete;
    zuvoLogObject& operator=(const zuvoLogObject&) = delete;

private:
    std::string m_name;
};
