// The staff writer of the person import: a workbook written here is read
// into the grid, "Импорт" is pressed and the database is checked after the
// commit (or after the rollback).

#include "PersonImportTestSupport.h"
#include "QStringPrintTo.h"
#include "person_import/xpTeachersImportFormUnit.h"

#include "Variants.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxTreeList.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace staff_import_test {

using Row = QVariantList;

// Education levels of section '30', ranks (9503 and 9504 share a title
// ignoring case), one staff member with a stored file.
const char *const StaffFixture =
    "insert into okin (idokin, code, name, idrazdel) values (9101, '05', 'Высшее', 8), (9102, '03', 'Среднее', 8);"
    "insert into military_rank (id_mil_rank, title, short_title, middle_short_title) values"
    " (9501, 'Майор', 'м-р', 'майор'), (9502, 'Капитан', 'к-н', 'кап.'),"
    " (9503, 'Прапорщик', 'пр-к', 'прап.'), (9504, 'Старшина', 'ст-на', 'ПРАПОРЩИК');"
    "insert into people (mid, lastname, firstname, patronymic) values (9001, 'Иванов', 'Пётр', 'Сергеевич');"
    "insert into xp_personal_file (mid, birthday, sex, perstype, \"EducationLevel\", documentseria, persstate) values"
    " (9001, '1980-03-15', 'мужской', 'Гражданский персонал', 'Высшее', '1111', 'Основная');"
    "insert into teachers (mid, cid) values (9001, -1);";

// The order of the captions is a contract: readRows writes caption c and value c of a row into the
// same column, so person() must list its values in exactly this order. A caption added in the
// middle needs a value at the same place there. A row may be shorter than the header, and its last
// columns then have no cells.
const QStringList Header{QStringLiteral("Фамилия"),
                         QStringLiteral("Имя"),
                         QStringLiteral("Отчество"),
                         QStringLiteral("Пол"),
                         QStringLiteral("Дата рождения"),
                         QStringLiteral("Тип персонала"),
                         QStringLiteral("Воинское звание"),
                         QStringLiteral("Уровень образования"),
                         QStringLiteral("Серия"),
                         QStringLiteral("Дата окончания образования"),
                         QStringLiteral("Название файла фото")};

// A row of the sheet: name, sex, birth date, type, rank, level, series,
// graduation date, photo.
Row person(const QString &last, const QString &first, const QVariant &sex, const QVariant &birth,
           const QVariant &type = {}, const QVariant &rank = {}, const QVariant &level = {}, const QVariant &seria = {},
           const QVariant &graduated = {}, const QVariant &photo = {})
{
    // The patronymic is fixed, so the expected names and the repeat question below all carry
    // "Иванович". Arguments left at their default are invalid variants, for which readRows writes
    // no cell at all. That is a different input from a cell holding blanks, which one of the tests
    // passes as a last name.
    return {last, first, QStringLiteral("Иванович"), sex, birth, type, rank, level, seria, graduated, photo};
}

// A JPEG of the size, of random pixels so that it does not compress away.
QByteArray jpeg(int w, int h, int quality = 90)
{
    QImage image(w, h, QImage::Format_RGB32);
    // The fixed seed restarts the same sequence in each call, so a picture of a given size has the
    // same pixels in every run and the size checks do not vary by chance.
    QRandomGenerator random(7);
    // The OR sets the top byte to 0xFF, the form Format_RGB32 pixels are kept in, and leaves the
    // three colour bytes random.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    QByteArray out;
    // The buffer writes straight into out through the pointer, so out has to be declared first and
    // outlive it.
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return out;
}

