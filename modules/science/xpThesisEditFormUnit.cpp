/*
 * Edits one thesis record for a student group and school year, together with the list of its
 * students, their supervisors and topics. The boxes form a chain: choosing a year refills the
 * groups, choosing a group refills the disciplines, the training direction and the student list,
 * and choosing a discipline refreshes the grades. Changes to the list stay in the grid, with
 * m_index finding a row by student id, until SaveData writes the thesis and SaveStudents replaces
 * its stored student rows. Grades are read for display and are not saved here. LoadData depends on
 * the chain, so it must select year, group and discipline in that order.
 */
#include "xpThesisEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "RecordSaveRollback.h"
#include "ModuleSql.h"
#include "TUniversalFilters.h"
#include "TableEventsCatalogue.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpThesesLookFormUnit.h"
#include "xpUtilUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A key cell or key variant; empty and null are no key (0).
qint64 thesisKey(const QVariant &Value)
{
    // Tested before the conversion, so that a blank supervisor cell or the ID of a record without
    // a key counts as 0 and never reaches varToInt64.
    const xp::TVarKind kind = xp::varKind(Value);
    return kind == xp::TVarKind::Empty || kind == xp::TVarKind::Null ? 0 : xp::varToInt64(Value);
}

} // namespace

// TDeferredCreate splits the base construction in two, which lets this constructor set up the
// table and the widgets before FinishCreate completes it.
TxpThesisEditForm::TxpThesisEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpThesisEditForm"));
    setWindowTitle(QStringLiteral("Выпускная квалификационная работа"));
    Table->SetTableName(QStringLiteral("theses"));
    Table->KeyField = QStringLiteral("id");
    buildUi();
    // Must stay last: by now the table name, the key field and the widgets are in place.
    FinishCreate();
}

TxpThesisEditForm::~TxpThesisEditForm() = default;

