// The record form of a stream thematic plan against the real database: the
// hours source, the cascade of a new stream, lesson kinds, member groups,
// proposals, the save in one transaction and the rights.

#include "QStringPrintTo.h"
#include "StreamPlanFixture.h"

#include "PgTestDatabase.h"
#include "TestModuleShell.h"
#include "TreeListCells.h"
#include "TypeText.h"
#include "DBGridEh.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpComplexThematicPlanningStreamEditFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpLookupFormUnit.h"
#include "xpGridEhDataSourseUnit.h"

#include <QAbstractItemView>
#include <QTabBar>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>

#include <ostream>

namespace stream_tests {
namespace {

using Form = TxpComplexThematicPlanningStreamEditForm;

// Drives the edit form with real clicks and keys and compares its grids and the stored rows as
// short joined strings. open() takes a stream's id, or 0 for a new one; newStream() fills a new
// one up to the point where it can be saved. Pickers are modal, so pick() queues its answer before
// it triggers them. rows() and groups() read what the form shows, streamGroups() what the database
// holds, and the difference between the two is what the save tests are about. The helpers with
// ASSERT return from themselves alone, so a test goes on after their failure.
class StreamEdit : public StreamTest
{
protected:
    // m_ref owns the form, so the returned pointer dies with the next open() or with
    // m_ref.reset(). A null result means that the record form has another type. ShowIfUnlocked is
    // only expected to succeed, so a refusal is reported but the form is still returned.
    Form *open(int Id)
    {
        m_ref = CreateEditForm(QStringLiteral("complex_thematic_planning_stream"), QStringLiteral("id_ctps"), nullptr, QString(), Id);
        auto *f = qobject_cast<Form *>(m_ref.get());
        EXPECT_TRUE(f);
        if (f)
            EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // The rows the picker offers as "key|text|..." and picks the keys.
    QStringList pick(const std::function<void()> &Open, const QString &Keys)
    {
        QStringList offered;
        // Prepared before Open() runs, because that call stays inside the modal window until the
        // function below has closed it.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker) << w->metaObject()->className();
            xp::MemTable *t = picker->DataSource()->MemTable();
            // The whole offer is recorded before anything is clicked, so the result is complete
            // even when a key is not found.
            for (int r = 0; r < t->recordCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < t->fieldCount(); ++c)
                    cells << t->text(r, c);
                offered << cells.join(u'|');
            }
            // Closing is needed even with nothing to choose, or Open() would not return.
            if (Keys.isEmpty()) {
                picker->close();
                return;
            }
            // Each row clicked by its name, the first alone, the others
            // with Ctrl, as the user marks several.
            QTreeView *grid = picker->DataGrid;
            Qt::KeyboardModifiers modifiers = Qt::NoModifier;
            // Goes from key to name in the data table, then from name to cell in the grid, since a
            // click needs the visible cell. For "51,47" the first click is plain and the second
            // holds Ctrl, so both rows end up marked.
            for (const QString &key : Keys.split(u',')) {
                QString name;
                for (int r = 0; r < t->recordCount(); ++r)
                    if (t->text(r, 0) == key)
                        name = t->text(r, 1);
                QModelIndex found;
                // The loop conditions stop at the first cell with that text. An unknown key leaves
                // the name empty, and the check for that keeps it from matching a blank cell.
                for (int r = 0; r < grid->model()->rowCount() && !found.isValid(); ++r)
                    for (int c = 0; c < grid->model()->columnCount() && !found.isValid(); ++c)
                        if (!name.isEmpty() && grid->model()->index(r, c).data().toString() == name)
                            found = grid->model()->index(r, c);
                if (!found.isValid()) {
                    ADD_FAILURE() << "no row of " << key.toStdString() << " in the picker";
                    picker->close();
                    return;
                }
                // A row outside the visible part has no place in the viewport to click, so it is
                // scrolled in before its rectangle is taken.
                grid->scrollTo(found);
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(found).center());
                modifiers = Qt::ControlModifier;
            }
            QTest::mouseClick(picker->SelectButton, Qt::LeftButton);
        });
        Open();
        return offered;
    }
    // Makes one "a|b|c" string per grid row, in grid order. Empty cells keep their place, unlike
    // in the SQL texts built with concat_ws.
    static QStringList rows(TcxTreeList *Grid, const QList<TcxTreeListColumn *> &Columns)
    {
        QStringList r;
        for (TcxTreeListNode *n : Form::Rows(Grid)) {
            QStringList cells;
            for (TcxTreeListColumn *c : Columns)
                cells << Form::CellText(n, c);
            r << cells.join(u'|');
        }
        return r;
    }
    // The fields are group id, group, curriculum, discipline id, programme id, plan id and the
    // main mark, as in "97201|МСВ-21|УП МСВ 2024|97111|97181|97401|1". The plan id is read from
    // ColThemesID.
    static QStringList groups(Form *F)
    {
        return rows(F->GridGroups, {F->ColGroupsGroupId, F->ColGroupsGroup, F->ColGroupsCurriculum, F->ColGroupsCourseId,
                                    F->ColGroupsCurriculumCourseId, F->ColThemesID, F->ColGroupsIsMain});
    }
    // The item chosen as the user chooses it: the list clicked open, the
    // arrows to the item, Return.
    static void chooseIndex(QComboBox *Combo, int Index)
    {
        // A disabled combo would ignore the click, so this fails early and names the combo.
        ASSERT_TRUE(Combo->isVisible() && Combo->isEnabled()) << Combo->objectName().toStdString();
        ASSERT_TRUE(Index >= 0 && Index < Combo->count()) << Combo->objectName().toStdString() << " " << Index;
        QTest::mouseClick(Combo, Qt::LeftButton);
        QAbstractItemView *view = Combo->view();
        ASSERT_TRUE(view->isVisible()) << Combo->objectName().toStdString();
        // Moves one row per key, for example two presses of Down from row 0 to row 2. The limit of
        // 200 keys ends the loop when the selection does not move, and the index check at the end
        // then reports it.
        for (int guard = 0; view->currentIndex().row() != Index && guard < 200; ++guard)
            QTest::keyClick(view, view->currentIndex().row() < Index ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(view, Qt::Key_Return);
        EXPECT_FALSE(view->isVisible()) << Combo->objectName().toStdString();
        EXPECT_EQ(Combo->currentIndex(), Index) << Combo->objectName().toStdString();
    }
    // Finds the position by database key and hands it to chooseIndex, so tests do not depend on
    // the order of the entries. An absent key fails here and names the combo.
    static void choose(QComboBox *Combo, qint64 Key)
    {
        int index = -1;
        for (int i = 0; i < Combo->count(); ++i)
            if (ItemKey(Combo, i) == Key)
                index = i;
        ASSERT_GE(index, 0) << Combo->objectName().toStdString() << " has no " << Key;
        chooseIndex(Combo, index);
    }
    // The title typed over the line's text.
    static void typeTitle(Form *F, const QString &Text)
    {
        QTest::mouseClick(F->MainTitle, Qt::LeftButton);
        // Selecting the whole text first makes the typing replace the old title of a saved stream
        // instead of adding to it.
        QTest::keyClick(F->MainTitle, Qt::Key_A, Qt::ControlModifier);
        xp::testing::typeText(F->MainTitle, Text);
    }
    // Checks that the tab can be clicked but not that the page changed, because the form may
    // refuse the change. The caller compares the current page itself.
    static void clickTab(Form *F, QWidget *Page)
    {
        QTabBar *bar = F->Pages->tabBar();
        const int index = F->Pages->indexOf(Page);
        ASSERT_TRUE(F->Pages->isTabVisible(index) && F->Pages->isTabEnabled(index)) << Page->objectName().toStdString();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // The row made current by a click on its group.
    static void selectGroup(Form *F, TcxTreeListNode *Row)
    {
        // Makes the row current, which is what the remove button acts on.
        ASSERT_TRUE(xp::testing::clickCell(F->GridGroups, F->ColGroupsGroup, Row));
    }
    // A new stream of the autumn period with the kinds and the two tactics groups.
    Form *newStream()
    {
        // The order matters: the period, curriculum and discipline combos are disabled until the
        // choices before them are made. The course year, semester, programme and plan are not
        // chosen here, because each has a single candidate and is set by the form. Nothing is
        // saved, so the caller decides what happens next.
        Form *f = open(0);
        if (!f)
            return nullptr;
        typeTitle(f, QStringLiteral("Поток 2 курса 2026: общая тактика"));
        choose(f->MainSchoolYear, 97001);
        choose(f->MainTerm, 97011);
        choose(f->MainCurriculum, 97161);
        choose(f->MainCourse, 97111);
        pick([f] { QTest::mouseClick(f->MainAddGroupingTypeButton, Qt::LeftButton); }, QStringLiteral("51,47"));
        pick([f] { QTest::mouseClick(f->AddGroup, Qt::LeftButton); }, QStringLiteral("97201,97202"));
        return f;
    }
    // Reads the stored members as "group:programme:plan:main", ordered by group id. A NULL plan is
    // written as '-', since concat_ws would drop it and shift the main mark: group 97205 reads
    // "97205:97181:-:-1".
    QString streamGroups(int Stream)
    {
        return scalar(QStringLiteral("select string_agg(concat_ws(':', gid, id_curriculum_course, coalesce(course_tema_plan::text, '-'), "
                                     "is_main), ' ' order by gid) from complex_thematic_planning_stream_groups where id_ctps = %1")
                          .arg(Stream));
    }
};

// The source is an SQL fragment that can stand after FROM and gives rows of detail, lesson kind
// and hours. StreamHoursSource takes the version from its caller, StreamHoursSourceFor finds it by
// the programme's id.
TEST_F(StreamEdit, TheHoursSourceFollowsTheProgrammeVersion)
{
    // Version 1: the old columns, a zero column adds no row; version 2 and a
    // negative version: the hours per kind.
    run(QStringLiteral("insert into curriculum_course (id_curriculum_course, title, id_curr_detail, version) values "
                       "(97184, 'РП старая', 97173, 0), (97185, 'РП отрицательная', 97173, -1)"));
    EXPECT_EQ(StreamHoursSource(2, 97181), QStringLiteral("curriculum_course_detail_hours"));
    EXPECT_EQ(StreamHoursSource(-1, 97181), QStringLiteral("curriculum_course_detail_hours"));
    EXPECT_EQ(StreamHoursSourceFor(97185), QStringLiteral("curriculum_course_detail_hours"));
    EXPECT_EQ(StreamHoursSourceFor(97184), StreamHoursSource(0, 97184));
    // Both sources of the old columns also give a row of zeros, "0:0:0", which is why 0 is in the
    // list of ids below. Zero hours are left out there, while the hours per kind keep them, as in
    // "97301:45:0".
    const struct
    {
        QString source;
        QString rows;
    } cases[] = {
        {StreamHoursSource(1, 97183), QStringLiteral("0:0:0 97311:45:6 97311:51:10")},
        {StreamHoursSource(0, 97182), QStringLiteral("0:0:0 97321:47:12 97321:51:20")},
        {StreamHoursSourceFor(97183), QStringLiteral("0:0:0 97311:45:6 97311:51:10")},
        {StreamHoursSourceFor(97181), QStringLiteral("97301:45:0 97301:47:12 97301:51:20 97302:75:8")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', h.id_curriculum_course_details, h.typeid, h.hours), ' ' "
                                        "order by h.id_curriculum_course_details, h.typeid) from %1 h where h.id_curriculum_course_details in "
                                        "(0, 97301, 97302, 97311, 97321)")
                             .arg(c.source)),
                  c.rows)
            << c.source.toStdString();
    // Fatal, because the last entry is read by its index 8 below.
    ASSERT_EQ(std::size(HourColumnKinds), 9u);
    EXPECT_STREQ(HourColumnKinds[0].Column, "lecturing");
    EXPECT_EQ(HourColumnKinds[8].Kind, 56);
}

