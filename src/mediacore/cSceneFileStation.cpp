/*
 * Collects what recorders report and writes it as a scene. m_recorders, m_scene and the numbers in
 * m_started share one index, the position of the element in m_recorderParam. updateRecorder
 * rebuilds the bindings whenever that parameter changes or the project gains a station.
 * recordingStarted then fills the reporter's slots and writes the document once no bound recorder
 * is outstanding, which opens the next round. stationRemoved empties a slot without shifting the
 * others.
 */
#include "cSceneFileStation.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cTracer.h"
#include "flowcore/cGraph.h"
#include "flowcore/cProject.h"
#include "flowcore/cPrompt.h"
#include "viewcore/cMainWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>

#include <algorithm>

namespace {

QString elementText(const cObj* i_element, const char* i_key)
{
    QString text;
    if (i_element)
        i_element->getValue<QString>(text, QLatin1String(i_key));
    return text;
}

// Limits only what the dialog offers and accepts; updateRecorder binds any station whose name
// matches an element.
const char* const kRecorderPattern = "sink/*Recorder";

} // namespace

cSceneFileStation::cSceneFileStation()
{
    cMapObj& params = getParams();
    params[QStringLiteral("filename")].setRefData(m_filename, cObj::ObjFlagNone);
    params[QStringLiteral("saveWithPath")].setRefData(m_saveWithPath, cObj::ObjFlagNone);
    m_recorderParam = new cVectorObj;
    m_recorderParam->setFlags(QFlags<cObj::EObjFlag>(0x600));
    params[QStringLiteral("recorder")] = m_recorderParam;
    connect(m_recorderParam, &cObj::addEntryRequest, this, &cSceneFileStation::addRecorderRequest,
            Qt::UniqueConnection);
    m_recorderParam->connectChangedSignal(this, SLOT(updateRecorder()), true, Qt::UniqueConnection);
}

cSceneFileStation::~cSceneFileStation()
{
    clearScene();
}

// m_scene owns its entries. Empty slots are null, which qDeleteAll can delete without harm.
void cSceneFileStation::clearScene()
{
    qDeleteAll(m_scene);
    m_scene.clear();
}

// A configured recorder may be created after this station, so stationCreated binds it later; the
// last call binds those already there.
void cSceneFileStation::initialize(const cMapObj& i_params)
{
    cStation::initialize(i_params);
    if (cProject* project = getProject())
        connect(project, &cGraph::stationCreated, this, &cSceneFileStation::updateRecorder, Qt::UniqueConnection);
    updateRecorder();
}

// Clearing m_started begins the round again: after a parameter change or a new station, each bound
// recorder has to report once more before a scene is written.
void cSceneFileStation::updateRecorder()
{
    m_recorders.clear();
    m_started.clear();
    // Elements added since the last rebuild are watched as well.
    m_recorderParam->connectChangedSignal(this, SLOT(updateRecorder()), true, Qt::UniqueConnection);
    const unsigned int count = m_recorderParam->getNumEntries();
    const QList<cDfpNode*> nodes = getProject() ? getProject()->getChildren(true) : QList<cDfpNode*>();
    for (unsigned int i = 0; i < count; ++i) {
        const QString name = elementText(m_recorderParam->getSubObject(i), "name");
        cStation* found = nullptr;
        // The first node of that name decides. If it is not a cStation the slot stays empty, even
        // if another node has the same name.
        for (cDfpNode* node : nodes)
            if (node->getName() == name) {
                found = dynamic_cast<cStation*>(node);
                break;
            }
        m_recorders << QPointer<cStation>(found);
        if (!found)
            continue;
        // Unique connections keep one report from arriving several times, as this method runs
        // often. A station dropped from the list stays connected, but recordingStarted ignores it
        // because no slot holds it.
        connect(found, SIGNAL(recordingStarted(const QDateTime&, const QString&)), this,
                SLOT(recordingStarted(QDateTime, QString)), Qt::UniqueConnection);
        if (cGraph* graph = found->getGraph())
            connect(graph, &cGraph::nodeRemoved, this, &cSceneFileStation::stationRemoved, Qt::UniqueConnection);
    }
    // Slots that remain keep their old entries. These are not written again, because m_started is
    // empty now and a new report replaces the entry first.
    while (m_scene.size() > m_recorders.size())
        delete m_scene.takeLast();
    while (m_scene.size() < m_recorders.size())
        m_scene << nullptr;
}

