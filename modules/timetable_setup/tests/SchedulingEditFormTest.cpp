// The lesson edit form over the weekly editor's work table: how it opens,
// what a save writes into the row, the refusals and journal guards, and the
// busy checks of teachers and rooms.

#include "ModuleTest.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"

#include "DateFormat.h"
#include "Field.h"
#include "qdm_data_components.h"

#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "MemTable.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpqdmSchedulingEditFormUnit.h"

#include "thematic_planning/TemaEditFormUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QScopeGuard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <set>

#include <functional>
#include <memory>

namespace {

// A school year with two periods, a week of its variant, a group with a
// subgroup and a second group, two disciplines of one cathedra, three lesson
// kinds (ordinary, full-day, independent), two teachers and two rooms, and
// two saved lessons on Monday's first period: 95801 of the group (teacher
// 95501, room 95601), 95802 of the second group (teacher 95502, room 95602).
const char *const SchedEditFixture =
    "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (95001, '2026-2027', '2026-09-01', '2027-08-31');"
    "INSERT INTO periods (lid, name, short_name, s_year_id, starttime, stoptime) VALUES"
    " (95011, '1 пара', '1п', 95001, 540, 630), (95012, '2 пара', '2п', 95001, 640, 730);"
    "INSERT INTO qdm_schedule_variants (sh_var_id, name, sh_var_name, s_year_id) VALUES (95021, 'Основной', 'Основной', 95001);"
    "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, day_start, day_end, sh_var_id) VALUES"
    " (95031, '1 неделя', '2026-09-07', '2026-09-12', 0, 5, 95021);"
    "INSERT INTO cathedras (idcathedra, cathedra) VALUES (95201, 'Кафедра тактики'), (95202, 'Кафедра огневой подготовки');"
    "INSERT INTO meta_course (id, name, shortname) VALUES (95351, 'Тактика', 'Такт.'), (95352, 'Огневая подготовка', 'ОП');"
    "INSERT INTO courses (cid, title, alias, course_index, status, meta_course) VALUES"
    " (95301, 'Тактика', 'Такт', 'Т.1', 0, 95351), (95302, 'Огневая подготовка', '', 'О.1', 0, 95352),"
    " (95303, 'Тактика подразделений', 'ТП', 'Т.2', 0, 95351);"
    "INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (95301, 95201, 1), (95302, 95201, 1), (95303, 95201, 1);"
    "INSERT INTO groupname (gid, cid, name, year, owner_gid, idcathedra) VALUES"
    " (95101, -1, 'Л-11', 1, 0, 95201), (95102, 95301, 'Л-11/1', 1, 95101, 95201), (95103, -1, 'Л-12', 1, 0, 95201);"
    "INSERT INTO group_history (gid, school_year, name, year) VALUES"
    " (95101, 95001, 'Л-11', 1), (95102, 95001, 'Л-11/1', 1), (95103, 95001, 'Л-12', 1);"
    "INSERT INTO processes (pid, name, is_independent) VALUES (95451, 'Обучение', false), (95452, 'Самостоятельная работа', true);"
    "INSERT INTO eventtools (typeid, alias, typename, processtypeid, full_day) VALUES"
    " (95401, 'Л', 'Лекция', 95451, false), (95402, 'НАР', 'Наряд', 95451, true),"
    " (95403, 'СП', 'Самоподготовка', 95452, false);"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES"
    " (95501, 'Иванов', 'Иван', 'Иванович'), (95502, 'Петров', 'Пётр', 'Петрович');"
    "INSERT INTO xp_personal_file (mid, workstatus) VALUES (95501, 'Работает'), (95502, 'Работает');"
    "INSERT INTO teachers (mid, cid) VALUES (95501, 95301), (95502, 95301);"
    "INSERT INTO cathedra_personnel (cid, mid) VALUES (95201, 95501), (95201, 95502);"
    "INSERT INTO rooms (rid, name, short_name, status, volume_groups) VALUES"
    " (95601, 'Аудитория 101', '101', 1, 1), (95602, 'Аудитория 102', '102', 1, 1);"
    "INSERT INTO rooms2course (rid, cid) VALUES (95601, 95301), (95602, 95301);"
    "INSERT INTO organizations (oid, cid, title_index, title) VALUES (95701, 95301, '1.1', 'Основы боя'), (95702, 95301, '', 'Марш');"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, pair_type_id, f_organizations, hours) VALUES"
    " (95801, 95021, 1, 95011, 95101, 95301, '{95501}', '{95601}', 95401, 95701, 2),"
    " (95802, 95021, 1, 95011, 95103, 95301, '{95502}', '{95602}', 95401, 95702, 2);";

// The work programme of Тактика for Л-11: its profession's curriculum in the
// group's study year, an approved curriculum course (95931) with the current
// plan 95941 of the whole group and a second one (95932) whose plan 95942 is
// the subgroup's own. The course year of Л-11 in 2026-2027 is the first
// (95911 with the term 95921); 95912 is the second year with 95922.
// Course details: 95701 first year with hours; 95703 first year without
// hours; 95704 second year with hours; 95705 in the subgroup's course;
// 95706 archived.
const char *const SchedEditProgramme =
    "INSERT INTO militaryprofession (mpid, name) VALUES (95951, 'Командир взвода');"
    "UPDATE groupname SET f_militaryprofession = 95951, syid = 95952 WHERE gid IN (95101, 95102);"
    "INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (95953, 95951, 'Командир взвода');"
    "INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (95954, 'УП 2026', 95953);"
    "INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (95954, 95952);"
    "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (95955, 95954, 95301);"
    "INSERT INTO educationyears (eyid, name, number) VALUES (95911, '1 курс', 1), (95912, '2 курс', 2);"
    "INSERT INTO termslist (tlid, eyid, name, number) VALUES (95921, 95911, '1 семестр', '1'), (95922, 95912, '3 семестр', '3');"
    "INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, id_curr_details, status) VALUES"
    " (95931, 'РПД Тактика', 95955, NULL, 2), (95932, 'РПД Тактика (подгруппа)', NULL, '{95955}', 2);"
    "INSERT INTO organizations (oid, cid, title_index, title, archive) VALUES"
    " (95703, 95301, '1.3', 'Оборона', 0), (95704, 95301, '2.1', 'Наступление', 0),"
    " (95705, 95301, '1.5', 'Разведка', 0), (95706, 95301, '1.6', 'Старая тема', 1);"
    "INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, eyid, oid, \"order\") VALUES"
    " (95961, 95931, 95921, 95911, 95701, 1), (95963, 95931, 95921, 95911, 95703, 3),"
    " (95964, 95931, 95922, 95912, 95704, 4), (95965, 95932, 95921, 95911, 95705, 5),"
    " (95966, 95931, 95921, 95911, 95706, 6);"
    "INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES"
    " (95961, 95401, 4), (95964, 95401, 4), (95965, 95401, 4), (95966, 95401, 4);"
    "INSERT INTO course_tema_plan (id, id_curriculum_course, cid, status, name) VALUES"
    " (95941, 95931, 95301, 0, 'КТП Л-11'), (95942, 95932, 95301, 0, 'КТП Л-11/1');"
    "UPDATE groupname SET course_tema_plan = 95942 WHERE gid = 95102;";

class TestCell : public IxpLessonCell
{
public:
    qint32 Hours = 2;
    qint32 Group = 95101;
    qint32 Week = 95031;
    qint32 Day = 1;
    qint32 Period = 95011;
    std::vector<qint32> Extra;
    qint32 LessonCellHours() const override { return Hours; }
    qint32 LessonCellGroupId() const override { return Group; }
    qint32 LessonCellWeekId() const override { return Week; }
    qint32 LessonCellDayOfWeek() const override { return Day; }
    qint32 LessonCellPeriod() const override { return Period; }
    std::vector<qint32> LessonCellExtraPeriods() const override { return Extra; }
    qint32 LessonCellFurtherKey() const override { return 0; }
};

