/*
 * Edits one journal_monitoring record together with the evaluation sheet of the inspected lesson.
 * LoadLessonInfo finds the lesson's group, course, teachers and type, and FormShow hands teacher
 * and type to the embedded sheet before its Init, so it relies on a load that has already run.
 * ValidateData fills in missing timetable keys, SaveData writes the record and its plan row in one
 * transaction, and SaveButtonClick then turns to the sheet. An owner that implements
 * IMonitoringJournalOwner supplies the access names, the defaults of a new record and the
 * read-only state.
 */
#include "xpMonitoringEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DataSource.h"
#include "Field.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "MonitoringJournalOwner.h"
#include "SqlText.h"
#include "cxDBControls.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEvaluationSheetFrameUnit.h"
#include "xpLookupFormUnit.h"
#include "ProgramMessages.h"
#include "RecordSaveRollback.h"
#include "xpRecordFormControls.h"
#include "xpRoleAccessUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kMonitoringModes = QStringLiteral("Режимы");

// True only when the access mode set for Object reads as full, compared without regard to case; a
// different or empty answer counts as no full access.
bool monitoringFull(const QString &Object)
{
    return AccessObjecLocal(kMonitoringModes, Object).compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0;
}

} // namespace

TxpMonitoringEditForm::TxpMonitoringEditForm(QObject *Owner)
    : TxpEditForm(Owner, TDeferredCreate{}), m_qryGroup(std::make_unique<TqdmQuery>()),
      m_qryPredmet(std::make_unique<TqdmQuery>()), m_qryInspector(std::make_unique<TqdmQuery>())
{
    // The plain pointers only borrow the queries, which the unique_ptr members own. They must be
    // set before buildUi, which names the queries and ties the lookups to them.
    qryGroup = m_qryGroup.get();
    qryPredmet = m_qryPredmet.get();
    qryInspector = m_qryInspector.get();
    buildUi();
    FinishCreate();
}

// A destructor's body runs before the members are destroyed, so the panel and its lookup boxes go
// while the three queries still exist.
TxpMonitoringEditForm::~TxpMonitoringEditForm()
{
    // The lookups' links go before their lists.
    delete ClientPanel;
    // The pointer is inherited and outlives this body, so it must not be left pointing at the
    // deleted panel.
    ClientPanel = nullptr;
}

