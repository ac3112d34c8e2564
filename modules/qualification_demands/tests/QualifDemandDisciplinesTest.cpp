// The discipline tabs of the demand form and the checks before saving.
#include <gtest/gtest.h>

#include "QStringPrintTo.h"
#include "QualifDemandFixture.h"
#include "TypeText.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"

#include "curricula/DemandSelectorUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTabBar>
#include <QTest>

using qdtest::QualifDemandTest;

namespace {

// Gives a cell's value as text through the column's item index, so the tests need not know the
// column order. They compare such texts with the expected rows, and look into the working tables
// tmp_q_dd2 and tmp_q_dd3 through dm(), where edits live until the form is saved; sql() shows what
// is stored. The usual path is to open a demand by its key, queue the answers to its boxes, press
// a button, then read the tree, the working rows and the Modified flag.
QString nodeText(TxpQualifDemandEditForm *f, TcxTreeListNode *n, TcxTreeListColumn *c)
{
    return n->getValue(c->GetItemIndex()).toString();
}

// Every node as "level kind index name labour", in tree order.
QStringList treeLines(TxpQualifDemandEditForm *f)
{
    // A line such as "3 5 Б1.О.01|Тактика|2 (72)" is a discipline at depth 3. The four texts go in
    // by one arg call, so a percent sign with a digit inside one of them cannot be taken for the
    // place of another.
    QStringList out;
    for (TcxTreeListNode *n = f->GridDemandDis3->GetFirstNode(); n; n = n->GetNext())
        out << QStringLiteral("%1 %2 %3|%4|%5")
                   .arg(n->Level())
                   .arg(nodeText(f, n, f->NodeTypeColumn3), nodeText(f, n, f->idx_Column3), nodeText(f, n, f->discipl_Column3),
                        nodeText(f, n, f->labour_intensity_Column));
    return out;
}

// Finds the node of a discipline by its course id, or null when the tree has none. Kind 5 is
// tested as well, so that a block, cycle, group or module with an equal id is not returned. Look
// the node up again after anything that rebuilds the tree.
TcxTreeListNode *disciplineNode(TxpQualifDemandEditForm *f, qint32 Cid)
{
    for (TcxTreeListNode *n = f->GridDemandDis3->GetFirstNode(); n; n = n->GetNext())
        if (n->getValue(f->NodeTypeColumn3->GetItemIndex()).toInt() == 5 &&
            n->getValue(f->D3IDCol->GetItemIndex()).toInt() == Cid)
            return n;
    return nullptr;
}

// The row form of the FGOS list (a seam of the registry for these tests):
// keeps what the demand form handed over and saves or not as told.
class DisciplineRowForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit DisciplineRowForm(QObject *Owner = nullptr) : TxpEditForm(Owner) {}
    // Static, because the form is created on the way through the demand form and the tests never
    // hold the instance. Set Save before the click and read Seen after it; both keep their values
    // from one test to the next.
    static bool Save;
    static QStringList Seen;
    static int MatchRecordPath(const QString &) { return 0; }
    void OnDoShow() override
    {
        QStringList params;
        // The names are in a fixed order because the tests compare the whole line. A property that
        // was not handed over appears as its name with nothing after the equals sign.
        for (const char *name : {"LEVEL", "IsAdjunct", "intensity_unit", "part", "ItemKind", "PresetItem"})
            params << QString::fromLatin1(name) + u'=' + property(name).toString();
        Seen << QStringLiteral("%1 %2").arg(ID.toString(), params.join(u' '));
        Accepted = Save;
        // The closing is queued, so done runs from the event loop after OnDoShow has returned, not
        // in the middle of showing the form.
        QMetaObject::invokeMethod(this, [this] { done(Save ? 1 : 0); }, Qt::QueuedConnection);
    }
};
bool DisciplineRowForm::Save = false;
QStringList DisciplineRowForm::Seen;

// Answers the discipline selector: the flat list, the disciplines Cids
// chosen, the labour and hours typed, then OK; no Cids: closed.
void answerSelector(xp::testing::ModalDriver &Boxes, QList<qint32> Cids, QString Labour, QString Hours)
{
    // The arguments are captured by value, because the lambda runs only when the selector opens,
    // after this function has returned.
    Boxes.then([Cids, Labour, Hours](QWidget *w) {
        auto *s = qobject_cast<TDemandSelector *>(w);
        ASSERT_TRUE(s) << xp::testing::ModalDriver::describe(w).title.toStdString();
        if (Cids.isEmpty()) {
            s->CloseButton->click();
            return;
        }
        // The click toggles the box, so it must start unticked for the click to bring the flat
        // list.
        ASSERT_FALSE(s->cbPartial->isChecked());
        QTest::mouseClick(s->cbPartial, Qt::LeftButton, {}, QPoint(6, s->cbPartial->height() / 2)); // on its box
        ASSERT_TRUE(s->cbPartial->isChecked());
        TVirtualStringTree *grid = s->DemandsGrid;
        for (PVirtualNode n = grid->GetFirst(); n; n = grid->GetNext(n))
            if (Cids.contains(TVirtualStringTree::GetNodeData<TDemandNodeData>(n)->Id)) {
                // The row is scrolled into view first, since a click needs a rectangle inside the
                // viewport. Control adds the row to the selection; a plain click would replace the
                // rows chosen before it.
                grid->scrollToItem(n);
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, grid->visualItemRect(n).center());
                ASSERT_TRUE(n->isSelected()) << TVirtualStringTree::GetNodeData<TDemandNodeData>(n)->Id;
            }
        xp::testing::typeIntoField(s->edtLabour, Labour);
        xp::testing::typeIntoField(s->edtHours, Hours);
        // click() does nothing on a disabled button, so its state is checked first. Otherwise the
        // selector would simply stay open with no hint of the cause.
        ASSERT_TRUE(s->SelectButton->isVisible() && s->SelectButton->isEnabled());
        s->SelectButton->click();
    });
}

