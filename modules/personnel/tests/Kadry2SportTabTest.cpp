// The staff file's physical training tab against the real data service:
// age group and service category, the results newest first, editing
// through the result form and deleting at once, never from a read-only file.
#include "Kadry2FormFixture.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "SportResultEditFormUnit.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "Clock.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// 9741 is a woman of exactly 45 today, a civilian (code 644581), with two
// statement results and one whose third exercise is gone; 9749 the user.
const char *const SportTabFixture =
    "insert into people (mid, lastname, firstname, patronymic, login, haspatronymic) values"
    " (9741, 'Полякова', 'Ирина', 'Викторовна', 'polyakova', 1), (9749, 'Сидоров', 'Олег', 'Ильич', 'sidorov4', 1);"
    "insert into teachers (mid, cid) values (9741, -1), (9749, -1);"
    "insert into c_svo_category_personal (id, code) values (9791, '644581');"
    "insert into xp_personal_file (xp_pf_id, mid, workstatus, sex, birthday, category_stat, svorank) values"
    " (9841, 9741, 'Работает', 'женский', null, 'Иной персонал', 9791),"
    " (9849, 9749, 'Работает', 'мужской', '1970-07-07', 'Руководящий состав', null);"
    "insert into sport_tests (id, num, name) values (9771, 1, 'Бег 100 м'), (9772, 4, 'Подтягивание'),"
    " (9773, 7, 'Бег 3 км');"
    "insert into sport_groups (id, name, test_date, cert_mid, ex1, ex2, ex3) values"
    " (9781, '12', '2025-05-14', 9749, 9771, 9772, 9773);"
    "insert into sport_results (id, mid, sport_group, test_date, cert_num, cert_mid, ex1, ex2, ex3, res1, res2, res3,"
    " ball1, ball2, ball3, grade, theory, method, qualify, total) values"
    " (9761, 9741, 9781, '2025-05-14', '12', 9749, 9771, 9772, 9773, '15,2', '8', '13:40', 40, 35, 30, 4, 5, 4, 'I', 4),"
    " (9762, 9741, 0, '2024-05-20', '7', 9749, 9771, 9772, 9773, '15,6', '6', '14:05', 35, 30, 28, 3, 4, 4, null, 3),"
    " (9763, 9741, 0, '2023-05-18', '3', 9749, 9771, 9772, 9999, '16,0', '5', '', 30, 25, null, 3, 3, 3, null, 3);";

