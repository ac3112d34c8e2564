// The list of study groups by education level against the real data
// service: the query per status, school year, foreign box and level, the
// curriculum mark, the year handed to a card, the rights of the two
// assignment buttons and the assignment itself.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpGroupUserEditFormUnit.h"
#include "xpGroupsUserHSLookFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCheckBox>
#include <QCoreApplication>

// Declared by hand at global scope, outside the unnamed namespace, so that the call in SetUp links
// to the learners module's own definition. The signature has to stay the same as that definition.
void registerLearnersModule(xp::TModuleRegistry &Registry);

namespace {

// 2025/2026 (9002) has a part 9004. Level 2: 9741 current (members, a
// specialty whose curriculum is not confirmed), 9742 graduated in 2024/2025,
// 9746 current and foreign (a confirmed curriculum); 9743 has no level;
// 9744 is a graduated certification group; 9745 is of level 1.
const char *const HsListFixture =
    "insert into school_year (xp_key, name, begdate, enddate, main) values (9001, '2024/2025', '2024-09-01', '2025-08-31', null),"
    " (9002, '2025/2026', '2025-09-01', '2026-08-31', null), (9004, '2025/2026 I', '2025-09-01', '2026-01-31', 9002);"
    "insert into studyyears (syid, number, name, school_year) values (9961, '2024', '2024 набор', 9001);"
    "insert into militaryprofession (mpid, shortname) values (9851, 'ИС'), (9852, 'РТ');"
    "insert into qualif_demands (q_demand_id, mpid) values (9871, 9851), (9872, 9852);"
    "insert into curriculum (idcurriculum, cname, q_demand_id, confirm_date, close_date) values"
    " (9881, 'УП ИС 2024', 9871, null, null), (9882, 'УП РТ 2024', 9872, '2024-06-01', null);"
    "insert into studyyears2curriculum (syid, idcurriculum) values (9961, 9881), (9961, 9882);"
    "insert into groupname (gid, cid, name, year, owner_gid, ideducationlevel, yeargraduation, foreigngroup, syid,"
    " f_militaryprofession) values"
    " (9741, -1, '141', 1, 0, 2, 0, 0, 9961, 9851), (9742, -1, '142', 2, 0, 2, 9001, 0, 9961, null),"
    " (9743, -1, '143', 1, 0, null, 0, 0, null, null), (9744, -1, '144', 1, 0, 4, 9001, 0, null, null),"
    " (9745, -1, '145', 1, 0, 1, 0, 0, null, null), (9746, -1, '146', 1, 0, 2, 0, 1, 9961, 9852),"
    " (9747, 9801, '141/1', 1, 9741, 2, 0, 0, null, null);"
    "insert into group_history (gid, school_year, name, year) values (9741, 9002, '241', 2), (9742, 9001, '142', 2),"
    " (9742, 9002, '242', 3), (9743, 9004, '243', 2), (9746, 9002, '246', 2);"
    "insert into people (mid, lastname, firstname, patronymic) values (9561, 'Карпов', 'Лев', 'Ильич'),"
    " (9562, 'Носов', 'Ян', 'Ильич'), (9571, 'Орлов', 'Ян', 'Ильич'), (9572, 'Попов', 'Ян', 'Ильич');"
    "insert into xp_personal_file (mid, workstatus) values (9561, 'Работает'), (9562, 'Уволен');"
    "insert into teachers (mid) values (9561), (9562);"
    "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) values"
    " (9571, -1, 7, '2024-09-01', 0, 9741), (9572, -1, 7, '2024-09-01', 0, 9746);";

// Owns one list form at a time, created through the module registry by its class name, together
// with the driver that answers its modal windows. The rows come from HsListFixture, so the
// expected names, keys and row numbers in the tests depend on that text.
class GroupsList : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the fixture text is then run through db(). If the
        // insert fails, the fatal assertion ends SetUp and googletest skips the test body, but
        // TearDown still runs.
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(HsListFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The edit form registry is shared beyond this object, so it is emptied before the module
        // registers and again in TearDown. m_modules needs no clearing, since googletest builds a
        // new fixture object for each test.
        EditFormRegistry().Clear();
        registerLearnersModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The order matters: the driver and the form go first, while the access service is still
        // set. The service pointer is then cleared, because m_access dies with this object.
        boxes.reset();
        m_form.reset();
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        // No event loop runs between tests, so objects released with deleteLater are destroyed
        // here by hand, before the base class tears down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // As the main window opens it for a level.
    TxpGroupsUserHSLookForm *open(int Level)
    {
        // A second call destroys the previous form, so a pointer returned by an earlier open()
        // must not be used afterwards.
        boxes.reset();
        m_form.reset();
        xp::TFormRequest r;
        r.Name = QStringLiteral("TxpGroupsUserHSLookForm");
        r.ParamText = QString::number(Level);
        r.EduLevel = Level;
        r.AccessGroup = QStringLiteral("Режимы");
        r.Caption = QStringLiteral("Формирование групп слушателей");
        m_form.reset(qobject_cast<TxpGroupsUserHSLookForm *>(m_modules.CreateForm(r)));
        // An ASSERT cannot be used in a function that returns a value, so a failed creation is
        // recorded here and returned as null. Callers check the pointer with ASSERT_TRUE.
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        m_form->DataSource()->ShowIndicator = false;
        // The driver is in place before show(), so it is already there for windows that appear
        // while the form opens.
        boxes = std::make_unique<xp::testing::ModalDriver>();
        boxes->passBusyWindows();
        m_form->show();
        QCoreApplication::processEvents();
        return m_form.get();
    }
    // Selects the year by the key stored in the item, not by its text; key 0 stands for all years.
    // If no item has the key the selection stays as it was and the check below fails. That
    // assertion leaves only this helper, not the calling test.
    static void year(TxpGroupsUserHSLookForm *F, qint32 Key)
    {
        for (int i = 0; i < F->cbYear->count(); ++i)
            if (F->cbYear->itemData(i).toInt() == Key)
                F->cbYear->setCurrentIndex(i);
        ASSERT_EQ(F->ChosenYear(), Key);
    }
    // The list's fields are named f1, f2 ... under their titles.
    static TColumnEh *titled(TxpGroupsUserHSLookForm *F, const char *Title)
    {
        for (TColumnEh *c : F->DataGrid->Columns())
            if (c->Title() == QString::fromUtf8(Title))
                return c;
        return nullptr;
    }
    // Reads the names in row order from the loaded table, so comparisons check sorting as well as
    // content. The column is found by field name or by caption, ignoring case.
    static QStringList names(TxpGroupsUserHSLookForm *F)
    {
        QStringList out;
        xp::MemTable *t = F->DataSource()->MemTable();
        int name = -1;
        for (int i = 0; i < t->fieldCount(); ++i)
            if (t->column(i).Name.compare(QStringLiteral("Название"), Qt::CaseInsensitive) == 0 ||
                t->column(i).Caption().compare(QStringLiteral("Название"), Qt::CaseInsensitive) == 0)
                name = i;
        // A missing column gives a one-item list instead of an empty one, so it cannot pass for a
        // list without rows.
        if (name < 0)
            return {QStringLiteral("no name column")};
        for (int r = 0; r < t->recordCount(); ++r)
            out << t->text(r, name);
        return out;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpGroupsUserHSLookForm> m_form;
    std::unique_ptr<xp::testing::ModalDriver> boxes;
};

TEST_F(GroupsList, TheQueryPerStatusYearForeignBoxAndLevel)
{
    // Status 0 gives current groups, 1 graduated ones and 2 both; year 0 means no year is chosen.
    // The names are listed in the order the query must return them.
    struct Case {
        qint32 level;
        int status;
        qint32 year;
        bool foreign;
        const char *names;
        bool graduationColumn;
    };
    // With year 9002 the names come from group_history: 141 becomes 241, and 143 becomes 243
    // through part 9004 of that year. 142 graduated in 9001 but has a row for 9002, so it is
    // listed as 242. 143 has no level and appears under both 2 and 1, while subgroup 141/1 never
    // appears. 144 has no history and keeps its own name.
    const Case cases[] = {
        {2, 0, 0, false, "141,143,146", false},
        {2, 0, 9002, false, "241,242,243,246", false},
        {2, 1, 0, false, "142", true},
        {2, 1, 9001, false, "142", false},
        {2, 2, 0, false, "141,142,143,146", false},
        {2, 0, 0, true, "146", false},
        {4, 0, 9002, false, "144", false},
        {1, 0, 0, false, "143,145", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.level).arg(c.status).arg(c.year).arg(c.foreign).toStdString());
        std::unique_ptr<TqdmQuery> q =
            dataModule().CreateDataSetFromSQL(TxpGroupsUserHSLookForm::ListSQL(c.level, c.status, c.year, c.foreign));
        QStringList got;
        for (; !q->Eof(); q->Next())
            got << q->FieldByName(QStringLiteral("Название"))->AsString();
        EXPECT_EQ(got.join(u','), QString::fromUtf8(c.names));
        // The graduation year column is expected only for graduated groups with no year chosen;
        // with 9001 chosen it is absent.
        EXPECT_EQ(q->FindField(QStringLiteral("Год выпуска")) != nullptr, c.graduationColumn);
        EXPECT_EQ(q->FindField(QStringLiteral("Учебный план")) != nullptr, c.level != 4);
    }
}

TEST_F(GroupsList, TheListMarksTheUnconfirmedCurriculumAndGivesItsYearToACard)
{
    TxpGroupsUserHSLookForm *f = open(2);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->EducationLevel, 2);
    EXPECT_EQ(f->ParamText(), QStringLiteral("2"));
    EXPECT_EQ(f->GroupEducationLevel(), 2);
    EXPECT_EQ(f->AccessObject, QStringLiteral("xpGroupNameLookFormUnit"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Формирование групп слушателей"));
    EXPECT_EQ(f->cbYear->itemText(0), QStringLiteral("Все"));
    EXPECT_LT(f->cbYear->findText(QStringLiteral("2025/2026")), f->cbYear->findText(QStringLiteral("2024/2025")));
    // findText matches the whole text by default, so the main year 2025/2026 is not taken for its
    // part.
    EXPECT_EQ(f->cbYear->findText(QStringLiteral("2025/2026 I")), -1) << "main school years only";
    year(f, 0);
    f->NextButtonClick();
    ASSERT_EQ(names(f), (QStringList{"141", "143", "146"}));
    TColumnEh *plan = titled(f, "Учебный план");
    ASSERT_TRUE(plan);
    // Row 0 is 141: it has a member, and its specialty 9851 leads through demand 9871 to
    // curriculum 9881, which has no confirm_date. Row 2 is 146, whose curriculum 9882 was
    // confirmed and has no close_date.
    EXPECT_EQ(f->DataGrid->CellBackground(plan, 0), QColor(0xFF, 0x7F, 0x80)) << "members, a specialty, no confirmed plan";
    EXPECT_FALSE(f->DataGrid->CellBackground(plan, 2).isValid()) << "its plan is confirmed and open";
    EXPECT_FALSE(f->DataGrid->CellBackground(titled(f, "Название"), 0).isValid());

    year(f, 9002);
    TxpGroupUserEditForm card;
    f->EditFormCreated(f, &card);
    EXPECT_EQ(card.ViewSchoolYear, 9002);
    EXPECT_EQ(card.OwnerEducationLevel(), 0) << "a card made without the list as owner";
    // The same card is passed again, which shows that year 0 overwrites the earlier 9002 and is
    // not skipped as empty.
    year(f, 0);
    f->EditFormCreated(f, &card);
    EXPECT_EQ(card.ViewSchoolYear, 0);
}

TEST_F(GroupsList, TheAssignmentButtonsFollowTheRightAndWriteTheMarkedGroups)
{
    // The right is lowered before the form is opened. Clearing the map later brings back the full
    // level given to m_access, and a new form is opened to see the buttons enabled.
    m_access.Levels.insert(QStringLiteral("Распределение по группам"), QStringLiteral("Чтение"));
    TxpGroupsUserHSLookForm *readOnly = open(2);
    ASSERT_TRUE(readOnly);
    EXPECT_FALSE(readOnly->SetCourseLeaderBtn->isEnabled());
    EXPECT_FALSE(readOnly->SetCourseOfficerBtn->isEnabled());
    m_access.Levels.clear();

    // nothing listed
    TxpGroupsUserHSLookForm *empty = open(1);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->SetCourseLeaderBtn->isEnabled());
    // Level 1 without a year lists 143 and 145, neither of them foreign, so ticking the box leaves
    // no rows.
    empty->cbforeigngroup->setChecked(true);
    year(empty, 0);
    empty->NextButtonClick();
    ASSERT_TRUE(names(empty).isEmpty());
    // The answer is prepared before the click, because the message is modal and the click handler
    // does not return until it is closed.
    boxes->press(QStringLiteral("Ок"));
    empty->SetCourseLeaderBtnClick();
    ASSERT_FALSE(boxes->seen().isEmpty());
    EXPECT_EQ(boxes->seen().last().text, QStringLiteral("Не отмечено ни одной группы."));

    // The button is held as a pointer to member because each pass opens a new form, and a plain
    // widget pointer would belong to the old one.
    struct Case {
        TAdvGlowButton *TxpGroupsUserHSLookForm::*button;
        const char *column, *done;
    };
    const Case cases[] = {
        {&TxpGroupsUserHSLookForm::SetCourseLeaderBtn, "class_teacher2", "Начальник курса для отмеченных групп назначен."},
        {&TxpGroupsUserHSLookForm::SetCourseOfficerBtn, "class_teacher", "Курсовой офицер для отмеченных групп назначен."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        TxpGroupsUserHSLookForm *f = open(2);
        ASSERT_TRUE(f);
        year(f, 0);
        f->NextButtonClick();
        ASSERT_EQ(names(f).size(), 3);
        f->DataGrid->setMultiSelect(true);
        // Rows 0 and 2 are 141 and 146, keys 9741 and 9746. Row 1, 143, stays unmarked to show
        // that only marked groups are written.
        f->DataGrid->setMarked(0, true);
        f->DataGrid->setMarked(2, true);
        QStringList offered;
        // Runs while the click below is still in progress, so offered can be captured by
        // reference. It collects the keys on offer, then picks 9561; 9562 is also a teacher but is
        // dismissed, so it must not be there.
        boxes->then([&offered](QWidget *modal) {
            auto *picker = qobject_cast<TxpLookupForm *>(modal);
            ASSERT_NE(picker, nullptr) << modal->metaObject()->className();
            xp::MemTable *t = picker->DataSource()->MemTable();
            for (int r = 0; r < t->recordCount(); ++r)
                offered << t->text(r, 0);
            picker->DataSource()->LocateID(9561);
            picker->SelectButton->click();
        });
        boxes->press(QStringLiteral("Ок"));
        (f->*c.button)->click();
        EXPECT_EQ(offered, QStringList{QStringLiteral("9561")}) << "working teachers only";
        EXPECT_EQ(boxes->seen().last().text, QString::fromUtf8(c.done));
        // Read straight from the database, not from the grid. A null becomes 0, so the unmarked
        // group shows as 9743:0.
        EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat(gid, ':', coalesce(%1, 0)), ' ' order by gid) from groupname"
                                        " where gid in (9741, 9743, 9746)")
                             .arg(QLatin1String(c.column))),
                  QStringLiteral("9741:9561 9743:0 9746:9561"));
        EXPECT_EQ(names(f).size(), 3) << "not reloaded";
    }
}

} // namespace
