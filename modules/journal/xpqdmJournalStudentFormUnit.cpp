// The grade book of a learner: the filter cascade year -> terms -> groups ->
// learners and disciplines, the summary and detail loads from the server's
// session tables, and the print of the stored report.
#include "xpqdmJournalStudentFormUnit.h"

#include "Clock.h"
#include "DateUtils.h"
#include "Field.h"
#include "Format.h"
#include "ModuleContract.h"
#include "PoTranslator.h"
#include "ProgramMessages.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// Section and right name passed to GetAccess in FormShow. The stored answer matters only in
// FillGroups, where the value "Нет" narrows the groups to those of the user's own departments or
// lessons.
const QString kModes = QStringLiteral("Режимы");
const QString kJournalAdmin = QStringLiteral("Классный журнал.Администратор");
const QString kNoData = QStringLiteral("Нет данных. Выберите фильтр и нажмите \"Обновить\".");
// Month end: the literal text of month start with this tail, in parentheses.
const QString kMonthEndTail = QStringLiteral("::DATE + INTERVAL '1 month' - INTERVAL '1 day')::DATE");

// The position is the month number less one: index 0 is January. The constructor fills ToMonthEdit
// in this order, and MonthStart and FormShow convert between index and month by adding or
// subtracting one, so the order must stay as it is.
const char *const kMonths[12] = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                 "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};

TxpDataModule &dm()
{
    return *xpDataModule();
}

// The variant stays null when GetValueFromSQL puts nothing into it. Callers that must tell "no
// value" from zero use this directly; sqlText and sqlKey fold null into an empty string or 0.
QVariant sqlValue(const QString &Sql)
{
    QVariant v;
    dm().GetValueFromSQL(v, Sql);
    return v;
}

QString sqlText(const QString &Sql)
{
    const QVariant v = sqlValue(Sql);
    return v.isNull() ? QString() : v.toString();
}

// Null becomes 0, which the callers read as "no key": they test for a result above zero before
// they select anything by it.
qint64 sqlKey(const QString &Sql)
{
    const QVariant v = sqlValue(Sql);
    return v.isNull() ? 0 : v.toLongLong();
}

// Refilling chooses nothing; only the selection made afterwards cascades.
void fillCombo(QComboBox *Combo, const QString &Sql, bool WithAll)
{
    const QSignalBlocker block(Combo);
    dm().FillComboFromSQL(Combo, Sql, WithAll, false);
}

// Empties the list without starting the cascade. An unblocked clear would fire currentIndexChanged
// and run the handlers against a half-built filter.
void clearCombo(QComboBox *Combo)
{
    const QSignalBlocker block(Combo);
    Combo->clear();
}

qint64 key(const QComboBox *Combo)
{
    return GetSelectedKey(Combo, 0);
}

QString num(qint64 Value)
{
    return QString::number(Value);
}

// Adds a column to the given band and returns it. The name is more than a label: the summary grid
// looks its day columns up by name. Values are held as strings unless another type is given, as
// for the lesson date.
TcxTreeListColumn *column(TxpTreeList *Grid, TcxTreeListBand *Band, const char *Name, const QString &Caption,
                          int Width, const char *ValueType = "String")
{
    TcxTreeListColumn *c = Grid->CreateColumn(Band);
    c->setName(QString::fromLatin1(Name));
    c->Caption()->setText(Caption);
    c->DataBinding()->setValueType(QString::fromLatin1(ValueType));
    c->setWidth(Width);
    return c;
}

qint64 nodeTag(const TcxTreeListNode *Node)
{
    return qint64(reinterpret_cast<qintptr>(Node->Data()));
}

// The number is stored in the pointer value itself, so the node points to nothing and there is
// nothing to free. The data must be read back through nodeTag and never dereferenced.
void setNodeTag(TcxTreeListNode *Node, qint64 Tag)
{
    Node->setData(reinterpret_cast<void *>(qintptr(Tag)));
}

// The whole day number of a date-time, as the grid keys its day columns.
qint64 dayNumber(const QDateTime &Value)
{
    return qint64(std::floor(xp::dateTimeToDays(Value)));
}

} // namespace

