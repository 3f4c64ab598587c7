/*
 * Checks each set of buffers the port group hands over, in three steps: the number of count
 * buffers against the parameter, the number of values against the sum of the counts, and with a
 * single sender the values themselves. The first mismatch is written to the error channel and ends
 * the execution with an exception.
 */
#include "samples/ReceiverStation.h"

#include "basecore/cTracer.h"

#include <stdexcept>

ReceiverStation::ReceiverStation()
{
    getParams()[QStringLiteral("connectedSender")].setRefData(m_connectedSender, cObj::ObjFlagNone);
}

ReceiverStation::~ReceiverStation() = default;

void ReceiverStation::process()
{
    const QList<cBufferT<unsigned int>*> sizes = m_group.getBuffers<1>();
    const QList<cBufferT<double>*> data = m_group.getBuffers<0>();
    if (unsigned(sizes.size()) != m_connectedSender) {
        cTracer::cerr << "Wrong data number size :" << sizes.size() << "!=" << m_connectedSender;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        throw std::runtime_error("");
    }
    unsigned int sum = 0;
    for (const cBufferT<unsigned int>* size : sizes)
        sum += size->getValue();
    if (unsigned(data.size()) != sum) {
        cTracer::cerr << "Wrong data size:" << sum << " != " << data.size();
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        throw std::runtime_error("");
    }
    // Value j must be j, so a count of 3 needs 0, 1, 2 in that order. With several senders each
    // one starts again at 0, and the position no longer tells the value.
    if (m_connectedSender == 1) {
        for (int j = 0; j < data.size(); ++j) {
            if (data.at(j)->getValue() != double(j)) {
                cTracer::cerr << "Wrong data value:" << data.at(j)->getValue() << " != " << j;
                cTracer::cerr.endMessage(__FILE__, __LINE__);
                throw std::runtime_error("");
            }
        }
    }
}