// Builds both pages in code. The order matters in the grid part: columns are added first, then
// looked up by name through loaded(), and only then configured through the col... pointers.
void TxpThesisEditForm::buildUi()
{
    using namespace xp::record_form;
    resize(760, 520);
    auto *root = new QVBoxLayout(ClientPanel);
    root->setContentsMargins(4, 4, 4, 4);
    pcMain = new QTabWidget(ClientPanel);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    root->addWidget(pcMain);
    tsMain = AddPage(pcMain, "tsMain", QStringLiteral("Главная"));
    tsStudents = AddPage(pcMain, "tsStudents", QStringLiteral("Обучающиеся"));

    auto *main = new QVBoxLayout(tsMain);
    auto *g = new QGridLayout;
    g->setColumnStretch(1, 1);
    main->addLayout(g);
    main->addStretch(1);
    int row = 0;
    cbSchoolYear = FixedListCombo(tsMain, "cbSchoolYear");
    cbSchoolYear->setMinimumWidth(200);
    AddRow(g, row, tsMain, QStringLiteral("Учебный год"), cbSchoolYear);
    cbGroup = FixedListCombo(tsMain, "cbGroup");
    cbGroup->setMinimumWidth(200);
    AddRow(g, row, tsMain, QStringLiteral("Группа"), cbGroup);
    cbCourse = FixedListCombo(tsMain, "cbCourse");
    cbCourse->setMinimumWidth(420);
    // Stays disabled until a group is chosen, because the list of disciplines is derived from the
    // group.
    cbCourse->setEnabled(false);
    AddRow(g, row, tsMain, QStringLiteral("Дисциплина блока 3"), cbCourse);
    edtTrainDir = ReadOnlyText(tsMain, "edtTrainDir");
    edtTrainDir->setMinimumWidth(420);
    AddRow(g, row, tsMain, QStringLiteral("Направление подготовки"), edtTrainDir);

    auto *students = new QVBoxLayout(tsStudents);
    auto *buttons = new QHBoxLayout;
    students->addLayout(buttons);
    // Creates a button in the row above the grid. It starts disabled, and
    // cbGroupcxComboBoxPropertiesChange enables it once a group is selected.
    auto button = [this, buttons](const char *Name, const QString &Caption) {
        auto *b = new TAdvGlowButton(tsStudents);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(Caption);
        // In a Qt dialog an auto-default button can be pressed by Enter, which would start an add
        // or a delete by accident.
        b->setAutoDefault(false);
        b->setEnabled(false);
        buttons->addWidget(b);
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("Добавить"));
    btnEditTeacher = button("btnEditTeacher", QStringLiteral("Назначить руководителя"));
    btnDelete = button("btnDelete", QStringLiteral("Удалить"));
    buttons->addStretch(1);
    StudentsThesesGrid = new TcxTreeList(tsStudents);
    StudentsThesesGrid->setObjectName(QStringLiteral("StudentsThesesGrid"));
    students->addWidget(StudentsThesesGrid, 1);
    xp::addTreeListColumn(StudentsThesesGrid, "colCheck", QString(), "Boolean", 30);
    xp::addTreeListColumn(StudentsThesesGrid, "colStudent", QStringLiteral("Обучающийся"), "String", 220);
    xp::addTreeListColumn(StudentsThesesGrid, "colTeacher", QStringLiteral("Руководитель"), "String", 220);
    xp::addTreeListColumn(StudentsThesesGrid, "colTheme", QStringLiteral("Тема"), "String", 260);
    xp::addTreeListColumn(StudentsThesesGrid, "colGrade", QStringLiteral("Оценка"), "String", 60);
    // These two columns carry the keys behind the names shown. Saving, lookups and the check for
    // an assigned supervisor read them, not the name texts.
    xp::addTreeListColumn(StudentsThesesGrid, "colStudentID", QString(), "Integer", 40, false);
    xp::addTreeListColumn(StudentsThesesGrid, "colTeacherID", QString(), "Integer", 40, false);
    StudentsThesesGrid->setOptionsData({TcxTreeDataOption::tlEditing});
    StudentsThesesGrid->setOnLoaded([this](QObject *) { StudentsThesesGridLoaded(); });
    // Runs StudentsThesesGridLoaded at once. Until then the column pointers are nullptr, and the
    // loop below would dereference them.
    StudentsThesesGrid->loaded();
    for (TcxTreeListColumn *c : {colCheck, colTheme})
        c->setOptions({TcxTreeDataOption::tlEditing});
    colCheck->Properties()->setColumnEditorClass(TColumnEditorClass::ceCheckBox);
    // Only the mark and the topic are typed in, and not into a record that
    // cannot be saved.
    StudentsThesesGrid->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *Column, bool &Allow) {
        Allow = !Table->ReadOnly && (Column == colCheck || Column == colTheme);
    });
    StudentsThesesGrid->setOnEditValueChanged([this](TcxCustomTreeList *, TcxTreeListColumn *Column) {
        Guard(QStringLiteral("StudentsThesesGridEditValueChanged"), [this, Column] {
            // Ticking a row is only a selection for the buttons, so it does not mark the record as
            // changed; editing a topic does.
            if (Column == colTheme)
                MarkChanged();
        });
    });

    // currentIndexChanged also fires when code changes the index. LoadData relies on that to fill
    // the dependent boxes, while the fill methods block it to avoid running the chain on a
    // half-filled list.
    connect(cbSchoolYear, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cbSchoolYearcxComboBoxPropertiesChange"), [this] { cbSchoolYearcxComboBoxPropertiesChange(); });
    });
    connect(cbGroup, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cbGroupcxComboBoxPropertiesChange"), [this] { cbGroupcxComboBoxPropertiesChange(); });
    });
    connect(cbCourse, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cbCoursecxComboBoxPropertiesChange"), [this] { cbCoursecxComboBoxPropertiesChange(); });
    });
    connect(btnAdd, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnAddClick"), [this] { btnAddClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnDeleteClick"), [this] { btnDeleteClick(); }); });
    connect(btnEditTeacher, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnEditTeacherClick"), [this] { btnEditTeacherClick(); }); });
}

// Finds the columns by the names given in buildUi. A column renamed there must be renamed here as
// well, or its pointer will not lead to it.
void TxpThesisEditForm::StudentsThesesGridLoaded()
{
    const auto column = [this](const char *Name) { return StudentsThesesGrid->ColumnByName(QString::fromLatin1(Name)); };
    colCheck = column("colCheck");
    colStudent = column("colStudent");
    colTeacher = column("colTeacher");
    colTheme = column("colTheme");
    colGrade = column("colGrade");
    colStudentID = column("colStudentID");
    colTeacherID = column("colTeacherID");
}