// Builds the widgets, then the bands, then the connections, and calls FinishCreate last, when
// everything the form's handlers touch exists. No filter is loaded here: StudentMid is set by the
// creator after the constructor returns, so the cascade waits for FormShow.
TxpqdmJournalStudentForm::TxpqdmJournalStudentForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpqdmJournalStudentForm"));
    setWindowTitle(QStringLiteral("Электронная зачетка"));
    auto *root = new QVBoxLayout(ClientArea());

    auto *filters = new QGridLayout;
    RadioButton1 = new QRadioButton(QStringLiteral("Уч. период"), ClientArea());
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    // Checked before the toggled handlers are connected, so the default term mode does not start
    // FillGroups during construction.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Месяц"), ClientArea());
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    YearEdit = new QComboBox(ClientArea());
    YearEdit->setObjectName(QStringLiteral("YearEdit"));
    TrimestrEdit = new QComboBox(ClientArea());
    TrimestrEdit->setObjectName(QStringLiteral("TrimestrEdit"));
    ToMonthEdit = new QComboBox(ClientArea());
    ToMonthEdit->setObjectName(QStringLiteral("ToMonthEdit"));
    for (const char *month : kMonths)
        ToMonthEdit->addItem(QString::fromUtf8(month));
    ToYearEdit = new QSpinBox(ClientArea());
    ToYearEdit->setObjectName(QStringLiteral("ToYearEdit"));
    ToYearEdit->setRange(1900, 2999);
    ClassNameEdit = new QComboBox(ClientArea());
    ClassNameEdit->setObjectName(QStringLiteral("ClassNameEdit"));
    StudentEdit = new QComboBox(ClientArea());
    StudentEdit->setObjectName(QStringLiteral("StudentEdit"));
    PredmetEdit = new QComboBox(ClientArea());
    PredmetEdit->setObjectName(QStringLiteral("PredmetEdit"));
    filters->addWidget(RadioButton1, 0, 0);
    filters->addWidget(YearEdit, 0, 1);
    filters->addWidget(TrimestrEdit, 0, 2);
    filters->addWidget(RadioButton2, 1, 0);
    filters->addWidget(ToMonthEdit, 1, 1);
    filters->addWidget(ToYearEdit, 1, 2);
    filters->addWidget(new QLabel(QStringLiteral("Группа"), ClientArea()), 2, 0);
    filters->addWidget(ClassNameEdit, 2, 1, 1, 2);
    filters->addWidget(new QLabel(QStringLiteral("Обучающийся"), ClientArea()), 3, 0);
    filters->addWidget(StudentEdit, 3, 1, 1, 2);
    filters->addWidget(new QLabel(QStringLiteral("Предмет"), ClientArea()), 4, 0);
    filters->addWidget(PredmetEdit, 4, 1, 1, 2);
    root->addLayout(filters);

    auto *buttons = new QHBoxLayout;
    NextButton = new QPushButton(QStringLiteral("Обновить"), ClientArea());
    NextButton->setObjectName(QStringLiteral("NextButton"));
    PrintButton = new QPushButton(QStringLiteral("Печать"), ClientArea());
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    CancelButton = new QPushButton(QStringLiteral("Закрыть"), ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setProperty("cancel", true);
    for (QPushButton *b : {NextButton, PrintButton, CancelButton}) {
        // In a QDialog push buttons are auto-default, and Enter pressed in a filter field would
        // otherwise click one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    root->addLayout(buttons);

    PageControl = new QTabWidget(ClientArea());
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Builds one tab and hands its label and tree back through the reference parameters, so
    // pnInfo, Grid and their counterparts on the second tab are valid only after these two calls.
    auto page = [this](const char *Name, const QString &Caption, QLabel *&Info, TxpTreeList *&Tree) {
        auto *p = new QWidget(PageControl);
        p->setObjectName(QString::fromLatin1(Name));
        auto *stack = new QStackedLayout(p);
        // Both widgets share the same area and may be visible together, so the layout does not
        // choose between them. The load methods do, by showing the tree and hiding the label, or
        // the reverse when the query is empty.
        stack->setStackingMode(QStackedLayout::StackAll);
        Info = new QLabel(kNoData, p);
        Info->setAlignment(Qt::AlignCenter);
        Tree = new TxpTreeList(p);
        Tree->OptionsView()->setBands(true);
        Tree->setVisible(false);
        stack->addWidget(Info);
        stack->addWidget(Tree);
        PageControl->addTab(p, Caption);
        return p;
    };
    Page1 = page("Page1", QStringLiteral("1 страница"), pnInfo, Grid);
    Page2 = page("Page2", QStringLiteral("2 страница"), pnInfo2, Grid2);
    pnInfo->setObjectName(QStringLiteral("pnInfo"));
    pnInfo2->setObjectName(QStringLiteral("pnInfo2"));
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid2->setObjectName(QStringLiteral("Grid2"));
    root->addWidget(PageControl, 1);

    // The order in which the bands are added is relied on later: index 1 is the band of day
    // columns that LoadSummary empties and FindOrAddDateColumn fills, index 2 is the band of final
    // grades that SetFinalBandVisible switches. A band inserted before them would shift both.
    TcxTreeListBand *names = Grid->Bands().Add();
    StudentColumn = column(Grid, names, "StudentColumn", QStringLiteral("Предмет"), 606);
    TcxTreeListBand *days = Grid->Bands().Add();
    days->setVisible(false);
    TcxTreeListBand *finals = Grid->Bands().Add();
    finals->setFixedKind(TcxTreeListBandFixedKind::tlbfRight);
    ExamColumn = column(Grid, finals, "ExamColumn", QStringLiteral("Экзамен"), 63);
    TrimestrColumn = column(Grid, finals, "TrimestrColumn", QStringLiteral("Триместр"), 69);
    YearColumn = column(Grid, finals, "YearColumn", QStringLiteral("Год"), 34);
    ItogColumn = column(Grid, finals, "ItogColumn", QStringLiteral("Итог"), 33);
    Grid->ApplyBands(0);

    TcxTreeListBand *lessons = Grid2->Bands().Add();
    IconColumn = column(Grid2, lessons, "IconColumn", QString(), 65);
    NameColumn = column(Grid2, lessons, "NameColumn", QStringLiteral("Занятие"), 337);
    // The one column with a date type; LoadDetail gives it a QDateTime at midnight, not text.
    DateColumn = column(Grid2, lessons, "DateColumn", QStringLiteral("Дата"), 100, "DateTime");
    GradeColumn = column(Grid2, lessons, "GradeColumn", QStringLiteral("Оценка"), 96);
    HomeWorkColumn = column(Grid2, lessons, "HomeWorkColumn", QStringLiteral("Домашнее задание"), 300);
    CommentColumn = column(Grid2, lessons, "CommentColumn", QStringLiteral("Комментарий преподавателя"), 335);
    Grid2->setDefaultRowHeight(36);
    Grid2->ApplyBands(0);

    Grid->setMouseTracking(true);
    // Without tracking, Qt sends move events only while a button is held, and the comment hint
    // would not follow the pointer. The events arrive at the viewport, not at the tree itself,
    // hence the filter is installed there.
    Grid->viewport()->setMouseTracking(true);
    Grid->viewport()->installEventFilter(this);

    // Switching the mode toggles both radio buttons, one off and one on. Acting only on the one
    // that goes on makes the groups refill once per switch.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool On) {
        if (On)
            Guard(QStringLiteral("RadioButton1Click"), [this] { FillGroups(); });
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool On) {
        if (On)
            Guard(QStringLiteral("RadioButton2Click"), [this] { FillGroups(); });
    });
    connect(YearEdit, &QComboBox::currentIndexChanged, this, [this] { FillTerms(); });
    connect(TrimestrEdit, &QComboBox::currentIndexChanged, this, [this] { TrimestrChanged(); });
    connect(ToMonthEdit, &QComboBox::currentIndexChanged, this, [this] { MonthChanged(); });
    connect(ToYearEdit, &QSpinBox::valueChanged, this, [this] { MonthChanged(); });
    // PredmetEdit has no handler of its own: choosing a discipline reloads nothing until the
    // refresh button, F5 or a double click, though FillGroups reads it the next time it runs.
    connect(ClassNameEdit, &QComboBox::currentIndexChanged, this, [this] { ClassNameChanged(); });
    // A print takes its rows and average from the last summary load, so another learner in the
    // combo makes that load stale, and PrintButtonClick then asks for a refresh.
    connect(StudentEdit, &QComboBox::currentIndexChanged, this, [this] { m_loaded = false; });
    connect(NextButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("NextButtonClick"), [this] { RefreshData(); }); });
    connect(PrintButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("PrintButtonClick"), [this] { PrintButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    Grid->setOnDblClick([this](QObject *) { Guard(QStringLiteral("GridDblClick"), [this] { GridDblClick(); }); });
    FinishCreate();
}

// Reads the term type that matches the period kind set in the options. FillTerms uses it to find
// the current term when no learner is given or the learner's group has no type of its own. It is 0
// when the options match no type.
void TxpqdmJournalStudentForm::FormCreate()
{
    TxpForm::FormCreate();
    // The comment hint is the grid's own tooltip: nothing application-wide.
    m_eduPeriodTypeId = qint32(sqlKey(QStringLiteral(
        "SELECT term_type_id FROM term_types WHERE UPPER(term_type_name) =  (SELECT UPPER(convert_from(value, "
        "'UTF8')) FROM options WHERE name = 'edu_period');")));
}

// Prepares everything the cascade reads and starts it last. The month and year must be set before
// FillYears because FillTerms looks up the term by MonthStart when no learner is given; the access
// right and the learner flag must be known because FillGroups and FillStudents restrict their
// lists by them.
void TxpqdmJournalStudentForm::FormShow()
{
    TxpForm::FormShow();
    UnitName = QStringLiteral("xpJournalStudentFormUnit");
    TrimestrColumn->Caption()->setText(PeriodName());
    const QDate today = xp::today();
    {
        // Blocked so that setting today's month and year does not run MonthChanged before the
        // access flags below are read.
        const QSignalBlocker a(ToMonthEdit);
        const QSignalBlocker b(ToYearEdit);
        ToMonthEdit->setCurrentIndex(today.month() - 1);
        ToYearEdit->setValue(today.year());
    }
    m_journalAdminAccess = GetAccess(kModes, kJournalAdmin);
    // True when the signed-in user has a row in students. Such a user sees only their own groups
    // and name, even if the form was opened for another person. Without a user the key is 0 and
    // the query is not sent.
    m_isLearnerUser = UserMid() > 0
                      && sqlKey(QStringLiteral("select count(*) from students where mid = ") + num(UserMid())) > 0;
    dm().ExecuteSQL(QStringLiteral("CALL xp_fill_teachergroup();"));
    FillYears();
}

// Returns 0 when there is no user information, so the callers can place the result in SQL without
// a null check.
qint32 TxpqdmJournalStudentForm::UserMid() const
{
    TxpUserInfo *u = xpApp().GetUserInfo();
    return u ? u->Mid : 0;
}

QString TxpqdmJournalStudentForm::PeriodName() const
{
    return xpApp().EduPeriod.isEmpty() ? QStringLiteral("Триместр") : xpApp().EduPeriod;
}

bool TxpqdmJournalStudentForm::TermMode() const
{
    return RadioButton1->isChecked();
}

// The first day of the month chosen in the filter. The combo index counts from zero: index 1 with
// the year 2024 gives 2024-02-01.
QDate TxpqdmJournalStudentForm::MonthStart() const
{
    return QDate(ToYearEdit->value(), ToMonthEdit->currentIndex() + 1, 1);
}

QString TxpqdmJournalStudentForm::MonthStartLiteral() const
{
    return SqlDateLiteral(MonthStart());
}

// An SQL expression, not a literal: the server adds a month and takes off a day, which handles
// month lengths and leap years. For February 2024 it gives 2024-02-29. The parenthesis opened here
// is closed inside kMonthEndTail.
QString TxpqdmJournalStudentForm::MonthEndLiteral() const
{
    return u'(' + MonthStartLiteral() + kMonthEndTail;
}

// Head of the cascade. The blank entry is added after the years and the selection is cleared with
// signals off, so that choosing the current year afterwards is a real change of index. If that
// year is not in the list, the first entry is taken.
void TxpqdmJournalStudentForm::FillYears()
{
    fillCombo(YearEdit, QStringLiteral("select xp_key, Name from school_year where main is null order by BegDate"),
              false);
    {
        const QSignalBlocker block(YearEdit);
        YearEdit->addItem(QString());
        YearEdit->setCurrentIndex(-1);
    }
    const qint64 current = sqlKey(QStringLiteral("select xp_fget_cur_school_year(now()) as F"));
    if (current > 0 && !SelectComboByKey(YearEdit, current) && YearEdit->count() > 0)
        YearEdit->setCurrentIndex(0);
    // Called explicitly as well, because when no current year was found the index has not changed
    // and the handler that fills the terms has not run.
    FillTerms();
}

// Refills the terms of the chosen year, then selects the one in progress. The refill is silent; it
// is the selection that fires TrimestrChanged and, in term mode, carries the cascade on to the
// groups.
void TxpqdmJournalStudentForm::FillTerms()
{
    if (YearEdit->count() == 0)
        return;
    const qint64 year = key(YearEdit);
    fillCombo(TrimestrEdit,
              QStringLiteral("select trmid, concat(title, ' (', term_begin, ' - ', term_end, ')') from terms where year = ")
                  + num(year) + QStringLiteral(" order by term_type_id, str_to_date(term_begin, '%d.%m.%Y')"),
              false);
    int term = 0;
    // For a given learner the term is looked up for today, using the term type of the group the
    // learner is in now, or the type from the options when that group has none. Without a learner
    // the first day of the month in the filter is used instead.
    if (StudentMid > 0) {
        const QVariant tt = sqlValue(QStringLiteral("select max(term_type_id) as p_tt from group_history where gid = "
                                                    "xp_fget_student_group_date(")
                                     + num(StudentMid) + QStringLiteral(", now()::DATE)"));
        term = FindTermForDate(xp::dateTimeToDays(xp::now()), int(year),
                               tt.isNull() ? m_eduPeriodTypeId : tt.toInt());
    } else {
        term = FindTermForDate(xp::dateTimeToDays(QDateTime(MonthStart(), QTime(0, 0))), int(year), m_eduPeriodTypeId);
    }
    // A term found by date may not be in the list of the chosen year; then the first one is taken,
    // so that the groups below still have a period. When no term is found the combo is left alone.
    if (term > 0 && !SelectComboByKey(TrimestrEdit, term) && TrimestrEdit->count() > 0)
        TrimestrEdit->setCurrentIndex(0);
}

// In month mode the term does not affect the lists, so nothing is refilled. In term mode the
// discipline goes back to its first entry before FillGroups runs, because that method reads the
// combo and a discipline of the former period would narrow the groups.
void TxpqdmJournalStudentForm::TrimestrChanged()
{
    if (!TermMode())
        return;
    PredmetEdit->setCurrentIndex(PredmetEdit->count() > 0 ? 0 : -1);
    FillGroups();
}

// The loaded flag is dropped even in term mode, since the month bounds are passed to the server
// fill in both modes. The lists are refilled only when the month is the active period.
void TxpqdmJournalStudentForm::MonthChanged()
{
    m_loaded = false;
    if (TermMode())
        return;
    PredmetEdit->setCurrentIndex(PredmetEdit->count() > 0 ? 0 : -1);
    FillGroups();
}

// Gathers the groups in a temporary table from two sources, regular membership or schedule first
// and the personal schedules second, and fills the combo from it. The period turns into SQL
// fragments at the start, so the queries below are shared by both modes. In term mode with no term
// chosen the group list stays as it is.
void TxpqdmJournalStudentForm::FillGroups()
{
    const qint64 term = key(TrimestrEdit);
    if ((TermMode() && term > 0) || !TermMode()) {
        QString weekFilter;
        QString periodStart;
        QString periodEnd;
        QString finalFilter;
        if (TermMode()) {
            // Must be set before a group is selected: ClassNameChanged, which runs on that
            // selection, uses this key to find the year of the group.
            m_schoolYearKey = key(YearEdit);
            // The fragment is appended straight after the join with term_weeks, so it extends the
            // ON condition and has to begin with "and". The month variant below follows the same
            // rule.
            weekFilter = QStringLiteral(" and tw.trmid = ") + num(term);
            const QVariant end = sqlValue(
                QStringLiteral("select cast(str_to_date(term_end, '%d.%m.%Y') as DATE) AS F from terms where trmid = ")
                + num(term));
            periodEnd = end.isNull() ? QStringLiteral("NULL") : SqlDateLiteral(end.toDate());
            // Keeps only groups whose term type in this year equals that of the chosen term, so a
            // group taught by semesters is not offered for a trimester. It is applied when the
            // combo is filled, to groups from both sources; month mode leaves it empty.
            finalFilter = QStringLiteral("and xp_fget_group_term_type(gid, ") + num(m_schoolYearKey)
                          + QStringLiteral(") = ")
                          + num(sqlKey(QStringLiteral("select term_type_id from terms where trmid = ") + num(term)));
        } else {
            periodStart = MonthStartLiteral();
            const QVariant end = sqlValue(QStringLiteral("select cast(") + periodStart
                                          + QStringLiteral("::DATE + interval '1 month' - interval '1 day' as DATE) AS F"));
            periodEnd = SqlDateLiteral(end.toDate());
            // In month mode the year combo is ignored: the school year is the one the first day of
            // the month belongs to.
            m_schoolYearKey = sqlKey(QStringLiteral("select xp_fget_cur_school_year(") + periodStart
                                     + QStringLiteral(") as F"));
            weekFilter = QStringLiteral(" and PeriodDateOk(w.wstart_date, w.wend_date, ") + periodStart
                         + QStringLiteral(", ") + periodEnd + u')';
        }
        const QString year = num(m_schoolYearKey);
        QString sql = QStringLiteral("drop table if exists tmp_JS_groups;\ncreate temporary table tmp_JS_groups AS\n");
        // For a learner the groups come from membership alone, with no check of schedule or
        // discipline. The signed-in learner takes precedence over the learner the form was opened
        // for.
        if (m_isLearnerUser || StudentMid > 0) {
            const qint64 person = m_isLearnerUser ? UserMid() : StudentMid;
            sql += QStringLiteral("select gu.gid, xp_fget_group_fullname(gu.gid, ") + year
                   + QStringLiteral(") as name, xp_fget_group_year(gu.gid, ") + year
                   + QStringLiteral(") as g_year\nfrom groupuser gu\nwhere gu.cid = -1 and gu.mid = ") + num(person)
                   + QStringLiteral("\ngroup by gu.gid, name");
        } else {
            sql += QStringLiteral("select g.gid, xp_fget_group_fullname(g.gid, ") + year
                   + QStringLiteral(") as name, xp_fget_group_year(g.gid, ") + year
                   + QStringLiteral(") as g_year\nfrom groupname g\n"
                                    "join qdm_schedule sh on sh.gid = g.gid\n"
                                    // A term week may run another variant than its week.
                                    "join qdm_weeks w on sh.sh_var_id = qdm_week_variant(w.week_id)\n"
                                    "join term_weeks tw on w.week_id = tw.week_id")
                   + weekFilter + QStringLiteral("\nleft join groupname og on og.gid = g.owner_gid\n");
            // Without the administrator right the user sees only groups attached to a department
            // whose mid is theirs, and groups whose schedule lists them among the teachers. The
            // other branch adds a condition that is always true, so that the next fragment can
            // begin with AND in either case.
            if (m_journalAdminAccess == QStringLiteral("Нет")) {
                const QString user = num(UserMid());
                sql += QStringLiteral("where (g.gid in (select dg.gid from departments_groups dg left join departments d "
                                      "on d.did = dg.did where d.mid = ")
                       + user + QStringLiteral(") or ") + user + QStringLiteral("=any(sh.teacher_mid))\n");
            } else {
                sql += QStringLiteral("where 1 = 1\n");
            }
            // The fragment carries an SQL line comment, so its closing line break is required:
            // without it the "group by" appended next would become part of the comment and drop
            // out of the query.
            if (PredmetEdit->currentIndex() >= 0)
                sql += QStringLiteral(" AND (g.cid = -1 or g.cid = ") + num(key(PredmetEdit))
                       + QStringLiteral(") -- the group itself or its subgroup of the discipline\n");
            else
                sql += QStringLiteral(" AND g.cid = -1\n");
            sql += QStringLiteral("group by g.gid, xp_fget_group_fullname(g.gid,") + year + u')';
        }
        dm().ExecuteSQL(sql + u';');

        // Second source: learners with lessons in a personal schedule variant. Each is mapped to
        // the group they belong to at the end of the period, so that group is offered even if it
        // has no lessons of its own then.
        QString ind = QStringLiteral(
            "drop table if exists tmp_ind_groups;\ncreate temporary table tmp_ind_groups AS\n"
            "select distinct xp_fget_student_group_date(sh.student_mid, ");
        ind += (periodEnd.isEmpty() ? QStringLiteral("NULL") : periodEnd)
               + QStringLiteral(") as gid\nfrom qdm_weeks w\n"
                                "join qdm_schedule_students sh on sh.sh_var_id = w.pers_sh_var_id\n"
                                "join term_weeks tw on w.week_id = tw.week_id\n"
                                "where (sh.day_of_week - 1) between coalesce(w.day_start,weekday(w.wstart_date)) and "
                                "coalesce(w.day_end,weekday(w.wend_date))\n");
        if (PredmetEdit->currentIndex() >= 0)
            ind += QStringLiteral("and sh.cid = ") + num(key(PredmetEdit)) + u'\n';
        // In month mode the date of each lesson is worked out from its week. The day of the week
        // counts from 1 in the schedule and from 0 in the week bounds: with day_of_week 3 and a
        // week starting on day 0 the offset is 3 - 1 - 0 = 2 days after wstart_date. Weeks that
        // cross a month boundary are thus split by lesson.
        if (TermMode())
            ind += QStringLiteral("and tw.trmid = ") + num(term);
        else
            ind += QStringLiteral("and w.wstart_date + ((sh.day_of_week - 1 - "
                                  "coalesce(w.day_start,weekday(w.wstart_date)))::CHAR(10) || ' day')::INTERVAL between ")
                   + periodStart + QStringLiteral(" and ") + periodEnd;
        dm().ExecuteSQL(ind + u';');
        // Groups already found by the first query are removed before the insert, otherwise they
        // would appear twice in the combo. Learners without a group on that date give a null gid
        // and are left out.
        dm().ExecuteSQL(QStringLiteral(
            "delete from tmp_ind_groups where exists(select 1 from tmp_JS_groups where tmp_JS_groups.gid = "
            "tmp_ind_groups.gid);\n"
            "insert into tmp_JS_groups(gid, name, g_year) select gid, xp_fget_group_name(gid, ")
                        + year + QStringLiteral("), xp_fget_group_year(gid, ") + year
                        + QStringLiteral(") from tmp_ind_groups where gid is not null;"));
        fillCombo(ClassNameEdit,
                  QStringLiteral("select gid, name from tmp_JS_groups \nwhere 1 = 1 ") + finalFilter
                      + QStringLiteral("\norder by g_year, name;"),
                  false);
        // The tables are needed only to fill the combo. The drops at the head of each query cover
        // a run that ended before reaching this line.
        dm().ExecuteSQL(QStringLiteral("drop table if exists tmp_JS_groups;\ndrop table if exists tmp_ind_groups;"));

        // For a given learner the current group is selected, not the first one. If the learner has
        // a group that is not in the list, no other is chosen in its place.
        if (StudentMid > 0) {
            const QVariant g = sqlValue(QStringLiteral("SELECT xp_fget_student_group_date(") + num(StudentMid)
                                        + QStringLiteral(", now()::DATE) AS F;"));
            if (g.isNull()) {
                if (ClassNameEdit->count() > 0)
                    ClassNameEdit->setCurrentIndex(0);
            } else {
                SelectComboByKey(ClassNameEdit, g.toLongLong());
            }
        } else if (ClassNameEdit->count() > 0) {
            ClassNameEdit->setCurrentIndex(0);
        }
    }
    // Runs even when no group was selected or the period is incomplete: FillStudents begins by
    // clearing its list, so learners of the former period do not remain on view.
    FillStudents();
}

// Reacts to a real selection only; index -1 means that the list is empty or being rebuilt. The
// disciplines depend on the group's curriculum, so they are refilled together with the learners.
void TxpqdmJournalStudentForm::ClassNameChanged()
{
    if (ClassNameEdit->currentIndex() < 0)
        return;
    m_groupYear = sqlText(QStringLiteral("SELECT xp_fget_group_year(gid, ") + num(m_schoolYearKey)
                          + QStringLiteral(") FROM groupname WHERE gid=") + num(key(ClassNameEdit)));
    FillStudents();
    FillDisciplines();
}

// Lists the learners who belong to the group within the period. The list is cleared first and
// stays empty unless a group and, in term mode, a term are chosen.
void TxpqdmJournalStudentForm::FillStudents()
{
    clearCombo(StudentEdit);
    const qint64 term = key(TrimestrEdit);
    if (ClassNameEdit->currentIndex() >= 0 && (!TermMode() || TrimestrEdit->currentIndex() >= 0)) {
        const QString group = num(key(ClassNameEdit));
        QString from;
        QString to;
        if (TermMode()) {
            from = QStringLiteral("(SELECT STR_TO_DATE(term_begin, '%d.%m.%Y') FROM terms WHERE trmid = ") + num(term)
                   + u')';
            to = QStringLiteral("(SELECT STR_TO_DATE(term_end, '%d.%m.%Y') FROM terms WHERE trmid = ") + num(term) + u')';
        } else {
            from = MonthStartLiteral();
            to = MonthEndLiteral();
        }
        // The server function fills groupuser_period, which the next query joins, so this call has
        // to come first.
        dm().ExecuteSQL(QStringLiteral("SELECT xp_fill_groupuser_period(") + from + QStringLiteral(", ") + to
                        + QStringLiteral(", ") + group + QStringLiteral(");"));
        QString sql = QStringLiteral("select distinct p.mid, CONCAT(p.LastName, ' ', p.FirstName, ' ', p.Patronymic) "
                                     "Student\nfrom people p\njoin groupuser_period gu on gu.mid = p.mid\n");
        // A signed-in learner gets only their own name. Otherwise the learner the form was opened
        // for is the only entry, and with neither the whole group is listed.
        if (m_isLearnerUser)
            sql += QStringLiteral("where p.mid = ") + num(UserMid()) + u'\n';
        else if (StudentMid > 0)
            sql += QStringLiteral("where p.mid = ") + num(StudentMid) + u'\n';
        sql += QStringLiteral("order by Student;");
        fillCombo(StudentEdit, sql, false);
        // The selection fires the handler that drops the loaded flag, so a refill of the learners
        // also calls for a new refresh before printing.
        if (StudentEdit->count() > 0)
            StudentEdit->setCurrentIndex(0);
    }
}

// Takes the disciplines from the curriculum of the group's qualification, for the study year the
// group is in. With a term chosen the list is narrowed to that term; in month mode it covers the
// whole year.
void TxpqdmJournalStudentForm::FillDisciplines()
{
    clearCombo(PredmetEdit);
    if (m_groupYear.isEmpty())
        m_groupYear = QStringLiteral("0");
    if (ClassNameEdit->currentIndex() < 0)
        return;
    const bool byTerm = TermMode() && TrimestrEdit->currentIndex() >= 0;
    QString sql = QStringLiteral(
        "SELECT crs.cid, concat_ws(' ', crs.course_index, crs.title)\n"
        "FROM groupname g\n"
        "join group_history gh on gh.gid = g.gid\n"
        "join educationyears ey on ey.\"number\" = gh.year\n"
        "join qualif_demands qd on qd.mpid = g.f_militaryprofession\n"
        "join curriculum clm on clm.q_demand_id = qd.q_demand_id\n"
        "join curriculum_detail cd on cd.idcurriculum = clm.idcurriculum\n"
        "join study_by_terms sbt on sbt.id_curr_detail = cd.id_curr_detail and sbt.cathedra is null and sbt.eyid = "
        "ey.eyid\n"
        "join termslist tl on tl.tlid = sbt.tlid and tl.eyid = sbt.eyid\n"
        "join courses crs on crs.cid = cd.cid\n");
    // This join and the condition on t.trmid below belong together: the condition names the alias
    // t, which exists only when the join has been added. Both depend on the same flag.
    if (byTerm)
        sql += QStringLiteral("join terms t on get_group_semester_number(g.gid, t.trmid) = tl.tlid\n");
    sql += QStringLiteral("WHERE g.gid = ") + num(key(ClassNameEdit));
    if (byTerm)
        sql += QStringLiteral(" and t.trmid = ") + num(key(TrimestrEdit));
    sql += QStringLiteral("\nORDER BY 2");
    // The list gets an "all" entry at the top, which is selected at once. RefreshData relies on
    // that place: index 0 means every discipline.
    fillCombo(PredmetEdit, sql, true);
    if (PredmetEdit->count() > 0)
        PredmetEdit->setCurrentIndex(0);
}

// The discipline decides the view: a position above 0 opens the lessons of that discipline on the
// second page, while "all" or an empty list opens the summary on the first.
void TxpqdmJournalStudentForm::RefreshData()
{
    if (PredmetEdit->currentIndex() > 0)
        LoadDetail();
    else
        LoadSummary();
}

// Returns true with key 0 in month mode, where the server functions receive the month bounds as
// well. It returns false only in term mode with no term chosen, after warning the user and moving
// the focus there; callers must then stop.
bool TxpqdmJournalStudentForm::TakeTermKey(qint64 &TermKey)
{
    TermKey = 0;
    if (!TermMode())
        return true;
    if (TrimestrEdit->currentIndex() < 0) {
        program_messages::Warning(QStringLiteral("Укажите ") + PeriodName().toLower() + u'.');
        TrimestrEdit->setFocus();
        return false;
    }
    TermKey = key(TrimestrEdit);
    return true;
}

// Final grades belong to a term, so the band is hidden when the view is by month.
void TxpqdmJournalStudentForm::SetFinalBandVisible()
{
    Grid->Bands().GetItem(2)->setVisible(TermMode());
    Grid->ApplyBands(0);
}

// The setting is a text of kind digits, each of which switches one column. For "57" the year and
// term columns are shown and the total and exam columns hidden. The digits are the same codes that
// LoadSummary finds in LessonID for final grades.
void TxpqdmJournalStudentForm::ShowFinalGradeColumns(qint64 TermKey)
{
    const QString kinds = sqlText(QStringLiteral("select term_grade_types from terms where trmid = ") + num(TermKey));
    YearColumn->setVisible(kinds.contains(u'5'));
    TrimestrColumn->setVisible(kinds.contains(u'7'));
    ItogColumn->setVisible(kinds.contains(u'8'));
    ExamColumn->setVisible(kinds.contains(u'9'));
}

// The row tag holds the discipline key, so all records of a discipline land in one row, which
// keeps the title of the first. A record without a key cannot be matched and gets a new row with
// tag 0; GridDblClick therefore does not look such a row up by key.
TcxTreeListNode *TxpqdmJournalStudentForm::FindOrAddDisciplineRow(const QVariant &Cid, const QString &Title)
{
    if (!Cid.isNull()) {
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNext())
            if (nodeTag(n) == Cid.toLongLong())
                return n;
    }
    TcxTreeListNode *n = Grid->Add();
    setNodeTag(n, Cid.isNull() ? 0 : Cid.toLongLong());
    n->setValue(StudentColumn->ItemIndex(), Title);
    return n;
}

