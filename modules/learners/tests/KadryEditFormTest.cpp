// The learner personal file against the real data service: opening through
// the registry, loading, a new file, the save as the database sees it, the
// checks before saving and the per-tab rights.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "TabChangeWays.h"
#include "TreeListCells.h"
#include "TypeText.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "Field.h"
#include "ModuleContract.h"
#include "PgTestDatabase.h"
#include "QStringPrintTo.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxMaskEdit.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "personnel/actionframeunit.h"
#include "personnel/awardframeunit.h"
#include "personnel/educationframeunit.h"
#include "personnel/familyframeunit.h"
#include "personnel/trajectoryframeunit.h"
#include "personnel/vacationframeunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpKadryEditFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "Clock.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QTabWidget>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <utility>
#include <vector>

// Drives the learner personal file form against a test database and checks both what the form
// shows and what the tables hold afterwards. KadryEditForm seeds the fixture, registers the module
// and opens forms through the registry; the other fixtures derive from it and add one parameter
// set apiece. A test changes the data through set() or by typing, saves or validates, and then
// reads the result back with q(), past the form. The modal driver in boxes answers the message
// boxes and remembers their texts, so an answer has to be given with press() before the call that
// raises the box. Because the namesake 9502 raises a question on save, tests that save 9501 for
// another purpose delete that row first.
void registerLearnersModule(xp::TModuleRegistry &Registry);

namespace {

// 9501 is a learner in group 9701 with a full file (9601) and two
// portfolio entries; 9502 his namesake, 9505 the person row 9501 was made
// from; 9503 a member of staff with a file (9603) and no group; 9504 an
// expelled learner (file 9604); 9509 the user.
const char *const LearnerFixture =
    "insert into people (mid, lastname, firstname, patronymic, login, login_parent, haspatronymic, old_mid) values"
    " (9501, 'Кузнецов', 'Артём', 'Викторович', 'kuznetsov', 'r9501', 1, 9505),"
    " (9502, 'Кузнецов', 'Артём', 'Викторович', 'kuznetsov2', null, 1, null),"
    " (9503, 'Смирнова', 'Ольга', 'Петровна', 'smirnova', null, 1, null),"
    " (9504, 'Зайцев', 'Роман', 'Ильич', 'zaitsev', null, 1, null),"
    " (9505, 'Кузнецов', 'Артём', 'Викторович', 'kuznetsov0', null, 1, null),"
    " (9509, 'Сидоров', 'Олег', 'Ильич', 'sidorov', null, 1, null);"
    "insert into students (mid) values (9501), (9504);"
    "insert into groupname (gid, cid, name, year, owner_gid) values (9701, -1, '221', 2, 0);"
    "insert into xp_status (xp_key, name, \"Type\") values (9801, 'Зачислен', 'Поступление'),"
    " (9802, 'Переведён на следующий курс', 'Перевод'), (9803, 'Отчислен', 'Отчисление');"
    "insert into groupuser (mid, gid, cid) values (9501, 9701, -1);"
    "insert into groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_to) values"
    " (9851, 9501, -1, 9801, '2025-09-01', 9701), (9852, 9501, -1, 9802, '2026-09-01', 9701),"
    " (9850, 9501, -1, 9801, '2026-09-01', 9701),"
    " (9853, 9504, -1, 9801, '2025-09-01', 9701), (9854, 9504, -1, 9803, '2026-02-01', 0);"
    "insert into dismissed_people values (9504, 'Невыполнение учебного плана', 9701);"
    "insert into xp_portfolio (xp_key, mid, year) values (9901, 9501, null), (9902, 9501, null);"
    "insert into xp_personal_file (xp_pf_id, mid, sex, birthday, \"Phone home\", \"Phone cell\", \"INILA\", inn,"
    " residenceregphone, applicantid, contracttype, whocreate_mid, whencreate, whochange_mid, whenchange,"
    " \"MilPersIdentityType\", officialcapacity, educationalspeciality) values"
    " (9601, 9501, 'мужской', '2005-03-14', '+7 (495) 111-22-33', '+7 (916) 123-45-67', '123-456-789 01',"
    " '770123456789', '+7 (495) 444-55-66', null, null, 9509, '2026-09-01 10:15:00', 9509, '2026-10-02 08:30:05', 2,"
    " 'Командир отделения', '11.05.01 Радиоэлектронные системы'),"
    " (9603, 9503, 'женский', '1980-01-01', null, null, null, null, null, 0, 'Нет', null, null, null, null, null, null,"
    " null),"
    " (9604, 9504, 'мужской', '2004-07-01', null, null, null, null, null, null, 'Нет', null, null, null, null, null,"
    " null, null);";

} // namespace

// Holds what an open form depends on: the module registry, the access service, the signed-in user
// and the dialog driver. The derived parameterised fixtures reuse open(), set() and q() unchanged.
class KadryEditForm : public xp::testing::ModuleTest
{
protected:
    // The base class comes first because db() is used straight after it. The access service and
    // the user number must be in place before a form opens, since rights are applied and the
    // change stamps written from them.
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(LearnerFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The edit form registry outlives a single test, so it is emptied before the module
        // registers its forms again; TearDown() empties it once more.
        EditFormRegistry().Clear();
        registerLearnersModule(m_modules);
        SetAccessService(&m_access);
        // Must be the mid of the user row in the fixture: the creator and change labels look the
        // name up there, and the save tests expect 9509 in whocreate_mid and whochange_mid.
        xpApp().GetUserInfo()->Mid = 9509;
        boxes = std::make_unique<xp::testing::ModalDriver>();
    }
    // Runs in the reverse order of need. Forms are closed and their references released while the
    // access service still stands, then the service pointer is cleared because m_access dies with
    // the fixture. Deletions that Qt has only queued are carried out before the base class tears
    // down, so no form outlives what it works on.
    void TearDown() override
    {
        boxes.reset();
        // The pointers are weak because a form may already be gone by now, for example after a
        // successful save has closed it.
        for (const QPointer<TxpEditForm> &f : m_open)
            if (f) {
                // A form left with unsaved changes would otherwise ask about them on close, and
                // the driver that answers boxes has just been destroyed.
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // Opens the file with key Id the way the program does, or a new one when Id is 0. BeforeShow
    // runs after creation but before ShowIfUnlocked(), which is the moment to set ReadOnly,
    // SourcePersonId or PresetCategory so that the form takes them into account. Returns null if
    // the registry yields another class, so callers check the result with ASSERT_TRUE.
    TxpKadryEditForm *open(qint32 Id, const std::function<void(TxpKadryEditForm *)> &BeforeShow = {})
    {
        // The driver is replaced on each call, so shown() covers only the boxes since the latest
        // open(). A test that opens two forms loses the texts of the first one here.
        boxes.reset();
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), nullptr,
                                            QStringLiteral("students"), Id);
        auto *f = qobject_cast<TxpKadryEditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        // Recorded before the reference is moved away. f stays usable after the move because
        // m_refs keeps the form itself; m_open only observes it for TearDown().
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        boxes = std::make_unique<xp::testing::ModalDriver>();
        if (BeforeShow)
            BeforeShow(f);
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    QString q(const QString &Sql) { return scalar(Sql); }
    // Texts of the boxes the current driver has met, oldest first. Besides being compared
    // directly, the list is printed when a save fails unexpectedly, since a refused save usually
    // explains itself in a box.
    QStringList shown() const
    {
        QStringList out;
        for (const auto &b : boxes->seen())
            out << b.text;
        return out;
    }
    // Writes a field straight into the dataset, bypassing the editor and its key and focus
    // handling. Use the typing helpers instead where the editor's own behaviour matters.
    static void set(TBufDataset *D, const char *Field, const QVariant &V)
    {
        // Only a browsing dataset is switched to editing. One already in dsEdit or dsInsert is
        // left as it is, so a new record stays an insert.
        if (D->State() == dsBrowse)
            D->Edit();
        TField *f = D->FieldByName(QString::fromUtf8(Field));
        // An invalid QVariant means NULL. It is cleared explicitly so that the field becomes NULL
        // and not a converted default; the tests without a birth date rely on this.
        if (V.isNull())
            f->Clear();
        else
            f->SetAsVariant(V);
    }
    // Asks about the tab and not the page widget: a page that is not the current one is hidden
    // even though its tab can be clicked.
    bool tabShown(TxpKadryEditForm *F, QWidget *Tab) const { return F->PageControl->isTabVisible(F->PageControl->indexOf(Tab)); }

    std::unique_ptr<xp::testing::ModalDriver> boxes;
    xp::TModuleRegistry m_modules;
    // The level handed in is full rights, so a test that says nothing about rights gets an
    // unrestricted form. The rights test puts lower levels for single rights into Levels before
    // opening.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Keeps the opened forms alive until TearDown(); tests hold plain pointers that are good only
    // as long as this list is.
    std::vector<TxpEditFormRef> m_refs;
    QList<QPointer<TxpEditForm>> m_open;
};

TEST_F(KadryEditForm, TheRegistryOpensTheFileAndClaimsLearnersFolders)
{
    boxes.reset();
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), nullptr,
                                        QStringLiteral("students"), 9601);
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->ClassName(), QStringLiteral("TxpKadryEditForm"));
    EXPECT_EQ(ref->ID.toInt(), 9601);
    EXPECT_EQ(TxpKadryEditForm::MatchRecordPath(QStringLiteral("People\\9501\\")), 9601);
    // Only movements, no membership: still a learner.
    EXPECT_EQ(TxpKadryEditForm::MatchRecordPath(QStringLiteral("People\\9504\\")), 9604);
    // The member of staff does have a file, 9603, but neither a student row nor a group nor a
    // movement. Having a file is therefore not enough for the folder to be claimed, and 0 means
    // the path is not this form's.
    EXPECT_EQ(TxpKadryEditForm::MatchRecordPath(QStringLiteral("People\\9503\\")), 0);
    // Without the closing backslash the path is not taken as a person's folder, although the same
    // number with it gives 9601.
    EXPECT_EQ(TxpKadryEditForm::MatchRecordPath(QStringLiteral("People\\9501")), 0);
    EXPECT_EQ(TxpKadryEditForm::MatchRecordPath(QStringLiteral("Portfolio\\9501\\")), 0);
}

