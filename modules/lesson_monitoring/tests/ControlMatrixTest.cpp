// The month matrix of the cathedra control schedule: the inspections by and
// of every teacher of the tactics cathedra over the autumn term, its slots,
// titles and colours, and its spreadsheet export read back by openpyxl.
#include "MonitoringFixture.h"

#include "DBGridEh.h"
#include "LayoutCheck.h"
#include "MemTable.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpControlScheduleLessonsCathedraFormUnit.h"
#include "xpFileDialogs.h"
#include "xpGridEhDataSourseUnit.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Cathedra 1 (Ершова 7, Иванова 2, Лебедев 9, Морозов 6) in the autumn term:
// October Морозов inspects his own lesson (52) and Ершова inspects Иванова
// (47, a sheet saved without a grade); November Ершова is inspected three
// times (100 by Иванова with a sheet graded 3, 101 by Морозов unplanned, 130
// by Иванова of kind code 3); January Иванова inspects Ершова (27);
// September and December have none; Лебедев has no inspection.
const char *const kMatrixFixture = R"SQL(
DELETE FROM evaluation_sheet; DELETE FROM journal_monitoring; DELETE FROM f_stdyctrlgraph;
INSERT INTO xp_control_kind (id, name, code, is_active) VALUES (9, 'Контроль самостоятельной подготовки', 3, true);
INSERT INTO f_stdyctrlgraph (sheid, "date", f_periods, f_groupname, f_courses, f_people_tchr, f_people_ctrl, control_kind)
SELECT v.sheid, v.lesson_date, v.period, v.gid, v.cid, v.teacher_mid[1], c.ctrl, c.kind
  FROM (VALUES (52, 6, 0), (47, 7, 0), (100, 2, 0), (101, 6, 1), (130, 2, 3), (27, 2, 0)) c(sheid, ctrl, kind)
  JOIN vw_schedule v ON v.sheid = c.sheid;
INSERT INTO journal_monitoring (f_sheid, f_week, checkdate, execmid, controlled_mid, unplanned, checktext)
SELECT c.sheid, v.week_id, c."date", c.f_people_ctrl, c.f_people_tchr, c.sheid = 101, 'Хорошо'
  FROM f_stdyctrlgraph c JOIN vw_schedule v ON v.sheid = c.sheid WHERE c.sheid IN (47, 100, 101);
INSERT INTO evaluation_sheet (jmid, mid, common_eval)
SELECT jm.jmid, jm.controlled_mid, CASE jm.f_sheid WHEN 47 THEN -1 ELSE 3 END
  FROM journal_monitoring jm WHERE jm.f_sheid IN (47, 100);
)SQL";

// Prints the first sheet as JSON, with the cells keyed by row and column from zero, so A1 is
// "0,0". Colours keep their last six digits, which drops the alpha part: FFC0C0C0 is read as
// C0C0C0. A cell without a solid fill or without an explicit font colour gives an empty string,
// and the tests compare with that. The covered cells of a merge are left out, so a lookup there
// finds nothing.
const char *const kReader = R"PY(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
cells = {}
for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=ws.max_column):
    for c in row:
        # Only a merge's first cell keeps its look.
        if type(c).__name__ == 'MergedCell':
            continue
        fill = c.fill.fgColor.rgb if c.fill and c.fill.fill_type == 'solid' else ''
        font = c.font.color.rgb if c.font and c.font.color is not None and c.font.color.type == 'rgb' else ''
        cells['%d,%d' % (c.row - 1, c.column - 1)] = {
            'v': '' if c.value is None else str(c.value), 'bold': bool(c.font.b), 'fill': str(fill)[-6:],
            'font': str(font)[-6:], 'border': c.border.left.style or '', 'h': c.alignment.horizontal or ''}
print(json.dumps({'title': ws.title, 'merged': sorted(str(r) for r in ws.merged_cells.ranges), 'cells': cells,
                  'rows': ws.max_row, 'widthA': ws.column_dimensions['A'].width}))
)PY";

