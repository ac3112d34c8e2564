// The class journal against the real data service on the fixture of
// db/tests/data/journal_fixture.sql: the statement texts, the filter
// cascade, the grid a load builds, its cell and row flags, the locks, the
// right part, the rights, the registry values and the openers.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DateFormat.h"
#include "FakeAccess.h"
#include "FormatSettings.h"
#include "JournalRangeLocks.h"
#include "JournalTestForms.h"
#include "ModalDriver.h"
#include "TreeListCells.h"
#include "ModuleContract.h"
#include "Registry.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "personnel/xpSmalInfoFormUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "qdm_data_components.h"
#include "xpqdmJournalFormUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

// This declaration must stay outside the unnamed namespace below. Inside it, the line would
// declare a different function with internal linkage, and the call in the opener test would not
// reach the module's own registration.
void registerJournalModule(xp::TModuleRegistry &Registry);

namespace {

using xp::testing::FakeAccess;

// The fixed moment lies in the spring term of 01.02.2024 to 30.06.2024 and one day after the
// period end of 04.03.2024 that the tests expect. Lesson 1057 of 4 March is therefore closed and
// lesson 1058 of 5 March open. Moving this date shifts the term chosen on show and the lessons
// that date mode finds.
QDateTime journalTestNow()
{
    return QDateTime(QDate(2024, 3, 5), QTime(9, 0));
}

// Gives the form tests a fixed clock, user, decimal separator and set of access levels, all of
// which live outside the form and are put back afterwards. The helpers read the grid by row key
// and column name, so that expectations do not depend on column positions.
class JournalForm : public xp::testing::ModuleTest
{
protected:
    // The base set-up comes first because the script is sent through db(). The whole script goes
    // out as one call, once for the suite rather than for each test. If the file cannot be opened,
    // the assertion leaves the function before anything is sent.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        QFile f(QStringLiteral(QOVA_JOURNAL_FIXTURE));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        db().scalar(QString::fromUtf8(f.readAll()));
    }
    // The old user id and separator are read before they are overwritten, since TearDown puts back
    // just what was saved here. User 954 teaches the fixture's lessons except 1062, which many
    // expected flags rest on. The comma is what makes the average column read 5,00. Tests that
    // need other rights insert the same object name again before they open a form.
    void SetUp() override
    {
        ModuleTest::SetUp();
        xp::setClock(&journalTestNow);
        m_mid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = 954;
        m_separator = xp::formatSettings().decimalSeparator;
        xp::formatSettings().decimalSeparator = u',';
        m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий"), QStringLiteral("Полный"));
        m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий. Администратор"), QStringLiteral("Нет"));
        SetAccessService(&m_access);
    }
    // The forms go first, while the access service, user, separator and clock they were opened
    // with are still in place. The service is then detached before m_access, which it points to,
    // is destroyed with the test object.
    void TearDown() override
    {
        for (QPointer<TxpqdmJournalForm> &f : m_forms)
            delete f.data();
        SetAccessService(nullptr);
        xp::formatSettings().decimalSeparator = m_separator;
        xpApp().GetUserInfo()->Mid = m_mid;
        xp::setClock(nullptr);
        ModuleTest::TearDown();
    }

    // A journal shown in term mode (the spring term of the check date).
    TxpqdmJournalForm *openJournal()
    {
        return journal_test::openJournal(m_forms);
    }
    // The course is the discipline key; 971 is the one that has the lessons 1057 to 1063 in these
    // tests. Like openJournal, it hands m_forms to the helper, so the list that TearDown empties
    // is the one to look in for a form's lifetime.
    TxpqdmJournalForm *loadedJournal(qint64 Course = 971)
    {
        return journal_test::loadedJournal(m_forms, Course);
    }
    static QString value(TxpqdmJournalForm *f, qint32 Key, const QString &Column)
    {
        TcxTreeListNode *n = f->FindRowByKey(Key);
        TcxTreeListColumn *c = f->Grid->ColumnByName(Column);
        if (!n) {
            for (TcxTreeListNode *r = f->Grid->GetFirstNode(); r; r = r->GetNextSibling())
                if (TxpqdmJournalForm::NodeInfo(r) && TxpqdmJournalForm::NodeInfo(r)->Key == Key)
                    n = r;
        }
        return n && c ? n->getValue(c->GetItemIndex()).toString() : QStringLiteral("<none>");
    }
    // An unknown column gives null before any row is looked up. Callers that may meet a null
    // record assert on it first, because the flags are read straight through the pointer.
    static TqdmJournalCellInfo *cell(TxpqdmJournalForm *f, qint32 Key, const QString &Column)
    {
        TcxTreeListColumn *c = f->Grid->ColumnByName(Column);
        return c ? f->GetCellInfo(f->FindRowByKey(Key), c->GetItemIndex()) : nullptr;
    }
    // Lists lesson columns in grid order. Columns without a record, such as the learner name, and
    // control columns such as c3c1059_ctl are skipped. Hidden lesson columns stay in the list, so
    // a test about visibility has to ask for Visible() as well.
    QStringList lessonColumns(TxpqdmJournalForm *f)
    {
        QStringList out;
        for (int i = 0; i < f->Grid->GetColumnCount(); ++i)
            if (TColumnInfo *info = f->GetColumnInfo(f->Grid->Columns().GetColumn(i)); info && !info->IsControlColumn)
                out << f->Grid->Columns().GetColumn(i)->Name();
        return out;
    }
    // Joins the operation and its first text, as in ShowWarning:text, and passes over other kinds
    // of dialog call. The record is not cleared here, so the result covers what the test has
    // collected up to this point.
    QStringList warnings() const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            if (c.operation == QLatin1String("ShowWarning") || c.operation == QLatin1String("ShowInformation")
                || c.operation == QLatin1String("ShowErrorReport"))
                out << c.operation + u':' + c.texts.value(0);
        return out;
    }
    // The type of the value chooses the registry type: an int is written as an integer, anything
    // else as a string. This has to match how the names are read: JFontSize is read as an integer,
    // JFaculty and JCath as strings. The second argument of OpenKey creates the key if it is
    // absent.
    static void writeRegistry(const QString &Name, const QVariant &Value)
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(JournalLocalSettingsKey(), true));
        if (Value.typeId() == QMetaType::Int)
            reg.WriteInteger(Name, Value.toInt());
        else
            reg.WriteString(Name, Value.toString());
        reg.CloseKey();
    }

    FakeAccess m_access{QStringLiteral("Полный")};
    // A QPointer turns null once its form is destroyed. Tests may therefore delete a form
    // themselves to end its locks, and the loop in TearDown then deletes a null pointer, which
    // does nothing.
    QList<QPointer<TxpqdmJournalForm>> m_forms;
    qint32 m_mid = 0;
    QChar m_separator;
};

// The first argument chooses date mode. The term comes before the date in the call, followed by
// discipline, group and the control flag. The date text arrives already quoted, and in term mode
// an empty one becomes null: 12 with no date gives (12,null,5,7, 1).
TEST(JournalStatements, FillCallAndMonthCondition)
{
    EXPECT_EQ(TxpqdmJournalForm::FillJournalSQL(true, QStringLiteral("0"), QStringLiteral("'2024-03-12'"),
                                                QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("0")),
              QStringLiteral("SELECT qdm_fill_journal_u46(0,'2024-03-12',5,7, 0);"));
    EXPECT_EQ(TxpqdmJournalForm::FillJournalSQL(false, QStringLiteral("12"), QString(), QStringLiteral("5"),
                                                QStringLiteral("7"), QStringLiteral("1")),
              QStringLiteral("SELECT qdm_fill_journal_u46(12,null,5,7, 1);"));
    // The text starts with " and " and ends in a line break so that it can be added to an existing
    // condition. The pair 0, 0 means no month and gives an empty text, which leaves the statement
    // unrestricted.
    EXPECT_EQ(TxpqdmJournalForm::MonthConditionSQL(2023, 12),
              QStringLiteral(" and ( extract(year from lessonfulldate)=2023 and extract(month from lessonfulldate)=12 ) \r\n"));
    EXPECT_EQ(TxpqdmJournalForm::MonthConditionSQL(0, 0), QString());
}

