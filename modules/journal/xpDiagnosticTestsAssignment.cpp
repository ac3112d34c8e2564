// The page "Назначение" of the diagnostic-test record form: the groups of
// the test's year and curriculum, their learners with the variant each has,
// the assignment actions and the save of the assignment rows.
#include "xpDiagnosticTestsEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "Colors.h"
#include "Field.h"
#include "Format.h"
#include "SqlText.h"
#include "TextUtils.h"
#include "VarUtils.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "ProgramMessages.h"
#include "genmessagesunit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <map>

namespace {

// The closed row's colour, $007AA0FF.
const qint32 AssignmentClosedColor = 0x007AA0FF;

// The day bounds for both date pickers of the page. QDateTimeEdit brings a value outside its range
// to the nearer bound, so a stored start of 2025-12-30 would show as 2026-01-01 00:00.
const QDate AssignmentFirstDay(2026, 1, 1);
const QDate AssignmentLastDay(2100, 12, 31);

// Gives a moment as a literal ready for SQL, cut to whole seconds. The statements place it through
// a bare %s with no quotes around it, so the quoting has to happen here.
QString assignmentTime(const QDateTime &Value)
{
    return SqlStringLiteral(Value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

// Gives 0 when there is no user info. SaveAssignments writes the result to assigned_by and
// updated_by.
qint32 assignmentUserMid()
{
    const TxpUserInfo *user = xpApp().GetUserInfo();
    return user ? user->Mid : 0;
}

// A node's data is a plain pointer to a row that m_learners owns, so it is good only until
// m_learners is cleared. A null node, or one without data, gives null, and callers test for that.
AssignmentLearnerRow *assignmentLearnerOf(PVirtualNode Node)
{
    AssignmentLearnerRow *const *p = Node ? TVirtualStringTree::GetNodeData<AssignmentLearnerRow *>(Node) : nullptr;
    return p ? *p : nullptr;
}

} // namespace

// Creates the page's widgets and wires them. PageControl and BottomPanel are used at once, so they
// must exist before the call, and the methods that fill or load the page can run only after it.
void TxpDiagnosticTestsEditForm::buildAssignmentPage()
{
    // Turns a member handler into a callable without arguments that runs it through Guard under
    // the given name, so one form fits signals with different parameters. Name is captured as a
    // bare pointer, so pass string literals, which outlive the connection.
    auto guarded = [this](const char *Name, void (TxpDiagnosticTestsEditForm::*Handler)()) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); };
    };
    tsAssignment = new TcxTabSheet(PageControl);
    tsAssignment->setObjectName(QStringLiteral("tsAssignment"));
    PageControl->addTab(tsAssignment, QStringLiteral("Назначение"));
    auto *page = new QVBoxLayout(tsAssignment);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Группы:"), tsAssignment));
    cbGroup = new TcxCheckComboBox(tsAssignment);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    cbGroup->setMinimumWidth(220);
    top->addWidget(cbGroup, 1);
    bRefreshStudents = new TAdvGlowButton(tsAssignment);
    bRefreshStudents->setObjectName(QStringLiteral("bRefreshStudents"));
    bRefreshStudents->setText(QStringLiteral("Обновить"));
    // In a dialog an auto-default button can be pressed by Enter typed in another field. This is
    // turned off for the page's buttons so that Enter does not start a reload or an assignment.
    bRefreshStudents->setAutoDefault(false);
    top->addWidget(bRefreshStudents);
    top->addWidget(new QLabel(QStringLiteral("Вариант:"), tsAssignment));
    cxVariantSelector = new TcxComboBox(tsAssignment);
    cxVariantSelector->setObjectName(QStringLiteral("cxVariantSelector"));
    cxVariantSelector->setMinimumWidth(160);
    top->addWidget(cxVariantSelector);
    bAssignSelected = new TAdvGlowButton(tsAssignment);
    bAssignSelected->setObjectName(QStringLiteral("bAssignSelected"));
    bAssignSelected->setText(QStringLiteral("Назначить"));
    bAssignSelected->setAutoDefault(false);
    top->addWidget(bAssignSelected);
    page->addLayout(top);

    auto *params = new QGroupBox(QStringLiteral("Параметры назначения"), tsAssignment);
    params->setObjectName(QStringLiteral("gbAssignmentParams"));
    auto *grid = new QGridLayout(params);
    // Both pickers get the same bounds and format. The display stops at minutes, while the value
    // keeps its seconds and SaveAssignments writes them.
    auto picker = [params](const char *Name) {
        auto *p = new QDateTimeEdit(params);
        p->setObjectName(QString::fromLatin1(Name));
        p->setCalendarPopup(true);
        p->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
        p->setMinimumDateTime(QDateTime(AssignmentFirstDay, QTime(0, 0)));
        p->setMaximumDateTime(QDateTime(AssignmentLastDay, QTime(23, 59, 59)));
        return p;
    };
    dtpStartDateTime = picker("dtpStartDateTime");
    dtpEndDateTime = picker("dtpEndDateTime");
    grid->addWidget(new QLabel(QStringLiteral("Дата и время начала:"), params), 0, 0);
    grid->addWidget(dtpStartDateTime, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Дата и время окончания:"), params), 1, 0);
    grid->addWidget(dtpEndDateTime, 1, 1);
    cxAttempts = new TcxSpinEdit(params);
    cxAttempts->setObjectName(QStringLiteral("cxAttempts"));
    cxAttempts->setRange(0, 100000);
    cxTimeLimit = new TcxSpinEdit(params);
    cxTimeLimit->setObjectName(QStringLiteral("cxTimeLimit"));
    cxTimeLimit->setRange(0, 100000);
    // The captions as the design places them: the minutes beside the value
    // stored as attempts (45 at first), the attempts beside the time limit.
    grid->addWidget(new QLabel(QStringLiteral("Время выполнения (мин):"), params), 0, 2);
    grid->addWidget(cxAttempts, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Количество попыток:"), params), 1, 2);
    grid->addWidget(cxTimeLimit, 1, 3);
    cxShuffle = new QCheckBox(QStringLiteral("Перемешивать вопросы"), params);
    cxShuffle->setObjectName(QStringLiteral("cxShuffle"));
    grid->addWidget(cxShuffle, 2, 0, 1, 2);
    rgDistribution = new QGroupBox(QStringLiteral("Режим распределения вариантов"), params);
    rgDistribution->setObjectName(QStringLiteral("rgDistribution"));
    auto *radios = new QVBoxLayout(rgDistribution);
    rgDistributionEven = new QRadioButton(QStringLiteral("равномерное распределение"), rgDistribution);
    rgDistributionEven->setObjectName(QStringLiteral("rgDistributionEven"));
    rgDistributionRandom = new QRadioButton(QStringLiteral("случайное распределение"), rgDistribution);
    rgDistributionRandom->setObjectName(QStringLiteral("rgDistributionRandom"));
    // One mode is chosen from the start, so bDistribute can work without a click on the radio
    // buttons. The two buttons exclude each other because they share a parent.
    rgDistributionEven->setChecked(true);
    radios->addWidget(rgDistributionEven);
    radios->addWidget(rgDistributionRandom);
    grid->addWidget(rgDistribution, 0, 4, 3, 1);
    bDistribute = new TAdvGlowButton(params);
    bDistribute->setObjectName(QStringLiteral("bDistribute"));
    bDistribute->setText(QStringLiteral("Распределить"));
    bDistribute->setAutoDefault(false);
    grid->addWidget(bDistribute, 2, 5);
    page->addWidget(params);

    GridAssignment = new TVirtualStringTree(tsAssignment);
    GridAssignment->setObjectName(QStringLiteral("GridAssignment"));
    GridAssignment->setColumnCount(4);
    GridAssignment->setHeaderLabels({QString(), QStringLiteral("ФИО"), QStringLiteral("Группа"),
                                     QStringLiteral("Назначенный вариант")});
    // Column 0 stays hidden and has no text, so the visible columns start at 1: the text callback
    // and GridAssignmentClick both count on the name being column 1. Moving a column means
    // changing all three places.
    GridAssignment->setColumnHidden(0, true);
    GridAssignment->setRootIsDecorated(false);
    GridAssignment->setEditTriggers(QAbstractItemView::NoEditTriggers);
    page->addWidget(GridAssignment, 1);

    // The box sits on the form's bottom panel, outside the tab. If the panel's layout is not a box
    // layout, the check box is still created but is not placed in it.
    cxSelectAll = new QCheckBox(QStringLiteral(" Выбрать всех"), BottomPanel);
    cxSelectAll->setObjectName(QStringLiteral("cxSelectAll"));
    if (auto *bar = qobject_cast<QBoxLayout *>(BottomPanel->layout()))
        bar->insertWidget(0, cxSelectAll);

    // The text is read from the row at the moment of drawing, so an action need only change the
    // row and update the viewport. A row that is assigned but has an empty variant title shows
    // "Назначен" rather than a blank cell.
    GridAssignment->OnGetText = [](TVirtualStringTree *, PVirtualNode n, TColumnIndex c, QString &t) {
        const AssignmentLearnerRow *r = assignmentLearnerOf(n);
        if (!r)
            return;
        switch (c) {
        case 1: t = r->fio; break;
        case 2: t = r->groupName; break;
        case 3:
            t = r->assigned ? (r->variantTitle.isEmpty() ? QStringLiteral("Назначен") : r->variantTitle) : QString();
            break;
        default: t.clear(); break;
        }
    };
    // The check box follows the row's flag: the click handler turns both.
    GridAssignment->OnChecking = [](TVirtualStringTree *, PVirtualNode, TCheckState &, bool &Allowed) { Allowed = false; };
    connect(GridAssignment, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *Item, int Column) {
        Guard(QStringLiteral("GridAssignmentClick"), [this, Item, Column] { GridAssignmentClick(Item, Column); });
    });
    // Filling the box can also report item changes. m_fillingGroups mutes them, otherwise
    // FillGroupBox could start reloads of the learners while the list is still being built.
    cbGroup->setOnItemChange([this](QObject *, int) {
        if (!m_fillingGroups)
            Guard(QStringLiteral("cbGroupItemChange"), [this] { cbGroupItemChange(); });
    });
    connect(bRefreshStudents, &QPushButton::clicked, this,
            guarded("bRefreshStudentsClick", &TxpDiagnosticTestsEditForm::bRefreshStudentsClick));
    connect(bAssignSelected, &QPushButton::clicked, this,
            guarded("bAssignSelectedClick", &TxpDiagnosticTestsEditForm::bAssignSelectedClick));
    connect(bDistribute, &QPushButton::clicked, this, guarded("bDistributeClick", &TxpDiagnosticTestsEditForm::bDistributeClick));
    connect(rgDistributionEven, &QRadioButton::clicked, this,
            guarded("rgDistributionClick", &TxpDiagnosticTestsEditForm::rgDistributionClick));
    connect(rgDistributionRandom, &QRadioButton::clicked, this,
            guarded("rgDistributionClick", &TxpDiagnosticTestsEditForm::rgDistributionClick));
    // QCheckBox::clicked is sent for the user's click and not for setChecked, so code that sets
    // the box does not turn the rows.
    connect(cxSelectAll, &QCheckBox::clicked, this, guarded("cxSelectAllClick", &TxpDiagnosticTestsEditForm::cxSelectAllClick));
    // Unlike clicked, dateTimeChanged is also sent when code sets a new value. That is why the
    // methods that fill the pickers care about the order in which they set them.
    connect(dtpStartDateTime, &QDateTimeEdit::dateTimeChanged, this,
            guarded("dtpStartDateTimeChange", &TxpDiagnosticTestsEditForm::dtpStartDateTimeChange));
}

