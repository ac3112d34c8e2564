// The competence forms: the achievement-indicator form, the competence-code
// form and the competences tab of a standard, against the real data service.
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "LookupChoice.h"
#include "ModalDriver.h"
#include "PickerChoice.h"
#include "TabChangeWays.h"
#include "TreeListCells.h"
#include "TypeText.h"
#include "ModuleContract.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "AdvGlowButton.h"
#include "xpCompCodesEditFormUnit.h"
#include "xpFGOS_WPOEditFormUnit.h"
#include "xpCompIndicatorFormUnit.h"
#include "cxComboBox.h"
#include "qdmButtonEdit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

// Declared at global scope, ahead of the unnamed namespace; inside it the declaration would name a
// different function, local to this file.
void registerEducationalStandardsModule(xp::TModuleRegistry &Registry);

namespace {

using xp::testing::expectBoxes;
using xp::testing::metTexts;

// The standard's form waits for the competence form it opens without making
// it modal, so no modal driver meets it. The watch looks, from the event
// loop its opener waits in, for the state the user sees: the form shown with
// its record ready, no busy window over it. Each such form is handed to Act
// once and closed if it stays.
class CompetenceFormWatch
{
public:
    // Without an Act the timer never starts and Met stays empty, so a caller that expects no
    // competence form can create the watch all the same.
    explicit CompetenceFormWatch(std::function<void(TxpCompCodesEditForm *)> Act) : m_act(std::move(Act))
    {
        // Polling works because the opener waits in a running event loop, which delivers the
        // timer's ticks. The timer is a member, so the connection ends with the watch and look()
        // is not called on a destroyed object.
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        if (m_act)
            m_timer.start();
    }
    // One entry for each form handed to Act, in the order they were met; answer() puts it into its
    // result.
    QStringList Met;

private:
    void look()
    {
        // A modal window on top means the user could not reach the form yet. The form is not
        // marked as met, so a later tick picks it up.
        if (QApplication::activeModalWidget())
            return;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<TxpCompCodesEditForm *>(w);
            // A visible form whose Prepared flag is still false is left for a later tick, because
            // Act reads fields that depend on the loaded record.
            if (!form || !form->isVisible() || !form->Prepared || m_met.contains(QPointer<QObject>(form)))
                continue;
            // Marked before Act runs: Act may click buttons that run an event loop of their own,
            // and a tick in there would otherwise hand over the same form a second time.
            m_met << form;
            Met << QStringLiteral("TxpCompCodesEditForm");
            m_act(form);
            // Act may have saved and closed the form itself. One that is still visible is closed
            // here, or the opener would go on waiting and the test would hang.
            if (form->isVisible()) {
                form->CloseWithoutQuestion = true;
                form->close();
            }
        }
    }

    std::function<void(TxpCompCodesEditForm *)> m_act;
    // Guarded pointers become null when a form is destroyed, so a later form created at the same
    // address is not mistaken for one already met.
    QList<QPointer<QObject>> m_met;
    QTimer m_timer;
};

// The expected texts of the tests below are derived from these rows. Standard 14862, demand 14872
// and structure 14882 have a null column on purpose, to show what stands in for it. Course 14813
// has a null status and counts as running, while 14812 with status 1 is closed. Competence 14821
// owns indicators 1 to 3, so number 4 is next. The code of 14823 is 30 characters long, to test
// shortening.
const char *const kCompetenceSql = R"SQL(
INSERT INTO meta_course (id, name, shortname, status) VALUES
  (14801, 'Тактика', 'Такт', 0), (14802, 'Связь', 'Св', 0), (14803, 'История', 'Ист', 1), (14804, 'Топография', 'Топ', 0);
INSERT INTO courses (cid, title, course_index, status, meta_course) VALUES
  (14811, 'Общая тактика', 'Б1.О.12', 0, 14801), (14812, 'Тактика подразделений', 'Б1.В.03', 1, 14801),
  (14813, 'Военная связь', 'Б1.О.20', NULL, 14802);
INSERT INTO competence_codes (compet_code_id, compet_code, codetype, study_result, mainfeature, link_fgos) VALUES
  (14821, 'ОПК-12', 1, 'Способен организовывать связь', 4, '{14861}');
INSERT INTO competence_indicators (id, compet_code_id, code, name) VALUES
  (14831, 14821, 'ИД-1 ОПК-12', 'Организует связь подразделения');
INSERT INTO competence_indicator_meta_courses (meta_course_id, competence_indicator_id) VALUES (14801, 14831);
INSERT INTO competence_indicator_courses (cid, competence_indicator_id) VALUES (14811, 14831);
INSERT INTO competence_indicators (id, compet_code_id, code, name) VALUES
  (14832, 14821, 'ИД-2 ОПК-12', 'Планирует связь'), (14833, 14821, 'ИД-3 ОПК-12', 'Восстанавливает связь');
INSERT INTO xp_list_values (xp_list_values, value_group, value, sorting) VALUES (14890, 2, 'Военная', 1);
INSERT INTO competence_category (id, title) VALUES (14891, 'Командная работа');
INSERT INTO preparation_structure (ps_id, education_level, name, abbreviation) VALUES
  (14881, 1, 'Специалитет', 'ВО'), (14882, 1, 'Адъюнктура', NULL);
INSERT INTO edu_direction (edu_direct_id, dir_reg_num, program_name, dir_state, program_level) VALUES
  (14861, '1132', 'Программа А', true, 14881), (14862, NULL, 'Программа Б', true, 14881);
INSERT INTO xp_kt_proekt (id, name, status) VALUES (14871, 'КТ связи', 1), (14872, NULL, 0);
INSERT INTO competence_codes (compet_code_id, compet_code, codetype, study_result, mainfeature, link_fgos) VALUES
  (14823, 'ОПК-12345678901234567890123456', 1, 'Длинный код', 4, '{14861}'),
  (14824, 'ОПК-2', 1, 'Способен к анализу', 4, '{14861,14862}'),
  (14825, 'ПК-2', 2, 'Способен управлять', 2, '{14871,14872}'),
  (14826, 'УК-2', 3, 'Способен к работе в команде', 3, '{14882,14881}');
INSERT INTO competence_codes_meta_courses (competence_code_id, meta_course_id) VALUES (14824, 14801);
-- Stored without type (and the first without main feature): their forms let the user choose them.
INSERT INTO competence_codes (compet_code_id, compet_code, codetype, study_result, mainfeature, link_fgos) VALUES
  (14827, 'УК-0', NULL, 'Без типа', NULL, NULL), (14828, 'ОПК-0', NULL, NULL, 4, NULL);
INSERT INTO competence_codes_courses (compet_code_id, cid) VALUES (14824, 14811);
)SQL";

// A row of a tree list clicked in Column, as the user focuses it, its page
// shown first.
void focusRow(TcxTreeList *Grid, TcxTreeListColumn *Column, TcxTreeListNode *Node)
{
    // A failed ASSERT leaves only this helper and not the calling test, which goes on with the
    // failure recorded.
    ASSERT_TRUE(Node);
    xp::testing::showPageOf(Grid);
    ASSERT_TRUE(xp::testing::clickCell(Grid, Column, Node));
}

// The header of a tree list's column clicked, as the user sorts by it.
void clickHeader(TcxTreeList *Grid, TcxTreeListColumn *Column)
{
    xp::testing::showPageOf(Grid);
    // The column must have a place in the grid before its header cell can be computed. The click
    // goes to the last fixed row and to the viewport, whose coordinates CellRect is used with.
    ASSERT_GT(Column->GridCol(), 0);
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Grid->CellRect(Column->GridCol(), Grid->FixedRows() - 1).center());
}

