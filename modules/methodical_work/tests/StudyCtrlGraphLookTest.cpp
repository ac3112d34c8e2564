// The lesson inspection plan on the demo institution: its filters, the list
// query under the filters, modes and rights, deletion and the done marking.
#include "ModuleTest.h"
#include "StudyCtrlGraphFixture.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpStudyCtrlGraphLookFormUnit.h"

#include <QPushButton>

#include <functional>
#include <memory>

// The declaration is written out by hand, so its signature must stay equal to the module's
// definition, or the test no longer links.
void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);

namespace ctrl_graph_look {

// These texts serve both as access section names and as parts of the expected captions. Managers
// is the same text as the management mode caption, which is Plan with " руководящим составом"
// added.
const QString Plan = QStringLiteral("План контроля учебных занятий");
const QString Admin = QStringLiteral("План контроля учебных занятий. Администратор");
const QString Managers = QStringLiteral("План контроля учебных занятий руководящим составом");

// Keeps the order of the items, so a comparison with a list checks the order of a combo as well as
// its content.
QStringList comboTexts(const QComboBox *Box)
{
    QStringList out;
    for (int i = 0; i < Box->count(); ++i)
        out << Box->itemText(i);
    return out;
}

// Each case works on a list created through the module's registration, with the rights taken from
// m_access. The database, the current user and the hidden divisions setting outlive a case, so
// SetUp resets the plan rows and TearDown puts the other two back.
class StudyCtrlGraphLookTest : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        SetAccessService(&m_access);
        registerMethodicalWorkModule(m_registry);
        // Both values are saved before the assertion below can leave SetUp. GoogleTest still runs
        // TearDown after such a failure, and it would otherwise write the member defaults 0 and
        // false into the application.
        m_savedMid = xpApp().GetUserInfo()->Mid;
        m_hidden = xpApp().ShowHidenDivisions;
        // The demo plan as the suite loaded it: earlier cases mark and delete;
        // the cathedra schedule's autumn inspections (7 on) are not these cases'.
        ASSERT_EQ(db().errorOf(QStringLiteral(
                      "DELETE FROM f_stdyctrlgraph WHERE f_stdyctrlgraph > 6; "
                      "UPDATE f_stdyctrlgraph SET stat = v.stat FROM (VALUES (2, 1), (3, 0), (4, NULL), (5, 0), (6, 0)) "
                      "v(k, stat) WHERE f_stdyctrlgraph = v.k; DELETE FROM options WHERE name = 'control_plan_manager'")),
                  QString());
    }
    void TearDown() override
    {
        // The list goes first, while the user and the access service it was opened with are still
        // in place. The service is a member of this fixture, so the global pointer to it has to be
        // cleared before the fixture is destroyed.
        m_form.reset();
        xpApp().GetUserInfo()->Mid = m_savedMid;
        xpApp().ShowHidenDivisions = m_hidden;
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    // Gives null when the module did not register the list or created another class. The new list
    // is built before reset destroys the earlier one, so a pointer kept from a previous call
    // dangles afterwards and has to be taken again.
    TxpStudyCtrlGraphLookForm *open(int Mode = 0)
    {
        m_form.reset(ctrl_graph_fixture::createList(m_registry, Mode));
        if (m_form)
            m_form->show();
        return m_form.get();
    }
    // Call it before open(), because the option is read when the list is shown. It is a plain
    // insert that relies on SetUp having deleted the option, and the text goes in as UTF-8 bytes
    // through convert_to.
    void setOption(const QString &Value)
    {
        ASSERT_EQ(db().errorOf(QStringLiteral("INSERT INTO options (name, value) VALUES ('control_plan_manager', "
                                              "convert_to('%1', 'UTF8'))")
                                   .arg(Value)),
                  QString());
    }
    // The keys the list's query gives, in its order.
    QString listed()
    {
        // The query is asked from the form at each call, so it reflects the filters and flags of
        // that moment without a refresh of the grid. The keys are joined in ascending order, and
        // no rows give an empty string instead of NULL.
        QString sql;
        m_form->GetSQL(sql);
        return scalar(QStringLiteral("select coalesce(string_agg(f_stdyctrlgraph::text, ',' order by f_stdyctrlgraph), '') "
                                     "from (%1) t")
                          .arg(sql));
    }
    // Puts the grid on the row of the key.
    void select(qint32 Key)
    {
        m_form->DataSource()->LocateID(Key);
        // A failed assertion leaves only this helper, and the calling test goes on. It is reported
        // when the key is not in the loaded list, for example because a filter excludes it.
        ASSERT_EQ(m_form->DataSource()->CurrentID(), Key);
    }
    // Adds to the marks already set, by row index in the loaded table. The final count must equal
    // the number of keys, so a key that is not listed or a mark left from an earlier step fails
    // here. Call clearMarks() before marking a second set.
    void mark(const QList<qint32> &Keys)
    {
        const xp::MemTable *t = m_form->DataSource()->MemTable();
        const int column = t->indexOfField(u"f_stdyctrlgraph");
        for (int r = 0; r < t->recordCount(); ++r)
            if (Keys.contains(t->value(r, column).toInt()))
                m_form->DataGrid->setMarked(r, true);
        ASSERT_EQ(m_form->DataGrid->markedCount(), Keys.size());
    }
    // Runs Act with the boxes answered by Presses; the text of each box met.
    static QStringList boxes(const std::function<void()> &Act, const QStringList &Presses)
    {
        // The driver and its answers have to be ready before Act runs, because a modal box holds
        // Act until it is closed.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        for (const QString &p : Presses)
            driver.press(p);
        Act();
        QStringList out;
        for (const auto &seen : driver.seen())
            if (seen.className != QStringLiteral("TxpFindIndicatorForm"))
                out << seen.text;
        // An answer left over means an expected box never came. This lets a case prove that an
        // action stopped early, and the texts met are printed to show where.
        EXPECT_EQ(driver.pending(), 0) << out.join(u'\n').toStdString();
        return out;
    }
    // One place for each of rows 2 to 6 in key order, with "-" for a row never marked. After SetUp
    // the text is "1,0,-,0,0".
    QString stats()
    {
        return scalar(QStringLiteral("select string_agg(coalesce(stat::text, '-'), ',' order by f_stdyctrlgraph) from "
                                     "f_stdyctrlgraph where f_stdyctrlgraph between 2 and 6"));
    }

    // GoogleTest builds a new fixture for every test, so levels set in one test do not reach the
    // next. Within a test they stay until they are overwritten.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    std::unique_ptr<TxpStudyCtrlGraphLookForm> m_form;
    qint32 m_savedMid = 0;
    bool m_hidden = false;
};