qint32 TxpThesisEditForm::keyOf(const QComboBox *Combo) const
{
    // With nothing selected the result is 0. The callers test for values above 0, and the queries
    // receive 0 as the key.
    return Combo->currentIndex() >= 0 ? qint32(GetSelectedKey(Combo, 0)) : 0;
}

// Fills the school years before the base class shows the form, so that NewData and LoadData have
// entries to select from. Signals are blocked because neither the fill nor the reset to -1 is a
// choice of year, and each would reload the groups.
void TxpThesisEditForm::OnDoShow()
{
    {
        const QSignalBlocker block(cbSchoolYear);
        cbSchoolYear->clear();
        UniversalFilters()->FillSchoolYears(TFillTarget(cbSchoolYear));
        cbSchoolYear->setCurrentIndex(-1);
    }
    TxpEditForm::OnDoShow();
}

void TxpThesisEditForm::NewData()
{
    TxpEditForm::NewData();
    // Selecting the current year also fills the group box through the change handler, so a new
    // record starts with the groups of that year.
    SelectComboByKey(cbSchoolYear, UniversalFilters()->CurrentSchoolYear());
}

// Restores the three boxes from the record, parents first. Selecting the year rebuilds the groups
// and selecting the group rebuilds the disciplines, each leaving the dependent box at -1, so a
// discipline selected earlier would be lost.
void TxpThesisEditForm::LoadData()
{
    TxpEditForm::LoadData();
    const auto key = [this](const char *Field) {
        TField *f = Table->FieldByName(QString::fromLatin1(Field));
        // A NULL field becomes key 0, the same value keyOf gives for an empty box.
        return f->IsNull() ? qint64(0) : qint64(f->AsInteger());
    };
    SelectComboByKey(cbSchoolYear, key("syid"));
    SelectComboByKey(cbGroup, key("gid"));
    SelectComboByKey(cbCourse, key("cid"));
    // Called directly because the handlers run only when an index really changes. These two calls
    // bring the direction and the list in line with the record in any case.
    ShowTrainingDirection();
    LoadStudents();
}

void TxpThesisEditForm::cbSchoolYearcxComboBoxPropertiesChange()
{
    LoadGroups();
}

// Lists the groups for the chosen year. With year key 5 a group needs a group_history row for year
// 5; with no year the key is 0, the test "0 = 0" holds, and any history row is enough. A group
// without history rows is left out in both cases.
void TxpThesisEditForm::LoadGroups()
{
    const QString sql = xp::format(
        ThesisGroupsSQL(QStringLiteral("AND EXISTS (SELECT 1 FROM group_history gh WHERE gh.gid = gn.gid AND (gh.school_year = "
                                       "%0:d OR %0:d = 0)) ")),
        {keyOf(cbSchoolYear)});
    {
        // Held through the fill and the reset, so the group handler runs once, by the direct call
        // below, and not for each intermediate index.
        const QSignalBlocker block(cbGroup);
        dataModule().FillComboFromSQL(cbGroup, sql, false, false);
        cbGroup->setCurrentIndex(-1);
    }
    // The previous group is gone from the box: its discipline and learners too.
    cbGroupcxComboBoxPropertiesChange();
}

// Brings everything that depends on the group up to date. LoadStudents comes after LoadCourses
// because it ends in LoadGrades, which reads the discipline box; run earlier, it would query
// grades for a discipline of the previous group.
void TxpThesisEditForm::cbGroupcxComboBoxPropertiesChange()
{
    const bool chosen = keyOf(cbGroup) > 0;
    for (QWidget *w : std::initializer_list<QWidget *>{cbCourse, btnAdd, btnEditTeacher, btnDelete})
        w->setEnabled(chosen);
    LoadCourses();
    ShowTrainingDirection();
    LoadStudents();
}

void TxpThesisEditForm::cbCoursecxComboBoxPropertiesChange()
{
    LoadGrades();
}

