// The record form of a KT template or project: the two modes, the document's
// tabs as pages, the tab list, protection, the hours, the approvals, the
// save in one transaction, the print's stored layout; the table rules.
#include "KTEditorFixture.h"
#include "PgTestDatabase.h"
#include "QStringPrintTo.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "Report.h"
#include "ReportObjects.h"
#include "ReportXml.h"
#include "TestModuleShell.h"
#include "TreeListCells.h"
#include "TypeText.h"
#include "ZipArchive.h"
#include "kt/KTEditFormUnit.h"
#include "kt/frmKTParagraphUnit.h"
#include "kt/frmKTTableUnit.h"
#include "messagesGUIunit.h"
#include "xpFindIndicatorFormUnit.h"
#include "qdm_data_components.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"
#include "xpDateEdit.h"
#include "DateFormat.h"
#include "FormatSettings.h"
#include "cxTreeList.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <functional>
#include <stdexcept>
#include <QClipboard>

#include <gtest/gtest.h>

// Declared at global scope on purpose: inside the namespaces below it would name a different
// function, and the call in SetUp would not link to the module's own.
void registerQualificationDemandsModule(xp::TModuleRegistry &Registry);

namespace kteditformtest {
namespace {

// Rows added on top of those the base fixture stores. Projects 15702 and 15703 share template
// 15701 and specialty 15701, so they share typed values. Project 15704 has its own template and
// specialty 15702, whose direction is of education level 2. Template 268451161 is 2^28 + 15705: it
// carries a high key bit but sets no protected flag, while 15705 has the flag and no such bit.
// Project keys and specialty keys overlap as numbers, so check which table a 15702 belongs to.
const char *const FormSQL = R"SQL(
INSERT INTO xp_kt_proekt (id, kt_maket, name, mpid, status, version, oop_volume) VALUES
  (15702, 15701, 'Проект АСУ', 15701, 1, 0, 1.5), (15703, 15701, 'Второй проект АСУ', 15701, 0, 0, NULL);
INSERT INTO xp_kt_maket (id, name, educationlevel, protected) VALUES (15705, 'Защищённый макет', 1, true);
INSERT INTO xp_kt_maket (id, name, educationlevel) VALUES (268451161, 'Макет с меткой', 1);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (15791, 'Иванов', 'Пётр', 'Сергеевич');
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (15781, 1, 'Специалитет');
INSERT INTO edu_direction (edu_direct_id, program_level, program_name, labour_intensity, p_mastering_y) VALUES (15781, 15781, 'Программа АСУ', 300, 5);
UPDATE militaryprofession SET edu_direct_id = 15781 WHERE mpid = 15701;
-- A project of secondary education: its volumes are typed in hours.
INSERT INTO xp_kt_maket (id, name, educationlevel) VALUES (15706, 'Макет СПО', 2);
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (15782, 2, 'Среднее звено');
INSERT INTO edu_direction (edu_direct_id, program_level, program_name, labour_intensity, p_mastering_y) VALUES (15782, 15782, 'Программа связи', 120, 3);
UPDATE militaryprofession SET edu_direct_id = 15782 WHERE mpid = 15702;
INSERT INTO xp_kt_proekt (id, kt_maket, name, mpid, status, version, oop_volume, fixed_part) VALUES
  (15704, 15706, 'Проект связи', 15702, 0, 0, 120, 2);
)SQL";

// Fixture that opens real edit forms over the test database. It owns the forms, the module
// registry, the shell and the fake access service; the tests hold plain pointers to forms, which
// stay valid until TearDown.
class KTEditFormDb : public kteditortest::KTEditorTest
{
protected:
    // The base goes first because FormSQL updates specialties and refers to the template that the
    // base has stored. The access service and the module are in place before a test can ask for a
    // form.
    void SetUp() override
    {
        KTEditorTest::SetUp();
        // errorOf hands back the database's error text, and an empty text means the statements
        // went through.
        const QString error = db().errorOf(QString::fromUtf8(FormSQL));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Read before the fake is installed, otherwise TearDown would put the fake back instead of
        // the service that was there.
        m_previousAccess = AccessService();
        SetAccessService(&m_access);
        // The registry is filled before the shell is built on it; CreateEditForm finds the form by
        // its table name only once the module is registered.
        registerQualificationDemandsModule(m_registry);
        m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_registry);
    }
    // Undoes SetUp in reverse. The forms go first, while the shell, the access service and the
    // database they were opened with still exist. The former access service must be back before
    // this object dies, since the global pointer refers to its member m_access.
    void TearDown() override
    {
        m_forms.clear();
        m_shell.reset();
        SetAccessService(m_previousAccess);
        KTEditorTest::TearDown();
    }
    // Opens a record the way the application does, through the form factory, and shows it. Table
    // picks the form class, Param the mode ("maket" for a template, "project" for a project), Key
    // the record, with 0 for a new one. Returns null after a recorded failure, so callers assert
    // on the result.
    TKTEditForm *open(const char *Table, const char *Param, qint32 Key)
    {
        // The tests go on working with the form after this method returns, so the driver is told
        // to leave it open before it is shown.
        xp::testing::ModalDriver driver;
        driver.leaveOpen();
        TxpEditFormRef ref = CreateEditForm(QString::fromLatin1(Table), QStringLiteral("id"), nullptr, QString::fromLatin1(Param), Key);
        // A null here means the factory gave no form or a form of another class; the test is
        // marked failed and nothing is kept.
        auto *f = qobject_cast<TKTEditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        // The reference moves into the fixture, which keeps the form alive for the rest of the
        // test; f still points to the same object.
        m_forms.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        // Lets events queued while showing the form be handled, so the tests start from a settled
        // window.
        QApplication::processEvents();
        return f;
    }
    // Captions of the document's tabs as the user sees them. The first four pages (0 to 3) belong
    // to the form itself, so document tab 0 is page 4 and tab 1 is page 5. Hidden pages are
    // skipped, but a visible page with an empty caption still gives an entry.
    static QStringList tabTexts(const QTabWidget *Pages)
    {
        QStringList out;
        for (int i = 4; i < Pages->count(); ++i)
            if (Pages->isTabVisible(i))
                out << Pages->tabText(i);
        return out;
    }
    // Saves through the button, so the checks, the messages and the transaction run as they do for
    // a user. A refused save returns normally too; callers look at the dialogs, Modified,
    // LastSaveOK or the database to learn the outcome.
    void save(TKTEditForm *F)
    {
        // Cleared before the click so that the button's handler already sees the form as not
        // modal; the tests read the same form after the save.
        F->ShownModal = false;
        F->SaveButton->click();
        QApplication::processEvents();
    }

    // Switches the page with a real mouse click on the tab bar. Index counts the form's own pages
    // too: 5 is the document's second tab.
    static void clickPage(TKTEditForm *F, int Index)
    {
        QTabBar *bar = F->PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(Index).center());
    }
    // The text the grid displays, which may be rounded; the stored value can hold more digits. The
    // grid is addressed by its column and row positions, so both are asked for at the time of the
    // call.
    static QString cellText(TcxTreeList *Grid, TcxTreeListColumn *Column, TcxTreeListNode *Node)
    {
        return Grid->Cells(Column->GridCol(), Node->Row());
    }
    // The stored values of a table's rows: "column order|text|key", "~" for null.
    QString storedValues(qint32 Table)
    {
        // concat_ws drops null arguments, so without the coalesce a cell with no key would give
        // "1|Тактика" and could not be told from a shifted field; with it the cell reads
        // "1|Тактика|~". Rows are ordered first, then columns, to make the text repeatable. Only
        // values of specialty 15701 are read.
        return scalar(QStringLiteral("select string_agg(concat_ws('|', v.d_order, coalesce(v.value, '~'), coalesce(v.id_ref_table::text, '~')), "
                                     "';' order by r.d_order, v.d_order) from xp_kt_tablerow_value v "
                                     "join xp_kt_tablerow r on r.id = v.id_xp_tablerow "
                                     "join xp_kt_table_group_row g on g.id = r.id_xp_kt_table_group_row "
                                     "where g.kt_table = %1 and g.mpid = 15701")
                          .arg(Table));
    }

    // Grants the full right by default. A test lowers Fallback to open a later form as read-only.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // The service found at SetUp, put back by TearDown. Not owned.
    TxpAccessService *m_previousAccess = nullptr;
    // Declared before m_shell, which is given its address: members are destroyed in reverse order,
    // so the registry outlives the shell.
    xp::TModuleRegistry m_registry;
    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
    // Owns the forms that open() has handed out. A test may hold several at once, for example two
    // editors of one specialty.
    std::vector<TxpEditFormRef> m_forms;
};

