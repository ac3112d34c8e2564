/*
 * Lists the rooms whose ids are not in a given comma text and, with the box ticked, keeps only
 * those that share a type with one of the given rooms. GetSQL reads ExcludedRooms and the box
 * whenever it builds the statement, so the ids have to be set before the list is loaded. A click
 * on the box just reloads through Refresh, which leaves GetSQL as the one place where the filter
 * is decided.
 */
#include "xpLookupFormRoomsUnit.h"

#include "DBGridEh.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QStringList>
#include <QWidget>

namespace {

// The excluded ids as integers only; "0" when there is none.
QString excludedIds(const QString &Csv)
{
    // For "7, x,12" the result is "7,12": blanks are trimmed and the item that is no number is
    // dropped. The "0" for an empty result keeps the "in (...)" lists valid SQL.
    QStringList out;
    for (const QString &part : Csv.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 v = part.trimmed().toLongLong(&ok);
        if (ok)
            out << QString::number(v);
    }
    return out.isEmpty() ? QStringLiteral("0") : out.join(QLatin1Char(','));
}

} // namespace

TxpLookupFormRooms::TxpLookupFormRooms(QObject *Owner) : TxpLookupForm(Owner)
{
    setObjectName(QStringLiteral("xpLookupFormRooms"));
    auto *panel = new QWidget(DataGrid ? DataGrid->parentWidget() : nullptr);
    panel->setObjectName(QStringLiteral("PanelTypeRooms"));
    auto *row = new QHBoxLayout(panel);
    CheckBoxTypeRooms = new QCheckBox(QStringLiteral("По типам ауд."), panel);
    CheckBoxTypeRooms->setObjectName(QStringLiteral("CheckBoxTypeRooms"));
    row->addWidget(CheckBoxTypeRooms);
    row->addStretch(1);
    // Under the grid, in the grid's own layout.
    if (DataGrid && DataGrid->parentWidget())
        if (auto *box = qobject_cast<QBoxLayout *>(DataGrid->parentWidget()->layout())) {
            // If the grid is not found in the layout, the panel goes to the end.
            const int at = box->indexOf(DataGrid);
            box->insertWidget(at >= 0 ? at + 1 : box->count(), panel);
        }
    connect(CheckBoxTypeRooms, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("CheckBoxTypeRoomsClick"), [this] { CheckBoxTypeRoomsClick(); }); });
}

void TxpLookupFormRooms::GetSQL(QString &SQL)
{
    const QString ids = excludedIds(ExcludedRooms);
    SQL = QStringLiteral("select rid, short_name from rooms where rid not in (") + ids + QLatin1Char(')');
    // The same ids serve twice: once to leave the rooms out, once to look up their types.
    if (CheckBoxTypeRooms && CheckBoxTypeRooms->isChecked())
        SQL += QStringLiteral(" and type in (select type from rooms where rid in (") + ids + QStringLiteral("))");
}

void TxpLookupFormRooms::TranslateColumnTitle(QObject *Sender, TColumnEh *Column)
{
    TxpLookupForm::TranslateColumnTitle(Sender, Column);
    if (Column && Column->FieldName().compare(QLatin1String("short_name"), Qt::CaseInsensitive) == 0)
        Column->SetTitle(QStringLiteral("Аудитория"));
}

void TxpLookupFormRooms::CheckBoxTypeRoomsClick()
{
    Refresh();
}
