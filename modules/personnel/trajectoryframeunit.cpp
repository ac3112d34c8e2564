/*
 * Shows a person's career entries in an editable grid and writes the changes back to f_career. The
 * constructor builds the columns, and the grid's loaded handler then looks them up by name for the
 * other methods to use. Load fills the rows for Mid, edits in the grid mark the frame as modified,
 * and Save turns the grid into one batch of statements. The hidden key column links these steps: a
 * row with a key came from the table, a row without one is new, and a key no longer in the grid
 * means a deletion.
 */
#include "trajectoryframeunit.h"

#include "Field.h"
#include "Format.h"
#include "VarUtils.h"
#include "cxTreeList.h"
#include "personalcelldate.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEventGuard.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QStringList>
#include <QVBoxLayout>

#include <memory>

TFrameTrajectory::TFrameTrajectory(QWidget *Owner) : TPersonalTableFrame(Owner)
{
    setObjectName(QStringLiteral("FrameTrajectory"));
    buildGrid();
}

TFrameTrajectory::~TFrameTrajectory() = default;

void TFrameTrajectory::buildGrid()
{
    CareerGrid = new TcxTreeList(this);
    CareerGrid->setObjectName(QStringLiteral("CareerGrid"));
    CareerGrid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    CareerGrid->setOptionsSelection(TcxTreeSelectionOptions{});
    // Names and types are plain ASCII, while captions are Cyrillic and need the UTF-8 conversion.
    // The name is also the key by which CareerGridLoaded finds the column.
    auto add = [this](const char *name, const char *caption, const char *type, int width) {
        TcxTreeListColumn *c = CareerGrid->CreateColumn();
        c->setName(QString::fromLatin1(name));
        c->Caption()->setText(QString::fromUtf8(caption));
        c->DataBinding()->setValueType(QString::fromLatin1(type));
        c->setWidth(width);
        c->setOptions({TcxTreeDataOption::tlEditing});
        return c;
    };
    // Holds the f_career key of a loaded row. It is hidden and takes no editing, because Save
    // decides between update and insert by it.
    TcxTreeListColumn *key = add("CareerIDColumn", "", "String", 40);
    key->setVisible(false);
    key->setOptions({});
    add("CareerDateColumn", "Дата назначения", "Date", 90)
        ->Properties()
        ->setColumnEditorClass(TColumnEditorClass::ceDatePicker);
    add("CareerExitDateColumn", "Дата выбытия", "Date", 90)
        ->Properties()
        ->setColumnEditorClass(TColumnEditorClass::ceDatePicker);
    // The cell holds the district's integer id; the list that gives it a readable name is filled
    // in Load. The rank column works the same way.
    add("CareerDistrictColumn", "Округ", "Integer", 90)->Properties()->setColumnEditorClass(TColumnEditorClass::ceLookUp);
    add("CareerUnitColumn", "Войсковая часть", "String", 120);
    add("CareerRankColumn", "Звание", "Integer", 130)->Properties()->setColumnEditorClass(TColumnEditorClass::ceLookUp);
    add("CareerPositionColumn", "Должность", "String", 140);
    add("CareerNotesColumn", "Примечание", "String", 180);
    // Both handlers are attached before loaded() is called below, so the column pointers can be
    // set from there.
    CareerGrid->setOnLoaded([this](QObject *) {
        xp::runGuarded(this, QStringLiteral("CareerGridLoaded"), QStringLiteral("main"), [this] { CareerGridLoaded(); });
    });
    CareerGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *) {
        xp::runGuarded(this, QStringLiteral("CareerGridEdited"), QStringLiteral("main"), [this] { CareerGridEdited(); });
    });
    CareerGrid->loaded();
    // The cast relies on the base class having installed a QVBoxLayout with an item at position 0.
    // takeAt passes ownership of that item to the caller, hence the delete; the grid then takes
    // its place and the spare height.
    auto *column = static_cast<QVBoxLayout *>(layout());
    delete column->takeAt(0);
    column->insertWidget(0, CareerGrid, 1);
}

// These names must match the ones given in buildGrid, since the other methods dereference the
// pointers directly.
void TFrameTrajectory::CareerGridLoaded()
{
    auto find = [this](const char *name) { return CareerGrid->ColumnByName(QString::fromLatin1(name)); };
    CareerIDColumn = find("CareerIDColumn");
    CareerDateColumn = find("CareerDateColumn");
    CareerExitDateColumn = find("CareerExitDateColumn");
    CareerDistrictColumn = find("CareerDistrictColumn");
    CareerUnitColumn = find("CareerUnitColumn");
    CareerRankColumn = find("CareerRankColumn");
    CareerPositionColumn = find("CareerPositionColumn");
    CareerNotesColumn = find("CareerNotesColumn");
}

