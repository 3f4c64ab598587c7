#pragma once
// The indexed container of the value tree. A position may hold the void
// object instead of a node (a hole): holes appear when the vector is indexed
// beyond its end and are never deleted.

#include "basecore/basecore_export.h"

#include "basecore/cObj.h"
#include "basecore/cObjIter.h"
#include "basecore/cObjType.h"
#include "basecore/cWriteFormat.h"

#include <QVector>

class cObjType;

class BASECORE_EXPORT cVectorObj : public cObj
{
    Q_OBJECT

public:
    // Addresses the position that operator[] names.
    class VectorObjProxy
    {
    public:
        VectorObjProxy(cVectorObj* vector, unsigned int index);
        VectorObjProxy(const VectorObjProxy&) = default;
        ~VectorObjProxy() = default;

        cObj* ptr() const;
        cObj* operator->() const { return ptr(); }
        operator cObj*() const { return ptr(); }
        bool isNull() const { return m_vector == nullptr; }

        VectorObjProxy& operator=(cObj* node);
        VectorObjProxy& operator=(const VectorObjProxy& other);
        void remove();
        void setValData(const char* text, QFlags<cObj::EObjFlag> flags,
                        const QObject* receiver = nullptr, const char* slot = nullptr);

    private:
        cVectorObj* m_vector;
        unsigned int m_index;
    };

    // Growth beyond this many positions in one call is refused: such an
    // index is a corrupt number, not a real list.
    static const unsigned int s_maxGrowth = 16u * 1024u * 1024u;

    cVectorObj();
    cVectorObj(const cVectorObj& other);
    cVectorObj(cVectorObj&& other);
    cVectorObj& operator=(const cVectorObj& other);
    cVectorObj& operator=(cVectorObj&& other);
    ~cVectorObj() override;

    static cObj* createObj();
    // Inline so that the writer's translation unit supplies writeVector.
    static void typeSetup(cObjType& type);

    bool isVector() const override { return true; }
    bool isContainer() const override { return true; }
    unsigned int getNumEntries() const override;
    using cObj::getSubObject;
    cObj* getSubObject(unsigned int index) const override;
    using cObj::setSubObject;
    void setSubObject(cObj* node, unsigned int index, bool deleteOld) override;
    cVectorObj* clone() const override;
    void clear() override;
    bool assign(const cObj& other) override;
    cObj& operator<<(cObj* node) override;
    bool operator==(const cObj& other) const override;
    bool operator!=(const cObj& other) const override;
    bool merge(const cObj* other, QFlags<ObjMergeFlag> flags) override;
    QVariant getVariant() const override;
    int indexOf(cObj* node) const override;
    QString getKeyOfChild(cObj* node) const override;

    void append(cObj* node);
    void erase(unsigned int index, int count);

    VectorObjProxy operator[](unsigned int index) const;

signals:
    void childAboutToInsert(unsigned int index, cVectorObj* vector);
    void childInserted(unsigned int index, cVectorObj* vector);
    void childAboutToRemove(unsigned int index, cVectorObj* vector);
    void childRemoved(unsigned int index, cVectorObj* vector);

private:
    friend class cObj;
    friend struct cObjBuild;
    friend class cVectorObjIter;

    cObjIter* getIter() const override;
    static bool writeVector(const cObj& node, QTextStream& stream, unsigned int indent);

    // Appends a node or hole without signals; a node is parented here.
    void appendEntry(cObj* node);
    bool refuses(const cObj* node) const; // with a trace: has a parent, or would hold itself
    void appendQuiet(cObj* node); // append without signals, for a vector nobody can watch yet
    void deleteAll();
    void swapEntries(cVectorObj& other);
    void forgetChild(cObj* child);
    // True, with a trace, when reaching index means adding more than
    // s_maxGrowth positions (gap) before it.
    bool growthRefused(unsigned int index, unsigned int gap) const;

    QVector<cObj*> m_children;
};

// Walks a vector by index; holes are visited as the void object.
class BASECORE_EXPORT cVectorObjIter : public cObjIter
{
public:
    explicit cVectorObjIter(cVectorObj* vector);

    operator bool() const override;
    cVectorObjIter& operator++() override;
    QString keyAsString() const override;
    int keyAsIndex() const override;
    void erase() override;

protected:
    cObjIter* clone() const override;

private:
    int m_position = 0;
    cVectorObj* m_vector = nullptr;
};

inline void cVectorObj::typeSetup(cObjType& type)
{
    type.setCreateFunction(&cVectorObj::createObj);
    type.setWriteFunction(&cVectorObj::writeVector);
    type.setFormat(new cWriteFormat());
}
