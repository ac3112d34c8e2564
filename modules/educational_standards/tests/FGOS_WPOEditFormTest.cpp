// The educational standard's record form against the real data service.
#include "ModuleTest.h"

#include "Format.h"
#include "TableEvents.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "LookupChoice.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "PickerChoice.h"
#include "TreeListCells.h"
#include "TypeText.h"
#include "Variants.h"
#include "curricula/StandardFormsHook.h"
#include "Colors.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpDirectDemand2EditFormUnit.h"
#include "xpEditFormUnit.h"
#include "xpFGOS_WPOEditFormUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpComponent.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

// Drives the educational standard's edit form with simulated clicks, keys and typed text, then
// checks its fields, tabs and message boxes and what reached the database. The fixture seeds
// reference rows and standards 14101 to 14107, and open creates, shows and registers a form for
// closing in TearDown. Requirement rows are edited in temporary copies such as tmp_dd2 and
// tmp_dd3b, which live in the data module's session and reach the stored tables at a save. Hence
// many tests write to a copy through dm(), press save and read the result with scalar. The last
// two tests cover the table rules for deleting a standard.
void registerEducationalStandardsModule(xp::TModuleRegistry &Registry);

namespace {

// Seed rows with fixed ids that the tests name directly. The totals are chosen on purpose: 14101
// holds 60 + 40 against 100 and 14102 holds 100 + 30 against 130, so they agree, while 14104 holds
// 600 + 500 against 1200 to raise the mismatch warning. Standard 14106 has level 0, and courses
// 14003 and 14004 have no group, which gives the tree its unknown branch. Changing an hour figure
// here changes which boxes a save shows.
const char *const kStandardsSql = R"SQL(
INSERT INTO prep_struc_category (cid, name) VALUES (1401, 'Курсант'), (1402, 'Адъюнкт');
INSERT INTO preparation_structure (ps_id, education_level, name, abbreviation, listener_category, okin_level) VALUES
  (1401, 1, 'Бакалавриат', 'ВО', 1401, 'Бакалавриат'),
  (1402, 1, 'Магистратура', 'ВО', 1401, 'Магистр'),
  (1403, 1, 'Специалитет', 'ВО', 1401, 'Специалитет'),
  (1404, 1, 'Магистратура для бакалавров', 'ВО', 1401, 'Магистр бакалавра'),
  (1405, 2, 'Среднее профессиональное', 'СПО', 1401, NULL),
  (1406, 1, 'Адъюнктура', 'ФГТ', 1402, NULL);
INSERT INTO training_directions (training_direct_id, training_index, training_direct, qualification) VALUES
  (1401, '11.05.02', 'Специальные радиотехнические системы', 'Инженер');
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle) VALUES (1402, 'ОПД', 'Общепрофессиональные дисциплины');
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id) VALUES
  (1405, 'ОПД.Ф', 'Федеральный компонент', 1402), (1406, 'ОПД.Р', 'Региональный компонент', 1402);
INSERT INTO courses (cid, title, dis_group_id, course_index) VALUES
  (14001, 'Физика', 1405, 'ОПД.Ф.10'), (14002, 'Математика', 1405, 'ОПД.Ф.2'),
  (14003, 'Тактика', NULL, 'Т.1'), (14004, 'Электроника', NULL, 'Т.2');
INSERT INTO edu_direction (edu_direct_id, "Gen_GOS", program_level, training_direct_id, dir_state, p_mastering_y, labour_intensity,
  hours_total, dir_reg_num, dir_reg_date, "EduForm") VALUES
  (14101, '2', 1401, 1401, true, 5, 100, 100, '0317', '2000-03-10', 'Очное'),
  (14102, '2', 1401, 1401, true, 5, 100, 130, '0318', '2000-03-11', 'Очное'),
  (14103, '3+', 1401, 1401, false, 5, 300, 10800, '1132', '2016-12-01', 'Очное'),
  (14104, '2', 1401, 1401, true, 5, 1200, 1200, '0319', '2001-01-10', 'Очное'),
  (14105, '2', 1401, 1401, true, 5, 100, 100, '0320', '2002-01-10', 'Очное'),
  (14106, '3++', 0, 1401, true, 4, 240, 8640, '0321', '2019-01-10', 'Очное'),
  (14107, '2', 1401, 1401, true, 5, 100, 100, '0322', '2003-01-10', 'Очное');
INSERT INTO direct_demand_2 (direct_demand2_id, edu_direct_id, cid, hours_total) VALUES
  (14201, 14101, 14001, 60), (14202, 14101, 14002, 40),
  (14203, 14102, 14001, 100), (14204, 14102, 14004, 30),
  (14205, 14104, 14001, 600), (14206, 14104, 14002, 500),
  (14207, 14105, 14001, 60), (14208, 14105, 14002, 40),
  (14209, 14107, 14001, 100);
INSERT INTO direct_demand_3b (edu_direct_id, discipline_block, labour_intensity1, labour_intensity2, range) VALUES
  (14103, 1, 30, 30, true);
)SQL";

struct TRow
{
    QString Index, Name, Hours;
    int Cycle, Group;
};

