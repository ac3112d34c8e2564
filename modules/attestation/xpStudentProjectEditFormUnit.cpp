/*
 * Edits one student work: its task, the learner's result, the grade, the attached files and the
 * reviews. NewData or LoadData fills the controls, SetReadOnly works out the rights in IsAuthor
 * and CanEditTask, and ValidateData and SaveData then act on those two flags, so they need
 * SetReadOnly to have run. Date and memo controls are bound to the table, while the combos are not
 * and are copied in and out by hand. The status is never chosen by the user; ComputeStatus derives
 * it on saving. Reviews are rows of their own with a server folder each, and they need a stored
 * project.
 */
#include "xpStudentProjectEditFormUnit.h"

#include "AttestationGridColumns.h"
#include "Clock.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "StringList.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpDblClickTreeList.h"
#include "xpFilesFrameUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpStudentProjectLookFormUnit.h"
#include "xpStudentProjectReviewEditFormUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

// For Id 15 and the part "tasks\\" the result is projects\15\tasks\. Part becomes part of the
// format string before the number is filled in, so it must not contain a percent sign, and it has
// to bring its own closing backslash.
QString projectFolder(qint32 Id, const char *Part)
{
    return xp::format(QStringLiteral("projects\\%d\\") + QString::fromLatin1(Part), {Id});
}

// A stored key the list lacks gets an item of its own text.
void selectOrAdd(QComboBox *Combo, qint32 Key, const QString &TextSQL)
{
    // Selecting a value from code must not look like a user's edit, which cbPropertiesChange would
    // record.
    const QSignalBlocker block(Combo);
    // Key 0 stands for "nothing stored" and clears the selection without running a query.
    if (Key == 0 || SelectComboByKey(Combo, Key)) {
        if (Key == 0)
            Combo->setCurrentIndex(-1);
        return;
    }
    // TextSQL must have exactly one number placeholder, for the key. The added item carries the
    // key like the others, so saving the card writes the same value back.
    Combo->addItem(xp::sqlText(xp::format(TextSQL, {Key})), QVariant(qint64(Key)));
    Combo->setCurrentIndex(Combo->count() - 1);
}

} // namespace

TxpStudentProjectEditForm::TxpStudentProjectEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpStudentProjectEditForm::~TxpStudentProjectEditForm() = default;

// Gives 0 when there is no user information. The author checks compare this value with the stored
// teacher or review author.
qint32 TxpStudentProjectEditForm::currentUser()
{
    return xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
}

// The key is 0 as long as ID holds no number. For a new record it is therefore usable only after
// the base class has saved it, a point on which SaveData's order depends.
qint32 TxpStudentProjectEditForm::projectId() const
{
    return ID.toInt();
}