// Reads one value through the form's data module, where the working tables are. A null result,
// such as string_agg over no rows, becomes an empty string, and the tests use that to say that no
// row matched.
QString workRows(TxpDataModule &Dm, const QString &Sql)
{
    QVariant v;
    Dm.GetValueFromSQL(v, Sql);
    return v.toString();
}

} // namespace

TEST_F(QualifDemandTest, TheGenerationTwoListPutsComputedAndEnteredRowsInOrderWithTheTotal)
{
    TxpQualifDemandEditForm *f = open(14702);
    QStringList rows;
    for (TcxTreeListNode *n = f->GridDemandDis->GetFirstNode(); n; n = n->GetNext())
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(nodeText(f, n, f->q_discipline_id_Column), nodeText(f, n, f->idx_Column),
                         nodeText(f, n, f->discipl_Column), nodeText(f, n, f->hours_total_Column));
    // Rows with key 0 are computed, and two spaces of indent stand for one level. The cycle gets
    // 100 + 50 = 150 and the total 150 + 30 = 180. The 20 hours of the unknown cycle and the 40
    // entered directly on a cycle stay out of the total.
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("0||Неизвестный цикл|20"),
                        QStringLiteral("0||  Неизвестная группа|20"),
                        QStringLiteral("14725|Х.01|    Без группы|20"),
                        QStringLiteral("14724|Б1.1|Общий цикл|40"),
                        QStringLiteral("0|Б1.1|Общий цикл|150"),
                        QStringLiteral("0|Б1.О|  Обязательная|100"),
                        QStringLiteral("14721|Б1.О.01|    Тактика|100"),
                        QStringLiteral("0|Б1.В|  Вариативная|50"),
                        QStringLiteral("14722|Б1.В.01|    Философия|50"),
                        QStringLiteral("0|Б3.1|Итоговый цикл|30"),
                        QStringLiteral("14723|Б3.О|  Экзамен|30"),
                        QStringLiteral("0|Всего часов||180"),
                    }));
    // Only rows with a key of their own may be edited, deleted or grouped.
    f->GridDemandDis->GetFirstNode()->SetFocused();
    f->GridDemandDisFocusedNodeChanged();
    EXPECT_FALSE(f->DeleteButton->isEnabled());
    // The third row is 14725, the first with a key of its own; the two above it are computed
    // headings.
    TcxTreeListNode *entered = f->GridDemandDis->GetFirstNode()->GetNext()->GetNext();
    entered->SetFocused();
    f->GridDemandDisFocusedNodeChanged();
    EXPECT_TRUE(f->DeleteButton->isEnabled());
    EXPECT_TRUE(f->EditButton->isEnabled());
    // Deleting touches only the working table: the stored demand still has its five rows, while
    // 14725 is gone from tmp_q_dd2. The total stays at 180, because that row was never part of it.
    f->DeleteButton->click();
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM q_demand_disciplines WHERE q_demand_id = 14702")), QStringLiteral("5"))
        << "nothing stored before the save";
    QVariant left;
    dm().GetValueFromSQL(left, QStringLiteral("select count(*) from tmp_q_dd2 where q_discipline_id = 14725"));
    EXPECT_EQ(left.toInt(), 0);
    EXPECT_EQ(f->Dis2Total, 180) << "the unknown cycle never counted";
}

TEST_F(QualifDemandTest, TheGenerationTwoSaveWritesTheListBack)
{
    TxpQualifDemandEditForm *f = open(14702);
    // Changes the working table directly to try the three kinds of edit at once: a row dropped, a
    // row changed and a row added. The added row has a negative key, as rows not yet stored do.
    dm().ExecuteSQL(QStringLiteral("delete from tmp_q_dd2 where q_discipline_id = 14722; "
                                   "update tmp_q_dd2 set hours_total = 110 where q_discipline_id = 14721; "
                                   "insert into tmp_q_dd2 (q_discipline_id, cid, dis_group_id, hours_total) values "
                                   "(-1, 14582, 0, 60);"));
    f->ApplyButton->click();
    // concat_ws skips nulls, so "14582:60" shows that group 0 of the new row was stored as null,
    // not as 0. A group or cycle would appear as an extra number in the middle. trim_scale removes
    // trailing zeros, so the text does not depend on the column's scale.
    EXPECT_EQ(sql(QStringLiteral("SELECT string_agg(concat_ws(':', cid, dis_group_id, dis_cycle_id, "
                                 "trim_scale(labour_intensity)), ',' ORDER BY cid) FROM q_demand_disciplines "
                                 "WHERE q_demand_id = 14702 AND cid IS NOT NULL")),
              QStringLiteral("14581:110,14582:60,14585:20"));
}

