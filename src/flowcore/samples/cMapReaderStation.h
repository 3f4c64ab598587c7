/*
 * Declares a station with two triggers, postStart() and the input port, that share one private
 * routine for reading and sending, so both give the same output for the same file name.
 */
#pragma once
// Reads a value-tree file and sends its content.

#include "basecore/cMapObj.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

#include <QString>

class cMapReaderStation : public cStation
{
public:
    cMapReaderStation();
    ~cMapReaderStation() override;
    void postStart(QFlags<EStartReason> i_reason) override;

private:
    void process(cBufferT<QString>* i_buffer);
    void readAndSend(const QString& i_file);
    cPortGroup<QString> m_group{this, &cMapReaderStation::process, "filename"};
    cOPort<cMapObj> m_out{this, QStringLiteral("content"), 50000};
};
