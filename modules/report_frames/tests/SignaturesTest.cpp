// The signature store and blocks against the real data service: values per
// report and user, a block never stored, the report variables of ticked,
// unticked and undated blocks, and the chief and footer blocks over their
// controls.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "MemTable.h"
#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "xpExtendedSignaturesUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpDateEdit.h"
#include "xpMainSignaturesUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpSignatures.h"

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

// Persons 31 and 32 share a post but differ in two ways the tests below lean on. Person 31 has a
// rank with a printable title and a row in teachers, so the picker test finds one record. Person
// 32 has the rank 'Без звания' and no teachers row, and that rank must come out empty in the
// report variables.
const char *const kSignaturesSql = R"SQL(
INSERT INTO positions (pid, name) VALUES (31, 'Начальник института');
INSERT INTO military_rank (id_mil_rank, name, title) VALUES (31, 'Полковник', 'полковник'), (32, 'Без звания', 'без звания');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (31, 'Морозов', 'Андрей', 'Петрович'),
  (32, 'Белов', 'Игорь', 'Сергеевич');
INSERT INTO xp_personal_file (mid, workstatus, "Position", "MilitaryRank") VALUES (31, 'Работает', 31, 31),
  (32, 'Работает', 31, 32);
INSERT INTO teachers (mid) VALUES (31);
)SQL";

// Seeds the people, post and ranks once for the suite and empties the signature store before each
// test. Tests may therefore count rows of the whole store and reuse report 5 with user 7 without
// seeing each other's values.
class Signatures : public xp::testing::ModuleTest
{
protected:
    // The base set-up comes first because the seed is run through db(). The rows carry fixed ids,
    // so they are inserted here once and not in SetUp. The literal holds Cyrillic text, hence
    // fromUtf8.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kSignaturesSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The store is cleared for all reports and users, because the first test counts its rows
        // with no filter.
        scalar(QStringLiteral("DELETE FROM xp_report_signatures_new"));
    }
    static QString param(const TxpMemParamManager &P, const QString &Name) { return P.GetParam(Name).toString(); }
    // The table over a new grid of the window with its five columns.
    static TcxTreeList *bindTable(TSignTable &Table, QWidget &Window)
    {
        // The window is the tree's parent, and the table is only handed pointers to the tree and
        // its columns. The tests declare the window before the table, so the table is destroyed
        // first and the tree outlives it.
        auto *tree = new TcxTreeList(&Window);
        Table.Tree = tree;
        Table.PostIDColumn = tree->CreateColumn();
        Table.FIOIDColumn = tree->CreateColumn();
        Table.PostColumn = tree->CreateColumn();
        Table.FIOColumn = tree->CreateColumn();
        Table.ReadOnlyColumn = tree->CreateColumn();
        return tree;
    }
};

// One name and title pair is written twice for report 5 and user 7, then read as that user, as
// another user and as user 0. User 8 must see nothing, while user 0 reads what user 7 stored.
TEST_F(Signatures, ValuesArePerReportAndUserAndTheLastWriteWins)
{
    TSignConnector a(5, 7);
    TSignConnector otherUser(5, 8);
    TSignConnector anyUser(5, 0);
    EXPECT_EQ(a.ReadValue(QStringLiteral("Title"), QStringLiteral("Title")), QString());
    EXPECT_FALSE(a.ValueExists(QStringLiteral("Title"), QStringLiteral("Title")));
    a.WriteValue(QStringLiteral("Title"), QStringLiteral("Title"), QStringLiteral("первый"));
    // The second value carries both an apostrophe and double quotes, so the read below also shows
    // that quoting on the way to the database leaves the text unchanged.
    a.WriteValue(QStringLiteral("Title"), QStringLiteral("Title"), QStringLiteral("О'Нил \"второй\""));
    EXPECT_EQ(a.ReadValue(QStringLiteral("Title"), QStringLiteral("Title")), QStringLiteral("О'Нил \"второй\""));
    EXPECT_TRUE(a.ValueExists(QStringLiteral("Title"), QStringLiteral("Title")));
    EXPECT_EQ(otherUser.ReadValue(QStringLiteral("Title"), QStringLiteral("Title")), QString());
    EXPECT_FALSE(otherUser.ValueExists(QStringLiteral("Title"), QStringLiteral("Title")));
    EXPECT_EQ(anyUser.ReadValue(QStringLiteral("Title"), QStringLiteral("Title")), QStringLiteral("О'Нил \"второй\""));
    // Two writes leave one row: the second replaced the first and added none beside it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_report_signatures_new")), QStringLiteral("1"));
    // Deletion takes the block name alone, with no title.
    a.DeleteValues(QStringLiteral("Title"));
    EXPECT_FALSE(a.ValueExists(QStringLiteral("Title"), QStringLiteral("Title")));
}