class TestEditor : public TxpForm, public IxpLessonEditOwner
{
public:
    TestEditor() : TxpForm(nullptr) {}
    bool IsWeeklyLessonEditor() const override { return true; }
    qint32 LessonEditSchoolYear() const override { return 95001; }
};

class SchedulingEditForm : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(SchedEditFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        xpApp().IsLessonPair = true;
        // The editor's work table on this connection, as its fill makes it.
        dm().ExecuteSQL(QStringLiteral("SELECT qdm_fill_scheduling_work(false, 95031, 95021, 0, 0, NULL)"));
        m_boxes = std::make_unique<xp::testing::ModalDriver>();
    }
    void TearDown() override
    {
        m_form.reset();
        EXPECT_EQ(m_boxes->pending(), 0) << "a scripted box was not shown";
        m_boxes.reset();
        m_editor.reset();
        ModuleTest::TearDown();
    }
    // Through the service: the work table lives on this connection only.
    QString work(const QString &sql)
    {
        QString s;
        dm().GetStringFromSQL(s, sql);
        return s;
    }
    qint32 tidOf(qint32 sheid)
    {
        return work(QStringLiteral("SELECT tid FROM schedulingt WHERE sheid = %1").arg(sheid)).toInt();
    }
    // The opening sequence of the editors.
    TxpqdmSchedulingEditForm &open(qint32 tid, bool readOnlyOwner = false, qint32 hasFullPair = 0)
    {
        // The form is a child of its owner: it goes first.
        m_form.reset();
        m_editor = std::make_unique<TestEditor>();
        m_editor->ReadOnly = readOnlyOwner;
        m_form = std::make_unique<TxpqdmSchedulingEditForm>(m_editor.get());
        m_form->ShowPeriods(&m_cell, nullptr);
        if (hasFullPair)
            m_form->setParam(QStringLiteral("has_full_pair"), hasFullPair);
        m_form->ID = QVariant(tid);
        m_form->SourceRowId = tid;
        m_form->SchoolYearId = 95001;
        m_form->WeekId = 0;
        const qsizetype before = m_dialogs.calls().size();
        EXPECT_TRUE(m_form->ShowIfUnlocked());
        QApplication::processEvents();
        for (qsizetype i = before; i < m_dialogs.calls().size(); ++i)
            ADD_FAILURE() << "opening showed " << m_dialogs.calls().at(i).operation.toStdString() << ": "
                          << m_dialogs.calls().at(i).texts.join(u'|').toStdString();
        return *m_form;
    }
    // The boxes shown since the last mark: all, or those of one caption
    // ("Внимание", "Подтверждение", "Информация").
    QStringList messages(const QString &caption = QString()) const
    {
        QStringList out;
        const auto &seen = m_boxes->seen();
        for (qsizetype i = m_base; i < seen.size(); ++i)
            if (caption.isEmpty() || seen.at(i).title == caption)
                out << seen.at(i).text;
        return out;
    }
    void answer(const QString &button) { m_boxes->press(button); }
    // The next modal window of that class, once its list has loaded; the busy
    // window a list shows while loading goes by.
    template <class Form>
    void onModal(std::function<void(Form *)> act)
    {
        m_boxes->then([this, act](QWidget *w) {
            auto *form = qobject_cast<Form *>(w);
            if (!form) {
                onModal<Form>(act);
                return;
            }
            // The driver meets the window only once it is the active one,
            // that is after the busy window of its loading has gone.
            EXPECT_EQ(QApplication::activeModalWidget(), form);
            act(form);
        });
    }
    static std::set<qint64> keys(TxpLookForm *list, const char16_t *field)
    {
        std::set<qint64> out;
        xp::MemTable *t = list->DataSource()->MemTable();
        const int id = t->indexOfField(field);
        for (int r = 0; r < t->recordCount(); ++r)
            out.insert(t->value(r, id).toLongLong());
        return out;
    }
    static QStringList items(const QComboBox *box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    static void tick(TcxCheckComboBox *box, qint64 key, bool on)
    {
        for (int i = 0; i < box->Count(); ++i)
            if (box->GetItemKey(i) == key)
                box->SetChecked(i, on);
    }
    QString row(qint32 tid, const QString &columns)
    {
        return work(QStringLiteral("SELECT concat_ws('|', %1) FROM schedulingt WHERE tid = %2").arg(columns).arg(tid));
    }
    bool tmpModulesExist() { return work(QStringLiteral("SELECT to_regclass('pg_temp.tmp_modules') IS NOT NULL")) == QStringLiteral("True"); }

    TestCell m_cell;
    qsizetype m_base = 0;
    std::unique_ptr<xp::testing::ModalDriver> m_boxes;
    std::unique_ptr<TestEditor> m_editor;
    std::unique_ptr<TxpqdmSchedulingEditForm> m_form;
};

TEST_F(SchedulingEditForm, ShowPeriodsNamesThePairsByStartTime)
{
    m_cell.Period = 95012;
    m_cell.Extra = {95011};
    TxpqdmSchedulingEditForm f(nullptr);
    f.ShowPeriods(&m_cell, nullptr);
    EXPECT_EQ(f.PeriodNameLabel->text(), QStringLiteral("1п, 2п"));
    m_cell.Extra.clear();
    f.ShowPeriods(&m_cell, nullptr);
    EXPECT_EQ(f.PeriodNameLabel->text(), QStringLiteral("2п")) << "no extra periods go in as 0";
}

TEST_F(SchedulingEditForm, NewLessonStartsFromTheCell)
{
    TxpqdmSchedulingEditForm &f = open(0, false, 1);
    EXPECT_EQ(static_cast<const TxpForm &>(f).UnitName, QStringLiteral("xpSchedulingEditFormUnit")) << "the form's own unit name";
    EXPECT_EQ(f.Table->FieldByName(u"f_organizations")->AsInteger(), -1);
    EXPECT_EQ(f.Table->FieldByName(u"is_webinar")->AsInteger(), 0);
    EXPECT_EQ(f.Table->FieldByName(u"gid")->AsInteger(), 95101);
    EXPECT_EQ(f.Table->FieldByName(u"gid1")->AsInteger(), 95101);
    EXPECT_EQ(f.Table->FieldByName(u"day_of_week")->AsInteger(), 1);
    EXPECT_EQ(f.Table->FieldByName(u"period")->AsInteger(), 95011);
    EXPECT_EQ(f.Table->FieldByName(u"retake")->AsInteger(), 0);
    EXPECT_EQ(f.Table->FieldByName(u"hours")->AsInteger(), 2);
    EXPECT_EQ(f.cbParts->Text(), QStringLiteral("полная пара"));
    EXPECT_FALSE(f.cbParts->isEnabled()) << "has_full_pair 1";
    EXPECT_EQ(f.cxcbxStudyState->ItemList().Strings(0), QStringLiteral("Обычное"));
    EXPECT_EQ(f.CourseEdit->Text(), QStringLiteral(" нет"));
    EXPECT_EQ(f.GroupEdit->Text(), QStringLiteral("Л-11")) << "the main group first and selected";
    EXPECT_EQ(f.GroupEdit->count(), 1) << "no discipline: the subgroup of a discipline is not listed";
}

TEST_F(SchedulingEditForm, WithoutLessonPairsThePartsAreHidden)
{
    xpApp().IsLessonPair = false;
    TxpqdmSchedulingEditForm &f = open(0);
    EXPECT_TRUE(f.cbParts->isHidden());
    EXPECT_EQ(f.LessonLabel->text(), QStringLiteral("Занятие"));
}

