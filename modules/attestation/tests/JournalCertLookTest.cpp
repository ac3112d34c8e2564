// The list of sheets on the sheets' fixture: the tree with its columns,
// colours and order, who sees which rows, making a term's sheets from the
// timetable, deletion and the prints.

#include "JournalCertFixture.h"

#include "DBGridEh.h"
#include "MemTable.h"
#include "TestModuleShell.h"
#include "xpjournalCertCheckLookFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"

#include "report_frames/xpSignaturesForms.h"
#include "xpMemParamManagerUnit.h"
#include "xpqdmJournalCertLookFormUnit.h"

#include <QLabel>
#include <QSet>

namespace {

// Teacher 9811 is on the staff of cathedra 9732, the cathedra of group
// 9742's sheets.
const char *const kListFixture = R"SQL(
INSERT INTO cathedra_personnel (mid, cid) VALUES (9811, 9732);
UPDATE journalcertification SET idcathedra = 9732 WHERE jcid IN (9605, 9606);
UPDATE journalcertification SET idcathedra = 9731 WHERE jcid = 9601;
)SQL";

// Runs after each test and keeps the rows of the shared fixture by their keys; the grades under
// jcid 0 are the admissions. The order matters for the batch test: the UPDATE of
// journalcertification fires cert_log_updates, which writes to cert_update_log, so the table can
// be dropped after that update but not before it. Emptying journalcertification_numbers lets a
// test expect its new sheets to start from 1. Variant 9782 is left in place, which is why the
// tests insert it with ON CONFLICT DO NOTHING.
const char *const kListCleanup = R"SQL(
DELETE FROM term_grades WHERE jcid NOT IN (0, 9601, 9602, 9603, 9604);
DELETE FROM journalcertification WHERE jcid NOT BETWEEN 9601 AND 9606;
DELETE FROM qdm_schedule WHERE sheid NOT BETWEEN 9901 AND 9905;
DELETE FROM journalcertification_numbers;
UPDATE qdm_schedule SET sh_var_id = 9781 WHERE sheid = 9905;
UPDATE term_weeks SET sh_var_id = 9781 WHERE week_id = 9791;
UPDATE journalcertification SET certdate = '2026-12-11' WHERE jcid = 9604;
DROP TABLE IF EXISTS cert_update_log;
DROP TRIGGER IF EXISTS cert_log_updates ON journalcertification;
)SQL";

// Tests the list form on data loaded once per suite: most tests open the form through list() and
// read it back as plain texts through rows() and texts(), and TearDown returns the tables to the
// shared state. A test that deletes fixture rows has to insert them again itself, since the
// cleanup deletes and updates but inserts nothing.
class JournalCertList : public JournalCert
{
protected:
    static void SetUpTestSuite()
    {
        JournalCert::SetUpTestSuite();
        listError() = db().errorOf(QString::fromUtf8(kListFixture));
    }
    static QString &listError()
    {
        static QString error;
        return error;
    }
    void SetUp() override
    {
        JournalCert::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(listError().isEmpty()) << listError().toStdString();
        // Full rights are the default here. A test about rights overwrites this key before it
        // opens the list, or calls UpdateButtons afterwards.
        m_access.Levels.insert(QStringLiteral("Экзамен./зачётные ведомости. Администратор"), QStringLiteral("Полный"));
    }
    void TearDown() override
    {
        delete m_list.data();
        const QString error = db().errorOf(QString::fromUtf8(kListCleanup));
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        m_access.Levels.clear();
        JournalCert::TearDown();
    }
    // The list on year 9701 and the term (0: "Все"), loaded.
    TxpqdmJournalCertLookForm *list(qint32 Term = 0)
    {
        // A test may call this several times; the previous form is destroyed, so a pointer from an
        // earlier call is invalid afterwards. Deleting a null pointer on the first call does
        // nothing.
        delete m_list.data();
        m_list = CreateJournalCertLookForm(QStringLiteral("journalcertification"), QStringLiteral("jcid"), nullptr);
        m_list->AccessGroup = QStringLiteral("Режимы");
        m_list->AccessObject = QStringLiteral("Экзамен./зачётные ведомости");
        // Closing must not destroy the form, since the fixture deletes it.
        m_list->setAttribute(Qt::WA_DeleteOnClose, false);
        // The year comes before the term, because choosing the year fills the terms: a year
        // without terms leaves cbTerm with one entry.
        SelectComboByKey(m_list->cxcbxSchoolYears, 9701);
        if (Term)
            SelectComboByKey(m_list->cbTerm, Term);
        m_list->show();
        QApplication::processEvents();
        m_list->Refresh();
        return m_list.data();
    }
    // A column by its caption (the query's names may be stored otherwise).
    static int field(xp::MemTable *t, const QString &Caption)
    {
        // Returns the first match, or -1 when no column has the caption; rows() relies on that and
        // then leaves the value out, so a wrong caption shows up as lines without an equals sign.
        for (int i = 0; i < t->fieldCount(); ++i)
            if (t->column(i).Caption() == Caption)
                return i;
        return -1;
    }
    // "number<tab>parent number" per row in the list's order; the parent
    // from the tree.
    static QStringList rows(TxpqdmJournalCertLookForm *f, const QString &Column = QString())
    {
        xp::MemTable *t = f->DataSource()->MemTable();
        const int number = field(t, QStringLiteral("Номер"));
        const int other = Column.isEmpty() ? -1 : field(t, Column);
        QStringList out;
        for (int r = 0; r < t->recordCount(); ++r) {
            // A negative parent marks a top-level row. The line is built as parent>number=value,
            // so Э-7>Э-7/1=2 is the sheet Э-7/1 under Э-7 with the value 2 in the asked column,
            // while a main sheet reads Э-7=1.
            const int parent = t->parentRecord(r);
            QString line = t->text(r, number);
            if (parent >= 0)
                line = t->text(parent, number) + u'>' + line;
            if (other >= 0)
                line += u'=' + t->text(r, other);
            out << line;
        }
        return out;
    }
    static int recordOf(TxpqdmJournalCertLookForm *f, const QString &Number)
    {
        xp::MemTable *t = f->DataSource()->MemTable();
        const int number = field(t, QStringLiteral("Номер"));
        for (int r = 0; r < t->recordCount(); ++r)
            if (t->text(r, number) == Number)
                return r;
        return -1;
    }
    static void mark(TxpqdmJournalCertLookForm *f, const QStringList &Numbers)
    {
        f->DataGrid->clearMarks();
        for (const QString &n : Numbers) {
            f->DataGrid->setMarked(recordOf(f, n), true);
            f->DataGrid->setCurrentRecord(recordOf(f, n));
        }
    }
    // The texts of the windows met, busy windows left out.
    static QStringList texts(const xp::testing::ModalDriver &Driver)
    {
        QStringList out;
        // The driver records busy windows even when it lets them pass, so they are filtered out
        // here. What is left can be compared as the exact sequence of questions and messages.
        for (const xp::testing::ModalSeen &s : Driver.seen())
            if (!xp::testing::ModalDriver::isBusyWindow(s.widget) && s.title != QStringLiteral("Загрузка..."))
                out << s.text;
        return out;
    }
    QString sheets()
    {
        return scalar(QStringLiteral("SELECT string_agg(jnumber, ',' ORDER BY jcid) FROM journalcertification"));
    }
    // Picks the term in the creation's picker.
    static void pickTerm(xp::testing::ModalDriver &Driver, qint32 Term, QString *Caption = nullptr)
    {
        // The handler runs later, when the picker opens inside the creation, so Term is copied
        // while Caption is a bare pointer whose target must still exist then. LocateID has to
        // precede the click, since the picker returns its current row.
        Driver.then([Term, Caption](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            if (Caption)
                *Caption = picker->windowTitle();
            picker->DataSource()->LocateID(Term);
            picker->SelectButtonClick();
        });
    }

