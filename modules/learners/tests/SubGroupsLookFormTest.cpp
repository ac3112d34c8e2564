// The subgroups list against the real data service: the four filters, the
// list query by group, discipline and education level, and the add of a
// subgroup with the parameters the group record form takes.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpSubGroupsLookFormUnit.h"

#include <QCoreApplication>

// Drives the subgroups form over rows inserted in SetUp(), created through the module registry as
// the application would create it. A test calls open(), changes the combo boxes with pick() and
// compares joined strings from items() and rows() with literals, so a failure prints whole lists.
// The filters depend on each other in the order year, course, group, discipline, while the grid
// keeps its rows until RefreshButton is clicked. The literals follow from the fixture rows, so a
// changed row there means recounting them in several tests.
void registerLearnersModule(xp::TModuleRegistry &Registry);

namespace {

// School years around today: 922 the last one, 921 the current one with a
// sub-year 923, 924 the next one without history. Groups of 921: 9741
// "10Б" and 9744 "9В" (course 2), 9742 "2Б", 9743 "2А" and 9745 "ВУЦ"
// (course 1; ВУЦ of education level 2). 9743 has a curriculum (two
// disciplines) and three subgroups, 9741 one.
const char *const SubgroupsFixture =
    "insert into school_year (xp_key, name, main, begdate, enddate) values"
    " (922, 'Прошлый год', null, current_date - 455, current_date - 95),"
    " (921, 'Текущий год', null, current_date - 90, current_date + 270),"
    " (923, 'Текущий год (выпускной курс)', 921, current_date - 90, current_date + 60),"
    " (924, 'Будущий год', null, current_date + 300, current_date + 600);"
    "insert into groupname (gid, cid, name, year, liter, owner_gid, ideducationlevel, f_militaryprofession, syid,"
    " course_tema_plan) values"
    " (9741, -1, '10Б', 2, 'Б', 0, 1, null, null, null), (9742, -1, '2Б', 1, 'Б', 0, 1, null, null, null),"
    " (9743, -1, '2А', 1, 'А', 0, 1, 9751, 9761, null), (9744, -1, '9В', 2, 'В', 0, 1, null, null, null),"
    " (9745, -1, 'ВУЦ', 1, 'В', 0, 2, null, null, null),"
    " (9791, 8811, '2А/1', 1, '1', 9743, 1, null, null, 9799), (9792, 8811, '2А/2', 1, '2', 9743, 1, null, null, null),"
    " (9793, 8812, '2А/о', 1, 'о', 9743, 1, null, null, null), (9794, 8811, '10Б/1', 2, '1', 9741, 1, null, null, null);"
    "insert into group_history (gid, school_year, name, year) values"
    " (9741, 921, '10Б', 2), (9742, 921, '2Б', 1), (9743, 921, '2А', 1), (9744, 921, '9В', 2), (9745, 921, 'ВУЦ', 1),"
    " (9743, 922, '1А', 3);"
    "insert into courses (cid, title, course_index) values (8811, 'Тактика', 'Б1.О.05'), (8812, 'Огневая подготовка', 'Б1.О.07'),"
    " (8813, 'Физика', null);"
    "insert into qualif_demands (q_demand_id, mpid, name) values (9771, 9751, 'Командир взвода');"
    "insert into curriculum (idcurriculum, cname, q_demand_id) values (9781, 'План 2025', 9771);"
    "insert into studyyears2curriculum (idcurriculum, syid) values (9781, 9761);"
    "insert into curriculum_detail (idcurriculum, cid) values (9781, 8811), (9781, 8812);"
    "insert into course_tema_plan (id, cid, name) values (9799, 8811, 'Тактика взвода');"
    "insert into groupuser (mid, gid, cid) values (9501, 9791, 8811), (9502, 9791, 8811), (9503, 9792, 8811);";

// Item texts in display order, so one comparison covers both the content and the sorting of a
// combo box.
QStringList items(const QComboBox *C)
{
    QStringList out;
    for (int i = 0; i < C->count(); ++i)
        out << C->itemText(i);
    return out;
}

// Looks a column up by field name or by caption, ignoring case, because a query alias may end up
// in either. The first match wins, and -1 means that no column matched.
int columnOf(xp::MemTable &T, const QString &Name)
{
    for (int i = 0; i < T.fieldCount(); ++i)
        if (T.column(i).Name.compare(Name, Qt::CaseInsensitive) == 0
            || T.column(i).Caption().compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Owns the registry, the access service and the form under test. At most one form is kept, so a
// pointer returned by open() is valid until the next open() or TearDown().
class SubGroupsList : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The whole fixture goes to the database as one batch of statements, and an empty error
        // text means that it was accepted. A fatal failure here makes gtest skip the test body but
        // still run TearDown(), which therefore has to cope with a form that was never opened.
        const QString error = db().errorOf(QString::fromUtf8(SubgroupsFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        registerLearnersModule(m_modules);
        // The service is handed over by address, so m_access has to live until TearDown() puts
        // nullptr in its place.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The order matters: the form goes first, while the access service and the database it may
        // use still exist. The service is unset next, and the base class comes last.
        m_form.reset();
        SetAccessService(nullptr);
        // Objects released with deleteLater() are normally destroyed by a running event loop. None
        // runs here, so their deletion is forced before the base class takes its environment down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // As the main window opens it for a level.
    TxpSubGroupsLookForm *open(int Level)
    {
        // The request carries the level twice, as a number in EduLevel and as text in ParamText.
        // Level 0 stands for no restriction, as the tests with open(0) see groups of both levels.
        xp::TFormRequest r;
        r.Name = QStringLiteral("TxpSubGroupsLookForm");
        r.EduLevel = Level;
        r.ParamText = QString::number(Level);
        r.TableName = QStringLiteral("groupname");
        r.KeyField = QStringLiteral("gid");
        r.AccessGroup = QStringLiteral("Режимы");
        r.AccessSection = QStringLiteral("Распределение по группам");
        r.Caption = QStringLiteral("Формирование подгрупп слушателей");
        // CreateForm() runs before reset() destroys the previous form, so on a repeated open() the
        // two exist together for a moment. A form of another class gives null in qobject_cast and
        // ends in the check below.
        m_form.reset(qobject_cast<TxpSubGroupsLookForm *>(m_modules.CreateForm(r)));
        // EXPECT rather than ASSERT, because ASSERT_TRUE can only be used in a function returning
        // void. The caller gets nullptr and has to stop by itself.
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        // Set before show(), since the list is loaded while the form is being shown.
        m_form->DataSource()->ShowIndicator = false;
        m_form->show();
        // Lets events queued by show() run, so the tests see the form after its start-up work.
        QCoreApplication::processEvents();
        return m_form.get();
    }
    // Chooses an item by its exact, case-sensitive text. A missing text fails the test but returns
    // only from this helper, so the caller goes on with the old selection. QComboBox reports no
    // index change when the item is already current, so a repeated choice would not set off the
    // filter chain.
    static void pick(TcxComboBox *C, const QString &Text)
    {
        const int i = C->findText(Text);
        ASSERT_GE(i, 0) << Text.toStdString();
        C->setCurrentIndex(i);
    }
    // The list's rows as "name|members|discipline|plan".
    static QStringList rows(TxpSubGroupsLookForm *F)
    {
        // Columns are found by title rather than by position, so reordering the query does not
        // disturb the tests.
        QStringList out;
        xp::MemTable *t = F->DataSource()->MemTable();
        const int name = columnOf(*t, QStringLiteral("Название"));
        const int count = columnOf(*t, QStringLiteral("Количество слушателей"));
        const int course = columnOf(*t, QStringLiteral("Дисциплина"));
        const int plan = columnOf(*t, QStringLiteral("Тематический план"));
        if (name < 0 || count < 0 || course < 0 || plan < 0)
        {
            QStringList names;
            for (int i = 0; i < t->fieldCount(); ++i)
                names << t->column(i).Name;
            // A missing column yields a single row listing the actual field names. The comparison
            // in the test then fails with a readable message instead of reading a column at index
            // -1.
            return {QStringLiteral("columns missing: ") + names.join(u',')};
        }
        for (int r = 0; r < t->recordCount(); ++r)
            out << QStringList{t->text(r, name), t->text(r, count), t->text(r, course), t->text(r, plan)}.join(u'|');
        return out;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpSubGroupsLookForm> m_form;
};

// The sub-year 923 is absent from the year list because its main field points to 921. The courses
// and groups come from the history of the chosen year, which is why 921 offers courses 1 and 2.
TEST_F(SubGroupsList, TheFiltersAtShowAndTheirChain)
{
    TxpSubGroupsLookForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Формирование подгрупп слушателей"));
    EXPECT_EQ(f->UnitName, QStringLiteral("xpSubGroupsLookFormUnit"));
    EXPECT_EQ(f->AccessObject, QStringLiteral("Распределение по подгруппам"));
    EXPECT_EQ(f->TableName(), QStringLiteral("groupname"));
    EXPECT_EQ(f->KeyField(), QStringLiteral("gid"));
    EXPECT_EQ(f->property("EducationLevel").toInt(), 0);
    // Ordinary years newest first, the current one chosen.
    EXPECT_EQ(items(f->cbYear), (QStringList{QStringLiteral("Будущий год"), QStringLiteral("Текущий год"),
                                             QStringLiteral("Прошлый год")}));
    EXPECT_EQ(f->cbYear->currentText(), QStringLiteral("Текущий год"));
    EXPECT_EQ(items(f->cbKurs), (QStringList{QStringLiteral("Все"), QStringLiteral("1-й курс"), QStringLiteral("2-й курс")}));
    EXPECT_EQ(f->cbKurs->currentText(), QStringLiteral("Все"));
    // Natural order: the leading number as a number, a name without one last.
    EXPECT_EQ(items(f->ClassEdit), (QStringList{QStringLiteral("2А"), QStringLiteral("2Б"), QStringLiteral("9В"),
                                                QStringLiteral("10Б"), QStringLiteral("ВУЦ")}));
    // Without a chosen group there are no disciplines to offer, and without a discipline the add
    // button stays off.
    EXPECT_EQ(f->ClassEdit->currentIndex(), -1);
    EXPECT_EQ(f->CourseEdit->count(), 0);
    EXPECT_FALSE(f->AddButton->isEnabled());

    // One user action and the full state expected after it. The filter is a pointer to member, so
    // a single loop can drive any of the combo boxes.
    struct Step
    {
        TcxComboBox *TxpSubGroupsLookForm::*filter;
        const char *choice;
        const char *courses, *groups, *disciplines;
        bool add;
    };
    // The steps build on each other: each starts from the selections left by the one before, so
    // their order is part of the test. Choosing "2Б" while "Тактика" is selected, for example, has
    // to empty the disciplines and switch the add button off again.
    const Step steps[] = {
        {&TxpSubGroupsLookForm::cbKurs, "1-й курс", "Все|1-й курс|2-й курс", "2А|2Б|ВУЦ", "", false},
        {&TxpSubGroupsLookForm::ClassEdit, "2А", "Все|1-й курс|2-й курс", "2А|2Б|ВУЦ",
         "Огневая подготовка Б1.О.07|Тактика Б1.О.05", false},
        {&TxpSubGroupsLookForm::CourseEdit, "Тактика Б1.О.05", "Все|1-й курс|2-й курс", "2А|2Б|ВУЦ",
         "Огневая подготовка Б1.О.07|Тактика Б1.О.05", true},
        // A group without a curriculum: no disciplines, no add.
        {&TxpSubGroupsLookForm::ClassEdit, "2Б", "Все|1-й курс|2-й курс", "2А|2Б|ВУЦ", "", false},
        {&TxpSubGroupsLookForm::cbKurs, "2-й курс", "Все|1-й курс|2-й курс", "9В|10Б", "", false},
        // Another year: the course back to "Все", its groups.
        {&TxpSubGroupsLookForm::cbYear, "Прошлый год", "Все|3-й курс", "1А", "", false},
        // A year without history.
        {&TxpSubGroupsLookForm::cbYear, "Будущий год", "Все", "", "", false},
    };
    // Loaded once at show, with no group chosen: every row of groupname.
    const QStringList before = rows(f);
    // Five groups and four subgroups make nine rows, which shows that the unfiltered list mixes
    // both kinds.
    EXPECT_EQ(before.size(), 9);
    for (const Step &s : steps) {
        SCOPED_TRACE(s.choice);
        pick(f->*(s.filter), QString::fromUtf8(s.choice));
        EXPECT_EQ(items(f->cbKurs).join(u'|'), QString::fromUtf8(s.courses));
        // Checked for a year change only, because in the other steps the chosen course has to stay
        // as it is.
        if (s.filter == &TxpSubGroupsLookForm::cbYear) {
            EXPECT_EQ(f->cbKurs->currentText(), QStringLiteral("Все"));
        }
        EXPECT_EQ(items(f->ClassEdit).join(u'|'), QString::fromUtf8(s.groups));
        EXPECT_EQ(items(f->CourseEdit).join(u'|'), QString::fromUtf8(s.disciplines));
        EXPECT_EQ(f->AddButton->isEnabled(), s.add);
        // The filters never reload the list.
        EXPECT_EQ(rows(f), before);
    }
}

// Moves all years 1000 days ahead. Even the earliest then begins 545 days from now (-455 + 1000),
// so no year contains today. The three ordinary years are still listed, but without a chosen year
// there are no groups.
TEST_F(SubGroupsList, NoYearIsChosenWhenNoneHasBegun)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("update school_year set begdate = begdate + 1000, enddate = enddate + 1000"))
                    .isEmpty());
    TxpSubGroupsLookForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbYear->count(), 3);
    EXPECT_EQ(f->cbYear->currentIndex(), -1);
    EXPECT_EQ(f->cbKurs->currentText(), QStringLiteral("Все"));
    EXPECT_EQ(f->ClassEdit->count(), 0);
    EXPECT_FALSE(f->AddButton->isEnabled());
}

// With level 1 the group "ВУЦ", the only one of level 2, drops out, while the order of the others
// stays the same.
TEST_F(SubGroupsList, TheEducationLevelLimitsTheGroups)
{
    TxpSubGroupsLookForm *f = open(1);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->EducationLevel, 1);
    EXPECT_EQ(items(f->ClassEdit), (QStringList{QStringLiteral("2А"), QStringLiteral("2Б"), QStringLiteral("9В"),
                                                QStringLiteral("10Б")}));
}