// Walks the template mode from the plain view into tab design and back. The edits of the list live
// in the model until the save at the end, where the names and the order are read back from the
// table.
TEST_F(KTEditFormDb, TemplateModeShowsItsTabsItsProjectsAndDesignsTheTabList)
{
    TKTEditForm *f = open("xp_kt_maket", "maket", 15701);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->IsMaket());
    EXPECT_FALSE(f->MaketPanel->isHidden());
    EXPECT_TRUE(f->ProjectPanel->isHidden());
    EXPECT_FALSE(f->cbDesign->isHidden());
    EXPECT_TRUE(f->cbDesign->isEnabled());
    EXPECT_EQ(tabTexts(f->PageControl1), (QStringList{QStringLiteral("Основное"), QStringLiteral("Таблицы")}));
    // Projects 15702 and 15703 were made from this template; 15704 belongs to another one and must
    // not be listed.
    ASSERT_EQ(f->ProjectList->rowCount(), 2);
    // The project with the greater key comes first, so the rows do not follow the keys; by name
    // "Второй" precedes "Проект".
    EXPECT_EQ(f->ProjectList->item(0, 0)->text(), QStringLiteral("Второй проект АСУ"));
    EXPECT_EQ(f->ProjectList->item(0, 1)->text(), QStringLiteral("Применение АСУ"));

    // Design mode swaps the document's pages for the form's page 2, which holds the list of tabs.
    f->cbDesign->setChecked(true);
    EXPECT_TRUE(tabTexts(f->PageControl1).isEmpty()) << "the tab pages go while the list is designed";
    EXPECT_EQ(f->PageControl1->currentIndex(), 2);
    EXPECT_EQ(f->lbPages->count(), 2);
    f->edtPageName->setText(QStringLiteral("   "));
    f->AddPageBtn->click();
    EXPECT_EQ(f->lbPages->count(), 2) << "blanks only: nothing";
    // The blanks at the ends are cut off and those between the words are kept, as the third item
    // shows.
    f->edtPageName->setText(QStringLiteral("  Требования к выпускнику "));
    f->AddPageBtn->click();
    ASSERT_EQ(f->lbPages->count(), 3);
    EXPECT_EQ(f->lbPages->item(2)->text(), QStringLiteral("Требования к выпускнику"));
    // The first does not move up; the second moves up and takes order 1.
    f->lbPages->setCurrentRow(0);
    // With row 0 selected there is nothing above to change places with, so the call must leave the
    // list as it is.
    f->MovePage(-1);
    EXPECT_EQ(f->lbPages->item(0)->text(), QStringLiteral("Основное"));
    f->lbPages->setCurrentRow(1);
    f->MovePage(-1);
    EXPECT_EQ(f->lbPages->item(0)->text(), QStringLiteral("Таблицы"));
    // Renamed to an empty text: accepted.
    f->lbPages->setCurrentRow(2);
    f->edtPageName->clear();
    f->RenamePageBtn->click();
    EXPECT_EQ(f->lbPages->item(2)->text(), QString());
    // Leaving design mode builds the pages again from the edited list, so the new order and the
    // renamed tab appear before anything is saved.
    f->cbDesign->setChecked(false);
    EXPECT_EQ(tabTexts(f->PageControl1), (QStringList{QStringLiteral("Таблицы"), QStringLiteral("Основное"), QString()}));
    save(f);
    // The coalesce tells a null name from an empty one: the expected ":3" means the renamed tab is
    // stored with an empty text. The orders run 1, 2, 3 in the sequence of the list.
    EXPECT_EQ(scalar("select string_agg(coalesce(name,'<null>')||':'||d_order, ',' order by d_order) from xp_kt_tab where id_xp_kt_maket=15701"),
              QStringLiteral("Таблицы:1,Основное:2,:3"));
}

// Deleting a tab that holds values of projects asks first and names those projects. The same
// button is pressed twice, once for each answer.
TEST_F(KTEditFormDb, ATabWithProjectValuesIsDeletedOnlyAfterTheQuestion)
{
    TKTEditForm *f = open("xp_kt_maket", "maket", 15701);
    ASSERT_NE(f, nullptr);
    f->cbDesign->setChecked(true);
    f->lbPages->setCurrentRow(0);
    {
        // A driver for this click alone: its scope ends before the second click, so seen() counts
        // just the one question.
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Нет"));
        f->DeletePageBtn->click();
        ASSERT_EQ(driver.seen().size(), 1u);
        // Both projects are named though the values are stored once, because both use the
        // specialty that owns them. Carriage returns are removed so that the comparison does not
        // depend on the kind of line break.
        EXPECT_EQ(QString(driver.seen()[0].text).remove(u'\r'),
                  QStringLiteral("Вкладка используется в следующих КТ:\nПроект АСУ, Второй проект АСУ\nУдалить вкладку Основное?"));
    }
    // "Нет" keeps the tab in the list.
    EXPECT_EQ(f->lbPages->count(), 2);
    {
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        f->DeletePageBtn->click();
    }
    EXPECT_EQ(f->lbPages->count(), 1);
    f->cbDesign->setChecked(false);
    save(f);
    // The tab is gone after the save, and its paragraphs with it; rows left behind would refer to
    // a tab that no longer exists.
    EXPECT_EQ(scalar("select count(*) from xp_kt_tab where id=15711"), QStringLiteral("0"));
    EXPECT_EQ(scalar("select count(*) from xp_kt_paragraph where id_xp_kt_tab=15711"), QStringLiteral("0"));
}

// Two separate kinds of protection. A bit in the key makes the form read-only but does not forbid
// deletion; the stored flag forbids deletion. Mixing them up would give the wrong answer for
// templates 268451161 and 15705.
TEST_F(KTEditFormDb, TheKeyBitMakesATemplateReadOnlyTheStoredFlagStopsItsDeletion)
{
    // The key is 2^28 + 15705 and its row stores no protected flag, so the state checked below
    // comes from the key.
    TKTEditForm *marked = open("xp_kt_maket", "maket", 268451161);
    ASSERT_NE(marked, nullptr);
    EXPECT_TRUE(marked->Table->ReadOnly);
    EXPECT_FALSE(marked->cbDesign->isEnabled());
    EXPECT_TRUE(marked->model->Protected);
    // The name is made read-only and the level is disabled; the form does not rely on the save
    // being refused later.
    EXPECT_TRUE(marked->edtMaketName->isReadOnly());
    EXPECT_FALSE(marked->cbLevel->isEnabled());

    // The table rules are used directly, without a form, as CanDelete shows its warnings itself.
    TxpTableEvents_xp_kt_maket rules(nullptr, QStringLiteral("xp_kt_maket"), QStringLiteral("id"), QStringLiteral("name"), QString());
    // A null warning means that deletion is allowed and no dialog is expected.
    struct Case
    {
        int id;
        bool allowed;
        const char *warning;
    };
    // The first is refused because projects were made from it, the second because of its stored
    // flag. The third is allowed in spite of the bit in its key.
    const Case cases[] = {
        {15701, false, "Существуют проекты КТ созданные по данному макету:\r\nПроект АСУ,Второй проект АСУ"},
        {15705, false, "Макет защищён от удаления"},
        {268451161, true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // A fresh driver in each turn keeps the count of dialogs seen to the case at hand.
        xp::testing::ModalDriver driver;
        if (c.warning)
            driver.press(QStringLiteral("Ок"));
        EXPECT_EQ(rules.CanDelete(c.id), c.allowed);
        if (c.warning) {
            ASSERT_EQ(driver.seen().size(), 1u);
            // The carriage returns are stripped from both sides, since the expected text contains
            // them as well.
            EXPECT_EQ(QString(driver.seen()[0].text).remove(u'\r'), QString::fromUtf8(c.warning).remove(u'\r'));
        }
    }
}

// Covers the two rules that work on dependent rows: copying a template brings its tabs along, and
// deleting a project removes the values of its specialty in its template.
TEST_F(KTEditFormDb, TheRulesCopyATemplateWithItsTabsAndDeleteAProjectsValuesOnly)
{
    TxpTableEvents_xp_kt_maket rules(nullptr, QStringLiteral("xp_kt_maket"), QStringLiteral("id"), QStringLiteral("name"), QString());
    // 6 + 300 = 306 characters, longer than the name column, to show that the copy's name is
    // shortened instead of making the insert fail.
    rules.CopyName = QStringLiteral("Копия ") + QString(300, u'М');
    // CopySelectList returns the select expressions for the copied row. They must come out under
    // the column names, because the insert below picks name and protected from them as a subquery.
    const QString list = rules.CopySelectList(15701, {{QStringLiteral("id"), 0}, {QStringLiteral("name"), 0},
                                                       {QStringLiteral("protected"), 0}});
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into xp_kt_maket (id, name, protected) select 15709, name, protected from (select ")
                             + list + QStringLiteral(" from xp_kt_maket where id=15701) s")).isEmpty())
        << list.toStdString();
    // The expected length is read from the database's own catalogue, so the test follows a change
    // of the column's width. The copy must also come out unprotected.
    EXPECT_EQ(scalar("select length(name)||':'||protected from xp_kt_maket where id=15709"),
              scalar("select character_maximum_length||':false' from information_schema.columns where table_name='xp_kt_maket' "
                     "and column_name='name'"))
        << "cut to the column";
    // Runs after the insert because the copied tabs refer to the new template. The new key is
    // given first, the source key second.
    rules.AfterCopy(15709, 15701);
    EXPECT_EQ(scalar("select string_agg(name, ',' order by d_order) from xp_kt_tab where id_xp_kt_maket=15709"),
              QStringLiteral("Основное,Таблицы"));

    TxpTableEvents_xp_kt_proekt projects(nullptr, QStringLiteral("xp_kt_proekt"), QStringLiteral("id"), QString(), QString());
    // A value of another specialty for a paragraph of the same template. Here 15702 is a specialty
    // key, not the project of the same number that is deleted next.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO xp_kt_paragraph_data (kt_paragraph, mpid, value) VALUES (15723, 15702, 'другая')")).isEmpty());
    // The rule only supplies the SQL to run before the project's row is deleted; the test executes
    // it. Project 15702 has specialty 15701, so the values of 15701 are the ones to go.
    ASSERT_TRUE(db().errorOf(projects.DeleteSQLBefore(15702)).isEmpty());
    // Only the project's specialty in the project's template goes.
    EXPECT_EQ(scalar("select string_agg(distinct mpid::text, ',') from xp_kt_paragraph_data where kt_paragraph between 15721 and 15725"),
              QStringLiteral("15702"));
    // The table's values hang together as group rows, rows and cells, and the three levels are
    // checked separately so that leftovers at a lower level show.
    EXPECT_EQ(scalar("select count(*) from xp_kt_table_group_row where kt_table in (15741, 15742) and mpid=15701"), QStringLiteral("0"));
    EXPECT_EQ(scalar("select count(*) from xp_kt_tablerow where id in (15771, 15772)"), QStringLiteral("0"));
    EXPECT_EQ(scalar("select count(*) from xp_kt_tablerow_value where id between 15781 and 15785"), QStringLiteral("0"));
}