    // A QPointer turns null when the form is destroyed elsewhere, so the delete in list() and
    // TearDown cannot hit a dead object.
    QPointer<TxpqdmJournalCertLookForm> m_list;
};

TEST_F(JournalCertList, MainSheetsCarryTheirRetakeAndEarlySheetsWithStateAndDebt)
{
    TxpqdmJournalCertLookForm *f = list();
    EXPECT_EQ(f->cbTerm->currentText(), QStringLiteral("Все"));
    // Every term of the year goes to the statistics.
    EXPECT_EQ(f->TermList(), QStringLiteral("9713,9711,9712"));
    // The states follow the grades: Э-7 has two grades for its four learners and is 1, Э-7/1 holds
    // a single learner with a 2 and is 2, Э-7/2 holds the same learner with a 4 and is 3. The
    // closed З-3 and Э-7д are 5, and ГЭ-1 without grades is 0.
    EXPECT_EQ(rows(f, QStringLiteral("_color")),
              (QStringList{"ГЭ-1=0", "З-3=5", "Э-7=1", "Э-7>Э-7д=5", "Э-7>Э-7/1=2", "Э-7>Э-7/2=3"}));
    EXPECT_EQ(rows(f, QStringLiteral("Академическая задолженность")),
              (QStringList{"ГЭ-1=0", "З-3=0", "Э-7=2", "Э-7>Э-7д=0", "Э-7>Э-7/1=1", "Э-7>Э-7/2=0"}));
    // The stored number counts from 0 and the shown one from 1: Э-7/1 is stored as 0 and shown as
    // 1, Э-7/2 as 1 and 2. The early sheet shows 0, and Э-7 as a main sheet shows nothing.
    EXPECT_EQ(rows(f, QStringLiteral("Пересдача")),
              (QStringList{"ГЭ-1=1", "З-3=", "Э-7=", "Э-7>Э-7д=0", "Э-7>Э-7/1=1", "Э-7>Э-7/2=2"}));
    // An open sheet gives a single space, not an empty text, so the expected lines have to contain
    // it.
    EXPECT_EQ(rows(f, QStringLiteral("Закрыта")),
              (QStringList{"ГЭ-1= ", "З-3=Да", "Э-7= ", "Э-7>Э-7д=Да", "Э-7>Э-7/1= ", "Э-7>Э-7/2= "}));
    // kListFixture sets cathedra 9731 on Э-7 itself, not on its early sheet or retakes, and they
    // still show it.
    EXPECT_EQ(rows(f, QStringLiteral("Кафедра")),
              (QStringList{"ГЭ-1=Кафедра топографии", "З-3=Кафедра топографии", "Э-7=Кафедра тактики",
                           "Э-7>Э-7д=Кафедра тактики", "Э-7>Э-7/1=Кафедра тактики", "Э-7>Э-7/2=Кафедра тактики"}));
    EXPECT_EQ(rows(f, QStringLiteral("Форма контроля")).first(), QStringLiteral("ГЭ-1=Государственный экзамен"));
    EXPECT_EQ(rows(f, QStringLiteral("Группа")).last(), QStringLiteral("Э-7>Э-7/2=Т-11"));
    // The hidden columns and the row colours of the legend.
    xp::MemTable *t = f->DataSource()->MemTable();
    EXPECT_GE(t->indexOfField(u"_color"), 0);
    EXPECT_EQ(f->DataSource()->ColumnByField(QStringLiteral("_color"))->Visible(), false);
    QColor bg(Qt::white);
    // The colour is passed in and changed in place. It is reset to white before the second call,
    // because a call that leaves the colour untouched would otherwise keep the yellow of Э-7/1.
    f->DataGridGetCellParams(nullptr, recordOf(f, QStringLiteral("Э-7/1")), bg);
    EXPECT_EQ(bg, QColor(0xFF, 0xFF, 0xAA));
    bg = Qt::white;
    f->DataGridGetCellParams(nullptr, recordOf(f, QStringLiteral("ГЭ-1")), bg);
    EXPECT_EQ(bg, QColor(Qt::white));
    ASSERT_EQ(f->LegendShapes.size(), 7);
    EXPECT_EQ(f->LegendShapes.at(4)->toolTip(), QStringLiteral("Ведомость закрыта, есть неаттестованные"));
    EXPECT_EQ(f->LegendShapes.at(6)->toolTip(), QStringLiteral("В расписании нет занятия для ведомости"));
    EXPECT_EQ(f->LegendLabel->text(), QStringLiteral("Наведите курсор на цвет для описания"));
    EXPECT_FALSE(f->AddButton->isVisible());
    EXPECT_FALSE(f->CloneButton->isVisible());
    EXPECT_FALSE(f->DeleteButton4->isVisible());
}

