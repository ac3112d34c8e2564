// The clone dialog of a thematic plan over a seeded plan, against the real
// data service.
#include "ModuleTest.h"

#include "AskTemaPlanCloneFormUnit.h"
#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "tematreeunit.h"
#include "xpDataModuleUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

namespace {

// Discipline 4701 (plan 4751 on programme 4721) and 4702 of one head; a
// curriculum of the old version; programme 4722 of 4702 with one theme of
// the same name, one of a Latin-case variant and one unmatched; an empty
// programme 4723 and one of the old version (4724).
const char *const kCloneSql = R"SQL(
INSERT INTO termslist (tlid, name, sorting, "number") VALUES (4701, '1 семестр', 1, '1'), (4702, '2 семестр', 2, '2');
INSERT INTO eventtools (typeid, alias, typename) VALUES (4701, 'Л', 'Лекция'), (4702, 'С', 'Семинар');
INSERT INTO meta_course (id, name, code) VALUES (4701, 'Тактика', 'ТК');
INSERT INTO courses (cid, title, course_index, meta_course) VALUES (4701, 'Тактика общая', 'Б1.О.01', 4701),
  (4702, 'Тактика специальная', 'Б1.О.02', 4701);
INSERT INTO curriculum (idcurriculum, cname, lazarus_version) VALUES (4701, 'План 2026', 2), (4702, 'План старый', 1);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (4711, 4701, 4701), (4712, 4701, 4702), (4713, 4702, 4701);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, version) VALUES
  (4721, 'РП тактики общей', 4711, 2), (4722, 'РП тактики специальной', 4712, 2), (4723, 'РП пустая', 4711, 2),
  (4724, 'РП прежняя', 4711, 1), (4726, 'РП старого плана', 4713, 2);
INSERT INTO organizations (oid, cid, title_index, title) VALUES
  (4731, 4701, '1', 'Тема 1. Basics'), (4732, 4701, '2', 'Тема 2. Бой'), (4736, 4701, '4', ' Тема 4. Связь '),
  (4733, 4702, '1', 'Тема 1. BASICS'), (4735, 4702, '2', 'Тема 2. Бой'), (4734, 4702, '3', 'Тема 3. Марш');
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, oid, "order") VALUES
  (4741, 4721, 4701, 4731, 1), (4742, 4721, 4701, 4732, 2), (4743, 4721, 4702, 4732, 2), (4747, 4721, 4701, 4736, 3),
  (4744, 4722, 4701, 4733, 1), (4745, 4722, 4702, 4735, 2), (4746, 4722, 4702, 4734, 3);
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES
  (4741, 4701, 4), (4741, 4702, 2), (4742, 4701, 2), (4743, 4702, 4), (4747, 4701, 2),
  (4744, 4701, 4), (4744, 4702, 1), (4745, 4702, 4), (4746, 4702, 4);
INSERT INTO course_tema_plan (id, id_curriculum_course, cid, name) VALUES (4751, 4721, 4701, 'ТП тактики');
INSERT INTO course_tema_detail (course_tema_plan, id_curriculum_course_details, eventtool, hours) VALUES
  (4751, 4741, 4701, 2), (4751, 4741, 4701, 2), (4751, 4741, 4702, 2), (4751, 4742, 4701, 2), (4751, 4743, 4702, 4),
  (4751, 4747, 4701, 2);
)SQL";

// Reads the record behind a tree node. The tests look here for what a node copies and where to:
// Id, Hours, Target, TargetId and the rest.
TTPNodeData *cloneRec(PVirtualNode node)
{
    return TVirtualStringTree::GetNodeData<TTPNodeData>(node);
}

