// The parameter page of the report centre: the controls each report's
// elements show (against the element table copied from the page's
// description into data/param_elements.tsv), the defaults, the check before
// the signing page and the common cascades, on a small seeded institution.
#include "ModuleTest.h"

#include "BuiltinReports.h"
#include "Clock.h"
#include "ModalDriver.h"
#include "StatementRecorder.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "xpAppUnit.h"
#include "qdmButtonEdit.h"
#include "xpEducationMainFormUnit.h"
#include "xpLookupFormUnit.h"
#include "MemTable.h"
#include "xpGridEhDataSourseUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>

#include <map>
#include <memory>

namespace {

// Element -> the controls the page's element table names for it.
std::map<int, QStringList> elementTable()
{
    // Each data line holds an element number, a tab and the control names parted by blanks, so a
    // line "7<tab>lblA edtA" becomes out[7] = {"lblA", "edtA"}. The names are compared with widget
    // names later, so their spelling and case matter.
    std::map<int, QStringList> out;
    QFile f(QStringLiteral(QOVA_CENTRE_TEST_DATA "/param_elements.tsv"));
    // A file that cannot be opened yields an empty map, not an error; the caller has to check the
    // size, as the first test does.
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        // The piece after a final line break is empty. Without this skip its toInt() would give 0
        // and add a false element 0 to the map.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList cells = line.split(u'\t');
        // value(1) returns an empty string when the second column is absent, so such an element
        // still counts towards the table's size with no controls. A number that occurs twice keeps
        // its last line.
        out[cells[0].toInt()] = cells.value(1).split(u' ', Qt::SkipEmptyParts);
    }
    return out;
}

// The institution is seeded once for the whole suite, while each test gets a fresh form and a
// fixed clock. Nearly all expected keys, texts and list lengths below come from these seed rows,
// so adding a faculty, cathedra or term here changes the results of several tests.
class ParamsPage : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        // The base class goes first because the inserts below already work through db().
        ModuleTest::SetUpTestSuite();
        // errorOf() gives the error text, empty on success. The rows are chosen for their edges:
        // one closed faculty, one cathedra with no faculty, and two terms in one year against one
        // in the other. Term dates are text in day.month.year form, whereas school years use ISO
        // dates.
        const QString failed = db().errorOf(QStringLiteral(R"sql(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (9501, '2025-2026', '2025-09-01', '2026-07-31'), (9502, '2026-2027', '2026-09-01', '2027-07-31');
INSERT INTO terms (trmid, title, term_begin, term_end, year) VALUES
  (9601, '1 семестр', '01.09.2026', '31.01.2027', 9502), (9602, '2 семестр', '01.02.2027', '31.07.2027', 9502),
  (9603, '2 семестр', '01.02.2026', '31.07.2026', 9501);
INSERT INTO faculty (idfaculty, faculty, "ShortName", state) VALUES
  (9701, 'Факультет связи', 'ФС', 'Действующий'), (9702, 'Факультет управления', 'ФУ', 'Действующий'),
  (9703, 'Факультет закрытый', 'ФЗ', 'Расформирован');
INSERT INTO cathedras (idcathedra, cathedra, faculty, state) VALUES
  (9801, '1 Кафедра тактики', 9701, 'Действующая'), (9802, '2 Кафедра связи', 9701, 'Действующая'),
  (9803, '3 Кафедра управления', 9702, 'Действующая'), (9804, '4 Кафедра физподготовки', NULL, 'Действующая');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (9901, 'Александров', 'Андрей', 'Андреевич'), (9902, 'Борисов', 'Борис', 'Борисович'),
  (9903, 'Васильев', 'Василий', 'Васильевич'), (9904, 'Григорьев', 'Григорий', 'Григорьевич');
-- Group 9951 in 2026-2027: 9901 stays, 9902 left before the year began, 9903 came back after leaving,
-- 9904 entered only after the year's end.
INSERT INTO groupuser_transfer (mid, xp_status, xp_date, group_from, group_to) VALUES
  (9901, 3, '2025-09-01', 0, 9951),
  (9902, 3, '2025-09-01', 0, 9951), (9902, 6, '2026-05-10', 9951, 0),
  (9903, 3, '2024-09-01', 0, 9951), (9903, 6, '2025-03-01', 9951, 0), (9903, 3, '2025-09-01', 0, 9951),
  (9904, 3, '2027-09-01', 0, 9951);
)sql"));
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }
    void SetUp() override
    {
        // The order is base, clock, form: the form is built only when the date is already fixed,
        // so a default worked out during construction would see the same day as one worked out
        // later.
        ModuleTest::SetUp();
        // 11 November 2026 lies in school year 9502 and in its first term, 9601 (01.09.2026 to
        // 31.01.2027). The default year, term, month and end date expected below all follow from
        // this day.
        xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(10, 0)); });
        m_form = std::make_unique<TxpLumeraMainForm>();
    }
    void TearDown() override
    {
        // Teardown mirrors the set-up: the form goes while the clock is still fixed and the base
        // fixture still stands, and only then is the real clock put back.
        m_form.reset();
        xp::setClock(nullptr);
        ModuleTest::TearDown();
    }
    // The page as shown for a report.
    TxpLumeraMainForm &show(int Report)
    {
        // The same form is returned for every call, so a reference taken from one call stays good
        // after the next, and what a test set on the page is still there when the next report is
        // shown unless the page itself resets it. Several tests rely on this to check changes from
        // report to report.
        m_form->FReportNo = Report;
        m_form->ParamsPageShow();
        return *m_form;
    }
    // The result is used without a null check throughout the tests, so the name must be that of a
    // QComboBox of the page. The tick lists have a type of their own and are fetched separately.
    QComboBox *combo(const char *Name) const { return m_form->ParamControlAs<QComboBox>(QString::fromLatin1(Name)); }
    // Texts come in display order and include a leading "Все" row where the list has one, so a
    // comparison with this list also checks the sorting.
    QStringList items(const char *Name) const
    {
        QStringList out;
        for (int i = 0; i < combo(Name)->count(); ++i)
            out << combo(Name)->itemText(i);
        return out;
    }
    // Takes the first text of every dialog call recorded so far in the test. To see the messages
    // of one step only, callers note the number of calls before it and cut the list with mid().
    QStringList messages() const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            out << c.texts.value(0);
        return out;
    }
    // Held by pointer so that construction can wait for the clock, and so that a test can destroy
    // or replace the form in the middle of its run.
    std::unique_ptr<TxpLumeraMainForm> m_form;
};