TEST_F(StudyCtrlGraphLookTest, ShowFillsTheFiltersAndReadsTheManagerOption)
{
    setOption(QStringLiteral("1"));
    TxpStudyCtrlGraphLookForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), Plan);
    EXPECT_EQ(comboTexts(f->edtLessonType),
              QStringList({QStringLiteral("Инструкторско-методическое занятие"), QStringLiteral("Открытое занятие"),
                           QStringLiteral("Показное занятие"), QStringLiteral("Нет")}));
    // No lesson type is chosen at first, although "Нет" is one of the items.
    EXPECT_EQ(f->edtLessonType->currentIndex(), -1);
    EXPECT_EQ(f->f_school_year_cxComboBox->currentText(), QStringLiteral("2026-2027"));
    EXPECT_EQ(comboTexts(f->f_terms_cxComboBox),
              QStringList({QStringLiteral("Все"), QStringLiteral("Осенний семестр 2026/2027"),
                           QStringLiteral("Весенний семестр 2026/2027"), QStringLiteral("Летние учебные сборы 2027")}));
    // Item 0 is "Все", so the real terms start at index 1. The staff check is disabled as long as
    // no single term is chosen.
    EXPECT_EQ(f->f_terms_cxComboBox->currentIndex(), 0);
    EXPECT_FALSE(f->CheckGraph->isEnabled());
    EXPECT_FALSE(f->btnPrintCtrlGraph->isEnabled());
    EXPECT_EQ(f->f_cathedras_cxComboBox->itemText(0), QStringLiteral("Все"));
    EXPECT_FALSE(comboTexts(f->f_cathedras_cxComboBox).contains(QStringLiteral("Кафедра радиосвязи")));
    EXPECT_TRUE(f->ManagerList);
    EXPECT_FALSE(f->ManagementMode);
    EXPECT_FALSE(f->AddButton->isVisible());
    EXPECT_FALSE(f->CloneButton->isVisible());
    EXPECT_FALSE(f->btnFillType->isVisible());

    // A real term enables the staff check; a year and a cathedra the year print.
    f->f_terms_cxComboBox->setCurrentIndex(1);
    // The button follows the change of the combo at once, without a refresh.
    EXPECT_TRUE(f->CheckGraph->isEnabled());
    f->f_cathedras_cxComboBox->setCurrentIndex(1);
    f->RefreshButtonClick();
    EXPECT_TRUE(f->btnPrintCtrlGraph->isEnabled());

    // Hidden divisions shown by the setting; management mode in the caption.
    xpApp().ShowHidenDivisions = true;
    // The setting is changed before the list is opened again, since the cathedras are expected in
    // the combo right after opening.
    f = open(1);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), Plan + QStringLiteral(" руководящим составом"));
    EXPECT_TRUE(f->ManagementMode);
    EXPECT_TRUE(comboTexts(f->f_cathedras_cxComboBox).contains(QStringLiteral("Кафедра радиосвязи")));
}

