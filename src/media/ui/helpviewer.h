#pragma once

#include "core/globals.h"
#include "media/model/helptopics.h"

#include <QList>
#include <QWidget>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolBar;
class QToolButton;

namespace media {

namespace web {
class WebView;
}

// The help window: the program's help pages in a browser view of their own, with back, forward,
// home and an alphabetical list of topics. A top-level window over the main window (not a tab),
// made by the first help request and gone when closed; its bounds live in TGlobals.
class TMDIChild9 : public QWidget
{
    Q_OBJECT
public:
    TMDIChild9(core::TGlobals& g, QWidget* mainWindow);
    ~TMDIChild9() override;

    // The main window's ShowHelpTopic (home and the topic list go through it).
    std::function<void(const QString& page)> showHelpTopic;

    // Shows TGlobals::HelpTopicFile, found in the help folder ignoring case; only a page other
    // than the one on show is loaded, and the window comes to the front.
    void showTopic();
    // The topic panel shown or hidden; shown, the typing goes to CMBINDEX.
    void setTopicPanelVisible(bool visible);
    bool topicPanelVisible() const;

    void TBackBtnClick();
    void TFrwdBtnClick();
    void THomeBtnClick();
    void TFindBtnClick();
    // Typing in CMBINDEX; Enter; a double click on a title.
    void CMBINDEXChange(const QString& typed);
    void CMBINDEXEnter();
    void ListBox1DblClick(int row);
    void InitColors();

    // The file the view shows (empty before the first page loaded).
    QString shownFile() const;
    // Completed navigations, for tests and for the caption.
    int loadCount() const { return m_loads; }

    // The page the window last loaded or was led to by a link: a file path, or the address of
    // anything else. A new window starts with none.
    QString CurrentHelpPage;

    web::WebView* WebBrowser1 = nullptr;
    QLabel* EngineError = nullptr; // in the browser's place when the engine cannot be loaded
    QToolBar* ToolBar1 = nullptr;
    QToolButton* TBackBtn = nullptr;
    QToolButton* TFrwdBtn = nullptr;
    QToolButton* THomeBtn = nullptr;
    QToolButton* TFindBtn = nullptr;
    QFrame* Panel1 = nullptr;
    QComboBox* CMBINDEX = nullptr;
    QListWidget* ListBox1 = nullptr;
    QFrame* FindBar = nullptr;
    QLineEdit* FindText = nullptr;

Q_SIGNALS:
    // A page finished loading (ok false: it could not be shown).
    void pageLoaded(bool ok);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void buildTopicPanel();
    void buildFindBar();
    void placeOverlays();
    void navigated(const QUrl& url);
    void loadFile(const QString& path);
    QString missingPageFile(const QString& asked);
    void findNext();
    void zoomBy(int step);
    QString bmpPath(const QString& name) const;

    core::TGlobals& m_g;
    QList<HelpTopic> m_topics;
    int m_loads = 0;
    int m_zoomStep = 0;
    QPoint m_dragFrom; // the mouse in Panel1 when a drag began
    bool m_dragging = false;
    bool m_closed = false;
};

} // namespace media
