// The discipline structure editor against the real data service: the chains
// load into the tree they were saved from, the save writes them back under
// the record lock, the module grouping, the picker, the spreadsheet round
// trip, the paste and the copy to another discipline.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "Workbook.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpCourseStructureFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

namespace {

// Discipline 201 without modules: two sections, the first with a theme two
// levels deep, the second without children, the rows not in chain order.
// Discipline 202 with two modules and an archived theme.
const char *const kStructureSql = R"SQL(
INSERT INTO courses (cid, title, course_index) VALUES (201, 'Тактика', 'Б1.О.01'), (202, 'Связь', ''),
  (203, 'Разведка', 'Б1.О.03');
INSERT INTO courses_modules (id, cid, name) VALUES (11, 202, 'Модуль А'), (12, 202, 'Модуль Б');
INSERT INTO organizations (oid, cid, module, level, prev_ref, position, title, title_index, description, archive) VALUES
  (1003, 201, 0, 2, 1002, 0, 'Тема 1.1.1', '1.1.1', NULL, 0),
  (1001, 201, 0, 0, -1, 0, 'Раздел 1', '1', 'Описание раздела', 0),
  (1002, 201, 0, 1, 1001, 0, 'Тема 1.1', '1.1', NULL, 0),
  (1004, 201, 0, 1, 1003, 1, 'Тема 1.2', '1.2', NULL, 0),
  (1005, 201, 0, 0, -1, 1, 'Раздел 2', '2', NULL, 0),
  (1011, 202, 0, 0, -1, 0, 'Вне модулей', NULL, NULL, 0),
  (1012, 202, 11, 0, -1, 0, 'Раздел А', NULL, NULL, 0),
  (1013, 202, 11, 1, 1012, 0, 'Архивная тема', NULL, NULL, 1),
  (1014, 202, 12, 0, -1, 0, 'Раздел Б', NULL, NULL, 0);
SELECT setval('organizations_oid_seq', 2000);
)SQL";

class CourseStructureForm : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kStructureSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        if (m_form && m_form->FModified)
            m_form->SetStructureModified(false);
        m_form.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    TxpCourseStructureForm *open(int Discipline)
    {
        m_form = std::make_unique<TxpCourseStructureForm>();
        m_form->FormShow();
        SelectComboByKey(m_form->cbCourse, Discipline);
        EXPECT_EQ(m_form->FDisciplineId, Discipline);
        return m_form.get();
    }
    // The tree as "depth:title" lines in depth-first order.
    QStringList shape() const
    {
        QStringList out;
        for (PVirtualNode n : m_form->AllNodes())
            out << QStringLiteral("%1:%2").arg(TxpCourseStructureForm::NodeLevel(n)).arg(
                       TxpCourseStructureForm::NodeData(n)->title);
        return out;
    }
    // The stored rows of a discipline as "title|level|position|prev title|module".
    QString rows(int Discipline)
    {
        return scalar(QStringLiteral(
                          "SELECT string_agg(concat_ws('|', o.title, o.level, o.position, coalesce(p.title, '-'), "
                          "o.module, o.title_index), ';' ORDER BY o.cid, o.module, o.level, o.position, o.title) "
                          "FROM organizations o LEFT JOIN organizations p ON p.oid = o.prev_ref WHERE o.cid = %1")
                          .arg(Discipline));
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpCourseStructureForm> m_form;
};

TEST_F(CourseStructureForm, LoadingRebuildsTheChainsOfADisciplineWithoutModules)
{
    TxpCourseStructureForm *f = open(201);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Наименование разделов и тем по РПД"));
    // No module: "Без модуля" chosen and the box unchecked.
    EXPECT_EQ(f->FModuleId, -1);
    EXPECT_FALSE(f->cbModul->isChecked());
    EXPECT_EQ(shape(), (QStringList{"0:Раздел 1", "1:Тема 1.1", "2:Тема 1.1.1", "1:Тема 1.2", "0:Раздел 2"}));
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0))->description, QStringLiteral("Описание раздела"));
    EXPECT_TRUE(f->AddPredmetButton->isEnabled());
    EXPECT_FALSE(f->FModified);
}

