// The record form of a row of the organisation tree against the real data
// service: loading, the pickers, the name check, a new row's order, and
// what saving writes of the row, its links and the person's teachers rows.
#include "OrgFormFixture.h"

#include "Field.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpDepartmentEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"

#include <functional>
#include <set>

namespace {

using xp::testing::ModalDriver;

constexpr qint32 HeadRow = 134226831;   // the faculty's head, held by 9201
constexpr qint32 DeputyRow = 134226832; // a position nobody holds
constexpr qint32 OtherRow = 134226833;  // another position of 9201

// Faculty 91 with three positions; division 268435547 without children.
// The head's row links two disciplines and two groups (9893 graduated);
// 9201 also teaches 9703 through another row and has two links with cid
// at most 0. Statements on teachers are counted.
const char *const DepartmentEditFixture =
    "insert into people (mid, lastname, firstname, patronymic) values (9201, 'Гусев', 'Олег', 'Ильич'),"
    " (9202, 'Лебедев', 'Пётр', 'Андреевич');"
    "insert into departments (did, owner_did, name, kind, is_position, sortorder, unchecked, mid, info) values"
    " (91, null, 'Факультет 91', 2, 0, 0, null, null, null),"
    " (134226831, 91, 'Начальник факультета', 2, 1, 4, '1', 9201, 'старое'),"
    " (134226832, 91, 'Заместитель', 2, 1, 7, '1', null, null),"
    " (134226833, 91, 'Преподаватель', 2, 1, 2, null, 9201, null),"
    " (268435547, 0, 'Отдел 91', 0, 0, 0, null, null, null);"
    "insert into courses (cid, title, course_index) values (9701, 'Теория связи', 'Б1.1'),"
    " (9702, 'Радиотехника', 'Б1.2'), (9703, 'Электроника', 'Б1.3');"
    "insert into departments_courses (did, cid) values (134226831, 9701), (134226831, 9702), (134226833, 9703),"
    " (134226832, 9702);"
    "insert into teachers (mid, cid) values (9201, 9701), (9201, 9703), (9201, -1), (9201, 0), (9202, 9702);"
    "insert into education_levels (ideducationlevel, levelname, shortname, title) values"
    " (91, 'Высшее образование', 'ВО', 'ВО'), (92, 'Среднее профессиональное', 'СПО', 'СПО');"
    "insert into educationyears (eyid, name, number) values (9051, '1 курс', 1), (9052, '2 курс', 2);"
    "insert into groupname (gid, name, cid, year, yeargraduation, liter, ideducationlevel) values"
    " (9891, 'Г-11', -1, 9051, 0, 'а', 91), (9892, 'Г-21', -1, 9052, 0, 'а', 92),"
    " (9893, 'Г-13', -1, 9051, 9071, 'в', 91), (9894, 'Г-14', 9701, 9051, 0, 'г', 91),"
    " (9895, 'Г-12', -1, 9051, 0, 'б', 91);"
    "insert into departments_groups (did, gid) values (134226831, 9891), (134226831, 9893), (134226832, 9892);"
    "create table test_teachers_statements (n serial);"
    "create function test_count_teachers_statements() returns trigger language plpgsql as"
    " $$ begin insert into test_teachers_statements default values; return null; end $$;"
    "create trigger test_teachers_statements after insert or delete or update on teachers for each statement"
    " execute function test_count_teachers_statements();";

class DepartmentEditForm : public org_form_tests::OrgFormTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        prepare(QString::fromUtf8(DepartmentEditFixture));
    }
    // Opened by table name as any opener does; a parameter before the show.
    TxpDepartmentEditForm *open(qint32 Id, qint32 OwnerParam = -1)
    {
        TxpEditFormRef f = CreateEditForm(QStringLiteral("departments"), QStringLiteral("did"), nullptr, QString(), Id);
        auto *form = qobject_cast<TxpDepartmentEditForm *>(f.get());
        if (!form) {
            ADD_FAILURE() << "no department form";
            return nullptr;
        }
        m_refs.push_back(std::move(f));
        m_open.append(form);
        if (OwnerParam >= 0)
            form->setParam(QStringLiteral("owner_did"), OwnerParam);
        EXPECT_TRUE(form->ShowIfUnlocked());
        return form;
    }
    // A grid's rows as "a|b|c" by the given columns.
    static QStringList rows(TcxTreeList *Tree, std::initializer_list<TcxTreeListColumn *> Columns)
    {
        QStringList r;
        TcxTreeListNode *root = Tree->Root();
        for (int i = 0; i < root->GetCount(); ++i) {
            QStringList cells;
            for (TcxTreeListColumn *c : Columns)
                cells << root->getItem(i)->getValue(c->ItemIndex()).toString();
            r << cells.join(u'|');
        }
        return r;
    }
    // The ids a picker offers; Choose is located and taken (0: cancelled).
    std::set<qint64> pick(const std::function<void()> &Open, const char *KeyField, qint64 Choose)
    {
        std::set<qint64> offered;
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            xp::MemTable *t = picker->DataSource()->MemTable();
            const int id = t->indexOfField(QString::fromLatin1(KeyField));
            for (int r = 0; r < t->recordCount(); ++r)
                offered.insert(t->value(r, id).toLongLong());
            if (Choose == 0) {
                picker->close();
                return;
            }
            picker->DataSource()->LocateID(qint32(Choose));
            picker->SelectButtonClick();
        });
        Open();
        return offered;
    }
    QString list(const QString &Sql) { return scalar(Sql); }
    QString courseLinks(qint32 Did)
    {
        return list(QStringLiteral("select coalesce(string_agg(cid::text, ',' order by cid), '') from "
                                   "departments_courses where did = %1")
                        .arg(Did));
    }
    QString groupLinks(qint32 Did)
    {
        return list(QStringLiteral("select coalesce(string_agg(gid::text, ',' order by gid), '') from "
                                   "departments_groups where did = %1")
                        .arg(Did));
    }
    QString teaches(qint32 Mid)
    {
        return list(QStringLiteral("select coalesce(string_agg(cid::text, ',' order by cid), '') from teachers "
                                   "where mid = %1")
                        .arg(Mid));
    }
    QString teachersStatements() { return scalar(QStringLiteral("select count(*) from test_teachers_statements")); }
};

