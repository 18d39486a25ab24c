/*
 * Shows thumbnails of a folder's files, or of an album's pictures, in an icon-mode list.
 * LoadThumbnails and LoadAlbum both clear the list and start a run on the thumbnail engine, and
 * the id that run returns is kept in m_run. thumbnailReady and browseEnded drop any signal
 * carrying another id, so a run that was replaced adds nothing. Each item stores its path and a
 * counter in custom roles; selecting an item sets the globals' CurrentFile, and a double-click
 * also opens it through the host. While a run goes on, the cursor is busy, the main window's
 * ThumbBtn shows a stop icon, and Escape stops the run.
 */
#include "media/ui/tabthumb.h"

#include "core/colorvalue.h"
#include "core/filekinds.h"
#include "media/model/thumbbrowse.h"
#include "uikit/prompter.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace media {

namespace {
// The item data roles holding a thumbnail's full path and its counter from nextThumbCounter.
constexpr int kPathRole = Qt::UserRole;
constexpr int kCounterRole = Qt::UserRole + 1;
} // namespace

// Paints a thumbnail item whole in the thumbnail colours: the styles only tint the icon and
// the text of a selected item in icon mode.
class ThumbDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The background and text colours for plain and selected items, filled in by InitColors from
    // the globals.
    struct Colours
    {
        QColor item, text, selected, selectedText;
    } colours;
    bool bold = false;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        // The 1-pixel inset leaves a visible gap between neighbouring items.
        const QRect r = option.rect.adjusted(1, 1, -1, -1);
        painter->save();
        painter->fillRect(r, selected ? colours.selected : colours.item);
        QFont font = option.font;
        font.setBold(bold);
        const QFontMetrics fm(font);
        // The text takes one font line at the bottom of the inset rect, and the icon takes the
        // space above it less the margins. For example, a rect of 0,0,88,88 insets to 1..86 on
        // each axis; with a 16-pixel font the text row starts at y 70, and the icon starts at y 3
        // and is 66 pixels high.
        const QRect textRect(r.left() + 2, r.bottom() - fm.height(), r.width() - 4, fm.height());
        const QRect iconRect(r.left() + 2, r.top() + 2, r.width() - 4, textRect.top() - r.top() - 3);
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        icon.paint(painter, iconRect, Qt::AlignCenter);
        painter->setFont(font);
        painter->setPen(selected ? colours.selectedText : colours.text);
        painter->drawText(textRect, Qt::AlignCenter,
                          fm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, textRect.width()));
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // The size comes from each item's SizeHintRole, which AddItem and InitColors set to
        // m_itemSize.
        return index.data(Qt::SizeHintRole).toSize();
    }
};

TTabThumb1::TTabThumb1(core::TGlobals& g, uikit::Prompter& prompter, QWidget* parent)
    : QWidget(parent)
    , m_g(g)
    , m_prompter(prompter)
{
    setObjectName("TabThumb1");
    setWindowTitle("Thumbnails");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ImagList1 = new QListWidget(this);
    ImagList1->setObjectName("ImagList1");
    ImagList1->setViewMode(QListView::IconMode);
    ImagList1->setMovement(QListView::Static);
    ImagList1->setResizeMode(QListView::Adjust);
    ImagList1->setWrapping(true);
    ImagList1->setUniformItemSizes(true);
    ImagList1->setSelectionMode(QAbstractItemView::SingleSelection);
    ImagList1->setTextElideMode(Qt::ElideMiddle);
    ImagList1->installEventFilter(this);
    m_delegate = new ThumbDelegate(ImagList1);
    ImagList1->setItemDelegate(m_delegate);
    layout->addWidget(ImagList1);
    // The label is a child of the viewport, so it sits over the list area. browseEnded shows it
    // only when a run that was not stopped by the user added no items.
    EmptyLabel = new QLabel("No Images found.", ImagList1->viewport());
    EmptyLabel->setObjectName("EmptyLabel");
    EmptyLabel->move(12, 12);
    EmptyLabel->hide();

    connect(ImagList1, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { ImagList1SelectItem(item); });
    connect(ImagList1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        ImagList1SelectItem(item);
        if (item && m_host.openFile && !m_g.CurrentFile.isEmpty())
            m_host.openFile(m_g.CurrentFile);
    });
    connect(&m_engine, &imaging::thumbs::ThumbnailEngine::thumbnailReady, this, &TTabThumb1::thumbnailReady);
    connect(&m_engine, &imaging::thumbs::ThumbnailEngine::finished, this, &TTabThumb1::browseEnded);
    InitColors();
}

// Restores the busy cursor that setLoading pushed, because override cursors stay on the
// application after this widget is gone. The engine is stopped and waited for before the members
// it works with are destroyed.
TTabThumb1::~TTabThumb1()
{
    if (m_loading)
        QApplication::restoreOverrideCursor();
    m_engine.stop();
    m_engine.waitForIdle();
}

