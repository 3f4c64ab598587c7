#include "basecore/cTracer.h"

#include <QFile>

#include <cstring>

// The mutex and the standard channels are constructed ahead of every ordinary
// static object, in this order, so that channels declared as statics in any
// other translation unit (or in a library loaded later) find them ready.
QMutex cTracer::s_mutex __attribute__((init_priority(1000)))(QMutex::Recursive);
cTracer cTracer::cerr __attribute__((init_priority(1001)))(QColor(Qt::red), QStringLiteral("Orvellane/cerr"), true);
cTracer cTracer::cout __attribute__((init_priority(1002)))(QColor(Qt::black), QStringLiteral("Orvellane/cout"), true);
cTracer cTracer::cstdout __attribute__((init_priority(1003)))(QColor(Qt::black), QStringLiteral("Orvellane/stdout"), false);
cTracer cTracer::debug __attribute__((init_priority(1004)))(QColor(Qt::black), QStringLiteral("Orvellane/debug"), false);

cTracer::cTracer(const QColor& color, const QString& name, bool enabled)
    : m_color(color),
      m_name(name),
      m_state(enabled ? TracerStateEnabled : QFlags<ETracerState>()),
      m_hidden(false)
{
    m_messageStream.setString(&m_message, QIODevice::ReadWrite);
    if (m_name.contains(QLatin1Char('.'))) {
        cTracer::cerr << "Old style tracer found. Please check: " << name;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        m_name.replace(QLatin1Char('.'), QLatin1Char('/'));
    }
    cTracerManager::instance().addTracer(this);
}

cTracer::~cTracer()
{
    QMutexLocker lock(&s_mutex);
    closeFilestream();
    cTracerManager::instance().removeTracer(m_name, this);
}

QString cTracer::getName() const
{
    QMutexLocker lock(&s_mutex);
    return m_name;
}

QFlags<cTracer::ETracerState> cTracer::getState() const
{
    QMutexLocker lock(&s_mutex);
    return m_state;
}

QColor cTracer::getColor() const
{
    return m_color;
}

void cTracer::enableTracer(bool enable)
{
    QMutexLocker lock(&s_mutex);
    m_state.setFlag(TracerStateEnabled, enable);
}

QString cTracer::getFileName() const
{
    QMutexLocker lock(&s_mutex);
    if (QFile* file = qobject_cast<QFile*>(m_fileStream.device()))
        return file->fileName();
    return QString();
}

void cTracer::setName(const QString& name)
{
    QMutexLocker lock(&s_mutex);
    m_name = name;
}

void cTracer::setFileName(const QString& name)
{
    QMutexLocker lock(&s_mutex);
    if (name.isEmpty()) {
        closeFilestream();
        return;
    }
    QFile* current = qobject_cast<QFile*>(m_fileStream.device());
    if (current && current->objectName() == name) {
        m_state |= TracerStateFile;
        return;
    }
    // A channel holds one share at a time: switching files gives up the old one.
    closeFilestream();

    cTracerManager::FileMap& files = cTracerManager::instance().filesMap();
    auto it = files.find(name);
    if (it != files.end()) {
        ++it->first;
        attachFile(it->second);
    } else {
        QFile* file = new QFile(name);
        if (!file->open(QIODevice::ReadWrite | QIODevice::Text) || !file->seek(file->size())) {
            delete file;
            m_state &= ~TracerStateFile;
            cTracer::cout << "Opening trace file stream failed: " << name;
            cTracer::cout.endMessage(__FILE__, __LINE__);
            return;
        }
        file->setObjectName(name);
        attachFile(file);
        files.insert(name, qMakePair(1u, file));
    }
    m_state |= TracerStateFile;
}

void cTracer::attachFile(QFile* file)
{
    m_fileStream.setDevice(file);
    // Trace files are UTF-8 whatever the locale; setDevice resets the codec.
    m_fileStream.setCodec("UTF-8");
}

void cTracer::closeFilestream()
{
    QMutexLocker lock(&s_mutex);
    if (QFile* file = qobject_cast<QFile*>(m_fileStream.device())) {
        m_fileStream.flush();
        m_fileStream.setDevice(nullptr);
        cTracerManager::FileMap& files = cTracerManager::instance().filesMap();
        auto it = files.find(file->objectName());
        if (it != files.end() && it->second == file) {
            if (--it->first == 0) {
                files.erase(it);
                delete file;
            }
        }
    } else if (m_fileStream.device()) {
        m_fileStream.setDevice(nullptr);
    }
    m_state &= ~TracerStateFile;
}

void cTracer::showResult(unsigned int code, const QString& location, const QString& label)
{
    // Results are failures only when negative; Linux calls report those as
    // the negated errno value.
    const int result = static_cast<int>(code);
    if (result >= 0)
        return;
    const char* text = nullptr;
    if (result != INT_MIN)
        text = strerrordesc_np(-result);
    *this << label << " at " << location << ": ";
    if (text)
        *this << QString::fromLocal8Bit(text);
    else
        *this << "Unknown error";
    endMessage(__FILE__, __LINE__);
}
