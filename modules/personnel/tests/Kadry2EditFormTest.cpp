// The staff personal file against the real data service: opening through
// the registry, loading, a new file, the checks before saving, the status
// rules of the Save button and the order of the save as the database sees it.
#include "ModalDriver.h"
#include "Clock.h"
#include "ModuleTest.h"
#include "TabChangeWays.h"

#include "AdvGlowButton.h"
#include "Exception.h"
#include "FakeAccess.h"
#include "Field.h"
#include "ModuleContract.h"
#include "PgTestDatabase.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxDBImage.h"
#include "cxMaskEdit.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "genmessagesunit.h"
#include "perstabframeunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpKadry2EditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <vector>

// Declared here by hand, with no header, so the signature has to match the module's definition
// exactly; a difference shows up at link time. SetUp calls it to fill both m_modules and the edit
// form registry that CreateEditForm reads.
void registerPersonnelModule(xp::TModuleRegistry &Registry);

// A frame with no data of its own, so the tests see just what the form does with a frame: which
// key it hands over, when it saves, and whether it respects a refusal. Q_OBJECT is needed because
// the tests recognise the frame by qobject_cast, and for the same reason the moc output is
// included at the end of this file.
class TKadryTestFrame : public TPersonalTableFrame
{
    Q_OBJECT
public:
    explicit TKadryTestFrame(QWidget *Owner = nullptr) : TPersonalTableFrame(Owner) {}
    // Validate() returns the opposite of this flag. Tests set it after the form has made the
    // frame, since the form creates frames itself through the Create hook.
    bool Refuse = false;
    // One entry per Save() call, in call order. Comparing it with a one-element list therefore
    // proves both the person key and that the save reached the frame exactly once.
    QList<qint32> SavedFor;
    void Load() override {}
    void Save(qint32 PersonKey) override { SavedFor << PersonKey; }
    bool Validate() override { return !Refuse; }
};

namespace {

// 9301 holds a cathedra post, 9303 a post of a unit the divisions do not
// list, 9304 none; 9302 owns a card number; 9305 is a namesake of 9301 and
// the record 9301 was made from; 9309 is the user.
const char *const KadryFixture =
    "insert into people (mid, lastname, firstname, patronymic, login, password, haspatronymic, old_mid) values"
    " (9301, 'Андреев', 'Павел', 'Сергеевич', 'andreev', 'old', 1, 9305),"
    " (9302, 'Петров', 'Пётр', 'Петрович', 'petrov', 'old', 1, null),"
    " (9303, 'Белова', 'Анна', 'Игоревна', 'belova', 'old', 1, null),"
    " (9304, 'Громов', 'Илья', 'Олегович', 'gromov', 'old', 1, null),"
    " (9305, 'Андреев', 'Павел', 'Сергеевич', 'andreev0', 'old', 1, null),"
    " (9309, 'Сидоров', 'Олег', 'Ильич', 'sidorov', 'old', 1, null);"
    "insert into teachers (mid, cid) values (9301, -1), (9302, -1), (9303, -1), (9304, -1), (9305, -1), (9309, -1);"
    "insert into xp_personal_file (xp_pf_id, mid, workstatus, sex, birthday, category_stat, \"EMail\", \"MIdN\","
    " rfidid, vus, external_worker, track_qualify_update, \"INILA\", inn, \"Phone cell\", \"Phone home\","
    " residenceregphone, edu_military, edu_country, edu_doc_kind, science_field, perstype) values"
    " (9401, 9301, 'Работает', 'мужской', '1980-04-12', 'Преподавательский состав', 'andreev@vuz.ru',"
    " '123456789012', null, '123', 1, 3, '123-456-789 01', '770123456789', '+7 (916) 123-45-67',"
    " '+7 (495) 111-22-33', '+7 (495) 444-55-66', true, 9601, 9611, 'Технические науки', 'Военнослужащие'),"
    " (9402, 9302, 'Работает', 'мужской', '1975-01-01', 'Руководящий состав', null, null, 'CARD-77', null, 0, 0,"
    " null, null, null, null, null, false, null, null, null, null),"
    " (9403, 9303, 'Работает', 'женский', '1990-09-09', 'Научные работники', null, null, null, null, 0, 0,"
    " null, null, null, null, null, false, null, null, null, 'Гражданский персонал'),"
    " (9404, 9304, 'Работает', 'мужской', '1985-03-03', 'Иной персонал', null, null, null, null, 0, 0,"
    " null, null, null, null, null, false, null, null, null, null),"
    " (9409, 9309, 'Работает', 'мужской', '1970-07-07', 'Руководящий состав', null, null, null, null, 0, 0,"
    " null, null, null, null, null, false, null, null, null, null);"
    "insert into xp_countries (idcountry, name) values (9601, 'Россия'), (9602, 'Беларусь');"
    "insert into docs_kinds_2 (dkid, title) values (9611, 'Диплом'), (9612, 'Аттестат');"
    "insert into xp_science_field (id, field) values (9621, 'Военные науки'), (9622, 'Технические науки');"
    "insert into positions (pid, name) values (9501, 'Преподаватель'), (9502, 'Инженер');"
    "insert into cathedras (idcathedra, cathedra) values (9451, 'Кафедра тактики');"
    "insert into cathedra_personnel (cid, positionid, mid, rate) values (9451, 9501, 9301, 100);"
    "insert into division_personnel (sdid, positionid, mid, rate) values (9999, 9502, 9303, 50);"
    "insert into permission2mid (pmid, mid) values (1, 9304), (2, 9304);";

// Base of all the tests here. It fills the database, registers the personnel module, sets the
// current user and keeps alive the forms a test opens until TearDown. Box answers are queued on
// `boxes` before the action that raises the box, because a modal box blocks the test until it is
// answered.
class Kadry2EditForm : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base class comes first because db() is used right below. A failed ASSERT in SetUp
        // keeps the test body from running, so a broken fixture is reported once here and not as a
        // string of puzzling failures later.
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(KadryFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The registry is reached through a free function and outlives a single test, so it is
        // emptied before registering and again in TearDown. Otherwise registrations would pile up
        // from test to test.
        EditFormRegistry().Clear();
        registerPersonnelModule(m_modules);
        SetAccessService(&m_access);
        // This key comes back in the expectations as the author of a new file (whocreate_mid) and
        // as the one who blocked an account (block_mid).
        xpApp().GetUserInfo()->Mid = 9309;
        // The file of 9301 carries the vus '123', for which the fixture adds no directory row.
        // With the check off by default, that file can pass validation; the one case about the
        // directory switches it on for itself.
        xpApp().CheckVus = false;
        boxes = std::make_unique<xp::testing::ModalDriver>();
    }
    void TearDown() override
    {
        // The order matters: the driver goes first so that it answers nothing during closing, then
        // the forms close without their question, then the references are released. The access
        // service is detached before m_access dies with the fixture, and the base class comes last
        // so that the forms go while the database is still there.
        boxes.reset();
        // A QPointer turns null when its object is destroyed, so a form that is already gone is
        // skipped here and not touched through a dangling pointer.
        for (const QPointer<TxpEditForm> &f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        // Objects given up with deleteLater() are destroyed by this call. No event loop runs
        // between tests, so without it they would outlive the test and the database behind it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // The registry's busy window is no box of the form: the driver starts
    // anew once the form is made.
    TxpKadry2EditForm *open(qint32 Id, const std::function<void(TxpKadry2EditForm *)> &BeforeShow = {})
    {
        // Since the driver is replaced here, answers queued before open() are lost. A box expected
        // while the form loads has to be answered from inside BeforeShow, which runs when the new
        // driver is already in place.
        boxes.reset();
        // The last argument is the key of the personal file, not of the person: 9401 opens the
        // file of 9301. Zero opens a new file.
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), nullptr,
                                            QStringLiteral("teachers"), Id);
        auto *f = qobject_cast<TxpKadry2EditForm *>(ref.get());
        // EXPECT and not ASSERT, because gtest's fatal assertions can only be used in functions
        // returning void. Hence the null return and the ASSERT_TRUE(f) that callers put after
        // open().
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        m_open.append(f);
        // Moving the reference into the fixture keeps the form alive after open() returns. The raw
        // pointer handed to the test stays valid until m_refs is cleared.
        m_refs.push_back(std::move(ref));
        boxes = std::make_unique<xp::testing::ModalDriver>();
        // The one moment between construction and loading. PersonId, SourcePersonId and
        // ReadBirthDate are set here because the loading started by ShowIfUnlocked() already
        // depends on them; setting them afterwards would be too late.
        if (BeforeShow)
            BeforeShow(f);
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // Runs any SQL and gives back the first value as text. The tests also use it for inserts,
    // updates and deletes, where the result is ignored, and for several statements separated by
    // semicolons.
    QString q(const QString &Sql) { return scalar(Sql); }
    // The boxes met, by kind: warnings, information, questions, plain boxes.
    QStringList shown() const
    {
        QStringList out;
        for (const auto &b : boxes->seen()) {
            // The kind is worked out from the window title, and a title that matches none of the
            // three counts as a plain box. A box titled "Внимание" with the text "Укажите
            // фамилию." becomes "ShowWarning:Укажите фамилию.". The list grows for as long as the
            // driver lives, so tests that raise boxes several times look at last() or start a new
            // driver.
            const QString kind = b.title == u"Внимание"        ? QStringLiteral("ShowWarning")
                                 : b.title == u"Информация"    ? QStringLiteral("ShowInformation")
                                 : b.title == u"Подтверждение" ? QStringLiteral("Confirm")
                                                               : QStringLiteral("ShowMessageBox");
            out << kind + QLatin1Char(':') + b.text;
        }
        return out;
    }
    // The error boxes of the application's handler.
    QStringList errors() const
    {
        // These come from the fixture's dialog recorder and not from the modal driver, so a
        // database error is found here while a validation message is found in shown(). Each entry
        // reads "operation:text|text".
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            out << c.operation + QLatin1Char(':') + c.texts.join(u'|');
        return out;
    }
    // Queues the answers ahead of time, one press for each box expected. Call it before the action
    // that raises the boxes.
    void ok(int Times = 1)
    {
        for (int i = 0; i < Times; ++i)
            boxes->press(QStringLiteral("Ок"));
    }
    std::unique_ptr<xp::testing::ModalDriver> boxes;
public:
    // Writes a field as an edit by the user would leave it. Public and static because the check
    // cases call it from lambdas that are not members of the fixture.
    static void set(TBufDataset *D, const char *Field, const QVariant &V)
    {
        // A record being browsed has to be put into edit state before a field may change. A new
        // file is already being inserted and a record changed earlier is already being edited, so
        // both keep their state.
        if (D->State() == dsBrowse)
            D->Edit();
        TField *f = D->FieldByName(QString::fromUtf8(Field));
        // An empty value clears the field to null and does not store an empty string or zero,
        // which is what the tests of a missing category, birth date or last name rely on.
        if (xp::varIsEmptyOrNull(V))
            f->Clear();
        else
            f->SetAsVariant(V);
    }

protected:
    xp::TModuleRegistry m_modules;
    // Handed to SetAccessService() by address, so it has to outlive every use of the service;
    // TearDown detaches it before the fixture is destroyed.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::vector<TxpEditFormRef> m_refs;
    // Watches the forms without owning them; m_refs does the owning. Both lists have to be cleared
    // together when a test gets rid of a form early.
    QList<QPointer<TxpEditForm>> m_open;
};

TEST_F(Kadry2EditForm, TheRegistryOpensTheFileAndClaimsPersonFolders)
{
    // The form is made directly here, without open(), as it is never shown. The driver is taken
    // away first because creating a form through the registry brings up the busy window.
    boxes.reset();
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), nullptr,
                                        QStringLiteral("teachers"), 9401);
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->ClassName(), QStringLiteral("TxpKadry2EditForm"));
    // The folder carries the person key and the answer is the file key: 9301 in, 9401 out.
    EXPECT_EQ(TxpKadry2EditForm::MatchRecordPath(QStringLiteral("People\\9301\\")), 9401);
    // Person 9310 has a personal file but no row in teachers, so the path is not claimed although
    // a file could be found. Being on the staff is part of the condition.
    q(QStringLiteral("insert into people (mid, lastname) values (9310, 'Курсант'); "
                     "insert into xp_personal_file (xp_pf_id, mid) values (9410, 9310)"));
    EXPECT_EQ(TxpKadry2EditForm::MatchRecordPath(QStringLiteral("People\\9310\\")), 0);
    // Without the closing backslash the path does not match, even for a person who is on the staff
    // and has a file.
    EXPECT_EQ(TxpKadry2EditForm::MatchRecordPath(QStringLiteral("People\\9301")), 0);
    TxpEditFormRef byPath = CreateEditFormByPath(QStringLiteral("People\\9301\\"));
    ASSERT_TRUE(byPath);
    EXPECT_EQ(byPath->ID.toInt(), 9401);
}