void TxpMonitoringEditForm::buildUi()
{
    using namespace xp::record_form;
    setObjectName(QStringLiteral("xpMonitoringEditForm"));
    setWindowTitle(QStringLiteral("Контроль занятия"));
    UnitName = QStringLiteral("xpmonitoringeditformunit");
    Table->SetTableName(QStringLiteral("journal_monitoring"));
    Table->KeyField = QStringLiteral("jmid");
    TableName = QStringLiteral("journal_monitoring");
    qryGroup->Name = QStringLiteral("qryGroup");
    qryPredmet->Name = QStringLiteral("qryPredmet");
    qryInspector->Name = QStringLiteral("qryInspector");
    // Teachers whose personal file marks them as working, with their main post as title. The left
    // joins keep a teacher without a main post, and the order goes by post and then by name.
    qryInspector->SetSQL(QStringLiteral(
        "SELECT DISTINCT p.mid, trim(ps.name)::varchar(254) AS title, xp_f_get_mid_fio(p.mid,0) AS fio \r\n"
        "  FROM people p \r\n  JOIN teachers t ON t.mid = p.mid \r\n"
        "  JOIN xp_personal_file pf ON pf.mid = p.mid AND pf.workstatus = 'Работает' \r\n"
        "  LEFT JOIN vw_staff st ON st.mid = p.mid AND st.is_main \r\n"
        "  LEFT JOIN positions ps ON ps.pid = st.positionid \r\n ORDER BY 2, 3"));
    qryInspector->AfterOpen = [this](TBufDataset &) { qryInspectorAfterOpen(); };

    auto *layout = new QVBoxLayout(ClientPanel);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;
    edtDate = DBDate(ClientPanel, DataSource, "edtDate", "checkdate");
    // The lesson date is shown but not edited here: it comes from the stored record or from
    // NewData.
    edtDate->setEnabled(false);
    edtDate->setFixedWidth(120);
    const auto info = [this](const char *Name) {
        auto *l = new QLabel(ClientPanel);
        l->setObjectName(QString::fromLatin1(Name));
        l->setWordWrap(true);
        return l;
    };
    lGroupname = info("lGroupname");
    lCourse = info("lCourse");
    lTeacher = info("lTeacher");
    lCathedra = info("lCathedra");
    AddRow(grid, row, ClientPanel, QStringLiteral("Дата"), edtDate);
    AddRow(grid, row, ClientPanel, QStringLiteral("Группа"), lGroupname);
    AddRow(grid, row, ClientPanel, QStringLiteral("Дисциплина"), lCourse);
    AddRow(grid, row, ClientPanel, QStringLiteral("Преподаватель"), lTeacher);
    AddRow(grid, row, ClientPanel, QStringLiteral("Кафедра:"), lCathedra);
    cxAuditor = new TqdmButtonEdit(ClientPanel);
    cxAuditor->setObjectName(QStringLiteral("cxAuditor"));
    // The name cannot be typed. It changes through the button, so that the text and the key behind
    // it stay a pair.
    cxAuditor->setReadOnly(true);
    cxAuditor->setMinimumWidth(320);
    AddRow(grid, row, ClientPanel, QStringLiteral("Проверяющий"), cxAuditor);
    cxAuditorChangeReason = DBText(ClientPanel, DataSource, "cxAuditorChangeReason", "execmid_change_reason");
    AddRow(grid, row, ClientPanel, QStringLiteral("Причина замены проверяющего"), cxAuditorChangeReason);
    const auto mark = [this](const char *Name, const QString &Caption, const char *Field) {
        auto *box = new TcxDBCheckBox(ClientPanel);
        box->setObjectName(QString::fromLatin1(Name));
        box->setText(Caption);
        box->SetDataSource(DataSource);
        box->SetDataField(QString::fromLatin1(Field));
        return box;
    };
    cbDone = mark("cbDone", QStringLiteral("Выполнено"), "done");
    cbUnplanned = mark("cbUnplanned", QStringLiteral("Внеплановый контроль"), "unplanned");
    auto *marks = new QHBoxLayout;
    marks->addWidget(cbDone);
    marks->addWidget(cbUnplanned);
    marks->addStretch(1);
    grid->addLayout(marks, row++, 1);
    grid->setColumnStretch(1, 1);

    // The record's keys, bound but never shown.
    const auto lookup = [this](const char *Name, const char *Field, TqdmQuery *List, const char *Key,
                               const char *Display) {
        // Each list gets a source of its own, owned by the form, while the box also takes the
        // record's DataSource: one supplies the choices, the other the stored key.
        auto *source = new TDataSource(this);
        source->SetDataSet(List);
        TcxDBLookupComboBox *box = DBLookup(ClientPanel, DataSource, Name, Field, source, QString::fromLatin1(Key),
                                            QString::fromLatin1(Display));
        box->setVisible(false);
        return box;
    };
    edtGroup = lookup("edtGroup", "gid", qryGroup, "gid", "name");
    edtPredmet = lookup("edtPredmet", "checkcid", qryPredmet, "cid", "title");
    edtInspector = lookup("edtInspector", "execmid", qryInspector, "mid", "fio");

    layout->addWidget(new QLabel(QStringLiteral("Лист оценки:"), ClientPanel));
    frEvaluationSheet = new TxpEvaluationSheetFrame(ClientPanel);
    layout->addWidget(frEvaluationSheet, 1);

    PrintButton1 = new TAdvGlowButton(BottomPanel);
    PrintButton1->setObjectName(QStringLiteral("PrintButton1"));
    PrintButton1->setCaption(QStringLiteral("Печать листа"));
    PrintButton1->setAutoDefault(false);
    // The cast is unchecked, so the layout of BottomPanel has to be a QHBoxLayout; position 0 puts
    // the print button before the others.
    static_cast<QHBoxLayout *>(BottomPanel->layout())->insertWidget(0, PrintButton1);

    connect(PrintButton1, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("PrintButton1Click"), [this] { PrintButton1Click(); }); });
    // The sheet's changes are cancelled with the record's.
    disconnect(CancelButton, &QAbstractButton::clicked, this, nullptr);
    // The disconnect above drops every link from this signal to the form. CancelButtonClick calls
    // the base handler itself, so a link left in place would cancel twice.
    connect(CancelButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    cxAuditor->setOnButtonClick(
        [this](QObject *) { Guard(QStringLiteral("cxAuditorButtonClick"), [this] { cxAuditorButtonClick(); }); });
    // Unlike clicked, stateChanged also fires when code sets the box, so the inspector fields
    // follow a mark that comes from the record as well as one the user makes.
    connect(cbDone, &QCheckBox::stateChanged, this, [this] {
        Guard(QStringLiteral("cbDonecxCheckBoxPropertiesChange"), [this] { cbDonecxCheckBoxPropertiesChange(); });
    });
    connect(cbUnplanned, &QCheckBox::stateChanged, this, [this] {
        Guard(QStringLiteral("cbUnplannedcxCheckBoxPropertiesEditValueChanged"),
              [this] { cbUnplannedcxCheckBoxPropertiesEditValueChanged(); });
    });
    resize(1000, 720);
}