// Tests of the indicator form and the competence form share this fixture. The rows are inserted
// once for the suite, while the form registry and the access service are set anew for each test.
// Forms made through indicator() and competence() are tracked here and closed in TearDown, so a
// test may stop at a failed ASSERT without cleaning up.
class CompetenceForms : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        // The base set-up comes first, since the insert already needs the database. errorOf
        // returns the error text and an empty one on success, so a bad script is reported here
        // with its cause and not later as puzzling form failures.
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kCompetenceSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The registry is emptied before the module registers, so that the forms a test creates
        // come from this registration and not from an earlier one.
        EditFormRegistry().Clear();
        registerEducationalStandardsModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The order of the clean-up matters: forms are closed first, then their owners let go,
        // then pending deletions run, and only then are the access service and the registry taken
        // away. The entries are guarded pointers, so a form already destroyed reads as null and is
        // skipped.
        for (TxpEditForm *f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        m_owned.clear();
        // Deletions requested with deleteLater would otherwise wait for an event loop and run
        // after the service and registry the forms were made with are gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The service is a member of this fixture and dies with it, so the pointer registered in
        // SetUp must be withdrawn first.
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // The indicator form as the competence form makes it, shown.
    TxpCompIndicatorForm *indicator(qint32 Id, const QString &Disciplines, const QString &Courses,
                                    const QString &Proposed = QString())
    {
        // The form is built directly and not through the registry. Its inputs are set before
        // ShowIfUnlocked, as the opener does. Id 0 stands for a new indicator, and a list of just
        // "0" names no discipline or course.
        auto f = std::make_unique<TxpCompIndicatorForm>();
        f->ID = QVariant(Id);
        f->ProposedCode = Proposed;
        f->DisciplineList = Disciplines;
        f->CourseList = Courses;
        f->CompetCodeId = 14821;
        f->CompetCodeIdText = QStringLiteral("14821");
        // The plain pointer is taken before the unique_ptr is moved away. m_owned then keeps the
        // form alive until TearDown, so the tests may use the returned pointer freely.
        TxpCompIndicatorForm *raw = f.get();
        m_open.append(raw);
        m_owned.push_back(std::move(f));
        EXPECT_TRUE(raw->ShowIfUnlocked());
        return raw;
    }
    // The tree, depth first: level, name, short name, check, status.
    static QStringList tree(TcxTreeList *Grid, TcxTreeListColumn *Name, TcxTreeListColumn *Short, TcxTreeListColumn *Ok,
                            TcxTreeListColumn *Status)
    {
        QStringList r;
        // GetNext goes down into children before it moves on to the next discipline, so a course
        // follows its discipline with level 1. A checked course reads for example "1|Общая
        // тактика|Б1.О.12|x|идет".
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNext())
            r << QStringList{QString::number(n->Level()), n->getValue(Name->ItemIndex()).toString(),
                             n->getValue(Short->ItemIndex()).toString(),
                             n->getValue(Ok->ItemIndex()).toBool() ? QStringLiteral("x") : QStringLiteral("-"),
                             n->getValue(Status->ItemIndex()).toString()}
                     .join(u'|');
        return r;
    }
    // The competence form of the registry, shown; Params set before the show.
    TxpCompCodesEditForm *competence(qint32 Id, const std::function<void(TxpCompCodesEditForm *)> &Before = {})
    {
        // Id 0 asks for a new competence. A form of an unexpected class gives a recorded failure
        // and a null result, which the tests check before going on.
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("competence_codes"), QStringLiteral("compet_code_id"), nullptr, QString(), Id);
        auto *f = qobject_cast<TxpCompCodesEditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        // Before runs between creation and show, because the values it sets are taken up when the
        // form prepares its record.
        if (Before)
            Before(f);
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // The link picker of the competence's type as its user works it: opened
    // with the button of its box, the rows that show Toggle Ctrl+clicked
    // (marked, or a mark taken back), "Выбрать".
    static void pickLinks(TxpCompCodesEditForm *F, const QStringList &Toggle)
    {
        // The button is usable only where the type of the competence takes links, so a disabled
        // one is reported here and not as a picker that never came.
        ASSERT_TRUE(F->qdmButtonEdit1->isEnabled());
        xp::testing::ModalDriver picker;
        picker.passBusyWindows();
        // The step is queued before the click, since the click returns only after the picker has
        // closed. For the same reason the lambda may hold Toggle by reference.
        picker.then([&](QWidget *w) {
            auto *p = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(p) << w->metaObject()->className();
            // With Ctrl a click changes the mark of one row and leaves the other marks alone. A
            // plain click would replace the whole selection.
            for (const QString &t : Toggle)
                xp::testing::clickRow(p->DataGrid, t, Qt::ControlModifier);
            QTest::mouseClick(p->SelectButton, Qt::LeftButton);
        });
        QTest::mouseClick(F->qdmButtonEdit1->Button(), Qt::LeftButton);
        // A step still pending would mean that no picker opened and nothing was chosen.
        EXPECT_EQ(picker.pending(), 0);
    }
    static QStringList tree(TxpCompCodesEditForm *f)
    {
        return tree(f->CoursesGrid, f->CoursesColumn, f->shortNameColumn, f->OkColumn, f->statusColumn);
    }
    // Clicks the check cell of the row and not its name, because a click in the name column
    // changes no check. The row is found by its exact text, which is unique among the disciplines
    // and courses inserted above.
    static void click(TxpCompCodesEditForm *f, const QString &Text)
    {
        TcxTreeListNode *n = row(f->CoursesGrid, f->CoursesColumn, Text);
        ASSERT_TRUE(n) << Text.toStdString();
        xp::testing::showPageOf(f->CoursesGrid);
        ASSERT_TRUE(xp::testing::clickCell(f->CoursesGrid, f->OkColumn, n)) << Text.toStdString();
    }
    // Runs Action under the modal driver: the one window it opens is an
    // indicator form, handed to OnForm and closed if it stays.
    static void indicatorForm(const std::function<void()> &Action, const std::function<void(TxpCompIndicatorForm *)> &OnForm)
    {
        // The driver needs its step before Action runs, as Action returns only after the modal
        // form has closed. OnForm may save and thereby close the form, so it is closed here only
        // if still visible; otherwise Action would not return.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *form = qobject_cast<TxpCompIndicatorForm *>(w);
            ASSERT_TRUE(form) << w->metaObject()->className();
            OnForm(form);
            if (form->isVisible()) {
                form->CloseWithoutQuestion = true;
                form->close();
            }
        });
        Action();
    }
    static QStringList tree(TxpCompIndicatorForm *f)
    {
        return tree(f->CoursesGrid, f->CoursesColumn, f->shortNameColumn, f->OkColumn, f->statusColumn);
    }
    // Returns the first row in tree order whose text equals Text, or null. Courses are searched as
    // well as disciplines, and callers must check the result.
    static TcxTreeListNode *row(TcxTreeList *Grid, TcxTreeListColumn *Name, const QString &Text)
    {
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNext())
            if (n->getValue(Name->ItemIndex()).toString() == Text)
                return n;
        return nullptr;
    }
    static void click(TxpCompIndicatorForm *f, const QString &Text)
    {
        TcxTreeListNode *n = row(f->CoursesGrid, f->CoursesColumn, Text);
        ASSERT_TRUE(n) << Text.toStdString();
        xp::testing::showPageOf(f->CoursesGrid);
        ASSERT_TRUE(xp::testing::clickCell(f->CoursesGrid, f->OkColumn, n)) << Text.toStdString();
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::vector<TxpEditFormRef> m_refs;
    std::vector<std::unique_ptr<TxpEditForm>> m_owned;
    // Watches the forms of m_refs and m_owned without owning them, so that TearDown can close
    // those that still exist.
    QList<QPointer<TxpEditForm>> m_open;
};