// Fixture shared by the form tests and, through StandardRules, by the rule tests. Its helpers work
// on the form's real controls where the user has one, and fall back to the record's fields where
// no control can produce the state.
class StandardForm : public xp::testing::ModuleTest
{
protected:
    // Runs once per test suite, so StandardRules, which inherits it, loads the seed for its own
    // run too. The base class goes first because it provides the database that db() talks to.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // The script contains Cyrillic literals, so it is decoded as UTF-8; Latin-1 would garble
        // the names that the tests compare later.
        const QString error = db().errorOf(QString::fromUtf8(kStandardsSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The form registry and the access service are shared by the whole process. The registry is
    // emptied before the module registers again, so that a test meets only the registrations made
    // here.
    void SetUp() override
    {
        ModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerEducationalStandardsModule(m_modules);
        SetAccessService(&m_access);
    }
    // The order matters: forms are closed, their references dropped and pending deletions carried
    // out while the access service is still set, and only then are the service and the registry
    // reset. Otherwise a form could be destroyed after the objects it may still ask for.
    void TearDown() override
    {
        for (TxpEditForm *f : m_open)
            if (f) {
                // Tests often leave changed values in a form, so the flag has to be set before
                // close.
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        // Objects given to deleteLater are destroyed only when their deferred events are
        // delivered. No event loop runs here, so the events are sent by hand before the services
        // go away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // Shows the form; Boxes message boxes met on the way are confirmed.
    TxpFGOS_WPOEditForm *open(qint32 Id, const QString &Param = QStringLiteral("fgos"), QStringList *Seen = nullptr,
                              int Boxes = 0, qint32 Preset = 0)
    {
        // "readonly" is not a kind of form known to the registry call below: the form is created
        // as "fgos" and gets the parameter text afterwards, still before it is shown.
        const bool readOnly = Param == QLatin1String("readonly");
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("edu_direction"), QStringLiteral("edu_direct_id"), nullptr,
                                            readOnly ? QStringLiteral("fgos") : Param, Id);
        auto *f = qobject_cast<TxpFGOS_WPOEditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        f->PresetProgramLevel = Preset;
        if (readOnly)
            f->SetParamText(Param);
        // The form is recorded before it is shown, so TearDown closes it even when showing it
        // fails an expectation. m_refs keeps the form alive after this method returns; m_open only
        // watches it.
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        const QStringList seen = boxes([f] { EXPECT_TRUE(f->ShowIfUnlocked()); }, Boxes);
        if (Seen)
            *Seen = seen;
        return f;
    }
    // The Count message boxes met while Action runs, "caption: text", each
    // confirmed; the progress window of the tree is let be.
    static QStringList boxes(const std::function<void()> &Action, qsizetype Count)
    {
        return xp::testing::answerEach(Action, Count, QStringLiteral("Ок"), xp::testing::BoxTitle);
    }
    // Reads a field of the form's record as text, with "~" for null, so that a null can be told
    // from an empty string or a zero.
    static QString field(TxpFGOS_WPOEditForm *f, const char *Name)
    {
        TField *v = f->Table->FieldByName(QString::fromLatin1(Name));
        return v->IsNull() ? QStringLiteral("~") : v->AsString();
    }
    // Writes straight to the record, past the controls. A dataset in browse state is put into edit
    // state first; in another state, such as that of a new record, it is left as it is. An empty
    // or null Value clears the field instead of storing an empty value.
    static void set(TxpFGOS_WPOEditForm *f, const char *Name, const QVariant &Value)
    {
        if (f->Table->State() == dsBrowse)
            f->Table->Edit();
        TField *v = f->Table->FieldByName(QString::fromLatin1(Name));
        if (xp::varIsEmptyOrNull(Value))
            v->Clear();
        else
            v->SetAsVariant(Value);
    }
    // The direction chosen in its box's list, as the user chooses it.
    static void chooseDirection(TxpFGOS_WPOEditForm *f)
    {
        xp::testing::showPageOf(f->cxDBLookupCBxTrDirect);
        xp::testing::chooseInLookup(f->cxDBLookupCBxTrDirect, QStringLiteral("11.05.02 Специальные радиотехнические системы"));
    }
    // The direction taken away with Delete in its box.
    static void clearDirection(TxpFGOS_WPOEditForm *f)
    {
        xp::testing::showPageOf(f->cxDBLookupCBxTrDirect);
        QTest::keyClick(f->cxDBLookupCBxTrDirect, Qt::Key_Delete);
    }
    // The level chosen with the button of its box, in the picker it opens.
    static void chooseLevel(TxpFGOS_WPOEditForm *f, const QString &Name)
    {
        ASSERT_TRUE(f->Level->isEnabled());
        // The picker is modal, so the click below does not return until it closes. The driver must
        // therefore have its step queued before the click.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) { xp::testing::chooseInPicker(w, Name); });
        QTest::mouseClick(f->Level->Button(), Qt::LeftButton);
        // A step still pending would mean that the picker never opened and no level was chosen.
        EXPECT_EQ(driver.pending(), 0);
    }
    // Clicks the save button and returns the texts of the boxes met, with Boxes as the number
    // expected. A result of no boxes is compared with an empty list.
    static QStringList save(TxpFGOS_WPOEditForm *f, qsizetype Boxes)
    {
        return boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, Boxes);
    }
    // indexOf gives -1 for a page that is not in the control, and Qt answers false for such an
    // index. False can thus mean hidden or absent.
    static bool tabShown(TxpFGOS_WPOEditForm *f, QWidget *Page)
    {
        return f->cxFGOS_WPOPageControl->isTabVisible(f->cxFGOS_WPOPageControl->indexOf(Page));
    }
    static bool tabEnabled(TxpFGOS_WPOEditForm *f, QWidget *Page)
    {
        return f->cxFGOS_WPOPageControl->isTabEnabled(f->cxFGOS_WPOPageControl->indexOf(Page));
    }
    static QString tabText(TxpFGOS_WPOEditForm *f, QWidget *Page)
    {
        return f->cxFGOS_WPOPageControl->tabText(f->cxFGOS_WPOPageControl->indexOf(Page));
    }
    // True only when all six pages are enabled; a single disabled page is enough for false.
    static bool levelTabsEnabled(TxpFGOS_WPOEditForm *f)
    {
        bool all = true;
        for (QWidget *p : {f->cxTabSheetFiles, f->cxTabSheetGOS2, f->cxTabSheetGOS3, f->cxTabSheetTimes, f->cxTabSheetStaff, f->UMKPage})
            all = all && tabEnabled(f, p);
        return all;
    }
    // Writes the GOS-2 rows from top to bottom as "index|name|hours|cycle id|group id". Cycles,
    // groups and disciplines are walked as siblings, so the level of a row shows only in the
    // leading spaces of its name: none, three or six.
    static QStringList tree(TxpFGOS_WPOEditForm *f)
    {
        QStringList r;
        for (TcxTreeListNode *n = f->GridGOS2->GetFirstNode(); n; n = n->GetNextSibling())
            r << QStringList{n->getValue(f->cxGOSIndexColumn->ItemIndex()).toString(),
                             n->getValue(f->cxDisciplineColumn->ItemIndex()).toString(),
                             n->getValue(f->cxHoursColumn->ItemIndex()).toString(),
                             n->getValue(f->cxdis_cycle_idColumn->ItemIndex()).toString(),
                             n->getValue(f->cxdis_group_idColumn->ItemIndex()).toString()}
                     .join(u'|');
        return r;
    }
    // Finds a row by its course id, or returns null. Tests use the null result as proof that a row
    // has left the tree. The pointer should be fetched again after a change, since the tree may
    // have been rebuilt.
    static TcxTreeListNode *nodeOf(TxpFGOS_WPOEditForm *f, qint32 Cid)
    {
        for (TcxTreeListNode *n = f->GridGOS2->GetFirstNode(); n; n = n->GetNextSibling())
            if (n->getValue(f->cxcidColumn->ItemIndex()).toInt() == Cid)
                return n;
        return nullptr;
    }
    // A row of the GOS-2 tree clicked, as the user focuses it.
    static void focusRow(TxpFGOS_WPOEditForm *f, TcxTreeListNode *Node)
    {
        // A missing row stops the helper here, before the click would use a null node.
        ASSERT_TRUE(Node);
        xp::testing::showPageOf(f->GridGOS2);
        ASSERT_TRUE(xp::testing::clickCell(f->GridGOS2, f->cxDisciplineColumn, Node));
    }
    // Lists the stored rows, not the copies, as "course:hours" ordered by course, for example
    // "14001:60,14002:40" for standard 14101. Comparing it before and after an edit shows whether
    // the edit reached the table.
    QString stored(qint32 Standard)
    {
        return scalar(QStringLiteral("select string_agg(concat(cid, ':', hours_total), ',' order by cid) from direct_demand_2 "
                                     "where edu_direct_id = %1")
                          .arg(Standard));
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Owns the opened forms until TearDown clears it.
    std::vector<TxpEditFormRef> m_refs;
    // Guarded pointers to the same forms, which turn null when a form is destroyed earlier.
    QList<QPointer<TxpEditForm>> m_open;
};

TEST_F(StandardForm, RegistersForStandardsAndClaimsOnlyTheirFolders)
{
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("edu_direction"), QStringLiteral("edu_direct_id"), nullptr, QStringLiteral("fgos"), 0);
    EXPECT_TRUE(qobject_cast<TxpFGOS_WPOEditForm *>(ref.get()));
    // Only the folder name at the very start, a number and a closing backslash yield an id. A
    // missing last backslash, a non-numeric part, another folder or a prefix before the name gives
    // 0, meaning no match.
    const std::pair<const char *, int> paths[] = {
        {"edu_direct\\12\\", 12}, {"edu_direct\\12", 0}, {"edu_direct\\x\\", 0}, {"q_demand\\12\\", 0}, {"xedu_direct\\12\\", 0}};
    for (const auto &[path, id] : paths)
        EXPECT_EQ(TxpFGOS_WPOEditForm::MatchRecordPath(QString::fromLatin1(path)), id) << path;
    // The module's registration also fills this hook, through which a new standard can be opened
    // for a given level.
    EXPECT_TRUE(bool(StandardFormHooks().NewFgos));
}

TEST_F(StandardForm, ANewStandardStartsWithItsDefaultsAndTheLevelTabsWaitForAReload)
{
    TxpFGOS_WPOEditForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(field(f, "Gen_GOS"), QStringLiteral("3++"));
    EXPECT_EQ(field(f, "by_competences"), QStringLiteral("True"));
    EXPECT_EQ(field(f, "EduForm"), QStringLiteral("Очное"));
    EXPECT_EQ(field(f, "dir_state"), QStringLiteral("True"));
    EXPECT_EQ(field(f, "p_mastering_w"), QStringLiteral("0"));
    // Labour intensity stays null until a level is known, while the weeks part of the term already
    // starts at 0.
    EXPECT_EQ(field(f, "labour_intensity"), QStringLiteral("~"));
    EXPECT_EQ(f->cxCbxStatus->currentText(), QStringLiteral("Действующий"));
    EXPECT_FALSE(tabShown(f, f->cxTabSheetFiles));
    EXPECT_FALSE(tabShown(f, f->cxTabSheetGOS2));
    EXPECT_TRUE(tabShown(f, f->cxTabSheetGOS3));
    EXPECT_FALSE(f->cxcbxGen_GOS->isVisible());
    // Without a level the pages that depend on it are off; the level box stays enabled so that one
    // can be chosen.
    EXPECT_FALSE(levelTabsEnabled(f));
    EXPECT_TRUE(f->Level->isEnabled());
    EXPECT_TRUE(f->ApplyButton->isVisible());
    EXPECT_EQ(f->ApplyButton->Caption(), QStringLiteral("Сохранить и продолжить"));
    EXPECT_EQ(f->GridGOS2->GetFirstNode(), nullptr);

    // A level chosen by hand: the defaults follow, the tabs stay off until the reload.
    chooseLevel(f, QStringLiteral("Бакалавриат"));
    EXPECT_EQ(f->Level->Text(), QStringLiteral("Бакалавриат"));
    // Mode 2 is the one that counts in credit units; the level of secondary vocational education
    // gives mode 1 in a later test.
    EXPECT_EQ(f->UnitMode, 2);
    EXPECT_FALSE(levelTabsEnabled(f));
    chooseDirection(f);
    // No box is expected: the level filled the volume and the term, and the direction was the last
    // required value missing.
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->ApplyButton, Qt::LeftButton); }, 0), QStringList());
    // Apply stores the record and loads it again in the open form. Only this reload enables the
    // pages and locks the level.
    EXPECT_TRUE(levelTabsEnabled(f));
    EXPECT_FALSE(f->Level->isEnabled());
    EXPECT_FALSE(f->Modified);
    EXPECT_TRUE(tabShown(f, f->cxTabSheetFiles));
    EXPECT_EQ(f->cxFGOS_WPOPageControl->currentWidget(), f->cxTabSheetMain);
    // The form now carries the key given at the save, no longer 0, so the stored row can be found
    // by it.
    const QString id = QString::number(xp::varToInt64(f->ID));
    // concat_ws leaves out nulls, so a default that was not stored would shorten the string and
    // fail the comparison. A boolean comes out as "t".
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', \"Gen_GOS\", by_competences, p_mastering_y, labour_intensity, hours_total, "
                                    "time_of_development, year_load, program_level) from edu_direction where edu_direct_id = ")
                     + id),
              QStringLiteral("3++|t|4|240|8640|160|70|1401"));
}