void cSceneFileStation::addRecorderRequest()
{
    cProject* project = getProject();
    const QList<cStation*> matching =
        project ? project->findAllStations(QLatin1String(kRecorderPattern), true) : QList<cStation*>();
    QStringList candidates;
    for (cStation* station : matching)
        if (!m_recorders.contains(QPointer<cStation>(station)))
            candidates << station->getName();
    QWidget* parent = cMainWindow::instance().getMainWindow();
    if (candidates.isEmpty()) {
        cPrompt::Question question;
        question.icon = cPrompt::EIcon::Information;
        question.text = QStringLiteral("All recorder stations have already been added.");
        question.buttons = cPrompt::Ok;
        cPrompt::ask(question);
        return;
    }
    cPrompt::ItemRequest request;
    request.label = QStringLiteral("Please select a recorder.");
    request.items = candidates;
    request.current = 0;
    request.editable = true;
    request.parent = parent;
    QString chosen;
    if (!cPrompt::getItem(request, chosen) || chosen.isEmpty())
        return;
    // The box is editable, so the text may be no recorder at all and is checked against the
    // stations found.
    const bool known = std::any_of(matching.begin(), matching.end(),
                                   [&](const cStation* station) { return station->getName() == chosen; });
    if (!known)
        return;
    cMapObj* element = new cMapObj;
    (*element)[QStringLiteral("name")] = new cDataValObj<QString>(chosen, 0);
    (*element)[QStringLiteral("prefix")] = new cDataValObj<QString>(QString(), 0);
    (*element)[QStringLiteral("params")] = new cMapObj;
    m_recorderParam->append(element);
    updateRecorder();
}

// A mismatch is only reported. With A and B configured but B absent, recording goes on and the
// scene waits for A alone.
void cSceneFileStation::start(QFlags<EStartReason> i_reason)
{
    cStation::start(i_reason);
    QStringList present, configured;
    for (const QPointer<cStation>& recorder : m_recorders)
        if (recorder)
            present << recorder->getName();
    for (unsigned int i = 0; i < m_recorderParam->getNumEntries(); ++i)
        configured << elementText(m_recorderParam->getSubObject(i), "name");
    present.sort(Qt::CaseSensitive);
    configured.sort(Qt::CaseSensitive);
    if (present != configured) {
        cTracer::cerr << "List of configured recorders does not match current recorders in data flow.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
}

void cSceneFileStation::recordingStarted(QDateTime startTime, QString i_filename)
{
    const cStation* reporter = qobject_cast<const cStation*>(sender());
    if (!reporter)
        return;
    // A relative path starts at the folder of the scene file, which is how expandScene resolves
    // it: "/rec/a/x.avi" beside "/rec/s.scene" becomes "a/x.avi".
    QString file = QFileInfo(i_filename).absoluteFilePath();
    if (!m_saveWithPath)
        file = QDir(QFileInfo(m_filename).absolutePath()).relativeFilePath(file);
    bool known = false;
    // The loop does not stop at the first hit, since several elements may name the same recorder.
    for (int c = 0; c < m_recorders.size(); ++c) {
        if (m_recorders[c] != reporter)
            continue;
        known = true;
        m_started.insert(c);
        const cObj* element = m_recorderParam->getSubObject(unsigned(c));
        cMapObj* entry = new cMapObj;
        (*entry)[QStringLiteral("filename")] = new cDataValObj<QString>(file, 0);
        const cObj* prefix = element->getSubObject(QStringLiteral("prefix"));
        if (prefix && prefix->isValid())
            (*entry)[QStringLiteral("prefix")] = prefix->clone();
        const cObj* params = element->getSubObject(QStringLiteral("params"));
        if (params && params->isValid())
            (*entry)[QStringLiteral("params")] = params->clone();
        delete m_scene[c];
        m_scene[c] = entry;
    }
    if (!known)
        return;
    // Empty slots are passed over, so a missing or removed recorder does not hold up the scene.
    for (int c = 0; c < m_recorders.size(); ++c)
        if (m_recorders[c] && !m_started.contains(c))
            return;
    if (m_filename.isEmpty())
        return;
    const QString target = sceneFilename(m_filename, startTime);
    if (!target.isEmpty()) {
        cVectorObj document;
        for (int c = 0; c < m_recorders.size(); ++c)
            if (m_recorders[c] && m_scene[c])
                document.append(m_scene[c]->clone());
        document.write(target);
    }
    m_started.clear();
}

// QPointer clears itself only when the station is deleted; this also covers one that has left the
// graph but still exists.
void cSceneFileStation::stationRemoved(cDfpNode* i_node)
{
    for (QPointer<cStation>& recorder : m_recorders)
        if (recorder && static_cast<cDfpNode*>(recorder.data()) == i_node)
            recorder = nullptr;
}

// Example: "run_%id" gives "run_2.scene" when run_0.scene and run_1.scene exist. The extension is
// added first so that the test looks for the final name. Without "%id" an existing file is not
// looked for.
QString cSceneFileStation::sceneFilename(const QString& i_pattern, const QDateTime& i_startTime)
{
    QString name = i_pattern;
    if (!name.endsWith(QLatin1String(".scene")))
        name += QStringLiteral(".scene");
    name.replace(QLatin1String("%t"), i_startTime.toString(QStringLiteral("yyyyMMdd_hhmmss")));
    if (!name.contains(QLatin1String("%id")))
        return name;
    for (quint64 n = 0;; ++n) {
        QString candidate = name;
        candidate.replace(QLatin1String("%id"), QString::number(n));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}