// Project mode from opening to the stored row: a refused save first, then one that goes through
// with the approvals.
TEST_F(KTEditFormDb, ProjectModeValidatesConvertsHoursAndStoresTheApprovals)
{
    TKTEditForm *f = open("xp_kt_proekt", "project", 15702);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->ProjectPanel->isHidden());
    EXPECT_TRUE(f->cbDesign->isHidden());
    EXPECT_EQ(f->cbMaket->currentText(), QStringLiteral("Макет редактора"));
    // Status 1 in the table is shown as this text; the last query of the test expects the 1 to be
    // unchanged.
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("Утвержден"));
    EXPECT_EQ(tabTexts(f->PageControl1), (QStringList{QStringLiteral("Основное"), QStringLiteral("Таблицы")}));
    // The model works with the specialty's key, 15701, under which the values are stored, and not
    // with the project's key 15702.
    EXPECT_EQ(f->model->mpid, 15701);

    // An empty name is refused with the information.
    f->edtName->clear();
    {
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        save(f);
        ASSERT_EQ(driver.seen().size(), 1u);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Не заполнено поле \"Наименование\"."));
    }
    // The refusal comes before anything is written, so the old name is still stored.
    EXPECT_EQ(scalar("select name from xp_kt_proekt where id=15702"), QStringLiteral("Проект АСУ"));

    f->edtName->setText(QStringLiteral("Проект АСУ (ред.)"));
    // The chosen person is held in the edit's "Tag" property as a key of people; the visible text
    // does not matter for the save.
    f->edtSogl->setProperty("Tag", 15791);
    f->edtSoglDate->setDate(QDate(2025, 3, 1));
    // No approver is the key 0 and is stored as 0, not as null.
    f->edtUtverd->setProperty("Tag", 0);
    // An invalid QDate is the cleared date and is stored as null.
    f->edtUtverdDate->setDate(QDate());
    save(f);
    // concat_ws leaves nulls out, so the empty date is turned into the word null to keep its place
    // in the text.
    EXPECT_EQ(scalar("select concat_ws('|', name, sogl_mid, sogl_date, utverd_mid, coalesce(utverd_date::text,'null'), status) "
                     "from xp_kt_proekt where id=15702"),
              QStringLiteral("Проект АСУ (ред.)|15791|2025-03-01|0|null|1"));
}

// One credit unit is 36 hours. The education level behind the project's specialty decides which of
// the two edits is open for typing, and the other is calculated from it.
TEST_F(KTEditFormDb, TheSpecialtyChoosesWhichVolumesAreTypedAndTheHoursTakeDigitsOnly)
{
    // Higher education: the credit units are typed and the hours follow them.
    TKTEditForm *f = open("xp_kt_proekt", "project", 15702);
    ASSERT_NE(f, nullptr);
    // Mode 1 follows from education level 1 of the direction assigned to specialty 15701.
    EXPECT_EQ(f->hoursMode, 1);
    EXPECT_TRUE(f->edtOOP->isEnabled());
    EXPECT_FALSE(f->roOOPHrs->isEnabled());
    EXPECT_EQ(f->roOOPHrs->text(), QStringLiteral("54")) << "1.5 credit units";
    // Selecting the text makes the keys replace 1.5 instead of being added to it. The hours are
    // recalculated while typing: 2.5 * 36 = 90.
    f->edtOOP->selectAll();
    QTest::keyClicks(f->edtOOP, QStringLiteral("2.5"));
    EXPECT_EQ(f->roOOPHrs->text(), QStringLiteral("90"));

    // Secondary education: the hours are typed; leaving the edit gives the credit units.
    TKTEditForm *g = open("xp_kt_proekt", "project", 15704);
    ASSERT_NE(g, nullptr);
    // Mode 2 follows from level 2 of specialty 15702; the roles of the two edits are reversed.
    EXPECT_EQ(g->hoursMode, 2);
    EXPECT_FALSE(g->edtFixed->isEnabled());
    EXPECT_TRUE(g->roFixedHrs->isEnabled());
    // The stored value is always in credit units: fixed_part 2 is shown as 2 * 36 = 72 hours.
    EXPECT_EQ(g->roFixedHrs->text(), QStringLiteral("72"));
    // The focus moves below count only in an active window; without them the Tab key would not
    // trigger the conversion.
    g->activateWindow();
    // clear tells whether the edit is emptied before the keys are typed. hours is the text left in
    // the edit, credits what the other edit shows after leaving it.
    struct Case
    {
        bool clear;
        const char *keys, *hours, *credits;
    } const cases[] = {
        {false, "x0", "720", "20"}, // the first key after the fill: the letter is refused
        {true, "0100", "100", "2.78"}, // no leading 0
        {true, "12.5", "12.5", "0"},
        {true, "1a2b", "12", "0.33"},
    };
    // The turns work on one edit, so the first depends on the loaded 72: the x is refused and the
    // 0 added, giving 720, and 720 / 36 = 20. Then 100 / 36 gives 2.78 and 12 / 36 gives 0.33. The
    // text 12.5 stays in the edit, but its conversion gives 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        g->roFixedHrs->setFocus();
        if (c.clear) {
            g->roFixedHrs->selectAll();
            QTest::keyClick(g->roFixedHrs, Qt::Key_Backspace);
        } else {
            QTest::keyClick(g->roFixedHrs, Qt::Key_End);
        }
        QTest::keyClicks(g->roFixedHrs, QString::fromLatin1(c.keys));
        EXPECT_EQ(g->roFixedHrs->text(), QString::fromLatin1(c.hours));
        // The credit units follow when the focus leaves the hours, unlike in the other direction,
        // where they follow the typing.
        QTest::keyClick(g->roFixedHrs, Qt::Key_Tab);
        EXPECT_EQ(g->edtFixed->text(), QString::fromLatin1(c.credits));
    }
    g->roFixedHrs->setFocus();
    g->roFixedHrs->selectAll();
    // The letter o is refused, which leaves 18 hours, and 18 / 36 = 0.5 credit units.
    QTest::keyClicks(g->roFixedHrs, QStringLiteral("1o8"));
    QTest::keyClick(g->roFixedHrs, Qt::Key_Tab);
    save(g);
    // The credit units are stored, not the hours. trim_scale removes trailing zeros so that the
    // text does not depend on the column's scale.
    EXPECT_EQ(scalar("select trim_scale(fixed_part::numeric) from xp_kt_proekt where id=15704"), QStringLiteral("0.5"));
}