// Builds a fresh dialog on plan 4751 for each test, so a discipline picked or a box cleared in one
// test does not reach the next. The seed rows are inserted once for the suite. Tests drive the
// combos, check boxes and grid handlers directly, then read node records, painted pixels and the
// SQL text that GetResult hands back.
class TemaPlanClone : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // errorOf gives the error text of the statement, and an empty text means the rows went in.
        // Cyrillic titles sit in the source as UTF-8, hence fromUtf8.
        const QString error = db().errorOf(QString::fromUtf8(kCloneSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        form = std::make_unique<TAskTemaPlanCloneForm>();
        // Prepare comes before any check, since the tests below expect combos and tree already
        // filled for the plan.
        form->Prepare(4751);
        tree = form->TemaGrid;
    }
    void TearDown() override
    {
        // The form goes before the base class tears down. It owns the grid, so tree must not be
        // used after this.
        form.reset();
        ModuleTest::TearDown();
    }

    PVirtualNode root() const { return tree->GetFirst(); }
    PVirtualNode theme(int i) const { return root()->child(i); }
    // Finds a theme by its source id, so a test need not rely on its position. Gives nullptr when
    // the plan has no such theme; callers here ask only for seeded ids.
    PVirtualNode findTheme(qint32 oid) const
    {
        for (PVirtualNode n : tree->Children(root()))
            if (cloneRec(n)->Id == oid)
                return n;
        return nullptr;
    }
    void chooseProgramme(qint32 cid, qint32 programme)
    {
        // Discipline first: the programmes on offer depend on it, and 4722 belongs to discipline
        // 4702, which is not the one selected at opening.
        ASSERT_TRUE(SelectComboByKey(form->cbCourse, cid));
        ASSERT_TRUE(SelectComboByKey(form->cbProgram, programme));
    }
    // Asks the grid's own handler whether a cell may be edited. Column 2 is the target column, the
    // one headed "Копировать в".
    bool editable(PVirtualNode node, int column = 2)
    {
        // Starts as true, so a false answer can only come from the handler.
        bool allowed = true;
        form->TemaGridEditing(tree, node, column, allowed);
        return allowed;
    }
    // Paints one cell background into a small image and returns the colour of one pixel. The
    // default point lies near the top left corner; tests pass another one to look for the mark at
    // the right edge.
    QColor paintedAt(PVirtualNode node, int column, QPoint at = {2, 2})
    {
        QImage img(60, 20, QImage::Format_RGB32);
        // Black is the sign of "nothing painted": a pixel that is still black was not touched by
        // the paint call.
        img.fill(Qt::black);
        QPainter p(&img);
        tree->PaintCellBackground(&p, node, column, QRect(0, 0, 60, 20));
        p.end();
        return img.pixelColor(at);
    }

    // Owns the dialog; tree below only borrows the grid inside it.
    std::unique_ptr<TAskTemaPlanCloneForm> form;
    TVirtualStringTree *tree = nullptr;
};