// Takes the other way in: the module registry's entry is found by class name and its Create is
// called with a request. The form is never shown here, so the checks prove that Create alone has
// loaded the person and locked the editing controls, while Cancel stays usable.
TEST_F(KadryEditForm, TheOwnFileOpensByClassNameLoadedAndReadOnly)
{
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpKadryEditForm");
    request.KeyValue = 9601;
    request.SelfView = true;
    const xp::TFormEntry *entry = m_modules.FindForm(QStringLiteral("TxpKadryEditForm"));
    ASSERT_TRUE(entry && entry->Create);
    std::unique_ptr<QWidget> w(entry->Create(request));
    auto *f = qobject_cast<TxpKadryEditForm *>(w.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->PersonId, 9501);
    EXPECT_FALSE(f->ApplyTabRights);
    // SelfView alone leads to this; the request asks for no read-only mode and the access level is
    // full.
    EXPECT_TRUE(f->ReadOnly);
    EXPECT_FALSE(f->LangAddButton->isEnabled());
    EXPECT_TRUE(f->CancelButton->isEnabled());
    EXPECT_TRUE(f->FilesFrame->ReadOnly());
    // This form is owned by w and is not in m_open, so TearDown() does not set the flag for it. It
    // has to be set here, before w destroys the form.
    f->CloseWithoutQuestion = true;
}

TEST_F(KadryEditForm, LoadingASeededLearner)
{
    TxpKadryEditForm *f = open(9601);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->PersonId, 9501);
    EXPECT_EQ(f->PeopleTable->FieldByName(QStringLiteral("mid"))->AsInteger(), 9501);
    EXPECT_EQ(f->PeopleTable->State(), dsEdit);
    // Two movements on one date: the higher key wins.
    EXPECT_EQ(f->StatusAtLoad, QStringLiteral("9802"));
    EXPECT_EQ(f->PhoneHomeEdit->Text(), QStringLiteral("+7 (495) 111-22-33"));
    EXPECT_EQ(f->PhoneCellEdit->Text(), QStringLiteral("+7 (916) 123-45-67"));
    EXPECT_EQ(f->INILA_cxDBMaskEdit->Text(), QStringLiteral("123-456-789 01"));
    EXPECT_EQ(f->INNMaskEdit->Text(), QStringLiteral("770123456789"));
    EXPECT_EQ(f->ResidenceRegPhoneEdit->Text(), QStringLiteral("+7 (495) 444-55-66"));
    // The fixture leaves applicantid NULL, and the filter then gets -1 as a key that selects
    // nobody.
    EXPECT_EQ(f->tblApplicant->KeyFilter(), QStringLiteral("-1"));
    // contracttype is NULL in the stored row, so this value was filled in by loading.
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("ContractType"))->AsString(), QStringLiteral("Нет"));
    // The stored value is 2 while the box stands at index 1: values and positions differ by one
    // here. The save test checks that 2 is written back.
    EXPECT_EQ(f->MilPersIdentityTypeEdit->currentIndex(), 1);
    EXPECT_EQ(f->StudentPosition->Text(), QStringLiteral("Командир отделения"));
    EXPECT_EQ(f->edtEducation->Text(), QStringLiteral("11.05.01 Радиоэлектронные системы"));
    EXPECT_EQ(f->FilesFrame->Options(), 4);
    EXPECT_EQ(f->FilesFrame->DefaultFolder(), QStringLiteral("People\\9501\\"));
    EXPECT_EQ(f->PortfolioFiles->Options(), 1);
    EXPECT_EQ(f->PortfolioFiles->DefaultFolder(), QStringLiteral("portfolio\\9501\\"));
    // The learner's own portfolio folder comes first, followed by one folder for each xp_portfolio
    // row, 9901 and 9902. The list is compared in order.
    EXPECT_EQ(f->PortfolioFiles->Folders(),
              QStringList({QStringLiteral("portfolio\\9501\\"), QStringLiteral("Portfolio\\9901\\"),
                           QStringLiteral("Portfolio\\9902\\")}));
    // A second load lists nothing twice.
    f->LoadData();
    // LoadData() must rebuild the folder lists and not append to them. Appending would give two
    // entries here and more than three in the portfolio list.
    EXPECT_EQ(f->FilesFrame->Folders(), QStringList({QStringLiteral("People\\9501\\")}));
    EXPECT_EQ(f->PortfolioFiles->Folders().size(), 3);
    EXPECT_TRUE(f->EducationFrame1->Loaded);
    // The vacation frame reads its rows only when its page is first shown, whereas the education
    // frame is loaded with the form. Tests that touch the vacation rows depend on this moment.
    EXPECT_FALSE(f->VacationFrame1->Loaded);
    // Labels of who made and changed the file; no dismissal.
    EXPECT_EQ(f->WhoCreateLabel->text(), QStringLiteral("Создал: Сидоров Олег Ильич 01.09.2026 10:15:00"));
    EXPECT_EQ(f->WhoChangeLabel->text(), QStringLiteral("Изменил: Сидоров Олег Ильич 02.10.2026 08:30:05"));
    // isVisibleTo(f) tells whether the control itself has been hidden, whatever the state of the
    // form's own window.
    EXPECT_FALSE(f->edtDis_p->isVisibleTo(f));
    EXPECT_FALSE(f->edtDis_k->isVisibleTo(f));
    EXPECT_TRUE(f->btnPrintPass->isEnabled());
    EXPECT_TRUE(f->btnRptColor->isEnabled());
}

// Covers the two sides of the rule: 77 is passed on as the filter, while the 0 stored in file 9603
// gives -1, just as NULL does in the loading test.
TEST_F(KadryEditForm, AnApplicantKeyIsUsedOnlyWhenPositive)
{
    q(QStringLiteral("update xp_personal_file set applicantid = 77 where xp_pf_id = 9601"));
    TxpKadryEditForm *f = open(9601);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tblApplicant->KeyFilter(), QStringLiteral("77"));
    TxpKadryEditForm *g = open(9603);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->tblApplicant->KeyFilter(), QStringLiteral("-1"));
}