// Resizing keeps the records that still fit: the comment in cell 0 survives the step from three
// cells to one. Growing again adds empty records. An index of -1 or one equal to the count gives
// null instead of reading outside the list.
TEST(JournalRecords, CellsByIndexAndTransferDates)
{
    TqdmJournalNodeInfo n;
    n.SetCellCount(3);
    EXPECT_EQ(n.CellCount(), 3);
    EXPECT_NE(n.GetCell(2), nullptr);
    EXPECT_EQ(n.GetCell(3), nullptr);
    EXPECT_EQ(n.GetCell(-1), nullptr);
    n.GetCell(0)->Comment = QStringLiteral("x");
    n.SetCellCount(1);
    EXPECT_EQ(n.GetCell(0)->Comment, QStringLiteral("x"));
    n.SetCellCount(2);
    EXPECT_TRUE(n.GetCell(1)->Comment.isEmpty());
    // The cases fix the boundary of a real transfer date: 1 January 1913 is the marker for none,
    // while 1 January 1914 counts. Keys 0 and -99999 have no transfer date even with a good date,
    // since they do not stand for a learner.
    const struct {
        qint32 key;
        QDate date;
        bool has;
    } cases[] = {{5, QDate(2024, 3, 1), true}, {5, QDate(1913, 1, 1), false}, {-99999, QDate(2024, 3, 1), false},
                 {0, QDate(2024, 3, 1), false}, {5, QDate(1914, 1, 1), true}};
    for (const auto &c : cases) {
        n.Key = c.key;
        n.TransferDate = c.date;
        EXPECT_EQ(n.HasTransferDate(), c.has) << c.key << c.date.toString().toStdString();
    }
}

// Follows the filters in the order in which they depend on one another: year, term, group,
// discipline, then subgroup. Months belong to the chosen term, so they are checked for both the
// spring and the autumn term.
TEST_F(JournalForm, TermModeOnShowFillsTheCascade)
{
    // Journal administrators read every group and discipline.
    m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий. Администратор"), QStringLiteral("Чтение"));
    TxpqdmJournalForm *f = openJournal();
    EXPECT_EQ(GetSelectedKey(f->YearEdit, 0), 901);
    EXPECT_EQ(GetSelectedKey(f->TrimestrEdit, 0), 912);
    EXPECT_TRUE(f->TrimestrEdit->currentText().startsWith(QStringLiteral("Весенний семестр (01.02.2024-30.06.2024)")))
        << f->TrimestrEdit->currentText().toStdString();
    EXPECT_EQ(f->cxCbxFacult->currentText(), QStringLiteral("Все"));
    EXPECT_EQ(f->cxCbxCath->currentText(), QStringLiteral("Все"));
    EXPECT_EQ(GetSelectedKey(f->ClassNameEdit, 0), 941);
    EXPECT_EQ(f->PredmetEdit->count(), 2);
    // With two disciplines on offer none is chosen for the user. The restricted user further down
    // has a single one, and there it is selected at once.
    EXPECT_EQ(f->PredmetEdit->currentIndex(), -1);
    // Months of the term, nominative names.
    QStringList months;
    for (int i = 0; i < f->MonthEdit->count(); ++i)
        months << f->MonthEdit->itemText(i);
    EXPECT_EQ(months, (QStringList{QStringLiteral("все месяцы"), QStringLiteral("Февраль 2024"), QStringLiteral("Март 2024"),
                                   QStringLiteral("Апрель 2024"), QStringLiteral("Май 2024"), QStringLiteral("Июнь 2024")}));
    // Entry 0 stands for all months, so entry 5 is June, the fifth month of the term from February
    // on. Its key is 2024 * 12 + 6 = 24294.
    EXPECT_EQ(f->MonthEdit->itemData(5).toLongLong(), 2024 * 12 + 6);
    EXPECT_EQ(f->MonthFilterSQL(), QString());
    // The autumn term's December: key 2023 * 12 + 12, decoded from the kept pair.
    ASSERT_TRUE(SelectComboByKey(f->TrimestrEdit, 911));
    const int december = f->MonthEdit->findText(QStringLiteral("Декабрь 2023"));
    // findText returns -1 for a missing text and 0 would be the entry for all months, so a real
    // month must have an index above 0.
    ASSERT_GT(december, 0);
    // The December key is 2023 * 12 + 12 = 24288, which equals 2024 * 12. Plain division would
    // read it as year 2024 with month 0, so the filter below must still come out as year 2023 and
    // month 12.
    EXPECT_EQ(f->MonthEdit->itemData(december).toLongLong() % 12, 0);
    f->MonthEdit->setCurrentIndex(december);
    EXPECT_EQ(f->MonthFilterSQL(), TxpqdmJournalForm::MonthConditionSQL(2023, 12));
    // The unrestricted user's group list has no restriction.
    EXPECT_TRUE(f->GroupsSQL().contains(QStringLiteral("-- admin filter ")));
    // The discipline with subgroup lessons shows the subgroup list.
    ASSERT_TRUE(SelectComboByKey(f->TrimestrEdit, 912));
    ASSERT_TRUE(SelectComboByKey(f->ClassNameEdit, 941));
    ASSERT_TRUE(SelectComboByKey(f->PredmetEdit, 971));
    EXPECT_TRUE(f->cbSubGroup->isVisibleTo(f));
    EXPECT_EQ(f->cbSubGroup->currentText(), QStringLiteral("Все"));
    EXPECT_EQ(GetSelectedKey(f->cbSubGroup, 0), 941);
    EXPECT_EQ(f->cbSubGroup->itemText(1), QStringLiteral("1 подгр."));
    // The process type controls make room for the subgroup list while their right edge stays put:
    // 412 + 197 = 609 with the list shown, and 180 + 429 = 609 after HideSubGroup. A change to one
    // position needs the matching width.
    EXPECT_EQ(f->lProcessType->x(), 240);
    EXPECT_EQ(f->ProcessTypeEdit->x(), 412);
    EXPECT_EQ(f->ProcessTypeEdit->width(), 197);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Журнал учета учебных занятий"));
    // Printing is unavailable before the first load, although the filters are complete. The load
    // tests expect the button enabled afterwards.
    EXPECT_FALSE(f->PrintButton->isEnabled());
    f->HideSubGroup();
    EXPECT_FALSE(f->cbSubGroup->isVisibleTo(f));
    EXPECT_EQ(f->lProcessType->x(), 8);
    EXPECT_EQ(f->ProcessTypeEdit->x(), 180);
    EXPECT_EQ(f->ProcessTypeEdit->width(), 429);
}

