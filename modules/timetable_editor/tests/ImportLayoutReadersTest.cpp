// The readers of the import layouts: each case a tiny workbook read into the
// fixture's week with the lessons handed to the apply step recorded, and the
// cell grammars on their own.

#include "ModuleTest.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "TZexApplication.h"
#include "Workbook.h"
#include "Exception.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpqdmSchedulingFormUnit.h"

#include "ImportFixture.h"

#include <QCheckBox>
#include <QDate>
#include <QListWidget>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using xp::testing::ModalDriver;
using SheetRows = std::vector<std::vector<const char *>>;

using SheetTweak = std::function<void(xp::Worksheet &)>;

// Saves the rows as a one-sheet workbook in dir and returns its path. Rows and columns count from
// 0 here, while most callers give the readers a start cell counted from 1, so rows[2][2] is column
// 3, row 3. The extension in name is the only thing that tells one file kind from another.
QString workbookFile(const QTemporaryDir &dir, const SheetRows &rows, const QString &name, const SheetTweak &tweak = nullptr)
{
    xp::Workbook b;
    xp::Worksheet &s = b.addSheet(QStringLiteral("Лист1"));
    // The tweak runs both before and after the cells are filled, so it must give the same outcome
    // when repeated. The second run has the last word: a date it sets in a cell replaces the text
    // written there by the loop.
    if (tweak)
        tweak(s);
    // Null and empty strings are skipped and the cell stays unset, so "" in a row only holds the
    // place of a column. A string of one blank is still written, which lets a case tell a blank
    // cell from an absent one.
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[size_t(r)].size()); ++c)
            if (rows[size_t(r)][size_t(c)] && *rows[size_t(r)][size_t(c)])
                s.setValue(r, c, QString::fromUtf8(rows[size_t(r)][size_t(c)]));
    if (tweak)
        tweak(s);
    const QString file = dir.filePath(name);
    b.save(file);
    return file;
}

