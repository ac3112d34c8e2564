// How the class journal shows its grids and what it puts out: the colour,
// hint and layout rules by value, the inspections page with its
// acknowledgement against the real database, focus and marking, the font
// size, the print preview (the recorded bridge call and the rows of
// ReportTable) and the spreadsheet export read back with openpyxl.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "Colors.h"
#include "FakeAccess.h"
#include "JournalDisplay.h"
#include "JournalTestForms.h"
#include "ModalDriver.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "cxtreeeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "TestModuleShell.h"
#include "reports/ReportBridge.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFileDialogs.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"
#include "xpqdmJournalFormUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <algorithm>

// A small inspection record form: notes how the journal opened it.
class TTestInspectionForm : public TxpEditForm
{
    Q_OBJECT
public:
    // Adds nothing to the base form. What matters is its own class name, available through
    // Q_OBJECT, by which the double-click test recognises the window that the journal opens for a
    // record.
    explicit TTestInspectionForm(QObject *Owner = nullptr) : TxpEditForm(Owner) {}
};

namespace {

namespace jd = journal_display;
using namespace journal_test;
using xp::testing::FakeAccess;
using xp::testing::ModalDriver;

// --- the rules by value --------------------------------------------------------------------------

jd::TGradeCellFacts lessonCell()
{
    // An ordinary lesson cell for which no rule applies, so it comes out white. The cases set only
    // what they test on top of it. The two grid colours are values no rule uses, so meeting them
    // in a result proves that the grid's own colours were kept.
    jd::TGradeCellFacts f;
    f.HasNode = true;
    f.Band = 2;
    f.LessonColumn = true;
    f.GridColor = 0x123456;
    f.GridFontColor = 0x654321;
    return f;
}

// The cases follow the order of precedence. Many set, besides their own fact, one that belongs to
// a later rule, and so prove which of the two wins: "marked" also sets ControlColumn and is still
// red, "activity 1" also sets Editable and is still grey. When a rule is added or moved, its
// neighbours here need the same kind of pair.
TEST(JournalColours, LessonCellsTakeTheFirstMatchingRule)
{
    struct Case
    {
        const char *name;
        std::function<void(jd::TGradeCellFacts &)> set;
        // False means that the rule leaves the background to the grid. In this table that is the
        // commented cell, which gets the corner mark instead.
        bool hasBackground;
        // Colours are $BBGGRR: 0x0000FF is red and 0xFE9B9B is a light blue, not a pink.
        TColor background;
        bool corner;
    };
    const Case cases[] = {
        {"service row keeps the grid's colours", [](auto &f) { f.ServiceRow = true; f.Marked = true; f.CardMode = f.RegisteredCard = f.FocusedColumn = true; }, true, 0x123456, false},
        {"marked", [](auto &f) { f.Marked = true; f.ControlColumn = true; }, true, 0x0000FF, false},
        {"control, positive", [](auto &f) { f.ControlColumn = true; f.PositiveGrade = true; f.HolidayNoCarry = true; }, true, 0x00DD00, false},
        {"control, absence mark", [](auto &f) { f.ControlColumn = true; f.Comment = QStringLiteral("x"); }, true, 0x9B9BFF, false},
        {"comment on a holiday", [](auto &f) { f.Comment = QStringLiteral("Болен"); f.HolidayNoCarry = true; }, false, 0, true},
        {"lone separator is no comment", [](auto &f) { f.Comment = QString(QChar(127)); f.HolidayNoCarry = true; }, true, 0xFE9B9B, false},
        {"holiday without carry", [](auto &f) { f.HolidayNoCarry = true; f.HolidayWithCarry = true; }, true, 0xFE9B9B, false},
        {"holiday with carry", [](auto &f) { f.HolidayWithCarry = true; f.ChangeComment = true; }, true, 0x008000, false},
        {"cancelled lesson", [](auto &f) { f.ChangeComment = true; f.BandHint = QStringLiteral("Отмена занятия"); }, true, 0xFE9B9B, false},
        {"replaced lesson", [](auto &f) { f.ChangeComment = true; f.BandHint = QStringLiteral("Замена"); f.Out = true; }, true, 0xC0DCC0, false},
        {"learner out", [](auto &f) { f.Out = true; f.Activity = 1; }, true, 0xDDE4FC, false},
        {"activity 1", [](auto &f) { f.Activity = 1; f.Editable = true; }, true, 0xC0C0C0, false},
        {"editable", [](auto &f) { f.Editable = true; }, true, 0xF0FBFF, false},
        {"otherwise", [](auto &) {}, true, 0xFFFFFF, false},
        {"card in the focused column", [](auto &f) { f.Editable = true; f.CardMode = f.RegisteredCard = f.FocusedColumn = true; }, true, 0x008000, false},
        {"card elsewhere", [](auto &f) { f.Editable = true; f.CardMode = f.RegisteredCard = true; }, true, 0xF0FBFF, false},
    };
    for (const Case &c : cases) {
        // Fresh facts for each case, so that nothing set by one case reaches the next.
        jd::TGradeCellFacts f = lessonCell();
        c.set(f);
        const jd::TCanvasColors r = jd::GradeCellColors(f);
        EXPECT_EQ(r.HasBackground, c.hasBackground) << c.name;
        // Background is compared only where the rule sets one; otherwise the value in the table is
        // just a filler.
        if (c.hasBackground) {
            EXPECT_EQ(r.Background, c.background) << c.name;
        }
        EXPECT_EQ(r.CornerMark, c.corner) << c.name;
    }
    // The service row also keeps the grid's text colour.
    jd::TGradeCellFacts service = lessonCell();
    service.ServiceRow = true;
    EXPECT_EQ(jd::GradeCellColors(service).Text, 0x654321);
}

TEST(JournalColours, NameAndTotalsBands)
{
    // Band 0 holds the learner's name. A focused row is white on blue there, while a service row
    // falls back to the grid's background and text colours.
    jd::TGradeCellFacts f = lessonCell();
    f.Band = 0;
    f.LessonColumn = false;
    f.FocusedRow = true;
    jd::TCanvasColors r = jd::GradeCellColors(f);
    EXPECT_EQ(r.Background, 0xD56A00);
    EXPECT_EQ(r.Text, 0xFFFFFF);
    f.FocusedRow = false;
    f.ServiceRow = true;
    r = jd::GradeCellColors(f);
    EXPECT_EQ(r.Background, 0x123456);
    EXPECT_EQ(r.Text, 0x654321);

    // Band 1 holds the totals. The same facts are changed step by step from here on, so the order
    // of the lines matters: what an earlier step sets stays in force until a later line clears it.
    jd::TGradeCellFacts t = lessonCell();
    t.Band = 1;
    t.LessonColumn = false;
    t.HasTransferCause = true;
    EXPECT_EQ(jd::GradeCellColors(t).Background, 0xDDE4FC);
    t.HasTransferCause = false;
    EXPECT_EQ(jd::GradeCellColors(t).Background, 0xFFFFFF);
    t.TotalsEditable = true;
    // An editable total gives up the white background of the step before and leaves the cell to
    // the grid.
    EXPECT_FALSE(jd::GradeCellColors(t).HasBackground);
    t.Comment = QStringLiteral("Пересдача");
    EXPECT_TRUE(jd::GradeCellColors(t).CornerMark);
    t.FocusedRow = true;
    // The comment is still set; the focused row alone hides its corner mark.
    EXPECT_FALSE(jd::GradeCellColors(t).CornerMark);
    t.FocusedRow = false;
    t.ServiceRow = true;
    EXPECT_EQ(jd::GradeCellColors(t).Background, 0xA4A0A0);
    // Copied with the comment and the editable flag still set, so the grey of the average column
    // is shown to win over both, even in an ordinary learner's row.
    jd::TGradeCellFacts avg = t;
    avg.ServiceRow = false;
    avg.AvgColumn = true;
    EXPECT_EQ(jd::GradeCellColors(avg).Background, 0xA4A0A0);
    // The blank row: only the average column is grey.
    jd::TGradeCellFacts blank;
    blank.Band = 1;
    EXPECT_FALSE(jd::GradeCellColors(blank).HasBackground);
    blank.AvgColumn = true;
    EXPECT_EQ(jd::GradeCellColors(blank).Background, 0xA4A0A0);
}

TEST(JournalColours, HeadersAndLessonFacts)
{
    // The end of the closed period is inclusive: with 01.01.2000 as the end, a lesson on that day
    // is closed and one on 2 January 2000 is open.
    EXPECT_FALSE(jd::LessonClosed(QDate(2024, 3, 5), QStringLiteral("01.01.2000")));
    EXPECT_TRUE(jd::LessonClosed(QDate(2000, 1, 1), QStringLiteral("01.01.2000")));
    EXPECT_FALSE(jd::LessonClosed(QDate(2000, 1, 2), QStringLiteral("01.01.2000")));
    // A closed lesson changes the background only while its column is focused, maroon (0x000080)
    // in place of blue. Without focus there is no background at all and the text carries the
    // state: red for closed, the grid's own font colour for open.
    const struct {
        bool closed, focused;
        bool hasBackground;
        TColor background, text;
    } headers[] = {{true, true, true, 0x000080, 0xFFFFFF},
                   {false, true, true, 0xD56A00, 0xFFFFFF},
                   {true, false, false, 0, 0x0000FF},
                   {false, false, false, 0, 0x654321}};
    for (const auto &h : headers) {
        const jd::TCanvasColors r = jd::GradeHeaderColors(h.closed, h.focused, 0x654321);
        EXPECT_EQ(r.HasBackground, h.hasBackground) << h.closed << h.focused;
        if (h.hasBackground) {
            EXPECT_EQ(r.Background, h.background);
        }
        EXPECT_EQ(r.Text, h.text) << h.closed << h.focused;
    }
    // row and cell tell whether the row and the very cell are focused. In a focused row the other
    // cells are white on maroon for a holiday, blue if editable and grey if not. The focused cell
    // is left out of this highlight: the fourth entry has both flags set and still gets the plain
    // holiday colour with black text.
    const struct {
        bool row, cell, holiday, editable;
        TColor background, text;
    } facts[] = {{true, false, true, true, 0x000080, 0xFFFFFF},  {true, false, false, true, 0xD56A00, 0xFFFFFF},
                 {true, false, false, false, 0x808080, 0xFFFFFF}, {true, true, true, true, 0xFE9B9B, 0x000000},
                 {false, false, false, true, 0xF0FBFF, 0x000000}, {false, false, false, false, 0xFFFFFF, 0x000000}};
    for (const auto &c : facts) {
        const jd::TCanvasColors r = jd::RightPartColors(c.row, c.cell, c.holiday, c.editable);
        EXPECT_EQ(r.Background, c.background) << c.row << c.cell << c.holiday << c.editable;
        EXPECT_EQ(r.Text, c.text);
    }
    // $BBGGRR: red 00, green 6A, blue D5.
    EXPECT_EQ(xp::tcolorToQColor(jd::kFocusedBlue), QColor(0x00, 0x6A, 0xD5));
}

TEST(JournalDisplayRules, HintsCaptionsAndButtonWidths)
{
    // For a control cell the hint is a fixed text and the comment passed in is ignored. Otherwise
    // the comment is the hint, with the separator character 127 turned into a line break.
    EXPECT_EQ(jd::DataCellHint(true, QStringLiteral("x")), QStringLiteral("Оценка за рубежный контроль"));
    EXPECT_EQ(jd::DataCellHint(false, QStringLiteral("Болен") + QChar(127) + QStringLiteral("справка")),
              QStringLiteral("Болен\r\nсправка"));
    EXPECT_EQ(jd::NormalizeCaption(QStringLiteral("  Расход \t личного\r\nсостава")),
              QStringLiteral("Расход личного состава"));
    // The expected sizes are computed from the same metrics that are passed in, so the checks hold
    // whatever font the machine substitutes.
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    const int hg = fm.boundingRect(QStringLiteral("Hg")).height();
    const int ab = fm.horizontalAdvance(QStringLiteral("ab cd"));
    // A caption exactly as wide as the limit still fits. The height is the margin above and below
    // plus one "Hg" height per line: 4 + 4 + hg here, and 8 + 2 * hg after one pixel less has
    // forced a break.
    jd::TWrappedCaption w = jd::WrapCaption(QStringLiteral("ab cd"), fm, ab, 4);
    EXPECT_EQ(w.Text, QStringLiteral("ab cd"));
    EXPECT_EQ(w.Height, 8 + hg);
    w = jd::WrapCaption(QStringLiteral("ab cd"), fm, ab - 1, 4);
    EXPECT_EQ(w.Text, QStringLiteral("ab\r\ncd"));
    EXPECT_EQ(w.Height, 8 + 2 * hg);
    // A word too long for an empty line stands on its own.
    w = jd::WrapCaption(QStringLiteral("a Длинноеслово b"), fm, fm.horizontalAdvance(QStringLiteral("a b")), 4);
    // The limit is the width of "a b", so both short words would fit on one line. The long word
    // between them fits nowhere, yet it is neither cut nor joined to a neighbour.
    EXPECT_EQ(w.Text, QStringLiteral("a\r\nДлинноеслово\r\nb"));
    // An empty caption still counts as one line, so its button keeps the height of a one-line
    // button.
    w = jd::WrapCaption(QString(), fm, 10, 4);
    EXPECT_EQ(w.Lines, 1);
    EXPECT_EQ(w.Height, 8 + hg);
    // 40 is the least width. Eleven buttons on 300 pixels would get about 27 each and are raised
    // to 40, so they run past the bar. Two buttons on 200 share the room and get 98 each.
    EXPECT_EQ(jd::ButtonBarButtonWidth(11, 300), 40);
    EXPECT_EQ(jd::ButtonBarButtonWidth(2, 200), 98);
    EXPECT_EQ(jd::ButtonBarButtonWidth(3, 120), 40);
}

// --- the journal -------------------------------------------------------------------------------

QDateTime displayTestNow()
{
    // The fixed "now" of the tests. Acknowledgements made through the form are expected to be
    // stored with this day, 2024-03-05.
    return QDateTime(QDate(2024, 3, 5), QTime(9, 0));
}

// Inspections of the fixture's lessons: inspector 956; 9912 on lesson 1069
// (outside every week) with both teachers and no inspected teacher named,
// acknowledged by 955; 9913 of the subgroup 942; 9914 after the term; 9915
// of another discipline; 9916 on the term's first day with 954 as the
// inspector; 9917 on its last day of 955 only.
const char *const kInspections =
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (956, 'Егоров', 'Сергей', 'Иванович');"
    "INSERT INTO xp_personal_file (mid) VALUES (954), (955), (956);"
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, pair_type_id) VALUES"
    " (1069, 986, 3, 991, 941, 971, '{954,955}', 931);"
    "INSERT INTO journal_monitoring (jmid, checkdate, gid, checkcid, f_sheid, controlled_mid, execmid, done, checktext,"
    " is_familiarize, familiarize_who, familiarize_when) VALUES"
    " (9911, '2024-03-05', 941, 971, 1058, 954, 956, true, 'Замечаний нет', false, NULL, NULL),"
    " (9912, '2024-03-06', 941, 971, 1069, NULL, 956, false, NULL, true, 955, '2024-03-07'),"
    " (9913, '2024-03-05', 942, 971, 1063, 954, 956, false, NULL, false, NULL, NULL),"
    " (9914, '2024-07-05', 941, 971, 1058, 954, 956, false, NULL, false, NULL, NULL),"
    " (9915, '2024-03-05', 941, 972, 1064, 954, 956, false, NULL, false, NULL, NULL),"
    " (9916, '2024-02-01', 941, 971, 1057, 955, 954, false, NULL, false, NULL, NULL),"
    " (9917, '2024-06-30', 941, 971, 1057, 955, 956, false, NULL, false, NULL, NULL);";

