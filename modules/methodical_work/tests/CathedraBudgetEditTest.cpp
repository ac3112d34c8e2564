// The computation of a cathedra's teaching load on the demo institution:
// the load of a stored budget, its tree and totals, and the saving of the
// budget with its detail rows.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "CathedraBudgetEditFormUnit.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpEditFormUnit.h"

#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QTest>

#include <cmath>

// Opens the edit form of a budget through the form registry and compares what it shows and stores
// with queries on the same database. The fixture fills the global registry and installs the access
// service; open() then creates the form, which m_ref owns. From there data runs from the database
// into Budget, from Budget into the tree, and on saving back into the detail table, and the tests
// look in at each of these stations. Some replace Budget by hand-made rows and call FillGrid
// alone, so their sums can be checked on paper. Modal questions and dialogs are answered by a
// ModalDriver, which has to be prepared before the call that opens them.
void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);

namespace {

class CathedraBudgetEdit : public xp::testing::DemoModuleTest
{
protected:
    // The base is set up first and taken down last, so the demo database is there for as long as a
    // form may use it.
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        // The registry outlives a single test: it is emptied before the module registers its forms
        // and again in TearDown, so no entry of another test is found here.
        EditFormRegistry().Clear();
        registerMethodicalWorkModule(m_registry);
        // The service gets a pointer to a member of the fixture; TearDown has to take it back
        // before the fixture is destroyed.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The form goes first, while the access service and the database are still in place for
        // whatever its destruction does.
        m_ref.reset();
        EditFormRegistry().Clear();
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    // Id 0 opens a new budget, another Id the stored one. The pointer is only borrowed from m_ref:
    // after m_ref.reset() it must not be used, and a test that needs a second form calls open()
    // again.
    TCathedraBudgetEditForm *open(qint32 Id)
    {
        m_ref = CreateEditForm(QStringLiteral("cathedra_budget"), QStringLiteral("id"), nullptr, QString(), Id);
        auto *f = qobject_cast<TCathedraBudgetEditForm *>(m_ref.get());
        EXPECT_TRUE(f);
        // EXPECT_TRUE records the failure but goes on, so the null has to be caught before the
        // form is used; callers assert on the result in turn.
        if (!f)
            return nullptr;
        EXPECT_TRUE(f->ShowIfUnlocked());
        // Handles the events posted while the form was shown, so that a test sees it in its
        // settled state.
        QApplication::processEvents();
        return f;
    }
    // The stored rows of a budget as "cid:tlid:stream_count" in key order.
    QString details(int Budget)
    {
        // A row with cid 10, tlid 101 and 2 streams reads "10:101:2". The fixed order makes two
        // snapshots comparable as text, and a duplicated row shows up as a repeated part. Changes
        // of other columns do not show here.
        return scalar(QStringLiteral("select string_agg(concat_ws(':', cid, tlid, stream_count), ',' order by cid, tlid) "
                                     "from cathedra_budget_detail where budget=%1")
                          .arg(Budget));
    }
    // The hours of a row worked out independently of the form: each count times its hours. The
    // demo's stored row gives 1*40 + 3*20 + 6*0 + 0*0 + 2*10 = 120.
    static int products(const TBudgetRec &R)
    {
        return R.stream_count * R.instream + R.group_count * R.ingroup + R.group15_count * R.ingroup15
               + R.group8_count * R.ingroup8 + R.group_l8_count * R.ingroup_l8;
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    TxpEditFormRef m_ref;
};

TEST_F(CathedraBudgetEdit, TheStoredBudgetLoadsWithItsCountsTreeAndTotal)
{
    TCathedraBudgetEditForm *f = open(1);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Расчёт объема учебной работы"));
    EXPECT_FALSE(f->edtYear->isEnabled());
    EXPECT_FALSE(f->edtCathedra->isEnabled());
    EXPECT_EQ(f->edtStatus->currentText(), QStringLiteral("Проект"));
    EXPECT_TRUE(f->ApplyButton->isVisible());
    // It fits a 1366×768 screen.
    EXPECT_LE(f->minimumSizeHint().width(), 1366);
    EXPECT_LE(f->minimumSizeHint().height(), 768);
    ASSERT_FALSE(f->Budget.empty());

    // nullif turns a 0 into null and coalesce turns null into the default, so both mean 100, 30 or
    // 15. It also keeps concat_ws from skipping a null part, which would shift the positions read
    // by section() below.
    const QString sizes = scalar(QStringLiteral("select concat_ws(':', coalesce(nullif(stream_size,0),100), "
                                                "coalesce(nullif(group_size,0),30), coalesce(nullif(small_size,0),15)) "
                                                "from school_year where xp_key=3"));
    const int stream = sizes.section(u':', 0, 0).toInt(), group = sizes.section(u':', 1, 1).toInt(),
              small = sizes.section(u':', 2, 2).toInt();
    int stored = 0, total = 0;
    QSet<QString> keys;
    for (const auto &r : f->Budget) {
        // The key is checked before it is inserted, so a second row with the same term and
        // discipline fails here.
        EXPECT_FALSE(keys.contains(QStringLiteral("%1:%2").arg(r->tlid).arg(r->cid))) << "one row per term and discipline";
        keys.insert(QStringLiteral("%1:%2").arg(r->tlid).arg(r->cid));
        total += products(*r);
        // A positive id marks a row that came from cathedra_budget_detail; the others were
        // computed from the plan and have no key until the budget is saved.
        if (r->id > 0) {
            ++stored;
            // The demo's stored counts and hours win; its stored 0 subgroups
            // of up to 15 give way to the stream distribution's 2, summed
            // over the plan rows of the discipline's three groups.
            EXPECT_EQ(QStringLiteral("%1,%2,%3,%4,%5/%6,%7,%8,%9,%10")
                          .arg(r->stream_count)
                          .arg(r->group_count)
                          .arg(r->group15_count)
                          .arg(r->group8_count)
                          .arg(r->group_l8_count)
                          .arg(r->instream)
                          .arg(r->ingroup)
                          .arg(r->ingroup15)
                          .arg(r->ingroup8)
                          .arg(r->ingroup_l8),
                      QStringLiteral("1,3,6,0,2/40,20,0,0,10"));
        } else {
            // Computed counts are rounded up, so a started group counts as a whole one: 45
            // students at sizes 100, 30 and 15 make 1 stream, 2 groups and 3 small groups. The
            // cast to double matters, since the integer division 45 / 30 would already have cut
            // the result to 1.
            EXPECT_EQ(r->stream_count, int(std::ceil(double(r->students) / stream))) << qPrintable(r->title);
            EXPECT_EQ(r->group_count, int(std::ceil(double(r->students) / group))) << qPrintable(r->title);
            EXPECT_EQ(r->group_l8_count, int(std::ceil(double(r->students) / small))) << qPrintable(r->title);
        }
    }
    // Each stored row has to turn up in the load; one lost in matching the plan would make this
    // count too small.
    EXPECT_EQ(QString::number(stored), scalar(QStringLiteral("select count(*) from cathedra_budget_detail where budget=1")));

    // The tree: discipline groups, then the grand total last.
    TcxTreeListNode *last = f->Grid->GetLastNode();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->getValue(f->CourseCol->ItemIndex()).toString(), QStringLiteral("Объём учебной нагрузки"));
    // The total comes from Budget through products(), not from the tree, so a row missing in the
    // tree cannot hide itself.
    EXPECT_EQ(last->getValue(f->TotalHoursCol->ItemIndex()).toInt(), total);
    EXPECT_EQ(f->TotalHoursCol->Caption()->Text(), QString::number(total) + QStringLiteral(", час"));
    int groups = 0;
    // The last root node is the grand total. Stopping one short of it keeps the hours from being
    // counted twice in the sum over the groups.
    for (int i = 0; i + 1 < f->Grid->Root()->GetCount(); ++i) {
        TcxTreeListNode *g = f->Grid->Root()->getItem(i);
        EXPECT_GT(g->GetCount(), 0);
        groups += g->getValue(f->TotalHoursCol->ItemIndex()).toInt();
    }
    EXPECT_EQ(groups, total);
}

// The first click has to insert the computed rows and update the stored ones; the second finds
// keys on all of them and may only update.
TEST_F(CathedraBudgetEdit, SaveAndContinueStoresTheStatusAndEveryRowOnceThenUpdates)
{
    TCathedraBudgetEditForm *f = open(1);
    ASSERT_TRUE(f);
    const size_t rows = f->Budget.size();
    // With a single row there would be little to tell one record per row from one record per
    // budget.
    ASSERT_GT(rows, 1u);
    // The status is stored as the index of the box: index 1 arrives in the table as 1.
    f->edtStatus->setCurrentIndex(1);
    f->MarkModified();
    f->ApplyButton->click();
    EXPECT_EQ(scalar(QStringLiteral("select status from cathedra_budget where id=1")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cathedra_budget_detail where budget=1")), QString::number(rows));
    EXPECT_FALSE(f->Modified);
    // Asserted before the loop, because an empty Budget after the reload would let the loop pass
    // without checking anything.
    ASSERT_EQ(f->Budget.size(), rows);
    for (const auto &r : f->Budget)
        EXPECT_GT(r->id, 0) << "the reload reads the new keys";
    // Taken after the first save, when every row has its key. If the second click inserted again,
    // both this text and the row count would change.
    const QString stored = details(1);
    f->ApplyButton->click();
    EXPECT_EQ(details(1), stored);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cathedra_budget_detail where budget=1")), QString::number(rows));
}

// Next year's budget of the same cathedra holds the same discipline, course
// year and term: neither budget reads nor writes the other's rows.
TEST_F(CathedraBudgetEdit, TwoBudgetsWithTheSameKeysStayIndependent)
{
    // The copy takes over the keys of budget 1's rows but carries 7 streams, a value by which a
    // row read from the wrong budget can be recognised. Counting d yields exactly one row, so the
    // final select returns the new id once, however many detail rows were copied.
    const QString other = scalar(QStringLiteral(
        "with b as (insert into cathedra_budget (status, school_year, idcathedra, ideducationlevel) values (0, 3, 1, 1) "
        "returning id), d as (insert into cathedra_budget_detail (budget, eyid, tlid, cid, stream_count, instream) "
        "select b.id, x.eyid, x.tlid, x.cid, 7, 5 from b, cathedra_budget_detail x where x.budget=1 returning 1) "
        "select b.id from b, (select count(*) from d) c"));
    ASSERT_FALSE(other.isEmpty());
    // Snapshot of the other budget before the form opens, to be compared after the save.
    const QString theirs = details(other.toInt());
    TCathedraBudgetEditForm *f = open(1);
    ASSERT_TRUE(f);
    for (const auto &r : f->Budget)
        EXPECT_NE(r->stream_count, 7) << qPrintable(r->title);
    // Nothing was changed, yet the click still writes the computed rows, as the count below shows;
    // that is the moment when a write by discipline and term alone would hit the other budget.
    f->ApplyButton->click();
    EXPECT_EQ(details(other.toInt()), theirs);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cathedra_budget_detail where budget=1")),
              QString::number(f->Budget.size()));
}

// The three answers run on one form and one database, so their order matters: "Да" is last,
// because it changes the status and the rows the first two passes are measured against.
TEST_F(CathedraBudgetEdit, RefreshWithChangesAsksWhetherToSave)
{
    TCathedraBudgetEditForm *f = open(1);
    ASSERT_TRUE(f);
    const QString before = details(1);
    struct Case
    {
        QString Press;
        QString Status;
        bool Saved;
    };
    for (const Case &c : {Case{QStringLiteral("Отмена"), QStringLiteral("0"), false},
                          Case{QStringLiteral("Нет"), QStringLiteral("0"), false},
                          Case{QStringLiteral("Да"), QStringLiteral("2"), true}}) {
        // Put in again on each pass, so that every question is asked about the same pending
        // change, whatever the previous answer left in the form.
        f->edtStatus->setCurrentIndex(2);
        f->MarkModified();
        // Prepared before the refresh, since the question is modal and the call does not come back
        // until it is answered.
        xp::testing::ModalDriver d;
        d.press(c.Press);
        f->RefreshButtonClick();
        // Nothing pending means the planned button was really pressed; a question that never
        // appeared would leave it waiting.
        EXPECT_EQ(d.pending(), 0) << qPrintable(c.Press);
        ASSERT_FALSE(d.seen().isEmpty());
        EXPECT_EQ(d.seen().first().text, QStringLiteral("Имеются несохраненные изменения. Сохранить?"));
        EXPECT_EQ(scalar(QStringLiteral("select status from cathedra_budget where id=1")), c.Status) << qPrintable(c.Press);
        // Saving alters the stored rows even though only the status was changed, because the
        // computed rows are written along with it. After "Отмена" and "Нет" the text has to be the
        // old one.
        EXPECT_EQ(details(1) != before, c.Saved) << qPrintable(c.Press);
    }
}

// The first discipline row of the tree.
TcxTreeListNode *firstRow(TCathedraBudgetEditForm *F)
{
    // Yields null for an empty tree and also when the first root node has no children: an empty
    // load still shows its total row, so a root node alone does not prove a discipline row.
    TcxTreeListNode *group = F->Grid->Root()->GetCount() > 0 ? F->Grid->Root()->getItem(0) : nullptr;
    return group && group->GetCount() > 0 ? group->getItem(0) : nullptr;
}

// The focused column decides which of two dialogs opens: a count column brings the five counts, an
// hours column the five hours, another column nothing.
TEST_F(CathedraBudgetEdit, ADoubleClickOpensTheCountsOrTheHoursOfTheRow)
{
    TCathedraBudgetEditForm *f = open(1);
    ASSERT_TRUE(f);
    TcxTreeListNode *row = firstRow(f);
    ASSERT_TRUE(row);
    // The double-click handler takes no arguments, so the row and the column have to be focused
    // beforehand.
    row->SetFocused();
    struct Case
    {
        TcxTreeListColumn *Column;
        // The labels expected in the dialog, joined by line breaks; empty when no dialog may open.
        QString Labels;
    };
    const Case cases[] = {
        {f->Group8Col, QStringLiteral("потоки\nгруппы\nдо 15 чел\nдо 8 чел\nменее 8 чел")},
        {f->LectureCol, QStringLiteral("В потоке\nВ группе\nВ подгруппе до 15 чел.\nВ подгруппе до 8 чел.\n"
                                       "В подгруппе менее 8 чел.")},
        {f->MilProfCol, QString()},
    };
    for (const Case &c : cases) {
        f->Grid->SetFocusedColumn(c.Column);
        xp::testing::ModalDriver d;
        // A closing is planned only where a window is expected; otherwise it would stay pending
        // and fail the check after the double click.
        if (!c.Labels.isEmpty())
            d.closeWindow();
        f->GridDblClick();
        EXPECT_EQ(d.pending(), 0);
        if (c.Labels.isEmpty()) {
            EXPECT_TRUE(d.seen().isEmpty());
            continue;
        }
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_EQ(d.seen().first().title, QStringLiteral("Изменение"));
        EXPECT_EQ(d.seen().first().text, c.Labels);
    }
    // Both dialogs were closed without OK, so the budget must not count as changed.
    EXPECT_FALSE(f->Modified);
}

TEST_F(CathedraBudgetEdit, AnEditedRowRecomputesItsGroupAndTheTotalAndAHugeCountIsCut)
{
    TCathedraBudgetEditForm *f = open(1);
    ASSERT_TRUE(f);
    TcxTreeListNode *row = firstRow(f);
    ASSERT_TRUE(row);
    row->SetFocused();
    // The node carries an untyped pointer to its record in Budget, so the cast has to name exactly
    // that type. The record belongs to Budget, not to the node.
    auto *rec = static_cast<TBudgetRec *>(row->Data());
    ASSERT_TRUE(rec);
    // Cells of a discipline row open for the learners, counts and hours only.
    struct Edit
    {
        TcxTreeListNode *Node;
        TcxTreeListColumn *Column;
        bool Allowed;
    };
    // Three cells that open, then three that do not: the plan column, a computed product, and a
    // count column on the group row, which has no record of its own to edit.
    for (const Edit &e : {Edit{row, f->StreamCol, true}, Edit{row, f->Group4HoursCol, true}, Edit{row, f->StudentCol, true},
                          Edit{row, f->MilProfCol, false}, Edit{row, f->LectureTotalCol, false},
                          Edit{row->Parent(), f->StreamCol, false}}) {
        e.Node->SetFocused();
        // Starts as the opposite of the expected answer, so a handler that leaves the flag
        // untouched fails in either direction.
        bool allow = !e.Allowed;
        f->GridEditing(e.Column, allow);
        EXPECT_EQ(allow, e.Allowed) << qPrintable(e.Column->Name()) << " " << e.Node->Level();
    }
    // The loop above ended on the group row; the edit handler gets only the column, so the focus
    // has to return to the discipline row.
    row->SetFocused();
    const auto cell = [](TcxTreeListNode *N, TcxTreeListColumn *C) { return N->getValue(C->ItemIndex()).toInt(); };
    // Clears the other counts and hours, so that only streams and groups add to the row's total.
    for (TcxTreeListColumn *c : {f->Group15Col, f->Group8Col, f->Group4Col, f->Group15HoursCol, f->Group8HoursCol,
                                 f->Group4HoursCol})
        row->setValue(c->ItemIndex(), 0);
    row->setValue(f->StreamCol->ItemIndex(), 2);
    row->setValue(f->LectureCol->ItemIndex(), 30);
    row->setValue(f->GroupCol->ItemIndex(), 3);
    row->setValue(f->GroupHoursCol->ItemIndex(), 10);
    // One call after several cells were set: the handler takes over the whole row, not just the
    // column it is given, as the record below shows.
    f->GridEdited(f->GroupHoursCol);
    EXPECT_TRUE(f->Modified);
    // 2 streams of 30 hours give 60, 3 groups of 10 hours give 30, together 90.
    EXPECT_EQ(cell(row, f->LectureTotalCol), 60);
    EXPECT_EQ(cell(row, f->GroupHoursTotalCol), 30);
    EXPECT_EQ(cell(row, f->TotalHoursCol), 90);
    EXPECT_EQ(QStringLiteral("%1:%2:%3:%4").arg(rec->stream_count).arg(rec->instream).arg(rec->group_count).arg(rec->ingroup),
              QStringLiteral("2:30:3:10"));
    TcxTreeListNode *group = row->Parent();
    int children = 0;
    // The group is compared with the sum of its rows as they stand in the tree, so the test does
    // not depend on how many disciplines the demo has.
    for (int i = 0; i < group->GetCount(); ++i)
        children += cell(group->getItem(i), f->TotalHoursCol);
    EXPECT_EQ(cell(group, f->TotalHoursCol), children);
    int groups = 0;
    for (int i = 0; i + 1 < f->Grid->Root()->GetCount(); ++i)
        groups += cell(f->Grid->Root()->getItem(i), f->TotalHoursCol);
    EXPECT_EQ(cell(f->Grid->GetLastNode(), f->TotalHoursCol), groups);
    EXPECT_EQ(f->TotalHoursCol->Caption()->Text(), QString::number(groups) + QStringLiteral(", час"));

    // The limit already applies while the value changes, before the edit is finished: 40000 is
    // written back into the cell as 32766.
    row->setValue(f->StreamCol->ItemIndex(), 40000);
    f->GridEditValueChanged(f->StreamCol);
    EXPECT_EQ(cell(row, f->StreamCol), 32766);
}

// Without terms a discipline's terms of a course year share one row that
// belongs to no record: nothing opens on it.
TEST_F(CathedraBudgetEdit, WithoutTermsTheRowsAreNotEditable)
{
    TCathedraBudgetEditForm *f = open(1);
    ASSERT_TRUE(f);
    f->cxSemester->setChecked(false);
    // Nothing has been modified, so the refresh asks no question; a modal one would hang here, as
    // no driver is prepared yet.
    f->RefreshButtonClick();
    TcxTreeListNode *row = firstRow(f);
    ASSERT_TRUE(row);
    // This null is what tells a merged row from an editable one, so code that takes Data() for a
    // record has to check it first.
    EXPECT_EQ(row->Data(), nullptr);
    row->SetFocused();
    f->Grid->SetFocusedColumn(f->StreamCol);
    // True beforehand, so the refusal must come from the handler itself.
    bool allow = true;
    f->GridEditing(f->StreamCol, allow);
    EXPECT_FALSE(allow);
    xp::testing::ModalDriver d;
    f->GridDblClick();
    EXPECT_TRUE(d.seen().isEmpty());
}

// One discipline taught in both terms of a course year.
void twoTerms(TCathedraBudgetEditForm *F)
{
    // Replaces the loaded rows only in memory. The tests then call FillGrid directly, since a
    // refresh would read the budget from the database again.
    F->Budget.clear();
    // Term 1 has 1*10 + 2*5 + 3*2 = 26 hours, term 2 has 2*6 + 3*4 + 4*1 = 28, together 54. All
    // counts and hours differ between the terms, so a mixed-up value changes a sum. The counts and
    // hours for subgroups of up to 15 and up to 8 keep their initial values and add nothing.
    for (int term : {1, 2}) {
        auto r = std::make_unique<TBudgetRec>();
        r->m_id = 1;
        r->meta_course = QStringLiteral("Общепрофессиональные дисциплины");
        r->cid = 10;
        r->title = QStringLiteral("Тактика");
        r->eyid = 1;
        r->kurs = QStringLiteral("1 курс");
        // The terms get different tlid values, 101 and 102, while discipline and course year stay
        // equal: that is what lets the two rows merge when terms are switched off.
        r->tlid = 100 + term;
        r->term_num = term;
        r->semester = QStringLiteral("%1 семестр").arg(term);
        r->trim_time = term == 1 ? 20 : 30;
        r->students = 45;
        r->stream_count = term;
        r->group_count = term + 1;
        r->group_l8_count = term + 2;
        r->instream = term == 1 ? 10 : 6;
        r->ingroup = term == 1 ? 5 : 4;
        r->ingroup_l8 = term == 1 ? 2 : 1;
        F->Budget.push_back(std::move(r));
    }
}

TEST_F(CathedraBudgetEdit, TheTreeOfTermsAndOfCourseYearsWithThePartFilter)
{
    TCathedraBudgetEditForm *f = open(1);
    ASSERT_TRUE(f);
    twoTerms(f);
    // Reads the children of the first root node, the only discipline group twoTerms makes, as the
    // caption and eight cells joined by bars.
    const auto rows = [f] {
        QStringList out;
        TcxTreeListNode *g = f->Grid->Root()->getItem(0);
        for (int i = 0; i < g->GetCount(); ++i) {
            TcxTreeListNode *n = g->getItem(i);
            QStringList cells{n->getValue(f->CourseCol->ItemIndex()).toString()};
            for (TcxTreeListColumn *c : {f->PlanHoursCol, f->StreamCol, f->LectureCol, f->GroupCol, f->GroupHoursCol,
                                         f->Group4Col, f->Group4HoursCol, f->TotalHoursCol})
                cells << n->getValue(c->ItemIndex()).toString();
            out << cells.join(u'|');
        }
        return out;
    };
    struct Case
    {
        int Part;
        bool Terms;
        QStringList Rows;
    };
    // The cells after the caption are plan hours, streams and lecture hours, groups and group
    // hours, small groups and their hours, and the row's total.
    const QString first = QStringLiteral("Тактика 1 курс 1 семестр|20|1|10|2|5|3|2|26");
    const QString second = QStringLiteral("Тактика 1 курс 2 семестр|30|2|6|3|4|4|1|28");
    // Without terms: the hours summed, the later term's counts, its count times the summed hours.
    const QString both = QStringLiteral("Тактика 1 курс|50|2|16|3|9|4|3|71");
    // Part 0 shows both terms, 1 and 2 only that term. Without terms the part has no effect: part
    // 2 still gives the merged row, whose total is 2*16 + 3*9 + 4*3 = 71 and not the 54 of the
    // separate terms.
    const Case cases[] = {{0, true, {first, second}}, {2, true, {second}}, {1, true, {first}},
                          {0, false, {both}},         {2, false, {both}}};
    for (const Case &c : cases) {
        f->FillGrid(0, 0, 0, c.Part, c.Terms);
        EXPECT_EQ(rows(), c.Rows) << c.Part << " " << c.Terms;
        // One group and the total. The count holds on every pass only if FillGrid drops the
        // earlier tree before it builds the new one.
        ASSERT_EQ(f->Grid->Root()->GetCount(), 2);
        EXPECT_EQ(f->Grid->Root()->getItem(0)->getValue(f->CourseCol->ItemIndex()).toString(),
                  QStringLiteral("Общепрофессиональные дисциплины"));
        EXPECT_EQ(f->Grid->GetLastNode()->getValue(f->CourseCol->ItemIndex()).toString(),
                  QStringLiteral("Объём учебной нагрузки"));
    }
}

TEST_F(CathedraBudgetEdit, TheLoadEditTurnsGreenWhenItEqualsTheTotal)
{
    TCathedraBudgetEditForm *f = open(1);
    ASSERT_TRUE(f);
    twoTerms(f);
    const QColor before = f->edtStudyLoad->palette().color(QPalette::Base);
    // One less than the 54 hours of the two terms, so a comparison that is off by one would
    // already colour the edit here.
    f->edtStudyLoad->setText(QStringLiteral("53"));
    // The comparison is made while the tree is filled, so each new text needs another FillGrid
    // before the colour is looked at.
    f->FillGrid(0, 0, 0, 0, true);
    EXPECT_EQ(f->edtStudyLoad->palette().color(QPalette::Base), before);
    f->edtStudyLoad->setText(QStringLiteral("54"));
    f->FillGrid(0, 0, 0, 0, true);
    // $00CCFFCC: blue CC, green FF, red CC.
    EXPECT_EQ(f->edtStudyLoad->palette().color(QPalette::Base), QColor(0xCC, 0xFF, 0xCC));
    // Unequal again: left as it is.
    f->edtStudyLoad->setText(QStringLiteral("55"));
    f->FillGrid(0, 0, 0, 0, true);
    EXPECT_EQ(f->edtStudyLoad->palette().color(QPalette::Base), QColor(0xCC, 0xFF, 0xCC));
}

TEST_F(CathedraBudgetEdit, TheFiltersAreRefilledFromTheLoadAndAnEmptyLoadEmptiesTheDisciplines)
{
    TCathedraBudgetEditForm *f = open(1);
    ASSERT_TRUE(f);
    // Sets, because the load repeats a group, discipline or course year over many rows while each
    // filter lists it once.
    QSet<qint32> groups, courses, years;
    for (const auto &r : f->Budget) {
        groups.insert(r->m_id);
        courses.insert(r->cid);
        years.insert(r->eyid);
    }
    struct Case
    {
        TcxComboBox *Box;
        qsizetype Count;
    };
    for (const Case &c : {Case{f->cbPredmet, groups.size()}, Case{f->cbCourse, courses.size()}, Case{f->cbKurs, years.size()}}) {
        // More than the "Все" entry alone, otherwise the comparison of the sizes would say little.
        ASSERT_GT(c.Box->count(), 1) << qPrintable(c.Box->objectName());
        EXPECT_EQ(c.Box->itemText(0), QStringLiteral("Все")) << qPrintable(c.Box->objectName());
        EXPECT_EQ(c.Box->currentIndex(), 0) << qPrintable(c.Box->objectName());
        // One more than the distinct keys, for the leading "Все".
        EXPECT_EQ(c.Box->count(), c.Count + 1) << qPrintable(c.Box->objectName());
    }
    // Closes the first form before another budget is opened; f points nowhere until open() assigns
    // it again.
    m_ref.reset();

    // A cathedra without plan rows of the year.
    const QString empty = scalar(QStringLiteral(
        "insert into cathedra_budget (status, school_year, idcathedra, ideducationlevel) "
        "select 0, 3, c.idcathedra, 1 from cathedras c where not exists (select 1 from vw_plan p where p.idcathedra=c.idcathedra "
        "and p.school_year=3) order by c.idcathedra limit 1 returning id"));
    // Empty if every cathedra has plan rows in that year: the insert then adds nothing and the
    // rest of the test would have no subject.
    ASSERT_FALSE(empty.isEmpty());
    f = open(empty.toInt());
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Budget.empty());
    // Not even "Все" is listed when there is nothing to choose from.
    EXPECT_EQ(f->cbCourse->count(), 0);
    // Choosing a discipline group refills the disciplines; with an empty load this has to leave
    // the box empty as well.
    f->cbPredmetSelect();
    EXPECT_EQ(f->cbCourse->count(), 0);
    // Only the total row is left in the tree.
    EXPECT_EQ(f->Grid->Root()->GetCount(), 1);
}

// A school year without sizes: streams of 100, groups of 30, small groups of 15.
TEST_F(CathedraBudgetEdit, AYearWithoutSizesDividesByTheDefaultSizes)
{
    // Runs before the form is opened, because the counts are computed when it loads. Both a 0 and
    // a null are put in, as each has to fall back to its default. The closing select gives scalar
    // a value to return, which the update alone would not.
    scalar(QStringLiteral("update school_year set stream_size=0, group_size=null, small_size=0 where xp_key=3; select 1"));
    TCathedraBudgetEditForm *f = open(1);
    ASSERT_TRUE(f);
    int computed = 0;
    for (const auto &r : f->Budget) {
        // Stored rows keep their stored counts and say nothing about the sizes.
        if (r->id > 0)
            continue;
        ++computed;
        // 45 students give "1:2:3". The decimal divisors keep the division from being cut before
        // it is rounded up.
        EXPECT_EQ(QStringLiteral("%1:%2:%3").arg(r->stream_count).arg(r->group_count).arg(r->group_l8_count),
                  QStringLiteral("%1:%2:%3")
                      .arg(int(std::ceil(r->students / 100.0)))
                      .arg(int(std::ceil(r->students / 30.0)))
                      .arg(int(std::ceil(r->students / 15.0))))
            << qPrintable(r->title) << " " << r->students;
    }
    // If all rows were stored ones the loop would skip each of them and prove nothing.
    EXPECT_GT(computed, 0);
}

TEST_F(CathedraBudgetEdit, TheApproversAreTheCathedrasStaffAndANewBudgetIsAProject)
{
    TCathedraBudgetEditForm *f = open(1);
    ASSERT_TRUE(f);
    EXPECT_GT(f->edtApprover->count(), 0);
    // 1 combined with 536870912 by "or" is the depid 536870913. The inner joins leave out staff
    // entries without a person or a position, so the box may not list those either.
    EXPECT_EQ(QString::number(f->edtApprover->count()),
              scalar(QStringLiteral("select count(*) from vw_staff s join people p on p.mid=s.mid "
                                    "join positions pos on pos.pid=s.positionid where s.depid=(1 | 536870912)")));
    // Exactly one separator means two parts per entry; a third part would bring a second comma.
    for (int i = 0; i < f->edtApprover->count(); ++i)
        EXPECT_EQ(f->edtApprover->itemText(i).count(QStringLiteral(", ")), 1) << "no division name";
    m_ref.reset();

    // In contrast to a stored budget, where both boxes are locked, a new one lets the year and the
    // cathedra be chosen.
    TCathedraBudgetEditForm *n = open(0);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->edtStatus->currentText(), QStringLiteral("Проект"));
    EXPECT_TRUE(n->edtYear->isEnabled());
    EXPECT_TRUE(n->edtCathedra->isEnabled());
}

