#include "xpqdmSchedulingFormUnit_v_2_0.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "ProgramMessages.h"
#include "xpDataModuleUnit.h"
#include "genmessagesunit.h"
#include "xpMessageUnit.h"
#include "xpSchedulePlannerGeneticAlgUnit.h"
#include "xpSchedulePlannerInitialItemsUnit.h"
#include "timetable_setup/xpqdmSchedulingErrorsFormUnit.h"

#include <QGridLayout>
#include <QPushButton>
#include <QThread>
#include <QVariant>

namespace {

// Shown by continueInformation where a check found something lacking but the wizard goes on to the
// next step.
const QString SchedulingContinueText = QStringLiteral("В целях отладки работа будет продолжена.");

// The top-level study groups with a history row in the term's school year.
const QString SchedulingTermGroups = QStringLiteral(
    "FROM groupname g JOIN group_history h ON h.gid = g.gid JOIN terms t ON t.year = h.school_year "
    "WHERE g.cid = -1 AND COALESCE(g.owner_gid, 0) = 0 AND t.trmid = %0:d");

} // namespace

// Creation is split: the base gets the deferred tag, then the widgets and callbacks are set up,
// and FinishCreate comes last. FormCreate calls ResetSteps, which dereferences the step buttons,
// so they must exist before it runs.
TxpqdmSchedulingForm_v_2_0::TxpqdmSchedulingForm_v_2_0(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    // Both actions are held as function members, and the code that uses them tests for an empty
    // one first: without RunStreamsStep the planner of step III is not started, without
    // ClashReport findings are passed over.
    RunStreamsStep = [this] { DoRunStreamsStep(); };
    ClashReport = [](const TxpSchedulePlannerInitial &Model, const std::vector<TxpSchedulePlannerFinding> &Findings,
                     bool Streams, TxpSchedulePlannerClashReportForm::TMode Mode) {
        // Without an owner: the wizard is disabled while a step runs.
        return TxpSchedulePlannerClashReportForm::Ask(nullptr, Model, Findings, Streams, Mode);
    };
    FinishCreate();
}

TxpqdmSchedulingForm_v_2_0::~TxpqdmSchedulingForm_v_2_0()
{
    // Releases the step results if FormDestroy has not run yet; otherwise its m_destroyed test
    // makes this call do nothing.
    FormDestroy();
}