TEST_F(KadryEditForm, AnExpelledLearnerShowsTheReasonAndTheCourse)
{
    TxpKadryEditForm *f = open(9604);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->edtDis_p->isVisibleTo(f));
    EXPECT_TRUE(f->lblDis_k->isVisibleTo(f));
    EXPECT_EQ(f->lblDis_p->text(), QStringLiteral("Причина отчисления"));
    EXPECT_EQ(f->lblDis_k->text(), QStringLiteral("Отчислен с какого курса обучения"));
    EXPECT_EQ(f->edtDis_p->text(), QStringLiteral("Невыполнение учебного плана"));
    // The course is looked up, not stored with the dismissal: the dismissed_people row names group
    // 9701, and that group's year is 2.
    EXPECT_EQ(f->edtDis_k->text(), QStringLiteral("2"));
}

// StatusAtLoad is 9802 from the movement of 2026-09-01. The inserted movement is later,
// 2027-01-10, with status 9803. The form is not reloaded in between, so StatusChanged() has to
// read the database afresh and compare with the remembered value.
TEST_F(KadryEditForm, TheStatusChangesWhenAMovementIsAddedBehindTheForm)
{
    TxpKadryEditForm *f = open(9601);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->StatusChanged());
    q(QStringLiteral("insert into groupuser_transfer (mid, cid, xp_status, xp_date) values (9501, -1, 9803, '2027-01-10')"));
    EXPECT_TRUE(f->StatusChanged());
}

// Follows a new learner from the empty form to the rows in people, xp_personal_file and students.
// Before the save, the tabs and buttons that need a stored person must be out of reach; after it,
// the values that depend on the new key must have been filled in.
TEST_F(KadryEditForm, ANewFileForANewPersonStoresPersonLoginsAndLearner)
{
    q(QStringLiteral("insert into prep_struc_category (cid, name) values (9951, 'Курсанты')"));
    TxpKadryEditForm *f = open(0, [](TxpKadryEditForm *F) {
        F->SourcePersonId = 0;
        F->PresetCategory = QStringLiteral("Курсанты");
    });
    ASSERT_TRUE(f);
    for (QWidget *tab : {f->cxTabSheet2, f->GradesTabSheet, f->SpecPage, f->PenaltyPage, f->ScanDocPage,
                         f->VacationPage, f->DossierPage1})
        EXPECT_FALSE(tabShown(f, tab)) << f->PageControl->tabText(f->PageControl->indexOf(tab)).toStdString();
    EXPECT_TRUE(tabShown(f, f->MainPage));
    EXPECT_FALSE(f->LerningAddButton->isVisibleTo(f));
    EXPECT_FALSE(f->ChangePasswordButton->isEnabled());
    EXPECT_FALSE(f->FamilyFrame1->isEnabled());
    EXPECT_FALSE(f->WhoCreateLabel->isVisibleTo(f));
    // PresetCategory is given as a name and resolved to the key 9951 of the category inserted
    // above. If no row bears the name, the field stays NULL, as the next test shows.
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("category"))->AsInteger(), 9951);

    set(f->PeopleTable.get(), "LastName", QStringLiteral("Новиков"));
    set(f->PeopleTable.get(), "FirstName", QStringLiteral("Денис"));
    set(f->PeopleTable.get(), "Patronymic", QStringLiteral("  "));
    set(f->Table, "Birthday", QDate(2006, 2, 3));
    // Unchecked so that the blank patronymic passes the checks; with the box checked an empty one
    // is refused, as the validation cases show.
    f->cbPatronymic->setChecked(false);
    f->SaveButtonClick();
    EXPECT_TRUE(f->Accepted);
    EXPECT_TRUE(f->LastSaveOK) << shown().join(u'|').toStdString();
    const QString mid = q(QStringLiteral("select mid from people where lastname = 'Новиков'"));
    ASSERT_FALSE(mid.isEmpty());
    // Traced for a new mid of 9510 the result is u9510|r9510|0||0: both logins built from the key,
    // haspatronymic 0, the two typed spaces trimmed to an empty text, and old_mid 0. The coalesce
    // calls are needed because joining a NULL with || would make the whole result NULL and hide
    // which column was missing.
    EXPECT_EQ(q(QStringLiteral("select login || '|' || login_parent || '|' || haspatronymic || '|' || "
                               "coalesce(patronymic, 'null') || '|' || coalesce(old_mid::text, 'null') "
                               "from people where mid = ") + mid),
              QStringLiteral("u%1|r%1|0||0").arg(mid));
    // Neither sex nor contract type was entered, so both come from the defaults of a new record.
    // The creator is the signed-in user.
    EXPECT_EQ(q(QStringLiteral("select whocreate_mid || '|' || (whencreate is not null) || '|' || sex || '|' || "
                               "contracttype || '|' || category from xp_personal_file where mid = ") + mid),
              QStringLiteral("9509|true|мужской|Нет|9951"));
    EXPECT_EQ(q(QStringLiteral("select count(*) from students where mid = ") + mid), QStringLiteral("1"));
    // The logins contain the mid, which exists only once the person has been inserted, so a
    // placeholder stands in the row until then. None may be left behind after the save.
    EXPECT_EQ(q(QStringLiteral("select count(*) from people where login = '<Авто>' or login_parent = '<Авто>'")),
              QStringLiteral("0"));
}

TEST_F(KadryEditForm, APresetCategoryThatNoRowMatchesLeavesTheBoxEmpty)
{
    TxpKadryEditForm *f = open(0, [](TxpKadryEditForm *F) { F->PresetCategory = QStringLiteral("Нет такой"); });
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Table->FieldByName(QStringLiteral("category"))->IsNull());
}

// A date cleared by the user is remembered by column name in NullColumns and set to NULL by a
// separate update during the save. This test checks the bookkeeping of that list first and then
// its effect on the row.
TEST_F(KadryEditForm, SavingAnExistingFileStampsTheChangeAndClearsListedDatesOnce)
{
    q(QStringLiteral("delete from people where mid = 9502"));
    // The change stamp is emptied so that the 9509 found later can only come from this save; the
    // fixture already holds the same user there.
    q(QStringLiteral("update xp_personal_file set whochange_mid = null, whenchange = null, entrancedate = '2022-09-01',"
                     " \"GraduationDate\" = '2027-06-30' where xp_pf_id = 9601"));
    TxpKadryEditForm *f = open(9601);
    ASSERT_TRUE(f);
    // Cleared twice, each time under another spelling, and one cleared and entered again.
    f->DateCleared(QStringLiteral("entrancedate"));
    f->DateCleared(QStringLiteral("EntranceDate"));
    f->DateCleared(QStringLiteral("GraduationDate"));
    f->DateEntered(QStringLiteral("GraduationDate"));
    // Names are compared without regard to case and the first spelling is kept, so the two
    // clearings of the entrance date leave one entry. Entering the graduation date again takes its
    // name off the list, and its stored value 2027-06-30 survives the save.
    EXPECT_EQ(f->NullColumns, QStringList({QStringLiteral("entrancedate")}));
    f->SaveButtonClick();
    EXPECT_TRUE(f->LastSaveOK) << shown().join(u'|').toStdString();
    EXPECT_EQ(q(QStringLiteral("select whochange_mid || '|' || (whenchange is not null) || '|' || "
                               "coalesce(entrancedate::text, 'null') || '|' || \"GraduationDate\" "
                               "from xp_personal_file where xp_pf_id = 9601")),
              QStringLiteral("9509|true|null|2027-06-30"));
    // The round trip changes no phone, СНИЛС or ИНН.
    EXPECT_EQ(q(QStringLiteral("select \"Phone home\" || '|' || \"Phone cell\" || '|' || \"INILA\" || '|' || inn || "
                               "'|' || residenceregphone || '|' || \"MilPersIdentityType\" from xp_personal_file "
                               "where xp_pf_id = 9601")),
              QStringLiteral("+7 (495) 111-22-33|+7 (916) 123-45-67|123-456-789 01|770123456789|+7 (495) 444-55-66|2"));
    // The learner already has a row in students; saving again must not add a second one.
    EXPECT_EQ(q(QStringLiteral("select count(*) from students where mid = 9501")), QStringLiteral("1"));
}

