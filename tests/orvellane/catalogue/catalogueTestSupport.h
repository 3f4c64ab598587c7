#pragma once
// Helpers of the catalogue tests: a station registry holding only the
// types a test names, brief help texts from a help file in a temporary
// runtime folder, and configuration values that go away with the test.

#include "catalogue/getVisibleStationTypes.h"

#include "basecore/cDataValObj.h"
#include "basecore/cObj.h"
#include "basecore/cReg.h"
#include "flowcore/cStation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cataloguetest {

// The help file is read once per process: every brief text of the suite is
// in it. A type without entry has no help.
inline void installStationHelp()
{
    static QTemporaryDir runtime;
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QDir(runtime.path()).mkpath(QStringLiteral("help/stations"));
    QFile file(runtime.path() + QStringLiteral("/help/stations/catalogue.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const struct
    {
        const char* type;
        const char* brief;
    } helps[] = {
        {"ipp/image/logical/or", "Bitwise or of two images"},
        {"ipp/image/arithmetic/add", "Sum of two images"},
        {"img/converter", "Converts pixel types"},
        {"Upper/first", "Comes before the lower case"},
    };
    QByteArray xml = "<?xml version=\"1.0\"?>\n<stations>\n";
    for (const auto& h : helps)
        xml += QStringLiteral("  <station>\n    <typename>%1</typename>\n    <brief>%2</brief>\n  </station>\n")
                   .arg(QLatin1String(h.type), QLatin1String(h.brief))
                   .toUtf8();
    xml += "</stations>\n";
    file.write(xml);
    file.close();
    cReg::instance().addRuntimePath(runtime.path());
}

// The station registry holds exactly the given types while it lives; the
// visible list is made anew from it.
class ScopedRegistry
{
public:
    explicit ScopedRegistry(const QStringList& i_types)
        : m_saved(cStation::getRegistry())
    {
        cStation::getRegistry().clear();
        for (const QString& type : i_types)
            cStation::getRegistry().insert(type, [] { return static_cast<cStation*>(nullptr); });
        orvellane::resetVisibleStationTypes();
    }
    ~ScopedRegistry()
    {
        cStation::getRegistry() = m_saved;
        orvellane::resetVisibleStationTypes();
    }
    ScopedRegistry(const ScopedRegistry&) = delete;
    ScopedRegistry& operator=(const ScopedRegistry&) = delete;

private:
    cStation::tRegistry m_saved;
};

// Values below "globals/GUI/hiddenStation" for one test.
class ScopedHidden
{
public:
    ScopedHidden() = default;
    ~ScopedHidden()
    {
        cObj* gui = cReg::instance().getData(QStringLiteral("globals/GUI"));
        if (gui && gui->isValid())
            gui->remove(QStringLiteral("hiddenStation"));
        orvellane::resetVisibleStationTypes();
    }
    template <typename T>
    void set(const QString& i_path, T i_value)
    {
        cReg::instance().setData(new cDataValObj<T>(i_value, 0),
                                 QStringLiteral("globals/GUI/hiddenStation/") + i_path);
        orvellane::resetVisibleStationTypes();
    }
    ScopedHidden(const ScopedHidden&) = delete;
    ScopedHidden& operator=(const ScopedHidden&) = delete;
};

// Help requests of the catalogue, recorded for one test.
class HelpRecorder
{
public:
    HelpRecorder()
    {
        orvellane::setStationHelpHandler([this](const QString& i_name) { requests.append(i_name); });
    }
    ~HelpRecorder() { orvellane::setStationHelpHandler(nullptr); }
    QStringList requests;
};

inline const QStringList& threeTypes()
{
    static const QStringList types = {QStringLiteral("ipp/image/logical/or"),
                                      QStringLiteral("ipp/image/arithmetic/add"),
                                      QStringLiteral("img/converter")};
    return types;
}

} // namespace cataloguetest
