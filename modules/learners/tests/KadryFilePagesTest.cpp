// The learner file's scanned pages, card reading, languages, a new file made
// from an earlier person, the order of the save's steps and the admission
// tab's field handlers, against the real data service and its file store.
#include "KadryFileFixture.h"
#include "ColourChoice.h"

#include "../app/core/tests/FakePcsc.h"

#include "AdvGlowButton.h"
#include "FixtureLogin.h"
#include "TestDataService.h"
#include "TabChangeWays.h"
#include <QScopeGuard>
#include "TypeText.h"
#include "PickerChoice.h"
#include "LookupChoice.h"
#include "PEC.h"
#include "TestModuleShell.h"
#include "xpMemParamManagerUnit.h"
#include "qdmButtonEdit.h"
#include "StringList.h"
#include "Streams.h"
#include "cxCheckComboBox.h"
#include "cxDBControls.h"
#include "cxDBImage.h"
#include "cxeditors.h"
#include "localsettings.h"
#include "pcsc_connector.h"
#include "personnel/actionframeunit.h"
#include "personnel/educationframeunit.h"
#include "personnel/trajectoryframeunit.h"
#include "personnel/xpLanguageEditFormUnit.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpKadryScanViewer.h"
#include "xpLookupFormUnit.h"
#include "Clock.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

namespace kadryfile {
namespace {

// A button pressed as the user presses it: its page brought up by a click
// on its tab, then a click on the button.
void press(QAbstractButton *B)
{
    // The click goes through the widget's own event path, so a disabled button swallows it. The
    // pass test relies on this: it presses the disabled print button of a new file and counts the
    // printed reports to show that nothing was printed.
    xp::testing::showPageOf(B);
    QTest::mouseClick(B, Qt::LeftButton);
}

// A text typed over what an editor holds (an empty text clears it), its page
// brought up first.
void typeOver(QWidget *Edit, const QString &Text)
{
    // The click gives the editor the focus and Ctrl+A selects what it holds, so the first typed
    // character replaces the old value. Without the selection the new text would be inserted into
    // the old one.
    xp::testing::showPageOf(Edit);
    QTest::mouseClick(Edit, Qt::LeftButton);
    QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
    // Typing no characters would leave the selected text standing, so an empty text needs a key of
    // its own that deletes the selection.
    if (Text.isEmpty())
        QTest::keyClick(Edit, Qt::Key_Backspace);
    else
        xp::testing::typeText(Edit, Text);
}

// --- scanned pages ----------------------------------------------------------------

class FileScans : public KadryFileTest
{
protected:
    // The setting names the folder under which the form looks for scans, so it is written before a
    // test opens a file. A test also has to put its pages there before calling open().
    void SetUp() override
    {
        KadryFileTest::SetUp();
        ASSERT_TRUE(m_root.isValid());
        TLocalSettings::WriteString(QStringLiteral("PFFolder"), m_root.path());
    }
    void TearDown() override
    {
        // The temporary directory is removed with the fixture object, which happens after
        // TearDown. The setting is overwritten first, so that it no longer points at a folder
        // about to vanish.
        TLocalSettings::WriteString(QStringLiteral("PFFolder"), QString());
        KadryFileTest::TearDown();
    }
    // A page of W x H in one colour.
    void page(const QString &Folder, const QString &Name, int W, int H, Qt::GlobalColor Colour)
    {
        // mkpath also succeeds when the folder is already there, so one test can put several pages
        // into the same folder.
        QDir().mkpath(m_root.filePath(Folder));
        QImage img(W, H, QImage::Format_RGB32);
        img.fill(Colour);
        // One red corner pixel breaks the symmetry of a plain page, so a turned picture differs
        // from the original in its content and not only in its size. JPEG is lossy and may change
        // the colours slightly, hence the tests compare with the picture as the form loaded it,
        // not with this one.
        img.setPixel(0, 0, qRgb(255, 0, 0));
        // The format is given explicitly and does not depend on the extension, so a.jpeg and b.jpg
        // hold the same kind of data. A failed assertion returns from this helper only: the
        // calling test runs on, though it is marked as failed.
        ASSERT_TRUE(img.save(QDir(m_root.filePath(Folder)).filePath(Name), "JPG"));
    }
    QTemporaryDir m_root;
};

TEST_F(FileScans, JpgPagesComeFirstAndTheButtonsFollowThePage)
{
    // Each page has a size of its own, so the size of the shown picture tells which file is open.
    // The expected order is b.jpg (40x20), c.jpg (20x40), a.jpeg (30x30): by name a.jpeg would be
    // first, but the .jpg files go before it.
    page(QStringLiteral("9531"), QStringLiteral("b.jpg"), 40, 20, Qt::white);
    page(QStringLiteral("9531"), QStringLiteral("a.jpeg"), 30, 30, Qt::gray);
    page(QStringLiteral("9531"), QStringLiteral("c.jpg"), 20, 40, Qt::white);
    // A folder by the full name is not looked at once the key's exists.
    page(QStringLiteral("Белов Игорь Сергеевич"), QStringLiteral("x.jpg"), 10, 10, Qt::white);
    // 9631 is the key of the file record and 9531 the key of the person it belongs to. The scan
    // folder is named by the person's key, not by the file's.
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ImagesFolder, m_root.filePath(QStringLiteral("9531")) + u'/');
    EXPECT_TRUE(f->pnlPFImages->isVisibleTo(f));
    EXPECT_EQ(f->lbNumFromCount->text(), QStringLiteral("Файл 1 из 3"));
    EXPECT_EQ(f->cxPFImage->size(), QSize(40, 20));
    ASSERT_TRUE(f->RSCheckBox);
    EXPECT_EQ(f->pnlPFImages->findChild<QCheckBox *>(QStringLiteral("RSCheckBox")), f->RSCheckBox);
    EXPECT_TRUE(f->RSCheckBox->isVisibleTo(f));
    EXPECT_FALSE(f->advGlBtBack->isEnabled());
    EXPECT_TRUE(f->advGlBtNext->isEnabled());
    f->advGlBtNext->click();
    EXPECT_EQ(f->lbNumFromCount->text(), QStringLiteral("Файл 2 из 3"));
    EXPECT_EQ(f->cxPFImage->size(), QSize(20, 40));
    EXPECT_TRUE(f->advGlBtBack->isEnabled());
    EXPECT_TRUE(f->advGlBtNext->isEnabled());
    f->advGlBtNext->click();
    EXPECT_EQ(f->lbNumFromCount->text(), QStringLiteral("Файл 3 из 3"));
    EXPECT_EQ(f->cxPFImage->size(), QSize(30, 30));
    EXPECT_FALSE(f->advGlBtNext->isEnabled());
    // Two steps back from page 3 lead to page 1. The buttons must follow in this direction too:
    // back goes dead at the first page and next comes alive again.
    f->advGlBtBack->click();
    f->advGlBtBack->click();
    EXPECT_EQ(f->lbNumFromCount->text(), QStringLiteral("Файл 1 из 3"));
    EXPECT_FALSE(f->advGlBtBack->isEnabled());
    EXPECT_TRUE(f->advGlBtNext->isEnabled());
}

TEST_F(FileScans, TurningChangesTheViewOnlyAndFourRightTurnsGiveThePageBack)
{
    // Only a folder named by the login exists here, so the search by the person's key finds
    // nothing and has to go on to the next name.
    page(QStringLiteral("belov"), QStringLiteral("p1.jpg"), 40, 20, Qt::white);
    const QString file = QDir(m_root.filePath(QStringLiteral("belov"))).filePath(QStringLiteral("p1.jpg"));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The bytes on disk are kept to compare them at the end. Comparing decoded pictures would not
    // do, since a page saved again could look the same and still be a rewritten file.
    const QByteArray before = in.readAll();
    in.close();
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // No folder by the key: the login's.
    EXPECT_EQ(f->ImagesFolder, m_root.filePath(QStringLiteral("belov")) + u'/');
    // Taken before the first turn, as the reference for both comparisons below.
    const QImage loaded = f->cxPFImage->pixmap().toImage();
    EXPECT_FALSE(f->advGlBtNext->isEnabled());
    EXPECT_FALSE(f->advGlBtBack->isEnabled());
    f->btnRotateLeft->click();
    EXPECT_EQ(f->cxPFImage->size(), QSize(20, 40));
    // Images of different formats never compare equal in Qt, even with the same pixels, and a
    // pixmap may hand back another format than it was given. Both sides are therefore brought to
    // RGB32 first. A left turn is expected to equal three quarter turns to the right.
    EXPECT_EQ(f->cxPFImage->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              RotateBitmap(loaded, 3).convertToFormat(QImage::Format_RGB32));
    // This right turn undoes the left one and the loop then makes a full circle. Counted in right
    // turns the sum is 3 + 1 + 4 = 8, a multiple of four, so the page must be back at 40x20 with
    // its first pixels.
    f->btnRotateRight->click();
    for (int i = 0; i < 4; ++i)
        f->btnRotateRight->click();
    EXPECT_EQ(f->cxPFImage->size(), QSize(40, 20));
    EXPECT_EQ(f->cxPFImage->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              loaded.convertToFormat(QImage::Format_RGB32));
    QFile again(file);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), before);
}

