/*
 * Edits one training facility object together with its distances to other objects and the units
 * housed in it. Row fields, including the base and type taken from two unbound combos, go out
 * through SaveData; distances are rewritten as a set by SaveDistances; housed units are written to
 * the database as soon as they are added or removed. Loading has a fixed order, since the type
 * list is filled only once a base is selected. m_filling is raised while code changes the combos,
 * so that their change handlers can tell a load from a user's choice.
 */
#include "xpTrainingFacilitesObjectFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "RefBookForm.h"
#include "cxeditors.h"
#include "TrainingFacilityForms.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpTrainingFacilitesObjectDepartamentUnit.h"
#include "xpUtilUnit.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The unit code keeps the entity's key in its low 28 bits.
constexpr qint32 FacilityUnitKeyMask = 268435455;

// Lists working teachers with a non-blank surname for the responsible person's lookup. The
// grouping by p.mid folds repeated rows from the joins into one per person, and the sort goes by
// the second column, the full name. concat_ws skips a missing patronymic without leaving a double
// space.
QString facilityObjectTeachersSQL()
{
    return QStringLiteral("SELECT p.mid, concat_ws(' ', p.lastname, p.firstname, p.patronymic)::varchar(254) AS fio "
                          "FROM teachers t JOIN people p ON p.mid = t.mid JOIN xp_personal_file pf ON pf.mid = p.mid "
                          "WHERE pf.workstatus = 'Работает' AND trim(coalesce(p.lastname, '')) <> '' "
                          "GROUP BY p.mid ORDER BY 2");
}

} // namespace

