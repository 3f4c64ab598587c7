#pragma once
// A station's parameters as a table: key, value type, value as the value
// tree writes it and the offered choices, in the station's order.

#include "basecore/cObj.h"
#include "flowcore/cStation.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace pixtest {

struct Param
{
    const char* key;
    const char* type;  // the value type's registered name
    const char* value; // as the value tree writes it
    QStringList choices;
};

inline void expectParams(const cStation* i_station, const QList<Param>& i_params)
{
    QStringList keys;
    for (const Param& p : i_params) {
        SCOPED_TRACE(p.key);
        keys.append(QLatin1String(p.key));
        const cObj* leaf = i_station->getParams().getSubObject(QLatin1String(p.key));
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(leaf->getObjType().getName().toStdString(), p.type);
        EXPECT_EQ(leaf->toString(true).toStdString(), p.value);
        QStringList choices;
        if (const cObj* choice = leaf->getMetaData(QStringLiteral("choice")))
            choice->getValue(choices);
        EXPECT_EQ(choices, p.choices);
    }
    EXPECT_EQ(i_station->getParams().getKeys(), keys);
}

} // namespace pixtest
