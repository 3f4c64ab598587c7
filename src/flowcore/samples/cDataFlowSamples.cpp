/*
 * Registers the sample stations under their type names and implements them. A source's
 * createData() stamps its values with the cycle counter, sends them and then finishes the stamp. A
 * station that computes takes its input from its port group and sends the result under the input's
 * stamp, so that the result stays tied to the cycle it came from. The map reader instead sends
 * under one fixed stamp, at a start with restarted data as well as for each incoming file name.
 */
#include "samples/cDataFlowSamples.h"
#include "samples/registerSampleStations.h"

#include "basecore/cDataValObj.h"
#include "basecore/cFileSystem.h"
#include "basecore/cMathOP.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QThread>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {

// The factory lambda captures nothing: the template argument alone fixes the type, and each call
// returns a new S. S therefore needs a public default constructor and must not be abstract.
template <typename S>
void registerOne(const char* i_name)
{
    cStation::registercStation(QString::fromLatin1(i_name), []() -> cStation* { return new S; });
}

// Clears the required flag, so that the port may stay unconnected; cArithmeticStation::process()
// has a branch for that case.
cIPortSpec optionalInput(const char* i_name)
{
    cIPortSpec spec(i_name);
    spec.required = false;
    return spec;
}

} // namespace

// A station type added here needs its own line to be known by name. The abstract
// cArithmeticStation has none; only its adding and multiplying subclasses are registered.
void registerSampleStations()
{
    registerOne<cRandomStation>("source/numbers/random");
    registerOne<cConstStation>("source/numbers/const");
    registerOne<cPrintStation>("sink/print");
    registerOne<cAddStation>("mathematics/add");
    registerOne<cMultStation>("mathematics/mult");
    registerOne<cPowStation>("mathematics/pow");
    registerOne<cSqrtStation>("mathematics/sqrt");
    registerOne<cThreadInfoStation>("test/threadInfo");
    registerOne<SenderStation>("test/sender");
    registerOne<ReceiverStation>("test/receiver");
    registerOne<cMapReaderStation>("source/map");
}

// ---------------------------------------------------------------------------
// Sources

cRandomStation::cRandomStation()
    : cDataSourceStation(QString())
{
    getParams()[QStringLiteral("min")].setRefData(m_min, cObj::ObjFlagNone);
    getParams()[QStringLiteral("max")].setRefData(m_max, cObj::ObjFlagNone);
    setDataRate(10.0);
    // The seed belongs to the std::rand() sequence of the whole process, not to this station:
    // constructing another one starts the sequence anew. It changes once a second.
    std::srand(unsigned(QDateTime::currentSecsSinceEpoch()));
}

cRandomStation::~cRandomStation() = default;

bool cRandomStation::createData()
{
    // The same stamp must go to send() and sendFinish(), since the finish refers to the stamp and
    // not to the value sent before it.
    const cBufferStamp stamp(getCycleCounter(), 0);
    m_out.send(cMathOP::cStatistic::randInRange(m_min, m_max), stamp);
    m_out.sendFinish(stamp);
    return true;
}

cConstStation::cConstStation()
    : cDataSourceStation(QString())
{
    getParams()[QStringLiteral("val")].setRefData(m_value, cObj::ObjFlagNone);
    setDataRate(10.0);
}

cConstStation::~cConstStation() = default;

bool cConstStation::createData()
{
    const cBufferStamp stamp(getCycleCounter(), 0);
    m_out.send(m_value, stamp);
    m_out.sendFinish(stamp);
    return true;
}

SenderStation::SenderStation()
    : cDataSourceStation(QString())
{
}

SenderStation::~SenderStation() = default;

// With a count of 3 this sends 0, 1, 2 on "data" and then 3 on "size", all under one stamp, which
// is what ReceiverStation checks. A change to the values or to the stamp has to be made on both
// sides.
bool SenderStation::createData()
{
    const cBufferStamp stamp(getCycleCounter(), 0);
    // The bound is exclusive, so the count lies between 0 and 99. With 0 no value goes out, but
    // both ports are still finished and "size" still carries the 0.
    const unsigned int count = QRandomGenerator::global()->bounded(100u);
    // send() waits for a free buffer and skips the value when none comes.
    for (unsigned int i = 0; i < count; ++i)
        m_data.send(double(i), stamp);
    m_data.sendFinish(stamp);
    m_size.send(count, stamp);
    m_size.sendFinish(stamp);
    return true;
}

// ---------------------------------------------------------------------------
// Processing stations

cPrintStation::cPrintStation() = default;
cPrintStation::~cPrintStation() = default;

void cPrintStation::process(cBufferT<double>* i_buffer)
{
    cTracer::cout << "printer --> " << i_buffer->getValue();
    cTracer::cout.endMessage(__FILE__, __LINE__);
}

// The group is set up here rather than in the class because "i2" needs a port specification that
// is not required, while "i1" keeps the default.
cArithmeticStation::cArithmeticStation()
    : m_group(this, &cArithmeticStation::process, cIPortSpec("i1"), optionalInput("i2"))
{
    getParams()[QStringLiteral("constant")].setRefData(m_constant, cObj::ObjFlagNone);
}

