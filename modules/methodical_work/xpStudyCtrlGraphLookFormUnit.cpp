/*
 * Shows the list of planned lesson inspections and lets the user filter, open, delete and mark
 * them as done. The filters form a chain: the school year decides the terms, and year and term
 * together decide the months, so FormShow and the change handlers refill them in that order.
 * GetSQL turns the current filter choices, the user's rights and the two mode flags into the
 * list's statement. Opening, adding and deleting replace the base form's handling with rules of
 * their own, which compare the inspected teacher of the current row with the current user. Actions
 * that change records end with Refresh.
 */
#include "xpStudyCtrlGraphLookFormUnit.h"

#include "xpRecordFormControls.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "Exceptions.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <exception>

namespace {

const QString kGroup = QStringLiteral("Режимы");
const QString kPlan = QStringLiteral("План контроля учебных занятий");
const QString kAdmin = QStringLiteral("План контроля учебных занятий. Администратор");
const QString kManagers = QStringLiteral("План контроля учебных занятий руководящим составом");

// The comparison ignores letter case, and any text other than "Полный" counts as not full. isFull
// and isNone are not opposites: a section with some third level answers false to both.
bool isFull(const QString &Section)
{
    return GetAccess(kGroup, Section).compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0;
}

bool isNone(const QString &Section)
{
    return GetAccess(kGroup, Section).compare(QStringLiteral("Нет"), Qt::CaseInsensitive) == 0;
}

// Gives 0 when there is no user info, so callers must not take a match on 0 for a real person.
qint32 currentUser()
{
    const TxpUserInfo *user = xpApp().GetUserInfo();
    return user ? user->Mid : 0;
}

} // namespace

// buildUi has to run before FinishLookCreate, so that the base's closing step finds this form's
// widgets, title and replaced handlers in place.
TxpStudyCtrlGraphLookForm::TxpStudyCtrlGraphLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    buildUi();
    FinishLookCreate();
}

TxpStudyCtrlGraphLookForm::~TxpStudyCtrlGraphLookForm() = default;

// The table, key and mode are set after the constructor has finished, so buildUi cannot depend on
// ManagementMode. That is why the title is extended here: "План контроля учебных занятий" plus the
// suffix gives the same words as kManagers.
TxpStudyCtrlGraphLookForm *CreateStudyCtrlGraphLookForm(const QString &TableName, const QString &KeyField,
                                                        QObject *Owner, bool ManagementMode)
{
    auto *form = new TxpStudyCtrlGraphLookForm(Owner);
    form->SetTableName(TableName);
    form->SetKeyField(KeyField);
    form->ManagementMode = ManagementMode;
    form->AutoRefresh = true;
    if (ManagementMode)
        form->setWindowTitle(form->windowTitle() + QStringLiteral(" руководящим составом"));
    return form;
}

void TxpStudyCtrlGraphLookForm::buildUi()
{
    setObjectName(QStringLiteral("xpStudyCtrlGraphLookForm"));
    UnitName = QStringLiteral("xpStudyCtrlGraphLookFormUnit");
    setWindowTitle(kPlan);
    resize(1100, 600);

    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("FilterPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    const auto combo = [top, row](const QString &Caption, const char *Name, int Width) {
        return xp::record_form::RowCombo(top, row, Caption, Name, Width);
    };
    f_school_year_cxComboBox = combo(QStringLiteral("Учебный год"), "f_school_year_cxComboBox", 110);
    f_terms_cxComboBox = combo(QStringLiteral("Учебный период"), "f_terms_cxComboBox", 150);
    f_cathedras_cxComboBox = combo(QStringLiteral("Кафедра"), "f_cathedras_cxComboBox", 220);
    cbMonth = combo(QStringLiteral("Месяц"), "cbMonth", 110);
    RefreshButton = new QPushButton(QStringLiteral("Обновить"), top);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setAutoDefault(false);
    row->addWidget(RefreshButton);
    row->addStretch(1);
    // Index 0 puts the filter panel above whatever the base form has already laid out in the
    // client area.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);

    Control_AdvGlowButton = AddCommandButton("Control_AdvGlowButton", QStringLiteral("Контроль"),
                                             [this] { Control_AdvGlowButtonClick(); });
    Print_AdvGlowButton = AddCommandButton("Print_AdvGlowButton", QStringLiteral("Печать"),
                                           [this] { Print_AdvGlowButtonClick(); });
    btnPrintCtrlGraph = AddCommandButton("btnPrintCtrlGraph", QStringLiteral("По кафедре на год"),
                                         [this] { btnPrintCtrlGraphClick(); });
    // Stays disabled until RefreshButtonClick finds both a year and a cathedra chosen.
    btnPrintCtrlGraph->setEnabled(false);
    CheckGraph = AddCommandButton("CheckGraph", QStringLiteral("Контроль состава"), [this] { CheckGraphClick(); });
    // Enabled by f_terms_cxComboBoxChange once a term is chosen.
    CheckGraph->setEnabled(false);
    edtLessonType = new TcxComboBox(BottomPanel);
    edtLessonType->setObjectName(QStringLiteral("edtLessonType"));
    edtLessonType->setVisible(false);
    btnFillType = AddCommandButton("btnFillType", QStringLiteral("Заполнить"), [this] { btnFillTypeClick(); });
    btnFillType->setVisible(false);

    // Rows are marked for the done marking and the lesson type.
    DataGrid->setMultiSelect(true);

    // This form's own deletion rules replace the base handler.
    disconnect(DeleteButton, &QPushButton::clicked, nullptr, nullptr);
    connect(DeleteButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("DeleteButtonClick"), [this] { DeleteButtonClick(); }); });
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    // currentIndexChanged also fires when code changes the index, not just the user. Code that
    // refills or presets the combos therefore blocks signals wherever it runs the dependent refill
    // itself.
    connect(f_school_year_cxComboBox, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("f_school_year_cxComboBoxPropertiesEditValueChanged"),
              [this] { f_school_year_cxComboBoxPropertiesEditValueChanged(); });
    });
    connect(f_terms_cxComboBox, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("f_terms_cxComboBoxChange"), [this] { f_terms_cxComboBoxChange(); }); });
}