// The rows build on one another: each one supplies what the row before lacked and removes the next
// value. In term mode the check asks for term, discipline and group in that order, and stops at
// the first gap with one warning and the focus on that control. Reordering the rows would change
// which gap is met first.
TEST_F(JournalForm, CheckSelectionWarnsInOrderAndSendsNothing)
{
    TxpqdmJournalForm *f = openJournal();
    struct Case
    {
        std::function<void()> prepare;
        QString warning;
        QWidget *focus;
    };
    const Case cases[] = {
        {[f] { f->TrimestrEdit->setCurrentIndex(-1); },
         QStringLiteral("Укажите учебный период."), f->TrimestrEdit},
        {[f] {
             SelectComboByKey(f->TrimestrEdit, 912);
             f->PredmetEdit->setCurrentIndex(-1);
         },
         QStringLiteral("Укажите дисциплину"), f->PredmetEdit},
        {[f] {
             SelectComboByKey(f->PredmetEdit, 971);
             // With events locked, the group is cleared without its change handling, which could
             // refill the discipline list. The discipline chosen just above must remain, or the
             // check could stop there and not at the group.
             f->ClassNameEdit->SetEventsLocked(true, false);
             f->ClassNameEdit->setCurrentIndex(-1);
             f->ClassNameEdit->SetEventsLocked(false, false);
         },
         QStringLiteral("Укажите группу."), f->ClassNameEdit},
        // Date mode asks for the date first; a date below day 10 is none.
        {[f] {
             f->JournalRadioButton1->setChecked(true);
             // Signals are blocked so that setting the placeholder date does not start the
             // reaction to a changed date. The check itself must find the missing date when it
             // reads the control.
             f->BegDateEdit->blockSignals(true);
             f->BegDateEdit->setDate(QDate(1899, 12, 31));
             f->BegDateEdit->blockSignals(false);
         },
         QStringLiteral("Укажите дату."), f->BegDateEdit},
    };
    f->activateWindow();
    for (const Case &c : cases) {
        c.prepare();
        // The dialog record grows through the whole test, so the count before the check is what
        // proves that exactly one more dialog was shown.
        const qsizetype before = m_dialogs.calls().size();
        EXPECT_FALSE(f->CheckSelection()) << c.warning.toStdString();
        ASSERT_EQ(m_dialogs.calls().size(), before + 1);
        EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowWarning"));
        EXPECT_EQ(m_dialogs.calls().last().texts.value(0), c.warning);
        EXPECT_EQ(f->focusWidget(), c.focus) << c.warning.toStdString();
    }
    // Refused loads send no fill call: the session table never appeared.
    f->RefreshButton->click();
    QVariant exists;
    // Temporary tables belong to one database session, so the question goes through dm(), the
    // form's data module, and not through db(). to_regclass returns null for an absent table
    // instead of raising an error, which makes the result a plain false.
    dm().GetValueFromSQL(exists, QStringLiteral("SELECT to_regclass('pg_temp.journal') IS NOT NULL"));
    EXPECT_FALSE(exists.toBool());
}

// Checks one complete load from bands to buttons. Lesson order comes from the dates and not from
// the ids, which is why 1063 stands between 1058 and 1059.
TEST_F(JournalForm, LoadBuildsBandsColumnsAndRows)
{
    TxpqdmJournalForm *f = loadedJournal();
    // Lessons in date order; the exam of summary group 2 has no band.
    EXPECT_EQ(lessonColumns(f), (QStringList{QStringLiteral("c3c1057"), QStringLiteral("c3c1058"), QStringLiteral("c3c1063"),
                                             QStringLiteral("c3c1059"), QStringLiteral("c3c1061"), QStringLiteral("c3c1062")}));
    EXPECT_EQ(f->Grid->ColumnByName(QStringLiteral("c3c1060")), nullptr);
    // Two bands come before the six lesson bands, so band 2 belongs to the first lesson, 1057.
    EXPECT_EQ(f->Grid->Bands().Count(), 2 + 6);
    EXPECT_EQ(f->Grid->Bands().GetItem(2)->Caption()->Text(), QStringLiteral("Лек"));
    EXPECT_FALSE(f->Grid->Bands().GetItem(2)->Caption()->Glyph().isNull());
    EXPECT_EQ(f->Grid->ColumnByName(QStringLiteral("c3c1057"))->Caption()->Text(), QStringLiteral("04.03"));
    EXPECT_EQ(f->Grid->ColumnByName(QStringLiteral("c3c1061"))->Caption()->Text(), QStringLiteral("11.03"));
    TcxTreeListColumn *control = f->Grid->ColumnByName(QStringLiteral("c3c1059_ctl"));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Caption()->Text(), QStringLiteral("РК"));
    EXPECT_TRUE(control->Visible());
    // A lesson that is not a control lesson has its control column too, but hidden. Code that
    // looks up a name ending in _ctl has to check visibility and not mere existence.
    EXPECT_FALSE(f->Grid->ColumnByName(QStringLiteral("c3c1058_ctl"))->Visible());
    // FFirstLessonColumn is one below the item index of the first lesson column. The calls of
    // AnyCellEditable in the flags test subtract one in the same way, while GetCellInfo takes the
    // item index unchanged.
    EXPECT_EQ(f->FFirstLessonColumn, f->Grid->ColumnByName(QStringLiteral("c3c1057"))->GetItemIndex() - 1);
    // Band hints: the closed lesson, a holiday, a title with its group.
    ASSERT_EQ(f->FBandHints.size(), 6);
    // The hints stand in lesson order: 0 is 1057, 2 is 1063, 4 is 1061 and 5 is 1062. Lesson 1057
    // falls on the period end itself, 04.03.2024, and is already marked closed, so the end date is
    // inclusive. On a holiday its name takes the place of group and title.
    EXPECT_EQ(f->FBandHints[0].second, QStringLiteral("111, Тема 1. Основы. Период закрыт по 04.03.2024."));
    EXPECT_EQ(f->FBandHints[2].second, QStringLiteral("1 подгр., Тема 2. Практика"));
    EXPECT_EQ(f->FBandHints[4].second, QStringLiteral("Международный женский день"));
    EXPECT_EQ(f->FBandHints[5].second, QStringLiteral("День памяти"));
    // Column records.
    TColumnInfo *c1058 = f->GetColumnInfo(f->Grid->ColumnByName(QStringLiteral("c3c1058")));
    ASSERT_NE(c1058, nullptr);
    EXPECT_EQ(c1058->Kind, 666);
    EXPECT_TRUE(c1058->TeacherEdit);
    EXPECT_TRUE(c1058->Confirmed);
    EXPECT_EQ(c1058->ProcessType, 921);
    EXPECT_EQ(c1058->Homework, QStringLiteral("Изучить главу 2"));
    EXPECT_EQ(f->Grid->ColumnByName(QStringLiteral("c3c1058"))->Styles()->Header(), QStringLiteral("cxDZStyle"));
    EXPECT_FALSE(f->GetColumnInfo(f->Grid->ColumnByName(QStringLiteral("c3c1062")))->TeacherEdit);
    EXPECT_TRUE(f->GetColumnInfo(control)->IsControlColumn);
    EXPECT_TRUE(f->GetColumnInfo(control)->IsControlLesson);
    // The learner name column has no record. Callers of GetColumnInfo must be ready for null, as
    // lessonColumns is.
    EXPECT_EQ(f->GetColumnInfo(f->StudentColumn), nullptr);
    // Rows: men first, then by name; then the summary rows.
    QStringList rows;
    // The number sits between two spaces. Summary rows have no number, which leaves two spaces
    // after their key in the expected texts.
    for (TcxTreeListNode *n = f->Grid->GetFirstNode(); n; n = n->GetNextSibling())
        rows << QString::number(TxpqdmJournalForm::NodeInfo(n)->Key) + u' '
                    + n->getValue(f->NumColumn->GetItemIndex()).toString() + u' '
                    + n->getValue(f->StudentColumn->GetItemIndex()).toString();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("951 1 Абрамов И.П."), QStringLiteral("953 2 Васильев О.И."),
                                 QStringLiteral("952 3 Борисова А.С."), QStringLiteral("-9999999  Кол-во отсутствующих"),
                                 QStringLiteral("-999999  Кол-во оценок"), QStringLiteral("-99999  Ср. балл")}));
    EXPECT_FALSE(f->ClassNameColumn->Visible());
    // Summary rows are included: each top-level row must hold as many cell records as the grid has
    // columns, so that a column index can be used on a row of either kind.
    for (TcxTreeListNode *n = f->Grid->GetFirstNode(); n; n = n->GetNextSibling())
        EXPECT_EQ(TxpqdmJournalForm::NodeInfo(n)->CellCount(), f->Grid->GetColumnCount());
    // Values: grades, control grades, the summary figures, term-level kinds.
    EXPECT_EQ(value(f, 951, QStringLiteral("c3c1058")), QStringLiteral("5"));
    EXPECT_EQ(value(f, 952, QStringLiteral("c3c1058")), QStringLiteral("н"));
    EXPECT_EQ(value(f, 951, QStringLiteral("c3c1059_ctl")), QStringLiteral("4"));
    // An absence mark raises the absentee count but is no grade. Lesson 1058 has a 5 and an
    // absence mark for the two learners checked above, and its summary rows read 1 absentee, 1
    // grade and an average of 5.00.
    EXPECT_EQ(value(f, -9999999, QStringLiteral("c3c1058")), QStringLiteral("1"));
    EXPECT_EQ(value(f, -9999999, QStringLiteral("c3c1057")), QString());
    EXPECT_EQ(value(f, -999999, QStringLiteral("c3c1058")), QStringLiteral("1"));
    EXPECT_EQ(value(f, -99999, QStringLiteral("c3c1058")), QStringLiteral("5.00"));
    EXPECT_EQ(value(f, 951, QStringLiteral("Trimestr2Column")), QStringLiteral("5"));
    EXPECT_EQ(value(f, 951, QStringLiteral("Exam2Column")), QStringLiteral("4"));
    EXPECT_EQ(value(f, 951, QStringLiteral("Itog2Column")), QStringLiteral("5"));
    EXPECT_EQ(value(f, 951, QStringLiteral("Trimestr1Column")), QStringLiteral("4"));
    EXPECT_EQ(value(f, 951, QStringLiteral("YearColumn")), QStringLiteral("5"));
    // The learner's average follows the decimal separator from SetUp, while the summary row above
    // shows 5.00 with a point. The two texts cannot be compared with each other directly.
    EXPECT_EQ(value(f, 951, QStringLiteral("AVGColumn")), QStringLiteral("5,00"));
    EXPECT_EQ(f->FindRowByKey(951)->getValue(f->DopuskColumn->GetItemIndex()), QVariant(true));
    EXPECT_EQ(f->FindRowByKey(952)->getValue(f->DopuskColumn->GetItemIndex()), QVariant(false));
    // The load ended cleanly.
    EXPECT_FALSE(f->Grid->IsUpdating());
    EXPECT_TRUE(f->PrintButton->isEnabled());
    EXPECT_TRUE(f->PECButton->isEnabled());
    EXPECT_TRUE(f->findChildren<TxpFindIndicatorForm *>().isEmpty());
    EXPECT_EQ(f->lblTeachers->toPlainText(), QStringLiteral("Громов Павел Андреевич\nДёмина Елена Викторовна"));
    EXPECT_EQ(f->FPeriodEnd, QStringLiteral("04.03.2024"));
    EXPECT_EQ(f->FTermNumber, 1);
    EXPECT_EQ(f->FGroupKeyText, QStringLiteral("941"));
    EXPECT_FALSE(f->FClosedSheet);
    // The refresh makes the number column 37 wide, then fits every column.
    EXPECT_EQ(f->Grid->Columns().GetColumn(0)->Width(), journal_test::fittedWidth(f->Grid, f->Grid->Columns().GetColumn(0)));
}