TEST_F(TemaPlanClone, OpenedThePlanMatchesItsOwnProgrammeByIdAndSumsTheCheckedHours)
{
    EXPECT_EQ(form->edtName->text(), QStringLiteral("Копия ТП тактики"));
    EXPECT_EQ(form->SourceCid, 4701);
    EXPECT_EQ(form->TargetProgrammeId, 4721);
    EXPECT_EQ(form->cbCurriculum->count(), 1) << "only the curricula of the current version";
    EXPECT_EQ(form->cbCourse->count(), 2);
    EXPECT_EQ(form->cbCourse->currentText(), QStringLiteral("Тактика общая Б1.О.01"));
    // Of the four programmes of discipline 4701, 4724 has version 1 and 4726 hangs on the old
    // curriculum, which leaves 4721 and 4723.
    EXPECT_EQ(form->cbProgram->count(), 2) << "the old version's programme is not offered";
    EXPECT_EQ(form->cbProgram->currentText(), QStringLiteral("РП тактики общей"));

    // Grouped by theme position, then term.
    ASSERT_EQ(tree->ChildCount(root()), 3);
    EXPECT_EQ(cloneRec(theme(0))->Id, 4731);
    // The seeded title has a space at both ends, and the node shows it trimmed.
    EXPECT_EQ(cloneRec(theme(2))->Name, QStringLiteral("Тема 4. Связь"));
    // The walk begins at the first theme, so the root itself is not asked for a check.
    for (PVirtualNode n = root()->child(0); n; n = tree->GetNext(n))
        EXPECT_TRUE(tree->Checked(n)) << cloneRec(n)->Name.toStdString();
    // Path is theme, term, lesson type. The plan holds two lecture rows of 2 hours for detail
    // 4741, and they are summed into one node.
    EXPECT_EQ(tree->Text(theme(0)->child(0)->child(0), 1), QStringLiteral("4")) << "two lessons of 2 hours";
    // Lectures and seminars together: 4 + 2 for theme 4731, 2 + 4 for theme 4732, 2 for theme
    // 4736. With everything checked the target sum is the same 14.
    EXPECT_EQ(cloneRec(root())->Hours, 14);
    EXPECT_EQ(cloneRec(root())->TargetHours, 14);
    EXPECT_EQ(tree->Text(root(), 2), QStringLiteral("РП тактики общей"));
    // Of the same discipline: themes are not re-targeted.
    EXPECT_FALSE(editable(theme(0)));
    EXPECT_FALSE(editable(theme(0), 0));

    // The box starts unchecked, the tree disabled and unpainted.
    EXPECT_FALSE(form->cbCopyPlan->isChecked());
    EXPECT_TRUE(form->cbCopyPlan->isEnabled());
    EXPECT_FALSE(tree->isEnabled());
    EXPECT_EQ(paintedAt(root(), 0), QColor(Qt::black));
    form->cbCopyPlan->setChecked(true);
    EXPECT_TRUE(tree->isEnabled());
    // The colour of a node that is copied in full. A part copied gives yellow, and nothing copied
    // gives white or salmon, as the next tests show.
    EXPECT_EQ(paintedAt(root(), 0), QColor(0xCC, 0xEE, 0xBB));
    EXPECT_EQ(tree->Hint(theme(0), 0), QString());
    ASSERT_EQ(form->Legend.size(), 4);
    EXPECT_EQ(form->Legend[2]->text(), QStringLiteral("будет скопировано\r\nчастично"));
    EXPECT_EQ(form->Legend[3]->palette().color(QPalette::Window), QColor(0xFF, 0xBB, 0xAA));
    EXPECT_EQ(tree->headerItem()->text(2), QStringLiteral("Копировать в"));

    bool copy = false;
    qint32 cid = 0, programme = 0;
    QString name, sql;
    // Blanks, a tab and a control character surround the name; GetResult must return it without
    // them. The space after \x01 also ends the hex escape.
    form->edtName->setText(QStringLiteral(" \tКопия ТП\x01 "));
    form->GetResult(copy, cid, programme, name, sql);
    EXPECT_TRUE(copy);
    EXPECT_EQ(cid, 4701);
    EXPECT_EQ(programme, 4721);
    EXPECT_EQ(name, QStringLiteral("Копия ТП"));
    // The first select names the columns and carries only zeros. Each copied term then adds one
    // row: old theme, new theme, old term, new term, skipped lesson types. Theme 4732 has two
    // terms and so gives two rows. The skip array opens with 0, so it has an element even when no
    // type is skipped.
    EXPECT_EQ(sql.toStdString(),
              "select 0 as old_oid, 0 as new_oid,0 as old_term, 0 as new_term, array[]::integer[] as skip_types "
              "\r\nunion select 4731, 4731, 4701, 4701, array[0]::integer[] "
              "\r\nunion select 4732, 4732, 4701, 4701, array[0]::integer[] "
              "\r\nunion select 4732, 4732, 4702, 4702, array[0]::integer[] "
              "\r\nunion select 4736, 4736, 4701, 4701, array[0]::integer[] ");
}

