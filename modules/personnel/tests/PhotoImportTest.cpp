// The photo import of personal files against the real data service: the
// table file and the transliteration, storing one photo, the staff and the
// learner workers per file-name style, the staff list's button with its
// output files, and the certified-teachers list.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "xpCertTeachersFormUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpPhotoImportUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <set>

// Declared by hand, so the signature must stay equal to the definition's; parameter types are part
// of the linked name, and a mismatch only shows at link time.
void registerPersonnelModule(xp::TModuleRegistry &Registry);

namespace {

using xp::testing::ModalDriver;

// The macro has to expand to a string literal without a trailing slash, because it is joined to
// "/photo/" at compile time. Sub is decoded as UTF-8, which the Cyrillic file names need.
QString photoData(const char *Sub)
{
    return QStringLiteral(QOVA_PERSONNEL_TEST_DATA "/photo/") + QString::fromUtf8(Sub);
}

// Staff: three Ivanovs working (two with И. П.), a dismissed one, Chekhov by
// his birth date, Shchukin by his last name; learners: two Petrovs Petr of
// group 9561 (one with a military document number) and Sidorova.
const char *const PhotoFixture =
    "INSERT INTO positions (pid, name) VALUES (9551, 'Преподаватель');"
    "INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES "
    "(9501, 'Иванов', 'Иван', 'Петрович', 'aivanov'), (9502, 'Иванов', 'Илья', 'Павлович', 'bivanov2'), "
    "(9503, 'Иванов', 'Олег', 'Петрович', 'civanov3'), (9506, 'Иванов', 'Игорь', 'Прохорович', 'divanov4'), "
    "(9504, 'Чехов', 'Антон', 'Павлович', 'bchehov'), (9505, 'Щукин', 'Борис', 'Васильевич', 'bschukin'), "
    "(9521, 'Петров', 'Петр', 'Иванович', 'apetrov'), (9522, 'Сидорова', 'Анна', NULL, 'xsidorova'), "
    "(9523, 'Петров', 'Петр', 'Олегович', 'bpetrov');"
    "INSERT INTO xp_personal_file (mid, workstatus, \"Position\", birthday, \"MilDocNumber\") VALUES "
    "(9501, 'Работает', 9551, '1970-01-01', NULL), (9502, 'Работает', 9551, '1971-01-01', NULL), "
    "(9503, 'Работает', 9551, NULL, NULL), (9506, 'Уволен', 9551, NULL, NULL), "
    "(9504, 'Работает', 9551, '1980-01-29', NULL), (9505, 'Работает', 9551, '1970-03-03', NULL), "
    "(9521, NULL, NULL, NULL, '123456'), (9522, NULL, NULL, NULL, NULL), (9523, NULL, NULL, NULL, NULL);"
    "INSERT INTO teachers (mid) VALUES (9501), (9502), (9503), (9506), (9504), (9505);"
    "INSERT INTO students (mid) VALUES (9521), (9522), (9523);"
    "INSERT INTO faculty (idfaculty, faculty) VALUES (9571, 'Факультет связи');"
    "INSERT INTO groupname (gid, name, idfaculty) VALUES (9561, 'СВ-11', 9571), (9562, 'СВ-12', 9571);"
    "INSERT INTO groupuser (mid, gid, cid) VALUES (9521, 9561, -1), (9523, 9562, -1), (9522, 9561, -1);";

// The filter brings its own "where" and line end, so it can be handed over as a complete clause.
// It keeps everyone whose formatted name sorts after a single space, which includes every named
// person of the fixture.
const QString AdminFilter = QStringLiteral("where xp_format_fio(p.LastName, p.FirstName, p.Patronymic, 0) > ' '\r\n");

// Base of the tests here that run on the fixture rows. The helpers read the results back through
// SQL instead of asking the import code, so a test compares what was reported in the lists with
// what really reached the table.
class PhotoImport : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base goes first because db() is used right after it. A failed insert is fatal here,
        // and googletest then skips the test body instead of running it on half the rows.
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(PhotoFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The stored photo of a person as a picture; null without one.
    QImage photo(qint32 Mid, QByteArray *Bytes = nullptr)
    {
        // The bytes travel as hex text because scalar() returns a string. A person without a photo
        // gives empty text, hence empty bytes and a null image.
        const QByteArray b = QByteArray::fromHex(
            scalar(QStringLiteral("SELECT encode(photo, 'hex') FROM xp_personal_file WHERE mid = %1").arg(Mid)).toLatin1());
        if (Bytes)
            *Bytes = b;
        // The format is fixed, so a photo stored in another format would come back as a null image
        // and fail the test.
        return QImage::fromData(b, "JPEG");
    }
    QString fio(qint32 Mid)
    {
        return scalar(QStringLiteral("SELECT xp_f_get_mid_fio(%1, 0)").arg(Mid));
    }
    // The label of a staff member both in the choice dialog and in the result lines of styles 0
    // and 1. Style 2 words its lines differently, with " ,должность" and the login, so those are
    // spelled out where they are expected.
    QString staffText(qint32 Mid) { return fio(Mid) + QStringLiteral(", должность - Преподаватель"); }
    QString stored()
    {
        // The fixed order makes the text comparable, for example "9504,9505". With no photo at all
        // the aggregate is NULL, which the tests compare with an empty string.
        return scalar(QStringLiteral("SELECT string_agg(mid::text, ',' ORDER BY mid) FROM xp_personal_file "
                                     "WHERE photo IS NOT NULL"));
    }
    // Makes comparisons independent of the order in which a folder is listed. Repeated lines
    // collapse too, so where the number of lines matters the list itself has to be compared.
    static std::set<QString> asSet(const QStringList &L) { return std::set<QString>(L.begin(), L.end()); }
};

TEST_F(PhotoImport, TheTableFileSkipsItsHeaderAndShortLinesAndReadsTheDates)
{
    std::vector<TPhotoConfigEntry> records;
    EXPECT_EQ(ReadPhotoConfig(photoData("style2/photo_config.txt"), records), 3);
    ASSERT_EQ(records.size(), 3u);
    QStringList read;
    // Each record is flattened to login|file|date, so one comparison covers all fields and a
    // failure prints them readably. The login keeps its first character here; dropping it is left
    // to the transliteration.
    for (const TPhotoConfigEntry &r : records)
        read << r.Login + u'|' + r.FileName + u'|' + r.BirthDate.toString(Qt::ISODate);
    // A month that is no number, and a day 0, give 1901-01-01; only the text
    // after the last "/" names the file.
    EXPECT_EQ(read, (QStringList{QStringLiteral("aChehov|chehov.jpg|1980-01-29"),
                                 QStringLiteral("aSchukin|schukin.jpg|1901-01-01"),
                                 QStringLiteral("aKhan|khan.jpeg|1901-01-01")}));

    // A header and 5003 good rows go in and 5000 come out: reading stops at the limit without an
    // error. Rows count from 0, so the last one kept names f4999.jpg.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile many(dir.filePath(QStringLiteral("photo_config.txt")));
    ASSERT_TRUE(many.open(QIODevice::WriteOnly));
    many.write("header\n");
    for (int i = 0; i < 5003; ++i)
        many.write(QStringLiteral("a%1\t1\t2\t1990\t\t\tf%1.jpg\r\n").arg(i).toUtf8());
    // Closing flushes the buffered rows; without it the reader, which opens the file by name,
    // could miss the end.
    many.close();
    // Emptied so that back() and the count speak of this file alone.
    records.clear();
    EXPECT_EQ(ReadPhotoConfig(many.fileName(), records), 5000);
    EXPECT_EQ(records.back().FileName, QStringLiteral("f4999.jpg"));

    records.clear();
    // A numeric month outside the calendar raises an exception, unlike the unreadable parts above,
    // which fall back to 1901-01-01.
    EXPECT_THROW(ReadPhotoConfig(photoData("month13/photo_config.txt"), records), std::exception);
}

TEST_F(PhotoImport, TransliterationDropsTheFirstCharacterAndTakesTheLongestEntry)
{
    // "aSchukin" loses its "a", then "sch" is taken as one entry and gives Щ. "kh" has no entry of
    // its own, so "aKhan" gives К and Х. "ts" gives Ц while a lone "y" gives Ы, so "zTsoy" is ЦОЫ.
    // Characters without an entry vanish: "ce1w" leaves only Е, and the single character of "q"
    // leaves nothing.
    for (const auto &[login, name] : {std::pair{"aChehov", "ЧЕХОВ"}, std::pair{"aSchukin", "ЩУКИН"}, std::pair{"aKhan", "КХАН"},
                                      std::pair{"xivanov", "ИВАНОВ"}, std::pair{"bYulya", "ЮЛЯ"}, std::pair{"ce1w", "Е"},
                                      std::pair{"zTsoy", "ЦОЫ"}, std::pair{"q", ""}})
        EXPECT_EQ(TranslitToCyrillic(QString::fromUtf8(login)), QString::fromUtf8(name)) << login;
}

TEST_F(PhotoImport, AStoredPhotoIsTurnedByItsOrientationAndShrunkToFourHundredPixels)
{
    // One picture with the size it must have once stored and two sample points, one in each
    // coloured half, which tell a turn from a mirrored or untouched picture.
    struct Case
    {
        const char *File;
        int Width, Height;
        // Where the red left half of the original went.
        QPoint Red, Blue;
    };
    const qint32 mid = 9501;
    // With orientation 6 the 60x40 picture becomes 40x60 and its red left half moves to the top,
    // so red is sampled at (20, 5); with 8 it moves to the bottom, with 3 to the right. tall.jpg
    // keeps its 300x900, which shows that the limit of 400 applies to the width and not to the
    // height.
    for (const Case &c : {Case{"orient1.jpg", 60, 40, {5, 20}, {55, 20}}, Case{"orient3.jpg", 60, 40, {55, 20}, {5, 20}},
                          Case{"orient6.jpg", 40, 60, {20, 5}, {20, 55}}, Case{"orient8.jpg", 40, 60, {20, 55}, {20, 5}},
                          Case{"picture.png", 60, 40, {5, 20}, {55, 20}}, Case{"tall.jpg", 300, 900, {20, 450}, {280, 450}}}) {
        SCOPED_TRACE(c.File);
        // The same person is used in every round, so each save also has to replace the photo of
        // the round before.
        SavePersonPhoto(mid, photoData("orient/") + QString::fromUtf8(c.File));
        QByteArray bytes;
        const QImage img = photo(mid, &bytes);
        ASSERT_FALSE(img.isNull());
        // FF D8 opens a JPEG stream. The PNG case passes through here as well, so pictures are
        // converted on storing and not copied as they are.
        EXPECT_TRUE(bytes.startsWith("\xFF\xD8"));
        EXPECT_EQ(img.size(), QSize(c.Width, c.Height));
        // JPEG does not keep exact colours, so the samples are checked against thresholds, well
        // away from the border between the halves.
        EXPECT_GT(qRed(img.pixel(c.Red)), 200);
        EXPECT_LT(qBlue(img.pixel(c.Red)), 60);
        EXPECT_GT(qBlue(img.pixel(c.Blue)), 200);
    }
    SavePersonPhoto(mid, photoData("orient/wide.jpg"));
    const QImage wide = photo(mid);
    EXPECT_EQ(wide.width(), 400);
    // The height follows the width in proportion; one pixel either way allows for rounding.
    EXPECT_NEAR(wide.height(), 267, 1);

    // No person or no file: nothing stored.
    SavePersonPhoto(0, photoData("orient/tall.jpg"));
    // This person exists and only the file is missing, whereas the call before has a file but no
    // person. Both return without an exception, and the list below still shows 9501 alone.
    SavePersonPhoto(9502, photoData("orient/missing.jpg"));
    EXPECT_EQ(stored(), QStringLiteral("9501"));
}

TEST_F(PhotoImport, StaffByFullNameAskWhenTwoMatchAndListWhatIsLeft)
{
    QStringList files, errors, ok;
    // The listing goes down into subfolders and does not sort out text files; the import itself
    // passes over those.
    ListPhotoFiles(photoData("style0"), files);
    EXPECT_EQ(asSet(files), (std::set<QString>{photoData("style0/Иванов И П.jpg"), photoData("style0/more/Петров_пётр.jpg"),
                                               photoData("style0/notes.txt")}));
    EXPECT_EQ(PhotoFileNameStyle(photoData("style0")), 0);
    QStringList offered;
    QString title, prompt;
    // The driver has to be set up before the import starts, because the import blocks in the modal
    // choice until a prepared step answers it. Progress windows are let through so that they do
    // not use up that step.
    ModalDriver driver;
    driver.passBusyWindows();
    driver.then([&](QWidget *w) {
        title = w->windowTitle();
        if (auto *label = w->findChild<QLabel *>(QStringLiteral("PromptLabel")))
            prompt = label->text();
        auto *combo = w->findChild<QComboBox *>(QStringLiteral("ComboBox"));
        ASSERT_TRUE(combo);
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        // The entry is found by its text, as the order of the offered people is not part of what
        // is tested.
        combo->setCurrentIndex(int(offered.indexOf(staffText(9502))));
        xp::testing::clickButton(w, QStringLiteral("OK"));
    });
    // "Иванов И П" fits Иван Петрович (9501) and Илья Павлович (9502), while Олег (9503) fails on
    // the first initial. Two matches are left, so the user is asked. The empty string is the extra
    // join, which only the certified list supplies.
    ImportStaffPhotos(nullptr, 0, files, errors, ok, QString(), QStringLiteral("Работает"), AdminFilter);
    EXPECT_EQ(title, QStringLiteral("Сопоставление файла, выберите сотрудника"));
    EXPECT_EQ(prompt, photoData("style0/Иванов И П.jpg"));
    // The dismissed Иванов И. П. is left out by the status.
    EXPECT_EQ(asSet(offered), (std::set<QString>{staffText(9501), staffText(9502)}));
    // A success line is the file, a tab, "=", a tab and the label of the person; the tests for the
    // other styles rely on the same layout.
    EXPECT_EQ(ok, QStringList{photoData("style0/Иванов И П.jpg") + QStringLiteral("\t=\t") + staffText(9502)});
    // The parts as the name splitter gives them.
    EXPECT_EQ(errors, QStringList{photoData("style0/more/Петров_пётр.jpg") + QStringLiteral("\tпётр\tПетров\t\tне найдено ФИО")});
    EXPECT_EQ(stored(), QStringLiteral("9502"));
}

TEST_F(PhotoImport, StaffChoiceCancelledIsNotFoundAndAllStatusesOfferTheDismissed)
{
    // The text file is skipped; the picture is the second of two files.
    QStringList files{photoData("style0/notes.txt"), photoData("style0/Иванов И П.jpg")}, errors, ok;
    QStringList offered;
    QString progress;
    ModalDriver driver;
    driver.passBusyWindows();
    driver.then([&](QWidget *w) {
        auto *combo = w->findChild<QComboBox *>(QStringLiteral("ComboBox"));
        ASSERT_TRUE(combo);
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        // The progress window is not handed to this step, so it is searched among the top-level
        // widgets while the choice is open. Its state is copied into text at once, since the
        // window may be gone when the import returns.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<TxpFindIndicatorForm *>(top))
                progress = QStringLiteral("%1|%2|%3|%4|%5")
                               .arg(p->Title(), p->Detail())
                               .arg(p->GetMax())
                               .arg(p->GetPosition())
                               .arg(p->isVisible());
        // Closing the dialog without pressing its button stands for a cancelled choice.
        w->close();
    });
    // With "Все" the work status no longer narrows the search, so the dismissed Игорь Прохорович
    // (9506) joins the two from the test above.
    ImportStaffPhotos(nullptr, 0, files, errors, ok, QString(), QStringLiteral("Все"), AdminFilter);
    // Hidden while the choice is asked, at (1 + 1) * 12 div 2.
    EXPECT_EQ(progress, QStringLiteral("Загрузка фотографий...|") + files[1] + QStringLiteral("|12|12|0"));
    EXPECT_EQ(offered.size(), 3);
    EXPECT_TRUE(offered.contains(staffText(9506)));
    EXPECT_TRUE(ok.isEmpty());
    // A cancelled choice ends in the same message as a name without a match. The last part appears
    // with the "%" it was searched with. notes.txt leaves no line in either list.
    EXPECT_EQ(errors, QStringList{photoData("style0/Иванов И П.jpg") + QStringLiteral("\tИванов\tИ\tП%\tне найдено ФИО")});
    EXPECT_EQ(stored(), QString());
}

TEST_F(PhotoImport, StaffByLoginOrByTheTableFile)
{
    // One folder with the complete lists and the stored people expected from it; an empty Stored
    // means that no photo may be written.
    struct Case
    {
        const char *Folder;
        QStringList Ok, Errors;
        const char *Stored;
    };
    const QString t = QStringLiteral("\t");
    // In style 1 the login is compared without its first character: "ivanov" fits aivanov but not
    // bivanov2, so nobody has to be asked, and ivanov.jpg fails for want of the prefix. In style 2
    // Чехов is found although the table says aChehov and the database bchehov. khan.jpeg has a
    // table row but no person, nobody.jpg has no row, and the two errors differ accordingly.
    for (const Case &c : std::vector<Case>{
             {"style1",
              {photoData("style1/32_LOGO_ivanov.png") + QStringLiteral("\t=\t") + staffText(9501)},
              {photoData("style1/ivanov.jpg") + QStringLiteral("\t\t\t\tне найдено ФИО")},
              "9501"},
             {"style2",
              {photoData("style2/chehov.jpg") + QStringLiteral("\t=\t") + fio(9504) +
                   QStringLiteral(" ,должность - Преподаватель Логин- aChehov"),
               photoData("style2/schukin.JPG") + QStringLiteral("\t=\t") + fio(9505) +
                   QStringLiteral(" ,должность - Преподаватель Логин- aSchukin")},
              {photoData("style2/khan.jpeg") + t + QStringLiteral("01.01.1901") + t + QStringLiteral("aKhan") + t +
                   QStringLiteral("КХАН"),
               photoData("style2/nobody.jpg") + QStringLiteral("\t\tне найден логин")},
              "9504,9505"},
             // Style 3 is the learners' only, 4 is none: nothing at all.
             {"style3", {}, {}, ""},
             {"style4", {}, {}, ""},
         }) {
        SCOPED_TRACE(c.Folder);
        // All folders run against one database, so the photos of the previous round are wiped
        // first; otherwise stored() would add them up.
        ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE xp_personal_file SET photo = NULL")).isEmpty());
        QStringList files, errors, ok;
        ListPhotoFiles(photoData(c.Folder), files);
        ModalDriver none;
        none.passBusyWindows();
        ImportStaffPhotos(nullptr, PhotoFileNameStyle(photoData(c.Folder)), files, errors, ok, QString(),
                          QStringLiteral("Работает"), AdminFilter);
        // No step is prepared for a dialog, and only progress windows may have appeared: these
        // styles settle every file without asking.
        for (const auto &seen : none.seen())
            EXPECT_EQ(seen.className, QStringLiteral("TxpFindIndicatorForm"));
        EXPECT_EQ(asSet(ok), asSet(c.Ok));
        EXPECT_EQ(asSet(errors), asSet(c.Errors));
        EXPECT_EQ(stored(), QString::fromUtf8(c.Stored));
    }
}

TEST_F(PhotoImport, AStoringErrorIsListedAndTheRunGoesOn)
{
    // The trigger refuses the update for 9504 alone, so the failure comes from the database at the
    // moment of storing, after the person has been matched.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "CREATE FUNCTION photo_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                 "$$ BEGIN IF NEW.mid = 9504 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$;"
                                 "CREATE TRIGGER photo_refuse BEFORE UPDATE ON xp_personal_file FOR EACH ROW "
                                 "EXECUTE FUNCTION photo_refuse();"))
                    .isEmpty());
    // The refused file stands first on purpose: only then does the stored photo of 9505 prove that
    // the run went on after the error.
    QStringList files{photoData("style2/chehov.jpg"), photoData("style2/schukin.JPG")}, errors, ok;
    ImportStaffPhotos(nullptr, 2, files, errors, ok, QString(), QStringLiteral("Работает"), AdminFilter);
    // For staff the error line is the very text a success would have, told apart only by the list
    // it is in. The database message is not part of it, unlike in the learners' import.
    EXPECT_EQ(errors, QStringList{photoData("style2/chehov.jpg") + QStringLiteral("\t=\t") + fio(9504) +
                                  QStringLiteral(" ,должность - Преподаватель Логин- aChehov")});
    EXPECT_EQ(ok.size(), 1);
    EXPECT_EQ(stored(), QStringLiteral("9505"));
}

