// The picture tab's pictures from the internet: fetched in the background, then shown as an
// edited picture with a history of its own.
#include "imaging/codecs/codecs.h"
#include "pictures/model/internetfetch.h"
#include "pictures/ui/copyimage.h"
#include "pictures/ui/pictureview.h"
#include "pictures/ui/tabpicture.h"
#include "uikit/prompter.h"

#include <QLabel>
#include <QMdiSubWindow>

namespace pictures {

InternetFetch& TTabPicture1::internetFetch()
{
    if (!m_fetch) {
        m_fetch = new InternetFetch(this);
        connect(m_fetch, &InternetFetch::finished, this, &TTabPicture1::internetFinished);
    }
    return *m_fetch;
}

void TTabPicture1::LoadInternetPicture()
{
    m_internetAddress = m_g.CurrentFile.trimmed();
    QString problem;
    if (!internetFetch().start(m_internetAddress, m_g.TempFolder, &problem)) {
        m_g.SuppressPictureStatus = false;
        showError(uikit::kAppTitle, "The picture could not be loaded from " + m_internetAddress + ".\n" + problem);
        Q_EMIT internetPictureFinished(false);
        return;
    }
    ImgLabel1->resize(Image1->viewport()->size());
    ImgLabel1->show();
    ImgLabel1->repaint();
}

void TTabPicture1::internetFinished(const InternetFetch::Result& result)
{
    ImgLabel1->hide();
    m_g.SuppressPictureStatus = false;
    QString problem = result.message;
    QImage picture;
    if (result.ok)
        picture = imaging::loadImage(result.file, {}, &problem);
    if (picture.isNull()) {
        showError(uikit::kAppTitle, "The picture could not be loaded from " + m_internetAddress + ".\n" + problem);
        Q_EMIT internetPictureFinished(false);
        return;
    }
    // The name after the last "/" of the address's path names the picture (without the query,
    // so a later save offers a plain file name).
    ShortFileName = InternetFetch::pictureName(InternetFetch::fetchableUrl(m_internetAddress));
    IsAnimated = false;
    CopyImg1->hide();
    m_doc.setPicture(picture);
    Image1->setFrames({});
    Image1->setPicture(picture);
    Image1->show();
    Image1->setPaintSizeMode(PaintSizeMode::Normal);
    // A new picture, a new history: undo must never bring back the picture shown before.
    m_versions->reset(m_g.TempFolder, ShortFileName, false);
    SaveSnapshot();
    refreshSelection();
    m_g.PictureModified = true;
    m_g.PictureFileName = ShortFileName;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->setWindowTitle(ShortFileName);
    m_host.pictureChanged();
    Q_EMIT internetPictureFinished(true);
}

} // namespace pictures
