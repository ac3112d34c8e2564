/*
 * Edits one structural division together with its staff, subordinate units, files, retraining
 * plans and room equipment. buildUi creates the pages, editors and lookups, FormCreate connects
 * and opens the lists, and NewData or LoadData then fills the form. Lists that depend on the
 * record get new SQL whenever the key or the superior changes. The superior unit lives both in its
 * button box and in the row's f_owner, and the list of superior heads is refreshed from the row.
 * Saving first completes the row's fields, then runs the base save inside the staff frame's save.
 */
#include "xpStructDivisionsEditFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "RefBookForm.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "personnel/PersonnelAssignmentFrameUnit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpComponent.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpLookFrameUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// This bit is ORed into sdid to form a structure id, which keeps divisions apart from faculties
// and cathedras in shared columns: division 5 becomes 268435461. The SQL texts below spell the
// number out, so the two must stay equal.
constexpr qint32 DivisionFormFlag = 268435456;

xp::TOrgUnitKind divisionFormKind()
{
    xp::TOrgUnitKind k;
    k.StructureFlag = DivisionFormFlag;
    k.DepartmentsClass = 1;
    // A code must be unique across divisions, faculties and cathedras, hence one query per table.
    // Only the first excludes the current key through %1:d, because only that table can hold the
    // edited record itself. The name each query selects is what its message quotes.
    k.CodeChecks = {
        {QStringLiteral("SELECT divisionname FROM struct_divisions WHERE code = %0:s AND sdid <> %1:d LIMIT 1"),
         QStringLiteral("Код подразделения %0:s уже присвоен структурному подразделению \"%1:s\"")},
        {QStringLiteral("SELECT faculty FROM faculty WHERE subdivision_code = %0:s LIMIT 1"),
         QStringLiteral("Код подразделения %0:s уже присвоен факультету \"%1:s\"")},
        {QStringLiteral("SELECT cathedra FROM cathedras WHERE subdivision_code = %0:s LIMIT 1"),
         QStringLiteral("Код подразделения %0:s уже присвоен кафедре \"%1:s\"")},
    };
    // Rooms refer to a division by its structure id, while the parameter is the bare sdid. In
    // PostgreSQL | binds tighter than =, so the join compares idfaculty with the flagged id
    // without parentheses. The plans query below relies on the same rule for depid.
    k.UmkCountSQL = QStringLiteral("select count(*) from struct_divisions d join methodical_room r on "
                                   "r.idfaculty=d.sdid | 268435456 where d.sdid=%d and allow_umk ");
    k.PlansCountSQL = QStringLiteral("select count(*) from struct_divisions d join individual_plans p on "
                                     "p.depid=d.sdid  | 268435456 where d.sdid=%d and allow_plans ");
    return k;
}

} // namespace

TxpStructDivisionsEditForm::TxpStructDivisionsEditForm(QObject *Owner)
    : TxpOrgUnitEditForm(Owner, divisionFormKind())
{
    // The controls and lookups must exist first: the create, show and load methods use them
    // without checking for null.
    buildUi();
    FinishCreate();
}

// Defined here because the header only forward-declares TRefBookLookup, and unique_ptr needs the
// complete type to delete it.
TxpStructDivisionsEditForm::~TxpStructDivisionsEditForm() = default;

// --- the fixed lists

QString TxpStructDivisionsEditForm::HeadListSQL(qint32 Key)
{
    return xp::TOrgUnitPattern::WorkingTeachersSQL(QStringLiteral("division_personnel"), QStringLiteral("sdid"), Key);
}

QString TxpStructDivisionsEditForm::OwnerListSQL()
{
    // The flag bits keep the ids of the three tables distinct within one list: division 5,
    // cathedra 5 and faculty 5 become 268435461, 536870917 and 5. The first SELECT names the
    // columns for the whole union, and the casts give the text columns one common type.
    return QStringLiteral(
        "SELECT s.sdid | 268435456 AS \"ID\", COALESCE(l.levelname, 'Подразделение')::varchar(255) AS \"Тип\", "
        "0 AS \"Kind\", s.divisionname::varchar(255) AS \"NAME\" \r\n"
        "FROM struct_divisions s LEFT JOIN struct_divisions_levels l ON l.sdlid = s.sdlid \r\n"
        "UNION \r\n"
        "SELECT c.idcathedra | 536870912, 'Кафедра'::varchar(255), 1, c.cathedra::varchar(255) FROM cathedras c \r\n"
        "UNION \r\n"
        "SELECT f.idfaculty, 'Факультет'::varchar(255), 2, f.faculty::varchar(255) FROM faculty f ");
}

