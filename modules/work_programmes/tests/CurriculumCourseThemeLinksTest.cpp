// The following disciplines and the two theme-link trees of the
// work-programme editor against the real data service: loading, the theme
// filter, adding through the pickers, removing, and the save round trips.
#include "CurriculumCourseLinksFixture.h"
#include "QStringPrintTo.h"

#include "VirtualStringTree.h"
#include "course/xpContentTreeData.h"
#include "xpDataModuleUnit.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

using course_links_test::CourseLinksTest;

class CurriculumCourseThemeLinks : public CourseLinksTest
{
protected:
    TxpCurriculumCourseEditForm *openThemes()
    {
        TxpCurriculumCourseEditForm *f = open(2550);
        if (f)
            f->PageControl1->setCurrentWidget(f->ThemePage);
        return f;
    }
    // "text[id,other course,other theme,own theme]" per row, theme rows
    // indented by two blanks; "-" marks a hidden row, "+" an expanded one.
    static QStringList tree(TVirtualStringTree *Tree)
    {
        QStringList l;
        for (PVirtualNode n = Tree->GetFirst(); n; n = Tree->GetNext(n)) {
            const TThemeLinkNodeData *d = TxpCurriculumCourseEditForm::ThemeLinkData(n);
            l << (Tree->NodeParent(n) ? QStringLiteral("  ") : QString()) + (n->isHidden() ? QStringLiteral("-") : QString()) +
                     (Tree->Expanded(n) ? QStringLiteral("+") : QString()) + d->Text +
                     QStringLiteral("[%1,%2,%3,%4]").arg(d->Id).arg(d->OtherCourse).arg(d->OtherTheme).arg(d->OwnTheme);
        }
        return l;
    }
    QString links()
    {
        return scalar(QStringLiteral("SELECT string_agg(concat_ws(':', id, cid, coalesce(oid::text, ''), req_cid, coalesce(req_oid::text, "
                                     "'')), ' ' ORDER BY id) FROM organization_requirements WHERE idcurriculum = 2551"));
    }
    // Focuses the theme's row of the content grid, as the user does.
    void focusTheme(qint32 Oid)
    {
        TVirtualStringTree *g = m_form->PlanGrid;
        for (PVirtualNode n = g->GetFirst(); n; n = g->GetNext(n))
            if (const TContentTreeData *d = TxpCurriculumCourseEditForm::RowData(n); d && d->Oid == Oid) {
                g->SetFocusedNode(n, 0);
                return;
            }
        QStringList seen;
        for (PVirtualNode n = g->GetFirst(); n; n = g->GetNext(n))
            if (const TContentTreeData *d = TxpCurriculumCourseEditForm::RowData(n))
                seen << QStringLiteral("%1/%2").arg(d->Oid).arg(int(d->RowType));
        ADD_FAILURE() << "no content row " << Oid << " among " << seen.join(u' ').toStdString() << " page " << m_form->PageState(m_form->ThemePage);
    }
    PVirtualNode row(TVirtualStringTree *Tree, int Index)
    {
        PVirtualNode n = Tree->GetFirst();
        for (int i = 0; n && i < Index; ++i)
            n = Tree->GetNext(n);
        return n;
    }
};

// After a save of the theme links: the link whose theme is not of its
// discipline was never shown, so it is not kept.
const char *const kSavedLinks =
    "25901:2562:2582:2561:2581 25902:2563:2584:2561:2581 25903:2562:2583:2561:2585 "
    "25911:2561:2581:2563:2584 25912:2561:2585:2562:2582 25921:2563::2561: 25931:2561::2563:";