// Loading a name with no rows must not fail. It gives zero ids, empty text, no tick, and today's
// date in place of the 01.01.1900 that marks a stored empty date.
TEST_F(Signatures, ABlockNeverStoredLoadsEmptyWithToday)
{
    TSignature s(5, 7);
    s.Load(QStringLiteral("Boss"));
    EXPECT_EQ(s.PersonID, 0);
    EXPECT_EQ(s.PostID, 0);
    EXPECT_EQ(s.PostText, QString());
    EXPECT_EQ(s.SignDate, xp::today());
    EXPECT_FALSE(s.Check);
}

// Each case fills a block directly, with no controls and no store, and compares the eight
// variables ToReport writes. The block name is the prefix, so "Boss" with "_Date_Day" is read as
// "Boss_Date_Day".
TEST_F(Signatures, ReportVariablesOfABlock)
{
    // The expected name comes from the same database function with format 21, matching FIOFormat
    // below, so the test does not fix the spelling of the short name.
    const QString fio = scalar(QStringLiteral("SELECT xp_f_get_mid_fio(31, 21)"));
    const QString blankDate = QStringLiteral("«____» ______________ 20___");
    // Unticked, the ids and date are set but must not show: name, post and rank become one space
    // and the date parts become underscores. Ticked with 01.01.1900, the people print and the date
    // stays blank. With post id 0 the typed text "Дежурный" stands in for the stored post name.
    // Person 32 gives an empty rank, not the space of an unticked block.
    const struct
    {
        bool Check;
        qint32 Person, Post;
        const char *PostText;
        QDate Date;
        QStringList Expected; // Check, FIO, Position, Rank, Date, Day, Month, Year
    } cases[] = {
        {false, 31, 31, "", QDate(2024, 3, 5),
         {"0", " ", " ", " ", blankDate, "___", "______________", "__"}},
        {true, 31, 31, "", QDate(1900, 1, 1),
         {"1", fio, "Начальник института", "полковник", blankDate, "___", "______________", "__"}},
        {true, 31, 0, "Дежурный", QDate(2024, 3, 5),
         {"1", fio, "Дежурный", "полковник", "'05.03.2024'", "5", "марта", "24"}},
        {true, 32, 31, "", QDate(2024, 12, 31),
         {"1", scalar(QStringLiteral("SELECT xp_f_get_mid_fio(32, 21)")), "Начальник института", "", "'31.12.2024'", "31",
          "декабря", "24"}},
    };
    // Paired by index with Expected in each case, so a suffix added here needs a value at the same
    // place in all the rows. For 5 March 2024 the quotes belong to the date value itself, the day
    // has no leading zero, the month is in the genitive and the year has two digits.
    const QStringList suffixes = {"_Check", "_FIO", "_Position", "_Rank", "_Date", "_Date_Day", "_Date_Month", "_Date_Year"};
    for (const auto &c : cases) {
        TSignature s(5, 7);
        s.FIOFormat = 21;
        s.Check = c.Check;
        s.PersonID = c.Person;
        s.PostID = c.Post;
        s.PostText = QString::fromUtf8(c.PostText);
        s.SignDate = c.Date;
        // A fresh parameter set for each case, so a variable left over from the previous one
        // cannot satisfy a check.
        TxpMemParamManager p;
        s.ToReport(QStringLiteral("Boss"), p);
        for (int i = 0; i < suffixes.size(); ++i)
            EXPECT_EQ(param(p, QStringLiteral("Boss") + suffixes[i]), c.Expected[i]) << c.Person << suffixes[i].toStdString();
    }
}

