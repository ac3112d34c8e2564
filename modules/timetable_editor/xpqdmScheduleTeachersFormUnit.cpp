// The teacher's personal timetable and its extract.

#include "xpqdmScheduleTeachersFormUnit.h"

#include "AdvGlowButton.h"
#include "AdvStringGrid.h"
#include "Colors.h"
#include "DateFormat.h"
#include "Exception.h"
#include "Format.h"
#include "ModuleSql.h"
#include "Variants.h"
#include "WrappingRowLayout.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "ModuleContract.h"
#include "xpAppUnit.h"
#include "xpComponent.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

// Shows one teacher's lessons of one study week in a grid and produces an extract for that week, a
// month or a study period. The choices cascade: a new year refills weeks and teachers, and a new
// week refills the extract periods and reloads the grid. LoadTimetable has the server fill
// ScheduleTeachersT, reads it back and groups the rows by day and period with the help of hidden
// grid columns. PrintButtonClick tells the kind of period from the item's position in cbVypiska
// together with m_lastMonthIndex, so it depends on the order in which FillExtractPeriods adds the
// items.
constexpr TColor personalInfoBk = TColor(0x80000018u);
constexpr TColor personalYellow = 0x00FFFF;
// Takes precedence in LoadTimetable over a lesson's state colour and over the day shading.
constexpr int PersonalHolidayColor = 255;

// Auto default is switched off so that Enter pressed in another field of a dialog does not click
// the button.
TAdvGlowButton *personalButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setText(Caption);
    b->setAutoDefault(false);
    return b;
}

TcxComboBox *personalCombo(QWidget *Parent, const char *Name, int Width)
{
    auto *c = new TcxComboBox(Parent);
    c->setObjectName(QLatin1String(Name));
    c->setMinimumWidth(Width);
    return c;
}

// The keys of a comma list of integers; anything else is dropped.
QStringList personalIntegers(const QString &Csv)
{
    // Each number is written anew from its parsed value, so the result can be joined into an SQL
    // list: " 5,x,007" gives "5" and "7".
    QStringList out;
    for (const QString &part : Csv.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 v = part.trimmed().toLongLong(&ok);
        if (ok)
            out << QString::number(v);
    }
    return out;
}

} // namespace

