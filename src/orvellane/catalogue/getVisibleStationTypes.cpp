/*
 * Builds the list of station types from the registry's keys, drops those the configuration hides,
 * and hands out copies of it. The first call does the work under a mutex and stores the result;
 * later calls return the stored list until it is reset. A second part keeps one handler for
 * station help and calls it with a type name when one is set.
 */
#include "catalogue/getVisibleStationTypes.h"

#include "basecore/cObj.h"
#include "basecore/cReg.h"
#include "flowcore/cStation.h"

#include <mutex>

namespace {

struct VisibleCache
{
    std::mutex mutex;
    QStringList types;
};

VisibleCache& visibleCache()
{
    static VisibleCache cache;
    return cache;
}

orvellane::StationHelpHandler& helpHandler()
{
    static orvellane::StationHelpHandler handler;
    return handler;
}

// True when some '/'-prefix of the name leads to a plain value below
// "globals/GUI/hiddenStation" that reads true; the first such value that
// reads true ends the walk, false values leave later prefixes to decide.
bool isHidden(const cReg& i_reg, const QString& i_root, const QString& i_name)
{
    // For "A/B/C" the lookups are A, A/B and A/B/C below the root, so one true value at A hides
    // the whole category. A missing node, an invalid one or a container decides nothing and the
    // walk goes on.
    const QStringList parts = i_name.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    QString prefix;
    for (int i = 0; i < parts.size(); ++i) {
        prefix += (i == 0 ? QString() : QStringLiteral("/")) + parts[i];
        const cObj* node = i_reg.getData(i_root + QLatin1Char('/') + prefix);
        if (!node || !node->isValid() || node->isContainer())
            continue;
        bool hidden = false;
        if (node->getValue(hidden) && hidden)
            return true;
    }
    return false;
}

} // namespace

QStringList getVisibleStationTypes()
{
    VisibleCache& cache = visibleCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    // An empty list stands for "not built yet", so a result without types is worked out again at
    // the next call.
    if (cache.types.isEmpty()) {
        QStringList types;
        {
            const cStation::tRegistry& registry = cStation::getRegistry();
            for (auto it = registry.keyBegin(); it != registry.keyEnd(); ++it)
                types.append(*it);
        }
        const QString root = QStringLiteral("globals/GUI/hiddenStation");
        const cReg& reg = cReg::instance();
        const cObj* hidden = reg.getData(root);
        if (hidden && hidden->isValid()) {
            QStringList kept;
            kept.reserve(types.size());
            for (const QString& type : qAsConst(types))
                if (!isHidden(reg, root, type))
                    kept.append(type);
            types.swap(kept);
        }
        cache.types = types;
    }
    return cache.types;
}

namespace orvellane {

void resetVisibleStationTypes()
{
    VisibleCache& cache = visibleCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.types.clear();
}

void setStationHelpHandler(StationHelpHandler i_handler)
{
    helpHandler() = std::move(i_handler);
}

void showStationHelp(const QString& i_typeName)
{
    if (helpHandler())
        helpHandler()(i_typeName);
}

} // namespace orvellane