// The handed lists decide what the tree offers. Course 14811 belongs to discipline 14801, so of
// its two courses just that one appears. No listed course belongs to 14802, so its only course
// 14813 is shown. Nothing is checked, because a new indicator has no stored links.
TEST_F(CompetenceForms, ANewIndicatorShowsTheProposedCodeAndTheHandedDisciplines)
{
    TxpCompIndicatorForm *f = indicator(0, QStringLiteral("0,14802,14801"), QStringLiteral("0,14811"), QStringLiteral("ИД-2 ОПК-12"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
    EXPECT_EQ(f->cxDBEdtCompetCode->text(), QStringLiteral("ИД-2 ОПК-12"));
    // Tactics keeps the listed course only; signals has none listed, so all of its own.
    EXPECT_EQ(tree(f), (QStringList{"0|Связь|Св|-|идет", "1|Военная связь|Б1.О.20|-|идет", "0|Тактика|Такт|-|идет",
                                    "1|Общая тактика|Б1.О.12|-|идет"}));
    // The gray style belongs to discipline rows outside the check column. The variable is reset
    // before the second call, so that a style left from the first cannot pass for an answer; the
    // third call starts from the null just verified.
    TcxStyle *style = nullptr;
    f->CoursesGridcxTreeListStylesGetContentStyle(f->CoursesColumn, f->CoursesGrid->GetFirstNode(), style);
    EXPECT_EQ(style, f->GrayHeader);
    style = nullptr;
    f->CoursesGridcxTreeListStylesGetContentStyle(f->OkColumn, f->CoursesGrid->GetFirstNode(), style);
    EXPECT_EQ(style, nullptr);
    f->CoursesGridcxTreeListStylesGetContentStyle(f->CoursesColumn, f->CoursesGrid->GetFirstNode()->getItem(0), style);
    EXPECT_EQ(style, nullptr);
}

// The linked discipline 14801 comes first although it was handed second, and the others follow by
// name, "История" ahead of "Связь". The course list names nothing, so both courses of 14801
// appear, the linked 14811 checked and the closed 14812 not.
TEST_F(CompetenceForms, AStoredIndicatorShowsItsLinksFirstAndAnEmptyListNothing)
{
    TxpCompIndicatorForm *f = indicator(14831, QStringLiteral("0,14802,14801,14803"), QStringLiteral("0"));
    ASSERT_TRUE(f);
    EXPECT_EQ(tree(f), (QStringList{"0|Тактика|Такт|x|идет", "1|Общая тактика|Б1.О.12|x|идет", "1|Тактика подразделений|Б1.В.03|-|закрыт",
                                    "0|История|Ист|-|закрыт", "0|Связь|Св|-|идет", "1|Военная связь|Б1.О.20|-|идет"}));
    TxpCompIndicatorForm *empty = indicator(14831, QStringLiteral("0"), QStringLiteral("0"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->CoursesGrid->GetFirstNode(), nullptr);
    // A text that is no key list reaches the query as keys only.
    TxpCompIndicatorForm *odd = indicator(14831, QStringLiteral("0,14802,1) or (1=1"), QStringLiteral("0"));
    ASSERT_TRUE(odd);
    EXPECT_EQ(tree(odd), (QStringList{"0|Связь|Св|-|идет", "1|Военная связь|Б1.О.20|-|идет"}));
}

// Checks pass between the levels in two ways: checking a course checks its discipline, and
// unchecking a discipline unchecks its courses. Discipline 14804 has no courses in the suite's
// data, which makes it fit for the step that loads them on demand.
TEST_F(CompetenceForms, TheChecksOfTheIndicatorTreeFollowEachOther)
{
    TxpCompIndicatorForm *f = indicator(0, QStringLiteral("0,14801,14802,14804"), QStringLiteral("0"));
    ASSERT_TRUE(f);
    // A course checks its discipline.
    click(f, QStringLiteral("Военная связь"));
    EXPECT_TRUE(row(f->CoursesGrid, f->CoursesColumn, QStringLiteral("Связь"))->getValue(f->OkColumn->ItemIndex()).toBool());
    // Unchecking the discipline unchecks its courses.
    click(f, QStringLiteral("Связь"));
    EXPECT_FALSE(row(f->CoursesGrid, f->CoursesColumn, QStringLiteral("Военная связь"))->getValue(f->OkColumn->ItemIndex()).toBool());
    // A discipline without course rows, checked, lists all its courses, closed ones too, unchecked.
    db().errorOf(QStringLiteral("insert into courses (cid, title, course_index, status, meta_course) values "
                                "(14814, 'Военная топография', 'Б1.О.30', 1, 14804), (14815, 'Ориентирование', 'Б1.О.31', 0, 14804)"));
    // Both courses were inserted after the form was shown, so their rows can only come from a
    // query made by this check.
    click(f, QStringLiteral("Топография"));
    // The comparison starts at the row of "Топография", which stands last among the disciplines,
    // so the rest of the tree is exactly that discipline with its courses.
    EXPECT_EQ(tree(f).mid(tree(f).indexOf(QStringLiteral("0|Топография|Топ|x|идет"))),
              (QStringList{"0|Топография|Топ|x|идет", "1|Военная топография|Б1.О.30|-|закрыт", "1|Ориентирование|Б1.О.31|-|идет"}));
    // Another column than the check does nothing.
    TcxTreeListNode *n = row(f->CoursesGrid, f->CoursesColumn, QStringLiteral("Тактика"));
    xp::testing::showPageOf(f->CoursesGrid);
    ASSERT_TRUE(xp::testing::clickCell(f->CoursesGrid, f->CoursesColumn, n));
    EXPECT_FALSE(n->getValue(f->OkColumn->ItemIndex()).toBool());
    // The suite's rows are inserted once for all its tests, so the two extra courses are taken out
    // again.
    db().errorOf(QStringLiteral("delete from courses where cid in (14814, 14815)"));
}

TEST_F(CompetenceForms, TheIndicatorFormRefusesAnEmptyCodeOrName)
{
    struct TCase
    {
        const char *Code, *Name, *Message;
    };
    // Each case leaves one required field empty and fills the other, so the message shows which
    // check refused.
    for (const TCase &c : {TCase{"", "Организует связь", "Не заполнен код достижения."},
                           TCase{"ИД-5", "", "Не заполнен индикатор достижения."}}) {
        TxpCompIndicatorForm *f = indicator(0, QStringLiteral("0"), QStringLiteral("0"));
        ASSERT_TRUE(f);
        xp::testing::typeIntoField(f->cxDBEdtCompetCode, QString::fromUtf8(c.Code));
        xp::testing::typeIntoField(f->cxDBStudyResMemo, QString::fromUtf8(c.Name));
        // The form is moved away from its main page on purpose. Only then does finding tsMain
        // current after the refusal prove that the form itself led the user back to the empty
        // field.
        xp::testing::showPageOf(f->tsKnow);
        ASSERT_EQ(f->PageControl->currentWidget(), f->tsKnow);
        // The count is taken just before the attempt, so the check afterwards does not depend on
        // how many indicators other tests have stored.
        const QString stored = scalar(QStringLiteral("select count(*) from competence_indicators"));
        expectBoxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, {QString::fromUtf8(c.Message)});
        EXPECT_FALSE(f->LastSaveOK);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from competence_indicators")), stored);
        // The user's input stays for him to mend.
        EXPECT_EQ(f->cxDBEdtCompetCode->text(), QString::fromUtf8(c.Code));
        EXPECT_EQ(f->cxDBStudyResMemo->toPlainText(), QString::fromUtf8(c.Name));
    }
}

// The typed texts contain apostrophes to show that quotes reach the database unchanged. Checking
// the course "Военная связь" also links its discipline 14802, while checking the discipline
// "Тактика" links 14801 without its courses. That gives disciplines 14801 and 14802 and the single
// course 14813.
TEST_F(CompetenceForms, SavingAnIndicatorStoresItsCompetenceTextsAndLinks)
{
    TxpCompIndicatorForm *f = indicator(0, QStringLiteral("0,14801,14802"), QStringLiteral("0"), QStringLiteral("ИД-2 ОПК-12"));
    ASSERT_TRUE(f);
    xp::testing::typeIntoField(f->cxDBEdtCompetCode, QStringLiteral("ИД-2 'ОПК-12'"));
    xp::testing::typeIntoField(f->cxDBStudyResMemo, QStringLiteral("Обеспечивает 'скрытность' связи"));
    xp::testing::typeIntoField(f->cxDBKnowMemo, QStringLiteral("правила 'ведения' радиообмена"));
    xp::testing::typeIntoField(f->cxDBExpMemo, QStringLiteral("работы на радиостанции"));
    click(f, QStringLiteral("Военная связь"));
    click(f, QStringLiteral("Тактика"));
    expectBoxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, {});
    // The form was opened with ID 0; saving puts the new key there, and the queries below find the
    // row by it.
    const qint32 id = qint32(xp::varToInt64(f->ID));
    ASSERT_GT(id, 0);
    // concat_ws leaves out null columns, so a text that was not stored would shorten the result
    // and fail the comparison.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', compet_code_id, code, name, know, experience) from competence_indicators where id = %1").arg(id)),
              QStringLiteral("14821|ИД-2 'ОПК-12'|Обеспечивает 'скрытность' связи|правила 'ведения' радиообмена|работы на радиостанции"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(meta_course_id::text, ',' order by meta_course_id) from competence_indicator_meta_courses "
                                    "where competence_indicator_id = %1").arg(id)),
              QStringLiteral("14801,14802"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(cid::text, ',') from competence_indicator_courses where competence_indicator_id = %1").arg(id)),
              QStringLiteral("14813"));
    // Saved again with another choice: the links are written anew.
    TxpCompIndicatorForm *g = indicator(id, QStringLiteral("0,14801,14802"), QStringLiteral("0"));
    ASSERT_TRUE(g);
    // Unchecking the discipline takes its course along, so one click must remove both 14802 and
    // 14813. Only the link to 14801 remains, and the course table holds no row for this indicator.
    click(g, QStringLiteral("Связь"));
    expectBoxes([g] { QTest::mouseClick(g->SaveButton, Qt::LeftButton); }, {});
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(meta_course_id::text, ',') from competence_indicator_meta_courses "
                                    "where competence_indicator_id = %1").arg(id)),
              QStringLiteral("14801"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from competence_indicator_courses where competence_indicator_id = %1").arg(id)),
              QStringLiteral("0"));
}

