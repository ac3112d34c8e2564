// The grade entry of the class journal: the grade reference and its text
// rules, the checks of typed values, which cells open an editor, the value
// menu, the saves of lesson, term and year values against the real data
// service, and the figures that follow a change.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "FakeAccess.h"
#include "JournalTestForms.h"
#include "FormatSettings.h"
#include "GradeList.h"
#include "ModalDriver.h"
#include "xpCommentFormUnit.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpqdmJournalFormUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <vector>

namespace {

using namespace journal_test;
using xp::testing::FakeAccess;

// The reference 5, 4, 5+ and н of the rules' table.
void fillReference(TGradeList &list)
{
    list.Add(QStringLiteral("5"), {true, false, true});
    list.Add(QStringLiteral("4"), {true, false, true});
    list.Add(QStringLiteral("5+"), {true, false, true});
    list.Add(QStringLiteral("н"), {false, true, false});
}

TEST(GradeList, TextRules)
{
    TGradeList list;
    fillReference(list);
    const struct {
        const char *text;
        bool valid;
    } cases[] = {{"5+5", true}, {"54", true}, {"5", true}, {"н", true}, {"", true}, {"5 5", false},
                 {"н5", false}, {"нн", false}, {"5,4", false}, {"Н5", false}, {"  ", false}, {"x", false}};
    for (const auto &c : cases)
        EXPECT_EQ(list.IsValidGradeText(QString::fromUtf8(c.text)), c.valid) << c.text;
    // Longest values first, grouped by value, not in the order of the text.
    std::vector<std::pair<QString, const TGradeFlags *>> out;
    EXPECT_TRUE(list.SplitGrades(QStringLiteral("55+5"), out));
    QStringList parts;
    for (const auto &p : out)
        parts << p.first;
    EXPECT_EQ(parts, (QStringList{QStringLiteral("5+"), QStringLiteral("5"), QStringLiteral("5")}));
    out.clear();
    EXPECT_FALSE(list.SplitGrades(QStringLiteral("5 5"), out));
    // Case is forgiven only for a whole value.
    EXPECT_EQ(list.NormalizeValue(QStringLiteral("Н")), QStringLiteral("н"));
    EXPECT_EQ(list.NormalizeValue(QStringLiteral("Н5")), QString());
    EXPECT_NE(list.GetGradeFlags(QStringLiteral("Н")), nullptr);
    EXPECT_TRUE(list.GetGradeFlags(QStringLiteral("Н"))->AbsentSign);
    EXPECT_EQ(list.GetGradeFlags(QStringLiteral("3")), nullptr);
    EXPECT_TRUE(list.SameAbsenceKind(QStringLiteral("5"), QStringLiteral("4")));
    EXPECT_TRUE(list.SameAbsenceKind(QString(), QStringLiteral("54")));
    EXPECT_FALSE(list.SameAbsenceKind(QStringLiteral("5"), QStringLiteral("н")));
    EXPECT_FALSE(list.SameAbsenceKind(QString(), QStringLiteral("Н")));
    EXPECT_TRUE(list.IsPositiveGrade(QStringLiteral("5+")));
    EXPECT_FALSE(list.IsPositiveGrade(QStringLiteral("н")));
    // Duplicates are kept; a lookup finds the first.
    list.Add(QStringLiteral("5"), {true, false, false});
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.IndexOf(QStringLiteral("5")), 0);
}

TEST(JournalSaveStatements, Texts)
{
    EXPECT_EQ(TxpqdmJournalForm::LessonGradeSQL(1057, 3, 101, QStringLiteral("5"), QString(), 0, 0, 7),
              QStringLiteral("call xp_upsave_journal_grade (1057,3, '5', null, 101, 7, '', 0); "));
    EXPECT_EQ(TxpqdmJournalForm::LessonGradeSQL(1057, 3, 101, QStringLiteral("5"), QString(), 0, 1, 7),
              QStringLiteral("call xp_upsave_journal_grade_type (1057,3, 1, '5'::character varying, now()::timestamp "
                             "without time zone, 101, 7, ''::character varying, 0::smallint); "));
    EXPECT_EQ(TxpqdmJournalForm::TermGradeSQL(12, QStringLiteral("9"), QStringLiteral("5"), QStringLiteral("4"),
                                              QStringLiteral("101"), 7, QString()),
              QStringLiteral("CALL xp_upsave_term_grades(12,9,5,'4',101,7,null,'',0,0); "));
    EXPECT_EQ(TxpqdmJournalForm::YearGradeSQL(QStringLiteral("2023"), QStringLiteral("2"), QStringLiteral("5"),
                                              QStringLiteral("5"), QStringLiteral("101"), 7, QString()),
              QStringLiteral("call xp_upsave_year_grades (2023,2,5,'5',101,7,null,'','M')"));
    // Comments go cut to 1000 characters, a surrogate pair kept whole.
    const QString longComment = QString(999, u'к') + QString::fromUtf8("\xF0\x9F\x98\x80") + QString(500, u'x');
    const QString sent = TxpqdmJournalForm::LessonGradeSQL(1, 1, 1, QStringLiteral("5"), longComment, 0, 0, 7);
    EXPECT_TRUE(sent.contains(u'\'' + QString(999, u'к') + QString::fromUtf8("\xF0\x9F\x98\x80") + u'\''));
    EXPECT_EQ(TxpqdmJournalForm::IntToSqlOrNull(0), QStringLiteral("null"));
    EXPECT_EQ(TxpqdmJournalForm::IntToSqlOrNull(-4), QStringLiteral("-4"));
}

qint64 g_tick = 100000;
qint64 testTick()
{
    return g_tick;
}

QDateTime gradesTestNow()
{
    return QDateTime(QDate(2024, 3, 5), QTime(9, 0));
}

class JournalGrades : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        QFile f(QStringLiteral(QOVA_JOURNAL_FIXTURE));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        db().scalar(QString::fromUtf8(f.readAll()));
        // Two more learners, so that a column holds four values.
        db().scalar(QStringLiteral(
            "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES "
            "(956, 'Егоров', 'Илья', 'Львович'), (957, 'Жукова', 'Мария', 'Олеговна');"
            "INSERT INTO groupuser (mid, gid) VALUES (956, 941), (957, 941);"
            "INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES "
            "(919, 'Без года', NULL, '01.02.2024', '30.06.2024', 1);"));
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        xp::setClock(&gradesTestNow);
        xp::setTickSource(&testTick);
        m_mid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = 954;
        m_separator = xp::formatSettings().decimalSeparator;
        xp::formatSettings().decimalSeparator = u',';
        m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий"), QStringLiteral("Полный"));
        m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий. Администратор"), QStringLiteral("Нет"));
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        for (QPointer<TxpqdmJournalForm> &f : m_forms)
            delete f.data();
        SetAccessService(nullptr);
        xp::formatSettings().decimalSeparator = m_separator;
        xpApp().GetUserInfo()->Mid = m_mid;
        xp::setTickSource(nullptr);
        xp::setClock(nullptr);
        ModuleTest::TearDown();
    }
    TxpqdmJournalForm *loadedJournal()
    {
        return journal_test::loadedJournal(m_forms);
    }
    static QString text(TxpqdmJournalForm *f, TcxTreeListNode *n, const char *name)
    {
        return n->getValue(f->Grid->ColumnByName(QString::fromLatin1(name))->GetItemIndex()).toString();
    }
    QStringList boxes() const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            if (c.operation == QLatin1String("ShowWarning") || c.operation == QLatin1String("ShowInformation")
                || c.operation == QLatin1String("ShowErrorReport"))
                out << c.operation + u':' + c.texts.value(0);
        return out;
    }
    // The check of a typed value in the focused cell: the error text or "".
    static QString check(TxpqdmJournalForm *f, const QString &typed, QVariant *result = nullptr)
    {
        TcxTreeListColumn *c = f->Grid->GetFocusedColumn();
        QVariant v = typed;
        QString error;
        bool failed = false;
        if (f->GetColumnInfo(c)->IsControlColumn)
            f->ValidateControlCell(c, nullptr, v, error, failed);
        else
            f->ValidateGradeCell(c, nullptr, v, error, failed);
        if (result)
            *result = v;
        return failed ? (error.isEmpty() ? QStringLiteral("<no text>") : error) : QString();
    }
    QString grade(const QString &where)
    {
        return scalar(QStringLiteral("SELECT coalesce(grade, '<null>') FROM qdm_sh_grades WHERE ") + where
                      + QStringLiteral(" ORDER BY id_sh_grade DESC LIMIT 1"));
    }

    FakeAccess m_access{QStringLiteral("Полный")};
    QList<QPointer<TxpqdmJournalForm>> m_forms;
    qint32 m_mid = 0;
    QChar m_separator;
};