// The constructor hands the base class the SQL rows and 9749, the user the tab is opened as. Tests
// open their forms through openOnSport and read the grid back through results, so they compare
// whole rows as text.
class Kadry2SportTab : public Kadry2FormTest
{
protected:
    Kadry2SportTab() : Kadry2FormTest(SportTabFixture, 9749) {}
    void SetUp() override
    {
        // The base set-up comes first because the update below needs row 9841, which the fixture
        // inserts with a null birthday. A fixed date there would move the woman out of the tested
        // age as time passes.
        Kadry2FormTest::SetUp();
        // 45 by the client's today, which the age is counted from.
        const QString error = db().errorOf(QStringLiteral("UPDATE xp_personal_file SET birthday = '%1' WHERE xp_pf_id = 9841")
                                               .arg(xp::today().addYears(-45).toString(Qt::ISODate)));
        // errorOf gives an empty text on success. A fatal failure inside SetUp makes the test
        // framework skip the test body, so no test runs on a null birthday.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // Opens the file and brings the sport page to the front. A null from open is passed on, which
    // is why callers assert the pointer before touching any widget.
    TxpKadry2EditForm *openOnSport(qint32 Id)
    {
        TxpKadry2EditForm *f = open(Id);
        if (f)
            f->PageControl->setCurrentWidget(f->SportPage);
        return f;
    }
    // Turns each top-level row into "id|certificate number|number of the third
    // exercise|total|tester", in the order the grid holds them, so one list comparison checks both
    // content and sorting. Cells are found by column name, so moving columns in the grid does not
    // disturb it.
    static QStringList results(TxpKadry2EditForm *f)
    {
        QStringList out;
        const auto value = [f](TcxTreeListNode *n, const char *Column) {
            return n->getValue(f->SportResultGrid->ColumnByName(QString::fromLatin1(Column))->ItemIndex()).toString();
        };
        for (TcxTreeListNode *n = f->SportResultGrid->GetFirstNode(); n; n = n->GetNextSibling())
            out << QStringList{value(n, "SportTestIDColumn"), value(n, "SportTestNameColumn"),
                               value(n, "SportTestEx3NumColumn"), value(n, "SportTestTotalColumn"),
                               value(n, "SportTestTesterColumn")}
                       .join(u'|');
        return out;
    }
};

TEST_F(Kadry2SportTab, TheAgeGroupFollowsAgeAndSex)
{
    struct Case
    {
        int Age;
        const char *Sex;
        const char *Group;
    };
    // The upper bounds are exclusive: 24 still falls under "до 25 лет", while 25 moves on to the
    // group up to 30. The women's groups end with the 6th at 45, the men's go on to the 8th at 55.
    // An empty sex counts as male, and a negative age lands in the last group of its sex, as -1
    // and -3 show.
    for (const Case &c : {Case{45, "женский", "6-я (женщины 45 лет и старше)"},
                          Case{45, "мужской", "6-я (мужчины до 50 лет)"},
                          Case{24, "женский", "1-я (женщины до 25 лет)"},
                          Case{25, "мужской", "2-я (мужчины до 30 лет)"},
                          Case{44, "женский", "5-я (женщины до 45 лет)"},
                          Case{54, "", "7-я (мужчины до 55 лет)"},
                          Case{70, "мужской", "8-я (мужчины 55 лет и старше)"},
                          Case{-1, "женский", "6-я (женщины 45 лет и старше)"},
                          Case{-3, "мужской", "8-я (мужчины 55 лет и старше)"}})
        EXPECT_EQ(TxpKadry2EditForm::SportAgeGroup(c.Age, QString::fromUtf8(c.Sex)), QString::fromUtf8(c.Group))
            << c.Age << ' ' << c.Sex;
    // Several codes may share one category, as 644623 and 644625 do. A code outside the table
    // gives "не определена", whether it is a plain word or a number of the usual shape such as
    // 644999.
    for (const auto &[code, text] : std::vector<std::pair<const char *, const char *>>{
             {"644623", "Офицеры постоянного состава"}, {"644625", "Офицеры постоянного состава"},
             {"644562", "Прапорщики (мичманы) постоянного состава"}, {"644563", "Солдаты, сержанты и старшины"},
             {"644564", "Солдаты, сержанты и старшины"}, {"644581", "Гражданский персонал"},
             {"неизвестно", "не определена"}, {"644999", "не определена"}})
        EXPECT_EQ(TxpKadry2EditForm::ServiceCategoryOfCode(QString::fromUtf8(code)), QString::fromUtf8(text)) << code;
}

TEST_F(Kadry2SportTab, EnteringTheTabShowsAgeCategoryAndResultsNewestFirst)
{
    TxpKadry2EditForm *f = openOnSport(9841);
    ASSERT_TRUE(f);
    // The birthday was set to today minus 45 years, so this is the first day on which the age
    // reads 45; an age counted one day late would show 44 and the 5th group.
    EXPECT_EQ(f->lblAge->text(), QStringLiteral("45"));
    EXPECT_EQ(f->lblAgeCategory->text(), QStringLiteral("6-я (женщины 45 лет и старше)"));
    // The category is reached through svorank 9791, whose row in c_svo_category_personal carries
    // code 644581.
    EXPECT_EQ(f->lblStudentCategory->text(), QStringLiteral("Гражданский персонал"));
    // The result whose third exercise is gone does not show.
    EXPECT_EQ(results(f), (QStringList{QStringLiteral("9761|12|7|105|Сидоров О.И."),
                                       QStringLiteral("9762|7|7|93|Сидоров О.И.")}));
    // isHidden looks at the button's own flag, so the check does not depend on whether its parent
    // window is on screen.
    EXPECT_TRUE(f->AddSport->isHidden());
    EXPECT_FALSE(f->AddSport->isEnabled());

    TxpKadry2EditForm *g = openOnSport(9849);
    ASSERT_TRUE(g);
    // This person's svorank is null, so there is no code to look up and the label falls back to
    // the undefined text.
    EXPECT_EQ(g->lblStudentCategory->text(), QStringLiteral("не определена"));
    // The birthday here is a fixed 1970 date and the age grows with the clock. The expected group
    // is therefore worked out from the age on the label, which keeps the test valid in later
    // years.
    EXPECT_EQ(g->lblAgeCategory->text(), TxpKadry2EditForm::SportAgeGroup(g->lblAge->text().toInt(), QStringLiteral("мужской")));
}

TEST_F(Kadry2SportTab, TheSportListAndTheYearEditor)
{
    TxpKadry2EditForm *f = open(9841);
    ASSERT_TRUE(f);
    // Asserted, since the indexes below reach up to 134, the last of the 135 entries. Some names
    // end in a space, and the comparison is exact, so trimming the list would break it.
    ASSERT_EQ(f->SportEdit->count(), 135);
    EXPECT_EQ(f->SportEdit->itemText(0), QStringLiteral("нет"));
    EXPECT_EQ(f->SportEdit->itemText(73), QStringLiteral("Радиоспорт "));
    EXPECT_EQ(f->SportEdit->itemText(134), QStringLiteral("Эстетическая гимнастика "));
    EXPECT_EQ(f->SportRankEdit->count(), 12);
    f->SportRankYearEdit->clear();
    // Characters go in one at a time, as typed: "2" stays, "a" is refused, "0" stays, "," is
    // refused, "1" and "." stay, and "9" no longer gets in once the text has four characters. The
    // result is "201.", so the dot is accepted and the comma is not.
    for (const QChar c : QStringLiteral("2a0,1.9")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(f->SportRankYearEdit, &press);
    }
    EXPECT_EQ(f->SportRankYearEdit->text(), QStringLiteral("201."));
}

TEST_F(Kadry2SportTab, EditingOpensTheResultFormAndReloadsWhenSaved)
{
    TxpKadry2EditForm *f = openOnSport(9841);
    ASSERT_TRUE(f);
    // Newest first puts 9762 in the second row. Focusing it, not the first, shows that the edit
    // follows the focused row.
    f->SportResultGrid->GetFirstNode()->GetNextSibling()->SetFocused();
    boxes.reset();
    // The group starts at -1 because 0 is the value expected from the form; starting at 0 would
    // let the check pass even if the step below had not run.
    qint32 id = 0, group = -1, mid = 0;
    QDate born;
    {
        xp::testing::ModalDriver d;
        // The step is queued before EditSportClick, because it has to act while the result form is
        // open. An ASSERT in the lambda leaves just the lambda; the variables then keep their
        // starting values and the checks after the block fail.
        d.then([&](QWidget *w) {
            auto *r = qobject_cast<TSportResultEditForm *>(w);
            ASSERT_TRUE(r);
            id = r->ID.toInt();
            group = r->SportGroup;
            mid = r->Mid;
            born = r->BirthDate;
            r->Table->FieldByName(u"cert_num")->SetAsString(QStringLiteral("7а"));
            r->SaveButtonClick();
        });
        f->EditSportClick();
    }
    EXPECT_EQ(id, 9762);
    EXPECT_EQ(group, 0);
    EXPECT_EQ(mid, 9741);
    EXPECT_EQ(born, xp::today().addYears(-45));
    // value(1) gives an empty string if the second row is gone, so a lost row fails the comparison
    // instead of crashing. The date was not edited, so the row keeps its place.
    EXPECT_EQ(results(f).value(1).section(u'|', 1, 1), QStringLiteral("7а"));
}

TEST_F(Kadry2SportTab, DeletingRemovesTheResultAtOnceButNotFromAReadOnlyFile)
{
    TxpKadry2EditForm *f = openOnSport(9841);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->DeleteSport->isEnabled());
    f->SportResultGrid->GetFirstNode()->SetFocused();
    f->DeleteSport->click();
    // One row is left in the grid but two in the table: 9763 stays stored although the grid does
    // not show it.
    EXPECT_EQ(results(f).size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(id::text, ',' order by id) from sport_results where mid = 9741")),
              QStringLiteral("9762,9763"));