// Offers the disciplines in the att_disciplines array of the attestation rows that belong to the
// group's profession. The group condition sits in the last ON clause, which for inner joins
// filters the same as WHERE.
void TxpThesisEditForm::LoadCourses()
{
    // Blocks the discipline handler for the whole method, so LoadGrades is not run here against
    // the old student list. LoadStudents, called later by the group handler, fetches the grades.
    const QSignalBlocker block(cbCourse);
    dataModule().FillComboFromSQL(cbCourse,
                                  xp::format(QStringLiteral("SELECT c.cid, \r\n"
                                                            "       c.title AS course_name \r\n"
                                                            "FROM groupname g \r\n"
                                                            "JOIN militaryprofession m ON m.mpid = g.f_militaryprofession \r\n"
                                                            "JOIN qualif_demands q ON q.mpid=m.mpid \r\n"
                                                            "JOIN q_gos_attestat qga ON qga.q_demand_id = q.q_demand_id \r\n"
                                                            "JOIN courses c ON c.cid = ANY(qga.att_disciplines) \r\n"
                                                            "AND g.gid = %d \r\n"
                                                            "ORDER BY course_name; "),
                                             {keyOf(cbGroup)}),
                                  false, false);
    cbCourse->setCurrentIndex(-1);
}

void TxpThesisEditForm::ShowTrainingDirection()
{
    // concat_ws skips a NULL part along with its separator: index "A1" without a name gives "A1"
    // with no trailing space. The joins are inner, so a group whose profession has no direction
    // yields no row.
    edtTrainDir->setText(xp::sqlText(
        xp::format(QStringLiteral("SELECT concat_ws(' ', td.training_index, td.training_direct) AS train_dir \r\n"
                                  "FROM groupname g \r\n"
                                  "JOIN militaryprofession mp ON mp.mpid=g.f_militaryprofession \r\n"
                                  "JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
                                  "JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\n"
                                  "WHERE g.gid = %d; "),
                   {keyOf(cbGroup)})));
}

// Rebuilds the grid from the stored rows, which discards unsaved changes to the list. The query
// also requires the thesis to be stored under the selected group: if thesis 7 is stored for group
// 12, switching the box to group 13 empties the list, and switching back to 12 brings the stored
// rows again.
void TxpThesisEditForm::LoadStudents()
{
    // Cleared along with the grid, because its values point to rows that Clear() removes.
    m_index.clear();
    StudentsThesesGrid->BeginUpdate();
    StudentsThesesGrid->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT ts.student, \r\n"
                                  "       CONCAT(p.lastname, ' ', p.firstname, ' ', p.patronymic) AS student_fio, \r\n"
                                  "       ts.teacher, \r\n"
                                  "       COALESCE(CONCAT(pt.lastname, ' ', pt.firstname, ' ', pt.patronymic), '') AS teacher_fio, \r\n"
                                  "       ts.thema \r\n"
                                  "FROM thesis_student ts \r\n"
                                  "JOIN theses t ON t.id = ts.theses_id \r\n"
                                  "JOIN people p ON p.mid = ts.student \r\n"
                                  "LEFT JOIN people pt ON pt.mid = ts.teacher \r\n"
                                  "WHERE ts.theses_id = %2:d \r\n"
                                  "AND t.gid = %0:d \r\n"
                                  "ORDER BY 2; "),
                   {keyOf(cbGroup), keyOf(cbCourse), qint32(thesisKey(ID))}));
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = StudentsThesesGrid->Add();
        const qint32 student = q->FieldByName(QStringLiteral("student"))->AsInteger();
        n->setValue(colStudentID->ItemIndex(), student);
        n->setValue(colStudent->ItemIndex(), q->FieldByName(QStringLiteral("student_fio"))->AsString());
        TField *teacher = q->FieldByName(QStringLiteral("teacher"));
        // Without a supervisor the id cell stays empty. thesisKey reads it as 0, and SaveStudents
        // turns that back into NULL.
        if (!teacher->IsNull())
            n->setValue(colTeacherID->ItemIndex(), teacher->AsInteger());
        n->setValue(colTeacher->ItemIndex(), q->FieldByName(QStringLiteral("teacher_fio"))->AsString());
        n->setValue(colTheme->ItemIndex(), q->FieldByName(QStringLiteral("thema"))->AsString());
        n->setValue(colCheck->ItemIndex(), false);
        m_index.insert(QString::number(student), n);
    }
    StudentsThesesGrid->FullExpand();
    StudentsThesesGrid->EndUpdate();
    StudentsThesesGrid->ApplyBestFit();
    // Needs the rows and m_index already filled, since grades are requested for the listed ids and
    // placed through StudentRow.
    LoadGrades();
}