// The schedule as the administrator (mid 1, head of cathedras 1 and 2) opens it, shown.
std::unique_ptr<TxpControlScheduleLessonsCathedraForm> openSchedule(xp::testing::TestModuleShell &Shell)
{
    // The user is set before the form is created, so the form meets him from its first step.
    xpApp().GetUserInfo()->Mid = 1;
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpControlScheduleLessonsCathedraForm");
    std::unique_ptr<TxpControlScheduleLessonsCathedraForm> form(
        qobject_cast<TxpControlScheduleLessonsCathedraForm *>(Shell.CreateForm(request)));
    // The cast gives null when the form was not created or is of another class; the callers check
    // for that.
    if (form)
        form->show();
    return form;
}

class ControlMatrix : public lesson_monitoring_tests::MonitoringFormTest<TxpControlScheduleLessonsCathedraForm>
{
protected:
    static void SetUpTestSuite()
    {
        // The inherited set-up comes first because it provides the database that the fixture is
        // loaded into. The rows are loaded once for the whole suite, so a test that changes them
        // must put them back.
        MonitoringFormTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kMatrixFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void TearDown() override
    {
        // The runner set by answerSave holds a pointer to this fixture, so it is removed before
        // the fixture goes away.
        xp::setFileDialogRunner(nullptr);
        MonitoringFormTest::TearDown();
    }
    // The head of the tactics cathedra on the autumn term, every kind.
    TxpControlScheduleLessonsCathedraForm &refreshed()
    {
        // The fixture owns the form, and the returned reference is valid until the next call
        // replaces it. The checks here are EXPECT ones because gtest's ASSERT macros need a
        // function that returns void.
        m_form = openSchedule(m_shell);
        EXPECT_NE(m_form, nullptr);
        TxpControlScheduleLessonsCathedraForm &f = *m_form;
        EXPECT_TRUE(SelectComboByKey(f.cbStudyYear, 3));
        // The terms of year 3 must be in the box before term 5 can be selected in it.
        FillTermCombo(f.cbStudySemestr, 3, false);
        EXPECT_TRUE(SelectComboByKey(f.cbStudySemestr, 5));
        EXPECT_TRUE(SelectComboByKey(f.cbCathedra, 1));
        f.cbControlKind->setCurrentIndex(0);
        f.btnRefresh->click();
        return f;
    }
    static QStringList fields(TDBGridEh *Grid)
    {
        // Lists hidden columns too: teacher_id belongs to the expected order although it is not
        // visible.
        QStringList names;
        for (TColumnEh *c : Grid->Columns())
            names << c->FieldName();
        return names;
    }
    static QString cell(TDBGridEh *Grid, int Record, const QString &Field)
    {
        const xp::MemTable *t = Grid->memTable();
        return t->text(Record, t->indexOfField(Field));
    }
    static int recordOf(TDBGridEh *Grid, const QString &Name)
    {
        const xp::MemTable *t = Grid->memTable();
        return t->findRecord(t->indexOfField(u"teacher_name"), Name);
    }
    static QString colour(TDBGridEh *Grid, int Record, const QString &Field)
    {
        const QColor c = Grid->CellBackground(Grid->ColumnByField(Field), Record);
        // An invalid colour means that the grid gives the cell no background of its own. It is
        // told apart from white, which marks a teacher's own inspections.
        return c.isValid() ? QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue()) : QStringLiteral("none");
    }
    QJsonObject readBack(const QString &File)
    {
        // Opening for writing truncates, so a second call in the same test simply writes the
        // script again.
        QFile script(m_dir.filePath(QStringLiteral("reader.py")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(kReader);
        script.close();
        QProcess p;
        // Needs Python with openpyxl at this path.
        p.start(QStringLiteral("/usr/bin/python3"), {script.fileName(), File});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // If the script fails, its output does not parse and the object is empty, so the
        // comparisons that follow fail as well.
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
    // The file the save dialog answers with.
    void answerSave(const QString &File)
    {
        xp::setFileDialogRunner([this, File](QFileDialog &d) {
            // Keeps the name the form proposed, which a test can check apart from the file
            // actually written.
            m_proposed = d.selectedFiles().value(0);
            return File;
        });
    }
    QTemporaryDir m_dir;
    QString m_proposed;
};

TEST_F(ControlMatrix, TheMonthsOfTheTermCarryTheBusiestTeachersSlots)
{
    // A month gets as many slots as its busiest teacher has inspections, counted in either role.
    // In November Ершова has three (100, 101, 130), Иванова two (100, 130) and Морозов one (101),
    // so the month has 3. October has one inspection for each of three teachers and needs a single
    // slot.
    TxpControlScheduleLessonsCathedraForm &f = refreshed();
    EXPECT_TRUE(f.cxPageControl->isTabVisible(f.cxPageControl->indexOf(f.TabSummaryView)));
    QStringList months;
    for (const TMonthColumn &m : f.Months)
        months << QStringLiteral("%1:%2").arg(m.Name).arg(m.Slots);
    EXPECT_EQ(months, (QStringList{"Сентябрь:0", "Октябрь:1", "Ноябрь:3", "Декабрь:0", "Январь:1"}));
    // The index counts months from zero, so 10 is November.
    EXPECT_EQ(f.SlotCounts[10], 3);
    // A month without inspections keeps one empty column, and a slot takes three. That makes 4 + 1
    // + 3 + 9 + 1 + 3 = 21 columns, 20 of them visible.
    QStringList expected{"teacher_id", "teacher_name", "self_control", "his_control", "M9_EMPTY",
                         "M10_C1_DATE", "M10_C1_POS", "M10_C1_RES"};
    for (int c = 1; c <= 3; ++c)
        for (const char *part : {"DATE", "POS", "RES"})
            expected << QStringLiteral("M11_C%1_%2").arg(c).arg(QLatin1String(part));
    expected << "M12_EMPTY" << "M1_C1_DATE" << "M1_C1_POS" << "M1_C1_RES";
    EXPECT_EQ(fields(f.DataGridSummary), expected);

    // The bars separate the title levels. The К level appears only where a month has several
    // slots: October goes straight from the month to the date, while November has К1 to К3 between
    // them.
    const struct
    {
        const char *Field, *Title;
    } titles[] = {{"teacher_name", "ФИО преподавателя"}, {"self_control", "Контроль | сам"},
                  {"his_control", "Контроль | его"},     {"M9_EMPTY", "Сентябрь"},
                  {"M10_C1_DATE", "Октябрь|Дата"},      {"M11_C1_DATE", "Ноябрь | К1|Дата"},
                  {"M11_C2_POS", "Ноябрь | К2|Должность"}, {"M11_C3_RES", "Ноябрь | К3|Результат"},
                  {"M12_EMPTY", "Декабрь"},             {"M1_C1_RES", "Январь|Результат"}};
    for (const auto &t : titles)
        EXPECT_EQ(f.DataGridSummary->ColumnByField(QString::fromLatin1(t.Field))->Title(), QString::fromUtf8(t.Title)) << t.Field;
    // The name column is left out because its width is fixed, as checked below.
    for (TColumnEh *c : f.DataGridSummary->Columns())
        if (c->Visible() && c->FieldName() != QStringLiteral("teacher_name"))
            EXPECT_TRUE(c->Width() >= 50 && c->Width() <= 400) << c->FieldName().toStdString() << " " << c->Width();
    EXPECT_EQ(f.DataGridSummary->ColumnByField(QStringLiteral("teacher_name"))->Width(), 250);
    EXPECT_FALSE(f.DataGridSummary->ColumnByField(QStringLiteral("teacher_id"))->Visible());
}

TEST_F(ControlMatrix, EveryTeacherHasHisInspectionsByRoleAndCounts)
{
    // An inspection between two teachers appears in both rows, once for each role. Lesson 100
    // fills a slot for Ершова as the inspected and for Иванова as the inspector.
    TxpControlScheduleLessonsCathedraForm &f = refreshed();
    TDBGridEh *g = f.DataGridSummary;
    // All four teachers of the cathedra have a row, Лебедев included, although he has no
    // inspection.
    ASSERT_EQ(g->memTable()->recordCount(), 4);
    QStringList names;
    for (int r = 0; r < 4; ++r)
        names << cell(g, r, "teacher_name");
    EXPECT_EQ(names, (QStringList{"Ершова Галина Павловна", "Иванова Мария Петровна", "Лебедев Сергей Иванович",
                                  "Морозов Виктор Николаевич"}));
    // For Ершова, lessons 100, 101, 130 and 27 make the 4 inspections of her, and lesson 47 the
    // one she made. Морозов has 2 of his own, lessons 52 and 101; lesson 52 is not counted again
    // as an inspection of him. The sheet value 3 of lesson 100 is shown as grade 5. Lesson 47 has
    // the value -1 in its sheet, so the journal's text is shown instead.
    const struct
    {
        const char *Teacher, *Field, *Text;
    } cases[] = {
        // Counts: a teacher without inspections has none; the self-inspection counts once, as his own.
        {"Ершова Галина Павловна", "self_control", "1"},
        {"Ершова Галина Павловна", "his_control", "4"},
        {"Иванова Мария Петровна", "self_control", "3"},
        {"Иванова Мария Петровна", "his_control", "1"},
        {"Лебедев Сергей Иванович", "self_control", ""},
        {"Лебедев Сергей Иванович", "his_control", ""},
        {"Морозов Виктор Николаевич", "self_control", "2"},
        {"Морозов Виктор Николаевич", "his_control", ""},
        // The slots in date order, the inspector's position, the grade or the journal's text.
        {"Ершова Галина Павловна", "M11_C1_DATE", "18.11"},
        {"Ершова Галина Павловна", "M11_C1_POS", "Преп."},
        {"Ершова Галина Павловна", "M11_C1_RES", "5"},
        {"Ершова Галина Павловна", "M11_C2_DATE", "20.11"},
        {"Ершова Галина Павловна", "M11_C2_POS", "Нач. каф."},
        {"Ершова Галина Павловна", "M11_C3_DATE", "25.11"},
        {"Ершова Галина Павловна", "M10_C1_POS", "Ст. лаборант"},
        {"Иванова Мария Петровна", "M10_C1_RES", "Хорошо"},
        {"Иванова Мария Петровна", "M11_C2_DATE", "25.11"},
        {"Иванова Мария Петровна", "M11_C3_DATE", ""},
        {"Иванова Мария Петровна", "M1_C1_DATE", "20.01"},
        {"Морозов Виктор Николаевич", "M10_C1_DATE", "26.10"},
        {"Лебедев Сергей Иванович", "M11_C1_DATE", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cell(g, recordOf(g, QString::fromUtf8(c.Teacher)), QString::fromLatin1(c.Field)), QString::fromUtf8(c.Text))
            << c.Teacher << " " << c.Field;
    // Index 9 is October. Морозов is both inspector and inspected in lesson 52, and it must give
    // one entry, not two.
    const TTeacherControls &self = f.Teachers[f.FindTeacherRow(6)];
    ASSERT_EQ(self.Months[9].size(), 1);
    EXPECT_EQ(self.Months[9][0].Role, QStringLiteral("КОНТРОЛЬ САМ"));
    // An unknown teacher key gives -1.
    EXPECT_EQ(f.FindTeacherRow(12345), -1);
}

TEST_F(ControlMatrix, TheCellsShowWhoInspectedWhomAndHow)
{
    TxpControlScheduleLessonsCathedraForm &f = refreshed();
    TDBGridEh *g = f.DataGridSummary;
    const int ershova = recordOf(g, QStringLiteral("Ершова Галина Павловна"));
    const int ivanova = recordOf(g, QStringLiteral("Иванова Мария Петровна"));
    const int lebedev = recordOf(g, QStringLiteral("Лебедев Сергей Иванович"));
    // Grey marks inspections of the teacher and white those he made. Only the date cell takes a
    // special colour: pink for the unplanned lesson 101, blue for lesson 130 of kind 3, while the
    // result beside the pink date stays grey. Empty counts, unused slots and months without
    // inspections have no colour; Иванова fills two of the three November slots, so her third has
    // none.
    const struct
    {
        int Record;
        const char *Field, *Colour;
    } cases[] = {
        {ershova, "his_control", "230,230,230"},  {ershova, "self_control", "255,255,255"},
        {lebedev, "self_control", "none"},        {ershova, "M11_C1_DATE", "230,230,230"},
        {ershova, "M11_C1_POS", "230,230,230"},   {ershova, "M11_C2_DATE", "255,200,200"},
        {ershova, "M11_C2_RES", "230,230,230"},   {ershova, "M11_C3_DATE", "152,152,255"},
        {ivanova, "M11_C1_DATE", "255,255,255"},  {ivanova, "M11_C3_DATE", "none"},
        {ershova, "M9_EMPTY", "none"},            {ershova, "teacher_name", "none"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(colour(g, c.Record, QString::fromLatin1(c.Field)), QString::fromLatin1(c.Colour)) << c.Record << " " << c.Field;
}

TEST_F(ControlMatrix, AnInspectionAfterTheLastMonthlyStepIsDropped)
{
    // 15.09–10.01: the step to 15.01 is past the end, so January is not a month of the term.
    TxpControlScheduleLessonsCathedraForm &f = refreshed();
    // The months are found by stepping from the 15th: September, October, November and December
    // fall inside the term, the fifth step does not.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE terms SET term_begin = '2026-09-15', term_end = '2027-01-10' WHERE trmid = 5"))
                    .isEmpty());
    f.btnRefresh->click();
    // The dates are put back before anything is checked, because the later tests use the same
    // rows. The form is not refreshed again and still shows the short term.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE terms SET term_begin = '2026-09-01', term_end = '2027-01-31' WHERE trmid = 5"))
                    .isEmpty());
    QList<int> months;
    for (const TMonthColumn &m : f.Months)
        months << m.Month;
    EXPECT_EQ(months, (QList<int>{9, 10, 11, 12}));
    EXPECT_EQ(f.DataGridSummary->ColumnByField(QStringLiteral("M1_C1_DATE")), nullptr);
    const int ershova = recordOf(f.DataGridSummary, QStringLiteral("Ершова Галина Павловна"));
    // One less than the 4 of the full term: lesson 27 is in January, which has no column now, and
    // it leaves the count as well.
    EXPECT_EQ(cell(f.DataGridSummary, ershova, "his_control"), QStringLiteral("3"));
}

TEST_F(ControlMatrix, ACathedraWithoutStaffEmptiesTheSummary)
{
    TxpControlScheduleLessonsCathedraForm &f = refreshed();
    // Shows that the summary was filled before, so the null table below is the result of the
    // second refresh.
    ASSERT_NE(f.DataGridSummary->memTable(), nullptr);
    // The entry is added by hand with a key that has no staff behind it, and it is chosen as the
    // last of the list.
    f.cbCathedra->addItem(QStringLiteral("Кафедра радиосвязи"), 3);
    f.cbCathedra->setCurrentIndex(f.cbCathedra->count() - 1);
    f.btnRefresh->click();
    EXPECT_TRUE(f.Teachers.isEmpty());
    EXPECT_EQ(f.DataGridSummary->memTable(), nullptr);
    // Nothing to write from the empty page.
    f.cxPageControl->setCurrentWidget(f.TabSummaryView);
    // A name is ready for the save dialog, so a missing file means that the form itself declined
    // to write.
    answerSave(m_dir.filePath(QStringLiteral("пусто.xlsx")));
    f.btnExportToExcel->click();
    EXPECT_EQ(shown("ShowWarning"), QStringList{"Нет данных для выгрузки!"});
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("пусто.xlsx"))));
}

TEST_F(ControlMatrix, TheSummaryExportKeepsTheTitleLevelsMergesAndColours)
{
    TxpControlScheduleLessonsCathedraForm &f = refreshed();
    // The export follows the active page, so the summary has to be in front.
    f.cxPageControl->setCurrentWidget(f.TabSummaryView);
    const QString file = m_dir.filePath(QStringLiteral("matrix.xlsx"));
    answerSave(file);
    f.btnExportToExcel->click();
    // The proposed name carries the chosen term's text.
    EXPECT_TRUE(m_proposed.contains(QStringLiteral("График контроля ") + f.cbStudySemestr->currentText()))
        << m_proposed.toStdString();
    EXPECT_EQ(shown("ShowInformation"), QStringList{QStringLiteral("Сохранение завершено! Файл: ") + file});
    const QJsonObject book = readBack(file);
    const QJsonObject cells = book.value("cells").toObject();
    // A missing cell gives an empty object, whose values read as empty strings.
    const auto at = [&cells](int Row, int Column) { return cells.value(QStringLiteral("%1,%2").arg(Row).arg(Column)).toObject(); };
    EXPECT_EQ(book.value("title").toString(), QStringLiteral("График контроля"));
    // Two title rows and one row for each of the four teachers.
    EXPECT_EQ(book.value("rows").toInt(), 2 + 4);
    // Visible columns: A name, B-C counts, D September, E-G October, H-P November, Q December, R-T January.
    QStringList merged;
    for (const QJsonValue &v : book.value("merged").toArray())
        merged << v.toString();
    // A title without a lower level is merged down over both rows, as A1:A2 for the name and D1:D2
    // for September. A title with several columns under it is merged across: October over its 3,
    // November over its 9.
    EXPECT_EQ(merged, (QStringList{"A1:A2", "B1:C1", "D1:D2", "E1:G1", "H1:P1", "Q1:Q2", "R1:T1"}));
    // The title is split at its first bar only, so the second row keeps "К1|Дата" in one cell.
    // Column 10 is the date of the second November slot, and row 2 is Ершова.
    const struct
    {
        int Row, Column;
        const char *Text;
    } texts[] = {{0, 0, "ФИО преподавателя"}, {0, 1, "Контроль"}, {1, 1, "сам"},     {1, 2, "его"},
                 {0, 3, "Сентябрь"},          {0, 4, "Октябрь"},  {1, 4, "Дата"},    {0, 7, "Ноябрь"},
                 {1, 7, "К1|Дата"},           {1, 15, "К3|Результат"}, {0, 16, "Декабрь"},
                 {2, 0, "Ершова Галина Павловна"}, {2, 2, "4"}, {2, 10, "20.11"}};
    for (const auto &t : texts)
        EXPECT_EQ(at(t.Row, t.Column).value("v").toString(), QString::fromUtf8(t.Text)) << t.Row << "," << t.Column;
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 2; ++r) {
            // The cells covered by a merge are absent from the reader's output.
            if (at(r, c).isEmpty())
                continue;
            EXPECT_TRUE(at(r, c).value("bold").toBool()) << r << "," << c;
            EXPECT_EQ(at(r, c).value("fill").toString(), QStringLiteral("C0C0C0")) << r << "," << c;
            EXPECT_EQ(at(r, c).value("border").toString(), QStringLiteral("thin")) << r << "," << c;
        }
    // Ершова: her lessons on grey, the unplanned date in red, the kind-3 date in blue; her own inspection on white.
    const struct
    {
        int Column;
        const char *Fill, *Font;
    } colours[] = {{2, "E6E6E6", ""}, {1, "FFFFFF", ""}, {7, "E6E6E6", ""}, {10, "E6E6E6", "FF0000"},
                   {13, "E6E6E6", "0000FF"}, {4, "FFFFFF", ""}, {3, "", ""}};
    // On paper the special dates differ by font instead of background: the cell stays grey, E6E6E6
    // being 230,230,230. Columns 7, 10 and 13 are the dates of the three November slots, and
    // column 4 is October, where Ершова was the inspector.
    for (const auto &c : colours) {
        EXPECT_EQ(at(2, c.Column).value("fill").toString(), QString::fromLatin1(c.Fill)) << c.Column;
        EXPECT_EQ(at(2, c.Column).value("font").toString(), QString::fromLatin1(c.Font)) << c.Column;
    }
    EXPECT_EQ(at(2, 0).value("h").toString(), QStringLiteral("left"));
    // The longest name, "Морозов Виктор Николаевич", and 10 characters more.
    EXPECT_NEAR(book.value("widthA").toDouble(), 25.0 + 10.0, 1.0);
    EXPECT_EQ(at(2, 5).value("h").toString(), QStringLiteral("center"));
    // Row 4 is Лебедев, whose count is empty: cells without a value are framed too.
    EXPECT_EQ(at(4, 2).value("border").toString(), QStringLiteral("thin"));
}

