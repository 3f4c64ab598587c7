#include "basecore/cError.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QTextStream>

QString cError::tr(const char* sourceText, const char* disambiguation, int n)
{
    return QCoreApplication::translate("cError", sourceText, disambiguation, n);
}

cError::cError()
    : m_level(ErrorLevelUnknownException),
      m_state(DataflowStateUnknown)
{
}

cError::cError(ErrorLevel level, DataflowState state, const QString& message, const QString& origin)
    : m_level(level),
      m_state(state),
      m_message(message),
      m_origin(origin)
{
}

namespace {

// Keys are looked up by enumeration name each time, so the text always
// shows the enumerator names; a value without a key shows as nothing.
QLatin1String enumKey(const char* enumName, int value)
{
    const QMetaObject& meta = cError::staticMetaObject;
    const QMetaEnum metaEnum = meta.enumerator(meta.indexOfEnumerator(enumName));
    const char* key = metaEnum.isValid() ? metaEnum.valueToKey(value) : nullptr;
    return QLatin1String(key ? key : "");
}

} // namespace

QTextStream& operator<<(QTextStream& stream, const cError& error)
{
    stream << enumKey("ErrorLevel", error.m_level) << ','
           << enumKey("DataflowState", error.m_state) << ','
           << error.m_origin << ": ";
    if (error.m_message.isEmpty())
        stream << "No information available";
    else
        stream << error.m_message;
    return stream;
}