void TFrameTrajectory::CareerGridEdited()
{
    SetModified();
}

bool TFrameTrajectory::AppendRow()
{
    // New rows go on top, as the loaded ones come latest first.
    TcxTreeListNode *first = CareerGrid->GetFirstNode();
    TcxTreeListNode *node = first ? CareerGrid->Insert(first) : CareerGrid->Add();
    // The empty key marks the row as new, so Save inserts it.
    node->setValue(CareerIDColumn->ItemIndex(), QVariant());
    node->setValue(CareerDateColumn->ItemIndex(), xp::today());
    CareerGrid->SetFocusedNode(node);
    return true;
}

// Takes the row out of the grid only. The table row goes at the next Save that writes, which
// deletes the keys it no longer finds here. Without a focused row nothing changes and the result
// is false.
bool TFrameTrajectory::RemoveRow()
{
    TcxTreeListNode *node = CareerGrid->GetFocusedNode();
    if (!node)
        return false;
    node->Delete();
    return true;
}

void TFrameTrajectory::RefreshView()
{
    CareerGrid->UpdateView();
}

void TFrameTrajectory::Load()
{
    TxpDataModule &dm = dataModule();
    // Each query gives the id first and the shown text second. Ranks are listed by level, not by
    // alphabet.
    dm.SetItemsFromSQL(&CareerRankColumn->Properties()->Items(),
                       QStringLiteral("SELECT id_mil_rank, title::varchar(500) FROM military_rank ORDER BY level"),
                       false, false);
    dm.SetItemsFromSQL(&CareerDistrictColumn->Properties()->Items(),
                       QStringLiteral("SELECT mdid, shortname::varchar(15) FROM militarydistrict ORDER BY shortname"),
                       false, false);
    // Without this a second Load would add its rows below the earlier ones.
    CareerGrid->Clear();
    const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
        QStringLiteral("SELECT\r\n\tfc.f_career,\r\n\tfc.military_district,\r\n\tfc.position_short,\r\n\tfc.c_milrank,"
                       "\r\n\tfc.enterdate,\r\n\tfc.military_unit,\r\n\tfc.notes, fc.exitdate \r\nFROM f_career fc\r\n"
                       "WHERE f_people = ")
        + QString::number(Mid) + QStringLiteral("\r\nORDER BY enterdate DESC;"));
    // A null date stays an empty value, which Save writes back as NULL for the leaving date;
    // otherwise the time of day is dropped.
    const auto date = [](TField *f) { return f->IsNull() ? QVariant() : QVariant(f->AsDateTime().date()); };
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = CareerGrid->Add();
        node->setValue(CareerIDColumn->ItemIndex(), q->FieldByName(u"f_career")->AsString());
        node->setValue(CareerDistrictColumn->ItemIndex(), q->FieldByName(u"military_district")->AsVariant());
        node->setValue(CareerPositionColumn->ItemIndex(), q->FieldByName(u"position_short")->AsVariant());
        node->setValue(CareerRankColumn->ItemIndex(), q->FieldByName(u"c_milrank")->AsVariant());
        node->setValue(CareerDateColumn->ItemIndex(), date(q->FieldByName(u"enterdate")));
        node->setValue(CareerUnitColumn->ItemIndex(), q->FieldByName(u"military_unit")->AsVariant());
        node->setValue(CareerNotesColumn->ItemIndex(), q->FieldByName(u"notes")->AsVariant());
        node->setValue(CareerExitDateColumn->ItemIndex(), date(q->FieldByName(u"exitdate")));
    }
    RefreshView();
    // Cleared last, so nothing reported while the grid is being filled counts as a user's edit.
    Modified = false;
}