// The base is told to defer its creation work, so that the controls made by buildUi exist by the
// time FinishCreate runs.
TxpqdmScheduleTeachersForm::TxpqdmScheduleTeachersForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// The handlers are bound at the end, when both panels and the grid exist, because they reach
// across them: a week change touches the extract combo, the print button and the grid.
void TxpqdmScheduleTeachersForm::buildUi()
{
    setObjectName(QStringLiteral("xpqdmScheduleTeachersForm"));
    setWindowTitle(QStringLiteral("Личное расписание преподавателя"));
    resize(1100, 650);
    auto *layout = new QVBoxLayout(ClientArea());

    TopPanel = new QWidget(ClientArea());
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    // The filters go on in a further line where the window is narrower
    // than they are, each caption kept with its control.
    auto *top = new xp::WrappingRowLayout(TopPanel);
    top->setContentsMargins(4, 4, 4, 4);
    QHBoxLayout *unit = nullptr;
    // Starts a new unit that wraps as a whole. The variable unit is shared by reference, so
    // whatever is added next lands in the latest group; it is null until the first call, so
    // group() has to run before label().
    auto group = [this, top, &unit] {
        auto *w = new QWidget(TopPanel);
        unit = new QHBoxLayout(w);
        unit->setContentsMargins(0, 0, 0, 0);
        top->addWidget(w);
    };
    // The label is created on TopPanel, and adding it to the unit's layout moves it to that
    // group's own widget.
    auto label = [this, &unit](const char *Name, const QString &Text) {
        auto *l = new QLabel(Text, TopPanel);
        l->setObjectName(QLatin1String(Name));
        unit->addWidget(l);
        return l;
    };
    group();
    cxLabel4 = label("cxLabel4", QStringLiteral("Учебный год"));
    cxcbxSchoolYears = personalCombo(TopPanel, "cxcbxSchoolYears", 110);
    unit->addWidget(cxcbxSchoolYears);
    group();
    cxLabel2 = label("cxLabel2", QStringLiteral("Неделя"));
    AdvGlowButton3 = personalButton(TopPanel, "AdvGlowButton3", QStringLiteral("<"));
    unit->addWidget(AdvGlowButton3);
    WeekEdit = personalCombo(TopPanel, "WeekEdit", 240);
    unit->addWidget(WeekEdit);
    AdvGlowButton2 = personalButton(TopPanel, "AdvGlowButton2", QStringLiteral(">"));
    unit->addWidget(AdvGlowButton2);
    group();
    cxLabel1 = label("cxLabel1", QStringLiteral("Преподаватель"));
    TeacherEdit = personalCombo(TopPanel, "TeacherEdit", 220);
    unit->addWidget(TeacherEdit);
    RefreshButton = personalButton(TopPanel, "RefreshButton", QStringLiteral("Обновить"));
    unit->addWidget(RefreshButton);
    group();
    Label1 = label("Label1", QStringLiteral("Поиск"));
    eFind = new QLineEdit(TopPanel);
    eFind->setObjectName(QStringLiteral("eFind"));
    eFind->installEventFilter(this);
    unit->addWidget(eFind);
    sbFind = personalButton(TopPanel, "sbFind", QStringLiteral("Найти"));
    unit->addWidget(sbFind);
    group();
    chkIndependentPrep = new QCheckBox(QStringLiteral("Вкл. периоды самоподготовки"), TopPanel);
    chkIndependentPrep->setObjectName(QStringLiteral("chkIndependentPrep"));
    unit->addWidget(chkIndependentPrep);
    top->addStretch(1);
    layout->addWidget(TopPanel);

    AdvGrid = new TAdvStringGrid(ClientArea());
    AdvGrid->setObjectName(QStringLiteral("AdvGrid"));
    AdvGrid->setColCount(11);
    AdvGrid->setRowCount(1);
    AdvGrid->setFixedRows(1);
    AdvGrid->setFixedCols(0);
    const QStringList titles{QStringLiteral("День недели"), QStringLiteral("Занятие"), QStringLiteral("Дисциплина"),
                             QStringLiteral("Группа"), QStringLiteral("Аудитория"), QStringLiteral("HolidayName"),
                             QStringLiteral("day_of_week"), QStringLiteral("st_state_id"), QStringLiteral("state_color"),
                             QStringLiteral("Вид занятия"), QStringLiteral("Номер темы/занятия")};
    // One width for each title, in the same order. Columns 5 to 8 have width 0: they carry the
    // holiday, weekday number, state and state colour as data for LoadTimetable, which compares
    // weekdays through column 6.
    const int widths[11] = {130, 90, 220, 120, 100, 0, 0, 0, 0, 110, 220};
    for (int c = 0; c < titles.size(); ++c) {
        AdvGrid->setCells(c, 0, titles.at(c));
        AdvGrid->setColWidths(c, widths[c]);
    }
    TGridOptions options = AdvGrid->Options();
    options.include(TGridOption::goCellHints);
    AdvGrid->setOptions(options);
    AdvGrid->OnGetCellHint = [this](QObject *Sender, int ACol, int ARow, QString &HintStr) {
        AdvGridGetCellHint(Sender, ACol, ARow, HintStr);
    };
    layout->addWidget(AdvGrid, 1);

    BottomPanel = new QWidget(ClientArea());
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *bottom = new QHBoxLayout(BottomPanel);
    bottom->setContentsMargins(4, 4, 4, 4);
    PrintButton = personalButton(BottomPanel, "PrintButton", QStringLiteral("Выписка за"));
    bottom->addWidget(PrintButton);
    cbVypiska = personalCombo(BottomPanel, "cbVypiska", 260);
    bottom->addWidget(cbVypiska);
    lblFormat = new QLabel(QStringLiteral("Формат"), BottomPanel);
    lblFormat->setObjectName(QStringLiteral("lblFormat"));
    bottom->addWidget(lblFormat);
    cbFormat = personalCombo(BottomPanel, "cbFormat", 60);
    cbFormat->addItems({QStringLiteral("A3"), QStringLiteral("A4")});
    cbFormat->setCurrentIndex(0);
    bottom->addWidget(cbFormat);
    bottom->addStretch(1);
    CancelButton = personalButton(BottomPanel, "CancelButton", QStringLiteral("Закрыть"));
    bottom->addWidget(CancelButton);
    layout->addWidget(BottomPanel);

    // Label is kept as a bare pointer inside the connection, so it must be a string literal or
    // something else that outlives the button.
    auto bind = [this](TAdvGlowButton *B, const char *Label, void (TxpqdmScheduleTeachersForm::*Handler)()) {
        connect(B, &QPushButton::clicked, this,
                [this, Label, Handler] { Guard(QLatin1String(Label), [this, Handler] { (this->*Handler)(); }); });
    };
    bind(AdvGlowButton3, "AdvGlowButton3Click", &TxpqdmScheduleTeachersForm::AdvGlowButton3Click);
    bind(AdvGlowButton2, "AdvGlowButton2Click", &TxpqdmScheduleTeachersForm::AdvGlowButton2Click);
    bind(RefreshButton, "RefreshButtonClick", &TxpqdmScheduleTeachersForm::RefreshButtonClick);
    bind(sbFind, "sbFindClick", &TxpqdmScheduleTeachersForm::sbFindClick);
    bind(CancelButton, "CancelButtonClick", &TxpqdmScheduleTeachersForm::CancelButtonClick);
    bind(PrintButton, "PrintButtonClick", &TxpqdmScheduleTeachersForm::PrintButtonClick);
    // The clicked signal comes from the user only; setting the box from code does not reload the
    // timetable.
    connect(chkIndependentPrep, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("chkIndependentPrepClick"), [this] { chkIndependentPrepClick(); }); });
    cxcbxSchoolYears->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cxcbxSchoolYearsPropertiesChange"), [this] { cxcbxSchoolYearsPropertiesChange(); });
    });
    // The two arrow buttons merely move the index and rely on this handler to load the week they
    // arrive at.
    WeekEdit->Properties()->setOnChange(
        [this](QObject *) { Guard(QStringLiteral("WeekEditPropertiesChange"), [this] { WeekEditPropertiesChange(); }); });
    TeacherEdit->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("TeacherEditPropertiesChange"), [this] { TeacherEditPropertiesChange(); });
    });
}

bool TxpqdmScheduleTeachersForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // The release is used because the field has taken the typed character by then. The event is
    // passed on to the base either way, so typing is not affected.
    if (Watched == eFind && Event->type() == QEvent::KeyRelease)
        eFindKeyUp();
    return TxpForm::eventFilter(Watched, Event);
}

// Gives 0 without a selection, which callers can treat as no key; larger keys are narrowed to 32
// bits.
qint32 TxpqdmScheduleTeachersForm::selectedKey(const TcxComboBox *Combo) const
{
    return Combo->currentIndex() < 0 ? 0 : qint32(GetSelectedKey(Combo, 0));
}

void TxpqdmScheduleTeachersForm::FormShow()
{
    TxpForm::FormShow();
    // Disabled before the combos are filled, since the change handlers run by the fills may enable
    // it.
    PrintButton->setEnabled(false);
    // The weeks are not filled here: they come from cxcbxSchoolYearsPropertiesChange, once the
    // year combo gets its selection. Without a selected week FillTeachers empties the teacher
    // list, and LoadTimetable returns before any query.
    FillSchoolYearCombo(cxcbxSchoolYears, false);
    FillTeachers();
    LoadTimetable(true);
}

void TxpqdmScheduleTeachersForm::cxcbxSchoolYearsPropertiesChange()
{
    bool ok = false;
    const qint64 year = GetSelectedKeyStr(cxcbxSchoolYears).toLongLong(&ok);
    // The weeks are refilled before the teachers because FillTeachers needs a selected week. A
    // year key that is not a number leaves the weeks as they were, but the teachers are still read
    // again.
    if (cxcbxSchoolYears->currentIndex() >= 0 && ok)
        FillWeekCombo(WeekEdit, year);
    FillTeachers();
}

void TxpqdmScheduleTeachersForm::WeekEditPropertiesChange()
{
    // Both calls decide on PrintButton. The periods go first, so that a completed load has the
    // last word and the button is on only when the grid has lessons.
    FillExtractPeriods();
    LoadTimetable(true);
}

void TxpqdmScheduleTeachersForm::AdvGlowButton3Click()
{
    if (WeekEdit->currentIndex() > 0)
        WeekEdit->setCurrentIndex(WeekEdit->currentIndex() - 1);
}

void TxpqdmScheduleTeachersForm::AdvGlowButton2Click()
{
    // The test for -1 matters: without a selection, adding 1 would jump to the first week. On the
    // last week, such as index 35 of 36, nothing happens.
    if (WeekEdit->currentIndex() >= 0 && WeekEdit->currentIndex() < WeekEdit->count() - 1)
        WeekEdit->setCurrentIndex(WeekEdit->currentIndex() + 1);
}

