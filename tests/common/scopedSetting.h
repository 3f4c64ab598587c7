/*
 * The constructor stores a typed value in the registry's configuration under a path, and the
 * destructor takes that entry out of its parent again; no earlier value under the path is
 * remembered.
 */
#pragma once
// A value in the registry's configuration for the length of one test.

#include "basecore/cDataValObj.h"
#include "basecore/cObj.h"
#include "basecore/cReg.h"

#include <QString>

namespace orvtest {

class ScopedSetting
{
public:
    template <typename T>
    ScopedSetting(const QString& i_path, T i_value) : m_path(i_path)
    {
        cReg::instance().setData(new cDataValObj<T>(i_value, 0), m_path);
    }
    ~ScopedSetting()
    {
        // Splits at the last slash: "a/b/c" gives the parent "a/b" and the entry "c".
        const int slash = m_path.lastIndexOf('/');
        cObj* parent = cReg::instance().getData(m_path.left(slash));
        if (parent && parent->isValid())
            parent->remove(m_path.mid(slash + 1));
    }
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    QString m_path;
};

} // namespace orvtest