TEST_F(PhotoImport, LearnersByNormalisedNameLoginOrDocumentNumber)
{
    // The file name differs from the database in its underscore, its small letter and its "ё", so
    // a match depends on normalising both sides to "петров петр".
    const QString petrov = photoData("style0/more/Петров_пётр.jpg");
    // Two learners Петров Петр tie at the greatest weight: no candidate.
    {
        QStringList files{petrov}, errors, ok;
        // A tie is not put to the user as it is for staff; the file is listed as not found with
        // all name parts empty.
        ImportLearnerPhotos(nullptr, 0, files, errors, ok, 0, 0, 0);
        EXPECT_TRUE(ok.isEmpty());
        EXPECT_EQ(errors, QStringList{petrov + QStringLiteral("\t\t\t\tне найдено ФИО")});
    }
    // One left: matched at weight 80 (last and first name).
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE people SET firstname = 'Павел' WHERE mid = 9523")).isEmpty());
    {
        QStringList files{petrov}, errors, ok;
        // Renaming 9523 to Павел leaves 9521 as the only Петров Петр. He is found although the
        // call names group 9562 and he belongs to 9561, so in this style the group does not narrow
        // the candidates.
        ImportLearnerPhotos(nullptr, 0, files, errors, ok, 0, 0, 9562);
        EXPECT_EQ(ok, QStringList{petrov + QStringLiteral("\t=\t") + fio(9521) + QStringLiteral(", группа СВ-11")});
        EXPECT_TRUE(errors.isEmpty());
    }
    // Style 3: the document number; a name that is no number gives nothing.
    {
        QStringList files, errors, ok;
        ListPhotoFiles(photoData("style3"), files);
        // 123456 is the document number of 9521, who is in the given faculty and group. The error
        // list stays empty, so a file whose name is no number is passed over without a line.
        ImportLearnerPhotos(nullptr, 3, files, errors, ok, 9571, 0, 9561);
        EXPECT_EQ(ok, QStringList{photoData("style3/123456.jpg") + QStringLiteral("\t=\t") + fio(9521) +
                                  QStringLiteral(", группа СВ-11")});
        EXPECT_TRUE(errors.isEmpty());
    }
    // Style 1 within another group: not found.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE people SET login = 'zivanov' WHERE mid = 9522")).isEmpty());
    {
        // 9522 now has the login zivanov, which is "ivanov" without its first letter, but she is
        // in group 9561 and the search runs in 9562. The staff member aivanov has the same
        // remainder and is not taken, as he is no learner. The error shows the searched login in
        // capitals.
        QStringList files{photoData("style1/32_LOGO_ivanov.png")}, errors, ok;
        ImportLearnerPhotos(nullptr, 1, files, errors, ok, 0, 0, 9562);
        EXPECT_TRUE(ok.isEmpty());
        EXPECT_EQ(errors, QStringList{photoData("style1/32_LOGO_ivanov.png") + QStringLiteral("\tIVANOV\t\t\tне найдено ФИО")});
        // Only the error list needs emptying, since nothing was added to the other one. The same
        // file list is used again, now with the right group.
        errors.clear();
        ImportLearnerPhotos(nullptr, 1, files, errors, ok, 9571, 0, 9561);
        EXPECT_EQ(ok, QStringList{photoData("style1/32_LOGO_ivanov.png") + QStringLiteral("\t=\t") + fio(9522) +
                                  QStringLiteral(", группа СВ-11")});
    }
    // Nothing but the successful matches of the blocks above was written, 9521 by name and again
    // by document number.
    EXPECT_EQ(stored(), QStringLiteral("9521,9522"));
}