// Here the form gets its competence through a dynamic Qt property instead of the C++ fields that
// indicator() sets. The property must be in place before the show.
TEST_F(CompetenceForms, TheCompetenceTreeOpensTheIndicatorFormWithTheCompetenceAsAProperty)
{
    // What the competence tree of the curricula hands: the registry's form and a Qt property.
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("competence_indicators"), QStringLiteral("id"), nullptr, QString(), 0);
    auto *f = qobject_cast<TxpCompIndicatorForm *>(ref.get());
    ASSERT_TRUE(f);
    f->setProperty("compet_code_id", 14821);
    f->setProperty("cid", 14811);
    m_open.append(f);
    m_refs.push_back(std::move(ref));
    ASSERT_TRUE(f->ShowIfUnlocked());
    // No discipline list was handed over, so the tree has nothing to offer.
    EXPECT_EQ(f->CoursesGrid->GetFirstNode(), nullptr);
    xp::testing::typeIntoField(f->cxDBEdtCompetCode, QStringLiteral("ИД-3 ОПК-12"));
    xp::testing::typeIntoField(f->cxDBStudyResMemo, QStringLiteral("Планирует связь"));
    expectBoxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, {});
    EXPECT_EQ(scalar(QStringLiteral("select compet_code_id from competence_indicators where code = 'ИД-3 ОПК-12'")), QStringLiteral("14821"));
}

// A new competence has its type locked as typical, takes no links and hides the indicator page.
// Values from the opener arrive by two ways, setParam and a Qt property. A main feature handed
// over is locked in its combo, while a missing one stays null and open to choice.
TEST_F(CompetenceForms, ANewCompetenceIsTypicalWithoutIndicatorsAndTakesTheOpenersValues)
{
    TxpCompCodesEditForm *f = competence(0, [](TxpCompCodesEditForm *F) {
        F->setParam(QStringLiteral("category"), 14891);
        F->setParam(QStringLiteral("mainfeature"), 3);
    });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbCodeType->currentText(), QStringLiteral("Типовой"));
    EXPECT_FALSE(f->cbCodeType->isEnabled());
    EXPECT_FALSE(f->qdmButtonEdit1->isEnabled());
    EXPECT_FALSE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsIndicators)));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("category"))->AsInteger(), 14891);
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("mainfeature"))->AsInteger(), 3);
    EXPECT_FALSE(f->cbMainFeature->isEnabled());
    // The competence tree hands its category as a Qt property and no main feature.
    TxpCompCodesEditForm *g = competence(0, [](TxpCompCodesEditForm *F) { F->setProperty("category", 14891); });
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Table->FieldByName(QStringLiteral("category"))->AsInteger(), 14891);
    EXPECT_TRUE(g->Table->FieldByName(QStringLiteral("mainfeature"))->IsNull());
    EXPECT_TRUE(g->cbMainFeature->isEnabled());
    // Delete and Backspace in a lookup combo choose nothing.
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        // The value is chosen again in each pass, because the key pressed in the pass before has
        // emptied the combo. Emptied means key "0" with no text shown.
        xp::testing::chooseInLookup(g->cbDomainFeature, QStringLiteral("Военная"));
        EXPECT_EQ(g->cbDomainFeature->DisplayText(), QStringLiteral("Военная"));
        QTest::keyClick(g->cbDomainFeature, key);
        EXPECT_EQ(g->cbDomainFeature->KeyValue(), QStringLiteral("0"));
        EXPECT_EQ(g->cbDomainFeature->DisplayText(), QString());
    }
}

// The expected texts show the substitutes for null columns. Standard 14861 shows its number 1132,
// while 14862 has none and shows its programme name. A demand without a name reads "б/н", and a
// structure without an abbreviation shows its full name. The order of the stored links is kept, so
// "14882,14881" gives "Адъюнктура,ВО".
TEST_F(CompetenceForms, AStoredCompetenceShowsItsLinksByTypeAndKeepsTypeAndKind)
{
    struct TCase
    {
        qint32 Id;
        const char *Type, *Links, *Text;
    };
    for (const TCase &c : {TCase{14824, "ФГОС", "14861,14862", "1132,Программа Б"}, TCase{14825, "Квалификационные требования", "14871,14872", "КТ связи,б/н"},
                           TCase{14826, "ОПОП", "14882,14881", "Адъюнктура,ВО"}}) {
        TxpCompCodesEditForm *f = competence(c.Id);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->cbCodeType->currentText(), QString::fromUtf8(c.Type));
        EXPECT_EQ(f->LinkList, QString::fromUtf8(c.Links));
        EXPECT_EQ(f->qdmButtonEdit1->Text(), QString::fromUtf8(c.Text));
        EXPECT_FALSE(f->cbCodeType->isEnabled());
        EXPECT_FALSE(f->cbMainFeature->isEnabled());
        EXPECT_TRUE(f->qdmButtonEdit1->isEnabled());
        // The indicator page, hidden for a new competence, is shown here because the record is
        // already stored.
        EXPECT_TRUE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsIndicators)));
        // The work-programme button belongs to the discipline page only.
        xp::testing::showPageOf(f->tsCourses);
        EXPECT_TRUE(f->ProgramResultButton->isVisible());
        xp::testing::showPageOf(f->tsMain);
        EXPECT_FALSE(f->ProgramResultButton->isVisible());
        EXPECT_TRUE(f->SaveAndReloadButton->isVisible());
        // The form is closed before the next case opens its own, without a question that would
        // stop the loop.
        f->CloseWithoutQuestion = true;
        f->close();
    }
}

// The picker opens with the stored links marked; a mark taken back with
// Ctrl+click leaves the links.
TEST_F(CompetenceForms, TheLinkPickerOfEachTypeOffersItsObjectsWithTheLinksMarked)
{
    // Untick names the row whose mark is taken back. In the case without one the picker is just
    // confirmed, which must leave links and text as they were, including the order "14882,14881".
    struct TCase
    {
        qint32 Id;
        const char *Untick, *Links, *Text;
    };
    // In the first case the links 14861 and 14862 are marked. Taking back "Программа Б", which is
    // 14862, leaves 14861 and its number 1132.
    for (const TCase &c : {TCase{14824, "Программа Б", "14861", "1132"}, TCase{14825, "КТ связи", "14872", "б/н"},
                           TCase{14826, "", "14882,14881", "Адъюнктура,ВО"}}) {
        TxpCompCodesEditForm *f = competence(c.Id);
        ASSERT_TRUE(f);
        pickLinks(f, *c.Untick ? QStringList{QString::fromUtf8(c.Untick)} : QStringList{});
        EXPECT_EQ(f->LinkList, QString::fromUtf8(c.Links)) << c.Id;
        EXPECT_EQ(f->qdmButtonEdit1->Text(), QString::fromUtf8(c.Text)) << c.Id;
        f->CloseWithoutQuestion = true;
        f->close();
    }
}

