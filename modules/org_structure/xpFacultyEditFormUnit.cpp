/*
 * Builds and runs the edit form for one faculty row on top of a form shared by organisational
 * units. This class adds the SQL texts, the main page and the order in which a record is loaded,
 * checked and saved; subordinate units, staff totals and retraining plans go through Unit, and
 * staff through PersonnelAssignmentFrame. The teacher and owner lists start with general texts and
 * get the ones for the record's key in FormShow and LoadData. The superior unit lives in its own
 * editor, and SaveData writes it to the row just before the faculty and its staff are saved.
 */
#include "xpFacultyEditFormUnit.h"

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
#include "xpDataModuleUnit.h"
#include "xpLookFrameUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Gives the shared form what is specific to a faculty. In the code checks %0:s is the code and
// %1:d the faculty's key, while in the messages %1:s is the name of the unit that holds the code.
// Only the faculty query excludes the key, because the record's own code would otherwise count as
// taken; the other two search different tables.
xp::TOrgUnitKind facultyFormKind()
{
    xp::TOrgUnitKind k;
    k.StructureFlag = 0;
    k.DepartmentsClass = 0;
    k.CodeChecks = {
        {QStringLiteral("SELECT divisionname FROM struct_divisions WHERE code = %0:s LIMIT 1"),
         QStringLiteral("Код подразделения %0:s уже присвоен структурному подразделению \"%1:s\"")},
        {QStringLiteral("SELECT faculty FROM faculty WHERE subdivision_code = %0:s AND idfaculty <> %1:d LIMIT 1"),
         QStringLiteral("Код подразделения %0:s уже присвоен факультету \"%1:s\"")},
        {QStringLiteral("SELECT cathedra FROM cathedras WHERE subdivision_code = %0:s LIMIT 1"),
         QStringLiteral("Код подразделения %0:s уже присвоен кафедре \"%1:s\"")},
    };
    // Together with the next query this belongs to the two exclusion questions of ValidateData.
    // Each counts what is attached to the faculty, with the allow flag as a further condition, and
    // takes the key as its one argument.
    k.UmkCountSQL = QStringLiteral("select count(*) from faculty f join  methodical_room r on r.idfaculty=f.idfaculty "
                                   "where f.idfaculty=%d and allow_umk");
    k.PlansCountSQL = QStringLiteral("select count(*) from faculty f join individual_plans p on p.depid=f.idfaculty "
                                     "where f.idfaculty=%d and allow_plans ");
    return k;
}

} // namespace

// buildUi has to run before FinishCreate, since FormCreate and the later overrides dereference the
// lookups and editors it makes.
TxpFacultyEditForm::TxpFacultyEditForm(QObject *Owner) : TxpOrgUnitEditForm(Owner, facultyFormKind())
{
    buildUi();
    FinishCreate();
}

TxpFacultyEditForm::~TxpFacultyEditForm() = default;

// --- the fixed texts

QString TxpFacultyEditForm::HeadListSQL(qint32 Key)
{
    // Teachers are taken from faculty_personnel by facultyid. Key 0, used by buildUi and for a new
    // record, only gives the lookups a valid text until a real key is known.
    return xp::TOrgUnitPattern::WorkingTeachersSQL(QStringLiteral("faculty_personnel"), QStringLiteral("facultyid"), Key);
}

// The id is sdid with bit 28 set: division 5 appears as 268435461. f_owner is matched against this
// form of the id, so a plain sdid would find no name. A division without a level gets the general
// type name.
QString TxpFacultyEditForm::OwnerListSQL()
{
    return QStringLiteral(
        "SELECT s.sdid | 268435456 AS \"ID\", COALESCE(l.levelname, 'Подразделение')::character varying(254) AS \"Тип\", "
        "0 AS \"Kind\", s.divisionname::character varying(254) AS \"NAME\" \r\n"
        "FROM struct_divisions s LEFT JOIN struct_divisions_levels l ON l.sdlid = s.sdlid ");
}