// Null when the owner is not such a journal; callers test for that and go on without its settings.
IMonitoringJournalOwner *TxpMonitoringEditForm::Journal() const
{
    return dynamic_cast<IMonitoringJournalOwner *>(Owner());
}

// The class journal is recognised by its module class name, which spares an include of its header.
// An owner that is no widget gives false.
bool TxpMonitoringEditForm::OwnerIsClassJournal() const
{
    const auto *owner = qobject_cast<const QWidget *>(Owner());
    return owner && xp::moduleClassName(owner) == QLatin1String("TxpqdmJournalForm");
}

// The name FormCreate copied from the journal wins; while it is empty, the base class's own answer
// holds. GetAccessSection falls back in the same way.
QString TxpMonitoringEditForm::GetAccessGroup() const
{
    return m_accessGroup.isEmpty() ? TxpEditForm::GetAccessGroup() : m_accessGroup;
}

QString TxpMonitoringEditForm::GetAccessSection() const
{
    return m_accessSection.isEmpty() ? TxpEditForm::GetAccessSection() : m_accessSection;
}

void TxpMonitoringEditForm::FormCreate()
{
    // Taken before the base FormCreate runs, so that a call it makes to GetAccessGroup or
    // GetAccessSection already gets the journal's names.
    if (IMonitoringJournalOwner *journal = Journal()) {
        m_accessGroup = journal->JournalAccessGroup();
        m_accessSection = journal->JournalAccessSection();
        ManagementMode = journal->JournalManagementMode();
    }
    TxpEditForm::FormCreate();
    for (QLabel *l : {lCathedra, lGroupname, lTeacher, lCourse})
        l->clear();
}

void TxpMonitoringEditForm::LoadData()
{
    TxpEditForm::LoadData();
    LoadLessonInfo();
    // Filling the controls is not a user's edit, so a freshly loaded record starts as unchanged.
    Modified = false;
}

