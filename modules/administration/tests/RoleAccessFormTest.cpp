/*
 * Drives the role access form through opening, editing, saving, closing, printing and comparing
 * with a typical role. On opening, stored rights from xp_access are copied into the work table
 * xp_Access_tmp; level changes edit that table, and SaveAccess writes them back. The tests
 * therefore look in two places: work() reads the work table over the connection of dm(), while
 * scalar() reads stored rows over another one. The roles and sections are inserted once for the
 * whole suite, whereas the stored rights of roles 901 to 903 are deleted before each test.
 */
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "Field.h"
#include "qdm_data_components.h"
#include "ModalDriver.h"
#include "StringList.h"
#include "TestModuleShell.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "genmessagesunit.h"
#include "reports/ReportBridge.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpRoleTypeAccessesFormUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

using namespace xp::rights;

namespace {

// Roles 901 "Кафедра тактики", 902 "Учебный отдел"; the user 7001 is a member
// of 901 only. Section 5001 with three objects, the school years of 337,
// two reports of 21.
const char *kRightsFixture = R"SQL(
INSERT INTO permission_groups (pmid, name, enablelogon, is_sec_admin, is_admin) VALUES
  (901, 'Кафедра тактики', 1, 0, 0), (902, 'Учебный отдел', 1, 0, 0), (903, 'Резерв', 1, 0, 0);
INSERT INTO permission2mid (pmid, mid) VALUES (901, 7001), (903, 7002);
INSERT INTO xp_access_rasdel (xp_key, name, parent) VALUES
  (5001, 'Учебный процесс', 0), (5002, 'Журнал', 5001), (5003, 'Расписание', 5001), (5004, 'Ведомости', 5001),
  (337, 'Учебные годы', 0), (5010, 'Права', 0), (5011, 'Настройка прав доступов', 5010), (5012, 'Пароли', 5010);
INSERT INTO school_year (xp_key, name, main) VALUES (7101, '2025-2026', NULL), (7102, '2026-2027', NULL), (7103, '2024-2025', 1);
INSERT INTO xp_report (xp_rpt_id, name, category, enabled) VALUES
  (7201, 'Сводка успеваемости', 'Учёба', 1), (7202, 'Служебный', 'Service', 1), (7203, 'Отключённый', 'Учёба', 0);
INSERT INTO role_type (id, type_name, is_active, sorting) VALUES (1, 'Преподаватель', true, 1), (2, 'Старый', false, 0);
INSERT INTO role_type_access (role_type_id, access_rasdel_id, access_value) VALUES
  (1, 5002, 'Полный'), (1, 5003, 'Чтение'), (1, 5004, 'Нет');
)SQL";

// Grants the full level unless Levels names another one for an object. It counts the requests to
// prepare the rights query instead of running them, so a test can check that a save asks for fresh
// rights.
class CountingAccess : public xp::testing::FakeAccess
{
public:
    CountingAccess() : FakeAccess(QStringLiteral("Полный")) {}
    void PrepareAccessQuery() override { ++Prepared; }
    int Prepared = 0;
};

class RoleAccessForm : public xp::testing::ModuleTest
{
protected:
    // Runs once for the suite, so these rows are shared. A test that changes memberships has to
    // undo it, as SetUp clears xp_access alone.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kRightsFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        SetAccessService(&m_access);
        setReportShower(&m_reports);
        m_oldMid = xpApp().GetUserInfo()->Mid;
        // The current user becomes a member of role 901. This makes 901 the user's own role, which
        // the guard against taking away one's own right to edit rights depends on.
        xpApp().GetUserInfo()->Mid = 7001;
        // Tests insert the stored rights they need, so they start from none. Objects without a row
        // then show the level "Нет".
        scalar(QStringLiteral("DELETE FROM xp_access WHERE role IN (901, 902, 903)"));
    }
    void TearDown() override
    {
        // The form goes first, while the services it may call are still in place. The global
        // pointers are cleared after it, before the members they point to are destroyed.
        m_form.reset();
        // Reset here for the organisation test, which switches it on; a failed assertion there
        // cannot leak the mode into later tests.
        xpApp().ConsMode = false;
        xpApp().GetUserInfo()->Mid = m_oldMid;
        setReportShower(nullptr);
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // The id is given both as text and as the attached number. No name is passed, so the names the
    // form shows for its roles come from the database.
    static TStringList roles(const QList<qint32> &Ids)
    {
        TStringList list;
        for (qint32 id : Ids)
            list.AddObject(QString::number(id), id);
        return list;
    }
    // Replaces the form of an earlier call: the new one is constructed, the old one destroyed, and
    // only then does Prepare build the work table. Node, column and widget pointers taken from the
    // old form are invalid afterwards. The fixture keeps ownership of the returned pointer.
    TxpRoleAccessForm *open(const QList<qint32> &Ids)
    {
        m_form = std::make_unique<TxpRoleAccessForm>();
        m_form->Prepare(roles(Ids));
        m_form->show();
        return m_form.get();
    }
    // Focuses the top-level section with exactly this name and loads its objects. An unknown name
    // is recorded as a failure but does not stop the test, which goes on with the section focused
    // before.
    void focusSection(const QString &Name)
    {
        TcxTreeList *s = m_form->SectionsList;
        for (int i = 0; i < s->Root()->GetCount(); ++i)
            if (s->Root()->getItem(i)->getValue(0).toString() == Name) {
                s->SetFocusedNode(s->Root()->getItem(i));
                m_form->LoadObjects();
                return;
            }
        ADD_FAILURE() << "no section " << Name.toStdString();
    }
    // Finds an object of the focused section by its exact name. The null result for an absent name
    // is used on purpose by tests that expect an object to be hidden.
    TcxTreeListNode *row(const QString &Name)
    {
        TcxTreeList *o = m_form->ObjectsList;
        for (int i = 0; i < o->Root()->GetCount(); ++i)
            if (o->Root()->getItem(i)->getValue(0).toString() == Name)
                return o->Root()->getItem(i);
        return nullptr;
    }
    // Gives "name=level" in display order, so comparing with a list checks the sorting as well as
    // the levels.
    QStringList shown()
    {
        QStringList out;
        TcxTreeList *o = m_form->ObjectsList;
        for (int i = 0; i < o->Root()->GetCount(); ++i)
            out << o->Root()->getItem(i)->getValue(0).toString() + u'=' + o->Root()->getItem(i)->getValue(1).toString();
        return out;
    }
    // Must go through dm(), whose connection holds the form's work table; unsaved changes are
    // visible here and not in xp_access.
    QString work(const QString &Sql)
    {
        QString text;
        dm().GetStringFromSQL(text, Sql);
        return text;
    }
    static QStringList texts(const xp::testing::ModalDriver &Boxes)
    {
        QStringList out;
        for (const auto &seen : Boxes.seen())
            out << seen.text;
        return out;
    }

    // Declared before the form, so even without TearDown it would outlive the form that uses it.
    CountingAccess m_access;
    TReportShowRecorder m_reports;
    std::unique_ptr<TxpRoleAccessForm> m_form;
    qint32 m_oldMid = 0;
    // Prints reach the bridge through the shell, as in the program.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
};

} // namespace

