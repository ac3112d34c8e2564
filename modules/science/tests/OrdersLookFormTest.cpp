// The list of orders and science works against the real data service and
// PostgreSQL: its registration for both commands, the filters of each mode,
// the refused period, the order printouts by sub-kind with their signature
// tables, the science-works report and plan, and the report rights.
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "TestModuleShell.h"
#include "cxRxDateEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpOrdersLookFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

// Declared here by hand. SetUp calls it to fill the registry from which the tests take the form.
void registerScienceModule(xp::TModuleRegistry &Registry);

namespace {

// Loaded once for the whole suite. In l_order_division and f_owner a plain id is a faculty, id |
// 536870912 a cathedra and id | 268435456 a division, so one column can point at three tables.
// Division 23322 belongs to division 23321 and not directly to a faculty. НИР-3 has just an
// idfaculty and no division row. НИР 'К' carries quotes, an initiator and an approver. Order 23353
// has one transfer for each status the learner reports filter by.
const char *const kOrdersLookSql = R"SQL(
INSERT INTO faculty (idfaculty, faculty, "ShortName") VALUES (23301, '12 факультет', '12 факультет'),
  (23302, 'Факультет связи', 'Факультет связи');
INSERT INTO cathedras (idcathedra, cathedra, faculty) VALUES (23311, 'Кафедра тактики', 23301);
INSERT INTO struct_divisions (sdid, divisionname, shortname, f_owner) VALUES (23321, 'Лаборатория связи', 'ЛС', 23301),
  (23322, 'Сектор анализа', 'СА', 23321 | 268435456);
INSERT INTO order_types (order_type_id, doc_type, order_type) VALUES (23331, 'S', 'НИР'), (23332, 'S', 'ОКР');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (23301, 'Белов', 'Иван', 'Петрович'), (23302, 'Андреев', 'Олег', 'Ильич'), (23303, 'Цветков', 'Роман', 'Юрьевич'),
  (23304, 'Громов', 'Павел', 'Сергеевич');
INSERT INTO orders (idorder, doc_type, ordernum, orderdate, order_type_id, order_state, category, idfaculty, ord_init_mid,
                    nir_name, okr_code, client, nir_content, "deadline_radio_YearPeriod", deadline_year) VALUES
  (23341, 'S', 'НИР-1', '2025-03-01', 23331, true, 1, NULL, NULL, 'Связь в бою', 'Ш-1', NULL, 'Методика', 0, '2025'),
  (23342, 'S', 'НИР-2', '2026-02-01', 23331, false, 2, NULL, NULL, 'Тактика', 'Ш-2', NULL, NULL, 0, '2026'),
  (23343, 'S', 'ОКР-1', '2026-05-01', 23332, true, 3, NULL, NULL, 'Антенна', 'Ш-3', NULL, NULL, 0, '2026'),
  (23344, 'S', 'ОКР-2', '2026-06-01', 23332, true, 1, NULL, NULL, 'Анализ', 'Ш-4', NULL, NULL, 0, '2026'),
  (23345, 'S', 'НИР-3', '2026-07-01', 23331, true, 1, 23301, NULL, 'Факультетская', 'Ш-5', NULL, NULL, 0, '2026'),
  (23346, 'S', 'НИР ''К''', '2026-10-20', 23331, true, 1, NULL, 23304, 'Кавычка', 'Ш-6', NULL, NULL, 0, '2027');
INSERT INTO l_order_division (f_order, f_sdid) VALUES (23341, 23301), (23342, 23311 | 536870912),
  (23343, 23321 | 268435456), (23344, 23322 | 268435456);
INSERT INTO order_people (idorder, mid) VALUES (23341, 23301), (23341, 23302), (23346, 23303);

INSERT INTO positions (pid, name) VALUES (23301, 'Начальник института'), (23302, 'Начальник отдела кадров');
INSERT INTO military_rank (id_mil_rank, title) VALUES (23301, 'полковник');
INSERT INTO xp_personal_file (mid, workstatus, "Position", "MilitaryRank", "number") VALUES
  (23301, 'Работает', 23301, 23301, 'Т-1'), (23302, 'Работает', 23302, NULL, 'Т-2'), (23303, 'Работает', 23302, NULL, 'Т-3');
INSERT INTO orders (idorder, doc_type, ordernum, orderdate, actual_date, order_type_id, order_sub_type, order_state,
                    signatory1, signatory2, signatory3) VALUES
  (23351, 'O', '100-к', '2026-10-20', NULL, 29, (SELECT order_sub_type FROM order_sub_type WHERE code = '21'), true,
   23302, NULL, 23301),
  (23352, 'O', '101', '2026-09-05', NULL, 29, NULL, true, NULL, NULL, NULL),
  (23353, 'O', '102-у', '2026-11-01', '2026-11-05', 3, (SELECT order_sub_type FROM order_sub_type WHERE name = 'о приеме'),
   true, NULL, NULL, NULL),
  (23354, 'O', '103', '2024-01-05', NULL, 29, NULL, true, NULL, NULL, NULL);
INSERT INTO order_people (idorder, mid) VALUES (23351, 23303), (23353, 23301);
INSERT INTO groupuser_transfer (mid, xp_status, xp_date, order_id) VALUES
  (23302, 7, '2026-11-01', 23353), (23303, 1, '2026-11-01', 23353), (23301, 2, '2026-11-01', 23353),
  (23302, 3, '2026-11-01', 23353), (23303, 4, '2026-11-01', 23353), (23301, 5, '2026-11-01', 23353),
  (23301, 7, '2026-10-20', 23351);
INSERT INTO xp_teacher_stag (mid, datebeginstag, post, structpodr, idorder, osnovanie, is_overlay) VALUES
  (23302, '2020-01-01', 'Преподаватель', 'Кафедра тактики', NULL, NULL, false),
  (23302, '2026-10-20', 'Начальник отдела кадров', 'Отдел кадров', 23351, NULL, false),
  (23303, '2026-10-20', 'Инспектор', 'Отдел кадров', NULL, '№ 100-к от 20.10.2026', false),
  (23301, '2026-10-20', 'Совместитель', 'Отдел кадров', 23351, NULL, true);
DELETE FROM options WHERE name = 'position';
INSERT INTO options (name, value) VALUES ('position', convert_to('23301', 'UTF8'));
)SQL";

