#pragma once
// Played-file lists a station that reads a recording must refuse, and the
// one trace line each refusal says.

#include "basecore/cVectorObj.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace kvartest {

struct BadFileList
{
    const char* what;
    cVectorObj list;
    const char* line; // nullptr: none
};

// Success when the lines are a single one starting with the prefix, or none
// at all where there is no prefix.
inline ::testing::AssertionResult saysOnly(const QStringList& i_lines, const char* i_prefix)
{
    const bool ok = i_prefix ? i_lines.size() == 1 && i_lines[0].startsWith(QString::fromLatin1(i_prefix))
                             : i_lines.isEmpty();
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << (i_prefix ? i_prefix : "no line") << ", got "
                                         << i_lines.size() << " line(s):\n"
                                         << i_lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace kvartest