// Holds a scheduling form opened on the fixture's week, with a hook that notes each lesson a
// reader hands to the apply step. A test sets the form's options, calls read() and compares
// m_applied and the returned log. Messages put in m_refusals or m_failure beforehand make the
// apply step answer with an error.
class ImportReaders : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The rows go in before the form is built, because the combos below are set by the keys
        // 9001, 9031, 9071 and 9061 that this script inserts.
        const QString error = db().errorOf(QString::fromUtf8(ApplyFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        TxpqdmSchedulingForm::SetImportWaits(0, 0);
        // The form gets a pointer to a member of the fixture, so TearDown has to take it back
        // before the fixture itself is destroyed.
        SetAccessService(&m_access);
        xpApp().GetUserInfo()->Mid = 9103;
        xpApp().IsLessonPair = true;
        m_form = std::make_unique<TxpqdmSchedulingForm>(nullptr, QStringLiteral("Main"));
        TxpqdmSchedulingForm &f = *m_form;
        f.UpdateAccess();
        SelectComboByKey(f.cxcbxSchoolYears, 9001);
        SelectComboByKey(f.cxCbxFacult, 9031);
        SelectComboByKey(f.cbWeek, 9071);
        SelectComboByKey(f.cxcbxScheduleVariants, 9061);
        f.LoadWeekGrid(true, QStringLiteral("0"));
        // With the box off, most readers report only through the log and no dialog waits for an
        // answer. Tests that expect the question turn it on themselves or queue a button press.
        f.StopImportOnError->setChecked(false);
        // Writes one line per lesson as day/period/group, the mode and the texts joined by "|".
        // Monday, period 9021, group 9051 in mode 0 gives "1/9021/9051 m0: Л|2|Физика|101|Иванов
        // И.И.", and an empty text still leaves its bar.
        f.ImportApplyHook = [this](QString &result, int mode, TcxTreeListNode *row, TcxTreeListColumn *column, const QStringList &t) {
            const TxpShNodeInfo *info = m_form->NodeInfo(row);
            m_applied << QStringLiteral("%1/%2/%3 m%4: %5").arg(info->Day).arg(info->Period).arg(TxpqdmSchedulingForm::TagGroupId(column->Tag()))
                             .arg(mode)
                             .arg(t.join(u'|'));
            // The lesson is already noted at this point, so a failing one also shows in m_applied.
            // The exchange empties m_failure as it throws, and so only one apply fails.
            if (!m_failure.isEmpty())
                throw Exception(std::exchange(m_failure, QString()));
            // Each lesson uses up one refusal from the front. Once the list is empty, result is
            // left as the caller passed it.
            if (!m_refusals.isEmpty())
                result = m_refusals.takeFirst();
        };
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        // The form goes first, while the access service and the base fixture it was built on are
        // still in place.
        m_form.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Reads the rows with the layout's reader; the log it gave.
    QStringList read(int layout, const SheetRows &rows, int c0, int r0, const QString &name = QStringLiteral("case.xlsx"),
                     const SheetTweak &tweak = nullptr)
    {
        // Cleared on each call, so a test that loops over several sheets compares only the lessons
        // of the last one read.
        m_applied.clear();
        TZexApplication book(nullptr);
        book.Start();
        book.Open(workbookFile(m_dir, rows, name, tweak));
        // Sheets are counted from 1, and workbookFile writes just one.
        book.SelectSheet(1);
        TxpFindIndicatorForm busy;
        QStringList log;
        // c0 and r0 name the first lesson cell, counted from 1, for the layouts with a group
        // header row. That header lies above r0 at a distance fixed by the layout: one row up in
        // layout 0, five rows up in layout 1.
        m_form->RunImportReader(layout, book, log, busy, c0, r0);
        return log;
    }
    // The order and check marks of this list tell the form which part of a cell comes where. The
    // kinds are 0 discipline, 1 type, 2 room and 3 teacher. The setting stays on the form until
    // the next call, so a test that depends on it must set it before reading.
    void setPartOrder(const std::vector<int> &kinds)
    {
        // Puts the parts of those kinds first, checked, in that order; the rest unchecked.
        QListWidget *view = m_form->CellView;
        std::vector<QListWidgetItem *> items;
        // takeItem hands the item over to the caller, so each one taken here must be put back by
        // one of the two loops below or it would leak.
        while (view->count() > 0)
            items.push_back(view->takeItem(0));
        for (int kind : kinds)
            for (QListWidgetItem *&item : items)
                if (item && item->data(Qt::UserRole).toInt() == kind) {
                    item->setCheckState(Qt::Checked);
                    view->addItem(item);
                    // The loop variable is a reference, so this clears the slot in the vector. The
                    // pass over the rest then skips the item and does not add it twice.
                    item = nullptr;
                }
        for (QListWidgetItem *item : items)
            if (item) {
                item->setCheckState(Qt::Unchecked);
                view->addItem(item);
            }
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpqdmSchedulingForm> m_form;
    QTemporaryDir m_dir;
    // Lessons in the order the reader handed them over, filled by the hook and emptied by read().
    QStringList m_applied;
    // Error texts for the coming lessons, first in, first out; one that is set but not used up
    // stays for the next read.
    QStringList m_refusals;
    QString m_failure; // the next apply raises it
};

// These functions are static and work on strings alone, so the cases need neither the database nor
// a form.
TEST(ImportCellGrammar, OneLineCellsTypesAndTopicsRoomTagsAndFourWords)
{
    struct TypeCase
    {
        const char *text, *type, *topic;
    };
    // A bracket ends the type but the blank before it stays: "ПЗ (3.1)" gives "ПЗ " and "3.1".
    // When the blank itself is the separator it is dropped, so "Л 2" gives "Л" and "2". A text
    // without a number is all type and leaves the topic empty.
    for (const TypeCase &c : {TypeCase{"Л(2)", "Л", "2"}, TypeCase{"ПЗ (3.1)", "ПЗ ", "3.1"}, TypeCase{"Л 2", "Л", "2"},
                              TypeCase{"Семинар", "Семинар", ""}, TypeCase{"", "", ""}, TypeCase{"x Л(4)", "x Л", "4"}}) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromUtf8(c.text), type;
        // The first argument goes in as the whole cell and comes out as the topic; the type goes
        // to the second.
        TxpqdmSchedulingForm::SplitTypeAndTopic(text, type);
        EXPECT_EQ(type, QString::fromUtf8(c.type));
        EXPECT_EQ(text, QString::fromUtf8(c.topic));
    }

    // The escaped carriage return is removed in either letter case and also in mid-text, while
    // line breaks, blanks and a null character are cut from the end. The single blank before the 1
    // has to survive.
    EXPECT_EQ(TxpqdmSchedulingForm::CleanCellText(QStringLiteral("Физика_x000D_ 1_X000d_\r\n ") + QChar(0)), QStringLiteral("Физика 1"));
    EXPECT_EQ(TxpqdmSchedulingForm::CleanCellText(QString::fromUtf8("Физика_x000D_\n\r ")), QStringLiteral("Физика"));

    struct TagCase
    {
        const char *text;
        int result;
        const char *type, *discipline, *room, *teacher, *topic;
    };
    // Result 1 is the full form: of the comma-separated words the second is the discipline, the
    // third the type and the fourth the topic, then the room stands between the two colons and the
    // teacher after them with double blanks reduced. Result 2 is a type and a room only. Result 0
    // still fills something: " 301" keeps its leading blank as the room, and a cell without a room
    // tag lands whole in the type.
    for (const TagCase &c :
         {TagCase{"1, Физика , Л, 2 ,x,y ауд.: 301 : Иванов  И.И.", 1, "Л", "Физика", "301", "Иванов И.И.", "2"},
          TagCase{"Физика, Л ауд.: 301", 0, "", "", " 301", "", ""},
          TagCase{"ПЗ , ауд. 112", 2, "ПЗ", "", "112", "", ""}, TagCase{"ПЗ, Ауд.  5", 2, "ПЗ", "", "5", "", ""},
          TagCase{"Самоподготовка", 0, "Самоподготовка", "", "", "", ""}}) {
        SCOPED_TRACE(c.text);
        QString type, discipline, room, teacher, topic;
        EXPECT_EQ(TxpqdmSchedulingForm::ParseRoomTagCell(QString::fromUtf8(c.text), type, discipline, room, teacher, topic), c.result);
        EXPECT_EQ(QStringList({type, discipline, room, teacher, topic}),
                  QStringList({QString::fromUtf8(c.type), QString::fromUtf8(c.discipline), QString::fromUtf8(c.room),
                               QString::fromUtf8(c.teacher), QString::fromUtf8(c.topic)}));
    }

    struct WordCase
    {
        const char *word, *discipline, *type;
    };
    // A missing closing bracket still cuts the discipline at the opening one, but the type then
    // stays empty.
    for (const WordCase &c : {WordCase{"Физика(Л)", "Физика", "Л"}, WordCase{"Физика(Л", "Физика", ""}, WordCase{"Физика", "", ""}}) {
        SCOPED_TRACE(c.word);
        QString discipline, type;
        TxpqdmSchedulingForm::SplitDisciplineAndType(QString::fromUtf8(c.word), discipline, type);
        EXPECT_EQ(discipline, QString::fromUtf8(c.discipline));
        EXPECT_EQ(type, QString::fromUtf8(c.type));
    }
}

TEST_F(ImportReaders, TheOneLineCellSplitsIntoItsFourPartsInTheListOrder)
{
    struct Case
    {
        const char *text;
        std::vector<int> order;
        QStringList parts;
    };
    // The parts come out in the order of the list, whatever their order in the cell. The double
    // blank in "Военная  история" is reduced to one, initials parted by a blank stay with the
    // surname, and "поле" counts as the room although it has no digit. A part that is not in the
    // cell gives an empty string, so there are still four parts.
    for (const Case &c : {Case{"Л(2) Физика 101 Иванов И.И.", {0, 1, 2, 3}, {"Физика", "Л(2)", "101", "Иванов И.И."}},
                          Case{"Л(2) Физика 101 Иванов И.И.", {3, 2, 1, 0}, {"Иванов И.И.", "101", "Л(2)", "Физика"}},
                          Case{"ПЗ Военная  история 2-15/1 Петров П. П.", {0, 1, 2, 3}, {"Военная история", "ПЗ", "2-15/1", "Петров П. П."}},
                          Case{"ПЗ Тактика поле", {0, 1, 2, 3}, {"Тактика", "ПЗ", "поле", ""}}}) {
        SCOPED_TRACE(c.text);
        setPartOrder(c.order);
        QStringList parts;
        m_form->SplitOneLineCell(QString::fromUtf8(c.text), parts);
        EXPECT_EQ(parts, c.parts);
    }
    // The parts back into their kinds: the type splits into type and topic.
    setPartOrder({0, 1, 2, 3});
    QStringList parts;
    // Splitting and assigning both go by the list order, so it must not change between these two
    // calls.
    m_form->SplitOneLineCell(QStringLiteral("Л(2) Физика 101 Иванов И.И."), parts);
    QString discipline, type, topic, teacher, room;
    // The teacher comes before the room in the arguments, while the comparison below lists the
    // room first, as the apply step does.
    m_form->AssignCellParts(parts, discipline, type, topic, teacher, room);
    EXPECT_EQ(QStringList({discipline, type, topic, room, teacher}),
              QStringList({QStringLiteral("Физика"), QStringLiteral("Л"), QStringLiteral("2"), QStringLiteral("101"),
                           QStringLiteral("Иванов И.И.")}));
}

// The lessons each reader hands over, as "day/period/group mode: type|topic|discipline|rooms|teachers".
TEST_F(ImportReaders, EachLayoutHandsOverTheLessonsOfItsCells)
{
    struct Case
    {
        const char *what;
        int layout;
        std::vector<int> order; // the checked cell parts in list order
        bool oneCell;
        // Start cell as the reader takes it, counted from 1.
        int c0, r0;
        SheetRows rows;
        QStringList applied;
        QStringList log;
    };
    // In the first case rows 3 to 6 hold discipline, type, room and teacher of one lesson, and the
    // three rows without a period belong to "2 пара". Groups match as "А 11" and "а-12" too, and a
    // blank cell under a known group is passed over without a log line. Columns of an unknown
    // group are logged once and their cells ignored. In the last case "Физика (Л) 1 101 Иванов"
    // splits into five words instead of four, so А-12 gets no lesson.
    const std::vector<Case> cases = {
        {"part list, a part a row",
         0, {0, 1, 2, 3}, false, 3, 3,
         {{}, {"", "", "А-11"}, {"Понедельник", "2 пара", "Физика"}, {"Понедельник", "", "Л(2)"}, {"Понедельник", "", "101"},
          {"Понедельник", "", "Иванов И.И."}},
         {"1/9022/9051 m0: Л|2|Физика|101|Иванов И.И."},
         {}},
        {"part list, teacher first in three lines",
         0, {3, 0, 1, 2}, true, 3, 3,
         {{}, {"", "", "А 11"}, {"Понедельник", "1 пара", "Иванов И.И.\r\nФизика\nЛ(2)"}},
         {"1/9021/9051 m0: Л|2|Физика||Иванов И.И."},
         {}},
        {"part list, one line, unknown group and period",
         0, {0, 1, 2, 3}, true, 3, 3,
         {{}, {"", "", "А-11", "Б-77", "а-12"}, {"Вторник\n02.09", "2 пара", "Л(2) Физика 101 Иванов И.И.", "x", " "},
          {"Вторник", "4 пара", "ПЗ Физика 101 Иванов И.И."}},
         {"2/9022/9051 m0: Л|2|Физика|101|Иванов И.И."},
         {"Столбец 4 , \"Б-77\" - группа не найдена", "Вторник, 4 пара - не найден учебный период"}},
        {"paired columns, teacher on the right",
         1, {0, 1, 2, 3}, true, 3, 9,
         {{}, {}, {}, {"", "", "А-11", "", "А-12"}, {}, {}, {}, {},
          {"Понедельник", "1 пара", "ТАК\r\nЛ(3)\r\n301_x000D_", "Кузнецов О.С.\r\n", "ИР\nПЗ\n112"}},
         {"1/9021/9051 m1: Л|3|ТАК|301|Кузнецов О.С.", "1/9021/9052 m1: ПЗ||ИР|112|"},
         {}},
        {"three lines and one line of two words",
         3, {0, 1, 2, 3}, true, 3, 3,
         {{}, {"", "", "А-11", "А-12"}, {"Понедельник", "1 пара", " Физика\r\nЛ  2 301\r\nИванов  И.И. ", "ПЗ 112"}},
         {"1/9021/9051 m0: Л|2|Физика|301|Иванов И.И.", "1/9021/9052 m0: ПЗ|||112|"},
         {}},
        {"room tags, hours row, case of the period",
         4, {0, 1, 2, 3}, true, 3, 4,
         {{}, {}, {"", "", "А-11"}, {"Пн (понедельник)", "Часы", "9.00-10.30"}, {"Пн (понедельник)", "1 пара", "1,Физика,Л,2,x,y ауд.: 301: Иванов"},
          {"Пн (понедельник)", "2 Пара", "ПЗ, ауд. 112"}},
         {"1/9021/9051 m0: Л|2|Физика|301|Иванов"},
         {"понедельник, 2 Пара - не найден учебный период"}},
        {"four words under day headings",
         11, {0, 1, 2, 3}, true, 2, 2,
         {{"", "А-11", "А-12"}, {"ПОНЕДЕЛЬНИК"}, {"1 пара", "Физика(Л) 1 101 Иванов", "Физика (Л) 1 101 Иванов"}, {"Вторник"},
          {"5 пара", "Физика(Л) 1 101 Иванов"}},
         {"1/9021/9051 m0: Л|1|Физика|101|Иванов"},
         {"Строка 3 - не найдена часть в периоде 5 пара"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one form, so order and check box are set anew for each; otherwise a case
        // would run with the settings of the one before.
        setPartOrder(c.order);
        m_form->cbXls1Cell->setChecked(c.oneCell);
        const QStringList log = read(c.layout, c.rows, c.c0, c.r0);
        EXPECT_EQ(m_applied, c.applied);
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(ImportReaders, EmptyPeriodsMapToTheNextRowsOfTheDayAndNoFurther)
{
    // A third period, so that two empty period cells have two rows below the named one.
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO periods (lid, name, short_name, s_year_id, starttime, stoptime, status) VALUES (9023, '3 пара', '3п', 9001, 780, 870, 1);"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // SetUp loaded the grid while there were two periods, so it has to be loaded again to get rows
    // for the third.
    m_form->LoadWeekGrid(true, QStringLiteral("0"));
    const SheetRows rows = {{}, {"", "", "А-11"}, {"Среда", "1 пара", "Физика"}, {"Среда", "", "Химия"}, {"Среда", "", "Право"},
                            {"Среда", "", "Тактика"}, {"Четверг", "2 пара", "История"}};
    // With one part checked and one cell per lesson, the whole cell text is the discipline and the
    // other four texts stay empty.
    setPartOrder({0});
    m_form->cbXls1Cell->setChecked(true);
    // "1 пара" on Wednesday is 9021, so the two empty cells below it become 9022 and 9023. The
    // third has no row left in that day and ends in the log; the named period on Thursday is then
    // found as usual.
    const QStringList log = read(0, rows, 3, 3);
    EXPECT_EQ(m_applied, QStringList({"3/9021/9051 m0: ||Физика||", "3/9022/9051 m0: ||Химия||", "3/9023/9051 m0: ||Право||",
                                      "4/9022/9051 m0: ||История||"}));
    EXPECT_EQ(log, QStringList({"Строка 3 - не найдена 3 часть в периоде 1 пара"})) << "nothing placed on Thursday";
}

TEST_F(ImportReaders, ALessonMessageIsAskedAboutAndCancelEndsTheReader)
{
    m_form->StopImportOnError->setChecked(true);
    setPartOrder({0});
    m_form->cbXls1Cell->setChecked(true);
    // Answers the first lesson with a message, which is what makes the reader ask.
    m_refusals = {QStringLiteral("Группа А-11 (x, 1 пара); Невозможно перезаписать")};
    {
        ModalDriver d;
        // The dialog opens inside read() and blocks it, so the button must be queued before the
        // call.
        d.press(QStringLiteral("Отмена"));
        read(0, {{}, {"", "", "А-11"}, {"Среда", "1 пара", "Физика"}, {"Среда", "2 пара", "Химия"}}, 3, 3);
        // The sheet holds two lessons; a count of one shows that the second row was not reached.
        EXPECT_EQ(m_applied.size(), 1) << "the reader ends at Отмена";
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_TRUE(d.seen()[0].text.startsWith(QStringLiteral("Обнаружены ошибки:\r\nГруппа А-11 (x, 1 пара)")));
    }

    // A two-line cell of the paired layout turns the question on and asks with its format message.
    m_form->StopImportOnError->setChecked(false);
    ModalDriver again;
    again.press(QStringLiteral("Да"));
    // This layout takes discipline, type and room from three lines of a cell. Two lines are a
    // format error, so the lesson is not applied and the question comes up although the box was
    // cleared above.
    const QStringList log = read(1, {{}, {}, {}, {"", "", "А-11"}, {}, {}, {}, {}, {"Среда", "1 пара", "ТАК\nЛ"}}, 3, 9);
    EXPECT_TRUE(m_applied.isEmpty());
    EXPECT_TRUE(log.isEmpty()) << "the format message is the lesson's own";
    ASSERT_EQ(again.seen().size(), 1);
    EXPECT_TRUE(again.seen()[0].text.startsWith(QStringLiteral("Обнаружены ошибки:\r\nНеверный формат ячейки \"ТАК\nЛ\".\r\n")));
    // The reader checked the box itself, and it stays checked after the read.
    EXPECT_TRUE(m_form->StopImportOnError->isChecked());
}

TEST_F(ImportReaders, OdsAndXlsFilesReadAsTheXlsx)
{
    const SheetRows rows = {{}, {"", "", "А-11"}, {"Понедельник", "1 пара", "Л(2) Физика 101 Иванов И.И."}};
    setPartOrder({0, 1, 2, 3});
    m_form->cbXls1Cell->setChecked(true);
    // Same rows and same expected lesson for both names, so a difference can come only from how
    // the file kind is written and read.
    for (const char *name : {"case.ods", "case.xls"}) {
        SCOPED_TRACE(name);
        read(0, rows, 3, 3, QString::fromLatin1(name));
        EXPECT_EQ(m_applied, QStringList{QStringLiteral("1/9021/9051 m0: Л|2|Физика|101|Иванов И.И.")});
    }
}

TEST_F(ImportReaders, ThePairedLayoutsHeaderSetsTheGroupsTeachersAndRoomAtOnce)
{
    // Both groups start with the same teacher 9103 and room 9093, values that no header cell
    // names, so a field that was set can be told from one left alone.
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO military_rank (id_mil_rank, shortname, short_title) VALUES (9401, 'п-к', 'п-к');"
        "UPDATE xp_personal_file SET workstatus = ' ', \"MilitaryRank\" = 9401 WHERE mid = 9101;"
        "UPDATE xp_personal_file SET workstatus = ' ' WHERE mid = 9102;"
        "UPDATE groupname SET class_teacher = 9103, class_teacher2 = 9103, independent_work_rid = 9093 WHERE gid IN (9051, 9052);"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The three rows below the group names are read by position: the first goes to class_teacher2,
    // the second to class_teacher and the third to independent_work_rid. А-11 thus ends as
    // 9101,9102,9092, with the rank "п-к" in front of the name accepted. The cells under А-12, one
    // of them with a quote and semicolons, are plain names that match no one.
    read(1, {{}, {}, {}, {"", "", "А-11", "", "А-12"}, {"", "", "Ершова Г.П.", "", "x"}, {"", "", "п-к Кузнецов О.С.", "", "'; drop table rooms; --"},
             {"", "", "112", "", "нет"}},
         3, 9);
    // concat_ws leaves out nulls, so a field that had been cleared would show as a shorter string.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws(',', class_teacher, class_teacher2, independent_work_rid) from groupname where gid = 9051")),
              QStringLiteral("9101,9102,9092"));
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws(',', class_teacher, class_teacher2, independent_work_rid) from groupname where gid = 9052")),
              QStringLiteral("9103,9103,9093"))
        << "nothing matched: the old values stay";
}

TEST(ImportCellGrammar, TheTypeAndNumberSplitAtTheFirstDigit)
{
    struct Case
    {
        const char *text, *type, *topic;
    };
    // Only the first dot becomes a slash: "Л1.2.3" gives "Л" and "1/2.3". A text that starts with
    // a digit has an empty type, and one without digits an empty topic.
    for (const Case &c : {Case{"ЛК1.2", "ЛК", "1/2"}, Case{"ПЗ12", "ПЗ", "12"}, Case{"Л1.2.3", "Л", "1/2.3"}, Case{"СР", "СР", ""},
                          Case{"3", "", "3"}}) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromUtf8(c.text), topic;
        // Here the first argument comes out as the type, the reverse of SplitTypeAndTopic, where
        // it comes out as the topic.
        TxpqdmSchedulingForm::SplitTypeAndNumber(text, topic);
        EXPECT_EQ(text, QString::fromUtf8(c.type));
        EXPECT_EQ(topic, QString::fromUtf8(c.topic));
    }
}

// The group-block layouts: 5 legend, 6 four rows, 8 dated rows, 9 abbreviated days, 2 nine columns.
TEST_F(ImportReaders, EachBlockLayoutHandsOverTheLessonsOfItsBlocks)
{
    struct Case
    {
        const char *what;
        int layout, c0, r0;
        SheetRows rows;
        SheetTweak tweak;
        QStringList applied;
        QStringList log;
    };
    // In the first case the legend turns "Л" into "лекция", and the entry with an empty
    // abbreviation serves the cell "2", which has no letter. Room 301 under the group name applies
    // only where the block names none, so the second lesson has 112. In the dated case
    // "02.09.2025" is a Tuesday, hence day 2, and a lone "_" is no lesson. In the last case the
    // small "л" under А-12 takes over the whole lecture of А-11, and two empty topic columns leave
    // just "-".
    const std::vector<Case> cases = {
        {"legend below the table, the sub-header's room kept",
         5, 3, 11,
         {{}, {}, {}, {}, {}, {}, {"", "", "А-11", "", "Б-77"}, {"", "", "301"}, {}, {},
          {"Понедельник", "1 пара", "1 Л", "Иванов"}, {"", "", "Физика"}, {},
          {"Понедельник", "", "2"}, {"", "", "Химия"}, {"", "", "112"},
          {}, {"Л", "лекция"}, {"", "практическое занятие"}},
         nullptr,
         {"1/9021/9051 m0: лекция|1|Физика|301|Иванов", "1/9022/9051 m0: практическое занятие|2|Химия|112|"},
         {"Столбец 5 , \"Б-77\" - группа не найдена"}},
        {"four rows",
         6, 5, 7,
         {{}, {}, {}, {}, {}, {"", "", "", "", "А-11", "А-12"},
          {"", "Вторник", "", "1 пара", "Физика", "Химия"}, {"", "", "", "", "Иванов  И.И.", "Сидоров"},
          {"", "", "", "", "Петров П.П."}, {"", "", "", "", "Л-3 101  102"}},
         nullptr,
         {"2/9021/9051 m0: Л|3|Физика|101,102|Иванов И.И.,Петров П.П.", "2/9021/9052 m0: Сидоров||Химия||Сидоров"},
         {}},
        {"dated rows: a date as text names its weekday, a date cell does not",
         8, 3, 3,
         {{}, {"", "", "А-11", "А-12"}, {"02.09.2025", "1 пара", "Физика_Л12", "_"}, {"", "", "Иванов"}, {"", "", "301"},
          {"x", "2 пара", "Химия"}},
         [](xp::Worksheet &s) { s.setValue(5, 0, QDate(2025, 9, 3)); },
         {"2/9021/9051 m0: Л|12|Физика|301|Иванов"},
         {"2025-09-03, 2 пара - не найден учебный период"}},
        {"abbreviated days, a merged cell is the type alone",
         9, 3, 2,
         {{"", "", "А-11", "", "", "А-12"}, {"ПНД\n01.09", "1 пара", "Л.1.2  Физика", "", "301", "Самоподготовка", "", "112"},
          {"", "", "Иванов"}},
         [](xp::Worksheet &s) { s.mergeCells({1, 5, 2, 5}); },
         {"1/9021/9051 m0: Л|1/2|Физика|301|Иванов", "1/9021/9052 m0: Самоподготовка|||112|"},
         {}},
        {"nine columns, a shared lecture",
         2, 5, 5,
         {{}, {}, {}, {"", "", "", "", "А-11", "", "", "", "", "", "", "", "", "А-12"},
          {"пн", "1 пара", "", "", "Физика", "1", "2", "Л", "", "Иванов", " Петров ", "301", "", "л"},
          {"", "", "", "", "Химия", "", "", "ПЗ", "", "", "", "", "", "Право", "", "", "ПЗ"},
          {}, {}, {"вт"}, {}, {}, {}},
         nullptr,
         {"1/9021/9051 m0: Л|1-2|Физика|301|Иванов,Петров", "1/9021/9052 m0: Л|1-2|Физика|301|Иванов,Петров",
          "1/9022/9051 m0: ПЗ|-|Химия||", "1/9022/9052 m0: ПЗ|-|Право||"},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The tweak is null in three of the cases, and workbookFile then leaves the sheet as
        // filled.
        const QStringList log = read(c.layout, c.rows, c.c0, c.r0, QStringLiteral("case.xlsx"), c.tweak);
        EXPECT_EQ(m_applied, c.applied);
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(ImportReaders, AFailingLessonOfABlockLayoutIsItsMessageAndTheReaderGoesOn)
{
    m_form->StopImportOnError->setChecked(true);
    // Raised by the first lesson only, so the second passes and there is one dialog, not two.
    m_failure = QStringLiteral("SQL error: boom");
    ModalDriver d;
    d.press(QStringLiteral("Да"));
    // A lesson takes three rows in this layout, so the two empty rows complete the first block and
    // "2 пара" starts at the next one.
    read(8, {{}, {"", "", "А-11"}, {"Понедельник", "1 пара", "Физика"}, {}, {}, {"Понедельник", "2 пара", "Химия"}}, 3, 3);
    EXPECT_EQ(m_applied, QStringList({"1/9021/9051 m0: ||Физика||", "1/9022/9051 m0: ||Химия||"}));
    ASSERT_EQ(d.seen().size(), 1);
    EXPECT_TRUE(d.seen()[0].text.startsWith(QStringLiteral("Обнаружены ошибки:\r\nSQL error: boom\r\nДа - ")));
}

TEST_F(ImportReaders, TheTimeRangeLayoutFindsPeriodsByTheirTimesAndAlwaysAsks)
{
    // Periods are found by minutes from midnight: 09.00-10.30 is 540 to 630, period 9021, and
    // 10.40-12.10 is 640 to 730, period 9022. The hour needs its leading zero, as "9.00-10.30" is
    // not found. The row without a day gives neither a lesson nor a log line.
    const SheetRows rows = {{}, {}, {}, {}, {}, {"", "", "а-11", "", "", "Я-99"}, {},
                            {"ПНД", "09.00-10.30", "ЛК1.2 Физика ", "Иванов", " 301"},
                            {"ПНД", "9.00-10.30", "ПЗ"},
                            {"", "x", "ПЗ"},
                            {"втр\nвторник", "10.40-12.10", "ПЗ"},
                            {"ПНД", "09.00-10.30", "ПЗ"}};
    ModalDriver d;
    // The answers are used in this order: the first goes to the unknown group, the second to the
    // period that was not found. After "Нет" the reader goes on without asking, so the Tuesday
    // lesson is still handed over and the last message only reaches the log.
    d.press(QStringLiteral("Да"));
    d.press(QStringLiteral("Нет"));
    const QStringList log = read(10, rows, 3, 8);
    EXPECT_EQ(m_applied, QStringList({"1/9021/9051 m2: ЛК|1/2|Физика|301|Иванов", "2/9022/9051 m2: ПЗ||||"}));
    EXPECT_EQ(log, QStringList({"Группа не найдена Я-99", "Уч. период не найден ПНД, 9.00-10.30 ", "Уч. период не найден ПНД, 09.00-10.30 "}));
    ASSERT_EQ(d.seen().size(), 2) << "asked with the box unchecked, until Нет";
    EXPECT_TRUE(d.seen()[0].text.startsWith(QStringLiteral("Обнаружены ошибки:\r\nГруппа не найдена Я-99\r\nДа - ")));
    EXPECT_TRUE(d.seen()[1].text.startsWith(QStringLiteral("Обнаружены ошибки:\r\nУч. период не найден ПНД, 9.00-10.30 \r\nДа - ")));
}

TEST(ImportCellGrammar, CourseBlockCellsRoomsAndTopicLessonWords)
{
    QString discipline, topicA, topicB, type, teacher;
    // "Т.3/2" gives 3 and 2 as separate outputs, and the comma between teachers becomes a
    // semicolon.
    ASSERT_TRUE(TxpqdmSchedulingForm::ParseCourseBlockCell(QStringLiteral("Физика - Т.3/2 - лекция\nИванов И.И., Петров П.П."),
                                                           discipline, topicA, topicB, type, teacher));
    EXPECT_EQ(QStringList({discipline, topicA + u'-' + topicB, type, teacher}),
              QStringList({"Физика", "3-2", "лекция", "Иванов И.И.;Петров П.П."}));
    ASSERT_TRUE(TxpqdmSchedulingForm::ParseCourseBlockCell(QStringLiteral(" военная история -- т.1 /2 - ПЗ "), discipline, topicA,
                                                           topicB, type, teacher))
        << "case ignored, the first line trimmed";
    EXPECT_EQ(QStringList({discipline, topicA, topicB, type}), QStringList({"военная история", "1", "2", "ПЗ"}));
    // Without the dashes and the topic the cell is refused; the return value tells this, not the
    // outputs.
    EXPECT_FALSE(TxpqdmSchedulingForm::ParseCourseBlockCell(QStringLiteral("Физика лекция"), discipline, topicA, topicB, type, teacher));

    struct RoomCase
    {
        const char *text, *room;
    };
    // Rooms parted by a slash are joined by a semicolon, and a last line of its own is the
    // facility, put in front with "::". A line break right after a slash does not start the
    // facility: "101/\n102\nУК-1" gives "УК-1:: 101;102".
    for (const RoomCase &c : {RoomCase{" ", ""}, RoomCase{"101", "101"}, RoomCase{"101 / 102", "101;102"},
                              RoomCase{"101/\n102\nУК-1", "УК-1:: 101;102"}, RoomCase{"5\r\nУК-1", "УК-1:: 5"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TxpqdmSchedulingForm::CleanRoomText(QString::fromUtf8(c.text)), QString::fromUtf8(c.room));
    }

    QString words, topicWord, lessonWord;
    // The topic word keeps its prefix, the lesson word is reduced to its number, and the remaining
    // words are joined by single blanks.
    TxpqdmSchedulingForm::ParseTopicLessonWords(QStringLiteral("Л  Т-1 З-2 доп"), words, topicWord, lessonWord);
    EXPECT_EQ(QStringList({words, topicWord, lessonWord}), QStringList({"Л доп", "Т-1", "2"}));
}

// One group (7), group rows (12) and course blocks (13).
TEST_F(ImportReaders, TheLayoutsWithoutAGroupHeaderRowHandOverTheirLessons)
{
    struct Case
    {
        const char *what;
        int layout, c0, r0;
        SheetRows rows;
        SheetTweak tweak;
        QStringList applied;
        QStringList log;
    };
    // In the one-group case the number before "Физика" is cut off but the blank after it stays,
    // rooms and teachers from further rows of the block are joined by commas, and a "-" is no
    // room. In the group rows "Вых" gives no lesson, any cell of self-study gives just the type,
    // and a lesson without topic words shows as "/". "а-12 " is found but "А12" is not, since the
    // hyphen counts there. In the course blocks "Химия ПЗ" does not parse and is passed over.
    const std::vector<Case> cases = {
        {"one group: its name after \" - \", days in column pairs, period blocks",
         7, 3, 8,
         {{}, {}, {}, {}, {"Группа - А 11"}, {"", "", "Понедельник, 01.09", "", "Вторник"}, {},
          {"1 пара", "", "1. Физика", "301"}, {"1 пара", "", "(Л)", "112"}, {"1 пара", "", "Иванов"}, {"1 пара"}, {"1 пара"},
          {"1 пара", "", "Петров"},
          {"2 пара", "", "Химия", "112"}, {"2 пара", "", "ПЗ", "-"}, {"2 пара", "", "Сидоров"}},
         nullptr,
         {"1/9021/9051 m0: Л|| Физика|301,112|Иванов,Петров", "1/9022/9051 m0: ПЗ||Химия|112|Сидоров"},
         {"Строка 5 - не найдена часть в периоде 1 пара", "Строка 5 - не найдена часть в периоде 2 пара"}},
        {"group rows of four",
         12, 1, 2,
         {{}, {"", "Понедельник 01.09", "понедельник", "Вторник", "Среда"}, {"", "1 пара", "2 пара", "3 пара", "1 пара"},
          {"А-11", "Л Т-1 З-2", "СР"}, {"", "Физика", "СР"}, {"", "Иванов", "с р"}, {"", "301", "СР"},
          {"а-12 ", "Вых", "", "", "ПЗ"}, {"", "Физика"}, {}, {},
          {"А12"}},
         nullptr,
         {"1/9021/9051 m0: Л|Т-1/2|Физика|301|Иванов", "1/9022/9051 m0: СР||||", "3/9021/9052 m0: ПЗ|/|||"},
         {"Строка 12 , \"А12\" - группа не найдена", "Строка 2 - не найдена часть в периоде вторник 3 пара"}},
        {"course blocks, a lesson merged over two groups",
         13, 0, 0,
         {{}, {"", "", "", "I КУРС", "", "", "", "", "", "XI КУРС"}, {"", "", "", "А-11", "", "А-12 "},
          {"Понедельник", "9.00-10.30", "1 пара", "Физика - Т.3/2 - лекция\nИванов И.И., Петров П.П.", "", "", "101/\n102\nУК-1"},
          {"", "10.40 - 12.10", "пара 2", "Химия - 1/1 - ПЗ", "205", "Химия ПЗ"},
          {"Вторник", "", "7 пара"}},
         [](xp::Worksheet &s) {
             // Corners are top, left, bottom, right, counted from 0. This one spreads the course
             // heading over the columns of both groups.
             s.mergeCells({1, 3, 1, 6});
             // The day covers two rows, so the lesson in the second row also belongs to Monday.
             s.mergeCells({3, 0, 4, 0});
             // Covers the columns of А-11 and А-12, which is why the lesson is handed over once
             // for each group, both with the room from the column to the right.
             s.mergeCells({3, 3, 3, 5});
         },
         {"1/9021/9051 m9: лекция|3-2|Физика|УК-1:: 101;102|Иванов И.И.;Петров П.П.",
          "1/9021/9052 m9: лекция|3-2|Физика|УК-1:: 101;102|Иванов И.И.;Петров П.П.", "1/9022/9051 m9: ПЗ|1-1|Химия|205|"},
         {"Строка 2, столбец 10: \"XI КУРС\" - курс не найден", "Строка 6 - не найдена часть в периоде Вторник 7 пара ()"}},
    };
    // The fixture's course key is not its number; the course blocks name the number.
    m_form->Grid->Bands()[1]->setTag(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList log = read(c.layout, c.rows, c.c0, c.r0, QStringLiteral("case.xlsx"), c.tweak);
        EXPECT_EQ(m_applied, c.applied);
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(ImportReaders, TheSingleGroupLayoutWarnsOfAGroupWithoutItsPrefix)
{
    ModalDriver d;
    // The warning is dismissed by closing it, as there is no choice to make.
    d.closeWindow();
    read(7, {{}, {}, {}, {}, {"А-11"}, {"", "", "Понедельник, 01.09"}, {}, {"1 пара", "", "Физика"}}, 3, 8);
    EXPECT_TRUE(m_applied.isEmpty());
    ASSERT_EQ(d.seen().size(), 1);
    EXPECT_EQ(d.seen()[0].text, QStringLiteral("В строке (строка 5 стоблец 1) \"А-11\" не найдена группа. \r\nСтрока должна быть в "
                                               "формате \"Группа - название\"."));
}

// "Прервать импорт" in the topic dialog sets the decision to 1: every reader stops after that lesson.
TEST_F(ImportReaders, EveryReaderStopsOnceTheImportIsBrokenOff)
{
    struct Case
    {
        int layout, c0, r0;
        SheetRows rows;
    };
    const std::vector<Case> cases = {
        {0, 3, 3, {{}, {"", "", "А-11", "А-12"}, {"Среда", "1 пара", "Физика", "Химия"}, {"Среда", "2 пара", "Право"}}},
        {11, 2, 2, {{"", "А-11", "А-12"}, {"среда"}, {"1 пара", "Физика(Л) 1 101 Иванов", "Физика(Л) 1 101 Иванов"}}},
        {8, 3, 3, {{}, {"", "", "А-11", "А-12"}, {"Среда", "1 пара", "Физика", "Химия"}}},
        {10, 3, 8, {{}, {}, {}, {}, {}, {"", "", "А-11", "", "", "А-12"}, {}, {"СРД", "09.00-10.30", "Л Физика", "", "", "ПЗ"}}},
        {12, 1, 2, {{}, {"", "Среда"}, {"", "1 пара"}, {"А-11", "Л"}, {}, {}, {}, {"А-12", "ПЗ"}}},
    };
    m_form->cbXls1Cell->setChecked(true);
    setPartOrder({0});
    // A copy is kept because the member is replaced next; the new hook calls it so that lessons
    // are still noted.
    const auto hook = m_form->ImportApplyHook;
    m_form->ImportApplyHook = [this, hook](QString &result, int mode, TcxTreeListNode *row, TcxTreeListColumn *column,
                                           const QStringList &texts) {
        hook(result, mode, row, column, texts);
        // Set after the lesson is noted, so that lesson counts and the reader must stop before the
        // next one.
        m_form->TopicDecision = 1;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout);
        // The decision stays on the form, so without this reset the next case would begin with the
        // import already broken off.
        m_form->TopicDecision = 0;
        read(c.layout, c.rows, c.c0, c.r0);
        // Each sheet holds at least two lessons, in the same row or further down, so a count of
        // one proves the stop.
        EXPECT_EQ(m_applied.size(), 1);
    }
}

} // namespace
