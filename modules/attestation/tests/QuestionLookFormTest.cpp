// The question bank list: its filters and columns, the XML exchange with
// the picture files beside it, and the spreadsheet import with the server's
// import function.

#include "EnrollQuestionsTableEvents.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "QuestionLookFormUnit.h"
#include "genmessagesunit.h"
#include "StringList.h"
#include "Streams.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "AdvGlowButton.h"
#include "ModuleSql.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

// Drives the question list form against a real database and picture store, and checks what comes
// out on the other side: rows in the form's memory table, files on disk, or the result of an SQL
// query. The database rows are inserted once for the whole suite, while the pictures of question
// 8841, the access level and the form are set up again for each test. Tests that store questions
// note the highest id first and delete whatever lies above it afterwards, because later tests
// compare complete lists. File dialogs and modal windows are answered by runners and drivers
// installed before the button is clicked. The two tests outside the fixture check only static
// functions that turn a sheet into statements.
void registerAttestationModule(xp::TModuleRegistry &Registry);

namespace {

// Programmes 8801 and 8802 (8803 archived under the same text as 8802's
// twin); years 8811, 8812 with terms 8821 (1st), 8822 (3rd); 8831 a topic.
// 8841 has no year or term, a task with answers and two pictures; 8842 is
// in year 8812, term 8822, in a set and answered; 8843 is of programme 8802.
const char *const kListFixture = R"(
INSERT INTO courses (cid, title, course_index, status) VALUES (8801, 'Связь', 'Б1.О.31', 0),
  (8802, 'Радиосвязь', 'Б1.О.32', 0), (8803, 'Связь', 'Б1.О.31', 1);
INSERT INTO educationyears (eyid, name, number) VALUES (8811, '1 курс', 1), (8812, '2 курс', 2);
INSERT INTO termslist (tlid, eyid, name, number) VALUES (8821, 8811, '1 семестр', '1'), (8822, 8812, '3 семестр', '3');
INSERT INTO organizations (oid, cid, title_index, title) VALUES (8831, 8801, '1.2', 'Радиостанции');
INSERT INTO enroll_questions (id, cid, eyid, tlid, oid, q_num, q_name, q_pos, question_type, score, status,
  req_solution, multimedia, sample_answer, question_text) VALUES
  (8841, 8801, 0, 0, 8831, 1, 'Частоты & диапазоны', '{AAAAAAAA-0000-0000-0000-000000008841}', 5, 2, 0, true, false,
   'Образец "решения"', E'Рисунок a.png и b.jpg\r\nвторая строка\tконец'),
  (8842, 8801, 8812, 8822, NULL, 2, 'Антенны', '{AAAAAAAA-0000-0000-0000-000000008842}', 2, 3, 1, false, true, NULL,
   'Выберите <антенны>'),
  (8843, 8802, 0, 0, NULL, 1, 'Помехи', NULL, 1, NULL, 0, false, false, NULL, NULL);
INSERT INTO enroll_questions (id, id_parent, q_num, q_name, q_pos) VALUES
  (8844, 8841, 1, 'Задача 1', '{AAAAAAAA-0000-0000-0000-000000008844}'),
  (8845, 8841, 2, 'Задача 2', NULL);
INSERT INTO enroll_answers (id, question, answer_text, correct, answer_pos, value_num) VALUES
  (8851, 8842, 'Штыревая', true, '{BBBBBBBB-0000-0000-0000-000000008851}', 1),
  (8852, 8842, 'Рамочная', false, '{BBBBBBBB-0000-0000-0000-000000008852}', NULL),
  (8853, 8844, 'Да', true, '{BBBBBBBB-0000-0000-0000-000000008853}', 2),
  (8854, 8844, 'Нет', false, 'не GUID', 1);
INSERT INTO questionset (id, cid, name) VALUES (8861, 8801, 'Тест по связи');
INSERT INTO questionset_content (id_set, id_question, sortnum) VALUES (8861, 8842, 1);
INSERT INTO question_answers (question, questionset, mid, answer_id, archive) VALUES (8842, 8861, 1, 8851, 1);
SELECT setval('enroll_questions_id_seq', 9000);
)";

// The macro has to expand to a string literal, since it is joined to the "/" at compile time.
QString testData(const QString &Name)
{
    return QStringLiteral(QOVA_ATTESTATION_TEST_DATA "/") + Name;
}

