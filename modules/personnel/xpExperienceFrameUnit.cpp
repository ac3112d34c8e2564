/*
 * Shows a person's length of service in several categories as years, months and days. The
 * arithmetic is done by the database on xp_teacher_stag_tmp, a temporary copy of the service rows
 * that belongs to the connection. Recalculate creates the copy if it is absent, works out each
 * row's period up to the chosen date, and fills the boxes from the totals. LoadFromPersonalFile
 * and SaveToPersonalFile move the date, the hand-entered allowance period and two of the totals
 * between the frame and the personal file.
 */
#include "xpExperienceFrameUnit.h"

#include "AdvGlowButton.h"
#include "DateFormat.h"
#include "Field.h"
#include "ModuleSql.h"
#include "cxRxDateEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEventGuard.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

TExperienceFrame::TExperienceFrame(QWidget *Owner) : QFrame(Owner)
{
    buildUi();
}

TExperienceFrame::~TExperienceFrame() = default;

void TExperienceFrame::buildUi()
{
    setObjectName(QStringLiteral("ExperienceFrame"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Creates a read-only result box. It starts at "0", so a save made before any calculation
    // finds a number in it.
    auto box = [](QWidget *Parent, const char *Name) {
        auto *e = new QLineEdit(Parent);
        e->setObjectName(QString::fromLatin1(Name));
        e->setReadOnly(true);
        e->setMaximumWidth(60);
        e->setText(QStringLiteral("0"));
        return e;
    };
    // One group: its label and the days, months and years boxes.
    auto group = [&](QWidget *Parent, const QString &Caption, QWidget *Days, QWidget *Months, QWidget *Years) {
        auto *g = new QGroupBox(Caption, Parent);
        auto *row = new QHBoxLayout(g);
        // Narrow margins: the four rows of groups fit the panel's height.
        row->setContentsMargins(4, 2, 4, 2);
        // The arguments come as days, months, years, but the boxes are laid out with the years
        // first.
        for (auto [w, unit] : {std::pair<QWidget *, const char *>{Years, "лет"}, {Months, "мес."}, {Days, "дн."}}) {
            row->addWidget(w);
            row->addWidget(new QLabel(QString::fromUtf8(unit), g));
        }
        row->addStretch(1);
        return g;
    };
    auto *top = new QHBoxLayout;
    MainDays = box(this, "MainDays");
    MainMonths = box(this, "MainMonths");
    MainYears = box(this, "MainYears");
    top->addWidget(group(this, QStringLiteral("Общий стаж"), MainDays, MainMonths, MainYears), 1);
    top->addWidget(new QLabel(QStringLiteral("По состоянию на"), this));
    eEndStagDate = new TcxRxDateEdit(this);
    eEndStagDate->setObjectName(QStringLiteral("eEndStagDate"));
    top->addWidget(eEndStagDate);
    bStagRefresh = new TAdvGlowButton(this);
    bStagRefresh->setObjectName(QStringLiteral("bStagRefresh"));
    bStagRefresh->setText(QStringLiteral("Обновить"));
    // Keeps Enter in a surrounding dialog from pressing this button.
    bStagRefresh->setAutoDefault(false);
    top->addWidget(bStagRefresh);
    BtnShowPanel = new QPushButton(this);
    BtnShowPanel->setObjectName(QStringLiteral("BtnShowPanel"));
    BtnShowPanel->setCheckable(true);
    // Checked with an up arrow is the look ShowPanelButtonClick gives an open panel.
    BtnShowPanel->setChecked(true);
    BtnShowPanel->setText(QStringLiteral("▲"));
    top->addWidget(BtnShowPanel);
    column->addLayout(top);

    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    auto *grid = new QGridLayout(Panel);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setSpacing(4);
    UnlDays = box(Panel, "UnlDays");
    UnlMonths = box(Panel, "UnlMonths");
    UnlYears = box(Panel, "UnlYears");
    // Unlike the result boxes, these three can be edited: the period is not calculated but loaded
    // from the personal file and saved back.
    auto spin = [this](const char *Name, int Max) {
        auto *s = new QSpinBox(Panel);
        s->setObjectName(QString::fromLatin1(Name));
        s->setRange(0, Max);
        return s;
    };
    // QSpinBox clamps to its range, so a stored value of 45 days would appear, and be saved again,
    // as 31.
    AddDays = spin("AddDays", 31);
    AddMonths = spin("AddMonths", 12);
    AddYears = spin("AddYears", 100);
    PedDays = box(Panel, "PedDays");
    PedMonths = box(Panel, "PedMonths");
    PedYears = box(Panel, "PedYears");
    InstDays = box(Panel, "InstDays");
    InstMonths = box(Panel, "InstMonths");
    InstYears = box(Panel, "InstYears");
    MoDays = box(Panel, "MoDays");
    MoMonths = box(Panel, "MoMonths");
    MoYears = box(Panel, "MoYears");
    ScDays = box(Panel, "ScDays");
    ScMonths = box(Panel, "ScMonths");
    ScYears = box(Panel, "ScYears");
    ScPedDays = box(Panel, "ScPedDays");
    ScPedMonths = box(Panel, "ScPedMonths");
    ScPedYears = box(Panel, "ScPedYears");
    grid->addWidget(group(Panel, QStringLiteral("Непрерывный стаж"), UnlDays, UnlMonths, UnlYears), 0, 0);
    grid->addWidget(
        group(Panel, QStringLiteral("Дающий право на надбавку за выслугу лет"), AddDays, AddMonths, AddYears), 0, 1);
    grid->addWidget(group(Panel, QStringLiteral("Педагогический стаж"), PedDays, PedMonths, PedYears), 1, 0);
    grid->addWidget(group(Panel, QStringLiteral("Стаж в данном учреждении"), InstDays, InstMonths, InstYears), 1, 1);
    grid->addWidget(group(Panel, QStringLiteral("Стаж в МО"), MoDays, MoMonths, MoYears), 2, 0);
    grid->addWidget(group(Panel, QStringLiteral("Научный стаж"), ScDays, ScMonths, ScYears), 2, 1);
    grid->addWidget(group(Panel, QStringLiteral("Научно-педагогический стаж"), ScPedDays, ScPedMonths, ScPedYears),
                    3, 0);
    // ShowPanelButtonClick restores this same height when it reopens the panel, so the two numbers
    // must change together.
    Panel->setFixedHeight(219);
    column->addWidget(Panel);

    connect(bStagRefresh, &QPushButton::clicked, this, [this] {
        xp::runGuarded(this, QStringLiteral("bStagRefreshClick"), QStringLiteral("main"), [this] { bStagRefreshClick(); });
    });
    connect(BtnShowPanel, &QPushButton::clicked, this, [this] {
        xp::runGuarded(this, QStringLiteral("ShowPanelButtonClick"), QStringLiteral("main"),
                       [this] { ShowPanelButtonClick(); });
    });
}

// PanelShown decides the state, and the button is then brought into line with it. setChecked does
// not emit clicked, so the handler is not entered again.
void TExperienceFrame::ShowPanelButtonClick()
{
    PanelShown = !PanelShown;
    Panel->setVisible(PanelShown);
    Panel->setFixedHeight(PanelShown ? 219 : 0);
    BtnShowPanel->setChecked(PanelShown);
    BtnShowPanel->setText(PanelShown ? QStringLiteral("▲") : QStringLiteral("▼"));
}

void TExperienceFrame::bStagRefreshClick()
{
    Recalculate();
}

// Replaces the temporary table with a fresh copy of one person's rows, discarding whatever the old
// one held. Changes made to the copy do not reach xp_teacher_stag by themselves. Position and
// division names come from their own tables when linked, with the typed text as a fallback. CREATE
// TABLE AS does not carry defaults over, so the key default is added afterwards; it uses the
// sequence of the real table, which keeps new keys distinct from stored ones.
void TExperienceFrame::BuildWorkTable(qint32 PersonKey)
{
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral(
            "DROP TABLE IF EXISTS xp_teacher_stag_tmp; "
            "CREATE TEMP TABLE xp_teacher_stag_tmp AS SELECT ts.xp_key, ts.name, ts.osnovanie, ts.isped, ts.ismo, "
            "ts.mid, ts.datebeginstag, ts.dateendstag, coalesce(p.name,post) as post, ts.oklad, "
            "coalesce(d.name,structpodr) as structpodr, ts.fire_reason, ts.linked_move, ts.sdid, ts.positionid, "
            "ts.idorder, ts.is_overlay, ts.ispedscience, ts.isscience, ts.isprofile, "
            "COALESCE(datebeginstag, dateendstag)::DATE fakebegin, dateendstag::DATE fakeend, NULL::DATE calc_begin, "
            "NULL::DATE calc_end, NULL::integer period_years, NULL::integer period_months, "
            "NULL::integer period_days "
            "FROM xp_teacher_stag ts LEFT JOIN positions p ON p.pid=ts.positionid "
            "LEFT JOIN vw_divisions d ON d.id=ts.sdid WHERE (mid = %d); "
            "ALTER TABLE xp_teacher_stag_tmp ALTER COLUMN xp_key SET DEFAULT nextval('xp_teacher_stag_xp_key_seq');"),
        {PersonKey}));
}