const QString kFormText = QStringLiteral("«Оценка» должна представлять собой либо единичную отметку отсутствия на "
                                         "занятии, либо сочетание любого числа оценок (записанных подряд без пробелов "
                                         "или запятых).");
const QString kConfirmed = QStringLiteral(
    "При подтверждённом расходе личного состава «оценки» (и только «оценки») действительно можно менять; однако "
    "недопустимо ставить отметку отсутствия на занятии обучающемуся, чьё присутствие было подтверждено.");
const QString kControl =
    QStringLiteral("Контрольное значение оценки должно быть допустимой оценкой из справочника оценок.");

TEST_F(JournalGrades, GradeCellChecks)
{
    TxpqdmJournalForm *f = loadedJournal();
    ASSERT_EQ(f->FGradeList->Count(), 5);
    ASSERT_TRUE(focus(f, 951, "c3c1057"));
    const struct {
        const char *typed;
        QString error;
    } cases[] = {{"54", QString()}, {"5 5", kFormText}, {"н5", kFormText}, {"нн", kFormText},
                 {"5,4", kFormText}, {"Н5", kFormText}, {"", QString()}, {"  ", kFormText}, {"7", kFormText}};
    for (const auto &c : cases) {
        f->FRejectState = 255;
        EXPECT_EQ(check(f, QString::fromUtf8(c.typed)), c.error) << c.typed;
    }
    // A rejection remembers the cell until the focus handling takes it back.
    EXPECT_EQ(f->FRejectState, 0);
    EXPECT_EQ(f->FRejectedColumn, col(f, "c3c1057"));
    EXPECT_EQ(f->FRejectedNode, f->FindRowByKey(951));
    QVariant shown;
    EXPECT_EQ(check(f, QStringLiteral("Н"), &shown), QString());
    EXPECT_EQ(shown.toString(), QStringLiteral("н"));
    // The length comes before any other check.
    f->FGradeFieldLength = 3;
    EXPECT_EQ(check(f, QStringLiteral("5454")), QStringLiteral("В ячейку оценки нельзя внести более 3 символов."));
    EXPECT_EQ(check(f, QStringLiteral("545")), QString());
    // A confirmed lesson: grades may change, the absence kind may not.
    f->FGradeFieldLength = 20;
    ASSERT_TRUE(focus(f, 951, "c3c1058"));
    EXPECT_EQ(check(f, QStringLiteral("4")), QString());
    EXPECT_EQ(check(f, QStringLiteral("н")), kConfirmed);
    put(f, 951, "c3c1058", QString());
    EXPECT_EQ(check(f, QStringLiteral("н")), kConfirmed);
    // The refusal was checked without the grid's move; no focus is owed.
    f->FRejectState = 255;
    ASSERT_TRUE(focus(f, 952, "c3c1058"));
    EXPECT_EQ(check(f, QStringLiteral("5")), kConfirmed);
}

TEST_F(JournalGrades, ControlCellChecks)
{
    TxpqdmJournalForm *f = loadedJournal();
    ASSERT_TRUE(focus(f, 951, "c3c1059_ctl"));
    EXPECT_EQ(check(f, QStringLiteral("x")), kControl);
    EXPECT_EQ(check(f, QStringLiteral("")), kControl);
    EXPECT_EQ(check(f, QStringLiteral("Н")), QString());
    QVariant none;
    QString error;
    bool failed = false;
    f->ValidateControlCell(col(f, "c3c1059_ctl"), nullptr, none, error, failed);
    EXPECT_FALSE(failed);
    // A confirmed lesson's control column: the second message wins.
    ASSERT_TRUE(focus(f, 951, "c3c1058_ctl"));
    put(f, 951, "c3c1058_ctl", QStringLiteral("5"));
    EXPECT_EQ(check(f, QStringLiteral("4")), QString());
    EXPECT_EQ(check(f, QStringLiteral("н")), kConfirmed);
    EXPECT_EQ(check(f, QStringLiteral("zz")), kControl);
    put(f, 951, "c3c1058_ctl", QStringLiteral("н"));
    EXPECT_EQ(check(f, QString()), kConfirmed);
}