// The data is loaded once for the whole suite, while the application state (user, rights, clock,
// report and file dialog hooks) is replaced before each test and put back after it. A hook added
// to SetUp needs its counterpart in TearDown, because these are process-wide and would otherwise
// reach other suites.
class JournalDisplay : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // The fixture goes in first: the inspections refer to its groups, disciplines and lessons
        // by id.
        QFile f(QStringLiteral(QOVA_JOURNAL_FIXTURE));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        db().scalar(QString::fromUtf8(f.readAll()));
        db().scalar(QString::fromUtf8(kInspections));
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        xp::setClock(&displayTestNow);
        // The user and the two administrator flags are remembered here for TearDown. Tests may
        // then change them freely and need no guard of their own.
        m_mid = xpApp().GetUserInfo()->Mid;
        // 954 is Громов П.А., the teacher from whose side the expectations are written.
        xpApp().GetUserInfo()->Mid = 954;
        m_security = xpApp().SecurityAdmin;
        m_adminGroup = xpApp().AdminGroup;
        // With both flags off, what the user may do comes from the two access levels below. Tests
        // that need an administrator raise either a level or AdminGroup.
        xpApp().SecurityAdmin = false;
        xpApp().AdminGroup = false;
        m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий"), QStringLiteral("Полный"));
        m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий. Администратор"), QStringLiteral("Нет"));
        SetAccessService(&m_access);
        setReportShower(&m_reports);
        // The cases register the record forms they need.
        EditFormRegistry().Clear();
    }
    void TearDown() override
    {
        // The forms go first, while the fake access service, the clock and the user they were
        // opened with are still in place. A form that a test has already deleted leaves a null
        // QPointer, and deleting null does nothing.
        for (QPointer<TxpqdmJournalForm> &f : m_forms)
            delete f.data();
        EditFormRegistry().Clear();
        setReportShower(nullptr);
        xp::setFileDialogRunner(nullptr);
        SetAccessService(nullptr);
        xpApp().SecurityAdmin = m_security;
        xpApp().AdminGroup = m_adminGroup;
        xpApp().GetUserInfo()->Mid = m_mid;
        xp::setClock(nullptr);
        ModuleTest::TearDown();
    }
    TxpqdmJournalForm *loaded()
    {
        // m_forms is the list that TearDown deletes from, so a test need not delete the journal
        // itself.
        return journal_test::loadedJournal(m_forms);
    }
    // The shown rows as "jmid:arr_mids:Ознакомлен", in list order.
    static QStringList inspections(TxpqdmJournalForm *f)
    {
        QStringList out;
        for (TcxTreeListNode *n = f->Monitor_xpTreeList->GetFirstNode(); n; n = n->GetNext())
            out << n->getValue(f->jmid_cxTreeListColumn->GetItemIndex()).toString() + u':'
                       + n->getValue(f->arr_mids_cxTreeListColumn->GetItemIndex()).toString() + u':'
                       + (VariantIsTrue(n->getValue(f->IsFamiliarize_cxTreeListColumn->GetItemIndex())) ? u'+' : u'-');
        // Sorted as text, so expected lists are written in ascending order whatever order the page
        // shows: "9912:954:+" stands before "9912:955:+".
        out.sort();
        return out;
    }
    // Mids is needed only where one inspection has several rows, as 9912 has for an administrator;
    // without it the first row with the number is taken. Null when there is none, so callers check
    // the result first.
    static TcxTreeListNode *inspection(TxpqdmJournalForm *f, int Jmid, const QString &Mids = QString())
    {
        for (TcxTreeListNode *n = f->Monitor_xpTreeList->GetFirstNode(); n; n = n->GetNext())
            if (n->getValue(f->jmid_cxTreeListColumn->GetItemIndex()).toInt() == Jmid
                && (Mids.isEmpty() || n->getValue(f->arr_mids_cxTreeListColumn->GetItemIndex()).toString() == Mids))
                return n;
        return nullptr;
    }
    // The user changes the tick of the row.
    static void tick(TxpqdmJournalForm *f, TcxTreeListNode *n, bool on)
    {
        // A user's edit in three steps: the row gets the focus, the cell gets the new value, and
        // then the handler of the editor's change event is called directly.
        f->Monitor_xpTreeList->SetFocusedNode(n);
        n->setValue(f->IsFamiliarize_cxTreeListColumn->GetItemIndex(), on);
        f->IsFamiliarize_cxTreeListColumnPropertiesEditValueChanged();
    }
    QString stored(int Jmid)
    {
        // concat_ws leaves nulls out, which would shift the fields, so nulls are spelled out. A
        // withdrawn acknowledgement reads "f|null|null", a given one "t|954|2024-03-05".
        return scalar(QStringLiteral("select concat_ws('|', is_familiarize, coalesce(familiarize_who::text, 'null'), "
                                     "coalesce(familiarize_when::text, 'null')) from journal_monitoring where jmid = %1")
                          .arg(Jmid));
    }
    QStringList dialogTexts() const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            out << c.operation + u':' + c.texts.join(u'|');
        return out;
    }
    // The colours the grid's paint handler leaves on a canvas for the cell.
    static QPair<QColor, QColor> painted(TxpqdmJournalForm *f, TcxTreeListNode *n, TcxTreeListColumn *c,
                                        bool *corner = nullptr)
    {
        QImage image(20, 20, QImage::Format_RGB32);
        QPainter p(&image);
        // Yellow and blue are markers: a handler that sets no colour hands them back. A test can
        // thus tell "left alone" from "painted in the grid's colour".
        p.setBrush(Qt::yellow);
        p.setPen(Qt::blue);
        TcxTreeListEditCellViewInfo info;
        info.Rect = QRect(0, 0, 20, 20);
        info.Node = n;
        info.Column = c;
        info.Band = c->Band();
        bool done = false;
        f->GridCustomDrawDataCell(p, &info, done);
        // The corner mark is not drawn by the handler itself. It leaves a callback to be run after
        // the cell is drawn, and the presence of that callback is what is reported.
        if (corner)
            *corner = bool(info.AfterDraw);
        return {p.brush().color(), p.pen().color()};
    }

    FakeAccess m_access{QStringLiteral("Полный")};
    TReportShowRecorder m_reports;
    QList<QPointer<TxpqdmJournalForm>> m_forms;
    qint32 m_mid = 0;
    bool m_security = false;
    bool m_adminGroup = false;
    // Prints reach the bridge through the shell, as in the program.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
};