TEST_F(SchedulingEditForm, LoadRunsTheHandlersOfTheSelectedItems)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE qdm_schedule SET st_state_id = 2, cid = -95301 WHERE sheid = 95801")).isEmpty());
    dm().ExecuteSQL(QStringLiteral("SELECT qdm_fill_scheduling_work(false, 95031, 95021, 0, 0, NULL)"));
    ASSERT_EQ(row(tidOf(95801), QStringLiteral("st_state_id")), QStringLiteral("2"));
    TxpqdmSchedulingEditForm &f = open(tidOf(95801));
    EXPECT_EQ(f.Table->FieldByName(u"st_state_id")->AsInteger(), 2);
    EXPECT_EQ(f.cxcbxPairType->Text(), QStringLiteral("Лекция"));
    EXPECT_FALSE(f.FullDayKind);
    EXPECT_EQ(f.CourseTag(), -95301) << "the discipline of a cancelled lesson is kept negative";
    EXPECT_EQ(f.cxcbxStudyState->Text(), QStringLiteral("Отмена"));
    EXPECT_TRUE(f.cxcbxCancelReason->isEnabled()) << "the state text Отмена enables the reasons";
    EXPECT_EQ(f.TeacherEdit->CheckedText(), QStringLiteral("Иванов И. И."));
    EXPECT_EQ(f.RoomEdit->CheckedText(), QStringLiteral("101"));
    EXPECT_EQ(f.LoadedThemeId, 95701);
}

TEST_F(SchedulingEditForm, ReadOnlyOwnerLoadsButSavesNothing)
{
    const qint32 tid = tidOf(95801);
    const QString before = row(tid, QStringLiteral("isedited, sh_cid, teachermid"));
    TxpqdmSchedulingEditForm &f = open(tid, true);
    EXPECT_TRUE(f.ReadOnly);
    EXPECT_FALSE(f.AllTeacherButton->isEnabled());
    EXPECT_FALSE(f.AllRoomsButton->isEnabled());
    EXPECT_EQ(f.cxcbxPairType->Text(), QStringLiteral("Лекция"));
    f.SaveData();
    EXPECT_FALSE(f.Accepted);
    EXPECT_EQ(row(tid, QStringLiteral("isedited, sh_cid, teachermid")), before);
}

TEST_F(SchedulingEditForm, CertificationSheetsLockFields)
{
    struct Case
    {
        const char *name;
        bool grades;
    };
    for (const Case c : {Case{"sheet without grades", false}, Case{"sheet with grades", true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM term_grades; DELETE FROM journalcertification;"
                                                "INSERT INTO journalcertification (jcid, f_qdm_schedule) VALUES (95901, 95801);"))
                        .isEmpty());
        if (c.grades) {
            ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO term_grades (jcid, mid, grade) VALUES (95901, 95501, '5')")).isEmpty());
        }
        TxpqdmSchedulingEditForm &f = open(tidOf(95801));
        EXPECT_FALSE(f.cxcbxPairType->isEnabled());
        EXPECT_FALSE(f.cxCbxCathedras->isEnabled());
        EXPECT_FALSE(f.CourseEdit->isEnabled());
        EXPECT_FALSE(f.SelectCourse->isEnabled());
        EXPECT_FALSE(f.GroupEnabled);
        EXPECT_FALSE(f.Panel2->isHidden());
        EXPECT_EQ(f.cxcbxStudyState->isEnabled(), !c.grades);
        EXPECT_EQ(f.cbxIsWebinar->isEnabled(), !c.grades);
        EXPECT_EQ(f.cxLabel4->text(),
                  c.grades ? QStringLiteral("Для данного занятия уже сформирована ведомость и выставлены оценки. \r\n"
                                            "Редактирование отдельных полей недоступно.")
                           : QStringLiteral("Для данного занятия уже сформирована ведомость без оценок. \r\n"
                                            "Редактирование отдельных полей недоступно."));
    }
}

TEST_F(SchedulingEditForm, SaveWritesTheRowAndItsArrays)
{
    const qint32 tid = tidOf(95801);
    TxpqdmSchedulingEditForm &f = open(tid);
    tick(f.TeacherEdit, 95502, true);
    tick(f.RoomEdit, 95601, false);
    f.eLessonNumber->setText(QStringLiteral("3"));
    answer(QStringLiteral("Да")); // the busy question: teacher 95502 has a lesson of Л-12
    f.SaveButton->click();
    EXPECT_TRUE(f.Accepted) << messages().join(u'\n').toStdString();
    EXPECT_EQ(row(tid, QStringLiteral("sh_cid, pair_type, coursename, lesson_topic, part, hours, idcathedra, isedited")),
              QStringLiteral("95301|Л|Такт|(1.1/3)|0|2|95201|1"));
    EXPECT_EQ(row(tid, QStringLiteral("teachermid, roomid, lesson_num")), QStringLiteral("{95501,95502}|{}|3"));
    EXPECT_FALSE(tmpModulesExist());
    ASSERT_EQ(messages(QStringLiteral("Подтверждение")).size(), 1);
    EXPECT_TRUE(messages(QStringLiteral("Подтверждение")).at(0).contains(QStringLiteral("Петров П. П.")));
}

TEST_F(SchedulingEditForm, DisciplineNoneWritesEmptyArrays)
{
    const qint32 tid = tidOf(95801);
    TxpqdmSchedulingEditForm &f = open(tid);
    SelectComboByKey(f.CourseEdit, 0);
    f.CourseEditPropertiesCloseUp();
    f.SaveButton->click();
    EXPECT_TRUE(f.Accepted) << messages().join(u'\n').toStdString();
    EXPECT_EQ(row(tid, QStringLiteral("sh_cid, teachermid, roomid, coalesce(teacher, '-'), coalesce(roomname, '-'), f_organizations")),
              QStringLiteral("0|{}|{}|||-1"));
}

TEST_F(SchedulingEditForm, FullDayKindWritesTheAliasOnly)
{
    const qint32 tid = tidOf(95801);
    TxpqdmSchedulingEditForm &f = open(tid);
    SelectComboByKey(f.cxcbxPairType, 95402);
    EXPECT_TRUE(f.FullDayKind);
    EXPECT_FALSE(f.CourseEdit->isEnabled());
    EXPECT_FALSE(f.GroupEdit->isEnabled());
    EXPECT_FALSE(f.TeacherEdit->isEnabled());
    EXPECT_FALSE(f.eLessonNumber->isEnabled());
    f.SaveButton->click();
    EXPECT_TRUE(f.Accepted) << messages().join(u'\n').toStdString();
    EXPECT_EQ(row(tid, QStringLiteral("coursename, pair_type, pair_type_id, sh_cid, teachermid, coalesce(lesson_topic, 'none')")),
              QStringLiteral("НАР|НАР|95402|0|{}|Основы боя")) << "lesson_topic keeps what the fill gave it";
}

TEST_F(SchedulingEditForm, StateTwoStoresTheDisciplineNegativeAndBack)
{
    const qint32 tid = tidOf(95801);
    TxpqdmSchedulingEditForm &f = open(tid);
    SelectComboByKey(f.cxcbxStudyState, 2);
    EXPECT_EQ(f.Table->FieldByName(u"sh_cid")->AsInteger(), -95301);
    SelectComboByKey(f.cxcbxStudyState, 0);
    EXPECT_EQ(f.Table->FieldByName(u"sh_cid")->AsInteger(), 95301);
    SelectComboByKey(f.cxcbxStudyState, 2);
    f.SaveButton->click();
    EXPECT_TRUE(f.Accepted) << messages().join(u'\n').toStdString();
    EXPECT_EQ(row(tid, QStringLiteral("sh_cid, st_state_id")), QStringLiteral("-95301|2"));
}