QString TxpThesisEditForm::StudentIDList() const
{
    QStringList ids;
    for (int i = 0; i < StudentsThesesGrid->Root()->GetCount(); ++i)
        ids << QString::number(thesisKey(StudentsThesesGrid->Root()->getItem(i)->getValue(colStudentID->ItemIndex())));
    // The result goes straight into IN (...) and NOT IN (...), where an empty list would be a
    // syntax error. Rows 12 and 15 give "12,15".
    return ids.isEmpty() ? QStringLiteral("0") : ids.join(QLatin1Char(','));
}

// Shows the highest grade of each listed student for the selected discipline and group. The left
// join returns students without a grade too, so after a change of discipline their cells are
// overwritten instead of keeping the previous grade.
void TxpThesisEditForm::LoadGrades()
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT p.mid, \r\n"
                                  "       max(vjg.grade) AS grade \r\n"
                                  "FROM people p \r\n"
                                  "LEFT JOIN vw_jcid_grades vjg ON vjg.mid = p.mid AND vjg.cid = %0:d AND vjg.gid = %1:d \r\n"
                                  "WHERE p.mid IN (%2:s) \r\n"
                                  "GROUP BY p.mid"),
                   {keyOf(cbCourse), keyOf(cbGroup), StudentIDList()}));
    for (; !q->Eof(); q->Next())
        if (TcxTreeListNode *n = StudentRow(q->FieldByName(QStringLiteral("mid"))->AsInteger()))
            n->setValue(colGrade->ItemIndex(), q->FieldByName(QStringLiteral("grade"))->AsString());
    StudentsThesesGrid->UpdateView();
}

// Lets the user pick students of the selected group and appends them to the grid. Nothing is
// written to the database until the record is saved.
void TxpThesisEditForm::btnAddClick()
{
    if (keyOf(cbCourse) <= 0)
        return;
    QString chosen;
    // Ids already in the grid are excluded, including rows added but not yet saved. This keeps a
    // student from being listed twice, which would also make m_index lose track of the first row.
    if (!SelectValues(xp::format(QStringLiteral("SELECT p.mid, \r\n"
                                                "       CONCAT(p.lastname, ' ', p.firstname, ' ', p.patronymic) AS \"Обучающийся\" \r\n"
                                                "FROM people p \r\n"
                                                "JOIN groupuser gu ON gu.mid = p.mid AND gu.cid = -1 \r\n"
                                                "WHERE gu.gid = %0:d \r\n"
                                                "  AND p.mid NOT IN (%1:s) \r\n"
                                                "ORDER BY 2; "),
                                 {keyOf(cbGroup), StudentIDList()}),
                      QStringLiteral("people"), QStringLiteral("mid"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Выбор обучающихся"), false, true, 0, QString(), QString(), QString(), false, false))
        return;
    // Only digits reach the SQL.
    const QString keys = xp::SafeKeyList(chosen);
    // "0" stands for a list without keys, so there is nothing to add.
    if (keys == QLatin1String("0"))
        return;
    // The selection gives back keys only, so the names are read in a second query. New rows get no
    // supervisor or topic, and both would be saved as NULL.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT p.mid, \r\n"
                                  "       CONCAT(p.lastname, ' ', p.firstname, ' ', p.patronymic) AS fio \r\n"
                                  "FROM people p \r\n"
                                  "WHERE p.mid IN (%s) \r\n"
                                  "ORDER BY 2; "),
                   {keys}));
    StudentsThesesGrid->BeginUpdate();
    for (; !q->Eof(); q->Next()) {
        const qint32 mid = q->FieldByName(QStringLiteral("mid"))->AsInteger();
        TcxTreeListNode *n = StudentsThesesGrid->Add();
        n->setValue(colCheck->ItemIndex(), false);
        n->setValue(colStudentID->ItemIndex(), mid);
        n->setValue(colStudent->ItemIndex(), q->FieldByName(QStringLiteral("fio"))->AsString());
        m_index.insert(QString::number(mid), n);
    }
    StudentsThesesGrid->EndUpdate();
    StudentsThesesGrid->ApplyBestFit();
    MarkChanged();
}

// Collects the ticked rows into a separate list, so that callers can delete rows without shifting
// the indexes of a running loop. An empty check cell counts as not ticked.
QList<TcxTreeListNode *> TxpThesisEditForm::markedRows() const
{
    QList<TcxTreeListNode *> marked;
    for (int i = 0; i < StudentsThesesGrid->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = StudentsThesesGrid->Root()->getItem(i);
        if (n->getValue(colCheck->ItemIndex()).toBool())
            marked << n;
    }
    return marked;
}