// The combos are filled first and the presets applied last, because a preset key can be selected
// only in a list that is already filled. Among the presets the year goes before the term, since
// changing the year rebuilds the term list and would drop a term selected earlier.
void TxpStudyCtrlGraphLookForm::FormShow()
{
    AddButton->setVisible(false);
    CloneButton->setVisible(false);
    TxpLookForm::FormShow();
    {
        const QSignalBlocker block(edtLessonType);
        dataModule().FillComboFromSQL(edtLessonType,
                                      QStringLiteral("select id_type, title from type_sessions  order by sort,title"),
                                      false, true);
        // The lesson type starts with nothing selected.
        edtLessonType->setCurrentIndex(-1);
    }
    {
        // Without the blocker, filling the years could start the term query from the change
        // handler as well as from the explicit call below.
        const QSignalBlocker block(f_school_year_cxComboBox);
        FillSchoolYearCombo(f_school_year_cxComboBox, false);
    }
    FillTermsAndMonths();
    // With ShowHidenDivisions on, the second half of the condition is true and cathedras in any
    // state are listed; otherwise the state must be "Действующая".
    FillDivisionsComboBox(f_cathedras_cxComboBox, QStringLiteral("cathedras"), QStringLiteral("cathedra"),
                          xp::format(QStringLiteral("(state = 'Действующая' or %s)"),
                                     {BoolToSqlStr(xpApp().ShowHidenDivisions)}),
                          0, true, false);
    ManagerList = GetOption(QStringLiteral("control_plan_manager"), QString()) == QStringLiteral("1");
    if (Presets.contains(QStringLiteral("SchoolYear"))) {
        {
            // The signal is blocked and the terms are then refilled by hand, so the refill happens
            // once, and also when the preset year was already the selected one.
            const QSignalBlocker block(f_school_year_cxComboBox);
            SelectComboByKey(f_school_year_cxComboBox, Presets.value(QStringLiteral("SchoolYear")).toLongLong());
        }
        FillTermsAndMonths();
    }
    if (Presets.contains(QStringLiteral("Term"))) {
        SelectComboByKey(f_terms_cxComboBox, Presets.value(QStringLiteral("Term")).toLongLong());
        // Called directly because selecting a term that is already current raises no change
        // signal; the months and the CheckGraph button then still match the term.
        f_terms_cxComboBoxChange();
    }
    if (Presets.contains(QStringLiteral("Cathedra")))
        SelectComboByKey(f_cathedras_cxComboBox, Presets.value(QStringLiteral("Cathedra")).toLongLong());
}