TEST_F(FileScans, WithoutAFolderTheViewerIsEmpty)
{
    // The root folder is left empty, so each name the form tries fails. The panel is then hidden
    // and both buttons are disabled, with no message to answer.
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->ImagesFolder.isEmpty());
    EXPECT_FALSE(f->pnlPFImages->isVisibleTo(f));
    EXPECT_TRUE(f->lbNumFromCount->text().isEmpty());
    EXPECT_FALSE(f->advGlBtNext->isEnabled());
    EXPECT_FALSE(f->advGlBtBack->isEnabled());
    // A null picture must pass through the rotation and come out null, as there are no pixels to
    // move.
    EXPECT_TRUE(RotateBitmap(QImage(), 1).isNull());
}

TEST_F(FileScans, TheLastFallbackIsTheFolderOfTheNameInItsSecondForm)
{
    // The name is asked from the database function, not written out here, so the test follows
    // whatever form the function gives for this person. An empty result would make page() write
    // into the root folder itself, hence the check before it is used.
    const QString second = q(QStringLiteral("select xp_f_get_mid_fio(9531,1)")).trimmed();
    ASSERT_FALSE(second.isEmpty());
    page(second, QStringLiteral("p.jpg"), 10, 10, Qt::white);
    // Neither a folder by the key nor one by the login exists, so opening the file has to get as
    // far as this last name.
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ImagesFolder, m_root.filePath(second) + u'/');
    EXPECT_EQ(f->lbNumFromCount->text(), QStringLiteral("Файл 1 из 1"));
}

