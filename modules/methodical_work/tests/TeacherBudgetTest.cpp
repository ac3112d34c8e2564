// The budget of working time of a cathedra's teachers on the demo
// institution: the generated and loaded rows, the value check, the save,
// the rights, the colours, Tab, and both prints.
#include "TeacherBudgetFixture.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "TeacherBudgetEditFormUnit.h"
#include "TeacherBudgetLookFormUnit.h"
#include "TableEvents.h"
#include "TestModuleShell.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMemParamManagerUnit.h"
#include "report_frames/xpSignFormOpener.h"
#include "report_frames/xpSignFormUnit.h"

#include <QApplication>
#include <QTest>

namespace {

// The tests drive the budget edit form and the cathedra's list through their widgets and event
// handlers, then check the tree cells, the stored tables and the captured print requests. A form
// comes from open or generated, and each call destroys the form before it, so an older pointer
// must not be used again. The tree's last node is the total row, and loops over the teachers stop
// one short of it. Data is prepared and verified by direct SQL through scalar, where "returning 1"
// gives a changing statement a result to read.
const QString UserSection = QStringLiteral("Распределение бюджета времени преподавательского состава");
const QString AdminSection = QStringLiteral("Распределение бюджета времени преподавательского состава. Администратор");

class TeacherBudget : public TeacherBudgetTestBase
{
protected:
    void SetUp() override
    {
        TeacherBudgetTestBase::SetUp();
        // The user info belongs to the whole application and the rights test writes another Mid
        // into it, so the value is kept here for TearDown to put back.
        m_mid = xpApp().GetUserInfo()->Mid;
    }
    void TearDown() override
    {
        // The list is destroyed while the access service and the registered forms are still in
        // place; the base TearDown removes both.
        m_list.reset();
        xpApp().GetUserInfo()->Mid = m_mid;
        TeacherBudgetTestBase::TearDown();
    }
    // A new budget of the cathedra and year, its rows generated.
    TTeacherBudgetEditForm *generated(qint32 Cathedra, qint32 Year)
    {
        // Id 0 opens the form on a new record. Only a null form ends the helper early: a failed
        // selection is reported, but the click still follows.
        TTeacherBudgetEditForm *f = open(0);
        if (!f)
            return nullptr;
        EXPECT_TRUE(SelectComboByKey(f->edtCathedra, Cathedra));
        EXPECT_TRUE(SelectComboByKey(f->edtYear, Year));
        // "Сформировать" clicked as the user clicks it.
        EXPECT_TRUE(f->CreateBudget->isVisible() && f->CreateBudget->isEnabled());
        QTest::mouseClick(f->CreateBudget, Qt::LeftButton);
        return f;
    }
    // A print's parameters as name -> value.
    static QVariantMap paramsOf(const xp::TReportRequest &R)
    {
        QVariantMap m;
        // Params may be null, and then the loop does not start and the map stays empty. A name
        // that occurs twice keeps its last value.
        for (int i = 0; R.Params && i < R.Params->Count(); ++i)
            m.insert(R.Params->Name(i), R.Params->Value(i));
        return m;
    }
    static QString cell(const TcxTreeListNode *N, const TcxTreeListColumn *C) { return N->getValue(C->ItemIndex()).toString(); }
    // Every row but the total as "fio|rank|rate|total|study|key<0".
    static QStringList rows(const TTeacherBudgetEditForm *F)
    {
        QStringList out;
        // With three nodes the loop takes 0 and 1 and leaves the total; with no nodes it does not
        // run.
        for (int i = 0; i + 1 < F->Budget->Root()->GetCount(); ++i) {
            const TcxTreeListNode *n = F->Budget->Root()->getItem(i);
            // Empty cells keep their separators: a teacher without a rank at full rate gives
            // "fio||1,00|1440|800|new".
            out << QStringList{cell(n, F->FIOCol), cell(n, F->RankCol), cell(n, F->rateCol), cell(n, F->TotalCol),
                               cell(n, F->StudyCol), n->getValue(F->BudgetIDCol->ItemIndex()).toInt() < 0 ? QStringLiteral("new")
                                                                                                       : QStringLiteral("stored")}
                       .join(u'|');
        }
        return out;
    }
    QString mid(const char *Login) { return scalar(QStringLiteral("select mid from people where login='%1'").arg(QLatin1String(Login))); }
    // The cathedra's budgets list as the menu opens it.
    TxpTeacherBudgetLookForm *openList()
    {
        xp::TFormRequest r;
        r.Name = QStringLiteral("TxpTeacherBudgetLookForm");
        r.TableName = QStringLiteral("budget_cathedra");
        r.KeyField = QStringLiteral("id");
        r.Caption = QStringLiteral("Годовой бюджет служебного (рабочего) времени");
        r.SQL = QStringLiteral("select b.id, b.school_year from budget_cathedra b where b.cathedra=1 order by b.id");
        r.AccessGroup = QStringLiteral("Режимы");
        r.AccessSection = UserSection;
        r.HideCopy = true;
        const xp::TFormEntry *entry = m_registry.FindForm(r.Name);
        EXPECT_TRUE(entry);
        if (!entry)
            return nullptr;
        // m_list owns the widget, so the returned pointer is good until the next openList or
        // TearDown. If the entry builds another class the cast gives null, which the callers
        // assert on.
        m_list.reset(entry->Create(r));
        return qobject_cast<TxpTeacherBudgetLookForm *>(m_list.get());
    }