// One report request as the shell received it. The variables are copied out at the time of the
// request, so tests can read them after the form has finished printing.
struct OrdersLookPrinted
{
    QString Name;
    QHash<QString, QVariant> Variables;
};

} // namespace

// Opens the form through the module registry, with a fake access service and a shell that records
// reports and prints nothing. The rows are loaded once per suite, so a change made by one test
// stays visible to those after it unless the test puts the row back.
class OrdersLookForm : public xp::testing::ModuleTest
{
protected:
    // Runs once before the first test. An error in the SQL is reported with its text, since each
    // later check depends on these rows.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kOrdersLookSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        registerScienceModule(m_modules);
        SetAccessService(&m_access);
        // The shell's callback stores each requested report in m_printed, so a test can check what
        // was asked for and with which variables.
        m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_modules, [this](const xp::TReportRequest &R) {
            OrdersLookPrinted p{R.Name, {}};
            // A request may come without parameters; it is then recorded with no variables.
            if (R.Params)
                for (int i = 0; i < R.Params->Count(); ++i)
                    p.Variables.insert(R.Params->Name(i), R.Params->Value(i));
            m_printed.append(p);
        });
    }
    void TearDown() override
    {
        // The form goes first, while the shell and the access service it may use still exist.
        m_form.reset();
        // Carries out deletions put off with deleteLater, which would otherwise wait for an event
        // loop and run after the shell is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_shell.reset();
        // The service is a member of this fixture, so the global pointer to it must not outlive
        // the test.
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Made as the main window's command makes it.
    TxpOrdersLookForm *open(const QString &Kind)
    {
        // Looked up by the registered name, so a missing registration shows here as a failure and
        // a null form.
        const xp::TFormEntry *entry = m_modules.FindForm(QStringLiteral("CreateOrdersLookForm"));
        EXPECT_TRUE(entry);
        if (!entry)
            return nullptr;
        xp::TFormRequest r;
        r.Name = QStringLiteral("CreateOrdersLookForm");
        r.TableName = QStringLiteral("orders");
        r.KeyField = QStringLiteral("idorder");
        r.AccessGroup = QStringLiteral("Режимы");
        // "S" asks for the science works and another kind for the orders. The access section
        // follows the kind, while table, key and group are the same for both.
        r.AccessSection = Kind == QLatin1String("S") ? QStringLiteral("Научные работы") : QStringLiteral("Приказы");
        if (Kind == QLatin1String("S"))
            r.Caption = QStringLiteral("Научные работы");
        r.DocType = Kind;
        r.ParamText = Kind;
        // A second open() in the same test destroys the form of the first, so pointers returned
        // earlier must not be used after it. The cast gives null when the entry makes a form of
        // another class.
        m_form.reset(qobject_cast<TxpOrdersLookForm *>(entry->Create(r)));
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        m_form->show();
        // The list is loaded here, after show(), by the registry entry's own refresh.
        entry->Refresh(m_form.get());
        return m_form.get();
    }
    // The list query's numbers (or another column), in its order.
    QStringList listed(TxpOrdersLookForm *f, const QString &Column = QStringLiteral("Номер"))
    {
        // GetSQL builds the query from the filter controls as they stand at this call. Changing a
        // filter is therefore enough for the tests; the grid itself follows on Refresh.
        QString sql;
        f->GetSQL(sql);
        QStringList out;
        const auto q = dm().CreateDataSetFromSQL(sql);
        for (q->First(); !q->Eof(); q->Next())
            out << q->FieldByName(Column)->AsString();
        return out;
    }
    // Returns the first column of each row as text. Queries that need more columns join them with
    // concat_ws.
    QStringList rows(const QString &Sql)
    {
        QStringList out;
        const auto q = dm().CreateDataSetFromSQL(Sql);
        for (q->First(); !q->Eof(); q->Next())
            out << q->Fields()[0]->AsString();
        return out;
    }
    static QStringList items(const QComboBox *Box)
    {
        QStringList out;
        for (int i = 0; i < Box->count(); ++i)
            out << Box->itemText(i);
        return out;
    }
    // Selects an item by the key in its data and not by its text. The search starts at index 1,
    // past "Все", and a missing key is recorded as a failure without changing the box.
    static void choose(QComboBox *Box, qint64 Key)
    {
        for (int i = 1; i < Box->count(); ++i)
            if (Box->itemData(i).toLongLong() == Key) {
                Box->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << "no item " << Key << " in " << Box->objectName().toStdString();
    }
    // The texts of the message boxes Act shows, each answered with OK.
    static QStringList boxes(const std::function<void()> &Act, int Count)
    {
        // The driver is set up before Act runs, because a modal box holds Act until it is closed.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        for (int i = 0; i < Count; ++i)
            driver.closeWindow();
        Act();
        // A rest above 0 means that fewer boxes appeared than the test named.
        EXPECT_EQ(driver.pending(), 0);
        QStringList texts;
        // The busy indicator is also seen by the driver, though it is not a message. Without this
        // filter its text would get into the compared list.
        for (const xp::testing::ModalSeen &seen : driver.seen())
            if (seen.className != QLatin1String("TxpFindIndicatorForm"))
                texts << seen.text;
        return texts;
    }

    // Filled anew in each SetUp, as the fixture object is created for each test.
    xp::TModuleRegistry m_modules;
    // Gives the full right by default. A test lowers it for one report by an entry in Levels under
    // the report's name.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
    std::unique_ptr<TxpOrdersLookForm> m_form;
    // The requests in the order they came. Tests that print more than once clear it in between, so
    // that index 0 is the latest one.
    QList<OrdersLookPrinted> m_printed;
};

// In the record counts, order 100-к has one transfer and two staff rows tied to it by id, the
// overlay among them, which makes 3; the row linked just by its basis text is not counted. Order
// 102-у has six transfers and no staff rows.
TEST_F(OrdersLookForm, OrdersModeListsTheLastMonthWithItsFilters)
{
    TxpOrdersLookForm *f = open(QStringLiteral("O"));
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->OrdersPanel->isVisibleTo(f));
    EXPECT_FALSE(f->SciencePanel->isVisibleTo(f));
    EXPECT_FALSE(f->PrintButtonPlan->isVisibleTo(f));
    EXPECT_EQ(f->GetAccessSection(), QStringLiteral("Приказы"));
    // The default period is one month, here 11 October to 11 November 2026. It takes in the orders
    // of 20 October and 1 November.
    EXPECT_EQ(f->edtDateFrom->Date(), QDate(2026, 10, 11));
    EXPECT_EQ(f->edtDateTo->Date(), QDate(2026, 11, 11));
    // The number box is not bound to the period: it offers 101 and 103, which the list leaves out.
    // Science works are not in it.
    EXPECT_EQ(items(f->cbOrderNum), QStringList({QStringLiteral("Все"), QStringLiteral("100-к"), QStringLiteral("101"),
                                                 QStringLiteral("102-у"), QStringLiteral("103")}));
    const QStringList kinds = items(f->cbOrderType);
    ASSERT_FALSE(kinds.isEmpty());
    EXPECT_EQ(kinds.first(), QStringLiteral("Все"));
    EXPECT_TRUE(kinds.contains(QStringLiteral("Приказы по персоналу")));
    // "НИР" is a kind of science work and must not be offered among the kinds of orders.
    EXPECT_FALSE(kinds.contains(QStringLiteral("НИР")));
    // The period always applies: 101 of September and 103 of 2024 stay out.
    EXPECT_EQ(listed(f), QStringList({QStringLiteral("100-к"), QStringLiteral("102-у")}));
    EXPECT_EQ(listed(f, QStringLiteral("Вид док-та")),
              QStringList({QStringLiteral("Приказы по персоналу о назначении"),
                           QStringLiteral("Приказы по переменному составу о приеме")}));
    // Learner transfers plus staff records (the overlay counts too).
    EXPECT_EQ(listed(f, QStringLiteral("Кол-во записей")), QStringList({QStringLiteral("3"), QStringLiteral("6")}));
    // After loading, one row is current and counts as selected, so printing has a row to work
    // with.
    EXPECT_EQ(f->DataSource()->SelectedCount(), 1);
    EXPECT_GT(f->DataSource()->CurrentID(), 0);

    // The number box filters by a substring only past "Все"; the kind box by key.
    f->cbOrderNum->setCurrentIndex(f->cbOrderNum->findText(QStringLiteral("102-у")));
    EXPECT_EQ(listed(f), QStringList({QStringLiteral("102-у")}));
    // The number filter is put back to "Все" first, since the filters add up and 102-у is of
    // another kind than 29.
    f->cbOrderNum->setCurrentIndex(0);
    choose(f->cbOrderType, 29);
    // Order 101 is of kind 29 as well but lies in September, outside the period.
    EXPECT_EQ(listed(f), QStringList({QStringLiteral("100-к")}));
    f->edtDateFrom->setDate(QDate(2024, 1, 1));
    // With the period opened from 2024 the three orders of kind 29 appear by date: January 2024,
    // September 2026, October 2026. 102-у stays out by its kind.
    EXPECT_EQ(listed(f), QStringList({QStringLiteral("103"), QStringLiteral("101"), QStringLiteral("100-к")}));
}