TEST(FileRotation, QuarterTurnsMovePixelsAsThePartSays)
{
    // The picture is 3 wide and 2 high, so a turn that forgets to swap the sides shows at once.
    // Red carries the column and green the row: pixel (2, 1) is (20, 101, 7), which makes every
    // pixel unique and a misplaced one visible.
    QImage src(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            src.setPixel(x, y, qRgb(10 * x, 100 + y, 7));
    const QImage zero = RotateBitmap(src, 0), one = RotateBitmap(src, 1), two = RotateBitmap(src, 2),
                 three = RotateBitmap(src, 3);
    EXPECT_EQ(zero, src);
    EXPECT_EQ(one.format(), src.format());
    // The sizes are asserted before the loops, because reading a pixel outside a picture gives no
    // defined result.
    ASSERT_EQ(one.size(), QSize(2, 3));
    ASSERT_EQ(two.size(), QSize(3, 2));
    ASSERT_EQ(three.size(), QSize(2, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) {
            // One step is a quarter turn clockwise. The target's (0, 0) comes from the source's
            // (0, 1), the bottom left corner, and the target's (1, 0) from (0, 0), the top left
            // one.
            EXPECT_EQ(one.pixel(x, y), src.pixel(y, 2 - 1 - x)) << x << y;
            // Three steps are a quarter turn counterclockwise: the target's (0, 0) comes from the
            // source's (2, 0), the top right corner.
            EXPECT_EQ(three.pixel(x, y), src.pixel(3 - 1 - y, x)) << x << y;
        }
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(two.pixel(x, y), src.pixel(3 - 1 - x, 2 - 1 - y)) << x << y;
}

// --- physical fitness ---------------------------------------------------------------

TEST(FileFitness, AgeGroupsBySex)
{
    // The upper age of a group is exclusive: a man of 54 is still in the group up to 55, while at
    // 55 he moves to the next. A missing sex is counted as male, and a negative age falls through
    // to the last male group.
    EXPECT_EQ(TxpKadryEditForm::AgeCategory(30, QStringLiteral("женский")), QStringLiteral("3-я (женщины до 35 лет)"));
    EXPECT_EQ(TxpKadryEditForm::AgeCategory(45, QStringLiteral("женский")),
              QStringLiteral("6-я (женщины 45 лет и старше)"));
    EXPECT_EQ(TxpKadryEditForm::AgeCategory(55, QStringLiteral("мужской")),
              QStringLiteral("8-я (мужчины 55 лет и старше)"));
    EXPECT_EQ(TxpKadryEditForm::AgeCategory(54, QString()), QStringLiteral("7-я (мужчины до 55 лет)"));
    EXPECT_EQ(TxpKadryEditForm::AgeCategory(24, QString()), QStringLiteral("1-я (мужчины до 25 лет)"));
    EXPECT_EQ(TxpKadryEditForm::AgeCategory(-1, QString()), QStringLiteral("8-я (мужчины 55 лет и старше)"));
}

using FileFitnessTab = KadryFileTest;

TEST_F(FileFitnessTab, TheLabelsAndAWrongSportRankYear)
{
    TxpKadryEditForm *f = open(9632);
    ASSERT_TRUE(f);
    const QDate born(2005, 1, 20);
    const QDate today = xp::today();
    // One year is taken off until the birthday has come. On 19 January 2026 this gives 2026 - 2005
    // - 1 = 20, and on 20 January it gives 21. The day comes from xp::today(), so the test does
    // not go stale as years pass.
    int age = today.year() - born.year() - ((today.month() < 1 || (today.month() == 1 && today.day() < 20)) ? 1 : 0);
    EXPECT_EQ(f->lblAge->text(), QString::number(age));
    EXPECT_EQ(f->lblAgeCategory->text(), TxpKadryEditForm::AgeCategory(age, QStringLiteral("женский")));
    // No group history in a current school year.
    EXPECT_EQ(f->lblStudentCategory->text(), QStringLiteral("Курсанты (слушатели)"));
    // The year typed and its editing ended with Return.
    const auto typeYear = [f](const QString &Year) {
        typeOver(f->cxDBTextEdit2, Year);
        QTest::keyClick(f->cxDBTextEdit2, Qt::Key_Return);
    };
    // The three ways a year can be wrong: too early, not a number, and in the future. The last is
    // built from today's date, since the upper limit moves with it.
    for (const QString &wrong : {QStringLiteral("1899"), QStringLiteral("abc"), QString::number(today.year() + 1)}) {
        // The answer is queued before the typing, because the message is modal and Return does not
        // come back until it has been closed.
        boxes->press(QStringLiteral("Ок"));
        typeYear(wrong);
        // A refused year is not kept anywhere: the field becomes null and the editor is emptied,
        // so a later save cannot store it.
        EXPECT_TRUE(f->Table->FieldByName(QStringLiteral("sport_rank_year"))->IsNull()) << wrong.toStdString();
        EXPECT_EQ(f->cxDBTextEdit2->text(), QString()) << wrong.toStdString();
    }
    ASSERT_EQ(shown().size(), 3);
    EXPECT_TRUE(shown()[0].startsWith(QStringLiteral("Год выполнения спортивного разряда не может быть равен «1899»,\r\n")));
    // The current year is the last one accepted. The count of messages stays at three, which shows
    // that it was taken without a question.
    typeYear(QString::number(today.year()));
    EXPECT_EQ(f->cxDBTextEdit2->text(), QString::number(today.year()));
    EXPECT_EQ(shown().size(), 3);
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_EQ(q(QStringLiteral("select sport_rank_year from xp_personal_file where xp_pf_id = 9632")), QString::number(today.year()));
}

// --- the pass -------------------------------------------------------------------------

using FilePass = KadryFileTest;

TEST_F(FilePass, ThePassPrintsInTheChosenColourForASavedLearner)
{
    // The shell passes each report request to this callback. The parameters hang on the request by
    // a pointer that may be null, so they are read out into strings at once. The list of strings
    // grows with every print, so it is compared only after the first one.
    QList<xp::TReportRequest> printed;
    QStringList params;
    xp::testing::TestModuleShell shell(nullptr, [&](const xp::TReportRequest &R) {
        printed << R;
        if (R.Params)
            for (int i = 0; i < R.Params->Count(); ++i)
                params << R.Params->Name(i) + u'=' + R.Params->Value(i).toString();
    });
    // This transfer belongs to the learner opened further down as 9634. Its text differs from the
    // plain group name, so his pass shows which of the two was used.
    q(QStringLiteral("update groupuser_transfer set group_from = 9731, group_from_text = '231 (2 курс)' where xp_key = 9862"));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // Queued before the press, since the colour dialog is modal. The red part sits in the highest
    // byte of the stored number: #123456 becomes 0x123456, which the report receives as the
    // decimal text 1193046.
    xp::testing::answerColour(*boxes, QStringLiteral("#123456"));
    press(f->btnRptColor);
    EXPECT_EQ(f->PassColor, 0x123456);
    press(f->btnPrintPass);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].Name, QStringLiteral("Пропуск"));
    EXPECT_EQ(params, QStringList{QStringLiteral("Color=") + QString::number(0x123456)});
    QString row;
    // The query has no condition, so it relies on the table holding only the pass just printed.
    // The second print below must therefore replace this row and not add to it.
    dm().GetStringFromSQL(row, QStringLiteral("select concat_ws('|', lastname, \"FirstName\", \"Patronymic\", name) "
                                              "from tmp_pass_rpt"));
    EXPECT_EQ(row, QStringLiteral("Белов|Игорь|Сергеевич|231"));
    // A learner who left: the group he left, though he is in none now.
    TxpKadryEditForm *g = open(9634);
    ASSERT_TRUE(g);
    press(g->btnPrintPass);
    ASSERT_EQ(printed.size(), 2);
    dm().GetStringFromSQL(row, QStringLiteral("select concat_ws('|', lastname, name) from tmp_pass_rpt"));
    EXPECT_EQ(row, QStringLiteral("Гусев|231 (2 курс)"));
    // A cancelled colour choice keeps the colour; a new file prints nothing.
    xp::testing::answerColour(*boxes, QString());
    // The queued answer is a null colour name, which stands for closing the dialog without a
    // choice. The colour from the first choice has to survive.
    press(f->btnRptColor);
    EXPECT_EQ(f->PassColor, 0x123456);
    TxpKadryEditForm *n = open(0);
    ASSERT_TRUE(n);
    EXPECT_FALSE(n->btnPrintPass->isEnabled());
    // A new file has no stored person yet, so the button is disabled. The click is made all the
    // same, and the count of two reports shows that it had no effect.
    press(n->btnPrintPass);
    EXPECT_EQ(printed.size(), 2);
}

// The data exchange and the initial import store a main group with a NULL
// owner: the file's course and the pass's group read it as a main group
// still.
TEST_F(FilePass, AMainGroupWithoutAnOwnerGivesTheCourseAndThePassGroup)
{
    // The callback does nothing, as this test reads the prepared pass row and not the request. The
    // shell must still exist for the print to have somewhere to go.
    xp::testing::TestModuleShell shell(nullptr, [](const xp::TReportRequest &) {});
    // The course is read from the group's history in the current school year, so both rows are
    // needed. The year 2 stored for group 9731 is what turns the label into the one with the
    // second course.
    q(QStringLiteral("insert into school_year (xp_key, name, begdate, enddate) values (9931, 'ЛД 2026/2027', '2026-09-01', "
                     "'2027-08-31'); insert into group_history (gid, school_year, name, year) values (9731, 9931, '231', 2)"));
    // Zero and NULL both mean that the group has no owner. A plain comparison with zero is not
    // true for NULL in SQL, so each value gets a run of its own.
    for (const char *owner : {"0", "null"}) {
        SCOPED_TRACE(owner);
        q(QStringLiteral("update groupname set owner_gid = %1 where gid = 9731").arg(QLatin1String(owner)));
        // The file is opened anew in each round, so that the group is read after the update. It is
        // closed at the end of the round without the question about changes, leaving the same
        // record free for the next round.
        TxpKadryEditForm *f = open(9631);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->lblStudentCategory->text(), QStringLiteral("Курсанты (слушатели) 2-го курса"));
        press(f->btnPrintPass);
        QString row;
        dm().GetStringFromSQL(row, QStringLiteral("select concat_ws('|', lastname, name) from tmp_pass_rpt"));
        EXPECT_EQ(row, QStringLiteral("Белов|231"));
        f->CloseWithoutQuestion = true;
        f->close();
    }
}

// --- the card ------------------------------------------------------------------------

QByteArray cardText(const QString &Text)
{
    QByteArray out;
    for (QChar c : Text) {
        const ushort u = c.unicode();
        // Capital А to small я take the bytes 0xC0 to 0xFF, as in Windows-1251: г is U+0433 and
        // becomes 0xC0 + 0x23 = 0xE3. Other characters keep only their low byte, which is right
        // for ASCII. Ё and ё lie outside the range, so the texts given here must do without them.
        out.append(u >= 0x410 && u <= 0x44F ? char(0xC0 + (u - 0x410)) : char(u));
    }
    // The text ends with a zero byte, which marks where it stops inside its longer place on the
    // card.
    return out + '\0';
}