TEST_F(ControlMatrix, TheTableExportHasItsTitlesInTheFirstRowOnly)
{
    TxpControlScheduleLessonsCathedraForm &f = refreshed();
    const QString file = m_dir.filePath(QStringLiteral("table.xlsx"));
    // The page is not switched here, so the lesson table is exported and not the summary.
    answerSave(file);
    f.btnExportToExcel->click();
    const QJsonObject book = readBack(file);
    const QJsonObject cells = book.value("cells").toObject();
    const auto at = [&cells](int Row, int Column) { return cells.value(QStringLiteral("%1,%2").arg(Row).arg(Column)).toObject(); };
    EXPECT_TRUE(book.value("merged").toArray().isEmpty());
    // Two rows are kept for titles here as well, even though these have a single level.
    EXPECT_EQ(book.value("rows").toInt(), 2 + f.DataSource()->MemTable()->recordCount());
    // The key and the management column are hidden: 13 columns from the date.
    EXPECT_EQ(at(0, 0).value("v").toString(), QStringLiteral("дата"));
    EXPECT_EQ(at(0, 12).value("v").toString(), QStringLiteral("ФИО должностного лица, назначенного для контроля"));
    // Index 12 is the last of the 13 columns, so nothing may stand at index 13.
    EXPECT_TRUE(at(0, 13).isEmpty());
    EXPECT_EQ(at(0, 3).value("v").toString(), QStringLiteral("ФИО преподавателя"));
    // Row 1 stays empty but formatted like the titles.
    for (int c = 0; c < 13; ++c) {
        EXPECT_EQ(at(1, c).value("v").toString(), QString()) << c;
        EXPECT_EQ(at(1, c).value("fill").toString(), QStringLiteral("C0C0C0")) << c;
    }
    // No teacher_name column: the first column is 20 characters wide.
    EXPECT_NEAR(book.value("widthA").toDouble(), 20.0, 1.0);
}

