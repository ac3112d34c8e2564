// The rating-indicator tab of the learner's file: schemas, years, periods,
// the indicator tree with its aggregation, texts and colours, the details
// and the document button, against the real data service.
#include "KadryFileFixture.h"

#include "AdvGlowButton.h"
#include "DateUtils.h"
#include "Streams.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpFormUnit.h"
#include "xpUtilUnit.h"

#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

using kadryfile::KadryFileTest;

// Two school years of group 9731 (one starting on the 2nd, one on the 1st),
// learner 9531 moved into the group; schema 9551 with a three-level tree
// (sum over an average and a maximum group) and rows whose group is missing,
// itself, or one of its own descendants; schema 9552 with zero values only;
// schema 9553 a six-level chain with a grant leaf.
const char *const RatingFixture =
    "insert into school_year (xp_key, name, main, begdate, enddate) values"
    " (9541, '2025/2026', null, '2025-09-02', '2026-07-01'),"
    " (9542, '2024/2025', null, '2024-09-01', '2025-07-01');"
    "insert into group_history (gid, school_year, name, year) values (9731, 9541, '231', 2), (9731, 9542, '131', 1);"
    "insert into groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_to) values"
    " (9863, 9531, -1, 9831, '2024-09-01', 9731);"
    "insert into terms (trmid, title, year, term_begin, term_end) values"
    " (9591, '1 семестр', 9541, '02.09.2025', '10.01.2026'),"
    " (9592, 'Зимняя сессия', 9541, '11.01.2026', '20.01.2026'),"
    " (9593, '2 семестр', 9541, '02.02.2026', '30.06.2026');"
    "insert into rating_schema (id, title, school_year, stipend) values"
    " (9551, 'Рейтинг курсантов', '{9541,9542}', true),"
    " (9552, 'Пустая схема', '{9541}', false),"
    " (9553, 'Цепочка', '{9541}', false);"
    "insert into personnel_indicators (id, schema, id_group, title, weight, calculated, sorting, value_type,"
    " description, forgrant) values"
    " (9561, 9551, 0, 'Учебная работа', 1, 0, 1, 0, 'Итог учёбы', false),"
    " (9562, 9551, 9561, 'Средний балл', 2, 1, 1, 1, null, false),"
    " (9566, 9551, 9561, 'Олимпиады', 1, 2, 2, 0, null, false),"
    " (9563, 9551, 9562, 'Математика', 1, 0, 1, 0, null, false),"
    " (9564, 9551, 9562, 'Физика', 1, 0, 2, 0, null, false),"
    " (9565, 9551, 9562, 'Информатика', 1, 0, 3, 1, null, false),"
    " (9567, 9551, 9566, 'Диплом олимпиады', 1, 0, 1, 1, 'Диплом призёра', false),"
    " (9568, 9551, 9566, 'Публикация', 1, 0, 2, 2, null, true),"
    " (9570, 9551, 9570, 'Сам себе группа', 1, 0, 1, 0, null, false),"
    " (9571, 9551, 9572, 'Круг А', 1, 0, 1, 0, null, false),"
    " (9572, 9551, 9571, 'Круг Б', 1, 0, 1, 0, null, false),"
    " (9569, 9551, 9999, 'Без группы', 1, 0, 1, 0, null, false),"
    " (9574, 9552, 0, 'Ноль', 1, 0, 1, 0, null, false),"
    " (9581, 9553, 0, 'У0', 1, 0, 1, 0, null, false),"
    " (9582, 9553, 9581, 'У1', 1, 0, 1, 0, null, false),"
    " (9583, 9553, 9582, 'У2', 1, 0, 1, 0, null, false),"
    " (9584, 9553, 9583, 'У3', 1, 0, 1, 0, null, false),"
    " (9585, 9553, 9584, 'У4', 1, 0, 1, 0, null, false),"
    " (9586, 9553, 9585, 'У5', 1, 0, 1, 0, null, true);"
    "insert into personnel_rating_values (id, mid, indicator, period_type, periodend, value, points, title,"
    " document_number, document_date, document_date_to, achievement_result, info, classification_mark,"
    " link_type, link) values"
    " (9601, 9531, 9563, 1, '2025-10-01', 1, 1, null, null, null, null, null, null, null, null, null),"
    " (9602, 9531, 9564, 1, '2025-10-01', 2, 2, null, null, null, null, null, null, null, null, null),"
    " (9603, 9531, 9565, 1, '2025-10-01', 6, 6, null, null, null, null, null, null, null, null, null),"
    " (9604, 9531, 9567, 1, '2025-10-01', 4, 4, 'Диплом победителя', 'Д-17', '2025-10-15', null, '1 место',"
    "  'Всероссийская олимпиада', 'Несекретно', 1, 'diplom.pdf'),"
    " (9605, 9531, 9568, 1, '2025-10-01', 3, 3, null, null, '1900-03-01', '1900-05-01', null, null, null, 2,"
    "  'https://example.org/article'),"
    " (9606, 9532, 9563, 1, '2025-10-01', 3, 3, null, null, null, null, null, null, null, null, null),"
    " (9607, 9531, -9551, 1, '2025-10-01', 10, 10.5, null, null, null, null, null, null, null, null, null),"
    " (9608, 9532, -9551, 1, '2025-10-01', 12, 12, null, null, null, null, null, null, null, null, null),"
    " (9609, 9531, 9563, 1, '2025-11-01', 5, 5, null, null, null, null, null, null, null, null, null),"
    " (9610, 9531, 9563, 1, '2025-12-01', 0, 0, null, null, null, null, null, null, null, null, null),"
    " (9611, 9531, 9563, 1, '2026-02-01', 1, 1, null, null, null, null, null, null, null, null, null),"
    " (9612, 9531, 9563, 2, '2026-01-10', 4, 4, null, null, null, null, null, null, null, null, null),"
    " (9613, 9531, 9563, 2, '2026-01-20', 4, 4, null, null, null, null, null, null, null, null, null),"
    " (9614, 9531, 9563, 2, '2026-06-30', 4, 4, null, null, null, null, null, null, null, null, null),"
    " (9615, 9531, 9563, 1, '2024-09-01', 2, 2, null, null, null, null, null, null, null, null, null),"
    " (9616, 9531, 9574, 1, '2025-10-01', 0, 0, null, null, null, null, null, null, null, null, null);";

