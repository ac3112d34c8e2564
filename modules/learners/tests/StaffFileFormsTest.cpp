// The staff personal file (personnel) with this module's forms, as the
// application registers both: the portfolio form made for xp_portfolio and
// the movement forms made by name, each given what the staff file hands
// over; and the portfolio print of both personal files.
#include "Kadry2FormFixture.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "TestModuleShell.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpGroupUserTransfer2EditFormUnit.h"
#include "xpGroupUserTransferEditFormUnit.h"
#include "xpKadryEditFormUnit.h"
#include "xpPortfolioEditFormUnit.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

void registerLearnersModule(xp::TModuleRegistry &Registry);

namespace {

// 9761 of the staff (file 9861) was expelled from his study group in the
// school year 9611 and studies on in 9612, with a portfolio of each; 9769 is
// the user. The learner 9765's file has the key of 9761's second portfolio,
// and his portfolio the key of 9761's file.
const char *const StaffFormsFixture =
    "insert into people (mid, lastname, firstname, patronymic, login, haspatronymic) values"
    " (9761, 'Фомин', 'Глеб', 'Аркадьевич', 'fomin', 1), (9769, 'Сидоров', 'Олег', 'Ильич', 'sidorov6', 1),"
    " (9765, 'Белов', 'Игорь', 'Сергеевич', 'belov6', 1);"
    "insert into teachers (mid, cid) values (9761, -1), (9769, -1);"
    "insert into students (mid) values (9765);"
    "insert into xp_personal_file (xp_pf_id, mid, workstatus, sex, birthday, category_stat) values"
    " (9861, 9761, 'Работает', 'мужской', '1986-06-06', 'Иной персонал'),"
    " (9869, 9769, 'Работает', 'мужской', '1970-07-07', 'Руководящий состав'),"
    " (9712, 9765, null, 'мужской', '2004-05-10', null);"
    "insert into school_year (xp_key, name, begdate, enddate) values"
    " (9611, 'Год 9611', '2024-09-01', '2025-07-31'), (9612, 'Год 9612', '2025-09-01', '2026-07-31'),"
    " (9615, 'Год 9615', '2026-09-01', '2027-07-31');"
    "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) values"
    " (9761, -1, 5, '2025-03-01', 0, 0);"
    "insert into xp_portfolio (xp_key, mid, year, dost1) values (9711, 9761, 9611, 'Статья в сборнике'),"
    " (9712, 9761, 9612, null), (9861, 9765, 9612, 'Победа в олимпиаде');";

// Joins two modules: the staff file comes from the base fixture, and the forms it opens are those
// of the learners module. The helpers press something in the staff file and record what the opened
// form received, so the tests check the handover as well as the stored result.
class StaffFileForms : public Kadry2FormTest
{
protected:
    StaffFileForms() : Kadry2FormTest(StaffFormsFixture, 9769) {}
    // The learners forms are registered on top of what the base has set up; the staff file needs
    // both sets to make the portfolio and movement forms.
    void SetUp() override
    {
        Kadry2FormTest::SetUp();
        registerLearnersModule(m_modules);
    }
    // The page is passed as a pointer to member, because the form does not exist until open()
    // returns. A failed open gives null, which the callers assert.
    TxpKadry2EditForm *openOn(qint32 Id, QWidget *TxpKadry2EditForm::*Page)
    {
        TxpKadry2EditForm *f = open(Id);
        if (f)
            f->PageControl->setCurrentWidget(f->*Page);
        return f;
    }
    // Walks the top level of the tree and compares the key column. When no node has the key, the
    // focus stays where it was.
    static void focus(TxpKadry2EditForm *f, qint32 Key)
    {
        const int column = f->GridPortfolio->ColumnByName(QStringLiteral("PortfolioIdColumn"))->ItemIndex();
        for (TcxTreeListNode *n = f->GridPortfolio->GetFirstNode(); n; n = n->GetNextSibling())
            if (n->getValue(column).toInt() == Key)
                n->SetFocused();
    }
    // Returns 0 when nothing is focused, which none of the portfolio keys here equals.
    static qint32 focusedKey(TxpKadry2EditForm *f)
    {
        TcxTreeListNode *n = f->GridPortfolio->GetFocusedNode();
        return n ? n->getValue(f->GridPortfolio->ColumnByName(QStringLiteral("PortfolioIdColumn"))->ItemIndex()).toInt()
                 : 0;
    }
    // What the portfolio form was given, seen while it is shown.
    struct Seen
    {
        // Stays false when the portfolio form never appears. The tests assert it first, or they
        // would go on to compare defaults.
        bool Made = false;
        // Starts at -1, because 0 is a real result: it is the key of a new portfolio.
        qint32 Id = -1;
        qint32 Mid = 0;
        bool Staff = false;
        bool ViewOnly = false;
        bool TableReadOnly = false;
        QString Wishes;
        QStringList Years;
        QString Year;
    };
    // Presses a button of the tab; Act works in the form, which is closed
    // unsaved when Act leaves it open.
    Seen portfolio(const std::function<void()> &Press, const std::function<void(TxpPortfolioEditForm *)> &Act = {})
    {
        // Gives way to the local driver, which has to read and fill in the form.
        boxes.reset();
        Seen seen;
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // Capturing by reference works because Press does not return until the modal form is
        // closed, so seen and Act are still there when the step runs.
        d.then([&](QWidget *w) {
            auto *p = qobject_cast<TxpPortfolioEditForm *>(w);
            ASSERT_TRUE(p) << "not the portfolio form";
            seen.Made = true;
            // All of this is read before Act, so Seen shows what the staff file handed over and
            // not what the test typed or chose afterwards.
            seen.Id = p->ID.toInt();
            seen.Mid = p->Mid;
            seen.Staff = p->IsStaff;
            seen.ViewOnly = p->ViewOnly;
            seen.TableReadOnly = p->Table->ReadOnly;
            seen.Wishes = p->lbBossWishes->text();
            for (int i = 0; i < p->YearEdit->count(); ++i)
                seen.Years << p->YearEdit->itemText(i);
            seen.Year = p->YearEdit->currentText();
            if (Act)
                Act(p);
            // A successful save has already closed the form. If it is still open, it is cancelled
            // without a question; otherwise the modal call inside Press would not return.
            if (p->isVisible()) {
                p->CloseWithoutQuestion = true;
                p->CancelButton->click();
            }
        });
        Press();
        return seen;
    }
};

// 9761 already has portfolios for 9611 and 9612; the new one goes to 9615, so the year alone finds
// it afterwards.
TEST_F(StaffFileForms, AddingMakesAPortfolioOfTheStaffMemberForAnyYear)
{
    xp::testing::TestModuleShell shell(&m_modules);
    TxpKadry2EditForm *f = openOn(9861, &TxpKadry2EditForm::PortfolioPage);
    ASSERT_TRUE(f);
    const Seen s = portfolio([f] { f->btnPortfolioAdd->click(); },
                             [](TxpPortfolioEditForm *p) {
                                 p->YearEdit->setCurrentIndex(p->YearEdit->findText(QStringLiteral("Год 9615")));
                                 p->TeachersMemo->setPlainText(QStringLiteral("Подготовить методическое пособие"));
                                 p->SaveButton->click();
                             });
    ASSERT_TRUE(s.Made);
    EXPECT_EQ(s.Id, 0);
    EXPECT_EQ(s.Mid, 9761);
    EXPECT_TRUE(s.Staff);
    EXPECT_FALSE(s.ViewOnly);
    EXPECT_EQ(s.Wishes, QStringLiteral("Пожелания вышестоящего руководителя"));
    // Staff mode: every main year, those with a portfolio too; a new one on the last.
    for (const char *year : {"Год 9611", "Год 9612", "Год 9615"})
        EXPECT_TRUE(s.Years.contains(QString::fromUtf8(year))) << year;
    // Taken before Act chose a year, so this is the form's own preselection.
    EXPECT_EQ(s.Year, s.Years.value(s.Years.size() - 1));
    // The key is given by the database and has to be read back. It is appended to the next query,
    // which would be malformed with an empty key.
    const QString key = scalar(QStringLiteral("select xp_key from xp_portfolio where mid = 9761 and year = 9615"));
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select teachers from xp_portfolio where xp_key = ") + key),
              QStringLiteral("Подготовить методическое пособие"));
    // After the save, the list of the staff file stands on the new record and not on the one
    // focused before.
    EXPECT_EQ(focusedKey(f), key.toInt());
}