TEST_F(CompetenceForms, TheWorkProgrammeButtonPicksAProgrammeOfTheCheckedDiscipline)
{
    TxpCompCodesEditForm *f = competence(14824);
    ASSERT_TRUE(f);
    // Competence 14824 is linked to discipline 14801 and its course 14811, so "Тактика" and "Общая
    // тактика" are checked and "Связь" is not.
    struct TCase
    {
        const char *Row;
        bool Picker;
    };
    // A checked course and a checked discipline offer their programmes; an unchecked row nothing.
    for (const TCase &c : {TCase{"Общая тактика", true}, TCase{"Тактика", true}, TCase{"Связь", false}}) {
        // The name column is clicked, not the check column, so the row gets the focus and its
        // check stays as it is.
        focusRow(f->CoursesGrid, f->CoursesColumn, row(f->CoursesGrid, f->CoursesColumn, QString::fromUtf8(c.Row)));
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // Closing is queued only where a picker is expected. For the unchecked row the empty list
        // of met windows then shows that nothing opened.
        if (c.Picker)
            driver.closeWindow();
        QTest::mouseClick(f->ProgramResultButton, Qt::LeftButton);
        EXPECT_EQ(metTexts(driver), c.Picker ? QStringList{QStringLiteral("Рабочие программы")} : QStringList{}) << c.Row;
    }
}

// A new competence is typical, its type locked; one stored without type
// (14827) lets the user choose it.
TEST_F(CompetenceForms, TheCompetenceFormRefusesInTheOrderOfItsChecks)
{
    // A null Message marks a case that must be saved. Empty texts for Main, Type and Links mean
    // that the field is not touched.
    struct TCase
    {
        qint32 Id;
        const char *Code, *Main, *Type, *Links, *Message;
    };
    const char *universal = "универсальная компетенция";
    // The checks run as code, main feature, type, links, and each refused case fills the fields
    // before the one it tests. The fourth case, for example, has code, main feature and type but
    // no links, so it is stopped at "Выбор". The last one is new and typical and is saved without
    // links, since its type takes none.
    for (const TCase &c : {TCase{0, "", universal, "", "", "Заполните поле \"Код компетенции\"."},
                           TCase{0, "УК-7", "", "", "", "Заполните поле \"основная характеристика\"."},
                           TCase{14827, "УК-7", universal, "", "", "Заполните поле \"Тип\"."},
                           TCase{14827, "УК-7", universal, "ФГОС", "", "Заполните поле \"Выбор\"."},
                           TCase{14827, "УК-7", universal, "ФГОС", "14861", nullptr},
                           TCase{0, "УК-7", universal, "", "", nullptr}}) {
        TxpCompCodesEditForm *f = competence(c.Id);
        ASSERT_TRUE(f);
        xp::testing::typeIntoField(f->cxDBEdtCompetCode, QString::fromUtf8(c.Code));
        if (*c.Main) {
            xp::testing::showPageOf(f->cbMainFeature);
            xp::testing::chooseInLookup(f->cbMainFeature, QString::fromUtf8(c.Main));
        }
        if (*c.Type) {
            ASSERT_TRUE(f->cbCodeType->isEnabled());
            xp::testing::chooseInList(f->cbCodeType, QString::fromUtf8(c.Type));
        }
        if (*c.Links)
            pickLinks(f, {QStringLiteral("1132")});
        EXPECT_EQ(f->LinkList, QString::fromUtf8(c.Links));
        // Leaves the main page, so that the return to it after a refusal can be told apart from
        // never having moved.
        xp::testing::showPageOf(f->tsKnow);
        ASSERT_EQ(f->PageControl->currentWidget(), f->tsKnow);
        const QString stored = scalar(QStringLiteral("select count(*) from competence_codes"));
        // Reads competence 14827 in every case, so a refused save of a new competence is also
        // shown not to touch it. concat_ws drops nulls, so the untouched row reads just "УК-0".
        const QString row = QStringLiteral("select concat_ws('|', compet_code, codetype, mainfeature, array_to_string(link_fgos, ',')) "
                                           "from competence_codes where compet_code_id = 14827");
        const QString storedRow = scalar(row);
        expectBoxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); },
                    c.Message ? QStringList{QString::fromUtf8(c.Message)} : QStringList{});
        if (c.Message) {
            EXPECT_FALSE(f->LastSaveOK);
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from competence_codes")), stored);
            EXPECT_EQ(scalar(row), storedRow) << c.Message;
            EXPECT_EQ(f->cxDBEdtCompetCode->text(), QString::fromUtf8(c.Code));
        } else if (c.Id) {
            EXPECT_TRUE(f->LastSaveOK);
            // Type "ФГОС" is stored as 1 and the universal main feature as 3, followed by the
            // single picked standard.
            EXPECT_EQ(scalar(row), QStringLiteral("УК-7|1|3|14861"));
            // The row goes back to its first state, without type, main feature and links, because
            // its combos are open to choice only while those values are missing.
            db().errorOf(QStringLiteral("update competence_codes set compet_code = 'УК-0', codetype = null, mainfeature = null, "
                                        "link_fgos = null where compet_code_id = 14827"));
        } else {
            EXPECT_TRUE(f->LastSaveOK);
            // Exactly one row was added. It is then found by the key the form received, and its
            // typical type is stored as 0.
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from competence_codes")).toInt(), stored.toInt() + 1);
            EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', compet_code, codetype, mainfeature) from competence_codes "
                                            "where compet_code_id = %1").arg(xp::varToInt64(f->ID))),
                      QStringLiteral("УК-7|0|3"));
            db().errorOf(QStringLiteral("delete from competence_codes where compet_code_id = %1").arg(xp::varToInt64(f->ID)));
        }
        f->CloseWithoutQuestion = true;
        f->close();
    }
}

// Competence 14828 has a main feature but no type, so the type can still be chosen here. Saving is
// tested twice: first it stores texts, links and disciplines, then with the same record reopened
// it must replace the links and not add to them.
TEST_F(CompetenceForms, SavingACompetenceStoresTextsNullsLinksAndDisciplines)
{
    // Stored without type, so that the user chooses it.
    TxpCompCodesEditForm *f = competence(14828);
    ASSERT_TRUE(f);
    xp::testing::typeIntoField(f->cxDBEdtCompetCode, QStringLiteral("ОПК-'7'"));
    xp::testing::typeIntoField(f->cxDBStudyResMemo, QStringLiteral("Способен 'обеспечивать' связь"));
    xp::testing::typeIntoField(f->cxDBBeAbleMemo, QStringLiteral("развёртывать 'узел' связи"));
    ASSERT_TRUE(f->cbCodeType->isEnabled());
    xp::testing::chooseInList(f->cbCodeType, QStringLiteral("ФГОС"));
    // "Программа Б" is clicked first, yet the links are expected as 14861,14862, so the order of
    // the clicks does not decide the order stored.
    pickLinks(f, {QStringLiteral("Программа Б"), QStringLiteral("1132")});
    // A discipline without course rows brings its courses when checked.
    click(f, QStringLiteral("Связь"));
    click(f, QStringLiteral("Военная связь"));
    expectBoxes([f] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, {});
    const qint32 id = qint32(xp::varToInt64(f->ID));
    ASSERT_GT(id, 0);
    // The three fields left empty must be stored as null and not as empty text. The "is null"
    // tests put a visible t into the result, where a null column itself would be dropped by
    // concat_ws.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', compet_code, study_result, be_able, know is null, have is null, "
                                    "experience is null, codetype, mainfeature, array_to_string(link_fgos, ',')) "
                                    "from competence_codes where compet_code_id = %1").arg(id)),
              QStringLiteral("ОПК-'7'|Способен 'обеспечивать' связь|развёртывать 'узел' связи|t|t|t|1|4|14861,14862"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(meta_course_id::text, ',') from competence_codes_meta_courses where competence_code_id = %1").arg(id)),
              QStringLiteral("14802"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(cid::text, ',') from competence_codes_courses where compet_code_id = %1").arg(id)),
              QStringLiteral("14813"));
    // Saved again: the link list as it is now, the unchecked discipline's links gone.
    TxpCompCodesEditForm *g = competence(id);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->LinkList, QStringLiteral("14861,14862"));
    // The picker opens with both standards marked, so one click takes back 14862 and leaves 14861.
    pickLinks(g, {QStringLiteral("Программа Б")});
    EXPECT_EQ(g->LinkList, QStringLiteral("14861"));
    click(g, QStringLiteral("Связь"));
    expectBoxes([g] { QTest::mouseClick(g->SaveButton, Qt::LeftButton); }, {});
    EXPECT_EQ(scalar(QStringLiteral("select array_to_string(link_fgos, ',') from competence_codes where compet_code_id = %1").arg(id)),
              QStringLiteral("14861"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from competence_codes_meta_courses where competence_code_id = %1").arg(id)), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from competence_codes_courses where compet_code_id = %1").arg(id)), QStringLiteral("0"));
}