TEST_F(CourseStructureForm, SaveWritesTheChainsAndAReloadGivesTheSameTree)
{
    TxpCourseStructureForm *f = open(201);
    // A new child of "Раздел 2" with a code of 25 characters, and a deletion.
    f->Grid->setCurrentItem(f->Grid->topLevelItem(1));
    f->AddButtonClick();
    EXPECT_TRUE(f->FModified);
    PVirtualNode added = f->Grid->currentItem();
    f->Grid->SetText(added, 0, QStringLiteral("Новая тема"));
    f->Grid->SetText(added, 1, QStringLiteral("1234567890123456789012345"));
    PVirtualNode deep = f->Grid->topLevelItem(0)->child(0)->child(0);
    f->Grid->setCurrentItem(deep);
    f->DeleteButtonClick();
    bool ok = false;
    f->SaveStructure(ok);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(f->FModified);
    EXPECT_EQ(rows(201).toStdString(), "Раздел 1|0|0|-|0|1;Раздел 2|0|1|-|0|2;"
                                       "Новая тема|1|0|Раздел 2|0|12345678901234567890;"
                                       "Тема 1.1|1|0|Раздел 1|0|1.1;Тема 1.2|1|1|Тема 1.1|0|1.2");
    EXPECT_EQ(scalar("SELECT count(*) FROM organizations WHERE oid = 1003"), QStringLiteral("0"));
    EXPECT_EQ(shape(), (QStringList{"0:Раздел 1", "1:Тема 1.1", "1:Тема 1.2", "0:Раздел 2", "1:Новая тема"}));
}

TEST_F(CourseStructureForm, RefusalsLeaveTheTreeTheLockAndTheDatabaseAsTheyWere)
{
    TxpCourseStructureForm *f = open(201);
    const QString before = rows(201);
    f->Grid->setCurrentItem(f->Grid->topLevelItem(0));
    f->AddPredmetButtonClick();
    bool ok = true;
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Ок"));
        f->SaveStructure(ok);
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_EQ(d.seen()[0].text, QStringLiteral("Заполните или удалите пустую тему"));
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(f->FModified);
    EXPECT_EQ(rows(201), before);
    // No placeholder row was left behind.
    EXPECT_EQ(scalar("SELECT count(*) FROM organizations WHERE cid = 0"), QStringLiteral("0"));
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(1))->oid, 0);
}

TEST_F(CourseStructureForm, DeletionOfAThemeUsedByAProgrammeIsRefused)
{
    ASSERT_TRUE(db().errorOf("INSERT INTO curriculum_course_details (id_curriculum_course_details, oid) VALUES (9001, 1004)")
                    .isEmpty());
    TxpCourseStructureForm *f = open(201);
    f->Grid->setCurrentItem(f->Grid->topLevelItem(0));
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Нет"));
        f->DeleteButtonClick();
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_EQ(d.seen()[0].text, QStringLiteral("Тема используется в РПД, показать?"));
    }
    EXPECT_EQ(f->TopLevelCount(), 2);
    // An unsaved element goes without a question (the driver fails on any window).
    f->AddPredmetButtonClick();
    {
        xp::testing::ModalDriver d;
        f->DeleteButtonClick();
        EXPECT_TRUE(d.seen().isEmpty());
    }
    EXPECT_EQ(f->TopLevelCount(), 2);
    db().errorOf("DELETE FROM curriculum_course_details WHERE id_curriculum_course_details = 9001");
}

