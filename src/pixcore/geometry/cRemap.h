#pragma once
// "ipp/image/geometryTransforms/remap": an image whose pixel (x, y) comes
// from the source at (mapX(x, y), mapY(x, y)); the station keeps the last
// maps it received, so that a pair sent once serves every following image.
// The map generators "remapWirl" (swirl), "remapExplode" (scatter) and
// "remapEye" (fish-eye) make such pairs at the size of their input image.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgFunctor.h"
#include "pixcore/pixcore_export.h"

#include "basecore/cRect.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"

#include <QString>

#include <atomic>

class PIXCORE_EXPORT cRemapFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum EInterpolation
    {
        Nearest = 1,
        Linear = 2,
        Cubic = 4,
        Cubic2pCatmullrom = 6,
        Lanczos = 16
    };
    Q_ENUM(EInterpolation)

    cRemapFunctor();
    ~cRemapFunctor() override;

    void refreshParams(cObj* params) override;

    // A new image of the maps' size; positions outside the source give 0.
    // Throws std::runtime_error.
    cImg operator()(const cImg& src, const cImg& mapX, const cImg& mapY) const;

    bool smoothEdge = false;
    QString interpolation = QStringLiteral("Linear");
};

class PIXCORE_EXPORT cRemapStation : public cFunctorStationT<cRemapFunctor, void, void, void>
{
public:
    cRemapStation();
    ~cRemapStation() override;

    // Every start but a resume after a pause forgets the maps.
    void start(QFlags<EStartReason> i_reason) override;

    virtual void process();

private:
    cPortGroup<cImg, cImg, cImg> m_group;
    cOPort<cImg> m_out;
    cImg m_mapX;
    cImg m_mapY;
};

// A generator of map pairs: one value per pixel from mapValue, made again
// only when a parameter changed or a map is missing.
class PIXCORE_EXPORT cRemapStationSample : public cStation
{
public:
    cRemapStationSample();
    ~cRemapStationSample() override;

    virtual void process(cBufferT<cImg>* i_buffer);

protected:
    // The map value at (x, y) of the input rectangle: the x map when
    // i_isX, else the y map.
    virtual float mapValue(const cRect<int>& i_rect, int i_x, int i_y, bool i_isX) = 0;

    // A parameter bound to io_member; its changes make the maps anew.
    void bindParam(double& io_member, const QString& i_key);

private:
    cPortGroup<cImg> m_group;
    cOPort<cImg> m_outX;
    cOPort<cImg> m_outY;
    cImg m_mapX;
    cImg m_mapY;
    std::atomic<bool> m_regenerate{true};
};

// Each pixel turned about the centre by an angle growing with its distance.
class PIXCORE_EXPORT cRemapWirlSample : public cRemapStationSample
{
public:
    cRemapWirlSample();
    ~cRemapWirlSample() override;

protected:
    float mapValue(const cRect<int>& i_rect, int i_x, int i_y, bool i_isX) override;

private:
    double m_angleDelta = 0.5;
    double m_widthDelta = 0.0;
};

// Each pixel taken from a random position of its neighbourhood.
class PIXCORE_EXPORT cRemapExplodeSample : public cRemapStationSample
{
public:
    cRemapExplodeSample();
    ~cRemapExplodeSample() override;

protected:
    float mapValue(const cRect<int>& i_rect, int i_x, int i_y, bool i_isX) override;

private:
    double m_neighborhood = 6.0;
};

// A magnifying lens over the largest centred circle.
class PIXCORE_EXPORT cRemapEyeSample : public cRemapStationSample
{
public:
    cRemapEyeSample();
    ~cRemapEyeSample() override;

protected:
    float mapValue(const cRect<int>& i_rect, int i_x, int i_y, bool i_isX) override;

private:
    double m_distore = 0.0;
};