// Layout 1 with Орлов Петр Ильич, personal number 123456789012, born
// 1985-03-14 in г. Москва.
xp::testing::FakeCard holderCard()
{
    xp::testing::FakeCard card = xp::testing::FakeCard::Layout1();
    // The same eight bytes are given to the reader as its access code in openWithReader(). Change
    // both together, or the read no longer matches the card.
    card.Pin = QByteArray::fromHex("A1A2A3A4A5A6A7A8");
    // Five bytes are needed: the number is greater than 2^32, which four bytes can hold, and well
    // below 2^40.
    card.PutNumber(0x1001, 0, 5, 123456789012);
    // The date is packed as (year - 1900) * 372 + (month - 1) * 31 + (day - 1), where 372 is 12 *
    // 31. For 14 March 1985 this is 31620 + 62 + 13 = 31695. Going back, 31695 / 372 is 85 with 75
    // left, and 75 / 31 is 2 with 13 left. The value fits the two bytes given to it.
    card.PutNumber(0x1002, 0, 2, 85 * 372 + 2 * 31 + 13);
    card.PutBytes(0x1002, 2, cardText(QStringLiteral("г. Москва")));
    card.PutNumber(0x1002, 152, 2, 0);
    // The given name comes before the surname on the card, while the form shows the surname first.
    // Swapped offsets would show in the text of the form's question.
    card.PutBytes(0x1002, 304, cardText(QStringLiteral("Петр")));
    card.PutNumber(0x1002, 344, 1, 2);
    card.PutBytes(0x1002, 345, cardText(QStringLiteral("Орлов")));
    card.PutBytes(0x1002, 385, cardText(QStringLiteral("Ильич")));
    return card;
}

class FileCard : public KadryFileTest
{
protected:
    void SetUp() override
    {
        KadryFileTest::SetUp();
        // The chosen reader is the second in the list, so a form that simply took the first one
        // would be caught by the check of the reader's name.
        TLocalSettings::WriteString(QStringLiteral("PECCardReader"), QStringLiteral("Reader B"));
        m_pcsc.SetReaders({QStringLiteral("Reader A"), QStringLiteral("Reader B")});
        m_pcsc.SetCard(holderCard());
    }
    TxpKadryEditForm *openWithReader(qint32 Id)
    {
        TxpKadryEditForm *f = open(Id);
        if (!f)
            return nullptr;
        // The form calls this each time it needs a reader. It is set after the file has opened,
        // which is early enough because the reading starts with the button. It looks up
        // m_whileReading only when called, so a test may set that after this function has
        // returned.
        f->CardReaderFactory = [this] {
            ++m_readers;
            // Runs in the middle of the form's read, before the reader exists. Whatever it changes
            // in the form, the form meets when the read is over.
            if (m_whileReading)
                m_whileReading();
            auto reader = std::make_unique<TPECReader>(true, std::make_unique<TPCSCConnector>(m_pcsc.Api()));
            // Waits of a few milliseconds, so that a read without a card gives up almost at once
            // and does not hold up the test.
            TPECReaderTimings t;
            t.SingleReadTimeoutMs = 5;
            t.ConnectTimeoutMs = 20;
            t.IdleMs = 1;
            reader->SetTimings(t);
            TPECAccessCode code;
            code.Code = QByteArray::fromHex("A1A2A3A4A5A6A7A8");
            code.Reference = 0x81;
            reader->SetAccessCode(code);
            // Only a look at the reader: the returned pointer passes the ownership to the form.
            // m_reader may be used no longer than the form keeps the reader, and it stays null
            // until a first read.
            m_reader = reader.get();
            return reader;
        };
        return f;
    }
    QString text(TBufDataset *Set, const char *Field)
    {
        return Set->FieldByName(QString::fromLatin1(Field))->AsString();
    }
    // The card is read as the user presses the button.
    static void readCard(TxpKadryEditForm *F) { press(F->btGetDataFromCard); }
    // What the user does while the reader waits for the card.
    std::function<void()> m_whileReading;
    // The connectors work on this object's interface, so it has to outlive the readers made from
    // it.
    xp::testing::FakePcsc m_pcsc;
    int m_readers = 0;
    TPECReader *m_reader = nullptr;
};

TEST_F(FileCard, WithoutACardTheReadFails)
{
    // SetUp has put a card into the fake, and this takes it out of the reader. The read must end
    // in one message, after a single reader was made, with the stored card number untouched.
    m_pcsc.SetPresent(false);
    TxpKadryEditForm *f = openWithReader(9631);
    ASSERT_TRUE(f);
    boxes->press(QStringLiteral("Ок"));
    readCard(f);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Ошибка чтения карты")});
    EXPECT_EQ(m_readers, 1);
    EXPECT_EQ(text(f->Table, "RFIDID"), QStringLiteral("CARD-9531"));
}

TEST_F(FileCard, AConfirmedCardFillsWhatItHoldsAndNoKeepsTheRecord)
{
    m_pcsc.SetPresent(true);
    TxpKadryEditForm *f = openWithReader(9631);
    ASSERT_TRUE(f);
    // The form asks about the holder before it writes anything. With No as the answer neither the
    // card number nor the surname may have changed.
    boxes->press(QStringLiteral("Нет"));
    readCard(f);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Проверьте данные карты: Орлов Петр Ильич")});
    EXPECT_EQ(text(f->Table, "RFIDID"), QStringLiteral("CARD-9531"));
    EXPECT_EQ(text(f->PeopleTable.get(), "LastName"), QStringLiteral("Белов"));
    EXPECT_EQ(m_reader ? m_reader->ReaderName() : QString(), QStringLiteral("Reader B"));

    // Typed before the second read, to show that the card overwrites only the fields it has values
    // for.
    typeOver(f->NomerEdit, QStringLiteral("Ж-123456"));
    // Two windows follow one another in this read: the question about the holder and then the
    // message about the assigned card. The answers are used in the order they were queued.
    boxes->press(QStringLiteral("Да"));
    boxes->press(QStringLiteral("Ок"));
    readCard(f);
    // The list counts from the start of the test: the question of the first read, the same
    // question again, and the message. The message is therefore at index 2.
    ASSERT_EQ(shown().size(), 3);
    EXPECT_EQ(shown()[2], QStringLiteral("Орлов Петр Ильич - назначена карта 0102030405060708"));
    EXPECT_EQ(f->RFIDIDEdit->text(), QStringLiteral("0102030405060708"));
    EXPECT_EQ(text(f->PeopleTable.get(), "LastName"), QStringLiteral("Орлов"));
    EXPECT_EQ(text(f->PeopleTable.get(), "FirstName"), QStringLiteral("Петр"));
    EXPECT_EQ(text(f->PeopleTable.get(), "Patronymic"), QStringLiteral("Ильич"));
    EXPECT_EQ(f->MIdNEdit->text(), QStringLiteral("123456789012"));
    EXPECT_EQ(f->BirthplaceEdit->text(), QStringLiteral("г. Москва"));
    // The packed 31695 from holderCard() unpacked again, which checks the month and the day as
    // both being counted from zero on the card.
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("Birthday"))->AsDateTime().date(), QDate(1985, 3, 14));
    // The card has no certificate number: the entered one stays.
    EXPECT_EQ(f->NomerEdit->text(), QStringLiteral("Ж-123456"));
    // What the card filled in is stored by the save.
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    // The name goes to one table and the rest to another, so the query joins the two to show that
    // the save has stored both parts.
    EXPECT_TRUE(f->LastSaveOK) << shown().join(u'|').toStdString();
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', p.lastname, p.firstname, p.patronymic, pf.rfidid, pf.\"MIdN\", "
                               "pf.birthplace, pf.birthday, pf.number) from people p join xp_personal_file pf on pf.mid = p.mid "
                               "where pf.xp_pf_id = 9631")),
              QStringLiteral("Орлов|Петр|Ильич|0102030405060708|123456789012|г. Москва|1985-03-14|Ж-123456"));
}