void TTabThumb1::attachCommands(QObject* mainWindow)
{
    // ThumbBtn's own icon is kept so that setLoading can put it back after showing the stop icon.
    m_thumbButton = mainWindow->findChild<QAction*>("ThumbBtn");
    if (m_thumbButton)
        m_thumbIcon = m_thumbButton->icon();
}

void TTabThumb1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Colours and sizes are applied again on each show, so changed options take effect.
    InitColors();
}

void TTabThumb1::InitColors()
{
    const QPalette pal = QApplication::palette();
    auto css = [&](core::TColor c) { return core::resolveColor(c, pal).name(); };
    // The item size comes from the centimetre options. If either side is under 8 pixels, 88 by 88
    // is used instead.
    m_itemSize = thumbnailItemSize(m_g.ThumbnailHeightCm, m_g.ThumbnailWidthCm);
    if (m_itemSize.width() < 8 || m_itemSize.height() < 8) // options not read yet
        m_itemSize = QSize(88, 88);
    const int textHeight = ImagList1->fontMetrics().height() + 2;
    // Each change lays the whole list out again: only real changes are made.
    if (ImagList1->gridSize() != m_itemSize + QSize(4, 4))
        ImagList1->setGridSize(m_itemSize + QSize(4, 4));
    // The icon is 4 pixels narrower than the item and loses the text line plus 4 in height, but is
    // never under 8 pixels high. For example, an 88 by 88 item with an 18-pixel text line gets an
    // 84 by 66 icon.
    const QSize iconSize(m_itemSize.width() - 4, qMax(8, m_itemSize.height() - textHeight - 4));
    if (ImagList1->iconSize() != iconSize)
        ImagList1->setIconSize(iconSize);
    // Items already in the list are resized when the options change.
    for (int i = 0; i < ImagList1->count(); ++i)
        if (ImagList1->item(i)->sizeHint() != m_itemSize)
            ImagList1->item(i)->setSizeHint(m_itemSize);
    // Setting a style sheet polishes the widget again even when nothing changed, which held
    // the window up at the start of every browse.
    auto restyle = [](QWidget* widget, const QString& sheet) {
        if (widget->styleSheet() != sheet)
            widget->setStyleSheet(sheet);
    };
    restyle(ImagList1, QString("QListWidget { background: %1; }").arg(css(m_g.PictureBackgroundColor)));
    // The delegate's colours are plain fields, so the viewport is repainted to show them.
    m_delegate->colours = {core::resolveColor(m_g.ThumbnailColor, pal), core::resolveColor(m_g.ThumbnailTextColor, pal),
                           core::resolveColor(m_g.ThumbnailSelectedColor, pal),
                           core::resolveColor(m_g.ThumbnailSelectedTextColor, pal)};
    m_delegate->bold = m_g.UseBoldText;
    ImagList1->viewport()->update();
    restyle(EmptyLabel, QString("QLabel { color: %1; }").arg(css(m_g.ThumbnailColor)));
}

void TTabThumb1::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    // When the tab sits in an MDI subwindow, that frame's title changes as well.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->setWindowTitle(caption);
}

void TTabThumb1::setLoading(bool on)
{
    // The guard keeps each setOverrideCursor paired with one restore. Two pushes would leave a
    // busy cursor behind after a single restore.
    if (m_loading == on)
        return;
    m_loading = on;
    if (on)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
    if (m_thumbButton)
        m_thumbButton->setIcon(on ? style()->standardIcon(QStyle::SP_BrowserStop) : m_thumbIcon);
    if (m_host.loadingChanged)
        m_host.loadingChanged(on);
}

void TTabThumb1::clearForRun()
{
    // A run still going gives way quietly: its end is not reported.
    m_run = -1;
    m_engine.stop();
    ImagList1->clear();
    EmptyLabel->hide();
    // The counter chain starts again for the new run.
    m_previousPath.clear();
    m_previousCounter = 0;
    m_userStopped = false;
    InitColors();
}

void TTabThumb1::LoadThumbnails(const QString& folder)
{
    clearForRun();
    setCaption("Browsing: " + folder);

    const QString pattern = m_host.filterPattern ? m_host.filterPattern() : QString();
    QStringList files;
    QString error;
    // When the folder cannot be listed, no run starts. The loading state is cleared, the error is
    // shown, and browseFinished reports false.
    if (!browseOrder(folder, pattern, &files, &error)) {
        m_g.FolderChanged = false;
        setLoading(false);
        m_prompter.inform(this, uikit::kAppTitle, "Error Browsing " + folder + ".\n" + error);
        Q_EMIT browseFinished(false);
        return;
    }
    // Must be set before the run starts, so that thumbnailReady treats its items as folder files.
    m_albumRun = false;
    startRun(files);
}

void TTabThumb1::startRun(const QStringList& files)
{
    imaging::thumbs::ThumbOptions options;
    // The engine is asked for the larger side of the item, so 88 by 120 gives 120.
    options.size = qMax(m_itemSize.width(), m_itemSize.height());
    options.bitsPerPixel = m_g.ThumbnailBitsPerPixel;
    setLoading(true);
    m_run = m_engine.start(files, options, m_cache);
}