    std::unique_ptr<QWidget> m_list;
    qint32 m_mid = 0;
};

TEST_F(TeacherBudget, GeneratingANewBudgetTakesTheNormsOfTheYearByRate)
{
    TTeacherBudgetEditForm *f = generated(2, 3);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->BudgetChanged);
    // Civilians of the humanities cathedra: the full norms, and a half rate halves them.
    const QString fio = scalar(QStringLiteral("select string_agg(xp_format_fio(lastname,firstname,patronymic,1), '/' order by login) "
                                              "from people where login in ('admin','ivanova')"));
    // Two teachers are expected. The rows are then looked up by content, so their order in the
    // tree does not matter.
    ASSERT_EQ(rows(f).size(), 2) << qPrintable(rows(f).join(u','));
    EXPECT_TRUE(rows(f).contains(fio.section(u'/', 0, 0) + QStringLiteral("||1,00|1440|800|new")));
    EXPECT_TRUE(rows(f).contains(fio.section(u'/', 1, 1) + QStringLiteral("||0,50|720|400|new"))) << qPrintable(rows(f).join(u','));
    TcxTreeListNode *total = f->TotalRow();
    ASSERT_TRUE(total);
    EXPECT_EQ(cell(total, f->FIOCol), QStringLiteral("ИТОГО"));
    EXPECT_EQ(cell(total, f->BudgetIDCol), QStringLiteral("0"));
    // 1440 + 720 = 2160 hours in total. The summary is 800 + 400 = 1200, which the study hours
    // alone make up, since the other figures are still to be typed.
    EXPECT_EQ(cell(total, f->TotalCol), QStringLiteral("2160"));
    EXPECT_EQ(cell(total, f->SummaryCol), QStringLiteral("1200"));

    // A null rate is a full one; a year without its load order gives empty norms.
    scalar(QStringLiteral("update cathedra_personnel set rate=null where cid=2 and mid=%1 returning 1").arg(mid("ivanova")));
    // Generating again opens a new form, so the changed rate is read from the table. The rate cell
    // is then blank, but the norms are those of a full rate.
    f = generated(2, 3);
    ASSERT_TRUE(f);
    EXPECT_TRUE(rows(f).contains(fio.section(u'/', 1, 1) + QStringLiteral("|||1440|800|new")));
    f = generated(2, 1);
    ASSERT_TRUE(f);
    ASSERT_EQ(rows(f).size(), 2);
    // Total and study are both blank here, so a row ends with its rate, two empty fields and the
    // mark: "1,00|||new".
    for (const QString &r : rows(f))
        EXPECT_TRUE(r.endsWith(QStringLiteral("|||new"))) << qPrintable(r);
}