TEST_F(DepartmentEditForm, RegisteredUnderTheTableAndLoadsTheRowWithItsLinks)
{
    TxpDepartmentEditForm *f = open(HeadRow);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
    QStringList pages;
    for (int i = 0; i < f->PageControl->count(); ++i)
        pages << f->PageControl->tabText(i);
    EXPECT_EQ(pages, (QStringList{QStringLiteral("Главная"), QStringLiteral("Дисциплины"), QStringLiteral("Группы")}));
    EXPECT_EQ(f->NameEdit->text(), QStringLiteral("Начальник факультета"));
    EXPECT_TRUE(f->NameEdit->isReadOnly());
    EXPECT_EQ(f->TextEdit->toPlainText(), QStringLiteral("старое"));
    EXPECT_EQ(f->edtTeacher->DisplayText(), QStringLiteral("Гусев Олег Ильич"));
    // Never editable here, also with full rights.
    EXPECT_FALSE(f->edtTeacher->isEnabled());
    EXPECT_EQ(rows(f->CourseTree, {f->CourseIDColumn, f->CourseIndexColumn, f->CourseTitleColumn}),
              (QStringList{QStringLiteral("9702|Б1.2|Радиотехника"), QStringLiteral("9701|Б1.1|Теория связи")}));
    // The graduated group stays linked but is not shown.
    EXPECT_EQ(rows(f->GroupsTree, {f->GroupIDColumn, f->GroupNameColumn, f->GroupYearColumn, f->GroupLevelColumn}),
              (QStringList{QStringLiteral("9891|Г-11|1 курс|ВО")}));
    EXPECT_FALSE(f->CourseIDColumn->Visible());
    EXPECT_FALSE(f->GroupIDColumn->Visible());
}