void TxpqdmScheduleTeachersForm::FillTeachers()
{
    // The week serves only as a gate here; the query below goes by school year, so the same
    // teachers are listed for each week of the year.
    if (WeekEdit->currentIndex() < 0) {
        TeacherEdit->clear();
        return;
    }
    const TxpUserInfo *user = xpApp().GetUserInfo();
    // Without user information the key is 0, and the condition then asks for a teacher with mid 0.
    const qint32 mid = user ? user->Mid : 0;
    const QString own = QStringLiteral(" and q.mid = ") + QString::number(mid) + QStringLiteral("\r\n");
    QString condition = own;
    // Every level but "Чтение" ("Нет" too) sees the user's division and the
    // divisions below it.
    if (GetAccess(QStringLiteral("Режимы"), QStringLiteral("Личное расписание преподавателя"))
            .compare(QStringLiteral("Чтение"), Qt::CaseInsensitive)
        != 0) {
        QVariant dep;
        dataModule().GetValueFromSQL(dep, QStringLiteral("select depid from vw_personnel where mid = ") + QString::number(mid));
        // A user without a division keeps the condition set above and sees only their own entry.
        if (!xp::varIsEmptyOrNull(dep)) {
            QString divisions;
            // Walks down from the user's division through owner_dep: division 3 with child 7,
            // which has child 9, yields 3, 7 and 9. The plain union drops rows already found, so a
            // loop among the divisions ends the recursion instead of running on.
            dataModule().GetStringFromSQL(divisions,
                                  QStringLiteral("with recursive r as ( select id,owner_dep from vw_divisions where id = ")
                                      + QString::number(dep.toLongLong())
                                      + QStringLiteral(" union select d.id,d.owner_dep from vw_divisions d "
                                                       "  join r on d.owner_dep=r.id "
                                                       ")                            "
                                                       "select string_agg(id::varchar,',') from r;"));
            const QStringList deps = personalIntegers(divisions);
            QStringList people;
            if (!deps.isEmpty()) {
                QString list;
                dataModule().GetStringFromSQL(
                    list, xp::format(QStringLiteral("select string_agg(mid::varchar,',') from vw_personnel where depid in (%s)"),
                                     {deps.join(u',')}));
                people = personalIntegers(list);
            }
            // An unknown division lists nobody: the user alone then.
            if (people.isEmpty())
                people << QString::number(mid);
            condition = xp::format(QStringLiteral(" and q.mid in (%s) "), {people.join(u',')});
        }
    }
    bool ok = false;
    // Year 0 switches the year condition off in the query, so teachers of all years are listed
    // when no usable year is selected.
    qint64 year = GetSelectedKeyStr(cxcbxSchoolYears).toLongLong(&ok);
    if (!ok || cxcbxSchoolYears->currentIndex() < 0)
        year = 0;
    // The placeholders are positional, which lets the year fill two places from one argument. The
    // teachers come from the array teacher_mid, one row for each element, and distinct folds
    // repeats. The user gets sort 0 and so stands first, the others follow by name. The text ends
    // in "WHERE 1 = 1" because condition begins with "and".
    const QString sql =
        xp::format(QStringLiteral("select q.mid, q.title, q.sort from ( \r\n"
                                  "  select distinct m.mid, xp_f_get_mid_fio(m.mid, 0) as title, \r\n"
                                  "    case when m.mid = %0:d then 0 else 1 end as sort \r\n"
                                  "  from vw_schedule v \r\n"
                                  "  join qdm_schedule s on s.sheid = v.sheid \r\n"
                                  "  cross join unnest(s.teacher_mid) m(mid) \r\n"
                                  "  where (%1:d = 0 or v.school_year = %1:d) \r\n"
                                  "    and exists (select 1 from xp_personal_file pf \r\n"
                                  "                where pf.mid = m.mid and pf.workstatus = 'Работает') \r\n"
                                  ") q \r\n"
                                  "WHERE 1 = 1 "),
                   {mid, year})
        + condition + QStringLiteral("order by q.sort, q.title");
    dataModule().FillComboFromSQL(TeacherEdit, sql, false, false);
    // The selection is looked up by the user's own key, whichever teacher was selected before the
    // refill.
    SelectComboByKey(TeacherEdit, mid);
}