// Creates the widgets in a grid of three columns and connects them. Nothing is loaded here; the
// combos are filled in FormShow and in the school year handler.
void TxpqdmSchedulingForm_v_2_0::buildUi()
{
    setObjectName(QStringLiteral("xpqdmSchedulingForm_v_2_0"));
    setWindowTitle(QStringLiteral("Составление расписания"));
    auto *grid = new QGridLayout(ClientArea());
    cxLabel1 = new TcxLabel(ClientArea());
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    cxLabel1->setText(QStringLiteral("Учебный год"));
    school_year_cxComboBox = new TcxComboBox(ClientArea());
    school_year_cxComboBox->setObjectName(QStringLiteral("school_year_cxComboBox"));
    school_year_cxComboBox->setStyle(TComboBoxStyle::csDropDownList);
    cxLabel2 = new TcxLabel(ClientArea());
    cxLabel2->setObjectName(QStringLiteral("cxLabel2"));
    cxLabel2->setText(QStringLiteral("Учебный период"));
    terms_cxComboBox = new TcxComboBox(ClientArea());
    terms_cxComboBox->setObjectName(QStringLiteral("terms_cxComboBox"));
    terms_cxComboBox->setStyle(TComboBoxStyle::csDropDownList);
    grid->addWidget(cxLabel1, 0, 0);
    grid->addWidget(school_year_cxComboBox, 0, 1, 1, 2);
    grid->addWidget(cxLabel2, 1, 0);
    grid->addWidget(terms_cxComboBox, 1, 1, 1, 2);

    // Step buttons start disabled, and ResetSteps decides which one is open. Auto-default is off
    // so that Enter in a dialog does not press a step by accident.
    auto button = [this](const char *Name, const QString &Caption) {
        auto *b = new QPushButton(Caption, ClientArea());
        b->setObjectName(QString::fromLatin1(Name));
        b->setAutoDefault(false);
        b->setEnabled(false);
        return b;
    };
    e01_CheckGraph_Button = button("e01_CheckGraph_Button", QStringLiteral("I. Проверка график-календаря"));
    e02_CheckKTP_Button = button("e02_CheckKTP_Button", QStringLiteral("II. Проверка КТП по дисциплинам"));
    e03_SetLessons_Button = button("e03_SetLessons_Button", QStringLiteral("III. Расстановка потоковых занятий"));
    e03_ShowResult_Button = button("e03_ShowResult_Button", QStringLiteral("Просмотреть"));
    e04_GetSchedule_Button = button("e04_GetSchedule_Button", QStringLiteral("IV. Составление варианта расписания"));
    e05_CheckSchedule_Button = button("e05_CheckSchedule_Button", QStringLiteral("V. Проверка корректности варианта расписания"));
    grid->addWidget(e01_CheckGraph_Button, 2, 0, 1, 3);
    grid->addWidget(e02_CheckKTP_Button, 3, 0, 1, 3);
    // The row is shared: the button of step III spans two columns and its view button takes the
    // third.
    grid->addWidget(e03_SetLessons_Button, 4, 0, 1, 2);
    grid->addWidget(e03_ShowResult_Button, 4, 2);
    grid->addWidget(e04_GetSchedule_Button, 5, 0, 1, 3);
    grid->addWidget(e05_CheckSchedule_Button, 6, 0, 1, 3);
    CancelButton = new TAdvGlowButton(ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setText(QStringLiteral("Закрыть"));
    CancelButton->setProperty("cancel", true);
    grid->addWidget(CancelButton, 7, 2);

    // The change handlers go through Guard under their own label, as the click handlers below do.
    school_year_cxComboBox->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("school_year_cxComboBoxPropertiesEditValueChanged"),
              [this] { school_year_cxComboBoxPropertiesEditValueChanged(); });
    });
    terms_cxComboBox->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("terms_cxComboBoxPropertiesEditValueChanged"),
              [this] { terms_cxComboBoxPropertiesEditValueChanged(); });
    });
    // The lambda keeps the label as a bare pointer, so it must be a string literal or something
    // else that lives as long as the connection.
    auto click = [this](QPushButton *B, const char *Label, void (TxpqdmSchedulingForm_v_2_0::*Handler)()) {
        connect(B, &QPushButton::clicked, this, [this, Label, Handler] {
            Guard(QString::fromLatin1(Label), [this, Handler] { (this->*Handler)(); });
        });
    };
    click(e01_CheckGraph_Button, "e01_CheckGraph_ButtonClick", &TxpqdmSchedulingForm_v_2_0::e01_CheckGraph_ButtonClick);
    click(e02_CheckKTP_Button, "e02_CheckKTP_ButtonClick", &TxpqdmSchedulingForm_v_2_0::e02_CheckKTP_ButtonClick);
    click(e03_SetLessons_Button, "e03_SetLessons_ButtonClick", &TxpqdmSchedulingForm_v_2_0::e03_SetLessons_ButtonClick);
    click(e03_ShowResult_Button, "e03_ShowResult_ButtonClick", &TxpqdmSchedulingForm_v_2_0::e03_ShowResult_ButtonClick);
    click(e04_GetSchedule_Button, "e04_GetSchedule_ButtonClick", &TxpqdmSchedulingForm_v_2_0::e04_GetSchedule_ButtonClick);
    click(e05_CheckSchedule_Button, "e05_CheckSchedule_ButtonClick",
          &TxpqdmSchedulingForm_v_2_0::e05_CheckSchedule_ButtonClick);
    CancelButton->setOnClick([this](QObject *) { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    // A fixed-size dialog.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TxpqdmSchedulingForm_v_2_0::FormCreate()
{
    TxpForm::FormCreate();
    StreamGroupSchedules.reset();
    StreamGroupsModel.reset();
    ResetSteps();
    // Passed to the input builder by schedulingBuilder, together with the term's data.
    ThreadsCount = QThread::idealThreadCount();
}

void TxpqdmSchedulingForm_v_2_0::FormShow()
{
    TxpForm::FormShow();
    // Centred on the main form.
    if (auto *owner = qobject_cast<QWidget *>(Owner())) {
        // window() climbs from the owner to its top-level window, so the dialog is centred on that
        // even when the owner is a child widget.
        const QWidget *main = owner->window();
        // The size must be settled first, since the move below takes half of it from the centre of
        // the main window.
        adjustSize();
        move(main->geometry().center() - rect().center());
    }
    TxpDataModule *dm = xpDataModule();
    // Locked while the list is filled, so that the year handler does not run on a half-filled
    // combo. It is run once below, directly or through the selection.
    school_year_cxComboBox->SetEventsLocked(true, false);
    dm->FillComboFromSQL(school_year_cxComboBox,
                         QStringLiteral("SELECT xp_key, name FROM school_year ORDER BY begdate"), false, false);
    school_year_cxComboBox->SetEventsLocked(false, false);
    // The current main year: a sub-year begun on the same day (a graduating
    // course's) holds no terms of its own.
    QVariant current;
    // The inner query finds the latest start among main years that have already begun, the outer
    // one the highest key with that start. A main year entered ahead of time is thus left out
    // until it begins. With no match the result is 0.
    dm->GetValueFromSQLDef(current,
                           QStringLiteral("SELECT COALESCE(MAX(xp_key), 0) FROM school_year WHERE main IS NULL AND "
                                          "begdate = (SELECT MAX(begdate) FROM school_year WHERE main IS NULL AND "
                                          "begdate <= NOW())"),
                           0);
    const int key = current.toInt();
    // If the combo already stands on this key, selecting it again would change nothing and raise
    // no event, so the handler is called directly to load the terms.
    if (GetSelectedKey(school_year_cxComboBox, -1) == key)
        school_year_cxComboBoxPropertiesEditValueChanged();
    else
        SelectComboByKey(school_year_cxComboBox, key);
}

// Reached from the destructor as well as by a direct call; the flag makes the second pass
// harmless.
void TxpqdmSchedulingForm_v_2_0::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    StreamGroupSchedules.reset();
    StreamGroupsModel.reset();
}

// Returns -1 when nothing is selected; the year handler treats a negative value as no year.
int TxpqdmSchedulingForm_v_2_0::selectedSchoolYear() const
{
    return school_year_cxComboBox->currentIndex() < 0 ? -1 : int(GetSelectedKey(school_year_cxComboBox, -1));
}

// Reloads the terms of the chosen year and makes sure that the terms handler follows in every
// branch, since TermId and the dates must not stay those of the previous year.
void TxpqdmSchedulingForm_v_2_0::school_year_cxComboBoxPropertiesEditValueChanged()
{
    const int year = selectedSchoolYear();
    if (year >= 0) {
        terms_cxComboBox->SetEventsLocked(true, false);
        // term_begin is stored as text with the day first, so it is converted for sorting; as
        // plain text the terms would be ordered by day of the month.
        xpDataModule()->FillComboFromSQL(
            terms_cxComboBox,
            xp::format(QStringLiteral("SELECT trmid, title FROM terms WHERE year = %d "
                                      "ORDER BY TO_DATE(term_begin, 'DD.MM.YYYY')"),
                       {year}),
            false, false);
        // Set to no selection while events are locked, so that selecting item 0 below is a real
        // change and raises the event that loads the term.
        terms_cxComboBox->setCurrentIndex(-1);
        terms_cxComboBox->SetEventsLocked(false, false);
        // A year without terms raises no selection event, so the handler is called directly and
        // clears the term data.
        if (terms_cxComboBox->count() > 0)
            terms_cxComboBox->SetItemIndex(0);
        else
            terms_cxComboBoxPropertiesEditValueChanged();
    } else {
        // Without a year the list is emptied quietly, and one direct call then resets the term
        // data.
        terms_cxComboBox->SetEventsLocked(true, false);
        terms_cxComboBox->clear();
        terms_cxComboBox->SetEventsLocked(false, false);
        terms_cxComboBoxPropertiesEditValueChanged();
    }
    ResetSteps();
}

// The findings of earlier steps apply to the term they were made for, so a change of term sends
// the user back to step I.
void TxpqdmSchedulingForm_v_2_0::terms_cxComboBoxPropertiesEditValueChanged()
{
    ResetSteps();
    LoadTermData();
}

void TxpqdmSchedulingForm_v_2_0::ResetSteps()
{
    e01_CheckGraph_Button->setEnabled(true);
    for (QPushButton *b : {e02_CheckKTP_Button, e03_SetLessons_Button, e03_ShowResult_Button, e04_GetSchedule_Button,
                           e05_CheckSchedule_Button})
        b->setEnabled(false);
}

// Copies what the planner needs about the selected term into the form's fields. With no selection
// they get neutral values: TermId -1, invalid dates and no pairs.
void TxpqdmSchedulingForm_v_2_0::LoadTermData()
{
    if (terms_cxComboBox->currentIndex() < 0) {
        TermId = -1;
        TermStart = QDate();
        TermEnd = QDate();
        PairsPerDay = 0;
        return;
    }
    TxpDataModule *dm = xpDataModule();
    TermId = int(GetSelectedKey(terms_cxComboBox, -1));
    QVariant v;
    // Pairs per day are the periods with status 1 in the school year the term belongs to; they are
    // set per year, not per term.
    dm->GetValueFromSQLDef(v,
                           xp::format(QStringLiteral("SELECT count(*) FROM periods p JOIN terms t ON t.year = p.s_year_id "
                                                     "WHERE t.trmid = %d AND p.status = 1"),
                                      {TermId}),
                           0);
    // The field holds one byte. Clamping turns 300 into 255, where a plain cast would wrap it to
    // 44.
    PairsPerDay = quint8(qBound(0, v.toInt(), 255));
    // Cleared before the query, so that a term without a row leaves invalid dates instead of those
    // of the term selected before.
    TermStart = QDate();
    TermEnd = QDate();
    // The doubled percent signs are for the formatting call, which turns each pair into one; the
    // server sees the date pattern with single signs.
    std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT str_to_date(term_begin, '%%d.%%m.%%Y') AS b, str_to_date(term_end, '%%d.%%m.%%Y') AS e "
                                  "FROM terms WHERE trmid = %d"),
                   {TermId}));
    if (!q->Eof()) {
        TermStart = q->Fields().Fields(0)->AsDateTime().date();
        TermEnd = q->Fields().Fields(1)->AsDateTime().date();
    }
}