TEST_F(CourseStructureForm, AllModulesAreGroupedAndReadOnlyArchivedHidden)
{
    TxpCourseStructureForm *f = open(202);
    EXPECT_EQ(f->FModuleId, 0);
    EXPECT_TRUE(f->cbModul->isChecked());
    ASSERT_EQ(f->TopLevelCount(), 3);
    const TStructureNodeData *first = TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0));
    EXPECT_EQ(first->kind, 5);
    EXPECT_EQ(first->title, QStringLiteral("Без модуля"));
    EXPECT_EQ(first->module, -1);
    EXPECT_EQ(f->Grid->topLevelItem(0)->child(0)->text(0), QStringLiteral("Вне модулей"));
    EXPECT_FALSE(f->SaveButton->isEnabled());
    EXPECT_FALSE(f->AddPredmetButton->isEnabled());
    // The archived theme is in the tree, hidden.
    PVirtualNode a = nullptr;
    for (PVirtualNode n : f->AllNodes())
        if (n->text(0) == QStringLiteral("Архивная тема"))
            a = n;
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isHidden());
    // One module: editable; restoring through the archive column.
    SelectComboByKey(f->cbCourseModule, 11);
    EXPECT_EQ(f->FModuleId, 11);
    EXPECT_EQ(shape(), (QStringList{"0:Раздел А", "1:Архивная тема"}));
    EXPECT_TRUE(f->SaveButton->isEnabled());
    f->GridNodeClick(f->Grid->topLevelItem(0)->child(0), 2);
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0)->child(0))->archive, 0);
    f->GridNodeClick(f->Grid->topLevelItem(0), 2);
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0)->child(0))->archive, 1);
    bool ok = false;
    f->SaveStructure(ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(scalar("SELECT string_agg(concat(oid, ':', archive, ':', module), ',' ORDER BY oid) FROM organizations "
                     "WHERE cid = 202"),
              QStringLiteral("1011:0:0,1012:1:11,1013:1:11,1014:0:12"));
}

TEST_F(CourseStructureForm, NumberingGivesTheFocusedNodeAndItsFollowingSiblingsCodes)
{
    TxpCourseStructureForm *f = open(201);
    f->Grid->setCurrentItem(f->Grid->topLevelItem(0)->child(1));
    f->TextCodeEdt->setText(QStringLiteral("1"));
    f->NumCodeEdt->setText(QStringLiteral("3"));
    f->FillCodeBtnClick();
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0)->child(0))->title_index, QStringLiteral("1.1"));
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0)->child(1))->title_index, QStringLiteral("1.3"));
    f->Grid->setCurrentItem(f->Grid->topLevelItem(0));
    f->TextCodeEdt->clear();
    f->NumCodeEdt->setText(QStringLiteral("7"));
    f->FillCodeBtnClick();
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(1))->title_index, QStringLiteral("8"));
}

TEST_F(CourseStructureForm, ThePickerShowsTheWholeStructureReadOnly)
{
    m_form = std::make_unique<TxpCourseStructureForm>();
    int focusCalls = 0;
    m_form->SetupAsSelector(0, 202, nullptr, nullptr, [&](QObject *) { ++focusCalls; });
    auto *select = m_form->findChild<TAdvGlowButton *>(QStringLiteral("CurriculumCourseEditSelectButton"));
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->text(), QStringLiteral("Выбрать"));
    EXPECT_FALSE(select->isEnabled());
    EXPECT_FALSE(m_form->btSaveAs->isEnabled());
    EXPECT_FALSE(m_form->cbCourse->isEnabled());
    EXPECT_TRUE(m_form->FSelectorMode);
    ASSERT_EQ(m_form->TopLevelCount(), 3);
    EXPECT_FALSE(m_form->AddPredmetButton->isEnabled());
    PVirtualNode sectionA = m_form->Grid->topLevelItem(1)->child(0);
    EXPECT_TRUE(m_form->NodeChainHasId(sectionA->child(0), 1012));
    EXPECT_FALSE(m_form->NodeChainHasId(sectionA->child(0), 1014));
    m_form->Grid->setCurrentItem(sectionA);
    EXPECT_GT(focusCalls, 0);
    // FormShow afterwards keeps the tree.
    m_form->FormShow();
    EXPECT_EQ(m_form->TopLevelCount(), 3);
}