// Each day has a pair of columns, a visible one for grades and a hidden one for comments. Day
// 45292 gives "c45292" and "cc45292"; GridMouseMove derives the second name from the first. As the
// summary query is sorted by date first, new days are added in calendar order.
TcxTreeListColumn *TxpqdmJournalStudentForm::FindOrAddDateColumn(qint64 Day, const QString &Caption,
                                                                 TcxTreeListColumn *&Comment)
{
    const QString name = QStringLiteral("c") + num(Day);
    TcxTreeListColumn *grade = Grid->ColumnByName(name);
    Comment = Grid->ColumnByName(QStringLiteral("cc") + num(Day));
    if (grade && Comment)
        return grade;
    TcxTreeListBand *days = Grid->Bands().GetItem(1);
    grade = Grid->CreateColumn(days);
    grade->setName(name);
    // A positive tag marks a day column for GridMouseMove. The comment column gets a negative one,
    // so it is not taken for a day.
    grade->setTag(Day);
    grade->Caption()->setText(Caption);
    grade->Caption()->setMultiline(true);
    grade->Position()->setLineCount(1);
    grade->DataBinding()->setValueType(QStringLiteral("String"));
    grade->setWidth(38);
    Comment = Grid->CreateColumn(days);
    Comment->setName(QStringLiteral("cc") + num(Day));
    Comment->setTag(-50);
    Comment->DataBinding()->setValueType(QStringLiteral("String"));
    Comment->setVisible(false);
    return grade;
}

