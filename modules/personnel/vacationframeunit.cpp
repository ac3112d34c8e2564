/*
 * Keeps one person's vacation rows in an editable grid and moves them between the database and
 * that grid. The constructor builds the grid and resolves the column pointers; loading, checking
 * and saving reach the cells through those pointers, so they depend on that step. Load replaces
 * the grid's contents with the stored rows of Mid. A cell edit raises the modified mark, and both
 * Validate and Save leave at once while it is unset. Save does not check the dates itself, so
 * Validate has to be asked first.
 */
#include "vacationframeunit.h"

#include "Field.h"
#include "VarUtils.h"
#include "cxTreeList.h"
#include "personalcelldate.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEventGuard.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QVBoxLayout>

#include <memory>

TVacationFrame::TVacationFrame(QWidget *Owner) : TPersonalTableFrame(Owner)
{
    setObjectName(QStringLiteral("VacationFrame"));
    buildGrid();
}

TVacationFrame::~TVacationFrame() = default;

void TVacationFrame::buildGrid()
{
    // The order matters: the columns get their names and the handlers are attached before loaded()
    // is called, because VacationGridLoaded finds the columns by name and fills the pointers that
    // Load, Save and Validate dereference.
    VacationGrid = new TxpTreeList(this);
    VacationGrid->setObjectName(QStringLiteral("VacationGrid"));
    VacationGrid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    VacationGrid->setOptionsSelection(TcxTreeSelectionOptions{});
    auto add = [this](const char *name, const char *caption, int width) {
        TcxTreeListColumn *c = VacationGrid->CreateColumn();
        c->setName(QString::fromLatin1(name));
        c->Caption()->setText(QString::fromUtf8(caption));
        // Cells hold text even in the two date columns, which is why Load formats the dates and
        // Save and Validate parse them back.
        c->DataBinding()->setValueType(QStringLiteral("String"));
        c->setWidth(width);
        c->setOptions({TcxTreeDataOption::tlEditing});
        return c;
    };
    add("VacationDateFromColumn", "Дата начала", 90)->Properties()->setColumnEditorClass(TColumnEditorClass::ceDatePicker);
    add("VacationDateToColumn", "Дата окончания", 90)->Properties()->setColumnEditorClass(TColumnEditorClass::ceDatePicker);
    add("VacationDocColumn", "Документ", 180);
    add("VacationDescriptionColumn", "Примечание", 180);
    add("VacationPlaceColumn", "Место пребывания", 200);
    VacationGrid->setOnLoaded([this](QObject *) {
        xp::runGuarded(this, QStringLiteral("VacationGridLoaded"), QStringLiteral("main"),
                       [this] { VacationGridLoaded(); });
    });
    VacationGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *) {
        xp::runGuarded(this, QStringLiteral("VacationGridEdited"), QStringLiteral("main"),
                       [this] { VacationGridEdited(); });
    });
    VacationGrid->loaded();
    auto *column = static_cast<QVBoxLayout *>(layout());
    // takeAt hands over the layout item; deleting it frees the item, not a widget it may hold. The
    // grid then takes the first place with stretch 1. The cast requires the base frame's layout to
    // be a QVBoxLayout.
    delete column->takeAt(0);
    column->insertWidget(0, VacationGrid, 1);
}

void TVacationFrame::VacationGridLoaded()
{
    // These names must match the ones given in buildGrid letter for letter, since nothing else
    // ties a pointer to its column.
    auto find = [this](const char *name) { return VacationGrid->ColumnByName(QString::fromLatin1(name)); };
    VacationDateFromColumn = find("VacationDateFromColumn");
    VacationDateToColumn = find("VacationDateToColumn");
    VacationDocColumn = find("VacationDocColumn");
    VacationDescriptionColumn = find("VacationDescriptionColumn");
    VacationPlaceColumn = find("VacationPlaceColumn");
}

void TVacationFrame::VacationGridEdited()
{
    SetModified();
}

bool TVacationFrame::AppendRow()
{
    // The new row takes the focus, so a RemoveRow straight afterwards removes this row.
    VacationGrid->SetFocusedNode(VacationGrid->Add());
    return true;
}

bool TVacationFrame::RemoveRow()
{
    // RemoveRow works on the focused row; false tells the caller that there was none and the grid
    // is unchanged.
    TcxTreeListNode *node = VacationGrid->GetFocusedNode();
    if (!node)
        return false;
    node->Delete();
    return true;
}

void TVacationFrame::RefreshView()
{
    VacationGrid->UpdateView();
}

