// One message line through the text parser; a line that parses must come
// back the same from its own text form.
#include <QTextStream>

#include "fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    cMsg msg;
    if (!msg.createFromString(QByteArray(reinterpret_cast<const char*>(data), int(size))))
        return 0;
    QString line;
    {
        QTextStream out(&line);
        msg.write(out);
    }
    cMsg again;
    fuzzsupport::require(again.createFromString(line.toLatin1()), "a written message line does not parse");
    fuzzsupport::require(again == msg, "a message line does not survive its own text form");
    return 0;
}