TEST_F(QualifDemandTest, TheFgosTreeHangsDisciplinesUnderBlocksGroupsAndModulesWithSums)
{
    TxpQualifDemandEditForm *f = open(14701);
    // By block type and sorting (unsorted last); a hidden block has no node
    // and its cycle hangs at the top.
    EXPECT_EQ(treeLines(f), (QStringList{
                                QStringLiteral("0 1 Б1|Дисциплины|6,50 (234)"),
                                QStringLiteral("1 2 Б1.1|Общий цикл|6,50 (234)"),
                                QStringLiteral("2 3 Б1.О|Обязательная|3,50 (126)"),
                                QStringLiteral("3 5 Б1.О.01|Тактика|2 (72)"),
                                QStringLiteral("3 4 М.1|Модуль первый|1,50 (54)"),
                                QStringLiteral("4 5 Б1.О.02|История|1,50 (54)"),
                                QStringLiteral("2 3 Б1.В|Вариативная|3 (108)"),
                                QStringLiteral("3 5 Б1.В.01|Философия|3 (108)"),
                                QStringLiteral("0 2 Б9.1|Цикл скрытого блока|2 (72)"),
                                QStringLiteral("1 3 Б9.О|Группа скрытого блока|2 (72)"),
                                QStringLiteral("2 5 Б9.О.01|Скрытая|2 (72)"),
                                QStringLiteral("0 1 |неизвестный блок|1 (36)"),
                                QStringLiteral("1 2 |неизвестный цикл|1 (36)"),
                                QStringLiteral("2 3 |неизвестная группа|1 (36)"),
                                QStringLiteral("3 5 Х.01|Без группы|1 (36)"),
                                QStringLiteral("0 1 Б3|ГИА|3 (108)"),
                                QStringLiteral("1 2 Б3.1|Итоговый цикл|3 (108)"),
                                QStringLiteral("2 3 Б3.О|Экзамен|3 (108)"),
                                QStringLiteral("3 5 Б3.О.01|Госэкзамен|3 (108)"),
                                QStringLiteral("0 -1 |#Всего трудоёмкость|12,50 (450)"),
                            }));
    TcxTreeListNode *block = f->GridDemandDis3->GetFirstNode();
    EXPECT_EQ(nodeText(f, block, f->NodeReqCol), QStringLiteral("8"));
    EXPECT_EQ(nodeText(f, block, f->NodeReqBaseCol), QStringLiteral("не менее 5"));
    EXPECT_EQ(nodeText(f, block, f->NodeReqVarCol), QStringLiteral("не более 3"));
    // The first discipline has a range, the second a single figure, and the third has no
    // requirement and so an empty cell.
    EXPECT_EQ(nodeText(f, disciplineNode(f, 14581), f->NodeKTHours), QStringLiteral("72 - 108"));
    EXPECT_EQ(nodeText(f, disciplineNode(f, 14582), f->NodeKTHours), QStringLiteral("2"));
    EXPECT_EQ(nodeText(f, disciplineNode(f, 14583), f->NodeKTHours), QString());
    EXPECT_EQ(nodeText(f, disciplineNode(f, 14581), f->cathedraCol), QStringLiteral("КТак"));
    // With range_volume off only the lower end, 72, is shown. The demand is opened again after
    // each change of stored rows, so that the form reads them anew.
    sql(QStringLiteral("UPDATE xp_kt_proekt SET range_volume = false WHERE id = 14601"));
    f = open(14701);
    EXPECT_EQ(nodeText(f, disciplineNode(f, 14581), f->NodeKTHours), QStringLiteral("72"));
    // Without a project on the demand there is nothing to compare with, so the cell is empty even
    // for a discipline that had a figure before.
    sql(QStringLiteral("UPDATE qualif_demands SET kt_project_id = NULL WHERE q_demand_id = 14701"));
    f = open(14701);
    EXPECT_EQ(nodeText(f, disciplineNode(f, 14581), f->NodeKTHours), QString());
}

TEST_F(QualifDemandTest, GenerationThreeStartsAtTheCyclesAndShowsTheRequiredDisciplineTheDemandLacks)
{
    TxpQualifDemandEditForm *f = open(14703);
    // No block level here: the cycle stands at depth 0. The required discipline appears with an
    // empty labour cell and adds nothing, so the group, the cycle and the total all stay at 180.
    EXPECT_EQ(treeLines(f), (QStringList{
                                QStringLiteral("0 2 Б1.1|Общий цикл|180"),
                                QStringLiteral("1 3 Б1.О|Обязательная|180"),
                                QStringLiteral("2 5 Б1.О.01|Тактика|180"),
                                QStringLiteral("2 5 Б1.О.09|Требуемая|"),
                                QStringLiteral("0 -1 |#Всего трудоёмкость|180"),
                            }))
        << "kind 1 shows hours only";
    TcxTreeListNode *required = disciplineNode(f, 14587);
    ASSERT_TRUE(required);
    // Key 0 marks a node that has no working row behind it. Such a node still shows its
    // requirement, just as the disciplines of the demand do.
    EXPECT_EQ(required->getValue(f->D3LidCol->GetItemIndex()).toInt(), 0);
    EXPECT_EQ(nodeText(f, required, f->NodeReqCol), QStringLiteral("4"));
    EXPECT_EQ(nodeText(f, disciplineNode(f, 14581), f->NodeReqCol), QStringLiteral("5"));
}

