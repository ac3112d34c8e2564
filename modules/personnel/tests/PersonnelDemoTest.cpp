// The staff personal files of the demo institution (db/demo) as the run
// command shows them: every working staff member's file opens with its main
// post, the demo administrators hold full rights on the file and its tabs,
// the staff list shows the staff by status and role divisions and the staff
// checks find what the demo leaves to repair.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "PersonalTaskLookFormUnit.h"
#include "SportGroupEditFormUnit.h"
#include "actionframeunit.h"
#include "awardframeunit.h"
#include "educationframeunit.h"
#include "otpuskframeunit.h"
#include "privelegeframeunit.h"
#include "qualifyframeunit.h"
#include "stagframeunit.h"
#include "trajectoryframeunit.h"
#include "vacationframeunit.h"
#include "xpExperienceFrameUnit.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxMaskEdit.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpKadry2EditFormUnit.h"
#include "xpPortfolioDataUnit.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "xpAllTeachersFormUnit.h"
#include "xpCheckStaffUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"
#include "AdvGlowButton.h"
#include <QComboBox>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// Most tests here take a person by login and read his key from the database, so they hold when the
// keys change. For a personal file they register the form, create it by key, set its table
// read-only, call OnDoShow() and then turn the pages. Expected texts and counts belong to the demo
// data and have to be changed along with it.
class PersonnelDemo : public xp::testing::DemoModuleTest
{
protected:
    // Adds nothing of its own yet; the base call has to stay first in whatever is added, since the
    // base prepares what the tests query.
    void SetUp() override
    {
        DemoModuleTest::SetUp();
    }
};