TEST_F(StandardForm, APresetLevelFillsTheDefaultsOfItsKindOfProgramme)
{
    struct Case
    {
        qint32 Level;
        const char *Years, *Labour, *Hours, *Weeks;
    };
    // The figures follow from the years: 60 credits, 2160 hours and 40 weeks for each. Four years
    // give 4 * 60 = 240 credits, 240 * 36 = 8640 hours and 4 * 40 = 160 weeks; five years give
    // 300, 10800 and 200. Level 1404 carries both the word for master and the word for bachelor in
    // its seeded texts and gets the four-year set.
    const Case cases[] = {{1401, "4", "240", "8640", "160"},
                          {1402, "2", "120", "4320", "80"},
                          {1403, "5", "300", "10800", "200"},
                          // "бакалавр" is looked for first.
                          {1404, "4", "240", "8640", "160"}};
    for (const Case &c : cases) {
        TxpFGOS_WPOEditForm *f = open(0, QStringLiteral("fgos"), nullptr, 0, c.Level);
        ASSERT_TRUE(f);
        // A preset level cannot be changed in the form, and the pages are available at once,
        // without the reload that a level chosen by hand needs.
        EXPECT_FALSE(f->Level->isEnabled()) << c.Level;
        EXPECT_TRUE(levelTabsEnabled(f)) << c.Level;
        EXPECT_EQ(f->Level->Text(), scalar(QStringLiteral("select name from preparation_structure where ps_id = %1").arg(c.Level)));
        EXPECT_EQ(field(f, "year_load"), QStringLiteral("70")) << c.Level;
        EXPECT_EQ(field(f, "p_mastering_y"), QString::fromLatin1(c.Years)) << c.Level;
        EXPECT_EQ(field(f, "labour_intensity"), QString::fromLatin1(c.Labour)) << c.Level;
        EXPECT_EQ(field(f, "hours_total"), QString::fromLatin1(c.Hours)) << c.Level;
        EXPECT_EQ(field(f, "time_of_development"), QString::fromLatin1(c.Weeks)) << c.Level;
        EXPECT_EQ(f->cxLbTotalHrs->text(), QStringLiteral("з.е."));
    }
}

TEST_F(StandardForm, TheVolumeEditsConvertCreditsHoursAndWeeks)
{
    TxpFGOS_WPOEditForm *f = open(0, QStringLiteral("fgos"), nullptr, 0, 1401);
    ASSERT_TRUE(f);
    // One credit is 36 hours and 60 credits take 40 weeks. 100 credits give 3600 hours and 66.67
    // weeks, shown as 67. 100.2 credits give 3607.2 hours, rounded up to 3608, and 66.8 weeks,
    // again 67. Clearing the box makes both results null, not zero.
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"100", "3600", "67"}, {"100.2", "3608", "67"}, {"", "~", "~"}};
    for (const auto &[typed, hours, weeks] : cases) {
        xp::testing::typeIntoField(f->cxDBEdtLabourIntens, QString::fromLatin1(typed));
        // The recalculation must leave the typed text alone, including the fraction in "100.2".
        EXPECT_EQ(f->cxDBEdtLabourIntens->text(), QString::fromLatin1(typed));
        EXPECT_EQ(field(f, "hours_total"), QString::fromLatin1(hours)) << typed;
        EXPECT_EQ(field(f, "time_of_development"), QString::fromLatin1(weeks)) << typed;
    }
    // The hours-based level: hours give credit units.
    TxpFGOS_WPOEditForm *h = open(0, QStringLiteral("fgos"), nullptr, 0, 1405);
    ASSERT_TRUE(h);
    // For this level the direction of the calculation turns round: hours are typed and credits
    // derived from them.
    EXPECT_EQ(h->UnitMode, 1);
    EXPECT_EQ(h->cxLbTotalHrs->text(), QStringLiteral("часов"));
    // isVisibleTo looks at hiding between the box and the form, so the answer does not depend on
    // the form itself being on screen.
    EXPECT_FALSE(h->cxDBEdtLabourIntens->isVisibleTo(h));
    EXPECT_TRUE(h->cxDBEdtHoursTotal->isVisibleTo(h));
    xp::testing::typeIntoField(h->cxDBEdtHoursTotal, QStringLiteral("7200"));
    // 7200 hours divided by 36 make 200 credits.
    EXPECT_EQ(field(h, "labour_intensity"), QStringLiteral("200"));
}

TEST_F(StandardForm, TheGenerationDecidesTheRequirementTabs)
{
    TxpFGOS_WPOEditForm *two = open(14101);
    ASSERT_TRUE(two);
    EXPECT_TRUE(tabShown(two, two->cxTabSheetGOS2));
    EXPECT_FALSE(tabShown(two, two->cxTabSheetGOS3));
    EXPECT_EQ(two->cxcbxGen_GOS->currentText(), QStringLiteral("2"));
    EXPECT_FALSE(two->cxcbxGen_GOS->isEnabled());
    EXPECT_EQ(tabText(two, two->cxTabSheetGOS2), QStringLiteral(" Требования ГОС-2 "));
    EXPECT_EQ(tabText(two, two->cxTabSheetTimes), QStringLiteral("Требования КТ"));
    // The seed does not set this column; the loaded record nevertheless has a definite False here
    // instead of null.
    EXPECT_EQ(field(two, "by_competences"), QStringLiteral("False"));

    TxpFGOS_WPOEditForm *three = open(14103);
    ASSERT_TRUE(three);
    EXPECT_FALSE(tabShown(three, three->cxTabSheetGOS2));
    EXPECT_TRUE(tabShown(three, three->cxTabSheetGOS3));
    EXPECT_EQ(tabText(three, three->cxTabSheetGOS3), QStringLiteral("Требования ФГОС-3+"));
    EXPECT_EQ(tabText(three, three->cxTabSheetTimes), QStringLiteral("Требования КТ 3+"));
    // The seed sets dir_state to false for this standard, which the status box words as closed.
    EXPECT_EQ(three->cxCbxStatus->currentText(), QStringLiteral("Закрыт"));
    EXPECT_FALSE(three->cxcbxGen_GOS->isEnabled());
    EXPECT_FALSE(three->cxcbxGen_GOS->isVisible());
    EXPECT_TRUE(tabShown(three, three->cxTabSheetFiles));
    QStringList captions;
    // The count includes hidden tabs, so the list fixes the order and the captions of all pages,
    // even the GOS-2 and UMK pages that this standard does not show.
    for (int i = 0; i < three->cxFGOS_WPOPageControl->count(); ++i)
        captions << three->cxFGOS_WPOPageControl->tabText(i);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Общие положения"), QStringLiteral(" Требования ГОС-2 "),
                                     QStringLiteral("Требования ФГОС-3+"), QStringLiteral("Требования КТ 3+"),
                                     QStringLiteral(" Требования к кадрам "), QStringLiteral(" Файлы "), QStringLiteral("УМК"),
                                     QStringLiteral("Результаты освоения программы"),
                                     QStringLiteral("Типы задач профессиональной деятельности")}));
    EXPECT_FALSE(tabShown(three, three->UMKPage));
    // Delete in the direction combo frees the generation again.
    QTest::keyClick(three->cxDBLookupCBxTrDirect, Qt::Key_Delete);
    // The generation is locked while a direction is chosen, so clearing the direction makes it
    // selectable.
    EXPECT_TRUE(three->cxcbxGen_GOS->isEnabled());
}