// A failure while the row is prepared is the one reported, also when the
// clean-up after it fails too.
TEST_F(SchedulingEditForm, AFailureWhilePreparingIsReportedAboveAFailingCleanUp)
{
    const qint32 tid = tidOf(95801);
    const QString before = row(tid, QStringLiteral("sh_cid, st_state_id"));
    TxpqdmSchedulingEditForm &f = open(tid);
    SelectComboByKey(f.cxcbxStudyState, 2);
    // The state's colour fails; from then on every table drop fails too (a
    // sequence keeps the mark, the failing statement does not undo it).
    const QString error = db().errorOf(QStringLiteral(
        "CREATE SEQUENCE test_failed;"
        "ALTER TABLE study_states RENAME TO test_study_states_away;"
        "CREATE FUNCTION test_state_colour() RETURNS integer LANGUAGE plpgsql AS "
        "$$ BEGIN PERFORM nextval('test_failed'); RAISE EXCEPTION 'state colours are gone'; END $$;"
        "CREATE VIEW study_states AS SELECT st_state_id, test_state_colour() AS state_color FROM test_study_states_away;"
        "CREATE FUNCTION test_refuse_drop() RETURNS event_trigger LANGUAGE plpgsql AS "
        "$$ BEGIN IF (SELECT is_called FROM test_failed) THEN RAISE EXCEPTION 'no drop after the failure'; END IF; END $$;"
        "CREATE EVENT TRIGGER test_refuse_drop ON ddl_command_start WHEN TAG IN ('DROP TABLE') "
        "EXECUTE FUNCTION test_refuse_drop()"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const auto restore = qScopeGuard([] {
        db().errorOf(QStringLiteral("DROP EVENT TRIGGER test_refuse_drop; DROP FUNCTION test_refuse_drop();"
                                    "DROP VIEW study_states; DROP FUNCTION test_state_colour();"
                                    "ALTER TABLE test_study_states_away RENAME TO study_states; DROP SEQUENCE test_failed"));
    });
    const qsizetype shown = m_dialogs.calls().size();
    f.SaveButton->click();
    ASSERT_EQ(m_dialogs.calls().size(), shown + 1) << "the failure is reported";
    const QString reported = m_dialogs.calls().back().texts.join(u'|');
    EXPECT_TRUE(reported.contains(QStringLiteral("state colours are gone"))) << reported.toStdString();
    EXPECT_FALSE(reported.contains(QStringLiteral("no drop after the failure"))) << reported.toStdString();
    EXPECT_FALSE(f.Accepted);
    EXPECT_EQ(row(tid, QStringLiteral("sh_cid, st_state_id")), before);
}

TEST_F(SchedulingEditForm, RefusalsKeepTheFormAndTheDatabase)
{
    struct Case
    {
        const char *name;
        const char *setup; // on the suite database
        const char *work;  // on the work table of the connection
        int state;
        const char *message;
    };
    const Case cases[] = {
        {"grades and state 2", "INSERT INTO qdm_sh_grades (sheid, student_mid, grade) VALUES (95801, 95501, '5')", "", 2,
         "Невозможно изменить статус занятия, т. к. по заданию выставлены оценки."},
        {"a second lesson of the group at the slot", "",
         "INSERT INTO schedulingt (sh_var_id, week_id, day_of_week, period, sheid, sh_cid, gid, gid1, part) "
         "VALUES (95021, 95031, 1, 95011, 0, 95302, 95101, 95101, 0)",
         0, "Повтор занятия на то же самое время для той же группы/подгруппы!"},
        {"a lesson of the subgroup at the slot", "",
         "INSERT INTO schedulingt (sh_var_id, week_id, day_of_week, period, sheid, sh_cid, gid, gid1, part) "
         "VALUES (95021, 95031, 1, 95011, 0, 95302, 95101, 95102, 0)",
         0, "Занятие в то же самое время у группы и у подгруппы!"},
        {"held lesson, kind changed", "INSERT INTO qdm_sh_module_fact (sheid, week_id, module_id) VALUES (95801, 95031, 95701)", "",
         -1, "Невозможно изменить вид занятия, т. к. занятие отмечено как проведенное."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM qdm_sh_grades; DELETE FROM qdm_sh_module_fact;")).isEmpty());
        if (*c.setup) {
            ASSERT_TRUE(db().errorOf(QString::fromUtf8(c.setup)).isEmpty());
        }
        dm().ExecuteSQL(QStringLiteral("SELECT qdm_fill_scheduling_work(false, 95031, 95021, 0, 0, NULL)"));
        if (*c.work)
            dm().ExecuteSQL(QString::fromUtf8(c.work));
        const qint32 tid = tidOf(95801);
        const QString before = row(tid, QStringLiteral("sh_cid, st_state_id, isedited, teachermid, pair_type_id"));
        m_base = m_boxes->seen().size();
        TxpqdmSchedulingEditForm &f = open(tid);
        if (c.state >= 0)
            SelectComboByKey(f.cxcbxStudyState, c.state);
        else
            SelectComboByKey(f.cxcbxPairType, 95403);
        answer(QStringLiteral("Ок"));
        f.SaveButton->click();
        EXPECT_FALSE(f.Accepted);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(messages(QStringLiteral("Внимание")), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(row(tid, QStringLiteral("sh_cid, st_state_id, isedited, teachermid, pair_type_id")), before);
        EXPECT_FALSE(tmpModulesExist());
        m_form.reset();
    }
}

TEST_F(SchedulingEditForm, StateTwoOnAGradedLessonIsRefusedWhenSaving)
{
    // The validation passes (the state as stored is already 2), the save refuses.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE qdm_schedule SET st_state_id = 2, cid = -95301 WHERE sheid = 95801;"
                                            "INSERT INTO qdm_sh_grades (sheid, student_mid, grade) VALUES (95801, 95501, '5')"))
                    .isEmpty());
    dm().ExecuteSQL(QStringLiteral("SELECT qdm_fill_scheduling_work(false, 95031, 95021, 0, 0, NULL)"));
    const qint32 tid = tidOf(95801);
    TxpqdmSchedulingEditForm &f = open(tid);
    answer(QStringLiteral("Ок"));
    f.SaveButton->click();
    EXPECT_FALSE(f.Accepted);
    EXPECT_EQ(messages(QStringLiteral("Внимание")), QStringList{QStringLiteral("В журнале по данному предмету присутствуют оценки!")});
    EXPECT_EQ(row(tid, QStringLiteral("isedited")), QStringLiteral("0"));
}

// The journal clean-up the user agrees to waits for the save: a Нет to the
// busy question that follows leaves the topics and homework in place (the
// old order deleted them at once, before that question).
TEST_F(SchedulingEditForm, JournalCleanUpRunsOnlyWithTheSave)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qdm_schedule_modules (sheid, week_id, module_id) VALUES (95801, 95031, 95701);"
                                            "INSERT INTO qdm_homework (sheid, task) VALUES (95801, 'Повторить устав')"))
                    .isEmpty());
    const qint32 tid = tidOf(95801);
    for (const bool busyAnswer : {false, true}) {
        SCOPED_TRACE(busyAnswer ? "busy Да" : "busy Нет");
        m_base = m_boxes->seen().size();
        TxpqdmSchedulingEditForm &f = open(tid);
        tick(f.TeacherEdit, 95502, true);
        SelectComboByKey(f.CourseEdit, 95303);
        f.CourseEditPropertiesCloseUp();
        tick(f.TeacherEdit, 95501, true);
        tick(f.TeacherEdit, 95502, true);
        answer(QStringLiteral("Да"));       // clear the journal
        answer(QStringLiteral("Да"));       // teachers changed, topics kept
        answer(busyAnswer ? QStringLiteral("Да") : QStringLiteral("Нет")); // Петров is busy with Л-12
        f.SaveButton->click();
        const QStringList asked = messages(QStringLiteral("Подтверждение"));
        ASSERT_EQ(asked.size(), 3) << asked.join(u'\n').toStdString();
        EXPECT_TRUE(asked.at(0).endsWith(QStringLiteral("Продолжить?")));
        EXPECT_EQ(f.Accepted, busyAnswer);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_schedule_modules WHERE sheid = 95801")),
                  QString::number(busyAnswer ? 0 : 1));
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework WHERE sheid = 95801")), QString::number(busyAnswer ? 0 : 1));
        m_form.reset();
    }
    EXPECT_EQ(row(tid, QStringLiteral("sh_cid, teachermid")), QStringLiteral("95303|{95501,95502}"));
}