// Quiet silences the two warnings only: a missing teacher or week still moves the focus and ends
// the load, with the grid and PrintButton left as they were. Handlers that run by themselves pass
// true, the refresh button false.
void TxpqdmScheduleTeachersForm::LoadTimetable(bool Quiet)
{
    if (TeacherEdit->currentIndex() < 0) {
        if (!Quiet)
            ShowWarning(QStringLiteral("Укажите преподавателя."));
        TeacherEdit->setFocus();
        return;
    }
    if (WeekEdit->currentIndex() < 0) {
        if (!Quiet)
            ShowWarning(QStringLiteral("Укажите неделю."));
        WeekEdit->setFocus();
        return;
    }
    // Held by a unique pointer, so the window also goes away when a query throws. It starts at
    // position 1, and the three steps below bring it to its maximum of 4.
    auto busy = std::make_unique<TxpFindIndicatorForm>(this);
    busy->setWindowTitle(QStringLiteral("Загрузка..."));
    busy->SetTitle(QStringLiteral("Идет загрузка данных"));
    busy->SetMax(4);
    busy->SetPosition(1);
    busy->show();

    // The query that follows names neither teacher nor week, so it depends on this call having
    // filled ScheduleTeachersT for the current choice on the same connection.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("call qdm_fill_schedule_teachers(%0:s, %1:s, %2:s)"),
                               {QString::number(selectedKey(TeacherEdit)), QString::number(selectedKey(WeekEdit)),
                                chkIndependentPrep->isChecked() ? QStringLiteral("True") : QStringLiteral("False")}));
    busy->StepBy(1);

    // Grouping folds a lesson held for several groups or in several rooms into one row, with the
    // names joined by commas. Self-study rows come after the lessons of their day; a null flag
    // counts as a lesson. The theme skips empty parts: index "2", lesson 3 and title "Intro" give
    // "2.3 - Intro", and without an index "3 - Intro". Texts are cut to 254 characters.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
        "select left(concat(extract(day from t.lesson_date)::int, ' ', xp_fget_rus_month_flex(t.lesson_date, 2), \r\n"
        "  ', ', xp_WeekDays(t.day_of_week)), 254) as xDate, \r\n"
        "  t.day_of_week, \r\n"
        "  left(string_agg(distinct t.groupname, ', '), 254) as groupname, \r\n"
        "  left(t.periodname, 254) as periodname, \r\n"
        "  left(coalesce(mc.name, c.alias, c.title), 254) as coursename, \r\n"
        "  left(string_agg(distinct t.roomname, ', '), 254) as roomname, \r\n"
        "  left(t.holidayname, 254) as holidayname, t.st_state_id, t.state_color, \r\n"
        "  left(e.typename, 254) as lesson_type, \r\n"
        "  left(concat_ws(' - ', nullif(concat_ws('.', nullif(o.title_index, ''), t.lesson_num::text), ''), \r\n"
        "    nullif(o.title, '')), 254) as theme_name \r\n"
        "from ScheduleTeachersT t \r\n"
        "left join eventtools e on e.typeid = t.pair_type_id \r\n"
        "left join organizations o on o.oid = t.f_organizations and o.cid = t.sh_cid \r\n"
        "left join courses c on c.cid = t.sh_cid \r\n"
        "left join meta_course mc on mc.id = c.meta_course \r\n"
        "group by t.lesson_date, t.day_of_week, t.periodname, mc.name, c.alias, c.title, t.holidayname, \r\n"
        "  t.st_state_id, t.state_color, t.starttime, e.typename, o.title_index, t.lesson_num, o.title, \r\n"
        "  t.is_not_indep_learning \r\n"
        "order by t.day_of_week, coalesce(t.is_not_indep_learning, true) desc, t.starttime"));
    busy->StepBy(1);

    // Merges, colours and fonts of the former week are dropped before rows are added, otherwise
    // they would show through on the new ones.
    AdvGrid->ClearCellProperties();
    AdvGrid->setRowCount(1);
    const QPalette palette = AdvGrid->palette();
    const qint32 face = xp::colorToRgb(clBtnFace, palette), info = xp::colorToRgb(personalInfoBk, palette);
    // The columns the user can see; the zero-width ones need no colour.
    const int visible[7] = {0, 1, 2, 3, 4, 9, 10};
    int row = 0, dayStart = 1, periodStart = 1;
    // A day in rows 3 to 5 merges the first column from row 3 over 5 - 3 + 1 = 3 rows. Always
    // gives the larger font to a day of a single row as well.
    auto mergeDay = [this](int From, int To, bool Always) {
        if (To > From)
            AdvGrid->MergeCells(0, From, 1, To - From + 1);
        if (To > From || Always)
            AdvGrid->GetCellProperties(0, From)->FontSize = 12;
    };
    auto mergePeriod = [this](int From, int To) {
        if (To > From)
            AdvGrid->MergeCells(1, From, 1, To - From + 1);
    };
    // Painting is held back until the grid is complete, so that it is not redrawn for each cell
    // and merge.
    AdvGrid->setUpdatesEnabled(false);
    for (q->First(); !q->Eof(); q->Next()) {
        ++row;
        AdvGrid->setRowCount(row + 1);
        const QString texts[11] = {
            q->FieldByName(QStringLiteral("xDate"))->AsString(),
            q->FieldByName(QStringLiteral("periodname"))->AsString(),
            q->FieldByName(QStringLiteral("coursename"))->AsString(),
            q->FieldByName(QStringLiteral("groupname"))->AsString(),
            q->FieldByName(QStringLiteral("roomname"))->AsString(),
            q->FieldByName(QStringLiteral("holidayname"))->AsString(),
            q->FieldByName(QStringLiteral("day_of_week"))->AsString(),
            q->FieldByName(QStringLiteral("st_state_id"))->AsString(),
            q->FieldByName(QStringLiteral("state_color"))->AsString(),
            q->FieldByName(QStringLiteral("lesson_type"))->AsString(),
            q->FieldByName(QStringLiteral("theme_name"))->AsString()};
        for (int c = 0; c < 11; ++c)
            AdvGrid->setCells(c, row, texts[c]);
        const int day = texts[6].toInt();
        // Days alternate: day 3 gives 2 % 2 = 0 and the button face, day 4 gives 1 and the
        // information background. A holiday name overrides this, and failing that a non-zero state
        // brings its own colour.
        qint32 color = (day - 1) % 2 == 0 ? face : info;
        if (!texts[5].isEmpty())
            color = PersonalHolidayColor;
        else if (texts[7].toInt() != 0)
            color = texts[8].toInt();
        for (int c : visible)
            AdvGrid->GetCellProperties(c, row)->SetColor(color);
        if (row > 1) {
            // Neighbouring rows are compared, which works because the query sorts by day first.
            // With rows 1 to 3 on day 1 and row 4 on day 2, reaching row 4 merges rows 1 to 3 and
            // starts both runs at 4. The day is tested before the period, so equal period names on
            // two days are never merged across the border.
            if (AdvGrid->Cells(6, row) != AdvGrid->Cells(6, row - 1)) {
                mergeDay(dayStart, row - 1, false);
                mergePeriod(periodStart, row - 1);
                dayStart = periodStart = row;
            } else if (AdvGrid->Cells(1, row) != AdvGrid->Cells(1, row - 1)) {
                mergePeriod(periodStart, row - 1);
                periodStart = row;
            }
        }
    }
    if (row > 0) {
        // The last row closes its day, and its period when it continues one.
        mergeDay(dayStart, row, true);
        mergePeriod(periodStart, row);
    }
    for (int r = 1; r <= row; ++r)
        for (int c = 0; c < 2; ++c) {
            TCellProperties *p = AdvGrid->GetCellProperties(c, r);
            p->SetAlignment(taCenter);
            p->SetLayout(TcxAlignmentVert::vaBottom);
        }
    AdvGrid->setUpdatesEnabled(true);
    AdvGrid->setCells(2, 0, QStringLiteral("Дисциплина"));
    AdvGrid->setCells(3, 0, QStringLiteral("Группа"));
    AdvGrid->setCells(4, 0, QStringLiteral("Аудитория"));
    PrintButton->setEnabled(AdvGrid->RowCount() > 1);
    busy->StepBy(1);
    busy->close();
}