TxpTrainingFacilitesObject::TxpTrainingFacilitesObject(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpTrainingFacilitesObject::~TxpTrainingFacilitesObject() = default;

// Builds the statement that places one unit in an object. Kind picks the table, since each kind of
// unit has its own table and key column, and the mask strips the upper bits to get that table's
// key. Kind 1 with unit 268435468 and object 7 gives key 12, hence "UPDATE cathedras SET tfoid=7
// WHERE idcathedra=12; ". The closing semicolon lets several statements be joined into one batch.
// A kind outside 0 to 3 gives an empty string, which adds nothing to a batch.
QString TxpTrainingFacilitesObject::HousingStatement(int Kind, qint32 UnitId, qint32 ObjectId)
{
    static const char *const texts[] = {"UPDATE struct_divisions SET tfoid=%1:d WHERE sdid=%0:d; ",
                                        "UPDATE cathedras SET tfoid=%1:d WHERE idcathedra=%0:d; ",
                                        "UPDATE faculty SET tfoid=%1:d WHERE idfaculty=%0:d; ",
                                        "UPDATE groupname SET tfoid=%1:d WHERE gid=%0:d; "};
    if (Kind < 0 || Kind > 3)
        return QString();
    return xp::format(QString::fromLatin1(texts[Kind]), {qint64(UnitId & FacilityUnitKeyMask), qint64(ObjectId)});
}

// The counterpart of HousingStatement: the same table order and the same masking, but tfoid
// becomes NULL. Both arrays are indexed by kind, so a change to the order in one has to be made in
// the other as well.
QString TxpTrainingFacilitesObject::ReleaseStatement(int Kind, qint32 UnitId)
{
    static const char *const texts[] = {"UPDATE struct_divisions SET tfoid=NULL WHERE sdid = %0:d; ",
                                        "UPDATE cathedras SET tfoid=NULL WHERE idcathedra = %0:d; ",
                                        "UPDATE faculty SET tfoid=NULL WHERE idfaculty = %0:d; ",
                                        "UPDATE groupname SET tfoid=NULL WHERE gid = %0:d; "};
    if (Kind < 0 || Kind > 3)
        return QString();
    return xp::format(QString::fromLatin1(texts[Kind]), {qint64(UnitId & FacilityUnitKeyMask)});
}

// Used as the picker's list query. The picker appends its own WHERE on d.kind, so the alias d has
// to stay and no condition or sorting may follow here. The kind column keeps its plain name
// because the picker finds it by that caption in order to hide it. The left join keeps units that
// have no superior unit.
QString TxpTrainingFacilitesObject::UnitListSQL()
{
    return QStringLiteral("SELECT d.id, d.kind, d.type_name AS \"Тип подразделения\", d.shortname AS \"Подразделение\", "
                          "d1.shortname AS \"Подчиненность\" FROM vw_divisions_and_group d "
                          "LEFT JOIN vw_divisions_and_group d1 ON d1.id=d.owner_dep");
}

void TxpTrainingFacilitesObject::buildUi()
{
    setObjectName(QStringLiteral("xpTrainingFacilitesObject"));
    setWindowTitle(QStringLiteral("Объект УМБ"));
    Table->SetTableName(QStringLiteral("training_facilites_objects"));
    Table->KeyField = QStringLiteral("tfoid");
    m_teachers = std::make_unique<xp::TRefBookLookup>(this, facilityObjectTeachersSQL());

    TcxPageControl *pageControl = xp::addFormPageControl(this);
    PageControl = pageControl;
    // The captions below are matched to these pages by position, so the two arrays must keep the
    // same order and length. The names are plain ASCII, while the captions are UTF-8 and are
    // converted accordingly.
    const std::pair<QWidget **, const char *> pages[] = {
        {&tabMain, "tabMain"}, {&tabParameters, "tabParameters"}, {&tabPPE, "tabPPE"},
        {&DistPage, "DistPage"}, {&DivisionsPage, "DivisionsPage"}};
    const char *captions[] = {"Основная", "Параметры", "Помещение ППЭ", "Удаленность до других объектов",
                              "Подразделения"};
    int i = 0;
    for (const auto &[page, name] : pages)
        *page = xp::addFormPage(pageControl, QString::fromLatin1(name), QString::fromUtf8(captions[i++]));

    // "Основная"
    xp::TRefBookEditors e(this, tabMain);
    edtShortTitle = e.Text(QStringLiteral("edtShortTitle"), QStringLiteral("Название"), QStringLiteral("short_title"), 100);
    edtFullTitle = e.Text(QStringLiteral("edtFullTitle"), QStringLiteral("Полное название"), QStringLiteral("full_title"), 100);
    // Base and type are plain combos with no row field: LoadData selects their items by key and
    // SaveData stores the keys in baseid and typeid. Both start empty because their items come
    // from the database.
    cbBase = e.PlainCombo(QStringLiteral("cbBase"), QStringLiteral("База объекта"), {});
    cbType = e.PlainCombo(QStringLiteral("cbType"), QStringLiteral("Тип объекта"), {});
    lcbTeacher = e.Lookup(QStringLiteral("lcbTeacher"), QStringLiteral("Ответственный"), QStringLiteral("teacher_mid"),
                          *m_teachers, QStringLiteral("mid"), QStringLiteral("fio"));
    DepartmentEdit = e.ButtonEdit(QStringLiteral("DepartmentEdit"), QStringLiteral("Подразделение"));
    // The text is the name of the chosen unit, so it changes through the button and not by typing;
    // the key behind it goes into the row's faculty field.
    DepartmentEdit->InnerEdit()->setReadOnly(true);
    cbStatus = e.PlainCombo(QStringLiteral("cbStatus"), QStringLiteral("Статус"),
                            {QStringLiteral("действующий"), QStringLiteral("закрыт")});
    chbPPE = e.Check(QStringLiteral("chbPPE"), QStringLiteral("Помещение ППЭ"), QStringLiteral("isppe"));
    chbPPE->setEnabled(false);
    edtConfirmNum = e.Text(QStringLiteral("edtConfirmNum"), QStringLiteral("Номер оприходования"),
                           QStringLiteral("confirm_num"), 12);
    edtConfirmDate = e.Date(QStringLiteral("edtConfirmDate"), QStringLiteral("Дата оприходования\r\n(ввода в эксплуатацию)"),
                            QStringLiteral("confirm_date"));
    edtLifetime = e.Number(QStringLiteral("edtLifetime"), QStringLiteral("Срок службы"), QStringLiteral("lifetime"), 0, 99);
    edtBroken = e.Number(QStringLiteral("edtBroken"), QStringLiteral("Износ, %"), QStringLiteral("broken"), 0, 100);
    chbOperable = e.Check(QStringLiteral("chbOperable"), QStringLiteral("Исправно"), QStringLiteral("operable"));
    chbCanceled = e.Check(QStringLiteral("chbCanceled"), QStringLiteral("Подлежит списанию"), QStringLiteral("canceled"));
    // These boxes are bound to fields that hold 1 and 0, so both states are spelled out. NewData
    // relies on this when it writes 1 to operable.
    for (TcxDBCheckBox *c : {chbPPE, chbOperable, chbCanceled}) {
        c->SetValueChecked(QStringLiteral("1"));
        c->SetValueUnchecked(QStringLiteral("0"));
    }

    // "Параметры"
    xp::TRefBookEditors p(this, tabParameters);
    edtAddress = p.Text(QStringLiteral("edtAddress"), QStringLiteral("Адрес"), QStringLiteral("address"), 100);
    edtMeasurements = p.Text(QStringLiteral("edtMeasurements"), QStringLiteral(" Размеры"), QStringLiteral("measurements"), 60);
    edtFloors = p.Text(QStringLiteral("edtFloors"), QStringLiteral("Этажность"), QStringLiteral("floors"), 3);
    edtCapacityGroups = p.Text(QStringLiteral("edtCapacityGroups"), QStringLiteral("Вместимость: учебных коллективов"),
                               QStringLiteral("capacity_groups"), 9);
    edtCapacityStudents = p.Text(QStringLiteral("edtCapacityStudents"), QStringLiteral("Учен. мест, чел."),
                                 QStringLiteral("capacity_students"), 9);
    edtAreaTotal = p.Text(QStringLiteral("edtAreaTotal"), QStringLiteral("Площади: общая, м2"), QStringLiteral("area_total"));
    edtAreaLearning = p.Text(QStringLiteral("edtAreaLearning"), QStringLiteral("Учебная, м2"), QStringLiteral("area_learning"));
    edtAreaWorking = p.Text(QStringLiteral("edtAreaWorking"), QStringLiteral("Рабочая, м2"), QStringLiteral("area_working"));
    edtAreaScience = p.Text(QStringLiteral("edtAreaScience"), QStringLiteral("Научная, м2"), QStringLiteral("area_science"));
    // Areas are not typed in: CalcButtonClick sums them from the object's rooms. The room counts
    // and capacities below stay editable and can be corrected after a calculation.
    for (TcxDBTextEdit *a : {edtAreaTotal, edtAreaLearning, edtAreaWorking, edtAreaScience})
        a->SetReadOnly(true);
    edtRoomsTotal = p.Text(QStringLiteral("edtRoomsTotal"), QStringLiteral("Количество помещений: общее"),
                           QStringLiteral("rooms_total"), 9);
    edtRoomsLearning = p.Text(QStringLiteral("edtRoomsLearning"), QStringLiteral("Учебных"), QStringLiteral("rooms_learning"), 9);
    for (TcxDBTextEdit *n : {edtFloors, edtCapacityGroups, edtCapacityStudents, edtRoomsTotal, edtRoomsLearning})
        xp::setDigitsOnly(n);
    CalcButton = new TAdvGlowButton(tabParameters);
    CalcButton->setObjectName(QStringLiteral("CalcButton"));
    CalcButton->setText(QStringLiteral("Расчет"));
    CalcButton->setAutoDefault(false);
    p.AddRow(QString(), CalcButton);

    // "Удаленность до других объектов"
    auto *distLayout = new QVBoxLayout(DistPage);
    DistGrid = new TcxTreeList(DistPage);
    DistGrid->setObjectName(QStringLiteral("DistGrid"));
    // The columns are created before the loaded handler is set and loaded() is called, because
    // DistGridLoaded looks them up by these names.
    xp::addFacilityGridColumn(DistGrid, "IDColumn", QStringLiteral("ID"), "Integer", 60, false);
    xp::addFacilityGridColumn(DistGrid, "NameColumn", QStringLiteral("УМБ"), "String", 300, true);
    xp::addFacilityGridColumn(DistGrid, "DistColumn", QStringLiteral("Удаленность"), "String", 120, true, true);
    DistGrid->setOptionsData({TcxTreeDataOption::tlEditing});
    DistGrid->setOnLoaded([this](QObject *) { DistGridLoaded(); });
    DistGrid->loaded();
    distLayout->addWidget(DistGrid);

    // "Подразделения"
    auto *unitsLayout = new QVBoxLayout(DivisionsPage);
    DepartmentList = new TcxTreeList(DivisionsPage);
    DepartmentList->setObjectName(QStringLiteral("DepartmentList"));
    xp::addFacilityGridColumn(DepartmentList, "DepartmentIDCol", QStringLiteral("ID"), "Integer", 60, false);
    xp::addFacilityGridColumn(DepartmentList, "DepartmentNameCol", QStringLiteral("Подразделение"), "String", 360, true);
    // Both this column and the id column are hidden from the user but needed by the code:
    // btnDeleteDepartmentClick reads the kind and the key from them to build its statement.
    xp::addFacilityGridColumn(DepartmentList, "DepartmentTypeCol", QStringLiteral("Вид"), "Integer", 40, false);
    DepartmentList->setOptionsData({});
    DepartmentList->setOnLoaded([this](QObject *) { DepartmentListLoaded(); });
    DepartmentList->loaded();
    unitsLayout->addWidget(DepartmentList);
    auto *buttons = new QWidget(DivisionsPage);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    btnAddDepartment = new TAdvGlowButton(buttons);
    btnAddDepartment->setObjectName(QStringLiteral("btnAddDepartment"));
    btnAddDepartment->setText(QStringLiteral("Добавить"));
    btnDeleteDepartment = new TAdvGlowButton(buttons);
    btnDeleteDepartment->setObjectName(QStringLiteral("btnDeleteDepartment"));
    btnDeleteDepartment->setText(QStringLiteral("Удалить"));
    for (TAdvGlowButton *b : {btnAddDepartment, btnDeleteDepartment}) {
        b->setAutoDefault(false);
        buttonRow->addWidget(b);
    }
    buttonRow->addStretch(1);
    unitsLayout->addWidget(buttons);

    // A change made while m_filling is set comes from loading. Reacting to it would refill the
    // type list in the middle of a load and mark an untouched record as modified.
    connect(cbBase, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            Guard(QStringLiteral("cbBasecxComboBoxPropertiesChange"), [this] { cbBasecxComboBoxPropertiesChange(); });
    });
    for (TcxComboBox *c : {cbType, cbStatus})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_filling)
                MarkModified();
        });
    // Unlike the base combo, picking an owner unit changes the row at once;
    // DepartmentEditButtonClick marks the form as modified itself.
    DepartmentEdit->setOnButtonClick([this](QObject *) { DepartmentEditButtonClick(); });
    connect(CalcButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CalcButtonClick"), [this] { CalcButtonClick(); }); });
    connect(btnAddDepartment, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnAddDepartmentClick"), [this] { btnAddDepartmentClick(); }); });
    connect(btnDeleteDepartment, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnDeleteDepartmentClick"), [this] { btnDeleteDepartmentClick(); }); });
}

void TxpTrainingFacilitesObject::DistGridLoaded()
{
    // The column pointers are kept so that rows can be filled and read through ItemIndex instead
    // of fixed positions.
    IDColumn = DistGrid->ColumnByName(QStringLiteral("IDColumn"));
    NameColumn = DistGrid->ColumnByName(QStringLiteral("NameColumn"));
    DistColumn = DistGrid->ColumnByName(QStringLiteral("DistColumn"));
}

void TxpTrainingFacilitesObject::DepartmentListLoaded()
{
    DepartmentIDCol = DepartmentList->ColumnByName(QStringLiteral("DepartmentIDCol"));
    DepartmentNameCol = DepartmentList->ColumnByName(QStringLiteral("DepartmentNameCol"));
    DepartmentTypeCol = DepartmentList->ColumnByName(QStringLiteral("DepartmentTypeCol"));
}

void TxpTrainingFacilitesObject::setPageVisible(QWidget *Page, bool Visible)
{
    PageControl->setTabVisible(PageControl->indexOf(Page), Visible);
}

qint32 TxpTrainingFacilitesObject::key() const
{
    return xp::recordKey(this);
}

// Selects the item that carries the given key. An empty or null key, or one with no matching item,
// leaves the combo with no selection, since findData returns -1 when it finds nothing.
void TxpTrainingFacilitesObject::selectByKey(TcxComboBox *Combo, const QVariant &Key)
{
    Combo->setCurrentIndex(xp::varIsEmptyOrNull(Key) ? -1 : Combo->findData(Key.toInt()));
}

// --- create and show

void TxpTrainingFacilitesObject::FormCreate()
{
    TxpEditForm::FormCreate();
    setPageVisible(tabPPE, false);
}

void TxpTrainingFacilitesObject::FormShow()
{
    TxpEditForm::FormShow();
    PageControl->setCurrentWidget(tabMain);
    m_teachers->Open();
}

void TxpTrainingFacilitesObject::SetAccess()
{
    TxpEditForm::SetAccess();
    // The two field pages are disabled as a whole, but the distance and unit pages stay enabled so
    // that their lists can still be browsed in read-only mode; there just the editing option and
    // the two buttons are switched off.
    const bool editable = !ReadOnly;
    tabMain->setEnabled(editable);
    tabParameters->setEnabled(editable);
    btnAddDepartment->setEnabled(editable);
    btnDeleteDepartment->setEnabled(editable);
    DistGrid->setOptionsData(editable ? TcxTreeDataOptions{TcxTreeDataOption::tlEditing} : TcxTreeDataOptions{});
}

// --- the two combos

void TxpTrainingFacilitesObject::FillBases()
{
    // Both fill methods lower the flag again when they finish, so a caller that goes on to select
    // items has to raise it anew. LoadData and NewData do this after each call.
    m_filling = true;
    cbBase->clear();
    const std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT tfobid, title::varchar(254) FROM training_facilites_object_bases; "));
    for (q->First(); !q->Eof(); q->Next())
        cbBase->addItem(q->Fields().Fields(1)->AsString(), q->Fields().Fields(0)->AsInteger());
    // Adding the first item to an empty combo makes it the current one, so the selection is
    // cleared explicitly; otherwise the first base would look like the user's choice.
    cbBase->setCurrentIndex(-1);
    m_filling = false;
}

void TxpTrainingFacilitesObject::FillTypes()
{
    m_filling = true;
    cbType->clear();
    // Without a selected base the type list stays empty, and ValidateData then does not ask for a
    // type. Titles are shown with the standard type's name in brackets, so that equal titles can
    // be told apart.
    if (cbBase->currentIndex() >= 0) {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
            "SELECT t.tfotid, concat(t.title, ' (', s.name, ')')::varchar(254) FROM training_facilites_object_types t "
            "LEFT JOIN std_object_types s ON s.id = t.standard_type WHERE t.standard_type IS NOT NULL ORDER BY t.title"));
        for (q->First(); !q->Eof(); q->Next())
            cbType->addItem(q->Fields().Fields(1)->AsString(), q->Fields().Fields(0)->AsInteger());
    }
    cbType->setCurrentIndex(-1);
    m_filling = false;
}

