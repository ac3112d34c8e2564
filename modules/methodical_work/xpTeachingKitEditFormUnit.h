#pragma once

// A teacher's teaching kit of a discipline over a period, with its
// materials (title and author) in one grid, saved together with the kit.

#include "xpEditFormUnit.h"

#include <QStringList>

#include <memory>

class TAdvGlowButton;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TcxTreeListColumn;
class TqdmQuery;
class TxpTreeList;

class TxpTeachingKitEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpTeachingKitEditForm(QObject *Owner = nullptr);
    ~TxpTeachingKitEditForm() override;

    // --- components
    TcxDBTextEdit *edtKitName = nullptr;
    TcxDBLookupComboBox *edtTeacher = nullptr;
    TcxDBLookupComboBox *edtDiscipline = nullptr;
    TcxRxDBDateEdit *edtStartDate = nullptr;
    TcxRxDBDateEdit *edtEndDate = nullptr;
    TAdvGlowButton *btnAdd = nullptr;
    TAdvGlowButton *btnDelete = nullptr;
    TxpTreeList *Grid = nullptr;
    TcxTreeListColumn *IdColumn = nullptr;
    TcxTreeListColumn *StuffNameColumn = nullptr;
    TcxTreeListColumn *AuthorColumn = nullptr;
    std::unique_ptr<TqdmQuery> qryTeachers, qryDisciplines;

    void FormCreate() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    // The materials' statements for the kit: the deletion of the rows no
    // longer listed first, then an UPDATE per stored row and an INSERT per
    // new one.
    QStringList StuffStatements(qint64 Kit) const;

    // --- handlers
    void GridLoaded();
    void btnAddClick();
    void btnDeleteClick();

private:
    void buildUi();
};