// ASSERT_TRUE can only stand in a function returning void, and on a failure it leaves this
// function alone: the calling test is marked failed but runs on. The file is closed when f goes
// out of scope, so its bytes are complete before the import opens it.
void writeFile(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The tests share one pattern: read() fills the grid, the answers to the expected boxes are
// queued, the button is pressed, then grid and database are compared. The answers must be queued
// before the press, because a modal box holds up the click until it is closed. The base TearDown
// also fails a test whose queue is not used up, so an extra closeWindow() is an error, not a
// harmless reserve.
class StaffImport : public person_import_test::WriterTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because open() already needs db() for the fixture rows. A
        // fatal failure inside open() keeps the test body from running, so the tests may use form
        // and boxes without checking them.
        ModuleTest::SetUp();
        open(StaffFixture, 0);
    }
    // The workbook goes into the temporary directory that path() also points to. That is what puts
    // a photo written with path() beside the workbook, where a bare file name is looked up.
    void read(const QList<Row> &rows) { readRows("staff.xlsx", Header, rows); }
    // The header takes sheet row 0, so grid item i is the i-th row passed to read().
    TcxTreeListNode *row(int i) const { return form->Teachers->Root()->getItem(i); }
    void tick(int i, bool on = true) { row(i)->setValue(form->LoadTeacherCol->ItemIndex(), on); }
    QString cell(int i, TcxTreeListColumn *c) const { return row(i)->getValue(c->ItemIndex()).toString(); }
    // The written staff member of that last name, one line a person.
    QString stored(const QString &last)
    {
        // concat_ws leaves out null arguments, which would shift the later fields, so the columns
        // expected to be null for some rows are turned into '∅'. The inner concat treats null as
        // empty, so its 't' means that all six text columns are null or empty. The inner joins
        // require a personal file and a teachers row as well as the person, and two people of one
        // last name would show up as two parts joined by ';'.
        return scalar(
            QStringLiteral("select string_agg(concat_ws('|', p.firstname, p.patronymic, p.birthdate, p.login like 'a%', "
                           "concat(p.information, p.address, p.fax, p.password, p.javapassword, p.cellularnumber) = '', "
                           "f.birthday, f.sex, f.perstype, coalesce(f.\"MilitaryRank\"::text, '∅'), f.workstatus, "
                           "coalesce(f.\"EducationLevel\", '∅'), coalesce(f.documentseria, '∅'), "
                           "coalesce(f.\"GraduationDate\"::text, '∅'), coalesce(f.persstate, '∅'), t.cid), ';' "
                           "order by p.mid) from people p join xp_personal_file f on f.mid = p.mid "
                           "join teachers t on t.mid = p.mid where p.lastname = %1")
                .arg(SqlStringLiteral(last)));
    }
    // The table name goes into the statement unquoted, so pass only literals from the tests.
    QString count(const char *table) { return scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))); }
};

