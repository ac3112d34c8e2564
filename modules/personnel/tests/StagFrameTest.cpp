// The service record frame and its totals against the real data service:
// golden service records with their lengths of service as of a date, the
// grid of the work table, the rights, the dialogs and the write-back.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "DialogConstructorUnit.h"
#include "FakeAccess.h"
#include "ModuleSql.h"
#include "cxRxDateEdit.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "stagframeunit.h"
#include "xpDataModuleUnit.h"
#include "xpExperienceFrameUnit.h"
#include "xpEventGuard.h"
#include "xpRoleAccessUnit.h"
#include "Clock.h"

#include <QDate>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// 9201 is the person of the golden records; 9202 has a mixed record with a
// linked row of division 9211 (structure id 268444667) and hidden rows.
const char *const StagFixture =
    "insert into people (mid, lastname, firstname, patronymic) values"
    " (9201, 'Голубев', 'Сергей', 'Петрович'), (9202, 'Васильева', 'Нина', 'Андреевна');"
    "insert into xp_personal_file (xp_pf_id, mid, workstatus, birthday, \"All exp\", \"Ped exp\", sciencepedexp,"
    " vysldays, vyslmonths, vyslyears) values"
    " (9251, 9201, 'Работает', '1975-01-01', 0, 0, 0, null, null, null),"
    " (9252, 9202, 'Работает', '1980-01-01', 0, 0, 0, 4, 5, 11);"
    "insert into c_fire_reason (id, code, shortname) values (9291, '51', 'по собственному желанию'),"
    " (9292, '12', 'по истечении контракта');"
    "insert into struct_divisions (sdid, divisionname) values (9211, 'Учебный отдел');"
    "insert into positions (pid, name) values (9221, 'Начальник учебного отдела'), (9222, 'Методист');"
    "insert into division_personnel (sdid, positionid, mid, tariff) values (9211, 9221, 9202, '18');"
    "insert into xp_teacher_stag (xp_key, name, osnovanie, isped, ismo, mid, datebeginstag, dateendstag, post, oklad,"
    " structpodr, fire_reason, linked_move, sdid, positionid, is_overlay) values"
    " (900001, 'Прием', 'Приказ № 1', -1, -1, 9202, '2015-09-01', null, 'Преподаватель', 30000, 'Кафедра', 0, null,"
    " null, null, false),"
    " (900002, 'Назначение на должность', 'Приказ № 7', 0, -1, 9202, '2018-02-01', null, 'старое имя', 45000,"
    " 'старый отдел', 0, null, 268444667, 9221, false),"
    " (900003, 'Назначение на должность', 'Приказ № 8', 0, 0, 9202, '2018-02-01', null, 'Методист', null, null, 0,"
    " 900002, 268444667, 9222, false),"
    " (900004, 'Совмещение', 'Приказ № 9', 0, 0, 9202, '2019-01-01', '2019-06-01', 'Методист', null, null, 0, null,"
    " 268444667, 9222, true),"
    " (900005, 'Увольнение', 'Приказ № 99', 0, 0, 9202, null, '2020-08-31', 'Начальник', null, null, 9291, null,"
    " null, null, false);";

