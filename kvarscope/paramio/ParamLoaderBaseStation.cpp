/*
 * Turns an announced video, paired with a parameter map when that input is connected, into one run
 * of the derived station's loadParameters. The input handlers keep the pairing flags and the last
 * announcement, and startLoading extracts the video path and stores the matching folder. That
 * folder must be stored before loadParameters runs, since the file search reads it from the
 * member. A derived load can then call resolveFiles before its loader and finishLoad after it.
 */
#include "kvarscope/paramio/ParamLoaderBaseStation.h"

#include "kvarscope/parameterFolder.h"

#include "basecore/cFileSystem.h"
#include "flowcore/cIPortBase.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>

namespace {

// A name from a graph or from the "params" input must not lead out of the
// parameter folder: no separators, no "." or "..", nothing absolute.
bool isPlainFileName(const QString& i_name)
{
    // Both separators are refused on every platform, so "a\b.xml" fails on Linux too. An empty
    // name passes here and is reported by findValuesFile.
    return !i_name.contains(QLatin1Char('/')) && !i_name.contains(QLatin1Char('\\')) && i_name != QLatin1String(".") &&
           i_name != QLatin1String("..") && !QDir::isAbsolutePath(i_name);
}

} // namespace

ParamLoaderBaseStation::ParamLoaderBaseStation()
    : m_debug(QColor(Qt::blue), QStringLiteral("ZUVO/Params/ParamLoaderStation/Debug"), false)
    , m_info(QColor(Qt::blue), QStringLiteral("ZUVO/Params/ParamLoaderStation/Info"), true)
    , m_warning(QColor(Qt::red), QStringLiteral("ZUVO/Params/ParamLoaderStation/Warning"), true)
    , m_error(QColor(Qt::red), QStringLiteral("ZUVO/Params/ParamLoaderStation/Error"), true)
    , m_videoGroup(this, &ParamLoaderBaseStation::onVideoFilenames, "videoFilenames")
    , m_paramsGroup(this, &ParamLoaderBaseStation::onParams, "params")
    , m_videoSubfolder(kvarscope::defaultParameterFolderSuffix())
    , m_metaDir(QStringLiteral("Dral_Common/ParamFiles/ZUVO_ParamFiles"))
    , m_metaDir2(QStringLiteral("Dral_Common/ParamFiles/KVAR-RS_ParamFiles"))
    , m_metaDir3(QStringLiteral("Dral_Common/ParamFiles/Gen2_Devel_Params"))
{
    // The entries refer to the members themselves, so a map merged in onParams changes the file
    // name, folders and active flag used by the next load.
    cMapObj& params = getParams();
    params[QStringLiteral("Active")].setRefData(m_active, cObj::ObjFlagNone);
    params[QStringLiteral("ParamFilename")].setRefData(m_paramFilename, cObj::ObjFlagActive);
    // Used as an ending, not as a full name: "params" also matches a folder called "run1_params".
    params[QStringLiteral("VideoSubfolder")].setRefData(m_videoSubfolder, cObj::ObjFlagActive);
    params[QStringLiteral("XmlMetaDir")].setRefData(m_metaDir, cObj::ObjFlagActive);
    params[QStringLiteral("XmlMetaDir2")].setRefData(m_metaDir2, cObj::ObjFlagActive);
    params[QStringLiteral("XmlMetaDir3")].setRefData(m_metaDir3, cObj::ObjFlagActive);
    params[QStringLiteral("OldTypeMetaName")].setRefData(m_oldTypeMetaDir, cObj::ObjFlagActive);
    params[QStringLiteral("ParamFilenameLoaded")].setRefData(m_loadedFile, cObj::ObjFlagActive);
}

ParamLoaderBaseStation::~ParamLoaderBaseStation() = default;

void ParamLoaderBaseStation::registerRecordOutput(cOPortBase* i_out)
{
    registerRecordOutputs({i_out});
}

void ParamLoaderBaseStation::registerRecordOutputs(const QList<cOPortBase*>& i_outs)
{
    m_videoGroup.registerOutPorts(i_outs);
    m_paramsGroup.registerOutPorts(i_outs);
}

void ParamLoaderBaseStation::traceError(const QString& i_text)
{
    m_error << i_text;
    m_error.endMessage("ParamLoaderStation", __LINE__);
}

bool ParamLoaderBaseStation::paramsConnected() const
{
    for (const cIPortBase* port : m_paramsGroup.getPorts())
        if (port->isConnected())
            return true;
    return false;
}

// Loads at once when no map is expected or one is already waiting; otherwise the announcement is
// kept until onParams. A second video arriving before the map replaces the first.
void ParamLoaderBaseStation::onVideoFilenames(cBufferT<cVectorObj>* i_buffer)
{
    m_videoReceived = true;
    m_lastVideoFilenames = i_buffer ? i_buffer->getValue() : cVectorObj();
    if (!paramsConnected() || m_paramsReceived) {
        startLoading();
        // Both flags drop together, so a map pairs with one video even when the load failed or the
        // station is inactive.
        m_paramsReceived = false;
        m_videoReceived = false;
    }
}

