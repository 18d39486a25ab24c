// The slide show tab's "Export Video": the saved show written as an MP4 on a worker thread.
#include "slideshow/ui/tabslideshow.h"
#include "uikit/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>

namespace slideshow {

void TTabSlideShow1::SlideVideoBtnClick()
{
    // A second click while an export is running is ignored, so only one worker thread and one
    // progress dialog exist at a time.
    if (exporting())
        return;
    const QString show = m_g.SlideShowToRun;
    if (show.trimmed().isEmpty()) {
        m_prompter.inform(this, uikit::kAppTitle, "Please Save the Slide Show before making a Video of it");
        return;
    }
    const QFileInfo info(show);
    const auto choice =
        m_prompter.saveFileName(this, "Export Video", info.absoluteDir().filePath(info.completeBaseName() + ".mp4"),
                                {"MP4 Video (*.mp4 *.MP4)"}, 0);
    // The dialog's answer is optional: a dismissed dialog and an empty path both end here, before
    // the dialog or the thread is made.
    if (!choice || choice->path.isEmpty())
        return;
    QString output = choice->path;
    // Only a name with no suffix at all gets ".mp4"; a name like "show.avi" is kept as typed, and
    // the encoder writes MP4 into it anyway.
    if (QFileInfo(output).suffix().isEmpty())
        output += ".mp4";

    VideoProgress =
        new QProgressDialog("Making the video " + QFileInfo(output).fileName() + " ...", "Cancel", 0, 1000, this);
    VideoProgress->setObjectName("VideoProgress");
    VideoProgress->setWindowTitle(uikit::kAppTitle);
    VideoProgress->setWindowModality(Qt::WindowModal);
    VideoProgress->setMinimumDuration(0);
    VideoProgress->setValue(0);
    // The flag is shared between threads: the dialog's Cancel sets it on the window thread, and
    // the worker's progress callback reads it.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_exportCancel = cancel;
    connect(VideoProgress, &QProgressDialog::canceled, this, [cancel] { cancel->store(true); });
    SlideVideoBtn->setEnabled(false);

    const VideoOptions options = videoOptions;
    // The worker posts to this form only: the destructor joins the worker first, and what it
    // posted is dropped with the form.
    TTabSlideShow1* self = this;
    const ExportProgress progress = [self, cancel](qint64 done, qint64 total) {
        // Progress is in thousandths to match the dialog's 0..1000 range, e.g. done 37 of total
        // 120 gives 37*1000/120 = 308; a zero total shows 0.
        const int permille = total > 0 ? int(std::min<qint64>(1000, done * 1000 / total)) : 0;
        // Only the window's thread touches the dialog.
        QMetaObject::invokeMethod(
            self,
            [self, permille] {
                if (self->VideoProgress)
                    self->VideoProgress->setValue(permille);
            },
            Qt::QueuedConnection);
        // Returning false tells the exporter to stop once Cancel has been pressed.
        return !cancel->load();
    };
    m_exportThread = std::thread([self, show, output, options, progress] {
        QString error;
        QStringList notes;
        const bool ok = exportShowVideo(show, output, options, &error, &notes, progress);
        QMetaObject::invokeMethod(
            self,
            [self, ok, error, output] {
                // This runs after the worker has returned from the export, so the join is quick
                // and m_exportThread is free for the next export.
                if (self->m_exportThread.joinable())
                    self->m_exportThread.join();
                delete self->VideoProgress;
                self->VideoProgress = nullptr;
                self->SlideVideoBtn->setEnabled(true);
                // A cancelled export is not reported to the user, but videoExported still carries
                // ok=false and kCancelled.
                if (!ok && error != kCancelled)
                    self->m_prompter.inform(self, uikit::kAppTitle,
                                            "Could not Make the Video - " + output + "\n" + error);
                Q_EMIT self->videoExported(ok, error);
            },
            Qt::QueuedConnection);
    });
}

} // namespace slideshow
