#pragma once
// A parameter loader station for one record type: each announced video
// (paired with a parameter map when "params" is connected) loads the values
// file beside it with Loader and sends the record on "params", stamped like
// the announcement.

#include "kvarscope/paramio/ParamLoaderBaseStation.h"
#include "kvarscope/paramio/paramLoaders.h"
#include "kvarscope/paramio/paramRecords.h"

#include "flowcore/cOPort.h"

#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <type_traits>
#include <utility>

template <typename T, typename Loader>
class ParamLoaderStation : public ParamLoaderBaseStation
{
public:
    ParamLoaderStation() { registerRecordOutput(&m_out); }

    bool loadParameters() override
    {
        QString values;
        QString meta;
        if (!resolveFiles(values, meta))
            return false;
        T record{};
        bool ok = false;
        Loader::load(values, meta, record, ok, getParamFolder());
        if (!finishLoad(ok, values))
            return false;
        m_out.send(std::move(record), getVideoStamp());
        return true;
    }

protected:
    // Images are large: the floor map keeps few of them in flight.
    static constexpr unsigned int kPoolSize = std::is_same<T, cImg>::value ? 5 : 50000;

    cOPort<T> m_out{this, QStringLiteral("params"), kPoolSize};
};

using ParamMap = QMap<QString, QVariant>;

// The registered instances are made once, in the library.
extern template class KVARSCOPE_EXPORT ParamLoaderStation<int, DummyLoader>;
extern template class KVARSCOPE_EXPORT ParamLoaderStation<s_INTERN_RELATIVE_CALIB_t, XmlLoader>;
extern template class KVARSCOPE_EXPORT ParamLoaderStation<sIP_ExtCalib_Params_t, XmlLoader>;
extern template class KVARSCOPE_EXPORT ParamLoaderStation<KVAR_RS::MultilineCounting_Params_t, XmlLoader>;
extern template class KVARSCOPE_EXPORT ParamLoaderStation<ParamMap, SimpleXmlLoader>;
extern template class KVARSCOPE_EXPORT ParamLoaderStation<IP_ZoneMonitoring_Params_t, XmlLoader>;
extern template class KVARSCOPE_EXPORT ParamLoaderStation<sIP_ElevationMap_Params_t, XmlLoader>;
extern template class KVARSCOPE_EXPORT ParamLoaderStation<sIP_CoordTrafo_Params_t, XmlLoader>;
extern template class KVARSCOPE_EXPORT ParamLoaderStation<IP_ZoneOccupancy_Params_t, XmlLoader>;
extern template class KVARSCOPE_EXPORT ParamLoaderStation<cImg, PgmLoader>;
extern template class KVARSCOPE_EXPORT ParamLoaderStation<UWBFusion_Params_t, XmlLoader>;
extern template class KVARSCOPE_EXPORT ParamLoaderStation<MasterSlaveParams_t, XmlLoader>;