// A file that cannot be opened is recorded as a failure without stopping the test; the caller then
// compares against empty bytes.
QByteArray readAll(const QString &Path)
{
    QFile f(Path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Path.toStdString();
    return f.readAll();
}

class QuestionLook : public xp::testing::ModuleTest
{
protected:
    // Runs once for all tests of the suite, so a test that leaves extra questions behind changes
    // the lists the others expect.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // The trailing "select 1" gives scalar() a value to return after a script made of inserts.
        db().scalar(QString::fromUtf8(kListFixture) + QStringLiteral("select 1"));
    }
    // The access service and the registry must be in place before list() builds a form. The folder
    // of 8841 is emptied and refilled here, so every test starts with the same two pictures
    // whatever the one before it did.
    void SetUp() override
    {
        ModuleTest::SetUp();
        registerAttestationModule(m_registry);
        SetAccessService(&m_access);
        ASSERT_TRUE(m_dir.isValid());
        clearFolder(8841);
        for (const char *name : {"0_a.png", "1_b.jpg"}) {
            // The content repeats the file name, so a test can tell from the bytes which picture
            // it got: 1_b.jpg holds "picture 1_b.jpg".
            TMemoryStream stream(QByteArray("picture ") + name);
            dm().qdmConnection()->UploadStream(stream, xp::questionbank::PictureFolder(8841) + QString::fromUtf8(name),
                                               false);
        }
    }
    // The form goes first, while the services it was built with still exist. The access service is
    // a member of this fixture and the setter holds its address, so it has to be withdrawn before
    // the fixture is destroyed. The dialog runner is global too and would otherwise answer the
    // dialogs of the next test.
    void TearDown() override
    {
        delete m_list.data();
        xp::setFileDialogRunner(nullptr);
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    void clearFolder(int Question)
    {
        // The names are fetched once, before the first removal, so deleting files does not disturb
        // the loop.
        for (const QString &name : xp::questionbank::SortedPictureNames(Question))
            dm().qdmConnection()->RemoveFile(xp::questionbank::PictureFolder(Question) + name);
    }
    // Builds a new form and deletes the previous one, so a pointer from an earlier call is dead
    // after the next. The access names are set before show(), and the explicit Refresh() makes the
    // rows ready when the caller gets the form.
    TQuestionLookForm *list()
    {
        delete m_list.data();
        m_list = CreateQuestionLookForm(QStringLiteral("enroll_questions"), QStringLiteral("id"), nullptr);
        m_list->AccessGroup = QStringLiteral("Справочники");
        m_list->AccessObject = QStringLiteral("Тестовые вопросы и задания");
        m_list->show();
        QApplication::processEvents();
        m_list->Refresh();
        return m_list.data();
    }
    // "Загрузить из эл. таблицы" on File; the report window's text.
    static QString importFile(TQuestionLookForm *F, const QString &File)
    {
        // The path is captured by value because the runner stays installed after this function
        // returns, until it is replaced or TearDown clears it.
        xp::setFileDialogRunner([File](QFileDialog &) { return File; });
        QString report;
        // The steps are queued before the click, since the click itself opens the windows they
        // have to answer. The report is copied out before its window is closed.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&report](QWidget *Modal) {
            if (auto *memo = Modal->findChild<QPlainTextEdit *>(QStringLiteral("Memo")))
                report = memo->toPlainText();
            Modal->close();
        });
        F->BtnLoadXLS->click();
        // An empty queue shows that the report window did appear. Without this check, an empty
        // result could also mean that no window was opened.
        EXPECT_EQ(driver.pending(), 0);
        return report;
    }
    // The key must be in the combo at that moment. findData() gives -1 for an unknown key, and
    // setting index -1 clears the selection instead of failing.
    static void choose(QComboBox *Combo, int Key)
    {
        Combo->setCurrentIndex(Combo->findData(Key));
    }
    // Column 0, the question's key, is included. A NULL shows as an empty cell, as with the
    // missing score of 8843.
    static QStringList rows(TQuestionLookForm *F)
    {
        xp::MemTable *t = F->DataSource()->MemTable();
        QStringList out;
        for (int r = 0; r < t->recordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < t->fieldCount(); ++c)
                cells << t->text(r, c);
            out << cells.join(u'|');
        }
        return out;
    }
    static QStringList items(const QComboBox *Combo)
    {
        QStringList out;
        for (int i = 0; i < Combo->count(); ++i)
            out << Combo->itemText(i);
        return out;
    }
    xp::TModuleRegistry m_registry;
    // Full access unless a test changes Fallback, which has to happen before the call of list()
    // that should see it.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // A guarded pointer: it turns null if the form is destroyed elsewhere, so the deletes in
    // list() and TearDown() cannot hit a dead object.
    QPointer<TQuestionLookForm> m_list;
    QTemporaryDir m_dir;
};