// Each case opens a fresh form, so no selection carries over. With a group chosen the list holds
// its subgroups, found through owner_gid: "2А" is 9743 and gives 9791, 9792 and 9793. Discipline
// 8811 narrows them to the first two, and 8812 leaves 9793.
TEST_F(SubGroupsList, TheListByGroupDisciplineAndLevel)
{
    struct Case
    {
        int level;
        const char *group, *discipline;
        // The row names in the list's order.
        const char *names;
        bool levelInJoin;
    };
    // Rows are sorted by year, then liter. In year 1 the letters run 1, 2, А, Б, В, о, which puts
    // "2А/о" after "ВУЦ" although it belongs to "2А". The year 2 rows follow with 1, Б, В.
    const Case cases[] = {
        // No group: every row of groupname, by course and letter.
        {0, "", "", "2А/1|2А/2|2А|2Б|ВУЦ|2А/о|10Б/1|10Б|9В", false},
        {0, "2А", "", "2А/1|2А/2|2А/о", false},
        {0, "2А", "Тактика Б1.О.05", "2А/1|2А/2", false},
        {1, "2А", "Огневая подготовка Б1.О.07", "2А/о", true},
        {1, "10Б", "", "10Б/1", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.level).arg(QString::fromUtf8(c.group), QString::fromUtf8(c.discipline))
                         .toStdString());
        TxpSubGroupsLookForm *f = open(c.level);
        ASSERT_TRUE(f);
        if (*c.group)
            pick(f->ClassEdit, QString::fromUtf8(c.group));
        if (*c.discipline)
            pick(f->CourseEdit, QString::fromUtf8(c.discipline));
        // The click is needed because choosing a filter leaves the loaded rows alone.
        f->RefreshButton->click();
        QStringList names;
        for (const QString &r : rows(f))
            names << r.section(u'|', 0, 0);
        EXPECT_EQ(names.join(u'|'), QString::fromUtf8(c.names));
        QString sql;
        // Asks for the query text with the same filters still set, to check parts that the rows
        // cannot show. The fixture's subgroups all have owners of level 1, so the level condition
        // would not change the names.
        f->GetSQL(sql);
        EXPECT_EQ(sql.contains(QStringLiteral(" AND og.ideducationlevel = 1")), c.levelInJoin);
        EXPECT_TRUE(sql.endsWith(QStringLiteral("\r\n ORDER BY g.year, g.liter")));
        EXPECT_EQ(f->AddButton->isEnabled(), *c.group && *c.discipline);
    }
    // The columns of a subgroup row.
    TxpSubGroupsLookForm *f = open(0);
    pick(f->ClassEdit, QStringLiteral("2А"));
    f->RefreshButton->click();
    // Subgroup 9791 has two groupuser rows, hence the 2, and its plan 9799 supplies the last part.
    // The grid puts the discipline index before the title, whereas the filter puts it after.
    EXPECT_EQ(rows(f).first(), QStringLiteral("2А/1|2|Б1.О.05 Тактика|Тактика взвода"));
    xp::MemTable *t = f->DataSource()->MemTable();
    EXPECT_GE(columnOf(*t, QStringLiteral("index_Название")), 0);
}