TEST_F(PhotoImport, ALearnersStoringErrorCarriesTheMessage)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "CREATE FUNCTION photo_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                 "$$ BEGIN RAISE EXCEPTION 'фото не принято'; END $$;"
                                 "CREATE TRIGGER photo_refuse BEFORE UPDATE ON xp_personal_file FOR EACH ROW "
                                 "EXECUTE FUNCTION photo_refuse();"))
                    .isEmpty());
    QStringList files{photoData("style3/123456.jpg")}, errors, ok;
    ImportLearnerPhotos(nullptr, 3, files, errors, ok, 0, 0, 0);
    ASSERT_EQ(errors.size(), 1);
    // Ends with the tab that separates the label from the database message. The message is only
    // searched for its core, because the database layer may wrap further text around it.
    const QString head = photoData("style3/123456.jpg") + QStringLiteral("\t=\t") + fio(9521) + QStringLiteral(", группа СВ-11\t");
    EXPECT_TRUE(errors[0].startsWith(head)) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("фото не принято"))) << errors[0].toStdString();
    EXPECT_TRUE(ok.isEmpty());
}

// The staff list's button and the certified-teachers list, made through the
// registry as the main window and other forms make them.
class PhotoImportForms : public PhotoImport
{
protected:
    // The access service is in place before any test creates a form, and it stays until the form
    // is gone.
    void SetUp() override
    {
        PhotoImport::SetUp();
        registerPersonnelModule(m_modules);
        SetAccessService(&m_access);
    }
    // The order matters. The dialog runner may refer to locals of the finished test, so it goes
    // first. The form is destroyed while the access service still exists. Objects left to
    // deleteLater are then removed by hand, as no event loop runs here, and only after that does
    // the base clean up.
    void TearDown() override
    {
        xp::setFileDialogRunner(nullptr);
        m_form.reset();
        SetAccessService(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PhotoImport::TearDown();
    }
    // Creates the form through the registry, shows it and loads it as the program would. The
    // fixture keeps ownership; the returned pointer is valid until the next open() or TearDown. A
    // wrong form type is reported with EXPECT and a null return, because googletest's fatal
    // assertions cannot be used in a function that returns a value.
    template <class T> T *open(const char *Name)
    {
        xp::TFormRequest request;
        request.Name = QString::fromLatin1(Name);
        m_form.reset(m_modules.CreateForm(request));
        auto *f = qobject_cast<T *>(m_form.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        // Loading the list would otherwise bring up its own progress window. This has to be set
        // before Refresh.
        f->DataSource()->ShowIndicator = false;
        f->show();
        QCoreApplication::processEvents();
        m_modules.FindForm(request.Name)->Refresh(f);
        return f;
    }
    static QString output(const char *Name)
    {
        // "QOVA" is appended without a separator, so the folder path is expected to end with one.
        // Backslashes are turned round to match the form in which the message box shows the path.
        QString folder = GetSpecialFolderPath(7) + QStringLiteral("QOVA");
        folder.replace(u'\\', u'/');
        return folder + u'/' + QString::fromLatin1(Name);
    }
    static QStringList lines(const QString &File)
    {
        QFile f(File);
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<none>")};
        QStringList out = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }
    // The first column of every loaded row, in table order, as a fingerprint of the list.
    static QStringList rows(TxpAllTeachersForm *f)
    {
        QStringList out;
        xp::MemTable *t = f->DataSource()->MemTable();
        for (int r = 0; r < t->recordCount(); ++r)
            out << t->value(r, 0).toString();
        return out;
    }

    // Members are destroyed in reverse order, so the form goes before the access object and the
    // registry that made it, even if TearDown did not get to it.
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<QWidget> m_form;
};

TEST_F(PhotoImportForms, TheStaffListsButtonStoresTheFolderAndWritesBothListsIntoDocuments)
{
    TxpAllTeachersForm *f = open<TxpAllTeachersForm>("TxpAllTeachersForm");
    ASSERT_TRUE(f);
    QString asked;
    // An empty result stands for a cancelled folder dialog. The click must then return before it
    // writes a file or stores a photo.
    xp::setFileDialogRunner([&](QFileDialog &d) {
        asked = d.windowTitle();
        return QString();
    });
    f->PhotoImportClick();
    EXPECT_EQ(asked, QStringLiteral("Выберите каталог с фотографиями"));
    EXPECT_FALSE(QFileInfo::exists(output("teacher_photo_ok.txt")));
    EXPECT_EQ(stored(), QString());

    xp::setFileDialogRunner([](QFileDialog &) { return photoData("style1"); });
    ModalDriver driver;
    driver.passBusyWindows();
    // Answers the message about the error list. Its button caption is not the same as that of the
    // choice dialog.
    driver.press(QStringLiteral("Ок"));
    f->PhotoImportClick();
    QStringList boxes;
    // Progress windows are left out, and the comparison below then demands exactly one message:
    // the error list is announced, the list of successes is written silently.
    for (const auto &seen : driver.seen())
        if (seen.className != QLatin1String("TxpFindIndicatorForm"))
            boxes << seen.text;
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Список необработанных фотографий сохранён в \r\n") +
                                 output("teacher_photo_error.txt")});
    EXPECT_EQ(lines(output("teacher_photo_ok.txt")),
              QStringList{photoData("style1/32_LOGO_ivanov.png") + QStringLiteral("\t=\t") + staffText(9501)});
    EXPECT_EQ(lines(output("teacher_photo_error.txt")),
              QStringList{photoData("style1/ivanov.jpg") + QStringLiteral("\t\t\t\tне найдено ФИО")});
    EXPECT_EQ(stored(), QStringLiteral("9501"));
}