void TxpTrainingFacilitesObject::cbBasecxComboBoxPropertiesChange()
{
    // A new base invalidates the type chosen under the old one, so the list is filled afresh and
    // left without a selection; ValidateData will ask for the type again if the list has items.
    FillTypes();
    cbType->setCurrentIndex(-1);
    MarkModified();
}

// --- new and load

void TxpTrainingFacilitesObject::NewData()
{
    // The base class prepares the new row first, since the default for operable further down is
    // written into it.
    TxpEditForm::NewData();
    FillBases();
    FillTypes();
    // A new object starts as active. The flag keeps this preset from counting as a change by the
    // user.
    m_filling = true;
    cbStatus->setCurrentIndex(0);
    m_filling = false;
    DepartmentEdit->setKeyValue(0);
    DepartmentEdit->setText(QString());
    DistGrid->Clear();
    DepartmentList->Clear();
    // A new object has no key to store distances under. LoadData shows the page again for an
    // existing one.
    setPageVisible(DistPage, false);
    // Housed units are written at once with the object's key: a new object
    // has none yet, so the page waits for the first save.
    setPageVisible(DivisionsPage, false);
    xp::setRowField(this, "operable", 1);
}

void TxpTrainingFacilitesObject::LoadData()
{
    // The base class loads the row first; all that follows reads fields from it. The base is
    // selected before FillTypes runs, because that method leaves the list empty when no base is
    // selected, and the type is selected last, because filling resets the selection.
    TxpEditForm::LoadData();
    TField *base = xp::rowField(this, QStringLiteral("baseid"));
    TField *type = xp::rowField(this, QStringLiteral("typeid"));
    FillBases();
    m_filling = true;
    if (base && !base->IsNull())
        selectByKey(cbBase, base->AsVariant());
    m_filling = false;
    FillTypes();
    m_filling = true;
    if (type && !type->IsNull())
        selectByKey(cbType, type->AsVariant());
    TField *faculty = xp::rowField(this, QStringLiteral("faculty"));
    // A null faculty becomes 0, which stands for no owner: the name query is skipped and the
    // editor is left blank.
    const qint32 unit = faculty && !faculty->IsNull() ? faculty->AsInteger() : 0;
    QString unitName;
    if (unit != 0)
        dataModule().GetStringFromSQL(unitName, QStringLiteral("SELECT name FROM vw_divisions WHERE id = ") + QString::number(unit));
    DepartmentEdit->setKeyValue(unit);
    DepartmentEdit->setText(unitName);
    TField *active = xp::rowField(this, QStringLiteral("isactive"));
    // An isactive of 1 selects the first item, "действующий"; null or any other value selects the
    // second, "закрыт". SaveData maps the index back to 1 or 0.
    cbStatus->setCurrentIndex(active && !active->IsNull() && active->AsInteger() == 1 ? 0 : 1);
    m_filling = false;
    setPageVisible(DistPage, true);
    setPageVisible(DivisionsPage, key() > 0);
    // Both lists depend on the record key, so they are read after the base class has loaded the
    // row.
    LoadDistances();
    LoadHousedUnits();
}