void TxpStudyCtrlGraphLookForm::FillTermsAndMonths()
{
    const qint64 year = GetSelectedKey(f_school_year_cxComboBox, 0);
    {
        const QSignalBlocker block(f_terms_cxComboBox);
        f_terms_cxComboBox->clear();
        // A year key of 0 means no year is chosen, and the condition "0 = 0" then lets the terms
        // of all years through. Terms of the latest school year come first, and inside a year they
        // go by starting date. A term whose school year has no end date is ordered by its own
        // term_end.
        dataModule().FillComboFromSQL(
            f_terms_cxComboBox,
            xp::format(QStringLiteral("select t.trmid, t.title from terms t left join school_year sky on sky.xp_key = t.year "
                                      "where (t.year = %0:d or %0:d = 0) "
                                      "order by extract(year from COALESCE(sky.enddate, to_date(t.term_end, "
                                      "'DD.MM.YYYY'))) desc, to_date(t.term_begin, 'DD.MM.YYYY')"),
                       {year}),
            true, false);
        f_terms_cxComboBox->setCurrentIndex(0);
    }
    // The blocker above kept the change handler from running, so the months are refilled by hand.
    f_terms_cxComboBoxChange();
}

void TxpStudyCtrlGraphLookForm::f_school_year_cxComboBoxPropertiesEditValueChanged()
{
    FillTermsAndMonths();
}

void TxpStudyCtrlGraphLookForm::f_terms_cxComboBoxChange()
{
    const QSignalBlocker block(cbMonth);
    FillMonthCombo(cbMonth, GetSelectedKey(f_school_year_cxComboBox, 0), GetSelectedKey(f_terms_cxComboBox, 0));
    // Index 0 counts as no term, so the button needs index 1 or higher.
    CheckGraph->setEnabled(f_terms_cxComboBox->currentIndex() >= 1);
}

// The button for the yearly print is re-evaluated here and not when a filter changes, so it
// follows the filters as they were at the last press of this button. A year counts from index 0,
// but a cathedra from index 1, as its first row stands for no choice.
void TxpStudyCtrlGraphLookForm::RefreshButtonClick()
{
    Refresh();
    btnPrintCtrlGraph->setEnabled(f_school_year_cxComboBox->currentIndex() >= 0 &&
                                  f_cathedras_cxComboBox->currentIndex() >= 1);
}

// Builds the whole statement from the filters as they stand at the call. The aliases
// f_stdyctrlgraph and _controlled_mid are read back by name in selectedKeys and currentTeacher, so
// renaming them here breaks marking, opening and deletion.
void TxpStudyCtrlGraphLookForm::GetSQL(QString &SQL)
{
    const qint64 year = GetSelectedKey(f_school_year_cxComboBox, 0);
    QString division;
    // Limits the list to teachers who share a department with the user. The limit holds when both
    // the administrator's and the managers' sections are "Нет"; any other level in the managers'
    // section lifts it again.
    if (isNone(kAdmin))
        division = xp::format(QStringLiteral("EXISTS (SELECT 1 FROM vw_staff su JOIN vw_staff st ON st.depid = su.depid "
                                             "WHERE su.mid = %0:d AND st.mid = g.f_people_tchr)"),
                              {currentUser()});
    if (!isNone(kManagers))
        division.clear();

    // "distinct" is needed because a course linked to several cathedras would otherwise repeat its
    // inspection. The group name comes from the history of the chosen school year, taken from the
    // owner group when there is one. The join to groupname is an inner one, so a record without a
    // matching group is not listed, while the left joins keep records that lack an inspector,
    // teacher or course.
    SQL = xp::format(
        QStringLiteral(
            "select distinct g.f_stdyctrlgraph, g.\"date\" as \"Дата\", xp_f_get_mid_fio(pc.mid, 1) as \"Кто контролирует\", "
            "g.f_people_tchr as _controlled_mid, xp_f_get_mid_fio(pt.mid, 1) as \"ФИО преподавателя\", "
            "g.f_people_tchr as _f_people_tchr, gh.name as \"Учебная группа\", "
            "CASE WHEN COALESCE(c.course_index, '') = '' THEN c.title ELSE c.course_index || ' ' || c.title END "
            "as \"Учебная дисциплина\", "
            "CASE WHEN g.stat = 1 THEN 'Выполнено' ELSE '' END as \"Отметка о выполнении\", "
            "CASE g.control_kind WHEN 0 THEN 'Контроль учебного занятия' WHEN 1 THEN 'Методический контроль' "
            "WHEN 2 THEN 'Тематический контроль' ELSE '' END as \"Вид контроля\", "
            "CASE g.event_kind WHEN 0 THEN 'Контрольное посещение занятия' WHEN 1 THEN 'Открытое занятие' "
            "WHEN 2 THEN 'Показное занятие' ELSE '' END as \"Форма проведения\", "
            "g.canceled = 1 as \"Снятие с контроля\", g.cancel_reason::varchar(250) as \"Причина снятия\" "
            "from f_stdyctrlgraph g "
            "left join people pc on pc.mid = g.f_people_ctrl "
            "left join people pt on pt.mid = g.f_people_tchr "
            "join groupname gn on gn.gid = g.f_groupname "
            "left join groupname og on og.gid = gn.owner_gid and gn.owner_gid > 0 "
            "left join group_history gh on gh.gid = COALESCE(og.gid, gn.gid) and gh.school_year = %0:d "
            "left join courses c on c.cid = g.f_courses "
            "left join course2cathedra cc on cc.cid = g.f_courses "
            "left join vw_staff vs on vs.mid = g.f_people_tchr and vs.is_main "
            "left join type_sessions ts on ts.id_type = g.lesson_type "
            "where "),
        {year});
    QStringList where;
    periodConditions(where);
    // vs is the teacher's main staff row and is left-joined, so with this condition teachers who
    // have no such row drop out of the list too.
    if (ManagerList)
        where << (ManagementMode ? QStringLiteral("vs.is_manager") : QStringLiteral("vs.is_teacher"));
    // The bitwise OR sets one high bit in the cathedra key before the comparison with depid: key
    // 12 becomes 536870924. Index 0 means no cathedra filter.
    if (f_cathedras_cxComboBox->currentIndex() >= 1)
        where << xp::format(QStringLiteral("vs.depid = (%0:d | 536870912)"), {GetSelectedKey(f_cathedras_cxComboBox, 0)});
    if (!division.isEmpty())
        where << division;
    where << QStringLiteral("true");
    // The closing "true" keeps the statement valid when no filter adds a condition, as the text
    // above already ends in "where".
    SQL += where.join(QStringLiteral(" and ")) + QStringLiteral(" order by gh.name, g.\"date\"");
}