void TxpqdmScheduleTeachersForm::RefreshButtonClick()
{
    // The list may have been left empty by an earlier fill without a week, so it is tried again
    // before the load.
    if (TeacherEdit->count() == 0)
        FillTeachers();
    // The grid is emptied here as well as in LoadTimetable, because that method returns early
    // without a teacher or week and would leave the old rows standing.
    AdvGrid->ClearCellProperties();
    AdvGrid->setRowCount(1);
    LoadTimetable(false);
    // Clearing the cell properties removed the search highlight, so it is applied again, without a
    // message when nothing matches.
    FindText(false);
}

void TxpqdmScheduleTeachersForm::chkIndependentPrepClick()
{
    // The box is an argument of the server call and not a filter on the grid, so the week has to
    // be loaded again.
    LoadTimetable(true);
}

void TxpqdmScheduleTeachersForm::eFindKeyUp()
{
    // Typing only repaints the view; the matching itself and its colours are the work of FindText.
    AdvGrid->viewport()->update();
}

bool TxpqdmScheduleTeachersForm::FindText(bool ReportNotFound)
{
    const QString text = eFind->text();
    const QPalette palette = AdvGrid->palette();
    const qint32 face = xp::colorToRgb(clBtnFace, palette), info = xp::colorToRgb(personalInfoBk, palette);
    bool found = false;
    for (int r = 0; r < AdvGrid->RowCount(); ++r) {
        const QString day = AdvGrid->Cells(0, r);
        // Tuesday, Thursday and Saturday take the information background.
        const bool odd = day.contains(QStringLiteral("тор")) || day.contains(QStringLiteral("етв"))
                         || day.contains(QStringLiteral("бб"));
        // Discipline, group and room are searched. Their colour is set in each row, match or not,
        // so a new search wipes the highlight of the previous one, and an empty text just clears
        // it.
        for (int c = 2; c <= 4; ++c) {
            const bool match = !text.isEmpty() && AdvGrid->Cells(c, r).contains(text, Qt::CaseInsensitive);
            found = found || match;
            AdvGrid->GetCellProperties(c, r)->SetColor(match ? personalYellow : (odd ? info : face));
        }
    }
    if (!found && !text.isEmpty() && ReportNotFound)
        ShowInformation(QStringLiteral("Ничего не найдено"));
    return found;
}

void TxpqdmScheduleTeachersForm::AdvGridGetCellHint(QObject *, int ACol, int ARow, QString &HintStr)
{
    const QString text = AdvGrid->Cells(ACol, ARow);
    // The hint appears only for text that does not fit: in the group column, 120 wide, a text of
    // more than 112 pixels gets one. An empty hint shows nothing.
    HintStr = AdvGrid->fontMetrics().horizontalAdvance(text) > AdvGrid->ColWidths(ACol) - 8 ? text : QString();
}