// Drives a chief block through its controls: Save takes the values from them, the raw rows are
// checked, the controls are changed, and Load must bring the stored state back. A footer bound to
// nothing but a date edit then makes the same round trip.
TEST_F(Signatures, TheChiefAndTheFooterOverTheirControls)
{
    xp::DateEdit date;
    TqdmButtonEdit fio;
    TqdmButtonEdit post;
    QCheckBox check;
    TBoss boss(5, 7);
    boss.DateEdit = &date;
    boss.FIOEdit = &fio;
    boss.PostEdit = &post;
    boss.CheckBox = &check;
    // Just the key is set for the person, with no text. The name seen after Load therefore has to
    // be worked out from person id 31.
    fio.setKeyValue(31);
    post.setKeyValue(31);
    post.setText(QStringLiteral("Начальник института"));
    check.setChecked(true);
    date.setDate(QDate(2024, 9, 2));
    boss.Save(QStringLiteral("Approve"));
    // Reads the table directly, so Save is checked on its own and not through Load, which could
    // hide a matching mistake in both.
    const auto stored = [this](const char *Title) {
        return scalar(QStringLiteral("SELECT sign_value FROM xp_report_signatures_new WHERE report_id = 5 AND user_mid = 7 "
                                     "AND sign_name = 'Approve' AND sign_title = '%1'")
                          .arg(QString::fromLatin1(Title)));
    };
    // One block is spread over several rows, one for each title, with all values kept as text.
    // Dates are day first: 2 September 2024 is stored as 02.09.2024.
    EXPECT_EQ(stored("FIO_int"), QStringLiteral("31"));
    EXPECT_EQ(stored("Position_int"), QStringLiteral("31"));
    EXPECT_EQ(stored("Position"), QStringLiteral("Начальник института"));
    EXPECT_EQ(stored("Date"), QStringLiteral("02.09.2024"));
    EXPECT_EQ(stored("Check"), QStringLiteral("1"));

    // An empty date is stored as no date and comes back empty.
    date.clear();
    boss.Save(QStringLiteral("Approve"));
    EXPECT_EQ(stored("Date"), QStringLiteral("01.01.1900"));
    // The controls get values that differ from the stored ones, so a Load that left them alone
    // would fail the checks. The 2020 date matters most: the stored 01.01.1900 has to clear it.
    fio.setKeyValue(0);
    fio.setText(QString());
    check.setChecked(false);
    date.setDate(QDate(2020, 1, 1));
    boss.Load(QStringLiteral("Approve"));
    EXPECT_EQ(fio.KeyValue(), 31);
    // The edit shows the name in format 0, while the report variables use the block's own
    // FIOFormat.
    EXPECT_EQ(fio.Text(), scalar(QStringLiteral("SELECT xp_f_get_mid_fio(31, 0)")));
    EXPECT_EQ(post.Text(), QStringLiteral("Начальник института"));
    EXPECT_TRUE(check.isChecked());
    EXPECT_TRUE(date.IsEmpty());

    xp::DateEdit footerDate;
    TFooter footer(5, 7);
    footer.DateEdit = &footerDate;
    footerDate.setDate(QDate(2024, 8, 30));
    footer.Save(QStringLiteral("Footer"));
    footerDate.clear();
    footer.Load(QStringLiteral("Footer"));
    EXPECT_EQ(footerDate.Date(), QDate(2024, 8, 30));
    // No check box is bound to this footer and the test sets no tick, yet Check is true after
    // loading.
    EXPECT_TRUE(footer.Check);
}