void TxpTrainingFacilitesObject::LoadDistances()
{
    DistGrid->BeginUpdate();
    DistGrid->Clear();
    const qint32 id = key();
    // Lists all other objects, with or without a stored distance. The condition on tfoidfrom
    // stands in the join and not in the WHERE clause; moved there, it would drop the objects that
    // have no distance yet, and the user could not enter one. Distances are read in one direction,
    // from this object to the others.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT o.tfoid, o.full_title, link.dist FROM training_facilites_objects o "
                       "LEFT JOIN training_facilites_objects_dist link ON link.tfoidto = o.tfoid AND link.tfoidfrom = ")
        + QString::number(id) + QStringLiteral(" WHERE o.tfoid <> ") + QString::number(id)
        + QStringLiteral(" ORDER BY o.full_title"));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = DistGrid->Add();
        node->setValue(IDColumn->ItemIndex(), q->Fields().Fields(0)->AsInteger());
        node->setValue(NameColumn->ItemIndex(), q->Fields().Fields(1)->AsString());
        TField *dist = q->Fields().Fields(2);
        // A missing distance is shown as an empty cell, not as 0.
        node->setValue(DistColumn->ItemIndex(), dist->IsNull() ? QVariant() : QVariant(dist->AsString()));
    }
    DistGrid->EndUpdate();
    DistGrid->UpdateView();
}