// For each report the wanted set is the union of the controls of its elements, and the shown set
// is whatever is not hidden. Comparing the two as sets finds a surplus control as well as a
// missing one.
TEST_F(ParamsPage, EveryReportShowsExactlyTheControlsOfItsElements)
{
    const std::map<int, QStringList> table = elementTable();
    // This also catches an unreadable data file, which would arrive here as a map of size 0.
    ASSERT_EQ(table.size(), 112u);
    // The controls of the page the table names; radio buttons follow the
    // period kinds and the two signing columns stand on the signing page.
    QSet<QString> all;
    for (const auto &[element, names] : table)
        for (const QString &n : names)
            if (!n.startsWith(QStringLiteral("rb")) && !n.startsWith(QStringLiteral("Sign")))
                all.insert(n);
    // Guards the comparison itself: if the filter above dropped too much, want and shown could
    // both be nearly empty and still agree.
    ASSERT_GT(all.size(), 140);
    int checked = 0;
    for (int r = 0; r < BuiltinReportCount; ++r) {
        // Only reports whose Page is 1 are checked against the table; the count after the loop
        // makes sure this filter does not quietly skip more of them than expected.
        if (BuiltinReports[std::size_t(r)].Page != 1)
            continue;
        SCOPED_TRACE(r);
        show(r);
        QSet<QString> want;
        // A control named by two elements of one report enters the set once. The test against
        // "all" drops the radio buttons and signing columns again, since they are left out of the
        // shown set too.
        for (const auto &[element, names] : table)
            if (BuiltinReportHas(r, element))
                for (const QString &n : names)
                    if (all.contains(n))
                        want.insert(n);
        // Report 12 takes a range of terms instead of the period edits.
        if (r == 12)
            for (const char *n : {"lblDateFrom", "edtDateFrom", "lblDateTo", "edtDateTo"})
                want.remove(QString::fromLatin1(n));
        QSet<QString> shown;
        for (const QString &n : all) {
            // A name in the table with no widget behind it ends the test here, because the next
            // line would dereference null.
            QWidget *w = m_form->ParamControl(n);
            ASSERT_NE(w, nullptr) << n.toStdString();
            // isHidden() and not isVisible(): the window is never shown in this test, so
            // isVisible() would be false for every child, whereas isHidden() tells whether the
            // page hid that control itself.
            if (!w->isHidden())
                shown.insert(n);
        }
        // The message prints both differences, so a failure names the controls at once without
        // comparing two sets of many names.
        EXPECT_EQ(shown, want) << "extra: " << QStringList((shown - want).values()).join(u' ').toStdString()
                               << "; missing: " << QStringList((want - shown).values()).join(u' ').toStdString();
        // These three belong to a single report each and are checked both ways: present for that
        // report and absent for every other one in the loop.
        EXPECT_EQ(!m_form->cbTermBegin->isHidden(), r == 12);
        EXPECT_EQ(!m_form->OrganizationStructureGrid->isHidden(), r == 93);
        // Looked up by object name under the panel because the widget exists only while report 153
        // is on the page. For other reports findChild() has to return null, so a widget that is
        // merely hidden fails the check.
        EXPECT_EQ(m_form->Panel5->findChild<QWidget *>(QStringLiteral("cxCode153")) != nullptr, r == 153);
        ++checked;
    }
    // Pins the number of reports that went through the loop, so a change of Page in the report
    // table shows up here.
    EXPECT_EQ(checked, 136);
}