// A table of single edits, one for each kind of control on the form. Each must mark the record as
// changed, or closing would lose the input without a word.
TEST_F(KTEditFormDb, EveryEditOfTheRecordMakesTheCloseAsk)
{
    // what names the case in a failure message; edit makes the one change on a freshly opened
    // form.
    struct Case
    {
        const char *what, *table, *param;
        qint32 key;
        std::function<void(TKTEditForm *)> edit;
    };
    // Types into the edit without clearing it. Real key events are used, because setting the text
    // from code need not take the same path as a user's input.
    const auto typeInto = [](QLineEdit *E, const char *Keys) {
        E->setFocus();
        QTest::keyClicks(E, QString::fromUtf8(Keys));
    };
    const auto page = [](TKTEditForm *F, int Index) {
        QTabBar *bar = F->PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(Index).center());
    };
    // Several entries capture typeInto and page by reference, so those helpers must live as long
    // as this array.
    const Case cases[] = {
        {"name", "xp_kt_proekt", "project", 15702, [&](TKTEditForm *F) { typeInto(F->edtName, " 2"); }},
        {"specialization", "xp_kt_proekt", "project", 15702, [&](TKTEditForm *F) { typeInto(F->edtSpecialization, " 2"); }},
        {"vacation", "xp_kt_proekt", "project", 15702, [&](TKTEditForm *F) { typeInto(F->edtWinter, "14"); }},
        {"volume", "xp_kt_proekt", "project", 15702, [&](TKTEditForm *F) { typeInto(F->edtMaxYear, "60"); }},
        {"hours", "xp_kt_proekt", "project", 15704, [&](TKTEditForm *F) { typeInto(F->roProfHrs, "36"); }},
        {"date", "xp_kt_proekt", "project", 15702, [&](TKTEditForm *F) { typeInto(F->edtSoglDate, "01032025"); }},
        {"date cleared", "xp_kt_proekt", "project", 15702,
         [](TKTEditForm *F) { QTest::mouseClick(F->bUtverdDateClear, Qt::LeftButton); }},
        {"status", "xp_kt_proekt", "project", 15702,
         [](TKTEditForm *F) {
             // One step down the list by keyboard, as a user would choose another status.
             F->cbStatus->setFocus();
             QTest::keyClick(F->cbStatus, Qt::Key_Down);
         }},
        {"range", "xp_kt_proekt", "project", 15702,
         [](TKTEditForm *F) { QTest::mouseClick(F->cbRange, Qt::LeftButton, {}, QPoint(6, F->cbRange->height() / 2)); }},
        {"paragraph value", "xp_kt_proekt", "project", 15702,
         [&](TKTEditForm *F) {
             // The paragraph lies on the document's first tab, which is page 4. The page is opened
             // before its frame is asked for.
             page(F, 4);
             auto *frame = dynamic_cast<TKTParFrame *>(F->model->GetTab(0)->GetBlock(4)->frame.data());
             // Inside a lambda this assertion leaves only the lambda; the loop goes on, and the
             // missing question is then reported as well.
             ASSERT_NE(frame, nullptr);
             frame->edtMemo->setFocus();
             QTest::keyClicks(frame->edtMemo, QStringLiteral(" 2"));
         }},
        {"table row", "xp_kt_proekt", "project", 15702,
         [&](TKTEditForm *F) {
             // Page 5 is the document's second tab; block 1 is the table without levels, so its
             // button can add a row without a group being chosen.
             page(F, 5);
             auto *frame = dynamic_cast<TKTTableFrame *>(F->model->GetTab(1)->GetBlock(1)->frame.data());
             ASSERT_NE(frame, nullptr);
             QTest::mouseClick(frame->AddRow, Qt::LeftButton);
         }},
        {"table cell", "xp_kt_proekt", "project", 15702,
         [&](TKTEditForm *F) {
             page(F, 5);
             auto *t = dynamic_cast<KTTable *>(F->model->GetTab(1)->GetBlock(0));
             ASSERT_NE(t, nullptr);
             auto *frame = dynamic_cast<TKTTableFrame *>(t->frame.data());
             ASSERT_NE(frame, nullptr);
             // The table has two levels of group rows, so the way to the cell is root, first
             // group, its first subgroup, second row. Column 3 is the number column "Часы".
             KTRow *row = t->rootGroupRow->children[0]->children[0]->rows[1];
             EXPECT_TRUE(xp::testing::typeIntoCell(frame->ValueGrid, t->GetColumn(3)->valueColumn, row->node, QStringLiteral("7")));
         }},
        {"template name", "xp_kt_maket", "maket", 15701, [&](TKTEditForm *F) { typeInto(F->edtMaketName, "!"); }},
        {"level", "xp_kt_maket", "maket", 15701,
         [](TKTEditForm *F) {
             F->cbLevel->setFocus();
             QTest::keyClick(F->cbLevel, Qt::Key_Down);
         }},
    };
    // Each turn opens the record again, and "Нет" throws the change away, so no case starts from
    // another's input.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TKTEditForm *f = open(c.table, c.param, c.key);
        ASSERT_NE(f, nullptr);
        f->activateWindow();
        c.edit(f);
        // Set up after the edit and before the click, so the one dialog it counts is the question
        // asked on closing.
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Нет"));
        QTest::mouseClick(f->CancelButton, Qt::LeftButton);
        // An expectation and not an assertion, so the remaining cases still run; the next line
        // therefore has to check that there is a dialog before reading it.
        EXPECT_EQ(driver.seen().size(), 1u);
        if (!driver.seen().isEmpty())
            EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
        EXPECT_FALSE(f->isVisible());
    }
    // Looked at only, the record closes without the question.
    TKTEditForm *f = open("xp_kt_proekt", "project", 15702);
    ASSERT_NE(f, nullptr);
    // This driver has no answer prepared: no question is expected.
    xp::testing::ModalDriver none;
    QTabBar *bar = f->PageControl1->tabBar();
    // Looking at another page builds and fills its blocks, and that filling must not count as a
    // change by the user.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(5).center());
    QTest::mouseClick(f->CancelButton, Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
}