TEST_F(FileCard, ACardReadOnAnotherPageChangesNothing)
{
    m_pcsc.SetPresent(true);
    TxpKadryEditForm *f = openWithReader(9631);
    ASSERT_TRUE(f);
    // The user turns to the documents while the card is read.
    m_whileReading = [f] { xp::testing::showPageOf(f->DocPage); };
    // No answer is queued here, because no window is expected. The reader was made once, so the
    // read did begin, but since its page is no longer the current one the form drops the result
    // without even asking about the holder.
    readCard(f);
    EXPECT_EQ(f->PageControl->currentWidget(), f->DocPage);
    EXPECT_EQ(m_readers, 1);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(text(f->Table, "RFIDID"), QStringLiteral("CARD-9531"));
}

// --- languages ----------------------------------------------------------------------

QStringList items(const TcxCheckComboBox *C, bool CheckedOnly)
{
    // The names come in the order of the list and are not sorted, so a comparison also checks
    // where a new name has been put.
    QStringList out;
    for (int i = 0; i < C->Count(); ++i)
        if (!CheckedOnly || C->Checked(i))
            out << C->ItemText(i);
    return out;
}

// Only queues what will be done with the dialog, so it has to be called before the button that
// opens it. The assertion inside returns from the queued step, not from the test.
void typeLanguage(xp::testing::ModalDriver &Boxes, const QString &Name)
{
    Boxes.then([Name](QWidget *w) {
        auto *d = qobject_cast<TxpLanguageEditForm *>(w);
        ASSERT_TRUE(d) << w->metaObject()->className();
        QTest::mouseClick(d->edLanguage, Qt::LeftButton);
        xp::testing::typeText(d->edLanguage, Name);
        QTest::mouseClick(d->SaveButton, Qt::LeftButton);
    });
}

// A language ticked or unticked in the list as the user does it: the list
// opened with F4 (again, should it have closed a moment ago), a click on the
// language, Escape.
void tickLanguage(TcxCheckComboBox *C, const QString &Name)
{
    const int i = C->findText(Name);
    ASSERT_GE(i, 0) << Name.toStdString();
    xp::testing::showPageOf(C);
    C->setFocus();
    QAbstractItemView *view = C->view();
    // The key is sent only while the list is hidden, so an open list is never closed by it. The
    // condition is tried again until the list shows or a minute has passed, because one press may
    // go unheard right after a close.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (!view->isVisible())
                QTest::keyClick(C, Qt::Key_F4);
            return view->isVisible();
        },
        60000));
    ASSERT_TRUE(view->isVisible());
    // Kept because the click reverses the tick: the same helper ticks and unticks, and the check
    // afterwards is only that the state has changed.
    const bool was = C->Checked(i);
    const QModelIndex at = view->model()->index(i, 0);
    // An entry scrolled out of sight has its rectangle outside the viewport, and a click there
    // would miss it.
    view->scrollTo(at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
    EXPECT_NE(C->Checked(i), was) << Name.toStdString();
    // A tick leaves the list open, so it has to be closed before the test can go on to other
    // controls.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->isVisible());
}

using FileLanguages = KadryFileTest;

TEST_F(FileLanguages, EveryNameIsListedTheOwnTickedAndTheSaveRewritesThem)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // The list offers the names found with all the persons, while the ticks are this person's own.
    EXPECT_EQ(items(f->cxCheckComboLangs, false),
              (QStringList{"Английский", "Испанский", "Немецкий", "Французский"}));
    EXPECT_EQ(items(f->cxCheckComboLangs, true), QStringList{"Английский"});
    // A listed name only ticks; a new one is added ticked.
    typeLanguage(*boxes, QStringLiteral("Немецкий"));
    press(f->LangAddButton);
    typeLanguage(*boxes, QStringLiteral("Китайский"));
    press(f->LangAddButton);
    EXPECT_EQ(items(f->cxCheckComboLangs, false),
              (QStringList{"Английский", "Испанский", "Немецкий", "Французский", "Китайский"}));
    EXPECT_EQ(items(f->cxCheckComboLangs, true), (QStringList{"Английский", "Немецкий", "Китайский"}));
    // One language goes and two come in. The save has to delete the first row as well as add the
    // others, which leaves Китайский and Немецкий.
    tickLanguage(f->cxCheckComboLangs, QStringLiteral("Английский"));
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_TRUE(f->LastSaveOK) << shown().join(u'|').toStdString();
    EXPECT_EQ(q(QStringLiteral("select string_agg(course_name, ',' order by course_name) from xp_personal_file_lang "
                               "where mid = 9531")),
              QStringLiteral("Китайский,Немецкий"));
    // Nobody else's rows move.
    EXPECT_EQ(q(QStringLiteral("select count(*) from xp_personal_file_lang where mid <> 9531")), QStringLiteral("4"));
}

// --- the source person and the save --------------------------------------------

class FileSourcePerson : public KadryFileTest
{
protected:
    void SetUp() override
    {
        KadryFileTest::SetUp();
        // The file store outlives the test's database: new persons get keys
        // of this test's own and empty folders.
        m_next = 610000
                 + int(qHash(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()))
                       % 30000)
                       * 10;
        // After setval the next key drawn is one higher, so the first new person gets m_next + 1.
        // That lies inside the five folders cleared next. A test that makes more than four persons
        // needs a longer range.
        q(QStringLiteral("select setval('people_mid_seq', %1)").arg(m_next));
        for (int mid = m_next; mid <= m_next + 4; ++mid)
            clearFolder(mid);
        // The earlier person gets rows for the three table frames the test looks at. The kind of
        // education is inserted first, since the education row refers to it by its key.
        q(QStringLiteral("insert into okin (idokin, code, name, idrazdel) values"
                         " (9581, '05', 'Среднее профессиональное образование', 8);"
                         "insert into xp_teacher_edu_osn (mid, obrokin, name) values"
                         " (9534, 9581, 'Рязанский колледж связи');"
                         "insert into f_career (f_people, enterdate, military_unit) values (9534, '2019-07-01', 'в/ч 11111');"
                         "insert into military_action (mid, begin_date, end_date, place) values"
                         " (9534, '2020-01-10', '2020-02-10', 'Сирийская Арабская Республика')"));
        upload(QStringLiteral("People\\9534\\attestat.pdf"), QByteArrayLiteral("аттестат"));
        upload(QStringLiteral("People\\9534\\photo.jpg"), QByteArrayLiteral("фото"));
    }
    void upload(const QString &Path, const QByteArray &Data)
    {
        TMemoryStream stream(Data);
        dm().qdmConnection()->UploadStream(stream, Path, false);
    }
    void clearFolder(qint32 Mid)
    {
        TStringList list;
        dm().qdmConnection()->GetDirectoryListing(QStringLiteral("People\\%1\\").arg(Mid), list);
        // The listing gives bare file names, so the folder is put in front of each again before
        // the removal.
        for (int i = 0; i < list.Count(); ++i)
            dm().qdmConnection()->RemoveFile(QStringLiteral("People\\%1\\").arg(Mid) + list.Strings(i));
    }
    QStringList listing(qint32 Mid)
    {
        TStringList list;
        dm().qdmConnection()->GetDirectoryListing(QStringLiteral("People\\%1\\").arg(Mid), list);
        QStringList out;
        for (int i = 0; i < list.Count(); ++i)
            out << list.Strings(i);
        // Sorted, so that the comparison does not depend on the order in which the store lists its
        // files.
        out.sort();
        return out;
    }
    QString rows(const QString &Mid)
    {
        // Five counts and the list of languages in one line, so two persons can be compared at a
        // glance. The number is put in at each %1. concat_ws leaves out nulls, so a person without
        // languages gives five parts and no trailing bar.
        return q(QStringLiteral("select concat_ws('|', (select count(*) from xp_teacher_awards where mid = %1),"
                                " (select count(*) from xp_personal_file_family where mid = %1),"
                                " (select count(*) from portfolio_preveducation where mid = %1),"
                                " (select count(*) from xp_personal_file_dl where mid = %1),"
                                " (select count(*) from xp_portfolio where mid = %1),"
                                " (select string_agg(course_name, ',' order by course_name) from xp_personal_file_lang"
                                "  where mid = %1))")
                     .arg(Mid));
    }
    int m_next = 0;
};

