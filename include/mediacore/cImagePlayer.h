#pragma once
// The player of videos and still images: the files of one collection played
// one after the other as one stream, one image per frame on the port
// <name>_<mapped "img">. With "useStampFile" every video's stamp file (a
// message recording beside it) gives the capture stamp and frame number.

#include "mediacore/cAbstractPlayer.h"

#include <QSharedPointer>

class cImagePlayerPrivate;

class MEDIACORE_EXPORT cImagePlayer : public cAbstractPlayer
{
    Q_OBJECT

public:
    cImagePlayer(const QStringList& i_files, cMultiPlayerStation* i_station);
    ~cImagePlayer() override;

    bool init(const QString& i_name, const cMapObj& i_params) override;
    bool setStamp(qint64 i_stamp) override;
    bool setFrame(int i_frame) override;
    double getDatarate() const override;
    bool sendData(qint64& o_stamp, int& o_frame) override;
    QString getPrefix() override { return QStringLiteral("video"); }
    qint64 getStartTime() const override;

protected:
    bool prepareData() override;

private:
    friend class cImagePlayerPrivate;
    QSharedPointer<cImagePlayerPrivate> d;
};