// A statement after the post fails: the post is rolled back with it, and the
// form does not count the row as saved (its opener would record an edit).
TEST_F(SchedulingEditForm, AFailureAfterThePostLeavesTheRowUnsaved)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                    "INSERT INTO qdm_schedule_modules (sheid, week_id, module_id) VALUES (95801, 95031, 95701);"
                    "INSERT INTO qdm_homework (sheid, task) VALUES (95801, 'Повторить устав');"
                    "CREATE FUNCTION test_refuse_homework_delete() RETURNS trigger LANGUAGE plpgsql AS "
                    "$$BEGIN RAISE EXCEPTION 'homework is kept'; END$$;"
                    "CREATE TRIGGER test_refuse_homework_delete BEFORE DELETE ON qdm_homework "
                    "FOR EACH ROW EXECUTE FUNCTION test_refuse_homework_delete()"))
                    .isEmpty());
    const qint32 tid = tidOf(95801);
    const QString before = row(tid, QStringLiteral("sh_cid, teachermid, isedited"));
    TxpqdmSchedulingEditForm &f = open(tid);
    SelectComboByKey(f.CourseEdit, 95303);
    f.CourseEditPropertiesCloseUp();
    tick(f.TeacherEdit, 95501, true);
    answer(QStringLiteral("Да")); // clear the journal
    const qsizetype shown = m_dialogs.calls().size();
    f.SaveButton->click();
    ASSERT_EQ(m_dialogs.calls().size(), shown + 1) << "the failure is reported";
    EXPECT_TRUE(m_dialogs.calls().back().texts.join(u'|').contains(QStringLiteral("homework is kept")))
        << m_dialogs.calls().back().texts.join(u'|').toStdString();
    EXPECT_FALSE(f.Accepted);
    EXPECT_FALSE(f.LastSaveOK);
    EXPECT_EQ(row(tid, QStringLiteral("sh_cid, teachermid, isedited")), before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework WHERE sheid = 95801")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_schedule_modules WHERE sheid = 95801")), QStringLiteral("1"));
}

TEST_F(SchedulingEditForm, StateTwoAloneDoesNotAskAboutTheJournal)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qdm_schedule_modules (sheid, week_id, module_id) VALUES (95801, 95031, 95701)"))
                    .isEmpty());
    TxpqdmSchedulingEditForm &f = open(tidOf(95801));
    SelectComboByKey(f.cxcbxStudyState, 2);
    f.SaveButton->click();
    EXPECT_TRUE(f.Accepted) << messages().join(u'\n').toStdString();
    EXPECT_TRUE(messages(QStringLiteral("Подтверждение")).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_schedule_modules WHERE sheid = 95801")), QStringLiteral("1"));
}

TEST_F(SchedulingEditForm, ReplacementCopiesTheTeachersOnlyWhenSaved)
{
    const qint32 tid = tidOf(95801);
    dm().ExecuteSQL(QStringLiteral("INSERT INTO schedulingt (sh_var_id, week_id, day_of_week, period, sheid, sh_cid, gid, gid1, part) "
                                   "VALUES (95021, 95031, 1, 95011, 0, 95302, 95101, 95101, 0)"));
    {
        TxpqdmSchedulingEditForm &f = open(tid);
        SelectComboByKey(f.cxcbxStudyState, 1);
        answer(QStringLiteral("Ок"));
        f.SaveButton->click();
        EXPECT_FALSE(f.Accepted) << "the duplicate refuses";
        EXPECT_EQ(row(tid, QStringLiteral("coalesce(teacher_mid_before_replace::text, 'null')")), QStringLiteral("null"));
        m_form.reset();
    }
    dm().ExecuteSQL(QStringLiteral("DELETE FROM schedulingt WHERE sheid = 0 AND sh_cid = 95302"));
    m_base = m_boxes->seen().size();
    TxpqdmSchedulingEditForm &f = open(tid);
    SelectComboByKey(f.cxcbxStudyState, 1);
    tick(f.TeacherEdit, 95501, false);
    tick(f.TeacherEdit, 95502, true);
    answer(QStringLiteral("Да"));
    f.SaveButton->click();
    EXPECT_TRUE(f.Accepted) << messages().join(u'\n').toStdString();
    EXPECT_EQ(row(tid, QStringLiteral("teacher_mid_before_replace, teachermid")), QStringLiteral("{95501}|{95502}"));
    m_form.reset();
    TxpqdmSchedulingEditForm &again = open(tid, true);
    EXPECT_EQ(again.edtTeachetReplacement->text(), QStringLiteral("Иванов И. И."));
}

TEST_F(SchedulingEditForm, IndependentKindListsEveryTeacherAndKeepsThem)
{
    const qint32 tid = tidOf(95801);
    TxpqdmSchedulingEditForm &f = open(tid);
    SelectComboByKey(f.cxcbxPairType, 95403);
    EXPECT_TRUE(f.IndependentKind);
    SelectComboByKey(f.CourseEdit, 0);
    f.CourseEditPropertiesCloseUp();
    EXPECT_EQ(f.TeacherEdit->Count(), 2);
    EXPECT_EQ(f.RoomEdit->Count(), 2);
    tick(f.TeacherEdit, 95502, true);
    answer(QStringLiteral("Да"));
    f.SaveButton->click();
    EXPECT_TRUE(f.Accepted) << messages().join(u'\n').toStdString();
    EXPECT_EQ(row(tid, QStringLiteral("sh_cid, teachermid, roomid")), QStringLiteral("0|{95501,95502}|{95601}"));
}

