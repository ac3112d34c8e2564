// The list tabs of the staff personal file against the real data service:
// the courses taught with the picker reached by name, the family, the
// part-time positions, the events of a school year, the science work over
// the linked person records and the equipment issued.
#include "Kadry2FormFixture.h"
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModuleContract.h"
#include "TestModuleShell.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpFamilyEditFormUnit.h"
#include "xpFormUnit.h"
#include "xpKadry2EditFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "Clock.h"

#include <QCoreApplication>
#include <QDate>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include <memory>
#include <vector>


namespace {

// 9351 teaches 9651 and 9652 (9652 with a teaching load), holds a part-time
// position and was made from 9353; 9352 has nothing; 9359 is the user.
const char *const ListsFixture =
    "insert into people (mid, lastname, firstname, patronymic, login, haspatronymic, old_mid) values"
    " (9351, 'Карпов', 'Денис', 'Андреевич', 'karpov', 1, 9353),"
    " (9352, 'Белова', 'Анна', 'Юрьевна', 'belova', 1, null),"
    " (9353, 'Карпов', 'Денис', 'Андреевич', 'karpov0', 1, null),"
    " (9359, 'Сидоров', 'Олег', 'Ильич', 'sidorov', 1, null);"
    "insert into xp_personal_file (xp_pf_id, mid, workstatus, sex, birthday, category_stat) values"
    " (9451, 9351, 'Работает', 'мужской', '1982-03-04', 'Преподавательский состав'),"
    " (9452, 9352, 'Работает', 'женский', '1990-05-06', 'Иной персонал'),"
    " (9459, 9359, 'Работает', 'мужской', '1970-07-07', 'Руководящий состав');"
    "insert into cathedras (idcathedra, cathedra) values (9851, 'Кафедра тактики'), (9852, 'Кафедра связи');"
    "insert into courses (cid, title, course_index, status) values (9651, 'Тактика', 'Б1.О.01', 0),"
    " (9652, 'Военная история', 'Б1.О.02', 0), (9653, 'Радиосвязь', 'Б1.В.03', 0), (9654, 'Снятая', 'Б1.В.04', 1);"
    "insert into course2cathedra (cid, cathedraid) values (9651, 9851), (9651, 9852), (9652, 9851);"
    "insert into teachers (mid, cid) values (9351, -1), (9351, 9651), (9351, 9652), (9351, 9654), (9351, 0),"
    " (9351, null), (9352, -1), (9359, -1);"
    "insert into xp_teacher_group_course (mid, cid, gid, trmid) values (9351, 9652, 1, 1);"
    "insert into departments (did, name, mid) values (9951, 'Преподаватель кафедры', 9351);"
    "insert into departments_courses (did, cid) values (9951, 9651), (9951, 9652);"
    "insert into xp_personal_file_family (xp_fm_id, mid, lastname, firstname, patronymic, relationship, birthday)"
    " values (9551, 9351, ' Карпова ', 'Елена', 'Петровна', 'Жена', '1984-02-03');"
    "insert into positions (pid, name) values (9751, 'Старший преподаватель');"
    "insert into struct_divisions (sdid, divisionname) values (9761, 'Учебный отдел');"
    "insert into division_personnel (sdid, positionid, mid, rate, pos_overlay) values (9761, 9751, 9351, 50, true),"
    " (9761, 9751, 9352, 100, false);";

// Events of two school years, and one of another person.
const char *const EventsFixture =
    "insert into school_year (xp_key, name, main, begdate, enddate) values"
    " (9771, '2023/2024', null, '2023-09-01', '2024-08-31'), (9772, '2024/2025', null, '2024-09-01', '2025-08-31');"
    "insert into groupname (gid, name) values (9781, '101'), (9782, '102');"
    "insert into news2 (nid, title, \"date\") values (9791, 'Смотр строя и песни', '2025-02-23'),"
    " (9792, 'День открытых дверей', '2024-10-05'), (9793, 'Выпуск', '2024-06-20'), (9794, 'Чужое', '2024-11-11');"
    "insert into newsteachers (nid, mid) values (9791, 9351), (9792, 9351), (9793, 9351), (9794, 9352);"
    "insert into newsclass (nid, gid, gtype) values (9791, 9782 | 805306368, 3), (9791, 9781 | 805306368, 3),"
    " (9791, 9781, 0);";

// One row for each source of science work, every begin date its own; 9353
// is the earlier record of 9351, 9352 a stranger.
const char *const ScienceFixture =
    "insert into order_types (order_type_id, doc_type, order_type) values (9801, 'S', 'ОКР');"
    "insert into orders (idorder, doc_type, nir_name, order_type_id, orderdate, ord_close_date, nir_instructor_id,"
    " nir_subinstructor_id, nir_main_executor) values"
    " (9811, 'S', 'Шифр «Берег»', 9801, '2020-01-10', '2021-01-10', 9351, null, null),"
    " (9812, 'S', 'Шифр «Лес»', null, '2020-02-10', null, null, 9353, null),"
    " (9813, 'S', 'Шифр «Поле»', 9801, '2020-03-10', null, 0, 0, 9351),"
    " (9814, 'S', 'Шифр «Море»', null, '2020-04-10', null, 9352, null, null);"
    "insert into order_people (idorder, mid) values (9814, 9351);"
    "insert into order_okr_phase_types (id, title) values (9821, 'Эскизный проект');"
    "insert into order_okr_phases (id_order, title, id_phase_type, begin_date, end_date, mids) values"
    " (9811, 'Этап 1', 9821, '2020-05-10', '2020-06-10', array[9352, 9353]);"
    "insert into dissertations (mid, type, topic, chief, begdate, enddate) values"
    " (9351, 'кандидатская', 'Связь в бою', null, '2020-06-10', '2023-06-10'),"
    " (9352, 'докторская', 'Тактика малых групп', 9351, '2020-07-10', null);"
    "insert into science_assoc (said, assocname, chief) values (9831, 'Военно-научное общество', 9351),"
    " (9832, 'Клуб историков', 9352);"
    "insert into science_assoc_mids (said, mid, state) values (9832, 9351, 'Секретарь');"
    "insert into publication_work_types (id, name) values (9841, 'Статья');"
    "insert into publication_pub_types (id, name) values (9842, 'Научный журнал');"
    "insert into publications (id, work_type, pub_type, pub_date, name) values"
    " (9843, 9841, 9842, '2019-12-01', 'О связи'), (9844, 9841, 9842, '2019-11-01', 'Чужая статья');"
    "insert into publication_mids (publication, mid) values (9843, 9351), (9844, 9352);";

class Kadry2Lists : public Kadry2FormTest
{
protected:
    Kadry2Lists() : Kadry2FormTest(ListsFixture, 9359) {}
    // The picker as the curricula module registers it: it takes the keys to
    // leave out in Ids and answers through its properties.
    // Answer: the picker's CourseIds text, empty for closing it unchosen.
    void registerPicker()
    {
        // The entry's function captures this and runs later, when the form asks for the picker, so
        // it reads the answers queued at that time and not those present at registration.
        xp::TFormEntry entry;
        entry.Create = [this](const xp::TFormRequest &r) -> QWidget * {
            // Recorded on each opening, so the list gives both the keys passed and the number of
            // times the picker was opened.
            m_pickerIds << r.Ids;
            auto *form = new TxpForm(r.Owner);
            // Answers are used up from the front, one for each opening. An exhausted queue yields
            // an empty string, which closes the picker without a choice, so a test needs no entry
            // for that case.
            const QString answer = m_pickerAnswers.isEmpty() ? QString() : m_pickerAnswers.takeFirst();
            // The zero timer fires once the event loop runs again, after this function has handed
            // the form back; setting the result here directly would come before the caller has the
            // form. The form is also the timer's context, so nothing fires if it is destroyed
            // first. The answer is captured by value because the local is gone by then.
            QTimer::singleShot(0, form, [form, answer] {
                if (!answer.isEmpty()) {
                    form->setProperty("Selected", true);
                    form->setProperty("CourseIds", answer);
                }
                // The modal result is mrCancel with and without a choice. What tells the two apart
                // is the Selected property, so adding courses must not depend on the modal result.
                form->SetModalResult(mrCancel);
            });
            return form;
        };
        // The registry belongs to the base class and is filled afresh for a test, so the
        // registration does not carry over to the next one. It has to be in place before the add
        // button is clicked.
        m_modules.RegisterForm(QStringLiteral("TSelectMetaCourseToCourseForm"), entry);
    }
    // Walks from the first node through its siblings and takes the text of one column, so the
    // result keeps the grid's row order and leaves out child nodes. An empty grid gives an empty
    // list.
    static QStringList column(TcxTreeList *Grid, const char *Name)
    {
        // A misspelt column name returns a one-item marker list instead of an empty one; otherwise
        // a test expecting no rows would pass on a column that does not exist.
        QStringList out;
        TcxTreeListColumn *c = Grid->ColumnByName(QString::fromLatin1(Name));
        if (!c)
            return {QStringLiteral("<no column>")};
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
            out << n->getValue(c->ItemIndex()).toString();
        return out;
    }
    // Joins the person's course keys into one text, for example "null,-1,0,9651,9652,9654" for
    // 9351 as loaded. The coalesce is needed because string_agg skips nulls and a leftover null
    // row would go unseen. Sorting is by number with nulls first, and a duplicate row would show
    // as a repeated key.
    QString teacherRows(qint32 Mid)
    {
        return scalar(QStringLiteral("select string_agg(coalesce(cid::text, 'null'), ',' order by cid nulls first) "
                                     "from teachers where mid = %1")
                          .arg(Mid));
    }