    // Read by the section's rights, full on the tab: nothing is removed.
    m_access.Levels = {{QStringLiteral("Постоянный состав"), QStringLiteral("Чтение")},
                       {QStringLiteral("Постоянный состав. Администратор"), QStringLiteral("Нет")}};
    // The rights are changed before this form is opened; the first form was opened under the
    // earlier ones.
    TxpKadry2EditForm *g = openOnSport(9841);
    ASSERT_TRUE(g);
    ASSERT_TRUE(g->Table->ReadOnly);
    EXPECT_FALSE(g->DeleteSport->isEnabled());
    // A row is focused so that the refusal below cannot come from having nothing selected.
    g->SportResultGrid->GetFirstNode()->SetFocused();
    // The handler is called directly because click() does nothing on a disabled button. This way
    // the handler's own refusal is tested as well.
    g->DeleteSportClick();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sport_results where mid = 9741")), QStringLiteral("2"));
}

TEST_F(Kadry2SportTab, ANewFileCopyingAnEarlierPersonShowsNoneOfThatPersonsResults)
{
    // As the staff list opens a new file made from an earlier record.
    TxpKadry2EditForm *f = open(0, [](TxpKadry2EditForm *F) { F->SourcePersonId = 9741; });
    ASSERT_TRUE(f);
    QTabBar *bar = f->PageControl->tabBar();
    const int sport = f->PageControl->indexOf(f->SportPage);
    ASSERT_TRUE(bar->isTabVisible(sport));
    // The page is entered by a real click on its tab, the way a user does it. tabRect is useful
    // just for a visible tab, hence the assertion before it.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(sport).center());
    ASSERT_EQ(f->PageControl->currentWidget(), f->SportPage);
    // Person 9741 has two results that would show here if the tab loaded by SourcePersonId.
    EXPECT_EQ(results(f), QStringList());
    // The query has no person filter, so it would also reveal results copied or moved to another
    // mid.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(id || ':' || mid, ',' order by id) from sport_results")),
              QStringLiteral("9761:9741,9762:9741,9763:9741"));
}

} // namespace