// A new row from the button to the stored cells. The four columns have different kinds of editor,
// and what is displayed, typed and stored differs for some of them.
TEST_F(KTEditFormDb, ARowAddedWithItsButtonIsTypedIntoThroughTheCellEditorsAndSavedWithTheProject)
{
    // The table without levels gets a number, a date and a fixed list beside its string.
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO xp_kt_column_header (id, id_xp_kt_table, name, d_order, sql_query, query_id, is_link, link_name, field_type, "
        "multivalue, width) VALUES "
        "(15759, 15742, 'Часы', 2, '', 0, false, '', 2, false, 0), (15760, 15742, 'Начало', 3, '', 0, false, '', 3, false, 0), "
        "(15765, 15742, 'Форма', 4, E'очная\\r\\nзаочная\\r\\nвечерняя', 0, false, '', 5, false, 0); "
        "UPDATE xp_kt_table SET count_columns = 4 WHERE id = 15742"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Opened after the columns were added, since the form reads the table's design while loading.
    TKTEditForm *f = open("xp_kt_proekt", "project", 15702);
    ASSERT_NE(f, nullptr);
    clickPage(f, 5);
    auto *t = dynamic_cast<KTTable *>(f->model->GetTab(1)->GetBlock(1));
    ASSERT_NE(t, nullptr);
    auto *frame = dynamic_cast<TKTTableFrame *>(t->frame.data());
    ASSERT_NE(frame, nullptr);
    // count_columns was raised to 4 together with the three inserted headers; the cells below are
    // addressed by column number and need all four.
    ASSERT_EQ(t->columns.size(), 4);
    TcxTreeList *grid = frame->ValueGrid;
    QTest::mouseClick(frame->AddRow, Qt::LeftButton);
    // A table without levels keeps its rows directly under the root group row.
    ASSERT_EQ(t->rootGroupRow->rows.size(), 1);
    TcxTreeListNode *node = t->rootGroupRow->rows[0]->node;
    ASSERT_NE(node, nullptr);
    // The new row has the focus, so the user can start typing in it at once.
    EXPECT_EQ(grid->GetFocusedNode(), node);

    // The number is typed and shown with the separator of the current format settings, so the test
    // does not depend on the locale. The stored text uses a point.
    const QString sep(xp::formatSettings().decimalSeparator);
    // Either typed or chosen is filled: typed goes in by keys, chosen is picked from the list.
    // shown is the cell's text afterwards.
    struct Cell
    {
        int column;
        const char *editor;
        QString typed, chosen, shown;
    };
    // The number is displayed with two decimals, so 2.125 appears as 2.13; the save must still
    // write 2.125.
    const Cell cells[] = {
        {0, "TStringCellEditor", QStringLiteral("Тактика"), {}, QStringLiteral("Тактика")},
        {1, "TFloatCellEditor", QStringLiteral("2") + sep + QStringLiteral("125"), {}, QStringLiteral("2") + sep + QStringLiteral("13")},
        {2, "TDateCellEditor", QStringLiteral("15.03.2025"), {}, QStringLiteral("15.03.2025")},
        {3, "TListCellEditor", {}, QStringLiteral("заочная"), QStringLiteral("заочная")},
    };
    for (const Cell &c : cells) {
        SCOPED_TRACE(c.column);
        TcxTreeListColumn *column = t->GetColumn(c.column)->valueColumn;
        // Opened once just to check which editor the column's type gives. Escape closes it without
        // a change, and the input below opens the cell anew.
        QWidget *editor = xp::testing::openCell(grid, column, node);
        ASSERT_NE(editor, nullptr);
        EXPECT_STREQ(editor->metaObject()->className(), c.editor);
        QTest::keyClick(editor, Qt::Key_Escape);
        if (c.chosen.isEmpty())
            EXPECT_TRUE(xp::testing::typeIntoCell(grid, column, node, c.typed));
        else
            EXPECT_TRUE(xp::testing::chooseInCell(grid, column, node, c.chosen));
        EXPECT_EQ(cellText(grid, column, node), c.shown);
    }
    save(f);
    EXPECT_FALSE(f->Modified);
    // Beside its text a cell stores a key that depends on its type. A number is stored as its
    // value times 10000, so 2.125 gives 21250; a date as its day number; a string and an entry of
    // a fixed list have none.
    EXPECT_EQ(storedValues(15742), QStringLiteral("1|Тактика|~;2|2.125|21250;3|15.03.2025|%1;4|заочная|~")
                                       .arg(qint64(xp::dateToDays(QDate(2025, 3, 15)))));
}

// Cells that hold more than their visible text: a number with hidden decimals and a picked record
// with its key. Both must survive being opened in an editor. The end of the test repeats the
// opening without the right to change.
TEST_F(KTEditFormDb, PickedCellsKeepTheirKeysGroupRowsTakeTheirNameAndAReadOnlyFormTypesNothing)
{
    // Key and text agree: 12.3456 * 10000 = 123456. The grid shows fewer decimals than that, so
    // any rewriting from the displayed text would be noticed.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE xp_kt_tablerow_value SET value = '12.3456', id_ref_table = 123456 WHERE id = 15784"))
                    .isEmpty());
    TKTEditForm *f = open("xp_kt_proekt", "project", 15702);
    ASSERT_NE(f, nullptr);
    clickPage(f, 5);
    auto *t = dynamic_cast<KTTable *>(f->model->GetTab(1)->GetBlock(0));
    ASSERT_NE(t, nullptr);
    auto *frame = dynamic_cast<TKTTableFrame *>(t->frame.data());
    ASSERT_NE(frame, nullptr);
    TcxTreeList *grid = frame->ValueGrid;
    int picks = 0;
    // Stands in for the selection window. It returns the chosen key as text through Result, and
    // true says that the user confirmed. The counter shows how often the window would have opened.
    frame->PickValues = [&picks](const QString &, const QString &, const QString &, bool, QString &Result) {
        ++picks;
        Result = QStringLiteral("15703");
        return true;
    };
    KTColumnHeader *spec = t->GetColumn(0);
    KTColumnHeader *hours = t->GetColumn(3);
    // The keys of these rows are checked at the end: cycle is group row 15762, first holds cells
    // 15781 and 15784, second holds cell 15785.
    KTTableGroupRow *cycle = t->rootGroupRow->children[0];
    KTRow *first = cycle->children[0]->rows[0];
    KTRow *second = cycle->children[0]->rows[1];

    // A group row of a typed level takes its name in the name cell, and no other cell opens.
    EXPECT_TRUE(xp::testing::typeIntoCell(grid, t->firstValueColumn, cycle->node, QStringLiteral("Специальный")));
    // In a group row the value columns have nothing to hold, so openCell gives null there.
    EXPECT_EQ(xp::testing::openCell(grid, hours->valueColumn, cycle->node), nullptr);
    // A loaded number keeps its ten-thousandths through its editor; another is typed over.
    QWidget *spin = xp::testing::openCell(grid, hours->valueColumn, first->node);
    ASSERT_NE(spin, nullptr);
    // Confirmed without typing: an untouched number must keep its full precision, which the query
    // for cell 15784 verifies after the save.
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_TRUE(xp::testing::typeIntoCell(grid, hours->valueColumn, second->node, QStringLiteral("4")));

    // A "Поле БД" cell: a key typed on it leaves the picked text; its button picks.
    // From the number just typed, the arrows go to the first row's "Специальность" without an editor.
    ASSERT_FALSE(grid->EditorVisible());
    // The focus was left on the second row's number; one step up is the first row.
    QTest::keyClick(grid, Qt::Key_Up);
    // Walks left until the wanted column is reached. The guard ends the loop after ten steps if
    // the column is never met, and the assertions below then fail instead of the test hanging.
    for (int guard = 0; grid->Col() != spec->valueColumn->GridCol() && guard < 10; ++guard)
        QTest::keyClick(grid, Qt::Key_Left);
    ASSERT_EQ(grid->GetFocusedNode(), first->node);
    ASSERT_EQ(grid->GetFocusedColumn(), spec->valueColumn);
    ASSERT_FALSE(grid->EditorVisible());
    // A letter key on the focused cell opens the editor. The edit is read-only, so the letter does
    // not replace the picked text.
    QTest::keyClick(grid, Qt::Key_X);
    ASSERT_TRUE(grid->EditorVisible());
    auto *edit = qobject_cast<QLineEdit *>(grid->Editor());
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(cellText(grid, spec->valueColumn, first->node), QStringLiteral("09.05.01"));
    // The grid shows the same editor object again, which is why the pointer taken above can still
    // be used below.
    ASSERT_EQ(xp::testing::openCell(grid, spec->valueColumn, first->node), edit);
    QToolButton *button = nullptr;
    // The edit may own several buttons; the one that is visible is the one a user can press.
    for (QToolButton *b : edit->findChildren<QToolButton *>())
        if (b->isVisible())
            button = b;
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(picks, 1);
    // The picked key 15703 is turned into its short name at once, before the editor is closed.
    EXPECT_EQ(edit->text(), QStringLiteral("12.05.01"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(cellText(grid, spec->valueColumn, first->node), QStringLiteral("12.05.01"));
    // The key is kept in a hidden column beside the visible one. Node values are read by the
    // column's item index, whereas the grid's cells are addressed by its grid position.
    EXPECT_EQ(first->node->getValue(spec->keyColumn->ItemIndex()).toInt(), 15703);

    // The hidden key columns are never edited.
    for (int i = 0; i < grid->GetColumnCount(); ++i) {
        TcxTreeListColumn *c = grid->Columns().GetColumn(i);
        if (!c->Visible())
            EXPECT_FALSE(c->CanEdit()) << c->Name().toStdString();
    }
    EXPECT_FALSE(frame->RowIDColumn->CanEdit());
    EXPECT_FALSE(spec->keyColumn->CanEdit());

    save(f);
    EXPECT_FALSE(f->Modified);
    // Joining text with a null gives null in SQL, so value_id is coalesced; a typed name has no
    // key behind it.
    EXPECT_EQ(scalar("select name || '|' || coalesce(value_id, 0) from xp_kt_table_group_row where id = 15762"),
              QStringLiteral("Специальный|0"));
    // Text and key are stored together. A text without its new key would show one specialty and
    // refer to another.
    EXPECT_EQ(scalar("select value || '|' || id_ref_table from xp_kt_tablerow_value where id = 15781"), QStringLiteral("12.05.01|15703"));
    EXPECT_EQ(scalar("select value || '|' || id_ref_table from xp_kt_tablerow_value where id = 15785"), QStringLiteral("4|40000"));
    // The number opened and confirmed untouched has kept 123456; a rewrite from two decimals would
    // have left 123500.
    EXPECT_EQ(scalar("select id_ref_table from xp_kt_tablerow_value where id = 15784"), QStringLiteral("123456"));

    // Without the right to change, no cell opens an editor.
    m_access.Fallback = QStringLiteral("Чтение");
    // Opened after the right was lowered, as the form takes its rights when it opens. Project
    // 15703 has the same specialty, so the same rows are there to try.
    TKTEditForm *view = open("xp_kt_proekt", "project", 15703);
    ASSERT_NE(view, nullptr);
    clickPage(view, 5);
    auto *vt = dynamic_cast<KTTable *>(view->model->GetTab(1)->GetBlock(0));
    ASSERT_NE(vt, nullptr);
    auto *vf = dynamic_cast<TKTTableFrame *>(vt->frame.data());
    ASSERT_NE(vf, nullptr);
    KTTableGroupRow *vcycle = vt->rootGroupRow->children[0];
    EXPECT_EQ(xp::testing::openCell(vf->ValueGrid, vt->GetColumn(3)->valueColumn, vcycle->children[0]->rows[1]->node), nullptr);
    EXPECT_EQ(xp::testing::openCell(vf->ValueGrid, vt->firstValueColumn, vcycle->node), nullptr);
}

// The closed box and its open list show different texts for one specialty: the short name alone in
// the box, three columns in the list.
TEST_F(KTEditFormDb, TheSpecialtyListShowsTheNameAndTheLevelTheBoxTheShortName)
{
    TKTEditForm *f = open("xp_kt_proekt", "project", 15702);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cbMilProf->currentText(), QStringLiteral("09.05.01"));
    f->cbMilProf->showPopup();
    auto *view = qobject_cast<QTreeView *>(f->cbMilProf->view());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    QStringList header, row;
    const QAbstractItemModel *m = view->model();
    // The list's model has columns the user does not see; they are skipped, so header and row hold
    // just what is visible.
    for (int c = 0; c < m->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        header << m->headerData(c, Qt::Horizontal).toString();
        row << m->index(f->cbMilProf->currentIndex(), c).data().toString();
    }
    EXPECT_EQ(header, (QStringList{QStringLiteral("Сокращение"), QStringLiteral("Военная специальность"),
                                   QStringLiteral("Уровень образовательной программы")}));
    EXPECT_EQ(row, (QStringList{QStringLiteral("09.05.01"), QStringLiteral("Применение АСУ"), QStringLiteral("Специалитет")}));
    // Chosen from the list by the keyboard: the key and the short name.
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(view->isVisible());
    // The choice must yield the specialty's key, since the key and not the text is stored with the
    // project.
    EXPECT_EQ(GetSelectedKey(f->cbMilProf, 0), 15701);
}

// The busy window exists only while the form works, so it cannot be looked for afterwards; a
// filter on the application counts it as it appears.
TEST_F(KTEditFormDb, OpeningAndSavingShowTheBusyWindowAndFreeIt)
{
    // Every busy window shown over the form, as it was shown.
    struct Watch : QObject
    {
        int shown = 0;
        // Returns false for each event, so watching changes nothing in how the application handles
        // them.
        bool eventFilter(QObject *O, QEvent *E) override
        {
            if (E->type() == QEvent::Show && qobject_cast<TxpFindIndicatorForm *>(O))
                ++shown;
            return false;
        }
    } watch;
    // Installed before the form is opened, because the document is loaded during open().
    qApp->installEventFilter(&watch);
    TKTEditForm *f = open("xp_kt_proekt", "project", 15702);
    ASSERT_NE(f, nullptr);
    // At least one, not exactly one: the test does not fix how many times the window is shown
    // during one operation.
    EXPECT_GE(watch.shown, 1) << "loading the document";
    // The window would be found among the form's children if it had been left behind after
    // loading.
    EXPECT_TRUE(f->findChildren<TxpFindIndicatorForm *>().isEmpty());
    // Counting starts again, so the windows of the loading cannot pass for those of the save.
    watch.shown = 0;
    f->edtName->setFocus();
    QTest::keyClicks(f->edtName, QStringLiteral("!"));
    save(f);
    // Removed before the checks; if an assertion ends the test earlier, Qt drops the filter when
    // watch is destroyed.
    qApp->removeEventFilter(&watch);
    EXPECT_GE(watch.shown, 1) << "saving the document";
    EXPECT_TRUE(f->findChildren<TxpFindIndicatorForm *>().isEmpty());
    EXPECT_EQ(scalar("select name from xp_kt_proekt where id=15702"), QStringLiteral("Проект АСУ!"));
}

// Two intakes are added, so the list has at least two entries and an order to check.
TEST_F(KTEditFormDb, ANewRecordListsTheStudyYearsNewestFirst)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (15791, '2024/2025', '2024-09-01', "
                                 "'2025-08-31'), (15792, '2025/2026', '2025-09-01', '2026-08-31'); "
                                 "INSERT INTO studyyears (syid, number, name, school_year) VALUES (15791, '2024', 'Набор 2024', 15791), "
                                 "(15792, '2025', 'Набор 2025', 15792)"))
                    .isEmpty());
    // Both modes show the year list, so both are opened, with the key 0 that means a new record.
    for (const char *param : {"project", "maket"}) {
        SCOPED_TRACE(param);
        TKTEditForm *f = open(QLatin1String(param) == QLatin1String("project") ? "xp_kt_proekt" : "xp_kt_maket", param, 0);
        ASSERT_NE(f, nullptr);
        ASSERT_GE(f->cbYear->count(), 2);
        // The newest year is asked from the database instead of being written here, as other rows
        // of the fixture may be in the list too. The year comes from the start date of the school
        // year, not from the intake's name.
        EXPECT_EQ(f->cbYear->currentText(), scalar("select max(extract(year from y.begdate)::integer)::text from studyyears s join "
                                                   "school_year y on s.school_year = y.xp_key"));
        // The newest year is the first entry as well as the selected one.
        EXPECT_EQ(f->cbYear->currentIndex(), 0);
    }
}

