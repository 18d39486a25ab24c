#pragma once

#include "core/globals.h"
#include "core/tabports.h"
#include "media/model/findintext.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QTextDocument;
class QTextEdit;

namespace uikit {
class GradientPanel;
class Prompter;
} // namespace uikit

namespace media {

namespace web {
class WebView;
}
class TFindText1;
// The tab's handler FindInText hides the class's name inside the tab.
using TextSearch = FindInText;

// "Text / Documents": plain and rich text in a read-only text view (RichEdit1), web pages, PDF
// and other web documents in a browser view (WebBrowser1, made at the first web document), a
// toggle between a page and its text, a history list that is also an address field, web
// navigation and a text search with the find window TFindText1.
class TTabDocument1 : public QWidget, public core::DocumentTabPort, public core::CommandProvider
{
    Q_OBJECT
public:
    // What the tab needs from the main window.
    struct Host
    {
        std::function<bool(const QString&)> openFile; // the main window's open routine
        std::function<void(const QString&)> showHelp;
        std::function<int()> activeTab;
        std::function<void(const QString&)> statusNote; // status bar panel 3
    };

    TTabDocument1(core::TGlobals& g, uikit::Prompter& prompter, QWidget* parent = nullptr);
    ~TTabDocument1() override;

    void setHost(Host host) { m_host = std::move(host); }
    void setFindDialog(TFindText1* dialog);
    // Opens a file the browser does not show in the desktop's program (the button of the page
    // shown for it); tests put in their own.
    std::function<void(const QString& path)> openInDesktop;

    // core::DocumentTabPort
    void hideViews() override;
    bool showWebDocument(const QString& pathOrAddress, bool loadText, QString* error) override;
    bool showText(const QString& path, QString* error) override;
    // core::CommandProvider: the View menu's document items and, while this tab shows, the Edit
    // menu's Copy, Cut and Paste.
    void attachCommands(QObject* mainWindow) override;

    // Handlers, public so that the main window and tests can run them as the menus do.
    void Copy1Click();
    void Cut1Click();
    void Paste1Click();
    void TogglebetweenDocumentandSource1Click();
    void GoBack1Click();
    void WebPageNext1Click();
    void WebPageHome1Click();
    void WebSearch1Click();
    void TextSearch1Click();
    void TextFileFindNext1Click();
    void FindInText(qsizetype start, const QString& text);
    void CMBLISTKeyEnter();
    void CMBLISTDblClick();
    void THelpBtnClick();
    void InitColors();
    // Zoom of both views: steps up or down from the written size, 0 back to it.
    void zoomBy(int steps);
    void zoomReset();
    qreal zoomFactor() const;

    qsizetype SearchPosition() const { return m_find.SearchPosition; }
    // The text the search runs over: the text view's characters at their positions.
    QString searchText();

    QPushButton* TEditBtn = nullptr;
    QPushButton* TViewBtn = nullptr;
    QPushButton* THelpBtn = nullptr;
    QComboBox* CMBLIST = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    uikit::GradientPanel* Frame1 = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    web::WebView* WebBrowser1 = nullptr; // null until the first web document

Q_SIGNALS:
    // The text view got its text (also when a page's source arrives later).
    void textShown();
    // A load of the browser ended; `ok` false for an error page.
    void webLoadFinished(bool ok);
    // A navigation of the browser completed; `entry` is what the history list took.
    void navigated(const QString& entry);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void buildMenus();
    bool ensureBrowser(QString* error);
    void showOnly(QWidget* view);
    bool loadTextFile(const QString& path, QString* error);
    void setTextDocument(QTextDocument* document, bool rich, const QString& key);
    void showTextOfShownPage();
    void applyTextZoom();
    void webNavigated(const QUrl& url);
    void appendHistory(const QString& entry);
    QString askDownloadPath(const QString& suggested);
    bool isActiveTab() const;
    bool browserShown() const;

    core::TGlobals& m_g;
    uikit::Prompter& m_prompter;
    Host m_host;
    QPointer<TFindText1> m_findDialog;
    TextSearch m_find;
    QString m_searchText;
    bool m_searchTextValid = false;
    bool m_webDocument = false; // the document opened is shown by the browser
    QString m_textKey;          // what the text view holds: "file:" + path or "page:" + address
    bool m_richText = false;
    int m_zoomStep = 0;
    QTextDocument* m_document = nullptr; // the text view's document, ours
};

} // namespace media
