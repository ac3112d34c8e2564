// The demo template as the editor will show it: project 1's document with
// its linked paragraphs and its table of kinds of activity.
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "kt/KTHelperUnit.h"
#include "kt/frmKTParagraphUnit.h"
#include "kt/frmKTTableUnit.h"
#include "cxTreeList.h"
#include "xpDataModuleUnit.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace ktdemotest {
namespace {

// Loads the demo project from the database and checks it at three stages: as a document in memory,
// as the row behind its title page and as editor frames on tab pages. A document is given its
// mpid, then loaded, then its links are registered and the dependent paragraphs resolved, in that
// order. Frames come last, when each tab is shown, so they display values that are already
// computed.
class KTDemo : public xp::testing::DemoModuleTest
{
};

TEST_F(KTDemo, ProjectOneShowsAFilledDocument)
{
    // The literals below rest on this row, and mpid is set by hand to match it. A changed demo row
    // stops the test here, before the less clear failures further down.
    ASSERT_EQ(scalar("select kt_maket||':'||mpid||':'||version||':'||status from xp_kt_proekt where id=1"), "1:1:0:1");
    KTProekt doc(1);
    doc.mpid = 1;
    doc.Load();
    doc.RegisterLinks();
    doc.ResolveDependents();
    ASSERT_EQ(doc.TabCount(), 2);
    EXPECT_EQ(doc.GetTab(0)->name, QStringLiteral("Общие положения"));
    ASSERT_EQ(doc.GetTab(0)->BlockCount(), 6);
    auto *spec = dynamic_cast<KTParagraph *>(doc.GetTab(0)->GetBlock(0));
    auto *code = dynamic_cast<KTParagraph *>(doc.GetTab(0)->GetBlock(1));
    ASSERT_TRUE(spec && code);
    EXPECT_EQ(spec->value_id, 1);
    EXPECT_EQ(code->value, QStringLiteral("09.05.01"));
    // The link runs from the source to the paragraph computed from it: the specialty knows the
    // code that must follow when it changes.
    ASSERT_EQ(spec->dependents.size(), 1);
    EXPECT_EQ(spec->dependents[0], code);
    // The computed paragraph's stored query, expanded, gives its value.
    QString computed;
    // The stored query is run again on its own, with its arguments filled in by ExpandQuery(), so
    // the loaded value is compared with a fresh result as well as with the literal.
    xpDataModule()->GetStringFromSQL(computed, code->ExpandQuery(code->query_text, code->query));
    EXPECT_EQ(computed, code->value);

    KTTab *second = doc.GetTab(1);
    ASSERT_EQ(second->BlockCount(), 3);
    EXPECT_FALSE(dynamic_cast<KTParagraph *>(second->GetBlock(0))->value.isEmpty());
    auto *table = dynamic_cast<KTTable *>(second->GetBlock(1));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->ColumnCount(), 3);
    EXPECT_EQ(table->GroupLevelCount(), 2);
    // The root row only holds the top groups; the named groups start with its children, and the
    // data rows hang below those.
    ASSERT_EQ(table->rootGroupRow->children.size(), 2);
    KTTableGroupRow *first = table->rootGroupRow->children[0];
    EXPECT_EQ(first->name, QStringLiteral("Эксплуатационно-техническая"));
    ASSERT_EQ(first->rows.size(), 2);
    // Cells are looked up by column object, not by position in the row. Column 1 holds numbers and
    // column 2 a fixed list of choices.
    EXPECT_DOUBLE_EQ(first->rows[0]->GetValue(table->GetColumn(1))->Number(), 144.0);
    EXPECT_EQ(table->GetColumn(2)->listValues, (QStringList{QStringLiteral("Зачёт"), QStringLiteral("Экзамен")}));
}