void TxpStudentProjectEditForm::buildUi()
{
    using namespace xp::record_form;
    setObjectName(QStringLiteral("xpStudentProjectEditForm"));
    UnitName = QStringLiteral("xpStudentProjectEditFormUnit");
    setWindowTitle(QStringLiteral("Карточка работы/проекта"));
    Table->SetTableName(QStringLiteral("xp_student_project"));
    Table->KeyField = QStringLiteral("xp_key");
    resize(820, 620);
    auto *root = new QVBoxLayout(ClientPanel);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    root->addWidget(PageControl);

    tsTask = AddPage(PageControl, "tsTask", QStringLiteral("Задание"));
    auto *tv = new QVBoxLayout(tsTask);
    auto *g = new QGridLayout;
    tv->addLayout(g);
    int row = 0;
    // The combos and the read-only texts take no DataSource. LoadData and SaveData carry the
    // combos' values, and ShowStatusAndTeacher writes the texts.
    cbType = FixedListCombo(tsTask, "cbType");
    AddRow(g, row, tsTask, QStringLiteral("Вид работы"), cbType);
    cbCourse = Combo(tsTask, "cbCourse");
    AddRow(g, row, tsTask, QStringLiteral("Дисциплина"), cbCourse);
    cbStudent = Combo(tsTask, "cbStudent");
    AddRow(g, row, tsTask, QStringLiteral("Обучающийся"), cbStudent);
    edTeacher = ReadOnlyText(tsTask, "edTeacher");
    AddRow(g, row, tsTask, QStringLiteral("Автор"), edTeacher);
    edIssueDate = DBDate(tsTask, DataSource, "edIssueDate", "issuedate");
    // SetReadOnly leaves this control out of its list, so it stays disabled even for the author.
    // The date comes from NewData and is set again when a new record is saved.
    edIssueDate->setEnabled(false);
    AddRow(g, row, tsTask, QStringLiteral("Дата выдачи"), edIssueDate);
    edDueDate = DBDate(tsTask, DataSource, "edDueDate", "duedate");
    AddRow(g, row, tsTask, QStringLiteral("Срок выполнения"), edDueDate);
    edStatus = ReadOnlyText(tsTask, "edStatus");
    AddRow(g, row, tsTask, QStringLiteral("Статус"), edStatus);
    cbGrade = FixedListCombo(tsTask, "cbGrade");
    AddRow(g, row, tsTask, QStringLiteral("Оценка"), cbGrade);
    mmTask = DBMemo(tsTask, DataSource, "mmTask", "task");
    AddRow(g, row, tsTask, QStringLiteral("Текст задания"), mmTask);
    TaskFiles = new TxpFilesFrame(tsTask);
    TaskFiles->setObjectName(QStringLiteral("TaskFiles"));
    TaskFiles->setMinimumHeight(140);
    AddRow(g, row, tsTask, QStringLiteral("Файлы задания"), TaskFiles);

    tsResult = AddPage(PageControl, "tsResult", QStringLiteral("Результат"));
    auto *rv = new QVBoxLayout(tsResult);
    mmResult = DBMemo(tsResult, DataSource, "mmResult", "result");
    // The learner's answer is only displayed here, whoever opens the card.
    mmResult->setReadOnly(true);
    rv->addWidget(Label(tsResult, "lblResult", QStringLiteral("Текст обучающегося")));
    rv->addWidget(mmResult, 1);
    ResultFiles = new TxpFilesFrame(tsResult);
    ResultFiles->setObjectName(QStringLiteral("ResultFiles"));
    ResultFiles->setMinimumHeight(140);
    rv->addWidget(Label(tsResult, "lblResultFiles", QStringLiteral("Файлы результата")));
    rv->addWidget(ResultFiles, 1);

    tsReviews = AddPage(PageControl, "tsReviews", QStringLiteral("Рецензия"));
    auto *vv = new QVBoxLayout(tsReviews);
    auto *reviews = new TDblClickTreeList(tsReviews);
    tlReviews = reviews;
    tlReviews->setObjectName(QStringLiteral("tlReviews"));
    // This column and the next carry the keys of the review and of its author. FocusedReview and
    // FocusedReviewAuthor read them back from the focused node, so they are needed even though the
    // user has no use for them.
    colReviewID = attestationColumn(tlReviews, "colReviewID", QStringLiteral("Код"), false, 40);
    colReviewMid = attestationColumn(tlReviews, "colReviewMid", QStringLiteral("Автор (код)"), false, 40);
    colAuthor = attestationColumn(tlReviews, "colAuthor", QStringLiteral("Автор"), true, 200);
    colDate = attestationColumn(tlReviews, "colDate", QStringLiteral("Дата"), true, 90);
    colText = attestationColumn(tlReviews, "colText", QStringLiteral("Текст"), true, 360);
    colFiles = attestationColumn(tlReviews, "colFiles", QStringLiteral("Файлы"), true, 60);
    tlReviews->ApplyBands(0);
    vv->addWidget(tlReviews, 1);
    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char *Name, const QString &Caption) {
        auto *b = new QPushButton(Caption, tsReviews);
        b->setObjectName(QString::fromLatin1(Name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnReviewAdd = button("btnReviewAdd", QStringLiteral("Добавить"));
    btnReviewEdit = button("btnReviewEdit", QStringLiteral("Изменить"));
    btnReviewDelete = button("btnReviewDelete", QStringLiteral("Удалить"));
    buttons->addStretch(1);
    vv->addLayout(buttons);

    // Nothing in the dataset notices a change in these unbound combos, so they have to report
    // edits themselves or the card would not count as modified.
    for (QComboBox *c : {static_cast<QComboBox *>(cbType), static_cast<QComboBox *>(cbCourse),
                         static_cast<QComboBox *>(cbStudent), static_cast<QComboBox *>(cbGrade)})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { cbPropertiesChange(); });
    // The rights depend on who wrote the focused review, so the buttons are worked out again
    // whenever the focus moves.
    tlReviews->setOnFocusedNodeChanged([this](TcxCustomTreeList *, TcxTreeListNode *, TcxTreeListNode *) { UpdateReviewButtons(); });
    reviews->OnDouble = [this] { Guard(QStringLiteral("tlReviewsDblClick"), [this] { tlReviewsDblClick(); }); };
    connect(btnReviewAdd, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnReviewAddClick"), [this] { btnReviewAddClick(); }); });
    connect(btnReviewEdit, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnReviewEditClick"), [this] { btnReviewEditClick(); }); });
    connect(btnReviewDelete, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnReviewDeleteClick"), [this] { btnReviewDeleteClick(); }); });
}

void TxpStudentProjectEditForm::OnDoShow()
{
    TxpEditForm::OnDoShow();
    // The base names a new record "Новая запись".
    setWindowTitle(QStringLiteral("Карточка работы/проекта"));
}

void TxpStudentProjectEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    TableName = QStringLiteral("xp_student_project");
    // Both blockers last to the end of the method, so filling the two fixed lists raises no change
    // events.
    const QSignalBlocker typeBlock(cbType);
    const QSignalBlocker gradeBlock(cbGrade);
    cbType->clear();
    cbType->addItem(QStringLiteral("Курсовые работы (проекты, задачи)"), QVariant(qint64(1)));
    cbType->addItem(QStringLiteral("Лабораторные и расчетно-графические работы"), QVariant(qint64(2)));
    cbType->addItem(QStringLiteral("Письменные отчеты о выполнении программ практик и индивидуальных заданий"), QVariant(qint64(3)));
    cbType->addItem(QStringLiteral("Выпускная квалификационная работа"), QVariant(qint64(4)));
    cbType->setCurrentIndex(-1);
    // The item keys are the grades themselves, with 0 for "not given"; there is no item for 1.
    // SaveData stores a chosen 4 as the text "4" and turns 0 into an empty field.
    cbGrade->clear();
    cbGrade->addItem(QStringLiteral("не указано"), QVariant(qint64(0)));
    cbGrade->addItem(QStringLiteral("неудовлетворительно"), QVariant(qint64(2)));
    cbGrade->addItem(QStringLiteral("удовлетворительно"), QVariant(qint64(3)));
    cbGrade->addItem(QStringLiteral("хорошо"), QVariant(qint64(4)));
    cbGrade->addItem(QStringLiteral("отлично"), QVariant(qint64(5)));
}

void TxpStudentProjectEditForm::cbPropertiesChange()
{
    // Ignores changes made by code: those before the form is prepared and those between
    // BeginUpdate and EndUpdate.
    if (Prepared && !IsUpdating())
        MarkModified();
}

// Finds the group whose courses and learners fill the lists. It reads the student from Table, so
// it has to follow the base class's LoadData.
void TxpStudentProjectEditForm::FindStudentGroup()
{
    GroupID = 0;
    if (!IsNewRecord()) {
        TField *student = Table->FieldByName(QStringLiteral("student"));
        const qint32 mid = student->IsNull() ? 0 : student->AsInteger();
        // A learner may belong to several groups; the membership with the lowest id is used.
        GroupID = xp::sqlInt(xp::format(QStringLiteral("SELECT gid FROM groupuser WHERE mid = %d ORDER BY id LIMIT 1"), {mid}));
    }
    // Falls back to the group the form was opened with when the record gives none.
    if (GroupID == 0)
        GroupID = getParam(QStringLiteral("gid"));
}

// Without a group the list is left alone. The stored course still appears, because selectOrAdd
// adds it as an item afterwards; the same holds for the learner in FillTaskStudents.
void TxpStudentProjectEditForm::FillTaskCourses()
{
    if (GroupID == 0)
        return;
    FillStudentProjectCourses(cbCourse, GroupID, false);
}

void TxpStudentProjectEditForm::FillTaskStudents()
{
    if (GroupID == 0)
        return;
    // The join keeps only those members of the group who also have a row in students.
    RefillKeepingKey(cbStudent,
                     xp::format(QStringLiteral("SELECT DISTINCT gu.mid, xp_f_get_mid_fio(gu.mid, 0) AS fio FROM groupuser gu "
                                               "JOIN students s ON s.mid = gu.mid WHERE gu.gid = %d ORDER BY 2"),
                                {GroupID}),
                     false);
}

void TxpStudentProjectEditForm::ShowStatusAndTeacher()
{
    // The position in this list is the stored status, 0 to 4, so the order must not change.
    // ComputeStatus and SetReadOnly use the same numbers.
    static const QStringList statuses = {QStringLiteral("Черновик"), QStringLiteral("Выдано"), QStringLiteral("Новое"),
                                         QStringLiteral("Выполнено"), QStringLiteral("Закрыт")};
    TField *status = Table->FieldByName(QStringLiteral("status"));
    // An empty field becomes -1, which like any number outside the list shows as blank text: 3
    // gives "Выполнено", 7 gives nothing.
    const int s = status->IsNull() ? -1 : status->AsInteger();
    edStatus->setText(s >= 0 && s < statuses.size() ? statuses.at(s) : QString());
    TField *teacher = Table->FieldByName(QStringLiteral("teacher"));
    const qint32 mid = teacher->IsNull() ? 0 : teacher->AsInteger();
    edTeacher->setText(mid == 0 ? QString() : xp::sqlText(xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d, 0); "), {mid})));
}

void TxpStudentProjectEditForm::SetupFiles()
{
    for (TxpFilesFrame *f : {TaskFiles, ResultFiles}) {
        f->SetOptions(4);
        f->SetConnection(dataModule().qdmConnection());
    }
    ResultFiles->SetReadOnly(true);
    // The folder path contains the project key, which a new record doesn't have yet. SaveData adds
    // the task folder for it later.
    if (!IsNewRecord()) {
        TaskFiles->AddFolder(projectFolder(projectId(), "tasks\\"), true, TColor(0x80000005), 7);
        TaskFiles->LoadData();
        ResultFiles->AddFolder(projectFolder(projectId(), "result\\"), true, TColor(0x80000005), 6);
        ResultFiles->LoadData();
    }
    TaskFiles->SetEditable(true);
    ResultFiles->SetEditable(true);
}

// Prepares an empty card from the parameters of the caller. The fills are enclosed in BeginUpdate
// and EndUpdate so that they don't mark the card as modified. No type is selected, so ValidateData
// will ask for one.
void TxpStudentProjectEditForm::NewData()
{
    BeginUpdate();
    TxpEditForm::NewData();
    // Has to be set before the two fills, which do nothing while GroupID is 0.
    GroupID = getParam(QStringLiteral("gid"));
    FillTaskCourses();
    FillTaskStudents();
    selectOrAdd(cbCourse, getParam(QStringLiteral("cid")), QStringLiteral("SELECT c.title FROM courses c WHERE c.cid = %d; "));
    selectOrAdd(cbStudent, getParam(QStringLiteral("student")), QStringLiteral("SELECT xp_f_get_mid_fio(%d, 0); "));
    cbGrade->setCurrentIndex(0);
    // Author, issue date and status are written before ShowStatusAndTeacher, since that method
    // reads them from the table.
    Table->FieldByName(QStringLiteral("teacher"))->SetAsInteger(currentUser());
    Table->FieldByName(QStringLiteral("issuedate"))->SetAsDateTime(QDateTime(xp::today(), QTime()));
    Table->FieldByName(QStringLiteral("status"))->SetAsInteger(1);
    ShowStatusAndTeacher();
    SetupFiles();
    // A review refers to the project's key, so the tab stays hidden until the record has been
    // stored.
    PageControl->setTabVisible(PageControl->indexOf(tsReviews), false);
    PageControl->setCurrentWidget(tsTask);
    EndUpdate();
}

// The order is fixed: the base loads the record, the record gives the group, the group fills the
// lists, and only then can the stored keys be selected. Selecting earlier would lose the choice
// when the lists are filled.
void TxpStudentProjectEditForm::LoadData()
{
    BeginUpdate();
    TxpEditForm::LoadData();
    FindStudentGroup();
    FillTaskCourses();
    FillTaskStudents();
    const auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    {
        const QSignalBlocker block(cbType);
        // The type is stored as text. An empty or non-numeric value converts to 0, which matches
        // none of the items 1 to 4 and leaves the combo without a selection.
        if (!SelectComboByKey(cbType, field("type")->AsString().trimmed().toInt()))
            cbType->setCurrentIndex(-1);
    }
    selectOrAdd(cbCourse, field("cid")->IsNull() ? 0 : field("cid")->AsInteger(),
                QStringLiteral("SELECT c.title FROM courses c WHERE c.cid = %d; "));
    selectOrAdd(cbStudent, field("student")->IsNull() ? 0 : field("student")->AsInteger(),
                QStringLiteral("SELECT xp_f_get_mid_fio(%d, 0); "));
    {
        const QSignalBlocker block(cbGrade);
        // An empty grade converts to 0 and selects the first item. A stored value that isn't
        // offered, such as 1, ends there too.
        if (!SelectComboByKey(cbGrade, field("grade")->AsString().trimmed().toInt()))
            cbGrade->setCurrentIndex(0);
    }
    ShowStatusAndTeacher();
    SetupFiles();
    PageControl->setTabVisible(PageControl->indexOf(tsReviews), true);
    LoadReviews();
    PageControl->setCurrentWidget(tsTask);
    EndUpdate();
}

void TxpStudentProjectEditForm::SetReadOnly()
{
    TxpEditForm::SetReadOnly();
    TField *teacher = Table->FieldByName(QStringLiteral("teacher"));
    TField *status = Table->FieldByName(QStringLiteral("status"));
    // A new record counts as the user's own; otherwise the stored teacher has to be the current
    // user. An empty teacher field makes nobody the author.
    IsAuthor = IsNewRecord() || (!teacher->IsNull() && teacher->AsInteger() == currentUser());
    // Status 4, a closed work, locks the task even for its author.
    CanEditTask = IsAuthor && (status->IsNull() || status->AsInteger() != 4) && !ReadOnly;
    for (QWidget *w : {static_cast<QWidget *>(cbType), static_cast<QWidget *>(cbCourse), static_cast<QWidget *>(cbStudent),
                       static_cast<QWidget *>(edDueDate)})
        w->setEnabled(CanEditTask);
    TaskFiles->SetReadOnly(!CanEditTask);
    mmTask->setReadOnly(!CanEditTask);
    // The grade stays open to the author after closing. This is the way back: removing the grade
    // makes ComputeStatus return 1, and the task can be edited again.
    cbGrade->setEnabled(IsAuthor && !ReadOnly);
    // Adding a review asks only for a stored project and a writable form, not for authorship.
    btnReviewAdd->setEnabled(!IsNewRecord() && !ReadOnly);
    UpdateReviewButtons();
}

bool TxpStudentProjectEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // With the task locked its fields aren't written by SaveData, so there is nothing to check.
    // This lets an author change the grade of a closed work whose task would fail the checks
    // below.
    if (!CanEditTask)
        return true;
    // Shows the page before setting the focus, as a control on a hidden page can't take it. It
    // returns false so that each check can return its result directly and stop at the first gap.
    const auto refuse = [this](QWidget *Control, const QString &Text) {
        PageControl->setCurrentWidget(tsTask);
        Control->setFocus();
        ShowWarning(Text);
        return false;
    };
    if (GetSelectedKey(cbType, 0) == 0)
        return refuse(cbType, QStringLiteral("Укажите тип задания"));
    if (GetSelectedKey(cbCourse, 0) == 0)
        return refuse(cbCourse, QStringLiteral("Укажите дисциплину"));
    if (GetSelectedKey(cbStudent, 0) == 0)
        return refuse(cbStudent, QStringLiteral("Укажите обучающегося"));
    if (mmTask->toPlainText().trimmed().isEmpty())
        return refuse(mmTask, QStringLiteral("Укажите текст задания"));
    return true;
}

// The rules run from strongest to weakest. Grade 5 gives 4 whatever was stored. Grade 0 over a
// stored grade or a stored status 4 gives 1, even if the learner has already answered. Stored
// statuses 0 and 2 are kept. What remains depends on the answer: empty gives 1, any text gives 3.
// So grade 0 with stored status 1 and the text "done" returns 3.
int TxpStudentProjectEditForm::ComputeStatus(int Grade, bool Stored, const QVariant &StoredGrade,
                                             const QVariant &StoredStatus, const QString &Result)
{
    if (Grade >= 1)
        return 4;
    // A missing status is kept apart from status 0, because 0 is a real value that the third rule
    // preserves.
    const bool hasStatus = Stored && StoredStatus.isValid() && !StoredStatus.isNull();
    const int status = hasStatus ? StoredStatus.toInt() : -1;
    if (Stored && (StoredGrade.toString().trimmed().toInt() > 0 || status == 4))
        return 1;
    if (hasStatus && (status == 0 || status == 2))
        return status;
    return Result.trimmed().isEmpty() ? 1 : 3;
}

void TxpStudentProjectEditForm::SaveData()
{
    // Remembered before saving, as the record stops being new once the base class has stored it
    // and the steps at the end still need to know.
    const bool isNew = IsNewRecord();
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    const auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    // Skipping this for a locked task leaves the stored type, course and learner as they are.
    if (CanEditTask) {
        field("type")->SetAsString(QString::number(GetSelectedKey(cbType, 0)));
        field("cid")->SetAsInteger(qint32(GetSelectedKey(cbCourse, 0)));
        field("student")->SetAsInteger(qint32(GetSelectedKey(cbStudent, 0)));
    }
    if (IsAuthor) {
        const int grade = qint32(GetSelectedKey(cbGrade, 0));
        // The stored values, not the edited buffer's.
        QVariant storedGrade;
        QVariant storedStatus;
        // ComputeStatus must know whether the work was graded or closed in the database, so the
        // row is read again. A new record has none, and both values stay empty.
        if (!isNew) {
            std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
                xp::format(QStringLiteral("SELECT grade, status FROM xp_student_project WHERE xp_key = %d"), {projectId()}));
            if (q && !q->Eof()) {
                storedGrade = q->FieldByName(QStringLiteral("grade"))->AsVariant();
                storedStatus = q->FieldByName(QStringLiteral("status"))->AsVariant();
            }
        }
        const int status = ComputeStatus(grade, !isNew, storedGrade, storedStatus, field("result")->AsString());
        // No grade is stored as an empty field, not as the text "0".
        if (grade == 0)
            field("grade")->Clear();
        else
            field("grade")->SetAsString(QString::number(grade));
        field("status")->SetAsInteger(status);
    }
    // Both fields are written again at saving, so the issue date of a card left open over midnight
    // is the day it was saved.
    if (isNew) {
        field("teacher")->SetAsInteger(currentUser());
        field("issuedate")->SetAsDateTime(QDateTime(xp::today(), QTime()));
    }
    Accepted = true;
    TxpEditForm::SaveData();
    // The order matters: the base class saves the record first, so that projectId gives the new
    // key, then the folder is added under that key, and the waiting files are uploaded last. For a
    // stored project SetupFiles has already added the folder.
    if (isNew)
        TaskFiles->AddFolder(projectFolder(projectId(), "tasks\\"), true, TColor(0x80000005), 7);
    TaskFiles->UploadPending();
}

void TxpStudentProjectEditForm::LoadReviews()
{
    tlReviews->Clear();
    if (IsNewRecord())
        return;
    // Newest reviews come first, undated ones last. Only the first 100 characters of the text are
    // fetched, since the list shows a preview.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT xp_key, mid, xp_f_get_mid_fio(mid, 0) AS fio, reviewdate, left(review, 100) AS review "
                       "FROM xp_student_project_review WHERE project = %d ORDER BY reviewdate DESC NULLS LAST, xp_key DESC"),
        {projectId()}));
    for (; q && !q->Eof(); q->Next()) {
        const qint32 key = xp::fieldInt(*q, "xp_key");
        TStringList files;
        // Asks the server for the folder of each review just to learn whether it holds files, so a
        // long list costs one listing per row.
        dataModule().qdmConnection()->GetDirectoryListing(xp::format(QStringLiteral("projects\\%d\\reviews\\%d\\"), {projectId(), key}),
                                                           files);
        TcxTreeListNode *n = tlReviews->Add();
        n->setValue(colReviewID->GetItemIndex(), key);
        n->setValue(colReviewMid->GetItemIndex(), xp::fieldInt(*q, "mid"));
        n->setValue(colAuthor->GetItemIndex(), xp::fieldText(*q, "fio"));
        const QDate date = xp::fieldDate(*q, "reviewdate");
        n->setValue(colDate->GetItemIndex(), date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString());
        n->setValue(colText->GetItemIndex(), xp::fieldText(*q, "review"));
        n->setValue(colFiles->GetItemIndex(), files.Count() > 0);
    }
    if (tlReviews->GetFirstNode())
        tlReviews->SetFocusedNode(tlReviews->GetFirstNode());
    // Called directly because an empty list has no node to focus, and the buttons would otherwise
    // keep the state of the previous contents.
    UpdateReviewButtons();
}