// Extends the divisions with the institution itself under id 0, so a faculty whose f_owner is 0
// shows the institution's name. UNION and EXCEPT are evaluated from left to right, and the final
// ORDER BY sorts the whole result by type and then by name.
QString TxpFacultyEditForm::OwnerListOfSQL(qint32 Key, const QString &FacultyName, const QString &InstitutionName)
{
    return OwnerListSQL() + QStringLiteral("\r\nUNION \r\nSELECT 0, 'Академия',-1,") + SqlStringLiteral(InstitutionName)
           + QStringLiteral("::character varying(254) \r\nEXCEPT \r\nSELECT ") + QString::number(Key)
           + QStringLiteral(", 'Факультет',2,") + SqlStringLiteral(FacultyName)
           + QStringLiteral("::character varying(254) ORDER BY 2,4");
}

// Passes two conditions to the shared query. For key 7 the first reads "id = 7 OR kind <> 0", so
// the faculty itself is covered as well as the other kinds of unit.
QString TxpFacultyEditForm::SuperiorCandidatesSQL(qint32 Key)
{
    // Only divisions, and none that lies below a faculty or a cathedra.
    return xp::TOrgUnitPattern::SuperiorCandidatesSQL(
        QStringLiteral("id = ") + QString::number(Key) + QStringLiteral(" OR kind <> 0"),
        QStringLiteral(" AND v.kind = 0"));
}

// --- the layout

void TxpFacultyEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpFacultyEditForm"));
    setWindowTitle(QStringLiteral("Факультет"));
    Table->SetTableName(QStringLiteral("faculty"));
    Table->KeyField = QStringLiteral("idFaculty");

    // The lookups must exist before the editors, which are given references to them below.
    m_facilities = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("SELECT tfoid,full_title FROM training_facilites_objects ORDER BY 2"));
    qryDivisions = std::make_unique<xp::TRefBookLookup>(this, OwnerListSQL());
    // The head and the deputy have separate lookups with the same text; the two hidden course
    // lookups share the head's.
    qryKadry = std::make_unique<xp::TRefBookLookup>(this, HeadListSQL(0));
    qryKadryZam = std::make_unique<xp::TRefBookLookup>(this, HeadListSQL(0));

    // Sets the page pointers, so it has to precede everything that builds onto tsMain or another
    // page.
    makePages({
        {&tsMain, "tsMain", "Главная"},
        {&tsSubordinates, "tsSubordinates", "Подчинённые подразделения"},
        {&tsStaff, "tsStaff", "Штат"},
        {&tsRetraining, "tsRetraining", "Переподготовка и ПК"},
        {&tsEquipment, "tsEquipment", "Материально-технические средства"},
    });

    // "Главная"
    xp::TRefBookEditors e(this, tsMain);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Полное название ~факультета"), QStringLiteral("Faculty"),
                     255);
    edtPrefixCode = e.Text(QStringLiteral("edtPrefixCode"), QStringLiteral("Код ~факультета (префикс)"),
                           QStringLiteral("prefix_code"), 10);
    cbState = e.Combo(QStringLiteral("cbState"), QStringLiteral("Статус"), QStringLiteral("State"),
                      {QStringLiteral("Действующий"), QStringLiteral("Закрыт")}, 50);
    edtSubdivisionCode = e.Text(QStringLiteral("edtSubdivisionCode"), QStringLiteral("Код подразделения"),
                                QStringLiteral("subdivision_code"), 20);
    edtShortName = e.Text(QStringLiteral("edtShortName"), QStringLiteral("Сокращение"), QStringLiteral("ShortName"), 255);
    edtOwner = e.Lookup(QStringLiteral("edtOwner"), QStringLiteral("Вышестоящее подразделение"),
                        QStringLiteral("f_owner"), *qryDivisions, QStringLiteral("ID"), QStringLiteral("NAME"));
    // Display only: f_owner is changed through the superior unit editor and written by SaveData.
    edtOwner->setEnabled(false);
    edtOwner->setToolTip(QStringLiteral("Это ознакомительное поле, редактировать его здесь нельзя."));
    edtDean = e.Lookup(QStringLiteral("edtDean"), QStringLiteral("Начальник ~факультета"), QStringLiteral("dean"),
                       *qryKadry, QStringLiteral("mid"), QStringLiteral("ФИО"));
    edtAssistantDean = e.Lookup(QStringLiteral("edtAssistantDean"), QStringLiteral("Зам. нач. ~факультета"),
                                QStringLiteral("AssistantDean"), *qryKadryZam, QStringLiteral("mid"),
                                QStringLiteral("ФИО"));
    edtTfo = e.Lookup(QStringLiteral("edtTfo"), QStringLiteral("Размещение\r\nна объекте УМБ"), QStringLiteral("tfoid"),
                      *m_facilities, QStringLiteral("tfoid"), QStringLiteral("full_title"));
    edtParental = e.Text(QStringLiteral("edtParental"), QStringLiteral("Название для отчетов \r\n(в родительном падеже)"),
                         QStringLiteral("parental"), 255);

    makeSuperiorRow(e);
    makeListRows(e, true);

    // The two course lookups exist hidden.
    edtEducationYearOfficer = e.Lookup(QStringLiteral("edtEducationYearOfficer"), QStringLiteral("Курсовой офицер"),
                                       QStringLiteral("EducationYearOfficer"), *qryKadry, QStringLiteral("mid"),
                                       QStringLiteral("ФИО"));
    edtEducationYearChief = e.Lookup(QStringLiteral("edtEducationYearChief"), QStringLiteral("Начальник курса"),
                                     QStringLiteral("EducationYearChief"), *qryKadry, QStringLiteral("mid"),
                                     QStringLiteral("ФИО"));
    for (QWidget *w : {static_cast<QWidget *>(edtEducationYearOfficer), static_cast<QWidget *>(edtEducationYearChief)}) {
        w->setVisible(false);
        // The label is a separate widget found by the editor's name plus "Label"; hiding the
        // editor alone would leave its caption on the page.
        if (QWidget *label = tsMain->findChild<QWidget *>(w->objectName() + QStringLiteral("Label")))
            label->setVisible(false);
    }

    Unit.MakeStaffTotals(e);

    auto *subLayout = new QVBoxLayout(tsSubordinates);
    subLayout->addWidget(Unit.MakeSubordinateGrid(tsSubordinates));
    // The faculty names its grid after the cathedras it mostly holds.
    Unit.GridDepartments->setObjectName(QStringLiteral("GridCathedras"));

    makeStaffPage();

    Unit.MakeRetrainingPage(tsRetraining);

    makeEquipmentPage();

    // The handlers are attached last because the lines below dereference editors of several pages,
    // such as edtTopDivision and cbCalendarYears.
    connectUnitHandlers();
    edtTopDivision->setOnChange([this](QObject *) { edtTopDivisionChange(); });
    edtSubdivisionCode->setOnKeyPress([this](QObject *Sender, QChar &Key) { edtSubdivisionCodeKeyPress(Sender, Key); });
    edtSubdivisionCode->setOnEditingDone([this](QObject *) { edtSubdivisionCodeExit(); });
    Unit.cbCalendarYears->Properties()->setOnChange([this](QObject *) { cbCalendarYearscxComboBoxPropertiesChange(); });
}

