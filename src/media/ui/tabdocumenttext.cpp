// The document tab's text view: loading plain and rich text, the search, the clipboard and
// the zoom.
#include "media/model/documenttext.h"
#include "media/model/pdftext.h"
#include "media/model/rtfreader.h"
#include "media/model/webdocument.h"
#include "media/ui/findtext.h"
#include "media/ui/tabdocument.h"
#include "media/web/webview.h"
#include "uikit/gradientpanel.h"
#include "uikit/waitcursor.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <cmath>

namespace media {

namespace {

// Zoom steps are powers of 1.15 (zoomFactor), so the bounds span about 1.15^-8 ≈ 0.33 to 1.15^12 ≈
// 5.35 times the written size.
constexpr int kMinZoomStep = -8;
constexpr int kMaxZoomStep = 12;

// Makes the text view's key absolute, so a relative and an absolute path to one file give the same
// key, which lets showTextOfShownPage skip reloading a file already shown.
QString fileKey(const QString& path)
{
    return "file:" + QFileInfo(path).absoluteFilePath();
}

} // namespace

// Shows exactly the given view and hides the others; the browser is skipped while it does not
// exist yet.
void TTabDocument1::showOnly(QWidget* view)
{
    Frame1->setVisible(view == Frame1);
    RichEdit1->setVisible(view == RichEdit1);
    if (WebBrowser1)
        WebBrowser1->setVisible(view == WebBrowser1);
}

// Uses isHidden rather than isVisible, so the answer follows the browser's own hide flag even
// while the whole tab is not on screen.
bool TTabDocument1::browserShown() const
{
    return WebBrowser1 && !WebBrowser1->isHidden();
}

void TTabDocument1::hideViews()
{
    RichEdit1->hide();
    if (WebBrowser1)
        WebBrowser1->hide();
}

// The view gets an empty document before loading, so a file that fails to load leaves an empty
// text view rather than the previous text.
bool TTabDocument1::showText(const QString& path, QString* error)
{
    m_webDocument = false;
    showOnly(RichEdit1);
    setTextDocument(new QTextDocument(this), false, QString());
    if (!loadTextFile(path, error))
        return false;
    // A path as typed on the command line would reopen only from the folder it was typed in.
    appendHistory(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    RichEdit1->setFocus();
    return true;
}

// A PDF that pdfPageTexts cannot read falls through to readDocumentText like any other file. Notes
// from a partial rich-text read and from truncation are joined with spaces; no notes sends an
// empty string, which clears the status panel.
bool TTabDocument1::loadTextFile(const QString& path, QString* error)
{
    uikit::WaitCursor busy;
    QStringList notes;
    if (webKindOf(path) == WebKind::Pdf) {
        // A PDF's text is what its pages say; one that Qt PDF cannot read shows its bytes.
        if (const auto pages = pdfPageTexts(path, nullptr)) {
            auto* doc = new QTextDocument(this);
            setPlainDocumentText(doc, visibleText(joinPdfPages(*pages)));
            setTextDocument(doc, false, fileKey(path));
            if (m_host.statusNote)
                m_host.statusNote(QString());
            return true;
        }
    }
    const auto text = readDocumentText(path, error);
    if (!text)
        return false;
    auto* doc = new QTextDocument(this);
    if (text->rich) {
        const RtfReadResult read = readRtf(text->rtf, doc);
        if (!read.complete)
            notes << read.problem + " The text read up to there is shown.";
    } else {
        setPlainDocumentText(doc, text->text);
    }
    if (text->truncated)
        notes << QString("Only the first %1 MB of this file are shown.").arg(kMaxDocumentBytes / (1024 * 1024));
    setTextDocument(doc, text->rich, fileKey(path));
    if (m_host.statusNote)
        m_host.statusNote(notes.join(' '));
    return true;
}

// The new document goes into RichEdit1 before the old one is deleted, so the view never holds a
// deleted document. The search state and the cached search text are reset because their positions
// belonged to the old text.
void TTabDocument1::setTextDocument(QTextDocument* document, bool rich, const QString& key)
{
    document->setUndoRedoEnabled(false);
    QTextDocument* old = m_document;
    m_document = document;
    m_richText = rich;
    m_textKey = key;
    RichEdit1->setDocument(document);
    RichEdit1->setReadOnly(true);
    applyTextZoom();
    delete old;
    // Another document: its first search starts at its beginning.
    m_find.reset();
    m_searchTextValid = false;
    m_searchText.clear();
    Q_EMIT textShown();
}

// Caches the plain text until setTextDocument replaces the document, so repeated searches do not
// rebuild it; its positions match the cursor positions that FindInText selects.
QString TTabDocument1::searchText()
{
    if (!m_searchTextValid) {
        m_searchText = RichEdit1->document()->toPlainText();
        m_searchTextValid = true;
    }
    return m_searchText;
}

// The text view has priority whenever it is not hidden. An empty search string is passed to the
// browser only if the text view is hidden, and it is skipped there.
void TTabDocument1::FindInText(qsizetype start, const QString& text)
{
    if (!RichEdit1->isHidden()) {
        uikit::WaitCursor busy;
        m_find.SearchPosition = start;
        const TextSearch::Result r = m_find.find(searchText(), text);
        QTextCursor cursor = RichEdit1->textCursor();
        if (r.found) {
            cursor.setPosition(int(r.position));
            cursor.setPosition(int(r.position + r.length), QTextCursor::KeepAnchor);
        } else {
            // Nothing found: no selection, rather than one from a position that does not exist.
            cursor.clearSelection();
        }
        RichEdit1->setTextCursor(cursor);
        RichEdit1->ensureCursorVisible();
        RichEdit1->setFocus();
    } else if (browserShown() && !text.isEmpty()) {
        // The rendered page: the browser's own search, from the last match on.
        WebBrowser1->findText(text, {});
    }
}

void TTabDocument1::TextSearch1Click()
{
    if (m_findDialog)
        m_findDialog->showFind();
}

// Continues from the SearchPosition that the last find left, using the program-wide search string.
void TTabDocument1::TextFileFindNext1Click()
{
    FindInText(m_find.SearchPosition, m_g.FindTextString);
}

// While the browser is shown, Copy goes to it; the text view copies only when it has focus.
void TTabDocument1::Copy1Click()
{
    if (browserShown())
        WebBrowser1->copy();
    else if (RichEdit1->hasFocus())
        RichEdit1->copy();
}

void TTabDocument1::Cut1Click()
{
    // The text view is read-only: as in any read-only field, cutting changes nothing.
    if (RichEdit1->hasFocus())
        RichEdit1->cut();
}

void TTabDocument1::Paste1Click()
{
    if (RichEdit1->hasFocus())
        RichEdit1->paste();
}

// Example: step 2 gives 1.15² = 1.3225.
qreal TTabDocument1::zoomFactor() const
{
    return std::pow(1.15, m_zoomStep);
}

// Clamps the new step: for example, 11 + 3 gives 12. A step that stays the same returns without
// reapplying either view.
void TTabDocument1::zoomBy(int steps)
{
    const int step = qBound(kMinZoomStep, m_zoomStep + steps, kMaxZoomStep);
    if (step == m_zoomStep)
        return;
    m_zoomStep = step;
    applyTextZoom();
    if (WebBrowser1)
        WebBrowser1->setZoomFactor(zoomFactor());
}

// The target step is always 0, which lies within the bounds.
void TTabDocument1::zoomReset()
{
    zoomBy(-m_zoomStep);
}

// The size is taken from RichEdit1's own font, not the document's, so repeated calls do not
// compound for plain text. Before any document exists, nothing is scaled.
void TTabDocument1::applyTextZoom()
{
    if (!m_document)
        return;
    QFont font = RichEdit1->font();
    font.setPointSizeF(font.pointSizeF() * zoomFactor());
    m_document->setDefaultFont(font);
    if (m_richText)
        scaleRichText(m_document, zoomFactor());
}

} // namespace media
