/*
 * Shows orders or scientific works in a filterable list and prints reports on them. One form
 * serves both: the constructor builds two filter panels, and FormShow picks one by OrdersMode(),
 * fills its combos and sets the starting filters. The filter widgets are the shared state: GetSQL
 * turns their current values into the list query, PublishPresets passes some of them on when a
 * record is added, and the science reports run GetSQL again to choose their rows. Printing relies
 * on order: the temporary tables are created first, the parameters gathered next, and the report
 * is shown last.
 */
#include "xpOrdersLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "cxRxDateEdit.h"
#include "report_frames/xpReportVariablesUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Position 0 stands for no choice and gives 0, as does an empty combo, whose index is -1. Callers
// can therefore read 0 as "no filter". The division combo has a real key of 0, so it is tested by
// its index and not read through here.
qint32 ordersLookKey(const QComboBox *Combo)
{
    return Combo->currentIndex() > 0 ? Combo->currentData().toInt() : 0;
}

// Without user info the name is empty, so a report can still be built.
QString ordersLookUserName()
{
    return xpApp().GetUserInfo() ? xpApp().GetUserInfo()->FullName : QString();
}

// «5»  января 2024 г.
QString ordersLookOrderDate(const QDate &Date)
{
    return QStringLiteral("«%1»  %2 %3 г.")
        .arg(QString::number(Date.day()), MonthNameCase(Date.month(), false, 1), QString::number(Date.year()));
}

// 5  января 2024 года
QString ordersLookActualDate(const QDate &Date)
{
    return QStringLiteral("%1  %2 %3 года")
        .arg(QString::number(Date.day()), MonthNameCase(Date.month(), false, 1), QString::number(Date.year()));
}

// Joins a text into one line and ends it with a single line break: "A\r\nB" becomes "A B\r\n". An
// empty text still yields the break.
QString ordersLookOneLine(QString Text)
{
    // The pair goes first; if the single characters were replaced before it, each "\r\n" would
    // turn into two spaces.
    Text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    Text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    Text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Text + QStringLiteral("\r\n");
}

} // namespace

// The widgets must exist before FinishLookCreate, since GetSQL and PublishPresets read them
// without null checks. The deferred tag leaves that last stage to this constructor, where
// overrides of this class are already in effect; during the base constructor they are not.
TxpOrdersLookForm::TxpOrdersLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    buildUi();
    FinishLookCreate();
}

TxpOrdersLookForm::~TxpOrdersLookForm() = default;