void TxpThesisEditForm::deleteRow(TcxTreeListNode *Row)
{
    // The id must be read before Delete(), while the row still exists. Leaving the entry in
    // m_index would let StudentRow return a pointer to a removed row.
    m_index.remove(QString::number(thesisKey(Row->getValue(colStudentID->ItemIndex()))));
    Row->Delete();
}

// Ticked rows take precedence; the focused row is deleted only when none is ticked. The rows leave
// the grid now and the table at the next save, when SaveStudents rewrites the list.
void TxpThesisEditForm::btnDeleteClick()
{
    const QList<TcxTreeListNode *> marked = markedRows();
    if (!marked.isEmpty()) {
        if (!ConfirmYesNo(QStringLiteral("Удалить отмеченных обучающихся из списка?")))
            return;
        StudentsThesesGrid->BeginUpdate();
        for (TcxTreeListNode *n : marked)
            deleteRow(n);
        StudentsThesesGrid->EndUpdate();
    } else {
        TcxTreeListNode *focused = StudentsThesesGrid->GetFocusedNode();
        if (!focused || !ConfirmYesNo(QStringLiteral("Удалить выбранного обучающегося из списка?")))
            return;
        deleteRow(focused);
    }
    StudentsThesesGrid->UpdateView();
    MarkChanged();
}