// Each item carries its variant's dtvid as data, which bAssignSelectedClick reads back as the key.
// Refilling drops the earlier choice and selects the first variant. With no variants the box stays
// empty and the assignment is refused.
void TxpDiagnosticTestsEditForm::FillVariantSelector()
{
    cxVariantSelector->clear();
    for (DiagnosticVariantRow *v : VariantsInOrder())
        cxVariantSelector->addItem(v->title, QVariant(qint64(v->dtvid)));
    if (cxVariantSelector->count() > 0)
        cxVariantSelector->setCurrentIndex(0);
}

// Offers the active groups with at least one learner that fit the test's curriculum and school
// year. Until both of these are set it returns early and leaves the present items as they are. The
// group's name comes from group_history for that school year, while the learners' grid takes it
// from groupname.
void TxpDiagnosticTestsEditForm::FillGroupBox()
{
    const qint32 year = diagFieldKeyOf(u"school_year");
    const qint32 curriculum = CurriculumKey();
    if (year <= 0 || curriculum <= 0)
        return;
    m_fillingGroups = true;
    // The guard lowers the flag on every way out, including an exception from the query. A flag
    // left raised would make the group box deaf to the user.
    const auto done = qScopeGuard([this] { m_fillingGroups = false; });
    cbGroup->Clear();
    dataModule().SetCheckComboItemsFromSQL(
        static_cast<QComboBox *>(cbGroup),
        xp::format(QStringLiteral("SELECT DISTINCT gn.gid, gh.name AS group_name \r\n"
                                  "FROM groupname gn \r\n"
                                  "JOIN group_history gh ON gh.gid = gn.gid \r\n"
                                  "JOIN militaryprofession mp ON mp.mpid = gn.f_militaryprofession \r\n"
                                  "JOIN qualif_demands qd ON qd.mpid = mp.mpid \r\n"
                                  "JOIN curriculum clm ON clm.q_demand_id = qd.q_demand_id \r\n"
                                  "JOIN studyyears2curriculum s2c ON s2c.syid = gn.syid AND s2c.idcurriculum = clm.idcurriculum \r\n"
                                  "WHERE gn.active = true AND gn.cid = -1 AND NULLIF(gn.owner_gid, 0) IS NULL \r\n"
                                  "  AND gh.school_year = %0:d AND clm.idcurriculum = %1:d \r\n"
                                  "  AND EXISTS (SELECT 1 FROM groupuser gu WHERE gu.gid = gn.gid) \r\n"
                                  "ORDER BY gh.name"),
                   {year, curriculum}),
        false, false);
    cbGroup->SetEmptyText(QStringLiteral("Все"));
}

