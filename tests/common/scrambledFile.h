#pragma once
// Builds a scrambled attribute file: the compressed text with its bytes
// moved by a permutation drawn from seed, and the table that moves them back.

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <random>
#include <vector>

namespace orvtest {

inline QByteArray scrambledFile(const QByteArray& text, unsigned seed)
{
    const QByteArray packed = qCompress(text);
    std::vector<qint32> order(std::size_t(packed.size()));
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 random(seed);
    std::shuffle(order.begin(), order.end(), random);

    QByteArray payload(packed.size(), '\0');
    for (int j = 0; j < packed.size(); ++j)
        payload[order[std::size_t(j)]] = packed[j];

    QByteArray table;
    {
        QDataStream out(&table, QIODevice::WriteOnly);
        out << qint32(order.size());
        for (qint32 index : order)
            out << index;
    }
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out << QString(QStringLiteral("vzswqkfqijmrdk5")) << qCompress(table) << payload;
    return file;
}

} // namespace orvtest