// The cathedra control schedule opens the plan on its year, term and cathedra.
TEST_F(StudyCtrlGraphLookTest, AnOpenersPresetsChooseTheFilters)
{
    const qint64 year = scalar(QStringLiteral("SELECT xp_key FROM school_year WHERE name = '2025-2026'")).toLongLong();
    const qint64 term = scalar(QStringLiteral("SELECT min(trmid) FROM terms WHERE year = %1").arg(year)).toLongLong();
    const qint64 cathedra = scalar(QStringLiteral("SELECT min(idcathedra) FROM cathedras WHERE state = 'Действующая'")).toLongLong();
    // An empty answer converts to 0, so these checks stop the test when the demo data lacks the
    // year, a term or a working cathedra. They also keep the 0 passed to GetSelectedKey below from
    // matching an expected key.
    ASSERT_GT(year, 0);
    ASSERT_GT(term, 0);
    ASSERT_GT(cathedra, 0);
    xp::TFormRequest r;
    r.Name = QStringLiteral("CreateStudyCtrlGraphLookForm");
    r.TableName = QStringLiteral("f_stdyctrlgraph");
    r.KeyField = QStringLiteral("f_stdyctrlgraph");
    // The request is built here because createList has no parameter for the presets. They travel
    // in Tag as a map, and the form looks them up under these key names.
    r.Tag = QVariantMap{{QStringLiteral("SchoolYear"), year}, {QStringLiteral("Term"), term},
                        {QStringLiteral("Cathedra"), cathedra}};
    const xp::TFormEntry *entry = m_registry.FindForm(r.Name);
    ASSERT_TRUE(entry);
    m_form.reset(qobject_cast<TxpStudyCtrlGraphLookForm *>(entry->Create(r)));
    ASSERT_TRUE(m_form);
    m_form->show();
    EXPECT_EQ(GetSelectedKey(m_form->f_school_year_cxComboBox, 0), year);
    EXPECT_EQ(GetSelectedKey(m_form->f_terms_cxComboBox, 0), term);
    EXPECT_EQ(GetSelectedKey(m_form->f_cathedras_cxComboBox, 0), cathedra);
    // The terms offered are the preset year's, and a real term enables the staff check.
    EXPECT_TRUE(m_form->CheckGraph->isEnabled());
    // The one added to the count of terms is the "Все" item.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM terms WHERE year = %1").arg(year)).toInt() + 1,
              m_form->f_terms_cxComboBox->count());
}

