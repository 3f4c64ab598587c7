/*
 * Reads a file into a value tree and sends it, either for the parameter "filename" at a start with
 * restarted data or for each name that arrives at the input. Both ways end in readAndSend(), which
 * takes folder and sub-path from the parameters and finishes the output itself.
 */
#include "samples/cMapReaderStation.h"

#include "basecore/cFileSystem.h"

cMapReaderStation::cMapReaderStation()
{
    getParams()[QStringLiteral("filename")].setValData(QString(), cObj::ObjFlagNone);
    getParams()[QStringLiteral("runtimeFolder")].setValData(QString(), cObj::ObjFlagNone);
    getParams()[QStringLiteral("subPath")].setValData(QString(), cObj::ObjFlagNone);
    m_group.registerOutPorts(QList<cOPortBase*>());
}

cMapReaderStation::~cMapReaderStation() = default;

void cMapReaderStation::postStart(QFlags<EStartReason> i_reason)
{
    cStation::postStart(i_reason);
    if (!(i_reason & StartReasonRestartData))
        return;
    QString file;
    getParams().getValue(file, QStringLiteral("filename"));
    readAndSend(file);
}

void cMapReaderStation::process(cBufferT<QString>* i_buffer)
{
    readAndSend(i_buffer->getValue());
}

void cMapReaderStation::readAndSend(const QString& i_file)
{
    QString folder;
    QString subPath;
    getParams().getValue(folder, QStringLiteral("runtimeFolder"));
    getParams().getValue(subPath, QStringLiteral("subPath"));
    cMapObj* read = new cMapObj;
    read->readFile(cFileSystem::getRuntimeFilename(i_file, folder));
    cMapObj result;
    if (!subPath.isEmpty()) {
        // The result takes the pointer over here, so only the other branch, which merges the
        // content, deletes it. With the sub-path "a" the file's content lies below "a" instead of
        // at the top.
        result[subPath] = read;
    } else {
        result.merge(*read, ObjMergeDefault);
        delete read;
    }
    const cBufferStamp noTime(-1, -1);
    m_out.send(std::move(result), noTime);
    m_out.sendFinish(noTime);
}
