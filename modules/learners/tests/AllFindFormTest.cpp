// The search over learners and staff against the real data service: the
// word filter, the columns with the learner status by movement key, the
// staff positions, and the two open buttons.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "TestModuleShell.h"
#include "xpAllFindFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QLineEdit>

// Checks the search form the way the main window uses it: the module registers its forms, the
// registry makes the form from a request, and the registered refresh action reloads it. The
// fixture's SQL goes in first, so each test reads known people through the form's grid or through
// the search SQL run on its own. Rows are addressed by person key, which the helpers look up in
// the database from the hidden file key of the row. Message boxes are answered by a driver that
// must be prepared before the click that raises them, and plain messages are counted in a shared
// recorder.
void registerLearnersModule(xp::TModuleRegistry &Registry);

namespace {

// 8601 Иванов with a main position in division 8611 and two part-time ones;
// learners 8602 (no movement), 8603 (enrolled, status 7), 8604 (expelled,
// 5), 8605 (on leave, 10); 8606 a file without any status; 8607 and 8608
// names with an apostrophe and with "%" and "_".
const char *const FindFixture =
    "insert into people (mid, lastname, firstname, patronymic) values"
    " (8601, 'Иванов', 'Пётр', 'Сергеевич'), (8602, 'Петров', 'Иван', 'Ильич'), (8603, 'Сидоров', 'Олег', 'Ильич'),"
    " (8604, 'Кузьмин', 'Ян', 'Ильич'), (8605, 'Орлов', 'Лев', 'Ильич'), (8606, 'Тихонов', 'Глеб', 'Ильич'),"
    " (8607, 'Д''Артаньян', 'Шарль', null), (8608, 'Сто%процентов', 'Раз_два', null);"
    "insert into military_rank (id_mil_rank, name, short_title) values (8621, 'майор', 'м-р');"
    "insert into prep_struc_category (cid, name) values (8631, 'Курсант');"
    "insert into xp_personal_file (mid, inn, number, \"MilitaryRank\", category, workstatus) values"
    " (8601, '770101010101', 'Ж-1', 8621, null, 'Работает'), (8602, null, null, null, 8631, null),"
    " (8603, null, null, null, 8631, null), (8604, null, null, null, 8631, null), (8605, null, null, null, 8631, null),"
    " (8606, null, null, null, null, ''), (8607, null, null, null, null, null), (8608, null, null, null, null, null);"
    "insert into students (mid) values (8602), (8603), (8604), (8605);"
    "insert into groupname (gid, cid, name, year, owner_gid) values (8641, -1, '311', 3, 0);"
    "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, group_to_text) values"
    " (8603, -1, 11, '2025-08-01', 0, 0, null), (8603, -1, 7, '2025-09-01', 0, 8641, '311 (3 курс)'),"
    " (8604, -1, 7, '2025-09-01', 0, 8641, '311 (3 курс)'), (8604, -1, 5, '2026-02-01', 8641, 0, null),"
    " (8605, -1, 10, '2026-01-15', 0, 0, null);"
    "insert into struct_divisions (sdid, divisionname, shortname) values (8611, 'Учебный отдел', 'УО'),"
    " (8612, 'Отдел кадров', 'ОК'), (8613, 'Библиотека', 'Библ.');"
    "insert into positions (pid, name) values (8651, 'Начальник отдела'), (8652, 'Методист'), (8653, 'Библиотекарь');"
    "insert into division_personnel (sdid, positionid, mid, pos_overlay) values (8611, 8651, 8601, false),"
    " (8612, 8652, 8601, true), (8613, 8653, 8601, true);";

// Each test gets its own registry, access service, shell and form. The access service and the form
// registry are global, so both are put back to empty at the end; otherwise a later test could meet
// a pointer to this object's dead members.
class AllFindForm : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(FindFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Entries left by an earlier suite are dropped before the module registers its own.
        EditFormRegistry().Clear();
        registerLearnersModule(m_modules);
        SetAccessService(&m_access);
        m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_modules);
    }
    void TearDown() override
    {
        // The form goes before the shell and the access service it was opened under.
        m_form.reset();
        m_shell.reset();
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        // Widgets released with deleteLater are destroyed here, before the base class ends its own
        // part of the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // The persons of the fixture a search text finds, by key.
    QString found(const QString &Text)
    {
        // The search SQL is wrapped as a subquery, so its own columns and order do not matter. The
        // key range keeps out people other than the fixture's, and the coalesce turns "nobody"
        // into an empty string that a case can state.
        return scalar(QStringLiteral("select coalesce(string_agg(mid::text, ',' order by mid), '') from xp_personal_file"
                                     " where mid between 8601 and 8608 and xp_pf_id in (select \"_xp_pf_id\" from (%1) s)")
                          .arg(TxpAllFindForm::FindSQL(Text)));
    }
    // As the main window opens it: the key field "mid", refreshed.
    TxpAllFindForm *open(const QString &Text = QString())
    {
        xp::TFormRequest r;
        r.Name = QStringLiteral("TxpAllFindForm");
        r.KeyField = QStringLiteral("mid");
        m_form.reset(qobject_cast<TxpAllFindForm *>(m_modules.CreateForm(r)));
        // A function that returns a value cannot use a fatal assertion, so the failure is recorded
        // here and the null goes to the caller, who stops on it.
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        m_form->DataSource()->ShowIndicator = false;
        // The text is set before the form is shown, so both the first load and the refresh below
        // see it.
        m_form->eFind->setText(Text);
        m_form->show();
        QCoreApplication::processEvents();
        // The refresh goes through the registry entry and not straight to the form, so the
        // registered action and its cast are tested too.
        m_modules.FindForm(r.Name)->Refresh(m_form.get());
        return m_form.get();
    }
    // Gives the row number of a person, or -1. The grid knows the file key and not the person key,
    // so each row costs one query.
    int record(int Mid) const
    {
        xp::MemTable *t = m_form->DataSource()->MemTable();
        const int key = m_form->DataSource()->IndexOfColumn(QStringLiteral("_xp_pf_id"));
        for (int r = 0; r < t->recordCount(); ++r)
            if (db().scalar(QStringLiteral("select mid from xp_personal_file where xp_pf_id = %1").arg(t->value(r, key).toInt()))
                    .toInt() == Mid)
                return r;
        return -1;
    }
    // A missing column or row fails the test and gives "?", so the comparison that follows fails
    // too instead of reading outside the table.
    QString cell(int Mid, const QString &Title) const
    {
        const int column = m_form->DataSource()->IndexOfColumn(Title);
        EXPECT_GE(column, 0) << Title.toStdString();
        const int r = record(Mid);
        EXPECT_GE(r, 0) << Mid;
        return column < 0 || r < 0 ? QStringLiteral("?") : m_form->DataSource()->MemTable()->text(r, column);
    }
    // A missing column or row gives false, so a check for null cannot pass just because the person
    // was not listed.
    bool isNull(int Mid, const QString &Title) const
    {
        const int column = m_form->DataSource()->IndexOfColumn(Title);
        const int r = record(Mid);
        return column >= 0 && r >= 0 && xp::varIsNull(m_form->DataSource()->MemTable()->value(r, column));
    }

    // The registry is declared before the shell, which keeps a pointer to it. Members are
    // destroyed in reverse order, so the registry outlives the shell.
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
    std::unique_ptr<TxpAllFindForm> m_form;
};