    // Takes the address of the base class's registry. That is sound because base members are built
    // before this one and destroyed after it.
    xp::testing::TestModuleShell m_shell{&m_modules};
    // One item for each opening of the picker; an empty list proves that it was never opened.
    QStringList m_pickerIds;
    // CourseIds texts still to be given, in the order of the openings.
    QStringList m_pickerAnswers;
};

// Person 9351 has six teacher rows but two lines in the grid: -1, 0 and null match no course, and
// 9654 has status 1.
TEST_F(Kadry2Lists, TheCoursesListShowsTheOpenCoursesTaughtWithTheirCathedras)
{
    TxpKadry2EditForm *f = open(9451);
    ASSERT_TRUE(f);
    // The order is by title, not by key or index: 9652 with index Б1.О.02 stands before 9651 with
    // Б1.О.01.
    EXPECT_EQ(column(f->CoursesGrid, "CoursesNameColumn"),
              (QStringList{QStringLiteral("Военная история"), QStringLiteral("Тактика")}));
    EXPECT_EQ(column(f->CoursesGrid, "CoursesIndexColumn"),
              (QStringList{QStringLiteral("Б1.О.02"), QStringLiteral("Б1.О.01")}));
    const QStringList cathedras = column(f->CoursesGrid, "CoursesCathedraColumn");
    ASSERT_EQ(cathedras.size(), 2);
    EXPECT_EQ(cathedras[0], QStringLiteral("Кафедра тактики"));
    // Course 9651 belongs to cathedras 9851 and 9852. They must share one row, joined by a comma
    // and a space, and not double the course; their order within the text is left open.
    EXPECT_EQ(QStringList(cathedras[1].split(QStringLiteral(", "))).size(), 2) << cathedras[1].toStdString();
    EXPECT_EQ(TxpKadry2EditForm::CourseKeyOf(f->CoursesGrid->GetFirstNode()), 9652);
}

TEST_F(Kadry2Lists, ANewFileOfAnExistingPersonListsThatPersonsCourses)
{
    // A new personal file opened for a person already stored.
    TxpKadry2EditForm *f = open(0, [](TxpKadry2EditForm *F) { F->PersonId = qint32(9351); });
    // Id 0 opens a new file, so the person cannot come from a stored one. PersonId is set in the
    // callback because open() runs it before ShowIfUnlocked(); set after open() returns, it would
    // come too late for the showing.
    ASSERT_TRUE(f);
    EXPECT_EQ(column(f->CoursesGrid, "CoursesNameColumn"),
              (QStringList{QStringLiteral("Военная история"), QStringLiteral("Тактика")}));
}

TEST_F(Kadry2Lists, AddingCoursesReplacesTheEmptyRowsAndKeepsTheStaffMark)
{
    registerPicker();
    TxpKadry2EditForm *f = open(9451);
    ASSERT_TRUE(f);
    // A click on a disabled button does nothing in Qt, so without this check a rights problem
    // would look like a failure to add.
    ASSERT_TRUE(f->AddCourseButton->isEnabled());
    // The picker's text is parsed: a stray piece is no key.
    m_pickerAnswers << QStringLiteral("9653, x;drop");
    f->AddCourseButton->click();
    // The keys to leave out are those of the courses shown, in grid order. The withdrawn course
    // 9654 is not among them although the person still has its row.
    EXPECT_EQ(m_pickerIds, QStringList{QStringLiteral("9652,9651")});
    // From "null,-1,0,9651,9652,9654" the null and 0 rows are gone and 9653 has come in. The -1
    // row must survive, and so must 9654, which the grid does not show.
    EXPECT_EQ(teacherRows(9351), QStringLiteral("-1,9651,9652,9653,9654"));
    EXPECT_EQ(column(f->CoursesGrid, "CoursesNameColumn"),
              (QStringList{QStringLiteral("Военная история"), QStringLiteral("Радиосвязь"), QStringLiteral("Тактика")}));

    // Closed without choosing: nothing changes.
    f->AddCourseButton->click();
    // The count of two proves that the picker did open the second time, so the unchanged rows come
    // from its empty answer and not from a click that had no effect.
    EXPECT_EQ(m_pickerIds.size(), 2);
    EXPECT_EQ(teacherRows(9351), QStringLiteral("-1,9651,9652,9653,9654"));
}

TEST_F(Kadry2Lists, WithoutThePickerAddingCoursesOnlyNamesTheMissingModule)
{
    TxpKadry2EditForm *f = open(9451);
    ASSERT_TRUE(f);
    f->AddCourseButton->click();
    // Gathers the texts of every recorded dialog, so the check does not depend on which call or
    // which part of a message carries the form's name.
    QStringList warned;
    for (const auto &c : m_dialogs.calls())
        warned << c.texts.join(u'|');
    EXPECT_TRUE(warned.join(u'\n').contains(QStringLiteral("TSelectMetaCourseToCourseForm")))
        << warned.join(u'\n').toStdString();
    // The null and 0 rows are still there: a failed attempt to add must not clear them away.
    EXPECT_EQ(teacherRows(9351), QStringLiteral("null,-1,0,9651,9652,9654"));
}

TEST_F(Kadry2Lists, CoursesWithATeachingLoadAreNotRemoved)
{
    TxpKadry2EditForm *f = open(9451);
    ASSERT_TRUE(f);
    TcxTreeList *g = f->CoursesGrid;
    // Selects from the first row to the last, so the selection mixes 9652, which has a row in
    // xp_teacher_group_course, with 9651, which has none.
    g->setSelection(TGridRect{0, g->GetFirstNode()->Row(), 0, g->GetLastNode()->Row()});
    ASSERT_EQ(f->CoursesGrid->GetSelectionCount(), 2);
    // The answer is queued before the click because the box is modal: the click does not return
    // until the box has been closed.
    boxes->press(QStringLiteral("Ок"));
    f->DeleteCourseButton->click();
    // A single box means that the refusal comes in place of the question, not after it.
    ASSERT_EQ(boxes->seen().size(), 1);
    EXPECT_EQ(boxes->seen()[0].text,
              QStringLiteral("Нельзя удалить дисциплину. Существует нагрузка преподавателя по этой дисциплине."));
    // One course with a load blocks the whole selection: 9651 stays too, though it could be
    // removed alone.
    EXPECT_EQ(teacherRows(9351), QStringLiteral("null,-1,0,9651,9652,9654"));
    EXPECT_EQ(f->CoursesGrid->GetRowsCount(), 2);
}

TEST_F(Kadry2Lists, RemovingACourseDeletesItsRowsAfterTheQuestion)
{
    TxpKadry2EditForm *f = open(9451);
    ASSERT_TRUE(f);
    // With rows ordered by title, Тактика is last. It has no teaching load, so the refusal of the
    // previous test does not apply; the key check guards this choice against a change of order.
    TcxTreeListNode *tactics = f->CoursesGrid->GetLastNode();
    ASSERT_EQ(TxpKadry2EditForm::CourseKeyOf(tactics), 9651);
    tactics->SetFocused();
    boxes->press(QStringLiteral("Нет"));
    f->DeleteCourseButton->click();
    EXPECT_EQ(teacherRows(9351), QStringLiteral("null,-1,0,9651,9652,9654"));
    // The refused question leaves the course focused, so the second click asks about the same one
    // without focusing it again.
    boxes->press(QStringLiteral("Да"));
    f->DeleteCourseButton->click();
    ASSERT_EQ(boxes->seen().size(), 2);
    EXPECT_EQ(boxes->seen()[1].text, QStringLiteral("Удалить дисциплину?"));
    EXPECT_EQ(teacherRows(9351), QStringLiteral("null,-1,0,9652,9654"));
    // Removal reaches past teachers: department 9951 is held by person 9351 and loses its link to
    // 9651 as well, while the link to 9652 stays.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(cid::text, ',') from departments_courses where did = 9951")),
              QStringLiteral("9652"));
    EXPECT_EQ(column(f->CoursesGrid, "CoursesNameColumn"), QStringList{QStringLiteral("Военная история")});
}