// The server function fills journalstudent for one learner and period, and the rows are then
// spread over a grid of disciplines by days. The same table is read again by PrintButtonClick for
// the average grade, so only this load marks the data as ready to print.
void TxpqdmJournalStudentForm::LoadSummary()
{
    PageControl->setCurrentWidget(Page1);
    qint64 term = 0;
    if (!TakeTermKey(term))
        return;
    if (TermMode())
        ShowFinalGradeColumns(term);
    const qint64 student = key(StudentEdit);
    dm().ExecuteSQL(QStringLiteral("SELECT qdm_fill_journalstudent(") + num(term) + QStringLiteral(", ") + num(student)
                    + QStringLiteral(", ") + MonthStartLiteral() + QStringLiteral(", ") + MonthEndLiteral()
                    + QStringLiteral(");"));
    std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(
        QStringLiteral("SELECT * FROM journalstudent ORDER BY LessonFullDate, title, cid, LessonUnixDate, LessonID;"));
    // Handlers may run here and change the combos. The learner was read before this point and the
    // same value is stored in m_loadedStudent below, so the key kept for printing is that of the
    // rows shown.
    QApplication::processEvents();
    Grid->BeginUpdate();
    // The destructor ends the update on every way out of the method, including an exception from a
    // field access, so the grid is not left frozen.
    struct EndUpdate
    {
        TxpTreeList *G;
        ~EndUpdate() { G->EndUpdate(); }
    } endUpdate{Grid};
    Grid->Clear();
    // The day columns of the last load go with its rows.
    TcxTreeListBand *days = Grid->Bands().GetItem(1);
    // Removed from the end, with the count read anew on each pass, so no index moves under the
    // loop. Columns left over would be found by name and show days outside the new period.
    while (days->GetColumnCount() > 0)
        days->getColumn(days->GetColumnCount() - 1)->Delete();
    StudentColumn->Caption()->setMultiline(true);
    StudentColumn->Position()->setLineCount(1);
    q->First();
    const bool any = !q->Eof();
    Grid->setVisible(any);
    pnInfo->setVisible(!any);
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *row = FindOrAddDisciplineRow(q->FieldByName(QStringLiteral("cid"))->AsVariant(),
                                                      q->FieldByName(QStringLiteral("title"))->AsString());
        const QString grade = q->FieldByName(QStringLiteral("grade"))->AsString();
        // A positive sheid marks a lesson; anything else is a final grade whose kind is in
        // LessonID.
        if (q->FieldByName(QStringLiteral("sheid"))->AsInteger() > 0) {
            TcxTreeListColumn *comment = nullptr;
            TcxTreeListColumn *day = FindOrAddDateColumn(
                dayNumber(q->FieldByName(QStringLiteral("LessonFullDate"))->AsDateTime()),
                q->FieldByName(QStringLiteral("LessonDate"))->AsString(), comment);
            // Several lessons of a discipline on one day share a cell, so values are appended:
            // grades 5 and 4 read "5 4 ". The comments are joined in the same order, each closed
            // by a carriage return.
            row->setValue(day->ItemIndex(), row->getValue(day->ItemIndex()).toString() + grade + u' ');
            row->setValue(comment->ItemIndex(), row->getValue(comment->ItemIndex()).toString()
                                                    + q->FieldByName(QStringLiteral("GradeComment"))->AsString()
                                                    + u'\r');
        } else {
            // A kind outside these four has no column and is passed over.
            TcxTreeListColumn *target = nullptr;
            switch (q->FieldByName(QStringLiteral("LessonID"))->AsInteger()) {
            case 5: target = YearColumn; break;
            case 7: target = TrimestrColumn; break;
            case 8: target = ItogColumn; break;
            case 9: target = ExamColumn; break;
            default: break;
            }
            if (target)
                row->setValue(target->ItemIndex(), grade);
        }
    }
    SetFinalBandVisible();
    m_loaded = true;
    m_loadedStudent = student;
    Grid->FullExpand();
}