// A combo with one candidate is filled by the form and stays disabled; one with several is enabled
// and waits for the user. The test goes through both cases by changing the school year on the same
// form.
TEST_F(StreamEdit, ANewStreamOpensOnTheSchoolYearAndLoneRowsAreChosenAtOnce)
{
    Form *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Новая запись")) << "the base caption of a new record";
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("Проект"));
    EXPECT_TRUE(f->MainSchoolYear->isEnabled());
    // On a new stream the school year is the one open choice of the cascade; these combos wait for
    // it or for each other.
    for (TcxComboBox *c : {f->MainTerm, f->MainCurriculum, f->MainCourse, f->MainCurrCourse, f->MainEducationYear,
                           f->MainEducationTerm, f->MainWorkPlan})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(f->TabGroups->isEnabled());
    EXPECT_FALSE(f->Pages->isTabEnabled(f->Pages->indexOf(f->TabByThemes)));
    EXPECT_FALSE(f->Pages->isTabVisible(f->Pages->indexOf(f->tsProposal)));
    // 2024/2025: one period and one curriculum; both chosen, their combos stay
    // disabled, the disciplines of the curriculum fill.
    choose(f->MainSchoolYear, 97003);
    EXPECT_EQ(GetSelectedKey(f->MainTerm, 0), 97013);
    EXPECT_FALSE(f->MainTerm->isEnabled());
    EXPECT_EQ(GetSelectedKey(f->MainCurriculum, 0), 97161);
    EXPECT_FALSE(f->MainCurriculum->isEnabled());
    EXPECT_EQ(f->MainCourse->count(), 2);
    EXPECT_TRUE(f->MainCourse->isEnabled());
    EXPECT_EQ(f->MainCourse->currentIndex(), -1);
    // 2026/2027: two periods and two curricula to choose from.
    choose(f->MainSchoolYear, 97001);
    EXPECT_EQ(f->MainTerm->count(), 2);
    EXPECT_EQ(f->MainTerm->itemText(0), QStringLiteral("Осенний семестр 2026")) << "ordered by the start";
    EXPECT_TRUE(f->MainTerm->isEnabled());
    EXPECT_EQ(f->MainCurriculum->count(), 2);
    choose(f->MainTerm, 97011);
    choose(f->MainCurriculum, 97161);
    // The last choice that the user has to make: everything below it has a single candidate and is
    // set at once, which gives the programme and plan ids and opens the groups page.
    choose(f->MainCourse, 97111);
    // One course year, the autumn semester of it, one programme, one plan.
    EXPECT_EQ(GetSelectedKey(f->MainEducationYear, 0), 97032);
    EXPECT_EQ(GetSelectedKey(f->MainEducationTerm, 0), 97043);
    EXPECT_EQ(GetSelectedKey(f->MainCurrCourse, 0), 97181);
    EXPECT_EQ(GetSelectedKey(f->MainWorkPlan, 0), 97401);
    EXPECT_EQ(f->StreamProgrammeId, 97181);
    EXPECT_EQ(f->StreamPlanId, 97401);
    EXPECT_EQ(f->ProgrammeVersion, 2);
    EXPECT_TRUE(f->TabGroups->isEnabled());
    // The spring period is the fourth semester, which the discipline has not.
    choose(f->MainTerm, 97012);
    EXPECT_EQ(f->MainEducationTerm->count(), 0);
    EXPECT_FALSE(f->MainEducationTerm->isEnabled());
}