TEST_F(DepartmentEditForm, PickersOfferOnlyRowsNotListedAndCurrentGroups)
{
    TxpDepartmentEditForm *f = open(HeadRow);
    ASSERT_TRUE(f);
    EXPECT_EQ(pick([&] { f->AddCourseButton->click(); }, "cid", 9703), (std::set<qint64>{9703}));
    EXPECT_EQ(rows(f->CourseTree, {f->CourseIDColumn, f->CourseIndexColumn, f->CourseTitleColumn}).last(),
              QStringLiteral("9703|Б1.3|Электроника"));
    // Every discipline is listed now: nothing is offered.
    EXPECT_EQ(pick([&] { f->AddCourseButton->click(); }, "cid", 0), (std::set<qint64>{}));
    // Not 9891 (listed), 9893 (graduated), 9894 (cid not -1).
    EXPECT_EQ(pick([&] { f->AddGroupButton->click(); }, "gid", 9892), (std::set<qint64>{9892, 9895}));
    EXPECT_EQ(rows(f->GroupsTree, {f->GroupIDColumn, f->GroupNameColumn, f->GroupYearColumn, f->GroupLevelColumn}),
              (QStringList{QStringLiteral("9891|Г-11|1 курс|ВО"), QStringLiteral("9892|Г-21|2 курс|СПО")}));
    EXPECT_EQ(pick([&] { f->AddGroupButton->click(); }, "gid", 0), (std::set<qint64>{9895}));
    // Nothing is written before the save.
    EXPECT_EQ(courseLinks(HeadRow), QStringLiteral("9701,9702"));
    EXPECT_EQ(groupLinks(HeadRow), QStringLiteral("9891,9893"));
}

TEST_F(DepartmentEditForm, AnEmptyNameIsRefusedOnTheMainPage)
{
    TxpDepartmentEditForm *f = open(HeadRow);
    ASSERT_TRUE(f);
    f->Table->FieldByName(QStringLiteral("name"))->SetAsVariant(QStringLiteral("   "));
    f->TextEdit->SetText(QStringLiteral("новое"));
    f->PageControl->setCurrentWidget(f->tsGroups);
    EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Внимание: Укажите название.")});
    EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
    EXPECT_EQ(scalar(QStringLiteral("select info || '|' || unchecked from departments where did = 134226831")),
              QStringLiteral("старое|1"));
}

TEST_F(DepartmentEditForm, SavingWritesTheRowTheLinksAndThePersonsDisciplines)
{
    TxpDepartmentEditForm *f = open(HeadRow);
    ASSERT_TRUE(f);
    f->TextEdit->SetText(QStringLiteral("Отвечает за связь"));
    // 9702 goes, 9703 comes; the groups: 9891 goes, 9895 comes.
    f->CourseTree->SetFocusedNode(f->CourseTree->Root()->getItem(0));
    f->DeleteCourseButton->click();
    pick([&] { f->AddCourseButton->click(); }, "cid", 9703);
    f->GroupsTree->SetFocusedNode(f->GroupsTree->Root()->getItem(0));
    f->DeleteGroupButton->click();
    pick([&] { f->AddGroupButton->click(); }, "gid", 9895);
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select info || '|' || coalesce(unchecked, 'NULL') from departments where did = "
                                    "134226831")),
              QStringLiteral("Отвечает за связь|NULL"));
    EXPECT_EQ(courseLinks(HeadRow), QStringLiteral("9701,9703"));
    // The graduated link is outside the list too and goes with it.
    EXPECT_EQ(groupLinks(HeadRow), QStringLiteral("9895"));
    // The person teaches exactly the list; links with cid <= 0 stay; others' rows are untouched.
    EXPECT_EQ(teaches(9201), QStringLiteral("-1,0,9701,9703"));
    EXPECT_EQ(teaches(9202), QStringLiteral("9702"));
    EXPECT_EQ(courseLinks(OtherRow), QStringLiteral("9703"));
    EXPECT_EQ(groupLinks(DeputyRow), QStringLiteral("9892"));
    EXPECT_TRUE(f->Accepted);
}

