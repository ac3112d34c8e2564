/*
 * Adds an edit button to the table frame; its click calls ChangeRow and, if that reports a change,
 * RefreshEditedRow. Both raise until a subclass overrides them.
 */
#include "perstabeditframeunit.h"

#include "AdvGlowButton.h"

#include <QHBoxLayout>

TPersonalEditFrame::TPersonalEditFrame(QWidget *Owner) : TPersonalTableFrame(Owner)
{
    AddRow->setText(QStringLiteral("Добавить"));
    DeleteRow->setText(QStringLiteral("Удалить"));
    EditRow = new TAdvGlowButton(Panel2);
    EditRow->setObjectName(QStringLiteral("EditRow"));
    EditRow->setText(QStringLiteral("Изменить"));
    EditRow->setAutoDefault(false);
    // Position 2 is after AddRow and DeleteRow and before the stretch that buildUi adds last.
    if (auto *buttons = qobject_cast<QHBoxLayout *>(Panel2->layout()))
        buttons->insertWidget(2, EditRow);
    bindButton(EditRow, QStringLiteral("EditRowClick"), [this] { EditRowClick(); });
}

TPersonalEditFrame::~TPersonalEditFrame() = default;

bool TPersonalEditFrame::ChangeRow()
{
    NotImplemented("ChangeRow");
}

void TPersonalEditFrame::RefreshEditedRow()
{
    NotImplemented("RefreshEditedRow");
}

void TPersonalEditFrame::EditRowClick()
{
    if (ChangeRow())
        RefreshEditedRow();
}