void TxpTrainingFacilitesObject::SaveDistances()
{
    const qint32 id = key();
    if (id <= 0)
        return;
    // The stored set is deleted and written anew from the grid, which avoids tracking which rows
    // were changed. Clearing a cell is therefore how a distance is removed. Distances stored from
    // other objects to this one are not touched.
    QString text = QStringLiteral("DELETE FROM training_facilites_objects_dist WHERE tfoidfrom = ") + QString::number(id)
                   + QStringLiteral(";\r\n");
    for (int i = 0; i < DistGrid->GetRowsCount(); ++i) {
        TcxTreeListNode *node = DistGrid->getItem(i);
        bool ok = false;
        const int dist = node->getValue(DistColumn->ItemIndex()).toString().trimmed().toInt(&ok);
        // The cell holds free text. " 35 " is trimmed and stored as 35, while an empty cell,
        // "1.5", "abc", "0" and "-3" all fail the test and leave that object without a distance.
        if (!ok || dist <= 0)
            continue;
        text += QStringLiteral("INSERT INTO training_facilites_objects_dist (tfoidto, tfoidfrom, dist)\r\nVALUES(")
                + QString::number(node->getValue(IDColumn->ItemIndex()).toInt()) + u',' + QString::number(id) + u','
                + QString::number(dist) + QStringLiteral(");\r\n");
    }
    // The deletion and the insertions go out together as one batch text, not as separate calls.
    TxpTransaction::RunBatch(dataModule(), {text});
}

