#pragma once

#include "core/globals.h"
#include "core/tabports.h"
#include "imaging/thumbs/thumbengine.h"

#include <QPair>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;

namespace uikit {
class Prompter;
}

namespace media {

class ThumbDelegate;

// The "Thumbnails" tab: small pictures of the files of the current folder that match the
// current filter, made on worker threads and shown as they come. Selecting one makes it the
// current file; a double click opens it.
class TTabThumb1 : public QWidget, public core::CommandProvider
{
    Q_OBJECT
public:
    // What the tab needs from the main window.
    struct Host
    {
        std::function<QString()> filterPattern;           // masks of the filter in force
        std::function<void(const QString&)> openFile;     // the main window's open routine
        std::function<void(bool loading)> loadingChanged; // a browse started or ended
    };

    TTabThumb1(core::TGlobals& g, uikit::Prompter& prompter, QWidget* parent = nullptr);
    ~TTabThumb1() override;

    void setHost(Host host) { m_host = std::move(host); }
    // The thumbnail cache to use; the shared one of the desktop unless a test says otherwise.
    void setCache(const imaging::thumbs::ThumbnailCache& cache) { m_cache = cache; }

    // core::CommandProvider: the thumbnail button shows the Stop glyph while a browse runs.
    void attachCommands(QObject* mainWindow) override;

    // Fills the list for `folder` and the filter's patterns, mask by mask.
    void LoadThumbnails(const QString& folder);
    // Fills the list with the pictures of an album, in album order, each under its entry's name
    // (path, name). A picture whose file is gone shows a placeholder. FolderChanged is true when
    // the run ends, so the folder's thumbnails come back on the next visit.
    void LoadAlbum(const QList<QPair<QString, QString>>& pictures);
    // Stops a running browse (Esc in the list, the thumbnail button); the user is told.
    void stopBrowsing();
    bool loading() const { return m_loading; }
    // Blocks until the workers of stopped browses have put down the file in hand.
    void waitForWorkers() { m_engine.waitForIdle(); }
    void InitColors();
    QSize itemSize() const { return m_itemSize; }

    QListWidget* ImagList1 = nullptr;
    QLabel* EmptyLabel = nullptr;

Q_SIGNALS:
    // A browse ended; `aborted` when the user stopped it.
    void browseFinished(bool aborted);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddItem(const QImage& bitmap, const QString& path, int counter, const QString& text = {});
    void clearForRun();
    void startRun(const QStringList& files);
    void thumbnailReady(int run, int index, const QString& path, const QImage& image, const QString& error);
    void browseEnded(int run, bool stopped);
    void ImagList1SelectItem(QListWidgetItem* item);
    void setLoading(bool on);
    void setCaption(const QString& caption);

    core::TGlobals& m_g;
    uikit::Prompter& m_prompter;
    Host m_host;
    imaging::thumbs::ThumbnailEngine m_engine;
    imaging::thumbs::ThumbnailCache m_cache;
    QSize m_itemSize;
    ThumbDelegate* m_delegate = nullptr;
    QPointer<QAction> m_thumbButton;
    QIcon m_thumbIcon;
    int m_run = 0;
    bool m_albumRun = false;
    QStringList m_albumNames; // the text of each album picture, by its index in the run
    bool m_loading = false;
    bool m_userStopped = false;
    bool m_scrollPending = false;
    QString m_previousPath;
    int m_previousCounter = 0;
};

} // namespace media
