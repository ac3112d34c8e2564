// The state-exam request file of the marked applicants and the import of
// the register's result files in both formats and both encodings.
#include "ApplicantListFixture.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "Exception.h"
#include "xpFileDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// ADMISSION_TEST_DATA has to be a string literal, because the slash is joined to it at compile
// time. Name is read as Latin-1, so a Cyrillic file name would not survive here.
QString dataFile(const char *Name)
{
    return QStringLiteral(ADMISSION_TEST_DATA "/") + QLatin1String(Name);
}

TEST(StateExamLines, ALineIsCleanedAndSplit)
{
    // An empty fields list stands for a line that yields nothing, either blank after cleaning or
    // too short for width. In the fourth case the closing semicolons and the quotes go before the
    // split at tabs. In the fifth the empty third field keeps its place and the ninth field is cut
    // off.
    struct Case
    {
        QString line;
        int width;
        QStringList fields;
    } cases[] = {
        {QString(), 8, {}},
        {QStringLiteral(";;;"), 8, {}},
        {QStringLiteral("\"\";"), 8, {}},
        {QStringLiteral("\"a\tb\tc\td\te\tf\tg\th\";;"), 8, QStringLiteral("a|b|c|d|e|f|g|h").split(u'|')},
        {QStringLiteral("a\tb\t\td\te\tf\tg\th\textra"), 8, QStringLiteral("a|b||d|e|f|g|h").split(u'|')},
        // A last empty field opens nothing: seven fields.
        {QStringLiteral("a\tb\tc\td\te\tf\tg\t"), 8, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StateExamLineFields(c.line, c.width), c.fields) << c.line.toStdString();
    // The format is the field count itself. The one-field header and the blank line are passed
    // over, and the first line that fits decides.
    EXPECT_EQ(StateExamFileFormat({QStringLiteral("header"), QString(), QStringLiteral("1\t2\t3\t4\t5\t6\t7\t8")}), 8);
    EXPECT_EQ(StateExamFileFormat({QStringLiteral("1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14")}), 14);
    // The trailing tab leaves thirteen fields, and the answer is 0 rather than a fallback to the
    // eight-field format.
    EXPECT_EQ(StateExamFileFormat({QStringLiteral("1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t")}), 0);
}

TEST(StateExamLines, NumbersAreReadStrictly)
{
    // An invalid QVariant means the field is no number, which differs from a valid 0. The whole
    // field must read as an integer: a leading space, a trailing letter or a fraction refuses it,
    // and 40000 is refused for its size although it is all digits.
    struct Case
    {
        const char *field;
        QVariant value;
    } cases[] = {{"82", 82}, {"0", 0}, {"-5", -5}, {"7a", QVariant()}, {"", QVariant()}, {"8.5", QVariant()},
                 {"40000", QVariant()}, {" 7", QVariant()}};
    for (const Case &c : cases)
        EXPECT_EQ(StateExamNumber(QString::fromUtf8(c.field)), c.value) << c.field;
}

TEST(StateExamLines, LinesEndInCrLfLfOrCrAndTheCodePageIsDecoded)
{
    // The second argument picks the encoding, 1 for UTF-8 and 0 for the Cyrillic code page. A CR
    // followed by LF is one line end, so no empty line appears between a and b.
    EXPECT_EQ(StateExamFileLines(QByteArray("a\r\nb\nc\rd"), 1), (QStringList{"a", "b", "c", "d"}));
    // The byte order mark is dropped, the blank line in the middle stays as an entry, and the
    // final line end opens no further line.
    EXPECT_EQ(StateExamFileLines(QByteArray("\xEF\xBB\xBFx\r\n\r\ny\r\n"), 1), (QStringList{"x", "", "y"}));
    EXPECT_EQ(StateExamFileLines(QByteArray("\xC8\xE2\xE0\xED\xEE\xE2\t\xA8\r\n"), 0), QStringList{QStringLiteral("Иванов\tЁ")});
    EXPECT_TRUE(StateExamFileLines(QByteArray(), 1).isEmpty());
}

// 9201 with a current and a different former passport, 9202 without a
// middle name, 9203 with three of its four slots taken.
class StateExam : public ApplicantList
{
protected:
    void SetUp() override
    {
        ApplicantList::SetUp();
        // The rows are built for the edge cases: 9202 has a former series but an empty former
        // number, 9203 has the same passport as current and former, and its fourth course slot is
        // free. Both courses start with InEntranceExamUse 0, so a change by the import shows.
        run(QStringLiteral(
            "INSERT INTO meta_course (id, name, InEntranceExamUse) VALUES (905, 'Математика', 0), (906, 'Физика', 0); "
            "INSERT INTO xp_applicant (xp_key, child_lastname, child_firstname, child_midname, date, documenttype, "
            "documentseria, documentnumber, olddocumentseria, olddocumentnumber, child_mark_russ, f_courses_child_mark_01, "
            "f_courses_child_mark_02, f_courses_child_mark_03, child_mark_disc_02) VALUES "
            "(9201, 'Иванов', 'Иван', 'Иванович', '2025-07-01', 0, '4510', '123456', '4500', '111111', NULL, NULL, NULL, "
            "NULL, NULL), "
            "(9202, 'Петрова', 'Анна', NULL, '2025-07-01', 0, '4511', '654321', '4400', '', 40, NULL, NULL, NULL, NULL), "
            "(9203, 'Сидоров', 'Олег', 'Петрович', '2025-07-01', 0, '4512', '000001', '4512', '000001', NULL, 901, 902, 903, "
            "33);"));
        m_dir = std::make_unique<QTemporaryDir>();
    }
    void TearDown() override
    {
        // The runners set by the tests capture locals by reference, so one left in place would
        // outlive the variables it uses.
        xp::setFileDialogRunner(nullptr);
        ApplicantList::TearDown();
    }
    QString grades(int Key)
    {
        // concat_ws skips NULLs, so a result holds just the filled columns in this order, without
        // gaps. For example '40|12' can be a Russian mark of 40 and a history mark of 12 with the
        // mathematics mark between them unset.
        return scalar(QStringLiteral("SELECT concat_ws('|', child_mark_russ, child_mark_math, child_mark_lang, "
                                     "child_mark_phys, child_mark_hist, f_courses_child_mark_01, child_mark_disc_01, "
                                     "child_mark_disc_02, f_courses_child_mark_04, child_mark_disc_04) FROM xp_applicant "
                                     "WHERE xp_key = %1")
                          .arg(Key));
    }
    // The messages of the import of the file.
    QStringList import(TxpApplicantForm *F, const QString &File)
    {
        return boxes([&] { F->ImportStateExamFile(File); }, {QStringLiteral("Ок")});
    }
    std::unique_ptr<QTemporaryDir> m_dir;
};

TEST_F(StateExam, TheRequestHasALinePerPassportAndReplacesTheFile)
{
    TxpApplicantForm *f = openList();
    ASSERT_TRUE(f);
    mark(f, {9201, 9202, 9203});
    const QString target = m_dir->filePath(QStringLiteral("request.csv"));
    {
        // The old content is longer than the 196 bytes the request takes, so a write that did not
        // truncate would leave a tail of x in the comparison below.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(500, 'x'));
    }
    QString proposed;
    // The runner takes the place of the user: it notes the file name the dialog proposes, then
    // answers with the target path.
    xp::setFileDialogRunner([&](QFileDialog &Dialog) {
        proposed = QFileInfo(Dialog.selectedFiles().value(0)).fileName();
        return target;
    });
    EXPECT_TRUE(boxes([&] { f->AdvGlowButton1->click(); }).isEmpty());
    EXPECT_EQ(proposed, QStringLiteral("Request_GIA_10_07_2025.csv"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The former passport comes before the current one for 9201. A missing middle name keeps its
    // empty field, so the columns stay aligned. 9202 gets no line for a former passport without a
    // number, and the two equal passports of 9203 give one line.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("Иванов\tИван\tИванович\t4500\t111111\r\nИванов\tИван\tИванович\t4510\t123456\r\n"
                             "Петрова\tАнна\t\t4511\t654321\r\nСидоров\tОлег\tПетрович\t4512\t000001\r\n"));
}

TEST_F(StateExam, AWrongDocumentOrAnEmptyPassportStopsTheRequest)
{
    // A number of blanks alone has to count as not filled in, just like an empty one.
    run(QStringLiteral("UPDATE xp_applicant SET documenttype = 1 WHERE xp_key = 9201; "
                       "UPDATE xp_applicant SET documentnumber = '  ' WHERE xp_key = 9202;"));
    TxpApplicantForm *f = openList();
    ASSERT_TRUE(f);
    int dialogs = 0;
    xp::setFileDialogRunner([&](QFileDialog &) {
        ++dialogs;
        return QString();
    });
    struct Case
    {
        int key;
        // The full name is joined with spaces, so the missing middle name of 9202 leaves two
        // spaces before the next word.
        QString warning;
    } cases[] = {
        {9201, QStringLiteral("Кандидат Иванов Иван Иванович имеет неверный тип  документ. Должен быть \"Паспорт\"")},
        {9202, QStringLiteral("У кандидата Петрова Анна  не заполнены паспортные данные")},
    };
    for (const Case &c : cases) {
        // Marks from the previous case would bring its faulty applicant back into this one. 9203
        // is in order, so each case shows that one bad record stops the request for the others
        // too.
        f->DataGrid->clearMarks();
        mark(f, {c.key, 9203});
        EXPECT_EQ(boxes([&] { f->WriteStateExamRequest(); }, {QStringLiteral("Ок")}), QStringList{c.warning});
    }
    // The checks run before the file dialog is opened, so a refused request never asks for a path.
    EXPECT_EQ(dialogs, 0) << "nothing is written";
    // The applicants are dated 2025-07-01, so after the refresh this range leaves the list without
    // them and there is no record to write.
    f->cxDateEditFrom->setDate(QDate(2030, 1, 1));
    f->cxDateEditTo->setDate(QDate(2030, 1, 2));
    f->RefreshButtonClick();
    EXPECT_EQ(boxes([&] { f->WriteStateExamRequest(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Укажите хотя бы одну запись.")});
}

TEST_F(StateExam, FormatAKeepsTheHighestCountedBallPerSubject)
{
    TxpApplicantForm *f = openList();
    ASSERT_TRUE(f);
    EXPECT_EQ(import(f, dataFile("state_exam_a_utf8_header.csv")),
              QStringList{QStringLiteral("Обновлены данные по 3 кандидатам.")});
    // russ|math|lang|phys|hist|course 1|disc 1|disc 2|course 4|disc 4
    EXPECT_EQ(grades(9201), QStringLiteral("82"));
    EXPECT_EQ(grades(9202), QStringLiteral("40|91"));
    // The id of this course is not fixed by the fixture, so it is looked up. A missing row would
    // read as 0, which the next assertion catches.
    const int biology = scalar(QStringLiteral("SELECT id FROM meta_course WHERE name = 'Биология'")).toInt();
    ASSERT_GT(biology, 0);
    // Course 901 already sits in the first slot, so its 50 goes beside it. The 33 of the second
    // slot is kept, and biology takes the free fourth slot with 70.
    EXPECT_EQ(grades(9203), QStringLiteral("901|50|33|%1|70").arg(biology));
    // Mathematics went from 0 to 1 while physics stayed at 0. A course without a comment shows two
    // parts instead of three, again because concat_ws skips NULLs.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', name, comment, inentranceexamuse), ',' ORDER BY name) "
                                    "FROM meta_course WHERE id >= 904 OR comment IS NOT NULL")),
              QStringLiteral("Биология:Для ГИА:1,Математика:1,Обществознание:Для ГИА:1,Строевая подготовка:0,Физика:0"));
    EXPECT_EQ(count(QStringLiteral("meta_course WHERE name = 'Химия'")), 0);
    // A second run adds no subject twice.
    EXPECT_EQ(import(f, dataFile("state_exam_a_utf8_header.csv")),
              QStringList{QStringLiteral("Обновлены данные по 3 кандидатам.")});
    EXPECT_EQ(count(QStringLiteral("meta_course WHERE name = 'Биология'")), 1);
}

TEST_F(StateExam, FormatBKeepsTheLatestResultInTheCodePage)
{
    TxpApplicantForm *f = openList();
    ASSERT_TRUE(f);
    for (const char *file : {"state_exam_b_cp1251.csv", "state_exam_b_utf8_header.csv"}) {
        // The reset in each round keeps the second file from passing on the mark stored by the
        // first. The history mark of 12 is there to show that the import leaves it alone.
        run(QStringLiteral("UPDATE xp_applicant SET child_mark_math = NULL, child_mark_hist = 12"));
        EXPECT_EQ(import(f, dataFile(file)), QStringList{QStringLiteral("Обновлены данные по 2 кандидатам.")}) << file;
        EXPECT_EQ(grades(9201), QStringLiteral("60|12")) << file;
        EXPECT_EQ(grades(9202), QStringLiteral("40|12")) << file;
    }
    // There is no reset before this import: the 60 still stored from the last round is replaced by
    // 82.
    EXPECT_EQ(import(f, dataFile("state_exam_a_cp1251.csv")), QStringList{QStringLiteral("Обновлены данные по 1 кандидатам.")});
    EXPECT_EQ(grades(9201), QStringLiteral("82|12"));
}

// A matched line whose date does not read stops the whole file, named by
// its row and column: the latest result could not be told, and nothing of
// the file is stored. A header line's date matches nobody and is passed over.
TEST_F(StateExam, AnUnreadableDateStopsTheFileNamingItsRowAndColumn)
{
    TxpApplicantForm *f = openList();
    ASSERT_TRUE(f);
    run(QStringLiteral("UPDATE xp_applicant SET child_mark_math = NULL, child_mark_hist = 12"));
    const int courses = count(QStringLiteral("meta_course"));
    QFile out(m_dir->filePath(QStringLiteral("dates.csv")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Rows count from 1 with the header included. Rows 2 and 3 carry the two date forms that read,
    // day.month.year and year-month-day, and row 4 fails on its two-digit year.
    out.write(QStringLiteral("Фамилия\tИмя\tОтчество\tСерия\tНомер\tДата\tПредмет\tБалл\r\n"
                             "Петрова\tАнна\t\t4511\t654321\t01.06.2025\tБиология\t40\r\n"
                             "Иванов\tИван\tИванович\t4510\t123456\t2025-06-01\tМатематика\t90\r\n"
                             "Иванов\tИван\tИванович\t4510\t123456\t20.06.25\tМатематика\t60\r\n")
                  .toUtf8());
    // Closing flushes the buffered text, without which the import could read an incomplete file.
    out.close();
    EXPECT_EQ(import(f, out.fileName()),
              QStringList{QStringLiteral("Строка 4, столбец 6: не удаётся прочитать дату \"20.06.25\". Данные из файла не "
                                         "загружены.")});
    EXPECT_EQ(grades(9201), QStringLiteral("12"));
    // The 40 is the Russian mark from the fixture, not the biology ball of row 2, which would also
    // have added a course.
    EXPECT_EQ(grades(9202), QStringLiteral("40|12"));
    EXPECT_EQ(count(QStringLiteral("meta_course")), courses);
}

TEST_F(StateExam, TheFilesThatCannotBeImported)
{
    TxpApplicantForm *f = openList();
    ASSERT_TRUE(f);
    // The file is closed when out goes out of scope, so its data is complete before the returned
    // path is used.
    const auto write = [this](const char *Name, const QByteArray &Data) {
        QFile out(m_dir->filePath(QLatin1String(Name)));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(Data);
        return out.fileName();
    };
    const QString empty = write("empty.csv", QByteArray());
    // An empty file is passed over silently, with neither a message nor an exception.
    EXPECT_TRUE(boxes([&] { f->ImportStateExamFile(empty); }).isEmpty());
    EXPECT_EQ(import(f, write("three.csv", QStringLiteral("Иванов\tИван\tИванович\r\n").toUtf8())),
              QStringList{QStringLiteral("Неправильный формат файла результатов")});
    EXPECT_EQ(import(f, write("nobody.csv", QStringLiteral("Орлов\tИван\t\t1\t2\t2025-06-01\tФизика\t50\r\n").toUtf8())),
              QStringList{QStringLiteral("Не удалось соотнести данные из файла с данными личных дел кандидатов.")});
    // Matched, but every row is a zero ball.
    EXPECT_EQ(import(f, write("zero.csv",
                              QStringLiteral("Иванов\tИван\tИванович\t4510\t123456\tФизика\t0\t2025\t77\tс\t1\t1\tT\tЗавершена")
                                  .toUtf8())),
              QStringList{QStringLiteral("Данных для обновления не найдено.")});
    // Counted after the imports above, so the comparison below covers the undecodable file alone.
    const int courses = count(QStringLiteral("meta_course"));
    try {
        // Bytes that fit no supported encoding end in an exception for the caller to handle, not
        // in a message box as the other refusals do.
        f->ImportStateExamFile(write("binary.csv", QByteArray("\x80\x81\x82\t\x83", 5)));
        ADD_FAILURE() << "no exception";
    } catch (const Exception &E) {
        EXPECT_EQ(E.message(), QStringLiteral("Незарегистрированный идентификатор кодировки!"));
    }
    EXPECT_EQ(count(QStringLiteral("meta_course")), courses);
    // None of the files stored anything: with every column NULL the joined text is empty, so the
    // zero ball was not written as a 0 either.
    EXPECT_EQ(grades(9201), QString());
}

} // namespace
