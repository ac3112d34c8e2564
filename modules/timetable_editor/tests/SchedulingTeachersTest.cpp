// The timetable by teachers against the real data service: columns per day
// and period, rows per teacher and discipline, groups and hours in the
// cells, the additional-education timetable, the colours and the export.

#include "ModuleTest.h"

#include "Colors.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpqdmSchedulingTeachersFormUnit.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

// Variant 9061: a lesson of two groups at once (9201, 9202), the same
// period name on Monday and Wednesday, a teacher with two disciplines, a
// lesson of two teachers, and a group of another faculty; additional
// education variant 9071.
const char *const TeachersFixture =
    "INSERT INTO periods (lid, name, s_year_id, starttime, stoptime, status) VALUES"
    " (9021, '1 пара', 9001, 540, 630, 1), (9022, '2 пара', 9001, 640, 730, 1);"
    "INSERT INTO faculty (idfaculty, faculty, state) VALUES (9031, 'Управления', 'Действующий'),"
    " (9033, 'Связи', 'Действующий');"
    "INSERT INTO groupname (gid, name, idfaculty, owner_gid) VALUES (9051, 'А-11', 9031, 0), (9052, 'А-12', 9031, 0),"
    " (9053, 'Б-21', 9033, 0);"
    "INSERT INTO courses (cid, title) VALUES (9081, 'Тактика'), (9082, 'История');"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9101, 'Кузнецов', 'Олег', 'Сергеевич'),"
    " (9102, 'Ершова', 'Галина', 'Павловна');"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, hours) VALUES"
    " (9201, 9061, 1, 9021, 9051, 9081, ARRAY[9101], 2), (9202, 9061, 1, 9021, 9052, 9081, ARRAY[9101], 2),"
    " (9203, 9061, 3, 9021, 9051, 9082, ARRAY[9101], 2), (9204, 9061, 2, 9022, 9051, 9081, ARRAY[9101, 9102], 4),"
    " (9205, 9061, 1, 9022, 9053, 9081, ARRAY[9102], 2);"
    "INSERT INTO xp_group (xp_key, name) VALUES (9401, 'Кружок 1');"
    "INSERT INTO xp_courses (xp_key, name) VALUES (9301, 'Шахматы');"
    "INSERT INTO qdm_do_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, hours) VALUES"
    " (9501, 9071, 5, 9021, 9401, 9301, ARRAY[9102], 2);";

