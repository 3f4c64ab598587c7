#pragma once
// The node of the value tree. A node is a container (cMapObj, cVectorObj)
// or a typed leaf; this base carries the value type, metadata, the link to
// the holding container, flags and an optional write format, and declares
// the operations through which every caller walks, edits, copies, compares
// and converts a tree without knowing the kind of a node.

#include "basecore/basecore_export.h"

#include <QByteArray>
#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextStream>
#include <QVariant>

#include <typeinfo>

class QDataStream;
class cObjEntry;
class cObjIter;
class cObjType;
class cWriteFormat;
class cMapObj;
class cVectorObj;
template <typename T> class cDataRefObj;
template <typename T> class cDataValObj;

// Merge behaviour. The reader merges repeated keys with no flags; the
// registry merges each configuration file into its tree with ObjMergeAppend.
enum ObjMergeFlag
{
    ObjMergeDefault = 0x0,
    ObjMergeAppend = 0x1,     // vectors append instead of merging by position
    ObjMergeExistingOnly = 0x2 // maps update existing keys but add none
};
Q_DECLARE_FLAGS(ObjMergeFlags, ObjMergeFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ObjMergeFlags)

class BASECORE_EXPORT cObj : public QObject
{
    Q_OBJECT

public:
    enum EObjFlag
    {
        ObjFlagNone = 0x0,
        ObjFlagActive = 0x10,          // a station marks a parameter while it applies
        ObjFlagHidden = 0x20,          // not shown in the parameter tree
        ObjFlagNotSaved = 0x40,        // skipped when written to a file
        ObjFlagRemovableEntries = 0x200, // editor offers "Remove Entry" on a vector's entries
        ObjFlagAddEntry = 0x400        // editor offers "Add Entry"
    };
    Q_DECLARE_FLAGS(EObjFlags, EObjFlag)

    // The entry of a container named by a key or an index.
    class ObjProxy
    {
    public:
        enum EKind
        {
            KindMap = 0,
            KindVector = 1,
            KindNone = 2
        };

        ObjProxy();
        ObjProxy(cObj* container, const QString& key);
        ObjProxy(cObj* container, unsigned int index);
        ObjProxy(const ObjProxy&) = default;
        ObjProxy(ObjProxy&&) = default;
        ObjProxy& operator=(const ObjProxy&) = default;
        ObjProxy& operator=(ObjProxy&&) = default;

        cObj* ptr() const;
        cObj* operator->() const { return ptr(); }
        operator cObj*() const { return ptr(); }
        bool isNull() const { return m_container == nullptr; }

        ObjProxy& operator=(cObj* node);
        void remove();
        void setMap(cObj* node);
        void setVector(cObj* node);
        ObjProxy operator[](const QString& key);
        void setValData(const char* text, QFlags<cObj::EObjFlag> flags,
                        const QObject* receiver = nullptr, const char* slot = nullptr);

    private:
        cObjEntry entry() const;

        EKind m_kind = KindNone;
        QString m_key;
        unsigned int m_index = 0;
        cObj* m_container = nullptr;
    };

    ~cObj() override;

    static void* operator new(std::size_t size); // per-thread pools (plain heap with sanitizers)
    static void operator delete(void* block, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t alignment); // over-aligned: the plain heap
    static void operator delete(void* block, std::size_t size, std::align_val_t alignment) noexcept;
    static void* operator new(std::size_t, void* where) noexcept { return where; } // Qt's meta-types place nodes
    static void operator delete(void*, void*) noexcept {}
    cObj& operator=(const cObj& other);

    static cObj* voidObject() { cObj* v = s_voidObject.load(std::memory_order_acquire); return v ? v : makeVoidObject(); }
    bool isValid() const { return this != voidObject(); }
    const cObjType& getObjType() const { return *m_type; }
    cObj* getParentObj() const { return m_parent; }
    void setParentObj(cObj* parent);

    QFlags<cObj::EObjFlag> getFlags() const { return m_flags; }
    void setFlags(QFlags<cObj::EObjFlag> flags);
    void setFlag(cObj::EObjFlag bits, bool on);

    const cWriteFormat* getFormat() const { return m_format; }
    void setFormat(const cWriteFormat* format);

    cObj* getMetaData() const;
    cObj* getMetaData(const QString& key) const;
    void setMetaData(cObj* map);
    void setMetaData(const QString& key, cObj* value);
    QString getComment() const;
    void setComment(const QString& text);
    void setEnumeration(cObj* choice);

    ObjProxy operator[](unsigned int index) const;
    ObjProxy operator[](const QString& key) const;
    void remove(unsigned int index);
    void remove(const QString& key);
    cObj* findValue(const QString& text) const;

    void connectChangedSignal(const QObject* receiver, const char* slot, bool recursive,
                              Qt::ConnectionType type = Qt::AutoConnection);
    void disconnectChangedSignal(const QObject* receiver, const char* slot, bool recursive);
    void fireChangedSignal();

    void copyProps(cObj& target) const;