// The order of the items is a contract with PrintButtonClick: week first, then one or two months,
// then the study periods. A week from 28 October to 3 November gives the week at 0, October at 1,
// November at 2 and periods from 3 on, with m_lastMonthIndex 2. The keys are of three kinds (week
// id, day number, period id), so a key alone does not tell what an item is.
void TxpqdmScheduleTeachersForm::FillExtractPeriods()
{
    cbVypiska->clear();
    m_lastMonthIndex = 0;
    const qint32 week = selectedKey(WeekEdit);
    if (WeekEdit->currentIndex() >= 0) {
        QString weekName;
        // The doubled percent signs pass through the formatting as single ones, leaving "%d.%m.%Y"
        // for the server; only the last placeholder takes the week.
        dataModule().GetStringFromSQL(weekName, xp::format(QStringLiteral("SELECT   concat(w.week_name, ' (',   "
                                                                  "date_format(w.wstart_date, '%%d.%%m.%%Y'), '-',   "
                                                                  "date_format(w.wend_date, '%%d.%%m.%%Y'), ')') as "
                                                                  "week_name from qdm_weeks w where w.week_id = %d"),
                                                   {week}));
        AddComboItem(cbVypiska, week, weekName);
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("select w.wstart_date, w.wend_date, \r\n"
                           "  concat(initcap(xp_fget_rus_month_flex(w.wstart_date, 1)), ' ', \r\n"
                           "         extract(year from w.wstart_date)::int) as M1Desc, \r\n"
                           "  concat(initcap(xp_fget_rus_month_flex(w.wend_date, 1)), ' ', \r\n"
                           "         extract(year from w.wend_date)::int) as M2Desc \r\n"
                           "from qdm_weeks w where w.week_id = %d"),
            {week}));
        if (!q->Eof()) {
            const QDate start = q->Fields()[0]->AsDateTime().date(), end = q->Fields()[1]->AsDateTime().date();
            // The month item is keyed by the day number of the week's first day, which
            // PrintButtonClick turns back into a date to find the month.
            AddComboItem(cbVypiska, qint64(xp::dateToDays(start)), q->Fields()[2]->AsString());
            m_lastMonthIndex = 1;
            // The year is compared too, and a missing end date adds no second month.
            if (end.isValid() && (end.month() != start.month() || end.year() != start.year())) {
                AddComboItem(cbVypiska, qint64(xp::dateToDays(end)), q->Fields()[3]->AsString());
                m_lastMonthIndex = 2;
            }
        }
        bool ok = false;
        const qint64 year = GetSelectedKeyStr(cxcbxSchoolYears).toLongLong(&ok);
        const std::unique_ptr<TqdmQuery> terms = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT t.trmid,t.title from terms t where year = %d order by trmid"), {ok ? year : 0}));
        for (terms->First(); !terms->Eof(); terms->Next())
            AddComboItem(cbVypiska, terms->Fields()[0]->AsLargeInt(), terms->Fields()[1]->AsString());
    }
    // Selects the last item, which is the last study period when the year has any and otherwise a
    // month. With an empty list this gives -1, no selection.
    cbVypiska->setCurrentIndex(cbVypiska->count() - 1);
    PrintButton->setEnabled(cbVypiska->count() > 0);
}

QString TxpqdmScheduleTeachersForm::PairsWord(int Total)
{
    const int last = Total % 10;
    // The range 5 to 20 is tested before the last digit decides, because 11 to 14 do not follow
    // it: 11 takes "учебных пар", while 21 takes "учебная пара" and 22 "учебные пары".
    if ((Total >= 5 && Total <= 20) || last == 0 || last >= 5)
        return QStringLiteral("учебных пар");
    if (last == 1)
        return QStringLiteral("учебная пара");
    return QStringLiteral("учебные пары");
}

QString TxpqdmScheduleTeachersForm::HoursWord(int Hours)
{
    const int last = Hours % 10;
    if (last == 0 || last >= 5)
        return QStringLiteral("часов");
    if (Hours == 1)
        return QStringLiteral("час");
    return QStringLiteral("часа");
}