// A test gets a fresh form over the rows above. load() fills its grid, dayColumns() and rows()
// flatten that grid into strings, and the tests compare the strings, so they depend on what the
// grid shows and not on how the form stores it. Variants 9061 and 9071 live in separate tables,
// which is why a test must pass "Main" with the one and "DO" with the other.
class SchedulingTeachers : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(TeachersFixture));
        // A fatal failure here skips the test body but not TearDown(), which then meets a null
        // m_form; reset() accepts that.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The service is a member of the fixture and is handed over by address, so TearDown() has
        // to withdraw it before the fixture dies. It is installed before the form is built.
        SetAccessService(&m_access);
        TxpFindIndicatorForm::SetTimerIntervals(1, 1);
        m_form = std::make_unique<TxpqdmSchedulingTeachersForm>();
    }
    void TearDown() override
    {
        // The form goes first, while the access service and the base fixture it was created under
        // still stand.
        m_form.reset();
        // The runners set by the tests capture local variables by reference, so none may stay
        // installed once a test body has returned.
        xp::setFileDialogRunner(nullptr);
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // The three fields are the input of LoadGrid() and have to be set before it. The form is
    // reused, so a second call within a test shows whether the columns and rows of the first are
    // gone. Faculty 0 means no filter by faculty.
    TxpqdmSchedulingTeachersForm &load(qint32 Variant, qint32 Faculty, const QString &Mode)
    {
        m_form->VariantId = Variant;
        m_form->FacultyId = Faculty;
        m_form->Mode = Mode;
        m_form->LoadGrid();
        return *m_form;
    }
    // Captions in grid order. The fixed columns are told apart by pointer, so a leftover or
    // unexpected column is reported here as a day column.
    QStringList dayColumns() const
    {
        QStringList out;
        for (int i = 0; i < m_form->Grid->GetColumnCount(); ++i) {
            TcxTreeListColumn *c = m_form->Grid->Columns().GetColumn(i);
            if (c != m_form->NameColumn && c != m_form->Name2Column && c != m_form->KolVoChasColumn)
                out << c->Caption()->Text();
        }
        return out;
    }
    // One line per row: teacher, discipline, hours, then each day column's cell.
    QStringList rows() const
    {
        QStringList out;
        // Only siblings of the first node are walked: the rows are expected to be flat, and a
        // child node would not be listed.
        for (TcxTreeListNode *n = m_form->Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
            // The node's data pointer carries the teacher's key itself, not an address, hence the
            // cast back to a number.
            QStringList cells{QString::number(qint32(reinterpret_cast<quintptr>(n->Data()))),
                              n->getValue(m_form->NameColumn->ItemIndex()).toString(),
                              n->getValue(m_form->Name2Column->ItemIndex()).toString(),
                              n->getValue(m_form->KolVoChasColumn->ItemIndex()).toString()};
            // Empty cells are kept, so the position tells the column. With four day columns,
            // "А-11\r\nА-12||А-11|" means both groups on "пн 1 пара", nothing on "пн 2 пара", А-11
            // on "вт 2 пара" and nothing on "ср 1 пара".
            for (int i = 0; i < m_form->Grid->GetColumnCount(); ++i) {
                TcxTreeListColumn *c = m_form->Grid->Columns().GetColumn(i);
                if (c != m_form->NameColumn && c != m_form->Name2Column && c != m_form->KolVoChasColumn)
                    cells << n->getValue(c->ItemIndex()).toString();
            }
            out << cells.join(u'|');
        }
        return out;
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpqdmSchedulingTeachersForm> m_form;
};

// Lesson 9204 has two teachers and must appear in the Тактика row of both, with its full 4 hours
// for each. Teacher 9101 gets a second row for История.
TEST_F(SchedulingTeachers, ColumnsPerDayAndPeriodRowsPerTeacherAndDiscipline)
{
    struct Case
    {
        qint32 faculty;
        QStringList columns, rows;
    };
    // Lessons 9201 and 9202 are one lesson held for two groups, so their 2 hours count once: 2 + 4
    // of 9204 gives 9101 a total of 6, not 8. Teacher 9102 has 4 + 2 = 6. Faculty 9031 drops
    // lesson 9205 with group Б-21, so that total falls to 4 and the column "пн 2 пара", used by no
    // other lesson, goes too.
    const Case cases[] = {
        {0,
         {"пн 1 пара", "пн 2 пара", "вт 2 пара", "ср 1 пара"},
         {"9101|Кузнецов О.С.|Тактика|6|А-11\r\nА-12||А-11|", "9102|Ершова Г.П.|Тактика|6||Б-21|А-11|",
          "9101|Кузнецов О.С.|История|2||||А-11"}},
        // The other faculty's group is left out.
        {9031,
         {"пн 1 пара", "вт 2 пара", "ср 1 пара"},
         {"9101|Кузнецов О.С.|Тактика|6|А-11\r\nА-12|А-11|", "9102|Ершова Г.П.|Тактика|4||А-11|",
          "9101|Кузнецов О.С.|История|2|||А-11"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.faculty);
        load(9061, c.faculty, QStringLiteral("Main"));
        EXPECT_EQ(dayColumns(), c.columns);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_GE(m_form->KolVoChasColumn->Width(), 70);
        EXPECT_EQ(m_form->Grid->Bands().Count(), 2);
        EXPECT_EQ(m_form->NameColumn->Caption()->Text(), QStringLiteral("Преподаватель"));
    }
}

TEST_F(SchedulingTeachers, AnotherLoadKeepsNoColumnOfTheFirstAndAnEmptyOneOnlyTheFixedColumns)
{
    load(9061, 0, QStringLiteral("Main"));
    // The two variants share no day column, so anything left of "пн", "вт" or "ср" would show up
    // in the comparison below.
    load(9071, 0, QStringLiteral("DO"));
    EXPECT_EQ(dayColumns(), QStringList{QStringLiteral("пт 1 пара")});
    EXPECT_EQ(rows(), QStringList{QStringLiteral("9102|Ершова Г.П.|Шахматы|2|Кружок 1")});
    // No lesson has variant 9099, so just the three fixed columns and no rows may remain.
    load(9099, 0, QStringLiteral("Main"));
    EXPECT_TRUE(dayColumns().isEmpty()) << dayColumns().join(u',').toStdString();
    EXPECT_EQ(m_form->Grid->GetColumnCount(), 3);
    EXPECT_EQ(m_form->Grid->Root()->GetCount(), 0);
    // Nothing to export: no file is asked for.
    int asked = 0;
    xp::setFileDialogRunner([&](QFileDialog &) {
        ++asked;
        return QString();
    });
    m_form->AdvGlowButton1Click();
    EXPECT_EQ(asked, 0);
}

TEST_F(SchedulingTeachers, DayColumnsArePaintedByTheirWeekdayAndTheFixedOnesKeepTheirColours)
{
    load(9061, 0, QStringLiteral("Main"));
    QImage image(10, 10, QImage::Format_RGB32);
    // Calls the paint handler directly with a hand-made cell. The brush starts white, so white
    // afterwards means the handler left it alone.
    const auto brushFor = [&](TcxTreeListColumn *Column) {
        QPainter p(&image);
        p.setBrush(QColor(Qt::white));
        TcxTreeListEditCellViewInfo info;
        info.Column = Column;
        info.Node = m_form->Grid->GetFirstNode();
        bool done = false;
        m_form->GridCustomDrawDataCell(m_form->Grid, p, &info, done);
        return p.brush().color();
    };
    // The low byte is red: 15780518 is 0xF0CAA6, that is blue 240, green 202, red 166. This colour
    // proves the byte order; silver has three equal bytes and would look the same if red and blue
    // were swapped.
    const QColor sky = xp::tcolorToQColor(15780518);
    const QColor silver = xp::tcolorToQColor(12632256);
    EXPECT_EQ(sky, QColor(166, 202, 240));
    EXPECT_EQ(silver, QColor(192, 192, 192));
    // Variant 9061 has lessons on "пн", "вт" and "ср", so the silver branch is reached through "вт
    // 2 пара".
    for (int i = 0; i < m_form->Grid->GetColumnCount(); ++i) {
        TcxTreeListColumn *c = m_form->Grid->Columns().GetColumn(i);
        const QString caption = c->Caption()->Text();
        SCOPED_TRACE(caption.toStdString());
        if (c == m_form->NameColumn || c == m_form->Name2Column || c == m_form->KolVoChasColumn)
            EXPECT_EQ(brushFor(c), QColor(Qt::white));
        else if (caption.startsWith(QStringLiteral("пн")) || caption.startsWith(QStringLiteral("ср")))
            EXPECT_EQ(brushFor(c), sky);
        else
            EXPECT_EQ(brushFor(c), silver);
    }
}

TEST_F(SchedulingTeachers, TheExportWritesTheGridIntoASheetNamedAfterTheFile)
{
    load(9061, 0, QStringLiteral("Main"));
    QTemporaryDir dir;
    // The sheet title is expected to keep the extension, so the whole file name is compared below,
    // not its base name.
    const QString file = dir.filePath(QStringLiteral("Преподаватели.xlsx"));
    xp::setFileDialogRunner([&](QFileDialog &) { return file; });
    m_form->AdvGlowButton1Click();
    QProcess p;
    // The workbook is read back by openpyxl, independently of the code that wrote it. The script
    // prints the sheet title on the first line and then the non-empty cells joined by "|".
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).worksheets[0]; print(ws.title); "
                            "print('|'.join(str(c.value) for row in ws.iter_rows() for c in row if c.value is not None))"),
             file});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u'\n');
    // If the script fails there is no title and cell text to split; its error output then becomes
    // the failure message.
    ASSERT_GE(out.size(), 2) << p.readAllStandardError().toStdString();
    EXPECT_EQ(out[0], QStringLiteral("Преподаватели.xlsx"));
    // A cell with two groups contains a line break, so the cell text can spread over several
    // output lines and is joined again before the search.
    const QString cells = out.mid(1).join(u'\n');
    for (const char *text : {"Преподаватель", "Дисциплина", "Часы", "пн 1 пара", "ср 1 пара", "Кузнецов О.С.", "История"})
        EXPECT_TRUE(cells.contains(QString::fromUtf8(text))) << text;
}