// Shows each lesson of one discipline on its own row, with homework and comments. Unlike the
// summary it needs a learner to be chosen and warns if there is none. It leaves m_loaded
// untouched, since the print is based on the summary.
void TxpqdmJournalStudentForm::LoadDetail()
{
    PageControl->setCurrentWidget(Page2);
    qint64 term = 0;
    if (!TakeTermKey(term))
        return;
    if (StudentEdit->currentIndex() < 0) {
        program_messages::Warning(QStringLiteral("Укажите ") + ApplyVocabulary(QStringLiteral("обучающегося")) + u'.');
        StudentEdit->setFocus();
        return;
    }
    dm().ExecuteSQL(QStringLiteral("SELECT qdm_fill_journalstudent_detail(") + num(term) + QStringLiteral(", ")
                    + num(key(StudentEdit)) + QStringLiteral(", ") + num(key(PredmetEdit)) + QStringLiteral(", ")
                    + MonthStartLiteral() + QStringLiteral(", ") + MonthEndLiteral() + QStringLiteral(");"));
    // Final grades have instance -1 and are sorted by 1000 against 0 for the rest, so they come
    // after all lessons whatever their date.
    std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(
        QStringLiteral("SELECT *\nFROM journalstudent_detail\nORDER BY CASE WHEN instance = -1 THEN 1000 ELSE 0 END, "
                       "LessonFullDate, LessonUnixDate, LessonID;"));
    QApplication::processEvents();
    Grid2->BeginUpdate();
    struct EndUpdate
    {
        TxpTreeList *G;
        ~EndUpdate() { G->EndUpdate(); }
    } endUpdate{Grid2};
    Grid2->Clear();
    q->First();
    const bool any = !q->Eof();
    Grid2->setVisible(any);
    pnInfo2->setVisible(!any);
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *row = Grid2->Add();
        if (q->FieldByName(QStringLiteral("instance"))->AsInteger() >= 0) {
            setNodeTag(row, 0);
            row->setValue(NameColumn->ItemIndex(), q->FieldByName(QStringLiteral("otitle"))->AsString());
            const QVariant when = q->FieldByName(QStringLiteral("LessonFullDate"))->AsVariant();
            // Only the date is kept, set to midnight. A lesson without a date leaves the cell
            // empty.
            if (!when.isNull())
                row->setValue(DateColumn->ItemIndex(), QDateTime(when.toDateTime().date(), QTime(0, 0)));
        } else {
            // The tag tells final rows (1) from lesson rows (0). A final has no lesson title, so
            // its name is made from the kind code, the same codes as in LoadSummary.
            setNodeTag(row, 1);
            QString caption;
            switch (q->FieldByName(QStringLiteral("LessonID"))->AsInteger()) {
            case 5: caption = QStringLiteral("Год"); break;
            case 7: caption = PeriodName(); break;
            case 8: caption = QStringLiteral("Итог"); break;
            case 9: caption = QStringLiteral("Экзамен"); break;
            default: break;
            }
            row->setValue(NameColumn->ItemIndex(), caption);
        }
        row->setValue(GradeColumn->ItemIndex(), q->FieldByName(QStringLiteral("grade"))->AsString());
        row->setValue(CommentColumn->ItemIndex(), q->FieldByName(QStringLiteral("GradeComment"))->AsString());
        row->setValue(HomeWorkColumn->ItemIndex(), q->FieldByName(QStringLiteral("HomeWorkText"))->AsString());
    }
    SetFinalBandVisible();
    Grid2->FullExpand();
}

