/*
 * Fills a read-only grid with one person's exchanged fields by running one select per plain field
 * and one per repeating section. The inherited field map supplies parallel lists of sections,
 * tags, sources and expressions, read by a common index. The registered opener calls SetupGrid,
 * RegisterFields and LoadPersonValues in that order, because the values can be read only once the
 * lists are filled. Rows are addressed with the header as row 0, so the helpers shift by one
 * before they touch the table. A failing value query is written into the grid and the loading goes
 * on.
 */
#include "Txp83t645FieldsForm.h"

#include "Exception.h"
#include "Format.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

Txp83t645FieldsForm::Txp83t645FieldsForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // The widgets have to exist before FinishCreate completes the deferred creation.
    buildUi();
    FinishCreate();
}

Txp83t645FieldsForm::~Txp83t645FieldsForm()
{
    FormDestroy();
}

void Txp83t645FieldsForm::buildUi()
{
    setObjectName(QStringLiteral("Txp83t645FieldsForm"));
    UnitName = QStringLiteral("xp83t645FieldsFormUnit");
    setWindowTitle(QStringLiteral("Состав данных, передаваемых из изделия 83т645"));
    auto *layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    Fields = new QTableWidget(0, 6, ClientArea());
    Fields->setObjectName(QStringLiteral("Fields"));
    Fields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Fields->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Fields->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    Fields->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    Fields->verticalHeader()->hide();
    Fields->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    layout->addWidget(Fields, 1);
    Panel1 = new QWidget(ClientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(50);
    auto *panel = new QHBoxLayout(Panel1);
    panel->addStretch();
    Button1 = new QPushButton(QStringLiteral("Закрыть"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setMinimumSize(75, 25);
    Button1->setProperty("cancel", true);
    panel->addWidget(Button1, 0, Qt::AlignTop);
    layout->addWidget(Panel1);
    resize(903, 240);
    connect(Button1, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("Button1Click"), [this] { Button1Click(); }); });
}

void Txp83t645FieldsForm::FormCreate()
{
    TxpForm::FormCreate();
}

// Empties the ten lists of the map together, so that no index stays valid in one list and not in
// another.
void Txp83t645FieldsForm::FormDestroy()
{
    for (QStringList *list : {&FSections, &FCaptions, &FProtocolTags, &FContractTags, &FSources, &FExpressions,
                              &FInterfaceMarks, &FRepeatingNames, &FRepeatingSources, &FClassifierMaps})
        list->clear();
}

void Txp83t645FieldsForm::SetupGrid()
{
    Fields->setHorizontalHeaderLabels({QStringLiteral("№"), QStringLiteral("Название поля"), QStringLiteral("Тег (протокол)"),
                                       QStringLiteral("Тег (контракт)"), QStringLiteral("Значение[Расшифровка]"),
                                       QStringLiteral("Интерфейс")});
    // Five widths for six columns: the interface column keeps the table's default width.
    const int widths[] = {30, 350, 150, 150, 400};
    for (int c = 0; c < 5; ++c)
        Fields->setColumnWidth(c, widths[c]);
    LoadClassifierMaps();
}

void Txp83t645FieldsForm::Button1Click()
{
    close();
}

// Row 1 is the table's row 0. A cell that was never set reads as an empty string, as a missing
// header does.
QString Txp83t645FieldsForm::Cell(int Column, int Row) const
{
    if (Row == 0) {
        const QTableWidgetItem *h = Fields->horizontalHeaderItem(Column);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem *item = Fields->item(Row - 1, Column);
    return item ? item->text() : QString();
}

int Txp83t645FieldsForm::RowCount() const
{
    return Fields->rowCount() + 1;
}

// Returns the new row in the numbering of SetCell. With three data rows the table's next index is
// 3 and the result is 4.
int Txp83t645FieldsForm::AddRow()
{
    const int row = Fields->rowCount();
    Fields->setRowCount(row + 1);
    return row + 1;
}

void Txp83t645FieldsForm::SetCell(int Column, int Row, const QString &Text)
{
    // The table takes ownership of the item and deletes the one it replaces.
    Fields->setItem(Row - 1, Column, new QTableWidgetItem(Text));
}

// Writes the columns that come from the map and leaves column 4, the value, to the caller. Number
// runs on across sections and repeated records, and the first field gets 1.
int Txp83t645FieldsForm::AddFieldRow(int Index, int &Number)
{
    const int row = AddRow();
    SetCell(0, row, QString::number(++Number));
    SetCell(1, row, FCaptions.at(Index));
    SetCell(2, row, FProtocolTags.at(Index));
    // A contract tag of "-" means the same tag as in the protocol: protocol "fam" with contract
    // "-" shows "fam" twice. An empty contract tag stays empty.
    const QString &contract = FContractTags.at(Index);
    SetCell(3, row, contract == QLatin1String("-") ? FProtocolTags.at(Index) : contract);
    SetCell(5, row, FInterfaceMarks.at(Index));
    return row;
}

// Walks the fields in map order. A plain field advances the index by one, a repeating section by
// its whole run of neighbouring fields.
void Txp83t645FieldsForm::LoadPersonValues(qint32 PersonId)
{
    FPersonId = PersonId;
    TxpDataModule &dm = dataModule();
    auto indicator = std::make_unique<TxpFindIndicatorForm>(this);
    indicator->setWindowTitle(QStringLiteral("Загрузка..."));
    indicator->SetMax(20);
    indicator->SetPosition(1);
    indicator->show();
    // Lets the progress window paint before the queries block the event loop.
    QApplication::processEvents();

    int number = 0;
    QString lastHeading;
    const qsizetype count = FSections.size();
    for (qsizetype i = 0; i < count;) {
        const QString &section = FSections.at(i);
        qsizetype r = -1;
        for (qsizetype k = 0; k < FRepeatingNames.size(); ++k)
            if (FRepeatingNames.at(k).compare(section, Qt::CaseInsensitive) == 0) {
                r = k;
                break;
            }
        if (r < 0) {
            // A heading row is added when the section changes, not for each of its fields.
            if (section != lastHeading) {
                indicator->SetDetail(section);
                indicator->StepBy(1);
                SetCell(2, AddRow(), section);
                lastHeading = section;
            }
            // The source text carries the person id as its own placeholder, so it is formatted
            // first and then placed in the select.
            const QString from = xp::format(FSources.at(i), {FPersonId});
            const int row = AddFieldRow(int(i), number);
            const QString sql = xp::format(QStringLiteral("select %1:s from %0:s"), {from, FExpressions.at(i)});
            QString value;
            // On failure the message replaces the contract tag and the SQL text stands in the
            // value column, so the query can be read from the grid.
            try {
                dm.GetStringFromSQL(value, sql);
            } catch (const std::exception &e) {
                SetCell(3, row, xp::exceptionMessage(e));
                value = sql;
            }
            SetCell(4, row, value);
            ++i;
            continue;
        }
        indicator->SetDetail(section);
        indicator->StepBy(1);
        // Finds the end of the run of fields with the same section name. Fields 5 to 8 of one
        // section give i = 5 and j = 9, and one query then serves the four.
        qsizetype j = i + 1;
        while (j < count && FSections.at(j) == section)
            ++j;
        const QString from = xp::format(FRepeatingSources.at(r), {FPersonId});
        // The constant first column lets each expression be appended with a leading comma. It also
        // moves the fields by one: field k is found in result column k - i + 1.
        QString columns = QStringLiteral("0 as zero");
        for (qsizetype k = i; k < j; ++k)
            columns += u',' + FExpressions.at(k);
        const QString sql = xp::format(QStringLiteral("select %s from %s"), {columns, from});
        // Makes a plain section that follows write its heading again, even if it has the name
        // shown before this repeating one.
        lastHeading.clear();
        try {
            const std::unique_ptr<TqdmQuery> ds = dm.CreateDataSetFromSQL(sql);
            int record = 0;
            while (!ds->Eof()) {
                // Every record gets its own numbered heading, as in "name(1)" and "name(2)". A
                // section without records adds no row.
                SetCell(2, AddRow(), xp::format(QStringLiteral("%s(%d)"), {section, ++record}));
                for (qsizetype k = i; k < j; ++k) {
                    const int row = AddFieldRow(int(k), number);
                    SetCell(4, row, ds->Fields()[int(k - i + 1)]->AsString());
                }
                ds->Next();
            }
        } catch (const std::exception &e) {
            // Records shown before the failure stay, and the error row follows them.
            const int row = AddRow();
            SetCell(1, row, xp::exceptionClassName(e));
            SetCell(2, row, section);
            SetCell(3, row, xp::exceptionMessage(e));
            SetCell(4, row, sql);
        }
        i = j;
    }
    indicator->close();
}

void registerTxp83t645FieldsForm(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    // The opener's steps: the grid and the classifier maps, the map of the
    // kind, the person's values; a failing set-up leaves nothing to show.
    entry.Create = [](const xp::TFormRequest &r) -> QWidget * {
        // The unique_ptr owns the form until release, so an exception in one of the steps below
        // destroys it.
        auto form = std::make_unique<Txp83t645FieldsForm>(r.Owner);
        form->SetupGrid();
        form->RegisterFields(r.Mode);
        form->LoadPersonValues(r.KeyValue.toInt());
        return form.release();
    };
    Registry.RegisterForm(QStringLiteral("Txp83t645FieldsForm"), entry);
}