// The birthday is posted before the NULL update fails, so the failure must undo a write that
// already succeeded. Afterwards the database still has the 14th while the dataset keeps the typed
// 15th.
TEST_F(KadryEditForm, AFailingLaterStepStoresNothingAndKeepsTheInput)
{
    q(QStringLiteral("delete from people where mid = 9502"));
    TxpKadryEditForm *f = open(9601);
    ASSERT_TRUE(f);
    // A column that does not exist: the NULL update fails after the post.
    f->NullColumns << QStringLiteral("no_such_column");
    set(f->Table, "Birthday", QDate(2005, 3, 15));
    // The error goes to the application's handler, the form stays open.
    try {
        // Called directly and not by a click, so the exception comes out here and can be examined.
        // The refused-part test clicks the button and sees the error as a report box instead.
        f->SaveButtonClick();
        ADD_FAILURE() << "the save went through";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("no_such_column")));
    }
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(q(QStringLiteral("select count(*) from people where login like 'u%'")), QStringLiteral("0"));
    EXPECT_EQ(q(QStringLiteral("select birthday from xp_personal_file where xp_pf_id = 9601")),
              QStringLiteral("2005-03-14"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("Birthday"))->AsDateTime().date(), QDate(2005, 3, 15));
}

// A part written after the person and the file refused by the database:
// nothing of the save stays, the form keeps what was typed (a new learner
// stays new), and once the part is accepted the next save stores it all once.
struct RefusedPartCase
{
    const char *name;
    // 0 opens a new learner; any other value is the key of the stored file to edit. It also
    // decides which fields are typed and what stored() counts.
    qint32 file;
    // The table whose write is refused.
    const char *table;
};

// Runs one scenario over several tables, so that a refusal at different points of the save is
// covered. stored() gives a short text that can be compared before the failed save, after it and
// after the repeated one.
class KadryRefusedPart : public KadryEditForm, public ::testing::WithParamInterface<RefusedPartCase>
{
protected:
    // The error boxes shown since the last call.
    QStringList errorBoxes() { return m_dialogs.textsSince(QStringLiteral("ShowErrorReport"), m_errorsSeen); }
    // What the database holds of the learner, the file and the refused part.
    QString stored()
    {
        // For a new learner three counts are joined: persons, files with the typed birth date, and
        // student rows. It reads 0|0|0 until the save succeeds and 1|1|1 after it; a 2 would
        // betray a row left from the failed attempt.
        if (GetParam().file == 0)
            return q(QStringLiteral("select concat_ws('|', (select count(*) from people where lastname = 'Новиков'), "
                                    "(select count(*) from xp_personal_file pf join people p on p.mid = pf.mid where "
                                    "p.lastname = 'Новиков' and pf.birthday = '2006-02-03'), (select count(*) from "
                                    "students s join people p on p.mid = s.mid where p.lastname = 'Новиков'))"));
        // For the stored learner the text starts as "kuznetsov|-". concat_ws leaves out NULLs, so
        // the vacation part is absent while there are no rows; the birthplace is given a dash so
        // that its position stays recognisable.
        return q(QStringLiteral("select concat_ws('|', (select login from people where mid = 9501), (select "
                                "coalesce(birthplace, '-') from xp_personal_file where xp_pf_id = 9601), (select "
                                "string_agg(place, ',') from xp_personal_file_vacation where mid = 9501))"));
    }
    // How far the log of error reports has been read; errorBoxes() goes on from here.
    qsizetype m_errorsSeen = 0;
};

TEST_P(KadryRefusedPart, NothingIsStoredTheInputStaysAndTheNextSaveStoresAllOnce)
{
    const RefusedPartCase &c = GetParam();
    const bool isNew = c.file == 0;
    q(QStringLiteral("delete from people where mid = 9502"));
    // A statement-level trigger also fires for a statement that touches no row. A delete or update
    // that finds nothing is therefore refused as well, which matters for the languages case, where
    // no language is typed.
    const QString refuse = QStringLiteral("create function kadry_test_refuse() returns trigger language plpgsql as $$ begin "
                                          "raise exception 'часть личного дела отклонена'; end $$; create trigger "
                                          "kadry_test_refuse before insert or update or delete on %1 for each statement "
                                          "execute function kadry_test_refuse()")
                               .arg(QString::fromLatin1(c.table));
    ASSERT_EQ(db().errorOf(refuse), QString());
    // Removes the trigger if an ASSERT leaves the test early. "if exists" lets it run whatever
    // state the test stopped in.
    auto drop = qScopeGuard([this, &c] {
        db().errorOf(QStringLiteral("drop trigger if exists kadry_test_refuse on %1; drop function if exists "
                                    "kadry_test_refuse()")
                         .arg(QString::fromLatin1(c.table)));
    });
    const QString before = stored();
    TxpKadryEditForm *f = open(c.file);
    ASSERT_TRUE(f);
    // Typed as the user types: each editor left for the next one.
    f->activateWindow();
    // Typed keys and focus changes need an active window; without it the editors might not commit
    // their text on being left.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    TcxTreeListNode *vacation = nullptr;
    if (isNew) {
        xp::testing::typeAndLeave(f->LastNameEdit, QStringLiteral("Новиков"));
        xp::testing::typeAndLeave(f->FirstNameEdit, QStringLiteral("Денис"));
        xp::testing::typeAndLeave(f->PatronymicEdit, QStringLiteral("Олегович"));
        // Only the digits are typed and the mask supplies the separators: 03022006 becomes 3
        // February 2006, the date stored() looks for.
        xp::testing::typeAndLeave(f->BirthdayEdit, QStringLiteral("03022006"));
    } else {
        xp::testing::typeAndLeave(f->LoginEdit, QStringLiteral("kuznetsov_a"));
        xp::testing::typeAndLeave(f->BirthplaceEdit, QStringLiteral("г. Тула"));
        QTabBar *tabs = f->PageControl->tabBar();
        // A real click on the tab, so that the page change loads the vacation frame before a row
        // is added to it.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(f->PageControl->indexOf(f->VacationPage)).center());
        ASSERT_EQ(f->PageControl->currentWidget(), f->VacationPage);
        QTest::mouseClick(f->VacationFrame1->AddRow, Qt::LeftButton);
        vacation = f->VacationFrame1->VacationGrid->GetFocusedNode();
        ASSERT_TRUE(vacation);
        ASSERT_TRUE(xp::testing::typeIntoCell(f->VacationFrame1->VacationGrid, f->VacationFrame1->VacationPlaceColumn,
                                              vacation, QStringLiteral("Сочи")));
    }
    // Result discarded on purpose: it moves the reading position past earlier reports, so the next
    // call returns just those of this save.
    errorBoxes();
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    const QStringList errors = errorBoxes();
    // One report for one failure. The check that shown() is empty adds that no question or warning
    // came along with it.
    ASSERT_EQ(errors.size(), 1) << errors.join(u'|').toStdString();
    EXPECT_TRUE(errors.first().contains(QStringLiteral("часть личного дела отклонена"))) << errors.first().toStdString();
    EXPECT_TRUE(shown().isEmpty()) << shown().join(u'|').toStdString();
    EXPECT_EQ(stored(), before);
    // Open, unsaved, with what was typed in the person and the file.
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_FALSE(f->Accepted);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Modified);
    if (isNew) {
        // The person may already have been inserted and given a key when the refusal came. After
        // the rollback that key is worthless, so the form must be back at person 0 with both
        // datasets in dsInsert; otherwise the next save would update a row that does not exist.
        EXPECT_TRUE(f->IsNewRecord());
        EXPECT_EQ(f->PersonId, 0);
        EXPECT_EQ(f->PeopleTable->State(), dsInsert);
        EXPECT_EQ(f->Table->State(), dsInsert);
        EXPECT_EQ(f->LastNameEdit->text(), QStringLiteral("Новиков"));
        EXPECT_EQ(f->FirstNameEdit->text(), QStringLiteral("Денис"));
        EXPECT_EQ(f->Table->FieldByName(QStringLiteral("Birthday"))->AsDateTime().date(), QDate(2006, 2, 3));
        EXPECT_EQ(f->Table->FieldByName(QStringLiteral("mid"))->AsInteger(), 0);
    } else {
        EXPECT_EQ(VarToIntDef(f->ID, 0), 9601);
        EXPECT_EQ(f->PersonId, 9501);
        EXPECT_EQ(f->LoginEdit->text(), QStringLiteral("kuznetsov_a"));
        EXPECT_EQ(f->BirthplaceEdit->text(), QStringLiteral("г. Тула"));
        // The frame must still count as modified although the save has started. An unmodified
        // frame is skipped on save, and the vacation row would be missing from the second attempt.
        EXPECT_TRUE(f->VacationFrame1->Modified);
        ASSERT_EQ(f->VacationFrame1->VacationGrid->GetRowsCount(), 1);
        const int place = f->VacationFrame1->VacationPlaceColumn->ItemIndex();
        EXPECT_EQ(f->VacationFrame1->VacationGrid->getItem(0)->getValue(place).toString(), QStringLiteral("Сочи"));
    }

    // From here the test drops the trigger itself, without "if exists", so that a trigger that was
    // not there shows up as an error.
    drop.dismiss();
    ASSERT_EQ(db().errorOf(QStringLiteral("drop trigger kadry_test_refuse on %1; drop function kadry_test_refuse()")
                               .arg(QString::fromLatin1(c.table))),
              QString());
    // The second save starts from the state the failure left, with nothing typed again. Success
    // closes the form, unlike the refused attempt.
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_EQ(errorBoxes(), QStringList());
    EXPECT_TRUE(f->LastSaveOK) << shown().join(u'|').toStdString();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(stored(), isNew ? QStringLiteral("1|1|1") : QStringLiteral("kuznetsov_a|г. Тула|Сочи"));
    if (isNew) {
        const QString mid = q(QStringLiteral("select mid from people where lastname = 'Новиков'"));
        // The login must be built from the key of the second attempt, not from one handed out
        // during the failed save.
        EXPECT_EQ(q(QStringLiteral("select login from people where mid = ") + mid), QStringLiteral("u") + mid);
        EXPECT_EQ(q(QStringLiteral("select count(*) from people where login = '<Авто>' or login_parent = '<Авто>'")),
                  QStringLiteral("0"));
    }
}