// Starts with discipline 14801 and its course 14811 linked. The closed course 14812 has no link
// and is left out, and "Связь" is shown without its course until it is checked. The later steps
// build on each other's checks, so their order matters.
TEST_F(CompetenceForms, TheDisciplineTreeChecksSortsAndFilters)
{
    TxpCompCodesEditForm *f = competence(14824);
    ASSERT_TRUE(f);
    // The linked discipline first with its linked and running courses; the others without children.
    EXPECT_EQ(tree(f), (QStringList{"0|Тактика|Такт|x|идет", "1|Общая тактика|Б1.О.12|x|идет", "0|Связь|Св|-|идет"}));
    // A course of an unlinked discipline is added on its check, and checks nothing more.
    click(f, QStringLiteral("Связь"));
    EXPECT_EQ(tree(f).last(), QStringLiteral("1|Военная связь|Б1.О.20|-|идет"));
    click(f, QStringLiteral("Военная связь"));
    EXPECT_EQ(scalar(QStringLiteral("select 1")), QStringLiteral("1"));
    QString d, c;
    // CheckedLists writes both lists as comma-separated keys with a leading 0, the form in which
    // the indicator form takes them. After the two clicks discipline 14802 joins 14801, and course
    // 14813 joins 14811.
    f->CheckedLists(d, c);
    EXPECT_EQ(d, QStringLiteral("0,14801,14802"));
    EXPECT_EQ(c, QStringLiteral("0,14811,14813"));
    // Unchecking a discipline unchecks its courses, in the tree and in the copy.
    click(f, QStringLiteral("Тактика"));
    f->CheckedLists(d, c);
    EXPECT_EQ(d, QStringLiteral("0,14802"));
    EXPECT_EQ(c, QStringLiteral("0,14813"));
    QString linked;
    // The count covers row 14811 only while it is still marked as linked, so 0 means that the copy
    // followed the tree.
    dm().GetStringFromSQL(linked, QStringLiteral("select count(*) from tmp_courses where cid = 14811 and crs_linked"));
    EXPECT_EQ(linked, QStringLiteral("0"));
    // "Выборка" hides what is not checked.
    xp::testing::showPageOf(f->cbFilterCourses);
    ASSERT_TRUE(f->cbFilterCourses->isVisible());
    ASSERT_FALSE(f->cbFilterCourses->isChecked());
    QTest::mouseClick(f->cbFilterCourses, Qt::LeftButton, {}, QPoint(6, f->cbFilterCourses->height() / 2)); // on its box
    ASSERT_TRUE(f->cbFilterCourses->isChecked());
    // Since "Тактика" was unchecked above and "Связь" is still checked, the filter must hide the
    // first and keep the second.
    EXPECT_FALSE(row(f->CoursesGrid, f->CoursesColumn, QStringLiteral("Тактика"))->Visible());
    EXPECT_TRUE(row(f->CoursesGrid, f->CoursesColumn, QStringLiteral("Связь"))->Visible());
    QTest::mouseClick(f->cbFilterCourses, Qt::LeftButton, {}, QPoint(6, f->cbFilterCourses->height() / 2)); // on its box
    ASSERT_FALSE(f->cbFilterCourses->isChecked());
    EXPECT_TRUE(row(f->CoursesGrid, f->CoursesColumn, QStringLiteral("Тактика"))->Visible());
    // The header "Выбрать": by the check, then reversed.
    auto tops = [f] {
        // Only the top level is collected, so the course rows below a discipline do not disturb
        // the order being checked.
        QStringList r;
        for (TcxTreeListNode *n = f->CoursesGrid->GetFirstNode(); n; n = n->GetNextSibling())
            r << n->getValue(f->CoursesColumn->ItemIndex()).toString();
        return r;
    };
    clickHeader(f->CoursesGrid, f->OkColumn);
    EXPECT_EQ(f->SortColumn, QStringLiteral("link"));
    // Just "Связь" is checked at this point. Ascending order puts the unchecked row ahead of the
    // checked one, hence "Тактика" first, and the second click on the same header turns that
    // round.
    EXPECT_EQ(tops(), (QStringList{"Тактика", "Связь"}));
    clickHeader(f->CoursesGrid, f->OkColumn);
    EXPECT_TRUE(f->SortDescending);
    EXPECT_EQ(tops(), (QStringList{"Связь", "Тактика"}));
    clickHeader(f->CoursesGrid, f->CoursesColumn);
    // Changing to another column starts ascending again although the last sort was descending. By
    // name "Связь" stands before "Тактика".
    EXPECT_FALSE(f->SortDescending);
    EXPECT_EQ(tops(), (QStringList{"Связь", "Тактика"}));
}

// The next number follows the indicators already there: 14821 has three, so ИД-4 is proposed, and
// 14823 has none, so ИД-1. A code may have 25 characters at most. "ИД-1 " takes 5 of them, which
// leaves 20 for the competence code, and the 30 characters of 14823 are cut to
// "ОПК-1234567890123456".
TEST_F(CompetenceForms, TheIndicatorListProposesTheNextCodeAndForgetsDeletedRows)
{
    struct TCase
    {
        qint32 Id;
        const char *Proposed;
    };
    for (const TCase &c : {TCase{14821, "ИД-4 ОПК-12"}, TCase{14823, "ИД-1 ОПК-1234567890123456"}}) {
        TxpCompCodesEditForm *f = competence(c.Id);
        ASSERT_TRUE(f);
        QString proposed;
        // The text is copied while the form is open, since indicatorForm closes it before
        // returning.
        indicatorForm([f] { QTest::mouseClick(f->AddIndicator, Qt::LeftButton); }, [&](TxpCompIndicatorForm *I) { proposed = I->cxDBEdtCompetCode->text(); });
        EXPECT_EQ(proposed, QString::fromUtf8(c.Proposed));
        EXPECT_LE(proposed.size(), 25);
        f->CloseWithoutQuestion = true;
        f->close();
    }
    // A new indicator saved in its form joins the list.
    TxpCompCodesEditForm *f = competence(14821);
    ASSERT_TRUE(f);
    // Only the name is typed. The code was proposed by the form, and with it both required fields
    // are filled.
    indicatorForm([f] { QTest::mouseClick(f->AddIndicator, Qt::LeftButton); },
           [](TxpCompIndicatorForm *I) {
               EXPECT_EQ(I->CompetCodeId, 14821);
               xp::testing::typeIntoField(I->cxDBStudyResMemo, QStringLiteral("Проверяет связь"));
               QTest::mouseClick(I->SaveButton, Qt::LeftButton);
           });
    // Three indicators came with the suite's data and one was just added. The number holds only if
    // no other test has left an indicator of 14821 behind.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from competence_indicators where compet_code_id = 14821")), QStringLiteral("4"));
    int rows = 0;
    for (TcxTreeListNode *n = f->IndicatorsList->GetFirstNode(); n; n = n->GetNextSibling())
        ++rows;
    EXPECT_EQ(rows, 4);
    // Deleting runs at once and marks the list.
    focusRow(f->IndicatorsList, f->IndicatorsList->GetColumnByCol(1), f->IndicatorsList->GetFirstNode());
    QTest::mouseClick(f->DeleteIndicator, Qt::LeftButton);
    // The deletion has already reached the database, before the competence is saved. The tag stays
    // 1 as a sign that the list has changed and returns to 0 with the save and reload below.
    EXPECT_EQ(f->IndicatorsTag, 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from competence_indicators where id = 14831")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from competence_indicator_meta_courses where competence_indicator_id = 14831")),
              QStringLiteral("0"));
    expectBoxes([f] { QTest::mouseClick(f->SaveAndReloadButton, Qt::LeftButton); }, {});
    EXPECT_EQ(f->IndicatorsTag, 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from competence_indicators where compet_code_id = 14821")), QStringLiteral("3"));
    // The kept indicators keep their code and name, each in its own column.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('|', code, coalesce(name, '-')), ';' order by code) "
                                    "from competence_indicators where compet_code_id = 14821")),
              QStringLiteral("ИД-2 ОПК-12|Планирует связь;ИД-3 ОПК-12|Восстанавливает связь;ИД-4 ОПК-12|Проверяет связь"));
    // After the reload the form must count as unchanged and stand on its main page, like one just
    // opened.
    EXPECT_FALSE(f->Modified);
    EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
}