TEST_F(QualifDemandTest, ARequiredDisciplineTheDemandLacksHasNoLabourToTypeAndNothingToDelete)
{
    TxpQualifDemandEditForm *f = open(14703);
    f->activateWindow();
    QTabBar *bar = f->cxQualifDemandPageControl->tabBar();
    // The page is opened first because the cell editor can be visible only on the current tab, and
    // the loop below types only into a visible editor.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(f->cxQualifDemandPageControl->indexOf(f->cxTabSheetDis3)).center());
    ASSERT_EQ(f->cxQualifDemandPageControl->currentWidget(), f->cxTabSheetDis3);
    // The order of the cases matters: Modified stays set once an edit has been taken, so the case
    // that must leave it false comes first.
    struct Case
    {
        qint32 cid;
        const char *typed, *shown;
        bool modified;
    } const cases[] = {
        {14587, "9", "", false}, // no row: the cell takes no text
        {14581, "90", "90", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cid);
        TcxTreeListNode *node = disciplineNode(f, c.cid);
        ASSERT_TRUE(node);
        f->GridDemandDis3->SetFocusedNode(node);
        f->GridDemandDis3->SetFocusedColumn(f->labour_intensity_Column);
        f->GridDemandDis3->setFocus();
        const QString typed = QString::fromLatin1(c.typed);
        // The first key goes to the tree, which opens the editor with it; the rest of the text and
        // Return go to the editor. For the required discipline no editor is expected, so the
        // typing ends with that first key.
        QTest::keyClick(f->GridDemandDis3, typed.at(0).toLatin1());
        if (QWidget *editor = f->GridDemandDis3->Editor(); editor && editor->isVisible()) {
            QTest::keyClicks(editor, typed.mid(1));
            QTest::keyClick(editor, Qt::Key_Return);
        }
        EXPECT_EQ(nodeText(f, disciplineNode(f, c.cid), f->labour_intensity_Column), QString::fromLatin1(c.shown));
        EXPECT_EQ(f->Modified, c.modified);
    }
    QVariant rows;
    // Only 14581 is listed: typing on the required discipline did not create a working row for it
    // either.
    dm().GetValueFromSQL(rows, QStringLiteral("select string_agg(cid || ':' || hours, ',' order by cid) from tmp_q_dd3"));
    EXPECT_EQ(rows.toString(), QStringLiteral("14581:90"));

    // Both checked: only the stored one is deleted and counted.
    for (qint32 cid : {14581, 14587})
        f->SetNodeChecked(disciplineNode(f, cid), true);
    // Remembers how many boxes have been seen, so that seenSince returns only those opened from
    // here on. Both answers are queued before the click, in the order the boxes come: the
    // question, then the report.
    const qsizetype mark = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Да"));
    m_boxes->press(QStringLiteral("Ок"));
    QTest::mouseClick(f->DeleteButton3, Qt::LeftButton);
    EXPECT_EQ(seenSince(mark), (QStringList{QStringLiteral("Удалить выбранные дисциплины? (2 шт.)"),
                                            QStringLiteral("Удалено дисциплин: 1\nНе удалено: 1")}));
    dm().GetValueFromSQL(rows, QStringLiteral("select count(*) from tmp_q_dd3"));
    EXPECT_EQ(rows.toString(), QStringLiteral("0"));
}

TEST_F(QualifDemandTest, CheckingANodeMarksItsSubtreeAndSettlesTheAncestors)
{
    TxpQualifDemandEditForm *f = open(14701);
    // The group holds 14581 directly and 14582 one level lower, inside a module, so checking it
    // has to pass through a nested level.
    TcxTreeListNode *group = disciplineNode(f, 14581)->Parent();
    f->SetNodeChecked(group, true);
    for (qint32 cid : {14581, 14582})
        EXPECT_TRUE(disciplineNode(f, cid)->getValue(f->NodeCheckColumn->GetItemIndex()).toBool()) << cid;
    EXPECT_TRUE(disciplineNode(f, 14582)->Parent()->getValue(f->NodeCheckColumn->GetItemIndex()).toBool()) << "the module";
    EXPECT_FALSE(f->EditButton3->isEnabled()) << "two disciplines checked";
    EXPECT_TRUE(f->DeleteButton3->isEnabled());
    // The module with 14582 is still checked, so the group becomes mixed: it keeps its mark and
    // the check column turns to the warning style. Unchecking 14582 leaves no checked discipline
    // below, which clears the group as well.
    f->SetNodeChecked(disciplineNode(f, 14581), false);
    EXPECT_TRUE(group->getValue(f->NodeCheckColumn->GetItemIndex()).toBool()) << "mixed keeps its mark";
    EXPECT_TRUE(f->NodeIsMixed(group));
    EXPECT_EQ(f->Dis3ContentStyle(f->NodeCheckColumn, group)->Name(), QStringLiteral("StyleWarn"));
    f->SetNodeChecked(disciplineNode(f, 14582), false);
    EXPECT_FALSE(group->getValue(f->NodeCheckColumn->GetItemIndex()).toBool()) << "none checked";
    EXPECT_EQ(f->Dis3ContentStyle(f->discipl_Column3, group)->Name(), QStringLiteral("StyleGroup"));
}

