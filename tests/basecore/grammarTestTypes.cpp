// Value types for the attribute-language tests when the library's own
// registration is not linked in.

#include "grammarTestSupport.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cTextForms.h"
#include "basecore/cVectorObj.h"
#include "basecore/cWriteFormat.h"

// Puts the value types and the map and vector containers into the type registry so that tests can
// read and write trees. ensureValueTypes does this once per process: it leaves an existing
// registration alone, else calls the library's own function, else builds each type through
// addType. The declaration is weak, so its address is null when nothing linked defines it.
bool registerValueTypes() __attribute__((weak));

namespace {

template <typename T>
void addType(const char* name, bool withFormat)
{
    // A lookup that ends at the type named "void" counts as not found; any other answer keeps the
    // type already there.
    if (cObjType::findType(typeid(T))->getName() != QLatin1String("void"))
        return;
    cObjType* type = new cObjType(name, [](cObjType& record) {
        record.setCreateFunction([]() -> cObj* { return new cDataValObj<T>(); });
        record.setAssignFunction([](cObj& to, const cObj& from) { return to.assign(from); });
        record.setReadFunction([](cObj& node, const char* text, unsigned int& length) {
            if (!node.getVoidPtr())
                return false;
            return readText<T>(text, length, *static_cast<T*>(node.getVoidPtr()));
        });
        record.setWriteFunction([](const cObj& node, QTextStream& stream, unsigned int) {
            // bool is arithmetic too, but is written without a format, like QString. For the
            // numbers a format on the node wins over the one of its type.
            if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
                return writeText<T>(stream, *static_cast<const T*>(node.getVoidPtr()),
                                    node.getFormat() ? node.getFormat() : node.getObjType().getFormat());
            else
                return writeText<T>(stream, *static_cast<const T*>(node.getVoidPtr()));
        });
    });
    cObjType::insert(type, &typeid(T));
    if (withFormat)
        type->setFormat(new cWriteFormat(false));
}

} // namespace

void grammartest::ensureValueTypes()
{
    // The initialiser of a local static runs on the first call only, so later calls cost nothing
    // and insert no type twice.
    static const bool s_done = [] {
        if (cObjType::findType(QStringLiteral("sint32"))->getName() != QLatin1String("void"))
            return true;
        // Tests the address, not a result: calling an undefined weak function would crash.
        if (registerValueTypes)
            return registerValueTypes();
        addType<bool>("bool", true);
        addType<int>("sint32", true);
        addType<unsigned int>("uint32", true);
        addType<float>("float32", true);
        addType<double>("float64", true);
        addType<QString>("QString", true);
        // The answer for cMapObj decides for both containers.
        if (cObjType::findType(QStringLiteral("cMapObj"))->getName() != QLatin1String("void"))
            return true;
        cObjType* map = new cObjType("cMapObj", &cMapObj::typeSetup);
        cObjType::insert(map, &typeid(cMapObj));
        cObjType* vector = new cObjType("cVectorObj", &cVectorObj::typeSetup);
        cObjType::insert(vector, &typeid(cVectorObj));
        return true;
    }();
    (void)s_done;
}