// A template can hold values of its own, stored with specialty 0. No project stands behind them,
// yet deleting their tab must ask too.
TEST_F(KTEditFormDb, ATabWithTheTemplatesOwnValuesIsDeletedOnlyAfterTheQuestion)
{
    // The new tab has order 3 and so becomes the third item of the list. The value row with mpid 0
    // is what makes the deletion ask.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO xp_kt_tab (id, id_xp_kt_maket, name, d_order) VALUES (15713, 15701, 'Собственная', 3); "
                                 "INSERT INTO xp_kt_paragraph (id, id_xp_kt_tab, d_order, ptext, sign, ptext_visible, sign_visible, "
                                 "value_visible, new_line, query, query_id, link_name, value_type) VALUES (15726, 15713, 1, "
                                 "'Примечание', '', true, false, true, true, '', 0, '', 0); "
                                 "INSERT INTO xp_kt_paragraph_data (kt_paragraph, mpid, value, value_id) VALUES (15726, 0, 'своё', 0)"))
                    .isEmpty());
    TKTEditForm *f = open("xp_kt_maket", "maket", 15701);
    ASSERT_NE(f, nullptr);
    // Clicked near the left edge at half the height, where the box itself is drawn; the middle of
    // a wide check box may lie beside its text.
    QTest::mouseClick(f->cbDesign, Qt::LeftButton, {}, QPoint(6, f->cbDesign->height() / 2));
    ASSERT_TRUE(f->cbDesign->isChecked());
    ASSERT_EQ(f->lbPages->count(), 3);
    // An item view receives its mouse events in the viewport, and the item's rectangle is given in
    // the viewport's coordinates.
    QTest::mouseClick(f->lbPages->viewport(), Qt::LeftButton, {}, f->lbPages->visualItemRect(f->lbPages->item(2)).center());
    ASSERT_EQ(f->lbPages->currentRow(), 2);
    // The order matters: the question can come a second time only if "Нет" has left the tab in
    // place, and "Да" then removes it.
    for (const char *answer : {"Нет", "Да"}) {
        SCOPED_TRACE(answer);
        xp::testing::ModalDriver driver;
        driver.press(QString::fromUtf8(answer));
        QTest::mouseClick(f->DeletePageBtn, Qt::LeftButton);
        ASSERT_EQ(driver.seen().size(), 1u);
        // The line for the projects is empty, because no project holds a value on this tab.
        EXPECT_EQ(QString(driver.seen()[0].text).remove(u'\r'),
                  QStringLiteral("Вкладка используется в следующих КТ:\n\nУдалить вкладку Собственная?"));
    }
    EXPECT_EQ(f->lbPages->count(), 2);
}

// Choosing the template and the specialty fills a new project: the template gives the tabs, the
// specialty's direction gives the volume and the term of study.
TEST_F(KTEditFormDb, ANewProjectTakesTheSpecialtysDefaultsOnceShown)
{
    TKTEditForm *f = open("xp_kt_proekt", "project", 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("Проект"));
    f->cbMaket->setCurrentIndex(f->cbMaket->findText(QStringLiteral("Макет редактора")));
    // The index was set from code, so the handler is called by hand to make the form react as to a
    // user's choice.
    f->cbMaketChange();
    EXPECT_EQ(tabTexts(f->PageControl1), (QStringList{QStringLiteral("Основное"), QStringLiteral("Таблицы")}));
    f->cbMilProf->setCurrentIndex(f->cbMilProf->findText(QStringLiteral("09.05.01")));
    f->cbMilProfChange();
    // The default is the direction's labour intensity, 300 credit units, which is 300 * 36 = 10800
    // hours.
    EXPECT_EQ(f->edtOOP->text(), QStringLiteral("300"));
    EXPECT_EQ(f->roOOPHrs->text(), QStringLiteral("10800"));
    EXPECT_EQ(f->edtYears->text(), QStringLiteral("5"));
    f->edtName->setText(QStringLiteral("Новый проект"));
    save(f);
    // Status 0 is the "Проект" shown when the form opened.
    EXPECT_EQ(scalar("select concat_ws('|', kt_maket, mpid, status, oop_volume) from xp_kt_proekt where name='Новый проект'"),
              QStringLiteral("15701|15701|0|300"));
    EXPECT_EQ(scalar("select count(*) from xp_kt_paragraph_data where mpid=15701"), QStringLiteral("4"))
        << "a new project's first save stores only its row";
}

// Values are stored by specialty and template, not by project: 15703 shows what was typed for the
// specialty it shares with 15702.
TEST_F(KTEditFormDb, TwoProjectsOfOneTemplateAndSpecialtyShareTheirValues)
{
    TKTEditForm *f = open("xp_kt_proekt", "project", 15703);
    ASSERT_NE(f, nullptr);
    auto *p = dynamic_cast<KTParagraph *>(f->model->GetTab(0)->GetBlock(2));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->value, QStringLiteral("заочная")) << "the value the other project's specialty holds";
}

// The save runs in one transaction, and the model has to follow when it is rolled back: the key a
// new tab received must be forgotten together with its row.
TEST_F(KTEditFormDb, AFailedSaveWritesNothingOfTheDocumentAndInsertsItsNewTabsNextTime)
{
    TKTEditForm *f = open("xp_kt_maket", "maket", 15701);
    ASSERT_NE(f, nullptr);
    f->cbDesign->setChecked(true);
    f->edtPageName->setText(QStringLiteral("Новая"));
    f->AddPageBtn->click();
    // A tab added in the form has the key 0 until it is inserted; that 0 is what marks it as new.
    KTTab *fresh = f->model->GetTab(2);
    // A name the column cannot hold fails the update of the first tab, after the new tab's insert.
    f->model->SwapTabs(f->model->GetTab(0), fresh);
    f->model->GetTab(1)->name = QString(300, u'x');
    // The name was assigned directly to the field, so the tab is marked by hand as one to be
    // stored.
    f->model->GetTab(1)->SetNeedsLayout(true);
    f->cbDesign->setChecked(false);
    // Called directly and not through the button, so that the exception reaches the test.
    EXPECT_ANY_THROW(f->SaveData());
    // If the key of the undone insert stayed here, the next save would update a row that does not
    // exist and the new tab would be lost.
    EXPECT_EQ(fresh->id, 0);
    // The insert that had gone through is undone with the rest: the two original tabs remain.
    EXPECT_EQ(scalar("select count(*) from xp_kt_tab where id_xp_kt_maket=15701"), QStringLiteral("2"));
    f->model->GetTab(1)->name = QStringLiteral("Основное");
    // With the name valid again the same form saves, and the query below finds the new tab once,
    // not twice.
    save(f);
    EXPECT_GT(fresh->id, 0);
    EXPECT_EQ(scalar("select count(*) from xp_kt_tab where id_xp_kt_maket=15701 and name='Новая'"), QStringLiteral("1"));
}

// The stored layout belongs to the template. Printing a project uses it, while designing the
// template starts from a newly built layout and replaces the stored one on saving.
TEST_F(KTEditFormDb, PrintReadsTheTemplatesLayoutWithTheFontsMappedAndDesignStoresIt)
{
    // A stored layout of the template with a font to map.
    {
        // Builds a small layout by hand. Its memo AuthorMemo cannot come from the document, so
        // finding it proves that the stored layout was used, and its absence that it was not.
        xp::report::Report r;
        xp::report::Page *page = r.addPage(QStringLiteral("Page_15711"));
        xp::report::Band *band = page->addBand(xp::report::BandKind::MasterData, QStringLiteral("Own"));
        xp::report::Memo *m = band->addMemo(QStringLiteral("AuthorMemo"));
        m->text = QStringLiteral("Составитель");
        m->font.name = QStringLiteral("PT Astra Serif");
        xp::ZipWriter writer;
        // The layout is stored as a ZIP archive whose entry Q.Q holds the report's XML; the
        // reading at the end of the test opens the same entry.
        writer.add(QStringLiteral("Q.Q"), xp::report::ReportXml::save(r));
        ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE xp_kt_maket SET report_template = ") + StreamToSqlBytea(writer.closeToBytes())
                                 + QStringLiteral(" WHERE id=15701")).isEmpty());
    }
    TKTEditForm *f = open("xp_kt_proekt", "project", 15702);
    ASSERT_NE(f, nullptr);
    QString font;
    // Takes the place of the preview window and notes the font the memo has when the report is
    // ready to be shown. If the memo is absent, font stays empty and the check below fails.
    f->model->ShowPreview = [&font](xp::report::Report &R) {
        if (auto *m = dynamic_cast<xp::report::Memo *>(R.findObject(QStringLiteral("AuthorMemo"))))
            font = m->font.name;
    };
    f->PrintButtonClick();
    EXPECT_EQ(font, QStringLiteral("Times New Roman")) << "the project prints with its template's layout";

    TKTEditForm *t = open("xp_kt_maket", "maket", 15701);
    ASSERT_NE(t, nullptr);
    bool fresh = false;
    // Takes the place of the designer. A null result means that the stored layout was not loaded.
    t->model->ShowDesigner = [&fresh](xp::report::Report &R) { fresh = R.findObject(QStringLiteral("AuthorMemo")) == nullptr; };
    // The same print button opens the designer when design mode is on.
    t->cbDesign->setChecked(true);
    t->PrintButtonClick();
    EXPECT_TRUE(fresh) << "design starts from the built layout";
    t->cbDesign->setChecked(false);
    save(t);
    // The bytes are fetched as base64 because scalar returns text. PostgreSQL breaks long base64
    // into lines, and fromBase64 skips such characters by default.
    const QByteArray stored = QByteArray::fromBase64(scalar("select encode(report_template,'base64') from xp_kt_maket where id=15701").toLatin1());
    const QByteArray text = xp::ZipReader(stored, QStringLiteral("t")).read(QStringLiteral("Q.Q"));
    // Page_15712 was not in the layout stored above, so it can only come from the newly built one.
    EXPECT_TRUE(text.contains("Page_15712")) << "the designer's layout replaced the stored one";
    EXPECT_FALSE(text.contains("AuthorMemo"));
}