// Each test gets a new host window with one tab page, on which the frames are placed, and a driver
// for the modal windows. The rights come from m_access, which a test may change before it creates
// a frame.
class StagFrames : public xp::testing::ModuleTest
{
protected:
    // The records and the access service must be in place before a frame is made, because Init
    // loads the person and settles the rights. The driver is created last, when there is already
    // something to drive.
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(StagFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        SetAccessService(&m_access);
        host = std::make_unique<QWidget>();
        auto *l = new QVBoxLayout(host.get());
        pages = new QTabWidget(host.get());
        l->addWidget(pages);
        // The page gets its own layout, as frameFor adds each frame to it. The host owns
        // everything below it through the Qt parents, so the raw pointers need no deletion.
        tab = new QWidget(pages);
        tab->setLayout(new QVBoxLayout);
        pages->addTab(tab, QStringLiteral("Общий стаж"));
        boxes = std::make_unique<xp::testing::ModalDriver>();
    }
    // Takes things down in reverse order. The driver goes before the windows, and the frames go
    // with the host while the access service and the database still stand. The service pointer is
    // then cleared because it points to a member of this object.
    void TearDown() override
    {
        boxes.reset();
        host.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // The frame belongs to the tab and dies with the host, so a test may create several and delete
    // none. The last argument of Init is the change callback; here it counts its calls.
    TStagFrame *frameFor(qint32 Mid, bool ReadOnly = false)
    {
        auto *f = new TStagFrame(tab);
        tab->layout()->addWidget(f);
        f->Init(Mid, ReadOnly, nullptr, nullptr, tab, [this] { ++changes; });
        return f;
    }
    // The totals of every category as "years.months.days", in the order
    // general, continuous, pedagogical, institution, ministry, scientific,
    // scientific-pedagogical.
    static QString totals(TExperienceFrame *e)
    {
        // The tuples list days, months and years, but the text is put together the other way
        // round, so 1.2.5 is one year, two months and five days.
        QStringList out;
        for (auto [d, m, y] : {std::tuple{e->MainDays, e->MainMonths, e->MainYears},
                               std::tuple{e->UnlDays, e->UnlMonths, e->UnlYears},
                               std::tuple{e->PedDays, e->PedMonths, e->PedYears},
                               std::tuple{e->InstDays, e->InstMonths, e->InstYears},
                               std::tuple{e->MoDays, e->MoMonths, e->MoYears},
                               std::tuple{e->ScDays, e->ScMonths, e->ScYears},
                               std::tuple{e->ScPedDays, e->ScPedMonths, e->ScPedYears}})
            out << y->text() + u'.' + m->text() + u'.' + d->text();
        return out.join(u' ');
    }
    // Cells are compared as text. Tests that care whether a cell is null read getValue()
    // themselves, because the text is not enough to tell null from empty.
    static QString cell(TcxTreeListNode *n, TcxTreeListColumn *c) { return xp::varToStr(n->getValue(c->ItemIndex())); }

    // Full rights unless a test enters a lower level for the section in Levels. That has to happen
    // before the frame is created, not after.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<QWidget> host;
    QTabWidget *pages = nullptr;
    QWidget *tab = nullptr;
    std::unique_ptr<xp::testing::ModalDriver> boxes;
    // Number of change callbacks from all frames of the test together.
    int changes = 0;
};

struct TotalsCase
{
    const char *label;
    // Rows: name, begin, end ('' none), isped, ismo, isscience, ispedscience, sdid ('' none); keys in order.
    const char *rows;
    // The date up to which an open period counts, in ISO form.
    const char *asOf;
    // Whole years of service at entry, added to what the rows give. In yearsAtEntry the row gives
    // 1.2.5; with 3, 2 and 1 years the general total becomes 4.2.5, the pedagogical 3.2.5 and the
    // scientific-pedagogical 2.2.5. The continuous total also takes the 3 general years.
    int allExp, pedExp, sciencePedExp;
    const char *expected;
    // Set for overlapping periods. The totals are still calculated: two overlapping periods of
    // about a year each add up to 2.0.0, with the shared months counted twice.
    bool errors;
};

class StagTotals : public StagFrames, public ::testing::WithParamInterface<TotalsCase>
{
};

// Each case runs on its own rows for person 9201, who has none in the fixture. In
// twoOpenEventsOnTheLastDate both rows begin on the same day, and the flags of the second one
// decide: the two months go to the institution and the ministry, and the pedagogical total stays
// at zero although the first row has that flag.
TEST_P(StagTotals, TheTotalsAsOfTheDateMatchTheGoldenRecord)
{
    const TotalsCase &c = GetParam();
    QString insert;
    // The keys start above those of the fixture and rise in the order of the text, which gives
    // rows with the same date a fixed order.
    int key = 910000;
    // Empty parts are dropped between rows but kept between fields. "Прием,2020-01-10,,-1,0,0,0,"
    // must split into eight fields, with the third and the last empty, or the columns would shift.
    for (const QString &line : QString::fromUtf8(c.rows).split(u';', Qt::SkipEmptyParts)) {
        const QStringList v = line.split(u',');
        ASSERT_EQ(v.size(), 8) << line.toStdString();
        // A missing date has to reach the SQL as a bare null; in quotes it would be an invalid
        // date text.
        auto date = [](const QString &t) { return t.isEmpty() ? QStringLiteral("null") : u'\'' + t + u'\''; };
        // The key takes %1 first, then the eight texts fill %2 to %9 in one call, so a percent
        // sign inside a text could not be taken for a placeholder.
        insert += QStringLiteral("insert into xp_teacher_stag (xp_key, name, mid, datebeginstag, dateendstag, isped,"
                                 " ismo, isscience, ispedscience, sdid, is_overlay) values (%1, '%2', 9201, %3, %4, %5,"
                                 " %6, %7, %8, %9, false);")
                      .arg(++key)
                      .arg(v[0], date(v[1]), date(v[2]), v[3], v[4], v[5], v[6],
                           v[7].isEmpty() ? QStringLiteral("null") : v[7]);
    }
    ASSERT_EQ(db().errorOf(insert), QString());
    // Created after the insert, since the frame reads the records of the person during Init.
    TStagFrame *f = frameFor(9201);
    TExperienceFrame *e = f->ExperienceFrame1;
    // Set after Init, so that the years of the case replace what the personal file supplied.
    e->AllExpYears = c.allExp;
    e->PedExpYears = c.pedExp;
    e->SciencePedExpYears = c.sciencePedExp;
    e->eEndStagDate->setDate(QDate::fromString(QString::fromLatin1(c.asOf), Qt::ISODate));
    // Called directly, so the totals are sure to reflect the years and the date set just above.
    e->Recalculate();
    // Days are added up over the periods before they turn into months of 30: in fortyFiveDays 22
    // and 23 days make 45, which is 0.1.15.
    EXPECT_EQ(totals(e).toStdString(), std::string(c.expected));
    EXPECT_EQ(e->HasErrors, c.errors);
}

// The two break cases show how continuous service differs from general. With a break of 20 days
// the periods give 0.11.10, but the continuous total runs on over the gap from 2019-01-01 to
// 2020-01-01 and is 1.0.0. With a break of 31 days the gap is left out and both totals are 0.11.0.
// In dismissalEndsTheOpenPeriod the dismissal on 2020-07-10 closes the period begun on 2020-01-10,
// giving 0.6.0 instead of counting on to the as-of date. The label becomes part of the test name,
// so it must be unique and contain no blanks.
INSTANTIATE_TEST_SUITE_P(
    Golden, StagTotals,
    ::testing::Values(
        TotalsCase{"oneAdmission", "Прием,2020-01-10,,-1,0,0,0,", "2021-03-15", 0, 0, 0,
                   "1.2.5 1.2.5 1.2.5 0.0.0 0.0.0 0.0.0 0.0.0", false},
        TotalsCase{"breakOf20Days", "Прием,2019-01-01,2019-06-01,0,0,0,0,;Прием,2019-06-21,2020-01-01,0,0,0,0,",
                   "2021-01-01", 0, 0, 0, "0.11.10 1.0.0 0.0.0 0.0.0 0.0.0 0.0.0 0.0.0", false},
        TotalsCase{"breakOf31Days", "Прием,2019-01-01,2019-06-01,0,0,0,0,;Прием,2019-07-02,2020-01-01,0,0,0,0,",
                   "2021-01-01", 0, 0, 0, "0.11.0 0.11.0 0.0.0 0.0.0 0.0.0 0.0.0 0.0.0", false},
        TotalsCase{"fortyFiveDays", "Прием,2019-01-01,2019-01-23,0,0,0,0,;Прием,2019-03-01,2019-03-24,0,0,0,0,",
                   "2021-01-01", 0, 0, 0, "0.1.15 0.1.15 0.0.0 0.0.0 0.0.0 0.0.0 0.0.0", false},
        TotalsCase{"thirteenMonths", "Прием,2018-01-01,2019-02-01,0,0,-1,0,", "2021-01-01", 0, 0, 0,
                   "1.1.0 1.1.0 0.0.0 0.0.0 0.0.0 1.1.0 0.0.0", false},
        TotalsCase{"dismissalEndsTheOpenPeriod", "Прием,2020-01-10,,0,-1,0,0,;Увольнение,,2020-07-10,0,-1,0,0,",
                   "2021-03-15", 0, 0, 0, "0.6.0 0.6.0 0.0.0 0.0.0 0.6.0 0.0.0 0.0.0", false},
        TotalsCase{"twoOpenEventsOnTheLastDate",
                   "Прием,2020-01-10,,-1,0,0,0,;Назначение на должность,2020-01-10,,0,-1,0,0,268444667",
                   "2020-03-10", 0, 0, 0, "0.2.0 0.2.0 0.0.0 0.2.0 0.2.0 0.0.0 0.0.0", false},
        TotalsCase{"asOfBeforeEveryEvent", "Прием,2020-01-10,,-1,-1,-1,-1,268444667", "2019-01-01", 0, 0, 0,
                   "0.0.0 0.0.0 0.0.0 0.0.0 0.0.0 0.0.0 0.0.0", false},
        TotalsCase{"yearsAtEntry", "Прием,2020-01-10,,-1,0,0,-1,", "2021-03-15", 3, 2, 1,
                   "4.2.5 4.2.5 3.2.5 0.0.0 0.0.0 0.0.0 2.2.5", false},
        TotalsCase{"rowWithoutDates", "Прием,,,-1,0,0,0,", "2020-01-01", 0, 0, 0,
                   "0.0.0 0.0.0 0.0.0 0.0.0 0.0.0 0.0.0 0.0.0", false},
        TotalsCase{"overlappingPeriods", "Прием,2019-01-01,2019-12-31,0,0,0,0,;Прием,2019-06-01,2020-06-01,0,0,0,0,",
                   "2021-01-01", 0, 0, 0, "2.0.0 2.0.0 0.0.0 0.0.0 0.0.0 0.0.0 0.0.0", true}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(StagFrames, TheGridShowsTheVisibleRowsOfTheWorkTableInDateOrder)
{
    TStagFrame *f = frameFor(9202);
    // The work table is a temporary one and exists just for the database session that created it,
    // so the query has to use the same connection as the frame. to_regclass gives NULL for a
    // missing table where a plain select would raise an error.
    EXPECT_EQ(xp::sqlInt(QStringLiteral(
                  "SELECT CASE WHEN to_regclass('pg_temp.xp_teacher_stag_tmp') IS NULL THEN 0 ELSE 1 END")),
              1);
    QStringList rows;
    // Walks the nodes the grid holds and joins the cells of each, so one comparison covers the
    // choice of rows, their order and their contents.
    for (TcxTreeListNode *n = f->StagGrid->GetFirstNode(); n; n = n->GetNext())
        rows << QStringList{cell(n, f->StagDateBeginColumn), cell(n, f->StagDateEndColumn), cell(n, f->StagNameColumn),
                            cell(n, f->StagPostColumn), cell(n, f->StagStructPodrColumn),
                            cell(n, f->StagOsnIDColumn), cell(n, f->StagKeyColumn), cell(n, f->StagTariffColumn)}
                    .join(u'|');
    // The linked part-time row and the combined post stay hidden; the linked
    // row takes the current names; a dismissal shows its date as the start.
    EXPECT_EQ(rows.join(u'\n').toStdString(),
              "01.09.2015||Прием|Преподаватель|Кафедра||900001|\n"
              "01.02.2018||Назначение на должность|Начальник учебного отдела|Учебный отдел||900002|18\n"
              "31.08.2020|31.08.2020|Увольнение|Начальник||(51) по собственному желанию|900005|");
    // The reasons: an empty item, then by code.
    const TStringList &reasons = f->StagOsnIDColumn->Properties()->Items();
    // The list is copied out of the column because the dialog offers these same items for the
    // reason.
    QStringList reasonTexts;
    for (int i = 0; i < reasons.Count(); ++i)
        reasonTexts << reasons.Strings(i);
    EXPECT_EQ(reasonTexts.mid(0, 1), QStringList{QString()});
    // Code 12 belongs to key 9292 and code 51 to key 9291, so sorting by key would turn these two
    // round.
    EXPECT_LT(reasonTexts.indexOf(QStringLiteral("(12) по истечении контракта")),
              reasonTexts.indexOf(QStringLiteral("(51) по собственному желанию")));
    // The bonus service comes from the personal file.
    EXPECT_EQ(f->ExperienceFrame1->AddYears->value(), 11);
    // The fixture has 4 days, 5 months and 11 years, all different, so that a mix-up of the fields
    // shows.
    EXPECT_EQ(f->ExperienceFrame1->AddDays->value(), 4);
    // Without a choice by the user the service is counted up to the current day of the program's
    // clock.
    EXPECT_EQ(f->ExperienceFrame1->eEndStagDate->Date(), xp::today());
}

TEST_F(StagFrames, RightsDecideWhatTheButtonsAndTheDialogAllow)
{
    {
        TStagFrame *f = frameFor(9202);
        EXPECT_TRUE(f->Editable);
        EXPECT_TRUE(f->AddRow->isEnabled());
        EXPECT_EQ(f->EditButton->text(), QStringLiteral("Изменить"));
        EXPECT_FALSE(f->ExperienceFrame1->AddYears->isReadOnly());
        // A linked row: only the flags and the salary in the dialog, no deleting.
        TcxTreeListNode *linked = f->StagGrid->GetFirstNode()->GetNext();
        // The handler is called by hand after moving the focus, so the button and column states
        // surely belong to the new row.
        f->StagGrid->SetFocusedNode(linked);
        f->StagGridSelectionChanged();
        EXPECT_FALSE(f->DeleteRow->isEnabled());
        // The refusal is in RemoveRow itself as well as in the button, so another way of calling
        // it cannot delete a linked row either.
        EXPECT_FALSE(f->RemoveRow());
        // The locks sit on the columns, and the dialog is built from the columns. They therefore
        // depend on the focused row and must be renewed whenever the focus moves.
        EXPECT_TRUE(f->StagNameColumn->Properties()->DCReadOnly());
        EXPECT_FALSE(f->StagIsPedColumn->Properties()->DCReadOnly());
        EXPECT_FALSE(f->StagOkladColumn->Properties()->DCReadOnly());
        // Going back to a manual row must lift the locks again, otherwise one visit to a linked
        // row would block the whole grid.
        f->StagGrid->SetFocusedNode(f->StagGrid->GetFirstNode());
        f->StagGridSelectionChanged();
        EXPECT_TRUE(f->DeleteRow->isEnabled());
        EXPECT_FALSE(f->StagNameColumn->Properties()->DCReadOnly());
    }
    // The level is stored under the name of the section, and the frame made next picks it up.
    m_access.Levels.insert(QStringLiteral("Постоянный состав. Общий стаж"), QStringLiteral("Чтение"));
    TStagFrame *f = frameFor(9202);
    EXPECT_FALSE(f->Editable);
    EXPECT_FALSE(f->AddRow->isEnabled());
    // Reading rights leave the button usable, since it opens the same dialog for viewing; the
    // caption is what changes.
    EXPECT_TRUE(f->EditButton->isEnabled());
    EXPECT_EQ(f->EditButton->text(), QStringLiteral("Просмотр"));
    EXPECT_FALSE(f->DeleteRow->isEnabled());
    EXPECT_TRUE(f->ExperienceFrame1->AddYears->isReadOnly());
}

TEST_F(StagFrames, TheDialogRefusesAStartAfterTheEndAndASalaryOfZeroBecomesNull)
{
    TStagFrame *f = frameFor(9201);
    // Finds the dialog as a child of the grid. It exists while the window is open, so the lambda
    // is called from inside the driver's step.
    auto dialog = [f] { return f->StagGrid->findChild<TDialogConstructor *>(); };
    // Equal dates are allowed, and a missing start passes because a dismissal is stored with an
    // end date alone.
    struct TDates
    {
        const char *begin, *end;
        bool ok;
    };
    for (const TDates &d : {TDates{"02.03.2024", "01.03.2024", false}, TDates{"01.03.2024", "01.03.2024", true},
                            TDates{"", "01.03.2024", true}}) {
        // Built from the columns without being shown, so the check can be run by itself with no
        // window to answer.
        TDialogConstructor dc;
        BuildDialogFromTreeColumns(&dc, f->StagGrid);
        dc.ControlByName(QStringLiteral("StagDateBeginColumn"))->SetText(QString::fromUtf8(d.begin));
        dc.ControlByName(QStringLiteral("StagDateEndColumn"))->SetText(QString::fromUtf8(d.end));
        // Starts as true, so a false afterwards can come from nothing but the check.
        bool result = true;
        QString control, message;
        f->ValidateDialog(&dc, result, control, message);
        EXPECT_EQ(result, d.ok) << d.begin;
        EXPECT_EQ(message, d.ok ? QString() : QStringLiteral("Дата начала должна быть не больше даты окончания"));
        // On a refusal the check also names the field at fault, which is the start date. When the
        // dates are accepted, both texts stay empty.
        EXPECT_EQ(control, d.ok ? QString() : QStringLiteral("StagDateBeginColumn"));
    }
    // Queued before the click, because the click does not return until the dialog is closed. The
    // captured locals are still alive then, as the step runs inside that call.
    boxes->then([&](QWidget *w) {
        TDialogConstructor *dc = dialog();
        ASSERT_TRUE(dc);
        dc->ControlByName(QStringLiteral("StagDateBeginColumn"))->SetText(QStringLiteral("01.09.2021"));
        dc->ControlByName(QStringLiteral("StagNameColumn"))->SetText(QStringLiteral("Прием"));
        dc->ControlByName(QStringLiteral("StagOsnColumn"))->SetText(QStringLiteral("Приказ № 17"));
        dc->ControlByName(QStringLiteral("StagPostColumn"))->SetText(QStringLiteral("Преподаватель"));
        dc->ControlByName(QStringLiteral("StagOkladColumn"))->SetText(QStringLiteral("0"));
        dc->ControlByName(QStringLiteral("StagIsPedColumn"))->SetValue(true);
        xp::testing::clickButton(w, QStringLiteral("Сохранить"));
    });
    f->AddRow->click();
    // Shows that the queued step really ran; without a dialog its checks would never have been
    // made.
    EXPECT_EQ(boxes->pending(), 0);
    ASSERT_EQ(f->StagGrid->GetRowsCount(), 1);
    TcxTreeListNode *n = f->StagGrid->GetFirstNode();
    // A salary of 0 is entered as text, but the cell must be null, so that "no salary" has a
    // single form.
    EXPECT_TRUE(n->getValue(f->StagOkladColumn->ItemIndex()).isNull());
    // The tick is given as true and kept as -1, the same form the flags have in the database rows
    // of the fixture.
    EXPECT_EQ(cell(n, f->StagIsPedColumn), QStringLiteral("-1"));
    EXPECT_TRUE(f->Modified);
    // One saved dialog gives one call of the callback, although six fields were filled in.
    EXPECT_EQ(changes, 1);
}

TEST_F(StagFrames, SaveWritesTheGridBackKeepsLinkedAndHiddenRowsAndStoresTheTotals)
{
    TStagFrame *f = frameFor(9202);
    TExperienceFrame *e = f->ExperienceFrame1;
    // Years at entry, which must turn up in the stored general total at the end of the test.
    e->AllExpYears = 2;
    // The manual admission goes; the linked row gets a salary; a new row comes.
    TcxTreeListNode *admission = f->StagGrid->GetFirstNode();
    TcxTreeListNode *linked = admission->GetNext();
    // Entered with a decimal comma, as a user types it; the database must receive 52000.5.
    linked->setValue(f->StagOkladColumn->ItemIndex(), QStringLiteral("52000,50"));
    // RemoveRow works on the focused row, so the focus is moved to the admission first.
    f->StagGrid->SetFocusedNode(admission);
    ASSERT_TRUE(f->RemoveRow());
    // The new row has no key yet. Saving must give it one, which the query below sees as a key
    // outside 900001 to 900005.
    TcxTreeListNode *added = f->StagGrid->Add();
    added->setValue(f->StagDateBeginColumn->ItemIndex(), QStringLiteral("01.09.2020"));
    added->setValue(f->StagNameColumn->ItemIndex(), QStringLiteral("Прием"));
    // The quotes inside the text must survive the way through the SQL unchanged.
    added->setValue(f->StagOsnColumn->ItemIndex(), QStringLiteral("Приказ № 'А-5'"));
    added->setValue(f->StagPostColumn->ItemIndex(), QStringLiteral("Доцент"));
    added->setValue(f->StagIsPedColumn->ItemIndex(), -1);
    // The cell holds the displayed text of the reason, and saving has to turn it back into the key
    // 9292.
    added->setValue(f->StagOsnIDColumn->ItemIndex(), QStringLiteral("(12) по истечении контракта"));
    // Writing into the nodes bypasses the dialog, which otherwise marks the frame as changed.
    f->SetModified();
    // A fixed date keeps the stored result independent of the day on which the test runs.
    e->eEndStagDate->setDate(QDate(2021, 9, 1));
    // The connection lost its work table: saving builds it again.
    dm().ExecuteSQL(QStringLiteral("DROP TABLE xp_teacher_stag_tmp;"));
    f->Save(9202);
    // Besides the edited rows, the result must still have the linked part-time row and the
    // combined post, which the grid never showed. Rewriting the person's records from the grid
    // alone would lose both. The linked row also takes the current name of the position in place
    // of the old one.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('|', xp_key between 900001 and 900005, name, coalesce(post, '-'),"
                                    " coalesce(oklad::text, '-'), fire_reason, isped), ';' order by name, xp_key)"
                                    " from xp_teacher_stag where mid = 9202")).toStdString(),
              QStringLiteral("t|Назначение на должность|Начальник учебного отдела|52000.5|0|0;"
                             "t|Назначение на должность|Методист|-|0|0;"
                             "f|Прием|Доцент|-|9292|-1;"
                             "t|Совмещение|Методист|-|0|0;"
                             "t|Увольнение|Начальник|-|9291|0").toStdString());
    // The removed admission must be gone from the real table and not just from the work table.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_teacher_stag where xp_key = 900001")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select osnovanie from xp_teacher_stag where post = 'Доцент'")),
              QStringLiteral("Приказ № 'А-5'"));
    // The stored totals: general service with the years at entry, as of the date.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', stagdate, totalyears, totalmonths, totaldays, contyears,"
                                    " vyslyears) from xp_personal_file where mid = 9202")),
              QStringLiteral("2021-09-01|") + e->MainYears->text() + u'|' + e->MainMonths->text() + u'|'
                  + e->MainDays->text() + u'|' + e->UnlYears->text() + QStringLiteral("|11"));
    // The 2 years at entry are the least the total can be, whatever the rows add.
    EXPECT_GE(e->MainYears->text().toInt(), 2);
}