TEST_F(Kadry2Lists, AReadOnlyFormChangesNoCourses)
{
    registerPicker();
    // Set before open(), so the form comes up with these levels. Full access to the courses must
    // not win over read-only access to the staff file itself.
    m_access.Levels = {{QStringLiteral("Постоянный состав"), QStringLiteral("Чтение")},
                       {QStringLiteral("Постоянный состав. Администратор"), QStringLiteral("Нет")},
                       {QStringLiteral("Постоянный состав. Дисциплины"), QStringLiteral("Полный")}};
    TxpKadry2EditForm *f = open(9451);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->Table->ReadOnly);
    EXPECT_FALSE(f->AddCourseButton->isEnabled());
    EXPECT_FALSE(f->DeleteCourseButton->isEnabled());
    // The handlers refuse too, whatever enabled the buttons.
    f->CoursesGrid->GetLastNode()->SetFocused();
    // Called directly because click() on a disabled button would never reach the handlers. A row
    // is focused first, so the delete handler cannot pass merely for want of a course to remove.
    f->AddCourseButtonClick();
    f->DeleteCourseButtonClick();
    // No picker and no box: the handlers return before asking anything, not just before writing.
    EXPECT_TRUE(m_pickerIds.isEmpty());
    EXPECT_TRUE(boxes->seen().isEmpty());
    EXPECT_EQ(teacherRows(9351), QStringLiteral("null,-1,0,9651,9652,9654"));
}