TEST_F(JournalGrades, WhenEditingMayStart)
{
    TxpqdmJournalForm *f = loadedJournal();
    // The server's date past the week: no lesson of it is locked by the date.
    f->FServerDate = QDate(2024, 3, 20);
    auto allowed = [&](qint32 Key, const char *name) {
        bool allow = true;
        if (Key > 0) {
            EXPECT_TRUE(focus(f, Key, name)) << Key << name;
        }
        f->GridEditing(col(f, name), allow);
        return allow;
    };
    EXPECT_TRUE(allowed(951, "c3c1059"));
    // The absence mark of a confirmed lesson stays; its grades open.
    EXPECT_FALSE(allowed(952, "c3c1058"));
    EXPECT_TRUE(allowed(951, "c3c1058"));
    // Service rows never open.
    TcxTreeListNode *service = nullptr;
    for (TcxTreeListNode *n = f->Grid->GetFirstNode(); n; n = n->GetNextSibling())
        if (TxpqdmJournalForm::NodeInfo(n) && TxpqdmJournalForm::NodeInfo(n)->Key <= 0)
            service = service ? service : n;
    ASSERT_NE(service, nullptr);
    forceFocus(f, service, col(f, "c3c1059"));
    EXPECT_FALSE(allowed(0, "c3c1059"));
    f->FLockedByOthers = true;
    EXPECT_FALSE(allowed(951, "c3c1059"));
    f->FLockedByOthers = false;
    f->ReadOnly = true;
    EXPECT_FALSE(allowed(951, "c3c1059"));
    f->ReadOnly = false;
    // Of the term columns only the journal's own term (the second) opens.
    EXPECT_TRUE(allowed(951, "Trimestr2Column"));
    EXPECT_TRUE(allowed(951, "Exam2Column"));
    EXPECT_FALSE(allowed(951, "Trimestr1Column"));
    EXPECT_FALSE(allowed(951, "Itog3Column"));
    EXPECT_TRUE(allowed(951, "YearTotalColumn"));
    EXPECT_TRUE(m_dialogs.calls().isEmpty());

    // The date lock by the server's date, its box once per 500 ms.
    const QString locked = QStringLiteral("ShowInformation:Изменение оценки на дату занятия заблокировано");
    f->FServerDate = QDate(2024, 3, 3);
    const struct {
        int days;
        bool open;
    } locks[] = {{0, false}, {7, true}, {-1, true}, {0, false}};
    for (const auto &c : locks) {
        f->FGradeBlockDays = c.days;
        g_tick += 1000;
        const qsizetype before = boxes().size();
        EXPECT_EQ(allowed(951, "c3c1059"), c.open) << c.days;
        EXPECT_EQ(boxes().size() - before, c.open ? 0 : 1) << c.days;
    }
    f->FGradeBlockDays = 0;
    g_tick += 400;
    EXPECT_FALSE(allowed(951, "c3c1059"));
    EXPECT_EQ(boxes().count(locked), 2);
    g_tick += 101;
    EXPECT_FALSE(allowed(951, "c3c1059"));
    EXPECT_EQ(boxes().count(locked), 3);
    f->FServerDate = QDate(2024, 3, 20);

    // Admission: given freely, not taken back over a closed sheet.
    const QString admission = QStringLiteral("ShowInformation:Снятие допуска невозможно. Имеется закрытая ведомость.");
    f->FClosedSheet = true;
    put(f, 951, "DopuskColumn", QStringLiteral("True"));
    g_tick += 1000;
    EXPECT_FALSE(allowed(951, "DopuskColumn"));
    g_tick += 300;
    EXPECT_FALSE(allowed(951, "DopuskColumn"));
    g_tick += 300;
    EXPECT_FALSE(allowed(951, "DopuskColumn"));
    // The second call moved the mark: 300 ms since then again is within.
    EXPECT_EQ(boxes().count(admission), 1);
    put(f, 951, "DopuskColumn", QStringLiteral("False"));
    EXPECT_TRUE(allowed(951, "DopuskColumn"));
    f->FClosedSheet = false;
    put(f, 951, "DopuskColumn", QStringLiteral("True"));
    EXPECT_TRUE(allowed(951, "DopuskColumn"));
}

// The keys of the grade editor: the column moves at the ends of the text,
// the caret moves inside it, Up and Down are not the journal's.
TEST_F(JournalGrades, EditorKeysMoveBetweenColumns)
{
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers shift;
        int caret; // -1: the whole text selected
        int step;  // expected column move
    };
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 0, 1},   {Qt::Key_Tab, Qt::NoModifier, 1, 1},
        {Qt::Key_Right, Qt::NoModifier, 2, 1},    {Qt::Key_Right, Qt::NoModifier, -1, 1},
        {Qt::Key_Right, Qt::NoModifier, 1, 0},    {Qt::Key_Right, Qt::ShiftModifier, 2, 0},
        {Qt::Key_Return, Qt::ShiftModifier, 2, -1}, {Qt::Key_Enter, Qt::ControlModifier, 2, -1},
        {Qt::Key_Backtab, Qt::ShiftModifier, 2, -1}, {Qt::Key_Left, Qt::NoModifier, 0, -1},
        {Qt::Key_Left, Qt::ShiftModifier, 0, -1}, {Qt::Key_Left, Qt::NoModifier, 1, 0},
        {Qt::Key_Left, Qt::NoModifier, -1, 0},    {Qt::Key_Tab, Qt::ControlModifier, 0, 0},
        {Qt::Key_Up, Qt::NoModifier, 0, 0},       {Qt::Key_Down, Qt::NoModifier, 2, 0},
    };
    TxpqdmJournalForm *f = loadedJournal();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << std::hex << int(c.key) << " shift " << int(c.shift) << std::dec
                                        << " caret " << c.caret);
        f->Grid->setEditorMode(false);
        ASSERT_TRUE(focus(f, 951, "c3c1058"));
        const int column = f->Grid->Col();
        f->Grid->setEditorMode(true);
        auto *line = qobject_cast<QLineEdit *>(f->Grid->Editor());
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(line->isVisible());
        line->setText(QStringLiteral("54"));
        if (c.caret < 0)
            line->selectAll();
        else
            line->setCursorPosition(c.caret);
        const int caret = line->cursorPosition();
        QTest::keyClick(line, c.key, c.shift);
        EXPECT_EQ(f->Grid->Col(), column + c.step);
        if (c.step == 0 && (c.key == Qt::Key_Left || c.key == Qt::Key_Right) && c.shift == Qt::NoModifier
            && c.caret >= 0) {
            EXPECT_NE(line->cursorPosition(), caret); // the caret moved instead
        }
    }
    f->Grid->setEditorMode(false);
}

TEST_F(JournalGrades, SavesLandInTheDatabase)
{
    TxpqdmJournalForm *f = loadedJournal();
    ASSERT_EQ(f->FTermKey, 912);
    // An apostrophe never reaches the database.
    f->SaveLessonGrade(1057, 3, 951, QStringLiteral("5'"), QStringLiteral("Хорошо"), 1, 0);
    EXPECT_EQ(grade(QStringLiteral("student_mid = 951 AND sheid = 1057 AND week_id = 3 AND grade_type = 0")),
              QStringLiteral("5"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT gradecomment || '|' || lessonactivity || '|' || teacher_mid FROM "
                                    "qdm_sh_grades WHERE student_mid = 951 AND sheid = 1057")),
              QStringLiteral("Хорошо|1|954"));
    // The control grade keeps its own type, in the database and in journal.
    f->SaveLessonGrade(1059, 3, 951, QStringLiteral("3"), QString(), 0, 1);
    EXPECT_EQ(grade(QStringLiteral("student_mid = 951 AND sheid = 1059 AND grade_type = 1")), QStringLiteral("3"));
    QVariant ordinary, control;
    dm().GetValueFromSQL(ordinary, QStringLiteral("select coalesce(grade, '') from journal where mid = 951 and "
                                                  "sheid = 1059 and instance = 3 and GradeType = 0"));
    dm().GetValueFromSQL(control, QStringLiteral("select grade from journal where mid = 951 and sheid = 1059 and "
                                                 "instance = 3 and GradeType = 1"));
    EXPECT_EQ(ordinary.toString(), QString());
    EXPECT_EQ(control.toString(), QStringLiteral("3"));
    // Clearing stores a cleared grade.
    f->SaveLessonGrade(1057, 3, 951, QString(), QString(), 0, 0);
    EXPECT_EQ(grade(QStringLiteral("student_mid = 951 AND sheid = 1057 AND grade_type = 0")), QStringLiteral("<null>"));
    // Term and year values of the journal's term and its year.
    f->SaveTermGrade(QStringLiteral("9"), QStringLiteral("3"), QStringLiteral("952"), QStringLiteral("Пересдача"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT grade || '|' || gradecomment || '|' || jcid FROM term_grades WHERE mid = "
                                    "952 AND cid = 971 AND trmid = 912 AND trmtid = 9")),
              QStringLiteral("3|Пересдача|0"));
    f->SaveYearGrade(QStringLiteral("2"), QStringLiteral("4'"), QStringLiteral("952"), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT grade || '|' || source FROM qdm_year_grades WHERE mid = 952 AND cid = 971 "
                                    "AND school_year = 901 AND kind = 2")),
              QStringLiteral("4|M"));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    // The next load reads the year exam back in its own column.
    f->RefreshButton->click();
    EXPECT_EQ(text(f, f->FindRowByKey(952), "YearExamColumn"), QStringLiteral("4"));
    EXPECT_EQ(text(f, f->FindRowByKey(952), "Exam2Column"), QStringLiteral("3"));
}