TEST_F(RoleAccessForm, WorkTableHoldsStoredRowsAndPlaceholders)
{
    // The general rows carry school year 0 in one case and NULL in the other; both have to be
    // taken as the same kind of row.
    scalar(QStringLiteral("INSERT INTO xp_access (role, rasdel, value, report_id, syid) VALUES "
                          "(901, 5002, 'Чтение', NULL, 0), (902, 5002, 'Полный', NULL, NULL), "
                          "(901, 21, 'Полный', 7201, 0), (902, 337, 'Полный', NULL, 7102)"));
    open({901, 902});
    // Section 5003 has no stored row and gets a single placeholder with level "Нет" and no role,
    // not one per role. Section 5002 has a row for both roles and so no placeholder.
    EXPECT_EQ(work(QStringLiteral("SELECT string_agg(Rasdel || ':' || Value || ':' || coalesce(role_id::text, '-'), ',' "
                                  "ORDER BY Rasdel, role_id) FROM xp_Access_tmp WHERE Rasdel IN (5002, 5003)")),
              QStringLiteral("5002:Чтение:901,5002:Полный:902,5003:Нет:-"));
    // Of the three fixture reports only 7201 is offered: 7202 is in the category Service and 7203
    // is disabled. The row of role 901 is enough to suppress the placeholder, although 902 has no
    // row for this report.
    EXPECT_EQ(work(QStringLiteral("SELECT string_agg(coalesce(Report_id, 0) || ':' || Value || ':' || coalesce(role_id::text, '-'), ',' "
                                  "ORDER BY Report_id, role_id) FROM xp_Access_tmp WHERE Rasdel = 21 AND Report_id > 7200")),
              QStringLiteral("7201:Полный:901"));
    // The year flagged as main, 7103, is held under year 0 and not under its own key. The list
    // therefore reads 0, 7101, 7102, and 7102 carries the stored row of role 902.
    EXPECT_EQ(work(QStringLiteral("SELECT string_agg(syid || ':' || Value || ':' || coalesce(role_id::text, '-'), ',' "
                                  "ORDER BY syid, role_id) FROM xp_Access_tmp WHERE Rasdel = 337")),
              QStringLiteral("0:Нет:-,7101:Нет:-,7102:Полный:902"));
    // The filter for active rights works for a single role, so it is disabled for two and enabled
    // again below when 901 is opened alone.
    EXPECT_FALSE(m_form->cbActive->isEnabled());
    EXPECT_EQ(m_form->lblRoles->text(), QStringLiteral("2"));
    EXPECT_EQ(m_form->lblRoles->toolTip(), QStringLiteral("Кафедра тактики\nУчебный отдел"));

    // A second opening builds the table anew.
    scalar(QStringLiteral("UPDATE xp_access SET value = 'Нет' WHERE role = 901 AND rasdel = 5002"));
    open({901});
    EXPECT_EQ(work(QStringLiteral("SELECT string_agg(Value || ':' || coalesce(role_id::text, '-'), ',') FROM xp_Access_tmp WHERE Rasdel = 5002")),
              QStringLiteral("Нет:901"));
    EXPECT_TRUE(m_form->cbActive->isEnabled());
    EXPECT_EQ(m_form->lblRoles->text(), QStringLiteral("Кафедра тактики"));
}