TEST_F(DepartmentEditForm, AnEmptyDisciplineListDropsEveryLinkOfThePerson)
{
    TxpDepartmentEditForm *f = open(HeadRow);
    ASSERT_TRUE(f);
    while (f->CourseTree->GetRowsCount() > 0) {
        f->CourseTree->SetFocusedNode(f->CourseTree->Root()->getItem(0));
        f->DeleteCourseButton->click();
    }
    // Nothing focused, nothing to delete: no harm.
    f->DeleteCourseButton->click();
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(courseLinks(HeadRow), QString());
    // Also 9703, which came from another row of the person.
    EXPECT_EQ(teaches(9201), QStringLiteral("-1,0"));
    EXPECT_EQ(courseLinks(OtherRow), QStringLiteral("9703"));
    EXPECT_EQ(teaches(9202), QStringLiteral("9702"));
    EXPECT_EQ(groupLinks(HeadRow), QStringLiteral("9891"));
}

TEST_F(DepartmentEditForm, APositionWithoutAPersonWritesNoTeachersStatements)
{
    const struct
    {
        bool EmptyList;
        const char *Links;
    } cases[] = {{false, "9701,9702"}, {true, ""}};
    for (const auto &c : cases) {
        sql(QStringLiteral("delete from departments_courses where did = 134226832;"
                           "insert into departments_courses (did, cid) values (134226832, 9702);"
                           "truncate test_teachers_statements;"));
        TxpDepartmentEditForm *f = open(DeputyRow);
        ASSERT_TRUE(f);
        if (c.EmptyList) {
            f->CourseTree->SetFocusedNode(f->CourseTree->Root()->getItem(0));
            f->DeleteCourseButton->click();
        } else {
            pick([&] { f->AddCourseButton->click(); }, "cid", 9701);
        }
        EXPECT_EQ(save(f), QStringList());
        EXPECT_EQ(courseLinks(DeputyRow), QString::fromLatin1(c.Links)) << c.EmptyList;
        EXPECT_EQ(teachersStatements(), QStringLiteral("0")) << c.EmptyList;
        EXPECT_EQ(teaches(9201), QStringLiteral("-1,0,9701,9703"));
        dropForms();
    }
}

// mid 0 (what a new row starts with) is no person either: the links with
// mid 0 that are there stay as they are.
TEST_F(DepartmentEditForm, APositionWithPersonZeroWritesNoTeachersStatements)
{
    const struct
    {
        qint32 Row;     // 0: a new row under the faculty
        bool EmptyList;
    } cases[] = {{0, false}, {DeputyRow, false}, {DeputyRow, true}};
    for (const auto &c : cases) {
        sql(QStringLiteral("update departments set mid = 0 where did = 134226832;"
                           "delete from departments_courses where did = 134226832;"
                           "insert into departments_courses (did, cid) values (134226832, 9702);"
                           "delete from teachers where mid = 0; insert into teachers (mid, cid) values (0, 9702);"
                           "truncate test_teachers_statements;"));
        TxpDepartmentEditForm *f = c.Row ? open(c.Row) : open(0, 91);
        ASSERT_TRUE(f);
        if (!c.Row)
            f->Table->FieldByName(u"name")->SetAsString(QStringLiteral("Методист"));
        if (c.EmptyList) {
            f->CourseTree->SetFocusedNode(f->CourseTree->Root()->getItem(0));
            f->DeleteCourseButton->click();
        } else {
            pick([&] { f->AddCourseButton->click(); }, "cid", 9701);
        }
        EXPECT_EQ(save(f), QStringList()) << c.Row;
        EXPECT_TRUE(f->LastSaveOK) << c.Row;
        const char *links = c.EmptyList ? "" : c.Row ? "9701,9702" : "9701";
        EXPECT_EQ(courseLinks(qint32(xp::varToInt64(f->ID))), QString::fromLatin1(links)) << c.Row;
        EXPECT_EQ(teaches(0), QStringLiteral("9702")) << c.Row << c.EmptyList;
        EXPECT_EQ(teachersStatements(), QStringLiteral("0")) << c.Row << c.EmptyList;
        dropForms();
    }
}

