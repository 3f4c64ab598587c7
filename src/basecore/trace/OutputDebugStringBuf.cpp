#include "basecore/OutputDebugStringBuf.h"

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

OutputDebugStringBuf<char>& processStreamBuf()
{
    // The iostream objects keep this buffer to the end of the process, past
    // every static destructor, so it is never destroyed.
    static OutputDebugStringBuf<char>* buffer = new OutputDebugStringBuf<char>;
    return *buffer;
}