// The same reload button is tried in both modes, with a date missing that the chosen mode does or
// does not need.
TEST_F(OrdersLookForm, InvalidDatesRefuseTheReload)
{
    TxpOrdersLookForm *f = open(QStringLiteral("O"));
    ASSERT_TRUE(f);
    // A default QDate is invalid and stands for an emptied date field.
    f->edtDateFrom->setDate(QDate());
    const QString refused = QStringLiteral("Установите корректные даты для выбора периода");
    EXPECT_EQ(boxes([f] { f->AdvGlowButton2Click(); }, 1), QStringList({refused}));
    // Replaces the orders form; f must not be used from here on.
    TxpOrdersLookForm *s = open(QStringLiteral("S"));
    ASSERT_TRUE(s);
    // The year choice ignores the period dates; the period choice needs them.
    s->edtSDateTo->setDate(QDate());
    EXPECT_EQ(boxes([s] { s->AdvGlowButton2Click(); }, 0), QStringList());
    s->rbPeriod->setChecked(true);
    // The handler that switches the controls between year and period is called directly after the
    // choice is set.
    s->RadioButtonsClick();
    EXPECT_FALSE(s->cbYear->isEnabled());
    EXPECT_TRUE(s->edtSDateFrom->isEnabled());
    // The end date has been invalid since before the switch. The same click that passed under the
    // year choice is refused now.
    EXPECT_EQ(boxes([s] { s->AdvGlowButton2Click(); }, 1), QStringList({refused}));
}