// Standard 14901 has the interesting list: codes 1, 2 and 10 to tell numeric from text order, and
// "УК" without a number. Competence 14916 is linked to it but typical, and 14917 belongs to 14904
// only, so neither may appear. 14912 is linked to two standards and 14911 to one, which is the
// difference the deletion test needs. The structures have levels 1, 2 and 5, one for each kind of
// programme.
const char *const kStandardCompetencesSql = R"SQL(
INSERT INTO training_directions (training_direct_id, training_index, training_direct, qualification) VALUES
  (14901, '11.05.02', 'Специальные радиотехнические системы', 'Инженер');
INSERT INTO prep_struc_category (cid, name) VALUES (14901, 'Курсант');
INSERT INTO preparation_structure (ps_id, education_level, name, abbreviation, listener_category) VALUES
  (14901, 1, 'Специалитет', 'ВО', 14901), (14902, 2, 'Среднее профессиональное', 'СПО', 14901),
  (14903, 5, 'Курсы без уровня', NULL, 14901);
INSERT INTO edu_direction (edu_direct_id, "Gen_GOS", program_level, training_direct_id, dir_state, p_mastering_y, labour_intensity,
  hours_total, dir_reg_num, program_name, "EduForm") VALUES
  (14901, '3++', 14901, 14901, true, 5, 300, 10800, '1456', 'Радиотехника', 'Очное'),
  (14902, '3++', 14902, 14901, true, 3, 100, 3600, NULL, 'Техник связи', 'Очное'),
  (14903, '3++', 14903, 14901, true, 3, 100, 3600, '0003', NULL, 'Очное'),
  (14904, '3++', 14901, 14901, true, 5, 300, 10800, '1457', NULL, 'Очное');
INSERT INTO competence_category (id, title) VALUES (14905, 'Системное мышление');
INSERT INTO competence_codes (compet_code_id, compet_code, codetype, study_result, mainfeature, category, link_fgos) VALUES
  (14911, 'УК-10', 1, 'Способен к саморазвитию', 3, NULL, '{14901}'),
  (14912, 'УК-2', 1, 'Способен управлять проектом', 3, 14905, '{14901,14904}'),
  (14913, 'УК-1', 1, 'Способен к анализу', 3, 14905, '{14901,14903}'),
  (14914, 'УК', 1, 'Код без номера', 3, NULL, '{14901}'),
  (14915, 'ОПК-1', 1, 'Способен применять знания', 4, NULL, '{14901}'),
  (14916, 'УК-3', 0, 'Типовая компетенция', 3, NULL, '{14901}'),
  (14917, 'УК-4', 1, 'Чужой стандарт', 3, NULL, '{14904}');
)SQL";

// Works like the fixture above but on the standard's form and with rows of its own. The forms come
// from the registry alone, so the refs in m_refs are the only owners to release.
class StandardCompetences : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kStandardCompetencesSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerEducationalStandardsModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // Forms are closed before their refs are dropped, and the access service is withdrawn last
        // but for the registry, so closing and deletion still find both in place.
        for (TxpEditForm *f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // The standard's form shown with its results tab visited.
    TxpFGOS_WPOEditForm *open(qint32 Id)
    {
        // Id 0 opens a standard that is not yet stored. The kind "fgos" goes with the request, and
        // the cast below checks that it led to the expected form class.
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("edu_direction"), QStringLiteral("edu_direct_id"), nullptr,
                                            QStringLiteral("fgos"), Id);
        auto *f = qobject_cast<TxpFGOS_WPOEditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        // Shown under the driver with no answer queued, so that busy windows during loading are
        // let pass.
        answer([f] { EXPECT_TRUE(f->ShowIfUnlocked()); }, QString());
        xp::testing::showPageOf(f->cxTabSheetResult);
        EXPECT_EQ(f->cxFGOS_WPOPageControl->currentWidget(), f->cxTabSheetResult);
        return f;
    }
    // Reads the codes in the order shown, so the tests can check sorting as well as content.
    static QStringList codes(TcxTreeList *Grid, TcxTreeListColumn *Code)
    {
        QStringList r;
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
            r << n->getValue(Code->ItemIndex()).toString();
        return r;
    }
    // Gives null when no row has this code; focusRow reports that as a failure.
    static TcxTreeListNode *nodeOf(TcxTreeList *Grid, TcxTreeListColumn *Code, const QString &Text)
    {
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
            if (n->getValue(Code->ItemIndex()).toString() == Text)
                return n;
        return nullptr;
    }
    // Runs Action under the modal driver: a message box it opens is
    // answered with Press; with OnForm the competence form it opens is
    // handed to OnForm once shown and closed if it stays. What was met: a
    // box's text, a form's class name.
    static QStringList answer(const std::function<void()> &Action, const QString &Press,
                              const std::function<void(TxpCompCodesEditForm *)> &OnForm = {})
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // An empty Press queues no answer, which suits actions that are expected to open no
        // message box.
        if (!Press.isEmpty())
            driver.press(Press);
        // The watch lives only as long as this call. It must exist before Action, because Action
        // returns only after the competence form has been closed.
        CompetenceFormWatch shown(OnForm);
        Action();
        // The forms met come first and the modal windows after them, whatever their order in time,
        // so the result cannot show which came first when both occur.
        return shown.Met + metTexts(driver, xp::testing::WindowClass);
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::vector<TxpEditFormRef> m_refs;
    QList<QPointer<TxpEditForm>> m_open;
};

