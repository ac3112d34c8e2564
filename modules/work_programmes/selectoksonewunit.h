#pragma once

// The modal picker of one entry of the specialty classifier (c_okso): one
// classifier version as a tree, opened on a given entry, searchable by code
// or title.

#include "xpFormUnit.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TSelectOKSONew : public TxpForm
{
    Q_OBJECT
public:
    explicit TSelectOKSONew(QObject *Owner = nullptr);

    static constexpr int MaxLevels = 8;

    // Item data roles of a node.
    enum TNodeRole { IdRole = Qt::UserRole + 1, DepthRole, LoadedRole };

    QComboBox *cbRasdel = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *SearchButton = nullptr;
    QPushButton *SelectButton = nullptr;
    QPushButton *CloseButton = nullptr;
    QTreeWidget *OKSOGrid = nullptr;

    // The version shown (1..4), 0 for none.
    int Version = 0;
    // path[0] is the preselected entry, the last its top entry.
    QList<int> Path;
    // Comma lists of matching ids per classifier level 1..8, each starting
    // with "0"; "0" alone means no filter at that level.
    QStringList SearchLists;

    void PreparePath(int Id);
    void LoadRootEntries();
    void LoadChildEntries(QTreeWidgetItem *Node);
    void SearchClassifier(int ForVersion, const QString &Text);

    void SelectButtonClick();
    void cbRasdelSelect(int Index);
    void SearchButtonClick();
    void OKSOGridExpanding(QTreeWidgetItem *Node);

    // The focused node's texts; empty without one.
    QString FocusedCode() const;
    QString FocusedTitle() const;
    QString FocusedQualification() const;
    int FocusedId() const;
    // The parent node's code and title joined by a blank, trimmed; empty
    // for a top node.
    QString FocusedGroupText() const;

private:
    void buildUi();
    void clearSearch();
    bool filtered(int Level) const;
    QTreeWidgetItem *addNode(QTreeWidgetItem *Parent, int Depth, int Id, const QString &Code, const QString &Title,
                             const QString &Qualification, int ChildCount);
    QTreeWidgetItem *m_focused = nullptr;
};

// The picker started at Id: on OK true with the chosen entry's key and title.
bool SelectOKSO(int &Id, QString &Title);
// As SelectOKSO, also with the code, the qualification and the parent
// group's code and title joined by a blank (empty for a top entry).
bool SelectOKSOWithGroup(QString &Code, QString &Title, QString &Qualification, QString &GroupText, int &Id);
