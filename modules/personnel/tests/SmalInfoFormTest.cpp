// The small person card against the real data service: the facts of a
// person with a personal file, the first language only, the photo, the
// transfer line from the journal's session table, and a person without a
// personal file.
#include "ModuleTest.h"

#include "cxImage.h"
#include "xpDataModuleUnit.h"
#include "xpSmalInfoFormUnit.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

// Puts two people into the database anew before each test and runs the card for one of them as a
// modal window. ShowModal returns once the card has closed, so a callback queued beforehand does
// the reading and then closes the card by a click or a key. Two of the tests first create a
// temporary journal table, which gives the card its transfer line. What the callback collected is
// compared after the modal run.
class SmalInfoForm : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Encoded as a real PNG in memory, so the photo column holds bytes that an image reader
        // can open.
        QImage photo(4, 6, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "PNG");
        // Old rows of both ids go first, so the inserts can't collide with them. The hex text
        // consists of 0-9 and a-f and can stand inside the SQL literal without escaping. 7102 gets
        // no personal file.
        db().scalar(QStringLiteral(
            "delete from xp_personal_file_lang where mid in (7101, 7102); delete from xp_personal_file where mid in (7101, 7102); "
            "delete from people where mid in (7101, 7102); "
            "insert into people (mid, lastname, firstname, patronymic) values "
            "(7101, 'Сидоров', 'Пётр', 'Ильич'), (7102, 'Ковалёва', 'Ольга', 'Юрьевна'); "
            "insert into xp_personal_file (mid, birthday, birthplace, enteravggrade, photo) values "
            "(7101, '2004-05-17', 'г. Тверь', 4.5, decode('") + QString::fromLatin1(png.toHex())
            + QStringLiteral("', 'hex')); "
                             "insert into xp_personal_file_lang (xp_pf_l_id, mid, course_name) values "
                             "(97101, 7101, 'Английский (читает и переводит со словарём)'), (97102, 7101, 'Немецкий')"));
    }
    // Shows the card modally, keeps what it showed, closes it with a click.
    QStringList show(qint32 Mid, bool *photo = nullptr, bool *transferShown = nullptr)
    {
        TxpSmalInfoForm card;
        card.Mid = Mid;
        QStringList seen;
        // Has to be queued before ShowModal, which blocks. The zero timer fires as soon as the
        // modal event loop runs, and the captured locals are still alive then.
        QTimer::singleShot(0, &card, [&] {
            // This order fixes the indexes the tests use: 0 last name, 1 first name and
            // patronymic, 2 year, 3 place, 4 language, 5 grade, 6 transfer line.
            seen << card.LastNameLabel->text() << card.FirstNameLabel->text() << card.YearLabel->text()
                 << card.PlaceLabel->text() << card.LanguageLabel->text() << card.BallLabel->text()
                 << card.lbTransfer->text();
            if (photo)
                *photo = card.PhotoEdit->HasPicture();
            // Must be read before the click: a label in a closed window reports false whatever the
            // card decided.
            if (transferShown)
                *transferShown = card.lbTransfer->isVisible();
            QTest::mouseClick(card.YearLabel, Qt::LeftButton);
        });
        card.ShowModal();
        EXPECT_FALSE(card.isVisible());
        return seen;
    }
};

TEST_F(SmalInfoForm, ShowsThePersonAndOneLanguage)
{
    // Both flags start as the opposite of what is expected, so a callback that never ran can't
    // pass.
    bool photo = false;
    bool transfer = true;
    const QStringList seen = show(7101, &photo, &transfer);
    ASSERT_EQ(seen.size(), 7);
    EXPECT_EQ(seen.mid(0, 4), (QStringList{QStringLiteral("Сидоров"), QStringLiteral("Пётр Ильич"), QStringLiteral("2004"),
                                           QStringLiteral("г. Тверь")}));
    // Either language passes, because the test fixes no order between them. Neither text contains
    // a comma, so a comma would mean that two were joined.
    EXPECT_TRUE(seen[4] == QStringLiteral("Английский (читает и переводит со словарём)") || seen[4] == QStringLiteral("Немецкий"))
        << seen[4].toStdString();
    EXPECT_FALSE(seen[4].contains(u','));
    EXPECT_EQ(seen[5], QStringLiteral("4.5"));
    EXPECT_TRUE(photo);
    // No journal transfer data: no transfer line.
    EXPECT_FALSE(transfer);
}