void TxpTrainingFacilitesObject::LoadHousedUnits()
{
    DepartmentList->BeginUpdate();
    DepartmentList->Clear();
    const qint32 id = key();
    // The list is cleared even without a key, so an unsaved object shows no units left over from
    // an earlier record.
    if (id > 0) {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT id,name,kind FROM vw_divisions_and_group WHERE tfoid=%d ORDER BY name"),
                       {qint64(id)}));
        for (q->First(); !q->Eof(); q->Next()) {
            TcxTreeListNode *node = DepartmentList->Add();
            node->setValue(DepartmentIDCol->ItemIndex(), q->FieldByName(u"id")->AsInteger());
            node->setValue(DepartmentNameCol->ItemIndex(), q->FieldByName(u"name")->AsString());
            node->setValue(DepartmentTypeCol->ItemIndex(), q->FieldByName(u"kind")->AsInteger());
        }
    }
    DepartmentList->EndUpdate();
    DepartmentList->UpdateView();
}

// --- checks and saving

bool TxpTrainingFacilitesObject::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // Brings the page with the offending editor to the front before refusing, since the user may
    // be on another page.
    auto refuse = [this](QWidget *Page, QWidget *Editor, const QString &Message) {
        PageControl->setCurrentWidget(Page);
        return xp::refuseCheck(Editor, Message);
    };
    TField *shortTitle = xp::rowField(this, QStringLiteral("short_title"));
    // The titles are read from the row, where the bound editors put them; a title made of spaces
    // counts as missing.
    if (!shortTitle || shortTitle->AsString().trimmed().isEmpty())
        return refuse(tabMain, edtShortTitle, QStringLiteral("Укажите название"));
    TField *fullTitle = xp::rowField(this, QStringLiteral("full_title"));
    if (!fullTitle || fullTitle->AsString().trimmed().isEmpty())
        return refuse(tabMain, edtFullTitle, QStringLiteral("Укажите полное название"));
    if (cbBase->currentIndex() < 0)
        return refuse(tabMain, cbBase, QStringLiteral("Укажите базу объекта"));
    // The type is demanded only when there is something to choose from; an empty list lets the
    // record through without one.
    if (cbType->count() > 0 && cbType->currentIndex() < 0)
        return refuse(tabMain, cbType, QStringLiteral("Укажите тип объекта"));
    // A null area counts as 0, so a partly filled record can still be compared.
    auto area = [this](const char *Name) {
        TField *f = xp::rowField(this, QString::fromLatin1(Name));
        return f && !f->IsNull() ? f->AsFloat() : 0.0;
    };
    // Parts of 60, 30 and 15 against a total of 100 add up to 105 and are refused; a sum equal to
    // the total passes. The total may be larger, because CalcButtonClick also counts rooms with
    // other purposes in it.
    if (area("area_learning") + area("area_working") + area("area_science") > area("area_total"))
        return refuse(tabParameters, edtAreaTotal,
                      QStringLiteral("Суммарная площадь рабочей, учебной и научной области не может быть больше общей площади"));
    return true;
}