TEST_F(PhotoImportForms, NoErrorListMeansNoErrorFileAndNoWarning)
{
    TxpAllTeachersForm *f = open<TxpAllTeachersForm>("TxpAllTeachersForm");
    ASSERT_TRUE(f);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The copy has its prefix and login in the opposite case, so the match must ignore case in
    // both. photo.ini goes along because the naming style is asked of the folder and not chosen by
    // the user.
    ASSERT_TRUE(QFile::copy(photoData("style1/32_LOGO_ivanov.png"), dir.filePath(QStringLiteral("32_logo_IVANOV.png"))));
    ASSERT_TRUE(QFile::copy(photoData("style1/photo.ini"), dir.filePath(QStringLiteral("photo.ini"))));
    xp::setFileDialogRunner([&](QFileDialog &) { return dir.path(); });
    ModalDriver driver;
    driver.passBusyWindows();
    f->PhotoImportClick();
    for (const auto &seen : driver.seen())
        EXPECT_EQ(seen.className, QStringLiteral("TxpFindIndicatorForm"));
    EXPECT_EQ(lines(output("teacher_photo_ok.txt")).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(output("teacher_photo_error.txt")));
}

TEST_F(PhotoImportForms, ABadTableFileDateEndsTheRunWithoutOutputFiles)
{
    TxpAllTeachersForm *f = open<TxpAllTeachersForm>("TxpAllTeachersForm");
    ASSERT_TRUE(f);
    // The exception from the table file passes through the click. Neither list exists afterwards,
    // so output is written only once the import has come to its end.
    xp::setFileDialogRunner([](QFileDialog &) { return photoData("month13"); });
    EXPECT_THROW(f->PhotoImportClick(), std::exception);
    EXPECT_FALSE(QFileInfo::exists(output("teacher_photo_ok.txt")));
    EXPECT_FALSE(QFileInfo::exists(output("teacher_photo_error.txt")));
}