// The administrator's right is lowered to reading, so the disciplines are narrowed to those of the
// user's cathedras.
TEST_F(StreamEdit, AUserOutsideTheAdministratorsSeesOnlyOwnDisciplines)
{
    m_access.Levels.insert(QStringLiteral("Комплексный тем.план (КТП) потоков. Администратор"), QStringLiteral("Чтение"));
    // Puts user 97702 on the staff of cathedra 97121. It runs before the form is opened and the
    // year chosen, as the discipline list depends on it.
    run(QStringLiteral("insert into cathedra_personnel (cid, mid) values (97121, 97702)"));
    Form *f = open(0);
    ASSERT_TRUE(f);
    choose(f->MainSchoolYear, 97003);
    // Топография belongs to no cathedra of the user: only general tactics, chosen.
    EXPECT_EQ(f->MainCourse->count(), 1);
    EXPECT_EQ(GetSelectedKey(f->MainCourse, 0), 97111);
}

// Follows the kinds from the picker through the grid to the stored array.
TEST_F(StreamEdit, LessonKindsNeedHoursInTheSemesterAndAreWrittenInGridOrder)
{
    Form *f = open(0);
    ASSERT_TRUE(f);
    typeTitle(f, QStringLiteral("Поток"));
    choose(f->MainSchoolYear, 97001);
    choose(f->MainTerm, 97011);
    choose(f->MainCurriculum, 97161);
    choose(f->MainCourse, 97111);
    // Practical lessons have 0 hours, laboratory works hours in another semester.
    EXPECT_EQ(pick([f] { QTest::mouseClick(f->MainAddGroupingTypeButton, Qt::LeftButton); }, QStringLiteral("51,47")),
              (QStringList{QStringLiteral("51|Лекция"), QStringLiteral("47|Семинар")}));
    // The hours of 40 and 24 are twice the 20 and 12 that the hours source gives for these kinds
    // under detail 97301.
    EXPECT_EQ(rows(f->GridMainStreamEventTypes, {f->ColMainStreamEventTypesEventTypeId, f->ColMainStreamEventTypesEventType,
                                                 f->ColMainStreamEventTypesGroupingType, f->ColMainStreamEventHours}),
              (QStringList{QStringLiteral("51|Лекция|Поток|40"), QStringLiteral("47|Семинар|Поток|24")}));
    // Kinds already in the grid are not offered twice, so after both are taken nothing is left.
    EXPECT_TRUE(pick([f] { QTest::mouseClick(f->MainAddGroupingTypeButton, Qt::LeftButton); }, QString()).isEmpty()) << "all kinds with hours are listed";
    pick([f] { QTest::mouseClick(f->AddGroup, Qt::LeftButton); }, QStringLiteral("97201"));
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 0), QStringList{});
    const QString id = scalar(QStringLiteral("select id_ctps from complex_thematic_planning_stream where title = 'Поток'"));
    ASSERT_FALSE(id.isEmpty());
    // Arrays keep their order, so {51,47} shows that the grid order was stored; sorted by id it
    // would be {47,51}.
    EXPECT_EQ(scalar(QStringLiteral("select id_event_type::text from complex_thematic_planning_stream where id_ctps = ") + id),
              QStringLiteral("{51,47}"));
    // Status 0 is the "Проект" that a new stream starts with, and the semester is stored although
    // the user never chose it.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws(':', id_school_year, id_term, id_termslist, status) from "
                                    "complex_thematic_planning_stream where id_ctps = ") + id),
              QStringLiteral("97001:97011:97043:0"));
}