// "Сохранить": validated, the budget and its rows written, the form closed.
TEST_F(CathedraBudgetEdit, SaveStoresTheBudgetWithItsRowsAndCloses)
{
    TCathedraBudgetEditForm *f = open(1);
    ASSERT_TRUE(f);
    const size_t rows = f->Budget.size();
    ASSERT_GT(rows, 1u);
    f->edtStatus->setCurrentIndex(2);
    f->MarkModified();
    f->SaveButton->click();
    QApplication::processEvents();
    // The form is closed but not destroyed, since m_ref still owns it; that is why its state can
    // be read here.
    EXPECT_TRUE(f->Accepted);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("select status from cathedra_budget where id=1")), QStringLiteral("2"));
    // The computed rows are written by this button too, not only by the one that keeps the form
    // open.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from cathedra_budget_detail where budget=1")), QString::number(rows));
}

// "ВС": "Все", then the cathedra's plans of the year, by their short name or
// else their name; a chosen plan narrows the load to its rows.
TEST_F(CathedraBudgetEdit, ThePlanFilterListsTheCathedrasPlansOfTheYear)
{
    // One plan without a short name shows its name.
    const QString blank = scalar(QStringLiteral(
        "update militaryprofession set shortname='  ' where mpid=(select min(p.mpid) from vw_plan p "
        "where p.idcathedra=1 and p.school_year=3 and p.tt_type='t') returning name"));
    // The name of the plan whose short name was just replaced by two spaces. Trimmed, they are
    // empty, so the list has to fall back to the name. The update runs before the form is opened,
    // because the box is filled then.
    ASSERT_FALSE(blank.isEmpty());
    TCathedraBudgetEditForm *f = open(1);
    ASSERT_TRUE(f);
    // Sorted by the text that is shown, not by the short name, so the plan with the blank one
    // stands where its name belongs.
    const QString expected = scalar(
        QStringLiteral("select string_agg(coalesce(nullif(trim(m.shortname),''), m.name), '|' "
                       "order by coalesce(nullif(trim(m.shortname),''), m.name)) from militaryprofession m "
                       "where m.mpid in (select p.mpid from vw_plan p where p.idcathedra=1 and p.school_year=3 "
                       "and p.tt_type='t')"));
    QStringList shown;
    for (int i = 0; i < f->cxMilprof->count(); ++i)
        shown << f->cxMilprof->itemText(i);
    EXPECT_EQ(shown.join(u'|'), QStringLiteral("Все|") + expected);
    EXPECT_TRUE(shown.contains(blank));
    EXPECT_EQ(f->cxMilprof->currentIndex(), 0);

    const size_t all = f->Budget.size();
    f->cxMilprof->setCurrentIndex(f->cxMilprof->findText(blank));
    const qint32 plan = qint32(GetSelectedKey(f->cxMilprof, 0));
    // The key goes into the query below, where a value that is no plan's id would compare the load
    // with an empty result.
    ASSERT_GT(plan, 0);
    f->RefreshButtonClick();
    // Counted by distinct term and discipline, because the load has one row for each such pair,
    // however many plan rows stand behind it.
    const QString disciplines = scalar(xp::format(
        QStringLiteral("select count(distinct (p.tlid, p.cid)) from vw_plan p where p.idcathedra=1 and p.school_year=3 "
                       "and p.tt_type='t' and p.mpid=%0:d"),
        {plan}));
    EXPECT_EQ(QString::number(f->Budget.size()), disciplines);
    EXPECT_LE(f->Budget.size(), all);
}