// The first two cases refuse a part of a new learner, the third a list belonging to a stored one.
// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Parts, KadryRefusedPart,
                         ::testing::Values(RefusedPartCase{"NewLearnersOwnRow", 0, "students"},
                                           RefusedPartCase{"NewLearnersLanguages", 0, "xp_personal_file_lang"},
                                           RefusedPartCase{"StoredLearnersVacation", 9601, "xp_personal_file_vacation"}),
                         [](const auto &Info) { return std::string(Info.param.name); });

// One answer to the namesake question with its outcome. "Да" saves and stays on the tab, "Нет"
// refuses and returns to the main tab where the name can be corrected, "Отмена" refuses and leaves
// the user where he was.
struct DuplicateCase
{
    const char *answer;
    bool saved;
    bool backOnMain;
};

class KadryDuplicate : public KadryEditForm, public ::testing::WithParamInterface<DuplicateCase>
{
};

// The seeded person 9502 has the same three names as 9501, so saving the file raises the question
// without any name being changed.
TEST_P(KadryDuplicate, ANamesakeIsAskedAbout)
{
    const DuplicateCase c = GetParam();
    TxpKadryEditForm *f = open(9601);
    ASSERT_TRUE(f);
    // Starts away from the main tab; otherwise returning to it could not be told from staying.
    f->PageControl->setCurrentWidget(f->DocPage);
    set(f->Table, "Birthday", QDate(2005, 3, 16));
    // Prepared beforehand because SaveButtonClick() does not return until the box has been
    // answered.
    boxes->press(QString::fromUtf8(c.answer));
    f->SaveButtonClick();
    ASSERT_FALSE(boxes->seen().isEmpty());
    EXPECT_EQ(boxes->seen().first().text,
              QStringLiteral("Обучающийся c такими же Фамилией, Именем, Отчеством уже есть в системе. Все равно сохранить?"));
    // The stored birthday is the 14th and the typed one the 16th, so the comparison tells directly
    // whether the save went through.
    EXPECT_EQ(q(QStringLiteral("select birthday = '2005-03-16' from xp_personal_file where xp_pf_id = 9601")),
              c.saved ? QStringLiteral("t") : QStringLiteral("f"));
    EXPECT_EQ(f->PageControl->currentWidget() == f->MainPage, c.backOnMain);
}

INSTANTIATE_TEST_SUITE_P(Answers, KadryDuplicate,
                         ::testing::Values(DuplicateCase{"Да", true, false}, DuplicateCase{"Нет", false, true},
                                           DuplicateCase{"Отмена", false, false}));

// Calls CheckDuplicateName() directly. Person 9505 bears the same names but is the old_mid of
// 9501, so it must not count, nor must 9501 itself. With a true namesake put back, Depersonalised
// alone makes the check pass, and no box may appear in either half.
TEST_F(KadryEditForm, TheLearnersOwnAndEarlierRowsAreNoNamesakesNorIsAnyoneWhenDepersonalised)
{
    q(QStringLiteral("delete from people where mid = 9502"));
    TxpKadryEditForm *f = open(9601);
    ASSERT_TRUE(f);
    // 9505 is the earlier row (old_mid) of 9501.
    EXPECT_TRUE(f->CheckDuplicateName());
    q(QStringLiteral("insert into people (mid, lastname, firstname, patronymic) values (9502, 'Кузнецов', 'Артём', "
                     "'Викторович')"));
    f->Depersonalised = true;
    EXPECT_TRUE(f->CheckDuplicateName());
    EXPECT_TRUE(boxes->seen().isEmpty());
}

struct ValidationCase
{
    const char *name;
    const char *last;
    const char *first;
    const char *patronymic;
    // Whole years before today. The test takes three more days off, so 15 gives a learner aged 15
    // years and 3 days, below the limit of 16, and 71 one clearly over 70.
    int ageYears; // 0 no birth date
    const char *message;
    // The button that closes the box. A plain warning has "Ок"; the age over seventy is a question
    // and is refused with "Нет".
    const char *button = "Ок";
};

class KadryValidation : public KadryEditForm, public ::testing::WithParamInterface<ValidationCase>
{
};

// Each case spoils one value and leaves the others good, so the first box must be the one for that
// value. ValidateData() is called on its own and nothing is written.
TEST_P(KadryValidation, TheSaveIsRefusedWithItsWarning)
{
    const ValidationCase c = GetParam();
    // With the persons of the same name gone, the namesake question cannot come before the
    // expected message.
    q(QStringLiteral("delete from people where mid in (9502, 9505)"));
    TxpKadryEditForm *f = open(9601);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->DocPage);
    set(f->PeopleTable.get(), "LastName", QString::fromUtf8(c.last));
    set(f->PeopleTable.get(), "FirstName", QString::fromUtf8(c.first));
    set(f->PeopleTable.get(), "Patronymic", QString::fromUtf8(c.patronymic));
    set(f->Table, "Birthday", c.ageYears ? QVariant(xp::today().addYears(-c.ageYears).addDays(-3)) : QVariant());
    boxes->press(QString::fromUtf8(c.button));
    EXPECT_FALSE(f->ValidateData());
    ASSERT_FALSE(boxes->seen().isEmpty());
    EXPECT_EQ(boxes->seen().first().text, QString::fromUtf8(c.message));
    // The page was set to the documents tab before, so this shows that a refused check brings the
    // user to the tab holding the field.
    EXPECT_EQ(f->PageControl->currentWidget(), f->MainPage);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, KadryValidation,
    ::testing::Values(ValidationCase{"last", "  ", "Артём", "Викторович", 20, "Укажите фамилию."},
                      ValidationCase{"first", "Кузнецов", "", "Викторович", 20, "Укажите имя."},
                      ValidationCase{"patronymic", "Кузнецов", "Артём", " ", 20, "Укажите отчество."},
                      ValidationCase{"birth", "Кузнецов", "Артём", "Викторович", 0, "Задайте дату рождения"},
                      ValidationCase{"young", "Кузнецов", "Артём", "Викторович", 15, "Возраст обучающегося менее 16 лет"},
                      ValidationCase{"old", "Кузнецов", "Артём", "Викторович", 71,
                                     "Возраст обучающегося более 70 лет. Продолжить?", "Нет"}),
    [](const ::testing::TestParamInfo<ValidationCase> &i) { return std::string(i.param.name); });