TEST_F(Kadry2EditForm, LoadingShowsThePositionTheUnboundEditorsAndOpensLookupsOnce)
{
    TxpKadry2EditForm *f = open(9401);
    ASSERT_TRUE(f);
    // Neither text is stored in the personal file. The post comes from the cathedra_personnel row
    // of 9301, which leads to position 9501 and cathedra 9451.
    EXPECT_EQ(f->ePosition->text(), QStringLiteral("Преподаватель"));
    EXPECT_EQ(f->eDivision->text(), QStringLiteral("Кафедра тактики"));
    // Rates are stored in hundredths: 100 is shown as 1.00, and the 50 of person 9303 as 0.50.
    EXPECT_EQ(f->eRate->text(), QStringLiteral("1.00"));
    // The post belongs to a listed division, so it cannot be dropped from this form, and the
    // status is locked for the same reason. The tooltip checked below tells the user why.
    EXPECT_FALSE(f->ClearPosition->isEnabled());
    EXPECT_EQ(f->PositionCount, 1);
    EXPECT_FALSE(f->cxWorkStatus->isEnabled());
    EXPECT_EQ(f->cxWorkStatus->toolTip(),
              QStringLiteral("Для смены статуса, предварительно необходимо освободить сотрудника от занимаемой "
                             "должности (отменить назначение или провести увольнение)"));
    EXPECT_EQ(f->INILA_cxDBMaskEdit->text(), QStringLiteral("123-456-789 01"));
    EXPECT_EQ(f->INNMaskEdit->text(), QStringLiteral("770123456789"));
    EXPECT_EQ(f->CellularFatherEdit->text(), QStringLiteral("+7 (916) 123-45-67"));
    EXPECT_EQ(f->HomePhoneEdit->text(), QStringLiteral("+7 (495) 111-22-33"));
    EXPECT_EQ(f->ResidenceRegPhoneEdit->text(), QStringLiteral("+7 (495) 444-55-66"));
    EXPECT_EQ(f->cxExternalWorker->currentIndex(), 1);
    // The file stores the number 3 and the list shows it as words. Country and document kind are
    // stored as keys, 9601 and 9611, and shown by name, while the science field is stored as the
    // text itself.
    EXPECT_EQ(f->cbTrackQualifyUpdate->currentText(), QStringLiteral("3 года"));
    EXPECT_EQ(f->cxEduCountry->currentText(), QStringLiteral("Россия"));
    EXPECT_EQ(f->cxEduDocKind->currentText(), QStringLiteral("Диплом"));
    EXPECT_TRUE(f->cxEduMilitary->isChecked());
    EXPECT_EQ(f->cbSciencField->currentText(), QStringLiteral("Технические науки"));
    EXPECT_EQ(f->edtVus->text(), QStringLiteral("123"));
    EXPECT_EQ(f->WorkStatusAtLoad, QStringLiteral("Работает"));
    // The stored names are changed only through the name history.
    EXPECT_TRUE(f->LastNameEdit->isReadOnly());
    EXPECT_TRUE(f->FirstNameEdit->isReadOnly());
    EXPECT_TRUE(f->PatronymicEdit->isReadOnly());
    EXPECT_TRUE(f->FIOHistory->isEnabled());

    // These four are looked at only after the tab switches at the end, so that their count also
    // proves that coming back to the main tab does not open them again.
    const QStringList mainLookups = {QStringLiteral("MarriOKINQuery"), QStringLiteral("qryMilProf"),
                                     QStringLiteral("qryFReason"), QStringLiteral("qScienceField")};
    for (const QString &n : {QStringLiteral("CitizenOKINQuery"), QStringLiteral("qryNation"), QStringLiteral("MRQuery")})
        EXPECT_EQ(f->DynamicLoadList.count(n), 1) << n.toStdString();
    // Enters the education tab, leaves it and enters it again. A lookup opened on every entry
    // would be counted twice in DynamicLoadList, and the lookups already opened for the main tab
    // have to stay at one as well.
    f->PageControl->setCurrentWidget(f->EduOsnPage);
    f->PageControl->setCurrentWidget(f->MainPage);
    f->PageControl->setCurrentWidget(f->EduOsnPage);
    EXPECT_EQ(f->DynamicLoadList.count(QStringLiteral("qryLangLevel")), 1);
    EXPECT_EQ(f->DynamicLoadList.count(QStringLiteral("CitizenOKINQuery")), 1);
    for (const QString &n : mainLookups)
        EXPECT_EQ(f->DynamicLoadList.count(n), 1) << n.toStdString();
}

// "name|caption", a leading "-" for a hidden column.
struct GridColumnsCase
{
    // Object name of the grid, by which findChild() looks it up in the form.
    const char *grid;
    std::vector<const char *> columns;
};

TEST_F(Kadry2EditForm, TheListGridsHaveTheirNamedColumns)
{
    TxpKadry2EditForm *f = open(9401);
    ASSERT_TRUE(f);
    const std::vector<GridColumnsCase> cases = {
        {"GridOverlay", {"OverlayDepartmentCol|Подразделение", "OverLayPositionCol|Должность", "OverLayRateCol|Ставка"}},
        {"CoursesGrid", {"CoursesIndexColumn|Индекс", "CoursesNameColumn|Название", "CoursesCathedraColumn|Кафедра"}},
        {"FamilyGrid",
         {"FIOColumn|Фамилия И.О.", "RelationShipColumn|Тип родства", "-FamilyIDColumn|",
          "FamilyBirthdayColumn|Дата рождения"}},
        {"EventsGrid", {"DateEventsColumn|Дата", "TitleEventsColumn|Название", "GroupsEventsColumn|Участвуют"}},
        {"ScienceGrid",
         {"ScienceGridTitleColumn|Наименование работы", "ScienceGridPartColumn|Доля участия",
          "ScienceGridTypeColumn|Вид", "ScienceGridStartColumn|с", "ScienceGridEndColumn|по"}},
        {"EquipmentGrid",
         {"-EquipmentIDCol|", "EquipmentInvCol|Инвентарный номер", "EquipmentNameCol|Список имущества",
          "EquipmentYearsCol|Срок использования, лет", "EquipmentNormCol|Нормы выдачи",
          "EquipmentCondCol|Условия выдачи и возврата", "EquipmentDateCol|Дата последней выдачи",
          "EquipmentStatusCol|Статус состояния"}},
        {"CertificationGrid", {"|Дисциплина", "|Группа", "|Дата"}},
        {"EduLerningGrid",
         {"-EduLerningIDColumn|", "EduYearColumn|Дата", "TransYearColumn|Учебный год",
          "EduResultColumn|Результат обучения", "EduPrikazColumn|№ приказа", "EduGroupColumn|Группа откуда",
          "EduGroupToColumn|Группа куда", "-EduGroupToIDColumn|", "-EduGroupIDColumn|"}},
        {"EduLerningGrid2",
         {"-EduGroupToIDColumn2|", "-EduLerningIDColumn2|", "EduYearColumn2|Дата", "EduCourseColumn2|Предмет",
          "-EduCIDColumn2|", "EduGroupColumn2|Откуда", "EduClassColumn2|Группа откуда", "EduGroupToColumn2|Куда",
          "EduClassToColumn2|Группа куда"}},
        {"GridPortfolio", {"-PortfolioIdColumn|", "PortfolioYearColumn|Год", "-GridPortfolioStatusColumn|"}},
        {"SportResultGrid",
         {"-SportTestIDColumn|", "SportTestDateColumn|Дата проведения", "SportTestNameColumn|№",
          "SportTestEx1ResColumn|результат", "SportTestEx1BallColumn|балл", "SportTestEx1NumColumn|№ упр.",
          "SportTestEx2ResColumn|результат", "SportTestEx2BallColumn|балл", "SportTestEx2NumColumn|№ упр.",
          "SportTestEx3ResColumn|результат", "SportTestEx3BallColumn|балл", "SportTestEx3NumColumn|№ упр.",
          "SportTestGradeColumn|Оценка физической подготовленности",
          "SportTestTheoryColumn|Оценка теоретической подготовленности",
          "SportTestLevelColumn|Квалификационный уровень физической подготовленности",
          "SportTestMethodColumn|Оценка методической подготовленности", "SportTestTotalColumn|Сумма баллов",
          "SportTestSummaryColumn|Общая оценка по физической подготовке", "-SportTestTesterColumn|Проверяющий",
          "SportTestGroupColumn|"}},
    };
    for (const GridColumnsCase &c : cases) {
        // A grid that cannot be found stops the test, since the loop below would go through a null
        // pointer.
        auto *grid = f->findChild<TcxTreeList *>(QString::fromLatin1(c.grid));
        ASSERT_TRUE(grid) << c.grid;
        // Both lists are built in column order and compared as a whole, so a column added,
        // dropped, moved, renamed, hidden or shown makes the test fail with the name of its grid.
        QStringList expected, actual;
        for (const char *e : c.columns)
            expected << QString::fromUtf8(e);
        for (int i = 0; i < grid->GetColumnCount(); ++i) {
            TcxTreeListColumn *col = grid->Columns().GetColumn(i);
            // A hidden column without a caption, such as FamilyIDColumn, reads "-FamilyIDColumn|".
            // The columns of CertificationGrid have no names and read "|Дисциплина"; the lookup by
            // name is skipped for those.
            actual << (col->Visible() ? QString() : QStringLiteral("-")) + col->Name() + u'|' + col->Caption()->Text();
            // The lists' own loading finds each named column by its name.
            if (!col->Name().isEmpty())
                EXPECT_EQ(grid->ColumnByName(col->Name()), col) << c.grid;
        }
        EXPECT_EQ(actual, expected) << c.grid;
    }
}