// Follows a signer list from the grid to the store, into a second grid and on to the temporary
// table. Row numbers are part of the stored titles, so deleting a middle row moves the later
// signers to new titles.
TEST_F(Signatures, TheSignerListIsRewrittenInGridOrderAndFillsTheTemporaryTable)
{
    QWidget window;
    TSignTable table(5, 7);
    TcxTreeList *tree = bindTable(table, window);
    table.AddRow();
    table.AddRow();
    table.AddRow();
    // The arguments after the node are the post id, the person id, the post text, the name and the
    // read-only flag. The call for person 32 shows the order, with post id 0 and an empty post
    // text.
    table.SetRow(tree->getItem(0), 31, 31, QStringLiteral("Начальник института"), QStringLiteral("Морозов А.П."), false);
    table.SetRow(tree->getItem(2), 0, 32, QString(), QStringLiteral("Белов И.С."), false);
    // This first save has three rows, the middle one never filled. It is there to give the second
    // save something longer to replace.
    table.Save(QStringLiteral("Body"));
    // An earlier, longer list leaves nothing behind.
    tree->getItem(1)->Delete();
    table.Save(QStringLiteral("Body"));
    // Person 32 has moved from index 2 to index 1 and no title ending in 2 is left. An empty post
    // text is stored as one space, hence "Position1= ". The ordering inside string_agg makes the
    // result comparable as one string.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(sign_title || '=' || sign_value, ';' ORDER BY sign_title) FROM "
                                    "xp_report_signatures_new WHERE sign_name = 'Body'")),
              QStringLiteral("FIO0=Морозов А.П.;FIO1=Белов И.С.;FIO_int0=31;FIO_int1=32;Position0=Начальник института;"
                             "Position1= ;Position_int0=31;Position_int1=0;ReadOnly0=0;ReadOnly1=0"));

    // A separate table and grid, so the rows seen here can come only from the store and not from
    // cells already filled.
    TSignTable loaded(5, 7);
    TcxTreeList *other = bindTable(loaded, window);
    loaded.Load(QStringLiteral("Body"));
    ASSERT_EQ(other->GetRowsCount(), 2);
    EXPECT_EQ(other->getItem(1)->getValue(loaded.FIOIDColumn->GetItemIndex()).toInt(), 32);
    EXPECT_EQ(other->getItem(0)->getValue(loaded.PostColumn->GetItemIndex()).toString(), QStringLiteral("Начальник института"));

    TxpMemParamManager params;
    loaded.ToTemporaryTable(QStringLiteral("Body"), params);
    EXPECT_EQ(param(params, QStringLiteral("SignaturesDone")), QStringLiteral("1"));
    QString rows;
    // A PostgreSQL temporary table belongs to the session that made it, so the query goes through
    // the data module. concat_ws skips nulls, which would shift the fields, so a missing rank is
    // turned into '-'.
    dm().GetStringFromSQL(rows, QStringLiteral("SELECT string_agg(concat_ws('|', coalesce(rank, '-'), post, fio, sorting, signrole, mid), "
                                               "'; ' ORDER BY mid) FROM tmpSignatures"));
    // Person 32 has a null rank here and keeps the one-space post. The empty field before the
    // person id is signrole, an empty string and not a null, since concat_ws would have dropped a
    // null along with its bar.
    EXPECT_EQ(rows, QStringLiteral("полковник|Начальник института|%1|0||31; -| |%2|0||32")
                        .arg(scalar(QStringLiteral("SELECT xp_f_get_mid_fio(31, 21)")),
                             scalar(QStringLiteral("SELECT xp_f_get_mid_fio(32, 21)"))));
}

// The list goes as a whole: a write refused on the way leaves the stored
// list as it was, and the next save goes through.
TEST_F(Signatures, ARefusedWriteOfTheSignerListKeepsTheStoredList)
{
    QWidget window;
    TSignTable table(5, 7);
    TcxTreeList *tree = bindTable(table, window);
    table.AddRow();
    table.SetRow(tree->getItem(0), 31, 31, QStringLiteral("Начальник института"), QStringLiteral("Морозов А.П."), false);
    table.Save(QStringLiteral("Body"));
    const auto listing = [this] {
        return scalar(QStringLiteral("SELECT string_agg(sign_title || '=' || sign_value, ';' ORDER BY sign_title) FROM "
                                     "xp_report_signatures_new WHERE sign_name = 'Body'"));
    };
    const QString before = listing();
    // Guards the later comparison: were the first save to store nothing, two empty listings would
    // be equal and prove nothing.
    ASSERT_TRUE(before.contains(QStringLiteral("FIO0=Морозов А.П.")));

    // Both the changed first row and the added second row differ from what is stored, so a save
    // that got part of the way would show in the listing.
    table.SetRow(tree->getItem(0), 31, 32, QStringLiteral("Начальник института"), QStringLiteral("Белов И.С."), false);
    table.AddRow();
    table.SetRow(tree->getItem(1), 31, 31, QStringLiteral("Начальник института"), QStringLiteral("Морозов А.П."), false);
    // The trigger refuses one title, FIO1, which belongs to the second signer. The first signer's
    // rows are accepted, so keeping the old list depends on the whole save being undone.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "CREATE FUNCTION t_refuse_second_signer() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                 "IF NEW.sign_title = 'FIO1' THEN RAISE EXCEPTION 'второй подписант не записан'; END IF; "
                                 "RETURN NEW; END $$; CREATE TRIGGER t_refuse_second_signer BEFORE INSERT OR UPDATE ON "
                                 "xp_report_signatures_new FOR EACH ROW EXECUTE FUNCTION t_refuse_second_signer();"))
                    .isEmpty());
    EXPECT_ANY_THROW(table.Save(QStringLiteral("Body")));
    // The trigger goes before the retry, which writes FIO1 as well.
    ASSERT_TRUE(db().errorOf(QStringLiteral("DROP TRIGGER t_refuse_second_signer ON xp_report_signatures_new; "
                                            "DROP FUNCTION t_refuse_second_signer();"))
                    .isEmpty());
    EXPECT_EQ(listing(), before);

    // The same table object is saved again with its rows untouched, so the failed save must have
    // left both the grid and the connection usable.
    table.Save(QStringLiteral("Body"));
    EXPECT_TRUE(listing().contains(QStringLiteral("FIO0=Белов И.С.;FIO1=Морозов А.П."))) << listing().toStdString();
}