TEST_F(Kadry2Lists, AFamilyMemberAddedIsAppendedAndFocused)
{
    TxpKadry2EditForm *f = open(9451);
    ASSERT_TRUE(f);
    // The stored last name has a space on both sides, ' Карпова ', and the full name is shown
    // without them.
    EXPECT_EQ(column(f->FamilyGrid, "FIOColumn"), QStringList{QStringLiteral("Карпова Елена Петровна")});
    EXPECT_EQ(column(f->FamilyGrid, "RelationShipColumn"), QStringList{QStringLiteral("Жена")});
    EXPECT_FALSE(column(f->FamilyGrid, "FamilyBirthdayColumn").at(0).isEmpty());
    // The registry's busy window comes before the member form.
    boxes->leaveOpen();
    // The steps are used in the order queued: leaveOpen() takes the busy window, this one the
    // member form. Swapped, the cast would be tried on the wrong window.
    boxes->then([](QWidget *w) {
        auto *m = qobject_cast<TxpFamilyEditForm *>(w);
        ASSERT_TRUE(m);
        // The member form must already carry the person of the open file, since the new row is
        // stored under that key.
        EXPECT_EQ(m->Mid, 9351);
        m->LastNameEdit->setText(QStringLiteral("Карпов"));
        m->FirstNameEdit->setText(QStringLiteral("Илья"));
        m->PatronymicEdit->setText(QStringLiteral("Денисович"));
        // Sets the text of the combo box directly, so the relationship need not be one of its list
        // items.
        m->RelationshipEdit->setEditText(QStringLiteral("Сын"));
        xp::testing::clickButton(w, QStringLiteral("Сохранить"));
    });
    f->FamilyAddButton->click();
    ASSERT_EQ(f->FamilyGrid->GetRowsCount(), 2);
    EXPECT_EQ(column(f->FamilyGrid, "FIOColumn").at(1), QStringLiteral("Карпов Илья Денисович"));
    // The focus matters for the removal below, which acts on the focused row and so must hit the
    // new member and not the first one.
    EXPECT_TRUE(f->FamilyGrid->GetLastNode()->GetFocused());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_personal_file_family where mid = 9351")),
              QStringLiteral("2"));

    // Removing asks, then deletes the focused member at once.
    boxes->press(QStringLiteral("Да"));
    f->FamilyDeleteButton->click();
    EXPECT_EQ(boxes->seen().last().text, QStringLiteral("Удалить запись?"));
    EXPECT_EQ(column(f->FamilyGrid, "FIOColumn"), QStringList{QStringLiteral("Карпова Елена Петровна")});
    // The new member's key is given by the database, so the check names the survivor, 9551,
    // instead.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(xp_fm_id::text, ',') from xp_personal_file_family where mid "
                                    "= 9351")),
              QStringLiteral("9551"));
}