TEST_F(StudyCtrlGraphLookTest, TheListFollowsTheFilters)
{
    TxpStudyCtrlGraphLookForm *f = open();
    ASSERT_TRUE(f);
    // "Все" terms: the whole school year.
    EXPECT_EQ(listed(), QStringLiteral("1,2,3,4,5,6"));
    // The filters add up from here on. The spring term holds no plan row, the autumn term holds
    // all six, and within it December holds none and November all.
    f->f_terms_cxComboBox->setCurrentIndex(2);
    EXPECT_EQ(listed(), QString());
    f->f_terms_cxComboBox->setCurrentIndex(1);
    EXPECT_EQ(listed(), QStringLiteral("1,2,3,4,5,6"));
    ASSERT_TRUE(SelectComboByKey(f->cbMonth, 12));
    EXPECT_EQ(listed(), QString());
    ASSERT_TRUE(SelectComboByKey(f->cbMonth, 11));
    EXPECT_EQ(listed(), QStringLiteral("1,2,3,4,5,6"));
    // The physical training cycle: the rows of its teacher.
    ASSERT_TRUE(SelectComboByKey(f->f_cathedras_cxComboBox, 4));
    // Term and month are still set here. The two cathedras give rows 4,5 and 2,3,6, so row 1
    // belongs to neither and shows only under "Все".
    EXPECT_EQ(listed(), QStringLiteral("4,5"));
    ASSERT_TRUE(SelectComboByKey(f->f_cathedras_cxComboBox, 1));
    EXPECT_EQ(listed(), QStringLiteral("2,3,6"));
    // An earlier year holds none of them.
    f->f_cathedras_cxComboBox->setCurrentIndex(0);
    ASSERT_TRUE(SelectComboByKey(f->f_school_year_cxComboBox, 2));
    // Changing the year puts the term back to "Все", since the terms offered belong to a year.
    EXPECT_EQ(f->f_terms_cxComboBox->currentIndex(), 0);
    EXPECT_EQ(listed(), QString());

    // The texts of a row.
    ASSERT_TRUE(SelectComboByKey(f->f_school_year_cxComboBox, 3));
    QString sql;
    f->GetSQL(sql);
    // concat_ws skips NULL but keeps an empty string, so the '' expected for the done mark says
    // that a row not done gives an empty text. The 't' is how PostgreSQL writes a true boolean,
    // here the cancellation.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', \"Кто контролирует\", \"ФИО преподавателя\", \"Учебная группа\", "
                                    "\"Отметка о выполнении\", \"Вид контроля\", \"Форма проведения\", \"Снятие с контроля\", "
                                    "\"Причина снятия\") from (%1) t where f_stdyctrlgraph = 5")
                         .arg(sql)),
              scalar(QStringLiteral("select concat_ws('|', xp_f_get_mid_fio(10, 1), xp_f_get_mid_fio(8, 1), "
                                    "(select name from group_history where gid = 9 and school_year = 3), '', "
                                    "'Тематический контроль', 'Показное занятие', 't', "
                                    "'Преподаватель убыл в командировку')")));
}

// Rows holds the expected keys in ascending order, in the form listed() returns them.
struct CtrlManagerCase
{
    int Mode;
    bool ManagerList;
    const char *Rows;
};

TEST_F(StudyCtrlGraphLookTest, TheManagerListKeepsManagersOrTeachers)
{
    // Лебедев of the added row is no manager; every plan teacher but 3 teaches.
    ASSERT_EQ(db().errorOf(QStringLiteral("INSERT INTO f_stdyctrlgraph (f_stdyctrlgraph, \"date\", f_groupname, "
                                          "f_people_tchr) VALUES (108, '2026-11-10', 7, 9)")),
              QString());
    // With the flag off, mode 1 lists all seven rows. With it on, mode 1 drops 108, whose teacher
    // is no manager, and mode 0 drops row 1, whose teacher does not teach.
    const CtrlManagerCase cases[] = {
        {1, false, "1,2,3,4,5,6,108"},
        {1, true, "1,2,3,4,5,6"},
        {0, true, "2,3,4,5,6,108"},
    };
    for (const CtrlManagerCase &c : cases) {
        // The option itself is read at show (above); here its flag.
        ASSERT_TRUE(open(c.Mode));
        // Set after the list is shown, so it replaces what was read from the option, and listed()
        // then builds its query from it.
        m_form->ManagerList = c.ManagerList;
        EXPECT_EQ(listed(), QString::fromLatin1(c.Rows)) << c.Mode << c.ManagerList;
        m_form.reset();
    }
}

struct CtrlDivisionCase
{
    const char *AdminLevel;
    const char *ManagersLevel;
    const char *Rows;
};

TEST_F(StudyCtrlGraphLookTest, WithoutAdministratorOrManagerRightsOnlyTheUsersDivisions)
{
    // Ершова shares her divisions with the teachers of rows 2, 3 and 6.
    xpApp().GetUserInfo()->Mid = 7;
    // Reading level on either the administrator's or the managers' section is enough to see the
    // whole plan. With neither, row 1 and the rows 4 and 5 of the other cathedra disappear.
    const CtrlDivisionCase cases[] = {
        {"Нет", "Нет", "2,3,6"},
        {"Чтение", "Нет", "1,2,3,4,5,6"},
        {"Нет", "Чтение", "1,2,3,4,5,6"},
    };
    for (const CtrlDivisionCase &c : cases) {
        m_access.Levels[Admin] = QString::fromUtf8(c.AdminLevel);
        m_access.Levels[Managers] = QString::fromUtf8(c.ManagersLevel);
        ASSERT_TRUE(open());
        EXPECT_EQ(listed(), QString::fromLatin1(c.Rows)) << c.AdminLevel << c.ManagersLevel;
    }
}