// The starting values for a test without an active assignment: from now for one day, 45 in
// cxAttempts, 0 in cxTimeLimit, no shuffling.
void TxpDiagnosticTestsEditForm::SetDefaultAssignmentParams()
{
    // The clock is read once, so the end is exactly one day after the start.
    const QDateTime now = xp::now();
    // The end first, so that the start's check finds nothing to move.
    dtpEndDateTime->setDateTime(now.addDays(1));
    dtpStartDateTime->setDateTime(now);
    cxAttempts->setValue(45);
    cxTimeLimit->setValue(0);
    cxShuffle->setChecked(false);
}

// Shows the parameters of the test's newest active row. One row can stand for all, because
// SaveAssignments writes the same parameters to each row it saves. A test without a key, or
// without a row of status 0, gets the defaults.
void TxpDiagnosticTestsEditForm::LoadAssignmentParams()
{
    const qint32 test = TestKey();
    if (test <= 0) {
        SetDefaultAssignmentParams();
        return;
    }
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT start_time, end_time, attempts, time_limit, is_shuffled FROM "
                                  "diagnostic_test_assignments WHERE dtid = %0:d AND status = 0 ORDER BY id DESC LIMIT 1"),
                   {test}));
    q->First();
    if (q->Eof()) {
        SetDefaultAssignmentParams();
        return;
    }
    TField *start = q->FieldByName(u"start_time");
    TField *end = q->FieldByName(u"end_time");
    const QDateTime now = xp::now();
    // A missing start becomes now and a missing end becomes one day from now. Missing numbers are
    // shown as 0 and a missing shuffle flag as unchecked.
    const QDateTime startValue = start->IsNull() ? now : start->AsDateTime();
    const QDateTime endValue = end->IsNull() ? now.addDays(1) : end->AsDateTime();
    // The end first, so that the start's check sees the stored pair.
    dtpEndDateTime->setDateTime(endValue);
    dtpStartDateTime->setDateTime(startValue);
    // Set again because setting the start may have moved the end. With a stored start of 10 May
    // and an end of 9 May, dtpStartDateTimeChange puts the end at 11 May, and this line brings
    // back 9 May.
    dtpEndDateTime->setDateTime(endValue);
    TField *attempts = q->FieldByName(u"attempts");
    TField *limit = q->FieldByName(u"time_limit");
    TField *shuffled = q->FieldByName(u"is_shuffled");
    cxAttempts->setValue(attempts->IsNull() ? 0 : attempts->AsInteger());
    cxTimeLimit->setValue(limit->IsNull() ? 0 : limit->AsInteger());
    cxShuffle->setChecked(!shuffled->IsNull() && shuffled->AsBoolean());
}

