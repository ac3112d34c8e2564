/*
 * Lists the science orders of a period, filtered by division and by five signs of their papers,
 * and prints them as a journal or as a check of the plan. BuildJournalFilterSQL turns the edits
 * into a select of order ids; GetSQL wraps it for the list and fillJournalTable for the prints, so
 * they choose orders by the same conditions. Each print checks the dates, fills the temporary
 * table and then runs its report, in that order. The edits are read at the time of the call, so a
 * print may follow a newer filter than the list on screen.
 */
#include "ScienceJournalLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "Format.h"
#include "ModuleContract.h"
#include "SqlText.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "report_frames/xpReportVariablesUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

#include <memory>

namespace {

const QString journalSection = QStringLiteral("Журнал планирования, учета и контроля научной работы");

QString oneLine(QString Text)
{
    // The pair is replaced first: "A\r\nB" becomes "A B" with one space, while replacing the
    // single characters first would leave two.
    Text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    Text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    Text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return Text;
}

// The columns the grid and both prints share.
const char *const journalPeople = "COALESCE(xp_get_order_target(o.idorder), 'Общеакадемический')";
// Like its neighbours, this fragment counts on the alias o for orders in the query around it. The
// subselect gathers the performers into one value, so they add no rows, and an order without
// people gets NULL.
const char *const journalGang =
    "(SELECT string_agg(xp_f_get_mid_fio(op.mid, 1), ', ') FROM order_people op WHERE op.idorder = o.idorder)";
// The ELSE also takes a NULL order_state, so an order with no state shows as closed.
const char *const journalStatus = "CASE WHEN o.order_state THEN 'Действующий' ELSE 'Закрыт' END";

} // namespace

TScienceJournalLookForm::TScienceJournalLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    // The edits and buttons have to exist before FinishLookCreate, since FormCreate, SetAccess and
    // GetSQL use them without a null check.
    buildUi();
    FinishLookCreate();
}

TScienceJournalLookForm::~TScienceJournalLookForm() = default;