TEST_F(SmalInfoForm, APersonWithoutPersonalFileKeepsTheDesignCaptions)
{
    bool photo = true;
    const QStringList seen = show(7102, &photo);
    ASSERT_EQ(seen.size(), 7);
    // 7102 has a name in people, yet the captions stay: without a personal file row not even the
    // name is filled in.
    EXPECT_EQ(seen[0], QStringLiteral("Фамилия"));
    EXPECT_EQ(seen[1], QStringLiteral("Имя Отчество"));
    EXPECT_FALSE(photo);
}

TEST_F(SmalInfoForm, TheTransferLineComesFromTheJournal)
{
    // A temporary table is visible just to the session that made it, so the card has to read
    // through the same connection as dm(). The doubled row of 7101 must still give one line.
    dm().ExecuteSQL(QStringLiteral("create temporary table journal (mid integer, transfer_cause text, transfer_date date); "
                                   "insert into journal values (7101, 'Переведен в группу 112', '2024-03-01'), "
                                   "(7101, 'Переведен в группу 112', '2024-03-01'), (7102, '', null);"));
    bool shown = false;
    EXPECT_EQ(show(7101, nullptr, &shown).value(6), QStringLiteral("Переведен в группу 112 01.03.2024"));
    EXPECT_TRUE(shown);
    // An empty cause with a null date gives a line of one space, and the card hides the label for
    // it.
    show(7102, nullptr, &shown);
    EXPECT_FALSE(shown);
    // What the card's statement gives for rows of other shapes.
    dm().ExecuteSQL(QStringLiteral("insert into journal values (7103, null, '2024-09-02'), (7104, 'Восстановлен', null), "
                                   "(7105, 'Переведен в группу 211', '2025-02-01'), (7105, 'Отчислен', '2024-12-30');"));
    // Cause and date are joined by a space even if one is missing, so 7103 starts with a space and
    // 7104 ends with one. Of the two rows of 7105 the later date wins. 7199 has no row and gives
    // an empty text, unlike the single space of 7102.
    const struct
    {
        qint32 mid;
        const char *line;
    } cases[] = {
        {7101, "Переведен в группу 112 01.03.2024"},
        {7102, " "},
        {7103, " 02.09.2024"},
        {7104, "Восстановлен "},
        {7105, "Переведен в группу 211 01.02.2025"},
        {7199, ""},
    };
    for (const auto &c : cases) {
        QString line;
        dm().GetStringFromSQL(line, TxpSmalInfoForm::TransferSQL(c.mid));
        EXPECT_EQ(line, QString::fromUtf8(c.line)) << c.mid;
    }
}

TEST_F(SmalInfoForm, TheOpenersFlagSuppressesTheTransferLine)
{
    dm().ExecuteSQL(QStringLiteral("create temporary table journal (mid integer, transfer_cause text, transfer_date date); "
                                   "insert into journal values (7101, 'Отчислен', '2024-05-01');"));
    TxpSmalInfoForm card;
    card.Mid = 7101;
    // Set before ShowModal, as the card decides about the line while it opens. The journal does
    // hold a row for 7101, so a missing line is due to the flag.
    card.NoTransfer = true;
    bool shown = true;
    QString text = QStringLiteral("-");
    QTimer::singleShot(0, &card, [&] {
        shown = card.lbTransfer->isVisible();
        text = card.lbTransfer->text();
        QTest::mouseClick(card.LastNameLabel, Qt::LeftButton);
    });
    card.ShowModal();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(text.contains(QStringLiteral("Отчислен")));
    EXPECT_FALSE(card.isVisible());
}

TEST_F(SmalInfoForm, EscClosesTheCard)
{
    TxpSmalInfoForm card;
    card.Mid = 7102;
    // Nothing else in this test closes the card, so the return from ShowModal is already part of
    // the check.
    QTimer::singleShot(0, &card, [&] { QTest::keyClick(&card, Qt::Key_Escape); });
    card.ShowModal();
    EXPECT_FALSE(card.isVisible());
}

} // namespace