QString TxpStructDivisionsEditForm::OwnerListOfSQL(qint32 Key, const QString &InstitutionName)
{
    // UNION and EXCEPT have equal rank and run from left to right, so the last SELECT is
    // subtracted from everything before it. EXCEPT compares whole rows, which is why the
    // division's type text, kind and name are built exactly as in OwnerListSQL; a change to one
    // text alone would leave the division in its own owner list. The final ordering applies to the
    // complete result, by type and then name.
    return OwnerListSQL()
           + QStringLiteral("\r\nUNION \r\nSELECT 0, 'Академия'::varchar(255), -1, ") + SqlStringLiteral(InstitutionName)
           + QStringLiteral("::varchar(255) \r\nEXCEPT \r\n"
                            "SELECT s.sdid | 268435456, COALESCE(l.levelname, 'Подразделение')::varchar(255), 0, "
                            "s.divisionname::varchar(255) \r\n"
                            "FROM struct_divisions s LEFT JOIN struct_divisions_levels l ON l.sdlid = s.sdlid \r\n"
                            "WHERE s.sdid = ")
           + QString::number(Key) + QStringLiteral(" ORDER BY 2,4");
}

QString TxpStructDivisionsEditForm::EquipmentSQL(qint32 StructureId)
{
    return xp::TOrgUnitPattern::EquipmentSQL(StructureId);
}

int TxpStructDivisionsEditForm::MatchRecordPath(const QString &Path)
{
    // Both backslashes are required: "StructDivisions\12\" yields 12, while the same text without
    // the last backslash does not match. LoadData builds the path of the attached files in the
    // same form.
    return ExtractID(QStringLiteral("^StructDivisions\\\\(\\d+)\\\\$"), Path);
}

// --- the layout

void TxpStructDivisionsEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpStructDivisionsEditForm"));
    setWindowTitle(QStringLiteral("Структурное подразделение"));
    Table->SetTableName(QStringLiteral("struct_divisions"));
    Table->KeyField = QStringLiteral("sdid");

    m_levels = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("SELECT sdlid,LevelName FROM struct_divisions_levels ORDER BY LevelName;"));
    m_facilities = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("SELECT tfoid,full_title FROM training_facilites_objects ORDER BY 2"));
    // This is the general list, without the institution; LoadData replaces it with one made for
    // the loaded division. The head list starts with key 0 in the same way and gets its real key
    // in FormShow.
    qryDivisions = std::make_unique<xp::TRefBookLookup>(this, OwnerListSQL());
    qryKadry = std::make_unique<xp::TRefBookLookup>(this, HeadListSQL(0));

    TcxPageControl *pageControl = xp::addFormPageControl(this);
    PageControl = pageControl;
    const std::pair<QWidget **, const char *> pages[] = {
        {&tsMain, "tsMain"},   {&tsSubordinates, "tsSubordinates"}, {&tsStaff, "tsStaff"},
        {&tsFiles, "tsFiles"}, {&tsRetraining, "tsRetraining"},     {&tsEquipment, "tsEquipment"},
    };
    // Captions are paired with the pages above by position alone, so both arrays must keep the
    // same order and length.
    const char *captions[] = {"Главная", "Подчинённые подразделения", "Штат", "Файлы", "Переподготовка и ПК",
                              "Материально-технические средства"};
    int i = 0;
    for (const auto &[page, name] : pages)
        *page = xp::addFormPage(pageControl, QString::fromLatin1(name), QString::fromUtf8(captions[i++]));

    // "Главная"
    xp::TRefBookEditors e(this, tsMain);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Название"), QStringLiteral("DivisionName"), 255);
    edtLevel = e.Lookup(QStringLiteral("edtLevel"), QStringLiteral("Уровень"), QStringLiteral("sdlid"), *m_levels,
                        QStringLiteral("sdlid"), QStringLiteral("LevelName"));
    edtDirector = e.Lookup(QStringLiteral("edtDirector"), QStringLiteral("Руководитель"),
                           QStringLiteral("f_director_mid"), *qryKadry, QStringLiteral("mid"), QStringLiteral("ФИО"));
    edtOwner = e.Lookup(QStringLiteral("edtOwner"), QStringLiteral("Вышестоящее подразделение"),
                        QStringLiteral("f_owner"), *qryDivisions, QStringLiteral("ID"), QStringLiteral("NAME;Тип"));
    // The box only displays f_owner. The user changes that field through
    // edtTopDivisionButtonClick, which opens the choice of a superior unit.
    edtOwner->setEnabled(false);
    edtOwner->setToolTip(QStringLiteral("Это ознакомительное поле, редактировать его здесь нельзя."));
    edtCode = e.Text(QStringLiteral("edtCode"), QStringLiteral("Код подразделения"), QStringLiteral("code"), 40);
    edtShortName =
        e.Text(QStringLiteral("edtShortName"), QStringLiteral("Краткое название"), QStringLiteral("shortname"), 255);

    makeSuperiorRow(e);

    edtTfo = e.Lookup(QStringLiteral("edtTfo"), QStringLiteral("Размещение\r\nна объекте УМБ"), QStringLiteral("tfoid"),
                      *m_facilities, QStringLiteral("tfoid"), QStringLiteral("full_title"));
    edtOkpo = e.Text(QStringLiteral("edtOkpo"), QStringLiteral("ОКПО"), QStringLiteral("okpo"), 10);
    cbStatus = e.PlainCombo(QStringLiteral("cbStatus"), QStringLiteral("Статус"),
                            {QStringLiteral("Действующее"), QStringLiteral("Закрыто")});
    // A plain combo is bound to no field: the user's choice marks the form itself.
    connect(cbStatus, qOverload<int>(&QComboBox::activated), this, [this] { MarkModified(); });
    edtParental = e.Text(QStringLiteral("edtParental"), QStringLiteral("Название для отчетов \r\n(в родительном падеже)"),
                         QStringLiteral("parental"), 255);
    makeListRows(e, false);

    Unit.MakeStaffTotals(e);

    // "Подчинённые подразделения"
    auto *subLayout = new QVBoxLayout(tsSubordinates);
    subLayout->addWidget(Unit.MakeSubordinateGrid(tsSubordinates));

    makeStaffPage();
    makeFilesPage();

    // "Переподготовка и ПК"
    Unit.MakeRetrainingPage(tsRetraining);

    makeEquipmentPage();

    // The handlers.
    connectUnitHandlers();
    // A lookup box reports the user's change through Properties.OnChange.
    edtOwner->Properties()->setOnChange(
        [this](QObject *) { edtOwnercxLookupComboBoxPropertiesEditValueChanged(); });
    // Keys are filtered one by one as they are typed; the complete text is checked again when
    // editing ends, which covers characters that arrived in another way.
    edtCode->setOnKeyPress([this](QObject *Sender, QChar &Key) { edtCodeKeyPress(Sender, Key); });
    edtCode->setOnEditingDone([this](QObject *) { edtCodeExit(); });
    Unit.cbCalendarYears->Properties()->setOnChange([this](QObject *) { cbCalendarYearscxComboBoxPropertiesChange(); });
}

// --- create and show

void TxpStructDivisionsEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    TxpDataModule *dm = xpDataModule();
    // Without a data module the lookups stay closed and get no connection.
    if (dm) {
        m_levels->Open();
        m_facilities->Open();
        qryDivisions->Open();
        // The head list and the superior-head list open later.
        qryKadry->Query()->SetConnection(dm->qdmConnection());
        // Only the connection is set at this point. FormShow opens the head list once the key is
        // known, and RefreshSuperiorHeadList handles the other when the owner is known.
        qrySuperiorHeads->Query()->SetConnection(dm->qdmConnection());
    }
    Unit.FillCalendarYears();
    // The frame learns here which staff table, key columns and structure flag it works with, so
    // this must precede the PrepareWorkTables calls in NewData and LoadData.
    PersonnelAssignmentFrame->Setup(QStringLiteral("division_personnel"), QStringLiteral("dpid"), QStringLiteral("sdid"),
                                    QStringLiteral("divisionname"), Table->TableName(), Table->KeyField, DivisionFormFlag,
                                    0);
}

void TxpStructDivisionsEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // The key is part of the SQL text, so the query has to be closed, given the text for this
    // division and opened again.
    qryKadry->Query()->Close();
    qryKadry->Query()->SetSQL(HeadListSQL(key()));
    qryKadry->Open();
    showFocusedPosition();
}

// --- new and load