TEST_F(JournalCertList, NumberedSheetsComeFirstByTheirNumber)
{
    // A leading space, a sign and a tail of text do not keep a number from being read: +2, 9/а and
    // 10 sort as 2, 9 and 10. As text, 10 would come before 9. Numbers that start with letters
    // follow.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO journalcertification (jcid, jnumber, cid, certdate, gid, closed, f_qdm_schedule, "
                                 "f_qdm_weeks) VALUES (9611, '10', 9752, '2026-12-08', 9742, 0, 9905, 9791), (9612, ' 9/а', "
                                 "9752, '2026-12-08', 9742, 0, 9905, 9791), (9613, '+2', 9752, '2026-12-08', 9742, 0, 9905, 9791);"))
                    .isEmpty());
    TxpqdmJournalCertLookForm *f = list(9711);
    EXPECT_EQ(rows(f), (QStringList{"+2", " 9/а", "10", "ГЭ-1", "З-3", "Э-7", "Э-7>Э-7д", "Э-7>Э-7/1", "Э-7>Э-7/2"}));
}

TEST_F(JournalCertList, ALessonOutOfItsVariantIsSilverAndARetakeOfTheNextTermStaysUnderItsMainSheet)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (9782, "
                                            "'Другой', 9701) ON CONFLICT DO NOTHING; UPDATE qdm_schedule SET sh_var_id = 9782 "
                                            "WHERE sheid = 9905; UPDATE journalcertification SET certdate = '2027-02-05' WHERE "
                                            "jcid = 9604;"))
                    .isEmpty());
    TxpqdmJournalCertLookForm *f = list(9711);
    // The wrong variant wins over the closed state: З-3 is closed and shows 5 in the other tests,
    // but -1 here.
    EXPECT_EQ(rows(f, QStringLiteral("_color")).at(1), QStringLiteral("З-3=-1"));
    EXPECT_EQ(rows(f, QStringLiteral("Форма контроля")).at(1), QStringLiteral("З-3=Зачёт"));
    EXPECT_EQ(rows(f, QStringLiteral("Учебный период")).last(), QStringLiteral("Э-7>Э-7/2=Осенний семестр"));
    // Not in the spring term, where its own date lies.
    f = list(9712);
    EXPECT_EQ(rows(f), QStringList());
}

// The weeks editor keeps the session week on its own variant and puts its
// term week on another: the sheets of that variant's lesson are in place, the
// others are not.
TEST_F(JournalCertList, TheWeeksVariantIsItsTermWeeksFirst)
{
    // The term week 9791 and lesson 9905 both move to variant 9782, so they still match and З-3
    // keeps its 5. The lessons of the other five sheets stay on 9781, no longer match the week and
    // give -1.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (9782, "
                                            "'Другой', 9701) ON CONFLICT DO NOTHING; UPDATE qdm_schedule SET sh_var_id = 9782 "
                                            "WHERE sheid = 9905; UPDATE term_weeks SET sh_var_id = 9782 WHERE week_id = 9791;"))
                    .isEmpty());
    TxpqdmJournalCertLookForm *f = list();
    EXPECT_EQ(rows(f, QStringLiteral("_color")),
              (QStringList{"ГЭ-1=-1", "З-3=5", "Э-7=-1", "Э-7>Э-7д=-1", "Э-7>Э-7/1=-1", "Э-7>Э-7/2=-1"}));
}