struct CtrlAccessCase
{
    int Mode;
    const char *PlanLevel;
    const char *AdminLevel;
    const char *ManagersLevel;
    bool ReadOnly;
};

TEST_F(StudyCtrlGraphLookTest, RightsByMode)
{
    // In mode 0 the full level on the plan or on the administrator's section allows changes, and
    // the managers' section does not count. In mode 1 the managers' section alone decides, even
    // against full levels on both others.
    const CtrlAccessCase cases[] = {
        {0, "Полный", "Чтение", "Чтение", false}, {0, "Чтение", "Полный", "Чтение", false},
        {0, "Чтение", "Чтение", "Полный", true},  {1, "Полный", "Полный", "Чтение", true},
        {1, "Полный", "Чтение", "Полный", false},
    };
    for (const CtrlAccessCase &c : cases) {
        // All three levels are written on every pass, so nothing carries over from the case
        // before.
        m_access.Levels[Plan] = QString::fromUtf8(c.PlanLevel);
        m_access.Levels[Admin] = QString::fromUtf8(c.AdminLevel);
        m_access.Levels[Managers] = QString::fromUtf8(c.ManagersLevel);
        TxpStudyCtrlGraphLookForm *f = open(c.Mode);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->ReadOnly, c.ReadOnly) << c.Mode << c.PlanLevel << c.AdminLevel << c.ManagersLevel;
    }
}

TEST_F(StudyCtrlGraphLookTest, DeletionRules)
{
    // Copies of rows 3 (a teacher of the tactics cathedra) and 4 (of the
    // physical training cycle), and one inspecting the user himself.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO f_stdyctrlgraph (f_stdyctrlgraph, \"date\", f_periods, f_groupname, f_courses, f_people_tchr) "
                  "SELECT 100 + f_stdyctrlgraph, \"date\", f_periods, f_groupname, f_courses, f_people_tchr FROM "
                  "f_stdyctrlgraph WHERE f_stdyctrlgraph IN (3, 4); INSERT INTO f_stdyctrlgraph (f_stdyctrlgraph, \"date\", "
                  "f_groupname, f_people_tchr) VALUES (107, '2026-11-10', 7, 7)")),
              QString());
    // User 7 is also the teacher of the added row 107, which makes that row his own.
    xpApp().GetUserInfo()->Mid = 7;
    m_access.Levels[Admin] = QStringLiteral("Чтение");
    TxpStudyCtrlGraphLookForm *f = open();
    ASSERT_TRUE(f);

    // His own row, whatever the rights: refused before the question.
    const QString ok = QStringLiteral("Ок");
    const QString question = QStringLiteral("Удалить запись?");
    select(107);
    // One answer is queued and one box is expected, so the refusal comes in place of the question
    // and not after it.
    EXPECT_EQ(boxes([f] { f->DeleteButton->click(); }, {ok}),
              QStringList({QStringLiteral("Нельзя удалить запись, где пользователь является контролируемым")}));
    // "Нет" to the question: nothing.
    select(103);
    EXPECT_EQ(boxes([f] { f->DeleteButton->click(); }, {QStringLiteral("Нет")}), QStringList({question}));
    // Another cathedra's teacher without the administrator's level: refused.
    select(104);
    // The right to this row is checked only after the user has confirmed, hence two boxes in this
    // order. The box texts alone do not show that the row stayed; the query after the next
    // deletion does, as it still finds 104.
    EXPECT_EQ(boxes([f] { f->DeleteButton->click(); }, {QStringLiteral("Да"), ok}),
              QStringList({question, QStringLiteral("Недостаточно прав для удаления записи")}));
    // His own cathedra's teacher: deleted.
    select(103);
    EXPECT_EQ(boxes([f] { f->DeleteButton->click(); }, {QStringLiteral("Да")}), QStringList({question}));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(f_stdyctrlgraph::text, ',' order by 1) from f_stdyctrlgraph where "
                                    "f_stdyctrlgraph > 100")),
              QStringLiteral("104,107"));

    // The administrator's level deletes any row but his own.
    m_access.Levels[Admin] = QStringLiteral("Полный");
    // open() destroys the earlier list, so f is taken again, and the lambdas below capture the new
    // pointer by value.
    f = open();
    select(104);
    EXPECT_EQ(boxes([f] { f->DeleteButton->click(); }, {QStringLiteral("Да")}), QStringList({question}));
    select(107);
    // Only the number of boxes is checked here; that row 107 survives the administrator's level is
    // shown by the query below.
    EXPECT_EQ(boxes([f] { f->DeleteButton->click(); }, {ok}).size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(f_stdyctrlgraph::text, ',' order by 1) from f_stdyctrlgraph where "
                                    "f_stdyctrlgraph > 100")),
              QStringLiteral("107"));
}

