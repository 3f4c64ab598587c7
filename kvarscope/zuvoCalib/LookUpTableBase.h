#pragma once
// A rectification table: for every pixel of the rectified image, where its
// source lies in the raw camera image. Index 0 is the x map, index 1 the y
// map. Copies share the maps until one of them changes its own.

#include "kvarscope/kvarscope_export.h"
#include "pixcore/cImg.h"

class QString;

class KVARSCOPE_EXPORT LookUpTableBase
{
public:
    static constexpr int kDefaultRowDeviationLimit = 60;

    LookUpTableBase() = default;
    LookUpTableBase(const LookUpTableBase&) = default;
    LookUpTableBase& operator=(const LookUpTableBase&) = default;

    virtual bool hasFileName(const QString& name) const;
    virtual bool load(const QString& fileName) = 0;
    virtual bool remap(const cImg& src, cImg& dst) const = 0;
    virtual double displacement(int index, int x, int y) const = 0;
    virtual void setDisplacement(int index, double value, int x, int y) = 0;
    virtual ~LookUpTableBase();
    // Fills the merged map of the current maps and limit; the caller marks
    // it valid.
    virtual void buildMergedMap() = 0;

    // Traces the mismatch when either map is not width x height.
    bool checkFormat(int width, int height) const;

    int rowDeviationLimit() const { return m_rowDeviationLimit; }
    void setRowDeviationLimit(int limit);
    void resetLimits();
    bool isMergedMapValid() const { return m_mergedMapValid; }
    void setMergedMapValid(bool valid) { m_mergedMapValid = valid; }

    int mapWidth() const { return int(m_maps[0].getWidth()); }
    int mapHeight() const { return int(m_maps[0].getHeight()); }
    const cImg& map(int index) const { return m_maps[index]; }

    // Converts a table of one kind into another of the same size.
    bool copyDisplacements(const LookUpTableBase& other);

protected:
    LookUpTableBase(cImgType::ImageTypes type, int width, int height);

    cImg m_maps[2];
    int m_rowDeviationLimit = kDefaultRowDeviationLimit;
    bool m_mergedMapValid = false;
};