TEST_F(TeacherBudget, GeneratingAStoredBudgetAddsOnlyTheMissingPosts)
{
    // A snapshot of every figure in the budget, taken before the delete, so that the regenerated
    // row can be compared with the one it replaces.
    const QString before = scalar(QStringLiteral("select string_agg(concat_ws(':', mid, pid, total, study, methodical), ',' order by mid, pid) "
                                                 "from teacher_budget where budget=2"));
    scalar(QStringLiteral("delete from teacher_budget where budget=2 and mid=%1 returning 1").arg(mid("ershova")));
    TTeacherBudgetEditForm *f = open(2);
    ASSERT_TRUE(f);
    const int loaded = int(rows(f).size());
    // Loading stored rows does not count as a change.
    EXPECT_FALSE(f->BudgetChanged);
    QTest::mouseClick(f->CreateBudget, Qt::LeftButton);
    EXPECT_EQ(rows(f).size(), loaded + 1);
    // Nothing has been saved by the button, yet the added row already has a positive key: for a
    // stored budget the generation writes the missing post straight to the table.
    for (const QString &r : rows(f))
        EXPECT_TRUE(r.endsWith(QStringLiteral("|stored"))) << qPrintable(r);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', mid, pid, total, study, methodical), ',' order by mid, pid) "
                                    "from teacher_budget where budget=2")),
              before);
}

TEST_F(TeacherBudget, TheValueCheckKeepsEachFigureWithinItsCap)
{
    TTeacherBudgetEditForm *f = open(2);
    ASSERT_TRUE(f);
    TcxTreeListNode *row = f->Budget->Root()->getItem(0);
    // The total of 1500 and the study hours of 850 are the caps that the cases below run into.
    row->setValue(f->TotalCol->ItemIndex(), 1500);
    row->setValue(f->StudyCol->ItemIndex(), 850);
    f->Budget->SetFocusedNode(row);
    struct Case
    {
        TcxTreeListColumn *Column;
        QVariant Typed;
        QVariant Kept;
    };
    // Lecture hours of 900 are cut to the 850 study hours, methodical hours of 1600 to the total
    // of 1500, and -5 is raised to 0. Neither "12.5" nor a word is a whole number, so both leave a
    // null value. A typed "0" and an empty text stay as they are, and 700 is within its cap.
    const Case cases[] = {
        {f->LectureCol, QStringLiteral("900"), 850},   {f->methodCol, QStringLiteral("1600"), 1500},
        {f->scienceCol, QStringLiteral("-5"), 0},      {f->TutorCol, QStringLiteral("12.5"), QVariant()},
        {f->OtherCol, QStringLiteral("текст"), QVariant()}, {f->StudyCol, QStringLiteral("0"), QStringLiteral("0")},
        {f->OtherCol, QString(), QString()},            {f->StudyCol, QStringLiteral("700"), 700},
    };
    for (const Case &c : cases) {
        QVariant value = c.Typed;
        QString error;
        bool failed = false;
        ASSERT_TRUE(c.Column->Properties()->OnValidate()) << qPrintable(c.Column->Name());
        // The handler works on value, error and failed by reference. It corrects a bad figure in
        // value and leaves failed false, so the user is not held in the cell.
        c.Column->Properties()->OnValidate()(c.Column, nullptr, value, error, failed);
        EXPECT_FALSE(failed);
        EXPECT_EQ(value, c.Kept) << qPrintable(c.Column->Name()) << " " << qPrintable(c.Typed.toString());
    }
    // The total has no validator of its own; its range is applied by OnEditValueChanged, called
    // below.
    EXPECT_FALSE(f->TotalCol->Properties()->OnValidate());
    // Every edited figure within 0..20000, the sums after it.
    row->setValue(f->TotalCol->ItemIndex(), QStringLiteral("25000"));
    f->Budget->OnEditValueChanged()(f->Budget, f->TotalCol);
    EXPECT_EQ(cell(row, f->TotalCol), QStringLiteral("20000"));
    EXPECT_TRUE(f->BudgetChanged);
    for (TcxTreeListColumn *c : {f->methodCol, f->scienceCol, f->TutorCol, f->OtherCol})
        row->setValue(c->ItemIndex(), 100);
    f->Budget->OnEdited()(f->Budget, f->OtherCol);
    // Study 850 plus 100 each for methodical, science and tutor makes 1150, and the 100 other
    // hours bring the summary to 1250.
    EXPECT_EQ(cell(row, f->subTotal1Col), QStringLiteral("1150"));
    EXPECT_EQ(cell(row, f->SummaryCol), QStringLiteral("1250"));
    // The expected total is added up from the rows themselves, so the check does not depend on the
    // demo figures of the rows left alone.
    int summary = 0;
    for (int i = 0; i + 1 < f->Budget->Root()->GetCount(); ++i)
        summary += f->Budget->Root()->getItem(i)->getValue(f->SummaryCol->ItemIndex()).toInt();
    EXPECT_EQ(cell(f->TotalRow(), f->SummaryCol), QString::number(summary));
}