TEST_F(JournalGrades, SaveFailuresAndRefusals)
{
    TxpqdmJournalForm *f = loadedJournal();
    // The server's refusal.
    f->SaveLessonGrade(99999, 3, 951, QStringLiteral("5"), QString(), 0, 0);
    // A kind that is no key of term_grade_types (12 is one: the sheets use it).
    f->SaveTermGrade(QStringLiteral("99"), QStringLiteral("5"), QStringLiteral("951"), QString());
    // A failing statement: the grade is longer than its column.
    f->SaveLessonGrade(1057, 3, 951, QString(30, u'5'), QString(), 0, 0);
    const QStringList got = boxes();
    ASSERT_EQ(got.size(), 3) << got.join(u'\n').toStdString();
    EXPECT_EQ(got[0], QStringLiteral("ShowErrorReport:Ошибка при сохранении оценки.Занятие или обучающийся не найдены."));
    EXPECT_EQ(got[1], QStringLiteral("ShowErrorReport:Ошибка при сохранении итоговой оценки.Неизвестный вид итоговой оценки."));
    EXPECT_TRUE(got[2].startsWith(QStringLiteral("ShowErrorReport:Ошибка при сохранении оценки.\r\n"))) << got[2].toStdString();
    EXPECT_GT(got[2].size(), QStringLiteral("ShowErrorReport:Ошибка при сохранении оценки.\r\n").size());
    // A later good save shows nothing stale.
    f->SaveLessonGrade(1057, 3, 951, QStringLiteral("4"), QString(), 0, 0);
    EXPECT_EQ(boxes().size(), 3);
    // Year code, date mode, a term without year.
    f->SaveYearGrade(QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("951"), QString());
    f->SaveYearGrade(QString(), QStringLiteral("5"), QStringLiteral("951"), QString());
    const QString before = scalar(QStringLiteral("SELECT count(*) FROM qdm_year_grades")) +
                           scalar(QStringLiteral("SELECT count(*) FROM term_grades"));
    f->FTermKey = 919;
    f->SaveYearGrade(QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("951"), QString());
    f->FTermKey = 0;
    f->SaveYearGrade(QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("951"), QString());
    f->SaveTermGrade(QStringLiteral("7"), QStringLiteral("5"), QStringLiteral("951"), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_year_grades")) +
                  scalar(QStringLiteral("SELECT count(*) FROM term_grades")),
              before);
    EXPECT_EQ(boxes().mid(3).join(u'\n').toStdString(), (QStringList{QStringLiteral("ShowWarning:Не удалось определить тип годовой оценки!"),
                                           QStringLiteral("ShowWarning:Не удалось определить тип годовой оценки!"),
                                           QStringLiteral("ShowWarning:Не удалось определить учебный год!")})
                  .join(u'\n')
                  .toStdString());
}

