#pragma once
// A setting of the registry's merged configuration for the length of a test.

#include "basecore/cDataValObj.h"
#include "basecore/cObj.h"
#include "basecore/cReg.h"
#include "grammarTestSupport.h"

#include <QString>
#include <QVariant>

class ScopedSetting
{
public:
    ScopedSetting(const QString& path, const QVariant& value)
        : m_path(path)
    {
        grammartest::ensureValueTypes();
        set(value);
    }
    ~ScopedSetting() { clear(); }

    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

    // An invalid value removes the setting. Numbers of other types reach
    // their readers through the conversion matrix, as configured ones do.
    void set(const QVariant& value)
    {
        clear();
        cObj* leaf = nullptr;
        switch (value.userType()) {
        case QMetaType::Int:
            leaf = new cDataValObj<int>(value.toInt(), 0);
            break;
        case QMetaType::Double:
            leaf = new cDataValObj<double>(value.toDouble(), 0);
            break;
        case QMetaType::QString:
            leaf = new cDataValObj<QString>(value.toString(), 0);
            break;
        default:
            return;
        }
        cReg::instance().setData(leaf, m_path);
    }

private:
    void clear()
    {
        const int slash = m_path.lastIndexOf('/');
        cObj* parent = cReg::instance().getData(m_path.left(slash));
        if (parent->isValid())
            parent->remove(m_path.mid(slash + 1));
    }

    QString m_path;
};