// Used by SaveGroupsSchedule before the run and again before the save, and handed to the input
// builder as its own check.
void TxpqdmSchedulingForm_v_2_0::CheckConnection()
{
    TxpDataModule *dm = xpDataModule();
    dm->CheckConnected();
    if (!dm->qdmConnection()->Connected())
        program_messages::Error(QStringLiteral("Отсутствует соединение с сервером!"));
}

namespace {

// Common setup for both builds, taken from the form's current fields. LoadTermData must have run
// for the selected term.
TxpSchedulePlannerInputBuilder schedulingBuilder(TxpqdmSchedulingForm_v_2_0 &F)
{
    TxpSchedulePlannerInputBuilder b(*xpDataModule(), F.TermId, F.TermStart, F.TermEnd, F.PairsPerDay, F.ThreadsCount);
    // The callback refers to the form, so the builder must not outlive it; in both uses it lives
    // for one call.
    b.CheckConnection = [&F] { F.CheckConnection(); };
    // Taken as it stands at this moment. BuildWithBusyWindow therefore sets BuildStep before it
    // calls the build.
    b.Step = F.BuildStep;
    return b;
}

} // namespace

// Input for step IV. The pointers are lent, and the form keeps the ownership. They are null when
// step III placed no streams or was broken off, so the builder gets no fixed stream lessons then.
TxpSchedulePlannerInputBuilder::TBuilt<TxpSchedulePlannerGeneticAlgGroups> TxpqdmSchedulingForm_v_2_0::BuildGroupsPlannerInput()
{
    TxpSchedulePlannerInputBuilder b = schedulingBuilder(*this);
    b.StreamGroupSchedules = StreamGroupSchedules.get();
    b.StreamGroupsModel = StreamGroupsModel.get();
    return b.BuildGroupsPlannerInput();
}