TEST_F(JournalCertList, AYearWithoutTermsShowsAnEmptyList)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9702, '2030/2031', "
                                            "'2030-09-01', '2031-08-31') ON CONFLICT DO NOTHING;"))
                    .isEmpty());
    delete m_list.data();
    m_list = CreateJournalCertLookForm(QStringLiteral("journalcertification"), QStringLiteral("jcid"), nullptr);
    SelectComboByKey(m_list->cxcbxSchoolYears, 9702);
    EXPECT_EQ(m_list->cbTerm->count(), 1);
    // A year without terms gives the list 0 and not an empty text, so a condition built from
    // TermList still gets a number.
    EXPECT_EQ(m_list->TermList(), QStringLiteral("0"));
    xp::testing::ModalDriver boxes;
    boxes.passBusyWindows();
    m_list->show();
    QApplication::processEvents();
    m_list->Refresh();
    EXPECT_TRUE(m_list->DataSource()->Loaded());
    EXPECT_EQ(m_list->DataSource()->MemTable()->recordCount(), 0);
    EXPECT_TRUE(texts(boxes).isEmpty()) << texts(boxes).join(u'|').toStdString();
    // The shared cleanup does not cover school_year, so the row is deleted here.
    db().errorOf(QStringLiteral("DELETE FROM school_year WHERE xp_key = 9702"));
}

TEST_F(JournalCertList, WhoSeesWhichSheets)
{
    struct Case
    {
        const char *admin;
        const char *cathedra;
        const char *section;
        QStringList numbers;
    };
    const QStringList all{"ГЭ-1", "З-3", "Э-7", "Э-7>Э-7д", "Э-7>Э-7/1", "Э-7>Э-7/2"};
    const QStringList taught{"Э-7", "Э-7>Э-7д", "Э-7>Э-7/1", "Э-7>Э-7/2"};
    // An administrator's read level is already enough for the whole list. The section level gives
    // the user the family of Э-7, whose lessons teacher 9811 holds; the cathedra level gives ГЭ-1
    // and З-3 of cathedra 9732, where kListFixture put him on the staff. With both he sees the
    // union, which here is the whole list.
    const Case cases[] = {
        {"Полный", "Нет", "Нет", all},
        {"Чтение", "Нет", "Нет", all},
        {"Нет", "Нет", "Полный", taught},
        {"Нет", "Чтение", "Нет", {"ГЭ-1", "З-3"}},
        {"Нет", "Полный", "Чтение", all},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.admin) + "/" + c.cathedra + "/" + c.section);
        // The three levels are written in each case, since insert replaces the old value and a
        // level left over from the previous case would change the result. They have to be set
        // before list() opens the form.
        m_access.Levels.insert(QStringLiteral("Экзамен./зачётные ведомости. Администратор"), QString::fromUtf8(c.admin));
        m_access.Levels.insert(QStringLiteral("Экзамен./зачётные ведомости. Ответственный кафедры"), QString::fromUtf8(c.cathedra));
        m_access.Levels.insert(QStringLiteral("Экзамен./зачётные ведомости"), QString::fromUtf8(c.section));
        EXPECT_EQ(rows(list()), c.numbers);
    }
    // A class teacher sees his group's sheets.
    xpApp().GetUserInfo()->Mid = 9812;
    // The last case left the administrator at Нет and the section at Чтение, so once the cathedra
    // is withdrawn too, what remains visible comes from the section level for user 9812.
    m_access.Levels.insert(QStringLiteral("Экзамен./зачётные ведомости. Ответственный кафедры"), QStringLiteral("Нет"));
    EXPECT_EQ(rows(list()), (QStringList{"ГЭ-1", "З-3"}));
}

TEST_F(JournalCertList, TheRightsDecideWritingCreatingAndDeleting)
{
    struct Case
    {
        const char *admin;
        const char *cathedra;
        const char *section;
        const char *create;
        bool writable;
        bool create_enabled;
    };
    // One full level among the first three is enough to write, and reading levels alone give a
    // read-only list. Making and deleting depend on their own level: Чтение there is not enough,
    // as the third row shows, and Полный works even on a read-only list, as the fourth shows.
    const Case cases[] = {
        {"Полный", "Нет", "Нет", "Нет", true, false},
        {"Нет", "Полный", "Нет", "Полный", true, true},
        {"Нет", "Нет", "Полный", "Чтение", true, false},
        {"Чтение", "Чтение", "Чтение", "Полный", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.admin) + "/" + c.cathedra + "/" + c.section + "/" + c.create);
        m_access.Levels.insert(QStringLiteral("Экзамен./зачётные ведомости. Администратор"), QString::fromUtf8(c.admin));
        m_access.Levels.insert(QStringLiteral("Экзамен./зачётные ведомости. Ответственный кафедры"), QString::fromUtf8(c.cathedra));
        m_access.Levels.insert(QStringLiteral("Экзамен./зачётные ведомости"), QString::fromUtf8(c.section));
        m_access.Levels.insert(QStringLiteral("Экзамен./зачётные ведомости. Сформировать и Удалить"), QString::fromUtf8(c.create));
        TxpqdmJournalCertLookForm *f = list();
        EXPECT_EQ(f->ReadOnly, !c.writable);
        EXPECT_EQ(f->Create_AdvGlowButton->isEnabled(), c.create_enabled);
        EXPECT_EQ(f->DeleteButton->isEnabled(), c.create_enabled);
    }
}