// Keeps the end from falling before a newly set start. With the end at 10 May 12:00, a start of 12
// May 09:00 moves the end to 13 May 09:00. A start equal to the end moves nothing.
void TxpDiagnosticTestsEditForm::dtpStartDateTimeChange()
{
    const QDateTime start = dtpStartDateTime->dateTime();
    if (start.isValid() && start > dtpEndDateTime->dateTime())
        dtpEndDateTime->setDateTime(start.addDays(1));
}

// Reloads the learners behind a progress window whenever a group is checked or unchecked. It does
// not test for an empty choice, since unchecking the last group has to empty the grid.
void TxpDiagnosticTestsEditForm::cbGroupItemChange()
{
    auto progress = std::make_unique<TxpFindIndicatorForm>(this);
    // Closes and frees the window even if the loading throws. It refers to progress, so it must be
    // declared after it: locals are destroyed in reverse order.
    const auto finish = qScopeGuard([&progress] {
        progress->close();
        progress.reset();
    });
    progress->setWindowTitle(QStringLiteral("Загрузка студентов..."));
    progress->SetTitle(QStringLiteral("Загрузка студентов..."));
    progress->show();
    // The queries that follow block the event loop, so the window gets its chance to paint here.
    QApplication::processEvents();
    LoadLearners();
}

