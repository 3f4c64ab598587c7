#include "trace/OutputDebugStringBuf.h"

#include <exception>

bool sendStreamText(const QByteArray& bytes)
{
    try {
        const QString text = QString::fromUtf8(bytes).trimmed();
        if (!text.isEmpty()) {
            cTracer::cstdout << text;
            cTracer::cstdout.endMessage(__FILE__, __LINE__);
        }
        return true;
    } catch (...) {
        return false;
    }
}

// The iostream objects keep their buffers to the end of the process, past
// every static destructor, so they are never destroyed.
OutputDebugStringBuf<char>& processStreamBuf()
{
    static OutputDebugStringBuf<char>* buffer = new OutputDebugStringBuf<char>(1);
    return *buffer;
}

OutputDebugStringBuf<char>& processErrorStreamBuf()
{
    static OutputDebugStringBuf<char>* buffer = new OutputDebugStringBuf<char>(2);
    return *buffer;
}