void TxpTrainingFacilitesObject::SaveData()
{
    xp::setRowField(this, "isactive", cbStatus->currentIndex() == 0 ? 1 : 0);
    Accepted = true;
    SaveDistances();
    // A combo without a selection stores an empty value, not the data of some item. Both fields
    // are set before the base class saves the row.
    xp::setRowField(this, "baseid", cbBase->currentIndex() >= 0 ? cbBase->currentData() : QVariant());
    xp::setRowField(this, "typeid", cbType->currentIndex() >= 0 ? cbType->currentData() : QVariant());
    TxpEditForm::SaveData();
}

// --- the calculation

void TxpTrainingFacilitesObject::CalcButtonClick()
{
    // Buckets: учебная, рабочая, научная, any other purpose.
    double area[4] = {0, 0, 0, 0};
    qint64 rooms[4] = {0, 0, 0, 0};
    qint64 seats = 0;
    qint64 groups = 0;
    // The query returns one row per purpose, with its count and sums. A room whose type is missing
    // from roomtypes is dropped by the join and does not appear in the totals.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT rt.purpose, count(r.rid) AS cnt, SUM(r.volume) AS volume, SUM(r.volume_groups) AS groups, "
                       "SUM(r.area) AS area FROM rooms r JOIN roomtypes rt ON rt.rtid=r.type WHERE r.tfoid = ")
        + QString::number(key()) + QStringLiteral(" GROUP BY rt.purpose"));
    const QString purposes[] = {QStringLiteral("учебная"), QStringLiteral("рабочая"), QStringLiteral("научная")};
    for (q->First(); !q->Eof(); q->Next()) {
        const QString purpose = q->FieldByName(u"purpose")->AsString().trimmed();
        // A purpose that matches none of the three names stays in bucket 3. Trimming and ignoring
        // case let spellings such as "Учебная " fall into bucket 0, so two query rows can share a
        // bucket; this is why the values are added up and not assigned.
        int bucket = 3;
        for (int i = 0; i < 3; ++i)
            if (purpose.compare(purposes[i], Qt::CaseInsensitive) == 0)
                bucket = i;
        area[bucket] += q->FieldByName(u"area")->AsFloat();
        rooms[bucket] += q->FieldByName(u"cnt")->AsInteger();
        seats += q->FieldByName(u"volume")->AsInteger();
        groups += q->FieldByName(u"groups")->AsInteger();
    }
    // The other purposes appear in the total alone. With 100 learning, 20 working, 0 science and
    // 30 other, the total becomes 150 while the three parts give 120, which satisfies the area
    // check in ValidateData.
    xp::setRowField(this, "area_total", area[0] + area[1] + area[2] + area[3]);
    xp::setRowField(this, "area_learning", area[0]);
    xp::setRowField(this, "area_working", area[1]);
    xp::setRowField(this, "area_science", area[2]);
    // Seats and group places are summed over all purposes, unlike the areas and room counts, which
    // are also kept by bucket.
    xp::setRowField(this, "capacity_groups", groups);
    xp::setRowField(this, "capacity_students", seats);
    xp::setRowField(this, "rooms_total", rooms[0] + rooms[1] + rooms[2] + rooms[3]);
    xp::setRowField(this, "rooms_learning", rooms[0]);
    // The results are put into the row here and are stored when the form is saved.
    MarkModified();
}

// --- the owner and the housed units