TEST_F(OrdersLookForm, ScienceModeFillsItsFilters)
{
    TxpOrdersLookForm *f = open(QStringLiteral("S"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Научные работы"));
    EXPECT_EQ(f->GetAccessSection(), QStringLiteral("Научные работы"));
    EXPECT_FALSE(f->OrdersPanel->isVisibleTo(f));
    EXPECT_TRUE(f->SciencePanel->isVisibleTo(f));
    EXPECT_TRUE(f->PrintButtonPlan->isVisibleTo(f));
    const QStringList divisions = items(f->cbDivision);
    // Guards the access by index below.
    ASSERT_GE(divisions.size(), 3);
    EXPECT_EQ(divisions.first(), QStringLiteral("Все"));
    EXPECT_EQ(divisions.at(1), QStringLiteral("Общеакадемический"));
    for (const char *name : {"12 факультет", "Кафедра тактики", "Лаборатория связи"})
        EXPECT_TRUE(divisions.contains(QString::fromUtf8(name))) << name;
    EXPECT_EQ(items(f->cbWorkType), QStringList({QStringLiteral("Все"), QStringLiteral("НИР"), QStringLiteral("ОКР")}));
    // The years are distinct, newest first, and come from the order date: НИР 'К' has the deadline
    // year 2027 but is dated 2026, and 2027 is not offered.
    EXPECT_EQ(items(f->cbYear), QStringList({QStringLiteral("Все"), QStringLiteral("2026"), QStringLiteral("2025")}));
    EXPECT_EQ(items(f->cbStatus),
              QStringList({QStringLiteral("Все"), QStringLiteral("Действующий"), QStringLiteral("Закрыт")}));
    EXPECT_EQ(items(f->cbCategory), QStringList({QStringLiteral("Все"), QStringLiteral("Первая"), QStringLiteral("Вторая"),
                                                 QStringLiteral("Третья")}));
    EXPECT_TRUE(f->rbYear->isChecked());
    EXPECT_FALSE(f->edtSDateFrom->isEnabled());
    // The initiator when set, else the approvers joined by ",".
    const QStringList executors = listed(f, QStringLiteral("Исполнитель"));
    const QStringList numbers = listed(f);
    // The position of a number in one list is used as an index into the other, so both must have
    // the same length. Both come from the same query with the same order.
    ASSERT_EQ(numbers.size(), executors.size());
    // Two approvers and no initiator. The names are in alphabetical order, although Андреев has
    // the higher id.
    EXPECT_EQ(executors.at(numbers.indexOf(QStringLiteral("НИР-1"))), QStringLiteral("Андреев О.И.,Белов И.П."));
    // This work has the approver Цветков as well, so the result shows that the initiator takes
    // precedence.
    EXPECT_EQ(executors.at(numbers.indexOf(QStringLiteral("НИР 'К'"))), QStringLiteral("Громов П.С."));
    // НИР-3 has no row in l_order_division, just an idfaculty, and is shown as belonging to the
    // whole academy.
    EXPECT_EQ(listed(f, QStringLiteral("Подразделения")).at(numbers.indexOf(QStringLiteral("НИР-3"))),
              QStringLiteral("Общеакадемический"));
}

TEST_F(OrdersLookForm, ScienceFiltersSelectTheirWorks)
{
    struct Case
    {
        const char *what;
        // Puts the filter controls of a freshly opened form into the state of the case.
        std::function<void(TxpOrdersLookForm *)> set;
        QStringList numbers;
    };
    const QString n1 = QStringLiteral("НИР-1"), n2 = QStringLiteral("НИР-2"), n3 = QStringLiteral("НИР-3"),
                  o1 = QStringLiteral("ОКР-1"), o2 = QStringLiteral("ОКР-2"), q = QStringLiteral("НИР 'К'");
    // The expected numbers are in the order of the list query, which here runs by order date from
    // НИР-1 of March 2025 to НИР 'К' of October 2026. The "quote" case looks for a text with an
    // apostrophe, which has to be escaped, since it would otherwise end the SQL literal.
    const std::vector<Case> cases = {
        {"nothing chosen", [](TxpOrdersLookForm *) {}, {n1, n2, o1, o2, n3, q}},
        // Its own division, its cathedra's, a division it owns directly and
        // its idfaculty; not the division owned by a division.
        {"faculty", [](TxpOrdersLookForm *f) { choose(f->cbDivision, 23301); }, {n1, n2, o1, n3}},
        {"cathedra", [](TxpOrdersLookForm *f) { choose(f->cbDivision, 23311 | 536870912); }, {n2}},
        {"division", [](TxpOrdersLookForm *f) { choose(f->cbDivision, 23322 | 268435456); }, {o2}},
        {"kind", [](TxpOrdersLookForm *f) { choose(f->cbWorkType, 23332); }, {o1, o2}},
        {"active", [](TxpOrdersLookForm *f) { f->cbStatus->setCurrentIndex(1); }, {n1, o1, o2, n3, q}},
        {"closed", [](TxpOrdersLookForm *f) { f->cbStatus->setCurrentIndex(2); }, {n2}},
        {"category", [](TxpOrdersLookForm *f) { f->cbCategory->setCurrentIndex(2); }, {n2}},
        {"number", [](TxpOrdersLookForm *f) { f->edtNumber->setText(QStringLiteral("ОКР")); }, {o1, o2}},
        {"quote", [](TxpOrdersLookForm *f) { f->edtNumber->setText(QStringLiteral("'К")); }, {q}},
        {"year", [](TxpOrdersLookForm *f) { f->cbYear->setCurrentIndex(f->cbYear->findText(QStringLiteral("2025"))); }, {n1}},
        {"period over year",
         [](TxpOrdersLookForm *f) {
             // The year 2025 stays chosen in its box on purpose. Once the period is chosen the
             // year must have no effect, otherwise the list would be empty. ОКР-1 is dated on the
             // first day of the period, so that bound is included.
             f->cbYear->setCurrentIndex(f->cbYear->findText(QStringLiteral("2025")));
             f->rbPeriod->setChecked(true);
             f->edtSDateFrom->setDate(QDate(2026, 5, 1));
             f->edtSDateTo->setDate(QDate(2026, 6, 30));
         },
         {o1, o2}},
        {"faculty and kind",
         [](TxpOrdersLookForm *f) {
             // The filters are joined with AND. The faculty alone gives НИР-1, НИР-2, ОКР-1 and
             // НИР-3; the kind takes out ОКР-1 and the status the closed НИР-2.
             choose(f->cbDivision, 23301);
             choose(f->cbWorkType, 23331);
             f->cbStatus->setCurrentIndex(1);
         },
         {n1, n3}},
    };
    for (const Case &c : cases) {
        // A new form for each case, so no filter is left over from the one before.
        TxpOrdersLookForm *f = open(QStringLiteral("S"));
        ASSERT_TRUE(f);
        c.set(f);
        EXPECT_EQ(listed(f), c.numbers) << c.what;
        // The grid shows the same list.
        f->Refresh();
        // The first row is selected after a reload when there is one, so the count is 1 for a
        // filled list and 0 for an empty one.
        EXPECT_EQ(f->DataSource()->SelectedCount(), c.numbers.isEmpty() ? 0 : 1) << c.what;
    }
}

// The chosen filters are handed on as dynamic properties of the list form, which can be read
// without a record form being there.
TEST_F(OrdersLookForm, NewRecordTakesThePresetsOfTheFilters)
{
    TxpOrdersLookForm *f = open(QStringLiteral("S"));
    ASSERT_TRUE(f);
    choose(f->cbDivision, 23311 | 536870912);
    choose(f->cbWorkType, 23332);
    f->cbStatus->setCurrentIndex(2);
    bool allow = true;
    // No research-work record form is registered: the add is refused.
    f->BeforeAdd(f, allow);
    EXPECT_EQ(f->property("OrderKindFilter").toInt(), 23332);
    // The property holds the whole key of the box with its marking bit: 23311 | 536870912 is
    // 536894223. Without the bit the id would point at a faculty.
    EXPECT_EQ(f->property("OrderDivisionFilter").toString(), QString::number(23311 | 536870912));
    // The status is passed as its text, whereas kind and division go as keys.
    EXPECT_EQ(f->property("OrderStatusFilter").toString(), QStringLiteral("Закрыт"));
}

namespace {

// One sub-kind of a learner order, the report it must ask for, and the xp_status values that may
// be left in tmp_order_transfers after the fill.
struct OrdersLookLearnerCase
{
    const char *subKind, *report;
    QStringList statuses;
};

} // namespace

// Uses one order for all sub-kinds. Since it has a transfer for each of the statuses, the ones
// found in the filled table show exactly what the sub-kind's selection let through.
TEST_F(OrdersLookForm, EachLearnerSubKindPrintsItsReportAfterItsFill)
{
    const std::vector<OrdersLookLearnerCase> cases = {
        {"о приеме", "Приказ о приеме", {QStringLiteral("7")}},
        {"о переводе на следующий курс", "Приказ о переводе", {QStringLiteral("1")}},
        {"о переводе в другую группу", "Приказ о переводе в группу", {QStringLiteral("2"), QStringLiteral("3")}},
        {"об отчислении", "Приказ об отчислении", {QStringLiteral("5")}},
        {"о восстановлении", "Приказ о восстановлении", {QStringLiteral("3")}},
        {"о выпуске", "Приказ о выпуске", {QStringLiteral("4")}},
    };
    for (const OrdersLookLearnerCase &c : cases) {
        // Gives order 23353 the sub-kind of this case, looked up by name. The form is opened after
        // that, so it reads the new value.
        ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE orders SET order_sub_type = (SELECT order_sub_type FROM order_sub_type "
                                                "WHERE name = '%1') WHERE idorder = 23353")
                                     .arg(QString::fromUtf8(c.subKind)))
                        .isEmpty());
        TxpOrdersLookForm *f = open(QStringLiteral("O"));
        ASSERT_TRUE(f);
        f->DataSource()->LocateID(23353);
        ASSERT_EQ(f->DataSource()->CurrentID(), 23353);
        // Drops the request of the case before, so the size check counts this print alone.
        m_printed.clear();
        f->PrintButtonClick();
        ASSERT_EQ(m_printed.size(), 1) << c.report;
        EXPECT_EQ(m_printed[0].Name, QString::fromUtf8(c.report));
        // A transfer to another group, for example, must keep statuses 2 and 3 out of the six the
        // order has, while a reinstatement keeps just 3.
        EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT xp_status FROM tmp_order_transfers ORDER BY 1")), c.statuses) << c.report;
        const auto &v = m_printed[0].Variables;
        EXPECT_EQ(v.value(QStringLiteral("order_number")).toString(), QStringLiteral("102-у"));
        // pDate comes from the order date, 1 November, and aDate from the actual date, 5 November.
        // The two spaces after the day are part of the text.
        EXPECT_EQ(v.value(QStringLiteral("pDate")).toString(), QStringLiteral("«1»  ноября 2026 г."));
        EXPECT_EQ(v.value(QStringLiteral("aDate")).toString(), QStringLiteral("5  ноября 2026 года"));
        EXPECT_EQ(v.value(QStringLiteral("pYear")).toString(), QStringLiteral("2026"));
        // The faculty is passed to each of these reports but the admission one.
        EXPECT_EQ(v.contains(QStringLiteral("Faculty")), QString::fromUtf8(c.report) != QStringLiteral("Приказ о приеме"))
            << c.report;
        EXPECT_EQ(v.value(QStringLiteral("SignaturesDone")).toInt(), 1);
        EXPECT_TRUE(v.contains(QStringLiteral("GOU_Name")));
        EXPECT_TRUE(v.contains(QStringLiteral("UserName")));
        // Its approver, and with no signatory the holder of the option's post.
        EXPECT_EQ(rows(QStringLiteral("SELECT concat_ws('|', rank, post, fio) FROM tmpSignatures")),
                  QStringList({QStringLiteral("полковник|Начальник института|Белов И.П.")}));
        // Order 23353 names no signatory, so the post in the option 'position' decides. It holds
        // 23301, which is Белов's position, and he gets the sorting number 1.
        EXPECT_EQ(rows(QStringLiteral("SELECT concat_ws('|', position, rank, fio, sorting) FROM tmpSignatures2")),
                  QStringList({QStringLiteral("Начальник института|полковник|Белов И.П.|1")}));
    }
}