// Reloads on request. Unlike a change in the group box, it tells the user when there are no groups
// or none is checked, and then leaves the grid as it was.
void TxpDiagnosticTestsEditForm::bRefreshStudentsClick()
{
    if (cbGroup->Count() == 0) {
        program_messages::Information(QStringLiteral("Нет доступных групп"));
        return;
    }
    if (CheckComboCheckedKeysText(cbGroup).isEmpty()) {
        program_messages::Information(QStringLiteral("Выберите хотя бы одну группу"));
        return;
    }
    LoadLearners();
}

// Rebuilds the rows from the database for the checked groups. Selections and variants set on the
// page but not yet saved are lost, because the old rows are discarded.
void TxpDiagnosticTestsEditForm::LoadLearners()
{
    const qint32 test = TestKey();
    if (test <= 0)
        return;
    TxpDataModule &dm = dataModule();
    // Closes the test's active rows whose end has passed. It must come before the assignments are
    // read, so that those learners already show as closed. It runs even if no group is checked.
    dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE diagnostic_test_assignments SET status = 3 WHERE dtid = %0:d AND status = "
                                            "0 AND end_time < %1:s"),
                             {test, assignmentTime(xp::now())}));
    QStringList groups;
    // The keys are parsed and written out again as numbers, so nothing but integers reaches the IN
    // list. Parts that do not parse are skipped.
    for (const QString &part : CheckComboCheckedKeysText(cbGroup).split(u',', Qt::SkipEmptyParts)) {
        qint32 k = 0;
        if (xp::tryStrToInt(xp::trim(part), k))
            groups << QString::number(k);
    }
    GridAssignment->BeginUpdate();
    // Pairs with BeginUpdate on the early return and on exceptions as well as at the normal end.
    const auto endUpdate = qScopeGuard([this] { GridAssignment->EndUpdate(); });
    // The grid is emptied before the rows, since its nodes hold pointers into m_learners. The
    // other order would leave nodes pointing at freed rows.
    GridAssignment->Clear();
    m_learners.clear();
    // With no group the page stays empty and the select-all box is disabled. Going on would also
    // put an empty list into IN (), which is not valid SQL.
    if (groups.isEmpty()) {
        UpdateSelectAllBox();
        return;
    }
    // Each learner's active row first, then the newest: the first entry of a
    // learner is the one the grid shows and the save writes on.
    struct Entry
    {
        qint32 dtvid;
        qint32 status;
    };
    std::map<qint32, Entry> assignments;
    std::unique_ptr<TqdmQuery> a = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT dta.student_mid, dta.dtvid, dtv.title, dta.status FROM diagnostic_test_assignments dta \r\n"
                       "JOIN diagnostic_test_variants dtv ON dtv.dtvid = dta.dtvid \r\n"
                       "WHERE dta.dtid = %0:d \r\n"
                       "ORDER BY dta.student_mid, CASE WHEN dta.status = 0 THEN 0 ELSE 1 END, dta.id DESC"),
        {test}));
    for (a->First(); !a->Eof(); a->Next()) {
        const qint32 mid = a->FieldByName(u"student_mid")->AsInteger();
        // The query's order decides which entry wins. If a learner has row 5 with status 0 and row
        // 9 with status 3, row 5 comes first and row 9 is skipped. With no active row, the highest
        // id wins.
        if (assignments.count(mid))
            continue;
        TField *status = a->FieldByName(u"status");
        // A null status is taken as 0, so such a row is not shown as closed.
        assignments[mid] = Entry{a->FieldByName(u"dtvid")->AsInteger(), status->IsNull() ? 0 : status->AsInteger()};
    }
    // COALESCE keeps a missing patronymic from turning the whole name null, as || does with a null
    // operand. The result has one line for each groupuser entry, so a learner in two checked
    // groups appears twice, once under each group.
    std::unique_ptr<TqdmQuery> p = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT p.mid, p.lastname || ' ' || p.firstname || COALESCE(' ' || p.patronymic, '') AS fio, \r\n"
                       "  g.gid AS group_id, g.\"name\" AS group_name \r\n"
                       "FROM people p \r\n"
                       "JOIN groupuser gu ON gu.mid = p.mid \r\n"
                       "JOIN groupname g ON g.gid = gu.gid \r\n"
                       "WHERE gu.gid IN (%0:s) AND p.status = 1 \r\n"
                       "ORDER BY p.lastname, p.firstname"),
        {groups.join(u',')}));
    for (p->First(); !p->Eof(); p->Next()) {
        auto row = std::make_unique<AssignmentLearnerRow>();
        row->mid = p->FieldByName(u"mid")->AsInteger();
        TField *fio = p->FieldByName(u"fio");
        row->fio = fio->IsNull() ? QString() : fio->AsString();
        TField *group = p->FieldByName(u"group_name");
        row->groupName = group->IsNull() ? QString() : group->AsString();
        row->groupId = p->FieldByName(u"group_id")->AsInteger();
        auto found = assignments.find(row->mid);
        // A closed assignment still counts as assigned and shows its variant; closed adds the
        // colour. A learner without an entry skips this block.
        if (found != assignments.end()) {
            row->assigned = true;
            row->dtvid = found->second.dtvid;
            QString title;
            dm.GetStringFromSQL(title, xp::format(QStringLiteral("SELECT title FROM diagnostic_test_variants WHERE dtvid = %d"),
                                                  {row->dtvid}));
            row->variantTitle = title;
            row->selected = false;
            row->closed = found->second.status == 3;
        }
        // The rows are held through unique_ptr, so growth of the vector does not move them and the
        // pointers given to the nodes stay good.
        m_learners.push_back(std::move(row));
    }
    ShowLearners();
    UpdateSelectAllBox();
}