// Calls BeforeAdd() directly, so the checks run even where the add button would be disabled. One
// form serves all cases, so each case first clears what the previous one left.
TEST_F(SubGroupsList, AddingASubgroupNeedsAGroupAndADiscipline)
{
    TxpSubGroupsLookForm *f = open(0);
    ASSERT_TRUE(f);
    struct Case
    {
        const char *group, *discipline;
        const char *warning; // "" allowed
        const char *curriculum; // "null" without a chain
    };
    // The discipline is checked before the group: with both empty, the warning is about the
    // discipline. For "2А" the curriculum is reached from profession 9751 through demand 9771 to
    // 9781, which is also tied to the group's syid 9761. "2Б" has neither a profession nor a syid,
    // so its curriculum is null.
    const Case cases[] = {
        {"", "", "Для добавления записи необходимо выбрать дисциплину.", ""},
        {"2А", "", "Для добавления записи необходимо выбрать дисциплину.", ""},
        {"", "Физика", "Для добавления записи необходимо выбрать группу.", ""},
        {"2А", "Тактика Б1.О.05", "", "9781"},
        {"2Б", "Физика", "", "null"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromUtf8(c.group), QString::fromUtf8(c.discipline)).toStdString());
        // Parameters of an earlier case would otherwise still be there and spoil the count of zero
        // expected after a warning.
        f->GetParamManager()->Clear();
        f->ClassEdit->setCurrentIndex(-1);
        if (*c.group)
            pick(f->ClassEdit, QString::fromUtf8(c.group));
        if (QByteArray(c.discipline) == "Физика") {
            // A discipline the list does not offer for the group, put there by hand.
            f->CourseEdit->SetEventsLocked(true, false);
            f->CourseEdit->addItem(QStringLiteral("Физика"), QVariant(qint64(8813)));
            f->CourseEdit->SetEventsLocked(false, false);
        }
        if (*c.discipline)
            pick(f->CourseEdit, QString::fromUtf8(c.discipline));
        // The driver has to exist before BeforeAdd() is called, since a modal box would hold up
        // the test until someone answers it. A case without a warning registers no press and
        // expects no box.
        xp::testing::ModalDriver boxes;
        if (*c.warning)
            boxes.press(QStringLiteral("Ок"));
        bool allow = !*c.warning;
        f->BeforeAdd(f->AddButton, allow);
        EXPECT_EQ(allow, !*c.warning);
        TxpMemParamManager *params = f->GetParamManager();
        if (*c.warning) {
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_EQ(boxes.seen().first().text, QString::fromUtf8(c.warning));
            // A warning must leave no parameters behind, not even the one whose filter was filled
            // in.
            EXPECT_EQ(params->Count(), 0);
            continue;
        }
        EXPECT_TRUE(boxes.seen().isEmpty());
        // The identifiers come from the item data of the combo boxes, not from their texts: "2А"
        // passes 9743 as ownergid and "Тактика Б1.О.05" passes 8811 as cid.
        EXPECT_EQ(params->GetParam(QStringLiteral("ownergid")).toInt(), f->ClassEdit->currentData().toInt());
        EXPECT_EQ(params->GetParam(QStringLiteral("IsElective")).toInt(), 0);
        EXPECT_EQ(params->GetParam(QStringLiteral("cid")).toInt(), f->CourseEdit->currentData().toInt());
        const QVariant curriculum = params->GetParam(QStringLiteral("idcurriculum"));
        // Null and empty both count as "no curriculum" and are compared as the word "null", which
        // keeps them apart from a real identifier.
        EXPECT_EQ(xp::varIsEmptyOrNull(curriculum) ? QStringLiteral("null") : curriculum.toString(),
                  QString::fromUtf8(c.curriculum));
    }
}

} // namespace