TEST_F(JournalGrades, EditsRouteToTheSavesAndTheFigures)
{
    TxpqdmJournalForm *f = loadedJournal();
    // A typed grade: saved, author set, row average and column figures follow.
    ASSERT_TRUE(focus(f, 951, "c3c1057"));
    put(f, 951, "c3c1057", QStringLiteral("54"));
    f->GridEditValueChanged(col(f, "c3c1057"));
    f->GridEdited(col(f, "c3c1057"));
    EXPECT_EQ(grade(QStringLiteral("student_mid = 951 AND sheid = 1057 AND grade_type = 0")), QStringLiteral("54"));
    TqdmJournalCellInfo *cell = f->GetCellInfo(f->FindRowByKey(951), col(f, "c3c1057")->GetItemIndex());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GradeAuthor, 954);
    EXPECT_EQ(cell->GradeDate, gradesTestNow());
    // 951 holds 54 (1057), 5 (1058) and 4 in the control of 1059.
    EXPECT_EQ(text(f, f->FindRowByKey(951), "AVGColumn"), QStringLiteral("4,50"));
    // The term column of the journal's term and a year column.
    ASSERT_TRUE(focus(f, 952, "Itog2Column"));
    put(f, 952, "Itog2Column", QStringLiteral("4"));
    f->GridEditValueChanged(col(f, "Itog2Column"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT grade FROM term_grades WHERE mid = 952 AND trmid = 912 AND trmtid = 8")),
              QStringLiteral("4"));
    ASSERT_TRUE(focus(f, 952, "YearTotalColumn"));
    put(f, 952, "YearTotalColumn", QStringLiteral("5"));
    f->GridEditValueChanged(col(f, "YearTotalColumn"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT grade FROM qdm_year_grades WHERE mid = 952 AND kind = 3")),
              QStringLiteral("5"));
    // The admission's edit leaves the author alone.
    ASSERT_TRUE(focus(f, 952, "DopuskColumn"));
    TqdmJournalCellInfo *admission = f->GetCellInfo(f->FindRowByKey(952), col(f, "DopuskColumn")->GetItemIndex());
    const qint32 author = admission ? admission->GradeAuthor : -1;
    f->GridEdited(col(f, "DopuskColumn"));
    EXPECT_EQ(admission ? admission->GradeAuthor : -1, author);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}

TEST_F(JournalGrades, RowAverageAndColumnFigures)
{
    TxpqdmJournalForm *f = loadedJournal();
    std::vector<TcxTreeListNode *> learners;
    TcxTreeListNode *n = f->Grid->GetFirstNode();
    for (; n && TxpqdmJournalForm::NodeInfo(n)->Key > 0; n = n->GetNextSibling())
        learners.push_back(n);
    ASSERT_GE(learners.size(), 4u);
    const char *lessons[] = {"c3c1057", "c3c1058", "c3c1059", "c3c1059_ctl", "c3c1060", "c3c1061", "c3c1062"};
    auto fillRow = [&](TcxTreeListNode *row, const QStringList &values) {
        for (size_t i = 0; i < std::size(lessons); ++i)
            if (TcxTreeListColumn *c = f->Grid->ColumnByName(QString::fromLatin1(lessons[i])))
                row->setValue(c->GetItemIndex(), values.value(qsizetype(i)));
    };
    fillRow(learners[0], {QStringLiteral("5"), QStringLiteral("54"), QStringLiteral("н"), QString()});
    f->RecomputeRowAverage(learners[0]);
    EXPECT_EQ(text(f, learners[0], "AVGColumn"), QStringLiteral("4,67"));
    fillRow(learners[1], {QStringLiteral("н")});
    f->RecomputeRowAverage(learners[1]);
    EXPECT_EQ(text(f, learners[1], "AVGColumn"), QString());

    // A column of 5, н, 4, Н: only the first mark is the reference's.
    const QStringList column = {QStringLiteral("5"), QStringLiteral("н"), QStringLiteral("4"), QStringLiteral("н")};
    for (size_t i = 0; i < learners.size(); ++i)
        learners[i]->setValue(col(f, "c3c1057")->GetItemIndex(), column.value(qsizetype(i)));
    f->RecomputeColumnStats(col(f, "c3c1057"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(text(f, n, "c3c1057"), QStringLiteral("2"));
    EXPECT_EQ(text(f, n->GetNextSibling(), "c3c1057"), QStringLiteral("2"));
    EXPECT_EQ(text(f, n->GetNextSibling()->GetNextSibling(), "c3c1057"), QStringLiteral("4,50"));
    learners[3]->setValue(col(f, "c3c1057")->GetItemIndex(), QStringLiteral("Н"));
    f->RecomputeColumnStats(col(f, "c3c1057"));
    EXPECT_EQ(text(f, n, "c3c1057"), QStringLiteral("1"));
}

TEST_F(JournalGrades, DeleteTheGradesOfALesson)
{
    TxpqdmJournalForm *f = loadedJournal();
    ASSERT_TRUE(focus(f, 951, "c3c1058"));
    // 952's cell is made closed: it is cleared all the same.
    TqdmJournalCellInfo *closed = f->GetCellInfo(f->FindRowByKey(952), col(f, "c3c1058")->GetItemIndex());
    ASSERT_NE(closed, nullptr);
    closed->Editable = false;
    m_dialogs.addAnswer(false);
    f->AdvGlowButton1->click();
    EXPECT_EQ(grade(QStringLiteral("student_mid = 951 AND sheid = 1058")), QStringLiteral("5"));
    m_dialogs.addAnswer(true);
    f->AdvGlowButton1->click();
    ASSERT_EQ(m_dialogs.calls().size(), 2);
    EXPECT_EQ(m_dialogs.calls()[1].texts.value(0),
              QStringLiteral("Удалить все оценки на ") + col(f, "c3c1058")->Caption()->Text() + u'?');
    EXPECT_EQ(grade(QStringLiteral("student_mid = 951 AND sheid = 1058")), QStringLiteral("<null>"));
    EXPECT_EQ(grade(QStringLiteral("student_mid = 952 AND sheid = 1058")), QStringLiteral("<null>"));
    EXPECT_EQ(text(f, f->FindRowByKey(952), "c3c1058"), QString());
    EXPECT_TRUE(closed->Editable);
    EXPECT_EQ(text(f, f->FindRowByKey(951), "AVGColumn"), QStringLiteral("4,00"));
}

TEST_F(JournalGrades, ValueMenu)
{
    TxpqdmJournalForm *f = loadedJournal();
    QStringList items;
    for (QAction *a : f->PopupMenu1->actions())
        items << (a->isSeparator() ? QStringLiteral("|") : a->text() + u':' + a->property("Tag").toString());
    // Ordered by IsGrade, then value.
    EXPECT_EQ(items, (QStringList{QStringLiteral("н:404"), QStringLiteral("2:0"), QStringLiteral("3:0"),
                                  QStringLiteral("4:0"), QStringLiteral("5:0"), QStringLiteral("|"),
                                  QStringLiteral("Варианты оценок:")}));
    QAction *absent = f->PopupMenu1->actions().at(0);
    f->resize(2400, 900);
    QApplication::processEvents();
    // The server's date past the week: no lesson of it is locked by the date.
    f->FServerDate = QDate(2024, 3, 20);
    // A right-click on a learner's cell opens the menu for that cell.
    const auto rightClick = [f](qint32 Mid, const char *Column) {
        TcxTreeListColumn *c = col(f, Column);
        QTest::mouseClick(f->Grid->viewport(), Qt::RightButton, {},
                          f->Grid->CellRect(c->GridCol(), f->FindRowByKey(Mid)->Row()).center());
        return f->PopupMenu1->isVisible();
    };
    // A chosen value is stored as it stands, the author left alone.
    TcxTreeListNode *row = f->FindRowByKey(951);
    TqdmJournalCellInfo *cell = f->GetCellInfo(row, col(f, "c3c1059")->GetItemIndex());
    ASSERT_NE(cell, nullptr);
    cell->GradeAuthor = 0;
    ASSERT_TRUE(rightClick(951, "c3c1059"));
    EXPECT_TRUE(absent->isVisible());
    EXPECT_TRUE(absent->isEnabled());
    QAction *four = f->PopupMenu1->actions().at(3);
    ASSERT_EQ(four->text(), QStringLiteral("4"));
    QTest::mouseClick(f->PopupMenu1, Qt::LeftButton, {}, f->PopupMenu1->actionGeometry(four).center());
    EXPECT_FALSE(f->PopupMenu1->isVisible());
    EXPECT_EQ(text(f, row, "c3c1059"), QStringLiteral("4"));
    EXPECT_EQ(grade(QStringLiteral("student_mid = 951 AND sheid = 1059 AND grade_type = 0")), QStringLiteral("4"));
    EXPECT_EQ(cell->GradeAuthor, 0);
    EXPECT_EQ(cell->GradeDate, gradesTestNow());
    // Then a lesson with a confirmed list of the present: grades alone.
    ASSERT_TRUE(f->GetColumnInfo(col(f, "c3c1058"))->Confirmed);
    ASSERT_TRUE(rightClick(951, "c3c1058"));
    EXPECT_FALSE(absent->isVisible());
    EXPECT_FALSE(absent->isEnabled());
    f->PopupMenu1->hide();
}

// The editor's menu fills the cell being edited, also after a right-click
// on another cell of the grid, and the value is stored for that cell.
TEST_F(JournalGrades, TheEditorsMenuFillsTheCellBeingEdited)
{
    TxpqdmJournalForm *f = loadedJournal();
    f->resize(2400, 900);
    QApplication::processEvents();
    // The server's date past the week: no lesson of it is locked by the date.
    f->FServerDate = QDate(2024, 3, 20);
    const QString other = grade(QStringLiteral("student_mid = 951 AND sheid = 1059 AND grade_type = 0"));
    // A right-click on the learner's cell of lesson 1059, its menu left unused.
    TcxTreeListColumn *c1059 = col(f, "c3c1059");
    const QRect r = f->Grid->CellRect(c1059->GridCol(), f->FindRowByKey(951)->Row());
    QTest::mouseClick(f->Grid->viewport(), Qt::RightButton, {}, r.center());
    f->PopupMenu1->hide();
    ASSERT_EQ(f->FPopupColumn, c1059);
    // The same learner's cell of lesson 1058 edited; its editor's menu gives "4".
    f->Grid->setEditorMode(false);
    ASSERT_TRUE(focus(f, 951, "c3c1058"));
    f->Grid->setEditorMode(true);
    auto *line = qobject_cast<QLineEdit *>(f->Grid->Editor());
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->isVisible());
    QContextMenuEvent menu(QContextMenuEvent::Mouse, line->rect().center(), line->mapToGlobal(line->rect().center()));
    QApplication::sendEvent(line, &menu);
    ASSERT_TRUE(f->PopupMenu1->isVisible());
    QAction *four = f->PopupMenu1->actions().at(3);
    ASSERT_EQ(four->text(), QStringLiteral("4"));
    four->trigger();
    f->PopupMenu1->hide();
    f->Grid->setEditorMode(false);
    EXPECT_EQ(text(f, f->FindRowByKey(951), "c3c1058"), QStringLiteral("4"));
    EXPECT_EQ(grade(QStringLiteral("student_mid = 951 AND sheid = 1058 AND grade_type = 0")), QStringLiteral("4"));
    EXPECT_EQ(grade(QStringLiteral("student_mid = 951 AND sheid = 1059 AND grade_type = 0")), other);
}

TEST_F(JournalGrades, CommentOfOneCell)
{
    TxpqdmJournalForm *f = loadedJournal();
    ASSERT_TRUE(focus(f, 951, "c3c1058"));
    TqdmJournalCellInfo *cell = f->GetCellInfo(f->FindRowByKey(951), col(f, "c3c1058")->GetItemIndex());
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->GradeAuthor, 954);
    auto answer = [](QString *prompt, const QString &comment, const QString &note, bool active) {
        return [=](QWidget *w) {
            auto *form = qobject_cast<TxpCommentForm *>(w);
            ASSERT_NE(form, nullptr);
            *prompt = form->lblPrompt->text();
            form->edtComment->setPlainText(comment);
            form->edtNote->setPlainText(note);
            form->cbActive->setChecked(active);
            form->SaveButton->click();
        };
    };
    const QString where = QStringLiteral("student_mid = %1 AND sheid = 1058 AND grade_type = 0 ORDER BY id_sh_grade DESC LIMIT 1");
    auto stored = [&](int mid) {
        return scalar(QStringLiteral("SELECT gradecomment || '|' || lessonactivity FROM qdm_sh_grades WHERE ")
                      + where.arg(mid));
    };
    {
        QString prompt;
        xp::testing::ModalDriver driver;
        driver.then(answer(&prompt, QStringLiteral("Молодец"), QStringLiteral("Опоздал"), true));
        f->EditGradeComment();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_TRUE(prompt.startsWith(QStringLiteral("Оценка поставлена:\r\nГромов Павел Андреевич\r\n")))
            << prompt.toStdString();
        EXPECT_TRUE(prompt.endsWith(QStringLiteral("\r\nУкажите комментарий к оценке"))) << prompt.toStdString();
        EXPECT_EQ(stored(951), QStringLiteral("Молодец\x7fОпоздал|1"));
        EXPECT_EQ(cell->Comment, QStringLiteral("Молодец\x7fОпоздал"));
    }
    // The view-only dialog stores nothing, whatever the user does.
    f->FLockedByOthers = true;
    {
        QString prompt;
        xp::testing::ModalDriver driver;
        driver.then(answer(&prompt, QStringLiteral("Чужой"), QString(), false));
        f->EditGradeComment();
        EXPECT_TRUE(prompt.endsWith(QStringLiteral("\r\nКомментарий к оценке"))) << prompt.toStdString();
        EXPECT_EQ(stored(951), QStringLiteral("Молодец\x7fОпоздал|1"));
    }
    f->FLockedByOthers = false;
    // Without the right to write: the warning, nothing stored.
    f->ReadOnly = true;
    {
        QString prompt;
        xp::testing::ModalDriver driver;
        driver.then(answer(&prompt, QStringLiteral("Без прав"), QString(), false));
        f->EditGradeComment();
        EXPECT_EQ(stored(951), QStringLiteral("Молодец\x7fОпоздал|1"));
        EXPECT_EQ(boxes(), (QStringList{QStringLiteral(
                               "ShowWarning:Недостаточно прав для добавления/редактирования комментария.")}));
    }
    f->ReadOnly = false;
    // An absence mark is never active.
    ASSERT_TRUE(focus(f, 952, "c3c1058"));
    {
        QString prompt;
        xp::testing::ModalDriver driver;
        driver.then(answer(&prompt, QStringLiteral("Болен"), QString(), true));
        f->EditGradeComment();
        EXPECT_EQ(stored(952), QStringLiteral("Болен\x7f|0"));
    }
    // A control column opens no dialog: the driver would fail an unscripted one.
    ASSERT_TRUE(focus(f, 951, "c3c1059_ctl"));
    {
        xp::testing::ModalDriver driver;
        f->EditGradeComment();
        EXPECT_TRUE(driver.seen().isEmpty());
    }
}

// The comment of a term value lands with the term grade and in the journal's
// own term cell; that of a year value with the year value.
TEST_F(JournalGrades, CommentOfTermAndYearValues)
{
    TxpqdmJournalForm *f = loadedJournal();
    auto comment = [&](const char *name, const QString &text) {
        EXPECT_TRUE(focus(f, 952, name)) << name;
        xp::testing::ModalDriver driver;
        driver.then([text](QWidget *w) {
            auto *form = qobject_cast<TxpCommentForm *>(w);
            ASSERT_NE(form, nullptr);
            form->edtComment->setPlainText(text);
            form->edtNote->setPlainText(QStringLiteral("примечание"));
            form->SaveButton->click();
        });
        f->EditGradeComment();
        EXPECT_EQ(driver.pending(), 0) << name;
    };
    put(f, 952, "Itog2Column", QStringLiteral("4"));
    comment("Itog2Column", QStringLiteral("Итог по сумме"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT grade || '|' || gradecomment FROM term_grades "
                                    "WHERE mid = 952 AND trmid = 912 AND trmtid = 8")),
              QStringLiteral("4|Итог по сумме\x7fпримечание"));
    TqdmJournalCellInfo *term = f->GetCellInfo(f->FindRowByKey(952), col(f, "Itog2Column")->GetItemIndex());
    ASSERT_NE(term, nullptr);
    EXPECT_EQ(term->Comment, QStringLiteral("Итог по сумме\x7fпримечание"));
    put(f, 952, "YearColumn", QStringLiteral("5"));
    comment("YearColumn", QStringLiteral("За год"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT grade || '|' || gradecomment FROM qdm_year_grades "
                                    "WHERE mid = 952 AND kind = 1")),
              QStringLiteral("5|За год\x7fпримечание"));
    // The average has no comment.
    forceFocus(f, f->FindRowByKey(952), col(f, "AVGColumn"));
    ASSERT_EQ(f->Grid->GetFocusedColumn(), col(f, "AVGColumn"));
    {
        xp::testing::ModalDriver driver;
        f->EditGradeComment();
        EXPECT_TRUE(driver.seen().isEmpty());
    }
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}