// Builds both panels whatever the mode, so the widget pointers are valid in either one and
// FormShow only has to switch visibility. The combos whose lists come from the database stay empty
// until then.
void TxpOrdersLookForm::buildUi()
{
    setObjectName(QStringLiteral("xpOrdersLookForm"));
    UnitName = QStringLiteral("xpOrdersLookFormUnit");
    setWindowTitle(QStringLiteral("Приказы"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *topRows = new QVBoxLayout(top);
    topRows->setContentsMargins(8, 4, 8, 4);

    const auto label = [](const QString &Caption, QWidget *Buddy, QWidget *Parent) {
        auto *l = new QLabel(Caption, Parent);
        l->setBuddy(Buddy);
        return l;
    };
    const auto combo = [](const char *Name, QWidget *Parent, int Width) {
        auto *box = new QComboBox(Parent);
        box->setObjectName(QString::fromLatin1(Name));
        box->setMinimumWidth(Width);
        return box;
    };
    const auto date = [](const char *Name, QWidget *Parent) {
        auto *e = new TcxRxDateEdit(Parent);
        e->setObjectName(QString::fromLatin1(Name));
        e->setMinimumWidth(100);
        return e;
    };
    const auto refresh = [](const char *Name, QWidget *Parent) {
        auto *b = new TAdvGlowButton(Parent);
        b->setObjectName(QString::fromLatin1(Name));
        b->setCaption(QStringLiteral("Обновить"));
        // Inside a dialog Qt lets Enter press an auto-default button; turning this off keeps Enter
        // in a filter field from starting a refresh.
        b->setAutoDefault(false);
        return b;
    };

    OrdersPanel = new QWidget(top);
    OrdersPanel->setObjectName(QStringLiteral("OrdersPanel"));
    {
        auto *row = new QHBoxLayout(OrdersPanel);
        row->setContentsMargins(0, 0, 0, 0);
        edtDateFrom = date("edtDateFrom", OrdersPanel);
        edtDateTo = date("edtDateTo", OrdersPanel);
        cbOrderNum = combo("cbOrderNum", OrdersPanel, 110);
        cbOrderType = combo("cbOrderType", OrdersPanel, 240);
        AdvGlowButton2 = refresh("AdvGlowButton2", OrdersPanel);
        row->addWidget(label(QStringLiteral("Период с"), edtDateFrom, OrdersPanel));
        row->addWidget(edtDateFrom);
        row->addWidget(label(QStringLiteral("по"), edtDateTo, OrdersPanel));
        row->addWidget(edtDateTo);
        row->addWidget(label(QStringLiteral("Номер"), cbOrderNum, OrdersPanel));
        row->addWidget(cbOrderNum);
        row->addWidget(label(QStringLiteral("Вид док-та"), cbOrderType, OrdersPanel));
        row->addWidget(cbOrderType, 1);
        row->addWidget(AdvGlowButton2);
    }
    topRows->addWidget(OrdersPanel);

    SciencePanel = new QWidget(top);
    SciencePanel->setObjectName(QStringLiteral("SciencePanel"));
    {
        auto *rows = new QVBoxLayout(SciencePanel);
        rows->setContentsMargins(0, 0, 0, 0);
        auto *first = new QHBoxLayout;
        auto *second = new QHBoxLayout;
        rows->addLayout(first);
        rows->addLayout(second);
        cbDivision = combo("cbDivision", SciencePanel, 220);
        cbWorkType = combo("cbWorkType", SciencePanel, 220);
        cbStatus = combo("cbStatus", SciencePanel, 110);
        // The positions are a contract: GetSQL and PrintScienceWorks test for 1 (in force) and 2
        // (closed). Reordering or inserting items changes the meaning of both.
        cbStatus->addItems({QStringLiteral("Все"), QStringLiteral("Действующий"), QStringLiteral("Закрыт")});
        cbCategory = combo("cbCategory", SciencePanel, 90);
        // The position itself is compared with the category column, so "Вторая" must stay at 2.
        cbCategory->addItems({QStringLiteral("Все"), QStringLiteral("Первая"), QStringLiteral("Вторая"), QStringLiteral("Третья")});
        first->addWidget(label(QStringLiteral("Подразделение"), cbDivision, SciencePanel));
        first->addWidget(cbDivision, 1);
        first->addWidget(label(QStringLiteral("Вид работы"), cbWorkType, SciencePanel));
        first->addWidget(cbWorkType, 1);
        first->addWidget(label(QStringLiteral("Статус"), cbStatus, SciencePanel));
        first->addWidget(cbStatus);
        first->addWidget(label(QStringLiteral("Категория"), cbCategory, SciencePanel));
        first->addWidget(cbCategory);
        edtNumber = new QLineEdit(SciencePanel);
        edtNumber->setObjectName(QStringLiteral("edtNumber"));
        edtNumber->setMaxLength(50);
        edtNumber->setMinimumWidth(110);
        rbYear = new QRadioButton(QStringLiteral("Год"), SciencePanel);
        rbYear->setObjectName(QStringLiteral("rbYear"));
        // Radio buttons with the same parent exclude each other, so this also leaves rbPeriod off.
        // With no year chosen, the year mode adds no date condition, and the list starts with
        // works of all dates.
        rbYear->setChecked(true);
        cbYear = combo("cbYear", SciencePanel, 80);
        rbPeriod = new QRadioButton(QStringLiteral("Период"), SciencePanel);
        rbPeriod->setObjectName(QStringLiteral("rbPeriod"));
        edtSDateFrom = date("edtSDateFrom", SciencePanel);
        edtSDateTo = date("edtSDateTo", SciencePanel);
        AdvGlowButton3 = refresh("AdvGlowButton3", SciencePanel);
        second->addWidget(label(QStringLiteral("Номер"), edtNumber, SciencePanel));
        second->addWidget(edtNumber);
        second->addWidget(rbYear);
        second->addWidget(cbYear);
        second->addWidget(rbPeriod);
        second->addWidget(label(QStringLiteral("Период с"), edtSDateFrom, SciencePanel));
        second->addWidget(edtSDateFrom);
        second->addWidget(label(QStringLiteral("по"), edtSDateTo, SciencePanel));
        second->addWidget(edtSDateTo);
        second->addWidget(AdvGlowButton3);
        second->addStretch(1);
    }
    topRows->addWidget(SciencePanel);
    // Position 0 puts the filters above whatever the base class has already laid out. The cast
    // gives null for a layout that is not a box layout, and the insertion is then skipped.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);

    PrintButton = AddCommandButton("PrintButton", QStringLiteral("Предварительный просмотр"), [this] { PrintButtonClick(); },
                                   TCommandPlace::BeforeClose);
    PrintButtonPlan = AddCommandButton("PrintButtonPlan", QStringLiteral("Печать плана"), [this] { PrintButtonPlanClick(); },
                                       TCommandPlace::BeforeClose);

    // Both panels share one refresh handler, which finds out by itself which dates matter in the
    // current mode.
    for (TAdvGlowButton *b : {AdvGlowButton2, AdvGlowButton3})
        connect(b, &QAbstractButton::clicked, this,
                [this] { Guard(QStringLiteral("AdvGlowButton2Click"), [this] { AdvGlowButton2Click(); }); });
    // clicked comes from the user and not from setChecked, so a state set in code has to be
    // followed by a direct call of RadioButtonsClick, as FormShow does.
    for (QRadioButton *b : {rbYear, rbPeriod})
        connect(b, &QAbstractButton::clicked, this,
                [this] { Guard(QStringLiteral("RadioButtonsClick"), [this] { RadioButtonsClick(); }); });
}

// The mode is read here and not in the constructor, so it can be settled between creation and
// show. Each show refills the database combos and puts the dates and combo choices back to their
// starting values.
void TxpOrdersLookForm::FormShow()
{
    TxpLookForm::FormShow();
    const bool orders = OrdersMode();
    OrdersPanel->setVisible(orders);
    SciencePanel->setVisible(!orders);
    PrintButtonPlan->setVisible(!orders);
    TxpDataModule &dm = dataModule();
    // Clears first so a repeated show does not double the items, then selects position 0, which
    // the rest of the form treats as "no choice".
    const auto fill = [&dm](QComboBox *Combo, const QString &Sql) {
        Combo->clear();
        dm.FillComboFromSQL(Combo, Sql, true, false);
        Combo->setCurrentIndex(0);
    };
    const QDate today = xp::today();
    // Used for the kind combo of either panel; DocType keeps the kinds of orders and of scientific
    // works apart.
    const QString kinds = QStringLiteral("select order_type_id, order_type from order_types where doc_type = '") + DocType
                          + QStringLiteral("' order by order_type;");
    if (orders) {
        // The period starts one month back. addMonths falls back to the last valid day of a
        // shorter month: from 31 March it gives 28 or 29 February.
        edtDateFrom->setDate(today.addMonths(-1));
        edtDateTo->setDate(today);
        // Grouping gives one item per distinct number even when several orders share it. The key
        // is just the lowest id among them; GetSQL filters by the item's text, not by this key.
        fill(cbOrderNum, QStringLiteral("SELECT DISTINCT min(idOrder), ordernum FROM orders where doc_type = 'O' group by "
                                        "ordernum order by ordernum"));
        fill(cbOrderType, kinds);
        return;
    }
    edtSDateFrom->setDate(today.addMonths(-1));
    edtSDateTo->setDate(today);
    // Three tables share one key space through two high bits: a faculty id stays as it is, a
    // struct_divisions id gets 268435456 (2^28) and a cathedra id gets 536870912 (2^29). Cathedra
    // 5 thus becomes 536870917. GetSQL undoes this with the masks 268435455 for the id and
    // 805306368 for the table, so ids must stay below 2^28. Key 0 is the academy-wide entry, and
    // Flag sorts it ahead of the others.
    fill(cbDivision, QStringLiteral("SELECT * FROM ( \r\n  SELECT idfaculty, \"ShortName\", 1 as Flag from faculty \r\n  UNION \r\n"
                                    "  SELECT sd.sdid | 268435456, sd.divisionname, 1  FROM struct_divisions sd \r\n  UNION \r\n"
                                    "  SELECT c.idcathedra | 536870912, c.cathedra, 1 FROM cathedras c \r\n  UNION \r\n"
                                    "  SELECT 0, 'Общеакадемический', 0) t \r\n"
                                    "ORDER BY Flag, for_sorted_with_numder4(\"ShortName\"); "));
    fill(cbWorkType, kinds);
    // date_part returns floating point, which is why GetSQL rounds the key. The BETWEEN over the
    // smallest and largest date drops orders without a date, since a comparison with NULL is not
    // true; they would otherwise add an empty year.
    fill(cbYear, QStringLiteral("SELECT DISTINCT date_part('year', orderdate) as id, date_part('year', orderdate) as ordd FROM "
                                "orders\r\nWHERE orderdate BETWEEN (SELECT MIN(orderdate) from orders)\r\n\tand (SELECT "
                                "MAX(orderdate) from orders)\r\n")
                     + QStringLiteral("\tand doc_type = '") + DocType + QStringLiteral("'") + QStringLiteral("\r\n")
                     + QStringLiteral("ORDER BY ordd DESC"));
    // These two lists are fixed and were filled in buildUi, so only the choice is reset.
    cbStatus->setCurrentIndex(0);
    cbCategory->setCurrentIndex(0);
    // Brings the enabled state in line with the radio buttons, since no click has happened yet.
    RadioButtonsClick();
}

// Leaves only the date filter that GetSQL will use open for input: the year box or the pair of
// dates.
void TxpOrdersLookForm::RadioButtonsClick()
{
    cbYear->setEnabled(rbYear->isChecked());
    edtSDateFrom->setEnabled(rbPeriod->isChecked());
    edtSDateTo->setEnabled(rbPeriod->isChecked());
}

// Checks the dates only where GetSQL will put them into the query: in orders mode, or in science
// mode with the period chosen. In year mode the two date fields are ignored, so an empty one there
// does not block the refresh.
void TxpOrdersLookForm::AdvGlowButton2Click()
{
    const auto valid = [](const TcxRxDateEdit *From, const TcxRxDateEdit *To) {
        return From->Date().isValid() && To->Date().isValid();
    };
    if ((OrdersMode() && !valid(edtDateFrom, edtDateTo))
        || (!OrdersMode() && rbPeriod->isChecked() && !valid(edtSDateFrom, edtSDateTo))) {
        ShowInformation(QStringLiteral("Установите корректные даты для выбора периода"));
        return;
    }
    Refresh();
}

// Replaces SQL with the list query for the current filters. The head opens a subselect that step
// 10 closes, so conditions must be added before step 9's grouping, and the text must end without a
// semicolon: PrintScienceWorks and PrintSciencePlan embed it in brackets as a table. Both also
// need the idorder column it returns. The "where 1 = 1" lets each later filter start with "and",
// whichever of them are present.
void TxpOrdersLookForm::GetSQL(QString &SQL)
{
    // An order joins to several rows when it has several divisions or approvers, so both modes
    // must fold them back into one. Orders mode does it with the group by of step 9. Science mode
    // uses distinct inside to drop the repeats caused by divisions, then groups outside and joins
    // the approvers' names with commas, unless ord_init_mid names one person to show instead.
    const bool orders = OrdersMode();
    // Leads the appended pieces so that two of them never run together into one word.
    const QString nl = QStringLiteral("\r\n");
    // 1. The head.
    if (orders)
        SQL = QStringLiteral("SELECT * FROM ( select o.idorder, order_type || coalesce(' ' || ost.name,'') as \"Вид док-та\", "
                             "ordernum as \"Номер\",        orderdate as \"Дата утвержд.\", \r\n\r\n"
                             "  (SELECT COUNT(xp_key) FROM groupuser_transfer WHERE order_id = o.idorder) + \r\n"
                             "  (SELECT COUNT(idorder) FROM xp_teacher_stag ts WHERE idorder = o.idorder) AS \"Кол-во записей\" ");
    else
        SQL = QStringLiteral(
            "SELECT idorder, order_type as \"Вид работы\", ordernum as \"Номер\",okr_code as \"Шифр\", "
            "COALESCE(xp_get_order_target(idorder),'Общеакадемический') as \"Подразделения\", orderdate as \"Дата\", order_state "
            "as \"Статус\", ord_close_date \"Дата закрытия\", CASE WHEN ord_init_mid IS NOT NULL THEN "
            "xp_f_get_mid_fio(ord_init_mid, 1)  ELSE string_agg(fio ,',' ORDER BY fio) END  as \"Исполнитель\", nir_instructor_id "
            "as \"Научный руководитель\", nir_subinstructor_id as \"Заместитель научного руководителя\", nir_main_executor as "
            "\"Ответственный исполнитель\", ord_content as \"Содержание\" FROM ( select distinct o.idorder, order_type, ordernum, "
            "okr_code,        orderdate ,\r\n       case when order_state then 'Действующий' else 'Закрыт' end order_state, "
            "ord_close_date, \r\nxp_f_get_mid_fio(o.nir_instructor_id, 1) as nir_instructor_id, "
            "xp_f_get_mid_fio(o.nir_subinstructor_id, 1) as nir_subinstructor_id, xp_f_get_mid_fio(o.nir_main_executor, 1) as "
            "nir_main_executor, ord_content, ord_init_mid, fio ");
    // 2. The orders with the faculties their divisions reach.
    SQL += nl + QStringLiteral("FROM orders o left join order_types t on (o.order_type_id = t.order_type_id) ") + nl
           + QStringLiteral("LEFT JOIN ( ")
           + QStringList{QStringLiteral("  SELECT od1.f_order, od1.f_sdid  AS fac "),
                         QStringLiteral("    FROM l_order_division od1 "),
                         QStringLiteral("  UNION SELECT od2.f_order, cs.faculty AS fac "),
                         QStringLiteral("    FROM l_order_division od2 "),
                         QStringLiteral("    JOIN cathedras cs ON cs.idcathedra = od2.f_sdid & 268435455 "),
                         QStringLiteral("    WHERE od2.f_sdid & 805306368 = 536870912 "),
                         QStringLiteral("  UNION SELECT od3.f_order, sdiv.f_owner AS fac "),
                         QStringLiteral("    FROM l_order_division od3 "),
                         QStringLiteral("    JOIN struct_divisions sdiv ON sdiv.sdid = od3.f_sdid & 268435455 "),
                         QStringLiteral("    WHERE od3.f_sdid & 805306368 = 268435456 AND sdiv.f_owner & 805306368 = 0"),
                         QStringLiteral("  UNION SELECT o2.idorder AS f_order, o2.idfaculty AS fac "),
                         QStringLiteral("    FROM orders o2 "),
                         QStringLiteral("    WHERE o2.idfaculty >0 ")}
                 .join(nl)
           + nl + QStringLiteral(") od ON od.f_order = o.idorder ");
    // 3. Sub-kinds and approvers.
    SQL += QStringLiteral(" left outer join order_sub_type ost ON ost.order_sub_type = o.order_sub_type \r\n"
                          " left join (SELECT xp_f_get_mid_fio(op2.mid,1) as fio ,op2.idorder FROM people pp JOIN order_people op2 "
                          "ON op2.mid=pp.mid GROUP BY op2.idorder, xp_f_get_mid_fio(op2.mid,1), pp.lastname,pp.firstname,"
                          "pp.patronymic ORDER BY pp.lastname,pp.firstname,pp.patronymic) op ON op.idorder = o.idorder ")
           + QStringLiteral("where 1 = 1 ");
    // od.fac holds the divisions as stored plus the faculty above them: a cathedra key gives its
    // faculty, a struct_divisions key gives its owner when that owner is a faculty, and
    // orders.idfaculty counts too. An order stored for cathedra 5 of faculty 2 has the rows
    // 536870917 and 2, so it is found under either choice, while choosing the cathedra does not
    // find orders stored for the faculty alone. The index is tested, not the key, because key 0 is
    // a valid choice.
    if (!orders && cbDivision->currentIndex() > 0)
        SQL += QStringLiteral("and od.fac = ") + QString::number(cbDivision->currentData().toLongLong()) + QStringLiteral(" ");
    // 4. The kind letter is the form's own, never a filter text.
    SQL += nl + QStringLiteral("and o.doc_type = '") + (orders ? QStringLiteral("O") : QStringLiteral("S")) + QStringLiteral("'");
    // 5.
    if (const qint32 kind = ordersLookKey(orders ? cbOrderType : cbWorkType))
        SQL += nl + QStringLiteral("and o.order_type_id = ") + QString::number(kind);
    // 6.
    if (!orders) {
        // order_state is a boolean, so the two choices become the column and its negation;
        // position 0 adds nothing and keeps both.
        if (cbStatus->currentIndex() == 1)
            SQL += nl + QStringLiteral("and o.order_state");
        else if (cbStatus->currentIndex() == 2)
            SQL += nl + QStringLiteral("and not(o.order_state)");
        // The position doubles as the stored value: "Третья" gives category = 3.
        if (cbCategory->currentIndex() > 0)
            SQL += nl + QStringLiteral("AND o.category = ") + QString::number(cbCategory->currentIndex());
    }
    // 7. A substring of the number.
    const QString number = orders ? cbOrderNum->currentText() : edtNumber->text();
    // In orders mode the number comes from a combo, so position 0 switches the filter off whatever
    // text it shows. The value is matched anywhere in the number: 12 finds "12", "112" and "12-к".
    // As free text it goes through SqlStringLiteral, unlike the numeric keys around it.
    if ((!orders && !number.trimmed().isEmpty())
        || (orders && !number.trimmed().isEmpty() && cbOrderNum->currentIndex() > 0))
        SQL += nl + QStringLiteral("and ordernum LIKE ") + SqlStringLiteral(QStringLiteral("%") + number + QStringLiteral("%"));
    // 8. Dates.
    const auto between = [](const TcxRxDateEdit *From, const TcxRxDateEdit *To) {
        // Both ends belong to the period; a start later than the end selects no rows.
        return QStringLiteral("and orderdate BETWEEN ") + SqlDateLiteral(From->Date()) + QStringLiteral(" AND ")
               + SqlDateLiteral(To->Date());
    };
    if (orders)
        SQL += nl + between(edtDateFrom, edtDateTo) + nl;
    else if (rbYear->isChecked()) {
        // The year box holds date_part values: floating point.
        const int year = cbYear->currentIndex() > 0 ? qRound(cbYear->currentData().toDouble()) : 0;
        // Year 0 means none was chosen: the condition is left out and works of all dates are
        // listed.
        if (year != 0)
            SQL += nl + QStringLiteral("and date_part('year', orderdate) = ") + QString::number(year);
    } else
        SQL += nl + between(edtSDateFrom, edtSDateTo);
    // 9.
    if (orders)
        SQL += nl + QStringLiteral("group by o.idorder,o.ordernum,ord_content,okr_code, order_type,ost.name,orderdate,order_state,"
                                   "ord_close_date,o.ord_init_mid,o.nir_instructor_id, o.nir_subinstructor_id, "
                                   "o.nir_main_executor ");
    // 10.
    SQL += nl + QStringLiteral("order by orderdate ") + nl + QStringLiteral(") as t ");
    // 11.
    if (!orders)
        SQL += nl + QStringLiteral("group by idorder,ordernum, order_type,orderdate,okr_code,order_state,ord_close_date,"
                                   "ord_init_mid,nir_instructor_id, nir_subinstructor_id, nir_main_executor, ord_content order "
                                   "by orderdate");
}

// Leaves the current filters on the form as dynamic properties, so that a new record can start
// from them. "No choice" is 0 for the kind and an empty string for the other two. The division
// travels as text for this reason: "0" is the academy-wide entry and differs from an empty string.
// In orders mode division and status are empty, as that panel has no such filters.
void TxpOrdersLookForm::PublishPresets()
{
    const bool orders = OrdersMode();
    setProperty("OrderKindFilter", ordersLookKey(orders ? cbOrderType : cbWorkType));
    setProperty("OrderDivisionFilter", !orders && cbDivision->currentIndex() > 0
                                           ? QString::number(cbDivision->currentData().toLongLong())
                                           : QString());
    setProperty("OrderStatusFilter", !orders && cbStatus->currentIndex() > 0 ? cbStatus->currentText() : QString());
}

void TxpOrdersLookForm::BeforeAdd(QObject *Sender, bool &Allow)
{
    // Published before the base call, so whatever that call starts already finds the values of
    // this moment.
    PublishPresets();
    TxpLookForm::BeforeAdd(Sender, Allow);
}

// One button serves both modes; the mode alone decides between a single order's print and the
// report on the filtered works.
void TxpOrdersLookForm::PrintButtonClick()
{
    if (OrdersMode())
        PrintOrder();
    else
        PrintScienceWorks();
}

void TxpOrdersLookForm::PrintButtonPlanClick()
{
    PrintSciencePlan();
}

// Only the exact answer "Нет" refuses; any other access level lets the report through. Callers ask
// before they create temporary tables, so a refusal leaves the database session untouched.
bool TxpOrdersLookForm::MayPrint(const QString &ReportName)
{
    if (GetAccess(QStringLiteral("Отчётность"), ReportName) == QStringLiteral("Нет")) {
        ShowWarning(QStringLiteral("Вы не имеете права составлять данный отчёт."));
        return false;
    }
    return true;
}

// Prints the current order by the most specific form that fits: first by the sub-kind's name, then
// by its code, and otherwise by the general report. The first two branches print the current row,
// the last one prints the selected rows.
void TxpOrdersLookForm::PrintOrder()
{
    const qint32 id = DataSource()->CurrentID();
    if (id <= 0)
        return;
    PrintButton->setFocus();
    // A shared tail for the queries below; each of them must give orders the alias o.
    const QString where = QStringLiteral(" WHERE o.idorder = ") + QString::number(id);
    const QString subKind = xp::sqlText(
        QStringLiteral("SELECT ost.name FROM order_sub_type ost  JOIN orders o ON o.order_sub_type = ost.order_sub_type ") + where);
    const QString number = xp::sqlText(QStringLiteral("SELECT o.ordernum FROM orders o ") + where);
    // A missing date becomes an invalid QDate, which the parameters below turn into empty strings.
    const QDate orderDate = xp::sqlValue(QStringLiteral("SELECT o.orderdate FROM orders o ") + where).toDate();
    // COALESCE already falls back to the order date and then to the current time, so an invalid
    // value here means that no row was read; the branches below then take today's date.
    const QDate actualDate =
        xp::sqlValue(QStringLiteral("SELECT COALESCE(o.actual_date,o.orderdate,NOW()) FROM orders o ") + where).toDate();
    const QString code = xp::sqlText(
        QStringLiteral("SELECT ost.code FROM order_sub_type ost  JOIN orders o ON o.order_sub_type = ost.order_sub_type ") + where);
    const QString target = xp::sqlText(QStringLiteral("SELECT xp_get_order_target(") + QString::number(id) + QStringLiteral(")"));
    // Collects the digits out of the target's text: a text with "№ 3" gives "3", one without
    // digits gives an empty string.
    QString faculty;
    for (const QChar c : target)
        if (c >= u'0' && c <= u'9')
            faculty += c;

    // Ties a sub-kind's name to its report and to the database function that prepares it. A new
    // print of this sort needs just one more row in the table below.
    struct LearnerPrint
    {
        const char16_t *SubKind, *Report, *Fill;
    };
    // The first column is compared exactly with order_sub_type.name, letter case included; a
    // renamed sub-kind no longer matches and goes on to the later branches.
    static const LearnerPrint learnerPrints[] = {
        {u"о приеме", u"Приказ о приеме", u"xp_fill_order_enter"},
        {u"о переводе на следующий курс", u"Приказ о переводе", u"xp_fill_order_transfer"},
        {u"о переводе в другую группу", u"Приказ о переводе в группу", u"xp_fill_order_transfer2"},
        {u"об отчислении", u"Приказ об отчислении", u"xp_fill_order_exclusion"},
        {u"о восстановлении", u"Приказ о восстановлении", u"xp_fill_order_restore"},
        {u"о выпуске", u"Приказ о выпуске", u"xp_fill_order_graduate"},
    };
    TxpMemParamManager params;
    for (const LearnerPrint &p : learnerPrints) {
        if (subKind != QString::fromUtf16(p.SubKind))
            continue;
        const QString report = QString::fromUtf16(p.Report);
        if (!MayPrint(report))
            return;
        // The function is called for its effect, since its result is not read here; it has to run
        // before the report is shown.
        dataModule().ExecuteSQL(QStringLiteral("SELECT ") + QString::fromUtf16(p.Fill) + QStringLiteral("(") + QString::number(id)
                                + QStringLiteral(")"));
        params.SetParam(QStringLiteral("order_number"), number);
        params.SetParam(QStringLiteral("UserName"), ordersLookUserName());
        params.SetParam(QStringLiteral("pYear"), orderDate.isValid() ? QString::number(orderDate.year()) : QString());
        params.SetParam(QStringLiteral("pDate"), orderDate.isValid() ? ordersLookOrderDate(orderDate) : QString());
        params.SetParam(QStringLiteral("aDate"), ordersLookActualDate(actualDate.isValid() ? actualDate : xp::today()));
        // The admission order goes without the Faculty parameter; the other five sub-kinds get it.
        if (report != QStringLiteral("Приказ о приеме"))
            params.SetParam(QStringLiteral("Faculty"), faculty);
        params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
        // This helper writes "GOU_Name" as well, so its place after the line above matters:
        // swapping the two changes which value is written last.
        SetOrganizationNameVariables(params, true);
        params.SetParam(QStringLiteral("ResidingTown"), xpApp().ResidingTown);
        SetManagementVariables(params);
        // Creates the signature tables for this order and adds a flag to the parameters, so it
        // must come before the report is shown.
        PrepareOrderSignatures(id, params);
        xp::ShowReportWithParam(report, params);
        return;
    }
    // Reached only when no name in the table matched, so a name takes precedence over a code. The
    // code is also handed to the report as "Mode".
    if (code == QLatin1String("21") || code == QLatin1String("22") || code == QLatin1String("24") || code == QLatin1String("25")) {
        const QString report = QStringLiteral("Приказ по персоналу");
        if (!MayPrint(report))
            return;
        // Takes the staff records of the order. Those without an order id are matched by their
        // basis text, so order 15 of 5 January 2024 also picks up "№ 15 от 05.01.2024". The second
        // join finds the person's latest earlier record, which supplies the old post and
        // department; it is a left join, so a first appointment stays in with those columns empty.
        // Records marked is_overlay are left out on both sides.
        dataModule().ExecuteSQL(xp::format(
            QStringLiteral(
                "DROP TABLE IF EXISTS tmp_orders; CREATE TEMPORARY TABLE tmp_orders AS SELECT  s.post, s.structpodr, s.oklad,  "
                "xp_format_fio(p.lastname,p.firstname,p.patronymic,0) as fio,  pf.\"number\" as tabnum, pf.contractnumber, "
                "pf.dateincludingpansion as contractdate,  pf.contractendosnovanie, pf.contractenddate, pf.contractendprikaz,  "
                "s.datebeginstag::date as from_date,  fr.name as osn, s2.post as oldpost,s2.structpodr as oldpodr FROM "
                "xp_teacher_stag s  JOIN people p ON p.mid=s.mid  JOIN xp_personal_file pf ON pf.mid=p.mid  JOIN orders o ON "
                "o.idorder=s.idorder    OR (s.idorder is NULL AND s.osnovanie=concat('№ ', o.ordernum, ' от ', "
                "to_char(o.orderdate, 'DD.MM.YYYY')))   JOIN order_sub_type ost ON o.order_sub_type = ost.order_sub_type  "
                "LEFT JOIN c_fire_reason fr ON fr.id=s.fire_reason  LEFT JOIN xp_teacher_stag s2 ON s2.mid=s.mid AND not "
                "s2.is_overlay    AND s2.datebeginstag=(SELECT max(datebeginstag) FROM xp_teacher_stag WHERE mid=s.mid AND not "
                "is_overlay AND datebeginstag<s.datebeginstag) WHERE o.idorder=%0:d AND not s.is_overlay "),
            {id}));
        // Temporary tables live as long as the database session, so without the DROP a second
        // print in the same session would fail on CREATE.
        dataModule().ExecuteSQL(xp::format(
            QStringLiteral("DROP TABLE IF EXISTS ReportTable; CREATE TEMPORARY TABLE ReportTable AS \r\nSELECT * FROM orders WHERE "
                           "idorder=%0:d"),
            {id}));
        params.SetParam(QStringLiteral("order_number"), number);
        params.SetParam(QStringLiteral("UserName"), ordersLookUserName());
        params.SetParam(QStringLiteral("pDate"), orderDate.isValid() ? ordersLookOrderDate(orderDate) : QString());
        params.SetParam(QStringLiteral("aDate"), ordersLookActualDate(actualDate.isValid() ? actualDate : xp::today()));
        params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
        params.SetParam(QStringLiteral("Mode"), code);
        params.SetParam(QStringLiteral("PrikazNum"),
                        xp::sqlText(xp::format(QStringLiteral("SELECT ordernum FROM orders WHERE idorder=%0:d"), {id})));
        const QDate prikazDate =
            xp::sqlValue(xp::format(QStringLiteral("SELECT orderdate FROM orders WHERE idorder=%0:d"), {id})).toDate();
        params.SetParam(QStringLiteral("PrikazDate"),
                        prikazDate.isValid() ? prikazDate.toString(QStringLiteral("dd.MM.yyyy")) : QString());
        SetOrganizationNameVariables(params, true);
        params.SetParam(QStringLiteral("ResidingTown"), xpApp().ResidingTown);
        SetManagementVariables(params);
        PrepareOrderSignatures(id, params);
        xp::ShowReportWithParam(report, params);
        return;
    }
    const QString report = QStringLiteral("Приказ");
    if (!MayPrint(report))
        return;
    // From here on the selection counts, not just the current row. The check for an empty list
    // also prevents "IN ()", which is not valid SQL.
    QString ids;
    DataSource()->SelectedIDs(ids);
    if (ids.isEmpty())
        return;
    dataModule().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS ReportTable;\r\nCREATE TEMPORARY TABLE ReportTable AS \r\nSELECT * "
                                           "FROM orders WHERE idorder  IN (")
                            + ids + QStringLiteral(")"));
    // After the declined names: their helper writes "GOU_Name" as well.
    SetOrganizationNameVariables(params, true);
    // Both texts are reduced to one line with a closing break, whatever line breaks the settings
    // contain.
    params.SetParam(QStringLiteral("GOU_Name"), ordersLookOneLine(xpApp().GOUName));
    params.SetParam(QStringLiteral("ResidingTown"), ordersLookOneLine(xpApp().ResidingTown));
    xp::ShowReportWithParam(report, params);
}