// to_regclass returns NULL for an unknown name instead of raising an error, and the pg_temp prefix
// limits the search to this session's temporary tables.
bool TExperienceFrame::WorkTableExists()
{
    return xp::sqlInt(QStringLiteral(
               "SELECT CASE WHEN to_regclass('pg_temp.xp_teacher_stag_tmp') IS NULL THEN 0 ELSE 1 END"))
           == 1;
}

// Recomputes all periods and totals as of the date in the edit. Example with the date 2015-06-15:
// a row from 2010-01-01 without an end is closed by the next start, 2012-03-01, giving 2 years and
// 2 months; the open row from 2012-03-01 is cut at the date, giving 3 years, 3 months and 14 days.
void TExperienceFrame::Recalculate()
{
    TxpDataModule &dm = dataModule();
    // An existing copy is reused with any changes made to its rows; Mid matters here just when the
    // table has to be built.
    if (!WorkTableExists())
        BuildWorkTable(Mid);
    // An empty or invalid date means today.
    const QDate asOf = eEndStagDate->Date().isValid() ? eEndStagDate->Date() : xp::today();
    const QString D = SqlDateLiteral(asOf);
    // The statements depend on their order. First each row gets a start and an end; a missing end
    // becomes the next later start, then the start of a same-day row with a higher key, then the
    // present time. Next both ends are cut at the chosen date, so a row starting after it shrinks
    // to nothing. AGE then splits the period into years, months and days, and rows named as a
    // dismissal or transfer are set to zero. The duplicate table is made last, so that it holds
    // the finished calc columns.
    dm.ExecuteSQL(xp::format(
        QStringLiteral(
            "UPDATE xp_teacher_stag_tmp SET fakebegin = COALESCE(datebeginstag, dateendstag); "
            "UPDATE xp_teacher_stag_tmp ts SET fakeend = COALESCE(ts.dateendstag, "
            "(SELECT MIN(ts2.fakebegin) FROM xp_teacher_stag_tmp ts2 WHERE ts2.fakebegin > ts.fakebegin), "
            "(SELECT MIN(ts3.fakebegin) FROM xp_teacher_stag_tmp ts3 WHERE ts3.fakebegin = ts.fakebegin "
            "AND ts3.xp_key > ts.xp_key), NOW()); "
            "UPDATE xp_teacher_stag_tmp SET calc_begin = CASE WHEN fakebegin < %0:s THEN fakebegin ELSE %0:s END, "
            "calc_end = CASE WHEN fakeend < %0:s THEN fakeend ELSE %0:s END; "
            "UPDATE xp_teacher_stag_tmp SET period_years = DATE_PART('year', AGE(calc_end, calc_begin)), "
            "period_months = DATE_PART('month', AGE(calc_end, calc_begin)), "
            "period_days = DATE_PART('day', AGE(calc_end, calc_begin)); "
            "UPDATE xp_teacher_stag_tmp SET period_years = 0, period_months = 0, period_days = 0 "
            "WHERE name ILIKE '%%увольнение%%' OR name ILIKE '%%перевод к новому месту службы%%'; "
            "DROP TABLE IF EXISTS xp_teacher_stag_tmp_dup; "
            "CREATE TEMP TABLE xp_teacher_stag_tmp_dup AS SELECT * FROM xp_teacher_stag_tmp;"),
        {D}));
    // Set when a period ends before it starts, or when one period begins or ends inside another.
    // The comparisons are strict, so a row does not clash with itself, and neither do neighbours
    // where one ends on 2012-03-01 and the next begins that day.
    HasErrors =
        xp::sqlInt(QStringLiteral(
            "SELECT COUNT(*) FROM (SELECT ts.xp_key FROM xp_teacher_stag_tmp ts WHERE ts.calc_begin > ts.calc_end "
            "UNION ALL SELECT t1.xp_key FROM xp_teacher_stag_tmp t1, xp_teacher_stag_tmp_dup t2 "
            "WHERE (t1.calc_begin > t2.calc_begin) AND (t1.calc_begin < t2.calc_end) "
            "UNION ALL SELECT t1.xp_key FROM xp_teacher_stag_tmp t1, xp_teacher_stag_tmp_dup t2 "
            "WHERE (t1.calc_end > t2.calc_begin) AND (t1.calc_end < t2.calc_end)) e"))
        > 0;
    // For each distinct start, measures the days since the latest end not after it and sums the
    // gaps of up to 30 days. An end on 2012-03-01 followed by a start on 2012-03-11 adds 10, while
    // a gap of 45 adds nothing. A first start with no earlier end yields NULL, which the WHERE
    // drops.
    const qint32 idle = xp::sqlInt(QStringLiteral(
        "SELECT COALESCE(SUM(idle), 0) FROM (SELECT b.calc_begin - (SELECT MAX(ts2.calc_end) FROM "
        "xp_teacher_stag_tmp_dup ts2 WHERE b.calc_begin >= ts2.calc_end) AS idle FROM (SELECT DISTINCT ts.calc_begin "
        "FROM xp_teacher_stag_tmp ts) b) i WHERE idle <= 30"));
    // Integer division throughout; category 6 adds the short breaks to the days.
    auto category = [](int Stag, const char *Where, const QString &Extra) {
        // Surplus days carry into months at 30 to a month, and months into years. Sums of 5 years,
        // 20 months and 70 days give 2 more months and 10 days left, then 22 months as 1 year and
        // 10 months: 6 years, 10 months, 10 days in total.
        const QString days = QStringLiteral("(COALESCE(SUM(period_days), 0)") + Extra + QStringLiteral(")");
        return xp::format(
            QStringLiteral("SELECT %0:d AS stag, COALESCE(SUM(period_years), 0) + (COALESCE(SUM(period_months), 0) + "
                           "%1:s / 30) / 12 AS years, (COALESCE(SUM(period_months), 0) + %1:s / 30) %% 12 AS months, "
                           "%1:s %% 30 AS days FROM xp_teacher_stag_tmp %2:s"),
            {Stag, days, QString::fromLatin1(Where)});
    };
    const QString extra = QStringLiteral(" + ") + QString::number(idle);
    // The first argument doubles as the index into the boxes array below, so numbers and array
    // order must change together. An aggregate without GROUP BY returns a row even when nothing
    // matches, so an empty category comes out as zeros. The flag columns mark a yes with -1.
    const QString totals = category(0, "", QString()) + QStringLiteral(" UNION ALL ")
                           + category(1, "WHERE isped = -1", QString()) + QStringLiteral(" UNION ALL ")
                           + category(2, "WHERE ismo = -1", QString()) + QStringLiteral(" UNION ALL ")
                           + category(3, "WHERE isscience = -1", QString()) + QStringLiteral(" UNION ALL ")
                           + category(4, "WHERE ispedscience = -1", QString()) + QStringLiteral(" UNION ALL ")
                           + category(5, "WHERE sdid IS NOT NULL", QString()) + QStringLiteral(" UNION ALL ")
                           + category(6, "", extra) + QStringLiteral(" ORDER BY stag");
    const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(totals);
    struct TBoxes
    {
        QLineEdit *Days, *Months, *Years;
        qint32 Offset;
    };
    // Listed in the order of the category numbers, 0 to 6. Offset is a number of years added to
    // the calculated ones; months and days have no such addition.
    const TBoxes boxes[] = {{MainDays, MainMonths, MainYears, AllExpYears},
                            {PedDays, PedMonths, PedYears, PedExpYears},
                            {MoDays, MoMonths, MoYears, 0},
                            {ScDays, ScMonths, ScYears, 0},
                            {ScPedDays, ScPedMonths, ScPedYears, SciencePedExpYears},
                            {InstDays, InstMonths, InstYears, 0},
                            {UnlDays, UnlMonths, UnlYears, AllExpYears}};
    for (const TBoxes &b : boxes)
        for (QLineEdit *e : {b.Days, b.Months, b.Years})
            e->setText(QStringLiteral("0"));
    for (q->First(); !q->Eof(); q->Next()) {
        const int stag = q->FieldByName(QStringLiteral("stag"))->AsInteger();
        // The number indexes the array directly, so anything outside it is skipped.
        if (stag < 0 || stag > 6)
            continue;
        const TBoxes &b = boxes[stag];
        b.Days->setText(q->FieldByName(QStringLiteral("days"))->AsString());
        b.Months->setText(q->FieldByName(QStringLiteral("months"))->AsString());
        // The offset becomes part of the displayed years, and SaveToPersonalFile reads the
        // displayed text, so the stored totals include it.
        b.Years->setText(QString::number(q->FieldByName(QStringLiteral("years"))->AsInteger() + b.Offset));
    }
}