TEST_F(TeacherBudget, TheColoursShowBalancedRowsTheMissingNormAndTheTotal)
{
    TTeacherBudgetEditForm *f = open(2);
    ASSERT_TRUE(f);
    // Three teacher rows to work on and the total after them.
    ASSERT_GE(f->Budget->Root()->GetCount(), 4);
    TcxTreeListNode *balanced = f->Budget->Root()->getItem(0);
    TcxTreeListNode *unbalanced = f->Budget->Root()->getItem(1);
    TcxTreeListNode *empty = f->Budget->Root()->getItem(2);
    // 850 + 300 + 200 + 100 + 50 = 1500, equal to the total, so the row balances. hours[i] belongs
    // to cols[i]: the two arrays must keep the same order and length, and the loop's bound of 6
    // goes with them.
    const int hours[] = {1500, 850, 300, 200, 100, 50};
    TcxTreeListColumn *const cols[] = {f->TotalCol, f->StudyCol, f->methodCol, f->scienceCol, f->TutorCol, f->OtherCol};
    for (TcxTreeListNode *n : {balanced, unbalanced})
        for (int i = 0; i < 6; ++i)
            n->setValue(cols[i]->ItemIndex(), hours[i]);
    // Ten hours fewer give 1490 against a total of 1500.
    unbalanced->setValue(f->OtherCol->ItemIndex(), 40);
    empty->setValue(f->TotalCol->ItemIndex(), 0);
    for (TcxTreeListNode *n : {balanced, unbalanced, empty}) {
        // BudgetEdited is given only the column and takes the row from the focus; without this
        // line the sums of the other rows would stay old.
        f->Budget->SetFocusedNode(n);
        f->BudgetEdited(f->OtherCol);
    }
    EXPECT_EQ(cell(balanced, f->SummaryCol), QStringLiteral("1500"));
    for (TcxTreeListColumn *c : {f->TotalCol, f->StudyCol, f->LectureCol, f->methodCol, f->scienceCol, f->TutorCol,
                                 f->subTotal1Col, f->OtherCol, f->SummaryCol}) {
        EXPECT_EQ(balanced->GetContentStyle(c), f->styleOk) << qPrintable(c->Name());
        EXPECT_EQ(f->TotalRow()->GetContentStyle(c), f->styleSummary) << qPrintable(c->Name());
    }
    // The name column keeps its own look even in a balanced row.
    EXPECT_NE(balanced->GetContentStyle(f->FIOCol), f->styleOk);
    // A mismatch is marked on the summary; the total cell merely goes without the balanced style.
    EXPECT_EQ(unbalanced->GetContentStyle(f->SummaryCol), f->styleError);
    EXPECT_NE(unbalanced->GetContentStyle(f->TotalCol), f->styleOk);
    // A zero norm is marked on the total cell itself, and the summary is then not marked as wrong.
    EXPECT_EQ(empty->GetContentStyle(f->TotalCol), f->styleError);
    EXPECT_NE(empty->GetContentStyle(f->SummaryCol), f->styleError);
}