TEST_F(ParamsPage, AnEmptySetShowsOnlyTheNameAndPasses)
{
    // Report 25 has no controls to show, so the loop below runs over every registered control of
    // the page without exceptions.
    TxpLumeraMainForm &f = show(25);
    for (QWidget *w : f.ParamControlsByName)
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(f.lblReportName->text(), BuiltinReportName(25));
    // Units are demanded by the argument, yet with no control on the page there is nothing to ask
    // for: the check passes without a message.
    EXPECT_TRUE(f.ValidateParams(true));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ParamsPage, DefaultsOfDatesYearsTermsAndTheFirstCheckBox)
{
    // Report 100: period, month, school year, term, course, faculty ...
    TxpLumeraMainForm &f = show(100);
    // The range runs from 1 September, on which both the current school year and its first term
    // begin, to the fixed day.
    EXPECT_EQ(f.ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom"))->Date(), QDate(2026, 9, 1));
    EXPECT_EQ(f.ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateTo"))->Date(), QDate(2026, 11, 11));
    // The month list counts from 0, so November stands at index 10.
    EXPECT_EQ(combo("edtMonth")->currentIndex(), 10);
    // 9601 is the term whose dates enclose the fixed day; the later term of the same year, 9602,
    // begins only in February 2027.
    EXPECT_EQ(combo("edtSemester")->currentData().toInt(), 9601);
    EXPECT_EQ(combo("edtFaculty")->currentText(), QStringLiteral("Все"));
    EXPECT_EQ(combo("edtCathedra")->currentText(), QStringLiteral("Все"));
    EXPECT_EQ(f.cbCommon_01->text(), QStringLiteral("Сведения по вузу"));
    EXPECT_FALSE(f.cbCommon_01->isChecked()) << "a report of the list unticks it when it changed";
    // More than one period kind: the radios show, the first visible ticked.
    const auto radio = [&f](const char *Name) { return f.ParamControlAs<QRadioButton>(QString::fromLatin1(Name)); };
    EXPECT_FALSE(radio("rbSemester")->isHidden());
    EXPECT_TRUE(radio("rbSemester")->isChecked());
    EXPECT_TRUE(radio("rbSchoolYear")->isHidden());
    EXPECT_EQ(f.ParamControlAs<QLabel>(QStringLiteral("lblSchoolYear"))->text(), QStringLiteral("Учебный год"));
    // The same report again keeps the tick the user set.
    f.cbCommon_01->setChecked(true);
    // The tick is reset only when the report number changes. Showing 100 after 100 must leave the
    // user's choice alone, which is what happens when someone goes to the next page and back.
    show(100);
    EXPECT_TRUE(f.cbCommon_01->isChecked());

    // One period kind (element 1 alone): no radio buttons.
    show(7);
    // A choice between period kinds makes sense only with two or more of them. With one kind all
    // seven buttons stay hidden, and the code that reads the period has to go by the report's
    // elements instead.
    for (const char *r : {"rbSchoolYear", "rbSemester", "rbDateFromTo", "rbMonth", "rbYear", "rbDays", "rbWeek"})
        EXPECT_TRUE(radio(r)->isHidden()) << r;
    EXPECT_EQ(f.cbCommon_01->text(), QStringLiteral("Вывести список ППС, прошедших обучение"));
    // The whole year as a period kind, beside the term and the tick list of years.
    show(13);
    EXPECT_FALSE(radio("rbSchoolYear")->isHidden());
    // With several kinds offered, the first visible button gets the tick. Report 100 hides the
    // school year button, so the term got it there; here the school year is on offer and comes
    // first.
    EXPECT_TRUE(radio("rbSchoolYear")->isChecked());
    EXPECT_EQ(f.ParamControlAs<QLabel>(QStringLiteral("lblSchoolYear"))->text(), QStringLiteral("Весь учебный год"));
    // Report 12: the range of terms on the current term.
    show(12);
    // Both ends start on the same term, so the default range covers exactly one term.
    EXPECT_EQ(f.cbTermBegin->currentData().toInt(), 9601);
    EXPECT_EQ(f.cbTermEnd->currentData().toInt(), 9601);
    // Report 157's box is ticked; 153's controls come and go.
    show(157);
    // The opposite default to report 100: the state of this box after a change of report depends
    // on which report is shown.
    EXPECT_TRUE(f.cbCommon_01->isChecked());
    EXPECT_EQ(f.cbCommon_02->text(), QStringLiteral("Группировка по кафедре"));
    show(153);
    ASSERT_NE(f.Panel5->findChild<QComboBox *>(QStringLiteral("cxCode153")), nullptr);
    EXPECT_EQ(f.Panel5->findChild<QComboBox *>(QStringLiteral("cxName153"))->currentText(), QStringLiteral("фамилия и инициалы"));
    show(14);
    // Null shows that the controls were removed and not only hidden. Showing 153 once more then
    // has to build them anew with their default rows.
    EXPECT_EQ(f.Panel5->findChild<QWidget *>(QStringLiteral("cxCode153")), nullptr);
    EXPECT_EQ(f.Panel5->findChild<QWidget *>(QStringLiteral("lName153")), nullptr);
    show(153);
    EXPECT_EQ(f.Panel5->findChild<QComboBox *>(QStringLiteral("cxCode153"))->currentText(),
              QStringLiteral("краткое название дисциплины"));
    EXPECT_EQ(f.FLastShownReportNo, 153);

    // 36 widens the speciality list to the window less 400 pixels; another report does not.
    f.resize(1200, 700);
    // The width depends on the size of the window at the time of showing, so the resize has to
    // come first: 1200 - 400 = 800.
    show(36);
    EXPECT_EQ(combo("MilProf_cxComboBox")->minimumWidth(), 800);
    show(114);
    EXPECT_GT(combo("PrepStru_cxComboBox")->minimumWidth(), 80);
    EXPECT_EQ(f.ParamControlAs<QLabel>(QStringLiteral("PrepStru_cxLabel"))->text(), QStringLiteral("Уровень образования"));
    show(54);
    // The minimum width goes back to 0. Without that reset the 800 pixels set for report 36 would
    // stay for every report shown after it.
    EXPECT_EQ(combo("MilProf_cxComboBox")->minimumWidth(), 0);
    EXPECT_EQ(f.ParamControlAs<QLabel>(QStringLiteral("PrepStru_cxLabel"))->text(), QStringLiteral("Образовательная программа"));

    // Reports 37 to 39 take the school year of the day twelve months back.
    xp::testing::StatementRecorder rec;
    show(37);
    EXPECT_TRUE(rec.texts().contains(QStringLiteral(
        "SELECT xp_key FROM school_year WHERE main is null and '2025-11-11' BETWEEN begdate AND enddate;")));
    // Twelve months before 11 November 2026 is 11 November 2025, which falls between 2025-09-01
    // and 2026-07-31, the dates of year 9501.
    EXPECT_EQ(combo("edtSchoolYear")->currentData().toInt(), 9501);
    show(0);
    // Report 0 takes the year of the fixed day again, so the shift does not stay behind on the
    // reused form.
    EXPECT_EQ(combo("edtSchoolYear")->currentData().toInt(), 9502);
}

TEST_F(ParamsPage, TheCheckShowsOneMessageInTheOrderOfTheRules)
{
    // One row is one run: show Report, clear the combo named in Emptied, then validate. An empty
    // Message means that the check has to pass and stay silent.
    struct Case
    {
        int Report;
        const char *Emptied;
        bool UnitRequired;
        const char *Message;
    };
    // The two rows for edtGroup on report 14 differ only in UnitRequired: the group is demanded
    // with true and may be missing with false. For edtGroup the wording also depends on the
    // report: 14, 154 and 152 each name something different.
    const Case cases[] = {
        {14, "edtFaculty", true, "Выберите факультет."},  {14, "edtCathedra", true, "Выберите кафедру."},
        {14, "edtGroup", true, "Выберите группу."},       {14, "edtGroup", false, ""},
        {0, "edtSemester", true, "Выберите семестр."},    {11, "edtSchoolYear", true, "Выберите учебный год."},
        {153, "edtSemester", true, "Выберите семестр."},  {1, "edtStudyYear", true, "Выберите год набора."},
        {31, "edtStudent", true, "Выберите курсанта."},   {45, "Lector_cxComboBox", true, "Выберите преподавателя."},
        {46, "Room_cxComboBox", true, "Выберите аудиторию."}, {19, "StdAppCategory_cxComboBox", true, "Выберите категорию."},
        {115, "edtEducationYear", true, "Выберите курс."}, {154, "edtGroup", true, "Выберите учебный план."},
        {152, "edtGroup", true, "Выберите подразделение"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.Report) + " " + c.Emptied);
        TxpLumeraMainForm &f = show(c.Report);
        f.PageControl->setCurrentWidget(f.ParamsPage);
        // A ticked first box makes report 153 skip the term rule, as shown after the loop, so it
        // must be off for the term message to appear.
        if (c.Report == 153)
            f.cbCommon_01->setChecked(false);
        // Index -1 leaves the combo with no current row and no key. This differs from the "Все"
        // row, which is a valid choice.
        combo(c.Emptied)->setCurrentIndex(-1);
        const qsizetype before = m_dialogs.calls().size();
        EXPECT_EQ(f.ValidateParams(c.UnitRequired), QString::fromUtf8(c.Message).isEmpty());
        // The whole tail is compared, not just its first entry, so a second message after the
        // first one fails the case as well.
        EXPECT_EQ(messages().mid(before), QString::fromUtf8(c.Message).isEmpty() ? QStringList()
                                                                                  : QStringList{QString::fromUtf8(c.Message)});
    }
    // Report 153 with its first box ticked skips the term.
    TxpLumeraMainForm &f = show(153);
    f.PageControl->setCurrentWidget(f.ParamsPage);
    f.cbCommon_01->setChecked(true);
    combo("edtSemester")->setCurrentIndex(-1);
    const qsizetype before = m_dialogs.calls().size();
    // The result is left unread on purpose: other rules may still refuse the page, and only the
    // absence of the term message counts here.
    f.ValidateParams(false);
    EXPECT_FALSE(messages().mid(before).contains(QStringLiteral("Выберите семестр.")));
    // Report 5 ticked: no faculty, cathedra, course or group demanded.
    show(5);
    f.cbCommon_01->setChecked(true);
    // The tests call the handler themselves after changing the box. It sets FUnitRequired, which
    // is the value to hand to ValidateParams(), and disables the combos that no longer matter.
    f.ApplyCommonCheckBox();
    EXPECT_FALSE(f.FUnitRequired);
    EXPECT_FALSE(combo("edtFaculty")->isEnabled());
    EXPECT_FALSE(combo("edtGroup")->isEnabled());
    // Unticking has to restore the demand, so the handler must work in both directions and not
    // only switch things off.
    f.cbCommon_01->setChecked(false);
    f.ApplyCommonCheckBox();
    EXPECT_TRUE(f.FUnitRequired);
    // Equal averages are refused.
    show(142);
    f.PageControl->setCurrentWidget(f.ParamsPage);
    f.cbCommon_02->setChecked(true);
    // Both limits are 3,00: the upper average has to be strictly greater than the lower one, so
    // equality already counts as an error. The fields take a decimal comma.
    f.ParamControlAs<QLineEdit>(QStringLiteral("edtAvgGradeFrom"))->setText(QStringLiteral("3,00"));
    f.ParamControlAs<QLineEdit>(QStringLiteral("edtAvgGradeTo"))->setText(QStringLiteral("3,00"));
    const qsizetype at = m_dialogs.calls().size();
    EXPECT_FALSE(f.ValidateParams(false));
    EXPECT_EQ(messages().mid(at),
              QStringList{QStringLiteral("Средний балл лучших должен быть больше среднего балла отстающих.")});
}

TEST_F(ParamsPage, ThePeriodAndTheDateAreCheckedWhereTheyApply)
{
    // A box that is not expected fails the test (the driver closes it).
    const auto run = [this](int Report, const std::function<void(TxpLumeraMainForm &)> &Prepare, bool Box) {
        TxpLumeraMainForm &f = show(Report);
        f.PageControl->setCurrentWidget(f.ParamsPage);
        // The change is made after show(), because showing a report fills in the default dates and
        // could overwrite it.
        Prepare(f);
        xp::testing::ModalDriver driver;
        // The closing step must be queued before the check starts: a modal box holds
        // ValidateParams() until the box is closed, so no later line could do it.
        if (Box)
            driver.closeWindow();
        const bool passed = f.ValidateParams(true);
        QStringList texts;
        for (const auto &seen : driver.seen())
            texts << seen.text;
        return std::make_pair(passed, texts);
    };
    const auto date = [](TxpLumeraMainForm &F, const char *Name) {
        return F.ParamControlAs<TcxDateEdit>(QString::fromLatin1(Name));
    };
    // Report 7 offers only the period: no radio, the edits apply.
    auto [passed, texts] = run(7, [&](TxpLumeraMainForm &F) { date(F, "edtDateFrom")->setDate(QDate(2026, 12, 1)); }, true);
    EXPECT_FALSE(passed);
    EXPECT_EQ(texts, QStringList{QStringLiteral("Начальная дата не может быть больше конечной.")});
    // Report 100 with the term radio ticked: the period is not checked.
    std::tie(passed, texts) =
        run(100, [&](TxpLumeraMainForm &F) { date(F, "edtDateFrom")->setDate(QDate(2026, 12, 1)); }, false);
    EXPECT_TRUE(passed);
    EXPECT_TRUE(texts.isEmpty());
    // Report 19 asks for its date.
    std::tie(passed, texts) = run(19, [&](TxpLumeraMainForm &F) { date(F, "edtDate")->setDate(QDate()); }, true);
    EXPECT_FALSE(passed);
    EXPECT_EQ(texts, QStringList{QStringLiteral("Укажите дату.")});
}

// Checks positions and not only visibility, because this report has its own arrangement, which
// must neither depend on the common grid nor leak into the report shown next.
TEST_F(ParamsPage, TheRatingReportStandsInOneColumnAtFixedRows)
{
    TxpLumeraMainForm &f = show(109);
    auto *grid = static_cast<QGridLayout *>(f.Panel5->layout());
    // Gives {row, column} of a control. One that is not in the grid has index -1 and yields {-1,
    // -1}, because getItemPosition() must not be asked about an item that does not exist.
    const auto cell = [&](const char *Name) {
        int row = -1, column = -1, rows = 0, columns = 0;
        const int index = grid->indexOf(f.ParamControl(QString::fromLatin1(Name)));
        if (index >= 0)
            grid->getItemPosition(index, &row, &column, &rows, &columns);
        return std::pair{row, column};
    };
    const std::pair<const char *, const char *> rows[] = {
        {"lblSchoolYear", "edtSchoolYear"}, {"lblFaculty", "edtFaculty"}, {"lblPeriodAll", "edtPeriodAll"}, {"lblSchema", "edtSchema"}};
    // The other rows are measured from this one, so the block may start at any row from 1 on. What
    // is fixed is the order: with first = 1 the labels and edits take rows 1 to 4 and the box row
    // 5.
    const int first = cell("edtSchoolYear").first;
    ASSERT_GE(first, 1);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].second);
        EXPECT_EQ(cell(rows[i].first), (std::pair{first + i, 0}));
        EXPECT_EQ(cell(rows[i].second), (std::pair{first + i, 1}));
    }
    EXPECT_EQ(cell("cbCommon_01"), (std::pair{first + 4, 1}));
    EXPECT_EQ(f.cbCommon_01->text(), QStringLiteral("Группы без рейтинговых отметок"));
    // Another report takes the common grid again.
    show(5);
    // On the common grid the box starts in column 0, not in column 1 as above, so a position left
    // over from report 109 would be seen here.
    EXPECT_EQ(cell("cbCommon_01").second, 0);
}

