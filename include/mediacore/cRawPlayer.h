#pragma once
// The player of raw binary recordings (".bin"): the recorded byte arrays
// sent again with their recorded stamps on the port <name>_<mapped "data">,
// the files of one stream played one after the other. A frame is a record.
// Players for one kind of raw data derive from it: they name the data id
// they play and interpret each sent payload; like every player, a derived
// one stops the preroll thread in its own destructor.

#include "mediacore/cAbstractPlayer.h"

#include <QByteArray>
#include <QSharedPointer>

class cRawPlayerPrivate;

class MEDIACORE_EXPORT cRawPlayer : public cAbstractPlayer
{
    Q_OBJECT

public:
    cRawPlayer(const QStringList& i_files, cMultiPlayerStation* i_station);
    ~cRawPlayer() override;

    bool init(const QString& i_name, const cMapObj& i_config) override;
    bool setStamp(qint64 i_stamp) override;
    bool setFrame(int i_frame) override;
    // Records per second of the current file; infinite for a file of no
    // duration.
    double getDatarate() const override;
    bool sendData(qint64& o_stamp, int& o_frame) override;
    QString getPrefix() override { return QStringLiteral("binary"); }
    qint64 getStartTime() const override;

    // The data id this player plays.
    virtual QString getSupportedID();
    // Called for every sent payload by derived players; nothing here.
    virtual bool sendRawData(const QByteArray& i_data, long long& io_stamp, int& io_frame);
    // Whether the stream's first file carries getSupportedID().
    virtual bool isSupported() const;

protected:
    bool prepareData() override;

private:
    friend class cRawPlayerPrivate;
    QSharedPointer<cRawPlayerPrivate> d;
};