cArithmeticStation::~cArithmeticStation() = default;

void cArithmeticStation::process()
{
    const cBufferT<double>* first = m_group.getBuffer<0>();
    const double a = first ? first->getValue() : 0.0;
    double b = m_constant;
    // Asks whether the port receives data, not whether a buffer is there: a connected "i2" without
    // a buffer gives 0.0 and not the constant. With "i1" at 5 and the constant at 3, a multiplier
    // then sends 0, not 15.
    if (m_group.getPort<1>().receivesData()) {
        const cBufferT<double>* second = m_group.getBuffer<1>();
        b = second ? second->getValue() : 0.0;
    }
    m_out.send(combine(a, b), m_group.getStamp());
}

cPowStation::cPowStation()
{
    getParams()[QStringLiteral("exponent")].setRefData(m_exponent, cObj::ObjFlagNone);
}

cPowStation::~cPowStation() = default;

// An input of 3 with the default exponent 2 gives 9. The exponent 0 gives 1 for every input, and a
// negative one turns an input of 0 into an infinity, which is sent on like any other value.
void cPowStation::process(cBufferT<double>* i_buffer)
{
    m_out.send(std::pow(i_buffer->getValue(), m_exponent), i_buffer->getStamp());
}

cSqrtStation::cSqrtStation() = default;
cSqrtStation::~cSqrtStation() = default;

// A negative input gives NaN, which is sent on without a message.
void cSqrtStation::process(cBufferT<double>* i_buffer)
{
    m_out.send(std::sqrt(i_buffer->getValue()), i_buffer->getStamp());
}

cThreadInfoStation::cThreadInfoStation()
{
    getParams()[QStringLiteral("id")].setRefData(m_id, cObj::ObjFlagNone);
}

cThreadInfoStation::~cThreadInfoStation() = default;

// The value itself is ignored; its arrival is what triggers the message. The thread is told by its
// object name, so a thread without one shows as an empty pair of quotes.
void cThreadInfoStation::process(cBufferT<double>*)
{
    cTracer::cout << QStringLiteral("ThreadInfoStation %1: callback handled by thread '%2'")
                         .arg(m_id)
                         .arg(QThread::currentThread()->objectName());
    cTracer::cout.endMessage(__FILE__, __LINE__);
}

ReceiverStation::ReceiverStation()
{
    getParams()[QStringLiteral("connectedSender")].setRefData(m_connectedSender, cObj::ObjFlagNone);
}

ReceiverStation::~ReceiverStation() = default;

// The three checks build on each other: the sum of the counts means something only once every
// expected sender has delivered its count, and the values are compared only once their number is
// right.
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
    // Two senders with counts 3 and 5 need 8 values in "data". The sum cannot tell which sender a
    // missing value belongs to.
    if (unsigned(data.size()) != sum) {
        cTracer::cerr << "Wrong data size:" << sum << " != " << data.size();
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        throw std::runtime_error("");
    }
    // Only a single sender gives the plain sequence 0, 1, 2 and so on; several would each start
    // again at 0.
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

cMapReaderStation::cMapReaderStation()
{
    getParams()[QStringLiteral("filename")].setValData(QString(), cObj::ObjFlagNone);
    getParams()[QStringLiteral("runtimeFolder")].setValData(QString(), cObj::ObjFlagNone);
    getParams()[QStringLiteral("subPath")].setValData(QString(), cObj::ObjFlagNone);
    // The group gets an empty list of output ports; readAndSend() finishes "content" itself, also
    // when postStart() calls it without an input buffer.
    m_group.registerOutPorts(QList<cOPortBase*>());
}

cMapReaderStation::~cMapReaderStation() = default;

// The base class goes first. After that the file named by the parameter is sent only when the
// start reason includes restarted data; other starts leave the output alone.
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

// Serves both the start and the incoming names. Folder and sub-path are read from the parameters
// on each call, so an incoming buffer replaces the file name only.
void cMapReaderStation::readAndSend(const QString& i_file)
{
    QString folder;
    QString subPath;
    getParams().getValue(folder, QStringLiteral("runtimeFolder"));
    getParams().getValue(subPath, QStringLiteral("subPath"));
    // On the heap because the tree may become a child of the result: with a sub-path the result
    // takes the pointer over and it must not be deleted here, without one the content is merged in
    // and the emptied-out holder is deleted.
    cMapObj* read = new cMapObj;
    read->readFile(cFileSystem::getRuntimeFilename(i_file, folder));
    cMapObj result;
    if (!subPath.isEmpty()) {
        result[subPath] = read;
    } else {
        result.merge(*read, ObjMergeDefault);
        delete read;
    }
    // Every file goes out under this one stamp, not under that of the buffer that named it.
    const cBufferStamp noTime(-1, -1);
    m_out.send(std::move(result), noTime);
    m_out.sendFinish(noTime);
}
