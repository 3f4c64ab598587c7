#pragma once
// The named container of the value tree. Children are addressed by string
// keys, kept in insertion order (walking, writing, cloning and merging follow
// it) and found by a search or a hash of the keys. A key may be a '/'-separated
// path, resolved through nested maps; insertion creates missing maps on the way.

#include "basecore/basecore_export.h"

#include "basecore/cObj.h"
#include "basecore/cObjIter.h"
#include "basecore/cObjType.h"
#include "basecore/cWriteFormat.h"

#include <QHash>
#include <QStringList>

#include <memory>

class cObjType;
class cMapObjIter;

class BASECORE_EXPORT cMapObj : public cObj
{
    Q_OBJECT

public:
    // Addresses an entry by key; chaining with [] walks into nested maps.
    class MapObjProxy
    {
    public:
        MapObjProxy(cMapObj* map, const QString& key);
        MapObjProxy(const MapObjProxy&) = default;
        ~MapObjProxy() = default;

        cObj* ptr() const;
        cObj* operator->() const { return ptr(); }
        operator cObj*() const { return ptr(); }
        bool isNull() const;

        MapObjProxy& operator=(cObj* node);
        MapObjProxy& operator=(const MapObjProxy& other);
        void remove();
        void setValData(const char* text, QFlags<cObj::EObjFlag> flags,
                        const QObject* receiver = nullptr, const char* slot = nullptr);
        MapObjProxy operator[](const QString& key) const;

        // Typed forms; defined in cObjTypedAccess.h, which cDataValObj.h includes.
        template <typename T> void setValData(const T& value, QFlags<cObj::EObjFlag> flags);
        template <typename T> void setRefData(T& variable, QFlags<cObj::EObjFlag> flags);

    private:
        cMapObj* m_map;
        QString m_key;
    };

    cMapObj();
    cMapObj(const cMapObj& other);
    cMapObj(cMapObj&& other);
    cMapObj& operator=(const cMapObj& other);
    cMapObj& operator=(cMapObj&& other);
    ~cMapObj() override;

    static cObj* createObj();
    // Inline so that the writer's translation unit supplies writeMap.
    static void typeSetup(cObjType& type);

    bool isMap() const override { return true; }
    bool isContainer() const override { return true; }
    unsigned int getNumEntries() const override;
    cObj* getSubObject(unsigned int number) const override;
    cObj* getSubObject(const QString& key) const override;
    using cObj::setSubObject;
    void setSubObject(cObj* node, const QString& key, bool deleteOld) override;
    cMapObj* clone() const override;
    void clear() override;
    bool assign(const cObj& other) override;
    bool operator==(const cObj& other) const override;
    bool operator!=(const cObj& other) const override;
    bool merge(const cObj* other, QFlags<ObjMergeFlag> flags) override;
    bool merge(const cMapObj& other, QFlags<ObjMergeFlag> flags);
    QVariant getVariant() const override;
    int indexOf(cObj* child) const override;
    QString getKeyOfChild(cObj* child) const override;

    QStringList getKeys() const;

    MapObjProxy operator[](const QString& key);
    MapObjProxy operator[](unsigned int number);
    MapObjProxy operator[](const QString& key) const;
    MapObjProxy operator[](unsigned int number) const;

signals:
    void childAboutToInsert(const QString& key, cMapObj* map);
    void childInserted(const QString& key, cMapObj* map);
    void childAboutToRemove(const QString& key, cMapObj* map);
    void childRemoved(const QString& key, cMapObj* map);

private:
    friend class cObj;
    friend class cObj::ObjProxy;
    friend struct cObjBuild;
    friend class cMapObjIter;
    friend class cObjEntry;
    friend struct cMapObjTestAccess;

    class Entries; // in insertion order; see obj/cMapEntries.h

    cObjIter* getIter() const override;
    QString findNextFreeID() const;
    void setSubObjectFast(cObj* node, const QString& key, bool deleteOld);
    static bool writeMap(const cObj& node, QTextStream& stream, unsigned int indent);

    void appendEntry(const QString& key, uint hash, cObj* node);
    void appendEntry(const QString& key, cObj* node);
    void removeEntry(int position, bool deleteOld);
    void insertNew(cObj* node, const QString& key, uint hash); // key unused; with the insert signals
    void deleteAll();
    void swapEntries(cMapObj& other);
    void forgetChild(cObj* child);
    cObj* directChild(QStringView key) const;
    bool refuses(const cObj* node, const QString& tracedKey) const; // traced: parented, or an ancestor
    // The entry under key (a path made where missing), or null once node was stored or refused.
    cObj* findOrInsert(const QString& key, cObj* node, bool signal);
    cMapObj* walkPath(const QString& key, int end, bool signal, bool& changedSent); // null: no map
    // Stores or removes under a key of this map with the child signals;
    // true when the map changed.
    bool storeEntry(cObj* node, const QString& key, bool deleteOld, const QString& tracedKey,
                    bool traceMissing);

    std::unique_ptr<Entries> m_entries;
};

// Walks a map in insertion order.
class BASECORE_EXPORT cMapObjIter : public cObjIter
{
public:
    explicit cMapObjIter(cMapObj* map);

    operator bool() const override;
    cMapObjIter& operator++() override;
    QString keyAsString() const override;
    int keyAsIndex() const override;
    void erase() override;

protected:
    cObjIter* clone() const override;

private:
    int m_position = 0;
    cMapObj* m_map = nullptr;
    int m_at = 0; // the entry's place among the map's entries and gaps
};

inline void cMapObj::typeSetup(cObjType& type)
{
    type.setCreateFunction(&cMapObj::createObj);
    type.setWriteFunction(&cMapObj::writeMap);
    type.setFormat(new cWriteFormat());
}