TEST_F(StudyCtrlGraphLookTest, DoneMarkingCountsNotDoneAndMarksEveryMatch)
{
    TxpStudyCtrlGraphLookForm *f = open();
    ASSERT_TRUE(f);
    const QStringList ok{QStringLiteral("Ок")};
    const QString done = QStringLiteral("Отметки о выполнении проставлены. Количество - 1");
    // Rows 5 and 6 have no journal row.
    mark({5, 6});
    EXPECT_EQ(boxes([f] { f->Control_AdvGlowButton->click(); }, ok), QStringList({QStringLiteral("Совпадений нет.")}));
    // Without a match no mark changes, so this is still the state left by SetUp.
    EXPECT_EQ(stats(), QStringLiteral("1,0,-,0,0"));
    // Done, not done and never marked, all matching: one counted, all done.
    f->DataGrid->clearMarks();
    mark({2, 3, 4});
    // Row 2 was done already, row 3 held 0 and row 4 held NULL. The message counts row 3 alone,
    // yet row 4 is marked as well, so the number can be lower than the number of rows changed.
    EXPECT_EQ(boxes([f] { f->Control_AdvGlowButton->click(); }, ok), QStringList({done}));
    EXPECT_EQ(stats(), QStringLiteral("1,1,1,0,0"));
    // Without marks the current row alone.
    ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE f_stdyctrlgraph SET stat = 0 WHERE f_stdyctrlgraph IN (2, 3)")), QString());
    f->DataGrid->clearMarks();
    select(3);
    EXPECT_EQ(boxes([f] { f->Control_AdvGlowButton->click(); }, ok), QStringList({done}));
    // Row 2 was set back to 0 together with row 3 and stays 0, which shows that only the current
    // row was processed.
    EXPECT_EQ(stats(), QStringLiteral("0,1,1,0,0"));
    // An empty list.
    ASSERT_TRUE(SelectComboByKey(f->f_school_year_cxComboBox, 2));
    // The refresh loads the empty year into the grid, so there is neither a marked nor a current
    // row to work on.
    f->RefreshButtonClick();
    EXPECT_EQ(boxes([f] { f->Control_AdvGlowButton->click(); }, ok),
              QStringList({QStringLiteral("Не выбраны записи для проверки.")}));
}

TEST_F(StudyCtrlGraphLookTest, LessonTypeFillsTheMarkedRows)
{
    TxpStudyCtrlGraphLookForm *f = open();
    ASSERT_TRUE(f);
    mark({3, 6});
    ASSERT_TRUE(SelectComboByKey(f->edtLessonType, 2));
    // The handler is called directly, as the button is hidden when the list opens in this mode.
    f->btnFillTypeClick();
    // A mismatch here does not end the test, so the restoring update below still runs.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat(f_stdyctrlgraph, ':', lesson_type), ',' order by 1) from "
                                    "f_stdyctrlgraph where f_stdyctrlgraph in (3, 6)")),
              QStringLiteral("3:2,6:2"));
    // SetUp resets stat but not lesson_type, so this case has to put the demo values back itself:
    // 0 for row 3 and NULL for row 6.
    ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE f_stdyctrlgraph SET lesson_type = v.t FROM (VALUES (3, 0), (6, NULL)) "
                                          "v(k, t) WHERE f_stdyctrlgraph = v.k")),
              QString());
}

} // namespace ctrl_graph_look