TEST_F(RoleAccessForm, ObjectsPerSectionWithCommonLevel)
{
    scalar(QStringLiteral("INSERT INTO xp_access (role, rasdel, value) VALUES (901, 5002, 'Чтение'), (902, 5002, 'Полный'), "
                          "(901, 5003, 'Чтение'), (902, 5003, 'Чтение')"));
    open({901, 902});
    focusSection(QStringLiteral("Учебный процесс"));
    // Three cases of the common level: no rows give "Нет", "Чтение" against "Полный" gives
    // "Разный", and equal levels are shown as they are. Objects are sorted by name, not by key.
    EXPECT_EQ(shown(), (QStringList{"Ведомости=Нет", "Журнал=Разный", "Расписание=Чтение"}));
    // Three real levels plus "Разный", which is offered only while the roles differ; the count
    // falls to three once a level has been chosen for both.
    EXPECT_EQ(m_form->LevelItems(row(QStringLiteral("Журнал"))).size(), 4);
    focusSection(QStringLiteral("Отчётность"));
    EXPECT_TRUE(row(QStringLiteral("Сводка успеваемости")));
    EXPECT_FALSE(row(QStringLiteral("Служебный")));
    EXPECT_FALSE(row(QStringLiteral("Отключённый")));
    focusSection(QStringLiteral("Учебные годы"));
    EXPECT_EQ(shown(), (QStringList{"2024-2025=Нет", "2025-2026=Нет", "2026-2027=Нет"}));

    open({901});
    focusSection(QStringLiteral("Учебный процесс"));
    // With the filter on, objects at level "Нет" drop out, here "Ведомости", which has no stored
    // row.
    m_form->cbActive->setChecked(true);
    m_form->LoadObjects();
    EXPECT_EQ(shown(), (QStringList{"Журнал=Чтение", "Расписание=Чтение"}));
}

TEST_F(RoleAccessForm, ChangeWritesEveryRoleAndSaveStoresIt)
{
    scalar(QStringLiteral("INSERT INTO xp_access (role, rasdel, value, syid) VALUES (901, 5002, 'Чтение', 0), (902, 5002, 'Полный', 0)"));
    open({901, 902});
    focusSection(QStringLiteral("Учебный процесс"));
    // One choice is written to both edited roles, whatever they held before: "Чтение" and "Полный"
    // both become "Полный".
    m_form->LevelChosen(row(QStringLiteral("Журнал")), LevelFull);
    EXPECT_EQ(work(QStringLiteral("SELECT string_agg(Value, ',' ORDER BY role_id) FROM xp_Access_tmp WHERE Rasdel = 5002")),
              QStringLiteral("Полный,Полный"));
    EXPECT_EQ(m_form->LevelItems(row(QStringLiteral("Журнал"))).size(), 3);
    EXPECT_TRUE(m_form->btnSave->isEnabled());
    // A section without rows: one row per role, the placeholder gone.
    m_form->LevelChosen(row(QStringLiteral("Ведомости")), LevelRead);
    EXPECT_EQ(work(QStringLiteral("SELECT string_agg(coalesce(role_id::text, '-') || ':' || Value, ',' ORDER BY role_id) "
                                  "FROM xp_Access_tmp WHERE Rasdel = 5004")),
              QStringLiteral("901:Чтение,902:Чтение"));
    focusSection(QStringLiteral("Учебные годы"));
    m_form->LevelChosen(row(QStringLiteral("2025-2026")), LevelFull);
    focusSection(QStringLiteral("Учебный процесс"));
    // The same object is changed a second time before saving. The save has to store the last
    // level, "Нет", and no trace of "Полный".
    m_form->LevelChosen(row(QStringLiteral("Журнал")), LevelNone);

    const QString before = scalar(QStringLiteral("SELECT count(*) FROM xp_access"));
    m_form->SaveAccess();
    EXPECT_FALSE(m_form->btnSave->isEnabled());
    EXPECT_TRUE(m_form->Saved());
    // One save asks the access service for fresh rights exactly once.
    EXPECT_EQ(m_access.Prepared, 1);
    // "Нет" is stored as a row with that value; the existing rows of section 5002 are not deleted
    // to express it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(role || ':' || rasdel || ':' || value, ',' ORDER BY rasdel, role) "
                                    "FROM xp_access WHERE role IN (901, 902) AND rasdel IN (5002, 5004)")),
              QStringLiteral("901:5002:Нет,902:5002:Нет,901:5004:Чтение,902:5004:Чтение"));
    EXPECT_GE(scalar(QStringLiteral("SELECT count(*) FROM xp_access")).toInt(), before.toInt());

    // The member of 901 reads the stored levels through the rights query.
    auto q = dm().CreateDataSetFromSQL(QStringLiteral("SELECT * FROM (") + BuildRightsQuery()
                                       + QStringLiteral(") t WHERE t.objectname IN ('Ведомости', 'Журнал') ORDER BY 2"));
    QStringList rights;
    for (; !q->Eof(); q->Next())
        rights << q->FieldByName(u"ObjectName")->AsString() + u'=' + q->FieldByName(u"value")->AsString();
    EXPECT_EQ(rights, (QStringList{"Ведомости=Чтение", "Журнал=Нет"}));

    // Reopened: the school year is matched.
    open({901});
    focusSection(QStringLiteral("Учебные годы"));
    // Checks that the year key survives the save: the row written for 7101 is found again under
    // that year, not taken for a general right.
    EXPECT_EQ(row(QStringLiteral("2025-2026"))->getValue(1).toString(), LevelFull);
}