TEST_F(ParamsPage, TheFacultyNarrowsTheCathedrasAndKeepsTheChoice)
{
    TxpLumeraMainForm &f = show(14);
    QComboBox *faculty = combo("edtFaculty");
    EXPECT_EQ(items("edtFaculty"), (QStringList{QStringLiteral("Все"), QStringLiteral("ФС"), QStringLiteral("ФУ")}))
        << "only active faculties";
    // All four cathedras are listed while no faculty is chosen, including the one whose faculty is
    // NULL.
    EXPECT_EQ(items("edtCathedra"), (QStringList{QStringLiteral("Все"), QStringLiteral("1 Кафедра тактики"),
                                                 QStringLiteral("2 Кафедра связи"), QStringLiteral("3 Кафедра управления"),
                                                 QStringLiteral("4 Кафедра физподготовки")}));
    // A faculty narrows the list; the statement keeps its blanks.
    xp::testing::StatementRecorder rec;
    faculty->setCurrentIndex(1);
    // Setting the index from code is followed by an explicit call of the handler in these tests,
    // which stands for the user's change of the combo.
    f.RunChangeHandler(faculty);
    EXPECT_EQ(items("edtCathedra"), (QStringList{QStringLiteral("Все"), QStringLiteral("1 Кафедра тактики"),
                                                 QStringLiteral("2 Кафедра связи")}));
    // The text is compared character by character, double blanks included. The sorting takes the
    // leading digits as a number first and the rest of the name second, so a "10 ..." would come
    // after "2 ..." and not before it.
    EXPECT_EQ(rec.texts().filter(QStringLiteral("FROM cathedras")).value(0),
              QStringLiteral("SELECT idcathedra, cathedra FROM cathedras WHERE (state = 'Действующая' or false)  AND faculty  "
                             "= 9701 ORDER BY (substring(cathedra, '^[0-9]+')::varchar(10))::bigint , substring(cathedra, "
                             "'[^0-9_].*$') ;"));
    // A kept choice survives the refill.
    combo("edtCathedra")->setCurrentIndex(2);
    faculty->setCurrentIndex(0);
    f.RunChangeHandler(faculty);
    EXPECT_EQ(combo("edtCathedra")->currentText(), QStringLiteral("2 Кафедра связи"));
    EXPECT_EQ(combo("edtCathedra")->count(), 5);
    // "Нет": the cathedras without a faculty.
    faculty->addItem(QStringLiteral("Нет"), -1);
    faculty->setCurrentIndex(faculty->count() - 1);
    // The checks below read the first matching statement, so those of the earlier steps have to
    // go.
    rec.clear();
    f.RunChangeHandler(faculty);
    EXPECT_EQ(items("edtCathedra"), (QStringList{QStringLiteral("Все"), QStringLiteral("4 Кафедра физподготовки")}));
    EXPECT_TRUE(rec.texts().filter(QStringLiteral("FROM cathedras")).value(0).contains(QStringLiteral(" AND faculty  IS NULL ")));
    // The groups follow the cathedra (its handler ran) through the term's school year.
    EXPECT_FALSE(rec.texts().filter(QStringLiteral("FROM groupname g")).isEmpty());

    // A hidden target is not filled, its handler runs all the same.
    combo("edtCathedra")->setVisible(false);
    // The list holds two rows at this point, "Все" and cathedra 9804. Faculty 9701 would give
    // three, so an unchanged count proves that the refill was left out.
    const int cathedras = combo("edtCathedra")->count();
    rec.clear();
    faculty->setCurrentIndex(1);
    f.RunChangeHandler(faculty);
    EXPECT_EQ(combo("edtCathedra")->count(), cathedras);
    EXPECT_TRUE(rec.texts().filter(QStringLiteral("FROM cathedras")).isEmpty());
    // The chain goes on past a hidden control. A report that shows faculty and group but no
    // cathedra would otherwise keep the groups of the old faculty.
    EXPECT_FALSE(rec.texts().filter(QStringLiteral("FROM groupname g")).isEmpty());
}