// Which double clicks and pen clicks open the comment of the focused cell.
TEST_F(JournalGrades, DoubleClickAndPenOpenTheComment)
{
    TxpqdmJournalForm *f = loadedJournal();
    TcxTreeListNode *service = nullptr;
    for (TcxTreeListNode *n = f->Grid->GetFirstNode(); n && !service; n = n->GetNextSibling())
        if (TxpqdmJournalForm::NodeInfo(n) && TxpqdmJournalForm::NodeInfo(n)->Key <= 0)
            service = n;
    ASSERT_NE(service, nullptr);
    const struct
    {
        qint32 key; // 0: the first service row
        const char *column;
        bool pen;
        bool locked;
        bool opens;
    } cases[] = {
        {951, "c3c1058", false, false, true},  {951, "c3c1058", true, false, true},
        {951, "NumColumn", false, false, false}, {951, "DopuskColumn", false, false, false},
        {951, "c3c1062", false, false, false}, // a holiday without carry
        {0, "c3c1058", false, false, false},   {0, "c3c1058", true, false, false},
        {951, "c3c1058", true, true, false},   {951, "c3c1058", false, true, true}, // the view-only dialog
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << ' ' << c.column << " pen " << c.pen << " locked " << c.locked);
        if (c.key > 0) {
            ASSERT_TRUE(focus(f, c.key, c.column));
        } else {
            forceFocus(f, service, col(f, c.column));
        }
        f->FLockedByOthers = c.locked;
        // A dialog that opens against the expectation finds no action and fails the driver.
        xp::testing::ModalDriver driver;
        if (c.opens)
            driver.then([](QWidget *w) {
                auto *form = qobject_cast<TxpCommentForm *>(w);
                ASSERT_NE(form, nullptr);
                form->close();
            });
        if (c.pen)
            f->PenEditButton->click();
        else
            f->GridDblClick();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.seen().size(), c.opens ? 1 : 0);
        f->FLockedByOthers = false;
    }
}