TEST_F(QualifDemandTest, TheLabourCellIsReadByTheProgrammeKind)
{
    // Text is what is typed, Labour and Hours are what parsing must give, and Shown is how that
    // pair is written back.
    struct Case
    {
        const char *Text;
        int Kind;
        double Labour;
        int Hours;
        const char *Shown;
    };
    // Kind 2 reads units with optional hours in brackets, at 36 hours a unit. "2" gives 72 hours,
    // and "(80)" gives 80 / 36 = 2.2222 units. "2 (80)" keeps both numbers as typed, though 2
    // units would make 72. An unclosed bracket or a text without a number gives zeros. Kind 1
    // reads a bare number as hours.
    const Case cases[] = {
        {"2", 2, 2, 72, "2 (72)"},
        {"(80)", 2, 80.0 / 36, 80, "2,22 (80)"},
        {"2 (80)", 2, 2, 80, "2 (80)"},
        {"2 (80", 2, 0, 0, "0 (0)"},
        {"1,5", 2, 1.5, 54, "1,50 (54)"},
        {"80", 1, 80.0 / 36, 80, "80"},
        {"abc", 2, 0, 0, "0 (0)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text);
        // Both start at -1, so a case that expects zeros passes only if the parser really wrote
        // them.
        double labour = -1;
        int hours = -1;
        TxpQualifDemandEditForm::ParseLabourText(QString::fromUtf8(c.Text), c.Kind, 36, labour, hours);
        EXPECT_NEAR(labour, c.Labour, 1e-9);
        EXPECT_EQ(hours, c.Hours);
        EXPECT_EQ(TxpQualifDemandEditForm::LabourText(labour, hours, c.Kind), QString::fromUtf8(c.Shown));
    }
    TxpQualifDemandEditForm *f = open(14701);
    // The same parsing through the form: working row 14713 gets both numbers and its changed flag,
    // which concat_ws prints as t. The cell shows 2,22, while the row keeps the finer value
    // 2.2222.
    f->EditDiscipline3Labour(disciplineNode(f, 14583), QStringLiteral("(80)"));
    QVariant row;
    dm().GetValueFromSQL(row, QStringLiteral("select concat_ws('|', changed, round(labour_intensity, 4), hours) from "
                                             "tmp_q_dd3 where q_discipline_id = 14713"));
    EXPECT_EQ(row.toString(), QStringLiteral("t|2.2222|80"));
    EXPECT_EQ(nodeText(f, disciplineNode(f, 14583), f->labour_intensity_Column), QStringLiteral("2,22 (80)"));
    EXPECT_TRUE(f->Modified);
}

TEST_F(QualifDemandTest, DeletingCheckedDisciplinesKeepsTheOneWithAWorkProgrammeAndReportsIt)
{
    // Links 14583 to a curriculum, its detail and a course row, which is what makes that
    // discipline impossible to delete. errorOf returns the text of a database error, so an empty
    // result means that all three inserts went through.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
        "INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (14801, 'УП-1', 14701);"
        "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (14811, 14801, 14583);"
        "INSERT INTO curriculum_course (id_curriculum_course, id_curr_detail) VALUES (14821, 14811);")).isEmpty());
    TxpQualifDemandEditForm *f = open(14701);
    // None checked: nothing to delete.
    const qsizetype mark = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Ок"));
    f->DeleteButton3Click();
    for (qint32 cid : {14581, 14583, 14584})
        f->SetNodeChecked(disciplineNode(f, cid), true);
    m_boxes->press(QStringLiteral("Да"));
    // A report that lists errors comes as a form, so it is answered with answerForm and its text
    // is found in m_formTexts. The other two messages are plain boxes, whose texts come from
    // seenSince.
    answerForm(QStringLiteral("Ок"));
    f->DeleteButton3Click();
    const QStringList boxes = seenSince(mark);
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes.at(0), QStringLiteral("Не выбрано ни одной дисциплины для удаления."));
    EXPECT_EQ(boxes.at(1), QStringLiteral("Удалить выбранные дисциплины? (3 шт.)"));
    EXPECT_EQ(m_formTexts, QStringList{QStringLiteral("Удалено дисциплин: 2\nНе удалено: 1\n\nОшибки:\n«Философия» — "
                                                      "имеется рабочая программа дисциплины")});
    QVariant left;
    // Two of the three checked disciplines are gone and 14583 stays: one refusal does not stop or
    // undo the deletion of the others.
    dm().GetValueFromSQL(left, QStringLiteral("select string_agg(cid::text, ',' order by cid) from tmp_q_dd3"));
    EXPECT_EQ(left.toString(), QStringLiteral("14582,14583,14585,14586"));
    // The practices, TSU rows and attestations of the dropped disciplines went too.
    dm().GetValueFromSQL(left, QStringLiteral("select concat_ws('|', (select count(*) from tmp_q_pract), (select count(*) "
                                              "from tmp_q_tsu), (select string_agg(q_attestat_id::text, ',') from tmp_q_att))"));
    EXPECT_EQ(left.toString(), QStringLiteral("0|0|14752"));
}