// One pass over all working staff opens each file and goes through its tabs in a fixed order. The
// limits are ranges where the demo varies from person to person, and exact numbers where each file
// has the same.
TEST_F(PersonnelDemo, EveryStaffFileOpensWithItsMainPostAndFilledFields)
{
    // Forms registered by an earlier test would otherwise still be found under the same table
    // name.
    EditFormRegistry().Clear();
    RegisterEditForm<TxpKadry2EditForm>(QStringLiteral("xp_personal_file"), QStringLiteral("teachers"));
    // The keys come as one comma-separated value and are split. An empty result would split into a
    // list with one empty string, so the check for ten files also catches a query that finds
    // nobody.
    const QStringList files = scalar(QStringLiteral(
        "select string_agg(pf.xp_pf_id::text, ',' order by pf.xp_pf_id) from xp_personal_file pf "
        "where pf.mid in (select mid from teachers where cid = -1) and pf.workstatus = 'Работает'")).split(u',');
    ASSERT_EQ(files.size(), 10);
    int courseRows = 0;
    for (const QString &id : files) {
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), nullptr,
                                            QStringLiteral("teachers"), id.toInt());
        auto *f = qobject_cast<TxpKadry2EditForm *>(ref.get());
        ASSERT_TRUE(f);
        // Created after the form and before it is shown. No button press is prepared, and a box
        // that came up would be listed in seen() and reported with the file's key.
        xp::testing::ModalDriver boxes;
        // Set before OnDoShow(), so the form is already read-only when it fills its fields.
        f->Table->ReadOnly = true;
        f->OnDoShow();
        EXPECT_FALSE(f->ePosition->text().isEmpty()) << id.toStdString();
        EXPECT_FALSE(f->eDivision->text().isEmpty()) << id.toStdString();
        EXPECT_FALSE(f->BirthplaceEdit->text().isEmpty()) << id.toStdString();
        EXPECT_FALSE(f->CitizenOKINEdit->DisplayText().isEmpty()) << id.toStdString();
        EXPECT_FALSE(f->edtCategory->currentText().isEmpty()) << id.toStdString();
        EXPECT_FALSE(f->CellularFatherEdit->text().isEmpty()) << id.toStdString();
        EXPECT_TRUE(boxes.seen().isEmpty()) << id.toStdString();
        // The awards tab: two or three awards, one of them typed by hand.
        f->PageControl->setCurrentWidget(f->AwardsPage);
        // Tab frames are made when their page is first shown: one after the awards page, two after
        // the education page. That is why the newest frame can be taken with last() below, and why
        // the order of the page changes matters.
        ASSERT_EQ(f->Frames->Frames.size(), 1) << id.toStdString();
        auto *awards = qobject_cast<TPersonalAwardsFrame *>(f->Frames->Frames.first());
        ASSERT_TRUE(awards) << id.toStdString();
        int total = 0, byHand = 0;
        for (TcxTreeListNode *n = awards->AwardsGrid->GetFirstNode(); n; n = n->GetNext()) {
            ++total;
            EXPECT_FALSE(n->GetDisplayText(awards->AwardsNameColumn).isEmpty()) << id.toStdString();
            // The value 0 in this column marks an award typed by hand, without an entry of the
            // classifier. Such a row has no direction to show, so the direction is required of the
            // others.
            if (n->GetDisplayText(awards->AwardsGridColumnIdOkin) == u"0")
                ++byHand;
            else
                EXPECT_FALSE(n->GetDisplayText(awards->AwardsGridColumnDirection).isEmpty()) << id.toStdString();
        }
        EXPECT_GE(total, 2) << id.toStdString();
        EXPECT_LE(total, 3) << id.toStdString();
        // Exactly one by hand in each file, so the remaining one or two come from the classifier
        // and both branches above are run.
        EXPECT_EQ(byHand, 1) << id.toStdString();
        // The education tab: one or two records with their kind and school.
        f->PageControl->setCurrentWidget(f->EduOsnPage);
        ASSERT_EQ(f->Frames->Frames.size(), 2) << id.toStdString();
        auto *education = qobject_cast<TEducationFrame *>(f->Frames->Frames.last());
        ASSERT_TRUE(education) << id.toStdString();
        // The frame has to sit in the panel meant for it, not merely exist: a frame with another
        // parent would load its rows and still not appear on the page.
        EXPECT_EQ(education->parentWidget(), f->Panel10) << id.toStdString();
        const int records = education->EduOsnGrid->GetRowsCount();
        EXPECT_GE(records, 1) << id.toStdString();
        EXPECT_LE(records, 2) << id.toStdString();
        // The service record: three to five events shown, general service of years.
        f->PageControl->setCurrentWidget(f->StagPage);
        // The cast also checks that turning the page made a new frame. If none was made, last()
        // would still be the education frame and the assertion would stop here.
        auto *service = qobject_cast<TStagFrame *>(f->Frames->Frames.last());
        ASSERT_TRUE(service) << id.toStdString();
        EXPECT_GE(service->StagGrid->GetRowsCount(), 3) << id.toStdString();
        EXPECT_LE(service->StagGrid->GetRowsCount(), 5) << id.toStdString();
        // toInt() gives 0 for empty or unreadable text, so a missing total fails the limit of 2 as
        // well.
        EXPECT_GE(service->ExperienceFrame1->MainYears->text().toInt(), 2) << id.toStdString();
        EXPECT_FALSE(service->ExperienceFrame1->HasErrors) << id.toStdString();
        // A vacation and a privilege on their tabs; the courses in Panel1.
        f->PageControl->setCurrentWidget(f->OtpuskPage);
        auto *vacations = qobject_cast<TOtpuskFrame *>(f->Frames->Frames.last());
        ASSERT_TRUE(vacations) << id.toStdString();
        EXPECT_EQ(vacations->OtpuskGrid->GetRowsCount(), 1) << id.toStdString();
        f->PageControl->setCurrentWidget(f->PrivelegePage);
        auto *privileges = qobject_cast<TPrivilegeFrame *>(f->Frames->Frames.last());
        ASSERT_TRUE(privileges) << id.toStdString();
        EXPECT_EQ(privileges->PrivelegeGrid->GetRowsCount(), 1) << id.toStdString();
        f->PageControl->setCurrentWidget(f->EduPage);
        auto *courses = qobject_cast<TQualifyFrame *>(f->Frames->Frames.last());
        ASSERT_TRUE(courses) << id.toStdString();
        EXPECT_EQ(courses->parentWidget(), f->Panel1) << id.toStdString();
        // Not everyone has courses, so the rows are summed over the ten files and compared once
        // after the loop: 3 + 5 = 8.
        courseRows += courses->EduGrid->GetRowsCount();
        // The education frame is read again after four other pages were opened, which shows that
        // frames stay alive and filled when their page is left.
        for (TcxTreeListNode *n = education->EduOsnGrid->GetFirstNode(); n; n = n->GetNext()) {
            EXPECT_FALSE(n->GetDisplayText(education->EduOsnObrOKINColumn).isEmpty()) << id.toStdString();
            EXPECT_FALSE(n->GetDisplayText(education->EduOsnNameColumn).isEmpty()) << id.toStdString();
            EXPECT_FALSE(n->GetDisplayText(education->EduOsnDocNumColumn).isEmpty()) << id.toStdString();
        }
    }
    // A vacation and a privilege of every working staff member.
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct o.mid) || ',' || count(distinct p.mid) from teachers t "
                                    "join xp_teacher_otpusk o on o.mid = t.mid join xp_teacher_privelege p on p.mid = "
                                    "t.mid where t.cid = -1")),
              QStringLiteral("10,10"));
    // Three courses of the staff files and five of the staff reports' demo.
    EXPECT_EQ(courseRows, 8);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_teacher_edu_osn where aftervuzokin is not null")),
              QStringLiteral("1"));
    // A demo person's family: a few members, all listed under his key.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_personal_file_family f join people p on p.mid = f.mid "
                                    "where p.login = 'kuznetsov'")),
              QStringLiteral("3"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_personal_file where \"MilitaryRank\" is not null and "
                                    "perstype = 'Военнослужащие'")),
              QStringLiteral("6"));
    // The former staff hold no slot.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from vw_staff s join xp_personal_file pf on pf.mid = s.mid "
                                    "where pf.workstatus <> 'Работает'")),
              QStringLiteral("0"));
    EditFormRegistry().Clear();
    // Objects released through deleteLater() wait for an event loop, and the test runs none after
    // the last form. Sending the deferred deletions by hand destroys them before the next test
    // begins.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The rights are looked up by the captions of the tabs as the form has them, so a new or renamed