TEST_F(JournalDisplay, InspectionsOfThePeriodForTheTeacherTheInspectorAndAdministrators)
{
    TxpqdmJournalForm *f = loaded();
    // Term mode: both days of the term included, the subgroup through its owner.
    EXPECT_TRUE(f->MonitoringSQL().contains(QStringLiteral(" and m.checkdate BETWEEN  ") + SqlDateLiteral(QDate(2024, 2, 1))
                                            + QStringLiteral(" AND ") + SqlDateLiteral(QDate(2024, 6, 30))));
    EXPECT_TRUE(f->MonitoringSQL().contains(QStringLiteral(" and (g1.gid = 941 OR g1.owner_gid = 941)")));
    EXPECT_TRUE(f->MonitoringSQL().contains(QStringLiteral(" and c.cid = 971")));
    // Seen by teacher 954. 9911 and 9913 name this teacher. 9912 names nobody, so the teachers of
    // its lesson count, and 954 is one of them. 9916 is there because 954 is its inspector. 9917
    // concerns only 955 and is hidden, 9914 lies after the term, and 9915 belongs to another
    // discipline.
    EXPECT_EQ(inspections(f), (QStringList{QStringLiteral("9911:954:-"), QStringLiteral("9912:954:+"),
                                           QStringLiteral("9913:954:-"), QStringLiteral("9916:955:-")}));
    TcxTreeListNode *first = inspection(f, 9911);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getValue(f->Teacher_cxTreeListColumn->GetItemIndex()).toString(), QStringLiteral("Громов П.А."));
    EXPECT_EQ(first->getValue(f->Controller_cxTreeListColumn->GetItemIndex()).toString(), QStringLiteral("Егоров С.И."));
    EXPECT_TRUE(VariantIsTrue(first->getValue(f->IsDone_cxTreeListColumn->GetItemIndex())));
    EXPECT_EQ(first->getValue(f->Notice_cxTreeListColumn->GetItemIndex()).toString(), QStringLiteral("Замечаний нет"));
    EXPECT_EQ(first->GetDisplayText(f->DateLesson_cxTreeListColumn), QStringLiteral("05.03.2024"));
    TcxTreeListNode *acknowledged = inspection(f, 9912);
    ASSERT_NE(acknowledged, nullptr);
    EXPECT_EQ(acknowledged->GetDisplayText(f->FamiliarizeWho_cxTreeListColumn), QStringLiteral("Дёмина Е.В."));
    EXPECT_EQ(acknowledged->GetDisplayText(f->FamiliarizeWhen_cxTreeListColumn), QStringLiteral("07.03.2024"));
    // The record has no inspected teacher; the name comes from the teachers of the lesson, here
    // the one who is the current user.
    EXPECT_EQ(acknowledged->GetDisplayText(f->Teacher_cxTreeListColumn), QStringLiteral("Громов П.А."));
    // The month, subgroup and own-lessons filters do not reach the page.
    f->cbOnlyTeacherLessons->setChecked(true);
    f->RefreshButton->click();
    EXPECT_EQ(inspections(f).size(), 4);
    f->cbOnlyTeacherLessons->setChecked(false);

    // A journal administrator sees every row, the two teachers of 9912 apart.
    m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий. Администратор"), QStringLiteral("Полный"));
    f->RefreshButton->click();
    // Six rows from five inspections: 9912 now has a row for each of its two teachers, and 9917,
    // which 954 could not see, is added. The bounds of term and discipline still hold, so 9914 and
    // 9915 stay out.
    EXPECT_EQ(inspections(f), (QStringList{QStringLiteral("9911:954:-"), QStringLiteral("9912:954:+"),
                                           QStringLiteral("9912:955:+"), QStringLiteral("9913:954:-"),
                                           QStringLiteral("9916:955:-"), QStringLiteral("9917:955:-")}));
    EXPECT_EQ(f->Monitor_xpTreeList->Columns().GetColumn(7)->Caption()->Text(), QStringLiteral("Ознакомлен"));
    EXPECT_EQ(f->Monitor_xpTreeList->Columns().GetColumn(8)->Caption()->Text(), QStringLiteral("Ознакомлен: ФИО"));
    // The tick must be editable for acknowledging, while the inspector's remark must stay
    // read-only for the teacher.
    EXPECT_TRUE(f->IsFamiliarize_cxTreeListColumn->Options().contains(TcxTreeDataOption::tlEditing));
    EXPECT_FALSE(f->Notice_cxTreeListColumn->Options().contains(TcxTreeDataOption::tlEditing));
}

