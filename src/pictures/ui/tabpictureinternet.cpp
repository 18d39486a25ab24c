// The picture tab's pictures from the internet: fetched in the background, then shown as an
// edited picture.
#include "imaging/codecs/codecs.h"
#include "pictures/ui/pictureview.h"
#include "pictures/ui/tabpicture.h"
#include "uikit/prompter.h"

#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryFile>

namespace pictures {

void TTabPicture1::LoadInternetPicture()
{
    m_internetAddress = m_g.CurrentFile;
    const qsizetype slash = m_internetAddress.lastIndexOf('/');
    // The name after the last "/" names the picture (without the "/", so that a later save
    // offers a plain file name rather than a path at the root).
    ShortFileName = slash < 0 ? m_internetAddress : m_internetAddress.mid(slash + 1);
    ImgLabel1->resize(Image1->viewport()->size());
    ImgLabel1->show();
    ImgLabel1->repaint();
    if (!m_net) {
        m_net = new QNetworkAccessManager(this);
        connect(m_net, &QNetworkAccessManager::finished, this, &TTabPicture1::internetFinished);
    }
    if (m_reply)
        m_reply->abort();
    QNetworkRequest request{QUrl::fromUserInput(m_internetAddress)};
    request.setTransferTimeout(m_internetTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_net->get(request);
}

void TTabPicture1::internetFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;
    ImgLabel1->hide();
    m_g.SuppressPictureStatus = false;
    QString problem;
    if (reply->error() == QNetworkReply::OperationCanceledError)
        problem = QString("The server did not answer within %1 seconds.").arg(m_internetTimeoutMs / 1000);
    else if (reply->error() != QNetworkReply::NoError)
        problem = reply->errorString();
    QImage picture;
    if (problem.isEmpty()) {
        // The engine reads files; the download goes through a temporary one.
        QTemporaryFile file(
            QDir(m_g.TempFolder.isEmpty() ? QDir::tempPath() : m_g.TempFolder).filePath("download-XXXXXX"));
        if (file.open()) {
            file.write(reply->readAll());
            file.close();
            picture = imaging::loadImage(file.fileName(), {}, &problem);
        } else {
            problem = file.errorString();
        }
    }
    if (picture.isNull()) {
        showError(uikit::kAppTitle, "The picture could not be loaded from " + m_internetAddress + ".\n" + problem);
        Q_EMIT internetPictureFinished(false);
        return;
    }
    m_doc.setPicture(picture);
    Image1->setFrames({});
    Image1->setPicture(picture);
    Image1->show();
    Image1->setPaintSizeMode(PaintSizeMode::Normal);
    m_g.PictureModified = true;
    m_g.PictureFileName = ShortFileName;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->setWindowTitle(ShortFileName);
    m_host.pictureChanged();
    Q_EMIT internetPictureFinished(true);
}

} // namespace pictures