// The expulsion of 01.03.2025 falls into the year 9611 (01.09.2024 to 31.07.2025), so 9711 can
// just be viewed. The year 9612 begins after it, so 9712 can be edited.
TEST_F(StaffFileForms, EditingOpensTheRecordForTheStaffMemberReadOnlyForAFinishedYear)
{
    xp::testing::TestModuleShell shell(&m_modules);
    TxpKadry2EditForm *f = openOn(9861, &TxpKadry2EditForm::PortfolioPage);
    ASSERT_TRUE(f);
    focus(f, 9711);
    // Text set from code gets in even where a user could not type. With Save pressed as well, the
    // unchanged row below shows that nothing is written in this mode.
    Seen s = portfolio([f] { f->btnPortfolioEdit->click(); },
                       [](TxpPortfolioEditForm *p) {
                           p->TeachersMemo->setPlainText(QStringLiteral("Не сохранится"));
                           p->SaveButton->click();
                       });
    ASSERT_TRUE(s.Made);
    EXPECT_EQ(s.Id, 9711);
    EXPECT_EQ(s.Mid, 9761);
    EXPECT_TRUE(s.Staff);
    EXPECT_TRUE(s.ViewOnly) << "expelled that year";
    EXPECT_TRUE(s.TableReadOnly);
    EXPECT_EQ(s.Year, QStringLiteral("Год 9611"));
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(teachers, '') from xp_portfolio where xp_key = 9711")), QString());

    focus(f, 9712);
    s = portfolio([f] { f->btnPortfolioEdit->click(); },
                  [](TxpPortfolioEditForm *p) {
                      p->TeachersMemo->setPlainText(QStringLiteral("Повысить квалификацию"));
                      p->SaveButton->click();
                  });
    ASSERT_TRUE(s.Made);
    EXPECT_EQ(s.Id, 9712);
    EXPECT_FALSE(s.ViewOnly);
    // Learner and year are read along with the text, to show that saving did not move the record
    // to another person or year.
    EXPECT_EQ(scalar(QStringLiteral("select teachers || ':' || mid || ':' || year from xp_portfolio where xp_key = 9712")),
              QStringLiteral("Повысить квалификацию:9761:9612"));
    // Each opening is logged for the staff member.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_portfolio_view_log where mid = 9761")), QStringLiteral("2"));
}