// Opens the details of the double-clicked discipline by selecting it in the filter and refreshing.
// Only a click in the discipline name column counts.
void TxpqdmJournalStudentForm::GridDblClick()
{
    TcxTreeListNode *row = Grid->GetFocusedNode();
    if (!row || Grid->GetFocusedColumn() != StudentColumn)
        return;
    const QString title = row->getValue(StudentColumn->ItemIndex()).toString();
    // The list shows the discipline with its index: when no entry has the
    // row's text, the entry of the row's discipline key is taken.
    int index = PredmetEdit->findText(title);
    if (index < 0 && nodeTag(row) > 0) {
        // Starts at 1 to pass over the "all" entry, and the test of index in the condition stops
        // the loop at the first match.
        for (int i = 1; i < PredmetEdit->count() && index < 0; ++i)
            if (ItemKey(PredmetEdit, i) == nodeTag(row))
                index = i;
    }
    if (index >= 0)
        PredmetEdit->setCurrentIndex(index);
    RefreshData();
}

// Puts the teacher's comments into the grid's tooltip. It is cleared first, so leaving the rows
// does not keep the former text.
void TxpqdmJournalStudentForm::GridMouseMove(int X, int Y)
{
    Grid->setToolTip(QString());
    TcxTreeListNode *row = Grid->GetNodeAt(X, Y);
    TcxTreeListColumn *focused = Grid->GetFocusedColumn();
    if (!row || !focused || focused->Tag() <= 0)
        return;
    // Turns a day column name into that of its hidden partner: "c45292" becomes "cc45292". This
    // works because the name holds a single letter c followed by digits.
    TcxTreeListColumn *comment = Grid->ColumnByName(QString(focused->Name()).replace(u'c', QStringLiteral("cc")));
    if (comment)
        Grid->setToolTip(row->getValue(comment->ItemIndex()).toString().trimmed());
}