// In management mode the managers' section alone decides. Otherwise full access to either the plan
// or its administrator's section is enough to edit.
void TxpStudyCtrlGraphLookForm::SetAccess()
{
    TxpLookForm::SetAccess();
    const bool full = ManagementMode ? isFull(kManagers) : (isFull(kPlan) || isFull(kAdmin));
    ReadOnly = !full;
    if (ReadOnly)
        ReadOnlyView();
}

// The index -1 asks for the current row, not for one of the marked rows. Empty text converts to 0.
qint32 TxpStudyCtrlGraphLookForm::currentTeacher()
{
    QString text;
    DataSource()->SelectedValue(-1, QStringLiteral("_controlled_mid"), text);
    return text.toInt();
}

// Each key passes through toInt and back, so nothing but integers can reach the IN lists built
// from the result: rows 15 and 18 give "15,18".
QString TxpStudyCtrlGraphLookForm::selectedKeys()
{
    QStringList keys;
    const int count = DataSource()->SelectedCount();
    for (int i = 0; i < count; ++i) {
        QString text;
        DataSource()->SelectedValue(i, QStringLiteral("f_stdyctrlgraph"), text);
        if (!text.isEmpty())
            keys << QString::number(text.toInt());
    }
    return keys.join(u',');
}

void TxpStudyCtrlGraphLookForm::openRecord(qint32 Id)
{
    // A user may look at an inspection of their own lesson but not edit it. The test is skipped
    // for Id 0, because the current row has nothing to do with a record being added.
    const bool readOnly = ReadOnly || (Id != 0 && currentTeacher() == currentUser());
    TxpEditFormRef form = CreateEditForm(TableName(), KeyField(), this,
                                         readOnly ? QStringLiteral("readonly") : QString(), Id);
    if (!form)
        return;
    // Both flags must be set before ShowModal, as the form reads them while it is being shown and
    // used.
    form->setProperty("ManagementMode", ManagementMode);
    form->setProperty("ManagerList", ManagerList);
    form->ShowModal();
    // The reference is tested again because the form may be gone after the modal run.
    if (!form || !form->Accepted)
        return;
    // The key is read from the form, since an added record was opened with 0, and before Refresh,
    // which reloads the list that LocateID then searches.
    const qint32 saved = form->ID.toInt();
    Refresh();
    DataSource()->LocateID(saved);
}

// Refusing the base action and opening the record here lets openRecord apply its read-only rule
// and pass on the mode flags.
void TxpStudyCtrlGraphLookForm::BeforeEdit(QObject *, bool &Allow)
{
    Allow = false;
    const qint32 id = DataSource()->CurrentID();
    if (id > 0)
        openRecord(id);
}