TEST_F(Kadry2Lists, OnlyPartTimePositionsAreListedAndSizeTheGrid)
{
    TxpKadry2EditForm *f = open(9451);
    ASSERT_TRUE(f);
    // The position of 9351 has pos_overlay true and is listed; that of 9352 has it false, which
    // gives the empty case below.
    EXPECT_EQ(column(f->GridOverlay, "OverlayDepartmentCol"), QStringList{QStringLiteral("Учебный отдел")});
    EXPECT_EQ(column(f->GridOverlay, "OverLayPositionCol"), QStringList{QStringLiteral("Старший преподаватель")});
    // The rate is stored in percent and shown as a share: 50 becomes 0.5.
    EXPECT_DOUBLE_EQ(f->GridOverlay->GetFirstNode()->getValue(2).toDouble(), 0.5);
    // One row gives one row height plus 4. With no rows the height is 0, without the extra 4, so
    // the grid takes up no space.
    EXPECT_EQ(f->GridOverlay->height(), f->GridOverlay->DefaultRowHeight() + 4);
    // The first form stays open, held by the fixture until TearDown(), but the driver in boxes is
    // now a new one.
    TxpKadry2EditForm *g = open(9452);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->GridOverlay->GetRowsCount(), 0);
    EXPECT_EQ(g->GridOverlay->height(), 0);
}

