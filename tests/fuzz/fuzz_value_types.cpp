// Every registered value type's text reader on the same bytes, given
// exactly their length: a reader may use no more than it was given, and
// what it read must be writable.
#include <QTextStream>

#include "basecore/cObjType.h"
#include "fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    static const QStringList s_names = cObjType::typeNames();
    const char* text = reinterpret_cast<const char*>(data);
    for (const QString& name : s_names) {
        const cObjType* type = cObjType::findType(name);
        cObj* node = type ? type->newObject() : nullptr;
        if (!node || node == cObj::voidObject())
            continue;
        unsigned int length = unsigned(size);
        if (type->readObj(*node, text, length)) {
            fuzzsupport::require(length <= size, "a value reader reported more characters than it was given");
            QString written;
            QTextStream stream(&written);
            type->writeObj(*node, stream, 0);
        }
        delete node;
    }
    return 0;
}