TEST_F(CurriculumCourseThemeLinks, TheTreesLoadHiddenAndTheFilterShowsTheLinksOfOneTheme)
{
    TxpCurriculumCourseEditForm *f = openThemes();
    ASSERT_TRUE(f);
    // Ordered by own theme and discipline: one discipline may get two rows;
    // a link whose theme is not of its discipline is not shown.
    EXPECT_EQ(tree(f->ReqThemes), QStringList({"-Б1.О.02 Огневая подготовка[0,2562,0,0]", "  -Стрельба[25901,2562,2582,2581]",
                                               "-Б1.О.03 Топография[0,2563,0,0]", "  -Карты[25902,2563,2584,2581]",
                                               "-Б1.О.02 Огневая подготовка[0,2562,0,0]", "  -Оружие[25903,2562,2583,2585]"}));
    EXPECT_EQ(tree(f->NextThemes), QStringList({"-Огневая подготовка Б1.О.02[0,2562,0,0]", "  -Стрельба[25912,2562,2582,2585]",
                                                "-Топография Б1.О.03[0,2563,0,0]", "  -Карты[25911,2563,2584,2581]"}));
    focusTheme(2581);
    EXPECT_EQ(tree(f->ReqThemes), QStringList({"Б1.О.02 Огневая подготовка[0,2562,0,0]", "  Стрельба[25901,2562,2582,2581]",
                                               "Б1.О.03 Топография[0,2563,0,0]", "  Карты[25902,2563,2584,2581]",
                                               "-Б1.О.02 Огневая подготовка[0,2562,0,0]", "  -Оружие[25903,2562,2583,2585]"}));
    EXPECT_EQ(tree(f->NextThemes), QStringList({"-Огневая подготовка Б1.О.02[0,2562,0,0]", "  -Стрельба[25912,2562,2582,2585]",
                                                "Топография Б1.О.03[0,2563,0,0]", "  Карты[25911,2563,2584,2581]"}));
    // A content item without a key hides all and keeps the current theme.
    f->FilterReqThemes(0);
    EXPECT_EQ(f->CurrentReqTheme, 2581);
    for (const QString &r : tree(f->ReqThemes))
        EXPECT_TRUE(r.trimmed().startsWith(u'-')) << r.toStdString();
}

TEST_F(CurriculumCourseThemeLinks, ThemesAddedWithNothingFocusedGetADisciplineRowOfTheirOwnAndAreStoredOnce)
{
    TxpCurriculumCourseEditForm *f = openThemes();
    ASSERT_TRUE(f);
    focusTheme(2581);
    f->ReqThemes->SetFocusedNode(nullptr);
    ASSERT_FALSE(f->ReqThemes->FocusedNode());
    QStringList columns;
    // This discipline and the required one (Топография) are left out, and
    // "Стрельба", already linked to this theme.
    EXPECT_EQ(pick([f] { f->AddReqTema->click(); }, QStringLiteral("2583"), &columns),
              QStringList({"2586|Семестр 2|Б1.О.04 Физическая подготовка|1 Бег", "2583|Семестр 2|Б1.О.02 Огневая подготовка|1.2 Оружие"}));
    EXPECT_EQ(columns, QStringList({"Семестр", "Дисциплина РПД", "Тема"}));
    EXPECT_EQ(tree(f->ReqThemes).mid(6), QStringList({"Б1.О.02 Огневая подготовка[0,2562,0,0]", "  1.2 Оружие[0,2562,2583,2581]"}));
    EXPECT_TRUE(f->IsControlChanged(f->ReqThemes));
    // The theme just added is not offered again either.
    f->ReqThemes->SetFocusedNode(nullptr);
    EXPECT_EQ(pick([f] { f->AddReqTema->click(); }, QString()),
              QStringList({"2586|Семестр 2|Б1.О.04 Физическая подготовка|1 Бег"}));
    f->SaveButton->click();
    EXPECT_EQ(links(), QString::fromUtf8(kSavedLinks) + QStringLiteral(" ") +
                           scalar(QStringLiteral("SELECT concat_ws(':', max(id), 2562, 2583, 2561, 2581) FROM organization_requirements")));
    for (const char *oid : {"2582", "2583"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM organization_requirements WHERE cid = 2562 AND oid = %1 AND req_oid = 2581")
                             .arg(QLatin1String(oid))),
                  QStringLiteral("1"))
            << oid;
}

TEST_F(CurriculumCourseThemeLinks, AThemeOfAFocusedDisciplineIsPickedAmongThatDisciplinesThemes)
{
    TxpCurriculumCourseEditForm *f = openThemes();
    ASSERT_TRUE(f);
    focusTheme(2585);
    // The theme row under "Огневая подготовка".
    f->NextThemes->SetFocusedNode(row(f->NextThemes, 1));
    QStringList columns;
    // "Стрельба" is linked to this theme already.
    EXPECT_EQ(pick([f] { f->AddNextTema->click(); }, QStringLiteral("2583"), &columns), QStringList({"2583|Семестр 2|1.2 Оружие"}));
    EXPECT_EQ(columns, QStringList({"Семестр", "Тема"}));
    EXPECT_EQ(tree(f->NextThemes).mid(0, 3),
              QStringList({"+Огневая подготовка Б1.О.02[0,2562,0,0]", "  Стрельба[25912,2562,2582,2585]", "  1.2 Оружие[0,2562,2583,2585]"}));
    f->SaveButton->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', mode, idcurriculum, cid, oid, req_cid, req_oid) FROM organization_requirements "
                                    "WHERE id > 30000")),
              QStringLiteral("0:2551:2561:2585:2562:2583"));
}