void TxpStructDivisionsEditForm::NewData()
{
    TxpEditForm::NewData();
    // Position 0 is "Действующее", the state in which a new division starts.
    cbStatus->SetItemIndex(0);
    // Files are kept under a path that contains the key, and the equipment is found through the
    // division's rooms; a record that has not been saved has neither.
    setPageVisible(tsFiles, false);
    setPageVisible(tsEquipment, false);
    // Key 0 stands for a division not stored yet. The order matters: the work tables are prepared
    // before the tree is loaded, and ShowStaffTotals below takes its figures from the loaded
    // frame.
    PersonnelAssignmentFrame->PrepareWorkTables(0);
    PersonnelAssignmentFrame->LoadTree();
    showSuperior(0, QString());
    // Both permissions are written into the row itself, so a new division starts with plans and
    // UMK allowed unless the user clears the boxes.
    setField("allow_plans", true);
    setField("allow_umk", true);
    Unit.LoadSubordinateUnits(0, true);
    Unit.ShowStaffTotals(*PersonnelAssignmentFrame);
    Unit.edtRetrainingPlan->clear();
    Unit.edtQualifyPlan->clear();
    // Comes after showSuperior so that the list of heads matches a form with no superior chosen.
    RefreshSuperiorHeadList();
}

void TxpStructDivisionsEditForm::LoadData()
{
    TxpEditForm::LoadData();
    const qint32 k = key();

    // 1. The equipment of the division's rooms; its add button has no action.
    loadEquipment(false);

    // 2. The staff.
    PersonnelAssignmentFrame->PrepareWorkTables(k);
    // Must follow PrepareWorkTables and come before the totals in step 7, which are computed from
    // this frame.
    PersonnelAssignmentFrame->LoadTree();

    // 3. The status.
    TField *status = xp::rowField(this, QStringLiteral("status"));
    // The stored number doubles as the position in the box, 0 for "Действующее" and 1 for
    // "Закрыто"; a missing or null status is shown as 0.
    cbStatus->SetItemIndex(status && !status->IsNull() ? status->AsInteger() : 0);

    // 4. The units below.
    Unit.LoadSubordinateUnits(k, IsNewRecord());

    // 5. The owner list with the institution as root, without the division.
    qryDivisions->Query()->Close();
    // Rebuilt on each load because the text carries the key: for division 5 the row with id
    // 268435461 is taken out, so the division is not offered as its own superior.
    qryDivisions->Query()->SetSQL(OwnerListOfSQL(k, xpApp().GOUName));
    qryDivisions->Open();

    // 6. The attached files.
    loadFiles(xp::format(QStringLiteral("StructDivisions\\%d\\"), {qint64(k)}));

    // 7. The totals and the plans.
    Unit.ShowStaffTotals(*PersonnelAssignmentFrame);
    // A record without a key has no plans to read. The plans are looked up by structure id, not by
    // the bare sdid.
    if (k > 0)
        Unit.LoadRetrainingPlans(Unit.StructureId(k));

    // 8. The superior unit.
    TField *owner = xp::rowField(this, QStringLiteral("f_owner"));
    TField *orgCode = xp::rowField(this, QStringLiteral("org_code"));
    // A null or absent owner is passed as 0, which means the institution or no superior, and an
    // absent code as an empty string.
    showSuperior(owner && !owner->IsNull() ? owner->AsInteger() : 0, orgCode ? orgCode->AsString() : QString());

    // 9.
    RefreshSuperiorHeadList();
}

// --- access

void TxpStructDivisionsEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    setStaffAccess();
    // ReadOnly is read after the base call, so the files follow the access that call has settled.
    Files->SetReadOnly(ReadOnly);
}

// --- checks and saving

bool TxpStructDivisionsEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // Brings the main page forward before a refusal, since the editor being pointed at could
    // otherwise sit on a hidden page.
    auto onMain = [this] { PageControl->setCurrentWidget(tsMain); };
    TField *name = xp::rowField(this, QStringLiteral("DivisionName"));
    if (!name || name->AsString().trimmed().isEmpty()) {
        onMain();
        return xp::refuseCheck(edtName, QStringLiteral("Укажите название."));
    }
    TField *level = xp::rowField(this, QStringLiteral("sdlid"));
    if (!level || level->IsNull()) {
        onMain();
        return xp::refuseCheck(edtLevel, QStringLiteral("Укажите уровень."));
    }
    TField *code = xp::rowField(this, QStringLiteral("code"));
    const QString codeText = code ? code->AsString() : QString();
    // An empty code is allowed and skips the uniqueness check. Otherwise the page is switched
    // before the check, because CheckCodeFree reports on edtCode by itself.
    if (!codeText.isEmpty()) {
        onMain();
        if (!Unit.CheckCodeFree(codeText, key(), edtCode))
            return false;
    }
    // The confirmations come last, so the user is questioned only about a record that has passed
    // the plain checks. A refusal of either one stops the save.
    if (!Unit.ConfirmUmkExclusion(chbAllowUmk->Checked(), key()))
        return false;
    if (!Unit.ConfirmPlansExclusion(chbAllowPlans->Checked(), key()))
        return false;
    return true;
}