TEST_F(StandardForm, AStandardWithoutLevelSaysSoAndStillLoads)
{
    QStringList seen;
    // One box is expected during loading itself; the record must still arrive in the form after it
    // is confirmed.
    TxpFGOS_WPOEditForm *f = open(14106, QStringLiteral("fgos"), &seen, 1);
    ASSERT_TRUE(f);
    EXPECT_EQ(seen, QStringList{QStringLiteral("Информация: Не заполнено поле \"Уровень образовательной программы\".")});
    EXPECT_EQ(field(f, "dir_reg_num"), QStringLiteral("0321"));
    EXPECT_TRUE(f->Level->isEnabled());
    // Level 0 counts as no level: the box is open for a choice, and the dependent pages stay off
    // as for a new standard.
    EXPECT_FALSE(levelTabsEnabled(f));
}

// The save stops at the first failing check, so the order can be tested by breaking the checks
// from the last to the first. Fields emptied earlier stay empty, and each new message proves that
// its check comes before those already broken. The resulting order is level, generation,
// direction, status, term and labour intensity.
TEST_F(StandardForm, ValidationRefusesInItsOrderWithTheTabOfTheField)
{
    TxpFGOS_WPOEditForm *f = open(0, QStringLiteral("fgos"), nullptr, 0, 1401);
    ASSERT_TRUE(f);
    // One step of the sequence: the field it empties, used to label failures, the way to empty it
    // and the text of the single box expected.
    struct Case
    {
        const char *Field;
        // The field emptied as the user empties it; the status, the generation
        // and a preset level no control of the form empties, so the record
        // comes so.
        std::function<void(TxpFGOS_WPOEditForm *)> Empty;
        QString Message;
    };
    const QString info = QStringLiteral("Информация: "), warn = QStringLiteral("Внимание: ");
    // Each step empties one more field, checked from the last check upwards.
    const Case cases[] = {
        {"labour_intensity", [](TxpFGOS_WPOEditForm *F) { xp::testing::typeIntoField(F->cxDBEdtLabourIntens, QString()); },
         warn + QStringLiteral("Задайте трудоемкость")},
        {"p_mastering_y", [](TxpFGOS_WPOEditForm *F) { xp::testing::typeIntoField(F->cxDBSpinEdMasteringY, QString()); },
         warn + QStringLiteral("Задайте срок освоения")},
        {"dir_state", [](TxpFGOS_WPOEditForm *F) { set(F, "dir_state", QVariant()); }, info + QStringLiteral("Заполните поле \"Статус\".")},
        {"training_direct_id", clearDirection, info + QStringLiteral("Заполните поле \"Направление подготовки\".")},
        {"Gen_GOS", [](TxpFGOS_WPOEditForm *F) { set(F, "Gen_GOS", QVariant()); }, info + QStringLiteral("Заполните поле \"Поколение\".")},
        {"program_level", [](TxpFGOS_WPOEditForm *F) { set(F, "program_level", 0); },
         info + QStringLiteral("Заполните поле \"Уровень образовательной программы\".")},
    };
    // A new standard has no direction. Without one the direction check would hide the later
    // messages for the term and the labour intensity.
    chooseDirection(f);
    xp::testing::typeIntoField(f->cxDBSpinEdMasteringM, QStringLiteral("0"));
    xp::testing::typeIntoField(f->cxDBEdtRegNum, QStringLiteral("ПРОВ-1"));
    // The seeded standards of this level have registration numbers of their own, so a row counted
    // here would come from a save that should have been refused.
    const QString count = QStringLiteral("select count(*) from edu_direction where program_level = 1401 and "
                                         "(dir_reg_num is null or dir_reg_num = 'ПРОВ-1')");
    for (const Case &c : cases) {
        c.Empty(f);
        // Moves away from the main page first. Otherwise the later check that the main page is
        // current would hold even if the refusal did not switch to it.
        xp::testing::showPageOf(f->cxTabSheetGOS3);
        ASSERT_EQ(f->cxFGOS_WPOPageControl->currentWidget(), f->cxTabSheetGOS3);
        EXPECT_EQ(save(f, 1), QStringList{c.Message}) << c.Field;
        EXPECT_EQ(f->cxFGOS_WPOPageControl->currentWidget(), f->cxTabSheetMain) << c.Field;
        EXPECT_TRUE(f->isVisible()) << c.Field;
        EXPECT_EQ(scalar(count), QStringLiteral("0")) << c.Field;
        // The user's input stays in the form.
        EXPECT_EQ(f->cxDBEdtRegNum->text(), QStringLiteral("ПРОВ-1")) << c.Field;
        // Labour intensity was the first field emptied and must stay empty through the following
        // refusals; no default may creep back in.
        EXPECT_EQ(f->cxDBEdtLabourIntens->text(), QString()) << c.Field;
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from edu_direction where program_level = 1401 and dir_reg_num is null")),
              QStringLiteral("0"));
}

TEST_F(StandardForm, RowsOfTheOtherGenerationRefuseTheSave)
{
    TxpFGOS_WPOEditForm *f = open(14101);
    ASSERT_TRUE(f);
    // A temporary table belongs to the session that made it, so it is created through the form's
    // own connection. Its single row is enough to make the save of a generation 2 standard report
    // data on the GOS-3 page.
    dm().ExecuteSQL(QStringLiteral("create temporary table tmp_dd3_group as select 1 as x"));
    xp::testing::typeIntoField(f->cxDBEdtRegNum, QStringLiteral("0317-Г"));
    EXPECT_EQ(save(f, 1), QStringList{QStringLiteral("Информация: Имеются данные на вкладке \"Требования ГОС-III\".")});
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->cxDBEdtRegNum->text(), QStringLiteral("0317-Г"));
    EXPECT_EQ(scalar(QStringLiteral("select dir_reg_num from edu_direction where edu_direct_id = 14101")), QStringLiteral("0317"));
    // The refusal comes before the requirement rows are touched, so both stored rows are
    // unchanged.
    EXPECT_EQ(stored(14101), QStringLiteral("14001:60,14002:40"));
    // The standard of generation "3+" finds the GOS-2 tree of its own copies empty.
    TxpFGOS_WPOEditForm *g = open(14103);
    ASSERT_TRUE(g);
    xp::testing::typeIntoField(g->cxDBEdtRegNum, QStringLiteral("1132-Г"));
    EXPECT_EQ(save(g, 0), QStringList());
    EXPECT_TRUE(g->LastSaveOK);
    EXPECT_EQ(scalar(QStringLiteral("select dir_reg_num from edu_direction where edu_direct_id = 14103")), QStringLiteral("1132-Г"));
    // Puts the seeded number back, so that the refused save below can be recognised by "1132"
    // still being stored.
    db().errorOf(QStringLiteral("update edu_direction set dir_reg_num = '1132' where edu_direct_id = 14103"));
    TxpFGOS_WPOEditForm *h = open(14103);
    ASSERT_TRUE(h);
    dm().ExecuteSQL(QStringLiteral("insert into tmp_dd2 values (-1, 14001, 10)"));
    // The row was added by SQL behind the form's back. The tree must be loaded again for the save
    // to find data on the GOS-2 page.
    h->LoadGos2Tree();
    xp::testing::typeIntoField(h->cxDBEdtRegNum, QStringLiteral("1132-Д"));
    EXPECT_EQ(save(h, 1), QStringList{QStringLiteral("Информация: Имеются данные на вкладке \"Требования ГОС-II\".")});
    EXPECT_TRUE(h->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("select dir_reg_num from edu_direction where edu_direct_id = 14103")), QStringLiteral("1132"));
}