// Returns 0 when no review has the focus; the callers treat anything below 1 as no review.
qint32 TxpStudentProjectEditForm::FocusedReview() const
{
    TcxTreeListNode *n = tlReviews->GetFocusedNode();
    return n ? n->getValue(colReviewID->GetItemIndex()).toInt() : 0;
}

qint32 TxpStudentProjectEditForm::FocusedReviewAuthor() const
{
    TcxTreeListNode *n = tlReviews->GetFocusedNode();
    return n ? n->getValue(colReviewMid->GetItemIndex()).toInt() : 0;
}

void TxpStudentProjectEditForm::UpdateReviewButtons()
{
    const bool own = FocusedReview() >= 1 && FocusedReviewAuthor() == currentUser();
    // The button works for any focused review, but on someone else's its caption changes to
    // "Просмотр" and btnReviewEditClick opens the form read-only. Deleting is left to the review's
    // author.
    btnReviewEdit->setEnabled(FocusedReview() >= 1 && !ReadOnly);
    btnReviewEdit->setText(own || FocusedReview() < 1 ? QStringLiteral("Изменить") : QStringLiteral("Просмотр"));
    btnReviewDelete->setEnabled(own && !ReadOnly);
}

// ReviewId 0 opens an empty form for a new review. The list is read again only if something was
// accepted.
void TxpStudentProjectEditForm::OpenReview(qint32 ReviewId, bool ReadOnlyReview)
{
    auto *form = new TxpStudentProjectReviewEditForm(this);
    form->ProjectID = projectId();
    form->ID = QVariant(ReviewId);
    form->ReadOnly = ReadOnlyReview;
    // ReadOnly has to be set before this call. The class name in front selects the base version
    // even where the form's class overrides it.
    form->TxpEditForm::SetReadOnly();
    // Taken before the form is deleted, since Accepted is a member of it.
    const bool ok = form->ShowModal() == QDialog::Accepted || form->Accepted;
    delete form;
    if (ok)
        LoadReviews();
}