// Works from the record's key through the timetable, not from the lookup boxes. It also leaves the
// values later steps need: InspectedMid and LessonType for FormShow, and InspectedMid again for
// SetAccess.
void TxpMonitoringEditForm::LoadLessonInfo()
{
    const qint32 jmid = qint32(xp::varToInt64(ID));
    QString group, course, auditor;
    qint32 checker = 0;
    // The group's name comes from group_history for the school year of the lesson, so an old
    // record shows the name the group bore then. The variables are listed in the order of the
    // selected columns.
    dataModule().GetRowFromSQL(
        xp::format(QStringLiteral(
                       "SELECT gh.name AS group_title, c.title AS course_title, xp_f_get_mid_fio(jm.execmid, 0) AS "
                       "auditor, jm.execmid AS checker_mid \r\n  FROM journal_monitoring jm \r\n  JOIN vw_schedule sh ON "
                       "sh.sheid = jm.f_sheid AND sh.week_id = jm.f_week \r\n  JOIN school_year sy ON sy.xp_key = "
                       "sh.school_year \r\n  JOIN group_history gh ON gh.gid = sh.main_gid AND gh.school_year = "
                       "sy.xp_key \r\n  JOIN courses c ON c.cid = sh.cid \r\n WHERE jm.jmid = %d \r\n LIMIT 1"),
                   {jmid}),
        {&group, &course, &auditor, &checker});
    lGroupname->setText(group);
    lCourse->setText(course);
    LoadedInspectorMid = checker;
    // The common tail of three queries below. Without controlled_mid it matches each teacher of
    // the lesson, otherwise only the named one. For teacher_mid {5,9} and no controlled_mid, the
    // label lists both names and InspectedMid becomes 5; with controlled_mid 9 both show 9 alone.
    const QString inspected = QStringLiteral(
        "FROM journal_monitoring m JOIN vw_schedule s ON s.sheid = m.f_sheid AND s.week_id = m.f_week JOIN people p ON "
        "CASE WHEN m.controlled_mid IS NULL THEN p.mid = ANY(s.teacher_mid) ELSE p.mid = m.controlled_mid END WHERE "
        "m.jmid=%d ");
    lTeacher->setText(xp::sqlText(xp::format(
        QStringLiteral("SELECT string_agg(xp_format_fio(p.lastname,p.firstname,p.patronymic,1),', ') as fio ") + inspected,
        {jmid})));
    // The first inspected teacher by key, so that the access check is stable.
    InspectedMid = xp::sqlInt(xp::format(QStringLiteral("SELECT p.mid ") + inspected + QStringLiteral("ORDER BY p.mid LIMIT 1"), {jmid}));
    // The lesson type belongs to the timetable record, so it is read by f_sheid from the open
    // table and not by the journal key.
    LessonType = xp::sqlInt(xp::format(QStringLiteral("SELECT sh.pair_type_id \r\n  FROM qdm_schedule sh \r\n WHERE "
                                                      "sh.sheid = %d "),
                                       {xp::fieldInt(*Table, "f_sheid")}));
    // Joins must stand before WHERE, so the common tail is cut at that word and the staff and
    // division joins are put in between. This needs WHERE to occur just once in the tail. DISTINCT
    // names a division once even when several of the teachers belong to it.
    lCathedra->setText(xp::sqlText(xp::format(
        QStringLiteral("SELECT string_agg(DISTINCT d.name, ', ') ") + inspected.left(inspected.indexOf(u"WHERE"))
            + QStringLiteral("JOIN vw_staff st ON st.mid = p.mid JOIN vw_divisions d ON d.id = st.depid ")
            + inspected.mid(inspected.indexOf(u"WHERE")),
        {jmid})));
}

// The order matters here: a read-only journal locks the table before the base class shows the
// record, and the sheet gets its inputs before Init. The inspector's name is recorded last, as the
// state to compare later changes with.
void TxpMonitoringEditForm::FormShow()
{
    IMonitoringJournalOwner *journal = Journal();
    if (journal && journal->JournalReadOnly())
        Table->ReadOnly = true;
    TxpEditForm::FormShow();
    qryInspector->SetConnection(dataModule().qdmConnection());
    // Closed first so that showing the form again reads the list afresh.
    qryInspector->Close();
    qryInspector->Open();
    RefreshListsForDate();

    TxpEvaluationSheetFrame *sheet = frEvaluationSheet;
    // These are starting values. Later cxAuditorButtonClick updates CheckerMid and the unplanned
    // box updates Unplanned, so the sheet follows changes made while the form is open.
    sheet->TeacherMid = InspectedMid;
    sheet->CheckerMid = xp::fieldInt(*Table, "execmid");
    sheet->JournalId = qint32(xp::varToInt64(ID));
    sheet->OccupationType = LessonType;
    sheet->Table->ReadOnly = Table->ReadOnly;
    // The field is read only from an open table; with a closed one the check counts as planned.
    sheet->Unplanned = Table->Active() && Table->FieldByName(u"unplanned")->AsBoolean();
    try {
        sheet->Init();
    } catch (const TTeacherMustBeException &e) {
        program_messages::Warning(e.message());
        // Set before the cancel is queued, because CancelEdit runs only after this method has
        // returned. The return below skips the rest of the setup for a form that is about to
        // close.
        CloseWithoutQuestion = true;
        // Closed once the modal loop runs.
        QMetaObject::invokeMethod(this, [this] { CancelEdit(); }, Qt::QueuedConnection);
        return;
    }
    if (journal && journal->JournalReadOnly()) {
        SaveButton->setEnabled(false);
        ReadOnly = true;
    }
    if (OwnerIsClassJournal()) {
        // Read and scrolled only; the sheet prints.
        for (QWidget *w : ClientPanel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w != sheet)
                w->setEnabled(false);
        // The loop passes over the sheet because disabling a parent also disables its children,
        // scroll bars included. Here only the type choice and the widgets inside the scrolled area
        // are switched off, so the sheet can still be scrolled.
        sheet->lblOccupationType->setEnabled(false);
        sheet->cbOccupationType->setEnabled(false);
        for (QWidget *w : sheet->ScrollBox1->widget()->findChildren<QWidget *>())
            w->setEnabled(false);
        SaveButton->setEnabled(false);
        ReadOnly = true;
    }
    ShowInspector(xp::fieldInt(*Table, "execmid"));
    // The name as displayed becomes the baseline that the picker, ValidateData and SaveData
    // compare with. It has to be read after ShowInspector, or it would hold the edit's earlier
    // text.
    LoadedInspectorName = cxAuditor->Text();
    Modified = false;
}