TEST_F(Kadry2EditForm, APositionWithoutADivisionCanBeCleared)
{
    // The post of 9303 sits in division_personnel under unit 9999, for which the fixture has no
    // division. The position and the rate are therefore shown while the division stays empty, and
    // that is the state in which the button is enabled.
    TxpKadry2EditForm *f = open(9403);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ePosition->text(), QStringLiteral("Инженер"));
    EXPECT_TRUE(f->eDivision->text().isEmpty());
    EXPECT_EQ(f->eRate->text(), QStringLiteral("0.50"));
    EXPECT_TRUE(f->ClearPosition->isEnabled());
    // The click has to empty both the editor and the field behind it. If only the text went,
    // saving would write the old position back.
    f->ClearPosition->click();
    EXPECT_TRUE(f->ePosition->text().isEmpty());
    EXPECT_TRUE(f->Table->FieldByName(u"Position")->IsNull());

    // With no post at all there is nothing to clear, so the button is off again, and the status is
    // free to change.
    TxpKadry2EditForm *none = open(9404);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->ePosition->text().isEmpty());
    EXPECT_TRUE(none->eRate->text().isEmpty());
    EXPECT_FALSE(none->ClearPosition->isEnabled());
    EXPECT_TRUE(none->cxWorkStatus->isEnabled());
}

TEST_F(Kadry2EditForm, AnUnreadableBirthDateIsResetWithAMessage)
{
    q(QStringLiteral("update people set birthdate = '1980-04-12' where mid = 9301"));
    TxpKadry2EditForm *f = open(9401, [this](TxpKadry2EditForm *form) {
        // Queued inside BeforeShow because the message comes up while the form is loading, and
        // open() has already put the new driver in place by then.
        ok();
        // Replacing the reader brings about a failed read without having to store an odd value.
        // The text of the exception decides what follows: this one leads to the reset and the
        // message, the one used for 9304 further down does not.
        form->ReadBirthDate = [](const QString &) { throw Exception(QStringLiteral("Specified cast is not valid.")); };
    });
    ASSERT_TRUE(f);
    // The reset is written to people at once, during the opening and without a save. The coalesce
    // turns a null into a word that can be compared.
    EXPECT_EQ(q(QStringLiteral("select coalesce(birthdate::text, 'null') from people where mid = 9301")),
              QStringLiteral("null"));
    EXPECT_TRUE(shown().contains(
        QStringLiteral("ShowMessageBox:Неправильное значение поля \"День рождения\" было обновлено")));
    // Any other failure of that read is swallowed.
    q(QStringLiteral("update people set birthdate = '1980-04-12' where mid = 9304"));
    TxpKadry2EditForm *g = open(9404, [](TxpKadry2EditForm *form) {
        form->ReadBirthDate = [](const QString &) { throw Exception(QStringLiteral("соединение потеряно")); };
    });
    ASSERT_TRUE(g);
    // The date is still there: a lost connection says nothing about the stored value, so it must
    // not lead to the date being erased. The form opens all the same.
    EXPECT_EQ(q(QStringLiteral("select birthdate::text from people where mid = 9304")), QStringLiteral("1980-04-12"));
}

TEST_F(Kadry2EditForm, ANewFileForANewPersonMakesThePersonAStaffMember)
{
    // Taken before the form is opened, so the later comparison proves that the save added exactly
    // one person.
    const int peopleBefore = q(QStringLiteral("select count(*) from people")).toInt();
    TxpKadry2EditForm *f = open(0);
    ASSERT_TRUE(f);
    // These tabs stay hidden while the file has no stored person behind it. The documents tab is
    // visible even then, which the next check makes sure of.
    for (QWidget *tab : {f->EduPage, f->AwardsPage, f->StagPage, f->CoursesPage, f->EventsPage, f->ScanDocPage,
                         f->FamilyPage, f->CertificationPage, f->OtpuskPage, f->PrivelegePage, f->PortfolioPage})
        EXPECT_FALSE(f->PageControl->isTabVisible(f->PageControl->indexOf(tab))) << tab->objectName().toStdString();
    EXPECT_TRUE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->DocPage)));
    // The login is made up from the key the person gets, so it cannot be shown before the save.
    // After it, a person with key 17 would have the login "a17".
    EXPECT_EQ(f->LoginEdit->text(), QStringLiteral("<Авто>"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Новая запись"));
    set(f->PeopleTable.get(), "LastName", QStringLiteral("Зайцев"));
    set(f->PeopleTable.get(), "FirstName", QStringLiteral("Роман"));
    set(f->Table, "Birthday", QDateTime(QDate(1991, 6, 1), QTime()));
    set(f->Table, "category_stat", QStringLiteral("Преподавательский состав"));
    f->SaveButton->click();
    EXPECT_TRUE(f->LastSaveOK) << shown().join(u'\n').toStdString();
    const QString mid = q(QStringLiteral("select mid from people where lastname = 'Зайцев'"));
    // The key is pasted into the SQL below, so an empty one has to end the test here and not turn
    // into broken queries.
    ASSERT_FALSE(mid.isEmpty());
    EXPECT_EQ(q(QStringLiteral("select count(*) from people")).toInt(), peopleBefore + 1);
    // Information and address hold two quote characters each, not an empty string. The patronymic
    // is empty but not null: concat_ws leaves out nulls together with their separator, so a null
    // would give one bar less than the expected text has.
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', login, information, address, patronymic, haspatronymic) from "
                               "people where mid = ")
                + mid),
              QStringLiteral("a") + mid + QStringLiteral("|''|''||0"));
    // The -1 is the same cid that the fixture gives its staff members. Exactly one such row may
    // come out of the save; two would read "-1,-1".
    EXPECT_EQ(q(QStringLiteral("select string_agg(cid::text, ',') from teachers where mid = ") + mid), QStringLiteral("-1"));
    // The service start date is the client's today.
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', workstatus, sex, contracttype, external_worker, "
                               "stagdate = '%1'::date, whocreate_mid, whencreate is not null) from xp_personal_file "
                               "where mid = ")
                    .arg(xp::today().toString(Qt::ISODate))
                + mid),
              QStringLiteral("Работает|мужской|Нет|0|t|9309|t"));
}

TEST_F(Kadry2EditForm, ANewFileForAStoredPersonAddsNoPersonAndNoStaffRow)
{
    // The person exists with a name and a login but has no row in teachers, which lets the end of
    // the test tell whether the save added one.
    q(QStringLiteral("insert into people (mid, lastname, firstname, login) values (9320, 'Лосев', 'Юрий', 'losev')"));
    // With PersonId given before loading, the new file is attached to the stored person and its
    // mid is filled in from the start.
    TxpKadry2EditForm *f = open(0, [](TxpKadry2EditForm *form) { form->PersonId = QVariant(qint32(9320)); });
    ASSERT_TRUE(f);
    // With tab rights applied the attestation tab is never shown.
    for (int i = 0; i < f->PageControl->count(); ++i)
        EXPECT_EQ(f->PageControl->isTabVisible(i), f->PageControl->widget(i) != f->CertificationPage) << i;
    EXPECT_EQ(f->Table->FieldByName(u"mid")->AsInteger(), 9320);
    set(f->Table, "Birthday", QDateTime(QDate(1988, 2, 2), QTime()));
    set(f->Table, "category_stat", QStringLiteral("Иной персонал"));
    f->SaveButton->click();
    EXPECT_TRUE(f->LastSaveOK) << shown().join(u'\n').toStdString();
    EXPECT_EQ(q(QStringLiteral("select count(*) from people where lastname = 'Лосев'")), QStringLiteral("1"));
    // Only a person created together with the file is put on the staff. For a person who was
    // already stored, the save writes the personal file and leaves teachers alone.
    EXPECT_EQ(q(QStringLiteral("select count(*) from teachers where mid = 9320")), QStringLiteral("0"));
    EXPECT_EQ(q(QStringLiteral("select count(*) from xp_personal_file where mid = 9320")), QStringLiteral("1"));
}