// A project's save writes the values its user typed, and nothing of the
// template: a designer's edits stored meanwhile (as the template editor writes
// them) stay.
TEST_F(KTEditFormDb, AProjectsSaveWritesItsValuesAndLeavesTheTemplateAsItsDesignerLeftIt)
{
    // "Срок, лет" shown on the tables' tab too, as the template editor stores it.
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into xp_kt_tab_content (block_type, kt_tab, block_id, block_order) "
                                            "values (1, 15712, 15724, 3)"))
                    .isEmpty());
    // The form loads the template before the changes made to it further down, so from then on its
    // copy of the names, orders and widths is outdated.
    TKTEditForm *f = open("xp_kt_proekt", "project", 15702);
    ASSERT_NE(f, nullptr);
    clickPage(f, 5);
    KTTable *t = nullptr;
    bool shownHere = false;
    // Blocks are looked up by key, since the added one changes what the tab contains. foreign
    // marks a block shown here that belongs to another tab.
    for (KTBlock *b : f->model->GetTab(1)->blocks) {
        if (b->id == 15741)
            t = dynamic_cast<KTTable *>(b);
        shownHere = shownHere || (b->id == 15724 && b->foreign);
    }
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(shownHere);
    auto *frame = dynamic_cast<TKTTableFrame *>(t->frame.data());
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(t->rootGroupRow->children.size(), 1);
    ASSERT_EQ(t->rootGroupRow->children[0]->children.size(), 1);
    KTTableGroupRow *group = t->rootGroupRow->children[0]->children[0];
    ASSERT_EQ(group->rows.size(), 2);
    ASSERT_TRUE(xp::testing::typeIntoCell(frame->ValueGrid, t->GetColumn(3)->valueColumn, group->rows[1]->node, QStringLiteral("7")));
    EXPECT_TRUE(f->Modified);
    // The user widens "Часы" (80 wide) in the grid: its width is his change.
    const int hours = t->GetColumn(3)->valueColumn->GridCol();
    // Widths are stored unscaled, and the grid holds them in screen units, hence Scaled on both
    // sides.
    ASSERT_EQ(frame->ValueGrid->ColWidths(hours), frame->ValueGrid->Scaled(80));
    frame->ValueGrid->setColWidths(hours, frame->ValueGrid->Scaled(120));
    // The designer's changes come after the form was loaded and before it is saved. Whatever the
    // save wrote back from its old copy of the template would show up as a lost change in the
    // queries below.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "update xp_kt_maket set name='Макет (правка)' where id=15701; "
                                 "update xp_kt_tab set name='Таблицы (правка)', d_order=3 where id=15712; "
                                 "update xp_kt_paragraph set ptext='Специальность (правка)' where id=15721; "
                                 "update xp_kt_table set name='Дисциплины (правка)', sign='подпись', d_order=4 where id=15741; "
                                 "update xp_kt_column_header set name='Часы (всего)', width=90 where id=15754; "
                                 "update xp_kt_table_group_desc set name='Цикл (правка)' where id=15757; "
                                 "update xp_kt_column_header set width=60 where id in (15751, 15755); "
                                 "delete from xp_kt_tab_content where kt_tab=15712 and block_id=15724;"))
                    .isEmpty());
    save(f);
    EXPECT_FALSE(f->Modified);
    // The form still has the removed block in its model, so writing its blocks back would bring
    // the row to life again.
    EXPECT_EQ(scalar("select count(*) from xp_kt_tab_content"), QStringLiteral("0")) << "the removed block stays removed";
    // These columns were narrowed to 60 in the meantime. The form knows their former widths but
    // the user did not touch them, so they must not be written.
    EXPECT_EQ(scalar("select string_agg(id || ':' || width, ',' order by id) from xp_kt_column_header where id in (15751, 15755)"),
              QStringLiteral("15751:60,15755:60"))
        << "widths the user left alone";
    // The column "Часы" shows the dividing line within one row: its new name comes from the
    // designer, while its width is the user's 120 and not the designer's 90.
    EXPECT_EQ(scalar("select concat_ws('|', (select name from xp_kt_maket where id=15701), "
                     "(select name || ':' || d_order from xp_kt_tab where id=15712), "
                     "(select ptext from xp_kt_paragraph where id=15721), "
                     "(select name || ':' || sign || ':' || d_order from xp_kt_table where id=15741), "
                     "(select name || ':' || width from xp_kt_column_header where id=15754), "
                     "(select name from xp_kt_table_group_desc where id=15757))"),
              QStringLiteral("Макет (правка)|Таблицы (правка):3|Специальность (правка)|Дисциплины (правка):подпись:4|"
                             "Часы (всего):120|Цикл (правка)"));
    // The typed cell itself is saved, with its key 7 * 10000 = 70000.
    EXPECT_EQ(scalar("select value || '|' || id_ref_table from xp_kt_tablerow_value where id=15785"), QStringLiteral("7|70000"));
}

// Two projects of one specialty share its values: each user's save writes
// the cells he changed, so both changes stay.
TEST_F(KTEditFormDb, TwoEditorsOfOneSpecialtyKeepEachOthersCells)
{
    // What is needed to type into one open form. The fields stay null when a step fails, and the
    // assertion on both frames catches that.
    struct Editor
    {
        TKTEditForm *form = nullptr;
        KTTable *table = nullptr;
        TKTTableFrame *frame = nullptr;
    };
    const auto editor = [this](qint32 Project) {
        Editor e;
        e.form = open("xp_kt_proekt", "project", Project);
        if (!e.form)
            return e;
        clickPage(e.form, 5);
        for (KTBlock *b : e.form->model->GetTab(1)->blocks)
            if (b->id == 15741)
                e.table = dynamic_cast<KTTable *>(b);
        e.frame = e.table ? dynamic_cast<TKTTableFrame *>(e.table->frame.data()) : nullptr;
        return e;
    };
    // Both forms are loaded before either is changed, so each holds the old value of the cell that
    // the other is going to change.
    const Editor first = editor(15702), second = editor(15703);
    ASSERT_TRUE(first.frame && second.frame);
    // Gives the grid node of a row in the first subgroup; at() stops on a wrong index in a debug
    // build.
    const auto row = [](const Editor &E, int Index) {
        return E.table->rootGroupRow->children.at(0)->children.at(0)->rows.at(Index)->node;
    };
    TcxTreeListColumn *hours = first.table->GetColumn(3)->valueColumn;
    // The first form changes the second row and the second form the first row, so no cell is
    // changed by both.
    ASSERT_TRUE(xp::testing::typeIntoCell(first.frame->ValueGrid, hours, row(first, 1), QStringLiteral("7")));
    ASSERT_TRUE(xp::testing::typeIntoCell(second.frame->ValueGrid, second.table->GetColumn(3)->valueColumn, row(second, 0),
                                          QStringLiteral("9")));
    save(first.form);
    EXPECT_FALSE(first.form->Modified);
    // Saved last, this form still has the old number of cell 15785. Writing its whole table would
    // undo the first form's 7.
    save(second.form);
    EXPECT_FALSE(second.form->Modified);
    EXPECT_EQ(scalar("select string_agg(id || '=' || value || '|' || id_ref_table, ',' order by id) from xp_kt_tablerow_value "
                     "where id in (15784, 15785)"),
              QStringLiteral("15784=9|90000,15785=7|70000"));
    // The order of the rows was changed by neither, so it must be as before.
    EXPECT_EQ(scalar("select string_agg(id || ':' || d_order, ',' order by id) from xp_kt_tablerow where id in (15771, 15772)"),
              QStringLiteral("15771:1,15772:2"));
}