// --- create and show

void TxpFacultyEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    if (TxpDataModule *dm = xpDataModule()) {
        // Its text does not depend on the record, so it can be opened at once.
        m_facilities->Open();
        // The owner list opens on show, the teacher lists with the key.
        for (auto *q : {qryDivisions.get(), qryKadry.get(), qryKadryZam.get(), qrySuperiorHeads.get()})
            q->Query()->SetConnection(dm->qdmConnection());
    }
    Unit.FillCalendarYears();
    // Tells the staff frame which personnel table to work on and how it links to the faculty
    // table. NewData and LoadData then call PrepareWorkTables with the key.
    PersonnelAssignmentFrame->Setup(QStringLiteral("faculty_personnel"), QStringLiteral("fpid"),
                                    QStringLiteral("facultyid"), QStringLiteral("faculty"), Table->TableName(),
                                    Table->KeyField, 0, 1);
}

void TxpFacultyEditForm::FormShow()
{
    TxpEditForm::FormShow();
    qryDivisions->Open();
    // The key is known by now, so the placeholder text with key 0 is replaced. Each query is
    // closed before its text changes and reopened after it.
    const QString teachers = HeadListSQL(key());
    for (auto *q : {qryKadry.get(), qryKadryZam.get()}) {
        q->Query()->Close();
        q->Query()->SetSQL(teachers);
        q->Open();
    }
    showFocusedPosition();
    // A new faculty gets the plans of structure id 0 too.
    Unit.LoadRetrainingPlans(key());
}