TEST_F(SchedulingTeachers, ShowingLoadsTheVariantAndCloseEndsIt)
{
    // load() is not called here: showing the form has to fill the grid by itself.
    m_form->VariantId = 9071;
    m_form->Mode = QStringLiteral("DO");
    // ShowModal() returns only after the form has closed, so both handlers are queued before it.
    // They copy what they see into locals, which are checked afterwards.
    xp::testing::ModalDriver boxes;
    QStringList shown;
    QString title;
    xp::testing::ModalSeen busy;
    // The load's own busy window, then the form.
    boxes.then([&](QWidget *w) { busy = xp::testing::ModalDriver::describe(w); });
    boxes.then([&](QWidget *w) {
        title = w->windowTitle();
        // Read while the form is still open, which shows that the data was there by the time the
        // user could see it.
        shown = rows();
        xp::testing::clickButton(w, QStringLiteral("Закрыть"));
    });
    m_form->ShowModal();
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_EQ(busy.title, QStringLiteral("Загрузка…"));
    EXPECT_TRUE(busy.text.contains(QStringLiteral("Идёт загрузка данных"))) << busy.text.toStdString();
    EXPECT_EQ(title, QStringLiteral("Расписание по преподавателям"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("9102|Ершова Г.П.|Шахматы|2|Кружок 1")});
    EXPECT_FALSE(m_form->isVisible());
}