void TScienceJournalLookForm::buildUi()
{
    using namespace xp::record_form;
    setObjectName(QStringLiteral("ScienceJournalLookForm"));
    UnitName = QStringLiteral("ScienceJournalLookFormUnit");
    setWindowTitle(QStringLiteral("Журнал планирования, учета и контроля научной работы"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("FilterPanel"));
    auto *grid = new QGridLayout(top);
    grid->setContentsMargins(8, 4, 8, 4);
    fDateFrom = new TcxDateEdit(top);
    fDateFrom->setObjectName(QStringLiteral("fDateFrom"));
    fDateTo = new TcxDateEdit(top);
    fDateTo->setObjectName(QStringLiteral("fDateTo"));
    auto *dates = new QHBoxLayout;
    for (TcxDateEdit *d : {fDateFrom, fDateTo})
        d->setFixedWidth(110);
    dates->addWidget(fDateFrom);
    dates->addWidget(Label(top, "lblTo", QStringLiteral("по")));
    dates->addWidget(fDateTo);
    dates->addStretch(1);
    grid->addWidget(Label(top, "lblFrom", QStringLiteral("Период с")), 0, 0);
    grid->addLayout(dates, 0, 1);
    beStruct = new TqdmButtonEdit(top);
    beStruct->setObjectName(QStringLiteral("beStruct"));
    beStruct->setBtnVisible(true);
    beStruct->setReadOnly(true);
    beStruct->setMinimumWidth(360);
    grid->addWidget(Label(top, "lblStruct", QStringLiteral("Структурное подразделение\r\n(головной исполнитель)")), 1, 0);
    grid->addWidget(beStruct, 1, 1);
    auto *filters = new QHBoxLayout;
    // Builds one captioned choice and stores it in the member passed by reference. The row order
    // is a contract with BuildJournalFilterSQL, which gets the bare index: 0 for present, 1 for
    // absent, 2 for no filter. Sent changes just the wording of row 0. All five boxes start at 2
    // and so filter nothing.
    auto filter = [&](QComboBox *&Box, const char *Name, const QString &Caption, bool Sent) {
        auto *column = new QVBoxLayout;
        column->addWidget(Label(top, "", Caption));
        Box = FixedListCombo(top, Name);
        Box->addItems({Sent ? QStringLiteral("да") : QStringLiteral("есть"), QStringLiteral("нет"), QStringLiteral("без учета")});
        Box->setCurrentIndex(2);
        Box->setMinimumWidth(110);
        column->addWidget(Box);
        column->addStretch(1);
        filters->addLayout(column);
    };
    filter(fltTTZ, "fltTTZ", QStringLiteral("ТТЗ"), false);
    filter(fltProgram, "fltProgram", QStringLiteral("Рабочая \r\nпрограмма"), false);
    filter(fltAct, "fltAct", QStringLiteral("Акт приемки"), false);
    filter(fltAct2, "fltAct2", QStringLiteral("Акт реализации"), false);
    filter(fltDocs, "fltDocs", QStringLiteral("Документация \r\nотправлена"), true);
    RefreshButton = new TAdvGlowButton(top);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setCaption(QStringLiteral("Обновить"));
    RefreshButton->setAutoDefault(false);
    filters->addWidget(RefreshButton, 0, Qt::AlignBottom);
    filters->addStretch(1);
    grid->addLayout(filters, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    PrintButton = AddCommandButton("PrintButton", QStringLiteral("Печать журнала"), [this] { PrintButtonClick(); });
    RuleButton = AddCommandButton("RuleButton", QStringLiteral("Правила ведения"), [this] { RuleButtonClick(); });
    ControlPrint = AddCommandButton("ControlPrint", QStringLiteral("Контроль выполнения плана"), [this] { ControlPrintClick(); });
    connect(RefreshButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    beStruct->setOnButtonClick([this](QObject *) {
        Guard(QStringLiteral("beStructPropertiesButtonClick"), [this] { beStructPropertiesButtonClick(); });
    });
}

void TScienceJournalLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    SetTableName(QStringLiteral("orders"));
    SetKeyField(QStringLiteral("idorder"));
    AccessGroup = QStringLiteral("Справочники");
    AccessObject = QStringLiteral("Научная работа");
    SetParamText(QStringLiteral("S"));
    HiddenButtons |= 8;
    const QDate today = xp::today();
    fDateFrom->setDate(today.addMonths(-1));
    fDateTo->setDate(today);
    // Key 0 stands for no division filter, and the edit then shows GOUName. The queries go by the
    // key, not by this text.
    DivisionKey = 0;
    beStruct->setText(xpApp().GOUName);
}

void TScienceJournalLookForm::SetAccess()
{
    TxpLookForm::SetAccess();
    // A form the first pass leaves writable is checked again under a second access object. A form
    // already read-only skips that pass, which therefore cannot lift the restriction.
    if (!ReadOnly) {
        AccessObject = QStringLiteral("Научные работы");
        AccessGroup = QStringLiteral("Режимы");
        TxpLookForm::SetAccess();
    }
    const auto is = [](const QString &Level, const char16_t *Value) {
        return Level.compare(QString::fromUtf16(Value), Qt::CaseInsensitive) == 0;
    };
    // The two levels close the form at different words: the journal's own section does it at
    // "Чтение", the science works at "Нет". The comparison ignores case but takes the whole word.
    if (is(AccessObjecLocal(QStringLiteral("Режимы"), journalSection), u"Чтение")
        || is(AccessObjecLocal(QStringLiteral("Режимы"), QStringLiteral("Научные работы")), u"Нет")) {
        // Comes after the base passes, so these settings have the last word in this method.
        // Printing and the rules are switched off along with editing; the refresh button is not
        // touched.
        ReadOnly = true;
        for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton, CloneButton, PrintButton, ControlPrint, RuleButton})
            b->setEnabled(false);
    }
}