// Order 100-к is found in the staff rows in two ways: Андреев's row has its id, Цветков's has none
// and names the order's number and date in its basis text. Андреев's earlier post of 2020 becomes
// oldpost. Цветков has no earlier row, so his oldpost is NULL and concat_ws leaves the part out.
// The signatories keep the number of their own field, so an empty second one leaves a gap: 1 and
// 3.
TEST_F(OrdersLookForm, PersonnelOrderBuildsItsStaffRecordsAndSignatories)
{
    TxpOrdersLookForm *f = open(QStringLiteral("O"));
    ASSERT_TRUE(f);
    f->DataSource()->LocateID(23351);
    ASSERT_EQ(f->DataSource()->CurrentID(), 23351);
    f->PrintButtonClick();
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_EQ(m_printed[0].Name, QStringLiteral("Приказ по персоналу"));
    const auto &v = m_printed[0].Variables;
    // The code of the order's sub-kind, passed on for the report to tell the personnel orders
    // apart.
    EXPECT_EQ(v.value(QStringLiteral("Mode")).toString(), QStringLiteral("21"));
    EXPECT_EQ(v.value(QStringLiteral("PrikazNum")).toString(), QStringLiteral("100-к"));
    EXPECT_EQ(v.value(QStringLiteral("PrikazDate")).toString(), QStringLiteral("20.10.2026"));
    // The order has no actual date, so its order date is used.
    EXPECT_EQ(v.value(QStringLiteral("aDate")).toString(), QStringLiteral("20  октября 2026 года"));
    // By the order's id and, in an older record, by the basis text; not the overlay.
    EXPECT_EQ(rows(QStringLiteral("SELECT concat_ws('|', fio, tabnum, post, oldpost) FROM tmp_orders ORDER BY fio")),
              QStringList({QStringLiteral("Андреев Олег Ильич|Т-2|Начальник отдела кадров|Преподаватель"),
                           QStringLiteral("Цветков Роман Юрьевич|Т-3|Инспектор")}));
    // The printed order itself is also written to ReportTable, one row for the one current order.
    EXPECT_EQ(rows(QStringLiteral("SELECT idorder FROM ReportTable")), QStringList({QStringLiteral("23351")}));
    // Signatories 1 and 3 in their order.
    EXPECT_EQ(rows(QStringLiteral("SELECT concat_ws('|', sorting, fio) FROM tmpSignatures2 ORDER BY sorting")),
              QStringList({QStringLiteral("1|Андреев О.И."), QStringLiteral("3|Белов И.П.")}));
}