TEST_F(Kadry2Lists, TheEventsAreThoseOfTheChosenSchoolYear)
{
    // Loaded before open(), so that the school years exist when the form fills its combo box.
    const QString error = db().errorOf(QString::fromUtf8(EventsFixture));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpKadry2EditForm *f = open(9451);
    ASSERT_TRUE(f);
    // Finds a year by the key held in the item data, since positions depend on how the list is
    // filled. It returns -1 for a missing year.
    const auto year = [f](int Key) {
        for (int i = 0; i < f->SchoolYearEdit->count(); ++i)
            if (f->SchoolYearEdit->itemData(i).toInt() == Key)
                return i;
        return -1;
    };
    // Without this check a missing year would pass -1 to setCurrentIndex(), which means no choice,
    // and the lists below would just look empty.
    ASSERT_GE(year(9772), 0);
    f->SchoolYearEdit->setCurrentIndex(year(9772));
    // 9792 of 5 October 2024 comes before 9791 of 23 February 2025, although its key is higher.
    // 9794 also falls in this year but belongs to 9352, and 9793 of June 2024 lies in the year
    // before.
    EXPECT_EQ(column(f->EventsGrid, "TitleEventsColumn"),
              (QStringList{QStringLiteral("День открытых дверей"), QStringLiteral("Смотр строя и песни")}));
    // An event without groups gives an empty text. For 9791 the two gtype 3 rows, whose gid is
    // combined with 805306368, resolve to groups 9782 and 9781 and are shown sorted; the plain
    // 9781 row with gtype 0 must not add a second 101.
    EXPECT_EQ(column(f->EventsGrid, "GroupsEventsColumn"), (QStringList{QString(), QStringLiteral("101, 102")}));
    EXPECT_EQ(f->EventsGrid->GetFirstNode()->getValue(0).toDate(), QDate(2024, 10, 5));
    f->SchoolYearEdit->setCurrentIndex(year(9771));
    EXPECT_EQ(column(f->EventsGrid, "TitleEventsColumn"), QStringList{QStringLiteral("Выпуск")});
    // No year chosen: the list is only emptied.
    f->SchoolYearEdit->setCurrentIndex(-1);
    EXPECT_EQ(f->EventsGrid->GetRowsCount(), 0);
}