    // Virtual operations; their order is part of the interface.
    virtual bool isMap() const;
    virtual bool isVector() const;
    virtual bool isContainer() const;
    virtual unsigned int getNumEntries() const;
    virtual cObj* getSubObject(unsigned int index) const;
    virtual cObj* getSubObject(const QString& key) const;
    virtual void setSubObject(cObj* node, unsigned int index, bool deleteOld);
    virtual void setSubObject(cObj* node, const QString& key, bool deleteOld);
    virtual cObj* clone() const;
    virtual void clear();
    virtual bool assign(const cObj& other);
    virtual cObj& operator<<(cObj* node);
    virtual bool operator==(const cObj& other) const;
    virtual bool operator!=(const cObj& other) const;
    virtual bool merge(const cObj* other, QFlags<ObjMergeFlag> flags);
    virtual QVariant getVariant() const;
    virtual void setVariant(const QVariant& value);
    virtual void* getVoidPtr() const;
    virtual int indexOf(cObj* child) const;
    virtual QString getKeyOfChild(cObj* child) const;

    // Marks a stream as writing a file while it lives, so that writes to it
    // leave out the nodes marked as not saved even when the stream's device
    // is not a file (a text built whole in a string, committed later).
    // Nested scopes restore the outer one when they end; per thread.
    class FileTargetScope
    {
    public:
        explicit FileTargetScope(const QTextStream& stream);
        ~FileTargetScope();
        FileTargetScope(const FileTargetScope&) = delete;
        FileTargetScope& operator=(const FileTargetScope&) = delete;

    private:
        const QTextStream* m_previous;
    };

    // Attribute text; the writing half lives in cObjWrite.cpp, the reading
    // half in cObjRead.cpp.
    bool write(QTextStream& stream, bool plain, unsigned int indent) const;
    bool write(QTextStream& stream) const;
    bool write(const QString& fileName) const;
    QString toString(bool plain) const;
    bool read(QTextStream& stream);
    bool readString(const QString& text);
    bool readStream(QTextStream& stream);
    bool readFile(const QString& fileName);
    static cObj* createFromString(const QString& text);
    static QByteArray decrypt(QDataStream& stream);

    // Typed access. getValue and getValuePtr are defined below; writeObjValue
    // makes leaves and is defined in cObjTypedAccess.h, which cDataValObj.h
    // includes.
    template <typename T> bool getValue(T& value, const QString& key = QString()) const;
    template <typename T> T* getValuePtr() const;
    template <typename T> bool writeObjValue(T value, const QString& key);

signals:
    void changed();
    void metaDataChanged();
    void addEntryRequest();

protected:
    explicit cObj(const cObjType* type);

    // Traces that no value type is registered for a leaf's native type.
    static void reportNoValueType(const char* text, const std::type_info& type, const char* file, int line);

private:
    friend class cObjIter;
    friend struct cObjBuild;
    friend class cMapObj;
    friend class cVectorObj;
    template <typename T> friend class cDataRefObj;
    template <typename T> friend class cDataValObj;

    virtual cObjIter* getIter() const;
    virtual bool convertAndGetValue(const std::type_info& type, void* value);
    virtual bool convertAndSetValue(const std::type_info& type, void* value);

    cObj(const cObj&) = delete;
    static cObj* makeVoidObject();
    static std::atomic<cObj*> s_voidObject;

    // Lets a container forget an entry that is being destroyed behind its back.
    void leaveParent();
    void keepReleasedLink();  // unlinked, still naming its parent: cleared should the parent die first
    void dropReleasedLinks(); // clears the fields that still name this dying container
    // True when the node's value type is bound to exactly this native type.
    bool holdsValueOf(const std::type_info& type) const;

    const cObjType* m_type = nullptr;
    cObj* m_metaData = nullptr;
    cObj* m_parent = nullptr;
    QFlags<cObj::EObjFlag> m_flags;
    bool m_quiet = false;         // a reader fills it before anyone can connect: no changed()
    bool m_released = false;      // the parent no longer holds this node
    bool m_holdsReleased = false; // some node's parent field names this one, which let it go
    cWriteFormat* m_format = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(cObj::EObjFlags)

template <typename T>
bool cObj::getValue(T& value, const QString& key) const
{
    if (this == voidObject())
        return false;
    const cObj* node = key.isEmpty() ? this : getSubObject(key);
    if (!node || node->isContainer())
        return false;
    // A converter for (stored, requested) wins over the exact type, which
    // the registry never holds a converter for.
    if (const_cast<cObj*>(node)->convertAndGetValue(typeid(T), &value))
        return true;
    if (const T* stored = node->getValuePtr<T>()) {
        value = *stored;
        return true;
    }
    return false;
}

template <typename T>
T* cObj::getValuePtr() const
{
    if (this == voidObject() || !holdsValueOf(typeid(T)))
        return nullptr;
    return static_cast<T*>(getVoidPtr());
}

BASECORE_EXPORT QTextStream& operator<<(QTextStream& stream, const cObj& node);
BASECORE_EXPORT QTextStream& operator>>(QTextStream& stream, cObj& node);