// New staff: the fixed columns, the translations and the mappings of sex,
// type and rank; the grid row takes the id; a second press writes nothing.
TEST_F(StaffImport, NewStaffAreWrittenWithTheirMappings)
{
    const QDate born(1990, 5, 4);
    // This date is passed as text while the birth date is a QDate, so both kinds of cell are read;
    // the text must come back as 2012-06-30.
    const QString grad = QStringLiteral("30.06.2012");
    // The rows go through the spellings. "Ж", "жен" and "Женский" give женский, but "женщина" and
    // a missing cell give мужской. "МАЙОР" finds 9501 by title whatever the case, "к-н" and "кап."
    // find 9502 by its two short titles, and "Генерал" finds nothing and leaves the rank null. The
    // level "высшее" matches the dictionary ignoring case and is stored as typed, while
    // "Незаконченное" is not in it and is dropped.
    read({person(QStringLiteral("Белова"), QStringLiteral("Анна"), QStringLiteral("Ж"), born, QStringLiteral("В"),
                 QStringLiteral("МАЙОР"), QStringLiteral("высшее"), QStringLiteral("4510"), grad),
          person(QStringLiteral("Громова"), QStringLiteral("Вера"), QStringLiteral("жен"), born,
                 QStringLiteral("военн"), QStringLiteral("к-н"), QStringLiteral("Незаконченное")),
          person(QStringLiteral("Даль"), QStringLiteral("Ирина"), QStringLiteral("Женский"), born,
                 QStringLiteral("Военнослужащие"), QStringLiteral("кап.")),
          person(QStringLiteral("Егоров"), QStringLiteral("Олег"), QVariant(), born, QStringLiteral("военный"),
                 QStringLiteral("Генерал")),
          person(QStringLiteral("Жуков"), QStringLiteral("Иван"), QStringLiteral("женщина"), born,
                 QStringLiteral("гражданский")),
          person(QStringLiteral("   "), QStringLiteral("Пустой"), QVariant(), born),
          person(QStringLiteral("Зимин"), QStringLiteral("Без даты"), QVariant(), QVariant())});
    // Fatal on purpose, since the rows are addressed by index up to 6 from here on. The count
    // includes the row whose last name is only spaces: it is read into the grid and dropped at the
    // press.
    ASSERT_EQ(form->Teachers->Root()->GetCount(), 7);
    tick(6); // the reading leaves a row without birth date unticked
    // Counts are compared with the value before the press, so the test does not depend on how many
    // people the database held already.
    const QString people = count("people");
    // Two boxes are expected in this order: the message for the ticked row 6 without a birth date,
    // then the closing one. The row with the blank name brings no box.
    boxes->closeWindow();
    boxes->closeWindow();
    form->ImportButtonClick();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Не указана дата рождения, запись не импортирована"),
                                    QStringLiteral("Выполнено.")}));

    // The part shared by all five, in the field order of stored(): patronymic, birth date in
    // people, login beginning with 'a', the unused text columns empty, birth date in the personal
    // file. The date appears twice because both tables keep it.
    const QString common = QStringLiteral("Иванович|1990-05-04|t|t|1990-05-04|");
    // rest continues with sex, type, rank id, work status, level, series, graduation date,
    // persstate and cid. For Громова that is женский, Военнослужащие, 9502 from "к-н", Работает,
    // then four nulls and cid -1.
    const struct
    {
        const char *last, *first, *rest;
    } cases[] = {
        {"Белова", "Анна", "женский|Военнослужащие|9501|Работает|высшее|4510|2012-06-30|∅|-1"},
        {"Громова", "Вера", "женский|Военнослужащие|9502|Работает|∅|∅|∅|∅|-1"},
        {"Даль", "Ирина", "женский|Военнослужащие|9502|Работает|∅|∅|∅|∅|-1"},
        {"Егоров", "Олег", "мужской|Военнослужащие|∅|Работает|∅|∅|∅|∅|-1"},
        {"Жуков", "Иван", "мужской|Гражданский персонал|∅|Работает|∅|∅|∅|∅|-1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(stored(QString::fromUtf8(c.last)), QString::fromUtf8(c.first) + u'|' + common + QString::fromUtf8(c.rest))
            << c.last;
    EXPECT_EQ(count("people").toInt(), people.toInt() + 5) << "the blank name and the row without date are skipped";
    // Five people with five distinct logins: all of them begin with the same letter, so the rest
    // has to tell them apart.
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct login) from people where lastname in "
                                    "('Белова','Громова','Даль','Егоров','Жуков')")),
              QStringLiteral("5"));
    // The id in the grid is compared with the one looked up by last name, which works only while
    // the last names in this test differ.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cell(i, form->MidColumn), scalar(QStringLiteral("select mid from people where lastname = %1")
                                                       .arg(SqlStringLiteral(cell(i, form->LastNameColumn)))));
        EXPECT_EQ(cell(i, form->InBaseColumn), QStringLiteral("Да"));
        // A row written as a new person loses its tick. This is what keeps the second press below
        // from creating the same five again.
        EXPECT_FALSE(row(i)->getValue(form->LoadTeacherCol->ItemIndex()).toBool());
    }
    EXPECT_EQ(cell(5, form->InBaseColumn), QStringLiteral("Нет")) << "the blank name stays as read";
    // Every row steps the bar but the one without birth date.
    EXPECT_EQ(form->ProgressBar->value(), 6);

    // Nothing is ticked any more: the second press creates nobody.
    tick(6, false);
    // Only one box is queued this time: with row 6 unticked the message about the birth date must
    // not come.
    boxes->closeWindow();
    form->ImportButtonClick();
    EXPECT_EQ(count("people").toInt(), people.toInt() + 5);
}

// A rank text that two ranks answer to stops the press: nothing stays.
TEST_F(StaffImport, AnAmbiguousRankRollsThePressBack)
{
    // "майор" equals both the title and the middle short title of 9501, which is still a single
    // rank, so the first row is good. "прапорщик" is the title of 9503 and, ignoring case, the
    // middle short title of 9504. The bad row stands second so that the test shows the good one
    // before it being undone too.
    read({person(QStringLiteral("Белова"), QStringLiteral("Анна"), QVariant(), QDate(1990, 5, 4), QVariant(),
                 QStringLiteral("майор")),
          person(QStringLiteral("Громова"), QStringLiteral("Вера"), QVariant(), QDate(1991, 1, 2), QVariant(),
                 QStringLiteral("прапорщик"))});
    const QString people = count("people");
    boxes->closeWindow();
    // The error is shown in a box and then thrown on to the caller, so the press needs both the
    // queued closeWindow() and the expected exception.
    EXPECT_ANY_THROW(form->ImportButtonClick());
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].contains(QStringLiteral("Ошибка (CommandException): SQL error: more than one row returned")))
        << texts()[0].toStdString();
    EXPECT_EQ(count("people"), people);
    // The one row left is the fixture's own, for 9001.
    EXPECT_EQ(count("teachers"), QStringLiteral("1"));
}