TEST_F(KTDemo, ProjectOnesTitlePageNamesItsApprovalsAndItsSpecialty)
{
    QString done;
    // The function writes its result to tmp_kt_title_page and returns 1, so it must run before the
    // row is read. Both calls go through the same data module.
    xpDataModule()->GetStringFromSQL(done, QStringLiteral("SELECT fill_report_kt_title_page(1); "));
    ASSERT_EQ(done, QStringLiteral("1"));
    QString row;
    xpDataModule()->GetStringFromSQL(row, QStringLiteral("select concat_ws('|', sogl_name, sogl_date, utverd_name, utverd_date, direct, milprof) "
                                                         "from tmp_kt_title_page"));
    // The names are looked up by login and formatted by the database function, so the test does
    // not depend on the people's keys. concat_ws skips nulls: an empty field would shorten the row
    // and fail the comparison.
    EXPECT_EQ(row, scalar("select concat_ws('|', xp_f_get_mid_fio(s.mid, 1), '14.05.2024', xp_f_get_mid_fio(u.mid, 1), '20.05.2024', "
                          "'09.05.01 Применение и эксплуатация автоматизированных систем специального назначения', "
                          "'Применение и эксплуатация автоматизированных систем специального назначения') "
                          "from people s, people u where s.login='kuznetsov' and u.login='morozov'"));
}

TEST_F(KTDemo, TheEditorShowsTheDemoProjectsBlocks)
{
    QTabWidget pages;
    pages.resize(900, 1400);
    KTProekt doc(1);
    doc.mpid = 1;
    // The page control is handed over before Load(), and ShowPage() is called for each tab only
    // after the links are resolved.
    doc.pageControl = &pages;
    doc.Load();
    doc.RegisterLinks();
    doc.ResolveDependents();
    for (KTTab *t : std::as_const(doc.tabs))
        t->ShowPage(&pages);
    ASSERT_EQ(pages.count(), 2);
    KTTab *first = doc.GetTab(0);
    // The checks below use the results of their casts without testing them, so a wrong frame type
    // has to stop the test here.
    for (const KTBlock *b : first->blocks)
        ASSERT_NE(dynamic_cast<TKTParFrame *>(b->frame.data()), nullptr);
    // The specialty from its stored query, the code computed from it.
    auto *spec = dynamic_cast<TKTParFrame *>(first->GetBlock(0)->frame.data());
    EXPECT_GE(spec->EditText->count(), 3);
    EXPECT_EQ(spec->EditText->currentIndex(),
              spec->EditText->findText(QStringLiteral("Применение и эксплуатация автоматизированных систем специального назначения")));
    EXPECT_EQ(dynamic_cast<TKTParFrame *>(first->GetBlock(1)->frame.data())->EditText->currentText(), QStringLiteral("09.05.01"));
    EXPECT_EQ(dynamic_cast<TKTParFrame *>(first->GetBlock(2)->frame.data())->EditText->currentText(), QStringLiteral("очная"));
    // A numeric paragraph shows its value in EditNum; the text and list paragraphs around it use
    // EditText.
    EXPECT_DOUBLE_EQ(dynamic_cast<TKTParFrame *>(first->GetBlock(3)->frame.data())->EditNum->value(), 5.0);
    // The specialty list of the data dictionary.
    auto *dictionary = dynamic_cast<TKTParFrame *>(first->GetBlock(5)->frame.data());
    // The count is taken from the table, so the check still holds when specialties are added to
    // the demo data.
    EXPECT_EQ(QString::number(dictionary->EditText->count()), scalar("select count(*) from militaryprofession"));
    EXPECT_EQ(dictionary->EditText->currentText(),
              QStringLiteral("Применение и эксплуатация автоматизированных систем специального назначения"));

    // The table of two levels: cycles, disciplines, rows.
    auto *table = dynamic_cast<KTTable *>(doc.GetTab(1)->GetBlock(2));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->depth, 2);
    auto *frame = dynamic_cast<TKTTableFrame *>(table->frame.data());
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->AddSub->isHidden());
    TcxTreeListNode *cycle = frame->ValueGrid->GetFirstNode();
    ASSERT_NE(cycle, nullptr);
    // Node values are indexed by tree column, so the position of the first value column is asked
    // from the table. Its column also carries the group names on the upper levels.
    EXPECT_EQ(cycle->getValue(table->firstValueColumn->ItemIndex()).toString(), QStringLiteral("Профессиональный цикл"));
    ASSERT_NE(cycle->GetFirstChild(), nullptr);
    EXPECT_EQ(cycle->GetFirstChild()->getValue(table->firstValueColumn->ItemIndex()).toString(), QStringLiteral("Общая тактика"));
    EXPECT_EQ(cycle->GetFirstChild()->GetCount(), 2);
}

} // namespace
} // namespace ktdemotest