TEST_F(JournalGrades, CommonCommentOfMarkedCells)
{
    TxpqdmJournalForm *f = loadedJournal();
    put(f, 952, "c3c1059", QStringLiteral("3"));
    f->FMarkedCells = QStringList{QStringLiteral("951zc3c1059"), QStringLiteral("952zc3c1059"),
                                  QStringLiteral("951zc3c1058")};
    ASSERT_TRUE(focus(f, 951, "c3c1059"));
    m_dialogs.addAnswer(QStringLiteral("Общий"));
    f->EditGradeComment();
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.calls()[0].operation, QStringLiteral("ConfirmMemoText"));
    EXPECT_TRUE(m_dialogs.calls()[0].texts.contains(QStringLiteral("Отмечено позиций: 3. Укажите комментарий к ним.")));
    EXPECT_TRUE(f->FMarkedCells.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(student_mid || ':' || sheid || ':' || coalesce(grade, '') || ':' || "
                                    "gradecomment, ',' ORDER BY sheid, student_mid) FROM qdm_sh_grades WHERE "
                                    "gradecomment = 'Общий'")),
              QStringLiteral("951:1058:5:Общий,951:1059::Общий,952:1059:3:Общий"));
    // A totals column focused: nothing is saved, the marks go all the same.
    f->FMarkedCells = QStringList{QStringLiteral("951zc3c1059")};
    ASSERT_TRUE(focus(f, 951, "Itog2Column"));
    m_dialogs.addAnswer(QStringLiteral("Другой"));
    f->EditGradeComment();
    EXPECT_TRUE(f->FMarkedCells.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM qdm_sh_grades WHERE gradecomment = 'Другой'")),
              QStringLiteral("0"));
}

TEST_F(JournalGrades, VisibleTotalsColumns)
{
    scalar(QStringLiteral("UPDATE terms SET term_grade_types = '7,8' WHERE trmid = 911;"
                          "UPDATE terms SET term_grade_types = '7,9,8' WHERE trmid = 912;"
                          "UPDATE school_year SET year_grade_types = '1,2' WHERE xp_key = 901;"
                          "SELECT 1"));
    const char *totals[] = {"Trimestr1Column", "Exam1Column", "Itog1Column", "Trimestr2Column", "Exam2Column",
                            "Itog2Column", "YearColumn", "YearExamColumn", "YearTotalColumn"};
    auto shown = [&](TxpqdmJournalForm *f) {
        QStringList out;
        for (const char *name : totals)
            if (col(f, name)->IsVisible())
                out << QString::fromLatin1(name);
        return out;
    };
    // Without a row of his own the user sees none of them.
    EXPECT_EQ(shown(loadedJournal()), QStringList());
    // His keys show exactly their columns; a key without its kind in the term stays hidden.
    scalar(QStringLiteral("INSERT INTO xp_visible_itog (mid, trmid, grade_types) VALUES "
                          "(954, 912, '1|7,1|9,0|8,9|1,9|3'), (955, 912, '1|8'); SELECT 1"));
    EXPECT_EQ(shown(loadedJournal()), (QStringList{QStringLiteral("Itog1Column"), QStringLiteral("Trimestr2Column"),
                                                   QStringLiteral("Exam2Column"), QStringLiteral("YearColumn")}));
}

// The attestation columns: the group's second semester asks a test and an
// exam of the discipline (the course work of the first one stays out); the
// exam column shows the closed sheet's grades with their retakes.
TEST_F(JournalGrades, AttestationColumns)
{
    scalar(QStringLiteral(
        "INSERT INTO militaryprofession (mpid, name) VALUES (9401, 'Управление подразделениями');"
        "UPDATE groupname SET f_militaryprofession = 9401, syid = 9402 WHERE gid = 941;"
        "INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (9403, 9401, 'Требования 2023');"
        "INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (9404, 'План 2023', 9403);"
        "INSERT INTO q_demand_disciplines (q_demand_id, cid) VALUES (9403, 971);"
        "INSERT INTO discipline_blocks (id, name, block_type) VALUES (9405, 'Дисциплины', 0);"
        "INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle, block) VALUES (9406, 'Профессиональный цикл', 9405);"
        "INSERT INTO discipline_groups (dis_group_id, discipline_group, dis_cycle_id) VALUES (9407, 'Тактика', 9406);"
        "UPDATE courses SET dis_group_id = 9407 WHERE cid = 971;"
        "INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (9404, 9402);"
        "INSERT INTO termslist (tlid, name, sorting, \"number\") VALUES (9408, '1 семестр', 1, '1'), "
        "(9409, '2 семестр', 2, '2');"
        "INSERT INTO curriculum_detail (idcurriculum, cid, fin_exam, fin_test, fin_test_work) VALUES "
        "(9404, 971, '{9409}', '{9409}', '{9408}');"
        // The first tool of each kind by key titles the column; Э is padded.
        "UPDATE eventtools SET alias = 'Э', trmtid = 9 WHERE typeid = 932;"
        "INSERT INTO eventtools (typeid, alias, typename, processtypeid, trmtid) VALUES "
        "(934, 'Зач', 'Зачёт', 922, 8), (936, 'Экз2', 'Экзамен', 922, 9), (937, 'КР', 'Курсовая', 922, 12);"
        // The closed sheet of the exam lesson 1060 with a retake, an open one, and admissions.
        "INSERT INTO journalcertification (jcid, closed, f_qdm_weeks, f_qdm_schedule, cid, root_jcid, retake) VALUES "
        "(9410, 1, 3, 1060, 971, NULL, NULL), (9411, 1, 3, 1060, 971, 9410, 1), (9412, 0, 3, 1060, 971, NULL, NULL);"
        "INSERT INTO term_grades (jcid, mid, grade, trmid, cid, trmtid) VALUES "
        "(9410, 951, '4', 912, 971, 9), (9410, 952, '2', 912, 971, 9), (9411, 952, '3', 912, 971, 9), "
        "(9412, 956, '5', 912, 971, 9), (0, 957, 'True', 912, 971, 11);"
        "SELECT 1"));
    TxpqdmJournalForm *f = loadedJournal();
    TcxTreeListBand *totals = f->Grid->Bands().GetItem(1);
    ASSERT_EQ(totals->GetColumnCount(), 19);
    TcxTreeListColumn *test = totals->getColumn(17);
    TcxTreeListColumn *exam = totals->getColumn(18);
    EXPECT_EQ(test->Caption()->Text(), QStringLiteral("Зач")); // six bytes: as it is
    EXPECT_EQ(exam->Caption()->Text(), QStringLiteral("  Э  "));
    EXPECT_EQ(test->Data(), -934);
    EXPECT_EQ(exam->Data(), -932);
    // The load makes it 50 wide; the refresh fits every column to its texts afterwards.
    f->LoadJournal();
    test = f->Grid->Bands().GetItem(1)->getColumn(17);
    exam = f->Grid->Bands().GetItem(1)->getColumn(18);
    EXPECT_EQ(exam->Width(), 50);
    EXPECT_EQ(exam->Styles()->Content(), QStringLiteral("StyleClosed"));
    EXPECT_EQ(exam->Styles()->Header(), QStringLiteral("cxDZStyle"));
    auto value = [&](qint32 Key, TcxTreeListColumn *c) {
        return f->FindRowByKey(Key)->getValue(c->GetItemIndex()).toString();
    };
    EXPECT_EQ(value(951, exam), QStringLiteral("4"));
    EXPECT_EQ(value(952, exam), QStringLiteral("2/3"));
    EXPECT_EQ(value(956, exam), QString()); // an open sheet
    EXPECT_EQ(value(957, exam), QString()); // an admission alone
    EXPECT_EQ(value(951, test), QString());
    // A reload builds them again, once; the lesson columns still start where they are.
    f->RefreshButton->click();
    EXPECT_EQ(totals->GetColumnCount(), 19);
    EXPECT_EQ(f->FFirstLessonColumn, col(f, "c3c1057")->GetItemIndex() - 1);
    EXPECT_EQ(value(952, totals->getColumn(18)), QStringLiteral("2/3"));
    // No semester for the term: the columns stay.
    f->AddTermGradeColumns(971, 941, 0);
    EXPECT_EQ(totals->GetColumnCount(), 19);
}