TEST_F(PhotoImportForms, TheCertifiedListNarrowsTheImportsCandidatesButNotItsRows)
{
    // The rows set the two Ivanovs apart. 9501 is in the active group of level 4 and has a
    // certification of 2019, outside both years; 9502 is in the inactive group and has one inside
    // 2092/2093. The expected candidates are therefore 9501 at first, both for any year, and 9502
    // alone for 2092/2093. The far years also come first in a list sorted from the newest.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO school_year (xp_key, name, main, begdate, enddate) VALUES "
                                 "(9581, '2091/2092', NULL, '2091-09-01', '2092-08-31'), "
                                 "(9582, '2092/2093', NULL, '2092-09-01', '2093-08-31');"
                                 "INSERT INTO groupname (gid, name, ideducationlevel, active) VALUES "
                                 "(9563, 'АД-1', 4, true), (9564, 'АД-0', 4, false);"
                                 "INSERT INTO groupuser (mid, gid, cid) VALUES (9501, 9563, -1), (9502, 9564, -1);"
                                 "INSERT INTO xp_teacher_certification (mid, date) VALUES (9502, '2092-10-10'), "
                                 "(9501, '2019-05-05');"))
                    .isEmpty());
    TxpCertTeachersForm *f = open<TxpCertTeachersForm>("TxpCertTeachersForm");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Аттестуемые преподаватели"));
    // The work status is hidden on this form, but its current text is still passed to the import
    // below.
    EXPECT_FALSE(f->cxWorkStatus->isVisible());
    EXPECT_EQ(f->cxCertStatus->currentText(), QStringLiteral("Аттестуемые"));
    ASSERT_GE(f->cbYear->count(), 3);
    EXPECT_EQ(f->cbYear->currentIndex(), 0);
    EXPECT_EQ(f->cbYear->itemText(0), QStringLiteral("любом"));
    EXPECT_EQ(f->cbYear->itemData(0).toLongLong(), 0);
    EXPECT_EQ(f->cbYear->itemText(1), QStringLiteral("2092/2093"));
    EXPECT_EQ(f->cbYear->itemText(2), QStringLiteral("2091/2092"));
    EXPECT_FALSE(f->AddButton->isEnabled());
    EXPECT_FALSE(f->DeleteButton->isEnabled());
    EXPECT_FALSE(f->CloneButton->isEnabled());
    // The year has no meaning for those being certified now, so its controls stay hidden until the
    // other status is chosen.
    for (QWidget *w : {static_cast<QWidget *>(f->cxLabel_IN), static_cast<QWidget *>(f->cbYear),
                       static_cast<QWidget *>(f->cxLabel_StudyYear)})
        EXPECT_FALSE(w->isVisible());
    // Kept to compare with the rows after all filter changes at the end.
    const QStringList listed = rows(f);

    // The candidates of "Иванов И П.jpg" under each choice.
    // The candidates of "Иванов И П.jpg" under each choice: one is stored at
    // once, two are offered (and the choice cancelled).
    const auto candidates = [&](bool Offered) {
        QStringList found;
        QStringList files{photoData("style0/Иванов И П.jpg")}, errors, ok;
        ModalDriver driver;
        driver.passBusyWindows();
        // The step is prepared only where two matches are expected; with a single match no choice
        // opens.
        if (Offered)
            driver.then([&](QWidget *w) {
                if (auto *combo = w->findChild<QComboBox *>(QStringLiteral("ComboBox")))
                    for (int i = 0; i < combo->count(); ++i)
                        found << combo->itemText(i);
                w->close();
            });
        ImportStaffPhotos(f, 0, files, errors, ok, f->PhotoJoin(), f->cxWorkStatus->currentText(), f->PhotoFilter());
        // Field 2 of "file, =, label" is the label, the same text the choice offers, so both ways
        // of finding candidates end in comparable sets.
        for (const QString &line : ok)
            found << line.section(u'\t', 2);
        return std::set<QString>(found.begin(), found.end());
    };
    EXPECT_TRUE(f->PhotoJoin().contains(QStringLiteral("gn.ideducationlevel = 4")));
    EXPECT_EQ(candidates(false), std::set<QString>{staffText(9501)});

    f->cxCertStatus->setCurrentIndex(1);
    EXPECT_TRUE(f->cbYear->isVisible());
    EXPECT_TRUE(f->cxLabel_IN->isVisible());
    EXPECT_TRUE(f->cxLabel_StudyYear->isVisible());
    // The new choice is applied with the button, and pending events are processed, before the join
    // is read.
    f->NextButton->click();
    QCoreApplication::processEvents();
    // With any year the join has no date condition, so the certification of 2019 counts as well.
    EXPECT_EQ(f->PhotoJoin(), QStringLiteral(" inner join xp_teacher_certification tc ON tc.mid=p.mid\r\n"));
    EXPECT_EQ(candidates(true), (std::set<QString>{staffText(9501), staffText(9502)}));

    f->cbYear->setCurrentIndex(1);
    f->NextButton->click();
    QCoreApplication::processEvents();
    // Entry 1 is 2092/2093 with key 9582. The date range of that year leaves out 9501.
    EXPECT_TRUE(f->PhotoJoin().contains(QStringLiteral("sy.xp_key=9582  AND sy.main is null  AND tc.date BETWEEN")));
    EXPECT_EQ(candidates(false), std::set<QString>{staffText(9502)});
    // The join only reaches the photo import; the visible list shows the same rows under every
    // choice.
    EXPECT_EQ(rows(f), listed);
}