TEST_F(StaffFileForms, AReadOnlyFileOpensEveryPortfolioToLook)
{
    xp::testing::TestModuleShell shell(&m_modules);
    // Set before the file is opened, so it opens with read access and no administrator right.
    m_access.Levels = {{QStringLiteral("Постоянный состав"), QStringLiteral("Чтение")},
                       {QStringLiteral("Постоянный состав. Администратор"), QStringLiteral("Нет")}};
    TxpKadry2EditForm *f = openOn(9861, &TxpKadry2EditForm::PortfolioPage);
    ASSERT_TRUE(f);
    ASSERT_FALSE(f->btnPortfolioAdd->isEnabled());
    focus(f, 9712);
    // Uses 9712, which the previous test could edit, so ViewOnly must come from the rights on the
    // file and not from the year. The handler is called directly, so the result does not depend on
    // the button being enabled.
    const Seen s = portfolio([f] { f->btnPortfolioEditClick(); },
                             [](TxpPortfolioEditForm *p) {
                                 p->TeachersMemo->setPlainText(QStringLiteral("Не сохранится"));
                                 p->SaveButton->click();
                             });
    ASSERT_TRUE(s.Made);
    EXPECT_EQ(s.Id, 9712);
    EXPECT_TRUE(s.ViewOnly);
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(teachers, '') from xp_portfolio where xp_key = 9712")), QString());
}