// Creates two tables for the order with this id: tmpSignatures from the people attached to it and
// tmpSignatures2 from its signatories. Outside orders mode it does nothing, and neither the tables
// nor the flag are set.
void TxpOrdersLookForm::PrepareOrderSignatures(qint32 Id, TxpMemParamManager &Variables)
{
    if (!OrdersMode())
        return;
    TxpDataModule &dm = dataModule();
    // The inner join to positions leaves out people without a personal file or a position, while a
    // missing rank just stays empty. The cast gives the empty sorting column an integer type; a
    // bare NULL would not.
    dm.ExecuteSQL(xp::format(
        QStringLiteral("DROP TABLE IF EXISTS tmpSignatures; \r\nCREATE TEMPORARY TABLE tmpSignatures AS  SELECT mr.title as rank, "
                       "pos.name as post, xp_f_get_mid_fio(pf.mid,1) as FIO, NULL::integer as sorting, '' as signrole, '' as "
                       "signtype FROM order_people p   LEFT JOIN  xp_personal_file pf ON pf.mid = p.mid    LEFT JOIN  "
                       "military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\"    JOIN positions pos ON pos.pid = "
                       "pf.\"Position\" WHERE p.idorder = %0:d  ORDER BY post, FIO "),
        {Id}));
    // Set after the table has been created, so the flag is not raised for a table that does not
    // exist yet.
    Variables.SetParam(QStringLiteral("SignaturesDone"), 1);
    // Turns the three signatory columns into rows numbered 1 to 3, which fixes the signing order.
    // The number keeps UNION from merging a person who fills two places. An empty place matches
    // nobody and gives no row.
    dm.ExecuteSQL(xp::format(
        QStringLiteral("DROP TABLE IF EXISTS tmpSignatures2; \r\nCREATE TEMPORARY TABLE tmpSignatures2 AS  SELECT pos.name as "
                       "position, mr.title as rank, xp_f_get_mid_fio(pf.mid,1) as FIO, o.sorting FROM people p   LEFT JOIN  "
                       "xp_personal_file pf ON pf.mid = p.mid    LEFT JOIN  military_rank mr ON mr.id_mil_rank = "
                       "pf.\"MilitaryRank\"    JOIN positions pos ON pos.pid = pf.\"Position\" JOIN   (     SELECT 1 as sorting, "
                       "signatory1 as signatory FROM orders o  WHERE o.idorder = %0:d      UNION SELECT 2 as sorting, signatory2 "
                       "as signatory FROM orders o  WHERE o.idorder = %0:d      UNION SELECT 3 as sorting, signatory3 as "
                       "signatory FROM orders o  WHERE o.idorder = %0:d    ) o ON o.signatory=p.mid ORDER BY o.sorting"),
        {Id}));
    // Used when none of the three signatories could be found: one row is made for the position
    // named in the options. The left joins keep that position even when nobody currently working
    // holds it, and LIMIT 1 picks one holder out of several. A key that matches no position, such
    // as an unknown default of 0, adds nothing. The selected columns must keep the order of the
    // INSERT list, since they are matched by place.
    if (xp::sqlInt(QStringLiteral("SELECT COUNT(*) FROM tmpSignatures2")) == 0)
        dm.ExecuteSQL(xp::format(
            QStringLiteral("INSERT INTO tmpSignatures2 (position,rank,fio,sorting) SELECT tab.* FROM ( SELECT  pos.name as "
                           "position,  mr.title as rank,  xp_f_get_mid_fio(pf.mid,1) as fio,  1 as sorting   FROM positions pos  "
                           "LEFT JOIN xp_Personal_file pf ON pf.\"Position\" = pos.pid AND pf.WorkStatus='Работает'    LEFT JOIN "
                           "military_rank mr ON mr.id_mil_rank=pf.\"MilitaryRank\"  WHERE pos.pid = %0:d  LIMIT 1 ) tab;"),
            {GetOptionInt(QStringLiteral("position"), 0)}));
}