TEST_F(StreamEdit, ValidationOfANewStreamGoesInOrder)
{
    Form *f = open(0);
    ASSERT_TRUE(f);
    // Clicks Save and expects exactly one message. It also checks that the form stays open on its
    // main page and that the number of streams is unchanged, so a refused save leaves no record.
    auto fails = [&](const QString &Text) {
        const QString streams = scalar(QStringLiteral("select count(*) from complex_thematic_planning_stream"));
        EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }), QStringList{Text});
        EXPECT_TRUE(f->isVisible()) << Text.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from complex_thematic_planning_stream")), streams) << Text.toStdString();
        EXPECT_EQ(f->Pages->currentWidget(), f->TabMain);
    };
    // Between two calls a single cause is removed, so each message shows which check comes next.
    // Choosing the discipline also sets the programme and plan, which is why the next complaint is
    // about lesson kinds.
    fails(QStringLiteral("Укажите название"));
    typeTitle(f, QStringLiteral("  Поток  "));
    fails(QStringLiteral("Укажите учебный год"));
    choose(f->MainSchoolYear, 97001);
    fails(QStringLiteral("Укажите учебный период"));
    choose(f->MainTerm, 97011);
    fails(QStringLiteral("Укажите учебный план"));
    choose(f->MainCurriculum, 97161);
    fails(QStringLiteral("Укажите дисциплину"));
    choose(f->MainCourse, 97111);
    fails(QStringLiteral("Не указано ни одного вида занятия в потоке"));
    pick([f] { QTest::mouseClick(f->MainAddGroupingTypeButton, Qt::LeftButton); }, QStringLiteral("51"));
    fails(QStringLiteral("Не указано ни одной группы"));
    // СВ-21 has two programmes to choose from: none is taken.
    run(QStringLiteral("insert into curriculum_course (id_curriculum_course, title, id_curr_detail, version) values "
                       "(97186, 'РП по тактике подразделений (новая)', 97172, 2)"));
    // Group 97204 studies under another curriculum and is not offered until this box is checked.
    QTest::mouseClick(f->MainGroupsListShowAll, Qt::LeftButton);
    ASSERT_TRUE(f->MainGroupsListShowAll->isChecked());
    pick([f] { QTest::mouseClick(f->AddGroup, Qt::LeftButton); }, QStringLiteral("97204"));
    // value(0) gives null for an empty grid, so the check below fails instead of the test
    // crashing.
    TcxTreeListNode *row = Form::Rows(f->GridGroups).value(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(Form::CellInt(row, f->ColGroupsCourseId), 97112);
    // The discipline had one candidate and was filled in, the programme had two and stayed 0. That
    // zero is what the final message is about.
    EXPECT_EQ(Form::CellInt(row, f->ColGroupsCurriculumCourseId), 0);
    fails(QStringLiteral("Не для всех выбранных групп указана учебная программа"));
}