TEST_F(JournalCertList, MakingTheSheetsOfATermFromItsTimetable)
{
    // Two exam lessons of one discipline, date and group (one sheet), a credit
    // of the other group, and lessons that get none: practice, a retake
    // lesson, a lesson that has its sheet.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO periods (lid, name, s_year_id, starttime, stoptime, status, count_hours) VALUES "
                                 "(9941, '1', 9701, 540, 630, 1, 2), (9942, '2', 9701, 640, 730, 1, 2);"
                                 "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, "
                                 "pair_type_id, retake) VALUES (9931, 9781, 2, 9942, 9741, 9752, '{9811}', '{5,6}', 9771, 0), "
                                 "(9932, 9781, 2, 9941, 9741, 9752, '{9811}', '{4}', 9771, 0), (9933, 9781, 3, 9941, 9742, "
                                 "9751, '{9813}', NULL, 9772, 0), (9934, 9781, 4, 9941, 9741, 9752, '{9811}', NULL, 9774, 0), "
                                 "(9935, 9781, 5, 9941, 9741, 9752, '{9811}', NULL, 9771, 1);"))
                    .isEmpty());
    TxpqdmJournalCertLookForm *f = list();
    // The level is granted after the list has opened, so the buttons keep their old state until
    // UpdateButtons reads the levels again.
    m_access.Levels.insert(QStringLiteral("Экзамен./зачётные ведомости. Сформировать и Удалить"), QStringLiteral("Полный"));
    f->UpdateButtons();
    ASSERT_TRUE(f->Create_AdvGlowButton->isEnabled());
    {
        // Cancelled: nothing.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // Closing the picker without a choice has to stop the creation before anything is written.
        driver.then([](QWidget *w) { w->close(); });
        f->Create_AdvGlowButton->click();
    }
    EXPECT_EQ(sheets(), QStringLiteral("Э-7,Э-7д,Э-7/1,Э-7/2,ГЭ-1,З-3"));
    QString caption;
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        pickTerm(driver, 9711, &caption);
        driver.press(QStringLiteral("Ок"));
        f->Create_AdvGlowButton->click();
        ASSERT_EQ(texts(driver).size(), 2) << texts(driver).join(u'|').toStdString();
        EXPECT_EQ(texts(driver).last(), QStringLiteral("Ведомости сформированы."));
    }
    EXPECT_EQ(caption, QStringLiteral("Выберите учебный период"));
    // The fields are number, course, date, group, lesson, week, room, creator, closed, retake and
    // to_diplom. The two exam lessons of Tuesday give one sheet that links lesson 9931 and takes
    // room 4 from lesson 9932. concat_ws leaves NULL values out, so the second sheet, whose lesson
    // has no room, has one field fewer; retake is turned into the word null to keep its place
    // visible.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', jnumber, cid, certdate, gid, f_qdm_schedule, f_qdm_weeks, "
                                    "rid, whocreate, closed, coalesce(retake::text, 'null'), to_diplom), ',' ORDER BY jcid) FROM "
                                    "journalcertification WHERE jcid NOT BETWEEN 9601 AND 9606"))
                  .toStdString(),
              std::string("1|9752|2026-12-08|9741|9931|9791|4|9811|0|null|0,2|9751|2026-12-09|9742|9933|9791|9811|0|null|0"));
    // The list shows them at once.
    EXPECT_EQ(rows(f).mid(0, 2), (QStringList{"1", "2"}));
    {
        // A second run over the same timetable must find nothing to do: the sheets made above now
        // cover their lessons, including 9932, which no sheet links directly.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        pickTerm(driver, 9711);
        driver.press(QStringLiteral("Ок"));
        f->Create_AdvGlowButton->click();
        EXPECT_EQ(texts(driver).last(), QStringLiteral("Для указанного учебного периода все ведомости уже сформированы."));
    }
    // Six sheets of the fixture and the two new ones; practice lesson 9934 and retake lesson 9935
    // got none.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM journalcertification")), QStringLiteral("8"));
}

