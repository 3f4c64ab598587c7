// flowcore's start-up: one static object, built when the library loads and
// destroyed when it unloads.

#include "cFlowcoreLibrary.h"

#include "flowcore/EStartStopReason.h"
#include "flowcore/SEHException.h"
#include "flowcore/cProjectManager.h"
#include "samples/registerSampleStations.h"

#include "basecore/cTracer.h"

#include "os/osFaultTranslator.h"

#include <QColor>
#include <QMetaType>
#include <QtGlobal>

#include <memory>

namespace {

class cFlowcoreLibrary
{
public:
    cFlowcoreLibrary()
    {
        qDebug("Starting %s....", "flowcore");
        m_translator.reset(new seTranslatorScope);
        cProjectManager::instance();
        qRegisterMetaType<EStopReasons>("EStopReasons");
        // Last: the stations may use everything made above.
        registerSampleStations();
    }

    ~cFlowcoreLibrary()
    {
        qDebug("Terminating %s...", "flowcore");
        m_translator.reset();
        // The handler is our code: nothing may jump into it once we are gone.
        orvos::restoreFaultHandlers();
    }

    // Members in the order they are made.
    cTracer m_audit{QColor(Qt::black), QStringLiteral("Orvellane/DataFlow/Audit"), true};
    // Latin-1 bytes of the allowed umlauts: E4 F6 FC C4 D6 DC.
    QRegExp m_nodeNamePattern{QString::fromLatin1("[^A-Za-z\xE4\xF6\xFC\xC4\xD6\xDC_#\"0-9]"),
                              Qt::CaseSensitive, QRegExp::RegExp};
    cTracer m_debug{QColor(Qt::red), QStringLiteral("Orvellane/DataFlow/Debug"), true};
    cTracer m_startStop{QColor(Qt::darkGreen), QStringLiteral("Orvellane/DataFlow/StartStop"), false};

private:
    std::unique_ptr<seTranslatorScope> m_translator;
};

cFlowcoreLibrary s_flowcoreLibrary;

} // namespace

const QRegExp& flowcoreNodeNamePattern()
{
    return s_flowcoreLibrary.m_nodeNamePattern;
}