TEST_F(SchedulingEditForm, FullRoomIsNotOfferedUnlessChosen)
{
    const qint32 tid = tidOf(95801);
    TxpqdmSchedulingEditForm &f = open(tid);
    // 102 holds the lesson of Л-12 at the slot and takes one group.
    f.FillRooms(false, QString());
    EXPECT_EQ(f.RoomEdit->Items(), QStringList{QStringLiteral("101")});
    f.FillRooms(false, QStringLiteral("95602"));
    EXPECT_EQ(f.RoomEdit->Items(), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE rooms SET volume_groups = 2 WHERE rid = 95602")).isEmpty());
    f.FillRooms(false, QString());
    EXPECT_EQ(f.RoomEdit->Items(), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
}

TEST_F(SchedulingEditForm, LessonNumberTakesFourDigits)
{
    TxpqdmSchedulingEditForm &f = open(tidOf(95801));
    f.eLessonNumber->clear();
    for (const QChar c : QStringLiteral("12a345"))
        if (f.eLessonNumberKeyPress(c))
            f.eLessonNumber->insert(QString(c));
    EXPECT_EQ(f.eLessonNumber->text(), QStringLiteral("1234"));
    EXPECT_TRUE(f.eLessonNumberKeyPress(QChar(8)));
}

TEST_F(SchedulingEditForm, BusyChecksAskAndNoKeepsTheFormOpen)
{
    // Петров teaches Л-12 on Monday's first period of the week's variant.
    EXPECT_TRUE(CheckBusyByDate(xp::dateToDays(QDate(2026, 9, 7)), 95101, 95011, QString(), QString()));
    EXPECT_TRUE(messages().isEmpty()) << "nothing asked";
    answer(QStringLiteral("Нет"));
    EXPECT_FALSE(CheckBusyByDate(xp::dateToDays(QDate(2026, 9, 7)), 95101, 95011, QStringLiteral("95502"), QString()));
    ASSERT_EQ(messages(QStringLiteral("Подтверждение")).size(), 1);
    EXPECT_TRUE(messages(QStringLiteral("Подтверждение")).at(0).contains(QStringLiteral("Петров П. П. занят: Л-12")));
    EXPECT_TRUE(CheckBusyByDate(xp::dateToDays(QDate(2026, 9, 8)), 95101, 95011, QStringLiteral("95502"), QStringLiteral("95602")))
        << "Tuesday is free";
    answer(QStringLiteral("Нет"));
    EXPECT_FALSE(CheckTeachersRoomsBusyByVariant(95021, 1, 95101, 95011, QString(), QStringLiteral("95602"), QString(), QString(), 0,
                                                 0, 0, 0));
    EXPECT_TRUE(messages(QStringLiteral("Подтверждение")).last().contains(QStringLiteral("Аудитория 102 занята: Л-12")));
    // A joint lesson of the same kind, discipline and theme shares them.
    EXPECT_TRUE(CheckTeachersRoomsBusyByVariant(95021, 1, 95101, 95011, QStringLiteral("95502"), QStringLiteral("95602"),
                                                QStringLiteral("95502"), QStringLiteral("95602"), 95401, 95301, 95702, 0));
}

TEST_F(SchedulingEditForm, GroupTermEditorCellGoesToTheVariantCheck)
{
    m_cell.Week = 0;
    const qint32 tid = tidOf(95801);
    TxpqdmSchedulingEditForm &f = open(tid);
    ASSERT_EQ(f.WeekId, 0);
    tick(f.TeacherEdit, 95502, true);
    answer(QStringLiteral("Нет"));
    f.SaveButton->click();
    EXPECT_FALSE(f.Accepted);
    ASSERT_EQ(messages(QStringLiteral("Подтверждение")).size(), 1);
    EXPECT_TRUE(messages(QStringLiteral("Подтверждение")).at(0).contains(QStringLiteral("Петров П. П. занят: Л-12")));
    EXPECT_EQ(row(tid, QStringLiteral("isedited, teachermid")), QStringLiteral("0|{95501}"));
}

TEST_F(SchedulingEditForm, ControlPlanTeacherMustBeTicked)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO f_stdyctrlgraph (sheid, f_people_tchr) VALUES (95801, 95501)")).isEmpty());
    TxpqdmSchedulingEditForm &f = open(tidOf(95801));
    tick(f.TeacherEdit, 95501, false);
    answer(QStringLiteral("Ок"));
    f.SaveButton->click();
    EXPECT_FALSE(f.Accepted);
    EXPECT_EQ(messages(QStringLiteral("Информация")),
              QStringList{QStringLiteral("Преподаватель Иванов Иван Иванович\r\nдолжен быть в списке преподавателей согласно плану контроля")});
}

TEST_F(SchedulingEditForm, HeldLessonRefusesTeacherChangeWithFocus)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qdm_sh_module_fact (sheid, week_id, module_id) VALUES (95801, 95031, 95701)"))
                    .isEmpty());
    const qint32 tid = tidOf(95801);
    TxpqdmSchedulingEditForm &f = open(tid);
    tick(f.TeacherEdit, 95502, true);
    answer(QStringLiteral("Ок"));
    f.SaveButton->click();
    EXPECT_FALSE(f.Accepted);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Невозможно изменить преподавателя, т. к. занятие отмечено как проведенное.")});
    EXPECT_EQ(f.focusWidget(), f.TeacherEdit);
    EXPECT_EQ(row(tid, QStringLiteral("isedited, teachermid")), QStringLiteral("0|{95501}"));
}

TEST_F(SchedulingEditForm, JournalTopicsOfAnotherKindStopTheSave)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qdm_schedule_modules (sheid, week_id, module_id, event_type) "
                                            "VALUES (95801, 95031, 95701, 95403)"))
                    .isEmpty());
    const qint32 tid = tidOf(95801);
    TxpqdmSchedulingEditForm &f = open(tid);
    answer(QStringLiteral("Нет"));
    f.SaveButton->click();
    EXPECT_FALSE(f.Accepted);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Для занятия существует тематическое планирование с другим видом занятия.\r\n"
                                                     "Для сохранения необходимо произвести очистку тематического планирования в режиме "
                                                     "\"Журнал учета учебных занятий\".\r\nПоказать список тем?")});
    EXPECT_FALSE(tmpModulesExist()) << "the save attempt drops it";
    EXPECT_EQ(row(tid, QStringLiteral("isedited")), QStringLiteral("0"));
}

// The theme list narrows to the work programme of the plan group's course
// year and its terms, to details with hours, to current plans; a whole group
// leaves out the plans its subgroups keep, a subgroup with its own plan sees
// only that one; the lesson's theme is always listed.
TEST_F(SchedulingEditForm, ThemesFollowTheWorkProgrammeOfTheGroup)
{
    ASSERT_TRUE(db().errorOf(QString::fromUtf8(SchedEditProgramme)).isEmpty());
    struct Case
    {
        const char *name;
        qint32 group;
        qint32 theme;
        QStringList expected;
    };
    const Case cases[] = {
        {"whole group", 95101, 0, {QStringLiteral("1.1 Основы боя")}},
        {"whole group, the lesson's theme outside the plan", 95101, 95702,
         {QStringLiteral("1.1 Основы боя"), QStringLiteral("Марш")}},
        {"subgroup with its own plan", 95102, 0, {QStringLiteral("1.5 Разведка")}},
    };
    TxpqdmSchedulingEditForm &f = open(tidOf(95801));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SelectComboByKey(f.GroupEdit, c.group));
        f.FillThemes(95301, c.theme, false);
        EXPECT_EQ(items(f.cbOrganizations), c.expected);
        EXPECT_EQ(GetSelectedKey(f.cbOrganizations, 0), c.theme);
    }
    // A plan that is no longer current offers nothing.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE course_tema_plan SET status = 1 WHERE id = 95941")).isEmpty());
    ASSERT_TRUE(SelectComboByKey(f.GroupEdit, 95101));
    f.FillThemes(95301, 0, false);
    EXPECT_EQ(f.cbOrganizations->count(), 0);
    // Show all: every theme of the discipline that is not archived.
    f.AllThemesButtonClick();
    EXPECT_TRUE(f.AddTema->isEnabled());
    EXPECT_EQ(items(f.cbOrganizations),
              (QStringList{QStringLiteral("1.1 Основы боя"), QStringLiteral("1.3 Оборона"), QStringLiteral("1.5 Разведка"),
                           QStringLiteral("2.1 Наступление"), QStringLiteral("Марш")}));
}