// Adds one node per row in the order of m_learners, without clearing the grid first: the caller
// has to do that, or the rows would appear twice.
void TxpDiagnosticTestsEditForm::ShowLearners()
{
    // A TColor keeps red in its low byte, so $007AA0FF means red 255, green 160, blue 122. Passed
    // to QColor without conversion, red and blue would change places.
    const QColor closed = xp::tcolorToQColor(AssignmentClosedColor);
    for (const auto &r : m_learners) {
        PVirtualNode n = GridAssignment->AddChild(nullptr);
        *GridAssignment->GetNodeData<AssignmentLearnerRow *>(n) = r.get();
        GridAssignment->SetCheckType(n, TCheckType::ctCheckBox);
        GridAssignment->SetCheckState(n, TCheckState::csUncheckedNormal);
        if (r->closed)
            for (int c = 0; c < GridAssignment->columnCount(); ++c)
                n->setBackground(c, closed);
    }
}

// Searches the nodes one by one and compares row pointers rather than mids, since two rows may
// belong to the same learner. Gives null if the row has no node.
PVirtualNode TxpDiagnosticTestsEditForm::LearnerNode(const AssignmentLearnerRow *Row) const
{
    for (PVirtualNode n = GridAssignment->GetFirst(); n; n = GridAssignment->GetNext(n))
        if (assignmentLearnerOf(n) == Row)
            return n;
    return nullptr;
}

// Brings the select-all box in line with the rows: checked when all are selected, disabled when
// there are none. With two of three selected it is unchecked.
void TxpDiagnosticTestsEditForm::UpdateSelectAllBox()
{
    if (m_selectAllWorking)
        return;
    const bool any = !m_learners.empty();
    // std::all_of is true for an empty range, so without the test of any an empty page would show
    // the box as checked.
    const bool all = any && std::all_of(m_learners.begin(), m_learners.end(), [](const auto &r) { return r->selected; });
    // The box's handler hears only the user.
    const QSignalBlocker blocker(cxSelectAll);
    cxSelectAll->setChecked(all);
    cxSelectAll->setEnabled(any);
}

void TxpDiagnosticTestsEditForm::cxSelectAllClick()
{
    if (ReadOnly || m_learners.empty())
        return;
    // While this is set, UpdateSelectAllBox returns at once, so the box the user has just clicked
    // is not recalculated from half-turned rows.
    m_selectAllWorking = true;
    const auto done = qScopeGuard([this] { m_selectAllWorking = false; });
    // clicked arrives after the box has changed, so this is already the new state to spread to the
    // rows.
    const bool state = cxSelectAll->isChecked();
    for (const auto &r : m_learners) {
        r->selected = state;
        GridAssignment->SetCheckState(LearnerNode(r.get()),
                                      state ? TCheckState::csCheckedNormal : TCheckState::csUncheckedNormal);
    }
    GridAssignment->viewport()->update();
}

// A click on the name column turns that row's selection; clicks on other columns do nothing.
void TxpDiagnosticTestsEditForm::GridAssignmentClick(PVirtualNode Node, TColumnIndex Column)
{
    if (ReadOnly)
        return;
    AssignmentLearnerRow *r = assignmentLearnerOf(Node);
    if (!r || Column != 1)
        return;
    // The flag and the visible check are changed together. The assignment and distribution actions
    // read the flag alone, so a check drawn without it would have no effect.
    r->selected = !r->selected;
    GridAssignment->SetCheckState(Node, r->selected ? TCheckState::csCheckedNormal : TCheckState::csUncheckedNormal);
    GridAssignment->viewport()->update();
    UpdateSelectAllBox();
}

