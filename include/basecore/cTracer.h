#pragma once
// A named trace channel. Messages are composed piece by piece with operator<<
// and ended with endMessage(__FILE__, __LINE__), which hands the line to the
// tracer manager. The writing operations are inline so that every library
// traces without a call into basecore for each piece.

#include "basecore/basecore_export.h"

#include <QColor>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFlags>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QTextStream>

#include "basecore/cTracerManager.h"

class BASECORE_EXPORT cTracer
{
public:
    enum ETracerState
    {
        TracerStateEnabled = 0x1,
        TracerStateFile = 0x2
    };
    typedef QFlags<ETracerState> ETracerStates;

    cTracer(const QColor& color, const QString& name, bool enabled);
    ~cTracer();

    cTracer(const cTracer&) = delete;
    cTracer& operator=(const cTracer&) = delete;

    QString getName() const;
    QFlags<ETracerState> getState() const;
    QColor getColor() const;
    bool isHidden() const { return m_hidden; }

    void enableTracer(bool enable);

    QString getFileName() const;
    void setFileName(const QString& name);

    // Reports a failed system result (negative code) as one message:
    // label " at " location ": " and the system's text for the code.
    void showResult(unsigned int code, const QString& location, const QString& label);

    // Every value a QTextStream writes, and every type with its own
    // QTextStream output, can be traced. A disabled channel without a file
    // composes no text.
    template <typename T>
    cTracer& operator<<(const T& value)
    {
        QMutexLocker lock(&s_mutex);
        if (m_state.testFlag(TracerStateEnabled))
            m_messageStream << value;
        if (m_fileStream.device())
            m_fileStream << value;
        return *this;
    }

    cTracer& endMessage(const char* file, int line);

    // Guards every trace write; recursive so that a receiver of newText or
    // an output operator may trace while a piece is being written.
    static QMutex s_mutex;

    static cTracer cerr;
    static cTracer cout;
    static cTracer cstdout;
    static cTracer debug;

private:
    friend class cTracerManager;

    void closeFilestream();
    void attachFile(QFile* file);
    void setName(const QString& name);

    QColor m_color;
    QString m_name;
    QFlags<ETracerState> m_state;
    QString m_message;
    QTextStream m_messageStream;
    QTextStream m_fileStream;
    bool m_hidden;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(cTracer::ETracerStates)

inline cTracer& cTracer::endMessage(const char* file, int line)
{
    QMutexLocker lock(&s_mutex);
    if (m_state.testFlag(TracerStateEnabled)) {
        cTracerManager::Info info; // time: now, as the message ends
        // One pass over both values: a '%' in the path is not a place marker.
        info.position = QStringLiteral(" %1 (%2)").arg(QString::fromUtf8(file), QString::number(line));
        info.text = m_message;
        info.tracer = m_name;
        info.color = m_color;
        cTracerManager::instance().fireNewText(info);
        qDebug().noquote() << m_message;
    }
    if (m_state.testFlag(TracerStateFile) && m_fileStream.device()) {
        m_fileStream << '\n';
        m_fileStream.flush();
    }
    m_message.clear();
    return *this;
}