TEST_F(QualifDemandTest, ValidationAsksInOrderAndNoLeavesTheAskingTabActive)
{
    TxpQualifDemandEditForm *f = open(14701);
    // The block is below its 8 units, the KT wants more of tactics and history.
    answerForm(QStringLiteral("Нет"));
    // The first question is answered with No, so the later checks are not reached: a single form
    // was shown. The tab it asked about is left in front for the user to correct.
    EXPECT_FALSE(f->ValidateData());
    ASSERT_EQ(m_formTexts.size(), 1);
    EXPECT_EQ(m_formTexts.at(0), QStringLiteral("На вкладке «Требования к дисциплинам» данные следующих блоков не "
                                                "соответствуют требованиям ФГОС\nБ1, Дисциплины.\nПродолжить сохранение?"));
    EXPECT_EQ(f->cxQualifDemandPageControl->currentWidget(), f->cxTabSheetDis3);

    // Cleared so that the indexes below count from the second run: 0 blocks, 1 KT, 2 attestation,
    // 3 budget.
    m_formTexts.clear();
    answerForm(QStringLiteral("Да")); // blocks
    answerForm(QStringLiteral("Да")); // KT
    answerForm(QStringLiteral("Да")); // attestation
    answerForm(QStringLiteral("Да")); // the budget: no year sums to the standard's 300 units
    const qsizetype mark = m_boxes->seen().size();
    // The practice question is a plain box, not a form, hence the other way of answering. It comes
    // last, so the four questions before it all need a Yes to reach it.
    m_boxes->press(QStringLiteral("Нет")); // practice
    EXPECT_FALSE(f->ValidateData());
    ASSERT_EQ(m_formTexts.size(), 4);
    EXPECT_EQ(m_formTexts.at(3), TxpQualifDemandEditForm::BudgetQuestionText() + QStringLiteral("\n\nПродолжить сохранение?"));
    EXPECT_EQ(m_formTexts.at(1), QStringLiteral("На вкладке «Требования к дисциплинам» следующие дисциплины не "
                                                "соответствуют требованиям КТ: \nБ1.О.01 Тактика\nБ1.О.02 "
                                                "История.\nПродолжить сохранение?"));
    EXPECT_EQ(m_formTexts.at(2), QStringLiteral("На вкладке «Итог. аттестация» неверно распределена нагрузка. "
                                                "\nПродолжить сохранение?"));
    // Takes the last box only, because the forms answered earlier may be among those seen. The
    // question names the discipline with both figures: 2 on the disciplines tab against 1 on the
    // practice tab.
    const QStringList boxes = seenSince(mark);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last(), QStringLiteral("Неверно распределена трудоемкость практики.\nБ1.О.01 Тактика : во вкладке "
                                          "Требования к дисциплинам - 2 , во вкладке Практика - 1\nПродолжить "
                                          "сохранение?"));
    EXPECT_EQ(f->cxQualifDemandPageControl->currentWidget(), f->cxTabSheetPractice);
}

TEST_F(QualifDemandTest, ValidationRefusesMissingProfessionNumberAndOpenCurricula)
{
    // Key 0 opens a new, empty record. The checks stop at the first missing value, so the
    // profession has to be set before the missing number is reported.
    TxpQualifDemandEditForm *f = open(0);
    qsizetype mark = m_boxes->seen().size();
    m_boxes->press(QStringLiteral("Ок"));
    EXPECT_FALSE(f->ValidateData());
    f->SetMilitaryProfession(14539);
    m_boxes->press(QStringLiteral("Ок"));
    EXPECT_FALSE(f->ValidateData());
    EXPECT_EQ(seenSince(mark), (QStringList{QStringLiteral("Укажите военную специальность."), QStringLiteral("Укажите номер.")}));
    // A new record skips the checks of the stored one.
    f->Table->FieldByName(u"d_num")->SetAsString(QStringLiteral("Н-1"));
    EXPECT_TRUE(f->ValidateData());

    // Two curricula of the same demand: one with no close date, which counts as open, and one that
    // is closed. The message expected below names only the open one, so the closed one must not
    // hold the demand back.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO curriculum (idcurriculum, cname, q_demand_id, open_date) VALUES "
                                            "(14802, 'УП действующий', 14703, '2020-09-01'), (14803, 'УП закрытый', "
                                            "14703, '2019-09-01');"
                                            "UPDATE curriculum SET close_date = '2020-01-01' WHERE idcurriculum = 14803;"))
                    .isEmpty());
    // Closing or archiving a demand with an open curriculum is refused;
    // keeping it in force is not.
    struct Case
    {
        const char *status;
        bool refused;
    };
    const Case cases[] = {{"закрыт", true}, {"архив", true}, {"действующий", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        f = open(14703);
        const int index = f->cbStatus->findText(QString::fromUtf8(c.status));
        ASSERT_GE(index, 0);
        f->cbStatus->setCurrentIndex(index);
        mark = m_boxes->seen().size();
        // An answer is queued only where a box is expected; for the status in force, the absence
        // of any box is part of the check.
        if (c.refused)
            m_boxes->press(QStringLiteral("Ок"));
        EXPECT_EQ(f->ValidateData(), !c.refused);
        const QStringList boxes = seenSince(mark);
        if (!c.refused) {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
            continue;
        }
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_EQ(boxes.last(), QStringLiteral("Есть действующие учебные планы: \nУП действующий"));
        EXPECT_EQ(f->cxQualifDemandPageControl->currentWidget(), f->cxTabSheetMain);
    }
}