TEST_F(TemaPlanClone, UncheckingAThemeUnchecksItsSubtreeAndTheCheckRulesHoldBothWays)
{
    // The tree is disabled and unpainted until this box is set, so the colour checks below depend
    // on it.
    form->cbCopyPlan->setChecked(true);
    // Theme 4732 with its term 4701, which holds a single type, a lecture of 2 hours.
    PVirtualNode t = theme(1), term = t->child(0), type = term->child(0);
    // ToggleCheck returns true when the state changed and false when the change was refused.
    EXPECT_TRUE(tree->ToggleCheck(t));
    EXPECT_FALSE(tree->Checked(term));
    EXPECT_FALSE(tree->Checked(type));
    // The theme takes 2 + 4 hours with it: 14 - 6 = 8.
    EXPECT_EQ(cloneRec(root())->TargetHours, 8);
    EXPECT_EQ(tree->Hint(term, 0), QStringLiteral("Не будет скопировано"));
    // Below an unchecked parent nothing may be checked.
    EXPECT_FALSE(tree->ToggleCheck(term));
    EXPECT_FALSE(tree->ToggleCheck(type));
    EXPECT_EQ(paintedAt(t, 0), QColor(Qt::white));
    EXPECT_EQ(paintedAt(root(), 0), QColor(0xF0, 0xF0, 0x90)) << "part of the plan goes";

    bool copy = false;
    qint32 cid = 0, programme = 0;
    QString name, sql;
    form->GetResult(copy, cid, programme, name, sql);
    // Both terms of the theme must be gone, so the search is for the theme id alone.
    EXPECT_FALSE(sql.contains(QStringLiteral("union select 4732"))) << sql.toStdString();

    // Checking the theme again also checks what lies below it, down to the lesson type.
    EXPECT_TRUE(tree->ToggleCheck(t));
    EXPECT_TRUE(tree->Checked(type));
    // A lesson type unchecked leaves its term's row with the type skipped.
    EXPECT_TRUE(tree->ToggleCheck(type));
    EXPECT_FALSE(tree->Checked(type));
    // The term stays checked although its only type is now off, so it still yields a row, with
    // that type listed as skipped.
    EXPECT_TRUE(tree->Checked(term));
    EXPECT_EQ(paintedAt(t, 0), QColor(0xF0, 0xF0, 0x90));
    form->GetResult(copy, cid, programme, name, sql);
    // The leading 0 stays and the unchecked type 4701 follows it.
    EXPECT_TRUE(sql.contains(QStringLiteral("\r\nunion select 4732, 4732, 4701, 4701, array[0,4701]::integer[] ")))
        << sql.toStdString();
    // Under a checked term the type may be toggled again, unlike above, where its parents were
    // off.
    EXPECT_TRUE(tree->ToggleCheck(type));
}

TEST_F(TemaPlanClone, AnotherDisciplinesProgrammeMatchesByNameAndLeavesTheRestToPick)
{
    chooseProgramme(4702, 4722);
    // Another discipline unchecks the box; the programme only enables it.
    EXPECT_FALSE(form->cbCopyPlan->isChecked());
    EXPECT_TRUE(form->cbCopyPlan->isEnabled());
    form->cbCopyPlan->setChecked(true);
    EXPECT_EQ(form->TargetCid, 4702);
    EXPECT_EQ(form->TargetProgrammeId, 4722);
    // From here the source themes differ in luck: 4731 matches by folded name, 4732 by exact name,
    // and 4736 has no namesake in programme 4722.
    PVirtualNode basics = findTheme(4731), fight = findTheme(4732), link = findTheme(4736);
    EXPECT_EQ(cloneRec(basics)->TargetId, 4733) << "Latin letters fold";
    EXPECT_EQ(cloneRec(fight)->TargetId, 4735);
    EXPECT_EQ(cloneRec(link)->Target, nullptr);

    // Fewer target hours: shown, no box, salmon while the theme has no open term.
    PVirtualNode seminar = basics->child(0)->child(1);
    EXPECT_EQ(cloneRec(seminar)->TargetName, QStringLiteral("С"));
    EXPECT_EQ(tree->Text(seminar, 3), QStringLiteral("1"));
    EXPECT_EQ(tree->CheckType(seminar), TCheckType::ctNone);
    EXPECT_FALSE(tree->ToggleCheck(seminar));
    EXPECT_EQ(paintedAt(seminar, 0), QColor(0xFF, 0xBB, 0xAA));
    // Equal hours are enough: the lecture has 4 on both sides.
    EXPECT_TRUE(tree->Checked(basics->child(0)->child(0)));

    // A theme whose target has its own name is not re-targeted; the
    // unmatched one is, and is white with the picker mark.
    EXPECT_FALSE(editable(fight));
    EXPECT_TRUE(editable(link));
    // The target is called "BASICS" here and "Basics" in the source, so this match may still be
    // changed by hand while theme 4734 is free.
    EXPECT_TRUE(editable(basics));
    EXPECT_EQ(paintedAt(link, 2), QColor(Qt::white));
    // Point (54, 5) lies near the right edge of the 60 pixel cell. The mark shows in the target
    // column, and the same point in column 0 stays white.
    EXPECT_NE(paintedAt(link, 2, {60 - 12 + 6, 5}), QColor(Qt::white));
    EXPECT_EQ(paintedAt(link, 0, {60 - 12 + 6, 5}), QColor(Qt::white));
    // A term of the matched theme without its target, the target theme
    // having no term left: not editable.
    PVirtualNode fightFirst = fight->child(0);
    EXPECT_EQ(cloneRec(fightFirst)->Target, nullptr);
    EXPECT_FALSE(editable(fightFirst));

    // Picking the target of the unmatched theme in "Копировать в".
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    tree->SetFocusedNode(link, 2);
    // Events are processed before asking, so that an edit begun by the focus change can open.
    QCoreApplication::processEvents();
    ASSERT_TRUE(tree->IsEditing());
    auto *combo = qobject_cast<QComboBox *>(tree->EditLink()->EditorWidget());
    ASSERT_NE(combo, nullptr);
    // A blank entry, for no target, and the one theme not yet taken.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QString());
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Тема 3. Марш"));
    combo->setCurrentIndex(1);
    // Ending the edit commits the choice; only then does the node get its target.
    ASSERT_TRUE(tree->EndEditNode());
    EXPECT_EQ(cloneRec(link)->TargetId, 4734);
    // The last-pair pass pairs the one term; its lecture has no target there.
    EXPECT_EQ(cloneRec(link->child(0))->TargetId, 4702);
    // No lesson type under this theme can be copied, so it loses its box too.
    EXPECT_EQ(tree->CheckType(link), TCheckType::ctNone);
    EXPECT_FALSE(editable(link)) << "no unused theme is left";

    bool copy = false;
    qint32 cid = 0, programme = 0;
    QString name, sql;
    form->GetResult(copy, cid, programme, name, sql);
    // Theme 4731 skips the seminar that is too long. Term 4701 of theme 4732 has no target and
    // theme 4736 has no type to copy, so neither gives a row.
    EXPECT_EQ(sql.toStdString(),
              "select 0 as old_oid, 0 as new_oid,0 as old_term, 0 as new_term, array[]::integer[] as skip_types "
              "\r\nunion select 4731, 4733, 4701, 4701, array[0,4702]::integer[] "
              "\r\nunion select 4732, 4735, 4702, 4702, array[0]::integer[] ");
    // The lecture of theme 4731 gives 4 and the seminar of theme 4732 gives 4.
    EXPECT_EQ(cloneRec(root())->TargetHours, 8);

    // With no theme left to pick, focusing it starts no edit.
    tree->SetFocusedNode(basics, 0);
    QCoreApplication::processEvents();
    tree->SetFocusedNode(link, 2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tree->IsEditing());
    form->hide();
}

