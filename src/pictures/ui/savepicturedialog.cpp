/*
 * Builds the list of picture formats that can be written from the codec registry, maps file
 * extensions onto it, and reconciles a save answer's typed extension with its chosen format. The
 * dialog fills its format combo from the same list, so a combo row, a SaveRequest's formatRow and
 * an index into saveFormats() all name the same format. preset loads a request into the widgets
 * and selects the bare name; request reads the widgets back, and settleSaveRequest runs on that
 * result before anything is written.
 */
#include "pictures/ui/savepicturedialog.h"

#include "imaging/codecs/codecs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace pictures {

// Built once, on the first call. Formats that cannot be saved or that list no extension are left
// out, and each kept format is written under its first extension only.
const QList<SaveFormat>& saveFormats()
{
    static const QList<SaveFormat> formats = [] {
        QList<SaveFormat> list;
        for (const imaging::FormatSupport& f : imaging::supportedFormats())
            if (f.canSave && !f.extensions.isEmpty())
                list.append({f.name, f.extensions.first(), f.formatCode});
        return list;
    }();
    return formats;
}

// An exact match on a primary extension wins. Otherwise a writable format that lists the extension
// among its aliases is found, and the row whose primary extension belongs to that same format code
// is returned. Example: if a format lists JPG then JPEG, "jpeg" misses the first loop and the
// second loop returns the JPG row.
int saveFormatRowForExtension(const QString& extension)
{
    // Primary extensions are held in upper case, so callers may pass any case.
    const QString ext = extension.toUpper();
    const auto& formats = saveFormats();
    for (int i = 0; i < formats.size(); ++i)
        if (formats[i].extension == ext)
            return i;
    // Extensions that are written under a sibling name (JPE, JPEG, TIF, ...).
    for (const imaging::FormatSupport& f : imaging::supportedFormats())
        if (f.canSave && f.extensions.contains(ext))
            for (int i = 0; i < formats.size(); ++i)
                if (formats[i].formatCode == f.formatCode && f.extensions.contains(formats[i].extension))
                    return i;
    return -1;
}

std::optional<SaveRequest> settleSaveRequest(const SaveRequest& choice, QString* error)
{
    SaveRequest settled = choice;
    const QString typed = QFileInfo(choice.path).suffix();
    // With no typed suffix, the chosen format's extension is appended in lower case, e.g.
    // "/pics/cat" with JPG becomes "/pics/cat.jpg"; with an empty extension the path stays as
    // typed.
    if (typed.isEmpty()) {
        if (!choice.extension.isEmpty())
            settled.path += "." + choice.extension.toLower();
        return settled;
    }
    // A typed suffix wins over the combo: it must map to a writable row, or the request is refused
    // and the message goes to `error` when one is given.
    const int row = saveFormatRowForExtension(typed);
    if (row < 0) {
        if (error)
            *error = "Cannot Save the Picture as " + QFileInfo(choice.path).fileName() + " - \"." + typed +
                     "\" is not a Picture Format that can be written.";
        return std::nullopt;
    }
    const SaveFormat& format = saveFormats()[row];
    // Only a change of format resets the row, extension and depth; when the typed suffix names the
    // chosen format, the user's settings stay.
    if (format.formatCode != choice.formatCode) {
        settled.formatRow = row;
        settled.formatCode = format.formatCode;
        settled.extension = format.extension;
        settled.bitsPerPixel = 0; // the depth chosen belonged to the other format
    }
    return settled;
}

// completeBaseName drops only the last suffix, so "a.b.png" becomes "a.b". A name that is all
// suffix, such as ".png", has an empty base and is kept whole, giving ".png.jpg".
QString withExtension(const QString& path, const QString& extension)
{
    const QFileInfo info(path);
    const QString base = info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
    // Rebuilt against the original directory, so the folder part of the path is kept.
    return QFileInfo(info.dir(), base + "." + extension.toLower()).filePath();
}