// Sets key and name together. SaveData stores the key while the change checks compare the name, so
// setting one without the other would let them disagree.
void TxpMonitoringEditForm::ShowInspector(qint32 Mid)
{
    cxAuditor->setKeyValue(Mid);
    cxAuditor->setText(xp::sqlText(xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%0:d, 0)"), {Mid})));
}

void TxpMonitoringEditForm::NewData()
{
    TxpEditForm::NewData();
    IMonitoringJournalOwner *journal = Journal();
    // The defaults below come from the journal and may go only into a record that is really being
    // inserted; otherwise the base class's result stands.
    if (!journal || !Table->Active() || Table->State() != dsInsert)
        return;
    const QDate onDate = journal->JournalOnDate();
    // The journal's date is used if valid, otherwise today. An invalid QTime beside a valid date
    // gives midnight, so the field holds the bare day.
    Table->FieldByName(u"checkdate")->SetAsDateTime(QDateTime(onDate.isValid() ? onDate : xp::now().date(), QTime()));
    // This reads checkdate back from the table, so it must follow the assignment above; without a
    // date it would stop at its message.
    RefreshListsForDate();
    // A group key of 0 or less means the journal has no group chosen, and the field stays as it
    // is.
    if (journal->JournalGroup() > 0)
        Table->FieldByName(u"gid")->SetAsInteger(journal->JournalGroup());
    Table->FieldByName(u"done")->SetAsBoolean(false);
}

void TxpMonitoringEditForm::RefreshListsForDate()
{
    // A call that arrives while another is still running returns at once. The scope guard resets
    // the flag on every way out, including the early return and an exception.
    if (m_refreshing)
        return;
    m_refreshing = true;
    const auto done = qScopeGuard([this] { m_refreshing = false; });
    // A closed table yields an invalid date and so ends at the same message as an empty checkdate.
    const QDate date = Table->Active() ? xp::fieldDate(*Table, "checkdate") : QDate();
    if (!date.isValid()) {
        program_messages::Information(QStringLiteral("Выберите дату"));
        return;
    }
    const QString day = SqlDateLiteral(date);
    // Both lists are closed before either gets its new text, so neither stays open on the previous
    // day's rows.
    for (TqdmQuery *q : {qryGroup, qryPredmet}) {
        q->SetConnection(dataModule().qdmConnection());
        q->Close();
    }
    // Groups with a lesson on that day. The single argument fills both places of %0:s: the lesson
    // date and the test that the day lies within the school year. Groups whose education level is
    // null or 0 are left out.
    qryGroup->SetSQL(xp::format(
        QStringLiteral("SELECT DISTINCT g.gid, (g.name || COALESCE(' (' || ey.name || ')', ''))::varchar(254) AS name, "
                       "g.year \r\n  FROM groupname g \r\n  JOIN vw_schedule sh ON sh.main_gid = g.gid AND "
                       "sh.lesson_date = %0:s \r\n  JOIN school_year sy ON sy.xp_key = sh.school_year AND %0:s BETWEEN "
                       "sy.begdate AND sy.enddate \r\n  LEFT JOIN educationyears ey ON ey.eyid = g.year \r\n WHERE "
                       "COALESCE(g.ideducationlevel, 0) > 0 \r\n ORDER BY g.year, 2"),
        {day}));
    // Joining text to a null gives null in SQL, so a course without an index would lose its whole
    // title; COALESCE puts a single blank in front instead.
    qryPredmet->SetSQL(xp::format(
        QStringLiteral("SELECT DISTINCT \r\n c.cid, (COALESCE(c.course_index || ' ',' ') || c.title)::varchar(254) title "
                       "FROM courses c  JOIN vw_schedule sh ON sh.cid=c.cid  JOIN groupname g ON g.gid=sh.gid WHERE "
                       "sh.lesson_date = %0:s \r\n ORDER BY 2"),
        {day}));
    qryGroup->Open();
    qryPredmet->Open();
}

void TxpMonitoringEditForm::edtDatePropertiesChange()
{
    RefreshListsForDate();
}

void TxpMonitoringEditForm::qryInspectorAfterOpen()
{
    // FindField gives null for a missing column, so a result without a title is simply passed
    // over.
    if (TField *title = qryInspector->FindField(u"title"))
        title->DisplayWidth = 80;
}

void TxpMonitoringEditForm::cxAuditorButtonClick()
{
    QString chosen;
    // A picker set in InspectorPicker replaces the dialog; either way the key comes back as text
    // in chosen. The dialog also offers external part-time staff, whom qryInspector leaves out, so
    // that list cannot stand in for this query.
    const bool picked =
        InspectorPicker ? InspectorPicker(chosen)
                        : SelectValues(QStringLiteral(
                                           "SELECT p.mid, xp_f_get_mid_fio(p.mid, 0) AS \"Проверяющий\" \r\n  FROM people p "
                                           "\r\n  JOIN xp_personal_file pf ON pf.mid = p.mid \r\n WHERE pf.workstatus IN "
                                           "('Работает', 'Внешний совместитель') \r\n   AND EXISTS (SELECT 1 FROM teachers "
                                           "t WHERE t.mid = p.mid) \r\n ORDER BY 2"),
                                       QStringLiteral("people"), QStringLiteral("mid"), this, QVariant(), chosen,
                                       QString(), QStringLiteral("Выбор проверяющего"), false, false, 0, QString(),
                                       QString(), QString(), false, false);
    // A cancelled dialog or an empty choice leaves the inspector, the reason and the sheet as they
    // were.
    if (!picked || chosen.trimmed().isEmpty())
        return;
    const qint32 mid = chosen.trimmed().toInt();
    ShowInspector(mid);
    frEvaluationSheet->CheckerMid = mid;
    if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert)) {
        TField *reason = Table->FieldByName(u"execmid_change_reason");
        // The reason is rebuilt from the loaded name on each pick. With A loaded, choosing B
        // writes that A was replaced by B, then choosing C names A and C, and going back to A
        // clears the text. A first inspector, with no name loaded, needs no reason.
        if (!LoadedInspectorName.isEmpty() && LoadedInspectorName != cxAuditor->Text())
            reason->SetAsString(QStringLiteral("Замена \"") + LoadedInspectorName + QStringLiteral("\" на \"")
                                + cxAuditor->Text() + QStringLiteral("\""));
        else
            reason->Clear();
    }
    // The inspector edit is not bound to the table, so its change has to be reported by hand.
    MarkModified();
}