// The hours rule computed from the rows against its query form, on rows
// whose ids are not in reading order; null names never match.
TEST_F(SchedulingTeachers, TheHoursRuleMatchesItsQueryForm)
{
    // Ids 7, 3 and 5 are one and the same lesson, and just the smallest, 3, may count. The other
    // rows differ from it in teacher, period or day, or have a null name. The table is temporary
    // and so visible to this connection alone; the queries below must go through dm() as well.
    dm().ExecuteSQL(QStringLiteral(
        "drop table if exists SchedulingTeachers; "
        "create temporary table SchedulingTeachers (id integer, dayofweek integer, period integer, coursename text, fio text); "
        "insert into SchedulingTeachers values (7, 1, 1, 'Тактика', 'Кузнецов'), (3, 1, 1, 'Тактика', 'Кузнецов'), "
        "(5, 1, 1, 'Тактика', 'Кузнецов'), (4, 1, 1, 'Тактика', 'Ершова'), (2, 1, 2, 'Тактика', 'Кузнецов'), "
        "(9, 2, 1, 'Тактика', 'Кузнецов'), (6, 1, 1, NULL, 'Кузнецов'), (8, 1, 1, NULL, 'Кузнецов'), "
        "(10, 1, 1, 'Тактика', NULL), (1, 1, 1, 'Тактика', NULL);"));
    // The sorting puts rows of one lesson side by side but leaves the id out, so 3 need not be
    // read before 7 and 5. A rule that simply took the first row read could pick the wrong one.
    std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(
        QStringLiteral("select * from SchedulingTeachers order by dayofweek, period, coursename, fio"));
    std::vector<TSchedulingTeacherLesson> lessons;
    for (q->First(); !q->Eof(); q->Next())
        lessons.push_back({q->FieldByName(u"id")->AsInteger(), q->FieldByName(u"dayofweek")->AsVariant(),
                           q->FieldByName(u"period")->AsVariant(), q->FieldByName(u"coursename")->AsVariant(),
                           q->FieldByName(u"fio")->AsVariant()});
    ASSERT_EQ(lessons.size(), 10u);
    const std::vector<bool> first = FirstRowsOfLessons(lessons);
    int counted = 0;
    for (size_t i = 0; i < lessons.size(); ++i) {
        const TSchedulingTeacherLesson &l = lessons[i];
        SCOPED_TRACE(l.Id);
        // A null name arrives here as an empty string. In SQL an equality with null is never true,
        // so such a row finds no earlier twin and counts as first: 6 and 8 both do, although they
        // are alike.
        if (l.Course.toString().isEmpty() || l.Fio.toString().isEmpty()) {
            EXPECT_TRUE(first[i]);
        } else {
            QVariant n;
            // Counts the rows of the same lesson with a smaller id. For 7 these are 3 and 5, so
            // the count is 2 and the row is not first; for 3 the count is 0 and it is.
            dm().GetValueFromSQL(n, QStringLiteral("select count(*) as f\r\nfrom SchedulingTeachers\r\nwhere dayofweek = ")
                                        + l.Day.toString() + QStringLiteral("\r\nand period = ") + l.Period.toString()
                                        + QStringLiteral("\r\nand coursename = ") + qdmDataSet::SqlStringLiteral(l.Course.toString())
                                        + QStringLiteral("\r\nand fio = ") + qdmDataSet::SqlStringLiteral(l.Fio.toString())
                                        + QStringLiteral("\r\nand id < ") + QString::number(l.Id) + QStringLiteral(";"));
            EXPECT_EQ(first[i], n.toInt() == 0);
        }
        counted += first[i] ? 1 : 0;
    }
    // 3 of (1, 1, Тактика, Кузнецов), 4, 2, 9 and the four rows with a null name.
    EXPECT_EQ(counted, 8);
}

} // namespace
