/*
 * Shows two lists of places a graduate can be sent to and turns the chosen rows into text ready
 * for an SQL statement. Data goes from the caller's BranchKey and RegionKey through ListSQL into
 * the rows, and from the selected rows back out through BranchSQL and RegionSQL. The caller sets
 * the keys first, as Prepare uses them to let a stored archived entry into its list.
 * RestoreSelection comes after Prepare, because it looks for the keys among the filled rows. A row
 * keeps its key under Qt::UserRole, and 0 there stands for "нет".
 */
#include "xpDistSelectionFormUnit.h"

#include "ModuleSql.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// A missing item gives 0, the same key as "нет", so both read as NULL further on.
qint64 distKey(const QListWidgetItem *Item)
{
    return Item ? Item->data(Qt::UserRole).toLongLong() : 0;
}

void distSelect(QListWidget *List, const QVariant &Key)
{
    // The old selection goes first, so a null key or a key with no row leaves the list without a
    // choice, not with the previous one.
    List->setCurrentRow(-1);
    List->clearSelection();
    if (Key.isNull() || !Key.isValid())
        return;
    for (int i = 0; i < List->count(); ++i)
        if (distKey(List->item(i)) == Key.toLongLong()) {
            List->setCurrentRow(i);
            return;
        }
}

} // namespace

TxpDistSelectionForm::TxpDistSelectionForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("xpDistSelectionForm"));
    setWindowTitle(QStringLiteral("Распределение"));
    auto *g = new QGridLayout(this);
    lblRegion = new QLabel(this);
    lblRegion->setObjectName(QStringLiteral("lblRegion"));
    lblBranch = new QLabel(this);
    lblBranch->setObjectName(QStringLiteral("lblBranch"));
    Region = new QListWidget(this);
    Region->setObjectName(QStringLiteral("Region"));
    Branch = new QListWidget(this);
    Branch->setObjectName(QStringLiteral("Branch"));
    g->addWidget(lblRegion, 0, 0);
    g->addWidget(lblBranch, 0, 1);
    g->addWidget(Region, 1, 0);
    g->addWidget(Branch, 1, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    g->addWidget(buttons, 2, 0, 1, 2);
    resize(560, 360);
    BranchKey = QVariant();
    RegionKey = QVariant();
}

TxpDistSelectionForm::~TxpDistSelectionForm() = default;

QString TxpDistSelectionForm::ListSQL(const QString &Table, const QString &KeyColumn, const QString &TextColumn,
                                      const QVariant &Preset)
{
    const QString crlf = QStringLiteral("\r\n");
    // The key passes through a number, so only digits and a sign can reach the query text. A null
    // preset becomes 0, and the archived half then matches only an archived row with key 0.
    const QString preset = Preset.isNull() || !Preset.isValid() ? QStringLiteral("0") : QString::number(Preset.toLongLong());
    const QString columns = KeyColumn + QStringLiteral(" as Key, COALESCE(") + TextColumn + QStringLiteral(",'') as Data, branch_order");
    // With preset 7 the second half reads "archived AND key column = 7", so an entry archived
    // after it was stored can still be shown. The outer SELECT sorts both halves together, and
    // branch_order is in the inner columns for that sort only.
    return QStringLiteral(" SELECT Key, DATA FROM (") + QStringLiteral("(SELECT ") + crlf + columns + crlf + QStringLiteral("FROM ")
           + Table + crlf + QStringLiteral(" WHERE not archived ") + crlf + QStringLiteral(") ") + QStringLiteral("UNION (SELECT ")
           + crlf + columns + crlf + QStringLiteral("FROM ") + Table + crlf + QStringLiteral(" WHERE archived AND ") + KeyColumn
           + QStringLiteral(" = ") + preset + crlf + QStringLiteral(") ") + QStringLiteral(") a ORDER BY branch_order,Data; ");
}

void TxpDistSelectionForm::FillListFromTable(QListWidget *List, const QString &Table, const QString &KeyColumn,
                                             const QString &TextColumn, bool AddNone, const QVariant &Preset)
{
    List->clear();
    const auto add = [List](const QString &Text, qint64 Key) {
        auto *item = new QListWidgetItem(Text, List);
        item->setData(Qt::UserRole, Key);
    };
    // Added outside the query, so the sort order can't move it from the top.
    if (AddNone)
        add(QStringLiteral("нет"), 0);
    // A null query result ends the loop at once and leaves the list with "нет" at most.
    for (std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(ListSQL(Table, KeyColumn, TextColumn, Preset));
         q && !q->Eof(); q->Next())
        add(xp::fieldText(*q, "data"), xp::fieldInt(*q, "key"));
}

void TxpDistSelectionForm::Prepare()
{
    lblRegion->setText(QStringLiteral("Распределение"));
    lblBranch->setText(QStringLiteral("в виды и рода войск"));
    FillListFromTable(Branch, QStringLiteral("cmilitarybranches"), QStringLiteral("cmilitarybranches"), QStringLiteral("name"),
                      true, BranchKey);
    FillListFromTable(Region, QStringLiteral("cmilitaryregion"), QStringLiteral("cmilitaryregion"), QStringLiteral("name"), true,
                      RegionKey);
}

void TxpDistSelectionForm::RestoreSelection()
{
    distSelect(Branch, BranchKey);
    distSelect(Region, RegionKey);
}

QString TxpDistSelectionForm::GetComboKeySQL(const QListWidget *List)
{
    const QList<QListWidgetItem *> chosen = List->selectedItems();
    // Key 12 gives "12"; no selection and "нет" both give "NULL".
    const qint64 key = chosen.isEmpty() ? 0 : distKey(chosen.first());
    return key == 0 ? QStringLiteral("NULL") : QString::number(key);
}

// A list's focus makes a row current without choosing it: only a selected
// row is a choice.
QString TxpDistSelectionForm::BranchSQL() const
{
    // GetComboKeySQL alone would answer "NULL" for an untouched list too; the check keeps "nothing
    // chosen" apart from "нет".
    return Branch->selectedItems().isEmpty() ? QString() : GetComboKeySQL(Branch);
}

QString TxpDistSelectionForm::RegionSQL() const
{
    return Region->selectedItems().isEmpty() ? QString() : GetComboKeySQL(Region);
}
