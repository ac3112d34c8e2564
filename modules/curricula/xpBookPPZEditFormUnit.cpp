#include "xpBookPPZEditFormUnit.h"

#include "CurriculumListPanel.h"
#include "ModuleContract.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"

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
    TxpEditForm::SaveData();
}

void registerBookPPZEditForm(xp::TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TxpBookPPZEditForm>(QStringLiteral("ppz_literature"));
}