TEST_F(StagFrames, EditingEmptiesANullSalaryAndAReadOnlyUserOnlyViews)
{
    TStagFrame *f = frameFor(9202);
    // The dialog service is global. The object remembers the old one when it is created, so it
    // must stand before the replacement, and it puts the old one back however the test is left.
    struct TScope
    {
        TUserDialogs *before = xp::controlDialogs();
        ~TScope() { xp::setControlDialogs(before); }
    } scope;
    xp::setControlDialogs(&m_dialogs);
    auto dialog = [f] { return f->StagGrid->findChild<TDialogConstructor *>(); };
    f->StagGrid->SetFocusedNode(f->StagGrid->GetFirstNode());
    // The title and the old post show that the dialog was opened for the focused row and not for a
    // new one.
    boxes->then([&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Изменение"));
        TDialogConstructor *dc = dialog();
        ASSERT_TRUE(dc);
        EXPECT_EQ(dc->ControlByName(QStringLiteral("StagPostColumn"))->GetText(), QStringLiteral("Преподаватель"));
        // The salary goes from 30000 to an empty field, which must end up as null and not as zero
        // or as a complaint about the number.
        dc->ControlByName(QStringLiteral("StagOkladColumn"))->SetText(QString());
        xp::testing::clickButton(w, QStringLiteral("Сохранить"));
    });
    f->EditButton->click();
    EXPECT_EQ(boxes->pending(), 0);
    // Any recorded call is a failure by itself, and its texts are printed so that the unexpected
    // box can be recognised.
    for (const auto &c : m_dialogs.calls())
        ADD_FAILURE() << "no box expected: " << (c.operation + u':' + c.texts.join(u'|')).toStdString();
    EXPECT_TRUE(f->StagGrid->GetFirstNode()->getValue(f->StagOkladColumn->ItemIndex()).isNull());
    EXPECT_TRUE(f->Modified);

    // Without the rights the dialog only shows the row.
    m_access.Levels.insert(QStringLiteral("Постоянный состав. Общий стаж"), QStringLiteral("Чтение"));
    // A second frame is needed because the first one was set up with full rights.
    TStagFrame *view = frameFor(9202);
    view->StagGrid->SetFocusedNode(view->StagGrid->GetFirstNode());
    boxes->then([&](QWidget *w) {
        TDialogConstructor *dc = view->StagGrid->findChild<TDialogConstructor *>();
        ASSERT_TRUE(dc);
        // The same button opens the dialog, but its fields must not accept input. It is then left
        // with "Отменить", and the frame must stay unmodified.
        EXPECT_TRUE(dc->ReadOnly());
        xp::testing::clickButton(w, QStringLiteral("Отменить"));
    });
    view->EditButton->click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_FALSE(view->Modified);
}