TEST_F(StandardCompetences, TheListsFollowTheKindOfProgrammeAndTheNumbersOfTheCodes)
{
    // UnitMode follows the education level of the standard's structure: level 1 gives 2, level 2
    // gives 1 and level 5 gives 0. The mode decides the captions and the prefixes of the proposed
    // codes.
    struct TCase
    {
        qint32 Standard, UnitMode;
        const char *CaptionA, *CaptionB, *CodesA, *CodesB, *NextA, *NextB;
    };
    // Codes are ordered by their number, so УК-10 comes after УК-2, and the one without a number
    // stands last. The next code is the highest number plus one, УК-11 here, and an empty list
    // starts at 1. For standard 14903 the lists stay empty although УК-1 is linked to it, and no
    // code is proposed.
    for (const TCase &c :
         {TCase{14901, 2, "Универсальная компетенция", "Общепрофессиональная компетенция", "УК-1,УК-2,УК-10,УК", "ОПК-1", "УК-11", "ОПК-2"},
          TCase{14902, 1, "Общая компетенция", "Профессиональная компетенция", "", "", "ОК-1", "ПК-1"},
          TCase{14903, 0, "Универсальная компетенция", "Общепрофессиональная компетенция", "", "", "", ""}}) {
        TxpFGOS_WPOEditForm *f = open(c.Standard);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->UnitMode, c.UnitMode) << c.Standard;
        EXPECT_EQ(f->lblCompetenceA->text(), QString::fromUtf8(c.CaptionA));
        EXPECT_EQ(f->lblCompetenceB->text(), QString::fromUtf8(c.CaptionB));
        EXPECT_EQ(codes(f->CompetenceGridA, f->colCompACode).join(u','), QString::fromUtf8(c.CodesA)) << c.Standard;
        EXPECT_EQ(codes(f->CompetenceGridB, f->colCompBCode).join(u','), QString::fromUtf8(c.CodesB)) << c.Standard;
        EXPECT_EQ(f->NextCompetenceCode(TxpFGOS_WPOEditForm::CompetenceListA, f->GetMainFeature(TxpFGOS_WPOEditForm::CompetenceListA)),
                  QString::fromUtf8(c.NextA));
        EXPECT_EQ(f->NextCompetenceCode(TxpFGOS_WPOEditForm::CompetenceListB, f->GetMainFeature(TxpFGOS_WPOEditForm::CompetenceListB)),
                  QString::fromUtf8(c.NextB));
        f->CloseWithoutQuestion = true;
        f->close();
    }
    TxpFGOS_WPOEditForm *f = open(14901);
    ASSERT_TRUE(f);
    // Checks what one row carries besides its code: the competence id read back from the node, the
    // title of its category and its text.
    TcxTreeListNode *n = nodeOf(f->CompetenceGridA, f->colCompACode, QStringLiteral("УК-2"));
    ASSERT_TRUE(n);
    EXPECT_EQ(TxpFGOS_WPOEditForm::CompetenceOf(n), 14912);
    EXPECT_EQ(n->getValue(f->colCompACategory->ItemIndex()).toString(), QStringLiteral("Системное мышление"));
    EXPECT_EQ(n->getValue(f->colCompAName->ItemIndex()).toString(), QStringLiteral("Способен управлять проектом"));
    // Both buttons are disabled by hand first, so that only the focus change can have enabled them
    // afterwards.
    f->EditCompetenceAButton->setEnabled(false);
    f->DeleteCompetenceAButton->setEnabled(false);
    focusRow(f->CompetenceGridA, f->colCompACode, n);
    EXPECT_TRUE(f->EditCompetenceAButton->isEnabled());
    EXPECT_TRUE(f->DeleteCompetenceAButton->isEnabled());
}

// Deleting takes this standard out of the competence's links, and the row itself goes only when no
// other standard is left. The cases run on one open form and build on each other.
TEST_F(StandardCompetences, DeletingRemovesTheStandardFromTheLinksOrTheLastLinkedRow)
{
    TxpFGOS_WPOEditForm *f = open(14901);
    ASSERT_TRUE(f);
    struct TCase
    {
        const char *Code, *Answer;
        qint32 Id;
        const char *Stored;
    };
    // УК-2 is linked to 14901 and 14904: "Нет" leaves both and "Да" leaves 14904. УК-10 is linked
    // to 14901 alone, so its row goes and the query finds nothing.
    for (const TCase &c : {TCase{"УК-2", "Нет", 14912, "14901,14904"}, TCase{"УК-2", "Да", 14912, "14904"},
                           TCase{"УК-10", "Да", 14911, ""}}) {
        // The node is looked up anew for each case, because a deletion changes the list.
        focusRow(f->CompetenceGridA, f->colCompACode, nodeOf(f->CompetenceGridA, f->colCompACode, QString::fromUtf8(c.Code)));
        EXPECT_EQ(answer([f] { QTest::mouseClick(f->DeleteCompetenceAButton, Qt::LeftButton); }, QString::fromUtf8(c.Answer)),
                  QStringList{QStringLiteral("Удалить компетенцию?")});
        // A row that stayed with null links would read "-", so it cannot pass for the empty result
        // expected of a removed one.
        EXPECT_EQ(scalar(QStringLiteral("select coalesce(array_to_string(link_fgos, ','), '-') from competence_codes where compet_code_id = %1")
                             .arg(c.Id)),
                  QString::fromUtf8(c.Stored)) << c.Code << ' ' << c.Answer;
    }
    // УК-2 has left this list although it is still stored for the other standard.
    EXPECT_EQ(codes(f->CompetenceGridA, f->colCompACode).join(u','), QStringLiteral("УК-1,УК"));
}

// The competence form opened from a standard gets its code, type and link from there, and the
// matching fields are locked. The checks inside the callback run while the click on the add button
// is still waiting, called by the watch's timer.
TEST_F(StandardCompetences, AddingProposesTheCodeAndLinksTheStandard)
{
    TxpFGOS_WPOEditForm *f = open(14901);
    ASSERT_TRUE(f);
    bool closedWhileWaiting = false;
    const QStringList seen = answer([f] { QTest::mouseClick(f->AddCompetenceAButton, Qt::LeftButton); }, QString(), [&](TxpCompCodesEditForm *C) {
        EXPECT_EQ(C->cxDBEdtCompetCode->text(), QStringLiteral("УК-11"));
        EXPECT_EQ(C->LinkList, QStringLiteral("14901"));
        EXPECT_EQ(C->cbCodeType->currentText(), QStringLiteral("ФГОС"));
        EXPECT_EQ(C->qdmButtonEdit1->Text(), QStringLiteral("1456"));
        for (QWidget *w : {static_cast<QWidget *>(C->cbMainFeature), static_cast<QWidget *>(C->cbCodeType),
                           static_cast<QWidget *>(C->qdmButtonEdit1), static_cast<QWidget *>(C->cbDomainFeature)})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_EQ(C->Table->FieldByName(QStringLiteral("mainfeature"))->AsInteger(), 3);
        // The standard form stays while the competence form is open.
        f->CloseWithoutQuestion = true;
        f->close();
        // The state is noted here because the competence form is open only during the callback;
        // after answer() returns the wait is over.
        closedWhileWaiting = f->isVisible();
        f->CloseWithoutQuestion = false;
        xp::testing::typeIntoField(C->cxDBStudyResMemo, QStringLiteral("Способен к лидерству"));
        QTest::mouseClick(C->SaveButton, Qt::LeftButton);
    });
    // No message box may appear beside the competence form, neither from the attempt to close nor
    // from saving.
    EXPECT_EQ(seen, QStringList{QStringLiteral("TxpCompCodesEditForm")});
    EXPECT_TRUE(closedWhileWaiting);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', codetype, mainfeature, array_to_string(link_fgos, ',')) from competence_codes "
                                    "where compet_code = 'УК-11'")),
              QStringLiteral("1|3|14901"));
    EXPECT_TRUE(codes(f->CompetenceGridA, f->colCompACode).contains(QStringLiteral("УК-11")));
    // Editing opens the focused competence with the same locks.
    focusRow(f->CompetenceGridB, f->colCompBCode, f->CompetenceGridB->GetFirstNode());
    // The id is copied out because the form is closed before answer() returns. If no form came,
    // the variant stays empty, converts to 0 and fails the check against 14915, the only
    // competence in the second list.
    QVariant id;
    answer([f] { QTest::mouseClick(f->EditCompetenceBButton, Qt::LeftButton); }, QString(), [&](TxpCompCodesEditForm *C) {
        id = C->ID;
        EXPECT_FALSE(C->cbDomainFeature->isEnabled());
        EXPECT_FALSE(C->qdmButtonEdit1->isEnabled());
    });
    EXPECT_EQ(id.toInt(), 14915);
}

// A standard with no key yet cannot be linked from a competence, so the button shows a message
// instead of opening the form. The message is the only window expected.
TEST_F(StandardCompetences, AnUnsavedStandardTakesNoCompetence)
{
    TxpFGOS_WPOEditForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(answer([f] { QTest::mouseClick(f->AddCompetenceAButton, Qt::LeftButton); }, QStringLiteral("Ок")),
              QStringList{QStringLiteral("Необходимо сначала сохранить ФГОС")});
}

} // namespace