TEST_F(FileSourcePerson, ANewFileTakesTheEarlierPersonsDataRowsAndFiles)
{
    // The source is set in the callback, before the form loads its data, because the data is taken
    // over while the file opens. Key 0 stands for a new file.
    TxpKadryEditForm *f = open(0, [](TxpKadryEditForm *F) { F->SourcePersonId = 9534; });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("Birthplace"))->AsString(), QStringLiteral("г. Калуга"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("Birthday"))->AsDateTime().date(), QDate(2001, 3, 3));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("MIdN"))->AsString(), QStringLiteral("123456789012"));
    EXPECT_EQ(f->PeopleTable->FieldByName(QStringLiteral("LastName"))->AsString(), QStringLiteral("Гусев"));
    // Not all is taken over. The login is to be made anew, the record has a key of its own, and
    // the person's key stays 0 until the save creates the person.
    EXPECT_EQ(f->PeopleTable->FieldByName(QStringLiteral("Login"))->AsString(), QStringLiteral("<Авто>"));
    EXPECT_NE(f->Table->FieldByName(QStringLiteral("xp_pf_id"))->AsInteger(), 9634);
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("mid"))->AsInteger(), 0);
    // The frames hold the rows of the earlier person and are marked as modified although nobody
    // has touched them. Without the mark the save would have no reason to write them for the new
    // person.
    for (TPersonalTableFrame *frame : std::initializer_list<TPersonalTableFrame *>{
             f->CareerFrame, f->MilitaryActionFrame1, f->EducationFrame1}) {
        EXPECT_EQ(frame->Mid, 9534) << frame->objectName().toStdString();
        EXPECT_TRUE(frame->Loaded);
        EXPECT_TRUE(frame->Modified);
    }
    // The source's languages are ticked, so the save keeps what stays ticked.
    EXPECT_EQ(items(f->cxCheckComboLangs, true), (QStringList{"Английский", "Испанский"}));
    // A tick taken away before the save must count: the new person ends up with one language,
    // while the earlier one keeps both.
    tickLanguage(f->cxCheckComboLangs, QStringLiteral("Испанский"));

    // The card number came along: it is another file's.
    boxes->press(QStringLiteral("Ок"));
    // The first save is refused because of the card number. No person with this origin may exist
    // afterwards, so the refusal has to come before anything is stored.
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Пользователь с таким номером карты уже существует")});
    EXPECT_TRUE(q(QStringLiteral("select mid from people where old_mid = 9534")).isEmpty());
    typeOver(f->RFIDIDEdit, QString());
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_TRUE(f->LastSaveOK);
    // old_mid ties the new person to the earlier one, which is how the test finds a key it could
    // not know beforehand.
    const QString mid = q(QStringLiteral("select mid from people where old_mid = 9534"));
    ASSERT_FALSE(mid.isEmpty());
    EXPECT_GE(mid.toInt(), m_next);
    // The source is forgotten once its data has been copied, so a second save of the same form is
    // an ordinary one and copies nothing again.
    EXPECT_EQ(f->SourcePersonId, 0);
    // The portfolio count is 0 for both persons, so only the first four counts show that rows were
    // copied. The second check shows that they were copied and not moved.
    EXPECT_EQ(rows(mid), QStringLiteral("1|1|1|1|0|Английский"));
    EXPECT_EQ(rows(QStringLiteral("9534")), QStringLiteral("1|1|1|1|0|Английский,Испанский"));
    EXPECT_EQ(listing(mid.toInt()), (QStringList{"attestat.pdf", "photo.jpg"}));
    EXPECT_EQ(q(QStringLiteral("select count(*) from students where mid = ") + mid), QStringLiteral("1"));
    EXPECT_EQ(q(QStringLiteral("select string_agg(name, ';') from xp_teacher_edu_osn where mid = ") + mid),
              QStringLiteral("Рязанский колледж связи"));
    // The career and the military actions are the new person's own rows; the earlier person keeps his.
    EXPECT_EQ(q(QStringLiteral("select string_agg(concat_ws(':', f_people, enterdate, military_unit), ',' order by f_career)"
                               " from f_career")),
              QStringLiteral("9534:2019-07-01:в/ч 11111,%1:2019-07-01:в/ч 11111").arg(mid));
    EXPECT_EQ(q(QStringLiteral("select string_agg(concat_ws(':', mid, begin_date, end_date, place), ',' order by id)"
                               " from military_action")),
              QStringLiteral("9534:2020-01-10:2020-02-10:Сирийская Арабская Республика,"
                             "%1:2020-01-10:2020-02-10:Сирийская Арабская Республика")
                  .arg(mid));
}

// Records the save's steps with what the database holds at each.
class TTracedFile : public TxpKadryEditForm
{
public:
    using TxpKadryEditForm::TxpKadryEditForm;
    // Called on entering a step, before the inherited code runs, so the text shows what the
    // earlier steps have left in the database. It must be set before the save, as an empty
    // std::function throws when called.
    std::function<QString(const QString &)> Probe;
    QStringList Steps;
    void SyncIdentityDocuments() override
    {
        Steps << QStringLiteral("documents ") + Probe(QStringLiteral("cleared"));
        TxpKadryEditForm::SyncIdentityDocuments();
    }
    // Only noted: the inherited step does not run, here nor in the history and entrance steps.
    // This test class is for the order of those steps, not for what they write.
    void SaveGrades() override { Steps << QStringLiteral("grades"); }
    void SaveGroupHistorySnapshot() override
    {
        Steps << QStringLiteral("history ") + Probe(QStringLiteral("students"));
    }
    void CopySourcePersonFiles(qint32 New) override
    {
        Steps << QStringLiteral("files ") + Probe(QStringLiteral("frames"));
        TxpKadryEditForm::CopySourcePersonFiles(New);
    }
    void CopySourcePersonRows(qint32 New, qint32 Source) override
    {
        Steps << QStringLiteral("rows ") + QString::number(Source);
        TxpKadryEditForm::CopySourcePersonRows(New, Source);
    }
    void SaveLanguages() override
    {
        // Notes the source as the step finds it. A 0 here shows that the copying was finished and
        // the source reset before the languages were saved.
        Steps << QStringLiteral("languages ") + QString::number(SourcePersonId);
        TxpKadryEditForm::SaveLanguages();
    }
    void SaveEgeGrades() override { Steps << QStringLiteral("entrance"); }
};

