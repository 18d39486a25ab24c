#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class QObject;

namespace core {

// What the open routine and the main window's commands need from the tab forms. Each tab
// form implements its port when it is built; until then the main window uses a recorder that
// keeps what it was given, so the routing can be checked on its own.

class PictureTabPort
{
public:
    virtual ~PictureTabPort() = default;
    // Loads the picture into the picture tab; false (with `error`) when it cannot, after the
    // tab has shown the reason. A picture that cannot be read leaves the tab as it was.
    virtual bool OpenPicture(const QString& path, QString* error) = 0;
    // The picture as it now stands (every edit included); null when there is none.
    virtual QImage currentPicture() const = 0;
    // Forgets the picture shown (the picture Close).
    virtual void closePicture() = 0;
    // The picture save dialog ("Save A File") for the picture as it stands; `filterIndex` and
    // `quality` are the values last used, updated from the dialog. True when a file was written.
    virtual bool savePictureAs(int* filterIndex, int* quality) = 0;
};

enum class MciDevice { DigitalAudioTape, CdAudio };

class MediaTabPort
{
public:
    virtual ~MediaTabPort() = default;
    // The eight controls that need the media player (previous, next, capture, maximise,
    // save, repeat, mute, position bar).
    virtual void setPlayerControlsEnabled(bool on) = 0;
    virtual void stopPlayer() = 0;
    // Gives the player its file: video fills the tab, audio shows its path as the caption.
    virtual bool openMedia(const QString& path, bool video, QString* error) = 0;
    // Plays through the MCI player; for CD audio, `trackSteps` steps to the next track first.
    virtual bool openMci(const QString& path, MciDevice device, int trackSteps, QString* error) = 0;
    // True once, for the first media file of the session.
    virtual bool takeFirstMediaPending() = 0;
};

class DocumentTabPort
{
public:
    virtual ~DocumentTabPort() = default;
    virtual void hideViews() = 0;
    // A web document in the browser; `loadText` also loads its text into the rich edit.
    virtual bool showWebDocument(const QString& pathOrAddress, bool loadText, QString* error) = 0;
    // A text file in the rich edit, added to the document history list.
    virtual bool showText(const QString& path, QString* error) = 0;
};

// What the picture tab needs from the main window.
class PictureTabHost
{
public:
    virtual ~PictureTabHost() = default;
    // A picture was loaded into the tab: picture history, start file, status bar.
    virtual void pictureLoaded(const QString& path) = 0;
    // The picture changed size or content: refresh the picture status texts.
    virtual void pictureChanged() = 0;
    // Status bar panel `index` (0..4) shows `text`; a width above 0 also sets the panel's width.
    virtual void setStatusPanel(int index, const QString& text, int width = -1) = 0;
    // The tab that is showing (0..6).
    virtual int activeTab() const = 0;
    // The picture was resized by the resize dialog: a later open asks to save it first.
    virtual void pictureResized() {}
    // Shows a help page by its file name.
    virtual void showHelpTopic(const QString& page) { (void)page; }
    // Draw mode went on or off: the status bar makes room for the mouse position.
    virtual void drawModeChanged(bool on) { (void)on; }
};

// A tab form that connects the main window's menu items it owns (found by their object
// names under `mainWindow`) when it is created.
class CommandProvider
{
public:
    virtual ~CommandProvider() = default;
    virtual void attachCommands(QObject* mainWindow) = 0;
};

// Stands in for tab forms that are not built yet: remembers every call.
class RecordingTabPorts : public PictureTabPort, public MediaTabPort, public DocumentTabPort
{
public:
    bool OpenPicture(const QString& path, QString*) override { return record("OpenPicture " + path); }
    QImage currentPicture() const override { return {}; }
    void closePicture() override { record("closePicture"); }
    bool savePictureAs(int*, int*) override
    {
        record("savePictureAs");
        return savePictureResult;
    }
    bool savePictureResult = false;
    void setPlayerControlsEnabled(bool on) override { record(on ? "controls on" : "controls off"); }
    void stopPlayer() override { record("stopPlayer"); }
    bool openMedia(const QString& path, bool video, QString*) override
    {
        return record(QString(video ? "openVideo " : "openAudio ") + path);
    }
    bool openMci(const QString& path, MciDevice device, int trackSteps, QString*) override
    {
        return record(QString(device == MciDevice::CdAudio ? "mciCd " : "mciDat ") + path + " " +
                      QString::number(trackSteps));
    }
    bool takeFirstMediaPending() override { return false; }
    void hideViews() override { record("hideViews"); }
    bool showWebDocument(const QString& path, bool loadText, QString*) override
    {
        return record(QString("showWeb ") + path + (loadText ? " +text" : ""));
    }
    bool showText(const QString& path, QString*) override { return record("showText " + path); }

    mutable QStringList calls;

private:
    bool record(const QString& call) const
    {
        calls << call;
        return true;
    }
};

} // namespace core
