#pragma once

// Where the chosen graduates are distributed: a military district and a
// branch of the armed forces. It stores nothing; the caller writes the keys.

#include <QDialog>
#include <QVariant>

class QLabel;
class QListWidget;

class TxpDistSelectionForm : public QDialog
{
    Q_OBJECT
    // The chosen keys as SQL values ("NULL" for "нет"); empty when the list
    // has no selection.
    Q_PROPERTY(QString BranchSQL READ BranchSQL)
    Q_PROPERTY(QString RegionSQL READ RegionSQL)
public:
    explicit TxpDistSelectionForm(QWidget *Parent = nullptr);
    ~TxpDistSelectionForm() override;

    // The stored choice to preselect; Null for none.
    QVariant BranchKey;
    QVariant RegionKey;

    QLabel *lblRegion = nullptr;
    QLabel *lblBranch = nullptr;
    QListWidget *Region = nullptr;
    QListWidget *Branch = nullptr;

    // The list's items: "нет" (key 0) first when asked, then the entries
    // not archived and the archived one of the preset key, in their order.
    static void FillListFromTable(QListWidget *List, const QString &Table, const QString &KeyColumn,
                                  const QString &TextColumn, bool AddNone, const QVariant &Preset);
    // The query of the list; the table and columns come from code.
    static QString ListSQL(const QString &Table, const QString &KeyColumn, const QString &TextColumn,
                           const QVariant &Preset);
    // The selected key as decimal text; "NULL" for none or for "нет".
    static QString GetComboKeySQL(const QListWidget *List);

    QString BranchSQL() const;
    QString RegionSQL() const;

public slots:
    void Prepare();
    void RestoreSelection();
};