// tab without a matching row in the rights fails here.
TEST_F(PersonnelDemo, TheAdministratorsHoldFullRightsOnTheFileAndEveryTab)
{
    EditFormRegistry().Clear();
    RegisterEditForm<TxpKadry2EditForm>(QStringLiteral("xp_personal_file"), QStringLiteral("teachers"));
    TxpEditFormRef ref =
        CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), nullptr, QStringLiteral("teachers"), 0);
    auto *f = qobject_cast<TxpKadry2EditForm *>(ref.get());
    ASSERT_TRUE(f);
    QStringList objects = {QStringLiteral("Постоянный состав"), QStringLiteral("Постоянный состав. Администратор")};
    for (int i = 0; i < f->PageControl->count(); ++i)
        objects << QStringLiteral("Постоянный состав. ") + f->PageControl->tabText(i);
    for (const QString &o : objects)
        EXPECT_EQ(scalar(QStringLiteral("select a.value from xp_access a join xp_access_rasdel r on r.xp_key = a.rasdel "
                                        "join xp_access_rasdel top on top.xp_key = r.parent and top.name = 'Справочники' "
                                        "join permission_groups g on g.pmid = a.role "
                                        "where g.name = 'Группа администрирования' and r.name = '")
                         + o + QStringLiteral("'")),
                  QStringLiteral("Полный"))
            << o.toStdString();
    EditFormRegistry().Clear();
}