void TxpStructDivisionsEditForm::SaveData()
{
    // 1. An empty head: the person on the slot coded "010".
    TField *head = xp::rowField(this, QStringLiteral("f_director_mid"));
    // Null and 0 both count as no head. The field has to be filled before the base save, which
    // runs inside the lambda further down.
    if (head && (head->IsNull() || head->AsInteger() == 0))
        setField("f_director_mid", PersonnelAssignmentFrame->GetHeadMid());
    // 2.
    Accepted = true;
    // 3. A cleared superior keeps the null it was given.
    setField("status", cbStatus->ItemIndex() < 0 ? 0 : cbStatus->ItemIndex());
    // The code of the superior is written to the row only here; choosing a unit with the button
    // changes just the box and f_owner.
    setField("org_code", SuperiorCode());
    if (SuperiorId() != 0)
        setField("f_owner", SuperiorId());
    // 4, 5. The division and its staff stand or fall together.
    PersonnelAssignmentFrame->SaveWithOwner(*this, [this] { TxpEditForm::SaveData(); });
    // 6.
    PersonnelAssignmentFrame->CheckFractionalRates();
}

// --- the superior unit and head

void TxpStructDivisionsEditForm::edtTopDivisionButtonClick()
{
    // The condition names this division by its structure id because candidates come from several
    // kinds of units, where a bare sdid could equal the id of a faculty.
    const QString sql = xp::TOrgUnitPattern::SuperiorCandidatesSQL(
        QStringLiteral("id = ") + QString::number(Unit.StructureId(key())), QString());
    qint32 chosen = 0;
    QString code;
    // Leaving the dialog without a choice changes nothing: the box, the row and the modified mark
    // stay as they were.
    if (!xp::TOrgUnitPattern::ChooseSuperior(this, sql, SuperiorId(), chosen, code))
        return;
    edtTopDivision->setKeyValue(chosen);
    edtTopDivision->setText(code);
    // Must come before RefreshSuperiorHeadList, which reads the owner from the row and would
    // otherwise list the heads of the former superior.
    setField("f_owner", chosen);
    MarkModified();
    RefreshSuperiorHeadList();
}

void TxpStructDivisionsEditForm::edtOwnercxLookupComboBoxPropertiesEditValueChanged()
{
    RefreshSuperiorHeadList();
}

void TxpStructDivisionsEditForm::RefreshSuperiorHeadList()
{
    // Both values come from the row, not from the controls, so callers have to store a new owner
    // first. If a field is absent, an invalid QVariant is passed in its place.
    TField *owner = xp::rowField(this, QStringLiteral("f_owner"));
    TField *ownerMid = xp::rowField(this, QStringLiteral("f_owner_mid"));
    Unit.RefreshSuperiorHeadList(*qrySuperiorHeads, owner ? owner->AsVariant() : QVariant(),
                                 ownerMid ? ownerMid->AsVariant() : QVariant());
}

// --- the code

void TxpStructDivisionsEditForm::edtCodeKeyPress(QObject *Sender, QChar &Key)
{
    xp::TOrgUnitPattern::CodeKeyPress(Sender, Key);
}

void TxpStructDivisionsEditForm::edtCodeExit()
{
    // An unacceptable code is dropped whole, not trimmed to its valid characters. The field is
    // written only while the row is being edited, but the box is cleared in either case.
    if (xp::TOrgUnitPattern::CodeIsClean(edtCode->text()))
        return;
    if (xp::rowEditing(this))
        setField("code", QString());
    edtCode->setText(QString());
}

// --- the pages

void TxpStructDivisionsEditForm::cbCalendarYearscxComboBoxPropertiesChange()
{
    // Filling the year list during FormCreate may also trigger this handler. The test skips a form
    // not yet on screen, for which LoadData reads the plans itself, and a new record, which has
    // none.
    if (isVisible() && !IsNewRecord())
        Unit.LoadRetrainingPlans(Unit.StructureId(key()));
}