// Covers the members of a new stream: those of its own programme, one from another curriculum,
// editing and removal.
TEST_F(StreamEdit, GroupsOfTheProgrammeAndOfOtherCurriculaAreOfferedAndCompleted)
{
    Form *f = newStream();
    ASSERT_TRUE(f);
    EXPECT_EQ(groups(f), (QStringList{QStringLiteral("97201|МСВ-21|УП МСВ 2024|97111|97181|97401|1"),
                                      QStringLiteral("97202|МСВ-22|УП МСВ 2024|97111|97181|97401|1")}));
    EXPECT_TRUE(f->GroupsChanged);
    // Listed groups are not offered again; the first course is not offered.
    EXPECT_TRUE(pick([f] { QTest::mouseClick(f->AddGroup, Qt::LeftButton); }, QString()).isEmpty());
    // Other curricula: the faculty goes back to "Все"; СВ-21 studies a
    // discipline of the same meta course in the same semester.
    choose(f->MainFaculty, 97131);
    QTest::mouseClick(f->MainGroupsListShowAll, Qt::LeftButton);
    // The default of -1 tells the entry "Все", which has key 0, from a combo with nothing
    // selected.
    EXPECT_EQ(GetSelectedKey(f->MainFaculty, -1), 0);
    EXPECT_EQ(pick([f] { QTest::mouseClick(f->AddGroup, Qt::LeftButton); }, QStringLiteral("97204")),
              QStringList{QStringLiteral("97204|СВ-21|2 курс|ФС|УП связи 2025|Тактика подразделений Б1.О.11")});
    const QStringList all = groups(f);
    ASSERT_EQ(all.size(), 3);
    // The picker gave the group alone. Its discipline, programme and plan each had one candidate,
    // and the main mark is 0 because the row comes from another curriculum.
    EXPECT_EQ(all[2], QStringLiteral("97204|СВ-21|УП связи 2025|97112|97182|97402|0")) << "discipline, programme and plan filled in";
    // Only added rows of another curriculum are edited: the discipline's
    // cell opens its editor on them alone.
    const QList<TcxTreeListNode *> nodes = Form::Rows(f->GridGroups);
    // Row 0 belongs to the stream's own curriculum and must not open an editor; row 2 is the added
    // СВ-21.
    const struct
    {
        int row;
        bool editable;
    } cases[] = {{0, false}, {2, true}};
    for (const auto &c : cases) {
        selectGroup(f, nodes[c.row]);
        QWidget *editor = xp::testing::openCell(f->GridGroups, f->ColGroupsCourse, nodes[c.row]);
        EXPECT_EQ(editor != nullptr, c.editable) << c.row;
        // Escape closes the editor without changing the cell, so the removal below starts from the
        // row as it was added.
        if (editor)
            QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_FALSE(f->GridGroups->EditorVisible());
    }
    // A group of a new stream is removed without question; it can be added again.
    selectGroup(f, nodes[2]);
    QTest::mouseClick(f->RemoveGroup, Qt::LeftButton);
    // Removed groups are remembered in a list of pairs, with the group id as the second value.
    EXPECT_EQ(f->RemovedGroups.size(), 1);
    EXPECT_EQ(f->RemovedGroups[0].second, 97204);
    EXPECT_EQ(Form::Rows(f->GridGroups).size(), 2);
}