TEST_F(TeacherBudget, TabMovesBetweenTheEditableColumnsOfTheRow)
{
    TTeacherBudgetEditForm *f = open(2);
    ASSERT_TRUE(f);
    f->Budget->SetFocusedNode(f->Budget->Root()->getItem(0));
    struct Step
    {
        TcxTreeListColumn *From;
        Qt::KeyboardModifiers Shift;
        TcxTreeListColumn *To;
    };
    // Forward goes from total to study and from tutor to other, back from other to tutor. At
    // either end the focus stays put: Tab on the other hours and Shift+Tab on the total neither
    // wrap round nor leave the row.
    const Step steps[] = {{f->TotalCol, Qt::NoModifier, f->StudyCol},   {f->TutorCol, Qt::NoModifier, f->OtherCol},
                          {f->OtherCol, Qt::NoModifier, f->OtherCol},   {f->OtherCol, Qt::ShiftModifier, f->TutorCol},
                          {f->TotalCol, Qt::ShiftModifier, f->TotalCol}};
    for (const Step &s : steps) {
        f->Budget->SetFocusedColumn(s.From);
        QTest::keyClick(f->Budget, Qt::Key_Tab, s.Shift);
        EXPECT_EQ(f->Budget->GetFocusedColumn(), s.To) << qPrintable(s.From->Name()) << " " << int(s.Shift);
    }
    // On the total row Tab keeps its column, although the same key moved from TotalCol to StudyCol
    // in a teacher's row.
    f->Budget->SetFocusedNode(f->TotalRow());
    f->Budget->SetFocusedColumn(f->TotalCol);
    QTest::keyClick(f->Budget, Qt::Key_Tab);
    EXPECT_EQ(f->Budget->GetFocusedColumn(), f->TotalCol);
}

TEST_F(TeacherBudget, SavingChecksInOrderAndWritesOneRowPerTeacherAndPost)
{
    struct Case
    {
        qint32 Cathedra, Year;
        QString Warning;
    };
    // A 0 leaves that combo unselected. Each case gets past the check of the one before it: no
    // cathedra, then a cathedra without a year, then a pair already taken, since budget 2 belongs
    // to cathedra 1 and year 3.
    for (const Case &c : {Case{0, 3, QStringLiteral("Выберите кафедру")}, Case{4, 0, QStringLiteral("Выберите учебный год")},
                          Case{1, 3, QStringLiteral("Бюджет по кафедре уже создан")}}) {
        TTeacherBudgetEditForm *f = open(0);
        ASSERT_TRUE(f);
        if (c.Cathedra)
            SelectComboByKey(f->edtCathedra, c.Cathedra);
        if (c.Year)
            SelectComboByKey(f->edtYear, c.Year);
        xp::testing::ModalDriver d;
        // The warning is modal and ValidateData does not return until it closes, so the closing
        // step is queued before the call.
        d.closeWindow();
        EXPECT_FALSE(f->ValidateData());
        // Nothing pending means the warning did appear, and one window seen means the check
        // stopped there without a second message.
        EXPECT_EQ(d.pending(), 0);
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_EQ(d.seen().first().text, c.Warning);
    }

    // A teacher of the cycle holds a second post there: two rows, each written once with its own figures.
    const QString fedorov = mid("fedorov");
    // Post 11 at rate 50 comes on top of the post 10 at rate 100 that the demo data already holds.
    scalar(QStringLiteral("insert into cathedra_personnel (cid, positionid, mid, rate) values (4, 11, %1, 50) returning 1").arg(fedorov));
    TTeacherBudgetEditForm *f = generated(4, 3);
    ASSERT_TRUE(f);
    int posts = 0;
    for (int i = 0; i + 1 < f->Budget->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = f->Budget->Root()->getItem(i);
        // A generated row's key is the teacher's id with a minus, so both posts share one key. The
        // figures 100 and 200, given in tree order, are what tells them apart.
        if (n->getValue(f->BudgetIDCol->ItemIndex()).toString() == QStringLiteral("-") + fedorov)
            n->setValue(f->methodCol->ItemIndex(), ++posts * 100);
    }
    ASSERT_EQ(posts, 2);
    f->SaveButton->click();
    QApplication::processEvents();
    EXPECT_TRUE(f->Accepted);
    const QString id = scalar(QStringLiteral("select id from budget_cathedra where cathedra=4 and school_year=3"));
    ASSERT_FALSE(id.isEmpty());
    // Post 10 must keep 100 and post 11 must get 200. A save that matched rows by teacher alone
    // would mix the two up. The expected text also relies on post 10 standing before post 11 in
    // the tree.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', pid, rate, methodical), ',' order by pid) from teacher_budget "
                                    "where budget=%1 and mid=%2")
                         .arg(id, fedorov)),
              QStringLiteral("10:100:100,11:50:200"));
    // As many rows as the cathedra has posts, so none is lost or doubled. The join leaves out
    // posts whose mid has no record in people.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from teacher_budget where budget=%1").arg(id)),
              scalar(QStringLiteral("select count(*) from cathedra_personnel cp join people p on p.mid=cp.mid where cp.cid=4")));
}