TEST_F(OrdersLookForm, GeneralOrderPrintsTheMarkedRowsWithoutSignatures)
{
    TxpOrdersLookForm *f = open(QStringLiteral("O"));
    ASSERT_TRUE(f);
    // Order 103 is of January 2024 and outside the default period. The start is moved and the list
    // reloaded before the row can be found.
    f->edtDateFrom->setDate(QDate(2024, 1, 1));
    f->Refresh();
    f->DataSource()->LocateID(23354);
    ASSERT_EQ(f->DataSource()->CurrentID(), 23354);
    // A name with a line break inside must come out on one line: the break turns into a space, and
    // one line break is put at the end.
    xpApp().GOUName = QStringLiteral("Военный\r\nинститут");
    f->PrintButtonClick();
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_EQ(m_printed[0].Name, QStringLiteral("Приказ"));
    EXPECT_EQ(m_printed[0].Variables.value(QStringLiteral("GOU_Name")).toString(), QStringLiteral("Военный институт\r\n"));
    // An order without a sub-kind goes to the general report, which gets no signature variables.
    EXPECT_FALSE(m_printed[0].Variables.contains(QStringLiteral("SignaturesDone")));
    EXPECT_EQ(rows(QStringLiteral("SELECT idorder FROM ReportTable")), QStringList({QStringLiteral("23354")}));
    // The application object is shared by all tests, so the name is cleared for those that follow.
    xpApp().GOUName.clear();
}