TEST_F(JournalCertList, ManySheetsGetTheirRetakeInBatchesOfTwenty)
{
    // 45 exam lessons of one group and date, each of its own cathedra.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, "
                                 "pair_type_id, retake, idcathedra) SELECT 9950 + n, 9781, 6, 1, 9741, 9752, '{9811}', 9771, 0, n "
                                 "FROM generate_series(1, 45) n;"
                                 "CREATE TABLE cert_update_log (n serial, q text, cnt integer);"
                                 "CREATE OR REPLACE FUNCTION cert_log_update() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                 "INSERT INTO cert_update_log (q, cnt) SELECT current_query(), count(*) FROM nt; RETURN NULL; END $$;"
                                 "CREATE TRIGGER cert_log_updates AFTER UPDATE ON journalcertification REFERENCING NEW TABLE AS nt "
                                 "FOR EACH STATEMENT EXECUTE FUNCTION cert_log_update();"))
                    .isEmpty());
    // The 45 lessons differ in idcathedra alone, apart from their keys, and that is enough to keep
    // them from being merged into one sheet as in the previous test. The trigger is installed
    // before the creation starts and fires once per UPDATE statement; its transition table nt
    // holds the rows of that statement, so each log row has the query text and the number of rows
    // it changed.
    TxpqdmJournalCertLookForm *f = list();
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    pickTerm(driver, 9711);
    driver.press(QStringLiteral("Ок"));
    f->Create_AdvGlowButtonClick();
    // 45 sheets split by 20 give 20, 20 and 5. The filter on the query text leaves out the other
    // updates of the table, such as that of to_diplom, which goes in one statement.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(cnt::text, ',' ORDER BY n) FROM cert_update_log WHERE q LIKE '%SET retake%'")),
              QStringLiteral("20,20,5"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM cert_update_log WHERE q LIKE '%SET to_diplom%'")), QStringLiteral("1"));
    // Every number once.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat(count(*), '/', count(DISTINCT jnumber), '/', min(jnumber::int), '/', "
                                    "max(jnumber::int)) FROM journalcertification WHERE jcid NOT BETWEEN 9601 AND 9606")),
              QStringLiteral("45/45/1/45"));
}

// Goes through the deletion's questions three times on one list: refused at the grades, accepted
// in full, and with a closed sheet alone. The steps build on each other, and the rows deleted in
// the second are inserted again at the end, because the fixture is loaded once for the suite.
TEST_F(JournalCertList, DeletingAMainSheetTakesItsRetakesAndSparesClosedAndGradedOnes)
{
    m_access.Levels.insert(QStringLiteral("Экзамен./зачётные ведомости. Сформировать и Удалить"), QStringLiteral("Полный"));
    TxpqdmJournalCertLookForm *f = list();
    ASSERT_TRUE(f->DeleteButton->isEnabled());
    // Э-7 with its three sheets: the closed early one is skipped, the graded
    // ones are kept on "Нет" (and with them all of Э-7's family).
    mark(f, {QStringLiteral("Э-7")});
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // The answers are used in the order of the windows: delete, take the unmarked family
        // along, skip the closed sheet, and Нет to deleting graded ones. Э-7, Э-7/1 and Э-7/2 hold
        // grades and Э-7д is closed, so nothing is left and the last window says so.
        for (const char *answer : {"Да", "Да", "Да", "Нет"})
            driver.press(QString::fromUtf8(answer));
        driver.press(QStringLiteral("Ок"));
        f->DeleteButton->click();
        EXPECT_EQ(texts(driver), (QStringList{
                             QStringLiteral("Удалить записи?"),
                             QStringLiteral("Есть неотмеченные ведомости досрочные/пересдачи для отмеченных для удаления основных "
                                            "ведомостей: \r\nЭ-7д,Э-7/1,Э-7/2. \r\nЭти ведомости также будут удалены. Продолжить?"),
                             QStringLiteral("Часть отмеченных ведомостей закрыты: \r\nЭ-7д. \r\nИх удаление невозможно. Пропустить?"),
                             QStringLiteral("В ведомостях: \r\nЭ-7,Э-7/1,Э-7/2 \r\nпроставлены оценки. Всё равно удалить? "),
                             QStringLiteral("Нет ведомостей для удаления")}));
    }
    EXPECT_EQ(sheets(), QStringLiteral("Э-7,Э-7д,Э-7/1,Э-7/2,ГЭ-1,З-3"));
    // "Да" on the grades: the sheets, their grades and (asked) their lessons go.
    mark(f, {QStringLiteral("Э-7")});
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // The fifth Да answers the question about the lessons, which comes up once the grades are
        // confirmed.
        for (const char *answer : {"Да", "Да", "Да", "Да", "Да"})
            driver.press(QString::fromUtf8(answer));
        driver.press(QStringLiteral("Ок"));
        f->DeleteButton->click();
        EXPECT_EQ(texts(driver).last(), QStringLiteral("Ведомости удалены"));
    }
    EXPECT_EQ(sheets(), QStringLiteral("Э-7д,ГЭ-1,З-3"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM term_grades WHERE jcid IN (9601, 9603, 9604)")), QStringLiteral("0"));
    // Lessons 9901 and 9902 went with the sheets: 9901 belonged to Э-7, and 9902 to both retakes.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(sheid::text, ',' ORDER BY sheid) FROM qdm_schedule")),
              QStringLiteral("9903,9904,9905"));
    // The closed early sheet stays, on its own now.
    EXPECT_EQ(rows(f), (QStringList{"ГЭ-1", "З-3", "Э-7д"}));
    // A closed sheet alone: nothing left.
    mark(f, {QStringLiteral("З-3")});
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // Two confirmations here, not four: З-3 has no family to ask about, and after the closed
        // sheet is skipped no graded one remains.
        driver.press(QStringLiteral("Да"));
        driver.press(QStringLiteral("Да"));
        driver.press(QStringLiteral("Ок"));
        f->DeleteButton->click();
        EXPECT_EQ(texts(driver).last(), QStringLiteral("Нет ведомостей для удаления"));
    }
    // Restore the fixture's rows for the next cases.
    db().errorOf(QStringLiteral(
        "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, pair_type_id) VALUES "
        "(9901, 9781, 3, 1, 9741, 9751, '{9811}', 9771), (9902, 9781, 5, 1, 9741, 9751, '{9811}', 9771);"
        "INSERT INTO journalcertification (jcid, jnumber, cid, certdate, gid, closed, f_qdm_schedule, f_qdm_weeks, root_jcid, "
        "retake, idcathedra) VALUES (9601, 'Э-7', 9751, '2026-12-09', 9741, 0, 9901, 9791, NULL, NULL, 9731), "
        "(9603, 'Э-7/1', 9751, '2026-12-11', 9741, 0, 9902, 9791, 9601, 0, NULL), "
        "(9604, 'Э-7/2', 9751, '2026-12-11', 9741, 0, 9902, 9791, 9601, 1, NULL);"
        "INSERT INTO term_grades (jcid, mid, cid, trmid, trmtid, grade) VALUES (9601, 9801, 9751, 9711, 9, '5'), "
        "(9601, 9802, 9751, 9711, 9, '2'), (9603, 9802, 9751, 9711, 9, '2'), (9604, 9802, 9751, 9711, 9, '4');"));
}