// Reports on the whole filtered list; the current row is needed only to show that there is
// something to print.
void TxpOrdersLookForm::PrintScienceWorks()
{
    if (DataSource()->CurrentID() <= 0)
        return;
    PrintButton->setFocus();
    const QString report = QStringLiteral("Отчет по научным работам");
    if (!MayPrint(report))
        return;
    QString list;
    // Built from the filters as they stand now, so a filter changed since the last refresh already
    // affects the report.
    GetSQL(list);
    // Only the ids are kept, each once.
    dataModule().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS ReportTable; CREATE TEMPORARY TABLE ReportTable AS SELECT idorder "
                                           "FROM (")
                            + list + QStringLiteral(") t GROUP BY idorder; "));
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("UserName"), ordersLookUserName());
    // The pictures go by the names the report layer resolves them by.
    params.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    params.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    params.SetParam(QStringLiteral("ResidingTown"), xpApp().ResidingTown);
    // These three describe the chosen filters in words; without a choice they are empty.
    params.SetParam(QStringLiteral("Faculty"), cbDivision->currentIndex() > 0 ? cbDivision->currentText() : QString());
    params.SetParam(QStringLiteral("DocType"), cbWorkType->currentIndex() > 0 ? cbWorkType->currentText() : QString());
    const int status = cbStatus->currentIndex();
    params.SetParam(QStringLiteral("Status"), status == 1   ? QStringLiteral("действующие")
                                              : status == 2 ? QStringLiteral("закрытые")
                                                            : QString());
    xp::ShowReportWithParam(report, params);
}