TEST_F(Kadry2EditForm, LeavingATabNeedsTheLastNameAndTheBirthDateWhateverWayTheTabIsChanged)
{
    // Every way a user changes the tab, the mouse clicking the documents tab.
    for (const xp::testing::TabChangeWay &w : xp::testing::tabChangeWays()) {
        SCOPED_TRACE(w.Name);
        // A new form for each way, so that no name, date or tab from the way before can influence
        // the result.
        TxpKadry2EditForm *f = open(0);
        ASSERT_TRUE(f);
        ASSERT_EQ(f->PageControl->currentWidget(), f->MainPage);
        // Both messages come one after the other from a single attempt, so two answers are needed.
        // With one, the second box would be left waiting.
        ok(2);
        w.Go(f->PageControl, f->DocPage);
        EXPECT_EQ(f->PageControl->currentWidget(), f->MainPage);
        EXPECT_EQ(shown(), (QStringList{QStringLiteral("ShowWarning:Заполните фамилию. "),
                                        QStringLiteral("ShowWarning:Заполните дату рождения. ")}));
        // The birth date is the last of the two checks to fail, so the cursor ends up there and
        // not in the last name.
        EXPECT_EQ(f->focusWidget(), f->BirthdayEdit);
        // Both filled: the same way leaves the tab without a word.
        set(f->PeopleTable.get(), "LastName", QStringLiteral("Зайцев"));
        set(f->Table, "Birthday", QDateTime(QDate(1991, 6, 1), QTime()));
        // Emptied before the new driver is made: a plain assignment would build the new one while
        // the old one is still alive, and two drivers would be watching for boxes at once. A fresh
        // driver also starts with an empty list, which the check for silence below needs.
        boxes.reset();
        boxes = std::make_unique<xp::testing::ModalDriver>();
        w.Go(f->PageControl, f->DocPage);
        // The ways may end on different tabs, the next one or the documents tab, so the
        // requirement is just that the main tab has been left.
        EXPECT_NE(f->PageControl->currentWidget(), f->MainPage);
        EXPECT_TRUE(shown().isEmpty()) << shown().join(u'|').toStdString();
    }
}

// The arrow keys on the tab bar of a new file without last name and birth
// date: from the main tab the right arrow does not move at all; from the
// next tab the left arrow takes the user back with the messages.
TEST_F(Kadry2EditForm, TheArrowKeysOnTheTabBarKeepTheMainTabWithoutNameAndBirthDate)
{
    TxpKadry2EditForm *f = open(0);
    ASSERT_TRUE(f);
    QTabBar *bar = f->PageControl->tabBar();
    ASSERT_EQ(f->PageControl->currentWidget(), f->MainPage);
    const QStringList messages{QStringLiteral("ShowWarning:Заполните фамилию. "),
                               QStringLiteral("ShowWarning:Заполните дату рождения. ")};
    // Zero signals show that the move is refused before it happens. A form that switched and then
    // jumped back would also end on the main tab, but would have emitted the signal on the way.
    QSignalSpy changed(f->PageControl, &QTabWidget::currentChanged);
    ok(2);
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(f->PageControl->currentWidget(), f->MainPage);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(shown(), messages);

    set(f->PeopleTable.get(), "LastName", QStringLiteral("Зайцев"));
    set(f->Table, "Birthday", QDateTime(QDate(1991, 6, 1), QTime()));
    boxes.reset();
    boxes = std::make_unique<xp::testing::ModalDriver>();
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Right);
    // The fields are emptied only now, on the next tab, as with empty fields the form would not
    // have let go of the main tab in the first place.
    ASSERT_NE(f->PageControl->currentWidget(), f->MainPage);
    set(f->PeopleTable.get(), "LastName", QVariant());
    set(f->Table, "Birthday", QVariant());
    ok(2);
    bar->setFocus();
    // Going back is allowed even though the fields are empty, since the main tab is where they are
    // filled in. The same two messages still appear, so two answers are queued again.
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(f->PageControl->currentWidget(), f->MainPage);
    EXPECT_EQ(shown(), messages);
}

TEST_F(Kadry2EditForm, EnteringAFrameTabMakesItsFrameOnceWithThePersonKey)
{
    TxpKadry2EditForm *f = open(9401);
    ASSERT_TRUE(f);
    TxpKadry2EditForm::TTabFrame frame;
    // This is how the form finds out whether a tab already has its frame: it asks each frame made
    // so far. A test that accepted too little would lead to a second frame on every entry.
    frame.IsOfClass = [](TPersonalTableFrame *p) { return qobject_cast<TKadryTestFrame *>(p) != nullptr; };
    // The form passes the owner, which here is also the parent widget. Leaving Parent unset puts
    // the frame on the tab page itself.
    frame.Create = [](QWidget *o) -> TPersonalTableFrame * { return new TKadryTestFrame(o); };
    frame.Parent = f->Panel10;
    f->SetTabFrame(f->EduOsnPage, frame);
    // In, out and in again: the second entry has to reuse the frame, so the list checked next
    // holds one entry and not two.
    f->PageControl->setCurrentWidget(f->EduOsnPage);
    f->PageControl->setCurrentWidget(f->MainPage);
    f->PageControl->setCurrentWidget(f->EduOsnPage);
    ASSERT_EQ(f->Frames->Frames.size(), 1);
    auto *made = qobject_cast<TKadryTestFrame *>(f->Frames->Frames.first());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->parentWidget(), f->Panel10);
    // The key of the person and not of the file: 9301, although the form was opened with 9401.
    EXPECT_EQ(made->Mid, 9301);
    EXPECT_EQ(made->TabSheet, f->EduOsnPage);
    // A change in the frame marks the file changed; the save writes it for the person.
    f->Modified = false;
    made->SetModified();
    EXPECT_TRUE(f->Modified);
    f->SaveButton->click();
    EXPECT_TRUE(f->LastSaveOK) << shown().join(u'\n').toStdString();
    // The save reached the frame once and with the key of the person, even though the main tab and
    // the frame's tab were each entered more than once.
    EXPECT_EQ(made->SavedFor, QList<qint32>{9301});
}

TEST_F(Kadry2EditForm, ANewFileCopyingAPersonShowsThatPersonsRowsInItsFrames)
{
    // The new file has no person of its own yet, so the frames need the key of the person being
    // copied in order to have any rows to show.
    TxpKadry2EditForm *f = open(0, [](TxpKadry2EditForm *form) { form->SourcePersonId = 9305; });
    ASSERT_TRUE(f);
    TxpKadry2EditForm::TTabFrame frame;
    frame.IsOfClass = [](TPersonalTableFrame *p) { return qobject_cast<TKadryTestFrame *>(p) != nullptr; };
    frame.Create = [](QWidget *o) -> TPersonalTableFrame * { return new TKadryTestFrame(o); };
    frame.Parent = f->Panel10;
    f->SetTabFrame(f->EduOsnPage, frame);
    f->PageControl->setCurrentWidget(f->EduOsnPage);
    // Besides the education frame the copy makes at once, the tab's frame.
    TPersonalTableFrame *made = nullptr;
    // The list holds more than one frame here, so the right one is picked by its class and not by
    // its position.
    for (TPersonalTableFrame *p : f->Frames->Frames)
        if (qobject_cast<TKadryTestFrame *>(p))
            made = p;
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Mid, 9305);
}

TEST_F(Kadry2EditForm, TheServiceTabsFrameTakesTheYearsAtEntryOnEveryEntry)
{
    TxpKadry2EditForm *f = open(9401);
    ASSERT_TRUE(f);
    // What the form hands over at one entry: the receiving frame and the three numbers of years.
    struct Taken
    {
        TPersonalTableFrame *frame;
        qint32 all, ped, sciencePed;
    };
    // Filled by the hook below through a reference, so it has to live until the last tab change
    // has been made.
    QList<Taken> taken;
    TxpKadry2EditForm::TTabFrame frame;
    frame.IsOfClass = [](TPersonalTableFrame *p) { return qobject_cast<TKadryTestFrame *>(p) != nullptr; };
    frame.Create = [](QWidget *o) -> TPersonalTableFrame * { return new TKadryTestFrame(o); };
    // Records each handover with the frame that received it. The frames are made by the form, so
    // this hook is the way for the test to see the numbers.
    frame.TakeYearsAtEntry = [&taken](TPersonalTableFrame *p, const TxpKadry2EditForm::TYearsAtEntry &y) {
        taken.append({p, y.AllExp, y.PedExp, y.SciencePedExp});
    };
    f->SetTabFrame(f->StagPage, frame);
    // Another tab with the same hook: only the service tab hands the years over.
    f->SetTabFrame(f->AwardsPage, frame);
    set(f->Table, "All exp", 12);
    set(f->Table, "Ped exp", 7);
    set(f->Table, "sciencepedexp", QVariant());
    // The service tab is entered twice and the awards tab once, with the numbers changed in
    // between. Exactly two records prove that the second entry hands over the current numbers and
    // that the awards tab hands over none.
    f->PageControl->setCurrentWidget(f->StagPage);
    f->PageControl->setCurrentWidget(f->AwardsPage);
    f->PageControl->setCurrentWidget(f->MainPage);
    set(f->Table, "Ped exp", 8);
    set(f->Table, "sciencepedexp", 3);
    f->PageControl->setCurrentWidget(f->StagPage);
    ASSERT_EQ(taken.size(), 2);
    // The same frame both times: the later numbers go to the existing frame and do not lead to a
    // new one.
    EXPECT_EQ(taken[0].frame, taken[1].frame);
    EXPECT_EQ(taken[0].frame->TabSheet, f->StagPage);
    EXPECT_EQ(taken[0].frame->parentWidget(), f->StagPage);
    // The field sciencepedexp is null at the first entry and arrives as 0. By the second entry the
    // numbers have been changed to 8 and 3, and the frame gets those.
    EXPECT_EQ(QList<qint32>({taken[0].all, taken[0].ped, taken[0].sciencePed}), QList<qint32>({12, 7, 0}));
    EXPECT_EQ(QList<qint32>({taken[1].all, taken[1].ped, taken[1].sciencePed}), QList<qint32>({12, 8, 3}));
}