// Saving the edited role writes its rows only: another role's rights on the
// same objects stay as they were, row by row.
TEST_F(RoleAccessForm, SavingOneRoleLeavesTheOtherRolesRows)
{
    // Both roles share objects of several kinds: general rows with report NULL and with report 0,
    // a report, and a school year. A save that matched rows by object without the role would
    // damage the rows of 902.
    scalar(QStringLiteral("INSERT INTO xp_access (role, rasdel, value, report_id, syid) VALUES "
                          "(901, 5002, 'Чтение', NULL, 0), (902, 5002, 'Полный', NULL, 0), "
                          "(901, 5003, 'Нет', 0, 0), (902, 5003, 'Чтение', 0, 0), "
                          "(901, 21, 'Чтение', 7201, 0), (902, 21, 'Нет', 7201, 0), "
                          "(901, 337, 'Нет', NULL, 7101), (902, 337, 'Полный', NULL, 7101), "
                          "(903, 5002, 'Чтение', NULL, 0)"));
    // Takes a snapshot of the rows of every role but 901 as one string. NULL is written as "-", so
    // a change from NULL to 0 shows up as a difference too.
    const QString rowsOfOthers = QStringLiteral(
        "SELECT string_agg(concat_ws(':', role, rasdel, value, coalesce(report_id::text, '-'), coalesce(syid::text, '-'), "
        "coalesce(org_id::text, '-')), ',' ORDER BY role, rasdel, report_id, syid) FROM xp_access WHERE role <> 901");
    const QString before = scalar(rowsOfOthers);
    open({901});
    focusSection(QStringLiteral("Учебный процесс"));
    m_form->LevelChosen(row(QStringLiteral("Журнал")), LevelNone);
    m_form->LevelChosen(row(QStringLiteral("Расписание")), LevelFull);
    // Role 901 has no row here, so this change makes the save insert one, while the other changes
    // hit objects with a stored row.
    m_form->LevelChosen(row(QStringLiteral("Ведомости")), LevelRead);
    focusSection(QStringLiteral("Отчётность"));
    m_form->LevelChosen(row(QStringLiteral("Сводка успеваемости")), LevelFull);
    focusSection(QStringLiteral("Учебные годы"));
    m_form->LevelChosen(row(QStringLiteral("2025-2026")), LevelRead);
    m_form->SaveAccess();
    EXPECT_TRUE(m_form->Saved());
    // One entry per object shows that stored rows were replaced and not joined by a second row.
    // The sections are ordered as numbers, hence 21 and 337 before 5002.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(rasdel || ':' || value, ',' ORDER BY rasdel, report_id, syid) FROM xp_access "
                                    "WHERE role = 901 AND rasdel IN (5002, 5003, 5004, 21, 337)")),
              QStringLiteral("21:Полный,337:Чтение,5002:Нет,5003:Полный,5004:Чтение"));
    EXPECT_EQ(scalar(rowsOfOthers), before);
}

TEST_F(RoleAccessForm, SameLevelSendsNothing)
{
    open({901});
    focusSection(QStringLiteral("Учебный процесс"));
    // The object has no stored row and already shows "Нет". Choosing the same level must neither
    // replace the placeholder with a role row nor enable saving.
    m_form->LevelChosen(row(QStringLiteral("Журнал")), LevelNone);
    EXPECT_FALSE(m_form->btnSave->isEnabled());
    EXPECT_EQ(work(QStringLiteral("SELECT count(*) FROM xp_Access_tmp WHERE Rasdel = 5002 AND role_id IS NOT NULL")), QStringLiteral("0"));
}

TEST_F(RoleAccessForm, BulkCommandKeepsOwnRightsRow)
{
    scalar(QStringLiteral("INSERT INTO xp_access (role, rasdel, value) VALUES (901, 5011, 'Полный'), (901, 5012, 'Полный')"));
    open({901});
    focusSection(QStringLiteral("Права"));
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        // Index 0 sets "Нет" on the whole section. The row that lets the user's own role edit
        // rights is refused with one message and stays at "Полный", and the command goes on to
        // "Пароли".
        m_form->SetAllLevels(0);
        EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Нельзя запретить настройку прав доступов для своей роли.")});
    }
    EXPECT_EQ(shown(), (QStringList{"Настройка прав доступов=Полный", "Пароли=Нет"}));
    EXPECT_TRUE(m_form->btnSave->isEnabled());

    // Through a role not being edited the right is kept, so the row changes.
    scalar(QStringLiteral("INSERT INTO permission2mid (pmid, mid) VALUES (903, 7001)"));
    scalar(QStringLiteral("INSERT INTO xp_access (role, rasdel, value) VALUES (903, 5011, 'Полный')"));
    {
        xp::testing::ModalDriver boxes;
        // Index 1 sets "Чтение". The membership and the right of 903 were added after the form was
        // opened, so the guard has to look at stored data when the command runs.
        m_form->SetAllLevels(1);
        EXPECT_TRUE(boxes.seen().isEmpty());
    }
    // SetUp does not restore memberships, so without this line user 7001 would stay in 903 for the
    // tests that follow.
    scalar(QStringLiteral("DELETE FROM permission2mid WHERE pmid = 903 AND mid = 7001"));
    EXPECT_EQ(shown(), (QStringList{"Настройка прав доступов=Чтение", "Пароли=Чтение"}));
}