TEST_F(AllFindForm, TheWordsOfTheTextFindTheNamesInAnyOrderAndCase)
{
    // Every word must occur somewhere in the name. "ильич ов" finds Петров, Сидоров, Орлов and
    // Тихонов but not Кузьмин, who has no "ов". "петр" does not match Пётр, so 8601 is missing
    // from the third case. Quote, percent and underscore count as plain characters.
    const struct {
        const char *text, *mids;
    } cases[] = {{"", "8601,8602,8603,8604,8605,8606,8607,8608"},
                 {"   ", "8601,8602,8603,8604,8605,8606,8607,8608"},
                 {"ИВАН    петр", "8602"},
                 {"иванов   пЁтр", "8601"},
                 {"  сергеевич  иван ", "8601"},
                 {"ильич ов", "8602,8603,8605,8606"},
                 {"д'арт", "8607"},
                 {"'", "8607"},
                 {"%", "8608"},
                 {"_", "8608"},
                 {"иванов' or '1'='1", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(found(QString::fromUtf8(c.text)), QString::fromUtf8(c.mids)) << c.text;
}

TEST_F(AllFindForm, TheColumnsAndTheLearnerStatusByTheLatestMovement)
{
    TxpAllFindForm *f = open();
    ASSERT_TRUE(f);
    QStringList titles;
    const xp::MemTable *t = f->DataSource()->MemTable();
    for (int i = 0; i < t->fieldCount(); ++i)
        titles << t->column(i).Caption();
    // The order counts here, with the file key as the first column; record() depends on that
    // column being present.
    EXPECT_EQ(titles, (QStringList{"_xp_pf_id", "ФИО", "Дата рождения", "ИНН", "Личный номер", "Звание", "Категория",
                                   "Статус обучающегося", "Статус работающего", "Подразделение", "Должность",
                                   "Подразделения по совмещению", "Должности по совмещению"}));
    const QString status = QStringLiteral("Статус обучающегося");
    // 8602 has a learner row and no movement, which reads as new.
    EXPECT_EQ(cell(8602, status), QStringLiteral("Новый"));
    // The enrolment of September wins over the movement of August, and the row shows the text of
    // the target group instead of a status name.
    EXPECT_EQ(cell(8603, status), QStringLiteral("311 (3 курс)"));
    EXPECT_EQ(cell(8604, status), QStringLiteral("Отчисление"));
    EXPECT_EQ(cell(8605, status), QStringLiteral("Академический отпуск"));
    // 8601 has no learner row: the cell is null, not an empty text.
    EXPECT_TRUE(isNull(8601, status));
    EXPECT_EQ(cell(8601, QStringLiteral("Звание")), QStringLiteral("м-р"));
    EXPECT_EQ(cell(8601, QStringLiteral("ИНН")), QStringLiteral("770101010101"));
    EXPECT_EQ(cell(8601, QStringLiteral("Подразделение")), QStringLiteral("УО"));
    EXPECT_EQ(cell(8601, QStringLiteral("Должность")), QStringLiteral("Начальник отдела"));
    // The part-time divisions come sorted by name, not in the order they were inserted: "Библ."
    // stands before "ОК".
    EXPECT_EQ(cell(8601, QStringLiteral("Подразделения по совмещению")), QStringLiteral("Библ., ОК"));
    EXPECT_EQ(cell(8601, QStringLiteral("Должности по совмещению")), QStringLiteral("Библиотекарь, Методист"));
    // Always read-only, the editing buttons hidden.
    EXPECT_TRUE(f->ReadOnly);
    for (QWidget *b : {static_cast<QWidget *>(f->AddButton), static_cast<QWidget *>(f->EditButton),
                       static_cast<QWidget *>(f->DeleteButton), static_cast<QWidget *>(f->CloneButton)})
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
}

TEST_F(AllFindForm, TheArchiveOfferGivesOneStaffRow)
{
    TxpAllFindForm *f = open(QStringLiteral("тихонов"));
    ASSERT_TRUE(f);
    ASSERT_EQ(f->DataGrid->dataRowCount(), 1);
    // The offer is accepted twice for the same person, to show that the second time adds no second
    // staff row.
    for (int i = 0; i < 2; ++i) {
        xp::testing::ModalDriver driver;
        // The answer is queued first, because the click does not return until its message box is
        // closed.
        driver.press(QStringLiteral("Да"));
        f->bOpenAsTeacherClick();
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].text,
                  QStringLiteral("Не найдены статусы работающего и обучающегося, присвоить статус работающего \"Архивная запись?\""));
        // The refreshed row keeps an empty status until it is archived.
        ASSERT_TRUE(db().errorOf(QStringLiteral("update xp_personal_file set workstatus = '' where mid = 8606")).isEmpty());
        // The grid has to read the emptied status again, or the second round would work on the old
        // row.
        f->Refresh();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from teachers where mid = 8606 and cid = 0")), QStringLiteral("1"));
    // A null working status does nothing; a working one opens the staff file.
    f->eFind->setText(QStringLiteral("Орлов"));
    f->Refresh();
    const qsizetype before = m_dialogs.calls().size();
    // Орлов is a learner whose working status is null, unlike the empty text of 8606, so no
    // message may appear.
    f->bOpenAsTeacherClick();
    EXPECT_EQ(m_dialogs.calls().size(), before);
    f->eFind->setText(QStringLiteral("Иванов Пётр"));
    f->Refresh();
    // Иванов has a working status, so the staff form is asked for. This registry holds no such
    // form, and the message that says so proves the request was made.
    f->bOpenAsTeacherClick();
    ASSERT_GT(m_dialogs.calls().size(), before);
    EXPECT_EQ(m_dialogs.calls().last().texts.join(u'|'), xp::moduleNotAvailableText(QStringLiteral("TxpKadry2EditForm")));
    // Without a learner row there is nothing to open as a learner.
    f->bOpenAsStudentClick();
    // The current row is still Иванов, who has no learner row; the count stays at the one message
    // from before.
    EXPECT_EQ(m_dialogs.calls().size(), before + 1);
}

} // namespace