// Compares the calls made by two loads that differ in the number of term-level grades. The counts
// are compared with each other and not with a fixed figure, so further term lookups are allowed as
// long as they do not grow with the rows.
TEST_F(JournalForm, TermNumbersAreReadOncePerLoadWhateverTheTermRows)
{
    // Every call of the term-number function counted by the server.
    const auto restore = qScopeGuard([this] {
        // The counting wrapper is dropped first because it occupies the name that the original
        // function gets back. The sequence follows, since the wrapper used it. The closing select
        // gives the scalar call a value to return.
        scalar(QStringLiteral("DROP FUNCTION xp_fget_term_num(integer);"
                              "ALTER FUNCTION xp_fget_term_num_counted(integer) RENAME TO xp_fget_term_num;"
                              "DROP SEQUENCE term_num_calls;"
                              "DELETE FROM term_grades WHERE mid = 952; select 1"));
    });
    // The original function is renamed and a wrapper takes over its name, so callers need no
    // change. The wrapper draws one sequence number and then passes the term on, which leaves the
    // results as they were.
    scalar(QStringLiteral(
        "CREATE SEQUENCE term_num_calls;"
        "ALTER FUNCTION xp_fget_term_num(integer) RENAME TO xp_fget_term_num_counted;"
        "CREATE FUNCTION xp_fget_term_num(p_trmid integer) RETURNS integer LANGUAGE plpgsql AS "
        "$$ BEGIN PERFORM nextval('term_num_calls'); RETURN xp_fget_term_num_counted(p_trmid); END $$; select 1"));
    auto callsOfALoad = [this] {
        const int before = scalar(QStringLiteral("SELECT nextval('term_num_calls')")).toInt();
        TxpqdmJournalForm *f = loadedJournal();
        // Both readings draw a number themselves. If the first gives 1 and the load makes 5 calls,
        // these take 2 to 6 and the last reading gives 7, so 7 - 1 - 1 = 5.
        const int calls = scalar(QStringLiteral("SELECT nextval('term_num_calls')")).toInt() - before - 1;
        return std::make_pair(f, calls);
    };
    const auto [first, fewRows] = callsOfALoad();
    EXPECT_EQ(value(first, 952, QStringLiteral("Trimestr2Column")), QString());
    // The first form has to go before the second load, or its lock registrations on the same
    // lessons would make the second one report a conflict.
    delete first;
    // Six more term-level rows of both terms: not one call more.
    scalar(QStringLiteral("INSERT INTO term_grades (mid, cid, trmid, trmtid, grade, mid_teacher) VALUES "
                          "(952, 971, 911, 7, '3', 954), (952, 971, 911, 9, '4', 954), (952, 971, 911, 8, '4', 954),"
                          "(952, 971, 912, 7, '4', 954), (952, 971, 912, 9, '5', 954), (952, 971, 912, 8, '5', 954);"
                          "select 1"));
    const auto [second, moreRows] = callsOfALoad();
    EXPECT_EQ(moreRows, fewRows);
    // The term picks the column number and the grade kind picks the column: the row with term 912,
    // kind 7 and grade 4 must land in Trimestr2Column, and the one with term 911, kind 9 in
    // Exam1Column. A wrong term number would put grades into the other term's columns.
    const struct {
        const char *column, *grade;
    } placed[] = {{"Trimestr1Column", "3"}, {"Exam1Column", "4"}, {"Itog1Column", "4"},
                  {"Trimestr2Column", "4"}, {"Exam2Column", "5"}, {"Itog2Column", "5"}};
    for (const auto &p : placed)
        EXPECT_EQ(value(second, 952, QString::fromLatin1(p.column)), QString::fromLatin1(p.grade)) << p.column;
    // The other learner's grade must stay where the first load test found it, so the added rows
    // touch no other row.
    EXPECT_EQ(value(second, 951, QStringLiteral("Trimestr1Column")), QStringLiteral("4"));
}

TEST_F(JournalForm, TheGradePanelTakesAtMostHalfTheForm)
{
    TxpqdmJournalForm *f = loadedJournal();
    // The limit has to follow each resize: 1800 allows 900, and the narrower 1400 must bring it
    // down to 700. A limit set once on show would pass at one size at most.
    for (const QSize size : {QSize(1800, 900), QSize(1400, 800)}) {
        SCOPED_TRACE(size.width());
        f->resize(size);
        // Pending layout events are handled here before the panel is measured. The assertion that
        // follows makes sure that the form really took the requested width, since a minimum size
        // could have prevented it.
        QApplication::processEvents();
        ASSERT_EQ(f->width(), size.width());
        EXPECT_EQ(f->pnlGrid->maximumWidth(), size.width() / 2);
        EXPECT_LE(f->pnlGrid->width(), size.width() / 2);
    }
}