void ParamLoaderBaseStation::onParams(cBufferT<cMapObj>* i_buffer)
{
    m_paramsReceived = true;
    if (i_buffer)
        getParams().merge(i_buffer->getValue(), {});
    if (m_videoReceived) {
        startLoading();
        m_paramsReceived = false;
        m_videoReceived = false;
    }
}

void ParamLoaderBaseStation::startLoading()
{
    if (!m_active)
        return;
    m_debug << getPathName() << ": Received video. Start loading params.";
    m_debug.endMessage("ParamLoaderStation", __LINE__);
    // Cleared before the checks, so a rejected announcement cannot leave the previous video's
    // folder behind.
    m_paramFolder.clear();
    if (m_lastVideoFilenames.getNumEntries() == 0) {
        traceError(QStringLiteral("Empty object received in port: ") + m_videoGroup.getPortsDescription());
        return;
    }
    // The path sits two levels down: in [["/rec/a.avi"]] entry 0 is the inner list and its entry 0
    // the path.
    const cObj* first = m_lastVideoFilenames.getSubObject(0u);
    if (!first || first == cObj::voidObject() || first->getNumEntries() == 0) {
        traceError(QStringLiteral("Could not extract videopath from obj[0]: ") + m_lastVideoFilenames.toString(true));
        return;
    }
    QString video;
    const cObj* path = first->getSubObject(0u);
    if (!path || !path->getValue<QString>(video)) {
        traceError(QStringLiteral("Could not extract videopath from obj[0]: ") + first->toString(true));
        return;
    }
    QDir folder;
    // No matching folder is not reported: the member stays empty and loadParameters is not called.
    if (!kvarscope::findParameterFolder(video, m_videoSubfolder, folder))
        return;
    m_paramFolder = folder.absolutePath();
    m_debug << "Full parameter folder in video dir: '" << m_paramFolder << "'";
    m_debug.endMessage("ParamLoaderStation", __LINE__);
    loadParameters();
}

QString ParamLoaderBaseStation::findValuesFile()
{
    if (m_paramFilename.isEmpty()) {
        traceError(QStringLiteral("Parameter filename is empty!"));
        return QString();
    }
    // An empty folder must stop here, because QDir("") means the working folder and the search
    // would go there.
    if (m_paramFolder.isEmpty())
        return QString();
    const QString beside = QDir(m_paramFolder).filePath(m_paramFilename);
    if (QFileInfo::exists(beside))
        return beside;
    const QString runtime = cFileSystem::getRuntimeFilename(QStringLiteral("paramfiles"), QString());
    if (!runtime.isEmpty()) {
        const QString installed = QDir(runtime).filePath(m_paramFilename);
        if (QFileInfo::exists(installed))
            return installed;
    }
    return QString();
}

// A missing values file does not make this false: o_values is then empty and the loader's result
// decides in finishLoad. o_meta may likewise name a file that does not exist.
bool ParamLoaderBaseStation::resolveFiles(QString& o_values, QString& o_meta)
{
    const QString exeFolder = cFileSystem::getExefolder();
    QDir root(exeFolder);
    // Four levels up: an executable in /w/a/b/c/d gives the root /w. QDir::cd fails when the
    // target folder does not exist.
    if (!root.cd(QStringLiteral("../../../../"))) {
        traceError(QStringLiteral("Could not get rootdir from exe folder ") + exeFolder);
        return false;
    }
    m_rootDir = root.absolutePath();
    if (!isPlainFileName(m_paramFilename)) {
        traceError(QStringLiteral("Parameter filename is not a plain file name: ") + m_paramFilename);
        return false;
    }
    o_values = findValuesFile();
    QString metaName = m_paramFilename;
    // "zones_values.xml" becomes "zones_meta.xml"; a name without that part, such as "floor.pgm",
    // stays unchanged.
    metaName.replace(QStringLiteral("_values.xml"), QStringLiteral("_meta.xml"));
    const QDir rootDir(m_rootDir);
    QString metaFolder = rootDir.absoluteFilePath(m_metaDir);
    // The first folder that holds the meta file wins; the third is taken without a check.
    if (!QFileInfo::exists(QDir(metaFolder).filePath(metaName))) {
        metaFolder = rootDir.absoluteFilePath(m_metaDir2);
        if (!QFileInfo::exists(QDir(metaFolder).filePath(metaName)))
            metaFolder = rootDir.absoluteFilePath(m_metaDir3);
    }
    // Overrides the search result and is not joined to the root, so a relative folder counts from
    // the working folder.
    if (!m_oldTypeMetaDir.isEmpty())
        metaFolder = m_oldTypeMetaDir;
    o_meta = QDir(metaFolder).filePath(metaName);
    // A plain line: the next Info message completes it.
    m_info << "metafilename: " << o_meta << "\n";
    return true;
}

bool ParamLoaderBaseStation::finishLoad(bool i_ok, const QString& i_values)
{
    if (!i_ok) {
        traceError(QStringLiteral("Failed loading parameter file '") + i_values + QLatin1Char('\''));
        return false;
    }
    setLoadedFile(i_values);
    m_info << "Successfully loaded parameter file '" << i_values << "'";
    m_info.endMessage("ParamLoaderStation", __LINE__);
    return true;
}