// Opening a saved stream must rebuild the whole cascade from the record, though the combos are
// then locked.
TEST_F(StreamEdit, ASavedStreamShowsItsStateAndHidesRowsWithoutHistory)
{
    Form *f = open(97501);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->MainTitle->text(), QStringLiteral("Поток 2 курса: общая тактика"));
    EXPECT_EQ(f->StreamProgrammeId, 97181);
    EXPECT_EQ(f->StreamPlanId, 97401);
    EXPECT_EQ(f->StreamKindIds, QStringLiteral("0,51,47"));
    EXPECT_EQ(GetSelectedKey(f->MainCurriculum, 0), 97161);
    EXPECT_EQ(GetSelectedKey(f->MainCourse, 0), 97111);
    EXPECT_EQ(GetSelectedKey(f->MainEducationYear, 0), 97032);
    EXPECT_EQ(GetSelectedKey(f->MainEducationTerm, 0), 97043);
    EXPECT_EQ(GetSelectedKey(f->MainFaculty, 0), 97131);
    EXPECT_EQ(GetSelectedKey(f->StartWeek, -1), -1) << "the period has no weeks";
    for (TcxComboBox *c : {f->MainSchoolYear, f->MainTerm, f->MainCurriculum, f->MainCourse, f->MainCurrCourse})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(f->MainAddGroupingTypeButton->isEnabled()) << "the kinds of a saved stream are fixed";
    EXPECT_TRUE(f->Pages->isTabVisible(f->Pages->indexOf(f->tsFiles)));
    EXPECT_EQ(f->Files->DefaultFolder(), QStringLiteral("ctps\\97501\\"));
    // By is_main descending: the generation's -1 comes last.
    EXPECT_EQ(groups(f), (QStringList{QStringLiteral("97202|МСВ-22|УП МСВ 2024|97111|97181|97401|1"),
                                      QStringLiteral("97204|СВ-21|УП связи 2025|97112|97182|97402|0"),
                                      QStringLiteral("97201|МСВ-21|УП МСВ 2024|97111|97181|97401|-1")}));
    // Group 97205 is a member in the database but is not shown. Its id is kept aside so that a
    // save can leave it in place.
    EXPECT_EQ(f->HiddenGroupIds, QList<qint32>{97205});
    // A group of another course year carries it in its name.
    run(QStringLiteral("update group_history set year = 1 where gid = 97204"));
    // The form read its groups when it was opened, so it is destroyed and opened again to see the
    // new course year. The old pointer is invalid in between.
    m_ref.reset();
    f = open(97501);
    ASSERT_TRUE(f);
    EXPECT_EQ(Form::CellText(Form::Rows(f->GridGroups)[1], f->ColGroupsGroup), QStringLiteral("СВ-21 (1-й курс)"));
    // Only the group whose year differs gets the addition; МСВ-22 keeps its plain name.
    EXPECT_EQ(Form::CellText(Form::Rows(f->GridGroups)[0], f->ColGroupsGroup), QStringLiteral("МСВ-22"));
}

// Stream 97501 stores -1 as the main mark of group 97201, which a rewrite of the members would
// turn into 1. The unchanged text therefore shows that the members were not written at all.
TEST_F(StreamEdit, ASaveWithoutGroupChangesLeavesTheMembersAlone)
{
    Form *f = open(97501);
    ASSERT_TRUE(f);
    const QString before = streamGroups(97501);
    typeTitle(f, QStringLiteral("Поток лекций"));
    // Index 1 of the status combo is stored as status 1, as the last check reads it.
    chooseIndex(f->cbStatus, 1);
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 0), QStringList{});
    EXPECT_EQ(streamGroups(97501), before);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws(':', title, status) from complex_thematic_planning_stream where id_ctps = 97501")),
              QStringLiteral("Поток лекций:1"));
}

// Goes from a refused removal to an accepted one and then to the save. Row 0 is group 97202 and
// row 1 is 97204, in the order of the main mark.
TEST_F(StreamEdit, RemovingGroupsOfASavedStreamKeepsHiddenMembersAndTheirLessons)
{
    Form *f = open(97501);
    ASSERT_TRUE(f);
    QList<TcxTreeListNode *> nodes = Form::Rows(f->GridGroups);
    // МСВ-22 has a group plan of the programme: refused.
    selectGroup(f, nodes[0]);
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->RemoveGroup, Qt::LeftButton); }), QStringList{QStringLiteral("Для группы создано КТП по дисциплине КТП МСВ-22: общая тактика, содержащее "
                                                     "записи потоковых занятий")});
    EXPECT_EQ(Form::Rows(f->GridGroups).size(), 3);
    EXPECT_FALSE(f->GroupsChanged);
    // The pages change while the groups are as stored ...
    clickTab(f, f->tsProposal);
    EXPECT_EQ(f->Pages->currentWidget(), f->tsProposal);
    clickTab(f, f->TabMain);
    ASSERT_EQ(f->Pages->currentWidget(), f->TabMain);
    // The node is still valid, because the refused removal and the page changes left the grid as
    // it was.
    selectGroup(f, nodes[1]);
    QTest::mouseClick(f->RemoveGroup, Qt::LeftButton);
    ASSERT_EQ(Form::Rows(f->GridGroups).size(), 2);
    EXPECT_TRUE(f->GroupsChanged);
    // ... and not once they changed: a click on another tab leaves the page.
    clickTab(f, f->tsProposal);
    EXPECT_EQ(f->Pages->currentWidget(), f->TabMain) << "no page change while the groups changed";
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 0), QStringList{});
    // Every listed row is written again (-1 becomes 1); МСВ-23, never shown, stays.
    EXPECT_EQ(streamGroups(97501), QStringLiteral("97201:97181:97401:1 97202:97181:97401:1 97205:97181:-:-1"));
    // Two stream lessons are asked for and one array comes back. Group 97204 is taken out of the
    // shared lecture 97601, and the seminar 97602, which was its alone, has no group row left. The
    // hidden 97205 stays in the array.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(gid::text, ' ' order by id_ctpsi) from "
                                    "complex_thematic_planning_stream_items_groups where id_ctpsi in (97601, 97602)")),
              QStringLiteral("{97201,97202,97205}"))
        << "the seminar of СВ-21 alone keeps no group row";
}