// Each test starts from the rows of RatingFixture on top of what the base class prepares. The
// helpers address the form the way a user does (by the text in a box) or by indicator id, so a
// test does not depend on where a node happens to stand in the tree.
class FileRating : public KadryFileTest
{
protected:
    // The base goes first: it provides db() and the learners that the fixture's rows refer to.
    // errorOf() returns an empty text on success, and a failed ASSERT in SetUp keeps the test body
    // from running on a half-filled database.
    void SetUp() override
    {
        KadryFileTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(RatingFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The opener is set for the whole process, and the tests pass lambdas that capture their own
    // local variables by reference. Those variables are gone by now, so the opener is cleared
    // before the base takes down the rest.
    void TearDown() override
    {
        xp::setDocumentOpener(nullptr);
        KadryFileTest::TearDown();
    }
    // Keeps the order of the box, so comparing the result with a list checks the sorting as well
    // as the contents.
    static QStringList texts(const QComboBox *Box)
    {
        QStringList out;
        for (int i = 0; i < Box->count(); ++i)
            out << Box->itemText(i);
        return out;
    }
    // Does what a user's pick does. setCurrentIndex() alone does not emit activated(), so the
    // signal is sent by hand. A missing text fails the ASSERT and leaves this helper, but the
    // calling test goes on.
    static void choose(QComboBox *Box, const QString &Text)
    {
        const int i = Box->findText(Text);
        ASSERT_GE(i, 0) << Text.toStdString();
        Box->setCurrentIndex(i);
        emit Box->activated(i);
    }
    // The key of a monthly period: the day number of the first day of the month. An invalid QTime
    // next to a valid date means midnight, so the cast to qint32 drops no part of a day.
    static qint32 month(int Year, int Month) { return qint32(xp::dateTimeToDays(QDateTime(QDate(Year, Month, 1), QTime()))); }
    // Searches the form's node list at every call, so no item pointer is kept over a reload of the
    // tree. The result is null for an id that is not loaded; where the test has not yet proved
    // that the id is there, it needs an ASSERT before using the item.
    static QTreeWidgetItem *item(TxpKadryEditForm *F, qint32 Id)
    {
        for (const auto &n : F->RatingNodes())
            if (n->Id == Id)
                return n->Item;
        return nullptr;
    }
    // Gives the node itself, for flags such as ForGrant and Stipend that are read from it and not
    // from a cell of the tree.
    static const TxpKadryEditForm::TRatingNode *node(TxpKadryEditForm *F, qint32 Id)
    {
        for (const auto &n : F->RatingNodes())
            if (n->Id == Id)
                return n.get();
        return nullptr;
    }
    // A top-level item and an unknown id both give an empty text. The checks for top-level items
    // therefore ask parent() directly.
    static QString parentTitle(QTreeWidgetItem *Item)
    {
        return Item && Item->parent() ? Item->parent()->text(0) : QString();
    }
};

TEST_F(FileRating, SchemasYearsAndPeriodsFollowTheChoices)
{
    // The form is opened by 9631, while the learner's values carry mid 9531. Of the three schemas,
    // 9552 has a single value of 0 and 9553 has none at all, so one title is left for the box.
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // Only the schema with a non-zero value; nothing chosen, nothing loaded.
    EXPECT_EQ(texts(f->cbRatingSchema), QStringList{QStringLiteral("Рейтинг курсантов")});
    EXPECT_EQ(f->cbRatingSchema->currentIndex(), -1);
    EXPECT_EQ(f->RatingTree->topLevelItemCount(), 0);
    // The text without a loaded total has a point, while a loaded total has a decimal comma: 10.5
    // becomes 10,500 further down. The two are different strings, so the comparison also tells an
    // empty state from a formatted zero.
    EXPECT_EQ(f->RatingItog->text(), QStringLiteral("0.000"));
    EXPECT_EQ(f->RatingPlace->text(), QStringLiteral("0"));

    choose(f->cbRatingSchema, QStringLiteral("Рейтинг курсантов"));
    // Schema 9551 names both years in its array {9541,9542}. Picking the schema is enough to fill
    // the year box.
    EXPECT_EQ(texts(f->cbRatingYear), (QStringList{QStringLiteral("2025/2026"), QStringLiteral("2024/2025")}));

    // Begun on the 2nd: October first; the zero December is left out; two
    // terms between November and February in their order, one appended.
    choose(f->cbRatingYear, QStringLiteral("2025/2026"));
    // Months are named by month and year, terms by the title of the term that ends on the value's
    // periodend: 2026-01-10 is the end of 9591, so it reads as that term's title. December has a
    // row for this learner, but its value is 0.
    EXPECT_EQ(texts(f->cbRatingPeriod),
              (QStringList{QStringLiteral("Октябрь 2025"), QStringLiteral("Ноябрь 2025"), QStringLiteral("1 семестр"),
                           QStringLiteral("Зимняя сессия"), QStringLiteral("Февраль 2026"),
                           QStringLiteral("2 семестр")}));
    // One integer has to select either kind of period, so the sign tells them apart: a month is
    // the day number of its first day, a term is the negated day number of its last day.
    EXPECT_EQ(f->cbRatingPeriod->itemData(0).toInt(), month(2025, 10));
    EXPECT_EQ(f->cbRatingPeriod->itemData(2).toInt(),
              -qint32(xp::dateTimeToDays(QDateTime(QDate(2026, 1, 10), QTime()))));
    // Picking a year fills the period box and loads no tree; that waits for a period.
    EXPECT_EQ(f->RatingTree->topLevelItemCount(), 0);

    // Begun on the 1st: that month is the first.
    choose(f->cbRatingYear, QStringLiteral("2024/2025"));
    // Row 9615, dated 2024-09-01, is the learner's one value in that year.
    EXPECT_EQ(texts(f->cbRatingPeriod), QStringList{QStringLiteral("Сентябрь 2024")});

    // A term's values load the term's tree.
    choose(f->cbRatingYear, QStringLiteral("2025/2026"));
    choose(f->cbRatingPeriod, QStringLiteral("Зимняя сессия"));
    // item() may return null, so its presence is settled before the next line reads a cell through
    // it.
    ASSERT_TRUE(item(f, 9563));
    // The 4 comes from row 9613, whose periodend 2026-01-20 is the last day of the session.
    EXPECT_EQ(item(f, 9563)->text(1), QStringLiteral("4"));
    // A total is stored as a row whose indicator is the negated schema id, here -9551. The fixture
    // has such rows for 2025-10-01 alone, so a term shows the empty text.
    EXPECT_EQ(f->RatingItog->text(), QStringLiteral("0.000")) << "no total row for the term";

    choose(f->cbRatingPeriod, QStringLiteral("Октябрь 2025"));
    // The total shows the points of row 9607, which are 10.5, and not its value, which is 10.
    EXPECT_EQ(f->RatingItog->text(), QStringLiteral("10,500"));
    // The place comes from the same total rows of all learners: 9532 has 12 points against 10.5,
    // so 9531 is second.
    EXPECT_EQ(f->RatingPlace->text(), QStringLiteral("2"));
}

TEST_F(FileRating, TheTreeNestsAggregatesAndPaintsItsCells)
{
    // The tree is loaded directly here, without the boxes, so the test depends on the schema and
    // period keys alone.
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // The third argument lists nodes that have to be visible after loading: their ancestors are
    // opened, as checked below for 9563.
    f->LoadRatingTree(9551, month(2025, 10), {9563});
    EXPECT_EQ(f->RatingTree->headerItem()->text(4), QStringLiteral("Место"));
    // All twelve indicators of schema 9551 get a node, including 9569 to 9572, which have no
    // values and whose groups cannot be followed.
    ASSERT_EQ(f->RatingNodes().size(), 12u);
    // Nesting goes by id_group, whatever the order of the rows: 9566 stands before 9563 in the
    // fixture although it belongs to a higher level.
    EXPECT_EQ(parentTitle(item(f, 9563)), QStringLiteral("Средний балл"));
    EXPECT_EQ(parentTitle(item(f, 9562)), QStringLiteral("Учебная работа"));
    EXPECT_EQ(parentTitle(item(f, 9568)), QStringLiteral("Олимпиады"));
    // A missing group, the node itself, one of its descendants: it stays.
    EXPECT_FALSE(item(f, 9569)->parent());
    // 9570 names itself as its group. Hanging an item under itself would cut it off from the tree,
    // so it stays at the top.
    EXPECT_FALSE(item(f, 9570)->parent());
    // 9571 and 9572 name each other. One of the two links has to be dropped, or neither would be
    // reachable from the top: 9571 stays a top-level item and 9572 hangs under it.
    EXPECT_FALSE(item(f, 9571)->parent());
    EXPECT_EQ(parentTitle(item(f, 9572)), QStringLiteral("Круг А"));
    // The listed node's ancestors open, the others stay closed.
    EXPECT_TRUE(item(f, 9562)->isExpanded());
    // Opening the direct parent is not enough, since a closed grandparent would still hide 9563.
    EXPECT_TRUE(item(f, 9561)->isExpanded());
    // 9566 lies beside the path from 9563 to the top, so it keeps closed.
    EXPECT_FALSE(item(f, 9566)->isExpanded());

    // Average of 1, 2, 6 is 3, points 3 × 2; maximum of 4 and 3; sum 6 + 4.
    struct Row
    {
        qint32 Id;
        QStringList Texts;
    };
    // The sum group adds the points of its children and not their values: 6 + 4 = 10, where the
    // values would give 3 + 4 = 7. The value's format follows value_type: 0 gives a plain number,
    // 1 two decimals, 2 an empty cell although the points still show 3,00. Leaves have a place,
    // groups have none: in 9563 the learner has 1 against 3 of 9532 and is second.
    const std::vector<Row> rows = {
        {9562, {QStringLiteral("Средний балл"), QStringLiteral("3,00"), QStringLiteral("2,00"), QStringLiteral("6,00"), QString()}},
        {9566, {QStringLiteral("Олимпиады"), QStringLiteral("4"), QStringLiteral("1,00"), QStringLiteral("4,00"), QString()}},
        {9561, {QStringLiteral("Учебная работа"), QStringLiteral("10"), QStringLiteral("1,00"), QStringLiteral("10,00"), QString()}},
        {9563, {QStringLiteral("Математика"), QStringLiteral("1"), QStringLiteral("1,00"), QStringLiteral("1,00"), QStringLiteral("2")}},
        {9565, {QStringLiteral("Информатика"), QStringLiteral("6,00"), QStringLiteral("1,00"), QStringLiteral("6,00"), QStringLiteral("1")}},
        {9568, {QStringLiteral("Публикация"), QString(), QStringLiteral("1,00"), QStringLiteral("3,00"), QStringLiteral("1")}},
    };
    for (const Row &r : rows) {
        // A null item ends the test here with the id in the message, before its cells are read.
        QTreeWidgetItem *i = item(f, r.Id);
        ASSERT_TRUE(i) << r.Id;
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(i->text(c), r.Texts.at(c)) << r.Id << " column " << c;
    }

    // Qt answers black for a cell that has no background set, so the checks for white prove that
    // the cell was painted and not merely left alone.
    const QColor green(208, 255, 208), blue(221, 221, 255), white(255, 255, 255);
    const auto bg = [&](qint32 Id, int Column) { return item(f, Id)->background(Column).color(); };
    EXPECT_EQ(bg(9567, 0), green) << "a document";
    // A leaf with a document is green in its title and value cells; the weight beside them stays
    // white.
    EXPECT_EQ(bg(9567, 1), green);
    EXPECT_EQ(bg(9567, 2), white);
    EXPECT_EQ(bg(9563, 0), white);
    // The grant leaf and the groups its flag reached, in a stipend schema.
    EXPECT_EQ(bg(9568, 1), blue);
    // 9566 is marked through its child 9568, and 9561 in turn through 9566. Schema 9551 has
    // stipend set to true, which is the case these colours are checked for.
    EXPECT_EQ(bg(9566, 1), blue);
    EXPECT_EQ(bg(9561, 1), blue);
    // No leaf under 9562 has forgrant, so its value cell stays green while that of its neighbour
    // 9566 turns blue.
    EXPECT_EQ(bg(9562, 1), green);
    // The grey of a group depends on its level: 128 at the top, 160 one level down, and 240 on
    // level 4 in the test of the six-level chain.
    EXPECT_EQ(bg(9561, 2), QColor(128, 128, 128));
    EXPECT_EQ(bg(9562, 0), QColor(160, 160, 160));
    EXPECT_EQ(f->RatingTreeGetNodeDataSize(), int(sizeof(TxpKadryEditForm::TRatingNode)));

    // Nothing chosen: empty.
    f->LoadRatingTree(9551, 0);
    // Period 0 stands for no choice. Loading it has to clear what the earlier call built and must
    // not leave the October tree standing.
    EXPECT_EQ(f->RatingTree->topLevelItemCount(), 0);
    // Each node points to its tree item, so the node list has to be emptied together with the
    // tree; a node left behind would point to a deleted item.
    EXPECT_TRUE(f->RatingNodes().empty());
    EXPECT_EQ(f->RatingItog->text(), QStringLiteral("0.000"));
}

// The flag starts at leaf 9586 on level 5 and climbs to 9585, 9584, 9583 and 9582, which makes
// four steps. 9581 on level 0 would be the fifth and stays unmarked.
TEST_F(FileRating, TheGrantFlagRisesFourLevelsOnly)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // Schema 9553 has no values, so the schema box does not offer it. The tree is still built in
    // full from its indicators when it is loaded by key.
    f->LoadRatingTree(9553, month(2025, 10));
    EXPECT_EQ(parentTitle(item(f, 9586)), QStringLiteral("У4"));
    // For the leaf just ForGrant is asked, since that is its own stored flag. The groups above it
    // must carry both flags, which they can have obtained from the leaf alone: each of them is
    // stored with forgrant false.
    for (qint32 id : {9586, 9585, 9584, 9583, 9582})
        EXPECT_TRUE(node(f, id)->ForGrant && (id == 9586 || node(f, id)->Stipend)) << id;
    EXPECT_FALSE(node(f, 9581)->ForGrant);
    // Both flags stop at the same level, so a top group cannot be marked by one of them and not by
    // the other.
    EXPECT_FALSE(node(f, 9581)->Stipend);
    // Levels 0 to 4 grey, the fifth of a group keeps the tree's own.
    EXPECT_EQ(item(f, 9585)->background(2).color(), QColor(240, 240, 240));
}

// Two kinds of link are followed here: link_type 1 is a file kept on the server and is saved
// through a dialog, link_type 2 is an address and goes to the document opener.
TEST_F(FileRating, FocusShowsTheDetailsAndTheButtonFetchesOrOpensTheDocument)
{
    const QByteArray content = QByteArrayLiteral("%PDF-1.4 diplom 9604");
    TMemoryStream upload(content);
    // The path is made of the table name, the id of the value row and the file name in its link
    // column, joined by backslashes. The button has to arrive at the same path for row 9604, or
    // the download finds nothing.
    dm().qdmConnection()->UploadStream(upload, QStringLiteral("personnel_rating_values\\9604\\diplom.pdf"), false);
    QStringList opened;
    // Takes the place of the real opener, so no browser starts and the test can see what would
    // have been opened.
    xp::setDocumentOpener([&](const QString &Path) {
        opened << Path;
        return true;
    });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("saved.pdf"));
    // The first text receives the name the form proposes. The second is what the dialog hook
    // returns: empty means cancelled, a path means chosen. The hook holds both by reference, so
    // changing answer later changes the next click.
    QString proposed;
    QString answer;
    TxpKadryEditForm *f = open(9631, [&](TxpKadryEditForm *F) {
        // The hook is called in place of showing the file dialog, which would otherwise wait for a
        // user.
        F->IndicatorSaveDlg = [&](QFileDialog &D) {
            proposed = D.selectedFiles().value(0);
            return answer;
        };
    });
    ASSERT_TRUE(f);
    f->LoadRatingTree(9551, month(2025, 10));