TEST_F(JournalCertList, DeletingFromAnEmptyListIsRefused)
{
    m_access.Levels.insert(QStringLiteral("Экзамен./зачётные ведомости. Сформировать и Удалить"), QStringLiteral("Полный"));
    TxpqdmJournalCertLookForm *f = list(9712);
    ASSERT_EQ(f->DataSource()->MemTable()->recordCount(), 0);
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    driver.press(QStringLiteral("Ок"));
    // The handler is called directly, so the state of the button plays no part.
    f->DeleteButtonClick();
    ASSERT_EQ(texts(driver).size(), 1);
    EXPECT_EQ(texts(driver).first(), QStringLiteral("Выберите ведомости для удаления"));
}

TEST_F(JournalCertList, PrintsTheSheetAndTheBlankOfTheExamList)
{
    QStringList printed;
    QHash<QString, QString> params;
    // Takes the place of the module shell, so a print ends here as a report name and its
    // parameters. insert replaces a parameter of the same name, so params holds the values of the
    // latest print.
    xp::testing::TestModuleShell shell(nullptr, [&](const xp::TReportRequest &r) {
        printed << r.Name;
        if (r.Params)
            for (int i = 0; i < r.Params->Count(); ++i)
                params.insert(r.Params->Name(i), r.Params->Value(i).toString());
    });
    QStringList signedReports;
    // The signature window returns this flag; it is captured by reference, so changing it later
    // switches the same factory from cancel to confirm.
    bool confirm = false;
    SetSigningDialogFactory(QStringLiteral("TReportCertSignaturesForm"), [&](TSigningDialogRun &r) {
        signedReports << r.ReportName;
        return confirm;
    });
    // The factory holds references to locals of this test but is registered outside it, so it is
    // removed however the test ends.
    const auto restore = qScopeGuard([] { SetSigningDialogFactory(QStringLiteral("TReportCertSignaturesForm"), nullptr); });
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE journalcertification SET f_qdm_weeks = NULL WHERE jcid = 9605")).isEmpty());
    TxpqdmJournalCertLookForm *f = list();
    f->DataGrid->setCurrentRecord(recordOf(f, QStringLiteral("ГЭ-1")));
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.press(QStringLiteral("Ок"));
        f->DeleteButton2->click();
        ASSERT_EQ(texts(driver).size(), 1);
        EXPECT_EQ(texts(driver).first(), QStringLiteral("Ведомость не привязана к расписанию.\r\nПечать невозможна."));
    }
    EXPECT_TRUE(printed.isEmpty());
    db().errorOf(QStringLiteral("UPDATE journalcertification SET f_qdm_weeks = 9791 WHERE jcid = 9605"));
    // The blank of a retake sheet: cancelled at the signatures, then printed.
    f->DataGrid->setCurrentRecord(recordOf(f, QStringLiteral("Э-7/1")));
    // The signatures are asked for before printing: the factory notes the report name, but with
    // confirm false nothing reaches the shell.
    f->DeleteButton3->click();
    EXPECT_EQ(signedReports, QStringList{QStringLiteral("Экзаменационый лист")});
    EXPECT_TRUE(printed.isEmpty());
    confirm = true;
    f->DeleteButton3->click();
    EXPECT_EQ(printed, QStringList{QStringLiteral("Экзаменационый лист")});
    EXPECT_EQ(params.value(QStringLiteral("ListMain")), QStringLiteral("0"));
    QString rows;
    // The print leaves its rows in reporttable, where they can be read back; Э-7/1 lists learner
    // 9802 alone. The local rows hides the helper of that name in the rest of the test.
    dm().GetStringFromSQL(rows, QStringLiteral("SELECT string_agg(mid::text, ',') FROM reporttable"));
    EXPECT_EQ(rows, QStringLiteral("9802"));
    // A main sheet's blank.
    f->DataGrid->setCurrentRecord(recordOf(f, QStringLiteral("ГЭ-1")));
    f->DeleteButton3->click();
    EXPECT_EQ(params.value(QStringLiteral("ListMain")), QStringLiteral("1"));
    // The check of sheets opens on the list's year and term and loads.
    f->bCheck->click();
    QApplication::processEvents();
    auto *check = f->findChild<TJournalCertCheckLookForm *>();
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isVisible());
    EXPECT_EQ(check->SchoolYearKey, qint32(GetSelectedKey(f->cxcbxSchoolYears, 0)));
    EXPECT_EQ(check->TermKey, qint32(GetSelectedKey(f->cbTerm, 0)));
    // The default is -1 and not 0, because 0 is the key of Все: with 0 an empty selection would
    // look the same.
    EXPECT_EQ(GetSelectedKey(check->cxTerm, -1), check->TermKey);
    EXPECT_TRUE(check->DataSource()->MemTable()->fieldCount() > 0);
    check->close();
}

