#pragma once
// What every parameter loader station shares whatever record it sends: the
// two inputs and how they pair, the parameters, the tracers, the parameter
// sub-folder beside the announced video and the search for the values and
// meta files. The typed station adds the output and its loader.

#include "kvarscope/kvarscope_export.h"

#include "basecore/cMapObj.h"
#include "basecore/cTracer.h"
#include "basecore/cVectorObj.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

#include <QString>

class KVARSCOPE_EXPORT ParamLoaderBaseStation : public cStation
{
public:
    ParamLoaderBaseStation();
    ~ParamLoaderBaseStation() override;

    // Loads the values file for the current parameter folder and sends its
    // record; true when one was sent.
    virtual bool loadParameters() = 0;

    QString getParamFolder() const { return m_paramFolder; }

protected:
    // Declares the record output for both input groups.
    void registerRecordOutput(cOPortBase* i_out);
    // The same for a station with several outputs; replaces what was
    // declared before.
    void registerRecordOutputs(const QList<cOPortBase*>& i_outs);

    // The steps before the loader runs: the root folder, the values file and
    // the meta file. False when the load cannot start.
    bool resolveFiles(QString& o_values, QString& o_meta);
    // The steps after it: true when the record may be sent.
    bool finishLoad(bool i_ok, const QString& i_values);
    // The values file in the parameter folder, else in the runtime folder
    // "paramfiles"; empty when neither holds it.
    QString findValuesFile();
    cBufferStamp getVideoStamp() const { return m_videoGroup.getStamp(); }
    // "ParamFilenameLoaded": the file of the last successful load.
    void setLoadedFile(const QString& i_path) { m_loadedFile = i_path; }

    cTracer m_debug;
    cTracer m_info;
    cTracer m_warning;
    cTracer m_error;

private:
    void onVideoFilenames(cBufferT<cVectorObj>* i_buffer);
    void onParams(cBufferT<cMapObj>* i_buffer);
    void startLoading();
    bool paramsConnected() const;
    void traceError(const QString& i_text);

    cPortGroup<cVectorObj> m_videoGroup;
    cPortGroup<cMapObj> m_paramsGroup;

    bool m_active = true;
    QString m_paramFilename;
    QString m_videoSubfolder;
    QString m_metaDir;
    QString m_metaDir2;
    QString m_metaDir3;
    QString m_oldTypeMetaDir;
    QString m_loadedFile;
    QString m_paramFolder;
    bool m_paramsReceived = false;
    bool m_videoReceived = false;
    QString m_rootDir;
    cVectorObj m_lastVideoFilenames;
};
