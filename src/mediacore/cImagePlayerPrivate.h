#pragma once
// The image player's readers, stamp files and the image waiting to be sent.

#include "basecore/cPrivate.h"
#include "pixcore/cImg.h"

#include <QList>
#include <QString>

class cImagePlayer;
class cMapObj;
class cMsgFileIO;
class cVideoReader;
template <typename T> class cOPort;

class cImagePlayerPrivate : public cPrivate<cImagePlayer>
{
public:
    explicit cImagePlayerPrivate(cImagePlayer* i_player);
    ~cImagePlayerPrivate() override;

    // Opens every file of the player (and its stamp file); false at the
    // first that fails.
    bool init(const QString& i_firstFile, const QString& i_name, const cMapObj& i_params);
    // Index of the file that holds the current reader.
    int currentIndex() const { return readers.indexOf(currentReader); }
    void makeCurrent(int i_index);

    QList<cVideoReader*> readers;
    QList<cMsgFileIO*> stampFiles;
    cVideoReader* currentReader = nullptr;
    cMsgFileIO* currentStampFile = nullptr;
    cOPort<cImg>* imagePort = nullptr;
    int totalFrames = 0;
    cImg image;
    qint64 imageStamp = 0;
    bool mirror = false;
};