// Tasks 8844 and 8845 hang under 8841 and must not appear as rows of their own. Nor do they count
// as "Задания": 8841 shows 0 there despite its two tasks, while 8842 shows 1 for its place in set
// 8861.
TEST_F(QuestionLook, TheFiltersNarrowTheListAndLetQuestionsWithoutYearPass)
{
    TQuestionLookForm *f = list();
    for (QComboBox *c : {f->cbCourse, f->cbYear, f->cbTerm}) {
        EXPECT_EQ(c->currentText(), QStringLiteral("Все")) << c->objectName().toStdString();
        EXPECT_EQ(c->currentData().toInt(), 0);
    }
    // Programmes 8801 and 8803 have the same text here, so a selection can only be made by key,
    // which is why choose() takes one.
    EXPECT_EQ(items(f->cbCourse), (QStringList{QStringLiteral("Все"), QStringLiteral("Радиосвязь Б1.О.32"),
                                               QStringLiteral("Связь Б1.О.31"), QStringLiteral("Связь Б1.О.31")}));
    EXPECT_EQ(items(f->cbTerm), (QStringList{QStringLiteral("Все"), QStringLiteral("1 семестр"), QStringLiteral("3 семестр")}));
    choose(f->cbYear, 8812);
    // Term 8822 is the only one of year 8812. Going back to year 0 below must bring the full list
    // of three entries back.
    EXPECT_EQ(items(f->cbTerm), (QStringList{QStringLiteral("Все"), QStringLiteral("3 семестр")}));
    choose(f->cbYear, 0);
    EXPECT_EQ(items(f->cbTerm).size(), 3);

    xp::MemTable *t = f->DataSource()->MemTable();
    QStringList captions;
    // Starts at 1 to pass over the key column.
    for (int c = 1; c < t->fieldCount(); ++c)
        captions << t->column(c).Caption();
    EXPECT_EQ(captions, (QStringList{"Дисциплина РПД", "Курс", "Семестр", "Тема", "Название", "Баллы", "Задания", "Статус"}));
    // By programme, then year (none last), then number.
    EXPECT_EQ(rows(f), (QStringList{"8842|Б1.О.31 Связь|2 курс|3 семестр||Антенны|3|1|Есть ответы",
                                    "8841|Б1.О.31 Связь|||1.2|Частоты & диапазоны|2|0|",
                                    "8843|Б1.О.32 Радиосвязь||||Помехи||0|"}));
    struct Case
    {
        int course, year, term;
        QStringList keys;
    };
    // A question whose year and term are 0 passes every year and term filter. Year 8811 therefore
    // drops only 8842, which belongs to 8812, and keeps 8841 and 8843; with programme 8802 and
    // year 8812, 8843 remains although it has no year.
    const Case cases[] = {
        {8801, 0, 0, {"8842", "8841"}},
        {0, 8811, 0, {"8841", "8843"}},
        {0, 8812, 8822, {"8842", "8841", "8843"}},
        {8802, 8812, 0, {"8843"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.course << ' ' << c.year << ' ' << c.term);
        // The term comes last because choosing a year refills the term combo: 8822 can be selected
        // only while the year is 8812 or "Все".
        choose(f->cbCourse, c.course);
        choose(f->cbYear, c.year);
        choose(f->cbTerm, c.term);
        f->RefreshButton->click();
        QStringList keys;
        for (int r = 0; r < t->recordCount(); ++r)
            keys << t->text(r, 0);
        EXPECT_EQ(keys, c.keys);
    }
}

TEST_F(QuestionLook, AReadOnlyListOffersNoExchange)
{
    // The full level is checked as well, so that buttons disabled for some other reason would not
    // pass as a result of read-only access.
    for (const auto &[level, enabled] : {std::pair{"Полный", true}, std::pair{"Чтение", false}}) {
        m_access.Fallback = QString::fromUtf8(level);
        TQuestionLookForm *f = list();
        for (TAdvGlowButton *b : {f->BtnSaveXML, f->BtnLoadXML, f->BtnLoadXLS})
            EXPECT_EQ(b->isEnabled(), enabled) << level << ' ' << b->objectName().toStdString();
    }
}

// The year filter is 8812, yet 8841 is exported too, because it has no year. Its two pictures
// arrive under their stored names with unchanged bytes. 8842 has no pictures, and no empty folder
// may be made for it.
TEST_F(QuestionLook, TheExportWritesTheFileAndThePicturesBesideIt)
{
    TQuestionLookForm *f = list();
    choose(f->cbCourse, 8801);
    choose(f->cbYear, 8812);
    const QString file = m_dir.filePath(QStringLiteral("bank.xml"));
    xp::setFileDialogRunner([file](QFileDialog &) { return file; });
    f->BtnSaveXML->click();
    EXPECT_EQ(QString::fromUtf8(readAll(file)), QString::fromUtf8(readAll(testData(QStringLiteral("questions-export.xml")))));
    EXPECT_EQ(QDir(m_dir.filePath(QStringLiteral("files/8841"))).entryList(QDir::Files),
              (QStringList{QStringLiteral("0_a.png"), QStringLiteral("1_b.jpg")}));
    EXPECT_EQ(readAll(m_dir.filePath(QStringLiteral("files/8841/1_b.jpg"))), QByteArray("picture 1_b.jpg"));
    EXPECT_FALSE(QDir(m_dir.filePath(QStringLiteral("files/8842"))).exists());
}

// Exports both questions of programme 8801 and imports the file into the same database, so the
// copies stand beside their originals and are told apart by id alone.
TEST_F(QuestionLook, AnExportImportedAgainKeepsItsLinksAndOnlyTheJpegPictures)
{
    TQuestionLookForm *f = list();
    choose(f->cbCourse, 8801);
    const QString file = m_dir.filePath(QStringLiteral("bank.xml"));
    // Called directly, without the save dialog, but with the clause the form builds from its
    // combos. The year stays at "Все".
    f->ExportXML(file, f->GetFilterClause());
    const int before = db().scalar(QStringLiteral("select max(id) from enroll_questions")).toInt();
    xp::setFileDialogRunner([file](QFileDialog &) { return file; });
    f->BtnLoadXML->click();
    // The condition uses the alias q, so each query it is added to has to name enroll_questions
    // that way. Tasks are new rows as well and satisfy it too.
    const QString fresh = xp::format(QStringLiteral("q.id > %d"), {before});
    // concat_ws leaves NULLs out instead of writing an empty field, so the second question, which
    // has no topic, shows one field fewer. In the first text the line break and the tab have
    // become three blanks. The png keeps its stored name 0_a.png there because it is not imported,
    // while the jpg appears as b.jpg.
    EXPECT_EQ(db().scalar(QStringLiteral("select string_agg(concat_ws('|', q.cid, q.eyid, q.tlid, q.oid, q.q_num, q.q_name, "
                                         "q.q_pos, q.question_type, q.score, q.status, q.req_solution, q.multimedia, "
                                         "q.question_text), ';' order by q.q_num) from enroll_questions q where ") +
                          fresh + QStringLiteral(" and q.id_parent is null")),
              QStringLiteral("8801|0|0|8831|1|Частоты & диапазоны|{AAAAAAAA-0000-0000-0000-000000008841}|5|2|0|t|f|"
                             "Рисунок 0_a.png и b.jpg  вторая строка конец;"
                             "8801|8812|8822|2|Антенны|{AAAAAAAA-0000-0000-0000-000000008842}|2|3|1|f|t|Выберите "
                             "<антенны>"));
    // The left join keeps the second task, which has no answers. Its trailing separator shows that
    // the NULL q_pos came back as an empty string, since a NULL would have been left out. An
    // answer_pos that is no GUID passes through unchanged, and false sorts before true, so "Нет"
    // comes first.
    EXPECT_EQ(db().scalar(QStringLiteral("select string_agg(concat_ws('|', t.q_num, t.q_name, t.q_pos, a.answer_text, "
                                         "a.correct, a.answer_pos, a.value_num), ';' order by t.q_num, a.correct) from "
                                         "enroll_questions t left join enroll_answers a on a.question=t.id where "
                                         "t.id_parent in (select id from enroll_questions q where ") +
                          fresh + QStringLiteral(")")),
              QStringLiteral("1|Задача 1|{AAAAAAAA-0000-0000-0000-000000008844}|Нет|f|не GUID|1;"
                             "1|Задача 1|{AAAAAAAA-0000-0000-0000-000000008844}|Да|t|{BBBBBBBB-0000-0000-0000-000000008853}|2;"
                             "2|Задача 2|"));
    // The NULL value_num of "Рамочная" returns as 0. The new "Задача 2" also has q_num 2, but
    // without answers it falls out of the inner join.
    EXPECT_EQ(db().scalar(QStringLiteral("select string_agg(concat_ws('|', a.answer_text, a.correct, a.answer_pos, "
                                         "a.value_num), ';' order by a.answer_pos) from enroll_answers a join "
                                         "enroll_questions q on q.id=a.question where q.q_num=2 and ") +
                          fresh),
              QStringLiteral("Штыревая|t|{BBBBBBBB-0000-0000-0000-000000008851}|1;Рамочная|f|"
                             "{BBBBBBBB-0000-0000-0000-000000008852}|0"));
    // The test on id_parent is needed because the first task of the copy is new and has q_num 1 as
    // well.
    const int copy = db().scalar(QStringLiteral("select id from enroll_questions q where q.q_num=1 and q.id_parent is null "
                                                "and ") +
                                 fresh)
                         .toInt();
    EXPECT_EQ(xp::questionbank::SortedPictureNames(copy), QStringList{QStringLiteral("1_b.jpg")});
    // The pictures lie outside the database, so deleting the row would leave them in the store.
    clearFolder(copy);
    // Answers go first, because their rows are found through the questions. arg() fills every %1
    // with the same id.
    db().scalar(QStringLiteral("delete from enroll_answers where question in (select id from enroll_questions where id > "
                               "%1 or id_parent > %1); delete from enroll_questions where id > %1; select 1")
                    .arg(before));
}

TEST_F(QuestionLook, TheImportSkipsWhatItCannotPlace)
{
    // The folder name matches the id="77" of the question in the second case, and it lies beside
    // in.xml, where the import looks for pictures.
    const QString folder = m_dir.filePath(QStringLiteral("files/77"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A name with a backslash would name another store folder.
    for (const char *name : {"2_c.jpg", "plain.jpg", "3_d.png", "..\\8841\\0_a.jpg", "x\\y.jpg"}) {
        // On a Unix file system a backslash is an ordinary character, so each of these names makes
        // one file in this folder. In the picture store it separates folders: the fourth name
        // would lead into the folder of 8841, the last into a subfolder x.
        QFile f(QDir(folder).filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    struct Case
    {
        QString xml;
        QString stored; // the new questions, empty for none
    };
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n");
    // A different root element gives nothing at all. In the second case the Note element and the
    // unknown discipline are passed over, and the rest is stored with defaults: an unknown theme
    // leaves the topic NULL, solution "x" becomes false, media "-1" true, and kurs 2 with period 3
    // gives 8812 and 8822. The discipline text fits 8801 and the archived 8803 alike, and 8801
    // must be taken.
    const Case cases[] = {
        {head + QStringLiteral("<Other><Question lesson=\"Связь Б1.О.31\" name=\"Чужой\"/></Other>"), QString()},
        {head + QStringLiteral("<Questions_List><Note/><Question id=\"77\" lesson=\"Связь Б1.О.31\" name=\"Новый\" "
                               "theme=\"Нет такой\" solution=\"x\" media=\"-1\" kurs=\"2\" period=\"3\" type=\"1\">"
                               "<Description>см. 2_c.jpg и 3_d.png</Description></Question>"
                               "<Question lesson=\"Нет такой дисциплины\" name=\"Пропущен\"/></Questions_List>"),
         QStringLiteral("8801|8812|8822|Новый|f|t|см. c.jpg и 3_d.png")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml.toStdString());
        const QString file = m_dir.filePath(QStringLiteral("in.xml"));
        QFile f(file);
        // Both cases write to the same path, so the earlier content has to be cut off.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.xml.toUtf8());
        // Closing flushes the text to disk before the import opens the file by name.
        f.close();
        const int before = db().scalar(QStringLiteral("select max(id) from enroll_questions")).toInt();
        TQuestionLookForm *l = list();
        l->ImportXML(file);
        // coalesce turns the NULL that string_agg gives for no rows into an empty string, which is
        // what the first case expects.
        EXPECT_EQ(db().scalar(QStringLiteral("select coalesce(string_agg(concat_ws('|', cid, eyid, tlid, oid, q_name, "
                                             "req_solution, multimedia, question_text), ';'), '') from enroll_questions "
                                             "where id > %1")
                                  .arg(before)),
                  c.stored);
        // At most one question is stored per case, so the highest new id is that question; 0 means
        // none, and the picture checks are skipped.
        const int id = db().scalar(QStringLiteral("select coalesce(max(id), 0) from enroll_questions where id > %1").arg(before)).toInt();
        if (id > 0) {
            // Only plain "*.jpg" names, under their own names in the text.
            EXPECT_EQ(xp::questionbank::SortedPictureNames(id),
                      (QStringList{QStringLiteral("2_c.jpg"), QStringLiteral("plain.jpg")}));
            // Nothing landed in another question's folder or below this one.
            EXPECT_EQ(xp::questionbank::SortedPictureNames(8841),
                      (QStringList{QStringLiteral("0_a.png"), QStringLiteral("1_b.jpg")}));
            TStringList below;
            dm().qdmConnection()->GetDirectoryListing(xp::questionbank::PictureFolder(id) + QStringLiteral("x\\"), below);
            EXPECT_EQ(below.Count(), 0);
            clearFolder(id);
            db().scalar(QStringLiteral("delete from enroll_questions where id = %1; select 1").arg(id));
        }
    }
}

// --- the spreadsheet import

// The same rows as every fixture format holds them.
xp::Workbook questionSheet()
{
    // One heading row, then six data rows. The last two, without a discipline and without a type,
    // yield no statement rows, so the numbering ends at 4. Row 4 repeats question 8842, which is
    // already in the bank, and row 3 names an unknown discipline. The answer headings differ in
    // case but all count as answer columns.
    xp::Workbook book;
    xp::Worksheet &s = book.addSheet(QStringLiteral("Вопросы"));
    const QList<QVariantList> rows = {
        {"Дисциплина", "Семестр", "Тема", "№", "Тип", "Время", "Баллы", "Название", "Текст", "ОТВЕТ", "ответ", "Ответ",
         "Правильные"},
        {"Связь Б1.О.31", 1, "1.2 Радиостанции", 5, 1, 2, 3, "Диапазон", "Какой диапазон?", "x", QVariant(), "y", "1,3"},
        {"Связь Б1.О.31", "один", "", 6, 2, 1, 1, "Антенны связи", "Выберите <антенны>", "Штыревая", "Рамочная", "", "1, 3"},
        {"Нет такой дисциплины", 1, "", 7, 1, 1, 1, "Чужой", "Текст", "а", "", "", "10"},
        {"Связь Б1.О.31", 3, "", 2, 2, 1, 1, "Антенны", "Выберите <антенны>", "а", "", "", "1"},
        {"", 1, "", 8, 1, 1, 1, "Без дисциплины", "", "", "", "", ""},
        {"Связь Б1.О.31", 1, "", 9, QVariant(), 1, 1, "Без типа", "", "", "", "", ""},
    };
    // An invalid QVariant leaves its cell unset, while "" is written as an empty text. Both kinds
    // of blank answer are covered, and neither may become an answer.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            if (rows.at(r).at(c).isValid())
                s.setValue(r, c, rows.at(r).at(c));
    return book;
}

// A value is taken whole or not at all: "1,3" becomes "1;3", but the blank in "1, 3" empties the
// result instead of leaving "1". "10" is refused as well.
TEST(QuestionSpreadsheet, CorrectNumbersAreNormalised)
{
    for (const auto &[text, expected] : {std::pair{"1,3", "1;3"}, std::pair{"1, 3", ""}, std::pair{"10", ""},
                                         std::pair{"2;4", "2;4"}, std::pair{"a", ""}, std::pair{"", ""}})
        EXPECT_EQ(TQuestionLookForm::NormaliseCorrect(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
}

TEST(QuestionSpreadsheet, EachFormatGivesTheSameStatements)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const xp::Workbook book = questionSheet();
    // The sheet in memory is the reference. It is checked against the stored statements first, so
    // the three formats below cannot all agree on a wrong result. The comparison is of statements,
    // so cell types may change in a file as long as the text produced stays the same.
    const QStringList expected = TQuestionLookForm::SpreadsheetStatements(book.sheet(0));
    EXPECT_EQ(expected.join(u'\n'), QString::fromUtf8(readAll(testData(QStringLiteral("questions-sheet.sql")))).trimmed());
    for (const char *ext : {"xlsx", "ods", "xls"}) {
        const QString file = dir.filePath(QStringLiteral("q.") + QString::fromLatin1(ext));
        xp::writeWorkbook(book, file);
        EXPECT_EQ(TQuestionLookForm::SpreadsheetStatements(xp::readWorkbook(file).sheet(0)), expected) << ext;
    }
}

TEST_F(QuestionLook, TheServerStoresNewQuestionsAndReportsTheOthers)
{
    TQuestionLookForm *f = list();
    const int before = db().scalar(QStringLiteral("select max(id) from enroll_questions")).toInt();
    const QString file = m_dir.filePath(QStringLiteral("q.xlsx"));
    xp::writeWorkbook(questionSheet(), file);
    QString report = importFile(f, file);
    // Row 3 is reported by its discipline and row 4 by its number, because that question already
    // exists. Rows 1 and 2 are stored and not mentioned.
    EXPECT_EQ(report.remove(QLatin1Char('\r')), QStringLiteral("Не найдены дисциплины: \nНет такой дисциплины\nВопросы, которые имеются в базе: "
                                     "\nСтрока 4"));
    // The session tables on the client's own connection.
    EXPECT_EQ(xp::sqlText(QStringLiteral("select string_agg(concat_ws('|', num, cid, term, q_num, q_type, correct, "
                                         "founded), ';' order by num) from tmp_question")),
              QStringLiteral("1|8801|1|5|1|1;3|f;2|8801|0|6|2||f;3|1|7|1||t;4|8801|3|2|2|1|t"));
    EXPECT_EQ(xp::sqlText(QStringLiteral("select string_agg(concat_ws('|', q_num, num, answer), ';' order by q_num, num) "
                                         "from tmp_answer")),
              QStringLiteral("1|1|x;1|3|y;2|1|Штыревая;2|2|Рамочная;3|1|а;4|1|а"));
    // For the first row, term 1 leads to 8821 and through it to year 8811, and its answers keep
    // their column numbers 1 and 3 although column 2 is blank. The second row has "один" as its
    // term, which gives 0 for term and year, and its "1, 3" was emptied, so neither answer is
    // correct. The q_pos is newly made, so only its length is compared: 36 characters of a GUID
    // and two braces.
    EXPECT_EQ(db().scalar(QStringLiteral("select string_agg(concat_ws('|', q.cid, q.tlid, q.eyid, q.oid, q.q_num, "
                                         "q.question_type, q.worktime, q.score, q.q_name, q.question_text, length(q.q_pos), "
                                         "(select string_agg(concat_ws(':', a.answer_group, a.answer_text, a.correct), ',' "
                                         "order by a.answer_group) from enroll_answers a where a.question=q.id)), ';' "
                                         "order by q.q_num) from enroll_questions q where q.id > %1")
                              .arg(before)),
              QStringLiteral("8801|8821|8811|8831|5|1|2|3|Диапазон|Какой диапазон?|38|1:x:t,3:y:t;"
                             "8801|0|0|6|2|1|1|Антенны связи|Выберите <антенны>|38|1:Штыревая:f,2:Рамочная:f"));
    db().scalar(QStringLiteral("delete from enroll_answers where question > %1; delete from enroll_questions where id > %1; "
                               "select 1")
                    .arg(before));
}

// Files of another program (made by LibreOffice): a formula whose text has
// a run of blanks, a discipline merged over two rows, a =1/0 error cell,
// and a second sheet whose first column is empty.
TEST_F(QuestionLook, FilesOfAnotherProgramGiveFormulaErrorAndMergedCellsTheirTexts)
{
    TQuestionLookForm *f = list();
    // Each import has to refill the session tables from scratch, as the numbering starts at 1 for
    // every format. The discipline is not among the programmes, so no question is stored and
    // nothing needs deleting afterwards.
    for (const char *ext : {"xlsx", "ods", "xls"}) {
        SCOPED_TRACE(ext);
        const QString file = QStringLiteral(QOVA_SPREADSHEET_TEST_DATA "/questions.") + QString::fromLatin1(ext);
        QString report = importFile(f, file);
        EXPECT_EQ(report.remove(QLatin1Char('\r')).trimmed(), QStringLiteral("Не найдены дисциплины: \nТактика Б1.О.07"));
        // The merged discipline appears in both rows, though a file holds its text in the first
        // cell only, and the report above names it once.
        EXPECT_EQ(xp::sqlText(QStringLiteral("select string_agg(concat_ws('|', num, course, tema, q_num, q_type, correct), ' / ' "
                                             "order by num) from tmp_question")),
                  QStringLiteral("1|Тактика Б1.О.07|1.2 Радиостанции|5|1|1;2 / 2|Тактика Б1.О.07|Антенны|6|2|1"));
        EXPECT_EQ(xp::sqlText(QStringLiteral("select string_agg(concat_ws('|', q_num, num, answer), ';' order by q_num, num) "
                                             "from tmp_answer")),
                  QStringLiteral("1|1|x;1|2|#DIV/0!;2|1|Штыревая;2|2|Рамочная"));
        // The sheet without disciplines gives nothing to import.
        const xp::Workbook book = xp::readWorkbook(file);
        // Stops the test here if there is no second sheet, since sheet(1) is used below.
        ASSERT_GE(book.sheetCount(), 2);
        xp::testing::ModalDriver driver;
        driver.press(GetButtonCaptions(mbOK).value(0));
        f->RunSpreadsheetImport(TQuestionLookForm::SpreadsheetStatements(book.sheet(1)));
        // A fatal check, because at(0) on an empty list would bring down the whole test program.
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen().at(0).text, QStringLiteral("Данные не распознаны"));
    }
}

TEST_F(QuestionLook, NothingReadAndAFailingImportStoreNothing)
{
    TQuestionLookForm *f = list();
    {
        // The inner block ends this driver's life before the next one is made for the failing
        // import.
        xp::testing::ModalDriver driver;
        driver.press(GetButtonCaptions(mbOK).value(0));
        f->RunSpreadsheetImport({});
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen().at(0).text, QStringLiteral("Данные не распознаны"));
    }
    const int before = db().scalar(QStringLiteral("select max(id) from enroll_questions")).toInt();
    // The real import function is set aside under another name and replaced by one that inserts a
    // question and then raises an error. The insert gives the failure something to undo: if
    // "половина" survived, the count at the end would be 1.
    db().scalar(QStringLiteral(
        "ALTER FUNCTION qdm_import_questions() RENAME TO qdm_import_questions_kept; CREATE FUNCTION qdm_import_questions() "
        "RETURNS integer LANGUAGE plpgsql AS $$ BEGIN INSERT INTO enroll_questions (q_name) VALUES ('половина'); RAISE "
        "EXCEPTION 'сбой импорта'; END $$; select 1"));
    QStringList shown;
    {
        xp::testing::ModalDriver driver;
        driver.press(GetButtonCaptions(mbOK).value(0));
        // A second press is queued in case another message follows the first; only the first is
        // checked.
        driver.press(GetButtonCaptions(mbOK).value(0));
        f->RunSpreadsheetImport(TQuestionLookForm::SpreadsheetStatements(questionSheet().sheet(0)));
        // The expected opening has 27 characters with its line break, so 30 are enough. The texts
        // are copied out because the driver is gone after this block.
        for (const xp::testing::ModalSeen &s : driver.seen())
            shown << s.text.left(30);
    }
    // The real function is put back before the first fatal check. A failing ASSERT returns at once
    // and would leave the replacement in the database for later tests.
    db().scalar(QStringLiteral("DROP FUNCTION qdm_import_questions(); ALTER FUNCTION qdm_import_questions_kept() RENAME TO "
                               "qdm_import_questions; select 1"));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.at(0).startsWith(QStringLiteral("Произошла ошибка импорта.\r\n"))) << shown.at(0).toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from enroll_questions where id > %1").arg(before)),
              QStringLiteral("0"));
}

} // namespace