TEST_F(JournalGrades, DestroyReleasesEverything)
{
    TxpqdmJournalForm *f = loadedJournal();
    ASSERT_GT(f->Grid->Bands().Count(), 2);
    ASSERT_NE(f->FLocks, nullptr);
    f->FMarkedCells << QStringLiteral("951zc3c1058");
    f->FormDestroy();
    EXPECT_EQ(f->Grid->Bands().Count(), 2);
    EXPECT_EQ(f->GetColumnInfo(f->Grid->ColumnByName(QStringLiteral("c3c1058"))), nullptr);
    EXPECT_EQ(f->Grid->GetFirstNode(), nullptr);
    EXPECT_TRUE(f->FMarkedCells.isEmpty());
    EXPECT_TRUE(f->FAbsenceSigns.isEmpty());
    EXPECT_EQ(f->FGradeList, nullptr);
    EXPECT_EQ(f->FLocks, nullptr);
}

// Rows the grid drops take their records: the menu's and the rejected row
// are forgotten with them.
TEST_F(JournalGrades, ARowLeavingTheGridIsForgotten)
{
    TxpqdmJournalForm *f = loadedJournal();
    TcxTreeListNode *n = f->FindRowByKey(951);
    ASSERT_NE(n, nullptr);
    ASSERT_NE(TxpqdmJournalForm::NodeInfo(n), nullptr);
    f->FPopupNode = n;
    f->FRejectedNode = n;
    f->Grid->Clear();
    EXPECT_EQ(f->FPopupNode, nullptr);
    EXPECT_EQ(f->FRejectedNode, nullptr);
    EXPECT_EQ(f->Grid->GetFirstNode(), nullptr);
}

TEST_F(JournalGrades, RightClickOpensTheValueMenu)
{
    TxpqdmJournalForm *f = loadedJournal();
    f->resize(2400, 900);
    QApplication::processEvents();
    auto press = [&](Qt::MouseButton button, qint32 Key, const char *name, Qt::KeyboardModifiers shift = {}) {
        TcxTreeListColumn *c = col(f, name);
        TcxTreeListNode *n = f->FindRowByKey(Key);
        const QRect r = f->Grid->CellRect(c->GridCol(), n->Row());
        EXPECT_FALSE(r.isEmpty()) << name;
        EXPECT_EQ(f->Grid->GetColumnAt(r.center().x(), r.center().y()), c) << name;
        f->GridMouseDown(button, shift, r.center().x(), r.center().y());
        const bool open = f->PopupMenu1->isVisible();
        f->PopupMenu1->hide();
        return open;
    };
    // The server's date past the week: no lesson of it is locked by the date.
    f->FServerDate = QDate(2024, 3, 20);
    EXPECT_TRUE(press(Qt::RightButton, 951, "c3c1059"));
    EXPECT_EQ(f->FPopupMode, u'A');
    EXPECT_EQ(f->FPopupNode, f->FindRowByKey(951));
    EXPECT_EQ(f->FPopupColumn, col(f, "c3c1059"));
    EXPECT_EQ(f->Grid->GetFocusedColumn(), col(f, "c3c1059"));
    // A confirmed lesson: no absence marks for the present, a warning for the absent.
    EXPECT_TRUE(press(Qt::RightButton, 951, "c3c1058"));
    EXPECT_EQ(f->FPopupMode, u'G');
    EXPECT_FALSE(press(Qt::RightButton, 952, "c3c1058"));
    EXPECT_EQ(boxes(), (QStringList{QStringLiteral("ShowWarning:За это занятие подтверждён список расхода личного "
                                                   "состава!\r\nДанный обучающийся отсутствовал: н.")}));
    EXPECT_EQ(f->FPopupNode, f->FindRowByKey(951));
    // With a key held nothing happens; while the left button is down neither.
    EXPECT_FALSE(press(Qt::RightButton, 952, "c3c1059", Qt::ControlModifier));
    EXPECT_FALSE(press(Qt::LeftButton, 952, "c3c1059"));
    EXPECT_TRUE(f->FLeftButtonDown);
    EXPECT_FALSE(press(Qt::RightButton, 952, "c3c1059"));
    f->GridMouseUp(Qt::LeftButton, {}, 0, 0);
    EXPECT_FALSE(f->FLeftButtonDown);
    EXPECT_TRUE(press(Qt::RightButton, 952, "c3c1059"));
    EXPECT_EQ(f->FPopupNode, f->FindRowByKey(952));
    // The date lock: the box and no menu.
    f->FServerDate = QDate(2024, 3, 1);
    g_tick += 1000;
    EXPECT_FALSE(press(Qt::RightButton, 951, "c3c1059"));
    EXPECT_EQ(boxes().last(), QStringLiteral("ShowInformation:Изменение оценки на дату занятия заблокировано"));
    // Read-only: nothing.
    f->FServerDate = QDate(2024, 3, 20);
    f->ReadOnly = true;
    EXPECT_FALSE(press(Qt::RightButton, 951, "c3c1059"));
    EXPECT_EQ(boxes().size(), 2);
}

} // namespace
