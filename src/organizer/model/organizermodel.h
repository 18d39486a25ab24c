#pragma once

#include "organizer/model/icontable.h"
#include "organizer/model/orgtree.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QSet>
#include <array>

namespace organizer {

// What the last LoadOrganizer found.
struct LoadReport
{
    bool listFileRead = false;    // "Organizer.Ini" could be read
    bool listFileEmpty = true;    // it held no list: the tab starts a new list
    bool detailsFileRead = false; // "OrganizerD.Ini" could be read
    // Details lines whose list did not stand under their Kind's root: put into a list of that
    // name under another root, or into one made again under their Kind's root.
    int relocated = 0;
};

// The organizer's albums and play lists: three fixed roots, their lists, the lists' file
// entries. It is the item model the organizer tab's tree shows, and it reads and writes the
// two files "Organizer.Ini" and "OrganizerD.Ini" of the program folder.
class OrganizerModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    static constexpr const char* kListFile = "Organizer.Ini";
    static constexpr const char* kDetailsFile = "OrganizerD.Ini";
    static constexpr const char* kNodeMime = "application/x-lumora-organizer-node";

    explicit OrganizerModel(QString programFolder = {}, QObject* parent = nullptr);
    ~OrganizerModel() override;

    void setProgramFolder(const QString& folder) { m_folder = folder; }
    QString listFilePath() const;
    QString detailsFilePath() const;

    // Rebuilds the tree from both files; true only when both were read to their end.
    bool LoadOrganizer();
    const LoadReport& lastLoad() const { return m_report; }
    // Writes both files from the tree. False (the files and the modified flag as they were,
    // lastError() naming the file and the reason) when either cannot be written.
    bool SaveOrganizer();
    QString lastError() const { return m_error; }

    bool isModified() const { return m_modified; }
    void setModified(bool on);

    // The position in display order (0 for the first root) of the first node named `name`
    // under a parent whose text (cut before " - " for entries) is `parentName`; -1 for none.
    int FindNode(const QString& name, const QString& parentName) const;
    QModelIndex indexAtPosition(int position) const;
    int IconIndexFor(const QString& path) { return m_icons.IconIndexFor(path); }
    const IconTable& icons() const { return m_icons; }
    // Pictures 0 to 2, one per kind; the form gives them.
    void setStandardIcons(const std::array<QIcon, kRootCount>& icons) { m_standard = icons; }
    QIcon pictureIcon(int index) const;

    // Read-only walk: root(i)->children are the lists, their children the entries.
    const OrgNode* root(int i) const { return m_root.children.at(size_t(i)).get(); }
    const OrgNode* nodeAt(const QModelIndex& index) const;
    QModelIndex indexOf(const OrgNode* node) const;
    QModelIndex rootIndex(int i) const { return index(i, 0); }

    // --- Changes; each sets the modified flag.
    // A new list as the last child of its Kind's root.
    QModelIndex addList(const TORRec& rec, int picture);
    // New name, icon path and description for a list; its Kind stays.
    void updateList(const QModelIndex& list, const QString& name, const QString& iconPath, const QString& description,
                    int picture);
    // A file entry as the last child of `list`.
    QModelIndex addEntry(const QModelIndex& list, const TORRec& rec, int picture, bool fresh = true);
    void updateEntry(const QModelIndex& entry, const QString& name, const QString& description);
    // Removes a list or an entry with what it holds; roots stay. False when nothing was removed.
    bool removeNode(const QModelIndex& index);
    // Moves a list or an entry one place up (-1) or down (+1) among its siblings; false at the end.
    bool moveSibling(const QModelIndex& index, int delta);
    // Moves a list or an entry under `newParent` before `row` (-1: at the end). Lists stay
    // under their root; entries go to lists whose kind may hold their file.
    bool moveNode(const QModelIndex& node, const QModelIndex& newParent, int row);
    // A list of this name (a to z folded) under root `root`, other than `except`.
    QModelIndex findList(int root, const QString& name, const QModelIndex& except = {}) const;

    // Entries whose file is gone show greyed with "File not found".
    void setMissingPaths(const QSet<QString>& missing);
    QStringList entryPaths() const;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

Q_SIGNALS:
    void modifiedChanged(bool modified);

private:
    OrgNode* node(const QModelIndex& index) const;
    void clearTree();
    OrgNode* appendChild(OrgNode* parent, std::unique_ptr<OrgNode> child);
    bool mayHold(const OrgNode* list, const OrgNode* entry) const;
    const OrgNode* decodeDrag(const QMimeData* data) const;
    int positionOf(const OrgNode* node) const;

    QString m_folder;
    OrgNode m_root;
    IconTable m_icons;
    std::array<QIcon, kRootCount> m_standard;
    LoadReport m_report;
    QString m_error;
    bool m_modified = false;
};

// The kind rule: a photo album ("A") holds pictures, play lists hold media files.
bool kindAccepts(const QString& kind, const QString& path);

// Why a list name, or a field, cannot be stored; empty when it can.
QString listNameProblem(const QString& name);
QString fieldProblem(const QString& label, const QString& text);

} // namespace organizer