TEST_F(Kadry2EditForm, AFrameThatRefusesStopsTheSaveOnItsTab)
{
    TxpKadry2EditForm *f = open(9404);
    ASSERT_TRUE(f);
    TxpKadry2EditForm::TTabFrame frame;
    frame.IsOfClass = [](TPersonalTableFrame *p) { return qobject_cast<TKadryTestFrame *>(p) != nullptr; };
    frame.Create = [](QWidget *o) -> TPersonalTableFrame * { return new TKadryTestFrame(o); };
    f->SetTabFrame(f->AwardsPage, frame);
    f->PageControl->setCurrentWidget(f->AwardsPage);
    // The frame is made by entering the tab, so there is something to set the refusal on only
    // after that.
    ASSERT_EQ(f->Frames->Frames.size(), 1);
    qobject_cast<TKadryTestFrame *>(f->Frames->Frames.first())->Refuse = true;
    // Leaves the frame's tab on purpose. Only then does the last check show that ValidateData()
    // itself went back to the tab whose frame refused.
    f->PageControl->setCurrentWidget(f->MainPage);
    EXPECT_FALSE(f->ValidateData());
    EXPECT_EQ(f->PageControl->currentWidget(), f->AwardsPage);
}

// --- the checks before saving, on the stored file of 9301 ------------------------

struct CheckCase
{
    // Becomes part of the test name, so it may hold only letters, digits and underscores and has
    // to be unique in the table.
    const char *name;
    // Applied to the open form after loading and before validation. The fixture comes along as the
    // first argument for its set() helper.
    std::function<void(Kadry2EditForm *, TxpKadry2EditForm *)> change;
    const char *shown; // "" the check passes
    // Object name of the tab that has to be in front after a refusal. Not looked at when the case
    // passes.
    const char *tab;
    // Object name of the editor that has to hold the focus after a refusal, so that the user can
    // correct the value right away.
    const char *focus;
};

// Runs each row of checkCases as a test of its own, with a fresh database fixture and form. One
// row can therefore neither disturb the next nor hide its failure.
class Kadry2Checks : public Kadry2EditForm, public ::testing::WithParamInterface<CheckCase>
{
public:
    void change(TxpKadry2EditForm *f) { GetParam().change(this, f); }
    using Kadry2EditForm::set;
};

TEST_P(Kadry2Checks, RefusesWithItsTextTabAndFocus)
{
    // The namesake 9305 is the record this one was made from: no question.
    TxpKadry2EditForm *f = open(9401);
    ASSERT_TRUE(f);
    change(f);
    // A tab that no case names as its target. If the form stayed where it was, the check of the
    // tab would fail, so a pass proves that validation switched tabs itself.
    f->PageControl->setCurrentWidget(f->OtherPage);
    const CheckCase &c = GetParam();
    // An answer is queued just for the refusing cases. A box in a passing case is a failure and is
    // not to be answered on the quiet.
    if (*c.shown)
        this->ok();
    const bool ok = f->ValidateData();
    // A passing case has to be silent as well as successful: a question or a hint that still ended
    // in true would fail here.
    if (!*c.shown) {
        EXPECT_TRUE(ok) << shown().join(u'\n').toStdString();
        EXPECT_TRUE(shown().isEmpty()) << shown().join(u'\n').toStdString();
        return;
    }
    EXPECT_FALSE(ok);
    // Exactly one box: validation stops at the first check that fails and does not report the
    // later ones. This is what makes the order of the checks visible to the cases.
    EXPECT_EQ(shown(), QStringList{QString::fromUtf8(c.shown)});
    EXPECT_EQ(f->PageControl->currentWidget()->objectName(), QString::fromLatin1(c.tab));
    ASSERT_TRUE(f->focusWidget());
    EXPECT_EQ(f->focusWidget()->objectName(), QString::fromLatin1(c.focus));
}

// A default QTime is not a valid time, and QDateTime then takes midnight, so values for the same
// day compare as equal.
const QDateTime kadryBirth(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime());
}

// Each case changes the stored file of 9301, born on 1980-04-12, and most sit right at a limit. A
// document issued on 1980-04-11 is refused and one from 1980-04-12 passes; a sport rank of 1980 is
// refused because the year has to be later than the year of birth. The card CARD-77 belongs to
// 9302. The order of the rows has no meaning, as each one runs by itself.
const CheckCase checkCases[] = {
    {"stored_file_passes", [](Kadry2EditForm *, TxpKadry2EditForm *) {}, "", "", ""},
    {"invalid_birth_date_text",
     [](Kadry2EditForm *, TxpKadry2EditForm *f) { f->BirthdayEdit->setText(QStringLiteral("31.02.2020")); },
     "ShowInformation:Установите корректную дату", "MainPage", "BirthdayEdit"},
    {"invalid_date_on_a_visible_tab",
     [](Kadry2EditForm *, TxpKadry2EditForm *f) { f->DocumentWhenGiveEdit->setText(QStringLiteral("31.02.2020")); },
     "ShowInformation:Установите корректную дату", "DocPage", "DocumentWhenGiveEdit"},
    {"invalid_date_on_a_hidden_tab",
     [](Kadry2EditForm *, TxpKadry2EditForm *f) {
         // A date on a hidden tab is not checked, as the user could not be taken to the editor to
         // correct it. The same text on the visible tab is refused by the case before.
         f->PageControl->setTabVisible(f->PageControl->indexOf(f->DocPage), false);
         f->DocumentWhenGiveEdit->setText(QStringLiteral("31.02.2020"));
     },
     "", "", ""},
    {"unknown_vus_when_checked",
     [](Kadry2EditForm *, TxpKadry2EditForm *f) {
         // Switched on for this case alone; SetUp switches it off again before the next one. The
         // fixture adds no directory row for 777.
         xpApp().CheckVus = true;
         f->edtVus->setText(QStringLiteral("777"));
     },
     "ShowWarning:ВУС отсутствует в справочнике военно-учетных специальностей", "tbAdditional", "edtVus"},
    {"login_with_a_blank",
     [](Kadry2EditForm *t, TxpKadry2EditForm *f) { t->set(f->PeopleTable.get(), "Login", QStringLiteral("p andreev")); },
     "ShowWarning:Логин не должен содержать пробелов.", "MainPage", "LoginEdit"},
    {"empty_last_name",
     [](Kadry2EditForm *t, TxpKadry2EditForm *f) { t->set(f->PeopleTable.get(), "LastName", QStringLiteral(" \t")); },
     "ShowWarning:Укажите фамилию.", "MainPage", "LastNameEdit"},
    {"birth_year_1899_before_a_bad_document_date",
     [](Kadry2EditForm *t, TxpKadry2EditForm *f) {
         // Both dates are out of range, but only the birth date is reported. This pins the order:
         // the birth date is checked before the document date.
         t->set(f->Table, "Birthday", kadryBirth(1899, 5, 5));
         t->set(f->Table, "DocumentWhenGive", kadryBirth(1800, 1, 1));
     },
     "ShowWarning:Указана неверная дата рождения.", "MainPage", "BirthdayEdit"},
    {"birth_year_after_the_current_year_plus_50",
     [](Kadry2EditForm *t, TxpKadry2EditForm *f) {
         // Counted from today, so the case stays beyond the limit as time goes on: run in 2030 it
         // stores the year 2081.
         t->set(f->Table, "Birthday", kadryBirth(xp::today().year() + 51, 1, 1));
     },
     "ShowWarning:Указана неверная дата рождения.", "MainPage", "BirthdayEdit"},
    {"contract_order_date_out_of_range",
     [](Kadry2EditForm *t, TxpKadry2EditForm *f) { t->set(f->Table, "ContractEndDate", kadryBirth(1850, 1, 1)); },
     "ShowWarning:Указана неверная дата приказа (распоряжения) трудового договора.", "DocPage",
     "ContractEndDateEdit"},
    {"unknown_sex",
     [](Kadry2EditForm *t, TxpKadry2EditForm *f) { t->set(f->Table, "Sex", QStringLiteral("средний")); },
     "ShowInformation:Некорректно указан пол", "MainPage", "SexEdit"},
    {"no_category_while_working",
     [](Kadry2EditForm *t, TxpKadry2EditForm *f) { t->set(f->Table, "category_stat", QVariant()); },
     "ShowWarning:Укажите категорию.", "MainPage", "edtCategory"},
    {"document_issued_a_day_before_birth",
     [](Kadry2EditForm *t, TxpKadry2EditForm *f) { t->set(f->Table, "DocumentWhenGive", kadryBirth(1980, 4, 11)); },
     "ShowWarning:Указанная дата не может быть меньше даты рождения", "DocPage", "DocumentWhenGiveEdit"},
    {"document_issued_on_the_birth_day",
     [](Kadry2EditForm *t, TxpKadry2EditForm *f) { t->set(f->Table, "DocumentWhenGive", kadryBirth(1980, 4, 12)); },
     "", "", ""},
    {"graduation_on_the_entrance_day",
     [](Kadry2EditForm *t, TxpKadry2EditForm *f) {
         // Equal days are allowed. Together with the next case this fixes the limit to the day: 1
         // September passes, 31 August does not.
         t->set(f->Table, "entrancedate", kadryBirth(2000, 9, 1));
         t->set(f->Table, "GraduationDate", kadryBirth(2000, 9, 1));
     },
     "", "", ""},
    {"graduation_a_day_before_entrance",
     [](Kadry2EditForm *t, TxpKadry2EditForm *f) {
         t->set(f->Table, "entrancedate", kadryBirth(2000, 9, 1));
         t->set(f->Table, "GraduationDate", kadryBirth(2000, 8, 31));
     },
     "ShowWarning:Дата начала образования должна быть меньше даты окончания ", "EduOsnPage", "GraduationDateEdit3"},
    {"sport_rank_year_0",
     [](Kadry2EditForm *t, TxpKadry2EditForm *f) { t->set(f->Table, "sport_rank_year", QStringLiteral("0")); },
     "ShowWarning:Год выполнения должен быть больше года рождения", "SportPage", "SportRankYearEdit"},
    {"sport_rank_year_before_birth",
     [](Kadry2EditForm *t, TxpKadry2EditForm *f) { t->set(f->Table, "sport_rank_year", QStringLiteral("1980")); },
     "ShowWarning:Год выполнения должен быть больше года рождения", "SportPage", "SportRankYearEdit"},
    {"mail_without_at",
     [](Kadry2EditForm *t, TxpKadry2EditForm *f) { t->set(f->Table, "EMail", QStringLiteral("andreev.vuz.ru")); },
     "ShowWarning:Некорректный email", "MainPage", "edtEmail"},
    {"win_of_11_digits",
     [](Kadry2EditForm *t, TxpKadry2EditForm *f) { t->set(f->Table, "MIdN", QStringLiteral("12345678901")); },
     "ShowWarning:Некорректный ВИН", "MainPage", "MIdNEdit"},
    {"empty_win", [](Kadry2EditForm *t, TxpKadry2EditForm *f) { t->set(f->Table, "MIdN", QVariant()); }, "", "", ""},
    {"card_of_another_person",
     [](Kadry2EditForm *t, TxpKadry2EditForm *f) { t->set(f->Table, "RFIDID", QStringLiteral("CARD-77")); },
     "ShowWarning:Пользователь Петров П.П. с таким номером карты уже существует", "tbAdditional", "RFIDIDEdit"},
};

