/*
 * Builds the columns and buttons of the admission plan trees and turns periods and access rights
 * into simple values for their forms.
 */
#include "ReceivePlanTree.h"

#include "AdvGlowButton.h"
#include "xpFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QHBoxLayout>

namespace receive_plan {

TcxTreeListColumn *AddColumn(TcxTreeList *Grid, TcxTreeListBand *Band, const char *Name, const QString &Caption,
                             const char *Type, int Width)
{
    TcxTreeListColumn *c = Grid->CreateColumn(Band);
    c->setName(QString::fromLatin1(Name));
    c->Caption()->setText(Caption);
    c->DataBinding()->setValueType(QString::fromLatin1(Type));
    // Set per column, so the tree shows its cells without letting them be edited in place.
    c->Properties()->setReadOnly(true);
    c->setWidth(Width);
    return c;
}

TAdvGlowButton *AddButton(QWidget *Owner, QHBoxLayout *Row, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Owner);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    // Without this, Enter in a dialog could press the button that has the focus.
    b->setAutoDefault(false);
    Row->addWidget(b);
    return b;
}

QString PeriodText(const QDateTime &Start, const QDateTime &End)
{
    // Only dates are shown. An invalid date gives an empty side, with the separator still there.
    return Start.date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
           + End.date().toString(QStringLiteral("dd.MM.yyyy"));
}

bool ReadOnlyByAccess(const TxpForm &Form)
{
    return AccessObjecLocal(Form.GetAccessGroup(), Form.GetAccessSection())
               .compare(QStringLiteral("Чтение"), Qt::CaseInsensitive)
           == 0;
}

} // namespace receive_plan
