/*
 * Builds and runs the dialog for one specification line of an order. The constructor stacks a
 * type-and-name panel and then one panel per group of a static table inside a scroll area. NewData
 * fills the type list and clears the fields, and LoadData starts with it before reading the stored
 * row. SaveData inserts or updates the row under OrderId, so that must be set beforehand, and
 * ValidateData returns false without it. The outcome is left in SpecId, Accepted and ID.
 */
#include "xpOrderSpecEditFormUnit.h"

#include "Format.h"
#include "ModuleSql.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <vector>

namespace {

// Each value needs its own case in makeEditor, whose result the constructor uses without a null
// test.
enum class Editor { Combo, Check, Date, Text, Currency, Spin, Lookup, ValueLabel };

struct Cell
{
    Editor Kind;
    // UTF-8 text that is not copied, so it must outlive the table; string literals do. An empty
    // caption still gets its row.
    const char *Caption;
};

// The line data by group, one panel each, from the top: the editors of
// every kind of line.
const std::vector<std::vector<Cell>> &panelCells()
{
    // Order matters here: the position of a group gives its panel number and so the object names
    // of its editors. The first group becomes Panel2, because Panel1 holds the type and name.
    // Inserting a group in the middle renumbers all that follow.
    static const std::vector<std::vector<Cell>> cells = {
        {{Editor::Combo, "ФИО"}},
        {{Editor::Check, ""}},
        {{Editor::Date, "Дата с"}, {Editor::Date, "по"}},
        {{Editor::Text, ""}},
        {{Editor::Currency, "Оклад"}},
        {{Editor::Text, ""}},
        {{Editor::Spin, "Стаж работы, дающий право на получение % надбавки за выслугу лет"}},
        {{Editor::Text, ""}},
        {{Editor::Combo, "Отдельная дисциплина"}},
        {{Editor::Date, "Дата"}},
        {{Editor::Spin, "Отдельная дисциплина"}},
        {{Editor::Text, ""}},
        {{Editor::Check, ""}},
        {{Editor::Combo, "ФИО"}, {Editor::ValueLabel, "Дата рождения:"}, {Editor::ValueLabel, "Группа:"}},
        {{Editor::Currency, "Единовременное денежное вознаграждение"}, {Editor::Text, "Примечание"}},
        {{Editor::Date, "Дата"}},
        {{Editor::Combo, "Причина увольнения"}, {Editor::Text, "Комментарий"}},
        {{Editor::Date, "На продовольственное обеспечение зачислить с "}, {Editor::Text, "Примечание"}},
        {{Editor::Currency, "Удержать из ЗП"}, {Editor::Text, "Примечание"}},
        {{Editor::Currency, "Компенсация за отпуск"}, {Editor::Text, "Примечание"}},
        {{Editor::Combo, "Вид отпуска"}},
        {{Editor::Lookup, "ФИО"}},
        {{Editor::Combo, "Из группы"}, {Editor::Combo, "в группу"}},
        {{Editor::Combo, ""}},
        {{Editor::Lookup, "ФИО"}},
    };
    return cells;
}

// Creates the widget for one cell with Parent as its Qt parent, which then owns it. The object
// name is set by the caller.
QWidget *makeEditor(Editor Kind, QWidget *Parent)
{
    switch (Kind) {
    case Editor::Combo:
        return xp::record_form::Combo(Parent, "");
    case Editor::Lookup:
        return xp::record_form::FixedListCombo(Parent, "");
    case Editor::Check:
        return new TcxCheckBox(Parent);
    case Editor::Date: {
        auto *d = new TcxDateEdit(Parent);
        d->setMaximumWidth(160);
        return d;
    }
    case Editor::Text:
        return new TcxTextEdit(Parent);
    case Editor::Currency: {
        auto *c = new TcxCalcEdit(Parent);
        // Amounts are entered with two decimals and at most 1,000,000,000.
        c->setDecimals(2);
        c->setMaximum(1e9);
        c->setMaximumWidth(180);
        return c;
    }
    case Editor::Spin: {
        auto *sp = new TcxSpinEdit(Parent);
        sp->setMaximumWidth(120);
        return sp;
    }
    case Editor::ValueLabel:
        return new QLabel(Parent);
    }
    return nullptr;
}

} // namespace