// Only watches the movement and passes every event on to the base class, so the grid's own mouse
// handling is unaffected. The coordinates are those of the viewport.
bool TxpqdmJournalStudentForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == Grid->viewport() && Event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent *>(Event)->position().toPoint();
        GridMouseMove(at.x(), at.y());
    }
    return TxpForm::eventFilter(Watched, Event);
}

// Has the server fill the report's data, then passes the header values as parameters and shows the
// stored report. A summary must be loaded first, because the average below is computed from the
// rows it left in journalstudent.
void TxpqdmJournalStudentForm::PrintButtonClick()
{
    if (!m_loaded) {
        program_messages::Warning(QStringLiteral("Сначала нажмите кнопку \"Обновить\"!"));
        return;
    }
    const bool photo = program_messages::ConfirmYesNo(QStringLiteral("Печатать с фото?"));
    // The learner the summary showed; the opener's key only when none was chosen.
    const qint64 learner = m_loadedStudent > 0 ? m_loadedStudent : StudentMid;
    dm().ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_report_gradebook(%d, %d, %s)"),
                               {learner, key(TrimestrEdit), photo ? QStringLiteral("True") : QStringLiteral("False")}));
    TxpMemParamManager params;
    TxpMemParamManager texts;
    TxpUserInfo *user = xpApp().GetUserInfo();
    params.SetParam(QStringLiteral("UserName"), user ? user->FullName : QString());
    // The period as printed: the text of the chosen term, or the month in words, for example "за
    // март 2024 г.".
    if (TermMode())
        params.SetParam(QStringLiteral("MyPeriod"), TrimestrEdit->currentText());
    else
        params.SetParam(QStringLiteral("MyPeriod"), QStringLiteral("за ") + ToMonthEdit->currentText() + u' '
                                                        + num(ToYearEdit->value()) + QStringLiteral(" г."));
    // The pictures go by the names the report layer resolves them by.
    params.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    params.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    params.SetParam(QStringLiteral("Class"), ClassNameEdit->currentText());
    params.SetParam(QStringLiteral("TermPeriod"), PeriodName());
    // Takes lesson grades only: finals have no positive sheid and are kept out of the average. The
    // result is rounded to two decimals, and with no grades it is 0 and not empty.
    params.SetParam(QStringLiteral("AVGBall"),
                    sqlText(QStringLiteral("select coalesce((select ROUND(xp_avg_grade(string_agg(xp_fget_grades_only("
                                           "grade), ''))::NUMERIC, 2) AS AVGgrade from journalstudent where sheid > "
                                           "0), 0);"))
                        + QStringLiteral("\r\n"));
    params.SetParam(QStringLiteral("ClassTeacher"),
                    sqlText(QStringLiteral("select coalesce(cast(CONCAT(trim(t.LastName), ' ', trim(t.FirstName), ' ', "
                                           "trim(t.Patronymic)) as char(255)), '') as F from groupname g left join "
                                           "people t on t.mid = g.class_teacher where g.gid = ")
                            + num(key(ClassNameEdit)))
                            // char(255) comes back padded with blanks
                            .trimmed()
                        + QStringLiteral("\r\n"));
    xp::ShowReportWithParam(QStringLiteral("Электронная зачетка"), params, &texts, 0);
}

// Refreshes on a plain F5. With Shift, Ctrl or Alt nothing is done; other modifiers, such as the
// keypad flag, do not prevent it.
void TxpqdmJournalStudentForm::FormKeyDown(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_F5
        && (Event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
        Guard(QStringLiteral("FormKeyDown"), [this] { RefreshData(); });
        Event->accept();
    }
}

// Each F5 ends here, with or without modifiers, and does not reach the base class; all other keys
// do.
void TxpqdmJournalStudentForm::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_F5) {
        FormKeyDown(Event);
        return;
    }
    TxpForm::keyPressEvent(Event);
}

// Registers the form under its class name with a function that creates it on request. The learner
// is stored after construction and is read only when the lists are filled on show. A request
// without a person leaves StudentMid as constructed.
void registerJournalStudentForm(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        auto *form = new TxpqdmJournalStudentForm(Request.Owner);
        // The learner whose grade book opens (a staff file gives its person).
        if (Request.PersonId > 0)
            form->StudentMid = Request.PersonId;
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TxpqdmJournalStudentForm"), entry);
}