// Editing is decided at two levels, the cell and the row. The cell flag depends on the lesson, its
// date and its teacher, the row flag on the learner and the term. A caller has to look at both, as
// learner 953 shows.
TEST_F(JournalForm, CellAndRowFlagsFollowPeriodHolidaysTransfersAndRights)
{
    TxpqdmJournalForm *f = loadedJournal();
    // The two holiday flags are separate: 1062 is a holiday without a carried lesson, while 1061
    // has one and stays editable. Learner 953 has left, and his cell in 1058 is marked out yet
    // still editable, because the refusal sits in the row record.
    struct Case
    {
        qint32 key;
        const char *column;
        bool editable;
        bool noCarry;
        bool carry;
        bool out;
        const char *comment;
    };
    // The user teaches all but 1062; the period is closed up to 04.03.
    const Case cases[] = {
        {951, "c3c1057", false, false, false, false, ""},
        {951, "c3c1058", true, false, false, false, "Отличный ответ"},
        {951, "c3c1058_ctl", true, false, false, false, ""},
        {951, "c3c1062", false, true, false, false, "День памяти"},
        {952, "c3c1061", true, false, true, false, "Перенесено"},
        {953, "c3c1058", true, false, false, true, ""},
    };
    for (const Case &c : cases) {
        TqdmJournalCellInfo *cellInfo = cell(f, c.key, QString::fromLatin1(c.column));
        ASSERT_NE(cellInfo, nullptr) << c.column;
        EXPECT_EQ(cellInfo->Editable, c.editable) << c.key << c.column;
        EXPECT_EQ(cellInfo->HolidayNoCarry, c.noCarry) << c.key << c.column;
        EXPECT_EQ(cellInfo->HolidayWithCarry, c.carry) << c.key << c.column;
        EXPECT_EQ(cellInfo->Out, c.out) << c.key << c.column;
        EXPECT_EQ(cellInfo->Comment, QString::fromUtf8(c.comment)) << c.key << c.column;
    }
    EXPECT_EQ(cell(f, 951, QStringLiteral("c3c1058"))->GradeAuthor, 954);
    EXPECT_EQ(cell(f, 951, QStringLiteral("c3c1058"))->Activity, 1);
    EXPECT_EQ(cell(f, 951, QStringLiteral("c3c1058"))->LessonDate, QDate(2024, 3, 5));
    EXPECT_TRUE(TxpqdmJournalForm::NodeInfo(f->FindRowByKey(951))->Editable);
    EXPECT_TRUE(TxpqdmJournalForm::NodeInfo(f->FindRowByKey(952))->Editable);
    // His cell in 1058 carries Editable true, so this row flag is what keeps the learner who left
    // from being graded.
    EXPECT_FALSE(TxpqdmJournalForm::NodeInfo(f->FindRowByKey(953))->Editable);
    EXPECT_EQ(TxpqdmJournalForm::NodeInfo(f->FindRowByKey(953))->TransferCause,
              QStringLiteral("Отчислен по собственному желанию"));
    EXPECT_TRUE(TxpqdmJournalForm::NodeInfo(f->FindRowByKey(953))->HasTransferDate());
    EXPECT_EQ(TxpqdmJournalForm::NodeInfo(f->FindRowByKey(951))->Card, QStringLiteral("A1B2"));
    EXPECT_TRUE(f->AnyCellEditable(f->Grid->ColumnByName(QStringLiteral("c3c1058"))->GetItemIndex() - 1));
    // Lesson 1057 lies within the closed period and yields no editable cell, while 1058 in the
    // line above needs a single one to count as editable. The index is one below the item index.
    EXPECT_FALSE(f->AnyCellEditable(f->Grid->ColumnByName(QStringLiteral("c3c1057"))->GetItemIndex() - 1));

    // Full administrator access opens the other teacher's lesson; a period
    // end on or after the term end closes the rows.
    m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий. Администратор"), QStringLiteral("Полный"));
    // User 1 stands in for a user whose rights come from the administrator level and not from
    // teaching the lessons. The user is switched before the new form is opened.
    xpApp().GetUserInfo()->Mid = 1;
    // The new period end equals the last day of the spring term, 30.06.2024. Equality is enough to
    // close both the cells and the rows, even with full administrator access.
    db().scalar(QStringLiteral("update options set value = convert_to('30.06.2024', 'UTF8') where name = 'educ_periodend'"));
    TxpqdmJournalForm *g = loadedJournal();
    EXPECT_FALSE(cell(g, 951, QStringLiteral("c3c1062"))->Editable);
    EXPECT_FALSE(TxpqdmJournalForm::NodeInfo(g->FindRowByKey(951))->Editable);
    db().scalar(QStringLiteral("update options set value = convert_to('04.03.2024', 'UTF8') where name = 'educ_periodend'"));
    // The same form picks up the earlier period end on a reload, so the value is read per load and
    // not kept from opening. Lesson 1062 then opens although it is a holiday without a carried
    // lesson: that flag alone does not lock a cell for an administrator.
    g->RefreshButton->click();
    EXPECT_TRUE(cell(g, 951, QStringLiteral("c3c1062"))->Editable);
    EXPECT_TRUE(TxpqdmJournalForm::NodeInfo(g->FindRowByKey(951))->Editable);
    EXPECT_FALSE(TxpqdmJournalForm::NodeInfo(g->FindRowByKey(953))->Editable);
}

TEST_F(JournalForm, PeriodEndAndClosedSheet)
{
    // A missing option and an unreadable one have different fallbacks: no row gives 01.01.2000,
    // and 31/12/2023, which uses slashes, gives 01.01.1900. Both lie before the lessons, so even
    // 1057 becomes editable. The order counts, as the second case inserts the row that the first
    // one deleted.
    const struct {
        const char *sql;
        const char *periodEnd;
    } cases[] = {
        {"delete from options where name = 'educ_periodend'", "01.01.2000"},
        {"insert into options (name, value) values ('educ_periodend', convert_to('31/12/2023', 'UTF8'))", "01.01.1900"},
    };
    for (const auto &c : cases) {
        db().scalar(QString::fromUtf8(c.sql));
        TxpqdmJournalForm *f = loadedJournal();
        EXPECT_EQ(f->FPeriodEnd, QString::fromLatin1(c.periodEnd));
        EXPECT_TRUE(cell(f, 951, QStringLiteral("c3c1057"))->Editable) << c.periodEnd;
    }
    db().scalar(QStringLiteral("insert into journalcertification (closed, root_jcid, f_qdm_schedule, cid) values (1, null, 1058, 971)"));
    TxpqdmJournalForm *f = loadedJournal();
    EXPECT_TRUE(f->FClosedSheet);
    // The statement carries the term as its last condition, which explains the result in date mode
    // below: with 0 in place of 912 no sheet matches.
    EXPECT_TRUE(f->ClosedSheetSQL().endsWith(QStringLiteral("AND v.trmid = 912 LIMIT 1")));
    // In date mode the term key text is 0: no sheet is found.
    f->JournalRadioButton1->click();
    // Group and discipline are selected again after the date, since a change of mode or date may
    // refill their lists. On 5 March two lessons remain, 1058 and 1063.
    f->BegDateEdit->setDate(QDate(2024, 3, 5));
    ASSERT_TRUE(SelectComboByKey(f->ClassNameEdit, 941));
    ASSERT_TRUE(SelectComboByKey(f->PredmetEdit, 971));
    f->RefreshButton->click();
    EXPECT_EQ(f->FTermKeyText, QStringLiteral("0"));
    EXPECT_FALSE(f->FClosedSheet);
    EXPECT_EQ(lessonColumns(f), (QStringList{QStringLiteral("c3c1058"), QStringLiteral("c3c1063")}));
}