TEST_F(JournalDisplay, DateModeListsTheInspectionsOfTheDay)
{
    TxpqdmJournalForm *f = journal_test::openJournal(m_forms);
    f->JournalRadioButton1->click();
    f->BegDateEdit->setDate(QDate(2024, 3, 5));
    ASSERT_TRUE(SelectComboByKey(f->ClassNameEdit, 941));
    ASSERT_TRUE(SelectComboByKey(f->PredmetEdit, 971));
    f->RefreshButton->click();
    EXPECT_TRUE(f->MonitoringSQL().contains(QStringLiteral(" and m.checkdate = ") + SqlDateLiteral(QDate(2024, 3, 5))))
        << f->MonitoringSQL().toStdString();
    // 9915 is from the same day but of discipline 972, and 9912 is from the next day, so two of
    // the records remain.
    EXPECT_EQ(inspections(f), (QStringList{QStringLiteral("9911:954:-"), QStringLiteral("9913:954:-")}));
}

TEST_F(JournalDisplay, AcknowledgementIsSetAndWithdrawnByTheStoredValue)
{
    TxpqdmJournalForm *f = loaded();
    TcxTreeListNode *n = inspection(f, 9911);
    ASSERT_NE(n, nullptr);
    tick(f, n, true);
    // The handler writes at once, without a separate save: the flag, the current user and the day
    // given by the test clock.
    EXPECT_EQ(stored(9911), QStringLiteral("t|954|2024-03-05"));
    EXPECT_EQ(n->getValue(f->FamiliarizeWho_cxTreeListColumn->GetItemIndex()).toString(), QStringLiteral("Громов П.А."));
    EXPECT_EQ(n->GetDisplayText(f->FamiliarizeWhen_cxTreeListColumn), QStringLiteral("05.03.2024"));
    EXPECT_TRUE(dialogTexts().isEmpty());
    // Unticking asks; No and Cancel bring the tick back.
    for (int answer : {int(mrNo), int(mrCancel)}) {
        m_dialogs.addAnswer(answer);
        tick(f, n, false);
        EXPECT_EQ(stored(9911), QStringLiteral("t|954|2024-03-05"));
        EXPECT_TRUE(VariantIsTrue(n->getValue(f->IsFamiliarize_cxTreeListColumn->GetItemIndex())));
    }
    m_dialogs.addAnswer(int(mrYes));
    tick(f, n, false);
    EXPECT_EQ(stored(9911), QStringLiteral("f|null|null"));
    EXPECT_FALSE(VariantIsTrue(n->getValue(f->IsFamiliarize_cxTreeListColumn->GetItemIndex())));
    // One question per attempt to untick: No, Cancel, Yes. Setting the tick at the start asked
    // nothing.
    ASSERT_EQ(m_dialogs.calls().size(), 3);
    EXPECT_TRUE(m_dialogs.calls().at(0).texts.contains(
        QStringLiteral("Вы уверены, что хотите удалить подпись? \r\n\r\n ФИО и Дата ознакомления будут удалены!")))
        << dialogTexts().join(u'\n').toStdString();

    // Another user ticked since the load: the stale unticked box leads to the question.
    db().scalar(QStringLiteral("update journal_monitoring set is_familiarize = true, familiarize_who = 955 where jmid = 9911"));
    m_dialogs.addAnswer(int(mrCancel));
    tick(f, n, true);
    EXPECT_EQ(m_dialogs.calls().size(), 4);
    // The handler goes by the stored value, not by the box: the record was already acknowledged,
    // so ticking it counted as a request to remove the signature. Cancel keeps the one of 955, and
    // the row takes over that name. The date is null because the update above did not set it.
    EXPECT_EQ(stored(9911), QStringLiteral("t|955|null"));
    EXPECT_EQ(n->getValue(f->FamiliarizeWho_cxTreeListColumn->GetItemIndex()).toString(), QStringLiteral("Дёмина Е.В."));
}