TEST_F(StandardForm, TheWeeksCheckOfTheSaveButtonComesFirst)
{
    TxpFGOS_WPOEditForm *f = open(14105);
    ASSERT_TRUE(f);
    // 999 is the largest value accepted; 1000, typed further down, is the first one refused.
    xp::testing::typeIntoField(f->cxDBEdtHoursTotal1, QStringLiteral("999"));
    xp::testing::typeIntoField(f->cxDBEdtRegNum, QStringLiteral("0320-1"));
    // A missing direction gives validation a known message, which shows whether validation was
    // reached at all.
    clearDirection(f);
    // Not above 999: validation runs and refuses the missing direction.
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 1),
              QStringList{QStringLiteral("Информация: Заполните поле \"Направление подготовки\".")});
    // Above 999: refused before any validation (and said once more by the edit itself).
    QStringList seen = boxes([f] { xp::testing::typeIntoField(f->cxDBEdtHoursTotal1, QStringLiteral("1000")); }, 1);
    EXPECT_EQ(seen, QStringList{QStringLiteral("Информация: Слишком большое значение срока освоения ООП")});
    // The direction is still missing, yet only the weeks message appears: the button's own check
    // ends the save before validation.
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 1),
              QStringList{QStringLiteral("Информация: Слишком большое значение срока освоения ООП")});
    EXPECT_EQ(scalar(QStringLiteral("select dir_reg_num from edu_direction where edu_direct_id = 14105")), QStringLiteral("0320"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->cxDBEdtHoursTotal1->text(), QStringLiteral("1000"));
    EXPECT_EQ(f->cxDBEdtRegNum->text(), QStringLiteral("0320-1"));
}

TEST_F(StandardForm, TheGos2TreeGroupsDisciplinesUnderTheirGroupsAndCycles)
{
    TxpFGOS_WPOEditForm *f = open(14101);
    ASSERT_TRUE(f);
    // Hours are summed upwards: 40 + 60 gives 100 for the group, its cycle and the total. Index
    // ОПД.Ф.2 stands before ОПД.Ф.10, so the number parts are compared as numbers, not as text. A
    // cycle row has group 0, and the closing total has cycle -3.
    EXPECT_EQ(tree(f), (QStringList{QStringLiteral("ОПД|Общепрофессиональные дисциплины|100|1402|0"),
                                    QStringLiteral("ОПД.Ф|   Федеральный компонент|100|1402|1405"),
                                    QStringLiteral("ОПД.Ф.2|      Математика|40|1402|1405"),
                                    QStringLiteral("ОПД.Ф.10|      Физика|60|1402|1405"),
                                    QStringLiteral("Всего часов обучения||100|-3|0")}));
    TxpFGOS_WPOEditForm *g = open(14102);
    ASSERT_TRUE(g);
    // Course 14004 has no group, so it goes under an unknown group (-1) in an unknown cycle (-2),
    // and these rows come before the known cycles. The total adds both branches: 30 + 100 = 130.
    EXPECT_EQ(tree(g), (QStringList{QStringLiteral("|Неизвестный цикл|30|-2|0"), QStringLiteral("|   Неизвестная группа|30|-1|-1"),
                                    QStringLiteral("Т.2|      Электроника|30|0|-1"),
                                    QStringLiteral("ОПД|Общепрофессиональные дисциплины|100|1402|0"),
                                    QStringLiteral("ОПД.Ф|   Федеральный компонент|100|1402|1405"),
                                    QStringLiteral("ОПД.Ф.10|      Физика|100|1402|1405"),
                                    QStringLiteral("Всего часов обучения||130|-3|0")}));
    // Colours: grey total, button face on cycle and group rows, discipline rows their own.
    auto brush = [g](TcxTreeListNode *n) {
        // Calls the drawing handler on a throwaway image, so that the colour can be read without
        // looking at the screen. The brush starts white, so a white answer means the handler left
        // it alone.
        QImage image(4, 4, QImage::Format_RGB32);
        QPainter p(&image);
        p.setBrush(Qt::white);
        TcxTreeListEditCellViewInfo info;
        info.Node = n;
        bool done = false;
        g->GridGOS2CustomDrawDataCell(p, &info, done);
        return p.brush().color();
    };
    TcxTreeListNode *first = g->GridGOS2->GetFirstNode();
    // The focused row is not coloured, as the later check on the total shows. The focus is
    // therefore put on a discipline before the cycle and the total are examined.
    focusRow(g, nodeOf(g, 14004));
    EXPECT_EQ(brush(first), xp::tcolorToQColor(clBtnFace));
    EXPECT_EQ(brush(nodeOf(g, 14001)), QColor(Qt::white));
    TcxTreeListNode *last = first;
    while (last->GetNextSibling())
        last = last->GetNextSibling();
    EXPECT_EQ(brush(last), QColor(128, 128, 128));
    // With the focus on the total its grey is gone, and the buttons for editing and deleting are
    // off because the row stands for no discipline.
    focusRow(g, last);
    EXPECT_EQ(brush(last), QColor(Qt::white));
    EXPECT_FALSE(g->EditButton->isEnabled());
    EXPECT_FALSE(g->DeleteButton->isEnabled());
    // Adding opens the hours form of the copy; its row shows in the rebuilt tree.
    QStringList met;
    {
        xp::testing::ModalDriver driver;
        // The same step serves for whichever window appears: it notes the class name and fills in
        // only the row form. A progress window is recorded and otherwise left alone.
        auto act = [&met](QWidget *w) {
            met << QString::fromLatin1(w->metaObject()->className());
            if (auto *row = qobject_cast<TxpDirectDemand2EditForm *>(w)) {
                // Sets course 14002, which this standard does not have yet, so the row found
                // afterwards can only be the added one.
                row->qdmBtDiscipline->ShowValueOf(14002);
                xp::testing::typeIntoField(row->cxDBEdtHoursTotal, QStringLiteral("25"));
                QTest::mouseClick(row->SaveButton, Qt::LeftButton);
            }
        };
        // The row form, then the progress windows of the tree rebuilt after it.
        driver.then(act);
        driver.then(act);
        driver.then(act);
        // The click runs the row form modally and returns after it is closed, so the three steps
        // are queued beforehand.
        g->AddButton->click();
    }
    EXPECT_TRUE(met.contains(QStringLiteral("TxpDirectDemand2EditForm"))) << met.join(u',').toStdString();
    // Fetches the node only now, because adding rebuilt the tree.
    ASSERT_TRUE(nodeOf(g, 14002));
    EXPECT_EQ(nodeOf(g, 14002)->getValue(g->cxHoursColumn->ItemIndex()).toString(), QStringLiteral("25"));
    // The new row exists only in the copy so far, so the form has to count as modified for it to
    // be saved.
    EXPECT_TRUE(g->Modified);
}

TEST_F(StandardForm, DeletingAndSettingAGroupActOnTheCopyAndTheDiscipline)
{
    TxpFGOS_WPOEditForm *f = open(14102);
    ASSERT_TRUE(f);
    focusRow(f, nodeOf(f, 14001));
    EXPECT_TRUE(f->DeleteButton->isEnabled());
    // The Delete key in the tree must work like the delete button, whose enabled state was checked
    // just before.
    QTest::keyClick(f->GridGOS2, Qt::Key_Delete);
    EXPECT_EQ(nodeOf(f, 14001), nullptr);
    EXPECT_TRUE(f->Modified);
    // Only the copy lost the row; the table keeps both rows until the form is saved.
    EXPECT_EQ(stored(14102), QStringLiteral("14001:100,14004:30"));
    // F4 on the discipline without group: the picker, then courses at once.
    focusRow(f, nodeOf(f, 14004));
    QString caption;
    QStringList met;
    {
    xp::testing::ModalDriver driver;
    // The picker with its own progress window, and the progress window of
    // the tree rebuilt after it.
    auto act = [&caption, &met](QWidget *w) {
        met << QString::fromLatin1(w->metaObject()->className());
        if (auto *picker = qobject_cast<TxpLookupForm *>(w)) {
            caption = picker->windowTitle();
            // Group 1406 is chosen; the course had none before, so the stored value below shows
            // the choice.
            xp::testing::chooseInPicker(picker, QStringLiteral("Региональный компонент"));
        }
    };
    driver.then(act);
    driver.then(act);
    driver.then(act);
    QTest::keyClick(f->GridGOS2, Qt::Key_F4);
    }
    EXPECT_EQ(caption, QStringLiteral("Группа дисциплин")) << met.join(u',').toStdString();
    // Unlike the hours rows, the group belongs to the course itself and is written at once,
    // without waiting for the form's save.
    EXPECT_EQ(scalar(QStringLiteral("select dis_group_id from courses where cid = 14004")), QStringLiteral("1406"));
    EXPECT_EQ(nodeOf(f, 14004)->getValue(f->cxdis_group_idColumn->ItemIndex()).toInt(), 1406);
    // Closing without a save leaves the stored rows.
    f->CloseWithoutQuestion = true;
    f->close();
    EXPECT_EQ(stored(14102), QStringLiteral("14001:100,14004:30"));
    // That immediate write outlives the unsaved form, so the group is set back to null, as other
    // checks of standard 14102 expect.
    db().errorOf(QStringLiteral("update courses set dis_group_id = null where cid = 14004"));
}

