#include "LessonClassEditFormUnit.h"

#include "CurriculumListPanel.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpUtilUnit.h"

#include <QGridLayout>


TLessonClassEditForm::TLessonClassEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("LessonClassEditForm"));
    Table->SetTableName(QStringLiteral("eventtools"));
    Table->KeyField = QStringLiteral("typeid");
    auto *grid = new QGridLayout(ClientPanel);
    edtTypeName = xp::curriculumRecordText(this, grid, 0, "edtTypeName", QStringLiteral("Наименование"), QStringLiteral("typename"), 0);
    edtAlias = xp::curriculumRecordText(this, grid, 1, "edtAlias", QStringLiteral("Сокращение"), QStringLiteral("alias"), 0);
    grid->setRowStretch(2, 1);
    FinishCreate();
}

void TLessonClassEditForm::SaveButtonClick()
{
    Accepted = true;
    TxpEditForm::SaveButtonClick();
}