// Both files print "Портфолио" with the pages of every portfolio of their
// person, whatever other key has the same number.
TEST_F(StaffFileForms, EachFilePrintsThePortfoliosOfItsOwnPerson)
{
    // Declared before the shell, whose callback refers to it, so it is destroyed after the shell.
    QStringList printed;
    // Takes the place of a real report window: a print leaves its name here, and the pages are
    // read from the tables it filled.
    xp::testing::TestModuleShell shell(&m_modules, [&](const xp::TReportRequest &r) { printed << r.Name; });
    // Lists the pages as key:name sorted by key, so a page of the wrong person shows up in the
    // text. Called after each print, as the second one fills the table again.
    const auto pages = [] {
        QString out;
        dataModule().GetStringFromSQL(out, QStringLiteral("select string_agg(xp_key || ':' || fio, ',' order by xp_key) "
                                                          "from tmp_report_portfolio2"));
        return out;
    };
    TxpKadry2EditForm *staff = openOn(9861, &TxpKadry2EditForm::PortfolioPage);
    ASSERT_TRUE(staff);
    focus(staff, 9712);
    staff->btnPortfolioPrintClick();
    ASSERT_EQ(printed, QStringList{QStringLiteral("Портфолио")});
    // Both portfolios are printed although 9712 alone is focused. The key 9861 is missing: it is a
    // portfolio of 9765 that shares its number with this staff file.
    EXPECT_EQ(pages(), QStringLiteral("9711:Фомин Глеб Аркадьевич,9712:Фомин Глеб Аркадьевич"));
    QString title;
    // The other table follows the focus and holds just the chosen portfolio.
    dataModule().GetStringFromSQL(title, QStringLiteral("select string_agg(xp_key::text, ',') from tmp_report_portfolio"));
    EXPECT_EQ(title, QStringLiteral("9712"));

    boxes.reset();
    // The learner's file 9712 has the number of a portfolio of 9761. A print that mixed up the two
    // keys would bring his page here.
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), nullptr,
                                        QStringLiteral("students"), 9712);
    auto *learner = qobject_cast<TxpKadryEditForm *>(ref.get());
    ASSERT_TRUE(learner);
    // Handed to the fixture's lists, so the learner's form is closed and released together with
    // the staff file.
    m_open.append(learner);
    m_refs.push_back(std::move(ref));
    boxes = std::make_unique<xp::testing::ModalDriver>();
    ASSERT_TRUE(learner->ShowIfUnlocked());
    learner->btnPortfolioPrintClick();
    EXPECT_EQ(printed.size(), 2);
    EXPECT_EQ(pages(), QStringLiteral("9861:Белов Игорь Сергеевич"));
}

TEST_F(StaffFileForms, TheMovementFormsGetThePersonHisBirthDateAndNoAdmissionDemand)
{
    xp::testing::TestModuleShell shell(&m_modules);
    TxpKadry2EditForm *f = openOn(9861, &TxpKadry2EditForm::cxEduSheet);
    ASSERT_TRUE(f);
    // The local driver below takes over, since it must look into two different forms.
    boxes.reset();
    // The defaults differ from the expected values, EnrolmentFirst being true for this reason: the
    // false checked later can come from the form alone.
    struct Handed
    {
        bool Made = false;
        qint32 Id = -1, Mid = 0;
        QDate Earliest;
        bool EnrolmentFirst = true;
    } group, subgroup;
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // Steps are used up in the order they were queued, so the group form must be opened first
        // and the subgroup form second, as the clicks below do.
        d.then([&group](QWidget *w) {
            auto *m = qobject_cast<TxpGroupUserTransferEditForm *>(w);
            ASSERT_TRUE(m) << "not the group movement form";
            group = Handed{true, m->ID.toInt(), m->Mid, m->MinDate, m->EnrolmentFirst};
            m->CloseWithoutQuestion = true;
            m->CancelButton->click();
        });
        d.then([&subgroup](QWidget *w) {
            auto *m = qobject_cast<TxpGroupUserTransfer2EditForm *>(w);
            ASSERT_TRUE(m) << "not the subgroup movement form";
            // The date and the flag are fillers here; for the subgroup form the test compares the
            // key and the person alone.
            subgroup = Handed{true, m->ID.toInt(), m->Mid, QDate(), false};
            m->CloseWithoutQuestion = true;
            m->CancelButton->click();
        });
        // One add button serves both pages, and the current page decides which form it makes. The
        // page has to be set before each click.
        f->EduLerningPageControl->setCurrentWidget(f->EduClassPage);
        f->EduLerningAddButton->click();
        f->EduLerningPageControl->setCurrentWidget(f->EduSubGroupPage);
        f->EduLerningAddButton->click();
    }
    ASSERT_TRUE(group.Made);
    EXPECT_EQ(group.Id, 0);
    EXPECT_EQ(group.Mid, 9761);
    // The earliest date allowed for a movement is the birthday from his personal file, 06.06.1986.
    EXPECT_EQ(group.Earliest, QDate(1986, 6, 6));
    EXPECT_FALSE(group.EnrolmentFirst);
    ASSERT_TRUE(subgroup.Made);
    EXPECT_EQ(subgroup.Id, 0);
    EXPECT_EQ(subgroup.Mid, 9761);
}

} // namespace