TEST_F(RoleAccessForm, FailingSaveRollsBackAndKeepsSaveEnabled)
{
    open({901});
    focusSection(QStringLiteral("Учебный процесс"));
    m_form->LevelChosen(row(QStringLiteral("Журнал")), LevelFull);
    QStringList errors;
    {
        // Makes the insert into xp_access fail. The inner scope ends the refusal before the stored
        // rows are checked, and the message texts are copied out because the driver ends with it.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("xp_access"), QStringLiteral("INSERT"),
                                            QStringLiteral("запрещено"));
        xp::testing::ModalDriver boxes;
        boxes.closeWindow();
        EXPECT_ANY_THROW(m_form->SaveAccess());
        errors = texts(boxes);
    }
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Ошибка ("))) << errors[0].toStdString();
    // After a refused save the form stays usable: nothing is stored, but the change is still in
    // the work table, so the save can be tried again.
    EXPECT_TRUE(m_form->btnSave->isEnabled());
    EXPECT_FALSE(m_form->Saved());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_access WHERE role = 901")), QStringLiteral("0"));
    EXPECT_EQ(work(QStringLiteral("SELECT count(*) FROM xp_Access_tmp WHERE role_id = 901")), QStringLiteral("1"));
}

TEST_F(RoleAccessForm, LostConnectionClosesWithoutWriting)
{
    open({901});
    focusSection(QStringLiteral("Учебный процесс"));
    m_form->LevelChosen(row(QStringLiteral("Журнал")), LevelFull);
    // Ends the other client sessions of this database, including the one dm() uses. The session
    // running this statement is spared, which is why the stored rows can still be counted at the
    // end.
    scalar(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> pg_backend_pid() "
                          "AND datname = current_database() AND backend_type = 'client backend'"));
    // The client notices and reconnects on its next statement.
    try {
        QString ignored;
        dm().GetStringFromSQL(ignored, QStringLiteral("SELECT 1"));
    } catch (...) {
    }
    xp::testing::ModalDriver boxes;
    boxes.press(QStringLiteral("Ок"));
    // A lost connection is handled unlike a refused statement: the save does not throw, but shows
    // one message, disables the button and closes the form.
    m_form->SaveAccess();
    EXPECT_EQ(texts(boxes), QStringList{QStringLiteral("Произошёл обрыв связи с сервером. Изменения не сохранены.")});
    EXPECT_FALSE(m_form->btnSave->isEnabled());
    EXPECT_FALSE(m_form->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_access WHERE role = 901")), QStringLiteral("0"));
}

TEST_F(RoleAccessForm, CloseQuestionAnswers)
{
    // Compared character for character, including the order of the line break characters.
    const QString question = QStringLiteral("Изменения не сохранены.\n\r\"Да\" - сохранить изменения и закрыть форму.\n\r"
                                            "\"Нет\" - выйти без сохранения.\n\r\"Отмена\" - не выходить.");
    struct Case
    {
        QString answer;
        bool open;
        QString stored;
    };
    // Cancel keeps the form open and stores nothing, No closes without storing, Yes stores and
    // closes. The single stored row belongs to the changed object; placeholders of the other
    // objects are not saved.
    for (const Case &c : {Case{"Отмена", true, "0"}, Case{"Нет", false, "0"}, Case{"Да", false, "1"}}) {
        // SetUp runs once for the whole loop, so each answer clears the stored rows itself.
        scalar(QStringLiteral("DELETE FROM xp_access WHERE role = 901"));
        open({901});
        focusSection(QStringLiteral("Учебный процесс"));
        m_form->LevelChosen(row(QStringLiteral("Журнал")), LevelFull);
        xp::testing::ModalDriver boxes;
        boxes.press(c.answer);
        m_form->btnClose->click();
        EXPECT_EQ(texts(boxes), QStringList{question});
        EXPECT_EQ(m_form->isVisible(), c.open) << c.answer.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_access WHERE role = 901")), c.stored) << c.answer.toStdString();
        m_form.reset();
    }
}

TEST_F(RoleAccessForm, PrintRunsTheStoredReport)
{
    open({901});
    m_form->btnPrint->click();
    // Fatal on purpose, as the next lines index the first call.
    ASSERT_EQ(m_reports.Calls.size(), 1);
    EXPECT_EQ(m_reports.Calls[0].Name, QStringLiteral("Активные права доступов роли"));
    EXPECT_TRUE(m_reports.Calls[0].Params.isEmpty());
    EXPECT_TRUE(m_reports.Calls[0].TextParams.isEmpty());
    // The form passes nothing but the name, so a report stored under exactly this name, with a
    // template, has to exist for printing to work.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_report WHERE name = 'Активные права доступов роли' AND templatearh IS NOT NULL")),
              QStringLiteral("1"));
}