TEST_F(ParamsPage, TermsFollowTheSchoolYearAndTheFacultyCheckComboTheOption)
{
    xp::testing::StatementRecorder rec;
    show(0);
    // The sorting converts the text to a date. As plain text "01.02.2027" would come before
    // "01.09.2026" and the second term would be listed first.
    EXPECT_TRUE(rec.texts().contains(QStringLiteral(
        "SELECT trmid, CONCAT(title, ' (', term_begin, '-', term_end, ')') AS Title\r\nFROM terms WHERE year  = 9502\r\nORDER "
        "BY STR_TO_DATE(term_begin, '%d.%m.%Y');")));
    EXPECT_EQ(items("edtSemester").size(), 2);
    EXPECT_EQ(combo("edtSemester")->currentData().toInt(), 9601);
    // The row is found by its key, so this does not depend on how the years are sorted or named.
    combo("edtSchoolYear")->setCurrentIndex(combo("edtSchoolYear")->findData(9501));
    m_form->RunChangeHandler(combo("edtSchoolYear"));
    EXPECT_EQ(items("edtSemester"), QStringList{QStringLiteral("2 семестр (01.02.2026-31.07.2026)")});

    const auto faculties = [this] {
        QStringList out;
        auto *c = m_form->ParamControlAs<TcxCheckComboBox>(QStringLiteral("cbFaculty"));
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    // The option belongs to the application object, not to the form, so it would outlast this
    // test. The checks in between use EXPECT, which lets the test run on to the line that restores
    // it even when one of them fails.
    const bool saved = xpApp().ShowHidenDivisions;
    xpApp().ShowHidenDivisions = false;
    show(108);
    EXPECT_EQ(faculties(), (QStringList{QStringLiteral("ФС"), QStringLiteral("ФУ")}));
    xpApp().ShowHidenDivisions = true;
    // The report is the same as before, so this also shows that the tick list is filled again on
    // each show and not only when the report changes.
    show(108);
    EXPECT_EQ(faculties(), (QStringList{QStringLiteral("ФЗ"), QStringLiteral("ФС"), QStringLiteral("ФУ")}));
    EXPECT_TRUE(combo("edtFaculty")->isHidden());
    xpApp().ShowHidenDivisions = saved;
}

TEST_F(ParamsPage, AnEmptyResultEmptiesTheTargetAndRunsItsHandler)
{
    TxpLumeraMainForm &f = show(14);
    QComboBox *faculty = combo("edtFaculty");
    // The list offers active faculties only, so the closed one is added by hand. It has no
    // cathedras, which gives the empty result this test needs.
    faculty->addItem(QStringLiteral("ФЗ"), 9703);
    faculty->setCurrentIndex(faculty->count() - 1);
    xp::testing::StatementRecorder rec;
    // The %s is replaced by the condition followed by the key: " AND faculty " and " = 9703"
    // together give " AND faculty  = 9703". The blank before %s stays as well, hence the two
    // double blanks in the expected text.
    f.RefreshDependentCombo(faculty, combo("edtCathedra"),
                            QStringLiteral("SELECT idcathedra, cathedra FROM cathedras WHERE 1 = 1 %s ORDER BY cathedra"),
                            QStringLiteral(" AND faculty "), false, false);
    // With both flags off, an empty result leaves no row at all, not even "Все", so the old
    // cathedras cannot be picked under the new faculty.
    EXPECT_EQ(combo("edtCathedra")->count(), 0);
    EXPECT_EQ(combo("edtCathedra")->currentIndex(), -1);
    EXPECT_TRUE(rec.texts().contains(QStringLiteral("SELECT idcathedra, cathedra FROM cathedras WHERE 1 = 1  AND faculty  = "
                                                    "9703 ORDER BY cathedra")));
    // The cathedra's handler ran: the groups were asked for anew.
    EXPECT_FALSE(rec.texts().filter(QStringLiteral("FROM groupname g")).isEmpty());
}

TEST_F(ParamsPage, BuildingsAndRoomsFollowTheFaculty)
{
    // Started before the show, since the building list is filled while the page is being prepared.
    xp::testing::StatementRecorder rec;
    TxpLumeraMainForm &f = show(90);
    EXPECT_TRUE(rec.texts().contains(QStringLiteral(" SELECT        tfoid,        full_title  FROM        "
                                                    "training_facilites_objects  WHERE        1 = 1          ORDER BY        "
                                                    "full_title ")));
    EXPECT_FALSE(combo("Building_cxComboBox")->isHidden());
    EXPECT_EQ(combo("Building_cxComboBox")->itemText(0), QStringLiteral("Все"));
    EXPECT_EQ(f.cbCommon_01->text(), QStringLiteral("Информация о последних изменениях"));
    // Report 46 shows the rooms; the building's handler of 46 is the timetable's own.
    show(46);
    EXPECT_FALSE(combo("Room_cxComboBox")->isHidden());
    // The common room list of a building, where a report shows both (none of the built-in ones does).
    const QString failed = db().errorOf(QStringLiteral(
        "INSERT INTO training_facilites_objects (tfoid, full_title, faculty) VALUES (9421, 'Учебный корпус', 9701); "
        "INSERT INTO rooms (rid, name, short_name, tfoid) VALUES (9431, 'Аудитория 12', '12', 9421), (9432, '14 Класс', '14', 9421);"));
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    // The building was inserted after the list had been filled, so the page has to be shown again
    // before the key can be found.
    show(90);
    // Report 90 does not show the rooms, and a hidden target is not filled, so the combo is made
    // visible by hand. This has to follow show(), which sets the visibility anew.
    combo("Room_cxComboBox")->setVisible(true);
    ASSERT_TRUE(SelectComboByKey(combo("Building_cxComboBox"), 9421));
    rec.clear();
    f.RunChangeHandler(combo("Building_cxComboBox"));
    EXPECT_EQ(rec.texts().filter(QStringLiteral("FROM            rooms")).value(0),
              QStringLiteral(" SELECT        r.rid,        case strpos(r.name, r.short_name) when 1 then R.Name else "
                             "concat_ws(' ',r.short_name,r.name) end as short_name FROM            rooms                  "
                             "     AS r  LEFT JOIN training_facilites_objects  AS z ON z.tfoid = r.tfoid  WHERE        1 = 1 "
                             "        AND r.tfoid  = 9421  ORDER BY        r.short_name "));
    // The short name is put in front unless the name already begins with it. "14 Класс" has "14"
    // at position 1 and stays as it is; "Аудитория 12" has "12" at position 11 and becomes "12
    // Аудитория 12".
    EXPECT_EQ(items("Room_cxComboBox"), (QStringList{QStringLiteral("12 Аудитория 12"), QStringLiteral("14 Класс")}));
}

TEST_F(ParamsPage, AShownGroupListIsFilledByTermsExceptForReport143)
{
    const QString byTerms = QStringLiteral("SELECT DISTINCT vgt.gid, vgt.name FROM vw_group_terms");
    xp::testing::StatementRecorder rec;
    for (const int report : {1, 35, 143}) {
        SCOPED_TRACE(report);
        rec.clear();
        show(report);
        // A hidden group list would not be filled, and the check below would then say nothing
        // about which query is used.
        ASSERT_FALSE(combo("edtGroup")->isHidden());
        // One equation covers both sides: the query must be absent for 143 and present for 1 and
        // 35.
        EXPECT_EQ(rec.texts().filter(byTerms).isEmpty(), report == 143) << rec.texts().join(u'\n').toStdString();
        if (report != 143)
            EXPECT_EQ(combo("edtGroup")->itemText(0), QStringLiteral("Все"));
    }
}

TEST_F(ParamsPage, EditsAndCheckCombosKeepTheirRules)
{
    TxpLumeraMainForm &f = show(142);
    auto *from = f.ParamControlAs<QLineEdit>(QStringLiteral("edtAvgGradeFrom"));
    // Values are held between 1,00 and 5,00 and written with two decimals: 0,50 rises to 1,00,
    // 7,00 drops to 5,00, 4,5 only gains a digit, and 3,25 passes unchanged.
    const std::pair<const char *, const char *> averages[] = {{"0,50", "1,00"}, {"7,00", "5,00"}, {"4,5", "4,50"}, {"3,25", "3,25"}};
    for (const auto &[typed, shown] : averages) {
        from->setText(QString::fromLatin1(typed));
        // setText() does not leave the field, so the exit handler that corrects the value is
        // called directly.
        f.edtAvgGradeFromExit(from);
        EXPECT_EQ(from->text(), QString::fromLatin1(shown)) << typed;
    }
    // The photo size: digits, backspace and the locale's separator.
    EXPECT_TRUE(f.edtPhotoSizeKeyPress(u'7'));
    EXPECT_TRUE(f.edtPhotoSizeKeyPress(u'\b'));
    // Taken from the locale and not written as a comma, so the check holds wherever the test runs.
    EXPECT_TRUE(f.edtPhotoSizeKeyPress(QLocale().decimalPoint().at(0)));
    EXPECT_FALSE(f.edtPhotoSizeKeyPress(u'a'));
    EXPECT_FALSE(f.edtPhotoSizeKeyPress(u'ф'));
    f.ParamControlAs<QLineEdit>(QStringLiteral("edtPhotoSize"))->setText(QStringLiteral("4"));
    // No handler is called here: the change of text alone has to bring the suffix up to date.
    EXPECT_EQ(f.ParamControlAs<QLabel>(QStringLiteral("lblPhotoSuffix"))->text(), QStringLiteral("см X 3 см"));

    // The teachers' "Все" excludes the others both ways.
    auto *lectors = f.ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbLectors"));
    lectors->Clear();
    lectors->AddItem(QStringLiteral("Все"), 0);
    lectors->AddItem(QStringLiteral("Иванов И.И."), 1);
    lectors->AddItem(QStringLiteral("Петров П.П."), 2);
    lectors->SetChecked(1, true);
    lectors->SetChecked(2, true);
    lectors->SetChecked(0, true);
    // The handler is told which row changed, and that decides who gives way. Row 0 clears all the
    // others; any other row clears row 0. Without the index it could not tell which of two ticked
    // rows is the newer one.
    f.ccbLectorsItemChange(0);
    EXPECT_TRUE(lectors->Checked(0));
    EXPECT_FALSE(lectors->Checked(1) || lectors->Checked(2));
    lectors->SetChecked(2, true);
    f.ccbLectorsItemChange(2);
    EXPECT_FALSE(lectors->Checked(0));
    EXPECT_TRUE(lectors->Checked(2));

    // Report 125: the ticked divisions without the tree's marks, by "; ";
    // nothing ticked reads "Все".
    f.FReportNo = 125;
    auto *divisions = f.ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbDivisions"));
    divisions->Clear();
    divisions->AddItem(QStringLiteral("Институт"), 1);
    divisions->AddItem(QStringLiteral("----Факультет связи"), 2);
    divisions->AddItem(QStringLiteral("--------> Кафедра тактики"), 3);
    divisions->SetChecked(1, true);
    divisions->SetChecked(2, true);
    f.ccbDivisionsChange();
    // The leading dashes and the arrow only draw the tree inside the list: "--------> Кафедра
    // тактики" is reduced to "Кафедра тактики".
    EXPECT_EQ(divisions->DisplayText(), QStringLiteral("Факультет связи; Кафедра тактики"));
    divisions->SetChecked(1, false);
    divisions->SetChecked(2, false);
    f.ccbDivisionsChange();
    EXPECT_EQ(divisions->DisplayText(), QStringLiteral("Все"));
    // Another report shows the ticked texts as they are.
    f.FReportNo = 134;
    divisions->SetChecked(1, true);
    f.ccbDivisionsChange();
    EXPECT_EQ(divisions->DisplayText(), QStringLiteral("----Факультет связи"));

    // Report 12's normalised index is for one term only.
    show(12);
    QComboBox *source = combo("edtGrafikSource");
    EXPECT_EQ(source->currentText(), QStringLiteral("Нет"));
    source->setCurrentIndex(source->findText(QStringLiteral("Нормированный индекс")));
    const qsizetype before = m_dialogs.calls().size();
    f.RunChangeHandler(source);
    // The message comes as soon as this source is picked, even while the range still stands on its
    // default of a single term.
    EXPECT_EQ(messages().mid(before),
              QStringList{QStringLiteral("Отчет с нормировкой индекса формируется только для одного семестра")});
}

TEST_F(ParamsPage, ReportsWithListsOfTheirOwn)
{
    xp::testing::StatementRecorder rec;
    // 124: the groups of the year and course not graduated before it.
    TxpLumeraMainForm &f = show(124);
    // A graduation year of 0 counts as not graduated. The comparison uses the key of the school
    // year, 9502, and not a calendar year.
    EXPECT_FALSE(rec.texts().filter(QStringLiteral("WHERE gt.school_year = 9502 AND (gn.yeargraduation = 0 OR "
                                                   "gn.yeargraduation > 9502) AND (gt.kurs = "))
                     .isEmpty());
    EXPECT_EQ(combo("edtGroup")->itemText(0), QStringLiteral("Все"));
    // 13: the groups of the ticked school years, the learners transferred into them.
    rec.clear();
    show(13);
    // While the page fills, the term names the year; with the whole-year radio the ticked years do.
    EXPECT_FALSE(rec.texts().filter(QStringLiteral("GH.school_year IN (select year From terms where trmid = 9601)")).isEmpty());
    ASSERT_TRUE(f.ParamControlAs<QRadioButton>(QStringLiteral("rbSchoolYear"))->isChecked());
    rec.clear();
    // Filling is over now, so running the cathedra's handler asks for the groups with the radio
    // buttons in their final state.
    f.RunChangeHandler(combo("edtCathedra"));
    EXPECT_FALSE(rec.texts().filter(QStringLiteral("GH.school_year IN (9502)")).isEmpty());
    EXPECT_FALSE(rec.texts().filter(QStringLiteral("FROM groupuser_transfer gut")).filter(QStringLiteral("AND sy.xp_key in (9502)")).isEmpty());
    // 108: the courses of the groups of the period's years and the ticked faculties.
    show(108);
    auto *faculties = f.ParamControlAs<TcxCheckComboBox>(QStringLiteral("cbFaculty"));
    rec.clear();
    f.cbFacultyCloseUp();
    // Nothing ticked is passed as ARRAY[0], and 0 = ANY(ARRAY[0]) is true, which switches the
    // faculty filter off. With "ФС" ticked the array becomes [9701], the first half turns false
    // and only f.idfaculty decides.
    EXPECT_FALSE(rec.texts().filter(QStringLiteral("(0 = ANY(ARRAY[9502]) OR sy.xp_key = ANY(ARRAY[9502])) AND (0 = "
                                                   "ANY(ARRAY[0]) OR f.idfaculty = ANY(ARRAY[0]))"))
                     .isEmpty());
    EXPECT_EQ(faculties->DisplayText(), QStringLiteral("Все"));
    faculties->SetChecked(faculties->findText(QStringLiteral("ФС")), true);
    rec.clear();
    f.cbFacultyCloseUp();
    EXPECT_FALSE(rec.texts().filter(QStringLiteral("OR f.idfaculty = ANY(ARRAY[9701]))")).isEmpty());
    // 150: the learners of the chosen group at the end of the year, "Все" ticked.
    show(150);
    auto *students = f.ParamControlAs<TcxCheckComboBox>(QStringLiteral("chbStudent"));
    EXPECT_EQ(students->count(), 0) << "no group chosen";
    // The group is added by hand under the key that the seeded transfers use, so that the handler
    // has a key with known learners behind it.
    combo("edtGroup")->addItem(QStringLiteral("ГР-51"), 9951);
    combo("edtGroup")->setCurrentIndex(combo("edtGroup")->count() - 1);
    combo("edtSchoolYear")->setCurrentIndex(combo("edtSchoolYear")->findData(9502));
    f.RunChangeHandler(combo("edtGroup"));
    QStringList learners;
    for (int i = 0; i < students->count(); ++i)
        learners << students->itemText(i);
    // The last transfer up to the year's end decides: 9903 left in March 2025 but returned in
    // September 2025 and is listed, while 9902 has nothing after leaving in May 2026. The names
    // come from the same database function, so this test does not fix their format.
    EXPECT_EQ(learners, (QStringList{QStringLiteral("Все"), scalar(QStringLiteral("select xp_f_get_mid_fio(9901, 0)")),
                                     scalar(QStringLiteral("select xp_f_get_mid_fio(9903, 0)"))}));
    EXPECT_TRUE(students->Checked(0));
    // 143: the groups of the year, faculty and course in one query.
    show(143);
    // No faculty is chosen, so its key is 0 and the part "0 = 0" lets every group through.
    EXPECT_FALSE(rec.texts().filter(QStringLiteral("FROM vw_group_terms gt \r\nJOIN groupname gn ON gn.gid = gt.gid \r\nWHERE "
                                                   "school_year = 9502 \r\n  AND (gn.idfaculty = 0 OR 0 = 0)"))
                     .isEmpty());
    // 50: the specialities of the training direction, "Все" while the direction radio is ticked.
    rec.clear();
    show(50);
    auto *direction = f.ParamControlAs<QRadioButton>(QStringLiteral("rbTrainingDirection"));
    EXPECT_FALSE(direction->isHidden());
    EXPECT_TRUE(direction->isChecked());
    EXPECT_EQ(direction->text(), QStringLiteral("Направление подготовки (специальность)"));
    EXPECT_FALSE(rec.texts().filter(QStringLiteral("FROM        militaryprofession  AS m JOIN   edu_direction")).isEmpty());
    EXPECT_EQ(combo("cbMilitarySpecial")->itemText(0), QStringLiteral("Все"));
    // The two choices are apart: ticking a direction keeps the period kind.
    show(100);
    auto *term = f.ParamControlAs<QRadioButton>(QStringLiteral("rbSemester"));
    ASSERT_TRUE(term->isChecked());
    // Qt unticks other buttons of the same exclusive group when one is ticked. The term button
    // keeping its tick proves that directions and period kinds are in separate groups.
    f.ParamControlAs<QRadioButton>(QStringLiteral("rbMilitarySpecial"))->setChecked(true);
    EXPECT_TRUE(term->isChecked());
}

TEST_F(ParamsPage, TheGoingWindowRunsNoneOfItsHandlers)
{
    // Closing the window hides the page's check combos, which report their lists closed: the
    // close-up handlers of 108 and 142 would refill lists of a half-destroyed form.
    for (const int report : {108, 142}) {
        // Assigning the new form destroys the previous one, so each report is tested on a window
        // of its own.
        m_form = std::make_unique<TxpLumeraMainForm>();
        // Unlike the other tests of this fixture, the window is really shown and its events are
        // processed: only controls that are visible can be hidden, and so report a closed list,
        // when the window goes.
        m_form->show();
        m_form->FReportNo = report;
        m_form->PageControl->setCurrentWidget(m_form->ParamsPage);
        QApplication::processEvents();
        // isVisible() is the right question here, because it also needs every parent to be shown,
        // including the current tab.
        for (const char *name : {"cbEducationYear", "cbFaculty"})
            ASSERT_TRUE(m_form->ParamControl(QString::fromLatin1(name))->isVisible()) << report << name;
        // Starts after the page is complete and just before the form is destroyed, so any
        // statement it holds was sent during destruction.
        xp::testing::StatementRecorder rec;
        m_form.reset();
        EXPECT_EQ(rec.texts(), QStringList()) << report;
    }
}

TEST_F(ParamsPage, SmallOperationsOfTheRunAndTheListBuilders)
{
    // Reports 0 and 63 stand for those without a code of their own, which get "0".
    const std::pair<int, const char *> codes[] = {{79, "6"}, {84, "11"}, {86, "11"}, {89, "11"}, {85, "4"}, {0, "0"}, {63, "0"}};
    for (const auto &[report, code] : codes)
        EXPECT_EQ(TxpLumeraMainForm::ReportStatusCode(report), QString::fromLatin1(code)) << report;

    TxpLumeraMainForm &f = show(100);
    // The term radio is ticked for 100.
    EXPECT_EQ(f.PeriodCondition(100), QStringLiteral(" and (v.std_trmid=9601 or 9601=0) "));
    f.ParamControlAs<QRadioButton>(QStringLiteral("rbDateFromTo"))->setChecked(true);
    EXPECT_EQ(f.PeriodCondition(100), QStringLiteral(" and v.lesson_date BETWEEN '2026-09-01' AND '2026-11-11'"));
    // Without a radio the elements decide.
    show(7);
    // Only the beginning is compared: it is enough to show that the date condition was chosen
    // although no radio button is on offer.
    EXPECT_TRUE(f.PeriodCondition(7).startsWith(QStringLiteral(" and v.lesson_date ")));

    // Levels of programmes: the ticked keys, or all of them when asked.
    show(15);
    auto *levels = f.ParamControlAs<QListWidget>(QStringLiteral("edtPreparationStructureList"));
    ASSERT_FALSE(levels->isHidden());
    const int rows = levels->count();
    EXPECT_EQ(f.GetCheckedPreparationKeys(false), QString());
    // The number of levels depends on the data present, so the checks that need at least one row
    // are made only when there is one.
    if (rows > 0) {
        // Keys are joined by commas, so n keys contain n - 1 of them.
        EXPECT_EQ(f.GetCheckedPreparationKeys(true).count(u',') + 1, rows);
        levels->item(0)->setCheckState(Qt::Checked);
        EXPECT_EQ(f.GetCheckedPreparationKeys(false), levels->item(0)->data(Qt::UserRole).toString());
        EXPECT_EQ(f.GetCheckedPreparationNames(true), levels->item(0)->text());
    }
    // Years: the current calendar year chosen.
    QComboBox years;
    // Both limits are included: 2046 - 2000 + 1 = 47 rows. The combo is a local one, which shows
    // that the builder needs nothing from the page.
    f.FillYearCombo(&years, 2000, 2046);
    EXPECT_EQ(years.count(), 47);
    EXPECT_EQ(years.currentText(), QStringLiteral("2026"));
    // The tick list of school years: the current one ticked, its terms listed.
    show(13);
    // The year of the fixed day is ticked by default, so the key list is not empty on a freshly
    // shown page.
    EXPECT_EQ(f.GetCheckedSchoolYearKeys(), QStringLiteral("9502"));
    f.edtSchoolYearListClickCheck();
    // The terms of the ticked year appear in order of their start, each as its title with the two
    // dates in brackets.
    EXPECT_EQ(items("edtSemester"), (QStringList{QStringLiteral("1 семестр (01.09.2026-31.01.2027)"),
                                                 QStringLiteral("2 семестр (01.02.2027-31.07.2027)")}));
}

} // namespace

