#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <optional>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace pictures {

// What the picture save dialog hands back.
struct SaveRequest
{
    QString path;
    int formatCode = 0;
    QString extension;    // of the chosen format, upper case without the dot
    int bitsPerPixel = 0; // 0 keeps the picture's depth
    int quality = 0;      // JPEG quality factor, 0 best .. 99 smallest
    int formatRow = 0;    // row of the format list, remembered for the next save
};

// The formats this build can write, in the dialog's order.
struct SaveFormat
{
    QString name;
    QString extension; // upper case, no dot
    int formatCode = 0;
};
const QList<SaveFormat>& saveFormats();
// The row for a file name's extension; -1 when that format cannot be written.
int saveFormatRowForExtension(const QString& extension);
// `path` with its extension replaced by `extension` (lower case).
QString withExtension(const QString& path, const QString& extension);

// What a save dialog's answer writes. A name without an extension gets the chosen format's;
// a typed extension of a format we write selects that format, so the file holds what its name
// says; any other extension is refused (nullopt, with `error`).
std::optional<SaveRequest> settleSaveRequest(const SaveRequest& choice, QString* error);

// "Save A File": file name, format, quality and colour depth.
class SavePictureDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SavePictureDialog(QWidget* parent = nullptr);
    void preset(const SaveRequest& request);
    SaveRequest request() const;

    QLineEdit* FileName = nullptr;
    QComboBox* Format = nullptr;
    QSpinBox* Quality = nullptr;
    QComboBox* Bits = nullptr;

private:
    void browse();
};

} // namespace pictures