// A check marked as done locks the inspector and the reason for the change; removing the mark
// opens them again.
void TxpMonitoringEditForm::cbDonecxCheckBoxPropertiesChange()
{
    const bool open = !cbDone->isChecked();
    cxAuditor->setEnabled(open);
    cxAuditorChangeReason->setEnabled(open);
}

void TxpMonitoringEditForm::cbUnplannedcxCheckBoxPropertiesEditValueChanged()
{
    // FormShow gave the sheet its flag from the record; this carries over later changes of the
    // box.
    frEvaluationSheet->Unplanned = cbUnplanned->isChecked();
}

bool TxpMonitoringEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // Always returns false, so a failed check can show its message and leave in one statement. The
    // focus moves only to a control that can take it: the group and course boxes are hidden, so
    // for them the message alone appears.
    const auto refuse = [](QWidget *Focus, const QString &Text) {
        if (Focus && Focus->isVisible() && Focus->isEnabled())
            Focus->setFocus();
        program_messages::Warning(Text);
        return false;
    };
    const QDate date = xp::fieldDate(*Table, "checkdate");
    if (!date.isValid())
        return refuse(edtDate, QStringLiteral("Укажите дату занятия"));
    TField *group = Table->FieldByName(u"gid");
    if (group->IsNull())
        return refuse(edtGroup, QStringLiteral("Укажите группу"));
    TField *course = Table->FieldByName(u"checkcid");
    if (course->IsNull())
        return refuse(edtPredmet, QStringLiteral("Укажите дисциплину"));
    // The displayed name is tested, not the key, so a key for which no name was found is refused
    // too.
    if (cxAuditor->Text().isEmpty())
        return refuse(nullptr, QStringLiteral("Укажите проверяющего"));
    TField *sheid = Table->FieldByName(u"f_sheid");
    TField *week = Table->FieldByName(u"f_week");
    const QString day = SqlDateLiteral(date);
    const QString groupKey = QString::number(group->AsInteger());
    const QString courseKey = QString::number(course->AsInteger());
    QVariant lesson = sheid->AsVariant();
    // A lesson key already stored is kept; only a missing one is looked up by date, group and
    // course. The week key below is treated in the same way, independently of this one.
    if (sheid->IsNull())
        lesson = xp::sqlValue(QStringLiteral("SELECT DISTINCT sh.sheid FROM vw_schedule sh WHERE sh.lesson_date=") + day
                              + QStringLiteral(" and sh.main_gid = ") + groupKey + QStringLiteral(" AND")
                              + QStringLiteral(" sh.cid = ") + courseKey + QStringLiteral(" LIMIT 1"));
    QVariant weekKey = week->AsVariant();
    if (week->IsNull())
        weekKey = xp::sqlValue(QStringLiteral("SELECT DISTINCT sh.week_id FROM vw_schedule sh WHERE sh.lesson_date=")
                               + day + QStringLiteral(" AND sh.gid = ") + groupKey + QStringLiteral(" AND")
                               + QStringLiteral(" sh.cid = ") + courseKey + QStringLiteral(" LIMIT 1"));
    // LoadLessonInfo joins the timetable on both keys, so a record with only one of them could not
    // show its lesson.
    if (xp::varIsEmptyOrNull(lesson) || xp::varIsEmptyOrNull(weekKey))
        return refuse(nullptr, QStringLiteral("Запись не найдена в расписании"));
    // From here on the record is changed, although the check of the reason below can still refuse.
    // The keys then stay filled in, and the next attempt does not look them up again.
    sheid->SetAsInteger(int(xp::varToInt64(lesson)));
    week->SetAsInteger(int(xp::varToInt64(weekKey)));
    // Written from the box in any case, so a record whose flag was null is stored with a plain
    // true or false.
    Table->FieldByName(u"unplanned")->SetAsBoolean(cbUnplanned->isChecked());
    MarkModified();
    // The picker writes a reason itself, so this stops a save mainly when the user has emptied
    // that text. Blanks do not count as a reason.
    if (!LoadedInspectorName.isEmpty() && cxAuditor->Text() != LoadedInspectorName
        && cxAuditorChangeReason->text().trimmed().isEmpty()) {
        program_messages::Information(QStringLiteral("Укажите причину замены проверяющего"));
        if (cxAuditorChangeReason->isVisible() && cxAuditorChangeReason->isEnabled())
            cxAuditorChangeReason->setFocus();
        return false;
    }
    return true;
}

