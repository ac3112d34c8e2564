/*
 * Shows the institution's name in six grammatical cases and writes the five oblique ones to the
 * options table. Showing the form fills the grid through LoadCases; OK sends the text of
 * SaveCasesSql and sets mrOk, while cancelling writes nothing. Grid rows and option names are tied
 * by number: row 1 has suffix 1, up to row 5, and row 0 has none. The query's order and the save
 * loop must keep to that numbering.
 */
#include "FlexEditFormUnit.h"

#include "Format.h"
#include "ModuleSql.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFlexEditForm::TFlexEditForm(QObject *Owner, const QString &Key) : TxpForm(Owner, TDeferredCreate{}), KeyBase(Key)
{
    setObjectName(QStringLiteral("FlexEditForm"));
    setWindowTitle(QStringLiteral("Полное наименование образовательной организации"));
    auto *root = new QVBoxLayout(ClientArea());
    FlexGrid = new QTableWidget(6, 2, ClientArea());
    FlexGrid->setObjectName(QStringLiteral("FlexGrid"));
    // One fixed column and one fixed row: the case names and the header.
    FlexGrid->verticalHeader()->setVisible(false);
    FlexGrid->setHorizontalHeaderLabels({QStringLiteral("Падеж"), QStringLiteral("Наименование")});
    FlexGrid->setColumnWidth(0, 100);
    FlexGrid->setColumnWidth(1, 766);
    root->addWidget(FlexGrid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("OK"), ClientArea());
    Button1->setObjectName(QStringLiteral("Button1"));
    // In a dialog an auto-default button takes over the Enter key when it gets the focus; this is
    // switched off so that Button2 keeps it.
    Button1->setAutoDefault(false);
    Button2 = new QPushButton(QStringLiteral("Отмена"), ClientArea());
    Button2->setObjectName(QStringLiteral("Button2"));
    // Cancel and default button: Enter cancels.
    Button2->setDefault(true);
    Button2->setProperty("cancel", true);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    root->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("Button1Click"), [this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("Button2Click"), [this] { Button2Click(); }); });
    resize(900, 260);
    // Comes last, when the grid, the buttons and their handlers exist; the base was constructed
    // with TDeferredCreate.
    FinishCreate();
}

void TFlexEditForm::FormShow()
{
    TxpForm::FormShow();
    // Reads again on each show, so cell edits left from an earlier showing are replaced by the
    // stored values.
    LoadCases();
}

void TFlexEditForm::LoadCases()
{
    // The left join from a fixed list of cases gives six rows even when no option is stored. The
    // nominative has a NULL caseID, which yields the name without a suffix and sorts first as 0.
    std::unique_ptr<TqdmQuery> q(dataModule().CreateDataSetFromSQL(QStringLiteral(
        "SELECT o.value, c.caseName from  (select NULL as caseID, 'Именительный' as caseName UNION select 1 as caseID, "
        "'Родительный' as caseName UNION select 2 as caseID, 'Дательный' as caseName UNION select 3 as caseID, "
        "'Винительный' as caseName UNION select 4 as caseID, 'Творительный' as caseName UNION select 5 as caseID, "
        "'Предложный' as caseName ) c  LEFT JOIN options o ON o.name = CONCAT('GOU_Name', COALESCE(c.caseID::varchar, '')) "
        "ORDER BY coalesce(c.caseID,0) ")));
    int row = 0;
    // Fallback for the oblique cases. If row 0 is "Школа" and nothing is stored for row 3, row 3
    // shows "Школа" too, and OK then stores that text for row 3 unless the cell is cleared.
    QString nominative;
    for (q->First(); !q->Eof() && row < 6; q->Next(), ++row) {
        TField *value = q->Fields()[0];
        QString text = value->IsNull() ? QString() : QString::fromUtf8(value->AsBytes());
        if (row == 0)
            nominative = text;
        else if (text.isEmpty())
            text = nominative;
        auto *name = new QTableWidgetItem(q->Fields()[1]->AsString());
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        FlexGrid->setItem(row, 0, name);
        auto *cell = new QTableWidgetItem(text);
        if (row == 0)
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
        FlexGrid->setItem(row, 1, cell);
    }
}

QString TFlexEditForm::SaveCasesSql() const
{
    QString sql;
    // Starts at 1, so the nominative is never written.
    for (int row = 1; row < 6; ++row) {
        const QString key = SqlStringLiteral(KeyBase + QString::number(row));
        const QTableWidgetItem *cell = FlexGrid->item(row, 1);
        const QString text = cell ? cell->text().trimmed() : QString();
        // As every option text, the UTF-8 bytes of the literal.
        const QString value = xp::format(QStringLiteral("convert_to(%s,'UTF8')"), {SqlStringLiteral(text)});
        // A blank cell removes the option, and the next load shows the nominative there. Otherwise
        // the INSERT adds the row only if the name is missing and the UPDATE sets the value in
        // either case.
        if (text.isEmpty())
            sql += xp::format(QStringLiteral("DELETE FROM options WHERE name=%0:s; "), {key});
        else
            sql += xp::format(QStringLiteral("INSERT INTO options (Name,Value) SELECT n.name, %1:s as Value FROM (SELECT "
                                             "CAST(%0:s as Char(255)) as Name) n WHERE n.Name NOT IN (SELECT Name FROM options); "
                                             "UPDATE options SET Value=%1:s WHERE Name=%0:s; "),
                              {key, value});
    }
    return sql;
}

void TFlexEditForm::SaveCases()
{
    dataModule().ExecuteSQL(SaveCasesSql());
}

void TFlexEditForm::Button1Click()
{
    SaveCases();
    SetModalResult(mrOk);
}

void TFlexEditForm::Button2Click()
{
    SetModalResult(mrCancel);
}
