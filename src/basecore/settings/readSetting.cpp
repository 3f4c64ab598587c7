/*
 * Looks settings up through one replaceable function shared by the whole process; the typed
 * overloads all go through the same template.
 */
#include "settings/readSetting.h"

#include "basecore/cDataValObj.h"
#include "basecore/cObj.h"

#include <atomic>

namespace {

std::atomic<SettingsSource> s_source(nullptr);

template <typename T>
bool read(const QString& path, T& value)
{
    // Loaded once into a local, so that a source removed by another thread after the check cannot
    // turn the call into one through null.
    const SettingsSource source = s_source.load(std::memory_order_acquire);
    if (!source)
        return false;
    const cObj* node = source(path);
    return node && node->getValue(value);
}

} // namespace

void setSettingsSource(SettingsSource source)
{
    s_source.store(source, std::memory_order_release);
}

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