// Input for step III; unlike the groups input it depends on no result of another step.
TxpSchedulePlannerInputBuilder::TBuilt<TxpSchedulePlannerGeneticAlgStreams> TxpqdmSchedulingForm_v_2_0::BuildStreamsPlannerInput()
{
    return schedulingBuilder(*this).BuildStreamsPlannerInput();
}

void TxpqdmSchedulingForm_v_2_0::continueInformation()
{
    program_messages::Information(SchedulingContinueText);
}

// The order matters: a disabled widget cannot take the focus in Qt.
void TxpqdmSchedulingForm_v_2_0::enableAndFocus(QWidget *W)
{
    W->setEnabled(true);
    W->setFocus();
}

void TxpqdmSchedulingForm_v_2_0::e01_CheckGraph_ButtonClick()
{
    if (terms_cxComboBox->currentIndex() < 0) {
        program_messages::Warning(QStringLiteral("Выберите учебный период."));
        return;
    }
    const int term = int(GetSelectedKey(terms_cxComboBox, -1));
    QVariant v;
    // The sum counts rows with status 1, and over no rows it is NULL, which becomes -1. So
    // statuses 1, 0, 1 give 2, rows without any 1 give 0, and a term without rows gives -1.
    xpDataModule()->GetValueFromSQLDef(
        v,
        xp::format(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN status = 1 THEN 1 ELSE 0 END), -1) FROM schedule_calendar "
                                  "WHERE term_id = %d"),
                   {term}),
        -1);
    const int approved = v.toInt();
    const QString text = terms_cxComboBox->currentText();
    // Negative means that no calendar exists, zero that one exists but no row of it is approved.
    // Both cases fall through to the opening of step II.
    if (approved < 0) {
        program_messages::Warning(QStringLiteral("График-календарь на ") + text + QStringLiteral(" отсутствует."));
        continueInformation();
    } else if (approved == 0) {
        program_messages::Warning(QStringLiteral("График-календарь на ") + text + QStringLiteral(" не утвержден."));
        continueInformation();
    }
    e01_CheckGraph_Button->setEnabled(false);
    enableAndFocus(e02_CheckKTP_Button);
}