TEST_F(RoleAccessForm, ComparisonWithTypicalRole)
{
    scalar(QStringLiteral("INSERT INTO xp_access (role, rasdel, value) VALUES (901, 5002, 'Чтение'), (901, 5003, 'Полный')"));
    open({901, 902});
    // Typical role 1 recommends "Полный" for 5002, "Чтение" for 5003 and "Нет" for 5004. Role 901
    // is below the first and above the second; role 902 has no rows.
    TxpRoleTypeAccessesForm cmp(m_form.get(), m_form->RoleIds(), 1);
    EXPECT_EQ(cmp.windowTitle(), QStringLiteral("Сравнение прав с типовой ролью «Преподаватель»"));
    QStringList rows;
    TcxTreeList *t = cmp.Tree;
    for (int i = 0; i < t->Root()->GetCount(); ++i) {
        TcxTreeListNode *s = t->Root()->getItem(i);
        rows << QStringList{s->getValue(0).toString(), s->getValue(1).toString(), s->getValue(2).toString(),
                            s->getValue(3).toString(), s->Expanded() ? "+" : "-"}.join(u'|');
        for (int j = 0; j < s->GetCount(); ++j)
            rows << QStringLiteral("  ") + QStringList{s->getItem(j)->getValue(0).toString(), s->getItem(j)->getValue(1).toString(),
                                                     s->getItem(j)->getValue(3).toString()}.join(u'|');
    }
    // Parent rows give the common level, the recommended level and a summary; child rows give one
    // role each. "Журнал" needs 901 raised and 902 added, "Расписание" needs 902 added while 901
    // is above, and "Ведомости" matches for both. Objects with something to add or raise are
    // expanded.
    EXPECT_EQ(rows, (QStringList{
                        "Ведомости|Нет|Нет|2 соответсвуют|-",
                        "  Кафедра тактики|Нет|Соответствует",
                        "  Учебный отдел|Нет|Соответствует",
                        "Журнал|Разный|Полный|1 добавить 1 повысить|+",
                        "  Кафедра тактики|Чтение|Будет повышено",
                        "  Учебный отдел|Нет|Будет добавлено",
                        "Расписание|Разный|Чтение|1 выше 1 добавить|+",
                        "  Кафедра тактики|Полный|Выше рекомендуемого",
                        "  Учебный отдел|Нет|Будет добавлено",
                    }));
    cmp.show();
    xp::testing::ModalDriver boxes;
    boxes.press(QStringLiteral("Да"));
    cmp.btnApply->click();
    // The counts are sums over the tree: additions for 902 on "Журнал" and "Расписание" make 2,
    // and the raise for 901 on "Журнал" makes 1.
    EXPECT_EQ(texts(boxes).value(0),
              QStringLiteral("Применить права типовой роли «Преподаватель»?\r\nБудет добавлено прав: 2.\r\n"
                             "Будет повышено прав: 1.\r\nСуществующие права пользователя не будут понижены или удалены."));
    EXPECT_TRUE(cmp.Accepted());
    // Applying never lowers a level: 901 keeps "Полный" on 5003, where "Чтение" is recommended. A
    // recommendation of "Нет" writes no role row, so 5004 keeps its placeholder.
    EXPECT_EQ(work(QStringLiteral("SELECT string_agg(Rasdel || ':' || coalesce(role_id::text, '-') || ':' || Value, ',' "
                                  "ORDER BY Rasdel, role_id) FROM xp_Access_tmp WHERE Rasdel IN (5002, 5003, 5004)")),
              QStringLiteral("5002:901:Полный,5002:902:Полный,5003:901:Полный,5003:902:Чтение,5004:-:Нет"));
    // Applying changes the work table only; the rights reach xp_access when the form is saved.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_access WHERE role = 902")), QStringLiteral("0"));

    // Now nothing is left to add or raise.
    TxpRoleTypeAccessesForm again(m_form.get(), m_form->RoleIds(), 1);
    again.show();
    boxes.press(QStringLiteral("Ок"));
    again.btnApply->click();
    // The same driver serves both windows, so this message is the second one it has seen. The
    // window stays open and unaccepted because nothing was applied.
    EXPECT_EQ(texts(boxes).value(1),
              QStringLiteral("Права уже соответствуют типовой роли «Преподаватель» или превышают её.\r\nИзменение данных не требуется."));
    EXPECT_TRUE(again.isVisible());
    EXPECT_FALSE(again.Accepted());
}

