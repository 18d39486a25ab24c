#pragma once

#include <QWidget>

class QAbstractItemView;
class QFileSystemModel;
class QListView;
class QMenu;
class QModelIndex;
class QStackedWidget;
class QTreeView;

namespace shell {

// The file list of the browser pane: one folder's files and sub-folders over a
// QFileSystemModel, shown as large icons, small icons, a list or details, with hidden files
// and case-insensitive name filters.
class ShellFileList : public QWidget
{
    Q_OBJECT
public:
    enum class ViewStyle { LargeIcons, SmallIcons, List, Details };

    explicit ShellFileList(QWidget* parent = nullptr);

    void setFolder(const QString& folder);
    QString folder() const { return m_folder; }
    // Masks separated by ";"; empty shows everything.
    void setFilter(const QString& pattern);
    QString filter() const { return m_filter; }
    void setViewStyle(ViewStyle style);
    ViewStyle viewStyle() const { return m_style; }
    void setMultiSelect(bool on);
    void setGridLines(bool on);

    // Names of the entries now shown, in view order (for tests and callers that walk them).
    QStringList entryNames() const;
    // Selects the entry with this name as a click would; false when it is not shown.
    bool selectName(const QString& name);
    int selectedRow() const;
    // Selects the entry at `row` (selectedRow()'s numbering) as a click would; false when there is none.
    bool selectRow(int row);
    QString selectedPath() const;
    // Every selected entry (files and folders) as a full path, in view order.
    QStringList selectedPaths() const;
    QAbstractItemView* view() const;
    QFileSystemModel* model() const { return m_model; }

    // The right-click menu of both views: "Back" (Back2) and "Forward" (Forward2) through the
    // visited folders; the main window connects them.
    QMenu* AdvPopupMenu1 = nullptr;

Q_SIGNALS:
    void folderChanged(const QString& folder);
    void itemSelected(const QString& path);       // a new item was selected
    void currentItemChanged(const QString& path); // the current item moved
    void itemActivated(const QString& path);      // double click or Enter on a file
    void escapePressed();
    void directoryLoaded(const QString& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kMinNameWidth = 180;
    void connectView(QAbstractItemView* v);
    void fitNameColumn();
    void activate(const QModelIndex& index);
    QString pathOf(const QModelIndex& index) const;

    QFileSystemModel* m_model = nullptr;
    QStackedWidget* m_stack = nullptr;
    QListView* m_icons = nullptr;
    QTreeView* m_details = nullptr;
    QString m_folder;
    QString m_filter;
    ViewStyle m_style = ViewStyle::Details;
    bool m_keepCurrentInView = false; // an entry selected by name stays in view while the folder fills
};

} // namespace shell