// The names from the table replace the running numbers, so a failing case is reported as
// Steps/Kadry2Checks.RefusesWithItsTextTabAndFocus/mail_without_at and can be run alone by that
// name.
INSTANTIATE_TEST_SUITE_P(Steps, Kadry2Checks, ::testing::ValuesIn(checkCases),
                         [](const ::testing::TestParamInfo<CheckCase> &i) { return std::string(i.param.name); });

TEST_F(Kadry2EditForm, NamesAreTrimmedOfControlCharactersAndWrittenBack)
{
    // A null patronymic has to get through the trimming and the other checks just as a filled one
    // does.
    q(QStringLiteral("update people set patronymic = null where mid = 9304"));
    TxpKadry2EditForm *f = open(9404);
    ASSERT_TRUE(f);
    set(f->PeopleTable.get(), "FirstName", QStringLiteral("\t Илья\r\n"));
    EXPECT_TRUE(f->ValidateData()) << shown().join(u'\n').toStdString();
    // The cleaned name has to be in the editor and in the dataset. If it were only used for the
    // check, the tab and line breaks would still reach the database.
    EXPECT_EQ(f->FirstNameEdit->text(), QStringLiteral("Илья"));
    EXPECT_EQ(f->PeopleTable->FieldByName(u"FirstName")->AsString(), QStringLiteral("Илья"));
}

TEST_F(Kadry2EditForm, ANamesakeIsAskedAbout)
{
    // 9304 gets a namesake that no exclusion covers.
    q(QStringLiteral("insert into people (mid, lastname, firstname, patronymic) values (9330, 'Громов', 'Илья', "
                     "'Олегович'); insert into teachers (mid, cid) values (9330, -1)"));
    // 9304 has no old_mid, so the new namesake 9330 is not covered by any exception and the
    // question comes up.
    TxpKadry2EditForm *f = open(9404);
    ASSERT_TRUE(f);
    const QString question = QStringLiteral(
        "Confirm:Сотрудник c такими же Фамилией, Именем, Отчеством уже есть в системе. Все равно сохранить?");
    // Starts away from the main tab, so that the tab check after the refusal shows that the form
    // went there by itself.
    f->PageControl->setCurrentWidget(f->DocPage);
    boxes->press(QStringLiteral("Нет"));
    EXPECT_FALSE(f->ValidateData());
    // Anything but "Да" stops the save and puts the user on the last name. The next answer,
    // "Отмена", has to act like "Нет".
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
    EXPECT_EQ(f->focusWidget(), f->LastNameEdit);
    boxes->press(QStringLiteral("Отмена"));
    EXPECT_FALSE(f->ValidateData());
    boxes->press(QStringLiteral("Да"));
    EXPECT_TRUE(f->ValidateData());
    EXPECT_EQ(shown(), (QStringList{question, question, question}));
    // The record this one came from does not count.
    q(QStringLiteral("update people set old_mid = 9330 where mid = 9304"));
    // Opened again because old_mid has just been changed in the database behind the first form's
    // back.
    TxpKadry2EditForm *g = open(9404);
    ASSERT_TRUE(g);
    const auto before = boxes->seen().size();
    // No answer is queued: an excluded namesake must not raise the question at all, which the
    // unchanged number of boxes confirms.
    EXPECT_TRUE(g->ValidateData());
    EXPECT_EQ(boxes->seen().size(), before);
}

TEST_F(Kadry2EditForm, ANewFileCopyingAPersonIgnoresThatNamesake)
{
    // The person being copied naturally has the same name, so 9305 has to be left out of the
    // search for namesakes. There is no old_mid to go by yet in a new file; the source key does
    // it.
    TxpKadry2EditForm *f = open(0, [](TxpKadry2EditForm *form) { form->SourcePersonId = 9305; });
    ASSERT_TRUE(f);
    set(f->PeopleTable.get(), "LastName", QStringLiteral("Андреев"));
    set(f->PeopleTable.get(), "FirstName", QStringLiteral("Павел"));
    set(f->PeopleTable.get(), "Patronymic", QStringLiteral("Сергеевич"));
    set(f->Table, "category_stat", QStringLiteral("Иной персонал"));
    // 9301 is still a namesake.
    boxes->press(QStringLiteral("Отмена"));
    EXPECT_FALSE(f->ValidateData());
    // Taking 9301 out of teachers is enough to end the question, although the person is still in
    // people: namesakes are looked for among the staff. 9305 is still on the staff but is left out
    // as the source.
    q(QStringLiteral("delete from teachers where mid = 9301"));
    EXPECT_TRUE(f->ValidateData()) << shown().join(u'\n').toStdString();
}

TEST_F(Kadry2EditForm, ATooBigPhotoIsShrunkBeforeThePost)
{
    TxpKadry2EditForm *f = open(9404);
    ASSERT_TRUE(f);
    QImage noise(900, 900, QImage::Format_RGB32);
    // A fixed seed gives the same picture on every run. Random pixels hardly compress, whereas a
    // plain 900 by 900 picture would end up far below the limit and test nothing.
    QRandomGenerator gen(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, gen.generate());
    ASSERT_TRUE(f->PhotoImage->SetPicture(noise, "jpg", 95));
    // Makes sure the picture really is above the limit before the save; otherwise the test could
    // pass without any shrinking.
    ASSERT_GT(f->PhotoImage->PictureData().size(), 600000);
    f->SaveButton->click();
    EXPECT_TRUE(f->LastSaveOK) << shown().join(u'\n').toStdString();
    const int stored = q(QStringLiteral("select length(photo) from xp_personal_file where mid = 9304")).toInt();
    EXPECT_GT(stored, 0);
    // 524288 is 512 * 1024 bytes. The lower bound above rules out the other way of getting under
    // the limit, namely dropping the photo.
    EXPECT_LT(stored, 524288);
    EXPECT_TRUE(f->PhotoImage->HasPicture());
}

TEST_F(Kadry2EditForm, ThePhonesAreMaskedAndAnUntouchedOneStoresNothing)
{
    TxpKadry2EditForm *f = open(9404);
    ASSERT_TRUE(f);
    // All three phones of 9304 are null in the fixture, so the editors have to show the bare mask
    // with blanks in place of the digits.
    for (TcxMaskEdit *phone : {f->CellularFatherEdit, f->ResidenceRegPhoneEdit, f->HomePhoneEdit}) {
        EXPECT_TRUE(phone->IsMasked()) << phone->objectName().toStdString();
        EXPECT_EQ(phone->displayText(), QStringLiteral("+7 (   )    -  -  ")) << phone->objectName().toStdString();
        EXPECT_TRUE(phone->placeholderText().isEmpty());
    }
    // Digits typed fill the mask's places; the literals stay put.
    f->HomePhoneEdit->setFocus();
    // Puts the cursor at the very start, before the "+7". The digits are then inserted one by one,
    // as typing does, and each has to skip the fixed characters: the first 4 lands behind the
    // opening bracket.
    f->HomePhoneEdit->home(false);
    for (const QChar c : QStringLiteral("4951112233"))
        f->HomePhoneEdit->insert(QString(c));
    EXPECT_EQ(f->HomePhoneEdit->displayText(), QStringLiteral("+7 (495) 111-22-33"));
    // The date checks read the date editors' own texts, not the phones'.
    f->RegistrationDateEdit->setText(QStringLiteral("31.02.2020"));
    ok();
    // The impossible date is refused although the phone editors are filled correctly, so the date
    // check is reading the right editors.
    EXPECT_FALSE(f->ValidateData());
    EXPECT_EQ(shown().last(), QStringLiteral("ShowInformation:Установите корректную дату"));
    // An emptied date editor shows the blank mask and counts as no date. It must not stop the save
    // that follows.
    f->RegistrationDateEdit->setText(QString());
    EXPECT_EQ(f->RegistrationDateEdit->displayText(), QStringLiteral("  .  .    "));
    f->SaveButton->click();
    EXPECT_TRUE(f->LastSaveOK) << shown().join(u'\n').toStdString();
    EXPECT_EQ(q(QStringLiteral("select \"Phone home\" from xp_personal_file where mid = 9304")),
              QStringLiteral("+7 (495) 111-22-33"));
    // A phone nobody typed into must not store its bare mask. Null and an empty string are both
    // accepted here, and the result is a lone bar in either case.
    EXPECT_EQ(q(QStringLiteral("select coalesce(\"Phone cell\", '') || '|' || coalesce(residenceregphone, '') "
                               "from xp_personal_file where mid = 9304")),
              QStringLiteral("|"));
}

// --- the status rules of the Save button -------------------------------------------