// The counts' dialog with its OK: the typed counts land in the row and its
// record, and the row, its group and the total follow.
TEST_F(CathedraBudgetEdit, TheDialogsOkWritesTheRowItsRecordAndTheTotals)
{
    TCathedraBudgetEditForm *f = open(1);
    ASSERT_TRUE(f);
    TcxTreeListNode *row = firstRow(f);
    ASSERT_TRUE(row);
    row->SetFocused();
    // A count column has the focus, so the double click opens the counts and not the hours.
    f->Grid->SetFocusedColumn(f->GroupCol);
    auto *rec = static_cast<TBudgetRec *>(row->Data());
    ASSERT_TRUE(rec);
    const auto cell = [](TcxTreeListNode *N, TcxTreeListColumn *C) { return N->getValue(C->ItemIndex()).toInt(); };
    {
        xp::testing::ModalDriver d;
        // The step runs while the dialog is open, inside the double click below. A failed assert
        // leaves only this lambda: OK is then not pressed, and the checks after the call still
        // run.
        d.then([](QWidget *w) {
            // The editors carry the names of the tree columns whose values they edit, which is how
            // they are found here.
            const struct
            {
                const char *Editor, *Text;
            } typed[] = {{"StreamCol", "2"}, {"GroupCol", "3"}, {"Group15Col", "0"}, {"Group8Col", "0"}, {"Group4Col", "4"}};
            for (const auto &t : typed) {
                auto *e = w->findChild<QLineEdit *>(QString::fromLatin1(t.Editor));
                ASSERT_TRUE(e) << t.Editor;
                // Selected first so that typing replaces the old count; appended to a 3, the typed
                // 3 would make 33.
                e->selectAll();
                QTest::keyClicks(e, QString::fromLatin1(t.Text));
            }
            auto *ok = w->findChild<TAdvGlowButton *>(QStringLiteral("OkButton"));
            ASSERT_TRUE(ok);
            ok->click();
        });
        f->GridDblClick();
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(QStringLiteral("%1:%2:%3:%4:%5")
                  .arg(rec->stream_count)
                  .arg(rec->group_count)
                  .arg(rec->group15_count)
                  .arg(rec->group8_count)
                  .arg(rec->group_l8_count),
              QStringLiteral("2:3:0:0:4"));
    EXPECT_EQ(cell(row, f->Group4Col), 4);
    EXPECT_EQ(cell(row, f->LectureTotalCol), 2 * rec->instream);
    EXPECT_EQ(cell(row, f->GroupHoursTotalCol), 3 * rec->ingroup);
    // The hours stay as they were and the two counts set to 0 drop out. With hours of 40, 20 and
    // 10 the row would come to 2*40 + 3*20 + 4*10 = 180.
    EXPECT_EQ(cell(row, f->TotalHoursCol), 2 * rec->instream + 3 * rec->ingroup + 4 * rec->ingroup_l8);
    TcxTreeListNode *group = row->Parent();
    int children = 0;
    for (int i = 0; i < group->GetCount(); ++i)
        children += cell(group->getItem(i), f->TotalHoursCol);
    EXPECT_EQ(cell(group, f->TotalHoursCol), children);
    int groups = 0;
    for (int i = 0; i + 1 < f->Grid->Root()->GetCount(); ++i)
        groups += cell(f->Grid->Root()->getItem(i), f->TotalHoursCol);
    // The change has to travel all the way up, from the row to its group and from the groups to
    // the last root node.
    EXPECT_EQ(cell(f->Grid->GetLastNode(), f->TotalHoursCol), groups);

}

// Discipline groups and the total row in their own style, the discipline rows in the default.
TEST_F(CathedraBudgetEdit, GroupRowsUseTheDisciplineGroupStyle)
{
    TCathedraBudgetEditForm *f = open(1);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->StylePredmet);
    ASSERT_TRUE(f->StyleKurs);
    EXPECT_EQ(f->StylePredmet->Name(), QStringLiteral("StylePredmet"));
    EXPECT_EQ(f->StyleKurs->Name(), QStringLiteral("StyleKurs"));
    for (const TcxStyle *s : {f->StylePredmet, f->StyleKurs})
        EXPECT_EQ(s->TextColor(), clBlack) << qPrintable(s->Name());
    TcxTreeListNode *row = firstRow(f);
    ASSERT_TRUE(row);
    // A text, a count and a total column stand for the rest. The styles are compared as pointers,
    // so an equal-looking copy would not pass.
    for (TcxTreeListColumn *c : {f->CourseCol, f->StreamCol, f->TotalHoursCol}) {
        EXPECT_EQ(row->Parent()->GetContentStyle(c), f->StylePredmet) << qPrintable(c->Name());
        EXPECT_EQ(f->Grid->GetLastNode()->GetContentStyle(c), f->StylePredmet) << qPrintable(c->Name());
        EXPECT_NE(row->GetContentStyle(c), f->StylePredmet) << qPrintable(c->Name());
    }
}

} // namespace