void TxpStudentProjectEditForm::tlReviewsDblClick()
{
    // Keeps a double click within the rights already worked out for the button.
    if (btnReviewEdit->isEnabled())
        btnReviewEditClick();
}

void TxpStudentProjectEditForm::btnReviewAddClick()
{
    if (IsNewRecord()) {
        ShowWarning(QStringLiteral("Сохраните работу/проект перед добавлением рецензии"));
        return;
    }
    OpenReview(0, false);
}

void TxpStudentProjectEditForm::btnReviewEditClick()
{
    if (FocusedReview() < 1)
        return;
    // Both values are read from the focused node before the form opens; a review by another author
    // is passed as read-only.
    OpenReview(FocusedReview(), FocusedReviewAuthor() != currentUser());
}

void TxpStudentProjectEditForm::btnReviewDeleteClick()
{
    const qint32 review = FocusedReview();
    if (review < 1)
        return;
    // Checks the author again in the handler, so the rule doesn't rest on the button's state
    // alone.
    if (FocusedReviewAuthor() != currentUser()) {
        ShowWarning(QStringLiteral("Удалить рецензию может только её автор"));
        return;
    }
    if (!ConfirmYesNo(QStringLiteral("Удалить выбранную рецензию?")))
        return;
    dataModule().ExecuteSQL(xp::format(QStringLiteral("DELETE FROM xp_student_project_review WHERE xp_key = %d; "), {review}));
    dataModule().DeleteServerFolderFiles(xp::format(QStringLiteral("projects\\%d\\reviews\\%d\\"), {projectId(), review}));
    LoadReviews();
}