// Picking a person in the chief block or a signer row takes the post the
// person holds along.
TEST_F(Signatures, APickedPersonBringsTheirPost)
{
    // The driver's step is queued before Open is called, because Open does not return until the
    // modal picker closes. The record count is checked first: with one record there is no row to
    // choose and the select button can be clicked at once.
    const auto pickTheOnlyTeacher = [](const std::function<void()> &Open) {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([](QWidget *modal) {
            auto *picker = qobject_cast<TxpLookupForm *>(modal);
            ASSERT_NE(picker, nullptr) << modal->metaObject()->className();
            ASSERT_EQ(picker->DataSource()->MemTable()->recordCount(), 1);
            picker->SelectButton->click();
        });
        Open();
    };

    TqdmButtonEdit fio;
    TqdmButtonEdit post;
    TBoss boss(5, 7);
    boss.FIOEdit = &fio;
    boss.PostEdit = &post;
    pickTheOnlyTeacher([&boss] { boss.SelectPerson(); });
    // The test sets neither key. Person 31 comes from the picker, and post 31 with its name
    // follows from the position in that person's file.
    EXPECT_EQ(fio.KeyValue(), 31);
    EXPECT_EQ(post.KeyValue(), 31);
    EXPECT_EQ(post.Text(), QStringLiteral("Начальник института"));

    QWidget window;
    TSignTable table(5, 7);
    TcxTreeList *tree = bindTable(table, window);
    table.AddRow();
    // SelectPerson is not told which row to fill, so the row is focused first.
    tree->SetFocusedNode(tree->getItem(0));
    pickTheOnlyTeacher([&table] { table.SelectPerson(false); });
    const TcxTreeListNode *row = tree->getItem(0);
    EXPECT_EQ(row->getValue(table.FIOIDColumn->GetItemIndex()).toInt(), 31);
    EXPECT_EQ(row->getValue(table.FIOColumn->GetItemIndex()).toString(), scalar(QStringLiteral("SELECT xp_f_get_mid_fio(31, 0)")));
    EXPECT_EQ(row->getValue(table.PostIDColumn->GetItemIndex()).toInt(), 31);
    EXPECT_EQ(row->getValue(table.PostColumn->GetItemIndex()).toString(), QStringLiteral("Начальник института"));
}

// Saves a ticked attachment, resets both controls and loads them back, then writes the report
// variable with the box ticked and again with it cleared.
TEST_F(Signatures, AnAttachmentPrintsItsTextOnlyWhenTicked)
{
    QCheckBox check;
    QLineEdit text;
    TAttachment a(5, 7);
    a.CheckBox = &check;
    a.TextEdit = &text;
    text.setText(QStringLiteral("Приложение: на 3 л."));
    check.setChecked(true);
    a.Save(QStringLiteral("Attach"));
    text.clear();
    check.setChecked(false);
    a.Load(QStringLiteral("Attach"));
    EXPECT_TRUE(check.isChecked());
    EXPECT_EQ(text.text(), QStringLiteral("Приложение: на 3 л."));
    TxpMemParamManager p;
    a.ToReport(QStringLiteral("Attach"), p);
    EXPECT_EQ(param(p, QStringLiteral("Attach_Attach")), QStringLiteral("Приложение: на 3 л."));
    // No Save or Load comes between, so ToReport must look at the box as it stands. The parameter
    // set is reused too: the variable has to be overwritten with an empty value, not just skipped,
    // though the text is still in the edit.
    check.setChecked(false);
    a.ToReport(QStringLiteral("Attach"), p);
    EXPECT_EQ(param(p, QStringLiteral("Attach_Attach")), QString());
}

} // namespace