// The plan lessons of a theme: the kind must match, and the hours must still
// be open against the journal topics of other lessons or weeks and against
// the group's lessons of the discipline, saved and in the work table.
TEST_F(SchedulingEditForm, PlanLessonsKeepOnlyThoseWithOpenHours)
{
    ASSERT_TRUE(db().errorOf(QString::fromUtf8(SchedEditProgramme)).isEmpty());
    ASSERT_TRUE(db().errorOf(QStringLiteral(
        "INSERT INTO course_tema_detail (id, course_tema_plan, oid, hours, tema_num, tema, eventtool) VALUES"
        " (95971, 95941, 95701, 2, '1', 'Взвод в обороне', 95401),"
        " (95972, 95941, 95701, 2, '2', 'Взвод в наступлении', 95401),"
        " (95973, 95941, 95701, 2, '3', 'Взвод на марше', 95401),"
        " (95974, 95941, 95701, 4, '4', 'Рота в обороне', 95401),"
        " (95975, 95941, 95701, 2, '5', 'Самостоятельное изучение', 95403),"
        " (95976, 95941, 95701, 2, '6', 'Засада', NULL),"
        // 95977: of a plan that is no longer current.
        " (95977, 95943, 95701, 2, '7', 'Поиск', 95401);"
        "INSERT INTO course_tema_plan (id, id_curriculum_course, cid, status, name) VALUES (95943, 95931, 95301, 1, 'КТП 2025');"
        // 95971: only this lesson's own topic of this week carries it.
        "INSERT INTO qdm_schedule_modules (sheid, week_id, module_id, course_tema_detail) VALUES"
        " (95801, 95031, 95701, 95971),"
        // 95972: a topic of another lesson uses its two hours.
        " (95802, 95031, 95702, 95972);"
        // 95974: one saved lesson of the group carries two of its four hours.
        "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, pair_type_id, hours, course_tema_detail_id)"
        " VALUES (95803, 95021, 3, 95011, 95101, 95301, 95401, 2, 95974);"))
                    .isEmpty());
    dm().ExecuteSQL(QStringLiteral("SELECT qdm_fill_scheduling_work(false, 95031, 95021, 0, 0, NULL)"));
    // 95973: a new lesson of the group in the work table carries it.
    dm().ExecuteSQL(QStringLiteral("INSERT INTO schedulingt (sh_var_id, week_id, day_of_week, period, sheid, sh_cid, gid, gid1, "
                                   "part, hours, course_tema_detail_id) VALUES (95021, 95031, 4, 95011, 0, 95301, 95101, 95101, 0, 2, 95973)"));
    TxpqdmSchedulingEditForm &f = open(tidOf(95801));
    ASSERT_EQ(GetSelectedKey(f.cbOrganizations, 0), 95701);
    std::set<qint64> offered;
    onModal<TxpLookupForm>([&](TxpLookupForm *picker) {
        offered = keys(picker, u"id");
        picker->DataSource()->LocateID(95974);
        picker->SelectButtonClick();
    });
    f.SpeedButton1Click();
    EXPECT_EQ(offered, (std::set<qint64>{95971, 95974})) << "a plan lesson without a kind is not of the lesson's kind";
    EXPECT_EQ(f.LessonNumberTag(), 95974);
    EXPECT_EQ(f.eLessonNumber->text(), QStringLiteral("4: Рота в обороне"));
    EXPECT_TRUE(f.eLessonNumber->isReadOnly());
    // Another theme clears the number and makes it editable again.
    f.TrackChanges = true;
    SelectComboByKey(f.cbOrganizations, 95702);
    EXPECT_EQ(f.LessonNumberTag(), 0);
    EXPECT_TRUE(f.eLessonNumber->text().isEmpty());
    EXPECT_FALSE(f.eLessonNumber->isReadOnly());
}

// The discipline picker: the curriculum limit with its option, and the
// chosen teachers and rooms kept only within one meta discipline.
TEST_F(SchedulingEditForm, DisciplinePickerKeepsTeachersWithinTheMetaDiscipline)
{
    struct Case
    {
        const char *name;
        qint64 chosen;
        QString teachers;
        QString rooms;
    };
    const Case cases[] = {
        {"same meta discipline", 95303, QStringLiteral("95501"), QStringLiteral("95601")},
        {"another meta discipline", 95302, QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TxpqdmSchedulingEditForm &f = open(tidOf(95801));
        ASSERT_EQ(CheckComboCheckedKeysText(f.TeacherEdit), QStringLiteral("95501"));
        std::set<qint64> offered;
        onModal<TxpLookupForm>([&](TxpLookupForm *picker) {
            offered = keys(picker, u"cid");
            picker->DataSource()->LocateID(qint32(c.chosen));
            picker->SelectButtonClick();
        });
        f.CourseEditPropertiesButtonClick();
        EXPECT_EQ(offered, (std::set<qint64>{95301, 95302, 95303})) << "no curriculum: every discipline of the cathedra";
        EXPECT_EQ(f.CourseTag(), c.chosen);
        EXPECT_EQ(GetSelectedKey(f.CourseEdit, 0), c.chosen);
        EXPECT_EQ(CheckComboCheckedKeysText(f.TeacherEdit), c.teachers);
        EXPECT_EQ(CheckComboCheckedKeysText(f.RoomEdit), c.rooms);
        m_form.reset();
    }
}

TEST_F(SchedulingEditForm, DisciplinePickerOptionLiftsTheCurriculumLimit)
{
    ASSERT_TRUE(db().errorOf(QString::fromUtf8(SchedEditProgramme)).isEmpty());
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO q_demand_disciplines (q_demand_id, cid) VALUES (95953, 95302)")).isEmpty());
    TxpqdmSchedulingEditForm &f = open(tidOf(95801));
    ASSERT_TRUE(f.HasCurriculum);
    std::set<qint64> limited;
    std::set<qint64> all;
    QString option;
    onModal<TxpLookupForm>([&](TxpLookupForm *picker) {
        limited = keys(picker, u"cid");
        option = picker->Filter1->text();
        // The reload goes without its busy window here.
        picker->DataSource()->ShowIndicator = false;
        picker->Filter1->click();
        QApplication::processEvents();
        all = keys(picker, u"cid");
        picker->close();
    });
    f.CourseEditPropertiesButtonClick();
    EXPECT_EQ(limited, (std::set<qint64>{95301, 95302})) << "the curriculum's disciplines and the current one";
    EXPECT_EQ(option, QStringLiteral("включая дисциплины вне учебного плана"));
    EXPECT_EQ(all, (std::set<qint64>{95301, 95302, 95303}));
    EXPECT_EQ(f.CourseTag(), 95301) << "closed without a choice";
}

// The topic dialog creates a theme of the discipline; the list then shows
// every theme and the row takes the new one. Cancelling changes nothing.
TEST_F(SchedulingEditForm, AddTemaCreatesAndSelectsTheNewTheme)
{
    const qint32 tid = tidOf(95801);
    TxpqdmSchedulingEditForm &f = open(tid);
    f.AllThemesButtonClick();
    ASSERT_TRUE(f.AddTema->isEnabled());
    qint32 course = 0;
    m_boxes->then([&](QWidget *w) {
        auto *dialog = qobject_cast<TTemaEditForm *>(w);
        ASSERT_TRUE(dialog);
        course = dialog->CourseId();
        dialog->Button1->click();
    });
    f.AddTemaClick();
    EXPECT_EQ(course, 95301);
    EXPECT_EQ(f.Table->FieldByName(u"f_organizations")->AsInteger(), 95701);
    m_boxes->then([&](QWidget *w) {
        auto *dialog = qobject_cast<TTemaEditForm *>(w);
        ASSERT_TRUE(dialog);
        dialog->edtNum->setText(QStringLiteral("3.2"));
        dialog->edtTitle->setText(QStringLiteral("Разведка местности"));
        dialog->Button2->click();
    });
    f.AddTemaClick();
    const QString oid = scalar(QStringLiteral("SELECT oid FROM organizations WHERE cid = 95301 AND title = 'Разведка местности'"));
    ASSERT_FALSE(oid.isEmpty());
    EXPECT_EQ(f.Table->FieldByName(u"f_organizations")->AsInteger(), oid.toInt());
    EXPECT_EQ(GetSelectedKey(f.cbOrganizations, 0), oid.toInt());
    EXPECT_EQ(f.cbOrganizations->Text(), QStringLiteral("3.2 Разведка местности"));
    f.SaveButton->click();
    EXPECT_TRUE(f.Accepted) << messages().join(u'\n').toStdString();
    EXPECT_EQ(row(tid, QStringLiteral("f_organizations, lesson_topic")), oid + QStringLiteral("|(3.2)"));
}

// The elective column (main group -999) lists the discipline's elective
// groups; the only one is selected and saved as the lesson's group.
TEST_F(SchedulingEditForm, ElectiveColumnListsTheElectiveGroups)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
        "INSERT INTO groupname (gid, cid, name, year, owner_gid, IsElective) VALUES"
        " (95104, 95301, 'Факультатив по тактике', 1, 0, -1), (95105, 95302, 'Факультатив по огневой', 1, 0, -1),"
        " (95106, 95301, 'Кружок тактики', 1, 0, 0);"))
                    .isEmpty());
    const qint32 tid = work(QStringLiteral("INSERT INTO schedulingt (sh_var_id, week_id, day_of_week, period, sheid, sh_cid, gid, "
                                           "gid1, part, pair_type_id, f_organizations) "
                                           "VALUES (95021, 95031, 2, 95011, 0, 95301, -999, -999, 0, 95401, -1) RETURNING tid"))
                           .toInt();
    ASSERT_GT(tid, 0);
    m_cell.Group = -999;
    m_cell.Day = 2;
    TxpqdmSchedulingEditForm &f = open(tid);
    EXPECT_EQ(items(f.GroupEdit), QStringList{QStringLiteral("Факультатив по тактике")});
    EXPECT_EQ(GetSelectedKey(f.GroupEdit, 0), 95104);
    f.SaveButton->click();
    EXPECT_TRUE(f.Accepted) << messages().join(u'\n').toStdString();
    EXPECT_EQ(row(tid, QStringLiteral("gid, gid1, name1")), QStringLiteral("-999|95104|Факультатив по тактике"));
}

