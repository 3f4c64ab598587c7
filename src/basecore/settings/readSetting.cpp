#include "settings/readSetting.h"

#include "basecore/cDataValObj.h"
#include "basecore/cObj.h"
#include "basecore/cReg.h"

namespace {

template <typename T>
bool read(const QString& path, T& value)
{
    const cObj* node = cReg::instance().getData(path);
    return node && node->getValue(value);
}

} // namespace

bool readSetting(const QString& path, int& value)
{
    return read(path, value);
}

bool readSetting(const QString& path, qint64& value)
{
    return read(path, value);
}

bool readSetting(const QString& path, double& value)
{
    return read(path, value);
}