TEST_F(FileSourcePerson, TheSaveRunsItsStepsInOrder)
{
    // Made directly and not through the fixture's open(), because the overridden steps need this
    // class. The properties that open() would otherwise see to are therefore set by hand.
    TTracedFile f;
    f.CloseWithoutQuestion = true;
    f.ParamText = QStringLiteral("students");
    f.ID = 0;
    f.SourcePersonId = 9534;
    // Read on the save's own connection: its writes are not yet committed.
    f.Probe = [&f](const QString &What) {
        // Read at each call and not once, because the person has no key until the save has created
        // him.
        const QString mid = QString::number(f.PersonId);
        // A null date is turned into the word null, so that a cleared date can be told from a
        // query that found no row.
        QString sql = QStringLiteral("select coalesce(registry_date::text, 'null') from xp_personal_file where mid = ");
        if (What == QLatin1String("students"))
            sql = QStringLiteral("select count(*)::text from students where mid = ");
        else if (What == QLatin1String("frames"))
            sql = QStringLiteral("select count(*)::text from xp_teacher_edu_osn where mid = ");
        QString value;
        dataModule().GetStringFromSQL(value, sql + mid);
        return value;
    };
    ASSERT_TRUE(f.ShowIfUnlocked());
    // The number taken over belongs to another file and would make the save stop before its steps,
    // as the test above shows.
    typeOver(f.RFIDIDEdit, QString());
    // Cleared after the post, before the documents (as the move of the
    // current education into the last place of study clears its dates).
    if (f.Table->State() == dsBrowse)
        f.Table->Edit();
    // A date is put in first, so that there is something to clear. If the clearing were missed,
    // the documents step would report 2021-09-01 and not null.
    f.Table->FieldByName(QStringLiteral("registry_date"))->SetAsDateTime(QDateTime(QDate(2021, 9, 1), QTime()));
    f.DateCleared(QStringLiteral("registry_date"));
    // An entrance grade typed.
    typeOver(f.EgeGrade1, QStringLiteral("4"));
    ASSERT_TRUE(f.EgeChanged);
    QTest::mouseClick(f.SaveButton, Qt::LeftButton);
    EXPECT_TRUE(f.LastSaveOK);
    // The student's row exists before the history, the education row before the files, and the
    // files are copied before the rows. There is no grades step because the grades page was never
    // opened, and the entrance step is there because a grade was typed.
    EXPECT_EQ(f.Steps, (QStringList{QStringLiteral("documents null"), QStringLiteral("history 1"),
                                    QStringLiteral("files 1"), QStringLiteral("rows 9534"),
                                    QStringLiteral("languages 0"), QStringLiteral("entrance")}));
}

TEST_F(FileSourcePerson, AnExistingFileWithItsGradesOpenSavesThemAfterTheDocuments)
{
    TTracedFile f;
    f.CloseWithoutQuestion = true;
    f.ParamText = QStringLiteral("students");
    f.ID = 9631;
    f.Probe = [](const QString &) { return QString(); };
    ASSERT_TRUE(f.ShowIfUnlocked());
    // The grades page read when the user turns to it.
    xp::testing::showPageOf(f.Grades2TabSheet);
    ASSERT_TRUE(f.bdsGrades2->Active());
    // A real change, so that the save has something to store besides the recorded steps.
    typeOver(f.BirthplaceEdit, QStringLiteral("г. Тула"));
    QTest::mouseClick(f.SaveButton, Qt::LeftButton);
    EXPECT_TRUE(f.LastSaveOK);
    // The probe returns nothing here, so some steps end in a space. An existing file has no
    // source, so the two copying steps are absent, and no entrance grade was typed.
    EXPECT_EQ(f.Steps, (QStringList{QStringLiteral("documents "), QStringLiteral("grades"), QStringLiteral("history "),
                                    QStringLiteral("languages 0")}));
    EXPECT_EQ(q(QStringLiteral("select birthplace from xp_personal_file where xp_pf_id = 9631")), QStringLiteral("г. Тула"));
}

// --- the admission tab's handlers ------------------------------------------------

using FileAdmission = KadryFileTest;

// Without a commissariat every department is offered; the commissariat
// chosen in its list, stepped with the arrows or cleared with Delete on the
// closed box narrows them at once, a step of the arrival district asks them
// again; each change asks once. The save stores the commissariat.
TEST_F(FileAdmission, ChoosingTheCommissariatNarrowsItsDepartments)
{
    // The third client belongs to commissariat 9541 but is not marked as a department, so it must
    // stay out of each list offered below.
    q(QStringLiteral("insert into militarycommissariat (mcid, name) values (9541, 'Военный комиссариат Рязанской области'),"
                     " (9542, 'Военный комиссариат Калужской области');"
                     "insert into militarydistrict (mdid, name) values (9561, 'Западный военный округ');"
                     "insert into xp_clients (idclient, name, is_commisariat, commisariat) values"
                     " (9551, 'Отдел по Советскому району', true, 9541), (9552, 'Отдел по г. Калуге', true, 9542),"
                     " (9553, 'ООО «Вектор»', false, 9541)"));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    xp::testing::showPageOf(f->cbCommissariat);
    TqdmQuery *departments = f->LookupQuery(QStringLiteral("qryCommDept"));
    ASSERT_TRUE(departments);
    int asked = 0;
    const auto opened = departments->AfterOpen;
    // Counts how often the departments are fetched. The form's own handler is still called, so the
    // form behaves as it does without the counter.
    departments->AfterOpen = [&asked, opened](TBufDataset &D) {
        ++asked;
        if (opened)
            opened(D);
    };
    // The counting handler refers to a variable of this test, while the form is still open when
    // the test returns. The guard puts the old handler back on each way out, a failed assertion
    // included.
    const auto restore = qScopeGuard([departments, opened] { departments->AfterOpen = opened; });
    const auto names = [departments] {
        QStringList out;
        // Walks the rows already fetched without asking again, so it does not disturb the count.
        for (departments->First(); !departments->Eof(); departments->Next())
            out << departments->Fields()[1]->AsString();
        out.sort();
        return out;
    };
    // The lists are compared in sorted order, and that goes by character code: capital С comes
    // before small г, so the Ryazan department stands first wherever both are expected.
    const QString kaluga = QStringLiteral("Отдел по г. Калуге"), ryazan = QStringLiteral("Отдел по Советскому району");
    const auto commissariat = [f] { return f->Table->FieldByName(QStringLiteral("f_commissariat"))->AsString(); };
    // The arrows and Delete on the closed box, in the list's order.
    f->cbCommissariat->setFocus();
    // The list is ordered by name, so the first Down reaches 9542 (Калужской) and the second 9541
    // (Рязанской). Delete stores 0 and not null, and both departments are offered again.
    const struct
    {
        Qt::Key key;
        const char *stored;
        QStringList offered;
    } steps[] = {
        {Qt::Key_Down, "9542", {kaluga}},
        {Qt::Key_Down, "9541", {ryazan}},
        {Qt::Key_Up, "9542", {kaluga}},
        {Qt::Key_Delete, "0", QStringList{ryazan, kaluga}},
    };
    for (const auto &st : steps) {
        const int before = asked;
        QTest::keyClick(f->cbCommissariat, st.key);
        EXPECT_FALSE(f->cbCommissariat->PopupVisible());
        EXPECT_EQ(commissariat(), QString::fromLatin1(st.stored)) << st.key;
        EXPECT_EQ(asked, before + 1) << st.key;
        EXPECT_EQ(names(), st.offered) << st.key;
    }
    // The arrival district stepped: the departments asked again, once.
    f->MilitaryDistrictArrivalEdit->setFocus();
    int before = asked;
    QTest::keyClick(f->MilitaryDistrictArrivalEdit, Qt::Key_Down);
    EXPECT_FALSE(f->Table->FieldByName(QStringLiteral("f_militarydistrictarrival"))->IsNull());
    // The commissariat is still 0 here, so the repeated query brings both departments. It must run
    // once, not once for the step and again for the stored value.
    EXPECT_EQ(asked, before + 1);
    EXPECT_EQ(names(), (QStringList{ryazan, kaluga}));
    // Chosen in the list.
    before = asked;
    xp::testing::chooseInLookup(f->cbCommissariat, QStringLiteral("Военный комиссариат Рязанской области"));
    EXPECT_EQ(commissariat(), QStringLiteral("9541"));
    EXPECT_EQ(asked, before + 1);
    EXPECT_EQ(names(), QStringList{ryazan});
    xp::testing::chooseInLookup(f->cbCommissariat, QStringLiteral("Военный комиссариат Калужской области"));
    EXPECT_EQ(names(), QStringList{kaluga});
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_TRUE(f->LastSaveOK) << shown().join(u'|').toStdString();
    EXPECT_EQ(q(QStringLiteral("select f_commissariat from xp_personal_file where xp_pf_id = 9631")), QStringLiteral("9542"));
}