void TTabThumb1::LoadAlbum(const QList<QPair<QString, QString>>& pictures)
{
    clearForRun();
    setCaption("Thumbnails");
    QStringList files;
    m_albumNames.clear();
    // The names are kept in the same order as the files. thumbnailReady looks them up by index,
    // and any missing name comes back empty, in which case AddItem uses the file name.
    for (const auto& [path, name] : pictures) {
        files << path;
        m_albumNames << name;
    }
    m_albumRun = true;
    startRun(files);
}

void TTabThumb1::stopBrowsing()
{
    if (!m_loading)
        return;
    // m_userStopped lets browseEnded tell a user's stop from the quiet stop in clearForRun. It
    // must be set before stop(), because the run's end is reported during that call.
    m_userStopped = true;
    m_engine.stop(); // ends the run at once: its `finished` arrives before this returns
}

void TTabThumb1::thumbnailReady(int run, int index, const QString& path, const QImage& image, const QString&)
{
    if (run != m_run)
        return;
    // A picture that loaded is added whether it comes from a folder or an album. Album items carry
    // the album's name for the picture.
    const QString text = m_albumRun ? m_albumNames.value(index) : QString();
    if (!image.isNull()) {
        AddItem(image, path, nextThumbCounter(m_previousPath, m_previousCounter, path), text);
        return;
    }
    if (m_albumRun) {
        // An album keeps its place for a picture that is gone; one that cannot be read is passed over.
        if (!QFileInfo::exists(path)) {
            const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
            AddItem(icon.pixmap(ImagList1->iconSize()).toImage(), path,
                    nextThumbCounter(m_previousPath, m_previousCounter, path), text);
            // The last item is the one AddItem just appended.
            ImagList1->item(ImagList1->count() - 1)->setToolTip(path + "\nFile not found");
        }
        return;
    }
    // A video or sound file has no picture to show but still opens from here.
    const core::FileClass kind = core::ClassifyExtension(core::upperExtension(path));
    // In a folder browse, a file with no picture is kept only if its upper-case extension classes
    // it as media. Video gets a play icon and sound gets a volume icon.
    if (kind.IsMedia) {
        const QIcon icon = style()->standardIcon(kind.IsVideo ? QStyle::SP_MediaPlay : QStyle::SP_MediaVolume);
        AddItem(icon.pixmap(ImagList1->iconSize()).toImage(), path,
                nextThumbCounter(m_previousPath, m_previousCounter, path));
    }
    // Anything else that cannot be read is passed over.
}

// Creates one list item carrying its path, counter, size and tooltip. An empty text falls back to
// the file name.
void TTabThumb1::AddItem(const QImage& bitmap, const QString& path, int counter, const QString& text)
{
    auto* item =
        new QListWidgetItem(QIcon(QPixmap::fromImage(bitmap)), text.isEmpty() ? QFileInfo(path).fileName() : text);
    item->setData(kPathRole, path);
    item->setData(kCounterRole, counter);
    item->setSizeHint(m_itemSize);
    item->setToolTip(path);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    ImagList1->addItem(item);
    // Scrolling lays out the whole list; when thumbnails arrive in a burst, once is enough.
    if (!m_scrollPending) {
        m_scrollPending = true;
        QTimer::singleShot(0, this, [this] {
            m_scrollPending = false;
            if (ImagList1->count() > 0)
                ImagList1->scrollToItem(ImagList1->item(ImagList1->count() - 1));
        });
    }
    // Kept so that the next nextThumbCounter call can work from this item.
    m_previousPath = path;
    m_previousCounter = counter;
}

// Handles the end of a run. FolderChanged ends up true after an album run and false after a folder
// browse. The run counts as aborted only if it was stopped and the user asked for the stop. An
// empty list after a run that was not aborted shows the label, and browseFinished carries the
// aborted flag.
void TTabThumb1::browseEnded(int run, bool stopped)
{
    if (run != m_run)
        return;
    setLoading(false);
    // After an album the folder's own thumbnails are to be made again on the next visit.
    m_g.FolderChanged = m_albumRun;
    m_albumRun = false;
    InitColors();
    const bool aborted = stopped && m_userStopped;
    if (aborted)
        m_prompter.inform(this, uikit::kAppTitle, "Browsing aborted by the User.");
    else if (ImagList1->count() == 0)
        EmptyLabel->show();
    Q_EMIT browseFinished(aborted);
}

void TTabThumb1::ImagList1SelectItem(QListWidgetItem* item)
{
    if (!item)
        return;
    const QString path = item->data(kPathRole).toString();
    // An item with no stored path leaves CurrentFile unchanged and just hands focus back to the
    // list.
    if (path.isEmpty()) {
        ImagList1->setFocus();
        return;
    }
    m_g.CurrentFile = path;
}

bool TTabThumb1::eventFilter(QObject* watched, QEvent* event)
{
    // Escape in the list stops a run that is loading and is consumed. At other times it goes on to
    // the normal handling.
    if (watched == ImagList1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && m_loading) {
        stopBrowsing();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace media
