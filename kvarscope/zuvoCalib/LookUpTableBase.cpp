/*
 * Holds what the table kinds share: two maps of one type and size, the row deviation limit and the
 * flag that marks a merged map as usable. Changing the limit clears that flag, because the limit
 * decides which pixels get a source when a merged map is built.
 */
#include "kvarscope/zuvoCalib/LookUpTableBase.h"

#include "kvarscope/kvarscopeLibrary.h"

#include "basecore/cTracer.h"

#include <QString>

LookUpTableBase::LookUpTableBase(cImgType::ImageTypes type, int width, int height)
    : m_maps{cImg(type, unsigned(width), unsigned(height), 1), cImg(type, unsigned(width), unsigned(height), 1)}
{
}

LookUpTableBase::~LookUpTableBase() = default;

bool LookUpTableBase::hasFileName(const QString& name) const
{
    return !name.isEmpty();
}

bool LookUpTableBase::checkFormat(int width, int height) const
{
    const cImg& x = m_maps[0];
    const cImg& y = m_maps[1];
    if (int(x.getWidth()) == width && int(y.getWidth()) == width && int(x.getHeight()) == height
        && int(y.getHeight()) == height)
        return true;
    cTracer& error = kvarscope::tracer(kvarscope::ETrace::LutError);
    error << "LuTs have wrong format. Expected width: " << width << " height: " << height
          << "; Actual widthX|widthY: " << x.getWidth() << "|" << y.getWidth()
          << " heightX|heightY: " << x.getHeight() << "|" << y.getHeight();
    error.endMessage("zuvoCalib/LookUpTable", __LINE__);
    return false;
}

void LookUpTableBase::setRowDeviationLimit(int limit)
{
    m_rowDeviationLimit = limit;
    m_mergedMapValid = false;
}

void LookUpTableBase::resetLimits()
{
    setRowDeviationLimit(kDefaultRowDeviationLimit);
}

// Goes through the virtual accessors, so each kind converts from and to its own storage: 1.5 read
// from a float table arrives as 1 in an integer one. On a size mismatch nothing is written.
bool LookUpTableBase::copyDisplacements(const LookUpTableBase& other)
{
    if (other.mapWidth() != mapWidth() || other.mapHeight() != mapHeight())
        return false;
    for (int index = 0; index < 2; ++index)
        for (int y = 0; y < mapHeight(); ++y)
            for (int x = 0; x < mapWidth(); ++x)
                setDisplacement(index, other.displacement(index, x, y), x, y);
    return true;
}