// Assigns one supervisor to the ticked rows. Unlike deleting, it does not fall back to the focused
// row.
void TxpThesisEditForm::btnEditTeacherClick()
{
    const QList<TcxTreeListNode *> marked = markedRows();
    if (marked.isEmpty()) {
        ShowWarning(QStringLiteral("Отметьте обучающихся, которым нужно назначить руководителя"));
        return;
    }
    // One assigned supervisor among the ticked rows is enough to ask, since the assignment below
    // overwrites them all.
    const bool assigned = std::any_of(marked.begin(), marked.end(), [this](TcxTreeListNode *n) {
        return thesisKey(n->getValue(colTeacherID->ItemIndex())) > 0;
    });
    if (assigned && !ConfirmYesNo(QStringLiteral("У части отмеченных обучающихся уже назначен руководитель. Заменить?")))
        return;
    QString chosen;
    if (!SelectValues(QStringLiteral("SELECT p.mid, \r\n"
                                     "       CONCAT(p.lastname, ' ', p.firstname, ' ', p.patronymic) AS \"Руководитель\" \r\n"
                                     "FROM people p \r\n"
                                     "JOIN xp_personal_file pf ON pf.mid = p.mid \r\n"
                                     "WHERE pf.workstatus IN ('Работает', 'Внешний совместитель') \r\n"
                                     "ORDER BY 2; "),
                      QStringLiteral("people"), QStringLiteral("mid"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Выбор руководителя"), false, false, 0, QString(), QString(), QString(), false, false))
        return;
    const QStringList keys = ParseKeyList(chosen, QLatin1Char(','));
    // Only the first key is used: "42,57" gives 42. Text that is not a number converts to 0 and is
    // rejected by the next check.
    const qint32 teacher = keys.isEmpty() ? 0 : keys.first().toInt();
    if (teacher <= 0)
        return;
    const QString name = xp::sqlText(
        xp::format(QStringLiteral("SELECT CONCAT(lastname, ' ', firstname, ' ', patronymic) FROM people WHERE mid = %d"), {teacher}));
    for (TcxTreeListNode *n : marked) {
        n->setValue(colTeacherID->ItemIndex(), teacher);
        n->setValue(colTeacher->ItemIndex(), name);
        // Clears the tick, so these rows are not carried into the next assignment or deletion.
        n->setValue(colCheck->ItemIndex(), false);
        n->Repaint(true);
    }
    MarkChanged();
}

// Checks the boxes before a save and stops at the first problem. Group and year come first because
// the uniqueness query needs both keys.
bool TxpThesisEditForm::ValidateData()
{
    // Switches to the main page before setting the focus, since the box may be on the page that is
    // not shown.
    const auto refuse = [this](QWidget *Box, const QString &Text) {
        pcMain->setCurrentWidget(tsMain);
        Box->setFocus();
        ShowWarning(Text);
        return false;
    };
    if (keyOf(cbGroup) <= 0)
        return refuse(cbGroup, QStringLiteral("Заполните группу"));
    if (keyOf(cbSchoolYear) <= 0)
        return refuse(cbSchoolYear, QStringLiteral("Заполните учебный год"));
    // Every save, not only a new record's: a stored record moved to another
    // group or year must not make a second one there.
    if (!CheckThesisUnique()) {
        pcMain->setCurrentWidget(tsMain);
        cbGroup->setFocus();
        return false;
    }
    if (keyOf(cbCourse) <= 0)
        return refuse(cbCourse, QStringLiteral("Заполните дисциплину"));
    return true;
}

bool TxpThesisEditForm::CheckThesisUnique()
{
    // The record's own id is excluded, so saving thesis 7 again does not collide with itself. A
    // new record has key 0.
    const bool unique = xp::sqlValue(xp::format(QStringLiteral("SELECT NOT EXISTS(SELECT 1 FROM theses WHERE gid = %0:d AND syid = %1:d "
                                                               "AND id <> %2:d) "),
                                                {keyOf(cbGroup), keyOf(cbSchoolYear), qint32(thesisKey(ID))}))
                            .toBool();
    if (!unique)
        ShowWarning(QStringLiteral("Уже существует информация о выпускной квалификационной работе на ") + cbSchoolYear->currentText()
                    + QStringLiteral(" учебный год для группы ") + cbGroup->currentText() + QStringLiteral("."));
    return unique;
}

void TxpThesisEditForm::SaveData()
{
    // Fields can be assigned only in an edit or insert state. A new record is already in one, so
    // only a browsed record is switched.
    if (Table->State() == dsBrowse)
        Table->Edit();
    Table->FieldByName(QStringLiteral("gid"))->SetAsInteger(keyOf(cbGroup));
    Table->FieldByName(QStringLiteral("cid"))->SetAsInteger(keyOf(cbCourse));
    Table->FieldByName(QStringLiteral("syid"))->SetAsInteger(keyOf(cbSchoolYear));
    Accepted = true;
    // The thesis and its students stand or fall together.
    xp::record_form::SaveInOneTransaction(*this, [this] {
        TxpEditForm::SaveData();
        // The list is written only if Accepted is still true after the base save. SaveStudents
        // must follow that save because it reads ID to link the rows to the thesis.
        if (Accepted)
            SaveStudents();
    });
}

// Replaces the stored list with the grid's content: delete all rows of the thesis, then insert the
// current ones. This covers added, changed and removed students without comparing the two lists.
void TxpThesisEditForm::SaveStudents()
{
    const qint32 id = qint32(thesisKey(ID));
    QStringList rows;
    for (int i = 0; i < StudentsThesesGrid->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = StudentsThesesGrid->Root()->getItem(i);
        const qint64 student = thesisKey(n->getValue(colStudentID->ItemIndex()));
        if (student <= 0)
            continue;
        const qint64 teacher = thesisKey(n->getValue(colTeacherID->ItemIndex()));
        const QString topic = n->getValue(colTheme->ItemIndex()).toString().trimmed();
        // For thesis 7, student 12 with supervisor 30 and a topic gives (7, 12, 30, the quoted
        // topic); student 15 with neither gives (7, 15, NULL, NULL). The topic is free text, so it
        // must pass through SqlStringLiteral.
        rows << xp::format(QStringLiteral("(%d, %d, %s, %s)"),
                           {id, student, teacher < 1 ? QStringLiteral("NULL") : QString::number(teacher),
                            topic.isEmpty() ? QStringLiteral("NULL") : SqlStringLiteral(topic)});
    }
    // One text: the server runs it as one transaction.
    QString sql = xp::format(QStringLiteral("DELETE FROM thesis_student WHERE theses_id = %d; "), {id});
    // With an empty grid only the DELETE runs, because VALUES without rows is invalid SQL. The
    // rows are appended after formatting, so a percent sign in a topic is not taken for a
    // placeholder.
    if (!rows.isEmpty())
        sql += QStringLiteral("INSERT INTO thesis_student (theses_id, student, teacher, thema) VALUES ") + rows.join(QStringLiteral(", "))
               + QStringLiteral("; ");
    dataModule().ExecuteSQL(sql);
}