// Two views of one list: the administrator sees everyone of the chosen status, a teacher sees the
// divisions named in her role. The rights and the user are set before each form is made.
TEST_F(PersonnelDemo, TheStaffListShowsTheStaffByStatusAndTheRoleDivisions)
{
    xp::testing::FakeAccess access(QStringLiteral("Полный"));
    // The service keeps a pointer to a local object, so it has to be reset to null before the test
    // returns.
    SetAccessService(&access);
    xpApp().GetUserInfo()->Mid = scalar(QStringLiteral("select mid from people where login = 'admin'")).toInt();
    // The progress indicator is switched off before the refresh. The rows are counted in the
    // memory table behind the grid, so the count does not depend on what is drawn.
    auto rows = [](TxpAllTeachersForm &f) {
        f.DataSource()->ShowIndicator = false;
        f.Refresh();
        return f.DataSource()->MemTable()->recordCount();
    };
    {
        TxpAllTeachersForm f;
        EXPECT_EQ(rows(f), 10);
        // The list opens on the working staff, 10 persons. Index 0 lifts the status filter and
        // adds the two former ones, which makes 12.
        f.cxWorkStatus->setCurrentIndex(0);
        EXPECT_EQ(rows(f), 12);
    }
    // A teacher whose role names two cathedras sees their working staff only.
    access.Levels[QStringLiteral("Постоянный состав. Администратор")] = QStringLiteral("Нет");
    xpApp().GetUserInfo()->Mid = scalar(QStringLiteral("select mid from people where login = 'ivanova'")).toInt();
    {
        TxpAllTeachersForm f;
        // Two division keys joined by a comma. They limit the rows of the list, while the division
        // box below still offers more than these two.
        EXPECT_EQ(f.AllowedDivisionIds(), QStringLiteral("536870913,536870916"));
        QStringList items;
        for (int i = 0; i < f.cxDivisions->count(); ++i)
            items << f.cxDivisions->itemText(i);
        EXPECT_EQ(items, (QStringList{QStringLiteral("Все"), QStringLiteral("УМУ"), QStringLiteral("ФЭС"),
                                      QStringLiteral("ЦФП"), QStringLiteral("ФУ"), QStringLiteral("КТиОП")}));
        EXPECT_EQ(rows(f), 6);
    }
    SetAccessService(nullptr);
}

// Both checks find one row each, and the resolve button is enabled for the first check alone. The
// demo data must keep exactly one finding of each kind.
TEST_F(PersonnelDemo, EachStaffCheckFindsWhatTheDemoLeavesAndTheFirstRepairsIt)
{
    xp::testing::FakeAccess access(QStringLiteral("Полный"));
    SetAccessService(&access);
    // No box may come up: the driver fails the test on one.
    xp::testing::ModalDriver boxes;
    TxpCheckStaff f;
    f.show();
    // Handles the events that show() has queued, so that the form is ready before its list of
    // checks is counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(f.cbTitle->count(), 2);
    for (int i = 0; i < 2; ++i) {
        f.cbTitle->setCurrentIndex(i);
        f.bRefreshClick();
        EXPECT_EQ(f.Findings()->recordCount(), 1) << i;
        EXPECT_EQ(f.bResolve->isEnabled(), i == 0) << i;
    }
    // The loop ended on the second check, which cannot be resolved, so the first is chosen again
    // and refreshed before the repair.
    f.cbTitle->setCurrentIndex(0);
    f.bRefreshClick();
    f.bResolveClick();
    // No refresh is called after the repair, so the resolve handler has to bring the list up to
    // date itself.
    EXPECT_EQ(f.Findings()->recordCount(), 0);
    // Asks the stored file, because an empty list of findings alone would not show that the right
    // value was written.
    EXPECT_EQ(scalar(QStringLiteral("select pf.\"Position\" from xp_personal_file pf join people p using (mid) "
                                    "where p.login = 'fedorov'")),
              QStringLiteral("10"));
    SetAccessService(nullptr);
}