TEST_F(JournalDisplay, AClickOnTheCheckBoxAcknowledges)
{
    TxpqdmJournalForm *f = loaded();
    // The page has to be the current one and laid out before the cell rectangles below can be used
    // for a mouse click.
    f->PageControl1->setCurrentWidget(f->MonitorPage);
    QApplication::processEvents();
    TcxTreeListNode *n = inspection(f, 9913);
    ASSERT_NE(n, nullptr);
    f->Monitor_xpTreeList->SetFocusedNode(n);
    f->Monitor_xpTreeList->SetFocusedColumn(f->IsFamiliarize_cxTreeListColumn);
    const QRect cell = f->Monitor_xpTreeList->CellRect(f->IsFamiliarize_cxTreeListColumn->GridCol(), n->Row());
    // The click is aimed at the box itself and not at the cell: the whole way from the mouse event
    // through the cell editor to the database is tested here, which tick() cuts short.
    const QPoint at = TBooleanCellEditor::CheckBoxRect(cell).center();
    QTest::mouseClick(f->Monitor_xpTreeList->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(stored(9913), QStringLiteral("t|954|2024-03-05"));
    EXPECT_TRUE(VariantIsTrue(n->getValue(f->IsFamiliarize_cxTreeListColumn->GetItemIndex())));
    // The remark is no editable cell.
    EXPECT_FALSE(f->Monitor_xpTreeList->ColumnEditingAllowed(f->Notice_cxTreeListColumn->GridCol()));
    EXPECT_TRUE(f->Monitor_xpTreeList->ColumnEditingAllowed(f->IsFamiliarize_cxTreeListColumn->GridCol()));
    // Tab is swallowed on the page.
    int key = Qt::Key_Tab;
    // The key is passed by reference; setting it to 0 is how the handler reports it as used up.
    f->Monitor_xpTreeListKeyDown(key, Qt::NoModifier);
    EXPECT_EQ(key, 0);
}

TEST_F(JournalDisplay, OnlyTheInspectedTeacherOrAnAdministratorChangesTheTick)
{
    TxpqdmJournalForm *f = loaded();
    // 954 is the inspector of 9916 (teacher 955): undone without a word.
    TcxTreeListNode *n = inspection(f, 9916);
    ASSERT_NE(n, nullptr);
    // The list is checked for the current user, 954. Blanks around the numbers do not matter.
    EXPECT_FALSE(f->MidInList(QStringLiteral("955")));
    EXPECT_TRUE(f->MidInList(QStringLiteral("955, 954 ")));
    tick(f, n, true);
    // A refusal has to undo both sides: nothing is written and the box in the row goes back to
    // empty.
    EXPECT_EQ(stored(9916), QStringLiteral("f|null|null"));
    EXPECT_FALSE(VariantIsTrue(n->getValue(f->IsFamiliarize_cxTreeListColumn->GetItemIndex())));
    EXPECT_TRUE(dialogTexts().isEmpty());
    // A member of the administration group may.
    xpApp().AdminGroup = true;
    tick(f, n, true);
    EXPECT_EQ(stored(9916), QStringLiteral("t|954|2024-03-05"));
}

TEST_F(JournalDisplay, DoubleClickOpensTheInspectionReadOnly)
{
    TxpqdmJournalForm *f = loaded();
    // The user goes to the inspections' page and double-clicks a row there.
    f->PageControl1->setCurrentWidget(f->MonitorPage);
    TcxTreeList *list = f->Monitor_xpTreeList;
    // The first click of a double-click opens the cell's editor over the
    // cell; the second lands on whatever is under the mouse then.
    const auto doubleClick = [&](TcxTreeListNode *n) {
        // The row's geometry is worked out anew on each call. The ASSERTs leave only this lambda,
        // so a failed one lets the test run on to the later checks.
        TcxTreeListColumn *column = list->GetVisibleColumn(0);
        ASSERT_TRUE(column);
        const QPoint at = list->CellRect(column->GridCol(), n->Row()).center();
        ASSERT_TRUE(list->viewport()->rect().contains(at));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        // If the first click has put an editor over the cell, the double-click must go to that
        // widget, with the point mapped into its own coordinates; otherwise the viewport gets it.
        QWidget *under = list->viewport()->childAt(at);
        QWidget *target = under ? under : list->viewport();
        QTest::mouseDClick(target, Qt::LeftButton, {}, target->mapFrom(list->viewport(), at));
    };
    // No record form registered for the table yet: nothing happens.
    ASSERT_NE(inspection(f, 9913), nullptr);
    doubleClick(inspection(f, 9913));
    // Registered only now, because the double-click above needs the table to have no form yet.
    RegisterEditForm<TTestInspectionForm>(QStringLiteral("journal_monitoring"));
    ModalDriver boxes;
    boxes.passBusyWindows();
    int id = -1;
    bool readOnly = false, saveShown = true;
    // Queued before the double-click, because that call returns only when the modal record form
    // has been closed, and this callback is what closes it.
    boxes.then([&](QWidget *w) {
        auto *record = qobject_cast<TTestInspectionForm *>(w);
        ASSERT_TRUE(record) << ModalDriver::describe(w).className.toStdString();
        // The facts are copied out while the form is open; the checks after the double-click must
        // not touch the record itself.
        id = record->ID.toInt();
        readOnly = record->Table && record->Table->ReadOnly;
        saveShown = record->SaveButton && record->SaveButton->isVisible();
        // An unchanged read-only record closes by its close box without a question.
        w->close();
    });
    doubleClick(inspection(f, 9913));
    // The record form is modal: met and closed inside the call.
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_EQ(id, 9913);
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(saveShown);
    // Counts the record forms by class name among all modal windows seen, so other boxes do not
    // disturb the number.
    const auto recordForms = [&] {
        return std::count_if(boxes.seen().begin(), boxes.seen().end(),
                             [](const xp::testing::ModalSeen &s) { return s.className == QLatin1String("TTestInspectionForm"); });
    };
    EXPECT_EQ(recordForms(), 1);
    // An empty list does nothing.
    f->Monitor_xpTreeList->Clear();
    // With no row under the mouse no second record may open; the count stays at 1.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->viewport()->rect().center());
    EXPECT_EQ(recordForms(), 1);
}

TEST_F(JournalDisplay, GradeGridPaintsHeadersHintsAndServiceRows)
{
    TxpqdmJournalForm *f = loaded();
    TcxTreeListColumn *tuesday = col(f, "c3c1058");
    ASSERT_NE(tuesday, nullptr);
    // A comment: the grid's colour stays, the corner mark is drawn.
    bool corner = false;
    // The focus is moved to another learner first, so that the cell of 951 is painted without the
    // effect of a focused row.
    f->Grid->SetFocusedNode(f->FindRowByKey(952));
    painted(f, f->FindRowByKey(951), tuesday, &corner);
    EXPECT_TRUE(corner);
    // Service rows keep the grid's colours in lessons and are grey in the totals.
    TcxTreeListNode *service = nullptr;
    // Service rows are told by their negative keys; any of them will do here, and the loop ends up
    // with the last one.
    for (TcxTreeListNode *n = f->Grid->GetFirstNode(); n; n = n->GetNext())
        if (TxpqdmJournalForm::NodeInfo(n) && TxpqdmJournalForm::NodeInfo(n)->Key < 0)
            service = n;
    ASSERT_NE(service, nullptr);
    // The grey is TColor 0xA4A0A0, that is red A0, green A0, blue A4.
    EXPECT_EQ(painted(f, service, f->AVGColumn).first, QColor(0xA0, 0xA0, 0xA4));
    // Yellow would mean that the handler set nothing. The cell must be painted, but not in the
    // grey of the totals.
    EXPECT_NE(painted(f, service, tuesday).first, QColor(Qt::yellow));
    EXPECT_NE(painted(f, service, tuesday).first, QColor(0xA0, 0xA0, 0xA4));
    // The name of the focused row on blue with white text.
    const auto name = painted(f, f->FindRowByKey(952), f->StudentColumn);
    EXPECT_EQ(name.first, QColor(0x00, 0x6A, 0xD5));
    EXPECT_EQ(name.second, QColor(Qt::white));

    // Hints: the band's text, the homework of the column, the comment.
    const int headerRow = f->Grid->FixedRows() - 1;
    QString hint;
    f->GridGetCellHint(tuesday->GridCol(), headerRow, hint);
    EXPECT_EQ(hint, QStringLiteral("Изучить главу 2"));
    f->GridGetCellHint(tuesday->GridCol(), f->FindRowByKey(951)->Row(), hint);
    EXPECT_EQ(hint, QStringLiteral("Отличный ответ"));
    // The hint still holds the comment from the call before, so this also shows that the handler
    // clears it for a cell that has none.
    f->GridGetCellHint(0, f->FindRowByKey(951)->Row(), hint);
    EXPECT_TRUE(hint.isEmpty());
    if (headerRow > 0) {
        f->GridGetCellHint(tuesday->GridCol(), headerRow - 1, hint);
        QString band;
        // The band hints are kept as pairs of band and text; the expected text is taken from there
        // because it depends on the loaded lesson.
        for (const auto &[b, text] : f->FBandHints)
            if (b == tuesday->Band())
                band = text;
        EXPECT_EQ(hint, band);
        EXPECT_FALSE(hint.isEmpty());
    }
    // The lesson on the period end (04.03.2024) is closed: red, maroon when focused.
    TcxTreeListColumn *monday = f->Grid->ColumnByName(QStringLiteral("c3c1057"));
    if (monday) {
        QImage image(10, 10, QImage::Format_RGB32);
        QPainter p(&image);
        TcxTreeListHeaderCellViewInfo info;
        // The handler is called directly with only the column filled in. The pen shows the text
        // colour it has chosen.
        info.Column = monday;
        bool done = false;
        f->GridCustomDrawHeaderCell(p, &info, done);
        EXPECT_EQ(p.pen().color(), QColor(Qt::red));
    }
}

TEST_F(JournalDisplay, TabMovesAlongTheRowAndServiceRowsCannotBeFocused)
{
    TxpqdmJournalForm *f = loaded();
    ASSERT_TRUE(focus(f, 951, "c3c1058"));
    TcxTreeListColumn *start = f->Grid->GetFocusedColumn();
    int key = Qt::Key_Tab;
    f->GridKeyDown(key, Qt::NoModifier);
    // A used Tab is reported as 0, so the key has to be set anew before each call.
    EXPECT_EQ(key, 0);
    TcxTreeListColumn *next = f->Grid->GetFocusedColumn();
    EXPECT_NE(next, start);
    EXPECT_NE(next, f->AVGColumn);
    key = Qt::Key_Tab;
    f->GridKeyDown(key, Qt::ShiftModifier);
    EXPECT_EQ(f->Grid->GetFocusedColumn(), start);
    key = Qt::Key_Tab;
    // With Ctrl the key is left as it was, so the grid passes it on and the focus stays.
    f->GridKeyDown(key, Qt::ControlModifier);
    EXPECT_EQ(key, int(Qt::Key_Tab));
    EXPECT_EQ(f->Grid->GetFocusedColumn(), start);
    bool allow = true;
    f->GridCanSelectColumn(f->AVGColumn, allow);
    EXPECT_FALSE(allow);
    for (TcxTreeListNode *n = f->Grid->GetFirstNode(); n; n = n->GetNext()) {
        const TqdmJournalNodeInfo *info = TxpqdmJournalForm::NodeInfo(n);
        allow = true;
        f->GridCanSelectNode(n, allow);
        // Learners have positive keys. Rows with a negative key, or without node info, can't take
        // the focus.
        EXPECT_EQ(allow, info && info->Key > 0);
    }
    // A refused value takes the focus back once, then the pending state ends.
    ASSERT_TRUE(focus(f, 951, "c3c1058"));
    // The state after a refused value is set by hand: the cell to return to, and 0 for a return
    // still to be made. The first move to 952 is turned back to 951, sets the state to 255 and
    // clears the node. The second move then goes through, otherwise the user would be caught in
    // the cell.
    f->FRejectedNode = f->FindRowByKey(951);
    f->FRejectedColumn = col(f, "c3c1058");
    f->FRejectState = 0;
    f->Grid->SetFocusedNode(f->FindRowByKey(952));
    EXPECT_EQ(f->Grid->GetFocusedNode(), f->FindRowByKey(951));
    EXPECT_EQ(f->FRejectState, 255);
    EXPECT_EQ(f->FRejectedNode, nullptr);
    f->Grid->SetFocusedNode(f->FindRowByKey(952));
    EXPECT_EQ(f->Grid->GetFocusedNode(), f->FindRowByKey(952));
}

TEST_F(JournalDisplay, ALessonColumnFocusesItsLessonFacts)
{
    // The option has to be set before the journal is loaded, since the facts beside the grades are
    // filled with this style on. The value column holds bytes, hence convert_to.
    db().scalar(QStringLiteral("update options set value = convert_to('Новый', 'UTF8') where name = 'class_journal_style'"));
    const auto plain = qScopeGuard([] {
        db().scalar(QStringLiteral("update options set value = convert_to('0', 'UTF8') where name = 'class_journal_style'"));
    });
    TxpqdmJournalForm *f = loaded();
    ASSERT_NE(f->cxGridRightPart->GetFirstNode(), nullptr);
    // Two lessons one after the other, so that the second has to move the focus away from the row
    // found for the first. Both grids must agree on the lesson id.
    for (const char *name : {"c3c1059", "c3c1058"}) {
        ASSERT_TRUE(focus(f, 951, name)) << name;
        const TqdmRigtPartJournalNodeInfo *info = TxpqdmJournalForm::RightPartInfo(f->cxGridRightPart->GetFocusedNode());
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->Sheid, f->GetColumnInfo(col(f, name))->Sheid) << name;
        EXPECT_EQ(info->WeekId, 3);
    }
    // The focused row of the facts, except its focused cell, and another row.
    TcxTreeListNode *focusedFact = f->cxGridRightPart->GetFocusedNode();
    const TqdmRigtPartJournalNodeInfo *fact = TxpqdmJournalForm::RightPartInfo(focusedFact);
    // The focused cell is painted differently from the rest of its row, so a column that is not
    // focused is chosen for the row's colour.
    TcxTreeListColumn *other = f->cxGridRightPart->GetFocusedColumn() == f->ShModFactColumn ? f->HWColumn : f->ShModFactColumn;
    auto paint = [&](TcxTreeListNode *n, TcxTreeListColumn *c) {
        QImage image(10, 10, QImage::Format_RGB32);
        QPainter p(&image);
        TcxTreeListEditCellViewInfo info;
        info.Node = n;
        info.Column = c;
        bool done = false;
        f->cxGridRightPartCustomDrawDataCell(p, &info, done);
        return qMakePair(p.brush().color(), p.pen().color());
    };
    const auto row = paint(focusedFact, other);
    // Blue or grey depends on whether the fact may be edited, which is asked of the row itself.
    EXPECT_EQ(row.first, xp::tcolorToQColor(fact->Editable ? 0xD56A00 : 0x808080));
    EXPECT_EQ(row.second, QColor(Qt::white));
    TcxTreeListNode *holiday = nullptr;
    for (TcxTreeListNode *n = f->cxGridRightPart->GetFirstNode(); n; n = n->GetNext())
        if (TxpqdmJournalForm::RightPartInfo(n)->HolidayName == QStringLiteral("День памяти"))
            holiday = n;
    ASSERT_NE(holiday, nullptr);
    // $BBGGRR again: the light blue 0xFE9B9B is red 9B, green 9B, blue FE.
    EXPECT_EQ(paint(holiday, other).first, QColor(0x9B, 0x9B, 0xFE));
    EXPECT_EQ(paint(holiday, other).second, QColor(Qt::black));
    // A control cell's hint.
    QString hint;
    // A control column has the name of its lesson's column with "_ctl" added.
    f->GridGetCellHint(col(f, "c3c1059_ctl")->GridCol(), f->FindRowByKey(951)->Row(), hint);
    EXPECT_EQ(hint, QStringLiteral("Оценка за рубежный контроль"));
}