// The position chosen through the picker of the button beside it is stored;
// a file the user may only read opens no picker.
TEST_F(FileAdmission, ThePositionPickerActsOnlyWhileTheRecordIsEdited)
{
    // The insert goes through errorOf(), which returns the error's text. Comparing it with an
    // empty one stops the test here when the rows are not accepted, before a missing position
    // could confuse the picker.
    ASSERT_EQ(db().errorOf(QStringLiteral("insert into positions (pid, name, shortname, main_position_code, civil_or_military, "
                                          "razdel) values (9591, 'Инженер', 'Инж.', '22446', 0, 1), "
                                          "(9592, 'Водитель', 'Вод.', '11442', 0, 1)")),
              QString());
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    boxes->passBusyWindows();
    // Queued before the click, since the picker is modal. The text shown afterwards is the
    // position's code and name together, and the save stores the key and this text in two columns.
    boxes->then([](QWidget *w) { xp::testing::chooseInPicker(w, QStringLiteral("Инженер")); });
    xp::testing::showPageOf(f->StudentPosition);
    QTest::mouseClick(f->StudentPosition->Button(), Qt::LeftButton);
    EXPECT_EQ(f->StudentPosition->Text(), QStringLiteral("22446 Инженер"));
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', \"Position\", officialcapacity) from xp_personal_file where xp_pf_id = 9631")),
              QStringLiteral("9591|22446 Инженер"));

    // A file another desktop holds opens read only; its picker does not
    // open (a modal window would fail the test).
    const xp::testing::TestDataService service;
    // A second connection plays the other desktop. Its tag is what the form names in its message,
    // and it has to be logged in before it can hold the lock.
    TqdmConnection holder;
    holder.SetRemoteHost(service.host());
    holder.SetRemotePort(service.port());
    holder.Database = db().name();
    holder.ClientRunMode = rmKiosk;
    holder.ConnectionTag = QStringLiteral("Петров-АРМ");
    holder.Open();
    ASSERT_TRUE(xp::testing::logInAsFixture(holder));
    // The lock names the table, the key column and the key, the same three by which the form finds
    // the record taken.
    holder.AddLock(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), 9632);
    // The message appears while the file is still opening, so its answer is queued in the callback
    // that runs before that.
    TxpKadryEditForm *g = open(9632, [this](TxpKadryEditForm *) { boxes->press(QStringLiteral("Ок")); });
    ASSERT_TRUE(g);
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown().first().startsWith(QStringLiteral("Запись редактируется пользователем - Петров-АРМ"))) << shown().first().toStdString();
    EXPECT_TRUE(g->ReadOnly);
    EXPECT_EQ(g->Table->State(), dsBrowse);
    xp::testing::showPageOf(g->StudentPosition);
    QTest::mouseClick(g->StudentPosition->Button(), Qt::LeftButton);
    // The count still holds just the message about the lock, so the click on the button brought up
    // no window.
    EXPECT_EQ(boxes->seen().size(), 1);
    EXPECT_TRUE(g->StudentPosition->Text().isEmpty());
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', \"Position\", officialcapacity) from xp_personal_file where xp_pf_id = 9632")),
              QString());
    holder.RemoveLock(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), 9632);
}

// --- the demo institution ----------------------------------------------------------

class FileDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        // The registry of edit forms is shared by the whole process. It is emptied before the
        // module registers itself, so that forms left by other tests do not stand in the way.
        DemoModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerLearnersModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The forms are closed before the services they use are taken away. The pointers turn null
        // when a form is deleted, so one that has already gone is passed over.
        for (const QPointer<TxpEditForm> &f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        // The service is a member of this fixture and is known outside only by its address. That
        // address has to be withdrawn before the member is destroyed.
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        // Objects marked for later deletion wait for the event loop, which no longer runs here.
        // They are deleted now, while the base fixture still stands.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DemoModuleTest::TearDown();
    }
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::vector<TxpEditFormRef> m_refs;
    QList<QPointer<TxpEditForm>> m_open;
};

TEST_F(FileDemo, TheLearnerWhoLogsInSeesHisFileAndTheFormerLearnerGivesANewOneHisData)
{
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from people b, people a where b.login = 'belov' and a.login = "
                                    "'admin' and b.password = a.password")),
              QStringLiteral("1"));
    const int own = scalar(QStringLiteral("select xp_pf_id from xp_personal_file pf join people p on p.mid = pf.mid "
                                          "where p.login = 'belov'"))
                        .toInt();
    ASSERT_GT(own, 0);
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpKadryEditForm");
    request.KeyValue = own;
    // The learner looks at his own file. Saving is then disabled, while the cancel button stays
    // enabled so that he can leave.
    request.SelfView = true;
    // The module's form is created by its registered name and belongs to this pointer. The cast
    // pointer beside it only gives access to its members.
    std::unique_ptr<QWidget> w(m_modules.FindForm(request.Name)->Create(request));
    auto *f = qobject_cast<TxpKadryEditForm *>(w.get());
    ASSERT_TRUE(f);
    f->CloseWithoutQuestion = true;
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("sport_rank_year"))->AsString(), QStringLiteral("2021"));
    EXPECT_FALSE(f->SaveButton->isEnabled());
    EXPECT_TRUE(f->CancelButton->isEnabled());
    xp::testing::ModalDriver boxes;
    boxes.passBusyWindows();
    // Demo data must pass the form's own check without a question. A message here would mean that
    // the sample file itself is incomplete.
    EXPECT_TRUE(f->ValidateData());
    EXPECT_TRUE(boxes.seen().isEmpty());

    const QString former = scalar(QStringLiteral("select mid from people where login = 'kovalev'"));
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), nullptr,
                                        QStringLiteral("students"), 0);
    auto *g = qobject_cast<TxpKadryEditForm *>(ref.get());
    ASSERT_TRUE(g);
    // The weak pointer is noted for TearDown and the reference then moves into the fixture. The
    // form does not move with it, so g stays usable below.
    m_open.append(g);
    m_refs.push_back(std::move(ref));
    // Set before the form is shown, because that is when the earlier person's data is read.
    g->SourcePersonId = former.toInt();
    ASSERT_TRUE(g->ShowIfUnlocked());
    EXPECT_EQ(g->PeopleTable->FieldByName(QStringLiteral("LastName"))->AsString(), QStringLiteral("Ковалёв"));
    EXPECT_EQ(g->Table->FieldByName(QStringLiteral("Birthplace"))->AsString(), QStringLiteral("г. Вологда"));
    EXPECT_EQ(items(g->cxCheckComboLangs, true), QStringList{QStringLiteral("Французский")});
}

} // namespace
} // namespace kadryfile
