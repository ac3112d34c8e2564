/*
 * Edits one row of ppz_literature, showing the title read-only and leaving the note editable, and
 * registers the form for that table. Confirming runs the base save and, for an existing row left
 * unedited, one more update, both within a single transaction.
 */
#include "xpBookPPZEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "CurriculumListPanel.h"
#include "Format.h"
#include "ModuleContract.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "VarUtils.h"
#include "xpDataModuleUnit.h"

#include <QGridLayout>

TxpBookPPZEditForm::TxpBookPPZEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpBookPPZEditForm"));
    Table->SetTableName(QStringLiteral("ppz_literature"));
    Table->KeyField = QStringLiteral("id");
    auto *grid = new QGridLayout(ClientPanel);
    cxTextEdit1 = xp::curriculumRecordText(this, grid, 0, "cxTextEdit1", QStringLiteral("Название книги"),
                                           QStringLiteral("title"), 0);
    cxTextEdit1->SetReadOnly(true);
    cxTextEdit2 = xp::curriculumRecordText(this, grid, 1, "cxTextEdit2", QStringLiteral("Комментарий"),
                                           QStringLiteral("note"), 0);
    grid->setRowStretch(2, 1);
    setMinimumSize(350, 200);
    FinishCreate();
}

void TxpBookPPZEditForm::SaveData()
{
    Accepted = true;
    // Taken before the base save, which may change the table's modified state.
    const bool edited = Table->Active() && Table->Modified();
    // A new record gets key 0 and so skips the extra update below; the base save handles its row.
    const qint64 key = IsNewRecord() ? 0 : xp::varToInt64(ID);
    // The record and what its save writes after it: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        TxpEditForm::SaveData();
        // The table sends changed fields only; confirming writes the row all the same.
        if (!edited && key > 0)
            dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE ppz_literature SET note = note WHERE id = %d"), {key}));
    });
}

void registerBookPPZEditForm(xp::TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TxpBookPPZEditForm>(QStringLiteral("ppz_literature"));
}