// Ctrl with a right click marks a lesson cell the journal leaves open and
// unmarks it again; a cell it closes, a journal opened read-only or one whose
// lessons another window holds marks nothing. A right click on a control
// column clears the marks.
TEST_F(JournalDisplay, CtrlRightClickMarksOpenLessonCells)
{
    // Only the first case opens a markable cell. The others each change one thing that forbids it:
    // the period, the teacher, the access level or a lock held by another window.
    struct Case
    {
        const char *level;
        qint32 key;
        const char *column;
        bool otherWindow;
        bool opens;
    };
    const Case cases[] = {
        {"Полный", 952, "c3c1058", false, true},
        // On the period's end (04.03.2024): closed.
        {"Полный", 952, "c3c1057", false, false},
        // The lesson of another teacher (955).
        {"Полный", 951, "c3c1062", false, false},
        // Only reading the journal: an open lesson, but nothing to mark.
        {"Чтение", 952, "c3c1058", false, false},
        // The same journal open in another window first: its lessons are locked.
        {"Полный", 952, "c3c1058", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + std::to_string(c.key) + " " + c.column);
        m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий"), QString::fromUtf8(c.level));
        // Closed after the case, so that the next journal holds the lessons' locks.
        TxpqdmJournalForm *other = c.otherWindow ? loaded() : nullptr;
        const auto closeOther = qScopeGuard([other] { delete other; });
        TxpqdmJournalForm *f = loaded();
        // Declared after the other guard and so run before it: the tested journal is closed first,
        // then the one that holds the locks. TearDown later finds null pointers for both.
        const auto close = qScopeGuard([f] { delete f; });
        // Wide enough for the columns of the cases to be on screen, so that the clicks land on
        // them.
        f->resize(2400, 900);
        QApplication::processEvents();
        ASSERT_EQ(f->ReadOnly, c.level != std::string("Полный"));
        ASSERT_EQ(f->FLockedByOthers, c.otherWindow);
        TcxTreeListColumn *column = col(f, c.column);
        TcxTreeListNode *n = f->FindRowByKey(c.key);
        ASSERT_TRUE(column && n);
        // A mark is kept as the learner's key, the letter z and the column's name: "952zc3c1058".
        // For the closed cases an empty list is expected.
        const QStringList marked = c.opens ? QStringList{QString::number(c.key) + u'z' + QLatin1String(c.column)} : QStringList();
        // The cell clicked first (the grid may scroll to it), then Ctrl with the right button.
        QTest::mouseClick(f->Grid->viewport(), Qt::LeftButton, {}, f->Grid->CellRect(column->GridCol(), n->Row()).center());
        ASSERT_EQ(f->Grid->GetFocusedColumn(), column);
        // Computed again after the left click, because that click may have scrolled the grid; the
        // next line makes sure that the point still hits the column.
        const QPoint at = f->Grid->CellRect(column->GridCol(), n->Row()).center();
        ASSERT_EQ(f->Grid->GetColumnAt(at.x(), at.y()), column);
        QTest::mouseClick(f->Grid->viewport(), Qt::RightButton, Qt::ControlModifier, at);
        EXPECT_EQ(f->FMarkedCells, marked);
        // Red exactly when the cell was marked, so the painting is checked in both directions.
        EXPECT_EQ(painted(f, n, column).first == QColor(Qt::red), c.opens);
        QTest::mouseClick(f->Grid->viewport(), Qt::RightButton, Qt::ControlModifier, at);
        EXPECT_TRUE(f->FMarkedCells.isEmpty());
        // The clearing by a control column needs a mark to clear, so it is tried only for the open
        // cell.
        if (!c.opens)
            continue;
        QTest::mouseClick(f->Grid->viewport(), Qt::RightButton, Qt::ControlModifier, at);
        ASSERT_EQ(f->FMarkedCells, marked);
        // A right click on a control column clears every mark.
        TcxTreeListColumn *control = col(f, "c3c1059_ctl");
        ASSERT_TRUE(focus(f, c.key, "c3c1059_ctl"));
        // Focusing the control column may scroll the grid, so its position is read only after
        // this.
        QApplication::processEvents();
        const QPoint onControl = f->Grid->CellRect(control->GridCol(), n->Row()).center();
        QTest::mouseClick(f->Grid->viewport(), Qt::RightButton, {}, onControl);
        // The plain right click brings up the context menu; it is hidden so that it does not stay
        // open over the rest of the test.
        f->PopupMenu1->hide();
        EXPECT_TRUE(f->FMarkedCells.isEmpty());
    }
}

