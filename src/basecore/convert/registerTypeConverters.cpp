/*
 * Registers converter groups between eleven scalar types, and from each of them to QVariant. A row
 * fixes the source type and runs through the eleven destinations, so eleven rows make 11 x 11 =
 * 121 groups, and the QVariant block brings the total to 132.
 */
#include "basecore/cTypeConverter.h"

namespace {

// The scalar types in the order the matrix is registered in.
template <typename S>
void registerRow()
{
    // The row includes S itself as a destination, so same-type pairs are registered too.
    registerConverterGroup<S, bool>();
    registerConverterGroup<S, uchar>();
    registerConverterGroup<S, ushort>();
    registerConverterGroup<S, uint>();
    registerConverterGroup<S, quint64>();
    registerConverterGroup<S, signed char>();
    registerConverterGroup<S, short>();
    registerConverterGroup<S, int>();
    registerConverterGroup<S, qint64>();
    registerConverterGroup<S, float>();
    registerConverterGroup<S, double>();
}

} // namespace

// Leaves out bool as a source, though bool is still a destination in each row;
// registerTypeConverters adds that row first.
void registerScalarConverterGroups()
{
    registerRow<uchar>();
    registerRow<ushort>();
    registerRow<uint>();
    registerRow<quint64>();
    registerRow<signed char>();
    registerRow<short>();
    registerRow<int>();
    registerRow<qint64>();
    registerRow<float>();
    registerRow<double>();
}

void registerTypeConverters()
{
    registerRow<bool>();
    registerScalarConverterGroups();

    registerConverterGroup<bool, QVariant>();
    registerConverterGroup<uchar, QVariant>();
    registerConverterGroup<ushort, QVariant>();
    registerConverterGroup<uint, QVariant>();
    registerConverterGroup<quint64, QVariant>();
    registerConverterGroup<signed char, QVariant>();
    registerConverterGroup<short, QVariant>();
    registerConverterGroup<int, QVariant>();
    registerConverterGroup<qint64, QVariant>();
    registerConverterGroup<float, QVariant>();
    registerConverterGroup<double, QVariant>();
}