// Works through the filters one after another on a single form and switches each one off before
// the next, so that a result shows one filter's effect. Most filters need a reload; the process
// type acts on the grid already loaded.
TEST_F(JournalForm, FiltersNarrowTheLoadedLessons)
{
    TxpqdmJournalForm *f = openJournal();
    ASSERT_TRUE(SelectComboByKey(f->ClassNameEdit, 941));
    ASSERT_TRUE(SelectComboByKey(f->PredmetEdit, 971));
    f->fltSecret->setChecked(true);
    f->fltOpen->setChecked(true);
    f->RefreshButton->click();
    EXPECT_EQ(lessonColumns(f), (QStringList{QStringLiteral("c3c1058"), QStringLiteral("c3c1061")}));
    f->fltSecret->setChecked(false);
    f->fltOpen->setChecked(false);
    // Own lessons: the other teacher's lesson goes, the summary rows stay.
    f->cbOnlyTeacherLessons->setChecked(true);
    EXPECT_TRUE(f->FOnlyOwnLessons);
    f->RefreshButton->click();
    EXPECT_FALSE(lessonColumns(f).contains(QStringLiteral("c3c1062")));
    // Of the six lessons just 1062 belongs to another teacher, which leaves five. The summary rows
    // and the absentee count of 1058 must not change with the filter.
    EXPECT_EQ(lessonColumns(f).size(), 5);
    EXPECT_NE(f->FindRowByKey(-9999999), nullptr);
    EXPECT_EQ(value(f, -9999999, QStringLiteral("c3c1058")), QStringLiteral("1"));
    f->cbOnlyTeacherLessons->setChecked(false);
    // The control mode keeps the control lesson only.
    f->IsControlEdit->setChecked(true);
    f->RefreshButton->click();
    EXPECT_EQ(lessonColumns(f), QStringList{QStringLiteral("c3c1059")});
    f->IsControlEdit->setChecked(false);
    // The process type hides columns and bands at once, without a reload.
    f->RefreshButton->click();
    // The band count is taken after a full reload and must be the same after the choice: bands are
    // hidden and not removed, so choosing key 0 can show them again without asking the server.
    const int bands = f->Grid->Bands().Count();
    ASSERT_TRUE(SelectComboByKey(f->ProcessTypeEdit, 923));
    EXPECT_EQ(f->Grid->Bands().Count(), bands);
    // lessonColumns also returns hidden columns, so visibility is tested here one by one. For type
    // 923 the lessons 1063 and 1059 remain.
    QStringList shown;
    for (const QString &name : lessonColumns(f))
        if (f->Grid->ColumnByName(name)->Visible())
            shown << name;
    EXPECT_EQ(shown, (QStringList{QStringLiteral("c3c1063"), QStringLiteral("c3c1059")}));
    EXPECT_FALSE(f->Grid->ColumnByName(QStringLiteral("c3c1057"))->Band()->Visible());
    // Showing lessons of a type must not show unused control columns: 1059 is a control lesson and
    // keeps its column, while the one of 1058 stays hidden along with its lesson.
    EXPECT_TRUE(f->Grid->ColumnByName(QStringLiteral("c3c1059_ctl"))->Visible());
    EXPECT_FALSE(f->Grid->ColumnByName(QStringLiteral("c3c1058_ctl"))->Visible());
    ASSERT_TRUE(SelectComboByKey(f->ProcessTypeEdit, 0));
    EXPECT_TRUE(f->Grid->ColumnByName(QStringLiteral("c3c1057"))->Visible());
    // A chosen subgroup reaches the fill call and the group key text.
    ASSERT_TRUE(SelectComboByKey(f->cbSubGroup, 942));
    f->RefreshButton->click();
    // The subgroup key replaces the group key 941 in the text kept for later statements. All six
    // lesson columns are still there, so the choice does not drop the lessons of the whole group.
    EXPECT_EQ(f->FGroupKeyText, QStringLiteral("942"));
    EXPECT_EQ(lessonColumns(f).size(), 6);
}

// Each load registers its lessons and learns whether another window holds them. The test opens
// three windows on the same lessons and frees them in turn, to show that a registration lasts as
// long as its form.
TEST_F(JournalForm, SecondWindowOnTheSameLessonsIsToldAndLocked)
{
    TxpqdmJournalForm *first = loadedJournal();
    EXPECT_FALSE(first->FLockedByOthers);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(u'|').toStdString();
    // The first range holds the ids of the loaded lessons. The test looks for 1058 among them and
    // does not fix the full list, which may hold more.
    const std::vector<qint32> &locked = first->FLocks->LocalLock().Ranges().at(0).second;
    EXPECT_NE(std::find(locked.begin(), locked.end(), 1058), locked.end());
    TxpqdmJournalForm *second = loadedJournal();
    EXPECT_TRUE(second->FLockedByOthers);
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("ShowInformation:Записи уже редактируются в окне \"")
                                      + first->windowTitle() + u'"'});
    EXPECT_FALSE(second->AdvGlowButton1->isEnabled());
    // Closing and freeing the first withdraws its registrations.
    delete first;
    m_dialogs.calls();
    TxpqdmJournalForm *third = loadedJournal();
    // The first form is gone, so the conflict comes from the second. A window that was told of a
    // conflict is thus still registered itself and blocks later ones.
    EXPECT_TRUE(third->FLockedByOthers);
    delete second;
    third->RefreshButton->click();
    // The flag changes on a reload and not at the moment the other window closes, hence the
    // refresh just before it.
    EXPECT_FALSE(third->FLockedByOthers);
}

// Group 944 gets a name, a year entry and lesson 1080, but no learner. The load must then finish
// without a lock warning and still build the three summary rows.
TEST_F(JournalForm, NoLearnersLockNothingButAddTheServiceRows)
{
    db().scalar(QStringLiteral("insert into groupname (gid, name, cid, ideducationlevel) values (944, '112', -1, 1); "
                               "insert into group_history (gid, school_year, name) values (944, 901, '112'); "
                               "insert into qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, "
                               "pair_type_id) values (1080, 985, 1, 992, 944, 971, '{954}', 931)"));
    TxpqdmJournalForm *f = openJournal();
    ASSERT_TRUE(SelectComboByKey(f->ClassNameEdit, 944));
    ASSERT_TRUE(SelectComboByKey(f->PredmetEdit, 971));
    f->RefreshButton->click();
    EXPECT_TRUE(warnings().isEmpty());
    // Both no range at all and a range without ids count as nothing locked. The test for empty
    // comes first because at(0) throws on an empty list.
    EXPECT_TRUE(f->FLocks->LocalLock().Ranges().empty() || f->FLocks->LocalLock().Ranges().at(0).second.empty());
    QStringList rows;
    for (TcxTreeListNode *n = f->Grid->GetFirstNode(); n; n = n->GetNextSibling())
        rows << QString::number(TxpqdmJournalForm::NodeInfo(n)->Key) + u' '
                    + n->getValue(f->StudentColumn->GetItemIndex()).toString();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("-9999999 Кол-во отсутствующих"), QStringLiteral("-999999 Кол-во оценок"),
                                 QStringLiteral("-99999 Ср. балл")}));
    // The service row carries 1 January 1913, the date that HasTransferDate takes as none.
    EXPECT_EQ(TxpqdmJournalForm::NodeInfo(f->Grid->GetFirstNode())->TransferDate, QDate(1913, 1, 1));
}

TEST_F(JournalForm, AFailingFillReachesTheErrorHandlerAndTheLoadEndsCleanly)
{
    // pg_get_functiondef returns a complete CREATE OR REPLACE statement, so running the kept text
    // puts the working function back. The text is read before the function is replaced and
    // declared before the guard, which uses it by reference when the test ends.
    const QString kept = db().scalar(QStringLiteral("select pg_get_functiondef('qdm_fill_journal_u46'::regproc)"));
    const auto restore = qScopeGuard([&] { db().scalar(kept); });
    // The replacement repeats the argument types exactly. With other types the server would add a
    // second function of the same name, and the load would still reach the working one.
    db().scalar(QStringLiteral(
        "CREATE OR REPLACE FUNCTION qdm_fill_journal_u46(p_term integer, p_date date, p_cid integer, p_gid integer, "
        "p_control integer) RETURNS void LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'журнал недоступен'; END $$"));
    TxpqdmJournalForm *f = openJournal();
    ASSERT_TRUE(SelectComboByKey(f->ClassNameEdit, 941));
    ASSERT_TRUE(SelectComboByKey(f->PredmetEdit, 971));
    // A successful load enables this button, so disabling it by hand makes it a marker: if it is
    // still disabled at the end, the steps behind the failed call were skipped. The monitoring
    // flag works the other way round and must be cleared in spite of the failure.
    f->PECButton->setEnabled(false);
    f->FOpenedFromMonitoring = true;
    f->RefreshButton->click();
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowErrorReport"));
    EXPECT_TRUE(m_dialogs.calls().last().texts.value(0).contains(QStringLiteral("журнал недоступен")));
    // These states are restored on failure too: the grid leaves its update state, the progress
    // window goes and printing is enabled. Without that the form could not be used for another
    // attempt.
    EXPECT_FALSE(f->Grid->IsUpdating());
    EXPECT_TRUE(f->findChildren<TxpFindIndicatorForm *>().isEmpty());
    EXPECT_TRUE(f->PrintButton->isEnabled());
    EXPECT_FALSE(f->FOpenedFromMonitoring);
    // Steps after the guarded part did not run.
    EXPECT_FALSE(f->PECButton->isEnabled());
}