TEST_F(TeacherBudget, TheStatusDecidesTheControlsAndTheApprovalIsKeptOnlyWhenApproved)
{
    TTeacherBudgetEditForm *f = open(1);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("утвержден"));
    EXPECT_FALSE(f->edtCathedra->isEnabled());
    EXPECT_FALSE(f->edtYear->isEnabled());
    struct Case
    {
        int Status;
        bool Approval, Building;
    };
    // Index 1 is approved, 0 lets the rows be generated and 2 is archived. The archived case has
    // to stay last, because the save after the loop stores whatever status the loop left.
    for (const Case &c : {Case{1, true, false}, Case{0, false, true}, Case{2, false, false}}) {
        f->cbStatus->setCurrentIndex(c.Status);
        // The handler is called by hand, so the controls are worked out even when the index set is
        // the one already shown and the combo has no change to announce.
        f->cbStatusChange();
        EXPECT_EQ(f->edtConfirmDate->isEnabled(), c.Approval) << c.Status;
        EXPECT_EQ(f->edtConfirm->isEnabled(), c.Approval) << c.Status;
        EXPECT_EQ(f->CreateBudget->isEnabled(), c.Building) << c.Status;
    }
    // Archived: the approval goes.
    f->SaveButton->click();
    QApplication::processEvents();
    // concat_ws skips nulls, so a bare "2" means that both confirm_date and confirm_mid are null;
    // a kept approval would add further parts after a colon.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws(':', status, confirm_date, confirm_mid) from budget_cathedra where id=1")),
              QStringLiteral("2"));
}