TEST_F(StandardForm, TheSaveStoresTheCopiesWithNewKeysAndTheNullFields)
{
    TxpFGOS_WPOEditForm *f = open(14107);
    ASSERT_TRUE(f);
    // Rows not stored yet carry negative keys. The hours are chosen to add up to the total of 100:
    // 40 for the changed row 14209 plus 30 + 20 + 10. The totals therefore agree, and the save
    // below can expect no box.
    dm().ExecuteSQL(QStringLiteral("insert into tmp_dd2 values (-1, 14002, 30), (-2, 14003, 20), (-3, 14004, 10); "
                                   "update tmp_dd2 set hours_total = 40 where direct_demand2_id = 14209"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from direct_demand_2 where edu_direct_id = 14107")), QStringLiteral("1"));
    set(f, "dir_reg_date", QVariant());
    set(f, "hours_total", 100);
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 0), QStringList());
    EXPECT_EQ(stored(14107), QStringLiteral("14001:40,14002:30,14003:20,14004:10"));
    // A negative key is only a mark within the copy; a stored row must have received a proper key.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from direct_demand_2 where edu_direct_id = 14107 and direct_demand2_id < 0")),
              QStringLiteral("0"));
    // The cleared date must be written as null. The coalesce makes that visible as a word, apart
    // from an empty result.
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(dir_reg_date::text, 'null') from edu_direction where edu_direct_id = 14107")),
              QStringLiteral("null"));
    // The next show copies the stored keys.
    TxpFGOS_WPOEditForm *g = open(14107);
    ASSERT_TRUE(g);
    QString copies;
    // Compares the keys of the copy with those in the table, both in course order. The query runs
    // through dm() because the temporary table is visible only in the session that made it.
    dm().GetDelimitedFromSQL(copies, QStringLiteral("select string_agg(t.direct_demand2_id::text, ',' order by t.cid) = "
                                                    "(select string_agg(direct_demand2_id::text, ',' order by cid) from direct_demand_2 "
                                                    "where edu_direct_id = 14107) from tmp_dd2 t"),
                             u'\n');
    EXPECT_EQ(copies, QStringLiteral("True"));
}

TEST_F(StandardForm, TheSaveLinksTheCodesOfNewBlockRowsAndLeavesThoseOfStoredRows)
{
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "INSERT INTO competence_codes (compet_code_id, compet_code, codetype) VALUES (14801, 'УК-2', 1), (14802, 'ОПК-3', 1);")),
              QString());
    TxpFGOS_WPOEditForm *f = open(14103);
    ASSERT_TRUE(f);
    const QString stored = scalar(QStringLiteral("select direct_demand3b_id from direct_demand_3b where edu_direct_id = 14103"));
    // One new row gets both codes, and the stored row gets code 14801 in its copy. Only the new
    // row may produce links, which its intensity of 20 tells apart from the stored row's 30.
    dm().ExecuteSQL(QStringLiteral("insert into tmp_dd3b (direct_demand3b_id, discipline_block, labour_intensity1, range, competenses) "
                                   "values (-1, 1, 20, false, '{14801,14802}'); "
                                   "update tmp_dd3b set competenses = '{14801}' where direct_demand3b_id = ")
                    + stored);
    xp::testing::typeIntoField(f->cxDBEdtRegNum, QStringLiteral("1132-К"));
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 0), QStringList());
    // The cast to float8 prints the intensity without trailing zeros, so it reads "20" whatever
    // the scale of the column. A link for the stored row would add an entry starting with "30:".
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat(d.labour_intensity1::float8, ':', l.cc_id), ',' order by d.labour_intensity1, l.cc_id) "
                                    "from direct_demand_3b d join competence_codes_direct_demand_3b l on l.dd3_id = d.direct_demand3b_id "
                                    "where d.edu_direct_id = 14103")),
              QStringLiteral("20:14801,20:14802"));
    // tmp_code may hold a value only during the save, and none may be left once the links are
    // made.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from direct_demand_3b where tmp_code is not null")), QStringLiteral("0"));
}

TEST_F(StandardForm, AMismatchOfTheTotalsWarnsAndTheSaveGoesOn)
{
    TxpFGOS_WPOEditForm *f = open(14104);
    ASSERT_TRUE(f);
    xp::testing::typeIntoField(f->cxDBEdtRegNum, QStringLiteral("0319-А"));
    // The disciplines sum to 600 + 500 = 1100 against a total of 1200. The box is only a warning:
    // after it is confirmed the new number is stored.
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 1),
              QStringList{QStringLiteral("Внимание: Внимание: несовпадение итогов трудоемкости программы:\r\n итого - 1200, по дисциплинам - 1100.")});
    EXPECT_EQ(scalar(QStringLiteral("select dir_reg_num from edu_direction where edu_direct_id = 14104")), QStringLiteral("0319-А"));
}

TEST_F(StandardForm, RequirementRowsAboveTheLabourIntensityWarnAndTheSaveGoesOn)
{
    // One variant: the kind of rows used, the statement that fills the copy and the end of the
    // expected warning. An empty Warning means that no box may appear.
    struct TCase
    {
        bool ByCompetences;
        const char *Rows, *Warning;
    };
    // The limit is the standard's 300 credits. 100 + 250 = 350 warns, and 100 + 200 = 300 does
    // not, since reaching the limit is allowed. In the competence rows a null second value makes
    // the first one count, and where both are given the second does: 100 + 250 warns although 100
    // + 150 would fit.
    for (const TCase &c : {TCase{false, "insert into tmp_dd3 values (-1, 14001, null, 100), (-2, 14002, null, 250)",
                                 " итого - 300, по циклам(дисциплинам) - 350"},
                           TCase{false, "insert into tmp_dd3 values (-1, 14001, null, 100), (-2, 14002, null, 200)", ""},
                           TCase{true, "insert into tmp_dd3a values (-1, 1405, 100, null, false), (-2, 1406, 150, 250, true)",
                                 " итого - 300, по циклам(дисциплинам) - 350"},
                           TCase{true, "insert into tmp_dd3a values (-1, 1405, 100, null, false), (-2, 1406, 150, 200, true)", ""}}) {
        // Opened afresh for each variant, so the copies are rebuilt from the table and do not keep
        // the rows of the variant before.
        TxpFGOS_WPOEditForm *f = open(14103);
        ASSERT_TRUE(f);
        dm().ExecuteSQL(QString::fromUtf8(c.Rows));
        set(f, "by_competences", c.ByCompetences);
        xp::testing::typeIntoField(f->cxDBEdtRegNum, QStringLiteral("1132-Т"));
        const QStringList expected = *c.Warning ? QStringList{QStringLiteral("Внимание: Внимание: несовпадение итогов трудоемкости программы:\r\n")
                                                              + QString::fromUtf8(c.Warning)}
                                                : QStringList{};
        EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, expected.size()), expected) << c.Rows;
        // Stored all the same.
        EXPECT_EQ(scalar(QStringLiteral("select (select count(*) from direct_demand_3 where edu_direct_id = 14103) \r\n"
                                        "  + (select count(*) from direct_demand_3a where edu_direct_id = 14103)")),
                  QStringLiteral("2")) << c.Rows;
        // Removes the stored rows and restores the record, so that the next variant starts from
        // the same totals.
        db().errorOf(QStringLiteral("delete from direct_demand_3 where edu_direct_id = 14103; "
                                    "delete from direct_demand_3a where edu_direct_id = 14103; "
                                    "update edu_direction set by_competences = false, dir_reg_num = '1132' where edu_direct_id = 14103"));
        f->CloseWithoutQuestion = true;
        f->close();
    }
}