void TFrameTrajectory::Save(qint32 PersonKey)
{
    if (!Modified)
        return;
    // Cuts a text to the given length before it is quoted. Empty and null values pass through
    // unchanged instead of being turned into text.
    const auto text = [](const QVariant &v, int length) {
        return xp::varIsEmptyOrNull(v) ? v : QVariant(xp::varToStr(v).left(length));
    };
    // A cell never set holds no value at all, one cleared in the editor a
    // null: neither is a leaving date.
    const auto exitDate = [this](TcxTreeListNode *node) {
        const QVariant v = node->getValue(CareerExitDateColumn->ItemIndex());
        return xp::varIsEmptyOrNull(v) ? QStringLiteral("NULL") : VariantDateAsSQL(v);
    };
    // The order is fixed: rank, entry date, notes, unit, district, position. Both statements below
    // address these values by index, so a change here must be made in both.
    const auto values = [&](TcxTreeListNode *node) {
        return QVariantList{VariantAsSQL(node->getValue(CareerRankColumn->ItemIndex())),
                            VariantAsSQL(node->getValue(CareerDateColumn->ItemIndex())),
                            VariantAsSQL(text(node->getValue(CareerNotesColumn->ItemIndex()), 250)),
                            VariantAsSQL(text(node->getValue(CareerUnitColumn->ItemIndex()), 100)),
                            VariantAsSQL(node->getValue(CareerDistrictColumn->ItemIndex())),
                            VariantAsSQL(text(node->getValue(CareerPositionColumn->ItemIndex()), 30))};
    };
    QStringList statements;
    QString kept;
    // First pass: rows that came from the table are updated, and their keys are collected for the
    // delete.
    for (TcxTreeListNode *node = CareerGrid->GetFirstNode(); node; node = node->GetNext()) {
        const QVariant key = node->getValue(CareerIDColumn->ItemIndex());
        if (xp::varIsEmptyOrNull(key))
            continue;
        // The key goes into the statement: only a whole number is one.
        const QString keyText = QString::number(xp::varToInt64(key));
        kept += keyText + u',';
        QVariantList args = values(node);
        // After the six values at 0 to 5, the key is argument 6, the person 7 and the leaving date
        // 8. Matching the person too keeps the update within that person's rows.
        args << keyText << PersonKey << exitDate(node);
        statements << xp::format(QStringLiteral("UPDATE f_career SET  c_milrank=%0:s, enterdate=%1:s, notes=%2:s, "
                                                "military_unit=%3:s, military_district=%4:s, position_short=%5:s, "
                                                "exitdate=%8:s WHERE f_career=%6:s AND f_people=%7:d; "),
                                 args);
    }
    // Each key was added with a comma after it, so the closing 0 completes the list: keys 12 and
    // 15 give "12,15,0". With no keys the list is "0", which is still valid SQL.
    kept += u'0';
    // Must come before the inserts: the new rows get keys that aren't in the list, and a later
    // delete would remove them again.
    statements << xp::format(QStringLiteral("DELETE FROM f_career WHERE f_people = %0:d AND f_career NOT IN (%1:s);"),
                             {PersonKey, kept});
    // Second pass: the rows without a key, which the first pass left out.
    for (TcxTreeListNode *node = CareerGrid->GetFirstNode(); node; node = node->GetNext()) {
        if (!xp::varIsEmptyOrNull(node->getValue(CareerIDColumn->ItemIndex())))
            continue;
        QVariantList args{PersonKey};
        // Appending a list to a list adds its elements one by one, so the person is argument 0,
        // the six values are 1 to 6 and the leaving date is 7.
        args << values(node) << exitDate(node);
        statements << xp::format(QStringLiteral("INSERT INTO f_career (f_people, c_milrank, enterdate, notes, "
                                                "military_unit, military_district,position_short,exitdate ) VALUES "
                                                "(%0:d, %1:s, %2:s ::date, %3:s, %4:s, %5:s, %6:s, %7:s);"),
                                 args);
    }
    // One transaction: a failing statement rolls all back and leaves the
    // connection usable.
    TxpTransaction::RunBatch(dataModule(), statements);
}

// Compares the entry dates of rows that carry a key with the birth date, and stops with a warning
// at the first earlier one. With no valid birth date there is nothing to compare, so the result is
// true.
bool TFrameTrajectory::Validate()
{
    if (!BirthDate.isValid())
        return true;
    for (TcxTreeListNode *node = CareerGrid->GetFirstNode(); node; node = node->GetNext()) {
        if (xp::varIsEmptyOrNull(node->getValue(CareerIDColumn->ItemIndex())))
            continue;
        const QDate entered = personalCellDate(node->getValue(CareerDateColumn->ItemIndex()));
        // An entry date on the day of birth itself passes, and a cell without a valid date is not
        // compared.
        if (entered.isValid() && BirthDate > entered) {
            ShowWarning(QStringLiteral("Дата меньшая, чем дата рождения"));
            return false;
        }
    }
    return true;
}