// Builds the plan for all works that pass the filters; the selection is checked only for not being
// empty.
void TxpOrdersLookForm::PrintSciencePlan()
{
    if (DataSource()->SelectedCount() <= 0)
        return;
    PrintButtonPlan->setFocus();
    TxpDataModule &dm = dataModule();
    // Lists the divisions of each order plus one row with division 0: an order 7 with divisions 3
    // and 5 gives (7,0), (7,3) and (7,5). UNION removes the repeat if 0 was stored already. The
    // zero row adds a name below only if the division tree has an entry with id 0.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS TempReportTable; CREATE TEMPORARY TABLE TempReportTable AS ")
                  + QStringLiteral("SELECT f_order, f_sdid FROM l_order_division ")
                  + QStringLiteral("UNION SELECT DISTINCT f_order, 0 FROM l_order_division ")
                  + QStringLiteral("ORDER BY f_order, f_sdid "));
    QString list;
    GetSQL(list);
    // The filtered list supplies the ids, and the details are read again from orders. The left
    // joins keep a work that has no kind, client or division. The deadline is the stored year when
    // the radio column is 0 and otherwise a date: in full under "Сроки", as the year alone under
    // Dates. The division names of one order are joined with commas before the join, so a work
    // stays on one row.
    dm.ExecuteSQL(
        QStringLiteral("DROP TABLE IF EXISTS ReportTable; CREATE TEMPORARY TABLE ReportTable AS ")
        + QStringLiteral("SELECT ord.idorder, ") + QStringLiteral("CONCAT(o.nir_name, ', ', ot.order_type, ', ', o.okr_code) as \"Наим, вид, шифр\", ")
        + QStringLiteral("o.nir_content as \"Осн ожид результат\", ")
        + QStringLiteral("CASE WHEN o.\"deadline_radio_YearPeriod\" = 0 THEN o.deadline_year ")
        + QStringLiteral("ELSE to_char(o.deadline_period, 'DD.MM.YYYY') END as \"Сроки\", ")
        + QStringLiteral("xcl.name as \"Заказчик\", ") + QStringLiteral("ordd.allOrders as \"Исполнители\", ")
        + QStringLiteral("CASE WHEN o.\"deadline_radio_YearPeriod\" = 0 THEN o.deadline_year ")
        + QStringLiteral("ELSE to_char(o.deadline_period, 'YYYY') END as Dates, ") + QStringLiteral("o.orderdate as DateOrder ")
        + QStringLiteral("FROM (") + list + QStringLiteral(") ord ")
        + QStringLiteral("LEFT JOIN orders o ON ord.idorder = o.idorder ")
        + QStringLiteral("LEFT JOIN order_types ot ON ot.order_type_id = o.order_type_id ")
        + QStringLiteral("LEFT JOIN xp_clients xcl ON xcl.idclient = o.client ")
        + QStringLiteral("LEFT JOIN ( SELECT string_agg(name  , ', ' ) as allOrders, od.f_order  ")
        + QStringLiteral(" FROM TempReportTable od JOIN ( ") + DivisionsTreeSql()
        + QStringLiteral(" ) sd ON sd.id = od.f_sdid GROUP BY od.f_order) ordd ON ordd.f_order = o.idorder "));
    // CREATE TABLE AS has already copied the rows, so the helper table is no longer needed.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS TempReportTable; "));
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    params.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    xp::ShowReportWithParam(QStringLiteral("План научной (научно-исследовательской) деятельности вуза"), params);
}

// The table and key are set after the constructor has run, so buildUi must not rely on them.
TxpOrdersLookForm *CreateOrdersLookForm(const QString &TableName, const QString &KeyField, QObject *Owner)
{
    auto *form = new TxpOrdersLookForm(Owner);
    form->SetTableName(TableName);
    form->SetKeyField(KeyField);
    // Column titles go through the vocabulary unchanged.
    form->OnTranslateTitle = [](QObject *, TColumnEh *) {};
    return form;
}