// Turns order 103 into a learner order without an actual date, prints it for two faculties and
// then puts the row back.
TEST_F(OrdersLookForm, OrderDateAndFacultyTexts)
{
    // 103 has no actual date: its order date; the 5th of January 2024.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE orders SET order_sub_type = (SELECT order_sub_type FROM order_sub_type "
                                            "WHERE name = 'о выпуске'), order_type_id = 3 WHERE idorder = 23354; "
                                            "INSERT INTO l_order_division (f_order, f_sdid) VALUES (23354, 23301);"))
                    .isEmpty());
    TxpOrdersLookForm *f = open(QStringLiteral("O"));
    ASSERT_TRUE(f);
    f->edtDateFrom->setDate(QDate(2024, 1, 1));
    f->Refresh();
    f->DataSource()->LocateID(23354);
    f->PrintButtonClick();
    ASSERT_EQ(m_printed.size(), 1);
    const auto &v = m_printed[0].Variables;
    // The day has no leading zero: 5 January gives «5».
    EXPECT_EQ(v.value(QStringLiteral("pDate")).toString(), QStringLiteral("«5»  января 2024 г."));
    EXPECT_EQ(v.value(QStringLiteral("pYear")).toString(), QStringLiteral("2024"));
    // With actual_date NULL this falls back to the order date, so it names the same day as pDate.
    EXPECT_EQ(v.value(QStringLiteral("aDate")).toString(), QStringLiteral("5  января 2024 года"));
    // Just the digits are taken from the faculty's name: "12 факультет" gives "12".
    EXPECT_EQ(v.value(QStringLiteral("Faculty")).toString(), QStringLiteral("12"));
    // A target without digits.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE l_order_division SET f_sdid = 23302 WHERE f_order = 23354")).isEmpty());
    m_printed.clear();
    // Printed again without a reload. The faculty is read from the database while printing, so the
    // changed row takes effect at once.
    f->PrintButtonClick();
    ASSERT_EQ(m_printed.size(), 1);
    // "Факультет связи" has no digits, so the text is empty and not the full name.
    EXPECT_EQ(m_printed[0].Variables.value(QStringLiteral("Faculty")).toString(), QString());
    // Restores the kind, the sub-kind and the divisions, because the rows are shared by the whole
    // suite and order 103 is expected as a general order elsewhere.
    ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM l_order_division WHERE f_order = 23354; UPDATE orders SET "
                                            "order_sub_type = NULL, order_type_id = 29 WHERE idorder = 23354"))
                    .isEmpty());
}