TEST_F(QualifDemandTest, TheSelectorAddsTheChosenDisciplinesUnderNewKeysOnBothTabs)
{
    // Adds a second discipline that can be chosen, so that one pass through the selector brings
    // two rows and needs two new keys.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO courses (cid, title, course_index, dis_group_id, xp_sort) VALUES "
                                            "(14588, 'Тактика-2', 'Б1.В.02', 14562, 8);"))
                    .isEmpty());
    struct Case
    {
        qint32 Demand;
        bool Fgos;
        QList<qint32> Cids;
        const char *Labour;
        const char *Hours;
        // the working rows with a negative key: key:cid:group:labour:hours
        const char *Rows;
    };
    // New rows get keys counting down from -1, which cannot meet a stored key. The rows are joined
    // in key order, so with two chosen -2 comes before -1. An empty list of disciplines closes the
    // selector, and then no row may appear.
    const Case cases[] = {
        // Generation 2 stores the typed value as the hours.
        {14702, false, {14584}, "12", "", "-1:14584:14563::12"},
        {14702, false, {}, "12", "", ""},
        // FGOS: the labour as typed in the selector (which reads the
        // workstation's locale), both as numbers.
        {14701, true, {14587, 14588}, "1.5", "54", "-2:14587:14561:1.5:54,-1:14588:14562:1.5:54"},
        {14701, true, {}, "1.5", "54", ""},
    };
    for (const Case &c : cases) {
        // Gives each case its own number in the trace: demand 14702 with one discipline shows as
        // 147021, with none as 147020.
        SCOPED_TRACE(c.Demand * 10 + int(c.Cids.size()));
        TxpQualifDemandEditForm *f = open(c.Demand);
        // The form must start unmodified, or the check of Modified after the selector would say
        // nothing about the added rows.
        ASSERT_FALSE(f->Modified);
        answerSelector(*m_boxes, c.Cids, QString::fromUtf8(c.Labour), QString::fromUtf8(c.Hours));
        if (c.Fgos)
            f->AddButton3Click();
        else
            f->AddButtonClick();
        // The two queries join differently. concat keeps the place of a null, which gives the
        // double colon before 12 where generation 2 has no labour; concat_ws would drop the field
        // and its separator.
        const QString rows = c.Fgos
                                 ? workRows(dm(), QStringLiteral("select string_agg(concat_ws(':', q_discipline_id, cid, "
                                                                 "dis_group_id, labour_intensity, hours), ',' order by "
                                                                 "q_discipline_id) from tmp_q_dd3 where q_discipline_id < 0"))
                                 : workRows(dm(), QStringLiteral("select string_agg(concat(q_discipline_id, ':', cid, ':', "
                                                                 "dis_group_id, ':', labour_intensity, ':', hours_total), ',' "
                                                                 "order by q_discipline_id) from tmp_q_dd2 where "
                                                                 "q_discipline_id < 0"));
        EXPECT_EQ(rows, QString::fromUtf8(c.Rows));
        EXPECT_EQ(f->Modified, !c.Cids.isEmpty());
        if (c.Fgos && !c.Cids.isEmpty()) {
            // The tree was rebuilt with the new rows, shown as changed.
            TcxTreeListNode *n = disciplineNode(f, 14588);
            ASSERT_TRUE(n);
            EXPECT_EQ(nodeText(f, n, f->labour_intensity_Column), QStringLiteral("1,50 (54)"));
            EXPECT_TRUE(n->getValue(f->NodeChangedColumn3->GetItemIndex()).toBool());
        }
        if (!c.Fgos && !c.Cids.isEmpty()) {
            // Looks for the new discipline and its 12 hours in the list itself: the working table
            // alone would not show that the grid was filled again.
            bool listed = false;
            for (TcxTreeListNode *n = f->GridDemandDis->GetFirstNode(); n; n = n->GetNext())
                listed = listed || (n->getValue(f->cid_Column->GetItemIndex()).toInt() == 14584 &&
                                    n->getValue(f->hours_total_Column->GetItemIndex()).toInt() == 12);
            EXPECT_TRUE(listed) << "the list was reloaded";
        }
        // Lets go of this case's form before the next one is opened.
        m_forms.clear();
    }
}