TEST_F(Kadry2EditForm, DismissingOrTransferringSomeoneWithAPostIsRefused)
{
    TxpKadry2EditForm *f = open(9401);
    ASSERT_TRUE(f);
    // Items 1 and 2 are dismissal and transfer. The editor is disabled for a person with a post,
    // but a change from code still gets through, and that is why the Save handler has to refuse on
    // its own.
    for (int item : {1, 2}) {
        ok();
        f->cxWorkStatus->setCurrentIndex(item);
        f->SaveButtonClick();
        EXPECT_EQ(shown().last(),
                  QStringLiteral("ShowMessageBox:Невозможно уволить или перевести сотрудника, имеющего должность"));
    }
    // Neither attempt may have written the status.
    EXPECT_EQ(q(QStringLiteral("select workstatus from xp_personal_file where mid = 9301")), QStringLiteral("Работает"));
    // The status editor itself resets a choice the person's post forbids.
    ok();
    f->cxWorkStatus->setCurrentIndex(2);
    f->cxWorkStatusChange();
    // The first item is back in place after the refusal, so the forbidden choice cannot be carried
    // into a later save.
    EXPECT_EQ(f->cxWorkStatus->currentIndex(), 0);
    EXPECT_EQ(shown().last(), QStringLiteral("ShowInformation:Действие необходимо выполнить в штате подразделения. "));
    ok();
    // The fourth item is refused as well, with a text and a kind of box of its own.
    f->cxWorkStatus->setCurrentIndex(3);
    f->cxWorkStatusChange();
    EXPECT_EQ(f->cxWorkStatus->currentIndex(), 0);
    EXPECT_EQ(shown().last(),
              QStringLiteral("ShowMessageBox:Предварительно нужно уволить сотрудника в штате подразделения."));
}

TEST_F(Kadry2EditForm, ADismissalBlocksTheAccountAndReleasesThePosts)
{
    TxpKadry2EditForm *f = open(9404);
    ASSERT_TRUE(f);
    // A post given after the file was opened is released by the dismissal.
    q(QStringLiteral("insert into cathedra_personnel (cid, positionid, mid, rate, date, orderid) values "
                     "(9451, 9501, 9304, 100, '2020-01-01', 5)"));
    // Sets both the list and the field behind it before the Save handler is called directly.
    f->cxWorkStatus->setCurrentIndex(1);
    set(f->Table, "WorkStatus", QStringLiteral("Уволен"));
    f->SaveButtonClick();
    EXPECT_TRUE(f->LastSaveOK) << shown().join(u'\n').toStdString();
    // The fixture gave 9304 the roles 1 and 2; both have to be gone.
    EXPECT_EQ(q(QStringLiteral("select count(*) from permission2mid where mid = 9304")), QStringLiteral("0"));
    // The new password is not known to the test, so it only checks that it is neither the old one
    // nor empty. The time is compared with the last minute because the exact moment cannot be
    // predicted.
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', blocked, block_mid, date_blocked > now() - interval '1 minute', "
                               "password <> 'old' and password <> '') from people where mid = 9304")),
              QStringLiteral("1|9309|t|t"));
    // The post is emptied and not deleted: the row stays with mid, date and orderid all null,
    // which reads "0|-|0". The row of 9301 has the same cathedra, position and rate and must be
    // left out. "is distinct from" does that; with a plain <> the emptied row would drop out too,
    // because a comparison with null is not true.
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', coalesce(mid, 0), coalesce(date::text, '-'), coalesce(orderid, 0)) "
                               "from cathedra_personnel where positionid = 9501 and rate = 100 and cid = 9451 and mid is "
                               "distinct from 9301")),
              QStringLiteral("0|-|0"));
    EXPECT_EQ(q(QStringLiteral("select workstatus from xp_personal_file where mid = 9304")), QStringLiteral("Уволен"));

    // Saved again: roles removed again, block renewed; the password stays.
    const QString password = q(QStringLiteral("select password from people where mid = 9304"));
    // A role that came back and an old block by someone else give the second save something
    // visible to correct.
    q(QStringLiteral("insert into permission2mid (pmid, mid) values (3, 9304); "
                     "update people set date_blocked = '2001-01-01', block_mid = 1 where mid = 9304"));
    TxpKadry2EditForm *g = open(9404);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->cxWorkStatus->currentIndex(), 1);
    // The status was "Уволен" already when this form was opened, and the handler still goes
    // through the block. Only the password is left as it is, so a repeated save does not change it
    // again.
    g->SaveButtonClick();
    EXPECT_TRUE(g->LastSaveOK) << shown().join(u'\n').toStdString();
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', (select count(*) from permission2mid where mid = 9304), "
                               "block_mid, date_blocked > '2001-01-01', password = ")
                + QStringLiteral("'") + password + QStringLiteral("') from people where mid = 9304")),
              QStringLiteral("0|9309|t|t"));
}

TEST_F(Kadry2EditForm, ADismissalWhoseSaveIsRefusedLeavesTheAccountAsItWas)
{
    // One way for the save to be refused: the SQL that prepares it, the button to press, and the
    // box that has to appear.
    struct Case
    {
        const char *Name;
        const char *Setup;
        const char *Answer;
        const char *Box;
    };
    // A stored person without a last name; a namesake and "Нет" to the question.
    const Case cases[] = {
        {"no last name", "update people set lastname = null where mid = 9304", "Ок", "ShowWarning:Укажите фамилию."},
        {"namesake",
         "update people set lastname = 'Сидоров' where mid = 9304;"
         "insert into people (mid, lastname, firstname, patronymic) select 9398, lastname, firstname, patronymic "
         "from people where mid = 9304; insert into teachers (mid, cid) values (9398, -1)",
         "Нет", "Confirm:Сотрудник c такими же Фамилией, Именем, Отчеством уже есть в системе. Все равно сохранить?"},
    };
    // Everything a dismissal would touch in one text: roles, block flag, who blocked, when, and
    // the status. Each nullable column has a coalesce because concat_ws would otherwise leave it
    // out and shift the rest.
    const QString account = QStringLiteral(
        "select concat_ws('|', (select string_agg(pmid::text, ',' order by pmid) from permission2mid where mid = 9304), "
        "coalesce(blocked, 0), coalesce(block_mid, 0), coalesce(date_blocked::text, '-'), "
        "(select workstatus from xp_personal_file where mid = 9304)) from people where mid = 9304");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        q(QString::fromUtf8(c.Setup));
        const QString before = q(account);
        // Both cases work on the same person without a cleanup in between, so this also proves
        // that the refused save of the first case left nothing behind.
        ASSERT_EQ(before, QStringLiteral("1,2|0|0|-|Работает"));
        TxpKadry2EditForm *f = open(9404);
        ASSERT_TRUE(f);
        // "Уволен" chosen from the list by the keyboard, then "Сохранить".
        f->cxWorkStatus->setFocus();
        // One step down from "Работает" is "Уволен". Using the key and not an assignment makes the
        // editor run through its own handling of a user's choice.
        QTest::keyClick(f->cxWorkStatus, Qt::Key_Down);
        ASSERT_EQ(f->cxWorkStatus->currentText(), QStringLiteral("Уволен"));
        boxes->press(QString::fromUtf8(c.Answer));
        f->SaveButton->click();
        EXPECT_FALSE(f->LastSaveOK);
        EXPECT_TRUE(shown().contains(QString::fromUtf8(c.Box))) << shown().join(u'\n').toStdString();
        // The block, the new password and the removal of roles belong to the dismissal, so a save
        // stopped by validation must not have started any of them.
        EXPECT_EQ(q(account), before);
    }
}