// Sets the date and the allowance period from the personal file. The calculated boxes are not
// touched; they change on the next Recalculate.
void TExperienceFrame::LoadFromPersonalFile(qint32 PersonKey)
{
    // The inner SELECT yields NULL both when the person has no file and when its date is empty,
    // and COALESCE turns either case into today.
    const QVariant date = xp::sqlValue(
        xp::format(QStringLiteral("SELECT COALESCE((SELECT StagDate FROM xp_Personal_File WHERE mid = %0:d),%1:s)"),
                   {PersonKey, SqlDateLiteral(xp::today())}));
    eEndStagDate->setDate(xp::varIsEmptyOrNull(date) ? xp::today() : date.toDate());
    // MIN without GROUP BY gives one row even for a person without a file, so the spin boxes are
    // then reset to 0 and do not keep the previous person's values.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT COALESCE(MIN(vysldays), 0) AS d, COALESCE(MIN(vyslmonths), 0) AS m, "
                       "COALESCE(MIN(vyslyears), 0) AS y FROM xp_Personal_File WHERE mid = %0:d"),
        {PersonKey}));
    q->First();
    if (!q->Eof()) {
        AddDays->setValue(q->FieldByName(QStringLiteral("d"))->AsInteger());
        AddMonths->setValue(q->FieldByName(QStringLiteral("m"))->AsInteger());
        AddYears->setValue(q->FieldByName(QStringLiteral("y"))->AsInteger());
    }
}