TEST_F(CourseStructureForm, ExportAndImportOfTheSameStructureAddNothing)
{
    TxpCourseStructureForm *f = open(201);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.xlsx"));
    ASSERT_TRUE(f->WriteStructureWorkbook(file));
    const xp::Workbook book = xp::Workbook::load(file);
    const xp::Worksheet &sheet = book.sheet(0);
    EXPECT_EQ(sheet.name(), QStringLiteral("Тематические планы"));
    // Depth 2: titles in 0-2, codes in 3, descriptions in 4.
    EXPECT_EQ(sheet.value(0, 0).toString(), QStringLiteral("Раздел 1"));
    EXPECT_EQ(sheet.value(0, 3).toString(), QStringLiteral("1"));
    EXPECT_EQ(sheet.value(0, 4).toString(), QStringLiteral("Описание раздела"));
    EXPECT_EQ(sheet.value(2, 2).toString(), QStringLiteral("Тема 1.1.1"));
    EXPECT_EQ(sheet.value(4, 0).toString(), QStringLiteral("Раздел 2"));
    const QStringList before = shape();
    f->ImportStructureFile(file);
    EXPECT_EQ(shape(), before);
    EXPECT_FALSE(f->FModified);
}

TEST_F(CourseStructureForm, ImportTakesTheDescriptionColumnAsCodeAndStopsAtAnEmptyRow)
{
    TxpCourseStructureForm *f = open(203);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("i.xlsx"));
    xp::Workbook book;
    xp::Worksheet &s = book.addSheet(QStringLiteral("Лист1"));
    s.setValue(0, 0, QStringLiteral("Раздел"));
    s.setValue(0, 3, QStringLiteral("описание"));
    s.setValue(1, 1, QStringLiteral("Тема"));
    s.setValue(1, 3, QStringLiteral("T1"));
    s.setValue(2, 0, QStringLiteral("Раздел 2"));
    s.setValue(4, 0, QStringLiteral("За пустой строкой"));
    book.save(file);
    f->ImportStructureFile(file);
    EXPECT_EQ(shape(), (QStringList{"0:Раздел", "1:Тема", "0:Раздел 2"}));
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0))->title_index, QStringLiteral("описание"));
    EXPECT_TRUE(f->FModified);
}

TEST_F(CourseStructureForm, PasteOfTabLinesAndOfPlainPieces)
{
    TxpCourseStructureForm *f = open(203);
    QApplication::clipboard()->setText(QStringLiteral("Один\tК1\tОписание\r\nДва"));
    f->bPasteClick();
    ASSERT_EQ(f->TopLevelCount(), 2);
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0))->title_index, QStringLiteral("К1"));
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0))->description, QStringLiteral("Описание"));
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(1))->title_index, QString());
    QApplication::clipboard()->setText(QStringLiteral("Три\nс переносом\rЧетыре"));
    f->PasteClipboardPieces();
    ASSERT_EQ(f->TopLevelCount(), 4);
    EXPECT_EQ(f->Grid->topLevelItem(2)->text(0), QStringLiteral("Три\nс переносом"));
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

TEST_F(CourseStructureForm, CopyInsertsEachElementOnceWithTheChains)
{
    TxpCourseStructureForm *f = open(203);
    QApplication::clipboard()->setText(QStringLiteral("А\nБ\nВ"));
    f->bPasteClick();
    for (int i = 0; i < 3; ++i) {
        f->Grid->setCurrentItem(f->Grid->topLevelItem(i));
        QApplication::clipboard()->setText(QStringLiteral("%1.1\n%1.2").arg(i));
        f->bPasteAsChildesClick();
    }
    f->CopyStructureTo(201, 5);
    EXPECT_EQ(scalar("SELECT count(*) FROM organizations WHERE cid = 201 AND module = 5"), QStringLiteral("9"));
    EXPECT_EQ(scalar("SELECT string_agg(concat_ws('|', o.title, o.level, o.position, coalesce(p.title, '-')), ';' "
                     "ORDER BY o.oid) FROM organizations o LEFT JOIN organizations p ON p.oid = o.prev_ref "
                     "WHERE o.cid = 201 AND o.module = 5"),
              QStringLiteral("А|0|0|-;0.1|1|0|А;0.2|1|1|0.1;Б|0|1|-;1.1|1|0|Б;1.2|1|1|1.1;В|0|2|-;2.1|1|0|В;2.2|1|1|2.1"));
    // The copy left the loaded tree alone.
    EXPECT_EQ(TxpCourseStructureForm::NodeData(f->Grid->topLevelItem(0))->oid, 0);
    db().errorOf("DELETE FROM organizations WHERE cid = 201 AND module = 5");
}

} // namespace