TEST_F(QualifDemandTest, TheGroupOfAnFgosDisciplineIsChosenAmongItsGroupsOnly)
{
    TxpQualifDemandEditForm *f = open(14701);
    // Reads the group kept in the working row, with a dash for null. The dash means that no group
    // has been set there, even though the tree shows the discipline under one.
    auto groupOf = [this](qint32 Cid) {
        return workRows(dm(), QStringLiteral("select coalesce(dis_group_id::text, '-') from tmp_q_dd3 where cid = %1").arg(Cid));
    };
    // A discipline of one group gets no question.
    disciplineNode(f, 14583)->SetFocused();
    // No answer is queued for this click, since a discipline with a single group leaves nothing to
    // choose.
    f->BtSetDisGroup3Click();
    EXPECT_EQ(groupOf(14583), QStringLiteral("-"));
    // Cancel changes nothing.
    disciplineNode(f, 14581)->SetFocused();
    // A pick of 0 stands for cancelling. Like the other answers, it has to be prepared before the
    // click that opens the choice.
    pick(0);
    f->BtSetDisGroup3Click();
    EXPECT_EQ(groupOf(14581), QStringLiteral("-"));
    // The pick moves it, the tree is rebuilt and the row focused again.
    disciplineNode(f, 14581)->SetFocused();
    pick(14562);
    f->BtSetDisGroup3Click();
    EXPECT_EQ(groupOf(14581), QStringLiteral("14562"));
    // The focused node is asked for again, because the rebuild replaces the nodes and earlier
    // pointers no longer count. Its parent id is now 14562, the group just chosen, and the parent
    // node shows that group's name.
    TcxTreeListNode *focused = f->GridDemandDis3->GetFocusedNode();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->getValue(f->D3IDCol->GetItemIndex()).toInt(), 14581);
    EXPECT_EQ(focused->getValue(f->NodePIDColumn3->GetItemIndex()).toInt(), 14562);
    EXPECT_EQ(nodeText(f, focused->Parent(), f->discipl_Column3), QStringLiteral("Вариативная"));
}

TEST_F(QualifDemandTest, ChangingAnFgosDisciplineHandsTheRowToItsFormAndMarksItWhenSaved)
{
    // Seen is static and may still hold lines from an earlier test.
    DisciplineRowForm::Seen.clear();
    TxpQualifDemandEditForm *f = open(14701);
    auto changed = [this] {
        return workRows(dm(), QStringLiteral("select string_agg(q_discipline_id::text, ',' order by q_discipline_id) from tmp_q_dd3 "
                                  "where changed"));
    };
    // The module's own row dialog opens; closed unsaved, nothing changes.
    disciplineNode(f, 14583)->SetFocused();
    QString opened;
    m_boxes->leaveOpen(); // the registry's busy window
    // The lambda may write to a local by reference, because it runs inside EditButton3Click, while
    // this test is still on the stack. Closing the dialog counts as leaving it unsaved.
    m_boxes->then([&opened](QWidget *w) {
        opened = QString::fromLatin1(w->metaObject()->className());
        w->close();
    });
    f->EditButton3Click();
    EXPECT_EQ(opened, QStringLiteral("TxpQDemandDisciplines3EditForm"));
    EXPECT_EQ(changed(), QString());
    EXPECT_TRUE(DisciplineRowForm::Seen.isEmpty());
    // From here on the same button opens the recording form for tmp_q_dd3 instead of the module's
    // dialog, which is why Seen was still empty just above.
    RegisterEditForm<DisciplineRowForm>(QStringLiteral("tmp_q_dd3"));
    // Cancelled: the row stays as it was.
    DisciplineRowForm::Save = false;
    m_boxes->leaveOpen(); // the registry's busy window
    f->EditButton3Click();
    EXPECT_EQ(changed(), QString());
    EXPECT_FALSE(f->Modified);
    // Saved: the row is marked, the tree rebuilt and the row focused again.
    DisciplineRowForm::Save = true;
    m_boxes->leaveOpen();
    f->EditButton3Click();
    EXPECT_EQ(changed(), QStringLiteral("14713"));
    EXPECT_TRUE(f->Modified);
    ASSERT_TRUE(f->GridDemandDis3->GetFocusedNode());
    // Checked by the row's own key, not by the course id, to show that the focus returned to the
    // very row that was edited.
    EXPECT_EQ(f->GridDemandDis3->GetFocusedNode()->getValue(f->D3LidCol->GetItemIndex()).toInt(), 14713);
    // One line from the cancelled run and one from the saved run. They are equal because the
    // demand form hands over the same row and settings each time; only the answer differs. The
    // line starts with the working row's key, 14713, while PresetItem carries the course id,
    // 14583.
    EXPECT_EQ(DisciplineRowForm::Seen,
              (QStringList{QStringLiteral("14713 LEVEL=2 IsAdjunct=0 intensity_unit=36 part=1 ItemKind=D PresetItem=14583"),
                           QStringLiteral("14713 LEVEL=2 IsAdjunct=0 intensity_unit=36 part=1 ItemKind=D PresetItem=14583")}));
    // A required discipline the demand lacks opens a new row (key 0).
    m_forms.clear();
    DisciplineRowForm::Seen.clear();
    DisciplineRowForm::Save = false;
    f = open(14703);
    disciplineNode(f, 14587)->SetFocused();
    m_boxes->leaveOpen();
    f->EditButton3Click();
    ASSERT_EQ(DisciplineRowForm::Seen.size(), 1);
    // The leading 0 is the record key: the row form is asked for a new row, and the required
    // discipline reaches it only as PresetItem. Only the start and the end of the line are
    // compared, so the settings in between may vary.
    EXPECT_TRUE(DisciplineRowForm::Seen.at(0).startsWith(QStringLiteral("0 LEVEL=1 "))) << DisciplineRowForm::Seen.at(0).toStdString();
    EXPECT_TRUE(DisciplineRowForm::Seen.at(0).endsWith(QStringLiteral("PresetItem=14587")));
}

#include "QualifDemandDisciplinesTest.moc"