TEST_F(JournalCertList, TheExamListDataOfASheet)
{
    // The procedure fills reporttable and the query then reads it, so the call has to come first.
    // An aggregate without GROUP BY gives one row even from an empty table; in that case r would
    // come out empty and the comparison below would catch it.
    dm().ExecuteSQL(QStringLiteral("CALL xp_fill_report_jornalcert_examList(9603) "));
    const std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(
        QStringLiteral("SELECT string_agg(concat_ws('|', npp, mid, jnumber, coursename, groupname, certdate, lessontype, "
                       "termtitle), ',' ORDER BY npp) AS r FROM reporttable"));
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName(u"r")->AsString(), QStringLiteral("1|9802|Э-7/1|Тактика|Т-11|11.12.2026|Экзамен|Осенний семестр"));
    dm().ExecuteSQL(QStringLiteral("CALL xp_fill_report_jornalcert_examList(9601) "));
    const std::unique_ptr<TqdmQuery> main = dm().CreateDataSetFromSQL(
        QStringLiteral("SELECT string_agg(mid::text, ',' ORDER BY npp) AS r FROM reporttable"));
    // The main sheet lists four learners, 9803 and 9804 included, although they have no grade in
    // it. Rows left over from the first call would make 9802 appear twice.
    EXPECT_EQ(main->FieldByName(u"r")->AsString(), QStringLiteral("9801,9802,9803,9804"));
}

// The list on the run command's demo institution.
class JournalCertListDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        // The service is given a pointer to the member m_access, so TearDown has to take it back
        // before the fixture object dies.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        delete m_list.data();
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    QPointer<TxpqdmJournalCertLookForm> m_list;
};

TEST_F(JournalCertListDemo, TheDemoTermListsItsSheetsAndMakesTheMissingOnes)
{
    // The term is looked up through the lesson and week of sheet Э-2, so no term key is written
    // into the test. If nothing is found, toInt gives 0, and the ASSERT stops before a term 0,
    // which would mean Все.
    const qint32 term = scalar(QStringLiteral("SELECT v.trmid FROM journalcertification jc JOIN vw_schedule v ON v.sheid = "
                                              "jc.f_qdm_schedule AND v.week_id = jc.f_qdm_weeks WHERE jc.jnumber = 'Э-2'"))
                            .toInt();
    ASSERT_GT(term, 0);
    m_list = CreateJournalCertLookForm(QStringLiteral("journalcertification"), QStringLiteral("jcid"), nullptr);
    m_list->AccessGroup = QStringLiteral("Режимы");
    m_list->AccessObject = QStringLiteral("Экзамен./зачётные ведомости");
    SelectComboByKey(m_list->cxcbxSchoolYears, scalar(QStringLiteral("SELECT year FROM terms WHERE trmid = %1").arg(term)).toInt());
    SelectComboByKey(m_list->cbTerm, term);
    m_list->show();
    QApplication::processEvents();
    m_list->Refresh();
    xp::MemTable *t = m_list->DataSource()->MemTable();
    QStringList numbers;
    QSet<int> states;
    for (int r = 0; r < t->recordCount(); ++r) {
        for (int c = 0; c < t->fieldCount(); ++c)
            if (t->column(c).Caption() == QStringLiteral("Номер"))
                numbers << t->text(r, c);
        states.insert(m_list->RowState(r));
    }
    for (const char *n : {"Э-2", "Э-2д", "Э-2/1", "З-1", "Э-3"})
        EXPECT_TRUE(numbers.contains(QString::fromUtf8(n))) << n << " in " << numbers.join(u',').toStdString();
    // Open without grades, partly graded, graded with failures, closed, silver.
    for (int s : {0, 1, 2, 5, -1})
        EXPECT_TRUE(states.contains(s)) << s;
    // The Saturday session lessons of groups 5 and 7 get their sheets.
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    driver.then([term](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(picker);
        picker->DataSource()->LocateID(term);
        picker->SelectButtonClick();
    });
    driver.press(QStringLiteral("Ок"));
    m_list->Create_AdvGlowButtonClick();
    // Listing groups, not sheets, keeps the check independent of how many sheets each group gets.
    // With DISTINCT, PostgreSQL accepts an ORDER BY inside the aggregate just on the aggregated
    // expression, hence gid::text in both places.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(DISTINCT jc.gid::text, ',' ORDER BY jc.gid::text) FROM journalcertification "
                                    "jc JOIN qdm_schedule s ON s.sheid = jc.f_qdm_schedule WHERE s.day_of_week = 6 AND "
                                    "s.pair_type_id IN (6, 7) AND s.gid IN (5, 7)")),
              QStringLiteral("5,7"));
}

} // namespace