TEST_F(StagFrames, RecalculatingAfterTheWorkTableWentBuildsItAgain)
{
    // The same dates as in the golden case oneAdmission, so the expected total is known.
    ASSERT_EQ(db().errorOf(QStringLiteral("insert into xp_teacher_stag (name, mid, datebeginstag, is_overlay) values"
                                          " ('Прием', 9201, '2020-01-10', false);")),
              QString());
    TStagFrame *f = frameFor(9201);
    // Stands for a connection that lost its temporary tables while the frame stayed open.
    dm().ExecuteSQL(QStringLiteral("DROP TABLE xp_teacher_stag_tmp;"));
    EXPECT_FALSE(TExperienceFrame::WorkTableExists());
    f->ExperienceFrame1->eEndStagDate->setDate(QDate(2021, 3, 15));
    // The button has to create the table and fill it again before counting. An empty table would
    // give zeros, not the expected service.
    f->ExperienceFrame1->bStagRefresh->click();
    EXPECT_TRUE(TExperienceFrame::WorkTableExists());
    // The first five characters are the general total: 2020-01-10 to 2021-03-15 is 1.2.5.
    EXPECT_EQ(totals(f->ExperienceFrame1).left(5), QStringLiteral("1.2.5"));
}

TEST_F(StagFrames, OverlappingPeriodsAreReportedAfterSavingAndTheSaveGoesOn)
{
    // The two periods share June to December 2019, as in the golden case that sets the error flag.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "insert into xp_teacher_stag (name, mid, datebeginstag, dateendstag, is_overlay) values"
                  " ('Прием', 9201, '2019-01-01', '2019-12-31', false), ('Прием', 9201, '2019-06-01', '2020-06-01',"
                  " false);")),
              QString());
    TStagFrame *f = frameFor(9201);
    // No cell is touched here, so the frame is marked as changed by hand.
    f->SetModified();
    // Queued before Save, which waits for the message to be closed.
    boxes->press(QStringLiteral("Ок"));
    f->Save(9201);
    // Stops the test unless there was exactly one box, as the next line reads the first entry.
    ASSERT_EQ(boxes->seen().size(), 1);
    EXPECT_EQ(boxes->seen().first().text, QStringLiteral("Найдены некорректные записи, расчёт стажа может быть неверным."));
    // The message is a warning and not a refusal: the totals must have been written to the
    // personal file all the same.
    EXPECT_EQ(scalar(QStringLiteral("select totalyears is not null from xp_personal_file where mid = 9201")),
              QStringLiteral("t"));
}

} // namespace