void TxpTrainingFacilitesObject::DepartmentEditButtonClick()
{
    // Offers only units that are not housed in any object, that is, whose tfoid is null or 0.
    const qint32 chosen = SelectFromTable(QStringLiteral("vw_divisions"), QStringLiteral("id"),
                                          QStringLiteral("name AS \"Название\", type_name AS \"Вид\""), QString(),
                                          QStringLiteral("coalesce(tfoid,0)=0"), false, QVariant(), QStringLiteral("name"),
                                          QStringLiteral("Подразделение"));
    // A cancelled choice keeps the present owner; neither the row nor the editor is changed.
    if (chosen <= 0)
        return;
    QString name;
    dataModule().GetStringFromSQL(name, QStringLiteral("SELECT name FROM vw_divisions WHERE id = ") + QString::number(chosen));
    xp::setRowField(this, "faculty", chosen);
    DepartmentEdit->setKeyValue(chosen);
    DepartmentEdit->setText(name);
    MarkModified();
}

void TxpTrainingFacilitesObject::btnAddDepartmentClick()
{
    const qint32 id = key();
    // Housing is written straight to the database under this key, so nothing can be added before
    // the object has one.
    if (id <= 0)
        return;
    QString ids;
    {
        // The inner block limits the picker's lifetime: its ids are copied out and the form is
        // gone before the confirmation question appears.
        TxpTrainingFacilitesObjectDepartamentForm picker(this, UnitListSQL());
        picker.ShowModal();
        if (!picker.Confirmed())
            return;
        ids = picker.ChosenIds();
    }
    // The picker's keys are integers; keep only those.
    QStringList keys;
    // " 12" becomes "12", while a part that is not a number is skipped. The joined text goes
    // directly into two IN lists, so it must consist of integers, and an empty one would be
    // invalid SQL; hence the early return below.
    for (const QString &k : ids.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 v = k.trimmed().toLongLong(&ok);
        if (ok)
            keys << QString::number(v);
    }
    if (keys.isEmpty())
        return;
    const QString list = keys.join(u',');
    QString names;
    // Gathers the names of chosen units that already have an object, one per line, for the
    // question below. STRING_AGG over no rows gives NULL, so no name means no conflict and no
    // question. Units already in this very object count too, as the condition is merely tfoid > 0.
    dataModule().GetStringFromSQL(
        names, xp::format(QStringLiteral("SELECT STRING_AGG(name, E'\\n') FROM vw_divisions_and_group WHERE id IN(%0:s) AND tfoid > 0 "),
                          {list}));
    if (!names.isEmpty()
        && !ConfirmYesNo(QStringLiteral("Для подразделений \r\n") + names
                         + QStringLiteral("\r\nуже назачены объекты УМБ. Назначить заново? ")))
        return;
    // The units are read again by id, because the picker returns keys without the kind, and the
    // kind decides which table HousingStatement updates. The statements pile up in this text and
    // run as one batch after the loop.
    QString text;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT d.id, d.kind, d.name from vw_divisions_and_group d where d.id in (%s) order by d.name; "),
                   {list}));
    DepartmentList->BeginUpdate();
    for (q->First(); !q->Eof(); q->Next()) {
        const qint32 unit = q->FieldByName(u"id")->AsInteger();
        const int kind = q->FieldByName(u"kind")->AsInteger();
        TcxTreeListNode *node = DepartmentList->Add();
        node->setValue(DepartmentIDCol->ItemIndex(), unit);
        node->setValue(DepartmentNameCol->ItemIndex(), q->FieldByName(u"name")->AsString());
        node->setValue(DepartmentTypeCol->ItemIndex(), kind);
        text += HousingStatement(kind, unit, id);
    }
    DepartmentList->EndUpdate();
    DepartmentList->UpdateView();
    // The batch is skipped when no unit produced a statement, as happens when all their kinds lie
    // outside 0 to 3.
    if (!text.isEmpty())
        TxpTransaction::RunBatch(dataModule(), {text});
    // Units that were housed elsewhere and listed twice now show once.
    LoadHousedUnits();
}

void TxpTrainingFacilitesObject::btnDeleteDepartmentClick()
{
    TcxTreeListNode *node = DepartmentList->GetFocusedNode();
    if (!node)
        return;
    // The kind and key are taken from the hidden columns before the node is deleted, because the
    // node is their source here. The release takes effect at once and does not wait for the form
    // to be saved.
    const QString text = ReleaseStatement(node->getValue(DepartmentTypeCol->ItemIndex()).toInt(),
                                          node->getValue(DepartmentIDCol->ItemIndex()).toInt());
    if (!text.isEmpty())
        dataModule().ExecuteSQL(text);
    node->Delete();
    DepartmentList->UpdateView();
}