// The save dialog asks before it returns an existing file; the file the user
// agreed to replace is written.
TEST_F(ControlMatrix, AnExistingFileTheUserAgreedToReplaceIsOverwritten)
{
    TxpControlScheduleLessonsCathedraForm &f = refreshed();
    const QString file = m_dir.filePath(QStringLiteral("есть.xlsx"));
    QFile existing(file);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // The old content is not a spreadsheet, so a successful read below proves that the file was
    // replaced.
    existing.write("не таблица");
    existing.close();
    f.cxPageControl->setCurrentWidget(f.TabSummaryView);
    bool asksToReplace = false;
    // Holds references to two locals of this test. The answerSave call further down replaces the
    // runner before they go out of scope.
    xp::setFileDialogRunner([&](QFileDialog &d) {
        // Qt asks about an existing file itself unless DontConfirmOverwrite is set, so both the
        // save mode and the absence of that option are checked.
        asksToReplace = d.acceptMode() == QFileDialog::AcceptSave && !d.testOption(QFileDialog::DontConfirmOverwrite);
        return file;
    });
    f.btnExportToExcel->click();
    EXPECT_TRUE(asksToReplace);
    EXPECT_EQ(shown("ShowInformation"), QStringList{QStringLiteral("Сохранение завершено! Файл: ") + file});
    // The question belongs to the save dialog alone; the form must not bring up the existing file
    // a second time.
    for (const xp::testing::DialogCall &c : m_dialogs.calls())
        EXPECT_FALSE(c.texts.join(QLatin1Char(' ')).contains(QStringLiteral("существует"))) << c.operation.toStdString();
    const QJsonObject book = readBack(file);
    EXPECT_EQ(book.value("title").toString(), QStringLiteral("График контроля"));
    EXPECT_EQ(book.value("rows").toInt(), 2 + 4);
    // The grid must be usable again after the export.
    EXPECT_TRUE(f.DataGridSummary->isEnabled());
    // Cancelling the dialog writes nothing and says nothing.
    answerSave(QString());
    const qsizetype before = m_dialogs.calls().size();
    f.btnExportToExcel->click();
    EXPECT_EQ(m_dialogs.calls().size(), before);
}

} // namespace