SavePictureDialog::SavePictureDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("LeadDialog1");
    setWindowTitle("Save A File");
    auto* form = new QFormLayout(this);
    FileName = new QLineEdit(this);
    FileName->setObjectName("FileName");
    FileName->setMinimumWidth(360);
    auto* browse = new QPushButton("Browse...", this);
    auto* row = new QHBoxLayout;
    row->addWidget(FileName, 1);
    row->addWidget(browse);
    form->addRow("File name:", row);
    Format = new QComboBox(this);
    Format->setObjectName("Format");
    for (const SaveFormat& f : saveFormats())
        Format->addItem(QString("%1 (*.%2)").arg(f.name, f.extension), f.formatCode);
    form->addRow("Format:", Format);
    Quality = new QSpinBox(this);
    Quality->setObjectName("Quality");
    Quality->setRange(0, 99);
    Quality->setToolTip("0 is the highest quality and the largest file, 99 the smallest file.");
    form->addRow("JPEG quality factor:", Quality);
    Bits = new QComboBox(this);
    Bits->setObjectName("Bits");
    // Item data is the depth itself: request reads it with currentData and preset finds it with
    // findData. Row 0 has data 0, which keeps the picture's depth.
    Bits->addItem("As the picture", 0);
    for (int b : {1, 4, 8, 16, 24, 32})
        Bits->addItem(QString("%1 bits per pixel").arg(b), b);
    form->addRow("Colours:", Bits);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &SavePictureDialog::browse);
    // activated fires only on a user's choice, not on setCurrentIndex in preset, so presetting
    // never rewrites the name. Picking a format replaces the extension only when a name is
    // present.
    connect(Format, &QComboBox::activated, this, [this](int row) {
        if (row >= 0 && row < saveFormats().size() && !FileName->text().isEmpty())
            FileName->setText(withExtension(FileName->text(), saveFormats()[row].extension));
    });
}

void SavePictureDialog::browse()
{
    // The current text seeds the dialog's starting file. Cancelling returns an empty string, which
    // leaves the field unchanged.
    const QString chosen = QFileDialog::getSaveFileName(this, "Save A File", FileName->text());
    if (!chosen.isEmpty())
        FileName->setText(chosen);
}

void SavePictureDialog::preset(const SaveRequest& r)
{
    FileName->setText(r.path);
    Format->setCurrentIndex(qBound(0, r.formatRow, Format->count() - 1));
    Quality->setValue(qBound(0, r.quality, 99));
    // findData returns -1 for an unknown depth, and qMax turns that into row 0, "As the picture".
    Bits->setCurrentIndex(qMax(0, Bits->findData(r.bitsPerPixel)));
    // The name itself comes selected, as in every save dialog, so typing a new name replaces it
    // and keeps the folder and the extension.
    const QString name = FileName->text();
    // Only '/' counts as a separator. Example: "/home/u/cat.png" gives nameStart 8 and dot 11,
    // which selects "cat"; when there is no dot after the last slash, the whole name is selected.
    const int nameStart = int(name.lastIndexOf('/')) + 1;
    const int dot = int(name.lastIndexOf('.'));
    FileName->setSelection(nameStart, (dot > nameStart ? dot : int(name.size())) - nameStart);
    FileName->setFocus();
}

SaveRequest SavePictureDialog::request() const
{
    SaveRequest r;
    // formatCode and extension are filled only for a valid row; otherwise they keep their
    // defaults, 0 and empty.
    r.path = FileName->text().trimmed();
    r.formatRow = Format->currentIndex();
    if (r.formatRow >= 0 && r.formatRow < saveFormats().size()) {
        r.formatCode = saveFormats()[r.formatRow].formatCode;
        r.extension = saveFormats()[r.formatRow].extension;
    }
    r.quality = Quality->value();
    r.bitsPerPixel = Bits->currentData().toInt();
    return r;
}

} // namespace pictures