// Да to the question about topics of another kind shows them in a read-only
// list; the save still stops.
TEST_F(SchedulingEditForm, JournalTopicsOfAnotherKindAreListedOnRequest)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qdm_schedule_modules (sheid, week_id, module_id, event_type) "
                                            "VALUES (95801, 95031, 95701, 95403)"))
                    .isEmpty());
    // The rights of the read-only reference object, as the role service gives them.
    xp::testing::FakeAccess access{QStringLiteral("Нет")};
    access.Levels.insert(QStringLiteral("KiwoPalTems"), QStringLiteral("Чтение"));
    SetAccessService(&access);
    const qint32 tid = tidOf(95801);
    TxpqdmSchedulingEditForm &f = open(tid);
    answer(QStringLiteral("Да"));
    QString title;
    QStringList rows;
    bool editingHidden = false;
    onModal<TxpLookForm>([&](TxpLookForm *list) {
        title = list->windowTitle();
        editingHidden = list->AddButton->isHidden() && list->EditButton->isHidden() && list->DeleteButton->isHidden()
                        && list->CloneButton->isHidden();
        xp::MemTable *t = list->DataSource()->MemTable();
        // Columns named in Cyrillic keep the name as their caption.
        const auto column = [t](const QString &Caption) {
            for (int c = 0; c < t->fieldCount(); ++c)
                if (t->column(c).Caption() == Caption)
                    return c;
            return -1;
        };
        const int date = column(QStringLiteral("Дата"));
        const int theme = column(QStringLiteral("Тема"));
        const int kind = column(QStringLiteral("Тип"));
        list->close();
        ASSERT_TRUE(date >= 0 && theme >= 0 && kind >= 0);
        for (int r = 0; r < t->recordCount(); ++r)
            rows << t->text(r, date) + QLatin1Char('|') + t->text(r, theme) + QLatin1Char('|') + t->text(r, kind);
    });
    f.SaveButton->click();
    EXPECT_FALSE(f.Accepted);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(title, QStringLiteral("Занятия с тематическим планированием"));
    EXPECT_TRUE(editingHidden);
    EXPECT_EQ(rows, QStringList{QStringLiteral("07.09.2026|Основы боя|Самоподготовка")});
    EXPECT_TRUE(access.Asked.contains(QStringLiteral("Справочники/KiwoPalTems"))) << access.Asked.join(u' ').toStdString();
    EXPECT_FALSE(tmpModulesExist());
    EXPECT_EQ(row(tid, QStringLiteral("isedited")), QStringLiteral("0"));
    m_form.reset();
    SetAccessService(nullptr);
}

// A statement after the post that fails takes the post, the journal
// clean-up and the replacement bookkeeping back with it; the form keeps the
// input, and the next save writes everything.
TEST_F(SchedulingEditForm, FailingArrayUpdateLeavesNothingWritten)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qdm_schedule_modules (sheid, week_id, module_id) VALUES (95801, 95031, 95701);"
                                            "INSERT INTO qdm_homework (sheid, task) VALUES (95801, 'Повторить устав')"))
                    .isEmpty());
    const qint32 tid = tidOf(95801);
    const QString columns = QStringLiteral("sh_cid, isedited, teachermid, st_state_id, coalesce(teacher_mid_before_replace::text, 'null')");
    const QString before = row(tid, columns);
    // One teacher at most: the post passes, the array update does not.
    dm().ExecuteSQL(QStringLiteral("ALTER TABLE schedulingt ADD CONSTRAINT one_teacher CHECK (coalesce(cardinality(teachermid), 0) < 2)"));
    TxpqdmSchedulingEditForm &f = open(tid);
    SelectComboByKey(f.CourseEdit, 95303);
    f.CourseEditPropertiesCloseUp();
    SelectComboByKey(f.cxcbxStudyState, 1);
    f.AllTeacherButtonClick();
    tick(f.TeacherEdit, 95501, true);
    tick(f.TeacherEdit, 95502, true);
    ASSERT_EQ(CheckComboCheckedKeysText(f.TeacherEdit), QStringLiteral("95501,95502"));
    for (int i = 0; i < 3; ++i)
        answer(QStringLiteral("Да")); // clear the journal, teachers changed, Петров busy
    EXPECT_ANY_THROW(f.SaveButtonClick());
    EXPECT_FALSE(f.Accepted);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(row(tid, columns), before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_schedule_modules WHERE sheid = 95801")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework WHERE sheid = 95801")), QStringLiteral("1"));
    EXPECT_EQ(GetSelectedKey(f.CourseEdit, 0), 95303) << "the input stays";

    dm().ExecuteSQL(QStringLiteral("ALTER TABLE schedulingt DROP CONSTRAINT one_teacher"));
    for (int i = 0; i < 3; ++i)
        answer(QStringLiteral("Да"));
    f.SaveButton->click();
    EXPECT_TRUE(f.Accepted) << messages().join(u'\n').toStdString();
    EXPECT_EQ(row(tid, columns), QStringLiteral("95303|1|{95501,95502}|1|{95501}"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_schedule_modules WHERE sheid = 95801")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_homework WHERE sheid = 95801")), QStringLiteral("0"));
}

// The same for a new lesson: the failed save appends no row, the form is
// still on a new record, and the next save appends one.
TEST_F(SchedulingEditForm, FailingArrayUpdateOfANewLessonAppendsNothing)
{
    m_cell.Day = 2;
    const QString rows = QStringLiteral("SELECT count(*) FROM schedulingt");
    const QString before = work(rows);
    // Only the array update writes teachermid of a new row; the rows there
    // are left unchecked.
    dm().ExecuteSQL(QStringLiteral("ALTER TABLE schedulingt ADD CONSTRAINT no_teachers CHECK (teachermid IS NULL) NOT VALID"));
    TxpqdmSchedulingEditForm &f = open(0);
    f.eLessonNumber->setText(QStringLiteral("7"));
    EXPECT_ANY_THROW(f.SaveButtonClick());
    EXPECT_FALSE(f.Accepted);
    EXPECT_TRUE(f.IsNewRecord());
    EXPECT_EQ(work(rows), before);
    EXPECT_EQ(f.eLessonNumber->text(), QStringLiteral("7"));

    dm().ExecuteSQL(QStringLiteral("ALTER TABLE schedulingt DROP CONSTRAINT no_teachers"));
    f.SaveButton->click();
    EXPECT_TRUE(f.Accepted) << messages().join(u'\n').toStdString();
    EXPECT_EQ(work(rows).toInt(), before.toInt() + 1);
    const qint32 tid = qint32(xp::varToInt64(f.ID));
    EXPECT_EQ(row(tid, QStringLiteral("sheid, gid, gid1, day_of_week, period, hours, f_organizations, isedited, teachermid")),
              QStringLiteral("0|95101|95101|2|95011|2|-1|1|{}"));
}

} // namespace