// A person found: cancel writes nothing; update changes only the filled
// cells (an unknown level too); create new makes a second person.
TEST_F(StaffImport, TheAnswerForFoundPersonsChoosesUpdateNewOrNothing)
{
    // The row is spelled out because person() would set another patronymic and 9001 would not be
    // found. The sex cell is missing on purpose: the update has to leave the stored value alone.
    // The graduation date and photo columns are simply not given.
    read({{QStringLiteral("Иванов"), QStringLiteral("Пётр"), QStringLiteral("Сергеевич"), QVariant(),
           QDate(1980, 3, 15), QStringLiteral("в"), QStringLiteral("м-р"), QStringLiteral("Неведомое"),
           QStringLiteral("2222")}});
    // The person is matched while the sheet is read: id and mark are in the grid before any press.
    ASSERT_EQ(cell(0, form->MidColumn), QStringLiteral("9001"));
    ASSERT_EQ(cell(0, form->InBaseColumn), QStringLiteral("Да"));
    tick(0);
    const auto file = [this] {
        return scalar(QStringLiteral("select concat_ws('|', sex, perstype, coalesce(\"MilitaryRank\"::text, '∅'), "
                                     "coalesce(workstatus, '∅'), \"EducationLevel\", documentseria, persstate) "
                                     "from xp_personal_file where mid = 9001"));
    };
    // Taken before the observer is set, so this select, which names xp_personal_file itself,
    // cannot appear in sent.
    const QString before = file();
    QStringList sent;
    // sent is a local captured by reference. TearDown removes the observer before it destroys the
    // form, so a statement sent by the closing form cannot reach a list that is gone; keep that
    // order.
    SetStatementObserver([&sent](const QString &s) { sent << s; });

    QString listed;
    // The memo belongs to the box, so its text is copied out before the click closes it.
    boxes->then([&listed](QWidget *modal) {
        if (auto *memo = modal->findChild<QPlainTextEdit *>(QStringLiteral("Memo")))
            listed = memo->toPlainText();
        xp::testing::clickButton(modal, QStringLiteral("Отмена"));
    });
    form->ImportButtonClick();
    EXPECT_EQ(listed, QStringLiteral("Иванов Пётр Сергеевич"));
    // The driver keeps what it has seen for the whole test, so index 0 is this box only during the
    // first press; the later check uses texts().last().
    ASSERT_EQ(boxes->seen().size(), 1);
    EXPECT_EQ(boxes->seen()[0].title, QStringLiteral("Подтверждение"));
    EXPECT_TRUE(boxes->seen()[0].text.contains(QStringLiteral("Личные дела следующих обучающихся были созданы ранее:")));
    EXPECT_EQ(boxes->seen()[0].buttons,
              (QStringList{QStringLiteral("Обновить существующее"), QStringLiteral("Создать новое"),
                           QStringLiteral("Отмена")}));
    // Cancelling still ends the transaction, by a rollback. This and the next check come before
    // file() is called again, since its own select names the table.
    EXPECT_EQ(sent.last(), QStringLiteral("Rollback"));
    EXPECT_FALSE(sent.join(u'\n').contains(QStringLiteral("xp_personal_file")));
    EXPECT_EQ(file(), before);

    // The first answer is for the question about the found person, the second closes the final
    // message.
    boxes->press(QStringLiteral("Обновить существующее"));
    boxes->closeWindow();
    form->ImportButtonClick();
    EXPECT_EQ(texts().last(), QStringLiteral("Выполнено."));
    // Compared with the fixture, the type, rank, work status, level and series have changed. The
    // sex stays because its cell was missing, and persstate because the import does not touch it
    // here.
    EXPECT_EQ(file(), QStringLiteral("мужской|Военнослужащие|9501|Работает|Неведомое|2222|Основная"));
    // The data module trims the statement's closing line break.
    EXPECT_TRUE(sent.contains(
        QStringLiteral("UPDATE xp_personal_file SET workstatus = 'Работает', perstype = 'Военнослужащие', "
                       "\"MilitaryRank\" = 9501, \"EducationLevel\"='Неведомое', documentseria='2222'\r\n"
                       "WHERE mid = 9001;")))
        << sent.filter(QStringLiteral("personal")).join(u'\n').toStdString();
    // Unlike a newly created row, this one keeps its tick, and the third press below relies on it:
    // the same row is imported again without calling tick().
    EXPECT_TRUE(row(0)->getValue(form->LoadTeacherCol->ItemIndex()).toBool()) << "an updated row stays ticked";
    EXPECT_EQ(count("teachers"), QStringLiteral("1"));

    boxes->press(QStringLiteral("Создать новое"));
    boxes->closeWindow();
    form->ImportButtonClick();
    // After creating, the grid row points to the new person, no longer to 9001.
    const QString created = cell(0, form->MidColumn);
    EXPECT_NE(created, QStringLiteral("9001"));
    // False sorts before true, so ordering by p.mid <> 9001 puts the old person first whatever id
    // the new one gets. The same cell "Неведомое" thus has two outcomes: kept in the updated file,
    // null in the created one.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(p.mid::text || ':' || f.sex || ':' || f.perstype || ':' || "
                                    "coalesce(f.\"EducationLevel\", '∅'), ',' order by p.mid <> 9001) from people p "
                                    "join xp_personal_file f on f.mid = p.mid join teachers t on t.mid = p.mid "
                                    "where p.lastname = 'Иванов'")),
              QStringLiteral("9001:мужской:Военнослужащие:Неведомое,%1:мужской:Военнослужащие:∅").arg(created))
        << "the unknown level is refused for a new person";
}