TEST_F(JournalForm, RightPartShowsOneRowPerOccurrenceAndDropsHolidayFacts)
{
    db().scalar(QStringLiteral("update options set value = convert_to('Новый', 'UTF8') where name = 'class_journal_style'"));
    TxpqdmJournalForm *f = openJournal();
    EXPECT_TRUE(f->pnlShModFact->isVisibleTo(f));
    // The lesson is noted before the load, and the right part must put its focus on that row once
    // it is built.
    f->FFocusedSheid = 1059;
    ASSERT_TRUE(SelectComboByKey(f->ClassNameEdit, 941));
    ASSERT_TRUE(SelectComboByKey(f->PredmetEdit, 971));
    f->RefreshButton->click();
    QStringList rows;
    // A row's text is lesson, week, passed mark and holiday name, so an ordinary lesson ends in a
    // colon with nothing after it. One row per lesson and week must come out, in the same date
    // order as the grid columns.
    for (TcxTreeListNode *n = f->cxGridRightPart->GetFirstNode(); n; n = n->GetNextSibling()) {
        TqdmRigtPartJournalNodeInfo *info = TxpqdmJournalForm::RightPartInfo(n);
        rows << QString::number(info->Sheid) + u':' + QString::number(info->WeekId) + u':'
                    + n->getValue(f->PassedColumn->GetItemIndex()).toString() + u':' + info->HolidayName;
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1057:3:false:"), QStringLiteral("1058:3:false:"),
                                 QStringLiteral("1063:3:false:"), QStringLiteral("1059:3:false:"),
                                 QStringLiteral("1061:3:false:Международный женский день"),
                                 QStringLiteral("1062:3:false:День памяти")}));
    // Lesson 1061 falls on a holiday, so no stored fact may remain for it after the load, although
    // its row is still shown with the holiday name.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from qdm_sh_module_fact where sheid = 1061")), QStringLiteral("0"));
    QVariant exists;
    // The helper table must be gone from the form's own session, or it would still be there when
    // the next load needs the same name.
    dm().GetValueFromSQL(exists, QStringLiteral("SELECT to_regclass('pg_temp.tmp_sheid_weeks') IS NOT NULL"));
    EXPECT_FALSE(exists.toBool());
    ASSERT_NE(f->cxGridRightPart->GetFocusedNode(), nullptr);
    EXPECT_EQ(TxpqdmJournalForm::RightPartInfo(f->cxGridRightPart->GetFocusedNode())->Sheid, 1059);
    EXPECT_TRUE(f->GroupNameColumn->Visible());
    EXPECT_EQ(TxpqdmJournalForm::RightPartInfo(f->cxGridRightPart->getItem(2))->ProcessType, 923);
    // Row 0 is lesson 1057 in the closed period and row 1 is 1058 after it, so the right part
    // follows the same period end as the grid.
    EXPECT_FALSE(TxpqdmJournalForm::RightPartInfo(f->cxGridRightPart->getItem(0))->Editable);
    EXPECT_TRUE(TxpqdmJournalForm::RightPartInfo(f->cxGridRightPart->getItem(1))->Editable);
    ASSERT_TRUE(SelectComboByKey(f->ProcessTypeEdit, 923));
    // Choosing a process type filters this list as well: row 0 disappears, while row 2, lesson
    // 1063 of type 923, stays.
    EXPECT_FALSE(f->cxGridRightPart->getItem(0)->Visible());
    EXPECT_TRUE(f->cxGridRightPart->getItem(2)->Visible());
}

// Lesson 1062 is a holiday, and its fact is the sort that the new style removes during a load.
// Here it must survive, which shows that neither reading nor clearing takes place when the panel
// is hidden.
TEST_F(JournalForm, WithoutTheNewStyleNoLessonFactIsRead)
{
    db().scalar(QStringLiteral("insert into qdm_sh_module_fact (sheid, week_id, module_id) values (1062, 3, 0)"));
    TxpqdmJournalForm *f = loadedJournal();
    EXPECT_FALSE(f->pnlShModFact->isVisibleTo(f));
    EXPECT_EQ(f->cxGridRightPart->GetRowsCount(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from qdm_sh_module_fact where sheid = 1062")), QStringLiteral("1"));
}

TEST_F(JournalForm, RightsOfTheAdministratorObject)
{
    // Full administrator access outweighs a section level of reading, and without it the section
    // level decides. The second case is the one that ends read-only.
    const struct {
        const char *section;
        const char *admin;
        bool readOnly;
    } cases[] = {{"Чтение", "Полный", false}, {"Чтение", "Нет", true}, {"Полный", "Нет", false}};
    for (const auto &c : cases) {
        // Both levels are set before the form is opened, and a fresh form is used for each case,
        // so no rights carry over from the case before.
        m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий"), QString::fromUtf8(c.section));
        m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий. Администратор"), QString::fromUtf8(c.admin));
        TxpqdmJournalForm *f = openJournal();
        EXPECT_EQ(f->ReadOnly, c.readOnly) << c.section << c.admin << m_access.Asked.join(u',').toStdString();
        EXPECT_EQ(f->AdvGlowButton1->isEnabled(), !c.readOnly) << c.section << c.admin;
        EXPECT_EQ(f->FAdminAccess, QString::fromUtf8(c.admin));
    }
    EXPECT_EQ(openJournal()->UnitName, QStringLiteral("xpJournalFormUnit"));
}

TEST_F(JournalForm, RestrictedUserSeesHisGroupsAndHisOnlyDiscipline)
{
    xpApp().SecurityAdmin = false;
    xpApp().AdminGroup = false;
    // 954 teaches only tactics in 941; 956 teaches nothing there.
    TxpqdmJournalForm *f = openJournal();
    // The restriction joins two ways to a group: the user's id is among the lesson's teachers, or
    // the lesson's discipline is one of his own. The id is written into the text, so it has to be
    // right when the statement is built.
    EXPECT_TRUE(f->GroupsSQL().contains(
        QStringLiteral("AND (954 = ANY(vs.teacher_mid) OR (vs.cid IN (SELECT cid FROM cte_t))) ")));
    EXPECT_EQ(GetSelectedKey(f->ClassNameEdit, 0), 941);
    EXPECT_EQ(f->PredmetEdit->count(), 1);
    EXPECT_EQ(GetSelectedKey(f->PredmetEdit, 0), 971);
    // User 956 has no lesson in these groups and no discipline of his own yet, so neither half of
    // the condition holds and the list stays empty.
    xpApp().GetUserInfo()->Mid = 956;
    TxpqdmJournalForm *g = openJournal();
    EXPECT_EQ(g->ClassNameEdit->count(), 0);
    // A discipline of his own (teachers.cid) shows its groups.
    db().scalar(QStringLiteral("insert into teachers (mid, cid) values (956, 972)"));
    // The new row makes 972 his own discipline, and group 941 appears through the second half of
    // the condition although he teaches no lesson there. As the single discipline on offer, 972 is
    // chosen at once.
    TxpqdmJournalForm *h = openJournal();
    EXPECT_EQ(GetSelectedKey(h->ClassNameEdit, 0), 941);
    EXPECT_EQ(GetSelectedKey(h->PredmetEdit, 0), 972);
}

// Covers both directions: closing a form writes the values and opening one reads them. Odd stored
// values must lead to a usable form and not to an error.
TEST_F(JournalForm, RegistryValuesRoundTrip)
{
    {
        TxpqdmJournalForm *f = openJournal();
        f->cbFontChange->setCurrentIndex(f->cbFontChange->findText(QStringLiteral("12")));
        f->close();
    }
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(JournalLocalSettingsKey()));
        EXPECT_EQ(reg.ReadString(QStringLiteral("JFaculty")), QStringLiteral("0"));
        EXPECT_EQ(reg.ReadString(QStringLiteral("JCath")), QStringLiteral("0"));
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("JFontSize")), 12);
    }
    EXPECT_EQ(openJournal()->cbFontChange->currentText(), QStringLiteral("12"));
    writeRegistry(QStringLiteral("JFontSize"), 14);
    // A stored size without a matching entry leaves the list with no selection instead of picking
    // a nearby size.
    EXPECT_EQ(openJournal()->cbFontChange->currentIndex(), -1);
    // Faculty and department are resolved independently: with -1 and 982 the faculty falls back to
    // the entry for all, while the department is still found. An empty text and an unknown key
    // such as 777 fall back in the same way.
    const struct {
        const char *faculty;
        const char *cathedra;
        const char *facultyShown;
        const char *cathedraShown;
    } cases[] = {{"981", "982", "Факультет управления", "Кафедра тактики"},
                 {"-1", "982", "Все", "Кафедра тактики"},
                 {"", "", "Все", "Все"},
                 {"777", "778", "Все", "Все"}};
    for (const auto &c : cases) {
        writeRegistry(QStringLiteral("JFaculty"), QString::fromLatin1(c.faculty));
        writeRegistry(QStringLiteral("JCath"), QString::fromLatin1(c.cathedra));
        TxpqdmJournalForm *f = openJournal();
        EXPECT_EQ(f->cxCbxFacult->currentText(), QString::fromUtf8(c.facultyShown)) << c.faculty;
        EXPECT_EQ(f->cxCbxCath->currentText(), QString::fromUtf8(c.cathedraShown)) << c.cathedra;
    }
}