TEST_F(Kadry2Lists, ScienceWorkOfTheLinkedRecordsComesFromEverySourceByDate)
{
    const QString error = db().errorOf(QString::fromUtf8(ScienceFixture));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpKadry2EditForm *f = open(9451);
    ASSERT_TRUE(f);
    f->showTab(f->SciencePage);
    // Title, part and type of the dated rows, oldest begin date first. The old_mid of 9351 points
    // to 9353, which brings in «Лес» through its deputy and the phase of «Берег» through the mids
    // array. Orders without an order type show as НИР. The phase row takes its title from the
    // order and its part from the phase type, not from 'Этап 1'. The article of 9352 is absent.
    const QStringList expected[] = {
        {QStringLiteral("О связи"), QStringLiteral("Автор"), QStringLiteral("Статья — Научный журнал")},
        {QStringLiteral("Шифр «Берег»"), QStringLiteral("Научный руководитель"), QStringLiteral("ОКР")},
        {QStringLiteral("Шифр «Лес»"), QStringLiteral("Заместитель научного руководителя"), QStringLiteral("НИР")},
        {QStringLiteral("Шифр «Поле»"), QStringLiteral("Ответственный исполнитель"), QStringLiteral("ОКР")},
        {QStringLiteral("Шифр «Море»"), QStringLiteral("Исполнитель"), QStringLiteral("НИР")},
        {QStringLiteral("Шифр «Берег»"), QStringLiteral("Эскизный проект"), QStringLiteral("НИР")},
        {QStringLiteral("Связь в бою"), QStringLiteral("Исполнитель"), QStringLiteral("Кандидатская диссертация")},
        {QStringLiteral("Тактика малых групп"), QStringLiteral("Научный руководитель"),
         QStringLiteral("Докторская диссертация")},
    };
    const QStringList titles = column(f->ScienceGrid, "ScienceGridTitleColumn");
    const QStringList parts = column(f->ScienceGrid, "ScienceGridPartColumn");
    const QStringList types = column(f->ScienceGrid, "ScienceGridTypeColumn");
    // The two associations have no dates and come last, in either order.
    ASSERT_EQ(titles.size(), 10) << titles.join(u'|').toStdString();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(titles[i], expected[i][0]) << i;
        EXPECT_EQ(parts[i], expected[i][1]) << i;
        EXPECT_EQ(types[i], expected[i][2]) << i;
    }
    // Title and part are joined before sorting, so that a role stays with its association
    // whichever comes first: 9351 heads one as chief and is in the other by a member row with its
    // own state.
    QStringList associations{titles[8] + u'/' + parts[8], titles[9] + u'/' + parts[9]};
    associations.sort();
    EXPECT_EQ(associations, (QStringList{QStringLiteral("Военно-научное общество/Руководитель"),
                                         QStringLiteral("Клуб историков/Секретарь")}));
    EXPECT_EQ(types[8], QStringLiteral("Научные объединения"));
    EXPECT_EQ(f->ScienceGrid->GetFirstNode()->getValue(3).toDate(), QDate(2019, 12, 1));
    // Item 1 is the second row, order 9811, and its end date is the order's closing date.
    EXPECT_EQ(f->ScienceGrid->getItem(1)->getValue(4).toDate(), QDate(2021, 1, 10));
}