// Removing and adding again between two saves must count as no removal, or the group's lessons
// would lose it as in the test above.
TEST_F(StreamEdit, AGroupRemovedAndAddedAgainKeepsItsLessons)
{
    Form *f = open(97501);
    ASSERT_TRUE(f);
    ASSERT_EQ(Form::CellInt(Form::Rows(f->GridGroups)[1], f->ColGroupsGroupId), 97204);
    selectGroup(f, Form::Rows(f->GridGroups)[1]);
    QTest::mouseClick(f->RemoveGroup, Qt::LeftButton);
    // Added again to a saved stream when its discipline has two programmes:
    // none is taken, and the group checks are for new streams.
    run(QStringLiteral("insert into curriculum_course (id_curriculum_course, title, id_curr_detail, version) values "
                       "(97186, 'РП по тактике подразделений (новая)', 97172, 2)"));
    QTest::mouseClick(f->MainGroupsListShowAll, Qt::LeftButton);
    pick([f] { QTest::mouseClick(f->AddGroup, Qt::LeftButton); }, QStringLiteral("97204"));
    // The group came back at the end of the grid, not at its old place in the middle.
    TcxTreeListNode *row = Form::Rows(f->GridGroups).last();
    ASSERT_EQ(Form::CellInt(row, f->ColGroupsGroupId), 97204);
    ASSERT_EQ(Form::CellInt(row, f->ColGroupsCurriculumCourseId), 0);
    // The same row without a programme stops the save of a new stream, as the validation test
    // shows; here it passes without a message.
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 0), QStringList{});
    EXPECT_EQ(streamGroups(97501), QStringLiteral("97201:97181:97401:1 97202:97181:97401:1 97204:0:0:0 97205:97181:-:-1"));
    // The seminar of 97204 alone is the sensitive one: it would have lost its group row if the
    // group had been treated as removed.
    EXPECT_EQ(scalar(QStringLiteral("select gid::text from complex_thematic_planning_stream_items_groups where id_ctpsi = 97602")),
              QStringLiteral("{97204}"));
    EXPECT_EQ(scalar(QStringLiteral("select gid::text from complex_thematic_planning_stream_items_groups where id_ctpsi = 97601")),
              QStringLiteral("{97201,97202,97204,97205}"));
}

// The save is one transaction: refused halfway, the error is shown, nothing
// of the new stream stays, and the form keeps the user's stream, new, for
// the retry that stores it once the cause is gone.
TEST_F(StreamEdit, AFailedSaveRollsBackAndARetrySaves)
{
    Form *f = newStream();
    ASSERT_TRUE(f);
    const QString title = QStringLiteral("Поток 2 курса 2026: общая тактика");
    // These counts and the shown groups are taken before the first save, so both the database and
    // the form can be compared with the state before the failure.
    const QString count = QStringLiteral("select count(*) from complex_thematic_planning_stream");
    const QString streams = scalar(count);
    const QString members = QStringLiteral("select count(*) from complex_thematic_planning_stream_groups");
    const QString memberRows = scalar(members);
    const QStringList shownGroups = groups(f);
    // Other dialogs may have been recorded earlier, so the checks look at the growth from this
    // count.
    const qsizetype recorded = m_dialogs.calls().size();
    {
        // Makes inserts into the members table fail inside the database. It lives to the end of
        // this block, and the retry below works because the trigger is gone by then.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("complex_thematic_planning_stream_groups"), QStringLiteral("INSERT"),
                                            QStringLiteral("отказано"));
        // No window but the error report the save's failure shows.
        EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 0), QStringList{});
    }
    // Fatal, since last() needs an entry and must be the one from this save.
    ASSERT_EQ(m_dialogs.calls().size(), recorded + 1);
    EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowErrorReport"));
    EXPECT_TRUE(m_dialogs.calls().last().texts.join(u'|').contains(QStringLiteral("отказано")))
        << m_dialogs.calls().last().texts.join(u'|').toStdString();
    EXPECT_EQ(scalar(count), streams);
    EXPECT_EQ(scalar(members), memberRows);
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_TRUE(f->isVisible());
    // The form must still take the stream for a new one. Had it kept an id from the rolled back
    // insert, the retry would try to update a record that does not exist.
    EXPECT_TRUE(f->IsNewRecord());
    EXPECT_TRUE(f->SaveButton->isEnabled());
    EXPECT_EQ(f->MainTitle->text(), title);
    EXPECT_EQ(GetSelectedKey(f->MainCourse, 0), 97111);
    EXPECT_EQ(groups(f), shownGroups);
    EXPECT_EQ(Form::Rows(f->GridMainStreamEventTypes).size(), 2);

    // The same click on the same form, with nothing entered again.
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 0), QStringList{});
    EXPECT_EQ(m_dialogs.calls().size(), recorded + 1) << "no second error";
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_EQ(scalar(count).toInt(), streams.toInt() + 1);
    const QString id = scalar(QStringLiteral("select id_ctps from complex_thematic_planning_stream where title = '%1'").arg(title));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(streamGroups(id.toInt()), QStringLiteral("97201:97181:97401:1 97202:97181:97401:1"));
    EXPECT_EQ(scalar(QStringLiteral("select id_event_type::text from complex_thematic_planning_stream where id_ctps = %1").arg(id)),
              QStringLiteral("{51,47}"));
}