TEST_F(TemaPlanClone, AnEmptyProgrammeLeavesEveryThemeWithoutTargetAndNoProgrammeKeepsTheDialogOpen)
{
    // Same discipline, but programme 4723 has no themes, so even matching by id finds nothing.
    chooseProgramme(4701, 4723);
    for (PVirtualNode t : tree->Children(root())) {
        EXPECT_EQ(cloneRec(t)->Target, nullptr);
        EXPECT_FALSE(tree->Checked(t));
        EXPECT_FALSE(tree->ToggleCheck(t));
    }
    bool copy = false;
    qint32 cid = 0, programme = 0;
    QString name, sql;
    form->GetResult(copy, cid, programme, name, sql);
    // With nothing to copy the row of zeros remains, and the text is still a complete query.
    EXPECT_EQ(sql, QStringLiteral("select 0 as old_oid, 0 as new_oid,0 as old_term, 0 as new_term, "
                                  "array[]::integer[] as skip_types "));
    EXPECT_EQ(programme, 4723);

    // Another discipline without a programme chosen.
    ASSERT_TRUE(SelectComboByKey(form->cbCourse, 4702));
    // Changing the discipline drops the earlier programme: 0 stands for none chosen.
    EXPECT_EQ(form->TargetProgrammeId, 0);
    EXPECT_FALSE(form->cbCopyPlan->isEnabled());
    // Without a programme the click must not close the dialog, so the modal result stays 0. The
    // same click after a choice gives mrOk.
    form->Button2Click();
    EXPECT_EQ(form->ModalResult(), 0);
    ASSERT_TRUE(SelectComboByKey(form->cbProgram, 4722));
    form->Button2Click();
    EXPECT_EQ(form->ModalResult(), mrOk);
}

} // namespace