// The document's values, the record and its approvals are one save: the
// approvals refused after the values and the record went through leave all
// as stored and the form unsaved with the input; the next save stores all.
TEST_F(KTEditFormDb, ARefusedApprovalLeavesTheValuesAndTheRecordAsStored)
{
    // Reads a part of the record and a part of the document in one text, so a save that stored
    // just one of the two is seen at once.
    const QString stored = QStringLiteral(
        "select concat_ws('|', (select name from xp_kt_proekt where id=15702), (select value from xp_kt_tablerow_value where id=15785))");
    ASSERT_EQ(scalar(stored), QStringLiteral("Проект АСУ|3"));
    TKTEditForm *f = open("xp_kt_proekt", "project", 15702);
    ASSERT_NE(f, nullptr);
    f->edtName->setFocus();
    f->edtName->selectAll();
    // The name and a cell are both changed, so the failing save has something to undo in the
    // record as well as in the values.
    xp::testing::typeText(f->edtName, QStringLiteral("Проект АСУ, редакция 2"));
    clickPage(f, 5);
    KTTable *t = nullptr;
    for (KTBlock *b : f->model->GetTab(1)->blocks)
        if (b->id == 15741)
            t = dynamic_cast<KTTable *>(b);
    ASSERT_NE(t, nullptr);
    auto *frame = dynamic_cast<TKTTableFrame *>(t->frame.data());
    ASSERT_NE(frame, nullptr);
    KTRow *row = t->rootGroupRow->children.at(0)->children.at(0)->rows.at(1);
    ASSERT_TRUE(xp::testing::typeIntoCell(frame->ValueGrid, t->GetColumn(3)->valueColumn, row->node, QStringLiteral("7")));
    {
        // The record's post goes through, the approvals' update after it is refused.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("xp_kt_proekt"), QStringLiteral("UPDATE"),
                                            QStringLiteral("согласование не принимается"), xp::testing::RefusingTrigger::AtStatement, 2);
        save(f);
    }
    EXPECT_FALSE(f->LastSaveOK);
    // The values and the record had already been written when the refusal came; both are back to
    // what was stored.
    EXPECT_EQ(scalar(stored), QStringLiteral("Проект АСУ|3"));
    ASSERT_TRUE(f->isVisible());
    // Modified stays true, otherwise closing the form now would drop the input without asking.
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(f->edtName->text(), QStringLiteral("Проект АСУ, редакция 2"));
    // The same input goes in without being typed again, so the failed attempt must not have marked
    // the cell or the name as saved.
    save(f);
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_EQ(scalar(stored), QStringLiteral("Проект АСУ, редакция 2|7"));
}

// Rows and group rows are values of the specialty: moved among their
// siblings by the table's arrows, they are stored in their new order by
// "Сохранить"; the first moves no further up, the last no further down.
TEST_F(KTEditFormDb, RowsAndGroupRowsMovedByTheArrowsAreStoredSo)
{
    // A second group row beside 15762 under the root 15761, with the next order, so that there is
    // a sibling to move past.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO xp_kt_table_group_row (id, kt_table, mpid, is_root, id_parent, d_order, name, "
                                            "value_id, group_id) VALUES (15765, 15741, 15701, false, 15761, 2, 'Специальный', 0, 15757)"))
                    .isEmpty());
    TKTEditForm *f = open("xp_kt_proekt", "project", 15702);
    ASSERT_NE(f, nullptr);
    clickPage(f, 5);
    KTTable *t = nullptr;
    for (KTBlock *b : f->model->GetTab(1)->blocks)
        if (b->id == 15741)
            t = dynamic_cast<KTTable *>(b);
    ASSERT_NE(t, nullptr);
    auto *frame = dynamic_cast<TKTTableFrame *>(t->frame.data());
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(t->rootGroupRow->children.size(), 2);
    KTTableGroupRow *spec = t->rootGroupRow->children[0]->children[0];
    ASSERT_EQ(spec->rows.size(), 2);
    // Pointers are taken before the moves, because the positions in the list change while the row
    // objects stay the same.
    KTRow *a = spec->rows[0], *b = spec->rows[1];
    TcxTreeListColumn *hours = t->GetColumn(3)->valueColumn;
    // The arrows act on the focused row, so the row is clicked first. Its focus goes along with
    // the move, and the next click on an arrow acts on it again.
    ASSERT_TRUE(xp::testing::clickCell(frame->ValueGrid, hours, a->node));
    QTest::mouseClick(frame->UpRow, Qt::LeftButton);
    EXPECT_EQ(a->order, 1) << "the first moves no further up";
    QTest::mouseClick(frame->DownRow, Qt::LeftButton);
    EXPECT_EQ(a->order, 2);
    EXPECT_EQ(b->order, 1);
    // The grid's node is moved as well as the model's order; otherwise the screen and the stored
    // order would differ until the next opening.
    EXPECT_EQ(spec->node->GetFirstChild(), b->node);
    QTest::mouseClick(frame->DownRow, Qt::LeftButton);
    EXPECT_EQ(a->order, 2) << "the last moves no further down";
    KTTableGroupRow *second = t->rootGroupRow->children[1];
    ASSERT_EQ(second->name, QStringLiteral("Специальный"));
    // Clicking a group row makes the same arrows move the group with its contents among the groups
    // of its level.
    ASSERT_TRUE(xp::testing::clickCell(frame->ValueGrid, hours, second->node));
    QTest::mouseClick(frame->UpRow, Qt::LeftButton);
    EXPECT_EQ(second->order, 1);
    // changed stands for the table's design, which belongs to the template; the move is noted in
    // the form's Modified instead.
    EXPECT_FALSE(t->changed) << "moving a group row changes no design";
    EXPECT_TRUE(f->Modified);
    save(f);
    EXPECT_FALSE(f->Modified);
    // The keys listed by order show both moves stored: the row that was second and the group that
    // was second now come first.
    EXPECT_EQ(scalar("select string_agg(id::text, ',' order by d_order) from xp_kt_tablerow where id_xp_kt_table_group_row=15763"),
              QStringLiteral("15772,15771"));
    EXPECT_EQ(scalar("select string_agg(id::text, ',' order by d_order) from xp_kt_table_group_row where id_parent=15761"),
              QStringLiteral("15765,15762"));
}

// The hours edit takes digits and "." only and never starts with 0, whether
// typed, left so by a deletion, or pasted; a stored 0 shows as 0.
TEST_F(KTEditFormDb, TheHoursNeverStartWithZeroTypedDeletedOrPasted)
{
    // The specialty's term of study shown: 3 years, 0 months, 10 weeks.
    ASSERT_TRUE(db().errorOf(QStringLiteral("update edu_direction set p_mastering_m = 0, p_mastering_w = 10 where edu_direct_id = 15782"))
                    .isEmpty());
    TKTEditForm *g = open("xp_kt_proekt", "project", 15704);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->edtYears->text(), QStringLiteral("3"));
    // A term of 0 months is shown as 0 and not left blank.
    EXPECT_EQ(g->edtMonths->text(), QStringLiteral("0"));
    EXPECT_EQ(g->edtWeeks->text(), QStringLiteral("10"));
    ASSERT_TRUE(g->roFixedHrs->isEnabled());
    g->activateWindow();
    QLineEdit *e = g->roFixedHrs;
    // One case: start is typed into the emptied edit, at moves the cursor, then come the keys, an
    // optional paste and a last key. Key_unknown stands for no last key, a null paste for no
    // paste. shown is the text expected at the end.
    struct Case
    {
        const char *start;
        Qt::Key at;
        const char *keys, *paste;
        Qt::Key then;
        const char *shown;
    } const cases[] = {
        {"5", Qt::Key_Home, "0", nullptr, Qt::Key_unknown, "5"},       // a 0 typed before the digits
        {"105", Qt::Key_Home, "", nullptr, Qt::Key_Delete, "5"},        // the 1 deleted leaves no leading 0
        {"", Qt::Key_End, "", "012", Qt::Key_unknown, "12"},            // a pasted leading 0 goes
        {"7", Qt::Key_End, "", "1 ч", Qt::Key_unknown, "7"},            // a paste with a letter is refused
        {"", Qt::Key_End, "", "0.5", Qt::Key_unknown, ".5"},
    };
    // Deleting the 1 of 105 leaves 05, which becomes 5; pasting 012 gives 12. The pasted 0.5 loses
    // its 0 and becomes .5, as the rule looks just at the leading 0. A paste with a letter is
    // refused as a whole, so 7 stays.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start + std::string(" ") + (c.paste ? c.paste : c.keys));
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, QString::fromUtf8(c.start));
        // Makes sure that the starting text went in unchanged; otherwise the result would say
        // nothing about the step under test.
        ASSERT_EQ(e->text(), QString::fromUtf8(c.start));
        QTest::keyClick(e, c.at);
        QTest::keyClicks(e, QString::fromUtf8(c.keys));
        if (c.paste) {
            // The clipboard is filled just before the keystroke, so the paste takes this case's
            // text.
            QApplication::clipboard()->setText(QString::fromUtf8(c.paste));
            // Ctrl+V as the keyboard sends it: its text is the control character.
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
        }
        if (c.then != Qt::Key_unknown)
            QTest::keyClick(e, c.then);
        EXPECT_EQ(e->text(), QString::fromUtf8(c.shown));
    }
}

// The print's table datasets are freed also when showing the report fails.
TEST_F(KTEditFormDb, APrintThatFailsStillFreesItsDatasets)
{
    TKTEditForm *f = open("xp_kt_proekt", "project", 15702);
    ASSERT_NE(f, nullptr);
    bool built = false;
    // The preview is called once the report is built, so throwing here fails the print at a point
    // where the table datasets already exist.
    f->model->ShowPreview = [&built](xp::report::Report &) {
        built = true;
        throw std::runtime_error("принтер недоступен");
    };
    // Pressed through the button, so the exception takes the application's own way to the error
    // box instead of ending the test.
    QTest::mouseClick(f->PrintButton, Qt::LeftButton);
    // Without this check an empty list of datasets could also mean that the print never got as far
    // as creating them.
    ASSERT_TRUE(built);
    EXPECT_TRUE(f->model->reportDatasets.empty());
    bool reported = false;
    // The recorded dialogs are searched for the thrown text, whichever of their texts contains it.
    for (const auto &c : m_dialogs.calls())
        reported = reported || c.texts.join(u' ').contains(QStringLiteral("принтер недоступен"));
    EXPECT_TRUE(reported) << "the failure reaches the error box";
}

} // namespace
} // namespace kteditformtest