QString TScienceJournalLookForm::BuildJournalFilterSQL() const
{
    // GetSQL does not call datesValid itself, so an invalid date is read as today instead of
    // spoiling the statement.
    const QDate from = fDateFrom->Date().isValid() ? fDateFrom->Date() : xp::today();
    const QDate to = fDateTo->Date().isValid() ? fDateTo->Date() : xp::today();
    // Each CASE gets a filter's index as a literal: with fltTTZ at 1 it reads CASE 1 ... WHEN 1
    // THEN NOT COALESCE(hastz, false), which also accepts orders whose hastz is NULL. Index 2, and
    // -1 for an empty choice, fall to ELSE true. For the acts, NULLIF makes an empty text count as
    // missing, just as NULL does. The join to order_people repeats an order for each of its
    // people, and GROUP BY folds the repeats: three performers, one row. No semicolon closes the
    // text, as callers put it inside FROM.
    return xp::format(
        QStringLiteral("SELECT o.idOrder FROM orders o \r\n"
                       "LEFT JOIN order_people op ON op.idorder = o.idorder \r\n"
                       "LEFT JOIN people pp ON pp.mid = op.mid \r\n"
                       "WHERE o.doc_type='S' \r\n"
                       "AND o.orderdate BETWEEN %0:s AND %1:s \r\n"
                       "AND (%2:d = 0 OR o.idorder IN (SELECT f_order FROM l_order_division where f_sdid = %2:d)) \r\n"
                       "AND CASE %3:d WHEN 0 THEN hastz WHEN 1 THEN NOT COALESCE(hastz, false) ELSE true END \r\n"
                       "AND CASE %4:d WHEN 0 THEN hasprogram WHEN 1 THEN NOT COALESCE(hasprogram, false) ELSE true END \r\n"
                       "AND CASE %5:d WHEN 0 THEN accept_act <> ''  WHEN 1 THEN NULLIF(accept_act, '') IS NULL ELSE true END \r\n"
                       "AND CASE %6:d WHEN 0 THEN release_act <> ''  WHEN 1 THEN NULLIF(release_act, '') IS NULL ELSE true END \r\n"
                       "AND CASE %7:d WHEN 0 THEN doc_sent IS NOT NULL WHEN 1 THEN doc_sent IS NULL ELSE true END \r\n"
                       "GROUP BY o.idOrder"),
        {SqlDateLiteral(from), SqlDateLiteral(to), DivisionKey, fltTTZ->currentIndex(), fltProgram->currentIndex(),
         fltAct->currentIndex(), fltAct2->currentIndex(), fltDocs->currentIndex()});
}

// Gives the three kinds of division one key space. Bit 2^28 marks struct divisions and 2^29
// cathedras, while faculties keep their bare id: number 7 of each kind becomes 268435463,
// 536870919 and 7. Without the bits the three would share a key. The column names come from the
// first select, so the other two must keep its column order.
QString TScienceJournalLookForm::DivisionQuery()
{
    return QStringLiteral("SELECT sd.sdid | 268435456 AS id, sd.shortname, sd.divisionname AS name, "
                          "COALESCE(l.levelname, 'Подразделение') AS type_name \r\n"
                          "  FROM struct_divisions sd LEFT JOIN struct_divisions_levels l ON l.sdlid = sd.sdlid \r\n"
                          "UNION ALL \r\n"
                          "SELECT c.idcathedra | 536870912, c.\"ShortName\", c.cathedra, 'Кафедра' FROM cathedras c \r\n"
                          "UNION ALL \r\n"
                          "SELECT f.idfaculty, f.\"ShortName\", f.faculty, 'Факультет' FROM faculty f");
}

// Joins the chosen ids back to orders for the display columns. idorder stays under its own name
// because FormCreate sets it as the key field. The left join to order_types keeps orders with no
// type.
void TScienceJournalLookForm::GetSQL(QString &SQL)
{
    SQL = QStringLiteral("SELECT o.idorder, ot.order_type AS \"Вид работы\", o.okr_code AS \"Шифр работы\", o.ordernum AS \"Номер\", \r\n"
                         "       o.orderdate AS \"Дата утверждения\", o.nir_name AS \"Название работы\", \r\n"
                         "       ")
          + QString::fromUtf8(journalPeople) + QStringLiteral(" AS \"Подразделения\", \r\n"
                                                              "       xp_f_get_mid_fio(o.nir_instructor_id, 1) AS \"Руководитель\", \r\n"
                                                              "       ")
          + QString::fromUtf8(journalGang) + QStringLiteral(" AS \"Исполнители\", \r\n       ") + QString::fromUtf8(journalStatus)
          + QStringLiteral(" AS \"Статус\" \r\n"
                           "FROM (")
          + BuildJournalFilterSQL()
          + QStringLiteral(") f \r\n"
                           "JOIN orders o ON o.idorder = f.idorder \r\n"
                           "LEFT JOIN order_types ot ON ot.order_type_id = o.order_type_id \r\n"
                           "LEFT JOIN order_sub_type ost ON ost.order_sub_type = o.order_sub_type \r\n"
                           "ORDER BY o.orderdate;");
}

// Stops at the first invalid date and puts the focus there, so one message appears at a time. The
// two dates are not compared with each other; a period that ends before it starts finds no orders,
// as BETWEEN then matches nothing.
bool TScienceJournalLookForm::datesValid()
{
    for (TcxDateEdit *d : {fDateFrom, fDateTo})
        if (!d->Date().isValid()) {
            d->setFocus();
            ShowInformation(QStringLiteral("Установите корректную дату"));
            return false;
        }
    return true;
}

