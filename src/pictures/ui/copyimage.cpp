/*
 * Provides a tool window that stays on top and shows a copied piece in its own PictureView.
 * showPiece picks Fit when the picture control is at least as large as the piece, and Stretch
 * otherwise, then shows and raises the window.
 */
#include "pictures/ui/copyimage.h"

#include "pictures/ui/pictureview.h"

#include <QVBoxLayout>

namespace pictures {

TCopyImg1::TCopyImg1(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("CopyImg1");
    setWindowTitle("Capture Image to Copy");
    Image1 = new PictureView(this);
    Image1->setObjectName("Image1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);
    resize(320, 240);
}

void TCopyImg1::showPiece(const QImage& piece, QSize control)
{
    Image1->setPicture(piece);
    // The comparison uses the control size passed in, not this window's own view size.
    const bool fits = control.width() >= piece.width() && control.height() >= piece.height();
    Image1->setPaintSizeMode(fits ? PaintSizeMode::Fit : PaintSizeMode::Stretch);
    show();
    raise();
}

} // namespace pictures
