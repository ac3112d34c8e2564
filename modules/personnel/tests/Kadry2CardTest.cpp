// The identity fields of the staff personal file from a personal electronic
// card, read once per click through a fake PC/SC library.
#include "FakeAccess.h"
#include "FakePcsc.h"
#include "Kadry2FormFixture.h"
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "cxDBControls.h"
#include "Field.h"
#include "ModuleContract.h"
#include "PEC.h"
#include "localsettings.h"
#include "pcsc_connector.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpKadry2EditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QDate>
#include <QPointer>
#include <QTabWidget>

#include <memory>
#include <vector>


namespace {

using xp::testing::FakeCard;

// The person's names are empty, while the number, birthday and birthplace are filled. A read can
// thus be seen to fill empty fields, replace stored ones and leave alone what the card lacks.
const char *const CardFixture =
    "insert into people (mid, lastname, firstname, patronymic, login, haspatronymic) values"
    " (9361, null, null, null, 'card1', 1), (9369, 'Сидоров', 'Олег', 'Ильич', 'sidorov', 1);"
    "insert into xp_personal_file (xp_pf_id, mid, workstatus, sex, birthday, category_stat, number,"
    " birthplace) values"
    " (9461, 9361, 'Работает', 'мужской', '1980-01-01', 'Иной персонал', 'Н-000001', 'г. Тверь'),"
    " (9469, 9369, 'Работает', 'мужской', '1970-07-07', 'Руководящий состав', null, null);";

// The card's texts: Windows-1251 letters, closed by a zero byte.
QByteArray cardText(const QString &Text)
{
    // The 64 letters from А to я are contiguous in both encodings, so a shift is enough: О is
    // 0x41E and becomes 0xC0 + 0x0E = 0xCE. Other characters keep only their low byte, so texts
    // must stay within ASCII and А to я; ё lies outside that range, hence "Петр".
    QByteArray out;
    for (QChar c : Text) {
        const ushort u = c.unicode();
        out.append(u >= 0x410 && u <= 0x44F ? char(0xC0 + (u - 0x410)) : char(u));
    }
    return out + '\0';
}

// Layout 1 with a holder named Орлов Пётр Ильич without a personal number;
// born 1985-03-14 as the card counts days.
FakeCard holderCard()
{
    FakeCard card = FakeCard::Layout1();
    // Must equal the access code that the reader gets in open().
    card.Pin = QByteArray::fromHex("A1A2A3A4A5A6A7A8");
    card.PutNumber(0x1001, 0, 5, 1234567890);
    // Each month counts as 31 days and a year as 372, from 1900, with month and day starting at
    // zero. 14 March 1985 is 85 * 372 + 2 * 31 + 13 = 31695, which fits the two bytes.
    card.PutNumber(0x1002, 0, 2, 85 * 372 + 2 * 31 + 13);
    card.PutBytes(0x1002, 2, cardText(QStringLiteral("г. Москва")));
    card.PutNumber(0x1002, 152, 2, 0);
    // The name fields start 40 bytes apart, from 304 to 344 and from 345 to 385, so a text with
    // its closing zero must not exceed 40 bytes.
    card.PutBytes(0x1002, 304, cardText(QStringLiteral("Петр")));
    card.PutNumber(0x1002, 344, 1, 2);
    card.PutBytes(0x1002, 345, cardText(QStringLiteral("Орлов")));
    card.PutBytes(0x1002, 385, cardText(QStringLiteral("Ильич")));
    return card;
}

// SetUp prepares the readers and the card, open() gives the form a reader over the fake library,
// and the test decides with SetPresent whether the card is there before it clicks.
class Kadry2Card : public Kadry2FormTest
{
protected:
    Kadry2Card() : Kadry2FormTest(CardFixture, 9369) {}
    void SetUp() override
    {
        Kadry2FormTest::SetUp();
        // A fatal failure in the base only leaves the base's function, so it has to be checked
        // here before going on.
        if (HasFatalFailure())
            return;
        // The second of the two readers is chosen, so taking the first one found would be noticed.
        TLocalSettings::WriteString(QStringLiteral("PECCardReader"), QStringLiteral("Reader B"));
        m_pcsc.SetReaders({QStringLiteral("Reader A"), QStringLiteral("Reader B")});
        m_pcsc.SetCard(holderCard());
    }
    // Hides the base's open() to install the reader factory. The form's reference moves into
    // m_refs, which keeps the form alive after the return.
    TxpKadry2EditForm *open(qint32 Id)
    {
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), nullptr,
                                            QStringLiteral("teachers"), Id);
        auto *f = qobject_cast<TxpKadry2EditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        // Made before the form is shown, so that a box raised while opening is already handled.
        boxes = std::make_unique<xp::testing::ModalDriver>();
        EXPECT_TRUE(f->ShowIfUnlocked());
        // Runs once for each read, and m_readers counts the runs.
        f->CardReaderFactory = [this] {
            ++m_readers;
            auto reader = std::make_unique<TPECReader>(true, std::make_unique<TPCSCConnector>(m_pcsc.Api()));
            TPECReaderTimings t;
            // Short limits let a read without a card fail within milliseconds.
            t.SingleReadTimeoutMs = 5;
            t.ConnectTimeoutMs = 20;
            t.IdleMs = 1;
            reader->SetTimings(t);
            TPECAccessCode code;
            code.Code = QByteArray::fromHex("A1A2A3A4A5A6A7A8");
            code.Reference = 0x81;
            reader->SetAccessCode(code);
            // Borrowed: the form receives the ownership, so the pointer is good only while the
            // form keeps that reader.
            m_reader = reader.get();
            return reader;
        };
        // Card data are taken only while this tab is current, as the last test shows.
        f->showTab(f->tbAdditional);
        return f;
    }
    QString text(TqdmTable *Set, const char *Field) { return Set->FieldByName(QString::fromLatin1(Field))->AsString(); }

    xp::testing::FakePcsc m_pcsc;
    int m_readers = 0;
    TPECReader *m_reader = nullptr;
};