void TScienceJournalLookForm::RefreshButtonClick()
{
    if (datesValid())
        Refresh();
}

// A cancelled dialog, or an answer that is no number, leaves the key and the text unchanged. The
// key is set before the text because the name query uses it. The list itself waits for the refresh
// button.
void TScienceJournalLookForm::beStructPropertiesButtonClick()
{
    QString chosen;
    if (!SelectValues(QStringLiteral("SELECT all_div.id, all_div.shortname as \"Сокр.\", all_div.name as \"Наименование\", "
                                     "all_div.type_name as \"Тип\" FROM (")
                          + DivisionQuery() + QStringLiteral(") all_div "),
                      QString(), QStringLiteral("id"), this, QVariant(), chosen, QString(), QString(), false, false, DivisionKey,
                      QString(), QString(), QString(), false, false))
        return;
    bool ok = false;
    const qint64 key = chosen.trimmed().toLongLong(&ok);
    if (!ok)
        return;
    DivisionKey = qint32(key);
    beStruct->setText(xp::sqlText(QStringLiteral("select name from (") + DivisionQuery() + QStringLiteral(") d WHERE d.id=")
                                  + QString::number(DivisionKey)));
}

// An invalid date would turn into an empty string here, so both prints call datesValid beforehand.
QString TScienceJournalLookForm::periodText() const
{
    const QString format = QStringLiteral("dd.MM.yyyy");
    return xp::format(QStringLiteral("с %s г. по %s г."),
                      {fDateFrom->Date().toString(format), fDateTo->Date().toString(format)});
}

// Fills tmp_science_journal for the report that runs next. Control selects the columns of the plan
// check, ordered by work name; otherwise the journal's columns are taken, ordered by date.
void TScienceJournalLookForm::fillJournalTable(bool Control)
{
    const QString common = QStringLiteral("o.idorder, ot.order_type, o.okr_code, o.ordernum, ");
    QString columns;
    // In the plan check, a zero or NULL deadline_radio_YearPeriod means the deadline is a year
    // kept as text. The pattern accepts four digits, the first not 0, with spaces around: " 2025 "
    // becomes the last day of 2025, while "2025-2026" gives a NULL date instead of a failed cast,
    // and EndDate still shows the text as entered. Another value of the switch takes the date in
    // deadline_period. Both column lists end with a comma, since shared columns follow.
    if (!Control)
        columns = common + QStringLiteral("o.orderdate AS OrderDate, o.nir_name, ");
    else
        columns = common
                  + QStringLiteral("o.nir_name, \r\n"
                                   "  CASE WHEN COALESCE(o.\"deadline_radio_YearPeriod\", 0) = 0 \r\n"
                                   "       THEN CASE WHEN o.deadline_year ~ '^ *[1-9][0-9]{3} *$' \r\n"
                                   "                 THEN make_date(trim(o.deadline_year)::integer, 12, 31) END \r\n"
                                   "       ELSE o.deadline_period END AS DeadLineFullDate, \r\n"
                                   "  CASE WHEN COALESCE(o.\"deadline_radio_YearPeriod\", 0) = 0 THEN o.deadline_year \r\n"
                                   "       ELSE to_char(o.deadline_period, 'dd.mm.yyyy') END AS EndDate, \r\n"
                                   "  c.name AS contractor, \r\n"
                                   "  CASE WHEN o.hastz THEN 'есть' ELSE 'нет' END AS TZ, \r\n"
                                   "  CASE WHEN o.hasprogram THEN 'есть' ELSE 'нет' END AS Program, \r\n"
                                   "  CASE WHEN COALESCE(o.accept_act, '') <> '' THEN 'есть' ELSE 'нет' END AS Accept, \r\n"
                                   "  CASE WHEN COALESCE(o.release_act, '') <> '' THEN 'есть' ELSE 'нет' END AS Release, \r\n"
                                   "  CASE WHEN o.doc_sent IS NOT NULL THEN 'есть' ELSE 'нет' END AS Sent, ");
    // The temporary table outlives a print within its session, so each run drops the former one
    // first. Both prints use this one name with different columns, so the table must be refilled
    // before each report.
    dataModule().ExecuteSQL(
        QStringLiteral("drop table if exists tmp_science_journal; create temporary table tmp_science_journal as \r\nSELECT ")
        + columns + QString::fromUtf8(journalPeople) + QStringLiteral(" AS units, \r\n"
                                                                     "  xp_f_get_mid_fio(o.nir_instructor_id, 1) AS boss, ")
        + QString::fromUtf8(journalGang) + QStringLiteral(" AS gang, ") + QString::fromUtf8(journalStatus)
        + QStringLiteral(" AS status \r\nFROM (") + BuildJournalFilterSQL()
        + QStringLiteral(") f \r\n"
                         "JOIN orders o ON o.idorder = f.idorder \r\n"
                         "LEFT JOIN order_types ot ON ot.order_type_id = o.order_type_id \r\n"
                         "LEFT JOIN xp_clients c ON c.idclient = o.client \r\n")
        + (Control ? QStringLiteral("ORDER BY o.nir_name;") : QStringLiteral("ORDER BY o.orderdate;")));
}