// The filters are choice lists: typed text neither shows nor reloads the
// lists below, and the chosen discipline stays.
TEST_F(JournalDisplay, TheFiltersTakeNoTypedText)
{
    TxpqdmJournalForm *f = loaded();
    for (TcxComboBox *c : {f->cxCbxFacult, f->cxCbxCath, f->YearEdit, f->TrimestrEdit, f->MonthEdit, f->ClassNameEdit,
                           f->PredmetEdit, f->ProcessTypeEdit, f->cbSubGroup, f->cbFontChange}) {
        SCOPED_TRACE(c->objectName().toStdString());
        const QString before = c->currentText();
        // Read again for each filter: a change in one list may reload the disciplines, so the
        // choice there is checked after typing into any of them.
        const int discipline = f->PredmetEdit->currentIndex();
        c->setFocus();
        QTest::keyClicks(c, QStringLiteral("zq9"));
        // Without a line edit the box can't hold typed text at all; the next line also rules out
        // that the keys have picked another entry.
        EXPECT_EQ(c->lineEdit(), nullptr);
        EXPECT_EQ(c->currentText(), before);
        EXPECT_EQ(f->PredmetEdit->currentIndex(), discipline);
    }
}

TEST_F(JournalDisplay, FontSizeTwelveLeavesTheFilterPanelAtTen)
{
    TxpqdmJournalForm *f = loaded();
    f->cbFontChange->setCurrentIndex(f->cbFontChange->findText(QStringLiteral("12")));
    // The panel keeps 10 points while the grids, the buttons and the styles below go to 12.
    EXPECT_EQ(f->ClassNameEdit->font().pointSize(), 10);
    EXPECT_EQ(f->PredmetEdit->font().pointSize(), 10);
    EXPECT_EQ(f->Grid->font().pointSize(), 12);
    EXPECT_EQ(f->Monitor_xpTreeList->font().pointSize(), 12);
    EXPECT_EQ(f->RefreshButton->font().pointSize(), 12);
    for (int i = 0; i < f->cxStyleRepository1->Styles().Count(); ++i)
        EXPECT_EQ(f->cxStyleRepository1->Styles().GetItem(i)->Font().pointSize(), 12)
            << f->cxStyleRepository1->Styles().GetItem(i)->Name().toStdString();
    TcxStyle *dz = f->cxStyleRepository1->Styles().FindByName(QStringLiteral("cxDZStyle"));
    ASSERT_NE(dz, nullptr);
    EXPECT_EQ(dz->Font().family(), QStringLiteral("PT Astra Sans"));
    // The form's shortcuts to the styles must still point at the repository's own objects after
    // the change of size.
    EXPECT_EQ(f->FHomeworkStyle, dz);
    EXPECT_EQ(f->FClosedStyle, f->cxStyleRepository1->Styles().FindByName(QStringLiteral("StyleClosed")));
    // The columns are fitted: caption in bold + 8, each value + 8, the last 8 more.
    QFont bold = f->Grid->font();
    bold.setBold(true);
    const QFontMetrics captions(bold), values(f->Grid->font());
    const int last = f->Grid->GetColumnCount() - 1;
    // The expected width is the widest text plus 8, measured over caption and values, with the
    // caption in bold. The last column gets 8 more: a widest text of 60 gives 68, and 76 in the
    // last column.
    for (int i : {2, last}) {
        TcxTreeListColumn *c = f->Grid->Columns().GetColumn(i);
        int width = captions.horizontalAdvance(c->Caption()->Text()) + 8;
        for (TcxTreeListNode *n = f->Grid->GetFirstNode(); n; n = n->GetNext())
            width = std::max(width, values.horizontalAdvance(n->GetDisplayText(c)) + 8);
        EXPECT_EQ(c->Width(), width + (i == last ? 8 : 0)) << c->Name().toStdString();
    }
    // The paint handlers draw in the grid's size.
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter p(&image);
    f->CanvasFontCustomDraw(p);
    EXPECT_EQ(p.font().pointSize(), 12);
}

TEST_F(JournalDisplay, ElevenButtonsOnANarrowBar)
{
    // No data is needed: the layout works on whatever panel it is given, here one that owns its
    // buttons.
    TxpqdmJournalForm *f = journal_test::openJournal(m_forms);
    QWidget panel;
    panel.resize(300, 40);
    QList<TAdvGlowButton *> buttons;
    for (int i = 0; i < 11; ++i) {
        auto *b = new TAdvGlowButton(&panel);
        b->setCaption(i == 0 ? QStringLiteral("  Расход   личного\nсостава") : QStringLiteral("Кн"));
        buttons << b;
    }
    f->LayoutButtonBar(&panel);
    const QFontMetrics fm(buttons[0]->font());
    // The caption is tidied before it is wrapped, so the expected text starts from the
    // single-spaced form. 24 is the room for text in a button 40 wide.
    const jd::TWrappedCaption wrapped = jd::WrapCaption(QStringLiteral("Расход личного состава"), fm, 24, 4);
    EXPECT_EQ(buttons[0]->Caption(), wrapped.Text);
    EXPECT_TRUE(buttons[0]->Caption().contains(QStringLiteral("\r\n")));
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(buttons[i]->width(), 40);
        // A gap of 4 before each button of 40: the second starts at 48, the eleventh at 444. That
        // is past the panel's 300 pixels, since the least width wins over fitting the bar.
        EXPECT_EQ(buttons[i]->x(), 4 + i * 44);
        EXPECT_EQ(buttons[i]->y(), 4);
        // All the buttons take the height of the tallest caption, also the ones with the short
        // text.
        EXPECT_EQ(buttons[i]->height(), wrapped.Height);
    }
    EXPECT_GT(buttons[10]->geometry().right(), panel.width());
    EXPECT_EQ(panel.height(), 4 + wrapped.Height + 4);
}