void TxpMonitoringEditForm::SaveData()
{
    // Always written: the lesson's keys were looked up by the check.
    Modified = true;
    Accepted = true;
    const qint32 inspector = cxAuditor->KeyValue();
    TField *execmid = Table->FieldByName(u"execmid");
    // A key of 0 or less means no inspector and is stored as null, not as a key that matches
    // nobody.
    if (inspector > 0)
        execmid->SetAsInteger(inspector);
    else
        execmid->Clear();
    // The journal row and its plan row stand or fall together.
    xp::record_form::SaveInOneTransaction(*this, [this] {
        // The base save has to come first, because the UPDATE below takes the inspector and the
        // reason from the stored journal row and not from the controls.
        TxpEditForm::SaveData();
        // With the inspector unchanged the plan row is left alone, even if other fields of the
        // record were edited.
        if (cxAuditor->Text() == LoadedInspectorName)
            return;
        // The plan row of this lesson only: its date and inspected teacher,
        // not every week and teacher of the timetable record.
        dataModule().ExecuteSQL(xp::format(
            QStringLiteral("UPDATE f_stdyctrlgraph scg SET  \r\n  f_people_ctrl = jm.execmid, \r\n  change_reason = "
                           "jm.execmid_change_reason \r\nFROM journal_monitoring jm \r\nWHERE scg.sheid = jm.f_sheid "
                           "\r\n  AND scg.\"date\" = jm.checkdate \r\n  AND (jm.controlled_mid IS NULL OR "
                           "scg.f_people_tchr = jm.controlled_mid) \r\n  AND jm.jmid = %0:d; "),
            {qint32(xp::varToInt64(ID))}));
    });
}