namespace {

// The page on the demo institution, as the run command shows it.
class ParamsPageDemo : public xp::testing::DemoModuleTest
{
};

// One form goes through all reports in turn, so what one report leaves on the page is there when
// the next is prepared. Only the absence of exceptions and rough counts are checked, since the
// demo data is not defined in this test.
TEST_F(ParamsPageDemo, EveryReportsPagePreparesOnTheDemoData)
{
    TxpLumeraMainForm f;
    for (int r = 0; r < BuiltinReportCount; ++r) {
        if (BuiltinReports[std::size_t(r)].Page != 1)
            continue;
        SCOPED_TRACE(r);
        f.FReportNo = r;
        ASSERT_NO_THROW(f.ParamsPageShow());
    }
    // A common cascade lands on data: faculties, their cathedras and groups.
    f.FReportNo = 14;
    f.ParamsPageShow();
    auto *faculty = f.ParamControlAs<QComboBox>(QStringLiteral("edtFaculty"));
    // More than one row means that there is at least one real faculty besides "Все", so index 1
    // can be chosen below.
    EXPECT_GT(faculty->count(), 1);
    faculty->setCurrentIndex(1);
    f.RunChangeHandler(faculty);
    EXPECT_GT(f.ParamControlAs<QComboBox>(QStringLiteral("edtCathedra"))->count(), 1);
    f.FReportNo = 0;
    f.ParamsPageShow();
    EXPECT_GT(f.ParamControlAs<QComboBox>(QStringLiteral("edtSemester"))->count(), 0);
    EXPECT_GT(f.ParamControlAs<QComboBox>(QStringLiteral("edtSchoolYear"))->count(), 0);
}

} // namespace