// Each pair is a section and an object in it. The name alone is not enough to find the right, so
// the section is part of the key.
TEST_F(PersonnelDemo, TheAdministratorsHoldTheFilesAccountAndCardRights)
{
    const char *const objects[][2] = {{"Режимы", "Изменение паролей преподавателей"},
                                      {"Режимы", "Изменить пароль"},
                                      {"Настройка", "Привязка RFID-меток"},
                                      {"Справочники", "Переменный состав. Портфолио"},
                                      {"Отчётность", "Портфолио"}};
    for (const auto &o : objects)
        EXPECT_EQ(scalar(QStringLiteral("select string_agg(a.value, ',') from xp_access a join xp_access_rasdel r on "
                                        "r.xp_key = a.rasdel join xp_access_rasdel top on top.xp_key = r.parent and "
                                        "top.name = '%1' join permission_groups g on g.pmid = a.role where g.name = "
                                        "'Группа администрирования' and r.name = '%2' and a.report_id is null")
                             .arg(QString::fromUtf8(o[0]), QString::fromUtf8(o[1]))),
                  QStringLiteral("Полный"))
            << o[1];
}

// Three separate parts of the demo: the sport statements through their form, one learner's service
// through bare frames, and the rank book through queries.
TEST_F(PersonnelDemo, TheStatementsTheLearnersServiceAndTheRankBookAreFilled)
{
    EditFormRegistry().Clear();
    RegisterEditForm<TSportGroupEditForm>(QStringLiteral("sport_groups"));
    const QStringList statements =
        scalar(QStringLiteral("select string_agg(id::text, ',' order by id) from sport_groups")).split(u',');
    // An empty table would give one empty string after the split, so the size check covers that
    // case as well.
    ASSERT_EQ(statements.size(), 2);
    for (const QString &id : statements) {
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("sport_groups"), QStringLiteral("id"), nullptr, QString(),
                                            id.toInt());
        auto *f = qobject_cast<TSportGroupEditForm *>(ref.get());
        ASSERT_TRUE(f);
        xp::testing::ModalDriver boxes;
        f->Table->ReadOnly = true;
        f->OnDoShow();
        EXPECT_FALSE(f->lblEx1->text().isEmpty()) << id.toStdString();
        EXPECT_FALSE(f->lblEx3->text().isEmpty()) << id.toStdString();
        EXPECT_FALSE(f->cxDBLookupComboBox1->DisplayText().isEmpty()) << id.toStdString();
        // The statements differ in length, hence the range of four to five participants.
        EXPECT_GE(f->PeopleGrid->GetRowsCount(), 4) << id.toStdString();
        EXPECT_LE(f->PeopleGrid->GetRowsCount(), 5) << id.toStdString();
        EXPECT_TRUE(boxes.seen().isEmpty()) << id.toStdString();
    }
    // A result with 0 here belongs to no statement, so it is absent from the forms opened above
    // and has to be counted in the table.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sport_results where sport_group = 0")), QStringLiteral("1"));

    const qint32 belov = scalar(QStringLiteral("select mid from people where login = 'belov'")).toInt();
    // The host comes before the frames on purpose. Locals are destroyed in reverse order, so the
    // frames leave their parent first; declared the other way round, the host would delete objects
    // that live on the stack.
    QWidget host;
    TVacationFrame vacations(&host);
    TFrameTrajectory career(&host);
    TMilitaryActionFrame actions(&host);
    // The three frames share a base class, so one loop can start them. Init() names the person and
    // EnsureLoaded() then reads the rows; outside the form there is no page change to cause the
    // loading.
    for (TPersonalTableFrame *frame : std::initializer_list<TPersonalTableFrame *>{&vacations, &career, &actions}) {
        frame->Init(belov, true, nullptr, nullptr, nullptr, {});
        frame->EnsureLoaded();
    }
    EXPECT_EQ(vacations.VacationGrid->GetRowsCount(), 1);
    // Asserted, since the loop below would pass without checking anything if the grid were empty.
    ASSERT_EQ(career.CareerGrid->GetRowsCount(), 2);
    for (TcxTreeListNode *n = career.CareerGrid->GetFirstNode(); n; n = n->GetNext()) {
        EXPECT_FALSE(n->GetDisplayText(career.CareerRankColumn).isEmpty());
        EXPECT_FALSE(n->GetDisplayText(career.CareerDistrictColumn).isEmpty());
    }
    EXPECT_EQ(actions.ActionGrid->GetRowsCount(), 1);
    // A null and an empty title are treated alike, so a rank with either one missing is counted.
    // The book is complete when the count is 0.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from military_rank where coalesce(title, '') = '' or "
                                    "coalesce(short_title, '') = '' or coalesce(middle_short_title, '') = '' or "
                                    "level is null")),
              QStringLiteral("0"));
    // A lower limit, not an exact number: ranks linked to the classifier may be added without
    // touching this test.
    EXPECT_GE(scalar(QStringLiteral("select count(*) from military_rank r join okin o on o.idokin = r.idokin and "
                                    "o.idrazdel = 10")).toInt(),
              3);
    EditFormRegistry().Clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One person's file is used for several lists that draw on other modules' demo data, so a change