// Switching to date mode must land on the same year, term, group and discipline. No date is
// entered here, and the lessons found are those of 5 March, the date of the fixed clock.
TEST_F(JournalForm, DateModeTakesTheGroupsYearAndTerm)
{
    TxpqdmJournalForm *f = openJournal();
    ASSERT_TRUE(SelectComboByKey(f->ClassNameEdit, 941));
    ASSERT_TRUE(SelectComboByKey(f->PredmetEdit, 971));
    f->JournalRadioButton1->click();
    EXPECT_EQ(GetSelectedKey(f->YearEdit, 0), 901);
    EXPECT_EQ(GetSelectedKey(f->TrimestrEdit, 0), 912);
    EXPECT_EQ(GetSelectedKey(f->ClassNameEdit, 0), 941);
    EXPECT_EQ(GetSelectedKey(f->PredmetEdit, 0), 971);
    // F5 reloads like the button.
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(f, &f5);
    // Qt's default key handling ignores an unused key, so an accepted event shows that the form
    // took F5 for itself.
    EXPECT_TRUE(f5.isAccepted());
    EXPECT_EQ(lessonColumns(f), (QStringList{QStringLiteral("c3c1058"), QStringLiteral("c3c1063")}));
    // The refresh makes the number column 37 wide, then fits every column.
    EXPECT_EQ(f->Grid->Columns().GetColumn(0)->Width(), journal_test::fittedWidth(f->Grid, f->Grid->Columns().GetColumn(0)));
    EXPECT_EQ(f->PageControl1->currentWidget(), f->GradesPage);
}

// Runs the path from a stored inspection through the registry to the modal form. The request
// carries date, group and discipline, and the form must load on its own without a click on the
// refresh button.
TEST_F(JournalForm, TheLessonControlOpenerShowsTheJournalModallyLoaded)
{
    db().scalar(QStringLiteral("insert into journal_monitoring (jmid, checkdate, gid, checkcid) values (9901, '2024-03-05', 941, 971)"));
    xp::TModuleRegistry registry;
    registerJournalModule(registry);
    // As the lesson-control list does it: read the inspection, open through the registry.
    const std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(
        QStringLiteral(" SELECT    checkdate, gid, checkcid  FROM      journal_monitoring  WHERE     jmid = 9901"));
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpqdmJournalForm");
    request.DateMode = true;
    // The request holds the date as a day number, so the stored value is converted here. The date
    // control must show the same 5 March again further down.
    request.CheckDate = xp::dateToDays(q->FieldByName(u"checkdate")->AsDateTime().date());
    request.GroupId = q->FieldByName(u"gid")->AsInteger();
    request.CourseId = q->FieldByName(u"checkcid")->AsInteger();
    request.OpenedFromMonitoring = true;
    // The form frees itself after closing. The QPointer allows the test to see this at the end,
    // where a plain pointer would dangle.
    QPointer<QWidget> form = registry.CreateForm(request);
    ASSERT_TRUE(form);
    auto *journal = qobject_cast<TxpqdmJournalForm *>(form.data());
    ASSERT_NE(journal, nullptr);
    QStringList seen;
    bool flag = true;
    // Once the journal runs its own modal loop with the load done, look and close.
    QTimer poll;
    poll.setInterval(20);
    // ShowModal blocks until the form closes, so the checks run from a timer inside its loop. They
    // wait until the journal is the active modal window and its progress window is gone, as
    // columns read earlier might be incomplete. Results are copied to local variables because the
    // form does not outlive the closing.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != journal || !journal->findChildren<TxpFindIndicatorForm *>().isEmpty())
            return;
        // The timer stops before the form is read and closed, so no second tick can run these
        // steps on a form that is already closing.
        poll.stop();
        seen = lessonColumns(journal);
        flag = journal->FOpenedFromMonitoring;
        EXPECT_TRUE(journal->JournalRadioButton1->isChecked());
        EXPECT_EQ(journal->BegDateEdit->Date(), QDate(2024, 3, 5));
        journal->CancelButton->click();
    });
    poll.start();
    journal->ShowModal();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("c3c1058"), QStringLiteral("c3c1063")}));
    // The load clears the monitoring flag, so it was already false when the poll looked, although
    // the request had set it.
    EXPECT_FALSE(flag);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(u'|').toStdString();
    // Closing freed it; the opener does not free it again.
    QApplication::processEvents();
    // Processing events does not by itself carry out a deletion put off with deleteLater, so these
    // deletions are asked for directly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
}

TEST_F(JournalForm, AClickOnALearnerNameShowsHisCard)
{
    TxpqdmJournalForm *f = loadedJournal();
    xp::testing::ModalDriver driver;
    QString shown;
    // The step is registered before the click, because the click opens the card in a modal loop
    // and comes back after it has closed. The step must close the card, or the test would hang.
    driver.then([&](QWidget *modal) {
        if (auto *card = qobject_cast<TxpSmalInfoForm *>(modal)) {
            shown = card->LastNameLabel->text() + u'|' + QString::number(card->Mid);
            card->close();
        }
    });
    ASSERT_TRUE(f->FindRowByKey(953));
    EXPECT_TRUE(xp::testing::clickCell(f->Grid, f->StudentColumn, f->FindRowByKey(953)));
    EXPECT_EQ(shown, QStringLiteral("Васильев|953"));
    // No step may be left over. Otherwise the card never came up and the text check alone would
    // not say why.
    EXPECT_EQ(driver.pending(), 0);
    // Not for a service row: no card, not even the learner's focused before.
    TcxTreeListNode *service = f->FindRowByKey(-99999);
    ASSERT_TRUE(service);
    shown.clear();
    // The row may refuse the focus; the click is made all the same.
    xp::testing::clickCell(f->Grid, f->StudentColumn, service);
    EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
    // The count covers the whole test: one window for the learner and none added by the service
    // row.
    EXPECT_EQ(driver.seen().size(), 1);
}

} // namespace
