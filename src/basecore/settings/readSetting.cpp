#include "settings/readSetting.h"

#include <QMutex>
#include <QMutexLocker>

#include <type_traits>

#if __has_include("basecore/cReg.h") && __has_include("basecore/cDataValObj.h")
#define ORV_SETTINGS_FROM_REGISTRY 1
#include "basecore/cDataValObj.h"
#include "basecore/cObj.h"
#include "basecore/cReg.h"
#endif

namespace {

QMutex& sourceMutex()
{
    static QMutex mutex;
    return mutex;
}

cSettingSource& source()
{
    static cSettingSource plugged;
    return plugged;
}

template <typename T>
bool read(const QString& path, T& value)
{
    cSettingSource plugged;
    {
        QMutexLocker lock(&sourceMutex());
        plugged = source();
    }
    if (plugged) {
        QVariant found;
        if (!plugged(path, found) || !found.isValid() || !found.canConvert<T>())
            return false;
        bool ok = false;
        T converted{};
        if constexpr (std::is_same_v<T, double>)
            converted = found.toDouble(&ok);
        else if constexpr (std::is_same_v<T, int>)
            converted = found.toInt(&ok);
        else
            converted = found.toLongLong(&ok);
        if (ok)
            value = converted;
        return ok;
    }
#ifdef ORV_SETTINGS_FROM_REGISTRY
    const cObj* node = cReg::instance().getData(path);
    return node && node->getValue(value);
#else
    Q_UNUSED(path);
    Q_UNUSED(value);
    return false;
#endif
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

void setSettingSource(const cSettingSource& plugged)
{
    QMutexLocker lock(&sourceMutex());
    source() = plugged;
}