TEST_F(Kadry2Card, WithoutACardTheReadIsReportedAsFailed)
{
    m_pcsc.SetPresent(false);
    TxpKadry2EditForm *f = open(9461);
    ASSERT_TRUE(f);
    // The answer is queued before the click, because the box is modal and the click does not
    // return until it is closed.
    boxes->press(QStringLiteral("Ок"));
    f->btGetDataFromCard->click();
    ASSERT_EQ(boxes->seen().size(), 1);
    EXPECT_EQ(boxes->seen()[0].text, QStringLiteral("Ошибка чтения карты"));
    EXPECT_EQ(m_readers, 1);
    EXPECT_EQ(text(f->Table, "RFIDID"), QString());
}

TEST_F(Kadry2Card, ConfirmedCardDataFillOnlyWhatTheCardHolds)
{
    m_pcsc.SetPresent(true);
    TxpKadry2EditForm *f = open(9461);
    ASSERT_TRUE(f);
    // Declined: nothing is taken.
    boxes->press(QStringLiteral("Нет"));
    f->btGetDataFromCard->click();
    ASSERT_EQ(boxes->seen().size(), 1);
    EXPECT_EQ(boxes->seen()[0].text, QStringLiteral("Проверьте данные карты: Орлов Петр Ильич"));
    EXPECT_EQ(text(f->Table, "RFIDID"), QString());
    EXPECT_EQ(m_reader ? m_reader->ReaderName() : QString(), QStringLiteral("Reader B"));

    // Two answers for two boxes: the confirmation, then the report. seen() keeps the earlier box,
    // so its size goes from 1 to 3 and the report has index 2.
    boxes->press(QStringLiteral("Да"));
    boxes->press(QStringLiteral("Ок"));
    f->btGetDataFromCard->click();
    ASSERT_EQ(boxes->seen().size(), 3);
    EXPECT_EQ(boxes->seen()[2].text, QStringLiteral("Орлов Петр Ильич - назначена карта 0102030405060708"));
    EXPECT_EQ(text(f->Table, "RFIDID"), QStringLiteral("0102030405060708"));
    // The names belong to the people table, the remaining card data to the file's own table.
    EXPECT_EQ(text(f->PeopleTable.get(), "LastName"), QStringLiteral("Орлов"));
    EXPECT_EQ(text(f->PeopleTable.get(), "FirstName"), QStringLiteral("Петр"));
    EXPECT_EQ(text(f->PeopleTable.get(), "Patronymic"), QStringLiteral("Ильич"));
    EXPECT_EQ(text(f->Table, "MIdN"), QStringLiteral("1234567890"));
    EXPECT_EQ(text(f->Table, "Birthplace"), QStringLiteral("г. Москва"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("Birthday"))->AsDateTime().date(), QDate(1985, 3, 14));
    // The card has no personal number: the stored one stays.
    EXPECT_EQ(text(f->Table, "Number"), QStringLiteral("Н-000001"));
    // Through the bound fields: the editors show it.
    EXPECT_EQ(f->RFIDIDEdit->text(), QStringLiteral("0102030405060708"));
    // One reader for the declined click and one for the confirmed click; none is reused.
    EXPECT_EQ(m_readers, 2);
}

TEST_F(Kadry2Card, ACardReadOnAnotherTabChangesNothing)
{
    m_pcsc.SetPresent(true);
    TxpKadry2EditForm *f = open(9461);
    ASSERT_TRUE(f);
    f->showTab(f->MainPage);
    f->btGetDataFromCardClick();
    // The reader is still made. The tab matters only afterwards, when the result is dropped
    // without asking.
    EXPECT_EQ(m_readers, 1);
    EXPECT_TRUE(boxes->seen().isEmpty());
    EXPECT_EQ(text(f->Table, "RFIDID"), QString());
    EXPECT_EQ(text(f->Table, "MIdN"), QString());
}

} // namespace
