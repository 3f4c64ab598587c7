// The lifecycle walks of a graph over its children: which children are
// visited, the start reasons each one gets, the station lock around the
// calls that may meet a running execution, and how an exception in a child
// is reported.

#include "flowcore/cGraph.h"

#include "flowcore/SEHException.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"

#include "runtime/cProjectPrivate.h"

#include "basecore/cError.h"
#include "basecore/cObj.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// A child that has not completed a post-start in this graph starts as if
// the flow had never run.
const QFlags<EStartReason> kNotStartedReasons(StartReasonFirstStart | StartReasonRestartData | StartReasonRestart);

// How long stop and destroy wait for a station's lock once a cancelled stop
// has left workers inside executions that may never return.
constexpr int kBusyStationWaitMs = 500;

// Turns the exception being handled into one error record: traced and
// handed to the front end. Called only from inside a catch block.
void reportCurrentException(const cDfpNode* i_child, cError::DataflowState i_state)
{
    cError::ErrorLevel level = cError::ErrorLevelUnknownException;
    QString message;
    try {
        throw;
    } catch (const SEHException& e) {
        level = cError::ErrorLevelSEHException;
        message = e.what();
    } catch (const std::exception& e) {
        level = cError::ErrorLevelException;
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    const cError error(level, i_state, message, i_child->getPathName());
    cTracer::cerr << error;
    cTracer::cerr.endMessage(__FILE__, __LINE__);
    emit cProjectManager::instance().exceptionOccured(error);
}

// True when the project this graph belongs to had its stop cancelled: its
// workers were ended without waiting, so a station's lock may stay taken.
bool afterCancelledStop(const cGraph* i_graph)
{
    const cDfpNode* root = i_graph;
    while (root->getGraph())
        root = root->getGraph();
    if (!root->isProject())
        return false;
    const cProjectPrivate* runtime = cProjectPrivate::of(static_cast<const cProject*>(root));
    return runtime && runtime->needsReload();
}

// The input mutex of a station child, taken for the length of one call. In
// bounded mode a lock that stays busy is given up, and the call is skipped.
class StationCallLock
{
public:
    StationCallLock(cDfpNode* i_child, bool i_bounded)
    {
        if (!i_child->isStation())
            return;
        std::recursive_mutex* mutex = static_cast<cStation*>(i_child)->getInputMutex();
        if (!mutex)
            return;
        if (!i_bounded) {
            mutex->lock();
            m_mutex = mutex;
            return;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyStationWaitMs);
        for (;;) {
            if (mutex->try_lock()) {
                m_mutex = mutex;
                return;
            }
            if (std::chrono::steady_clock::now() >= until)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_busy = true;
    }
    ~StationCallLock()
    {
        if (m_mutex)
            m_mutex->unlock();
    }
    StationCallLock(const StationCallLock&) = delete;
    StationCallLock& operator=(const StationCallLock&) = delete;

    bool isBusy() const { return m_busy; }

private:
    std::recursive_mutex* m_mutex = nullptr;
    bool m_busy = false;
};

void reportBusy(const cDfpNode* i_child, const char* i_what)
{
    cTracer::cerr << i_child->getPathName() << ": still busy after a cancelled stop, not " << i_what << ".";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

// Data sources are stopped by the project, before the rest of the flow.
bool isDataSource(const cDfpNode* i_child)
{
    return i_child->isStation() && i_child->inherits("cDataSourceStation");
}

QString historyFilePath()
{
    QString path;
    if (const cObj* entry = cReg::instance().getData(QStringLiteral("globals/dataflow/historyFilePath"))) {
        if (!entry->getValue(path))
            path.clear();
    }
    return path;
}

} // namespace

bool cGraph::canStart()
{
    for (cDfpNode* child : qAsConst(m_children)) {
        if (!child->isEnabled())
            continue;
        try {
            if (!child->canStart())
                return false;
        } catch (...) {
            reportCurrentException(child, cError::DataflowStatePostStart);
            return false;
        }
    }
    return true;
}

void cGraph::start(QFlags<EStartReason> i_reason)
{
    const bool history = !historyFilePath().isEmpty();
    // A copy: a child's start may not reorder the list under the walk.
    const QList<cDfpNode*> children = m_children;
    for (cDfpNode* child : children) {
        if (!child->isEnabled())
            continue;
        for (auto port = child->inportsBegin(); port != child->inportsEnd(); ++port) {
            if (cPortGroupBase* group = (*port)->getPortGroup())
                group->enableAndClearHistory(history);
        }
    }
    for (cDfpNode* child : children) {
        if (!child->isEnabled())
            continue;
        try {
            child->start(m_startedChildren.contains(child) ? i_reason : kNotStartedReasons);
        } catch (...) {
            reportCurrentException(child, cError::DataflowStateStart);
            throw;
        }
    }
}

void cGraph::postStart(QFlags<EStartReason> i_reason)
{
    const QList<cDfpNode*> children = m_children;
    for (cDfpNode* child : children) {
        if (!child->isEnabled())
            continue;
        const QFlags<EStartReason> reason = m_startedChildren.contains(child) ? i_reason : kNotStartedReasons;
        try {
            StationCallLock lock(child, false);
            child->postStart(reason);
        } catch (...) {
            reportCurrentException(child, cError::DataflowStatePostStart);
            throw;
        }
        m_startedChildren.insert(child);
    }
}

void cGraph::stop()
{
    const bool bounded = afterCancelledStop(this);
    const QList<cDfpNode*> children = m_children;
    for (cDfpNode* child : children) {
        if (!child->isEnabled() || isDataSource(child))
            continue;
        try {
            StationCallLock lock(child, bounded);
            if (lock.isBusy()) {
                reportBusy(child, "stopped");
                continue;
            }
            child->stop();
        } catch (...) {
            reportCurrentException(child, cError::DataflowStateStop);
        }
    }
}

void cGraph::destroy()
{
    m_destroying = true;
    const bool bounded = afterCancelledStop(this);
    const QList<cDfpNode*> children = m_children;
    for (cDfpNode* child : children) {
        try {
            child->setEnabled(false);
            StationCallLock lock(child, bounded);
            if (lock.isBusy()) {
                reportBusy(child, "destroyed");
                continue;
            }
            child->destroy();
        } catch (...) {
            reportCurrentException(child, cError::DataflowStateDestroy);
        }
    }
    if (cProject* project = getProject())
        project->setChanged();

    cDfpNode::destroy();

    if (isProject())
        return;
    // The graph's own border ports go with it; imports first. A border
    // port whose inner station was skipped still stands for its ports:
    // they forget it before it goes.
    const QList<cIPortBase*> imports = m_inPortList;
    const QList<cOPortBase*> exports = m_outPortList;
    for (cIPortBase* port : imports) {
        removePort(port);
        port->removeLink(nullptr);
        port->removeChannels();
        for (cPortBase* inner : port->getImportTargets())
            inner->getInwardLinks().removeAll(port);
        delete port;
    }
    for (cOPortBase* port : exports) {
        removePort(port);
        port->removeLink(nullptr);
        port->removeChannels();
        for (cPortBase* inner : port->getExportSources())
            inner->getOutwardLinks().removeAll(port);
        delete port;
    }
    m_inPortMap.clear();
    m_inPortList.clear();
    m_outPortMap.clear();
    m_outPortList.clear();
}