namespace {

// The run command's demo as it is: the head of the cathedras opens the
// schedule and refreshes without choosing anything.
class ControlScheduleDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        // The access service and the registered forms must be in place before openSchedule asks
        // the shell for the form.
        SetAccessService(&m_access);
        registerLessonMonitoringModule(m_registry);
    }
    void TearDown() override
    {
        // The form goes first, while the access service and the database it may use still exist.
        // Objects left to deleteLater are destroyed only when their events are delivered, so that
        // is forced before the inherited clean-up.
        m_form.reset();
        SetAccessService(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DemoModuleTest::TearDown();
    }
    // The order of these members matters: the shell keeps a pointer to the registry and is
    // declared after it. Members are destroyed in reverse, so the form goes before both.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    xp::testing::TestModuleShell m_shell{&m_registry};
    std::unique_ptr<TxpControlScheduleLessonsCathedraForm> m_form;
};

TEST_F(ControlScheduleDemo, TheDefaultChoicesLandOnInspections)
{
    m_form = openSchedule(m_shell);
    ASSERT_NE(m_form, nullptr);
    TxpControlScheduleLessonsCathedraForm &f = *m_form;
    // The expected term is the one that contains today's date, the lowest key winning if terms
    // overlap. The demo data must therefore have inspections around the day of the run.
    EXPECT_EQ(QString::number(GetSelectedKey(f.cbStudySemestr, 0)),
              scalar(QStringLiteral("SELECT trmid FROM terms WHERE current_date BETWEEN to_date(term_begin, 'DD.MM.YYYY') AND to_date(term_end, 'DD.MM.YYYY') ORDER BY trmid LIMIT 1")));
    f.btnRefresh->click();
    EXPECT_GE(f.DataSource()->MemTable()->recordCount(), 2);
    // Counts entries in the teachers' rows, not inspections: one between two teachers of the
    // cathedra adds two, a self-inspection one. The six inspections of the matrix fixture would
    // give 11.
    int inspections = 0;
    int months = 0;
    for (const TTeacherControls &t : f.Teachers)
        for (const QList<TControlItem> &m : t.Months)
            inspections += int(m.size());
    // Counts the months that have at least one slot; empty months of the term are passed over.
    for (const TMonthColumn &m : f.Months)
        months += m.Slots > 0 ? 1 : 0;
    EXPECT_GE(inspections, 4);
    EXPECT_EQ(months, 3);
    ASSERT_NE(f.DataGridSummary->memTable(), nullptr);
    // The summary has one record for each teacher, with or without inspections.
    EXPECT_EQ(f.DataGridSummary->memTable()->recordCount(), int(f.Teachers.size()));
    // Both pages fit a workstation's screen with every caption whole.
    const QStringList offences = xp::testing::layoutOffences(&f);
    EXPECT_TRUE(offences.isEmpty()) << offences.join(QLatin1Char('\n')).toStdString();
}

} // namespace