// A stored general row may carry report 0 instead of none: the typical role
// raises that row and adds no second one beside it.
TEST_F(RoleAccessForm, ATypicalRoleRaisesAGeneralRowStoredWithReportZero)
{
    scalar(QStringLiteral("INSERT INTO xp_access (role, rasdel, value, report_id, syid) VALUES (901, 5002, 'Чтение', 0, 0)"));
    open({901});
    TxpRoleTypeAccessesForm cmp(m_form.get(), m_form->RoleIds(), 1);
    // Called directly, which skips the confirmation that the button asks for.
    cmp.ApplyRoleTypeAccess();
    EXPECT_EQ(work(QStringLiteral("SELECT string_agg(coalesce(Report_id::text, '-') || ':' || Value, ',') FROM xp_Access_tmp "
                                  "WHERE Rasdel = 5002 AND role_id = 901")),
              QStringLiteral("0:Полный"));
    m_form->SaveAccess();
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(coalesce(report_id::text, '-') || ':' || value, ',') FROM xp_access "
                                    "WHERE role = 901 AND rasdel = 5002")),
              QStringLiteral("0:Полный"));
}

TEST_F(RoleAccessForm, FailingApplyRollsBackAndConnectionGoesOn)
{
    open({901});
    TxpRoleTypeAccessesForm cmp(m_form.get(), m_form->RoleIds(), 1);
    // With no stored rights the work table of 901 holds only "Нет", so the constraint can be
    // added. It then breaks the apply on "Журнал", for which "Полный" is recommended.
    dm().ExecuteSQL(QStringLiteral("ALTER TABLE xp_Access_tmp ADD CONSTRAINT no_full CHECK (Value <> 'Полный')"));
    EXPECT_ANY_THROW(cmp.ApplyRoleTypeAccess());
    // PostgreSQL refuses further statements in a failed transaction until it is rolled back. That
    // this query runs shows the rollback, and the zero shows that the "Чтение" for "Расписание"
    // did not stay behind.
    EXPECT_EQ(work(QStringLiteral("SELECT count(*) FROM xp_Access_tmp WHERE role_id = 901")), QStringLiteral("0"));
    EXPECT_TRUE(m_form->CheckWorkTable());
}