namespace {

TEST_F(ParamsPageDemo, TheCurriculumPickerOfReport154)
{
    TxpLumeraMainForm f;
    f.FReportNo = 154;
    f.ParamsPageShow();
    auto *edit = f.ParamControlAs<TqdmButtonEdit>(QStringLiteral("edtCurriculumSelect"));
    ASSERT_FALSE(edit->isHidden());
    // Id 0 together with an empty text is the state before a curriculum has been picked.
    EXPECT_EQ(f.FCurriculumSelectId, 0);
    EXPECT_TRUE(edit->Text().isEmpty());
    // The demo's current school year with all faculties.
    auto *faculty = f.ParamControlAs<QComboBox>(QStringLiteral("edtFaculty"));
    faculty->setCurrentIndex(0);
    QString title;
    int rows = 0;
    {
        // The driver lives in a block of its own, so it is gone before the results are checked.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // This runs while edtCurriculumSelectButtonClick() is still waiting inside its modal
        // window. Title and row count have to be read before the button is clicked, because the
        // click closes the window.
        driver.then([&](QWidget *w) {
            title = w->windowTitle();
            // If a window of another type appeared, the cast would give null, rows would stay 0
            // and the assertion below would stop the test.
            if (auto *lookup = qobject_cast<TxpLookupForm *>(w))
                rows = lookup->DataSource()->MemTable()->recordCount();
            xp::testing::clickButton(w, QStringLiteral("Выбрать"));
        });
        f.edtCurriculumSelectButtonClick();
    }
    EXPECT_EQ(title, QStringLiteral("Выбор учебного плана"));
    ASSERT_GT(rows, 0) << "the demo's current year has curricula with groups";
    EXPECT_GT(f.FCurriculumSelectId, 0);
    // The edit shows the name that belongs to the stored id, so text and id are tied together and
    // cannot come from two different rows.
    EXPECT_EQ(edit->Text(), scalar(QStringLiteral("SELECT cname FROM curriculum WHERE idcurriculum = %1").arg(f.FCurriculumSelectId)));
    // The check lets it through now.
    EXPECT_TRUE(f.ValidateParams(false));
}

} // namespace