// Builds the text of a listing: the full count in the heading, then no more than ten lines. With
// 12 lines the heading says 12, the text announces some of them and shows ten; with exactly 10 it
// announces the complete list.
QString TxpqdmSchedulingForm_v_2_0::ListingText(const QString &Heading, const QStringList &Lines)
{
    QString text = Heading + QString::number(Lines.size()) + QStringLiteral(" шт..") + QStringLiteral("\r\n\r\n")
                   + (Lines.size() > 10 ? QStringLiteral("Вот, некоторые из них:") : QStringLiteral("А именно:"))
                   + QStringLiteral("\r\n\r\n");
    for (qsizetype i = 0; i < Lines.size() && i < 10; ++i)
        text += Lines.at(i) + QStringLiteral("\r\n");
    return text;
}

// Runs a query and warns when it returns rows. The result tells the caller whether anything was
// found; whether that stops the step is the caller's decision.
bool TxpqdmSchedulingForm_v_2_0::showListing(const QString &Heading, const QString &Sql,
                                             const std::function<QString(const QStringList &)> &Line)
{
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(Sql);
    QStringList lines;
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList row;
        // The whole row is passed as strings in the order of the SELECT list, so the line
        // functions depend on that order.
        for (int i = 0; i < q->Fields().Count(); ++i)
            row << q->Fields().Fields(i)->AsString();
        lines << Line(row);
    }
    // No rows means that the check passed, and no box appears.
    if (lines.isEmpty())
        return false;
    program_messages::Warning(ListingText(Heading, lines));
    return true;
}