TEST_F(Kadry2Lists, EquipmentShowsWhetherItIsIssuedAndInDate)
{
    // The dates given are counted back from the same clock call, so the expected statuses hold on
    // whatever day the test runs.
    const QDate today = xp::today();
    // Group 1 is issued to 9353, the earlier record of 9351, so its items reach this file only
    // through that link. Group 2 belongs to 9352 and its item must not appear.
    const QString error = db().errorOf(
        QStringLiteral("insert into material_values (mvid, nr, name, period_using, norm, condition, date_given) values"
                       " (9861, 'ИН-001', 'Бинокль', 1, '1 на человека', 'Под роспись', '%1'),"
                       " (9862, 'ИН-002', 'Компас', 3, null, null, '%2'),"
                       " (9863, 'ИН-003', 'Планшет', null, null, null, null),"
                       " (9864, 'ИН-004', 'Фонарь', null, null, null, '%1'),"
                       " (9865, 'ИН-005', 'Чужой', null, null, null, null);"
                       "insert into mater_group2material_values (mgid, mvid) values (1, 9861), (1, 9862), (1, 9863),"
                       " (1, 9864), (2, 9865);"
                       "insert into mater_group2people (mgid, mid) values (1, 9353), (2, 9352);")
            .arg(today.addYears(-2).toString(Qt::ISODate), today.addYears(-1).toString(Qt::ISODate)));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpKadry2EditForm *f = open(9451);
    ASSERT_TRUE(f);
    f->showTab(f->EquipmentPage);
    EXPECT_EQ(column(f->EquipmentGrid, "EquipmentNameCol"),
              (QStringList{QStringLiteral("Бинокль"), QStringLiteral("Компас"), QStringLiteral("Планшет"),
                           QStringLiteral("Фонарь")}));
    // Бинокль was given two years ago for one year, so it has expired; Компас was given one year
    // ago for three and is still in date. Планшет has no date given and counts as not issued.
    // Фонарь is two years old but has no period, so it does not expire.
    EXPECT_EQ(column(f->EquipmentGrid, "EquipmentStatusCol"),
              (QStringList{QStringLiteral("срок истек"), QStringLiteral("выдано"), QStringLiteral("не выдано"),
                           QStringLiteral("выдано")}));
    EXPECT_EQ(column(f->EquipmentGrid, "EquipmentInvCol").at(0), QStringLiteral("ИН-001"));
    EXPECT_EQ(column(f->EquipmentGrid, "EquipmentCondCol").at(0), QStringLiteral("Под роспись"));
}

} // namespace