void TScienceJournalLookForm::PrintButtonClick()
{
    if (!datesValid())
        return;
    fillJournalTable(false);
    TxpMemParamManager params;
    TxpMemParamManager texts;
    TxpUserInfo *user = xpApp().GetUserInfo();
    const QString userName = user ? user->FullName : QString();
    params.SetParam(QStringLiteral("UserName"), userName);
    params.SetParam(QStringLiteral("PrepodName"), userName);
    // The pictures go by the names the report layer resolves them by.
    params.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    params.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    params.SetParam(QStringLiteral("GOU_Name"), oneLine(xpApp().GOUName));
    params.SetParam(QStringLiteral("Dep_Name"), oneLine(xpApp().DepName));
    SetOrganizationNameVariables(params);
    // With key 0 the edit holds GOUName and not a division, so a fixed word is printed in its
    // place.
    params.SetParam(QStringLiteral("Department"), DivisionKey == 0 ? QStringLiteral("ВУЗа") : beStruct->Caption());
    params.SetParam(QStringLiteral("Period"), periodText());
    xp::ShowReportWithParam(QStringLiteral("Журнал научной работы"), params, &texts, 0);
}

void TScienceJournalLookForm::ControlPrintClick()
{
    if (!datesValid())
        return;
    fillJournalTable(true);
    TxpMemParamManager params;
    TxpMemParamManager texts;
    TxpUserInfo *user = xpApp().GetUserInfo();
    const QString userName = user ? user->FullName : QString();
    // In this report the parameters end with a line break, apart from the quoted ones below; the
    // journal print passes its values without one.
    const QString lineBreak = QStringLiteral("\r\n");
    params.SetParam(QStringLiteral("UserName"), userName + lineBreak);
    params.SetParam(QStringLiteral("PrepodName"), userName + lineBreak);
    params.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo") + lineBreak);
    params.SetParam(QStringLiteral("GOU_Name"), oneLine(xpApp().GOUName) + lineBreak);
    params.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo") + lineBreak);
    params.SetParam(QStringLiteral("Dep_Name"), oneLine(xpApp().DepName) + lineBreak);
    // Kept as texts by the report: in apostrophes, those inside doubled.
    const auto quoted = [](QString Text) { return QLatin1Char('\'') + Text.replace(u'\'', QStringLiteral("''")) + QLatin1Char('\''); };
    // Apostrophes inside the text are doubled before the outer pair is added: a'b would become
    // 'a''b'. The lambda takes its text by value, so the replacement works on a copy.
    params.SetParam(QStringLiteral("Period"), quoted(periodText()));
    params.SetParam(QStringLiteral("Department"),
                    DivisionKey == 0 ? quoted(QStringLiteral("ВУЗа")) : beStruct->Caption() + lineBreak);
    xp::ShowReportWithParam(QStringLiteral("Контроль выполнения плана научной работы"), params, &texts, 0);
}

void TScienceJournalLookForm::RuleButtonClick()
{
    dataModule().CheckConnected();
    // The pointer owns the list form and destroys it on return, once ShowModal has ended.
    std::unique_ptr<TxpLookForm> list(CreateLookForm(QStringLiteral("report_rules"), QStringLiteral("id"), this, QString()));
    list->setWindowTitle(QStringLiteral("Правила заполнения журнала"));
    // Limits the list to rules of type 1, in the order of their numbers. The select keeps id, the
    // key named to CreateLookForm above.
    list->SetSQL(QStringLiteral("SELECT  p.id, p.num as \"№\",   p.rule as \"Правило\" FROM report_rules  p WHERE report_type=1 "
                                "ORDER BY p.num "));
    list->setObjectName(QStringLiteral("ScienceReportRulesForm"));
    // New rules of the list are of the journal's kind.
    list->setProperty("Tag", 1);
    list->HiddenButtons |= 8;
    list->AutoRefresh = true;
    list->ShowModal();
}