// Step II runs eight checks in order. Findings in checks 1, 2, 3 and 8 are shown and the step goes
// on; those in 4 to 7 end it, leaving step II open and step III closed, so that the user can
// correct the data and press again.
void TxpqdmSchedulingForm_v_2_0::e02_CheckKTP_ButtonClick()
{
    TxpDataModule *dm = xpDataModule();
    const int term = int(GetSelectedKey(terms_cxComboBox, -1));
    const int year = selectedSchoolYear();
    // A query that yields no value counts as 0, which the checks below treat as data not present.
    auto count = [dm](const QString &Sql) {
        QVariant v;
        dm->GetValueFromSQLDef(v, Sql, 0);
        return v.toInt();
    };
    // value() returns an empty string for a missing column, where at() would fail an assertion.
    auto first = [](const QStringList &Row) { return Row.value(0); };

    // 1. groups of the term
    if (count(xp::format(QStringLiteral("SELECT count(*) ") + SchedulingTermGroups, {term})) == 0) {
        // The step goes on even without groups; the group listings that follow then have no rows
        // to show.
        program_messages::Warning(QStringLiteral("В указанном семестре нет групп, проходящих обучение."));
        continueInformation();
    }
    // 2. groups without qualification demands
    if (showListing(QStringLiteral("В выбранном учебном периоде количество групп\r\nбез квалификационных требований - "),
                    xp::format(QStringLiteral("SELECT g.name ") + SchedulingTermGroups
                                   + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM qualif_demands q "
                                                    "WHERE q.mpid = g.f_militaryprofession) ORDER BY g.name, g.gid"),
                               {term}),
                    first))
        continueInformation();
    // 3. groups without a curriculum
    if (showListing(QStringLiteral("В выбранном учебном периоде количество\r\nгрупп без учебного плана - "),
                    xp::format(QStringLiteral("SELECT g.name ") + SchedulingTermGroups
                                   + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM qualif_demands q "
                                                    "JOIN curriculum c ON c.q_demand_id = q.q_demand_id "
                                                    "JOIN studyyears2curriculum l ON l.idcurriculum = c.idcurriculum "
                                                    "WHERE q.mpid = g.f_militaryprofession AND l.syid = g.syid) "
                                                    "ORDER BY g.name, g.gid"),
                               {term}),
                    first))
        continueInformation();
    // 4. pairs of the day
    if (count(xp::format(QStringLiteral("SELECT count(*) FROM periods WHERE status = 1 AND s_year_id = %d"), {year})) == 0) {
        // Ends the step: PairsPerDay counts the same status 1 periods of the year and would be 0
        // for the planner.
        program_messages::Warning(QStringLiteral("В указанном учебном годе не задано\r\nколичество пар, изучаемых в течение дня."));
        return;
    }
    // 5. plan items of the term
    const QString items = QStringLiteral("FROM complex_thematic_planning_items ctpi "
                                         "JOIN complex_thematic_planning ctp ON ctp.id_ctp = ctpi.id_ctp "
                                         "WHERE ctp.id_term = %0:d");
    // The count runs over items joined to their plans, so a plan without items does not count as
    // planning data. This check also ends the step, and the query part is used again in check 6.
    if (count(xp::format(QStringLiteral("SELECT count(*) ") + items, {term})) == 0) {
        program_messages::Warning(QStringLiteral("Для указанного учебного периода не заданы данные\r\nпо комплексному тематическому планированию."));
        return;
    }
    // 6. plans without a work programme
    if (showListing(QStringLiteral("В выбранном учебном периоде количество\r\nКТП без учебных программ - "),
                    xp::format(QStringLiteral("SELECT ctp.title ") + items
                                   + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM curriculum_course cc "
                                                    "WHERE cc.id_curriculum_course = ctp.id_curriculum_course) "
                                                    "ORDER BY ctp.title, ctp.id_ctp, ctpi.\"order\""),
                               {term}),
                    first))
        return;
    // 7. work programmes without a curriculum discipline
    if (showListing(QStringLiteral("В выбранном учебном периоде количество КТП\r\nc учебными программами, но без привязанных\r\n"
                                   "дисциплин из учебного плана - "),
                    xp::format(QStringLiteral("SELECT ctp.title, cc.title FROM complex_thematic_planning_items ctpi "
                                              "JOIN complex_thematic_planning ctp ON ctp.id_ctp = ctpi.id_ctp "
                                              "JOIN curriculum_course cc ON cc.id_curriculum_course = ctp.id_curriculum_course "
                                              "WHERE ctp.id_term = %d AND NOT EXISTS (SELECT 1 FROM curriculum_detail cd "
                                              "WHERE cd.id_curr_detail = cc.id_curr_detail) "
                                              "ORDER BY ctp.title, ctp.id_ctp, ctpi.\"order\""),
                               {term}),
                    [](const QStringList &Row) {
                        // Turns the two selected columns, plan title and programme title, into one
                        // labelled line. A finding here ends the step.
                        return QStringLiteral("КТП: ") + Row.value(0) + QStringLiteral(". ") + QStringLiteral("Уч.прогр.: ")
                               + Row.value(1) + QStringLiteral(".");
                    }))
        return;
    // 8. curriculum disciplines of the term's semester without a plan
    if (showListing(
            QStringLiteral("В выбранном учебном периоде количество\r\nдисциплин с отсутствующим КТП - "),
            xp::format(
                QStringLiteral(
                    "SELECT DISTINCT g.name, k.title FROM groupname g "
                    "JOIN group_history h ON h.gid = g.gid "
                    "JOIN terms t ON t.year = h.school_year "
                    "JOIN school_year y ON y.xp_key = h.school_year "
                    "JOIN qualif_demands q ON q.mpid = g.f_militaryprofession "
                    "JOIN studyyears2curriculum l ON l.syid = g.syid "
                    "JOIN curriculum c ON c.q_demand_id = q.q_demand_id AND c.idcurriculum = l.idcurriculum "
                    "JOIN curriculum_detail d ON d.idcurriculum = c.idcurriculum "
                    "JOIN courses k ON k.cid = d.cid "
                    "WHERE g.cid = -1 AND COALESCE(g.owner_gid, 0) = 0 AND t.trmid = %0:d "
                    "AND EXISTS (SELECT 1 FROM study_by_terms s "
                    "JOIN educationyears e ON e.eyid = s.eyid JOIN termslist tl ON tl.tlid = s.tlid "
                    "WHERE s.id_curr_detail = d.id_curr_detail AND s.trim_time IS NOT NULL AND s.cathedra IS NULL "
                    "AND s.tt_type IN ('i', 't') AND e.number = h.year "
                    "AND trim(tl.number) = ((h.year - 1) * 2 + 1 + (EXTRACT(YEAR FROM str_to_date(t.term_begin, '%%d.%%m.%%Y')) "
                    "- EXTRACT(YEAR FROM y.begdate)))::integer::text) "
                    "AND NOT EXISTS (SELECT 1 FROM complex_thematic_planning p "
                    "JOIN curriculum_course cc ON cc.id_curriculum_course = p.id_curriculum_course "
                    "WHERE cc.id_curr_detail = d.id_curr_detail AND p.id_school_year = h.school_year "
                    "AND p.id_term = t.trmid AND p.gid = g.gid) "
                    "ORDER BY g.name, k.title"),
                {term}),
            [](const QStringList &Row) {
                // The query above derives the semester number from the group's year of study and
                // adds the difference in calendar years between the term's start and the school
                // year's start. For study year 2 a term starting in the same calendar year gives
                // (2 - 1) * 2 + 1 + 0 = 3, one starting in the next calendar year gives 4.
                // Disciplines taught in that semester are listed when the group has no plan for
                // them in this term.
                return QStringLiteral("Группа: ") + Row.value(0) + QStringLiteral(". ") + QStringLiteral("Дисциплина: ")
                       + Row.value(1) + QStringLiteral(".");
            }))
        continueInformation();
    // Reached when no check ended the step. Step II closes, step III opens, and the view stays
    // shut until step III has something to show.
    e02_CheckKTP_Button->setEnabled(false);
    e03_ShowResult_Button->setEnabled(false);
    enableAndFocus(e03_SetLessons_Button);
}

