#pragma once
// The player of message recordings (".rec" text, ".recbin" binary): the
// recorded messages sent again with their recorded stamps on the port
// <name>_<mapped "msg">. A step is one message, or in "frameMode" every
// message up to and including the next Frame message; the files of one
// stream play one after the other.

#include "mediacore/cAbstractPlayer.h"

#include <QSharedPointer>

class cMessagePlayerPrivate;

class MEDIACORE_EXPORT cMessagePlayer : public cAbstractPlayer
{
    Q_OBJECT

public:
    cMessagePlayer(const QStringList& i_files, cMultiPlayerStation* i_station);
    ~cMessagePlayer() override;

    bool init(const QString& i_name, const cMapObj& i_config) override;
    bool setStamp(qint64 i_stamp) override;
    bool setFrame(int i_frame) override;
    double getDatarate() const override;
    bool sendData(qint64& o_stamp, int& o_frame) override;
    QString getPrefix() override { return QStringLiteral("rec"); }
    qint64 getStartTime() const override;

protected:
    bool prepareData() override;

private:
    friend class cMessagePlayerPrivate;
    QSharedPointer<cMessagePlayerPrivate> d;
};