// A dismissal's save and its account block stand or fall together: the
// database refuses the file's own write or the block, and either way the
// account stays open; the next save stores both.
TEST_F(Kadry2EditForm, ARefusedDismissalOrBlockLeavesTheAccountOpenAndTheNextSaveStoresBoth)
{
    const struct
    {
        const char *Name;
        // The first trigger refuses any update of this person's file. The second lets other
        // updates of people pass and refuses only the one that sets blocked to 1, so the failure
        // hits the block itself.
        const char *Refusal; // the trigger that refuses, its function named kadry_test_refuse
        const char *Table;
        const char *Message;
    } cases[] = {
        {"the file's save refused",
         "CREATE TRIGGER kadry_test_refuse BEFORE UPDATE ON xp_personal_file FOR EACH ROW "
         "WHEN (OLD.mid = 9304) EXECUTE FUNCTION kadry_test_refuse();",
         "xp_personal_file", "увольнение отклонено"},
        {"the block refused",
         "CREATE TRIGGER kadry_test_refuse BEFORE UPDATE ON people FOR EACH ROW "
         "WHEN (OLD.mid = 9304 AND NEW.blocked = 1) EXECUTE FUNCTION kadry_test_refuse();",
         "people", "блокировка отклонена"},
    };
    // The password is compared inside the query, so a change shows up as f. The expected start is
    // "Работает|2|0|0|t": working, two roles, not blocked, by nobody, old password.
    const QString account = QStringLiteral(
        "select concat_ws('|', (select workstatus from xp_personal_file where mid = 9304), "
        "(select count(*) from permission2mid where mid = 9304), coalesce(blocked, 0), coalesce(block_mid, 0), "
        "password = 'old') from people where mid = 9304");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Also checks the clean-up at the end of the previous round; a leftover would otherwise
        // look like a failure of this case.
        ASSERT_EQ(q(account), QStringLiteral("Работает|2|0|0|t"));
        TxpKadry2EditForm *f = open(9404);
        ASSERT_TRUE(f);
        // "Уволен" chosen from the list by the keyboard.
        f->cxWorkStatus->setFocus();
        QTest::keyClick(f->cxWorkStatus, Qt::Key_Down);
        ASSERT_EQ(f->cxWorkStatus->currentText(), QStringLiteral("Уволен"));
        {
            // Both statements go in one call, the function first because the trigger refers to it.
            // The message ends up in the exception, by which the test recognises its own refusal
            // later.
            ASSERT_TRUE(db().errorOf(QStringLiteral("CREATE FUNCTION kadry_test_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                                    "$$ BEGIN RAISE EXCEPTION '%1'; END $$; ")
                                         .arg(QString::fromUtf8(c.Message))
                                     + QString::fromUtf8(c.Refusal))
                            .isEmpty());
            // Runs when the block ends, right after the refused click, so the second save meets no
            // trigger. The trigger is dropped before the function, since PostgreSQL does not drop
            // a function that a trigger still uses.
            const auto drop = qScopeGuard([&c] {
                db().errorOf(QStringLiteral("DROP TRIGGER kadry_test_refuse ON %1; DROP FUNCTION kadry_test_refuse();")
                                 .arg(QLatin1String(c.Table)));
            });
            f->SaveButton->click();
        }
        EXPECT_FALSE(f->LastSaveOK);
        // The refusal comes from the database and not from validation, so it is found among the
        // handler's error boxes and not in shown().
        EXPECT_TRUE(errors().join(u'\n').contains(QString::fromUtf8(c.Message))) << errors().join(u'\n').toStdString();
        // Neither the dismissal nor its block nor its new password stayed.
        EXPECT_EQ(q(account), QStringLiteral("Работает|2|0|0|t"));
        // The user has to be able to try again: the form stays open, is still marked as changed,
        // and shows "Уволен" both in the list and in the field, although the database has gone
        // back to "Работает".
        EXPECT_FALSE(f->isHidden());
        EXPECT_TRUE(f->Modified);
        EXPECT_EQ(f->cxWorkStatus->currentText(), QStringLiteral("Уволен"));
        EXPECT_EQ(f->Table->FieldByName(QStringLiteral("WorkStatus"))->AsString(), QStringLiteral("Уволен"));

        // The same form is saved again without a new choice. This works only if the failed attempt
        // left the form's data in a state that can be posted.
        f->SaveButton->click();
        EXPECT_TRUE(f->LastSaveOK) << shown().join(u'\n').toStdString();
        // Status, no roles, blocked, by user 9309, and no longer the old password: the file and
        // the block both arrived.
        EXPECT_EQ(q(account), QStringLiteral("Уволен|0|1|9309|f"));
        // The account as the fixture has it, for the next case.
        q(QStringLiteral("update xp_personal_file set workstatus = 'Работает' where mid = 9304; "
                         "update people set blocked = 0, block_mid = NULL, date_blocked = NULL, password = 'old' "
                         "where mid = 9304; insert into permission2mid (pmid, mid) values (1, 9304), (2, 9304)"));
        // The form has to be gone completely before the next round opens the same person: closed,
        // both lists emptied, and the deferred deletion carried out at once.
        f->CloseWithoutQuestion = true;
        f->close();
        m_open.clear();
        m_refs.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Kadry2EditForm, AStatusWithoutAnItemSavesOnlyAsAnArchivedRecord)
{
    // Neither status has an entry in the list, so the index is -1 for both. Only the stored text
    // tells the archived record, which may be saved, from the unknown one, which may not.
    q(QStringLiteral("update xp_personal_file set workstatus = 'Архивная запись' where mid = 9304;"
                     "update xp_personal_file set workstatus = 'Внешний совместитель' where mid = 9303"));
    TxpKadry2EditForm *f = open(9404);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cxWorkStatus->currentIndex(), -1);
    set(f->Table, "Birthplace", QStringLiteral("г. Псков"));
    // The changed birthplace serves as the mark: when it turns up in the database, the save went
    // all the way through.
    f->SaveButtonClick();
    EXPECT_TRUE(f->LastSaveOK) << shown().join(u'\n').toStdString();
    EXPECT_EQ(q(QStringLiteral("select birthplace from xp_personal_file where mid = 9304")), QStringLiteral("г. Псков"));
    // Saving an archived record is no dismissal, so the account stays unblocked.
    EXPECT_EQ(q(QStringLiteral("select blocked from people where mid = 9304")), QStringLiteral("0"));

    // The post is taken away first so that it cannot be the reason for the refusal; what remains
    // is the unknown status.
    q(QStringLiteral("delete from division_personnel where mid = 9303"));
    TxpKadry2EditForm *g = open(9403);
    ASSERT_TRUE(g);
    set(g->Table, "Birthplace", QStringLiteral("г. Псков"));
    ok();
    g->SaveButtonClick();
    EXPECT_FALSE(g->LastSaveOK);
    EXPECT_EQ(shown().last(), QStringLiteral("ShowMessageBox:Неизвестное значение поля \"Статус\""));
    // The refusal comes before anything is written, so the birthplace typed into this form is not
    // stored either.
    EXPECT_EQ(q(QStringLiteral("select coalesce(birthplace, '-') from xp_personal_file where mid = 9303")),
              QStringLiteral("-"));
}

// --- the order of the save ------------------------------------------------------------

TEST_F(Kadry2EditForm, AFailureAfterThePersonPostStoresNothingAndARetryAddsThePersonOnce)
{
    // A new person and a new file, so one save has to write to people, teachers and
    // xp_personal_file.
    TxpKadry2EditForm *f = open(0);
    ASSERT_TRUE(f);
    set(f->PeopleTable.get(), "LastName", QStringLiteral("Орехов"));
    set(f->PeopleTable.get(), "FirstName", QStringLiteral("Денис"));
    set(f->Table, "Birthday", QDateTime(QDate(1992, 3, 4), QTime()));
    set(f->Table, "category_stat", QStringLiteral("Иной персонал"));
    {
        // Refuses inserts into teachers, by which time the person has already been posted. The
        // object lives to the end of the block, so the retry below runs without it.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("teachers"), QStringLiteral("INSERT"),
                                            QStringLiteral("отказано в записи"));
        f->SaveButton->click();
        EXPECT_FALSE(f->LastSaveOK);
        // Nothing of the save stayed: the person went with the file.
        EXPECT_EQ(q(QStringLiteral("select count(*) from people where lastname = 'Орехов'")), QStringLiteral("0"));
        // Joined through the person, as the key the person would have got is not known to the
        // test.
        EXPECT_EQ(q(QStringLiteral("select count(*) from xp_personal_file f join people p on p.mid = f.mid "
                                   "where p.lastname = 'Орехов'")),
                  QStringLiteral("0"));
        EXPECT_TRUE(errors().join(u'\n').contains(QStringLiteral("отказано в записи"))) << errors().join(u'\n').toStdString();
        // The form is still there with its values, so the user can press the button again.
        EXPECT_FALSE(f->isHidden());
    }
    // The person has to be inserted once more, because the first insert was undone. A form that
    // believed the person was already stored would fail here or write a file without one.
    f->SaveButton->click();
    EXPECT_TRUE(f->LastSaveOK) << shown().join(u'\n').toStdString();
    // string_agg shows a duplicate: two people would give "17,18", and the two counts below would
    // then no longer work.
    const QString mid = q(QStringLiteral("select string_agg(mid::text, ',') from people where lastname = 'Орехов'"));
    EXPECT_EQ(q(QStringLiteral("select count(*) from teachers where mid = ") + mid), QStringLiteral("1"));
    EXPECT_EQ(q(QStringLiteral("select count(*) from xp_personal_file where mid = ") + mid), QStringLiteral("1"));
}

TEST_F(Kadry2EditForm, AnEmptiedVusIsClearedAfterThePost)
{
    TxpKadry2EditForm *f = open(9401);
    ASSERT_TRUE(f);
    // The editor is not bound to the field, so emptying it has to be carried to the database by
    // the save itself. The column must become null and not an empty string.
    f->edtVus->clear();
    f->SaveButton->click();
    EXPECT_TRUE(f->LastSaveOK) << shown().join(u'\n').toStdString();
    EXPECT_EQ(q(QStringLiteral("select coalesce(vus, 'null') from xp_personal_file where mid = 9301")),
              QStringLiteral("null"));
    TxpKadry2EditForm *g = open(9404);
    ASSERT_TRUE(g);
    // The leading zero has to survive, so the value is kept as text and not turned into the number
    // 45.
    g->edtVus->setText(QStringLiteral("045"));
    g->SaveButton->click();
    EXPECT_TRUE(g->LastSaveOK) << shown().join(u'\n').toStdString();
    EXPECT_EQ(q(QStringLiteral("select vus from xp_personal_file where mid = 9304")), QStringLiteral("045"));
}

TEST_F(Kadry2EditForm, CancellingUndoesTheNameChangeOfThisOpening)
{
    // "returning id" hands back the key of the new row, which the test then gives to the form as
    // the change made during this opening.
    const QString id = q(QStringLiteral("insert into name_change_history (mid, change_date, lastname) values "
                                        "(9304, current_date, 'Громова') returning id"));
    // A second change for the same person on the same day. It proves that cancelling removes the
    // row by its own key and not by person or date.
    const QString other = q(QStringLiteral("insert into name_change_history (mid, change_date, lastname) values "
                                           "(9304, current_date, 'Старая') returning id"));
    TxpKadry2EditForm *f = open(9404);
    ASSERT_TRUE(f);
    // In this test the key is set by hand, without going through the name history window.
    // CancelEdit() needs nothing else to know which row to take back.
    f->NameChangeId = id.toInt();
    f->CancelEdit();
    EXPECT_EQ(q(QStringLiteral("select count(*) from name_change_history where id = ") + id), QStringLiteral("0"));
    EXPECT_EQ(q(QStringLiteral("select count(*) from name_change_history where id = ") + other), QStringLiteral("1"));
}

TEST_F(Kadry2EditForm, TheMainWindowsRequestOpensTheOwnFileReadOnly)
{
    // The other way in: the main window asks the module registry by class name and does not go
    // through CreateEditForm.
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpKadry2EditForm");
    // The key of the file again, not of the person: 9401 belongs to 9301.
    request.KeyValue = 9401;
    request.SelfView = true;
    // Held by the test itself and not by m_refs, so the form is destroyed when the test body ends,
    // before TearDown runs.
    std::unique_ptr<QWidget> w(m_modules.CreateForm(request));
    auto *f = qobject_cast<TxpKadry2EditForm *>(w.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ID.toInt(), 9401);
    // Called directly because this form is not opened through ShowIfUnlocked(). It loads the data
    // and applies the read-only view, which the checks below look at.
    f->OnDoShow();
    // The dataset itself is locked, not just the button hidden, so a value cannot be changed
    // through a bound editor either.
    EXPECT_TRUE(f->Table->ReadOnly);
    EXPECT_FALSE(f->SaveButton->isVisible());
    EXPECT_EQ(f->LastNameEdit->text(), QStringLiteral("Андреев"));
}

} // namespace

#include "Kadry2EditFormTest.moc"