TEST_F(DepartmentEditForm, AFailingLinkStatementUndoesTheWholeSaveOfTheLinks)
{
    sql(QStringLiteral("create function test_refuse_teacher() returns trigger language plpgsql as"
                       " $$ begin raise exception 'учитель отклонён'; end $$;"
                       "create trigger test_refuse_teacher before insert on teachers for each row"
                       " execute function test_refuse_teacher();"));
    TxpDepartmentEditForm *f = open(HeadRow);
    ASSERT_TRUE(f);
    pick([&] { f->AddCourseButton->click(); }, "cid", 9703);
    f->CourseTree->SetFocusedNode(f->CourseTree->Root()->getItem(0));
    f->DeleteCourseButton->click();
    // 9703 is taught already: drop that link so the insert has something to do.
    sql(QStringLiteral("delete from teachers where mid = 9201 and cid = 9703"));
    EXPECT_ANY_THROW(f->SaveData());
    // The deletes before the failing insert are undone with it.
    EXPECT_EQ(courseLinks(HeadRow), QStringLiteral("9701,9702"));
    EXPECT_EQ(teaches(9201), QStringLiteral("-1,0,9701"));
    // The connection is out of the failed transaction: the next command works.
    QVariant n;
    dataModule().GetValueFromSQL(n, QStringLiteral("SELECT count(*) FROM departments"));
    EXPECT_EQ(xp::varToInt64(n), 5);
}

TEST_F(DepartmentEditForm, ANewRowTakesTheNextSiblingOrderAndZeroes)
{
    const struct
    {
        qint32 Owner;
        qint32 Order;
    } cases[] = {
        {91, 8},        // after the largest sibling value 7
        {268435547, 0}, // a parent without children
        {-1, 1},        // no parameter: the top level (owner 0), whose one row holds 0
    };
    for (const auto &c : cases) {
        TxpDepartmentEditForm *f = open(0, c.Owner);
        ASSERT_TRUE(f);
        const auto field = [f](const char *Name) {
            return f->Table->FieldByName(QString::fromLatin1(Name))->AsVariant();
        };
        EXPECT_EQ(xp::varToInt64(field("sortorder")), c.Order) << c.Owner;
        EXPECT_EQ(xp::varToInt64(field("owner_did")), qMax(c.Owner, 0)) << c.Owner;
        for (const char *name : {"role", "mid", "pid", "not_in"})
            EXPECT_EQ(xp::varToInt64(field(name)), 0) << name;
        EXPECT_EQ(f->CourseTree->GetRowsCount(), 0);
        EXPECT_EQ(f->GroupsTree->GetRowsCount(), 0);
        dropForms();
    }
}

// A new row gets a key coded as a position row of its parent's class, taken
// from the top of the id range down, and is saved with its links.
TEST_F(DepartmentEditForm, ANewRowIsSavedUnderACodedKeyOfItsParentsClass)
{
    const struct
    {
        qint32 Owner;
        qint32 Did;
    } cases[] = {
        {91, 134217728 + 134217727},             // faculty class, the first free id from the top
        {91, 134217728 + 134217726},             // the next one below it
        {268435547, 268435456 + 134217728 + 134217727}, // division class
        {-1, 134217728 + 134217725},             // the top level counts as the faculty class
    };
    for (const auto &c : cases) {
        TxpDepartmentEditForm *f = open(0, c.Owner);
        ASSERT_TRUE(f);
        EXPECT_EQ(xp::varToInt64(f->Table->FieldByName(u"did")->AsVariant()), c.Did) << c.Owner;
        f->Table->FieldByName(u"name")->SetAsString(QStringLiteral("Методист"));
        pick([&] { f->AddCourseButton->click(); }, "cid", 9701);
        EXPECT_EQ(save(f), QStringList()) << c.Owner;
        EXPECT_TRUE(f->LastSaveOK) << c.Owner;
        EXPECT_EQ(xp::varToInt64(f->ID), c.Did) << c.Owner;
        EXPECT_EQ(list(QStringLiteral("select owner_did || '|' || name || '|' || (did >> 27 & 1) from departments "
                                      "where did = %1")
                           .arg(c.Did)),
                  QStringLiteral("%1|Методист|1").arg(qMax(c.Owner, 0)));
        EXPECT_EQ(courseLinks(c.Did), QStringLiteral("9701")) << c.Owner;
        dropForms();
    }
}

} // namespace