// there can alter the counts here.
TEST_F(PersonnelDemo, TheTeachersListsShowEventsScienceEquipmentAndDocuments)
{
    EditFormRegistry().Clear();
    RegisterEditForm<TxpKadry2EditForm>(QStringLiteral("xp_personal_file"), QStringLiteral("teachers"));
    const int file = scalar(QStringLiteral("select pf.xp_pf_id from xp_personal_file pf join people p on p.mid = pf.mid "
                                           "where p.login = 'kuznetsov'"))
                         .toInt();
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), nullptr,
                                        QStringLiteral("teachers"), file);
    auto *f = qobject_cast<TxpKadry2EditForm *>(ref.get());
    ASSERT_TRUE(f);
    xp::testing::ModalDriver boxes;
    f->Table->ReadOnly = true;
    f->OnDoShow();
    // His three disciplines and the state exam in tactics of the attestation demo.
    EXPECT_EQ(f->CoursesGrid->GetRowsCount(), 4);
    // The current school year is the last in the list: its two events.
    EXPECT_EQ(f->EventsGrid->GetRowsCount(), 2);
    f->PageControl->setCurrentWidget(f->SciencePage);
    // The science work of the personnel demo and the three of the science works list: he leads them all.
    ASSERT_EQ(f->ScienceGrid->GetRowsCount(), 4);
    EXPECT_EQ(f->ScienceGrid->GetFirstNode()->getValue(1).toString(), QStringLiteral("Научный руководитель"));
    f->PageControl->setCurrentWidget(f->EquipmentPage);
    QStringList states;
    // Column 7 is read by its position, so moving columns in the grid needs a change here.
    for (TcxTreeListNode *n = f->EquipmentGrid->GetFirstNode(); n; n = n->GetNextSibling())
        states << n->getValue(7).toString();
    // Sorted before the comparison, so the order of the equipment rows in the grid does not
    // matter.
    states.sort();
    EXPECT_EQ(states, (QStringList{QStringLiteral("выдано"), QStringLiteral("срок истек")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_documents d join people p on p.mid = d.mid where p.login "
                                    "= 'kuznetsov' and d.doc_type in (1, 4)")),
              QStringLiteral("2"));
    EXPECT_TRUE(boxes.seen().isEmpty());
    // The form is released first, then the registry is cleared and the waiting deletions are run.
    // Left to the end of the scope, the reference would let go after the deletions had been sent.
    ref.reset();
    EditFormRegistry().Clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The form opens on the current year by itself; the test sets no filter and compares all the rows