TEST_F(RoleAccessForm, OrganisationRightsRoundTrip)
{
    // Set before the form is opened, since the rows of the work table are built then.
    xpApp().ConsMode = true;
    const QString error = db().errorOf(
        QStringLiteral("INSERT INTO xp_access_rasdel (xp_key, name, parent) VALUES (207, 'Организации', 0) ON CONFLICT (xp_key) DO UPDATE SET name = excluded.name, parent = 0; "
                       "INSERT INTO xp_organizations (idorganization, orgname, orgdbname) VALUES "
                       "(7301, ' Филиал\nСеверный ', 'north'), (7302, 'Без базы', '  ') ON CONFLICT DO NOTHING;"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    open({901});
    focusSection(QStringLiteral("Организации"));
    // The name is shown trimmed and with its line break turned into a space. The organisation
    // whose database name is blank is left out of the list.
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Филиал Северный=Нет")});
    m_form->LevelChosen(row(QStringLiteral("Филиал Северный")), LevelRead);
    m_form->SaveAccess();
    // An organisation right is stored under section 207 with the organisation's key in org_id,
    // which is how the reopened form finds it again.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(rasdel || ':' || org_id || ':' || value, ',') FROM xp_access WHERE role = 901")),
              QStringLiteral("207:7301:Чтение"));
    open({901});
    focusSection(QStringLiteral("Организации"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Филиал Северный=Чтение")});
}

TEST_F(RoleAccessForm, LevelColoursAndSearchOnTheGrid)
{
    scalar(QStringLiteral("INSERT INTO xp_access (role, rasdel, value) VALUES (901, 5002, 'Полный'), (901, 5003, 'Чтение'), "
                          "(902, 5002, 'Чтение')"));
    open({901});
    focusSection(QStringLiteral("Учебный процесс"));
    TcxTreeListColumn *level = m_form->ObjectsList->Columns()[TxpRoleAccessForm::colLevel];
    struct Case
    {
        const char *name;
        qint32 colour;
    };
    for (const Case &c : {Case{"Журнал", 0x008000}, Case{"Расписание", 0xFF0000}, Case{"Ведомости", 0x0000FF}})
        EXPECT_EQ(row(QString::fromUtf8(c.name))->GetContentStyle(level)->TextColor(), c.colour) << c.name;

    m_form->edSearch->setText(QStringLiteral(" И "));
    // The search text is trimmed and case is ignored. Rows are reordered, not hidden: "и" first
    // occurs at index 4 in "Расписание" and at index 8 in "Ведомости", so they come in that order,
    // and "Журнал" without a match comes last.
    EXPECT_EQ(shown(), (QStringList{"Расписание=Чтение", "Ведомости=Нет", "Журнал=Полный"}));
    m_form->edSearch->setText(QStringLiteral("жур"));
    EXPECT_EQ(shown(), (QStringList{"Журнал=Полный", "Ведомости=Нет", "Расписание=Чтение"}));
    m_form->edSearch->setText(QString());
    EXPECT_EQ(shown(), (QStringList{"Ведомости=Нет", "Журнал=Полный", "Расписание=Чтение"}));

    // "Разный" keeps the default colour.
    open({901, 902});
    focusSection(QStringLiteral("Учебный процесс"));
    // Fetched again because open() has destroyed the form that owned the earlier column.
    TcxTreeListColumn *mixed = m_form->ObjectsList->Columns()[TxpRoleAccessForm::colLevel];
    EXPECT_EQ(row(QStringLiteral("Журнал"))->GetContentStyle(mixed)->TextColor(),
              m_form->ObjectsList->Styles()->ContentDefault()->TextColor());
}

TEST_F(RoleAccessForm, ShowRoleAccessReturnsTheSavedFlag)
{
    struct Case
    {
        bool save;
    };
    for (const Case &c : {Case{false}, Case{true}}) {
        xp::testing::ModalDriver driver;
        // ShowRoleAccess returns only after its window closes, so the steps are queued beforehand
        // and run inside the call. Closing raises no question in either case: nothing was changed,
        // or the change was already saved.
        driver.then([&](QWidget *w) {
            auto *f = qobject_cast<TxpRoleAccessForm *>(w);
            ASSERT_TRUE(f);
            // The first section's objects are listed at once.
            ASSERT_GT(f->ObjectsList->Root()->GetCount(), 0);
            if (c.save) {
                f->LevelChosen(f->ObjectsList->Root()->getItem(0), LevelRead);
                f->btnSave->click();
            }
            f->btnClose->click();
        });
        EXPECT_EQ(ShowRoleAccess(roles({901})), c.save);
        // Shows that the queued step really ran; otherwise the false case could pass without the
        // form having been driven.
        EXPECT_EQ(driver.pending(), 0);
    }
}

TEST_F(RoleAccessForm, CancelledTypicalRolePickerDoesNothing)
{
    open({901});
    xp::testing::ModalDriver driver;
    // Progress windows may appear before the picker. They are let through here and filtered out by
    // class name below, so that the close goes to the picker.
    driver.passBusyWindows();
    driver.closeWindow();
    m_form->btnFillType->click();
    QStringList pickers;
    for (const auto &seen : driver.seen())
        if (seen.className != QStringLiteral("TxpFindIndicatorForm"))
            pickers << seen.title;
    EXPECT_EQ(pickers, QStringList{QStringLiteral("Типовые роли")});
    EXPECT_FALSE(m_form->btnSave->isEnabled());
    EXPECT_EQ(work(QStringLiteral("SELECT count(*) FROM xp_Access_tmp WHERE role_id = 901")), QStringLiteral("0"));
}

TEST_F(RoleAccessForm, TheLevelListOfACellWritesTheChoice)
{
    scalar(QStringLiteral("INSERT INTO xp_access (role, rasdel, value) VALUES (901, 5002, 'Чтение'), (902, 5002, 'Полный')"));
    open({901, 902});
    focusSection(QStringLiteral("Учебный процесс"));
    TcxTreeList *g = m_form->ObjectsList;
    // Focusing both the row and the level column opens the cell editor; no click or key press is
    // needed.
    g->SetFocusedNode(row(QStringLiteral("Журнал")));
    g->SetFocusedColumn(g->Columns()[TxpRoleAccessForm::colLevel]);
    ASSERT_TRUE(g->EditorMode());
    auto *list = qobject_cast<QComboBox *>(g->Editor());
    ASSERT_NE(list, nullptr);
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    EXPECT_EQ(items, (QStringList{"Нет", "Чтение", "Полный", "Разный"}));
    EXPECT_EQ(list->currentText(), LevelMixed);
    // Picking an entry writes it to the work table at once for both roles, without leaving the
    // cell.
    list->setCurrentIndex(list->findText(LevelFull));
    EXPECT_EQ(work(QStringLiteral("SELECT string_agg(Value, ',' ORDER BY role_id) FROM xp_Access_tmp WHERE Rasdel = 5002")),
              QStringLiteral("Полный,Полный"));
    // The open list is refreshed in place: the roles now agree, so the mixed entry is removed
    // while the editor stays on the chosen level.
    EXPECT_EQ(list->findText(LevelMixed), -1);
    EXPECT_EQ(list->currentText(), LevelFull);
    EXPECT_TRUE(m_form->btnSave->isEnabled());
}

TEST_F(RoleAccessForm, BelowFullTheEditorIsReadOnly)
{
    struct Case
    {
        QString right;
        bool saveEnabled;
    };
    for (const Case &c : {Case{"Чтение", false}, Case{"Полный", true}}) {
        // The form's own mode depends on the user's level for this object. Anything set for it
        // must be in place before the form is opened.
        m_access.Levels.insert(QStringLiteral("Настройка прав доступов"), c.right);
        open({901});
        focusSection(QStringLiteral("Учебный процесс"));
        // Called directly, past the grid's editor, to show that the method itself refuses to
        // change levels in a read-only form; the bulk command below is checked the same way.
        m_form->LevelChosen(row(QStringLiteral("Журнал")), LevelFull);
        EXPECT_EQ(m_form->ReadOnly, !c.saveEnabled) << c.right.toStdString();
        EXPECT_EQ(m_form->btnSave->isEnabled(), c.saveEnabled) << c.right.toStdString();
        m_form->SetAllLevels(1);
        EXPECT_EQ(m_form->btnSave->isEnabled(), c.saveEnabled) << c.right.toStdString();
        m_form.reset();
    }
}