void TVacationFrame::Load()
{
    VacationGrid->Clear();
    // The catch below pairs EndUpdate with this call when the query or a field throws; otherwise
    // the grid would stay in its update state.
    VacationGrid->BeginUpdate();
    try {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("SELECT * FROM xp_personal_file_vacation WHERE mid = ") + QString::number(Mid)
            + QStringLiteral(" order by datefrom;"));
        // A null date stays an empty cell, and 5 March 2024 becomes "05.03.2024".
        const auto dateText = [](TField *f) {
            return f->IsNull() ? QVariant() : QVariant(f->AsDateTime().date().toString(QStringLiteral("dd.MM.yyyy")));
        };
        for (q->First(); !q->Eof(); q->Next()) {
            TcxTreeListNode *node = VacationGrid->Add();
            node->setValue(VacationDateFromColumn->ItemIndex(), dateText(q->FieldByName(u"datefrom")));
            node->setValue(VacationDateToColumn->ItemIndex(), dateText(q->FieldByName(u"dateto")));
            node->setValue(VacationDocColumn->ItemIndex(), q->FieldByName(u"doc")->AsVariant());
            node->setValue(VacationDescriptionColumn->ItemIndex(), q->FieldByName(u"description")->AsVariant());
            node->setValue(VacationPlaceColumn->ItemIndex(), q->FieldByName(u"place")->AsVariant());
        }
    } catch (...) {
        VacationGrid->EndUpdate();
        throw;
    }
    VacationGrid->EndUpdate();
    RefreshView();
}

void TVacationFrame::Save(qint32 PersonKey)
{
    if (!Modified)
        return;
    const QString key = QString::number(PersonKey);
    // The DELETE leads the batch, so the INSERTs after it form the complete new set. With an empty
    // grid only the DELETE remains and the person is left without vacations.
    QString batch = QStringLiteral("DELETE FROM xp_personal_file_vacation WHERE mid = ") + key + QStringLiteral(";\r\n");
    // A date that does not parse is stored as no date, not as an invented one
    // that the birth-date rules would refuse on the next save.
    const auto dateSql = [](const QDate &d) { return d.isValid() ? SqlDateLiteral(d) : QStringLiteral("NULL"); };
    for (TcxTreeListNode *node = VacationGrid->GetFirstNode(); node; node = node->GetNext()) {
        const QDate from = personalCellDate(node->getValue(VacationDateFromColumn->ItemIndex()));
        const QDate to = personalCellDate(node->getValue(VacationDateToColumn->ItemIndex()));
        const QString doc = xp::varToStr(node->getValue(VacationDocColumn->ItemIndex()));
        const QString note = xp::varToStr(node->getValue(VacationDescriptionColumn->ItemIndex()));
        const QString place = xp::varToStr(node->getValue(VacationPlaceColumn->ItemIndex()));
        // A row that was added and left blank is dropped here. A date cell that does not parse
        // counts as blank, so such a row is kept only if another cell has content.
        if (!from.isValid() && !to.isValid() && doc.isEmpty() && note.isEmpty() && place.isEmpty())
            continue;
        // The document and the place are cut to 500 characters before quoting, so the cut cannot
        // split an escaped quote; the note goes in whole.
        batch += QStringLiteral("INSERT INTO xp_personal_file_vacation (mid, datefrom, dateto, doc, description, place)"
                                "\r\nVALUES (")
                 + key + u',' + dateSql(from) + u',' + dateSql(to) + u',' + SqlStringLiteral(doc.left(500)) + u','
                 + SqlStringLiteral(note) + u',' + SqlStringLiteral(place.left(500)) + QStringLiteral(");\r\n");
    }
    dataModule().ExecuteSQL(batch);
}

bool TVacationFrame::Validate()
{
    if (!Modified)
        return true;
    for (TcxTreeListNode *node = VacationGrid->GetFirstNode(); node; node = node->GetNext()) {
        const QDate from = personalCellDate(node->getValue(VacationDateFromColumn->ItemIndex()));
        const QDate to = personalCellDate(node->getValue(VacationDateToColumn->ItemIndex()));
        QString message;
        // Each comparison runs only if both of its dates are valid, so a null BirthDate turns off
        // the first two. Equal dates pass: 01.07.2024 to 01.07.2024 is accepted, 02.07.2024 to
        // 01.07.2024 is refused. The first failing row ends the check with its warning.
        if (BirthDate.isValid() && from.isValid() && BirthDate > from)
            message = QStringLiteral("Дата начала меньшая, чем дата рождения");
        else if (BirthDate.isValid() && to.isValid() && BirthDate > to)
            message = QStringLiteral("Дата окончания меньшая, чем дата рождения");
        else if (from.isValid() && to.isValid() && from > to)
            message = QStringLiteral("Дата начала должна быть меньше даты окончания");
        if (!message.isEmpty()) {
            ShowWarning(message);
            return false;
        }
    }
    return true;
}