void TxpMonitoringEditForm::SaveButtonClick()
{
    TxpEditForm::SaveButtonClick();
    // The sheet has a table of its own, which the base save of this record does not cover.
    frEvaluationSheet->SaveSheet();
}

void TxpMonitoringEditForm::CancelButtonClick()
{
    TxpEditForm::CancelButtonClick();
    frEvaluationSheet->CancelSheet();
}

void TxpMonitoringEditForm::PrintButton1Click()
{
    // Mode 0 shows the sheet by itself, outside a batch, so there is no first page to mark and no
    // shared parameters to pass.
    frEvaluationSheet->Print(0, false, false, nullptr);
}

// Tells whether the current user is the one under inspection. If controlled_mid names a teacher,
// only that one counts: for teachers {7,9} and controlled_mid 9, user 7 gets false, but with
// controlled_mid null the same user gets true.
bool TxpMonitoringEditForm::InspectsHimself() const
{
    const qint32 user = xpApp().GetUserInfo()->Mid;
    TField *controlled = Table->FindField(u"controlled_mid");
    if (controlled && !controlled->IsNull())
        return controlled->AsInteger() == user;
    // No inspected teacher named: every teacher of the lesson is inspected.
    return xp::sqlInt(xp::format(QStringLiteral("SELECT 1 FROM vw_schedule s WHERE s.sheid = %d AND s.week_id = %d "
                                                "AND %d = ANY(s.teacher_mid) LIMIT 1"),
                                 {xp::fieldInt(*Table, "f_sheid"), xp::fieldInt(*Table, "f_week"), user}))
           > 0;
}

// The rules apply in order. A locked table or the readonly parameter decides first; then an
// inspected user may only read, even as administrator or in management mode; then management mode
// hands over to the base class; the journal's own modes decide the rest.
void TxpMonitoringEditForm::SetAccess()
{
    bool readOnly = Table->ReadOnly || ParamText == QLatin1String("readonly");
    if (!readOnly && InspectsHimself()) {
        readOnly = true;
    } else if (!readOnly && ManagementMode) {
        // The base class decides alone here, and the return skips the locking at the end of this
        // method.
        TxpEditForm::SetAccess();
        return;
    } else if (!readOnly) {
        const TField *controlled = Table->FindField(u"controlled_mid");
        // The named teacher decides; when none is named, InspectedMid stands for the lesson's
        // teachers.
        const qint32 teacher = controlled && !controlled->IsNull() ? controlled->AsInteger() : InspectedMid;
        // Writing takes the full administrator mode, or the full journal mode plus a department
        // shared with the teacher. One common department is enough: a user in 3 and 5 may edit the
        // check of a teacher in 5. The staff query runs only if the administrator mode is not full
        // and the journal mode is.
        readOnly = !(monitoringFull(QStringLiteral("Журнал контроля занятий. Администратор"))
                     || (monitoringFull(QStringLiteral("Журнал контроля занятий"))
                         && xp::sqlInt(xp::format(QStringLiteral("SELECT 1 FROM vw_staff st1 JOIN vw_staff st2 ON "
                                                                 "st2.mid = %1:d AND st1.depid = st2.depid WHERE "
                                                                 "st1.mid = %0:d \r\nLIMIT 1; "),
                                                  {xpApp().GetUserInfo()->Mid, teacher}))
                                > 0));
    }
    ReadOnly = readOnly;
    if (readOnly) {
        // An edit or insert already begun is dropped before the table is locked, so no half-made
        // change stays pending behind a read-only form.
        if (Table->Active() && Table->State() != dsBrowse)
            Table->Cancel();
        // FormShow copies this flag to the sheet's table, so a lock set before that point covers
        // the sheet as well.
        Table->ReadOnly = true;
    }
}
