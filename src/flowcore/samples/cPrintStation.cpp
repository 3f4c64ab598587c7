/*
 * Writes one message per input buffer; endMessage() closes it with the source position.
 */
#include "samples/cPrintStation.h"

#include "basecore/cTracer.h"

cPrintStation::cPrintStation() = default;
cPrintStation::~cPrintStation() = default;

void cPrintStation::process(cBufferT<double>* i_buffer)
{
    cTracer::cout << "printer --> " << i_buffer->getValue();
    cTracer::cout.endMessage(__FILE__, __LINE__);
}