TEST_F(JournalDisplay, PrintFillsReportTableAndCallsTheBridge)
{
    // The date goes into the call only with the flag before it set; otherwise null stands in its
    // place, whatever the text. The last number is passed on as given, unless the flag before it
    // is set, which makes it 0: compare the two calls with 912, both given "1".
    EXPECT_EQ(TxpqdmJournalForm::PrintFillSQL(QStringLiteral("0"), true, QStringLiteral("'2024-03-12'"), QStringLiteral("5"),
                                              QStringLiteral("7"), false, QStringLiteral("0")),
              QStringLiteral(" CALL qdm_fill_journal_u46 (0,'2024-03-12',5,7, 0); "));
    EXPECT_EQ(TxpqdmJournalForm::PrintFillSQL(QStringLiteral("912"), false, QString(), QStringLiteral("5"),
                                              QStringLiteral("7"), true, QStringLiteral("1")),
              QStringLiteral(" CALL qdm_fill_journal_u46 (912,null,5,7, 0); "));
    EXPECT_EQ(TxpqdmJournalForm::PrintFillSQL(QStringLiteral("912"), false, QString(), QStringLiteral("5"),
                                              QStringLiteral("7"), false, QStringLiteral("1")),
              QStringLiteral(" CALL qdm_fill_journal_u46 (912,null,5,7, 1); "));

    TxpqdmJournalForm *f = loaded();
    // Printed twice, so that a second print over the rows of the first is covered too; the checks
    // below look at the second call.
    for (int print = 0; print < 2; ++print) {
        f->PrintButton->click();
        ASSERT_EQ(m_reports.Calls.size(), print + 1);
    }
    // A reference into the recorder's list. It is good only until the next print adds to that
    // list, so it is not used after the practice print below.
    const TReportShowRecorder::Call &call = m_reports.Calls.last();
    EXPECT_EQ(call.Name, QStringLiteral("Журнал занятий"));
    EXPECT_EQ(call.Mode, 0);
    EXPECT_TRUE(call.TextParams.isEmpty());
    EXPECT_FALSE(call.HasFieldValueHook);
    QStringList names;
    for (const auto &p : call.Params)
        names << p.first;
    EXPECT_EQ(names, (QStringList{QStringLiteral("Предмет"), QStringLiteral("Группа"), QStringLiteral("UserName"),
                                  QStringLiteral("GOU_Name"), QStringLiteral("Dep_Name"), QStringLiteral("Триместр")}));
    // The parameters are checked by position, so the order of the names above has to hold first.
    EXPECT_EQ(call.Params.at(0).second.toString(), QStringLiteral("Тактика"));
    EXPECT_EQ(call.Params.at(5).second.toString(), f->TrimestrEdit->currentText());
    // The rows of the lesson of 05.03 (1058): grades joined, the mean, the counts.
    auto rows = [](const QString &where) {
        QString out;
        xpDataModule()->GetStringFromSQL(
            out, QStringLiteral("select string_agg(mid || '=' || coalesce(grade, ''), ',' order by mid) from ReportTable "
                                "where ")
                     + where);
        return out;
    };
    // Learners and summary rows share the table, the latter under the mids made of nines. With the
    // grades 5 and н the mean is 5.00, so the absence mark does not count in it.
    EXPECT_EQ(rows(QStringLiteral("lessonunixdate in (select lessonunixdate from journal where sheid = 1058) "
                                  "and mid in (951, 952, 99999, 999999, 9999999)")),
              QStringLiteral("951=5,952=н,99999=5.00,999999=1,9999999=1"));
    // The grid is left as the load made it.
    EXPECT_NE(f->FindRowByKey(951), nullptr);
    // The stored template prepares over ReportTable through the real bridge.
    {
        TxpMemParamManager vars;
        for (const auto &p : call.Params)
            vars.SetParam(p.first, p.second);
        // With the recorder taken out, the call goes to the real bridge; the guard puts it back
        // for the prints that follow. The empty sleeper keeps the bridge from waiting.
        setReportShower(nullptr);
        setReportSleeper([](int) {});
        const auto back = qScopeGuard([this] {
            setReportSleeper(nullptr);
            setReportShower(&m_reports);
        });
        EXPECT_NO_THROW(ShowReportWithParam(QStringLiteral("Журнал занятий"), vars, nullptr, 1));
        EXPECT_TRUE(dialogTexts().isEmpty()) << dialogTexts().join(u'\n').toStdString();
    }

    // Process type 5: the practice fill, its rows and its report.
    xpDataModule()->ExecuteSQL(QStringLiteral("INSERT INTO processes (pid, name, summary_group) VALUES (5, 'Практика', 1) "
                                              "ON CONFLICT DO NOTHING"));
    // The fixture's lessons of this type become practice lessons, and the guard below gives them
    // their former process type back.
    xpDataModule()->ExecuteSQL(QStringLiteral("UPDATE eventtools SET processtypeid = 5 WHERE typeid = 933"));
    const auto restore = qScopeGuard([] {
        xpDataModule()->ExecuteSQL(QStringLiteral("UPDATE eventtools SET processtypeid = 923 WHERE typeid = 933"));
    });
    // Added by hand because the process was inserted after the form had filled its list.
    f->ProcessTypeEdit->addItem(QStringLiteral("Практика"), QVariant(qint64(5)));
    f->ProcessTypeEdit->setCurrentIndex(f->ProcessTypeEdit->count() - 1);
    f->PrintButton->click();
    ASSERT_EQ(m_reports.Calls.size(), 3);
    EXPECT_EQ(m_reports.Calls.last().Name, QStringLiteral("Журнал группы.Практика и войсковая стажировка"));
    EXPECT_EQ(m_reports.Calls.last().Params.last().first, QStringLiteral("Преподаватель"));
    EXPECT_EQ(m_reports.Calls.last().Params.last().second.toString(), QStringLiteral("Громов Павел Андреевич"));
    QString practice;
    xpDataModule()->GetStringFromSQL(practice, QStringLiteral(
        "select string_agg(title || '=' || coalesce(value, ''), ',' order by control_order) from ReportTable "
        "where mid = 951 and module_id is not null and is_control <> 0"));
    // string_agg leaves nulls out, so coalesce keeps the title of an empty field in the text: the
    // grade and the signature are there, but blank.
    EXPECT_EQ(practice, QStringLiteral("Дата сдачи=06.03,Оценка=,Подпись преподавателя="));
    {
        TxpMemParamManager vars;
        for (const auto &p : m_reports.Calls.last().Params)
            vars.SetParam(p.first, p.second);
        setReportShower(nullptr);
        setReportSleeper([](int) {});
        const auto back = qScopeGuard([this] {
            setReportSleeper(nullptr);
            setReportShower(&m_reports);
        });
        // Same as for the first report: the stored template is run through the real bridge over
        // the rows just filled in.
        EXPECT_NO_THROW(ShowReportWithParam(QStringLiteral("Журнал группы.Практика и войсковая стажировка"), vars,
                                            nullptr, 1));
        EXPECT_TRUE(dialogTexts().isEmpty()) << dialogTexts().join(u'\n').toStdString();
    }
}

TEST_F(JournalDisplay, PrintWithIncompleteFiltersSaysSoAndRunsNothing)
{
    TxpqdmJournalForm *f = journal_test::openJournal(m_forms);
    // The discipline's key of the last load is emptied, which the print must notice before it runs
    // anything.
    f->FCourseKeyText.clear();
    f->PrintButtonClick();
    EXPECT_TRUE(m_reports.Calls.isEmpty());
    EXPECT_EQ(dialogTexts(), QStringList{QStringLiteral("ShowInformation:Параметры отчёта не соответствуют текущим "
                                                        "фильтрам.\r\nНажмите «Обновить», чтобы перезагрузить данные.")});
}

// Prints one line, "sheets|title|value;value;...", which the test splits again. The split expects
// three parts, so a "|" in a cell or in the title would break it.
const char *const kSheetReadBack = R"PY(
import sys
import openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
values = [str(c.value) for row in ws.iter_rows() for c in row if c.value not in (None, '')]
print(str(len(wb.worksheets)) + '|' + ws.title + '|' + ';'.join(values))
)PY";

TEST_F(JournalDisplay, ExportWritesTheGradeGridToTheChosenFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("журнал.xlsx"));
    TxpqdmJournalForm *f = journal_test::openJournal(m_forms);
    int asked = 0;
    xp::setFileDialogRunner([&](QFileDialog &) {
        ++asked;
        return file;
    });
    // Without rows nothing happens.
    f->AdvGlowButton2Click();
    // Not even the file question is asked while the grid is empty.
    EXPECT_EQ(asked, 0);
    ASSERT_TRUE(SelectComboByKey(f->ClassNameEdit, 941));
    ASSERT_TRUE(SelectComboByKey(f->PredmetEdit, 971));
    f->RefreshButton->click();
    // A cancelled question writes nothing.
    xp::setFileDialogRunner([&](QFileDialog &) {
        ++asked;
        // An empty name is how the runner reports a cancelled dialog.
        return QString();
    });
    // Raises the count to 1, so the question was asked and the missing file is due to the
    // cancelling, not to the check for rows.
    f->AdvGlowButton2->click();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFile::exists(file));
    xp::setFileDialogRunner([&](QFileDialog &) {
        ++asked;
        return file;
    });
    f->AdvGlowButton2->click();
    ASSERT_TRUE(QFile::exists(file));
    QTemporaryFile script(QDir::tempPath() + QStringLiteral("/journal-readback-XXXXXX.py"));
    ASSERT_TRUE(script.open());
    script.write(kSheetReadBack);
    // The script is read by another process, so its text has to be out of Qt's buffer before that
    // process starts.
    script.flush();
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {script.fileName(), file});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    const QStringList parts = out.split(u'|');
    // Stops here if the line has another shape, since the parts are then read by index.
    ASSERT_EQ(parts.size(), 3) << out.toStdString();
    EXPECT_EQ(parts[0], QStringLiteral("1"));
    // The sheet is named after the chosen file, extension included.
    EXPECT_EQ(parts[1], QStringLiteral("журнал.xlsx"));
    const QStringList cells = parts[2].split(u';');
    // Only the presence of some cells is checked, not their places: the totals' heading, the name
    // column's caption, a learner and an absence mark.
    EXPECT_TRUE(cells.contains(QStringLiteral("Итоги"))) << out.toStdString();
    EXPECT_TRUE(cells.contains(QStringLiteral("Фамилия И.О."))) << out.toStdString();
    EXPECT_TRUE(cells.contains(QStringLiteral("Абрамов И.П."))) << out.toStdString();
    EXPECT_TRUE(cells.contains(QStringLiteral("н"))) << out.toStdString();
}

} // namespace

#include "JournalDisplayTest.moc"