// Rows repeating a person made in the same press: "Нет" skips, "Да" makes
// a second one.
TEST_F(StaffImport, ARepeatedNewRowAsksBeforeASecondPerson)
{
    // Row 0 is written without a question, row 1 gets "Нет", row 2 gets "Да". The fourth row
    // differs by one day of birth, so it counts as another person and asks nothing. Rows 0, 2 and
    // 3 make the three dates expected below.
    const Row same = person(QStringLiteral("Белова"), QStringLiteral("Анна"), QVariant(), QDate(1990, 5, 4));
    read({same, same, same, person(QStringLiteral("Белова"), QStringLiteral("Анна"), QVariant(), QDate(1990, 5, 5))});
    boxes->press(QStringLiteral("Нет"));
    boxes->press(QStringLiteral("Да"));
    boxes->closeWindow();
    form->ImportButtonClick();
    const QString question =
        QStringLiteral("Запись Белова Анна Иванович 04.05.1990 уже была загружена из текущей таблицы. \r\n Создать новую запись?");
    EXPECT_EQ(texts(), (QStringList{question, question, QStringLiteral("Выполнено.")}));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(p.birthdate::text, ',' order by p.birthdate) from people p "
                                    "join teachers t on t.mid = p.mid where p.lastname = 'Белова'")),
              QStringLiteral("1990-05-04,1990-05-04,1990-05-05"));
    EXPECT_EQ(cell(1, form->InBaseColumn), QStringLiteral("Нет")) << "the skipped row is left as read";
    // A refused row also keeps its tick, so it would be taken up again by another press.
    EXPECT_TRUE(row(1)->getValue(form->LoadTeacherCol->ItemIndex()).toBool());
}