// The button is hidden in FormShow, but its enabled state still decides whether a record can be
// added.
void TxpStudyCtrlGraphLookForm::BeforeAdd(QObject *, bool &Allow)
{
    Allow = false;
    if (AddButton->isEnabled())
        openRecord(0);
}

void TxpStudyCtrlGraphLookForm::DeleteButtonClick()
{
    if (ParamText() == QStringLiteral("readonly"))
        return;
    const qint32 user = currentUser();
    // The row check matters: without a row currentTeacher gives 0, which would equal the user key
    // 0 of a missing user.
    if (DataGrid->currentRecord() >= 0 && currentTeacher() == user) {
        ShowInformation(QStringLiteral("Нельзя удалить запись, где пользователь является контролируемым"));
        return;
    }
    const qint32 id = DataSource()->CurrentID();
    if (id != 0 && !ConfirmYesNo(QStringLiteral("Удалить запись?")))
        return;
    bool allowed = ManagementMode ? isFull(kManagers) : isFull(kAdmin);
    if (!allowed) {
        QVariant shared;
        // Without full rights, deletion is still allowed when the user and the inspected teacher
        // belong to a common cathedra; one shared cathedra makes the count positive.
        dataModule().GetValueFromSQL(
            shared, xp::format(QStringLiteral("SELECT count(*) FROM f_stdyctrlgraph g JOIN cathedra_personnel ct ON ct.mid = "
                                              "g.f_people_tchr JOIN cathedra_personnel cu ON cu.cid = ct.cid AND cu.mid = "
                                              "%0:d WHERE g.f_stdyctrlgraph = %1:d"),
                               {user, id}));
        allowed = shared.toInt() > 0;
    }
    if (!allowed) {
        ShowInformation(QStringLiteral("Недостаточно прав для удаления записи"));
        return;
    }
    try {
        dataModule().ExecuteSQL(xp::format(QStringLiteral("DELETE FROM f_stdyctrlgraph WHERE f_stdyctrlgraph = %d; "), {id}));
    } catch (const std::exception &e) {
        // The rethrown error adds a heading to the database text and leaves before Refresh, so the
        // list stays as it was.
        throw Exception(QStringLiteral("Ошибка при удалении:\n") + QString::fromUtf8(e.what()));
    }
    Refresh();
}

void TxpStudyCtrlGraphLookForm::Control_AdvGlowButtonClick()
{
    if (!DataGrid->hasDataRows()) {
        ShowWarning(QStringLiteral("Не выбраны записи для проверки."));
        return;
    }
    const QString keys = selectedKeys();
    if (keys.isEmpty()) {
        ShowWarning(QStringLiteral("Не выбраны записи для проверки."));
        return;
    }
    // Keys are integers read back from the list, never typed text.
    const QString match = QStringLiteral(
        "EXISTS (SELECT 1 FROM journal_monitoring jm WHERE jm.checkdate = g.\"date\" AND jm.gid = g.f_groupname AND "
        "jm.checkcid = g.f_courses)");
    // The condition in match names the plan table as g, so both statements using it must keep that
    // alias. An inspection counts as done when the journal has an entry with the same date, group
    // and course.
    QVariant counted;
    dataModule().GetValueFromSQL(
        counted, xp::format(QStringLiteral("SELECT count(*) FROM f_stdyctrlgraph g WHERE g.f_stdyctrlgraph IN (%s) AND g.stat = 0 "
                                          "AND %s"),
                           {keys, match}));
    if (counted.toInt() == 0) {
        ShowInformation(QStringLiteral("Совпадений нет."));
        return;
    }
    // Records already done are set to 1 again, which changes nothing, but they are left out of the
    // count. If five rows are marked, three match and one of those was done before, the message
    // reports 2.
    dataModule().ExecuteSQL(
        xp::format(QStringLiteral("UPDATE f_stdyctrlgraph g SET stat = 1 WHERE g.f_stdyctrlgraph IN (%s) AND %s"), {keys, match}));
    ShowInformation(QStringLiteral("Отметки о выполнении проставлены. Количество - ") + QString::number(counted.toInt()));
    Refresh();
}

// Writes one lesson type to all the records SelectedIDs returns; with no type selected the default
// key 0 is written.
void TxpStudyCtrlGraphLookForm::btnFillTypeClick()
{
    QString keys;
    DataSource()->SelectedIDs(keys);
    if (keys.isEmpty())
        return;
    dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE f_stdyctrlgraph SET lesson_type = %d WHERE f_stdyctrlgraph IN (%s);"),
                                       {qint32(GetSelectedKey(edtLessonType, 0)), keys}));
    Refresh();
}