// The grid holds one proposal of user 97701 and one of the current user 97702. The changes are
// collected in the grid and compared with the table after one save at the end.
TEST_F(StreamEdit, ProposalsAreWrittenAndOnlyOwnOnesDeleted)
{
    // The proposal dialog belongs to another module and has to be provided first; the next test
    // shows what the button does without it.
    installProposalDialog();
    Form *f = open(97501);
    ASSERT_TRUE(f);
    f->show();
    QTabBar *bar = f->Pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(f->Pages->indexOf(f->tsProposal)).center());
    ASSERT_EQ(f->Pages->currentWidget(), f->tsProposal);
    QList<TcxTreeListNode *> notes = Form::Rows(f->GridNotes);
    // Fatal, because both notes are used by index below.
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(Form::CellText(notes[0], f->ColNotesTableViewTeacher), scalar(QStringLiteral("select xp_f_get_mid_fio(97701, 1)")));
    // Another author's proposal stays.
    ASSERT_TRUE(xp::testing::clickCell(f->GridNotes, f->ColNotesTableViewTeacher, notes[0]));
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->NotesDeleteButton, Qt::LeftButton); }),
              QStringList{QStringLiteral("Удалять можно только записи созданные текущим пользователем.")});
    EXPECT_EQ(Form::Rows(f->GridNotes).size(), 2);
    // Looked at and cancelled: its author is not on the staff of a stream, which has no cathedra.
    TShownProposal shown = propose(f->NotesEditButton, QString(), false, 1);
    EXPECT_EQ(shown.Caption, QStringLiteral("Предложение"));
    EXPECT_EQ(shown.Memo, QStringLiteral("Лекции ставить в первую половину дня"));
    // value(0) gives an empty string when no box was shown, so this fails cleanly instead of
    // reading past the end.
    EXPECT_TRUE(shown.Boxes.value(0).startsWith(QStringLiteral("Ранее автором предложения был указан"))) << shown.Boxes.join(u'|').toStdString();
    EXPECT_TRUE(shown.Boxes.value(0).contains(QStringLiteral("не работающий на кафедре «».")));
    EXPECT_EQ(shown.Hint, QStringLiteral("Для выбора преподавателя его необходимо внести в Штат кафедры «»"));
    // A cancelled dialog must not mark the record as changed.
    EXPECT_TRUE(Form::CellText(Form::Rows(f->GridNotes)[0], f->ColNotesTableViewChanged).isEmpty());
    // The own one edited to an empty text goes.
    ASSERT_TRUE(xp::testing::clickCell(f->GridNotes, f->ColNotesTableViewTeacher, notes[1]));
    shown = propose(f->NotesEditButton, QString(), true, 0, true);
    EXPECT_EQ(shown.Authors, scalar(QStringLiteral("select xp_format_fio('Орлов', 'Андрей', 'Викторович', 0)")));
    EXPECT_EQ(Form::Rows(f->GridNotes).size(), 1);
    // The blanks around the text are there on purpose; the stored note at the end has none.
    propose(f->NotesAddButton, QStringLiteral("  Добавить лекцию по разведке "));
    ASSERT_EQ(Form::Rows(f->GridNotes).size(), 2);
    // The new proposal gets its time when it is added, not when it is saved. The value is read
    // from the grid with milliseconds so that the stored one can be compared exactly.
    const QString added =
        Form::Rows(f->GridNotes).last()->getValue(f->ColNotesTableViewDate->ItemIndex()).toDateTime().toString(
            QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('|', mid, note, to_char(\"date\", 'DD.MM.YYYY HH24:MI:SS.MS')), ' / ' "
                                    "order by \"date\") from complex_thematic_planning_stream_notes where id_ctps = 97501")),
              QStringLiteral("97701|Лекции ставить в первую половину дня|10.09.2026 10:00:00.000 / 97702|Добавить лекцию по разведке|")
                  + added);
}

// Same button as in the test above, but with no provider of the proposal dialog: the user gets a
// warning that names the module, and the two notes stay as they were.
TEST_F(StreamEdit, WithoutTheCurriculaModuleTheProposalButtonNamesIt)
{
    // This shell knows only the modules registered in m_modules and must exist before the button
    // is clicked.
    xp::testing::TestModuleShell shell(&m_modules);
    Form *f = open(97501);
    ASSERT_TRUE(f);
    QTest::mouseClick(f->NotesAddButton, Qt::LeftButton);
    EXPECT_EQ(dialogWarnings(), QStringList{xp::moduleNotAvailableText(QStringLiteral("curricula"))});
    EXPECT_EQ(Form::Rows(f->GridNotes).size(), 2);
}

// Reading rights alone make the form read-only; belonging to the cathedra of the stream's
// discipline lifts that. The two halves differ in one row of cathedra_personnel.
TEST_F(StreamEdit, AReadingAdministratorEditsOnlyStreamsOfOwnDisciplines)
{
    m_access.Levels.insert(QStringLiteral("Комплексный тем.план (КТП) потоков. Администратор"), QStringLiteral("Чтение"));
    {
        Form *f = open(97501);
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->ReadOnly);
        EXPECT_FALSE(f->AddGroup->isEnabled());
        EXPECT_FALSE(f->Panel5->isEnabled());
        EXPECT_FALSE(f->ByThemesAddButton->isEnabled());
        // Closes the first form so that the second one works out its rights afresh. The block
        // keeps the old pointer out of reach afterwards.
        m_ref.reset();
    }
    run(QStringLiteral("insert into cathedra_personnel (cid, mid) values (97121, 97702)"));
    Form *f = open(97501);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->ReadOnly);
    EXPECT_TRUE(f->AddGroup->isEnabled());
    EXPECT_TRUE(f->ByThemesAddButton->isEnabled());
}

} // namespace
} // namespace stream_tests