    // Making the item current is what fills the detail fields; no click on the tree is needed.
    f->RatingTree->setCurrentItem(item(f, 9567));
    // The name is the title of value row 9604, not the title of the indicator, which differs from
    // it.
    EXPECT_EQ(f->IndConfName->text(), QStringLiteral("Диплом победителя"));
    EXPECT_EQ(f->IndConfDoc->text(), QStringLiteral("Д-17"));
    EXPECT_EQ(f->IndConfGrif->text(), QStringLiteral("Несекретно"));
    EXPECT_EQ(f->IndConfResult->text(), QStringLiteral("1 место"));
    EXPECT_EQ(f->IndConfInfo->text(), QStringLiteral("Всероссийская олимпиада"));
    EXPECT_EQ(f->IndConfFile->text(), QStringLiteral("diplom.pdf"));
    EXPECT_EQ(f->IndConfDate->text(), QStringLiteral("15.10.2025"));
    // document_date_to is null in this row and must give an empty field and not the date of day 0.
    EXPECT_EQ(f->IndConfTerm->text(), QString());
    // The description belongs to the indicator 9567, while the fields above come from the
    // learner's value row.
    EXPECT_EQ(f->IndicatorDesc->toPlainText(), QStringLiteral("Диплом призёра"));

    // Cancelled: nothing written; chosen: the server file lands there.
    f->SpeedButton1->click();
    // Compared by its end, because the dialog may put a directory in front of the proposed name.
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("diplom.pdf"))) << proposed.toStdString();
    // The answer was still empty at this click, so the file must not have been created, not even
    // as an empty one.
    EXPECT_FALSE(QFile::exists(target));
    answer = target;
    f->SpeedButton1->click();
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // A comparison of the bytes shows that the file was fetched from the server whole, since its
    // content exists nowhere else under this name.
    EXPECT_EQ(saved.readAll(), content);
    // A stored file is saved and not started, so the opener was not called by either click.
    EXPECT_TRUE(opened.isEmpty());

    // Day 61 is no date, day 122 is.
    f->RatingTree->setCurrentItem(item(f, 9568));
    EXPECT_EQ(f->IndConfDate->text(), QString());
    // Dates count from 1899-12-30: 1900-03-01 is day 61 and is treated as no date, while
    // 1900-05-01 is day 61 + 31 + 30 = 122 and is shown.
    EXPECT_EQ(f->IndConfTerm->text(), QStringLiteral("01.05.1900"));
    f->SpeedButton1->click();
    // The same button takes the other way for link_type 2: the stored address goes to the opener
    // unchanged and no dialog is asked.
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.org/article")});

    // A group does nothing.
    proposed.clear();
    // 9566 is a group and has no value row, hence neither a file nor an address. The emptied
    // proposal and the unchanged count of opened addresses show that the click of the leaf before
    // it is not repeated.
    f->RatingTree->setCurrentItem(item(f, 9566));
    f->SpeedButton1->click();
    EXPECT_TRUE(proposed.isEmpty());
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(shown().isEmpty()) << shown().join(u'\n').toStdString();
}