// --- new and load

void TxpFacultyEditForm::NewData()
{
    TxpEditForm::NewData();
    setField("State", QStringLiteral("Действующий"));
    // Key 0 stands for a faculty not yet saved. The tree is loaded from the prepared work tables,
    // and the totals further down are taken from the frame, so this order matters.
    PersonnelAssignmentFrame->PrepareWorkTables(0);
    PersonnelAssignmentFrame->LoadTree();
    // Equipment is listed by the faculty's rooms, and a record not yet saved has none.
    setPageVisible(tsEquipment, false);
    Unit.LoadSubordinateUnits(0, true);
    showSuperior(0, QString());
    setField("allow_plans", true);
    setField("allow_umk", true);
    Unit.ShowStaffTotals(*PersonnelAssignmentFrame);
    // Follows showSuperior, because the list of heads belongs to the superior unit just set.
    RefreshSuperiorHeadList();
}

// Loads the parts in a fixed order: the staff tree comes before the totals computed from it, and
// the superior's code is refreshed before it is displayed.
void TxpFacultyEditForm::LoadData()
{
    TxpEditForm::LoadData();
    const qint32 k = key();
    TxpDataModule &dm = dataModule();

    // 1. The equipment of the faculty's rooms; the list keeps its own add.
    loadEquipment(true);

    // 2. The units below.
    GridCathedrasLoaded();
    Unit.LoadSubordinateUnits(k, IsNewRecord());

    // 3. The staff.
    PersonnelAssignmentFrame->PrepareWorkTables(k);
    PersonnelAssignmentFrame->LoadTree();

    // 4. The owner list with the institution as root, without the faculty itself.
    TField *name = xp::rowField(this, QStringLiteral("Faculty"));
    // The text now contains this faculty's key and name, so the list has to be rebuilt for each
    // record loaded.
    qryDivisions->Query()->Close();
    qryDivisions->Query()->SetSQL(OwnerListOfSQL(k, name ? name->AsString() : QString(), xpApp().GOUName));
    qryDivisions->Open();

    // 5. The superior unit's code as it stands now.
    TField *owner = xp::rowField(this, QStringLiteral("f_owner"));
    TField *orgCode = xp::rowField(this, QStringLiteral("subdivision_code_orgstaff"));
    // The code kept in the row may lag behind the division's present one, and it can be replaced
    // only while the row is being edited. The min() makes the subquery return one row in any case:
    // with no matching division it is null, and coalesce falls back to the stored code.
    if (xp::rowEditing(this)) {
        QString code;
        dm.GetStringFromSQL(code, xp::format(QStringLiteral("select coalesce((SELECT min(code) FROM vw_divisions WHERE "
                                                            "id=%d),%s)"),
                                             {qint64(owner && !owner->IsNull() ? owner->AsInteger() : 0),
                                              SqlStringLiteral(orgCode ? orgCode->AsString() : QString())}));
        setField("subdivision_code_orgstaff", code);
    }

    // 6.
    Unit.ShowStaffTotals(*PersonnelAssignmentFrame);
    Unit.LoadRetrainingPlans(k);

    // 7.
    showSuperior(owner && !owner->IsNull() ? owner->AsInteger() : 0, orgCode ? orgCode->AsString() : QString());
    RefreshSuperiorHeadList();
}

void TxpFacultyEditForm::GridCathedrasLoaded()
{
    Unit.GridDepartmentsLoaded();
}

// --- access

void TxpFacultyEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    setStaffAccess();
    // The superior unit can be changed by choosing and by clearing, so both controls follow
    // ReadOnly.
    edtTopDivision->setEnabled(!ReadOnly);
    sbTopDivisionClear->setEnabled(!ReadOnly);
}

// --- checks and saving