// The record and its requirement rows are saved in one transaction: a
// failure of the rows keeps the stored rows and the stored record, and the
// form open with the user's values.
TEST_F(StandardForm, AFailureOfTheScriptKeepsTheRowsAndTheFormOpen)
{
    TxpFGOS_WPOEditForm *f = open(14105);
    ASSERT_TRUE(f);
    // Together with the deletion below and the new total this leaves 40 + 20 = 60 hours against
    // 60. The totals agree, so no mismatch warning comes before the error box.
    dm().ExecuteSQL(QStringLiteral("insert into tmp_dd2 values (-1, 14003, 20)"));
    focusRow(f, nodeOf(f, 14001));
    ASSERT_TRUE(f->DeleteButton->isVisible() && f->DeleteButton->isEnabled());
    QTest::mouseClick(f->DeleteButton, Qt::LeftButton);
    EXPECT_EQ(nodeOf(f, 14001), nullptr);
    xp::testing::typeIntoField(f->cxDBEdtRegNum, QStringLiteral("0320-Б"));
    set(f, "hours_total", 60);
    // Makes the database refuse inserts into the table, so the save fails while storing the rows,
    // after it has begun its work.
    xp::testing::RefusingTrigger refuse(db(), QStringLiteral("direct_demand_2"), QStringLiteral("INSERT"),
                                        QStringLiteral("запрещено"));
    QStringList seen = boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 1);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(seen.first().contains(QStringLiteral("Ошибка (CommandException): "))) << seen.first().toStdString();
    EXPECT_TRUE(seen.first().contains(QStringLiteral("запрещено"))) << seen.first().toStdString();
    EXPECT_TRUE(f->isVisible());
    // Both old rows are back as they were, and the copy's deletion of 14001 did not reach the
    // table either.
    EXPECT_EQ(stored(14105), QStringLiteral("14001:60,14002:40"));
    EXPECT_EQ(scalar(QStringLiteral("select dir_reg_num from edu_direction where edu_direct_id = 14105")), QStringLiteral("0320"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("dir_reg_num"))->AsString(), QStringLiteral("0320-Б"));
    EXPECT_TRUE(f->Modified);
    // The connection is out of the failed transaction.
    QString one;
    // PostgreSQL refuses any query in a failed transaction until it is rolled back, so a plain
    // select that answers proves the rollback.
    dm().GetStringFromSQL(one, QStringLiteral("select 1"));
    EXPECT_EQ(one, QStringLiteral("1"));
    // Restores the seeded number, against which other tests of standard 14105 compare.
    db().errorOf(QStringLiteral("update edu_direction set dir_reg_num = '0320' where edu_direct_id = 14105"));
}

// The failed script is taken back before its error box: while the box
// stands the session waits in no transaction and serves what a timer asks;
// no box tells of a refused transaction.
TEST_F(StandardForm, TheFailedScriptIsTakenBackBeforeItsErrorBox)
{
    TxpFGOS_WPOEditForm *f = open(14105);
    ASSERT_TRUE(f);
    QVariant backend;
    // The process id of the form's session, by which another connection can look up its state
    // while the box is open.
    dm().GetValueFromSQL(backend, QStringLiteral("select pg_backend_pid()"));
    // Brings the copy to 120 hours against a total of 100, so this time a mismatch warning can
    // come before the error box.
    dm().ExecuteSQL(QStringLiteral("insert into tmp_dd2 values (-1, 14003, 20)"));
    xp::testing::typeIntoField(f->cxDBEdtRegNum, QStringLiteral("0320-В"));
    xp::testing::RefusingTrigger refuse(db(), QStringLiteral("direct_demand_2"), QStringLiteral("INSERT"),
                                        QStringLiteral("запрещено"));
    QStringList seen, states, served;
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    // The totals warning first, then the error box.
    for (int i = 0; i < 2; ++i)
        driver.then([&](QWidget *w) {
            seen << xp::testing::ModalDriver::describe(w).text;
            // Asked over a different connection, because a session inspecting itself would be seen
            // as active. "idle" means no open transaction; an unfinished one would read "idle in
            // transaction", with "(aborted)" added after a failure.
            states << scalar(QStringLiteral("select state from pg_stat_activity where pid = ") + backend.toString());
            // An exception must not leave a step that runs inside the dialog's event loop. Its
            // message is kept in the list instead, where the comparison below reports it.
            try {
                served << xp::sqlText(QStringLiteral("select 'обслужено'"));
            } catch (const std::exception &e) {
                served << xp::exceptionMessage(e);
            }
            xp::testing::clickButton(w, QStringLiteral("Ок"));
        });
    // Remembers how many dialogs were recorded before the save, so that only those it causes are
    // searched.
    const qsizetype recorded = m_dialogs.calls().size();
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    // The totals warning may come first; the error box names the cause.
    qsizetype at = 0;
    // Looks for the box by the trigger's text and not by position, since the warning may stand
    // before it.
    while (at < seen.size() && !seen.at(at).contains(QStringLiteral("запрещено")))
        ++at;
    // Guards the lookups below, which would read past the end of the lists if the error box never
    // came.
    ASSERT_LT(at, seen.size()) << seen.join(u'\n').toStdString();
    EXPECT_EQ(states.at(at), QStringLiteral("idle"));
    EXPECT_EQ(served.at(at), QStringLiteral("обслужено"));
    // Joins the boxes seen by the driver with those recorded elsewhere, so that a message about an
    // aborted transaction is found whichever way it was shown.
    QStringList all = seen;
    for (qsizetype i = recorded; i < m_dialogs.calls().size(); ++i)
        all << m_dialogs.calls().at(i).texts.join(u'|');
    for (const QString &text : all)
        EXPECT_FALSE(text.contains(QStringLiteral("Транзакция прервана"))) << text.toStdString();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("select dir_reg_num from edu_direction where edu_direct_id = 14105")), QStringLiteral("0320"));
    db().errorOf(QStringLiteral("update edu_direction set dir_reg_num = '0320' where edu_direct_id = 14105"));
}

TEST_F(StandardForm, AReadOnlyFormOffersNoRowButtons)
{
    TxpFGOS_WPOEditForm *f = open(14101, QStringLiteral("readonly"));
    ASSERT_TRUE(f);
    // The casts give the buttons one common type, which the braced list needs.
    for (QWidget *b : {static_cast<QWidget *>(f->AddButton), static_cast<QWidget *>(f->EditButton),
                       static_cast<QWidget *>(f->DeleteButton), static_cast<QWidget *>(f->BtSetDisGroup)})
        EXPECT_FALSE(b->isVisibleTo(f)) << b->objectName().toStdString();
    EXPECT_TRUE(f->Files->ReadOnly());
    focusRow(f, nodeOf(f, 14001));
    // Hidden buttons alone would not be enough: the Delete key reaches the tree directly and must
    // be ignored as well.
    QTest::keyClick(f->GridGOS2, Qt::Key_Delete);
    EXPECT_NE(nodeOf(f, 14001), nullptr);
}

TEST_F(StandardForm, ASecondStandardFormTakesTheCopiesAndTheFirstNoLongerStoresThem)
{
    TxpFGOS_WPOEditForm *first = open(14101);
    ASSERT_TRUE(first);
    // Both forms use the same session and the same names for the copies, so showing the second one
    // replaces the rows of the first.
    TxpFGOS_WPOEditForm *second = open(14105);
    ASSERT_TRUE(second);
    EXPECT_FALSE(first->HoldsDemandCopies());
    EXPECT_TRUE(second->HoldsDemandCopies());
    xp::testing::typeIntoField(first->cxDBEdtRegNum, QStringLiteral("0317-Е"));
    // Without this refusal the first form would store the rows of standard 14105 under its own
    // key. The single box explains it, and neither the record nor the rows are written.
    QStringList seen = save(first, 1);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.first().startsWith(QStringLiteral("Внимание: Требования стандарта с тех пор перезагружены другой")));
    EXPECT_EQ(stored(14101), QStringLiteral("14001:60,14002:40"));
    EXPECT_FALSE(first->LastSaveOK);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->cxDBEdtRegNum->text(), QStringLiteral("0317-Е"));
    EXPECT_EQ(scalar(QStringLiteral("select dir_reg_num from edu_direction where edu_direct_id = 14101")), QStringLiteral("0317"));
}