TxpOrderSpecEditForm::TxpOrderSpecEditForm(const QString &Date) : TxpEditForm(nullptr, TDeferredCreate{}), DateText(Date)
{
    setObjectName(QStringLiteral("xpOrderSpecEditForm"));
    setWindowTitle(QStringLiteral("Спецификация приказа"));
    resize(720, 600);
    auto *root = new QVBoxLayout(ClientPanel);
    auto *scroll = new QScrollArea(ClientPanel);
    scroll->setObjectName(QStringLiteral("ScrollBox"));
    scroll->setWidgetResizable(true);
    root->addWidget(scroll);
    auto *box = new QWidget(scroll);
    auto *stack = new QVBoxLayout(box);
    scroll->setWidget(box);
    // Appends a panel to both the layout and Panels and returns its grid, so right after a call
    // Panels.back() is the panel that the grid belongs to. Column 1 takes the spare width.
    auto addPanel = [&](int Number) {
        auto *panel = new QWidget(box);
        panel->setObjectName(QStringLiteral("Panel%1").arg(Number));
        stack->addWidget(panel);
        Panels.append(panel);
        auto *g = new QGridLayout(panel);
        g->setContentsMargins(0, 0, 0, 0);
        g->setColumnStretch(1, 1);
        return g;
    };
    QGridLayout *first = addPanel(1);
    int row = 0;
    cbSpecType = xp::record_form::FixedListCombo(Panels.front(), "cbSpecType");
    xp::record_form::AddRow(first, row, Panels.front(), QStringLiteral("Тип"), cbSpecType);
    edtName = new QLineEdit(Panels.front());
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(1024);
    xp::record_form::AddRow(first, row, Panels.front(), QStringLiteral("Название"), edtName);
    int number = 1;
    for (const std::vector<Cell> &cells : panelCells()) {
        // The number is raised before use, so the groups start at 2. The 14th group, with three
        // cells, becomes Panel15 and its widgets Panel15Editor1 to Panel15Editor3.
        QGridLayout *g = addPanel(++number);
        QWidget *panel = Panels.back();
        int r = 0;
        int editor = 0;
        for (const Cell &c : cells) {
            QWidget *e = makeEditor(c.Kind, panel);
            e->setObjectName(QStringLiteral("Panel%1Editor%2").arg(number).arg(++editor));
            xp::record_form::AddRow(g, r, panel, QString::fromUtf8(c.Caption), e);
        }
    }
    // Takes up the leftover height, so the panels stay together at the top.
    stack->addStretch(1);
    // The base was constructed with TDeferredCreate, so creation is completed here, once all the
    // widgets exist.
    FinishCreate();
}

// The line lives in order_spec, written by SaveData; the form's own table
// is not opened.
void TxpOrderSpecEditForm::NewData()
{
    setWindowTitle(QStringLiteral("Спецификация приказа"));
    // Emptied first because LoadData also comes through here; a second call would otherwise list
    // every type twice.
    cbSpecType->clear();
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT idorderspectype, name FROM order_spec_types ORDER BY idorderspectype"));
    // The type's id travels as item data; LoadData searches by it and SaveData writes it, so the
    // position in the list carries no meaning.
    for (; !q->Eof(); q->Next())
        cbSpecType->addItem(q->FieldByName(QStringLiteral("name"))->AsString(),
                            q->FieldByName(QStringLiteral("idorderspectype"))->AsInteger());
    // A Qt combo box selects the first item added to an empty list. Index -1 undoes that, so the
    // user has to choose and ValidateData can tell that nothing was chosen.
    cbSpecType->setCurrentIndex(-1);
    edtName->clear();
}

void TxpOrderSpecEditForm::SetReadOnly()
{
    // The title is set after the base call, so this one is what remains.
    TxpEditForm::SetReadOnly();
    setWindowTitle(QStringLiteral("Спецификация приказа"));
}

void TxpOrderSpecEditForm::LoadData()
{
    // Must come first: it fills the list that findData searches below, and it leaves cleared
    // fields if no row is found.
    NewData();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT idorderspectype, name FROM order_spec WHERE idorderspec = %d"), {qint32(xp::varToInt64(ID))}));
    if (q->Eof())
        return;
    // If the stored type is no longer in the list, findData gives -1, the box stays empty and
    // ValidateData asks for a type.
    cbSpecType->setCurrentIndex(cbSpecType->findData(q->FieldByName(QStringLiteral("idorderspectype"))->AsInteger()));
    edtName->setText(q->FieldByName(QStringLiteral("name"))->AsString());
}

bool TxpOrderSpecEditForm::ValidateData()
{
    // Without an order there is nothing to attach the line to; this refusal shows no message,
    // unlike the two below.
    if (OrderId <= 0)
        return false;
    if (cbSpecType->currentIndex() < 0) {
        cbSpecType->setFocus();
        ShowInformation(QStringLiteral("Укажите тип."));
        return false;
    }
    // A name of spaces alone counts as empty, matching the trimmed text that SaveData stores.
    if (edtName->text().trimmed().isEmpty()) {
        edtName->setFocus();
        ShowInformation(QStringLiteral("Укажите название."));
        return false;
    }
    return true;
}

void TxpOrderSpecEditForm::SaveData()
{
    const int kind = cbSpecType->currentData().toInt();
    // The statements below put no quotes around %s, so the literal has to bring its own.
    const QString name = SqlStringLiteral(edtName->text().trimmed());
    if (IsNewRecord()) {
        SpecId = xp::sqlInt(xp::format(
            QStringLiteral("INSERT INTO order_spec (idorder, idorderspectype, name) VALUES (%d, %d, %s) RETURNING idorderspec"),
            {OrderId, kind, name}));
    } else {
        // Matching idorder as well keeps a line from being changed under another order; if the
        // pair does not match, no row is updated and RETURNING yields none.
        SpecId = xp::sqlInt(xp::format(QStringLiteral("UPDATE order_spec SET idorderspectype = %d, name = %s "
                                                      "WHERE idorderspec = %d AND idorder = %d RETURNING idorderspec"),
                                       {kind, name, qint32(xp::varToInt64(ID)), OrderId}));
    }
    // Only a positive returned id counts as saved, and ID changes only then. After an insert, ID
    // thus holds the key of the new row.
    Accepted = SpecId > 0;
    if (Accepted)
        ID = QVariant(SpecId);
}