// A discipline row focused: the themes of all disciplines, without those
// linked to the current theme already and without the current theme itself.
TEST_F(CurriculumCourseThemeLinks, WithADisciplineRowFocusedTheLinkedThemesAreLeftOut)
{
    TxpCurriculumCourseEditForm *f = openThemes();
    ASSERT_TRUE(f);
    focusTheme(2581);
    f->ReqThemes->SetFocusedNode(row(f->ReqThemes, 0));
    const QStringList offered = pick([f] { f->AddReqTema->click(); }, QString());
    QStringList keys;
    for (const QString &r : offered)
        keys << r.section(u'|', 0, 0);
    keys.sort();
    EXPECT_EQ(keys, QStringList({"2583", "2585", "2586"})) << offered.join(u'\n').toStdString();
}

TEST_F(CurriculumCourseThemeLinks, RemovedLinksAreDeletedExactlyAndTheLastThemeTakesItsDisciplineRow)
{
    TxpCurriculumCourseEditForm *f = openThemes();
    ASSERT_TRUE(f);
    focusTheme(2581);
    // "Карты" is the only theme of its discipline row.
    f->ReqThemes->SetFocusedNode(row(f->ReqThemes, 3));
    f->RemoveReqTema->click();
    EXPECT_EQ(tree(f->ReqThemes), QStringList({"Б1.О.02 Огневая подготовка[0,2562,0,0]", "  Стрельба[25901,2562,2582,2581]",
                                               "-Б1.О.02 Огневая подготовка[0,2562,0,0]", "  -Оружие[25903,2562,2583,2585]"}));
    f->NextThemes->SetFocusedNode(row(f->NextThemes, 2));
    f->RemoveNextTema->click();
    EXPECT_EQ(tree(f->NextThemes), QStringList({"-Огневая подготовка Б1.О.02[0,2562,0,0]", "  -Стрельба[25912,2562,2582,2585]"}));
    f->SaveButton->click();
    EXPECT_EQ(links(), QStringLiteral("25901:2562:2582:2561:2581 25903:2562:2583:2561:2585 "
                                      "25912:2561:2585:2562:2582 25921:2563::2561: 25931:2561::2563:"));
}

TEST_F(CurriculumCourseThemeLinks, TheFollowingDisciplinesLoadAddRemoveAndSave)
{
    TxpCurriculumCourseEditForm *f = open(2550);
    ASSERT_TRUE(f);
    f->PageControl1->setCurrentWidget(f->ResultPage);
    EXPECT_FALSE(f->NextCoursePanel->isVisible());
    QStringList rows;
    for (PVirtualNode n = f->NextCourseGrid->GetFirst(); n; n = f->NextCourseGrid->GetNext(n)) {
        const TNextCourseNodeData *d = TxpCurriculumCourseEditForm::NextCourseData(n);
        rows << QStringLiteral("%1:%2:%3").arg(d->Id).arg(d->Cid).arg(d->Text);
    }
    rows.sort();
    // Every mode-0 row naming this discipline as required, theme links too.
    EXPECT_EQ(rows, QStringList({"25901:2562:Б1.О.02 Огневая подготовка", "25902:2563:Б1.О.03 Топография",
                                 "25903:2562:Б1.О.02 Огневая подготовка", "25904:2562:Б1.О.02 Огневая подготовка",
                                 "25921:2563:Б1.О.03 Топография"}));
    QStringList columns;
    EXPECT_EQ(pick([f] { f->AddNextCourse->click(); }, QStringLiteral("2564"), &columns),
              QStringList({"2561||Тактика (Б1.О.01)", "2564||Физическая подготовка (Б1.О.04)"}));
    EXPECT_EQ(columns, QStringList({"Дисциплина", "РПД"}));
    for (PVirtualNode n = f->NextCourseGrid->GetFirst(); n; n = f->NextCourseGrid->GetNext(n))
        if (TxpCurriculumCourseEditForm::NextCourseData(n)->Id == 25921)
            f->NextCourseGrid->SetFocusedNode(n);
    f->RemoveNextCourse->click();
    EXPECT_TRUE(f->IsControlChanged(f->NextCourseGrid));
    f->SaveButton->click();
    EXPECT_FALSE(f->IsControlChanged(f->NextCourseGrid));
    // Only the plain row went; the theme links stay although the list held them.
    EXPECT_EQ(links(), QStringLiteral("25901:2562:2582:2561:2581 25902:2563:2584:2561:2581 25903:2562:2583:2561:2585 "
                                      "25904:2562:2584:2561:2581 25911:2561:2581:2563:2584 25912:2561:2585:2562:2582 "
                                      "25931:2561::2563: ") +
                           scalar(QStringLiteral("SELECT max(id) FROM organization_requirements")) + QStringLiteral(":2564::2561:"));
}

} // namespace