TEST_F(TeacherBudget, TheRightsGiveFullReadOnlyOrNoForm)
{
    // The demo administrator is a member of the humanities cathedra (budget 3), not of tactics (budget 2).
    struct Case
    {
        QString Admin, User;
        qint32 Id;
        const char *Expected; // "full", "read", "closed"
    };
    // The administrator section is weighed first: full rights open a foreign cathedra's budget,
    // and reading rights keep it read-only even where the user section is full. With no
    // administrator rights the user section decides, but only for the user's own cathedras, so
    // budget 2 stays closed at both levels.
    const Case cases[] = {
        {QStringLiteral("Полный"), QStringLiteral("Нет"), 2, "full"},
        {QStringLiteral("Нет"), QStringLiteral("Полный"), 3, "full"},
        {QStringLiteral("Нет"), QStringLiteral("Полный"), 0, "full"},
        {QStringLiteral("Чтение"), QStringLiteral("Полный"), 2, "read"},
        {QStringLiteral("Нет"), QStringLiteral("Чтение"), 3, "read"},
        {QStringLiteral("Нет"), QStringLiteral("Полный"), 2, "closed"},
        {QStringLiteral("Нет"), QStringLiteral("Чтение"), 2, "closed"},
    };
    // Makes the demo administrator the current user, whose cathedras the user section cases depend
    // on.
    xpApp().GetUserInfo()->Mid = mid("admin").toInt();
    for (const Case &c : cases) {
        m_access.Levels = {{AdminSection, c.Admin}, {UserSection, c.User}};
        TTeacherBudgetEditForm *f = open(c.Id);
        ASSERT_TRUE(f);
        QApplication::processEvents();
        const QString what = QStringLiteral("%1/%2/%3").arg(c.Admin, c.User).arg(c.Id);
        // The helper expects ShowIfUnlocked to return true in these cases too, so a refusal is
        // seen only from the form staying invisible.
        if (QLatin1String(c.Expected) == QLatin1String("closed")) {
            EXPECT_FALSE(f->isVisible()) << qPrintable(what);
            continue;
        }
        EXPECT_TRUE(f->isVisible()) << qPrintable(what);
        EXPECT_EQ(f->ReadOnly, QLatin1String(c.Expected) == QLatin1String("read")) << qPrintable(what);
        // Generating needs both the right to write and status 0; full rights alone do not enable
        // the button on a budget in another status.
        EXPECT_EQ(f->CreateBudget->isEnabled(), !f->ReadOnly && f->cbStatus->currentIndex() == 0) << qPrintable(what);
        if (c.Id == 0 && c.Admin != QStringLiteral("Полный")) {
            // A new budget only of the user's own cathedras.
            ASSERT_EQ(f->edtCathedra->count(), 1);
            // The user's one cathedra is offered but not chosen in advance, so it still has to be
            // selected.
            EXPECT_EQ(f->edtCathedra->currentIndex(), -1);
            EXPECT_EQ(f->edtCathedra->itemData(0).toInt(), 2);
        }
    }
}

TEST_F(TeacherBudget, TheRecordPrintFillsItsTableAndRunsTheReport)
{
    QList<QVariantMap> printed;
    QStringList names;
    // The shell passes each print request to this callback in place of a real print. The
    // parameters are copied out at once, because the request only points to them.
    xp::testing::TestModuleShell shell(&m_registry, [&](const xp::TReportRequest &r) {
        names << r.Name;
        printed << paramsOf(r);
    });
    TTeacherBudgetEditForm *f = open(2);
    ASSERT_TRUE(f);
    QTest::mouseClick(f->PrintButton, Qt::LeftButton);
    ASSERT_EQ(names, QStringList{QStringLiteral("Распределение бюджета рабочего (служебного) времени преподавательского состава")});
    EXPECT_EQ(printed[0].value(QStringLiteral("BuildInfo")).toString(), QStringLiteral("1"));
    for (const char *name : {"UserName", "GOU_Name", "Dep_Name"})
        EXPECT_TRUE(printed[0].contains(QString::fromLatin1(name))) << name;
    // The table of the print's own connection.
    QVariant table;
    dataModule().GetValueFromSQL(table, QStringLiteral("select concat_ws('|', idBudget, cathedra, year) from tmp_budget_cathedra"));
    EXPECT_EQ(table.toString(),
              QStringLiteral("2|кафедры тактики и общевойсковой подготовки|") + f->edtYear->currentText());
}

TEST_F(TeacherBudget, TheListsPrintButtonTakesTheVocabulary)
{
    // An empty error text means the insert went through.
    ASSERT_EQ(db().errorOf(QStringLiteral("insert into xp_vocabulary (term, interpretation) values ('Печать', 'Распечатать')")), QString());
    // The new term has to be loaded before the list is built, as the button's caption is taken
    // from it by the time the list is shown.
    dm().RefreshLocalInfo();
    TxpTeacherBudgetLookForm *list = openList();
    ASSERT_TRUE(list);
    list->show();
    EXPECT_EQ(list->btnPrint->text(), QStringLiteral("Распечатать"));
}

