#pragma once

#include <QImage>
#include <QWidget>

namespace pictures {

class PictureView;

// "Capture Image to Copy": shows the piece that was copied, on top of other windows.
class TCopyImg1 : public QWidget
{
    Q_OBJECT
public:
    explicit TCopyImg1(QWidget* parent = nullptr);
    // Fit when the picture tab's control is at least as large as the piece, else stretched.
    void showPiece(const QImage& piece, QSize pictureControlSize);
    PictureView* Image1 = nullptr;
};

} // namespace pictures