// An address passes when its scheme is http or https and it names a host. The cases cover local
// paths, other schemes, a missing host and a scheme in capitals.
TEST_F(FileRating, AStoredLinkThatIsNoWebAddressIsNotStarted)
{
    QStringList opened;
    xp::setDocumentOpener([&](const QString &Path) {
        opened << Path;
        return true;
    });
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    const QString warning = QStringLiteral("Ссылка не открыта: открываются только адреса http и https.");
    // The fifth case has the right scheme but an empty host, so looking at the beginning of the
    // text is not enough. In the last one the scheme is recognised in capitals and the link still
    // reaches the opener as it is stored.
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("C:\\Windows\\System32\\calc.exe"), false},
        {QStringLiteral("/usr/bin/xterm"), false},
        {QStringLiteral("file:///usr/bin/xterm"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("http:///nohost"), false},
        {QStringLiteral("HTTP://example.org/a?b=1"), true},
    };
    for (const auto &[link, allowed] : cases) {
        SCOPED_TRACE(link.toStdString());
        // The link is changed in the database and not in the form, so each case passes through
        // loading. SqlStringLiteral() quotes the text, which holds backslashes in the first case.
        dm().ExecuteSQL(QStringLiteral("update personnel_rating_values set link = %1 where id = 9605")
                            .arg(SqlStringLiteral(link)));
        // The node keeps what was read when the tree was loaded; without a reload the button would
        // still work with the link of the previous case.
        f->LoadRatingTree(9551, month(2025, 10));
        f->RatingTree->setCurrentItem(item(f, 9568));
        opened.clear();
        // The old driver has to be gone before the new one is built. The assignment alone would
        // construct the new one first and have both alive for a moment. A fresh driver also makes
        // shown() hold the messages of this case alone.
        boxes.reset();
        boxes = std::make_unique<xp::testing::ModalDriver>();
        // The answer is queued beforehand, because the message box runs inside click() and the
        // test does not get control back until it is closed.
        if (!allowed)
            boxes->press(QStringLiteral("Ок"));
        f->SpeedButton1->click();
        // Both lists are compared in full: a refused link must not reach the opener, and an
        // accepted one must not bring up the warning as well.
        EXPECT_EQ(opened, allowed ? QStringList{link} : QStringList{});
        EXPECT_EQ(shown(), allowed ? QStringList{} : QStringList{warning});
    }
}