TEST_F(TeacherBudget, TheConsolidatedPrintNeedsTheSigningDialog)
{
    QStringList names;
    QList<QVariantMap> printed;
    xp::testing::TestModuleShell shell(&m_registry, [&](const xp::TReportRequest &r) {
        names << r.Name;
        printed << paramsOf(r);
    });
    TxpTeacherBudgetLookForm *list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Годовой бюджет служебного (рабочего) времени"));
    m_access.Levels = {{AdminSection, QStringLiteral("Нет")}};
    list->show();
    QApplication::processEvents();
    EXPECT_FALSE(list->btnPrint->isEnabled());
    // With no levels set the fixture's full rights apply again. The list is already visible, so
    // FormShow is called by hand to have the button worked out anew.
    m_access.Levels.clear();
    list->FormShow();
    EXPECT_TRUE(list->btnPrint->isEnabled());
    list->Refresh();
    ASSERT_EQ(list->DataSource()->MemTable()->recordCount(), 2);
    // Puts the list on budget 2, so the end of the test can tell whether printing moved it.
    list->DataSource()->LocateID(2);

    // Without the signing dialog nothing prints.
    const qsizetype before = m_dialogs.calls().size();
    // The opener installed by SetUp is empty, so the click ends in a dialog naming TxpSignForm and
    // no request reaches the shell.
    QTest::mouseClick(list->btnPrint, Qt::LeftButton);
    EXPECT_TRUE(names.isEmpty());
    ASSERT_GT(m_dialogs.calls().size(), before);
    EXPECT_TRUE(m_dialogs.calls().last().texts.value(0).contains(QStringLiteral("TxpSignForm")));

    // The signing dialog the report frames install, signed and printed by its button.
    xp::setSignFormOpener(RunSignForm);
    QString signedFor;
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // The click below blocks inside the dialog, so this step is queued first and runs while
        // the click is still waiting. A failed assertion leaves only the lambda; signedFor then
        // stays empty and the comparison after the block fails.
        driver.then([&](QWidget *w) {
            auto *sign = qobject_cast<TxpSignForm *>(w);
            ASSERT_TRUE(sign) << w->metaObject()->className();
            EXPECT_EQ(sign->windowTitle(), QStringLiteral("Подписание"));
            signedFor = sign->ReportName;
            xp::testing::clickButton(w, QStringLiteral("Сохранить и печать"));
        });
        QTest::mouseClick(list->btnPrint, Qt::LeftButton);
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(signedFor, QStringLiteral("Распределение бюджета рабочего (служебного) времени преподавательского состава. Сводный."));
    // The list was empty until this click, so a single name also proves that the report ran once.
    EXPECT_EQ(names, QStringList{signedFor});
    // The signing variables the dialog left reach the print.
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].value(QStringLiteral("BuildInfo")).toString(), QStringLiteral("1"));
    EXPECT_TRUE(printed[0].contains(QStringLiteral("Is_signed")));
    EXPECT_EQ(list->DataSource()->CurrentID(), 2);
    QVariant table;
    dataModule().GetValueFromSQL(table, QStringLiteral("select string_agg(concat_ws(':', idBudget, idcathedra, idyear), ',' "
                                                       "order by idBudget) from tmp_budget_cathedra"));
    // Budget, cathedra and year of both budgets in the list: the consolidated print takes the
    // whole list and not just the current row.
    EXPECT_EQ(table.toString(), QStringLiteral("1:1:2,2:1:3"));
}

// Deleting a budget deletes its teachers' rows in the same batch.
TEST_F(TeacherBudget, TheRulesDeleteTheTeachersRowsAfterTheBudget)
{
    std::unique_ptr<TxpTableEvents> r = CreateTableEventsFor(nullptr, QStringLiteral("budget_cathedra"), QString(), QString());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetKeyField(), QStringLiteral("id"));
    // The text is compared whole, with its closing semicolon and blank, which keep it apart from a
    // statement that follows it in the batch.
    EXPECT_EQ(r->DeleteSQLAfter(7), QStringLiteral("delete from teacher_budget where budget=7; "));
}

} // namespace