// Adds nothing to the base; it gives the test on the demo data a suite name of its own.
class PhotoImportDemo : public xp::testing::DemoModuleTest
{
};

TEST_F(PhotoImportDemo, TheDemoAdjunctIsBeingCertifiedAndTheDemoCertificationsAreOfTheCurrentYear)
{
    xp::TModuleRegistry modules;
    registerPersonnelModule(modules);
    xp::testing::FakeAccess access{QStringLiteral("Полный")};
    // The service is a local object, so it has to be withdrawn before the test returns.
    SetAccessService(&access);
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpCertTeachersForm");
    std::unique_ptr<QWidget> w(modules.CreateForm(request));
    auto *f = qobject_cast<TxpCertTeachersForm *>(w.get());
    ASSERT_TRUE(f);
    f->DataSource()->ShowIndicator = false;
    f->show();
    QCoreApplication::processEvents();
    modules.FindForm(request.Name)->Refresh(f);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList files;
    // Only the file names matter, as the people are found by last name; both files are copies of
    // one picture.
    for (const char *name : {"Фёдоров.jpg", "Лебедев.jpg"}) {
        files << dir.filePath(QString::fromUtf8(name));
        ASSERT_TRUE(QFile::copy(photoData("orient/orient1.jpg"), files.last()));
    }
    const auto run = [&](QStringList &Ok, QStringList &Errors) {
        ModalDriver driver;
        driver.passBusyWindows();
        ImportStaffPhotos(f, 0, files, Errors, Ok, f->PhotoJoin(), f->cxWorkStatus->currentText(), f->PhotoFilter());
    };
    // The demo people are looked up by login, so the test does not depend on their numeric keys.
    const QString fedorov = scalar(QStringLiteral("SELECT xp_f_get_mid_fio(mid, 0) FROM people WHERE login = 'fedorov'"));
    const QString lebedev = scalar(QStringLiteral("SELECT xp_f_get_mid_fio(mid, 0) FROM people WHERE login = 'lebedev'"));
    {
        QStringList ok, errors;
        run(ok, errors);
        ASSERT_EQ(ok.size(), 1);
        EXPECT_TRUE(ok[0].startsWith(files[0] + QStringLiteral("\t=\t") + fedorov)) << ok[0].toStdString();
        EXPECT_EQ(errors, QStringList{files[1] + QStringLiteral("\tЛебедев\t\t\tне найдено ФИО")});
    }
    f->cxCertStatus->setCurrentIndex(1);
    // The year is taken from the database's current date, so the demo certifications must fall
    // into whichever school year is running. Without such a year the text is empty, the number
    // becomes 0 and the next line stops the test.
    const qint64 current = scalar(QStringLiteral("SELECT xp_key FROM school_year WHERE main IS NULL AND "
                                                 "current_date BETWEEN begdate AND enddate"))
                               .toLongLong();
    ASSERT_GT(current, 0);
    // The entry is selected by its key, since its position depends on the years present in the
    // demo data.
    f->cbYear->setCurrentIndex(f->cbYear->findData(QVariant(current)));
    f->NextButton->click();
    QCoreApplication::processEvents();
    {
        // The same two files now change places: the one certified this year is stored, and the
        // adjunct is listed as not found.
        QStringList ok, errors;
        run(ok, errors);
        ASSERT_EQ(ok.size(), 1);
        EXPECT_TRUE(ok[0].startsWith(files[1] + QStringLiteral("\t=\t") + lebedev)) << ok[0].toStdString();
        EXPECT_EQ(errors, QStringList{files[0] + QStringLiteral("\tФёдоров\t\t\tне найдено ФИО")});
    }
    // The same order as in the fixture's TearDown: the form first, then the service it may still
    // use, then the deletions Qt has put off.
    w.reset();
    SetAccessService(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