// The FGT form rebuilds the block copy on the same connection.
TEST_F(StandardForm, ACopyRebuiltByAnotherFormIsNotStored)
{
    TxpFGOS_WPOEditForm *f = open(14103);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->HoldsDemandCopies());
    // The new table has the same name and columns but no rows, so a check for the table's presence
    // alone would not notice the change.
    dm().ExecuteSQL(QStringLiteral("drop table tmp_dd3b; create temporary table tmp_dd3b as select * from direct_demand_3b where false"));
    EXPECT_FALSE(f->HoldsDemandCopies());
    xp::testing::typeIntoField(f->cxDBEdtRegNum, QStringLiteral("1132-В"));
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 1).size(), 1);
    EXPECT_TRUE(f->isVisible());
    // Storing the empty copy would have removed the one block row of this standard; it has to
    // survive the refused save.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from direct_demand_3b where edu_direct_id = 14103")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select dir_reg_num from edu_direction where edu_direct_id = 14103")), QStringLiteral("1132"));
}

TEST_F(StandardForm, ANewStandardWhoseRowsFailedIsStoredOnceWhenSavedAgain)
{
    TxpFGOS_WPOEditForm *f = open(0, QStringLiteral("fgos"), nullptr, 0, 1401);
    ASSERT_TRUE(f);
    chooseDirection(f);
    xp::testing::typeIntoField(f->cxDBEdtRegNum, QStringLiteral("НОВ-1"));
    dm().ExecuteSQL(QStringLiteral("insert into tmp_dd2 values (-1, 14003, 20)"));
    {
        // The trigger is in force only within this block, so the second save further down runs
        // without it.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("direct_demand_2"), QStringLiteral("INSERT"),
                                            QStringLiteral("запрещено"));
        const QStringList seen = boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 1);
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_TRUE(seen.first().contains(QStringLiteral("запрещено"))) << seen.first().toStdString();
    }
    // Nothing of it stayed, and the form still holds a new record.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from edu_direction where dir_reg_num = 'НОВ-1'")), QStringLiteral("0"));
    // The key of the failed insert must not stay with the form. Were it treated as an existing
    // record, the next save would try to update a row that was rolled back.
    EXPECT_TRUE(f->IsNewRecord());
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, 0), QStringList());
    // Exactly one row: the repeated save inserts the standard again but leaves no duplicate from
    // the first attempt.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from edu_direction where dir_reg_num = 'НОВ-1'")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat(d.cid, ':', d.hours_total), ',') from direct_demand_2 d "
                                    "join edu_direction e on e.edu_direct_id = d.edu_direct_id where e.dir_reg_num = 'НОВ-1'")),
              QStringLiteral("14003:20"));
}

TEST_F(StandardForm, TheLevelFormOpensANewStandardOfItsLevel)
{
    ASSERT_TRUE(bool(StandardFormHooks().NewFgos));
    QString level;
    // Starts as true, so that the false expected after the cancelled form can come only from the
    // hook.
    bool saved = true;
    {
        xp::testing::ModalDriver driver;
        // The progress window of the tree, then the form: cancelled.
        auto act = [&level](QWidget *w) {
            if (auto *f = qobject_cast<TxpFGOS_WPOEditForm *>(w)) {
                // Adds a mark when the level can be changed. The single comparison below thus
                // checks both the name and that the preset level is locked.
                level = f->Level->Text() + (f->Level->isEnabled() ? QStringLiteral(" (enabled)") : QString());
                f->CloseWithoutQuestion = true;
                f->CancelButton->click();
            }
        };
        // The step is queued twice because a progress window may come before the form; it acts
        // only on the form itself.
        driver.then(act);
        driver.then(act);
        // The hook shows the form modally and returns after it closes: false when cancelled, true
        // when the standard was saved.
        saved = StandardFormHooks().NewFgos(nullptr, 1402);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(level, QStringLiteral("Магистратура"));
    {
        xp::testing::ModalDriver driver;
        auto act = [](QWidget *w) {
            if (auto *f = qobject_cast<TxpFGOS_WPOEditForm *>(w)) {
                chooseDirection(f);
                xp::testing::typeIntoField(f->cxDBEdtRegNum, QStringLiteral("МАГ-1"));
                QTest::mouseClick(f->SaveButton, Qt::LeftButton);
            }
        };
        driver.then(act);
        driver.then(act);
        saved = StandardFormHooks().NewFgos(nullptr, 1402);
    }
    EXPECT_TRUE(saved);
    // Level 1402 gets the defaults of a two-year programme, 2 * 60 = 120 credits, and they are
    // stored without being typed.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', program_level, labour_intensity, p_mastering_y) from edu_direction "
                                    "where dir_reg_num = 'МАГ-1'")),
              QStringLiteral("1402|120|2"));
}

// The table rules of the standards, as the list forms make them.
class StandardRules : public StandardForm
{
protected:
    std::unique_ptr<TxpTableEvents> rules()
    {
        auto r = CreateTableEventsFor(nullptr, QStringLiteral("edu_direction"), QString(), QString());
        r->SetKeyField(r->GetKeyField());
        return r;
    }
    // Inserts a standard with only a name and returns the key chosen by the database, so these
    // tests do not depend on the seeded standards.
    qint32 newStandard(const QString &Name)
    {
        return scalar(QStringLiteral("insert into edu_direction(program_name) values ('%1') returning edu_direct_id").arg(Name)).toInt();
    }
    // What the grid's single delete sends: the rules' statements around the
    // delete in one transaction.
    void deleteRecord(TxpTableEvents &R, int Id, const QString &Extra = QString())
    {
        TxpTransaction::RunBatch(dm(), {R.DeleteSQLBefore(Id),
                                        xp::format(QStringLiteral("delete from %s where %s=%d; "), {R.TableName, R.GetKeyField(), Id}),
                                        R.DeleteSQLAfter(Id), Extra});
    }
};

TEST_F(StandardRules, TheDeleteTakesTheRequirementRowsInItsTransaction)
{
    const qint32 standard = newStandard(QStringLiteral("ФГОС"));
    // A single arg call replaces each %1, so the three tables get one row apiece for this
    // standard.
    db().errorOf(QStringLiteral("insert into direct_demand_2(edu_direct_id) values (%1); insert into direct_demand_3(edu_direct_id) "
                                "values (%1); insert into direct_demand_3a(edu_direct_id) values (%1)")
                     .arg(standard));
    auto r = rules();
    EXPECT_EQ(r->GetKeyField(), QStringLiteral("edu_direct_id"));
    EXPECT_TRUE(r->CanDelete(standard));
    const QString before = r->DeleteSQLBefore(standard).toLower();
    // The batch already runs in a transaction. A commit among the rules' statements would end it
    // early, and a later failure could no longer undo the deletions.
    EXPECT_FALSE(before.contains(QLatin1String("transaction")));
    EXPECT_FALSE(before.contains(QLatin1String("commit")));
    const QString demands = QStringLiteral("select (select count(*) from direct_demand_2 where edu_direct_id = %1) + (select count(*) "
                                           "from direct_demand_3 where edu_direct_id = %1) + (select count(*) from "
                                           "direct_demand_3a where edu_direct_id = %1)")
                                .arg(standard);
    // A failure later in the batch undoes the demands' delete as well.
    EXPECT_ANY_THROW(deleteRecord(*r, standard, QStringLiteral("select 1/0")));
    EXPECT_EQ(scalar(demands), QStringLiteral("3"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from edu_direction where edu_direct_id = %1").arg(standard)), QStringLiteral("1"));
    deleteRecord(*r, standard);
    EXPECT_EQ(scalar(demands), QStringLiteral("0"));
}

TEST_F(StandardRules, AStandardNamedByMilitarySpecialtiesStopsTheCascade)
{
    const qint32 standard = newStandard(QStringLiteral("Связь"));
    TxpDependentList dependents;
    // With no specialty pointing to the standard the collection goes through and shows no box.
    EXPECT_TRUE(rules()->CollectDependents(standard, dependents));
    db().errorOf(QStringLiteral("insert into militaryprofession(name, edu_direct_id) values ('Радист', %1), ('Связист', %1)").arg(standard));
    // Two references now stop it: the result is false, and the one box names the standard and
    // lists both specialties. The expectation sits inside the action because the box must be
    // answered before the call returns.
    EXPECT_EQ(boxes([&] { EXPECT_FALSE(rules()->CollectDependents(standard, dependents)); }, 1),
              QStringList{QStringLiteral("Информация: Ссылка на стандарт ФГОС(ДПО) \"Связь\" присутствует в воинских "
                                         "специальностях:\r\nРадист\nСвязист")});
}

} // namespace