// Photos: a bare name beside the workbook, a full path, a missing file; a
// wide and a tall picture fitted into 400 x 400, a small one kept as it is,
// an oversized file shrunk below 512 KiB.
TEST_F(StaffImport, PhotosAreFittedAndStored)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("фото")));
    const QString tall = QDir(dir.filePath(QStringLiteral("фото"))).filePath(QStringLiteral("tall.jpg"));
    writeFile(path("wide.jpg"), jpeg(1000, 500));
    writeFile(tall, jpeg(500, 1000));
    const QByteArray small = jpeg(120, 80);
    // The bytes are kept in a variable because the check below compares them exactly; decoding and
    // saving the picture again would not give the same file.
    writeFile(path("small.jpg"), small);
    // Data behind the picture's end, as cameras leave it, makes the file big.
    QByteArray big = jpeg(300, 300) + QByteArray(600 * 1024, 'x');
    // The padding alone is 600 * 1024 = 614400 bytes, above the limit of 524288, while 300 x 300
    // pixels already fit. So it is the file size and not the picture size that forces the
    // shrinking.
    writeFile(path("big.jpg"), big);
    const QDate born(1990, 5, 4);
    const auto with = [&](const char *last, const QString &photo) {
        return person(QString::fromUtf8(last), QStringLiteral("Имя"), QVariant(), born, QVariant(), QVariant(),
                      QVariant(), QVariant(), QVariant(), photo);
    };
    read({with("Белова", QStringLiteral("wide.jpg")), with("Громова", tall), with("Даль", QStringLiteral("none.jpg")),
          with("Егоров", QStringLiteral("big.jpg")), with("Жуков", QStringLiteral("small.jpg"))});
    boxes->closeWindow();
    form->ImportButtonClick();
    ASSERT_EQ(texts(), QStringList{QStringLiteral("Выполнено.")});
    // The photo is fetched as hex text because scalar() returns a string, and turned back into
    // bytes here. A person without a photo gives an empty array.
    const auto photo = [this](const char *last) {
        return QByteArray::fromHex(
            scalar(QStringLiteral("select encode(f.photo, 'hex') from people p join xp_personal_file f on f.mid = p.mid "
                                  "where p.lastname = %1")
                       .arg(SqlStringLiteral(QString::fromUtf8(last))))
                .toLatin1());
    };
    // The sides keep their ratio: 1000 x 500 is scaled by 0.4 to 400 x 200, and 500 x 1000 to 200
    // x 400. 120 x 80 is not enlarged.
    const struct
    {
        const char *last;
        QSize size;
    } fitted[] = {{"Белова", {400, 200}}, {"Громова", {200, 400}}, {"Жуков", {120, 80}}};
    for (const auto &c : fitted) {
        QImage stored;
        ASSERT_TRUE(stored.loadFromData(photo(c.last), "JPG")) << c.last;
        EXPECT_EQ(stored.size(), c.size) << c.last;
    }
    EXPECT_EQ(photo("Жуков"), small) << "a picture that fits is stored as the file holds it";
    // A photo file that does not exist is no error: the only box was the closing one, and the
    // photo stays empty.
    EXPECT_TRUE(photo("Даль").isEmpty());
    const QByteArray shrunk = photo("Егоров");
    EXPECT_GT(shrunk.size(), 0);
    EXPECT_LT(shrunk.size(), 524288);
    // Being small is not enough, the result must still decode. Cutting the file off at the limit
    // could pass the size checks alone.
    EXPECT_TRUE(QImage::fromData(shrunk, "JPG").width() > 0);
}

// A photo file that holds no JPEG stops the press: nobody is written.
TEST_F(StaffImport, APhotoThatIsNoJpegRollsThePressBack)
{
    // The name ends in .jpg but the content is plain text, so the refusal has to come from the
    // bytes and not from the extension.
    writeFile(path("note.jpg"), QByteArrayLiteral("не картинка"));
    read({person(QStringLiteral("Белова"), QStringLiteral("Анна"), QVariant(), QDate(1990, 5, 4), QVariant(),
                 QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("note.jpg"))});
    const QString people = count("people");
    boxes->closeWindow();
    EXPECT_ANY_THROW(form->ImportButtonClick());
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].contains(QStringLiteral("не является изображением JPEG"))) << texts()[0].toStdString();
    EXPECT_EQ(count("people"), people);
}

// The sample workbook beside the tests, with its photos beside it.
TEST_F(StaffImport, TheSampleWorkbookImportsWithItsPhotos)
{
    // The path is built from __FILE__, so the source tree must still be in place where the test
    // runs.
    const QString file =
        QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("data/person_import/staff.xlsx"));
    xp::setFileDialogRunner([file](QFileDialog &) { return file; });
    form->FileButtonClick();
    ASSERT_GT(form->Sheets->count(), 0);
    form->Sheets->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), which Qt sends only for a choice made by the
    // user, so the signal that makes the form read the sheet is sent by hand.
    emit form->Sheets->activated(0);
    ASSERT_EQ(form->Teachers->Root()->GetCount(), 2);
    boxes->closeWindow();
    form->ImportButtonClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Выполнено.")});
    // If a photo were missing, length(f.photo) > 0 would be null and concat_ws would drop the
    // field, so the closing 't' proves that both photos were stored.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('|', p.lastname, f.sex, f.perstype, f.\"EducationLevel\", "
                                    "f.documentnumber, length(f.photo) > 0), ',' order by p.lastname) from people p "
                                    "join xp_personal_file f on f.mid = p.mid where p.lastname in ('Петрова', 'Смирнов')")),
              QStringLiteral("Петрова|женский|Гражданский персонал|Высшее|512347|t,"
                             "Смирнов|мужской|Военнослужащие|Высшее|401256|t"));
}

} // namespace staff_import_test