// The counterpart of the "old" case: the same question answered with "Да" lets the check pass. The
// trimmed name is read from the dataset, which means validation changes the record itself and not
// just the text it compares.
TEST_F(KadryEditForm, NamesAreTrimmedAndAnAgeOverSeventyMayGoOn)
{
    q(QStringLiteral("delete from people where mid in (9502, 9505)"));
    TxpKadryEditForm *f = open(9601);
    ASSERT_TRUE(f);
    set(f->PeopleTable.get(), "FirstName", QStringLiteral(" Артём "));
    set(f->Table, "Birthday", xp::today().addYears(-72));
    boxes->press(QStringLiteral("Да"));
    EXPECT_TRUE(f->ValidateData());
    EXPECT_EQ(f->PeopleTable->FieldByName(QStringLiteral("FirstName"))->AsString(), QStringLiteral("Артём"));
}

TEST_F(KadryEditForm, ATabChangeWithoutABirthDateIsRefusedWhateverWayTheTabIsChanged)
{
    // Every way a user changes the tab, the mouse clicking the documents tab.
    for (const xp::testing::TabChangeWay &w : xp::testing::tabChangeWays()) {
        SCOPED_TRACE(w.Name);
        // A fresh form for each way, so one way's outcome cannot influence the next. open() also
        // renews the driver, which keeps the expected list at one message.
        TxpKadryEditForm *f = open(9601);
        ASSERT_TRUE(f);
        ASSERT_EQ(f->PageControl->currentWidget(), f->MainPage);
        // Kept so that the second half can restore the date and prove that its absence, and not
        // the way of changing, held the tab.
        const QVariant born = f->Table->FieldByName(QStringLiteral("Birthday"))->AsVariant();
        set(f->Table, "Birthday", QVariant());
        boxes->press(QStringLiteral("Ок"));
        w.Go(f->PageControl, f->DocPage);
        EXPECT_EQ(f->PageControl->currentWidget(), f->MainPage);
        EXPECT_EQ(shown(), QStringList({QStringLiteral("Укажите дату рождения")}));
        // With the birth date the same way leaves the tab.
        set(f->Table, "Birthday", born);
        boxes.reset();
        // A new driver starts with an empty list; the old one still holds the refusal from the
        // first half.
        boxes = std::make_unique<xp::testing::ModalDriver>();
        w.Go(f->PageControl, f->DocPage);
        // Only leaving the main tab is required: a key or the wheel moves to a neighbouring tab,
        // not necessarily to the documents tab.
        EXPECT_NE(f->PageControl->currentWidget(), f->MainPage);
        EXPECT_TRUE(shown().isEmpty()) << shown().join(u'|').toStdString();
    }
}

// The arrow keys on the tab bar without a birth date: from the main tab the
// right arrow does not move at all (the next page is never shown, not even
// for a moment); from the next tab the left arrow takes the user back to
// the main tab with the message.
TEST_F(KadryEditForm, TheArrowKeysOnTheTabBarKeepTheMainTabWithoutABirthDate)
{
    TxpKadryEditForm *f = open(9601);
    ASSERT_TRUE(f);
    QTabBar *bar = f->PageControl->tabBar();
    ASSERT_EQ(f->PageControl->currentWidget(), f->MainPage);
    const QVariant born = f->Table->FieldByName(QStringLiteral("Birthday"))->AsVariant();
    set(f->Table, "Birthday", QVariant());
    // Checking the current page at the end would miss a change that was undone at once. The signal
    // count of 0 shows that no change took place at all.
    QSignalSpy changed(f->PageControl, &QTabWidget::currentChanged);
    boxes->press(QStringLiteral("Ок"));
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(f->PageControl->currentWidget(), f->MainPage);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(shown(), QStringList({QStringLiteral("Укажите дату рождения")}));

    // With the birth date the right arrow goes on; the date cleared there,
    // the left arrow is refused with the message and the main tab shown.
    set(f->Table, "Birthday", born);
    boxes.reset();
    boxes = std::make_unique<xp::testing::ModalDriver>();
    QTest::keyClick(bar, Qt::Key_Right);
    ASSERT_NE(f->PageControl->currentWidget(), f->MainPage);
    set(f->Table, "Birthday", QVariant());
    boxes->press(QStringLiteral("Ок"));
    // The box may have taken the focus, and the page change too; the arrow key only reaches the
    // tab bar when it has it.
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(f->PageControl->currentWidget(), f->MainPage);
    EXPECT_EQ(shown(), QStringList({QStringLiteral("Укажите дату рождения")}));
}

// OpenedLookups lists the queries already opened by name. A count of 1 after going back and forth
// between tabs shows that a second visit does not open them again.
TEST_F(KadryEditForm, LookupsOpenOncePerTabAndTheRankListFollowsTheCitizenship)
{
    TxpKadryEditForm *f = open(9601);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->OpenedLookups.count(QStringLiteral("qryCategory")), 1);
    EXPECT_EQ(f->OpenedLookups.count(QStringLiteral("qryMRank2")), 1);
    // For a learner without foreign citizenship the condition becomes "= false or false", which
    // lets through only the ranks not marked foreign.
    EXPECT_TRUE(f->LookupQuery(QStringLiteral("qryMRank2"))->SQL().Text().contains(QStringLiteral("(is_foreign_state = false or false)")));
    f->PageControl->setCurrentWidget(f->EducationPage);
    f->PageControl->setCurrentWidget(f->MainPage);
    f->PageControl->setCurrentWidget(f->EducationPage);
    EXPECT_EQ(f->OpenedLookups.count(QStringLiteral("qryLanguage2")), 1);
    EXPECT_EQ(f->OpenedLookups.count(QStringLiteral("qryCategory")), 1);

    TxpKadryEditForm *g = open(9603, [](TxpKadryEditForm *) {});
    ASSERT_TRUE(g);
    // Forgets what was opened, so that OpenPageLookups() builds the rank query again with the
    // changed citizenship rather than skipping it.
    g->OpenedLookups.clear();
    set(g->Table, "foreigncitizen", 1);
    g->OpenPageLookups();
    const QString rank = g->LookupQuery(QStringLiteral("qryMRank2"))->SQL().Text();
    EXPECT_TRUE(rank.contains(QStringLiteral("SELECT id_mil_rank, title::varchar(100) FROM military_rank")));
    // With foreign citizenship the second half of the condition is true by itself, so the list
    // holds the domestic ranks as well as the foreign ones.
    EXPECT_TRUE(rank.contains(QStringLiteral("WHERE (is_foreign_state = true or true)")));
    EXPECT_TRUE(rank.contains(QStringLiteral(" ORDER BY level")));
}