bool TxpFacultyEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // Carries a missing name to the end, so the user also learns of a code already taken in the
    // same pass. With no name and a free code the method still returns false.
    bool ok = true;
    TField *name = xp::rowField(this, QStringLiteral("Faculty"));
    const bool named = name && !name->AsString().trimmed().isEmpty();
    if (!named) {
        PageControl->setCurrentWidget(tsMain);
        // The code checks still run; the check fails at its end.
        ok = xp::refuseCheck(edtName, QStringLiteral("Укажите факультет."));
    }
    TField *code = xp::rowField(this, QStringLiteral("subdivision_code"));
    const QString codeText = code ? code->AsString() : QString();
    // An empty code is allowed and is not compared with other units.
    if (!codeText.isEmpty()) {
        // Brings the main page to the front, so the editor that is refused can be seen.
        PageControl->setCurrentWidget(tsMain);
        if (!Unit.CheckCodeFree(codeText, key(), edtSubdivisionCode))
            return false;
    }
    // The questions about excluding the faculty are put only when the name is given, since the
    // save would be refused anyway without it.
    if (named) {
        if (!Unit.ConfirmUmkExclusion(chbAllowUmk->Checked(), key()))
            return false;
        if (!Unit.ConfirmPlansExclusion(chbAllowPlans->Checked(), key()))
            return false;
    }
    return ok;
}

void TxpFacultyEditForm::SaveData()
{
    // An empty dean is taken from the head found in the staff frame; a dean chosen by hand is
    // kept. The deputy is treated the same way.
    if (fieldEmpty("dean"))
        setField("dean", PersonnelAssignmentFrame->GetHeadMid());
    if (fieldEmpty("AssistantDean"))
        setField("AssistantDean", PersonnelAssignmentFrame->GetDeputyHeadMid());
    // The superior unit editor has the final say: both its id and its code go into the row,
    // replacing whatever LoadData put there.
    setField("f_owner", SuperiorId());
    setField("subdivision_code_orgstaff", SuperiorCode());
    Accepted = true;
    // The faculty and its staff stand or fall together.
    PersonnelAssignmentFrame->SaveWithOwner(*this, [this] { TxpEditForm::SaveData(); });
    // Runs after the joint save, so staff rows marked as deleted are removed only once that call
    // has returned.
    PersonnelAssignmentFrame->DeleteDeletedRows();
    PersonnelAssignmentFrame->CheckFractionalRates();
}

// --- the superior unit and head

void TxpFacultyEditForm::edtTopDivisionButtonClick()
{
    qint32 chosen = 0;
    QString code;
    // A cancelled choice leaves the editor, the row and the modified state as they were. The
    // present superior is passed in as the starting point, and the key lets the query handle the
    // faculty itself.
    if (!xp::TOrgUnitPattern::ChooseSuperior(this, SuperiorCandidatesSQL(key()), SuperiorId(), chosen, code))
        return;
    // The key is set before the text, so a handler reacting to the new text already finds the new
    // unit.
    edtTopDivision->setKeyValue(chosen);
    edtTopDivision->setText(code);
    // Updates the row at once, so the read-only owner field on the page can follow the choice
    // before saving.
    setField("f_owner", chosen);
    MarkModified();
}

// The possible superior heads depend on the unit chosen, so their list is rebuilt whenever the
// editor changes.
void TxpFacultyEditForm::edtTopDivisionChange()
{
    RefreshSuperiorHeadList();
}

// --- the code

void TxpFacultyEditForm::edtSubdivisionCodeKeyPress(QObject *Sender, QChar &Key)
{
    xp::TOrgUnitPattern::CodeKeyPress(Sender, Key);
}

// The key filter sees only typed characters, while pasted text arrives without passing it, so the
// whole code is tested again on leaving the editor. A code that fails is dropped entirely, not
// trimmed, in both the row and the editor; ValidateData then treats it as empty.
void TxpFacultyEditForm::edtSubdivisionCodeExit()
{
    if (xp::TOrgUnitPattern::CodeIsClean(edtSubdivisionCode->text()))
        return;
    setField("subdivision_code", QString());
    edtSubdivisionCode->setText(QString());
}

// --- the pages

void TxpFacultyEditForm::cbCalendarYearscxComboBoxPropertiesChange()
{
    // Filling the list of years in FormCreate can change the selection before the form is shown.
    // Such changes are ignored, because FormShow loads the plans itself once the key is known.
    if (isVisible())
        Unit.LoadRetrainingPlans(key());
}