// Gives the chosen variant to the selected learners, in memory only: the table changes when
// SaveAssignments runs. A variant the learner already had is replaced, and the selection stays for
// a further action.
void TxpDiagnosticTestsEditForm::bAssignSelectedClick()
{
    if (ReadOnly)
        return;
    if (cxVariantSelector->count() == 0 || cxVariantSelector->currentIndex() < 0) {
        program_messages::Information(QStringLiteral("Выберите вариант для назначения"));
        cxVariantSelector->setFocus();
        return;
    }
    // Counted before the question, so that the user confirms a definite number and is not asked
    // about an empty selection.
    const qint64 count = qint64(std::count_if(m_learners.begin(), m_learners.end(), [](const auto &r) { return r->selected; }));
    if (count == 0) {
        program_messages::Information(QStringLiteral("Нет выбранных студентов для назначения"));
        return;
    }
    const QString title = cxVariantSelector->currentText();
    const qint32 key = qint32(GetSelectedKey(cxVariantSelector, 0));
    if (!program_messages::ConfirmYesNo(xp::format(QStringLiteral("Назначить вариант \"%s\" для %d выбранных студентов?"), {title, qint64(count)})))
        return;
    for (const auto &r : m_learners)
        if (r->selected) {
            r->assigned = true;
            r->dtvid = key;
            r->variantTitle = title;
        }
    // Raised after the user's confirmation, so a refusal leaves both the rows and this flag
    // untouched.
    m_assignmentChanged = true;
    GridAssignment->viewport()->update();
    UpdateSelectAllBox();
    program_messages::Information(xp::format(QStringLiteral("Назначено %d студентов на вариант \"%s\""), {qint64(count), title}));
}

// Spreads the variants over the selected learners by the chosen mode, replacing those they had.
// Like the direct assignment, it changes the rows and leaves the table to SaveAssignments.
void TxpDiagnosticTestsEditForm::bDistributeClick()
{
    if (ReadOnly)
        return;
    if (m_learners.empty()) {
        program_messages::Information(QStringLiteral("Нет студентов для распределения"));
        return;
    }
    std::vector<AssignmentLearnerRow *> learners;
    for (const auto &r : m_learners)
        if (r->selected)
            learners.push_back(r.get());
    if (learners.empty()) {
        program_messages::Information(QStringLiteral("Выберите студентов для распределения"));
        return;
    }
    const std::vector<DiagnosticVariantRow *> variants = VariantsInOrder();
    // Both modes need at least one variant: the even one divides by their number, and the random
    // one subtracts 1 from it, which wraps round for an unsigned 0.
    if (variants.empty()) {
        program_messages::Information(QStringLiteral("Нет доступных вариантов. Создайте варианты на вкладке \"Варианты\""));
        return;
    }
    if (rgDistributionEven->isChecked())
        DistributeEvenly(learners, variants);
    else if (rgDistributionRandom->isChecked())
        DistributeRandomly(learners, variants);
    else {
        program_messages::Information(QStringLiteral("Выберите способ распределения"));
        return;
    }
    m_assignmentChanged = true;
    GridAssignment->viewport()->update();
    UpdateSelectAllBox();
    program_messages::Information(xp::format(QStringLiteral("Распределено %d студентов"), {qint64(learners.size())}));
}

// Deals the variants out in turn, so their counts differ by at most one. Five learners and
// variants A and B give A, B, A, B, A: three and two. The learners come in the order of
// m_learners. Variants must not be empty.
void TxpDiagnosticTestsEditForm::DistributeEvenly(const std::vector<AssignmentLearnerRow *> &Learners,
                                                  const std::vector<DiagnosticVariantRow *> &Variants)
{
    for (size_t i = 0; i < Learners.size(); ++i) {
        const DiagnosticVariantRow *v = Variants[i % Variants.size()];
        Learners[i]->assigned = true;
        Learners[i]->dtvid = v->dtvid;
        Learners[i]->variantTitle = v->title;
    }
}

// Draws a variant for each learner independently. The counts may therefore be uneven, and with few
// learners a variant may not be used at all. Variants must not be empty.
void TxpDiagnosticTestsEditForm::DistributeRandomly(const std::vector<AssignmentLearnerRow *> &Learners,
                                                    const std::vector<DiagnosticVariantRow *> &Variants)
{
    // If RandomSeed is set it supplies the seed, and a fixed one makes the draw repeatable.
    // Otherwise the clock's milliseconds, cut to unsigned, are used.
    const unsigned seed = RandomSeed ? RandomSeed() : unsigned(xp::now().toMSecsSinceEpoch());
    std::mt19937 generator(seed);
    // Both bounds are inclusive, hence the last index and not the size.
    std::uniform_int_distribution<size_t> pickVariant(0, Variants.size() - 1);
    for (AssignmentLearnerRow *r : Learners) {
        const DiagnosticVariantRow *v = Variants[pickVariant(generator)];
        r->assigned = true;
        r->dtvid = v->dtvid;
        r->variantTitle = v->title;
    }
}