// The levels differ in effect: "Нет" takes a tab away, "Чтение" leaves it visible with its editing
// controls off. The rules that enable buttons according to the data must not switch them on again
// in a tab that may only be read.
TEST_F(KadryEditForm, TabRightsHideOrDisableAndTheEnablingRulesKeepReadTabsShut)
{
    // Entered before open(), because the form applies the rights while it is being opened. Rights
    // not listed keep the full level given to m_access.
    m_access.Levels.insert(QStringLiteral("Переменный состав. Мероприятия"), QStringLiteral("Нет"));
    m_access.Levels.insert(QStringLiteral("Переменный состав. Поощрения и наказания"), QStringLiteral("Чтение"));
    m_access.Levels.insert(QStringLiteral("Переменный состав. Сканы документов"), QStringLiteral("Чтение"));
    m_access.Levels.insert(QStringLiteral("Переменный состав. Обучение"), QStringLiteral("Чтение"));
    m_access.Levels.insert(QStringLiteral("Изменение паролей учащихся"), QStringLiteral("Чтение"));
    m_access.Levels.insert(QStringLiteral("Эл. зачетка"), QStringLiteral("Нет"));
    TxpKadryEditForm *f = open(9601);
    ASSERT_TRUE(f);
    EXPECT_FALSE(tabShown(f, f->cxTabSheet2));
    EXPECT_TRUE(tabShown(f, f->PenaltyPage));
    EXPECT_FALSE(f->PenDeleteButton->isEnabled());
    EXPECT_FALSE(f->PenAddButton->isEnabled());
    EXPECT_FALSE(f->PenShortcutsBound);
    EXPECT_TRUE(f->FilesFrame->ReadOnly());
    // The file list is made read-only instead of being disabled, so that its contents can still be
    // browsed.
    EXPECT_TRUE(f->FilesFrame->isEnabled());
    // The education tab's page control and sheets stay usable, not what they hold.
    EXPECT_TRUE(f->LerningPageControl->isEnabled());
    EXPECT_TRUE(f->ClassPage->isEnabled());
    EXPECT_FALSE(f->LerningGrid->isEnabled());
    EXPECT_FALSE(f->LerningAddButton->isEnabled());
    EXPECT_FALSE(f->LangAddButton->isEnabled());
    // Full tabs keep their controls.
    EXPECT_TRUE(f->AdvGlowButton1->isEnabled());
    EXPECT_TRUE(f->PortfolioFiles->isEnabled());
    EXPECT_FALSE(f->PortfolioFiles->ReadOnly());
    EXPECT_FALSE(f->ChangePasswordButton->isVisibleTo(f));
    EXPECT_FALSE(f->JournalButton->isEnabled());
    EXPECT_EQ(f->TrimLabel->text(), xpApp().EduPeriod);
}

// The counterpart of the restricted case, with the default full level: several of the controls
// found disabled there must be enabled here. The password button also needs a stored learner, as
// it is disabled on a new file.
TEST_F(KadryEditForm, FullRightsEnableEveryRuleAndThePasswordButtonForASavedLearner)
{
    TxpKadryEditForm *f = open(9601);
    ASSERT_TRUE(f);
    for (QWidget *w : std::initializer_list<QWidget *>{f->PenAddButton, f->PenDeleteButton, f->LerningGrid,
                                                       f->LangAddButton, f->SubjectAddButton, f->cbxPEKOff,
                                                       f->RFIDIDEdit, f->btnPortfolioEdit, f->btnPortfolioPrint,
                                                       f->JournalButton, f->CopyDataToOldBtn})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f->PenShortcutsBound);
    EXPECT_TRUE(f->ChangePasswordButton->isVisibleTo(f));
    EXPECT_TRUE(f->ChangePasswordButton->isEnabled());
    EXPECT_FALSE(f->FilesFrame->ReadOnly());
    EXPECT_EQ(f->btnPortfolioEdit->text(), QStringLiteral("Изменить"));
}

TEST_F(KadryEditForm, AReadOnlyFormSavesOnlyTheFlagAndTheInheritedPost)
{
    q(QStringLiteral("delete from people where mid = 9502"));
    // Set before the form is shown so that the dataset, the title and the buttons are prepared for
    // viewing.
    TxpKadryEditForm *f = open(9601, [](TxpKadryEditForm *F) { F->ReadOnly = true; });
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Table->ReadOnly);
    EXPECT_FALSE(f->SaveButton->isEnabled());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Просмотр"));
    EXPECT_EQ(f->btnPortfolioEdit->text(), QStringLiteral("Просмотр"));
    EXPECT_FALSE(f->cbxPEKOff->isEnabled());
    // Called directly because the save button is disabled in this mode.
    f->SaveData();
    EXPECT_TRUE(f->Accepted);
    // The user is 9509 before and after, so the time is what proves the point: it still reads
    // 08:30:05 of 2 October, hence no change stamp was written.
    EXPECT_EQ(q(QStringLiteral("select whochange_mid || '|' || whenchange from xp_personal_file where xp_pf_id = 9601")),
              QStringLiteral("9509|2026-10-02 08:30:05"));
}

// 9501 graduates from group 9701 (direction, profession, level, standard
// code and a diploma of the register).
const char *const GraduationFixture =
    "delete from people where mid = 9502;"
    "insert into c_okso (id, code, title) values (9961, '11.05.01', 'Радиоэлектронные системы и комплексы');"
    "insert into preparation_structure (ps_id, name) values (9962, 'Специалитет');"
    "insert into training_directions (training_direct_id, training_index, training_direct, okso) values"
    " (9963, '11.05.01', 'Радиоэлектронные системы', 9961);"
    "insert into edu_direction (edu_direct_id, name, training_direct_id, program_level, f_education_profiles) values"
    " (9964, 'Радиоэлектронные системы', 9963, 9962, 3);"
    "insert into militaryprofession (mpid, name, edu_direct_id) values (9965, 'Инженер', 9964);"
    "update groupname set f_militaryprofession = 9965 where gid = 9701;"
    "insert into xp_status (xp_key, name, \"Type\") values (9804, 'Выпущен', 'Выпуск');"
    "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_to) values (9501, -1, 9804, '2030-06-28', 0);"
    "insert into docs_journal (owner, series, nr) values (9501, '107718', '0012345');";

// Follows the chain from group 9701 over its profession, education direction and training
// direction to the standard code 9961. The entrance date is that of the first enrolment,
// 2025-09-01, and the graduation date that of movement 9804. The speciality is the code and title
// from c_okso and replaces the text in the file, and the certificate number joins series and
// number with a hyphen.
TEST_F(KadryEditForm, AGraduateTakesTheEducationDataOfTheInstitution)
{
    ASSERT_EQ(db().errorOf(QString::fromUtf8(GraduationFixture)), QString());
    // The institution's name is taken from the application settings and must be there before the
    // save copies it into the file.
    xpApp().GOUName = QStringLiteral("Военная академия связи");
    TxpKadryEditForm *f = open(9601);
    ASSERT_TRUE(f);
    f->SaveButtonClick();
    EXPECT_TRUE(f->LastSaveOK) << shown().join(u'|').toStdString();
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', \"EducationLevel\", entrancedate, \"GraduationDate\", "
                               "\"EducationProfile\", educationalspecialityid, educationalspeciality, "
                               "\"GraduationCertificateNumber\", \"EducationalInstitutionName\") from xp_personal_file "
                               "where xp_pf_id = 9601")),
              QStringLiteral("Специалитет|2025-09-01|2030-06-28|3|9961|11.05.01 Радиоэлектронные системы и комплексы|"
                             "107718-0012345|Военная академия связи"));
}

// The learner has another education ending on 2032-06-30, after the graduation of 2030-06-28. The
// more recent one counts, so the institution's data is not copied.
TEST_F(KadryEditForm, ALaterPreviousEducationKeepsTheFileAsItIs)
{
    ASSERT_EQ(db().errorOf(QString::fromUtf8(GraduationFixture)), QString());
    q(QStringLiteral("insert into xp_teacher_edu_osn (mid, name, enddate) values (9501, 'Магистратура', '2032-06-30')"));
    TxpKadryEditForm *f = open(9601);
    ASSERT_TRUE(f);
    f->SaveButtonClick();
    EXPECT_TRUE(f->LastSaveOK) << shown().join(u'|').toStdString();
    // concat_ws skips NULLs, so an empty result means that all three columns are still NULL.
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', \"EducationLevel\", \"GraduationDate\", \"EducationalInstitutionName\")"
                               " from xp_personal_file where xp_pf_id = 9601")),
              QString());
}