// it shows.
TEST_F(PersonnelDemo, TheTaskPlansOfTheCurrentYearShowWithTheirStatuses)
{
    TPersonalTaskLookForm f;
    f.DataSource()->ShowIndicator = false;
    f.show();
    QCoreApplication::processEvents();
    xp::MemTable *t = f.DataSource()->MemTable();
    int status = -1, who = -1;
    for (int c = 0; c < t->fieldCount(); ++c) {
        // A caption may be held as the label or as the name of a column, so both are compared. The
        // search gives the position, which makes the test independent of the column order.
        if (t->column(c).DisplayLabel == u"Статус" || t->column(c).Name == u"Статус")
            status = c;
        if (t->column(c).DisplayLabel == u"Сотрудник" || t->column(c).Name == u"Сотрудник")
            who = c;
    }
    ASSERT_GE(status, 0);
    QStringList shown;
    for (int r = 0; r < t->recordCount(); ++r)
        shown << t->value(r, who).toString() + u'|' + t->value(r, status).toString();
    // The list is compared unsorted, so the order of the rows is checked along with the person and
    // status pairs.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Иванова М.П.|Рассмотрен"), QStringLiteral("Кузнецов О.С.|Черновик"),
                                  QStringLiteral("Морозов В.Н.|Утвержден")}));
    f.close();
}

TEST_F(PersonnelDemo, AServicemansSportTabAndPortfoliosAreFilled)
{
    EditFormRegistry().Clear();
    RegisterEditForm<TxpKadry2EditForm>(QStringLiteral("xp_personal_file"), QStringLiteral("teachers"));
    const int file = scalar(QStringLiteral("select pf.xp_pf_id from xp_personal_file pf join people p on p.mid = pf.mid "
                                           "where p.login = 'titov'")).toInt();
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), nullptr,
                                        QStringLiteral("teachers"), file);
    auto *f = qobject_cast<TxpKadry2EditForm *>(ref.get());
    ASSERT_TRUE(f);
    xp::testing::ModalDriver boxes;
    f->Table->ReadOnly = true;
    f->OnDoShow();
    f->PageControl->setCurrentWidget(f->SportPage);
    // The category and the sport are compared with fixed texts. The age group is merely required
    // to be filled, as it can change while the demo data stays the same.
    EXPECT_EQ(f->lblStudentCategory->text(), QStringLiteral("Офицеры постоянного состава"));
    EXPECT_EQ(f->SportEdit->currentText(), QStringLiteral("Лыжные гонки"));
    EXPECT_FALSE(f->lblAgeCategory->text().isEmpty());
    f->PageControl->setCurrentWidget(f->PortfolioPage);
    int portfolios = 0;
    // Counts the nodes of the top level, one for each portfolio, and leaves out what may hang
    // below them.
    for (TcxTreeListNode *n = f->GridPortfolio->GetFirstNode(); n; n = n->GetNextSibling())
        ++portfolios;
    EXPECT_EQ(portfolios, 2);
    EXPECT_TRUE(boxes.seen().isEmpty());
}