// The report and the plan both work on the filtered list and both leave their rows in ReportTable,
// so each is checked right after its own print.
TEST_F(OrdersLookForm, ScienceReportHoldsTheFilteredListAndThePlanItsColumns)
{
    TxpOrdersLookForm *f = open(QStringLiteral("S"));
    ASSERT_TRUE(f);
    // The faculty filter gives four works. The active status removes the closed НИР-2, which
    // leaves 23341, 23343 and 23345.
    choose(f->cbDivision, 23301);
    f->cbStatus->setCurrentIndex(1);
    f->Refresh();
    // One row is made current on purpose. The report must still hold all three works of the list,
    // unlike the printout of an order.
    f->DataSource()->LocateID(23343);
    f->PrintButtonClick();
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_EQ(m_printed[0].Name, QStringLiteral("Отчет по научным работам"));
    EXPECT_EQ(rows(QStringLiteral("SELECT idorder FROM ReportTable ORDER BY 1")),
              QStringList({QStringLiteral("23341"), QStringLiteral("23343"), QStringLiteral("23345")}));
    const auto &v = m_printed[0].Variables;
    // The filter choices go into the report as text. DocType is empty because the kind was left at
    // "Все".
    EXPECT_EQ(v.value(QStringLiteral("Faculty")).toString(), QStringLiteral("12 факультет"));
    EXPECT_EQ(v.value(QStringLiteral("DocType")).toString(), QString());
    EXPECT_EQ(v.value(QStringLiteral("Status")).toString(), QStringLiteral("действующие"));
    EXPECT_EQ(v.value(QStringLiteral("GOU_Logo")).toString(), QStringLiteral("GOU_Logo"));

    m_printed.clear();
    // The plan is first printed with no getter for the institution's name set, which must not stop
    // it.
    f->PrintButtonPlanClick();
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_EQ(m_printed[0].Name, QStringLiteral("План научной (научно-исследовательской) деятельности вуза"));
    // Supplies a known name for the second print, so that the executing units can be compared
    // exactly. The getter is global and is taken back right after printing.
    SetInstitutionNameGetter([] { return QStringLiteral("Военный институт"); });
    m_printed.clear();
    f->PrintButtonPlanClick();
    SetInstitutionNameGetter(nullptr);
    EXPECT_EQ(rows(QStringLiteral("SELECT concat_ws('|', idorder, \"Наим, вид, шифр\", \"Сроки\", dates) FROM ReportTable "
                                  "ORDER BY 1")),
              QStringList({QStringLiteral("23341|Связь в бою, НИР, Ш-1|2025|2025"),
                           QStringLiteral("23343|Антенна, ОКР, Ш-3|2026|2026"),
                           QStringLiteral("23345|Факультетская, НИР, Ш-5|2026|2026")}));
    // The executing units in any order, the institution among them.
    const QString root = QStringLiteral("Военный институт");
    // Splits the joined list of units and sorts it, because their order in the text is not fixed.
    // A missing row or an empty text both give an empty list.
    const auto units = [this](int Id) {
        QStringList parts = rows(QStringLiteral("SELECT coalesce(\"Исполнители\", '') FROM ReportTable WHERE idorder = %1").arg(Id))
                                .value(0)
                                .split(QStringLiteral(", "), Qt::SkipEmptyParts);
        parts.sort();
        return parts;
    };
    // The faculty is the unit of the work and the institution stands above it, so both are named.
    EXPECT_EQ(units(23341), QStringList({QStringLiteral("12 факультет"), root}));
    EXPECT_EQ(units(23343), QStringList({root, QStringLiteral("Лаборатория связи")}));
    // НИР-3 has no division row, so it has no units at all, not even the institution.
    EXPECT_EQ(units(23345), QStringList());
    // The helper table must be dropped when the plan is done. The name is in lower case because
    // PostgreSQL folds unquoted names.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = 'tempreporttable'")),
              QStringList({QStringLiteral("0")}));
}

TEST_F(OrdersLookForm, NoRightForTheReportPrintsNothing)
{
    // The rights are looked up by the report's name. Denying them before the forms open leaves the
    // lists themselves accessible.
    m_access.Levels[QStringLiteral("Приказ по персоналу")] = QStringLiteral("Нет");
    m_access.Levels[QStringLiteral("Отчет по научным работам")] = QStringLiteral("Нет");
    m_access.Levels[QStringLiteral("План научной (научно-исследовательской) деятельности вуза")] = QStringLiteral("Нет");
    TxpOrdersLookForm *f = open(QStringLiteral("O"));
    ASSERT_TRUE(f);
    f->DataSource()->LocateID(23351);
    // An earlier print may have left this table behind. It is removed first, so that its absence
    // at the end says something about this print.
    dm().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_orders"));
    const QStringList refused({QStringLiteral("Вы не имеете права составлять данный отчёт.")});
    EXPECT_EQ(boxes([f] { f->PrintButtonClick(); }, 1), refused);
    EXPECT_TRUE(m_printed.isEmpty());
    // The right was asked for under the reports' section with the report's own name.
    EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Отчётность/Приказ по персоналу")));
    // The refusal comes before the report's data is built, so the table must not have been
    // created.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = 'tmp_orders'")), QStringList({QStringLiteral("0")}));
    TxpOrdersLookForm *s = open(QStringLiteral("S"));
    ASSERT_TRUE(s);
    EXPECT_EQ(boxes([s] { s->PrintButtonClick(); }, 1), refused);
    EXPECT_TRUE(m_printed.isEmpty());
    // The plan has no such check.
    s->PrintButtonPlanClick();
    // The plan is printed although its own entry in Levels says "Нет" too.
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_EQ(m_printed[0].Name, QStringLiteral("План научной (научно-исследовательской) деятельности вуза"));
}