// Stores the allowance period, the date, and the general and continuous totals; the other
// categories are not written. The totals are taken from the boxes as displayed, so Recalculate has
// to run first for them to match the date being saved.
void TExperienceFrame::SaveToPersonalFile(qint32 PersonKey)
{
    // Text that is not a whole number counts as 0, so each total passed to the statement is an
    // integer.
    auto number = [](const QString &Text) {
        bool ok = false;
        const int v = Text.trimmed().toInt(&ok);
        return ok ? v : 0;
    };
    const QDate asOf = eEndStagDate->Date().isValid() ? eEndStagDate->Date() : xp::today();
    // A plain UPDATE: for a person without a row in the personal file it changes nothing and
    // creates nothing.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("UPDATE xp_Personal_File SET vysldays = %1:d, vyslmonths = %2:d, vyslyears = %3:d, "
                       "StagDate = %4:s, TotalDays = %5:d, TotalMonths = %6:d, TotalYears = %7:d, ContDays = %8:d, "
                       "ContMonths = %9:d, ContYears = %10:d WHERE mid = %0:d"),
        {PersonKey, AddDays->value(), AddMonths->value(), AddYears->value(), SqlDateLiteral(asOf),
         number(MainDays->text()), number(MainMonths->text()), number(MainYears->text()), number(UnlDays->text()),
         number(UnlMonths->text()), number(UnlYears->text())}));
}