void TxpqdmScheduleTeachersForm::PrintButtonClick()
{
    if (AdvGrid->RowCount() <= 1) {
        ShowInformation(QStringLiteral("В личном расписании преподавателя отсутствуют записи за выбранный период.\r\n"
                                       "Формирование выписки невозможно."));
        return;
    }
    if (TeacherEdit->currentIndex() < 0 || WeekEdit->currentIndex() < 0 || cbVypiska->currentIndex() < 0) {
        ShowWarning(QStringLiteral("Не выбраны параметры выписки (преподаватель / неделя / период)."));
        return;
    }
    const qint32 teacher = selectedKey(TeacherEdit), week = selectedKey(WeekEdit);
    if (teacher <= 0) {
        ShowWarning(QStringLiteral("Не удалось определить преподавателя."));
        return;
    }
    QVariant v;
    // A week may belong to several study periods; the one with the lowest trmid is taken. It
    // serves for week and month extracts, and a study period picked in the combo replaces it
    // below.
    dataModule().GetValueFromSQL(v, xp::format(QStringLiteral("SELECT trmid FROM term_weeks WHERE week_id=%d order by trmid;"),
                                       {week}));
    qint32 term = xp::varIsEmptyOrNull(v) ? 0 : v.toInt();

    const int item = cbVypiska->currentIndex();
    const qint64 key = GetSelectedKey(cbVypiska, 0);
    QDate d1, d2;
    // Tells the server function what the dates span: -1 a week, 1 to 12 the month of that number,
    // 0 a study period.
    int kind = -1;
    // Item 2 is a month only when the week touches two months. For a week inside one month
    // m_lastMonthIndex is 1, and item 2 is already the first study period.
    const bool month = item == 1 || (item == 2 && m_lastMonthIndex != 1);
    if (item == 0) {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("select wstart_date, wend_date from qdm_weeks where week_id = %d"), {week}));
        if (!q->Eof()) {
            d1 = q->Fields()[0]->AsDateTime().date();
            d2 = q->Fields()[1]->AsDateTime().date();
        }
    } else if (month) {
        if (key > 0) {
            // The stored day stands for its whole month: 28 October widens to 1 to 31 October,
            // with kind 10.
            const QDate day = xp::daysToDate(TDateTime(key));
            d1 = QDate(day.year(), day.month(), 1);
            d2 = QDate(day.year(), day.month(), day.daysInMonth());
            kind = day.month();
        }
    } else {
        kind = 0;
        if (key > 0) {
            term = qint32(key);
            const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
                xp::format(QStringLiteral("select term_begin, term_end from terms where trmid = %d"), {term}));
            if (!q->Eof()) {
                // The period's dates are parsed from text in exactly this pattern; another form
                // yields an invalid date and ends in the message below.
                d1 = QDate::fromString(q->Fields()[0]->AsString().trimmed(), QStringLiteral("dd.MM.yyyy"));
                d2 = QDate::fromString(q->Fields()[1]->AsString().trimmed(), QStringLiteral("dd.MM.yyyy"));
            }
        }
    }
    // One check for the three branches: a row not found, a key of 0 and an unreadable date all
    // leave d1 or d2 invalid.
    if (!d1.isValid() || !d2.isValid()) {
        ShowInformation(QStringLiteral("Не удалось определить период формирования выписки.\r\n"
                                       "Проверьте выбранные неделю и учебный год."));
        return;
    }
    if (term <= 0) {
        ShowInformation(QStringLiteral("Для выбранной недели не определён учебный период (семестр).\r\n"
                                       "Формирование выписки невозможно."));
        return;
    }
    const QString indep = chkIndependentPrep->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    try {
        // Leaves its results in tmp_teacher_load and tmp_vypiska_totals, which the steps below
        // read on the same connection. A failure is reported here, and no report is opened.
        dataModule().ExecuteSQL(xp::format(QStringLiteral("select xp_fill_report_vypiska(%d,%d,%d, %s,%s, %s);"),
                                   {teacher, term, kind, SqlDateLiteral(d1), SqlDateLiteral(d2), indep}));
    } catch (const Exception &e) {
        ShowWarning(QStringLiteral("Ошибка при формировании выписки: ") + e.message());
        return;
    }
    // Sunday goes when the shown week has no Sunday lesson; only this
    // connection's own table counts.
    QVariant own;
    // The name is in lower case because PostgreSQL folds unquoted names, so ScheduleTeachersT is
    // stored that way. Where the temporary table does not exist the test gives false, and the
    // DELETE that refers to it is skipped.
    dataModule().GetValueFromSQL(own, QStringLiteral("select to_regclass('pg_temp.scheduleteacherst') is not null"));
    if (!xp::varIsEmptyOrNull(own) && own.toBool())
        dataModule().ExecuteSQL(QStringLiteral("DELETE FROM tmp_teacher_load \r\nWHERE wd = 7 AND NOT EXISTS (SELECT day_of_week "
                                       "FROM ScheduleTeachersT WHERE day_of_week = 7); "));
    QVariant count;
    dataModule().GetValueFromSQL(count, QStringLiteral("SELECT count(*) FROM tmp_vypiska_totals;"));
    // An empty result ends here with a message, so that the report is not opened without totals.
    if (xp::varIsEmptyOrNull(count) || count.toInt() == 0) {
        ShowInformation(QStringLiteral("Данные для формирования выписки отсутствуют за выбранный период."));
        return;
    }
    const std::unique_ptr<TqdmQuery> totals = dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT * FROM tmp_vypiska_totals;"));
    if (totals->Eof()) {
        ShowInformation(QStringLiteral("Данные для формирования выписки отсутствуют."));
        return;
    }
    const int total = totals->FieldByName(QStringLiteral("total"))->AsInteger();
    const int hours = totals->FieldByName(QStringLiteral("hours"))->AsInteger();
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("total"), total);
    params.SetParam(QStringLiteral("total_hours"), hours);
    params.SetParam(QStringLiteral("plans"), totals->FieldByName(QStringLiteral("plans"))->AsString());
    params.SetParam(QStringLiteral("courses"), totals->FieldByName(QStringLiteral("courses"))->AsString());
    params.SetParam(QStringLiteral("groups"), totals->FieldByName(QStringLiteral("groups"))->AsString());
    // The word forms are worked out here from the same numbers, so the report can print number and
    // noun side by side.
    params.SetParam(QStringLiteral("pairs"), PairsWord(total));
    params.SetParam(QStringLiteral("hours"), HoursWord(hours));
    params.SetParam(QStringLiteral("teacher"), TeacherEdit->currentText());
    // The report receives the item's position in the combo, not the kind sent to the server
    // function.
    params.SetParam(QStringLiteral("mode"), item);
    params.SetParam(QStringLiteral("period"), cbVypiska->currentText());
    // The position stands for the paper size: 0 is A3, 1 is A4, in the order buildUi adds them.
    params.SetParam(QStringLiteral("format"), cbFormat->currentIndex());
    TxpMemParamManager second;
    xp::ShowReportWithParam(QStringLiteral("Выписка по преподавателям"), params, &second);
}