void TxpDiagnosticTestsEditForm::rgDistributionClick()
{
    bDistribute->setEnabled(rgDistributionEven->isChecked() || rgDistributionRandom->isChecked());
}

// Writes the page to diagnostic_test_assignments: first it closes active rows whose variant is no
// longer in use, then it updates or inserts one row per assigned learner. The parameters go to all
// assigned learners shown, not just to those changed on the page. Without a test key nothing is
// written.
void TxpDiagnosticTestsEditForm::SaveAssignments()
{
    const qint32 test = TestKey();
    if (test <= 0)
        return;
    TxpDataModule &dm = dataModule();
    const qint32 user = assignmentUserMid();
    const QDateTime endValue = dtpEndDateTime->dateTime();
    const QString start = assignmentTime(dtpStartDateTime->dateTime());
    const QString end = assignmentTime(endValue);
    const qint32 attempts = cxAttempts->Value();
    const qint32 limit = cxTimeLimit->Value();
    const QString shuffled = BoolToSqlStr(cxShuffle->isChecked());

    // Both lists start with 0, so they are never empty and each key can be added with a comma
    // before it. Learners 12 and 15, both on variant 7, give "0,7,7" and "0,12,15".
    QString variants = QStringLiteral("0");
    QString shown = QStringLiteral("0");
    // Stays false when no learner shown has a variant. The list would then be just "0", and NOT IN
    // (0) would close the active rows of all the learners shown, so the closing statement is
    // skipped.
    bool any = false;
    for (const auto &r : m_learners) {
        // Learners without a variant are listed too, so their active rows on a variant no longer
        // in use are also closed.
        shown += u',' + QString::number(r->mid);
        if (r->assigned && r->dtvid > 0) {
            variants += u',' + QString::number(r->dtvid);
            any = true;
        }
    }
    // Only the learners on the page: another group's active rows stay.
    if (any)
        dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE diagnostic_test_assignments SET status = 3, updated_at = now(), "
                                                "updated_by = %0:d WHERE dtid = %1:d AND status = 0 AND dtvid NOT IN (%2:s) "
                                                "AND student_mid IN (%3:s)"),
                                 {user, test, variants, shown}));
    // The status for rows updated below: an end that is not later than now closes the row, a later
    // one keeps it active. Saved at 10:00, an end of 10:00 gives 3 and an end of 10:01 gives 0.
    const qint32 status = endValue <= xp::now() ? 3 : 0;
    for (const auto &r : m_learners) {
        // Learners without a variant, or with a key of 0 or less, get no row.
        if (!r->assigned || r->dtvid <= 0)
            continue;
        QVariant found;
        // Looks for the active row after the closing statement has run. If a learner moves from
        // variant 7 to 8 and nobody shown keeps 7, the old row is closed by now and a new one is
        // inserted. If someone still has 7, the row is still active and is changed to 8 in place.
        dm.GetValueFromSQLDef(found,
                              xp::format(QStringLiteral("SELECT id FROM diagnostic_test_assignments WHERE dtid = %0:d AND "
                                                        "student_mid = %1:d AND status = 0"),
                                         {test, r->mid}),
                              QVariant(qint32(0)));
        // No row, or a null, becomes 0, which selects the INSERT. A learner whose rows are all
        // closed also takes that way, and the closed rows stay unchanged.
        const qint32 id = xp::varIsEmptyOrNull(found) ? 0 : qint32(xp::varToInt64(found));
        if (id == 0)
            dm.ExecuteSQL(xp::format(
                QStringLiteral("INSERT INTO diagnostic_test_assignments (dtid, student_mid, dtvid, start_time, end_time, "
                               "attempts, time_limit, is_shuffled, status, assigned_at, assigned_by, updated_at, updated_by) "
                               "VALUES (%0:d, %1:d, %2:d, %3:s, %4:s, %5:d, %6:d, %7:s, 0, now(), %8:d, now(), %8:d)"),
                {test, r->mid, r->dtvid, start, end, attempts, limit, shuffled, user}));
        else
            dm.ExecuteSQL(xp::format(
                QStringLiteral("UPDATE diagnostic_test_assignments SET dtvid = %0:d, start_time = %1:s, end_time = %2:s, "
                               "attempts = %3:d, time_limit = %4:d, is_shuffled = %5:s, updated_at = now(), updated_by = "
                               "%6:d, status = %7:d WHERE id = %8:d"),
                {r->dtvid, start, end, attempts, limit, shuffled, user, status, id}));
    }
}