// Follows one person's transfers from display to an attempted deletion. The rows are read first
// with the table read-only, then the table is opened for changes and the refusal is checked in the
// form and in the database.
TEST_F(PersonnelDemo, AServicemansLearningHistoryAndAdministrationPagesAreFilled)
{
    EditFormRegistry().Clear();
    RegisterEditForm<TxpKadry2EditForm>(QStringLiteral("xp_personal_file"), QStringLiteral("teachers"));
    const int file = scalar(QStringLiteral("select pf.xp_pf_id from xp_personal_file pf join people p on p.mid = pf.mid "
                                           "where p.login = 'titov'")).toInt();
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), nullptr,
                                        QStringLiteral("teachers"), file);
    auto *f = qobject_cast<TxpKadry2EditForm *>(ref.get());
    ASSERT_TRUE(f);
    xp::testing::ModalDriver boxes;
    f->Table->ReadOnly = true;
    f->OnDoShow();
    f->PageControl->setCurrentWidget(f->cxEduSheet);
    // Turns the top-level rows of a grid into texts, with the chosen cells joined by a bar.
    // Columns are found by name, so the expected texts hold when the columns are moved; a wrong
    // name would break the lookup.
    const auto rows = [](TcxTreeList *Grid, std::initializer_list<const char *> Columns) {
        QStringList out;
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
            QStringList cells;
            for (const char *c : Columns)
                cells << n->getValue(Grid->ColumnByName(QString::fromLatin1(c))->ItemIndex()).toString();
            out << cells.join(u'|');
        }
        return out;
    };
    // Enrolled with the course's other members, by their order.
    const QString order = scalar(QStringLiteral("select min(t.prikaz) from groupuser_transfer t join groupname g on g.gid = "
                                                "t.group_to join people p on p.mid = t.mid where g.name = 'ПК-24' "
                                                "and p.login = 'admin'"));
    // Without this check an empty order could match an empty cell and hide missing data.
    ASSERT_FALSE(order.isEmpty());
    EXPECT_EQ(rows(f->EduLerningGrid, {"EduResultColumn", "EduPrikazColumn", "EduGroupToColumn", "TransYearColumn"}),
              QStringList{QStringLiteral("Зачислен на первый курс|") + order + QStringLiteral("|ПК-24|")
                          + scalar(QStringLiteral("select name from school_year where xp_key = 3"))});
    // The latest move stands first: from ПК-24/1 to ПК-24/2, and below it the first entry, with no
    // group to come from. The deletion further down relies on this order.
    EXPECT_EQ(rows(f->EduLerningGrid2, {"EduCourseColumn2", "EduGroupColumn2", "EduGroupToColumn2"}),
              (QStringList{QStringLiteral("Тактика подразделений связи|ПК-24/1|ПК-24/2"),
                           QStringLiteral("Тактика подразделений связи||ПК-24/1")}));
    EXPECT_EQ(f->edtCurGroup->text(), QStringLiteral("ПК-24"));
    EXPECT_TRUE(boxes.seen().isEmpty());
    // His grade in ПК-24/2 holds the move into it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from qdm_sh_grades gr join qdm_schedule s on s.sheid = gr.sheid "
                                    "join groupname g on g.gid = s.gid join people p on p.mid = gr.student_mid "
                                    "where g.name = 'ПК-24/2' and p.login = 'titov'")),
              QStringLiteral("1"));
    f->EduLerningPageControl->setCurrentWidget(f->EduSubGroupPage);
    // The first row is the move into ПК-24/2, the one the grade belongs to.
    f->EduLerningGrid2->GetFirstNode()->SetFocused();
    // The file was opened read-only for the checks above, and deleting needs it open for changes.
    f->Table->ReadOnly = false;
    // Two answers are prepared in the order of the boxes: yes to the question, then the button of
    // the refusal.
    boxes.press(QStringLiteral("Да"));
    boxes.press(QStringLiteral("Ок"));
    f->EduLerningDeleteButtonClick();
    // Both boxes must have come up before the second one is read by its index.
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(boxes.seen().at(1).text,
              QStringLiteral("Удаление запрещено! Существуют текущие оценки с более поздней датой (Тактика подразделений связи)."));
    // One enrolment and two subgroup moves are still there, 3 in all, so the confirmed question
    // removed nothing.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from groupuser_transfer t join people p on p.mid = t.mid "
                                    "where p.login = 'titov'")),
              QStringLiteral("3"));
    // The memberships are kept apart from the moves. The person is in the course group and in the
    // last subgroup, not in ПК-24/1, and the refused deletion must not have put him back there.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(g.name, ',' order by g.name) from groupuser gu join groupname g "
                                    "on g.gid = gu.gid join people p on p.mid = gu.mid where p.login = 'titov'")),
              QStringLiteral("ПК-24,ПК-24/2"));
    // The current year's portfolio holds administration text, so it stays.
    const QString current = scalar(QStringLiteral("select f.xp_key from xp_portfolio f join people p on p.mid = f.mid "
                                                  "where p.login = 'titov' and f.year = 3"));
    // An empty key would turn into 0 in toInt() and ask about no portfolio of this person.
    ASSERT_FALSE(current.isEmpty());
    EXPECT_TRUE(PortfolioHasData(current.toInt()));
}

} // namespace
