/*
 * Writes one trace line per received buffer, naming the station by its "id" parameter and the
 * thread that runs the callback. The buffer's value is not used.
 */
#include "samples/cThreadInfoStation.h"

#include "basecore/cTracer.h"

#include <QThread>

cThreadInfoStation::cThreadInfoStation()
{
    getParams()[QStringLiteral("id")].setRefData(m_id, cObj::ObjFlagNone);
}

cThreadInfoStation::~cThreadInfoStation() = default;

void cThreadInfoStation::process(cBufferT<double>*)
{
    // currentThread is asked inside the callback, so it names the executing thread; a thread
    // without an object name shows as ''.
    cTracer::cout << QStringLiteral("ThreadInfoStation %1: callback handled by thread '%2'")
                         .arg(m_id)
                         .arg(QThread::currentThread()->objectName());
    cTracer::cout.endMessage(__FILE__, __LINE__);
}