// Takes the base as it is, without the rows of RatingFixture, so that the numbers below come from
// the demo data.
class FileRatingDemo : public KadryFileTest
{
};

TEST_F(FileRatingDemo, BelovsOctoberRatingInTheDemoDatabase)
{
    TxpKadryEditForm *f = openDemoBelov();
    ASSERT_TRUE(f);
    // Makes sure the title is there before it is picked: choose() below checks the upper bound of
    // an index, and a -1 from findText() would pass it.
    ASSERT_GE(f->cbRatingSchema->findText(QStringLiteral("Рейтинг курсантов 1 курса")), 0);
    // Picks by index and not by text. As in the other tests, activated() is sent by hand because
    // setCurrentIndex() does not emit it.
    const auto choose = [](QComboBox *Box, int Index) {
        ASSERT_LT(Index, Box->count());
        Box->setCurrentIndex(Index);
        emit Box->activated(Index);
    };
    choose(f->cbRatingSchema, f->cbRatingSchema->findText(QStringLiteral("Рейтинг курсантов 1 курса")));
    // The schema has one year, so index 0 is the right choice without knowing its title.
    ASSERT_EQ(f->cbRatingYear->count(), 1);
    choose(f->cbRatingYear, 0);
    // October, November, then the autumn term that ends in January.
    ASSERT_EQ(f->cbRatingPeriod->count(), 3);
    // The comparison stops before the year, so the test does not depend on which year the demo
    // data carry.
    EXPECT_TRUE(f->cbRatingPeriod->itemText(0).startsWith(QStringLiteral("Октябрь ")));
    EXPECT_TRUE(f->cbRatingPeriod->itemText(2).startsWith(QStringLiteral("Осенний семестр")));
    choose(f->cbRatingPeriod, 0);
    EXPECT_EQ(f->RatingItog->text(), QStringLiteral("8,125"));
    EXPECT_EQ(f->RatingPlace->text(), QStringLiteral("1"));
    // The tree's own sum gives the stored total.
    ASSERT_EQ(f->RatingTree->topLevelItemCount(), 1);
    // The total field has three decimals and the tree two, so the same 8.125 appears as 8,125
    // there and as 8,13 here, with the half rounded up. Column 3 holds the points.
    EXPECT_EQ(f->RatingTree->topLevelItem(0)->text(3), QStringLiteral("8,13"));
}

} // namespace