// A frame writes its whole list, not single changes. That makes saving an untouched frame harmful,
// since it would overwrite rows that arrived meanwhile. The first half shows that such rows
// survive, the second that a modified frame replaces them with what it shows.
TEST_F(KadryEditForm, AFrameIsSavedOnlyWhenModified)
{
    q(QStringLiteral("delete from people where mid = 9502"));
    TxpKadryEditForm *f = open(9601);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->VacationPage);
    EXPECT_TRUE(f->VacationFrame1->Loaded);
    // A row written behind the form: an unmodified frame leaves it.
    q(QStringLiteral("insert into xp_personal_file_vacation (mid, datefrom, dateto, place) values "
                     "(9501, '2026-07-01', '2026-07-30', 'Сочи')"));
    f->SaveButtonClick();
    ASSERT_TRUE(f->LastSaveOK) << shown().join(u'|').toStdString();
    EXPECT_EQ(q(QStringLiteral("select count(*) from xp_personal_file_vacation where mid = 9501")), QStringLiteral("1"));
    // Modified, it writes what it shows: the list read before that row came.
    TxpKadryEditForm *g = open(9601);
    ASSERT_TRUE(g);
    // Emptied before the vacation page is first shown, because the frame reads its rows at that
    // moment and is to start with an empty list.
    q(QStringLiteral("delete from xp_personal_file_vacation"));
    g->PageControl->setCurrentWidget(g->VacationPage);
    q(QStringLiteral("insert into xp_personal_file_vacation (mid, datefrom, dateto, place) values "
                     "(9501, '2026-08-01', '2026-08-20', 'Анапа')"));
    // Marks the frame as changed without changing its empty list. The save then removes the row
    // inserted after loading, and the count falls to 0.
    g->VacationFrame1->SetModified();
    g->SaveButtonClick();
    ASSERT_TRUE(g->LastSaveOK) << shown().join(u'|').toStdString();
    EXPECT_EQ(q(QStringLiteral("select count(*) from xp_personal_file_vacation where mid = 9501")), QStringLiteral("0"));
}

// A row of a list tab of the learner's file entered as the user enters it:
// the tab clicked, the frame's "Добавить строку", the text typed into the
// cell's own editor, then "Сохранить".
struct InPlaceRowCase
{
    const char *label;
    // The case table is built before there is a form, so the page, frame, grid and column are
    // given as functions that find them in the form once it is open.
    QWidget *(*page)(TxpKadryEditForm *);
    TPersonalTableFrame *(*frame)(TxpKadryEditForm *);
    TcxTreeList *(*grid)(TxpKadryEditForm *);
    TcxTreeListColumn *(*column)(TxpKadryEditForm *);
    const char *typed;
    const char *stored; // the person's rows of the frame's table
    // Cells the row needs first (its dates), each with its text.
    std::vector<std::pair<TcxTreeListColumn *(*)(TxpKadryEditForm *), const char *>> before = {};
};

class KadryInPlaceRow : public KadryEditForm, public ::testing::WithParamInterface<InPlaceRowCase>
{
};

// Goes through the real editors, so it covers the step from a cell's editor to the row and from
// there to the table. Writing the value into the node directly would pass even if the editor never
// committed its text.
TEST_P(KadryInPlaceRow, TheTypedCellIsStoredOnSave)
{
    const InPlaceRowCase &c = GetParam();
    q(QStringLiteral("delete from people where mid = 9502"));
    TxpKadryEditForm *f = open(9601);
    ASSERT_TRUE(f);
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    QTabBar *tabs = f->PageControl->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(f->PageControl->indexOf(c.page(f))).center());
    ASSERT_EQ(f->PageControl->currentWidget(), c.page(f));
    TPersonalTableFrame *frame = c.frame(f);
    QTest::mouseClick(frame->AddRow, Qt::LeftButton);
    // Adding a row also moves the focus to it, which is how the test gets hold of the new node.
    TcxTreeListNode *added = c.grid(f)->GetFocusedNode();
    ASSERT_TRUE(added);
    // The prerequisite cells are filled first and in the given order; the military action case
    // needs its start and finish dates.
    for (const auto &[column, text] : c.before)
        ASSERT_TRUE(xp::testing::typeIntoCell(c.grid(f), column(f), added, QString::fromUtf8(text))) << text;
    ASSERT_TRUE(xp::testing::typeIntoCell(c.grid(f), c.column(f), added, QString::fromUtf8(c.typed)));
    EXPECT_EQ(added->GetDisplayText(c.column(f)), QString::fromUtf8(c.typed));
    EXPECT_TRUE(frame->Modified);
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    ASSERT_TRUE(f->LastSaveOK) << shown().join(u'|').toStdString();
    // The fixture has no rows in these tables, so the aggregate equals the typed text only if
    // exactly one row was stored. A duplicate would show up as the text twice with a semicolon
    // between.
    EXPECT_EQ(q(QString::fromUtf8(c.stored)), QString::fromUtf8(c.typed));
}

// The explicit return types are needed where a lambda returns a derived widget: it converts to a
// function pointer only if its return type matches exactly, and a derived pointer type does not.
// Service and military actions share CareerPage but have their own frames, so the frame and not
// the page decides which "add row" button is clicked.
INSTANTIATE_TEST_SUITE_P(
    Cases, KadryInPlaceRow,
    ::testing::Values(
        InPlaceRowCase{"vacationPlace", [](TxpKadryEditForm *f) -> QWidget * { return f->VacationPage; },
                       [](TxpKadryEditForm *f) -> TPersonalTableFrame * { return f->VacationFrame1; },
                       [](TxpKadryEditForm *f) -> TcxTreeList * { return f->VacationFrame1->VacationGrid; },
                       [](TxpKadryEditForm *f) { return f->VacationFrame1->VacationPlaceColumn; }, "Сочи",
                       "select string_agg(place, ';') from xp_personal_file_vacation where mid = 9501"},
        InPlaceRowCase{"vacationDocument", [](TxpKadryEditForm *f) -> QWidget * { return f->VacationPage; },
                       [](TxpKadryEditForm *f) -> TPersonalTableFrame * { return f->VacationFrame1; },
                       [](TxpKadryEditForm *f) -> TcxTreeList * { return f->VacationFrame1->VacationGrid; },
                       [](TxpKadryEditForm *f) { return f->VacationFrame1->VacationDocColumn; }, "Отпускной билет № 7",
                       "select string_agg(doc, ';') from xp_personal_file_vacation where mid = 9501"},
        InPlaceRowCase{"serviceUnit", [](TxpKadryEditForm *f) -> QWidget * { return f->CareerPage; },
                       [](TxpKadryEditForm *f) -> TPersonalTableFrame * { return f->CareerFrame; },
                       [](TxpKadryEditForm *f) -> TcxTreeList * { return f->CareerFrame->CareerGrid; },
                       [](TxpKadryEditForm *f) { return f->CareerFrame->CareerUnitColumn; }, "в/ч 54321",
                       "select string_agg(military_unit, ';') from f_career where f_people = 9501"},
        InPlaceRowCase{"servicePosition", [](TxpKadryEditForm *f) -> QWidget * { return f->CareerPage; },
                       [](TxpKadryEditForm *f) -> TPersonalTableFrame * { return f->CareerFrame; },
                       [](TxpKadryEditForm *f) -> TcxTreeList * { return f->CareerFrame->CareerGrid; },
                       [](TxpKadryEditForm *f) { return f->CareerFrame->CareerPositionColumn; }, "стрелок",
                       "select string_agg(position_short, ';') from f_career where f_people = 9501"},
        InPlaceRowCase{"militaryActionPlace", [](TxpKadryEditForm *f) -> QWidget * { return f->CareerPage; },
                       [](TxpKadryEditForm *f) -> TPersonalTableFrame * { return f->MilitaryActionFrame1; },
                       [](TxpKadryEditForm *f) -> TcxTreeList * { return f->MilitaryActionFrame1->ActionGrid; },
                       [](TxpKadryEditForm *f) { return f->MilitaryActionFrame1->PlaceColumn; }, "Северный Кавказ",
                       "select string_agg(place, ';') from military_action where mid = 9501",
                       {{[](TxpKadryEditForm *f) { return f->MilitaryActionFrame1->StartColumn; }, "01.03.2015"},
                        {[](TxpKadryEditForm *f) { return f->MilitaryActionFrame1->FinishColumn; }, "30.04.2015"}}}),
    [](const auto &info) { return std::string(info.param.label); });