// Step III counts the streams of the term, warns about those that cannot be placed and runs the
// planner if any remain. Step IV opens at the end even when there were no streams or the user
// broke the run off.
void TxpqdmSchedulingForm_v_2_0::e03_SetLessons_ButtonClick()
{
    // The later buttons are closed and the old results dropped before any query, so that an
    // exception below cannot leave step IV open with the result of an earlier run.
    e03_ShowResult_Button->setEnabled(false);
    e04_GetSchedule_Button->setEnabled(false);
    StreamGroupSchedules.reset();
    StreamGroupsModel.reset();
    PlaceableStreams = 0;
    // Set to true by DoRunStreamsStep when the user breaks the build or declines the run; read
    // below for the view button.
    StreamsStepBroken = false;
    const int term = int(GetSelectedKey(terms_cxComboBox, -1));
    TxpDataModule *dm = xpDataModule();
    QVariant v;
    dm->GetValueFromSQLDef(
        v, xp::format(QStringLiteral("SELECT count(*) FROM complex_thematic_planning_stream WHERE id_term = %d"), {term}), 0);
    // A term without streams is no obstacle: the message is shown, PlaceableStreams stays 0 and
    // the planner is not started.
    if (v.toInt() == 0) {
        continueInformation();
    } else {
        // Counted over distinct stream keys, to match the listing below, which has one row for
        // each stream.
        dm->GetValueFromSQLDef(v,
                               xp::format(QStringLiteral("SELECT count(DISTINCT id_ctps) FROM complex_thematic_planning_stream "
                                                         "WHERE id_term = %d"),
                                          {term}),
                               0);
        const int total = v.toInt();
        // A stream needs at least one item, and each of its items a set of groups.
        const QString unplaceable = xp::format(
            QStringLiteral("SELECT ctps.id_ctps, ctps.title FROM complex_thematic_planning_stream ctps "
                           "WHERE ctps.id_term = %d AND (NOT EXISTS (SELECT 1 FROM complex_thematic_planning_stream_items i "
                           "WHERE i.id_ctps = ctps.id_ctps) "
                           "OR EXISTS (SELECT 1 FROM complex_thematic_planning_stream_items i WHERE i.id_ctps = ctps.id_ctps "
                           "AND NOT EXISTS (SELECT 1 FROM complex_thematic_planning_stream_items_groups ig "
                           "WHERE ig.id_ctpsi = i.id_ctpsi AND ig.gid <> array[]::integer[]))) "
                           "GROUP BY ctps.id_ctps, ctps.title ORDER BY ctps.title, ctps.id_ctps"),
            {term});
        std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(unplaceable);
        QStringList lines;
        for (q->First(); !q->Eof(); q->Next())
            lines << q->Fields().Fields(1)->AsString();
        // With 12 streams and 3 of them listed, 9 are left for the planner.
        PlaceableStreams = total - int(lines.size());
        // Unplaceable streams are reported by title, at most ten of them, and the step goes on
        // with the others.
        if (!lines.isEmpty()) {
            program_messages::Warning(ListingText(QStringLiteral("В выбранном учебном периоде количество\r\nпотоков без схем изучения - "), lines));
            continueInformation();
        }
        // One placeable stream is enough for a run. The call returns after the planner has
        // finished or the user has broken off, so StreamsStepBroken is final afterwards.
        if (PlaceableStreams > 0 && RunStreamsStep)
            RunStreamsStep();
    }
    e03_SetLessons_Button->setEnabled(true);
    // The view opens after a run that was not broken off; without a placeable stream there is
    // nothing to show.
    e03_ShowResult_Button->setEnabled(PlaceableStreams > 0 && !StreamsStepBroken);
    enableAndFocus(e04_GetSchedule_Button);
}

// Step V checks the variant whose key step IV left in SavedVariantId. The window of errors is
// shown when CheckTerm returns true, otherwise a message says that there are none.
void TxpqdmSchedulingForm_v_2_0::e05_CheckSchedule_ButtonClick()
{
    auto checks = std::make_unique<TxpqdmSchedulingErrorsForm>(this);
    if (checks->CheckTerm(SavedVariantId.toInt()))
        checks->ShowModal();
    else
        program_messages::Information(QStringLiteral("Ошибок нет."));
    // The window is destroyed before the focus moves to the closing button, the last control the
    // user needs.
    checks.reset();
    // The check can be run once for a saved variant; the button opens again after the next
    // successful save in step IV.
    e05_CheckSchedule_Button->setEnabled(false);
    CancelButton->setFocus();
}

void TxpqdmSchedulingForm_v_2_0::CancelButtonClick()
{
    close();
}
