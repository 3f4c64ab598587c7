// Value types for the attribute-language tests when the library's own
// registration is not linked in.

#include "grammarTestSupport.h"

#include "basecore/cMapObj.h"
#include "basecore/cTextForms.h"
#include "basecore/cVectorObj.h"
#include "basecore/cWriteFormat.h"

bool registerValueTypes() __attribute__((weak));

namespace {

template <typename T>
class TestLeaf : public cObj
{
public:
    TestLeaf() : cObj(cObjType::findType(typeid(T))) {}
    void* getVoidPtr() const override { return const_cast<T*>(&m_value); }
    cObj* clone() const override
    {
        TestLeaf<T>* copy = new TestLeaf<T>();
        copy->m_value = m_value;
        copyProps(*copy);
        return copy;
    }
    bool assign(const cObj& other) override
    {
        const std::type_info* info = other.getObjType().getTypeInfo();
        if (!info || *info != typeid(T) || !other.getVoidPtr())
            return false;
        if (other.getMetaData()->isValid())
            setMetaData(other.getMetaData()->clone());
        m_value = *static_cast<const T*>(other.getVoidPtr());
        emit changed();
        return true;
    }
    T m_value{};
};

template <typename T>
void addType(const char* name, bool withFormat)
{
    cObjType* type = new cObjType(name, [](cObjType& record) {
        record.setCreateFunction([]() -> cObj* { return new TestLeaf<T>(); });
        record.setReadFunction([](cObj& node, const char* text, unsigned int& length) {
            if (!node.getVoidPtr())
                return false;
            return readText<T>(text, length, *static_cast<T*>(node.getVoidPtr()));
        });
        record.setWriteFunction([](const cObj& node, QTextStream& stream, unsigned int) {
            if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
                return writeText<T>(stream, *static_cast<const T*>(node.getVoidPtr()), node.getObjType().getFormat());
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
    static const bool s_done = [] {
        if (cObjType::findType(QStringLiteral("sint32"))->getName() != QLatin1String("void"))
            return true;
        if (registerValueTypes)
            return registerValueTypes();
        addType<bool>("bool", true);
        addType<int>("sint32", true);
        addType<unsigned int>("uint32", true);
        addType<float>("float32", true);
        addType<double>("float64", true);
        addType<QString>("QString", true);
        cObjType* map = new cObjType("cMapObj", &cMapObj::typeSetup);
        cObjType::insert(map, &typeid(cMapObj));
        cObjType* vector = new cObjType("cVectorObj", &cVectorObj::typeSetup);
        cObjType::insert(vector, &typeid(cVectorObj));
        return true;
    }();
    (void)s_done;
}
