// The science plan record in both modes and the item form of its list
// sections, against the real data service and file store.
#include "ScienceFormFixture.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "Field.h"
#include "LayoutCheck.h"
#include "ScienceLoadEditFormUnit.h"
#include "xpSciencePlanLookFormUnit.h"
#include "DBGridEh.h"
#include "xpGridEhDataSourseUnit.h"
#include "SciencePlanEditFormUnit.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpUtilUnit.h"
#include "DialogConstructorUnit.h"
#include "VirtualStringTree.h"
#include "cxTreeList.h"
#include "report_frames/xpReportSectionSelectorFormUnit.h"
#include "DMReportUnit.h"
#include "PreviewWindow.h"
#include "ReportBridge.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Two cathedras (one outside the user's permission group), a plan of each
// mode in 2025, a teacher with a rank holding one position alone and two
// people sharing another.
const char *const PlanRows = R"sql(
DELETE FROM science_load WHERE science_plan BETWEEN 9400 AND 9499;
DELETE FROM science_plan WHERE id BETWEEN 9400 AND 9499 OR year IN (2025, 2031);
DELETE FROM permission2mid WHERE pmid = 9801; DELETE FROM permission_groups WHERE pmid = 9801;
DELETE FROM cathedra_personnel WHERE mid BETWEEN 9201 AND 9203;
DELETE FROM teachers WHERE mid BETWEEN 9201 AND 9203;
DELETE FROM xp_personal_file WHERE mid BETWEEN 9201 AND 9203;
DELETE FROM people WHERE mid BETWEEN 9201 AND 9203;
DELETE FROM positions WHERE pid IN (9301, 9302);
DELETE FROM military_rank WHERE id_mil_rank = 9601;
DELETE FROM cathedras WHERE idcathedra IN (9711, 9712, 9713, 9714);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", state) VALUES
  (9711, 'Кафедра тактики', '', 'Действующая'), (9712, 'Кафедра связи', 'КС', 'Действующая');
INSERT INTO military_rank (id_mil_rank, title, short_title) VALUES (9601, 'полковник', 'п-к');
INSERT INTO positions (pid, name) VALUES (9301, 'Начальник научного отдела'), (9302, 'Старший научный сотрудник');
INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES
  (9201, 'Орлов', 'Павел', 'Ильич', 'orlov9201'), (9202, 'Сомов', 'Игорь', 'Петрович', 'somov9202'),
  (9203, 'Титов', 'Олег', 'Юрьевич', 'titov9203');
INSERT INTO xp_personal_file (mid, workstatus, "MilitaryRank") VALUES (9201, 'Работает', 9601), (9202, 'Работает', NULL),
  (9203, 'Работает', NULL);
INSERT INTO teachers (mid, cid) VALUES (9201, -1), (9202, -1), (9203, -1);
INSERT INTO cathedra_personnel (cid, positionid, mid) VALUES (9711, 9301, 9201), (9711, 9302, 9202), (9712, 9302, 9203);
INSERT INTO permission_groups (pmid, name, sdid) VALUES (9801, 'Научный отдел', ARRAY[9711 | 536870912]);
INSERT INTO permission2mid (pmid, mid) VALUES (9801, 9201);
INSERT INTO science_plan (id, year, title, status, depid, comment) VALUES
  (9401, 2025, 'План института', 1, NULL, 'Примечание'),
  (9402, 2025, 'План кафедры тактики', 1, 9711 | 536870912, NULL),
  (9403, 2025, 'План кафедры связи', 2, 9712 | 536870912, NULL);
)sql";

// The institution plan's folder of the file store.
const QString PlanFolder = QStringLiteral("science_plan\\9401");
// These texts are the names under which rights are looked up, and have to match GetAccessSection
// letter for letter. The division section has a second right under the same name with the
// administrator suffix, which the tests set to switch between one division and all.
const QString InstitutionSection = QStringLiteral("План научной работы вуза на год и плановый период посл.двух лет");
const QString DivisionSection = QStringLiteral("План научной работы подразделений вуза на год и плановый период посл.двух лет");

// Base for the tests of the plan form, its items, its list and its print. It loads the plan rows,
// takes the place of user 9201 and opens forms that it keeps until the fixture closes them.
// Messages are read from the recorded dialog calls and stored documents from the server's folder,
// so a test sees effects and not just the state of controls.
class SciencePlan : public ScienceFormTest
{
protected:
    void SetUp() override
    {
        // Plans are removed by year as well as by id range, because a plan saved through the form
        // gets its id from the database, outside 9400 to 9499.
        SetUpRows(PlanRows);
        m_savedMid = xpApp().GetUserInfo()->Mid;
        // User 9201 belongs to permission group 9801, which lists the tactics cathedra alone. This
        // makes plan 9402 the user's own and plan 9403 somebody else's in the tests of rights. The
        // former id is kept, since the user's record outlives the test.
        xpApp().GetUserInfo()->Mid = 9201;
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        xpApp().GetUserInfo()->Mid = m_savedMid;
        // The runners set by the tests capture local variables by reference, so one left in place
        // after the test would point at variables that no longer exist.
        xp::setFileDialogRunner(nullptr);
        ScienceFormTest::TearDown();
    }
    // Opens a plan in the way the program does, through the form registered for the table; Id 0
    // starts a new one. Null is returned on failure because an ASSERT cannot be used in a function
    // that returns a value, so callers assert the pointer themselves.
    TSciencePlanEditForm *open(qint32 Id, bool Division, qint32 Preset = 0)
    {
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("science_plan"), QStringLiteral("id"), nullptr, QString(), Id);
        auto *f = qobject_cast<TSciencePlanEditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        f->Reusable = false;
        // The mode and the preset division have to be set before ShowIfUnlocked, for the division
        // box and the access section are settled while the form loads.
        f->DivisionMode = Division;
        f->PresetDivisionID = Preset;
        m_open.append(f);
        // The reference is kept along with the pointer so that the form stays alive after this
        // function returns.
        m_refs.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        QApplication::processEvents();
        return f;
    }
    // Takes the first text of each information or warning call, oldest first. A test that makes
    // several checks notes the count beforehand and passes it as From: with 3 earlier messages,
    // infos(3) starts at the fourth.
    QStringList infos(qsizetype From = 0) const
    {
        QStringList out;
        for (const xp::testing::DialogCall &c : m_dialogs.calls())
            if (c.operation == QLatin1String("ShowInformation") || c.operation == QLatin1String("ShowWarning"))
                out << c.texts.value(0);
        return out.mid(From);
    }
    QString file(const QString &Name, const QByteArray &Content)
    {
        const QString path = m_dir.filePath(Name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(Content);
        return path;
    }
    // Lists the plan's folder on the server, not on the local disk. Sorting makes the result
    // independent of the order in which the store names its files.
    QStringList stored(qint32 Id)
    {
        TStringList listed;
        dm().ListServerFolders({QStringLiteral("science_plan\\%1\\").arg(Id)}, listed);
        QStringList out;
        for (int i = 0; i < listed.Count(); ++i)
            out << listed.Strings(i).trimmed();
        out.sort();
        return out;
    }
    qint32 m_savedMid = 0;
    // The local files offered for upload live here, and the folder is removed with the fixture.
    QTemporaryDir m_dir;
};

TEST_F(SciencePlan, TheTwoModesShowTheirDivisionRow)
{
    TSciencePlanEditForm *f = open(9401, false);
    ASSERT_TRUE(f);
    // It fits a workstation's screen with every caption whole, on every page.
    const QStringList offences = xp::testing::layoutOffences(f);
    EXPECT_TRUE(offences.isEmpty()) << offences.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(f->GetAccessSection(), InstitutionSection);
    // The institution's form is one row lower than it would be with a division: pTop is cut to
    // this height when the division row is not shown.
    EXPECT_EQ(f->pTop->height(), 79);
    EXPECT_FALSE(f->cbDivision->isEnabled());
    EXPECT_EQ(f->DivisionID, 0);

    // A new division plan offers the working divisions of the user's groups.
    m_access.Levels.insert(DivisionSection + QStringLiteral(". Администратор"), QStringLiteral("Нет"));
    // With the administrator right denied, the choice comes from the user's permission group. It
    // holds one cathedra, so the box has one entry and is disabled, and the preset agrees with it.
    f = open(0, true, 9711 | 536870912);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetAccessSection(), DivisionSection);
    ASSERT_EQ(f->cbDivision->count(), 1);
    EXPECT_EQ(f->cbDivision->itemText(0), QStringLiteral("Кафедра тактики"));
    EXPECT_FALSE(f->cbDivision->isEnabled());
    EXPECT_EQ(f->DivisionID, 9711 | 536870912);
    // An administrator sees every working division, the preset chosen.
    ASSERT_EQ(db().errorOf(QStringLiteral("INSERT INTO cathedras (idcathedra, cathedra, \"ShortName\", state) VALUES "
                                          "(9713, '12 Кафедра инженерная', '', 'Действующая'), "
                                          "(9714, '3 Кафедра огневая', '', 'Действующая')")),
              QString());
    // The new level replaces the old one under the same key and counts for the next form opened.
    // The preset is now the cathedra outside the user's group, which the former level would not
    // have offered.
    m_access.Levels.insert(DivisionSection + QStringLiteral(". Администратор"), QStringLiteral("Полный"));
    f = open(0, true, 9712 | 536870912);
    ASSERT_TRUE(f);
    EXPECT_GT(f->cbDivision->count(), 1);
    EXPECT_TRUE(f->cbDivision->isEnabled());
    EXPECT_EQ(f->DivisionID, 9712 | 536870912);
    // Kinds descending, then by the number the title starts with (3 before 12).
    QList<int> kinds;
    for (int i = 0; i < f->cbDivision->count(); ++i)
        kinds << scalar(QStringLiteral("SELECT kind FROM vw_divisions WHERE id = %1")
                            .arg(f->cbDivision->itemData(i).toLongLong())).toInt();
    // Read from the back, a descending list is ascending, which is what is_sorted tests; equal
    // kinds next to each other are allowed.
    EXPECT_TRUE(std::is_sorted(kinds.rbegin(), kinds.rend())) << kinds.size();
    const int third = f->cbDivision->findText(QStringLiteral("3 Кафедра огневая"));
    const int twelfth = f->cbDivision->findText(QStringLiteral("12 Кафедра инженерная"));
    ASSERT_GE(third, 0);
    ASSERT_GE(twelfth, 0);
    EXPECT_LT(third, twelfth);
    // A saved plan shows only its own division.
    f = open(9402, true);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbDivision->count(), 1);
    EXPECT_EQ(f->DivisionID, 9711 | 536870912);
}

TEST_F(SciencePlan, ADivisionPlanOutsideTheUsersGroupsIsOnlyShown)
{
    m_access.Levels.insert(DivisionSection + QStringLiteral(". Администратор"), QStringLiteral("Нет"));
    TSciencePlanEditForm *f = open(9403, true);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->ReadOnly);
    EXPECT_TRUE(f->SaveButton->isHidden());
    EXPECT_TRUE(f->ApplyButton->isHidden());
    EXPECT_FALSE(f->pTop->isEnabled());
    // SectionButtons is keyed by section number, and in each list 0 adds, 1 deletes and 2 opens.
    // The opening button changes its caption when items can only be viewed.
    EXPECT_EQ(f->SectionButtons.value(2).value(2)->text(), QStringLiteral("Просмотр"));
    // Plan 9402 is the control case: same user and same rights, but the plan's division is in the
    // user's group, so it can be edited.
    f = open(9402, true);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->ReadOnly);
    // The right is read when a form opens, so plan 9403 is opened again after the change; the
    // administrator level outweighs the missing group.
    m_access.Levels.insert(DivisionSection + QStringLiteral(". Администратор"), QStringLiteral("Полный"));
    f = open(9403, true);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->ReadOnly);
}

TEST_F(SciencePlan, ANewPlanStartsAsAProjectOnItsMainTab)
{
    TSciencePlanEditForm *f = open(0, false);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("Проект"));
    EXPECT_EQ(f->edtYear->text(), QString::number(xp::today().year()));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("marking_content"))->AsString(), QStringLiteral("Для служебного пользования"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("goal3_name"))->AsString(),
              QStringLiteral("Совершенствование образовательного процесса академии."));
    EXPECT_FALSE(f->PrintButtonPlan->isEnabled());
    EXPECT_FALSE(f->cxDate->isEnabled());
    EXPECT_FALSE(f->sbScanUpload->isEnabled());
    // Sections hang on the plan's id, which a new plan does not have yet, so the pages after the
    // first stay hidden until the first save. The check after ApplyButtonClick finds them all
    // visible.
    for (int i = 1; i < f->PageControl->count(); ++i)
        EXPECT_FALSE(f->PageControl->isTabVisible(i)) << i;
    // The upload button does nothing for an unsaved plan.
    f->sbScanUploadClick();
    EXPECT_FALSE(f->NewDocument);

    f->edtTitle->setText(QStringLiteral("План 2031 года"));
    f->edtYear->setText(QStringLiteral("2031"));
    // Writes the typed texts into the record before it is saved. Apply keeps the form open, which
    // lets the test look at the same form as a saved record.
    f->Table->UpdateRecord();
    f->ApplyButtonClick();
    EXPECT_TRUE(f->Accepted);
    EXPECT_FALSE(f->IsNewRecord());
    for (int i = 0; i < f->PageControl->count(); ++i)
        EXPECT_TRUE(f->PageControl->isTabVisible(i)) << i;
    EXPECT_TRUE(f->PrintButtonPlan->isEnabled());
    // A boolean inside concat_ws is printed as t, so the third part says that an institution plan
    // is stored without a division. Status 1 is the project the form started with.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', title, status, depid IS NULL, marking_content) FROM science_plan "
                                    "WHERE year = 2031")),
              QStringLiteral("План 2031 года|1|t|Для служебного пользования"));
}

TEST_F(SciencePlan, TheChecksAndTheStatusRules)
{
    // With these rows the institution has a plan in each status for 2025: 9401 project, 9404
    // ready, 9405 approved, 9406 archived. The cases below can therefore try a move from any
    // status and meet another plan in the way.
    db().errorOf(QStringLiteral("INSERT INTO science_plan (id, year, title, status, depid) VALUES "
                                "(9404, 2025, 'Готовый план института', 2, NULL), (9405, 2025, 'Утверждённый', 3, NULL), "
                                "(9406, 2025, 'Архивный', 4, NULL)"));
    const struct
    {
        qint32 Id;
        const char *Year;
        int Status;
        // A null message means the data must pass. The plan's stored status decides which moves
        // are open: a project goes to ready, an approved plan to ready or archive, an archived one
        // back to approved. Then one ready and one approved plan are allowed per year, so 9401 may
        // become ready in 2026 but not in 2025, where 9404 already is.
        const char *Message;
    } cases[] = {
        {9401, "24", 1, "Неверно задан год."},
        {9401, "0000", 1, "Неверно задан год."},
        {9401, "20a5", 1, "Неверно задан год."},
        {9401, "2025", 3, "Можно перевести только в статус \"Готов\""},
        {9405, "2025", 1, "Можно перевести только в статус \"Готов\" или \"Архив\""},
        {9406, "2025", 2, "Можно перевести только в статус \"Утверждён\""},
        {9401, "2025", 2, "За один год может быть только один план со статусом \"Готов\""},
        {9404, "2025", 3, "За один год может быть только один план со статусом \"Утверждён\""},
        {9401, "2026", 2, nullptr},
        {9401, "2025", 1, nullptr},
    };
    for (const auto &c : cases) {
        TSciencePlanEditForm *f = open(c.Id, false);
        ASSERT_TRUE(f);
        f->edtYear->setText(QString::fromLatin1(c.Year));
        // The box has no empty entry, so its index is one less than the stored status: status 3 is
        // index 2.
        f->cbStatus->setCurrentIndex(c.Status - 1);
        const qsizetype before = infos().size();
        EXPECT_EQ(f->ValidateData(), c.Message == nullptr) << c.Id << c.Year << c.Status;
        // The comparison is with the whole list of new messages, so a check that reports must also
        // stop the ones after it. Plan 9404 has neither approval date nor document, yet it is told
        // only of the other approved plan.
        EXPECT_EQ(infos(before), c.Message ? QStringList{QString::fromUtf8(c.Message)} : QStringList()) << c.Id << c.Status;
        closeAll();
    }
    // Another division's ready plan does not count.
    TSciencePlanEditForm *f = open(9402, true);
    ASSERT_TRUE(f);
    // Index 1 is the ready status. For 2025 both the institution's plan 9404 and the other
    // cathedra's plan 9403 are ready, and neither stands in the way: the limit is counted within
    // one division.
    f->cbStatus->setCurrentIndex(1);
    EXPECT_TRUE(f->ValidateData());
}

TEST_F(SciencePlan, AnApprovedPlanNeedsItsDateAndDocumentAndLocksItsData)
{
    // The test compares the full content of the plan's folder, so it has to begin empty, and the
    // entry guard stays in scope for the whole test.
    const OwnStoreEntries store({PlanFolder});
    ASSERT_TRUE(store.cleared());
    // Approval can be reached from ready and not from project, which is the status the plan rows
    // give 9401. Without this step the first check would stop at the move itself and not reach the
    // date.
    db().errorOf(QStringLiteral("UPDATE science_plan SET status = 2 WHERE id = 9401"));
    TSciencePlanEditForm *f = open(9401, false);
    ASSERT_TRUE(f);
    f->cbStatus->setCurrentIndex(2);
    EXPECT_FALSE(f->ValidateData());
    f->cxDate->setText(QStringLiteral("12.03.2025"));
    EXPECT_FALSE(f->ValidateData());
    // Two validations gave two messages: the missing date is reported alone, and the document is
    // asked for once the date is there.
    EXPECT_EQ(infos(), (QStringList{QStringLiteral("Для сохранения со статусом \"Утверждён\" укажите дату утверждения"),
                                    QStringLiteral("Для сохранения со статусом \"Утверждён\" приложите отсканированный "
                                                   "документ")}));
    const QString local = file(QStringLiteral("Утверждённый план.pdf"), "подписано");
    // Stands in for the file dialog and returns the path at once, so no window has to be driven.
    xp::setFileDialogRunner([&](QFileDialog &) { return local; });
    f->sbScanUploadClick();
    // Choosing a file only marks it as new and shows its name. The upload is left to the save,
    // which is why the download below is refused and the folder is still empty.
    EXPECT_TRUE(f->NewDocument);
    EXPECT_EQ(f->edtScan->text(), QStringLiteral("Утверждённый план.pdf"));
    // Not on the server before the save.
    f->sbScanDownloadClick();
    EXPECT_EQ(infos().last(), QStringLiteral("Для скачивания файла с сервера сохраните изменения"));
    EXPECT_TRUE(stored(9401).isEmpty());
    EXPECT_TRUE(f->ValidateData());
    f->ApplyButtonClick();
    EXPECT_EQ(stored(9401), QStringList{QStringLiteral("Утверждённый план.pdf")});
    // One date was typed, in cxDate, and both columns have it: the date of the plan and the date
    // in the approval block are kept equal.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', status, plan_date, approve_date) FROM science_plan WHERE id = 9401")),
              QStringLiteral("3|2025-03-12|2025-03-12"));
    // Reloaded approved: the data is locked, the status box is not.
    EXPECT_FALSE(f->edtTitle->isEnabled());
    EXPECT_FALSE(f->pSign->isEnabled());
    // Adding is shut off while opening stays possible with the viewing caption, so the items of an
    // approved plan can still be read.
    EXPECT_FALSE(f->SectionButtons.value(4).value(0)->isEnabled());
    EXPECT_EQ(f->SectionButtons.value(4).value(2)->text(), QStringLiteral("Просмотр"));
    // The status box has to stay open, since moving the plan back to ready or on to the archive is
    // the way out of the lock.
    EXPECT_TRUE(f->cbStatus->isEnabled());
}

TEST_F(SciencePlan, ARefusedUploadKeepsTheSignedDocument)
{
    const OwnStoreEntries store({PlanFolder});
    ASSERT_TRUE(store.cleared());
    const QString old = file(QStringLiteral("Прежний.pdf"), "прежний");
    dm().qdmConnection()->UploadFile(old, PlanFolder + QStringLiteral("\\Прежний.pdf"), false);
    // A folder stands where the new file would go: the store refuses it.
    const QString blocker = file(QStringLiteral("место.txt"), "занято");
    // Uploading a file below the path Новый.pdf makes the store create a folder of that name. A
    // later upload of a file called Новый.pdf then cannot be written.
    dm().qdmConnection()->UploadFile(blocker, PlanFolder + QStringLiteral("\\Новый.pdf\\место.txt"), false);
    ASSERT_EQ(stored(9401), QStringList{QStringLiteral("Прежний.pdf")});
    // Checks the obstacle itself. If the store had not made a folder here, the upload would
    // succeed and the test would say nothing about a refusal.
    ASSERT_TRUE(QFileInfo(xp::testing::TestDataService::storePath(PlanFolder + QStringLiteral("\\Новый.pdf"))).isDir());
    TSciencePlanEditForm *f = open(9401, false);
    ASSERT_TRUE(f);
    const QString local = file(QStringLiteral("Новый.pdf"), "новый");
    xp::setFileDialogRunner([&](QFileDialog &) { return local; });
    {
        xp::testing::ModalDriver d;
        // The plan already has a document, so choosing another asks a question first. The answer
        // is queued before the click because the click does not return until the question is
        // closed.
        d.press(GetButtonCaptions(mbYes).value(0));
        f->sbScanUploadClick();
    }
    ASSERT_TRUE(f->NewDocument);
    // The form is marked as changed by hand so that the save goes through and reaches the upload.
    f->MarkModified();
    f->ApplyButtonClick();
    // The refusal is reported; the signed document stays alone in the folder.
    const QStringList reports = errorReports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().contains(QStringLiteral("Path names a folder"))) << reports.first().toStdString();
    // The old document may be removed only after the new one has been stored. In the other order
    // the refusal would leave the plan with no signed document at all.
    EXPECT_EQ(stored(9401), QStringList{QStringLiteral("Прежний.pdf")});
}

TEST_F(SciencePlan, ClearedTextsAreStoredAsNull)
{
    TSciencePlanEditForm *f = open(9401, false);
    ASSERT_TRUE(f);
    // The plan rows give this plan a comment, so the test sees a value being removed. An empty
    // text has to reach the table as NULL and not as an empty string.
    f->mComment->setPlainText(QString());
    f->Table->UpdateRecord();
    f->MarkModified();
    f->ApplyButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT comment IS NULL FROM science_plan WHERE id = 9401")), QStringLiteral("t"));
}

TEST_F(SciencePlan, SignatureBlocksAndTheApprovalSheet)
{
    TSciencePlanEditForm *f = open(9401, false);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->Blocks[0].Position->isEnabled());
    f->Blocks[0].Check->setChecked(true);
    EXPECT_TRUE(f->Blocks[0].Position->isEnabled());
    // One holder: person and rank follow; two holders: both cleared.
    f->TakeSignPosition(1, 9301);
    EXPECT_EQ(f->Blocks[0].Position->text(), QStringLiteral("Начальник научного отдела"));
    EXPECT_EQ(f->Blocks[0].PersonID, 9201);
    EXPECT_TRUE(f->Blocks[0].Person->text().startsWith(QStringLiteral("Орлов"))) << f->Blocks[0].Person->text().toStdString();
    EXPECT_EQ(f->Blocks[0].Person->text(), scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9201, 4)")));
    // A signature block takes the short title of the rank. The approval sheet further down uses
    // the full one for the same person.
    EXPECT_EQ(f->Blocks[0].Rank->text(), QStringLiteral("п-к"));
    f->TakeSignPosition(1, 9302);
    EXPECT_EQ(f->Blocks[0].PersonID, 0);
    // The fields are checked as well as the controls, so the person and rank of the earlier
    // position cannot be saved with the new one.
    EXPECT_TRUE(f->Table->FieldByName(QStringLiteral("approve_fio_title"))->IsNull());
    EXPECT_TRUE(f->Table->FieldByName(QStringLiteral("approve_rank"))->IsNull());
    // A staff assignment gives person, rank and position.
    const qint32 staff = scalar(QStringLiteral("SELECT id FROM vw_staff WHERE mid = 9201 AND positionid = 9301")).toInt();
    f->TakeSignPerson(3, staff);
    EXPECT_EQ(f->Blocks[2].PositionID, 9301);
    EXPECT_EQ(f->Blocks[2].Position->text(), QStringLiteral("Начальник научного отдела"));
    EXPECT_EQ(f->Blocks[2].Rank->text(), QStringLiteral("п-к"));
    // The approval date and the date of signing follow each other.
    f->Blocks[0].Date->setText(QStringLiteral("01.02.2025"));
    EXPECT_EQ(f->cxDate->text(), QStringLiteral("01.02.2025"));

    // The ids come as one text separated by commas, and each person becomes a line. Сомов has no
    // rank, and his line must start with the name, without a blank in place of the rank.
    f->AddApprovalLines(4, QStringLiteral("9201,9202"));
    const QString first = f->Table->FieldByName(QStringLiteral("publications"))->AsString();
    const QStringList lines = first.split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("полковник Орлов"))) << first.toStdString();
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Сомов"))) << first.toStdString();
    f->AddApprovalLines(4, QStringLiteral("9203"));
    // A second call adds to the sheet instead of replacing it. The old text plus two characters is
    // compared, so the earlier lines must be untouched and followed by one line break.
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("publications"))->AsString().left(first.size() + 2), first + QStringLiteral("\r\n"));
}

// Opens the item form directly, without the plan form around it, so the caller decides the section
// and which fields are required. One item form exists at a time: each call of item destroys the
// one before, and pointers to it must not be used after that.
class ScienceLoadItem : public SciencePlan
{
protected:
    TScienceLoadEditForm *item(qint32 Id, qint32 Section, bool GroupRequired, bool NameRequired, bool ReadOnly = false)
    {
        m_item = std::make_unique<TScienceLoadEditForm>();
        // The fields are set before the form is shown, since loading depends on them. Id 0 makes a
        // new item, and plan 9401 is the one the fixture's rows provide.
        m_item->ID = Id;
        m_item->Section = Section;
        m_item->PlanID = 9401;
        m_item->GroupRequired = GroupRequired;
        m_item->NameRequired = NameRequired;
        if (ReadOnly)
            m_item->SetReadOnlyFlag(true);
        EXPECT_TRUE(m_item->ShowIfUnlocked());
        QApplication::processEvents();
        return m_item.get();
    }
    void TearDown() override
    {
        // The form has to go before the base class clears up; as a member it would otherwise live
        // on until the fixture object itself is destroyed.
        m_item.reset();
        SciencePlan::TearDown();
    }
    std::unique_ptr<TScienceLoadEditForm> m_item;
};

TEST_F(ScienceLoadItem, TheChecksInTheirOrder)
{
    const struct
    {
        qint32 Section;
        bool GroupRequired, NameRequired;
        const char *Group, *Name, *Labour;
        // The order of the cases follows the order of the checks: required group, required name,
        // labour that is not a number, negative labour, then a name and a group even where the
        // flags do not ask for them. The flags therefore change which message appears, as the
        // differing texts for an empty name show. Zero and 12.5 are accepted as labour.
        const char *Message;
    } cases[] = {
        {4, true, true, nullptr, "Статья", "5", "Поле \"Группа\" должно быть заполнено"},
        {4, false, true, "Статьи и доклады", "   ", "5", "Поле \"Наименование\" должно быть заполнено"},
        {7, false, false, "Прочие мероприятия", "Совет", "", "Неправильное значение для нагрузки"},
        {7, false, false, "Прочие мероприятия", "Совет", "-1", "Нагрузка не может быть отрицательным числом"},
        {7, false, false, "Прочие мероприятия", "", "0", "Укажите наименование"},
        {5, false, false, nullptr, "Тренажёр", "0", "Укажите группу"},
        // Section II has no groups and needs none.
        {2, false, true, nullptr, "Учение", "0", nullptr},
        {4, true, true, "Статьи и доклады", "Статья", "12.5", nullptr},
    };
    for (const auto &c : cases) {
        TScienceLoadEditForm *f = item(0, c.Section, c.GroupRequired, c.NameRequired);
        EXPECT_EQ(f->edtGroup->isHidden(), c.Section == 2) << c.Section;
        EXPECT_EQ(f->lbGroup->isHidden(), c.Section == 2);
        if (c.Group) {
            // Groups are found by name because their ids belong to the database's own list and are
            // not set by this test.
            const qint32 g = scalar(QStringLiteral("SELECT id FROM c_science_load_groups WHERE name = '%1'")
                                        .arg(QString::fromUtf8(c.Group)))
                                 .toInt();
            f->Table->FieldByName(QStringLiteral("grp"))->SetAsInteger(g);
        }
        f->cxDBTextEdit1->setText(QString::fromUtf8(c.Name));
        f->cxDBTextEdit3->setText(QString::fromUtf8(c.Labour));
        // The controls were filled from code, so their texts are passed to the record before the
        // checks run.
        f->Table->UpdateRecord();
        const qsizetype before = infos().size();
        EXPECT_EQ(f->ValidateData(), c.Message == nullptr) << c.Name << c.Labour;
        // Exactly one message is expected for a refusal and none for a pass, so a second check
        // that also reports would fail the case.
        EXPECT_EQ(infos(before), c.Message ? QStringList{QString::fromUtf8(c.Message)} : QStringList()) << c.Name;
    }
}

TEST_F(ScienceLoadItem, SavingWritesThePlanAndTheSection)
{
    TScienceLoadEditForm *f = item(0, 2, false, true);
    f->cxDBTextEdit1->setText(QStringLiteral("Исследование на учении"));
    f->cxDBTextEdit3->setText(QStringLiteral("40"));
    f->MarkModified();
    f->SaveButtonClick();
    EXPECT_TRUE(f->Accepted);
    const QString id = scalar(QStringLiteral("SELECT id FROM science_load WHERE science_plan = 9401 AND part = 2"));
    // The id goes into the SQL text below and into the next form, so an empty one has to stop the
    // test here.
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', name, load) FROM science_load WHERE id = %1").arg(id)),
              QStringLiteral("Исследование на учении|40"));
    EXPECT_EQ(xp::testing::layoutOffences(f), QStringList());
    // Viewing only: no save.
    f = item(id.toInt(), 2, false, false, true);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Просмотр"));
    EXPECT_TRUE(f->SaveButton->isHidden());
}

TEST_F(ScienceLoadItem, AWrongLabourIsTakenBackOnLeaving)
{
    db().errorOf(QStringLiteral("INSERT INTO science_load (id, science_plan, part, name, load) VALUES (9451, 9401, 2, 'Учение', 8)"));
    // One value is a number out of range and the other no number at all. On leaving the field both
    // give the same message, and the text returns to the stored 8; the checks at saving tell the
    // two apart.
    for (const char *typed : {"-1", "abc"}) {
        TScienceLoadEditForm *f = item(9451, 2, false, false);
        f->cxDBTextEdit3->setText(QString::fromLatin1(typed));
        const qsizetype before = infos().size();
        // Called directly to stand for leaving the field, since setting the text from code does
        // not finish the editing.
        f->cxDBTextEdit3EditingDone();
        EXPECT_EQ(infos(before), QStringList{QStringLiteral("Неправильное значение для поля \"Нагрузка\"")}) << typed;
        EXPECT_EQ(f->cxDBTextEdit3->text(), QStringLiteral("8")) << typed;
    }
}


// Plans of 2039 (institution and the tactics cathedra) with research works,
// items, dissertations and conferences of their own.
const char *const SectionRows = R"sql(
DELETE FROM science_forum WHERE science_plan BETWEEN 9400 AND 9499;
DELETE FROM l_order_division WHERE f_order BETWEEN 9621 AND 9629;
DELETE FROM order_people WHERE idorder BETWEEN 9621 AND 9629;
DELETE FROM orders WHERE idorder BETWEEN 9621 AND 9629;
DELETE FROM nir_sections WHERE ns_id IN (9631, 9632);
DELETE FROM dissertations WHERE dis_id IN (9641, 9642, 9643);
DELETE FROM c_science_load_groups WHERE id IN (9651, 9652);
INSERT INTO science_plan (id, year, title, status, depid) VALUES
  (9404, 2039, 'План института 2039', 1, NULL), (9405, 2039, 'План кафедры 2039', 1, 9711 | 536870912),
  (9406, 2039, 'Утверждённый план 2039', 3, 9712 | 536870912);
INSERT INTO nir_sections (ns_id, title) VALUES (9631, 'Раздел связи'), (9632, 'Раздел тактики');
INSERT INTO orders (idorder, doc_type, orderdate, nir_name, nir_section, ord_close_date, "deadline_radio_YearPeriod",
                    deadline_year, nir_instructor_id) VALUES
  (9621, 'S', '2038-02-01', 'Связь в обороне', 9631, '2040-12-31', 0, NULL, 9201),
  (9622, 'S', '2039-03-01', 'Связь в наступлении', 9631, NULL, 0, '2039', NULL),
  (9623, 'S', '2039-04-01', 'Тактика разведки', 9631, NULL, 0, '', NULL),
  (9624, 'S', '2040-01-01', 'Будущая работа', 9632, NULL, 0, '2041', NULL),
  (9625, 'S', '2035-01-01', 'Давняя работа', 9632, NULL, 1, NULL, NULL);
UPDATE orders SET deadline_period = '2036-06-30' WHERE idorder = 9625;
INSERT INTO order_people (idorder, mid) VALUES (9621, 9202), (9621, 9203);
INSERT INTO l_order_division (f_order, f_sdid) VALUES (9621, 9711 | 536870912), (9621, 9712 | 536870912),
  (9623, 9711 | 536870912);
INSERT INTO dissertations (dis_id, mid, type, direction, begdate, enddate, results, faculty_id, labor_costs) VALUES
  (9641, 9202, 'Кандидатская', 'Связь', '2038-09-01', '2040-06-30', 'Методика', 9711 | 536870912, 120),
  (9642, NULL, 'Докторская', 'Тактика', '2039-01-10', '2041-12-31', 'Теория', 9712 | 536870912, 0),
  (9643, 9203, 'Кандидатская', 'Прошлое', '2030-01-01', '2033-01-01', '', 0, 10);
INSERT INTO c_science_load_groups (id, name, part) VALUES (9651, 'Б-группа 9651', 4), (9652, 'А-группа 9652', 4);
INSERT INTO science_load (id, science_plan, part, name, grp, load) VALUES
  (9461, 9404, 4, 'Статья Б2', 9651, 0), (9462, 9404, 4, 'Статья Б1', 9651, 3), (9463, 9404, 4, 'Статья А', 9652, 5),
  (9464, 9404, 4, 'Без группы', NULL, 1), (9465, 9404, 5, 'Изобретение', NULL, 2), (9466, 9404, 2, 'Учение', NULL, 8),
  (9467, 9406, 2, 'Учение утв.', NULL, 8);
INSERT INTO science_forum (id, science_plan, name, reason, date_start, date_end) VALUES
  (9471, 9404, 'Конференция связистов', 'Приказ', '2039-05-10', '2039-05-12'),
  (9472, 9404, 'Семинар', NULL, '2039-03-01', NULL);
)sql";

// Adds the content of the sections to the plan rows. The year is 2039, away from the 2025 plans,
// and the works are dated around it: 9621 to 9623 run in that year, 9624 starts later and 9625
// ended in 2036.
class SciencePlanSections : public SciencePlan
{
protected:
    void SetUp() override
    {
        SciencePlan::SetUp();
        // These rows refer to people and cathedras that the base class has just inserted, so they
        // come second. An error stops the test here with the database's own text.
        const QString error = db().errorOf(QString::fromUtf8(SectionRows));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // A tree view as "text|text" lines, children indented by two blanks.
    static QStringList lines(TVirtualStringTree *Tree, int Columns, QTreeWidgetItem *From = nullptr)
    {
        QStringList out;
        // The function calls itself for the children and is therefore a std::function captured by
        // reference. Depth starts at 0 from the node given, so the expected lines look the same
        // wherever that node sits in the tree.
        const std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *n, int depth) {
            QStringList cells;
            for (int c = 0; c < Columns; ++c)
                cells << Tree->Text(n, c);
            out << QString(depth * 2, QLatin1Char(' ')) + cells.join(QLatin1Char('|'));
            for (int i = 0; i < n->childCount(); ++i)
                walk(n->child(i), depth + 1);
        };
        if (From)
            walk(From, 0);
        else
            for (int i = 0; i < Tree->topLevelItemCount(); ++i)
                walk(Tree->topLevelItem(i), 0);
        return out;
    }
    static QStringList lines(TcxTreeList *Tree, std::initializer_list<int> Columns)
    {
        QStringList out;
        // GetNext goes through the nodes one after another, children included, so the depth is
        // taken from the node's own level rather than from recursion.
        for (TcxTreeListNode *n = Tree->GetFirstNode(); n; n = n->GetNext()) {
            QStringList cells;
            for (int c : Columns)
                cells << xp::varToStr(n->getValue(c));
            out << QString((n->Level()) * 2, QLatin1Char(' ')) + cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(SciencePlanSections, ResearchWorksByYearSectionAndDivision)
{
    TSciencePlanEditForm *f = open(9404, false);
    ASSERT_TRUE(f);
    // The institution's plan groups a section's works by their division text,
    // in the order of the works' targets (a work without division last); a
    // work of two divisions is shown once per link.
    EXPECT_EQ(lines(f->Grid, 4, f->FindSectionNode(9631)),
              (QStringList{QStringLiteral("Раздел связи|||"), QStringLiteral("  Кафедра тактики|||"),
                           QStringLiteral("    Тактика разведки|||"), QStringLiteral("  КС, Кафедра тактики|||"),
                           QStringLiteral("    Связь в обороне|Орлов П.И.|Сомов И.П., Титов О.Ю.|31.12.2040"),
                           QStringLiteral("    Связь в обороне|Орлов П.И.|Сомов И.П., Титов О.Ю.|31.12.2040"),
                           QStringLiteral("  Без подразделения|||"), QStringLiteral("    Связь в наступлении|||2039")}));
    // Neither a work of later years nor one ended by its period before the year.
    EXPECT_EQ(lines(f->Grid, 4, f->FindSectionNode(9632)), QStringList{QStringLiteral("Раздел тактики|||")});
    // Dissertations of the year, numbered, dates joined; no labour shows empty.
    const QStringList dis = lines(f->GridDis, 8);
    // Dissertations 9641 and 9642 both run in 2039, and either may come first, so the line is
    // accepted with number 1 or 2.
    EXPECT_TRUE(dis.contains(QStringLiteral("9641|1|Кандидатская||Связь|Методика|01.09.2038 - 30.06.2040|120")) ||
                dis.contains(QStringLiteral("9641|2|Кандидатская||Связь|Методика|01.09.2038 - 30.06.2040|120")))
        << dis.join(QLatin1Char('\n')).toStdString();
    // The bar after the id keeps the search to the id column. This dissertation ended in 2033 and
    // must not appear in a plan for 2039.
    EXPECT_FALSE(dis.join(QLatin1Char('\n')).contains(QStringLiteral("9643|")));

    // The cathedra's plan: its own works straight under the sections, its dissertations.
    f = open(9405, true);
    ASSERT_TRUE(f);
    // Work 9621 has links to both cathedras but appears once here, because just the link to the
    // plan's own division counts. The level of division texts is gone, so the works stand directly
    // below the section.
    EXPECT_EQ(lines(f->Grid, 4, f->FindSectionNode(9631)),
              (QStringList{QStringLiteral("Раздел связи|||"), QStringLiteral("  Тактика разведки|||"),
                           QStringLiteral("  Связь в обороне|Орлов П.И.|Сомов И.П., Титов О.Ю.|31.12.2040")}));
    EXPECT_EQ(lines(f->GridDis, 8),
              QStringList{QStringLiteral("9641|1|Кандидатская||Связь|Методика|01.09.2038 - 30.06.2040|120")});
}

TEST_F(SciencePlanSections, ItemsByGroupWithTheirOwnNumbers)
{
    TSciencePlanEditForm *f = open(9404, false);
    ASSERT_TRUE(f);
    // Groups are sorted by name, not by id: А-группа has the higher id and comes first. Within a
    // group the items go by name and the numbers begin again at 1. Headers have an empty id
    // column, the items without a group come last under an empty header, and a labour of 0 is
    // shown as nothing.
    EXPECT_EQ(lines(f->GridDocum, 8),
              (QStringList{QStringLiteral("||А-группа 9652|||||"), QStringLiteral("  9463|1|Статья А|||||5"),
                           QStringLiteral("||Б-группа 9651|||||"), QStringLiteral("  9462|1|Статья Б1|||||3"),
                           QStringLiteral("  9461|2|Статья Б2|||||"), QStringLiteral("|||||||"),
                           QStringLiteral("  9464|1|Без группы|||||1")}));
    // No item of section V has a group: the items stay at the top level.
    EXPECT_EQ(lines(f->GridInv, 3), QStringList{QStringLiteral("9465|1|Изобретение")});
    TcxTreeList *field = f->SectionGrids.value(2);
    EXPECT_EQ(lines(field, {0, 1, 2, 7}), QStringList{QStringLiteral("9466|1|Учение|8")});

    // Headers and top-level items of IV and V neither open nor delete.
    xp::testing::ModalDriver none;
    f->GridDocum->SetFocusedNode(f->GridDocum->topLevelItem(0));
    f->SectionButtons.value(4)[2]->click();
    f->SectionButtons.value(4)[1]->click();
    // In section V this top-level node is a real item, 9465, and not a header, yet the buttons
    // leave it alone too. The count of 6 covers the plan's items of all sections.
    f->GridInv->SetFocusedNode(f->GridInv->topLevelItem(0));
    f->SectionButtons.value(5)[2]->click();
    f->SectionButtons.value(5)[1]->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM science_load WHERE science_plan = 9404")), QStringLiteral("6"));
    EXPECT_TRUE(none.seen().isEmpty());

    // An item deletes at once; the grid is reloaded and renumbered.
    f->GridDocum->SetFocusedNode(f->GridDocum->topLevelItem(1)->child(0));
    f->SectionButtons.value(4)[1]->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM science_load WHERE id = 9462")), QStringLiteral("0"));
    // Статья Б2 had number 2 while Б1 was there and has 1 now, which shows that numbers are worked
    // out at loading.
    EXPECT_EQ(lines(f->GridDocum, 3, f->GridDocum->topLevelItem(1)),
              (QStringList{QStringLiteral("||Б-группа 9651"), QStringLiteral("  9461|1|Статья Б2")}));
    // Section II has a flat list, and here a top-level node can be deleted, unlike in the trees of
    // IV and V.
    field->SetFocusedNode(field->GetFirstNode());
    f->SectionButtons.value(2)[1]->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM science_load WHERE id = 9466")), QStringLiteral("0"));
    EXPECT_EQ(field->GetRowsCount(), 0);
}

TEST_F(SciencePlanSections, TheItemFormOpensForTheFocusedItemAndReloads)
{
    TSciencePlanEditForm *f = open(9404, false);
    ASSERT_TRUE(f);
    TcxTreeList *field = f->SectionGrids.value(2);
    field->SetFocusedNode(field->GetFirstNode());
    {
        xp::testing::ModalDriver d;
        // Runs while the click further down waits in the modal item form. Saving closes the form
        // and lets the click return, after which the grid is loaded again and shows the new name.
        d.then([](QWidget *w) {
            auto *item = qobject_cast<TScienceLoadEditForm *>(w);
            ASSERT_TRUE(item);
            EXPECT_EQ(item->Section, 2);
            EXPECT_EQ(item->PlanID, 9404);
            EXPECT_EQ(xp::varToInt64(item->ID), 9466);
            EXPECT_FALSE(item->NameRequired);
            item->cxDBTextEdit1->setText(QStringLiteral("Учение флота"));
            item->MarkModified();
            item->SaveButtonClick();
        });
        f->SectionButtons.value(2)[2]->click();
        // Nothing pending means that the handler was really used. Without this check, a button
        // that opens no form would leave the expectations inside the handler untried.
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_EQ(lines(field, {0, 2}), QStringList{QStringLiteral("9466|Учение флота")});
    // A new item of IV needs its group and name.
    {
        xp::testing::ModalDriver d;
        d.then([](QWidget *w) {
            auto *item = qobject_cast<TScienceLoadEditForm *>(w);
            ASSERT_TRUE(item);
            EXPECT_EQ(item->Section, 4);
            EXPECT_TRUE(item->GroupRequired);
            EXPECT_TRUE(item->NameRequired);
            // An id of 0 tells a new item from an opened one. The form is closed without saving,
            // so the plan's items stay as they are.
            EXPECT_EQ(xp::varToInt64(item->ID), 0);
            item->close();
        });
        f->SectionButtons.value(4)[0]->click();
        EXPECT_EQ(d.pending(), 0);
    }
    // An approved plan opens its items view-only, even for a user who may edit.
    m_access.Levels.insert(DivisionSection + QStringLiteral(". Администратор"), QStringLiteral("Полный"));
    f = open(9406, true);
    ASSERT_TRUE(f);
    // The grid pointer belongs to the form opened before, so it is fetched again from the new one.
    field = f->SectionGrids.value(2);
    field->SetFocusedNode(field->GetFirstNode());
    {
        xp::testing::ModalDriver d;
        d.then([](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Просмотр"));
            w->close();
        });
        f->SectionButtons.value(2)[2]->click();
        EXPECT_EQ(d.pending(), 0);
    }
}

TEST_F(SciencePlanSections, ConferencesAreWrittenAtTheSave)
{
    TSciencePlanEditForm *f = open(9404, false);
    ASSERT_TRUE(f);
    TcxTreeList *forums = f->Forums;
    // Columns are found by name, because the value index used by the nodes is a property of the
    // column.
    const int name = forums->ColumnByName(QStringLiteral("ForumNameCol"))->ItemIndex();
    const int end = forums->ColumnByName(QStringLiteral("ForumEndCol"))->ItemIndex();
    // Conferences are listed by start date: 9472 in March comes before 9471 in May, although its
    // id is higher.
    EXPECT_EQ(lines(forums, {0, name}),
              (QStringList{QStringLiteral("9472|Семинар"), QStringLiteral("9471|Конференция связистов")}));
    EXPECT_FALSE(forums->OptionsData().contains(TcxTreeDataOption::tlEditing));
    // Adds a row through the dialog that the grid builds for it; the controls carry the names of
    // the grid's columns. The apostrophe in the place is there to show that the text survives
    // being written to the database.
    const auto add = [&](const QString &Name, const QString &Start) {
        xp::testing::ModalDriver d;
        d.then([&](QWidget *w) {
            TDialogConstructor *dc = forums->findChild<TDialogConstructor *>();
            ASSERT_TRUE(dc);
            dc->ControlByName(QStringLiteral("ForumNameCol"))->SetText(Name);
            dc->ControlByName(QStringLiteral("ForumStartCol"))->SetText(Start);
            dc->ControlByName(QStringLiteral("ForumPlaceCol"))->SetText(QStringLiteral("Д'Арси"));
            xp::testing::clickButton(w, QStringLiteral("Сохранить"));
        });
        f->SectionButtons.value(3)[0]->click();
        EXPECT_EQ(d.pending(), 0);
    };
    add(QStringLiteral("Форум молодых учёных"), QStringLiteral("02.04.2039"));
    // A row without a name goes into the grid and counts among the 5, but it is missing from the
    // result after the save: nameless rows are not stored.
    add(QString(), QStringLiteral("03.04.2039"));
    add(QStringLiteral("Удалённый до сохранения"), QString());
    ASSERT_EQ(forums->GetRowsCount(), 5);
    // The last node is the conference added a moment ago. It never had a row in the table, so its
    // removal must not lead to any deletion at the save.
    forums->SetFocusedNode(forums->GetLastNode());
    f->SectionButtons.value(3)[1]->click();
    // The stored seminar is removed, the conference's end date cleared.
    forums->SetFocusedNode(forums->GetFirstNode());
    f->SectionButtons.value(3)[1]->click();
    // The end date is emptied in the grid, and the save has to turn the empty text into NULL, seen
    // below as a dash.
    forums->GetFirstNode()->setValue(end, QString());
    f->MarkModified();
    EXPECT_TRUE(save(f).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', name, date_start, coalesce(date_end::text, '-'), "
                                    "coalesce(place, '')), ';' ORDER BY name) FROM science_forum WHERE science_plan = 9404")),
              QStringLiteral("Конференция связистов|2039-05-10|-|;Форум молодых учёных|2039-04-02|-|Д'Арси"));
    // The id is checked because the texts alone would not show whether the stored row was updated
    // or replaced by a new one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM science_forum WHERE id = 9471")), QStringLiteral("1"));

    // Every row removed: the plan keeps no conference.
    f = open(9404, false);
    // The plan is opened again, so the two rows below come from the database and not from the grid
    // of the form that saved them.
    ASSERT_TRUE(f);
    forums = f->Forums;
    ASSERT_EQ(forums->GetRowsCount(), 2);
    // The first node is removed each time until none is left; the pointer is fetched anew because
    // the previous node is gone.
    while (forums->GetFirstNode()) {
        forums->SetFocusedNode(forums->GetFirstNode());
        f->SectionButtons.value(3)[1]->click();
    }
    EXPECT_TRUE(save(f).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM science_forum WHERE science_plan = 9404")), QStringLiteral("0"));
}

TEST_F(SciencePlanSections, APlansItemsAndConferencesGoWithIt)
{
    // The plan is deleted by plain SQL without any form, so it is the database that removes the
    // dependent rows.
    db().errorOf(QStringLiteral("DELETE FROM science_plan WHERE id = 9404"));
    // Counts cannot be negative, so a sum of 0 means that both tables are empty for this plan. The
    // item of plan 9406 is the counterpart that has to remain.
    EXPECT_EQ(scalar(QStringLiteral("SELECT (SELECT count(*) FROM science_load WHERE science_plan = 9404) + "
                                    "(SELECT count(*) FROM science_forum WHERE science_plan = 9404)")),
              QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM science_load WHERE science_plan = 9406")), QStringLiteral("1"));
}


// Opens the list of plans through the module's registered form, as the program does, in one of two
// modes. Rows are read from the memory table behind the grid, so the flag that decides on editing
// can be checked as well as the texts.
class SciencePlanList : public SciencePlan
{
protected:
    TxpSciencePlanLookForm *list(bool Division)
    {
        const xp::TFormEntry *entry = m_modules.FindForm(QStringLiteral("TxpSciencePlanLookForm"));
        EXPECT_TRUE(entry);
        if (!entry)
            return nullptr;
        xp::TFormRequest r;
        r.Name = QStringLiteral("TxpSciencePlanLookForm");
        r.TableName = QStringLiteral("science_plan");
        r.KeyField = QStringLiteral("id");
        r.HideCopy = true;
        // Mode 1 lists the plans of divisions, mode 0 those of the institution.
        r.Mode = Division ? 1 : 0;
        // The holder takes over the new form and destroys the former one, so a pointer from an
        // earlier call of list is no longer valid.
        m_list.reset(qobject_cast<TxpSciencePlanLookForm *>(entry->Create(r)));
        EXPECT_TRUE(m_list);
        if (!m_list)
            return nullptr;
        m_list->show();
        QApplication::processEvents();
        return m_list.get();
    }
    QStringList rows() const
    {
        QStringList out;
        const xp::MemTable *t = m_list->DataSource()->MemTable();
        // The column is looked up by name, while the id and the status text are read at their
        // fixed places 0 and 3. Lower case makes the flag independent of how a boolean is written
        // out.
        const int canEdit = t->indexOfField(u"_can_edit");
        for (int i = 0; i < t->recordCount(); ++i)
            if (t->text(i, 0).toInt() >= 9400 && t->text(i, 0).toInt() <= 9499)
                out << t->text(i, 0) + QLatin1Char('|') + t->text(i, 3) + QLatin1Char('|') + t->text(i, canEdit).toLower();
        return out;
    }
    void TearDown() override
    {
        m_list.reset();
        SciencePlan::TearDown();
    }
    std::unique_ptr<TxpSciencePlanLookForm> m_list;
};

TEST_F(SciencePlanList, DivisionPlansByTheUsersRights)
{
    xp::testing::ModalDriver unexpected;
    unexpected.passBusyWindows();
    // A division-level user sees only the own division; its plan may be edited.
    m_access.Levels.insert(DivisionSection + QStringLiteral(". Администратор"), QStringLiteral("Нет"));
    TxpSciencePlanLookForm *l = list(true);
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->CloneButton->isHidden());
    EXPECT_EQ(l->Panel1->height(), 78);
    EXPECT_EQ(xp::testing::layoutOffences(l), QStringList());
    ASSERT_EQ(l->cxDivisions->count(), 1);
    EXPECT_EQ(l->cxDivisions->itemText(0), QStringLiteral("Кафедра тактики"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("9402|Проект|true")});
    EXPECT_EQ(l->EditButton->text(), QStringLiteral("Изменить"));
    EXPECT_TRUE(l->DeleteButton->isEnabled());

    // Reading the administrator section shows every division; another's plan is only viewed.
    m_access.Levels.insert(DivisionSection + QStringLiteral(". Администратор"), QStringLiteral("Чтение"));
    // Rights are changed first and the list is opened anew, because the divisions offered and the
    // edit flag depend on them.
    l = list(true);
    ASSERT_TRUE(l);
    EXPECT_GT(l->cxDivisions->count(), 1);
    // The box uses short names where there is one, so the cathedra Кафедра связи is found as КС.
    l->cxDivisions->setCurrentIndex(l->cxDivisions->findText(QStringLiteral("КС")));
    // The filter waits for "Обновить".
    EXPECT_EQ(rows(), QStringList{QStringLiteral("9402|Проект|true")});
    l->bRefresh->click();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("9403|Готов|false")});
    EXPECT_EQ(l->EditButton->text(), QStringLiteral("Просмотр"));
    EXPECT_FALSE(l->DeleteButton->isEnabled());
    // The close is queued for the refusal message. The delete button is disabled, so its handler
    // is called directly to show that it checks the right for itself and leaves the plan in the
    // table.
    unexpected.closeWindow();
    l->PlanDeleteButtonClick();
    EXPECT_EQ(unexpected.pending(), 0);
    ASSERT_FALSE(unexpected.seen().isEmpty());
    EXPECT_EQ(unexpected.seen().last().text, QStringLiteral("Недостаточно прав на удаление плана"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM science_plan WHERE id = 9403")), QStringLiteral("1"));

    // A user whose groups list no division edits nothing.
    xpApp().GetUserInfo()->Mid = 9202;
    l = list(true);
    ASSERT_TRUE(l);
    l->cxDivisions->setCurrentIndex(l->cxDivisions->findText(QStringLiteral("Кафедра тактики")));
    l->bRefresh->click();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("9402|Проект|false")});
    EXPECT_EQ(l->EditButton->text(), QStringLiteral("Просмотр"));
    EXPECT_FALSE(l->DeleteButton->isEnabled());
}

TEST_F(SciencePlanList, InstitutionPlansFilteredAndDeletedWithTheirRows)
{
    xp::testing::ModalDriver unexpected;
    unexpected.passBusyWindows();
    db().errorOf(QStringLiteral(
        "INSERT INTO science_plan (id, year, title, status) VALUES (9407, 2025, 'Утверждённый', 3); "
        "INSERT INTO science_load (science_plan, part, name) VALUES (9407, 2, 'Учение'); "
        "INSERT INTO science_forum (science_plan, name) VALUES (9407, 'Форум');"));
    TxpSciencePlanLookForm *l = list(false);
    ASSERT_TRUE(l);
    // Half the height of the division list's panel: the row with the division box is not there.
    EXPECT_EQ(l->Panel1->height(), 39);
    EXPECT_TRUE(l->cxDivisions->isHidden());
    // Plans of one year come in no particular order.
    QStringList both = rows();
    both.sort();
    EXPECT_EQ(both, (QStringList{QStringLiteral("9401|Проект|true"), QStringLiteral("9407|Утверждён|true")}));
    // Index 0 of this filter means no filter, so the index equals the status, 3 for approved. In
    // the plan's own form the same statuses start at index 0.
    l->cxStatus->setCurrentIndex(3);
    l->bRefresh->click();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("9407|Утверждён|true")});
    l->cxStatus->setCurrentIndex(0);
    l->bRefresh->click();
    // Both marked: one question, both plans go, their items and conferences with them.
    const xp::MemTable *t = l->DataSource()->MemTable();
    // Marks are set by row number, so the rows are found by id first; their order within one year
    // is not fixed.
    for (int i = 0; i < t->recordCount(); ++i)
        if (t->text(i, 0) == QLatin1String("9401") || t->text(i, 0) == QLatin1String("9407"))
            l->DataGrid->setMarked(i, true);
    unexpected.press(QStringLiteral("Да"));
    l->DeleteButton->click();
    EXPECT_EQ(unexpected.pending(), 0);
    // A single question for two marked plans: the answer covers the whole selection, and a
    // question per plan would make this list longer.
    EXPECT_EQ(texts(unexpected), QStringList{QStringLiteral("Удалить отмеченные записи?")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM science_plan WHERE id IN (9401, 9407)")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT (SELECT count(*) FROM science_load WHERE science_plan = 9407) + "
                                    "(SELECT count(*) FROM science_forum WHERE science_plan = 9407)")),
              QStringLiteral("0"));
    EXPECT_TRUE(rows().isEmpty());
}

} // namespace

// The print: the five tables on the data module's connection, the variables,
// the section dialog with its title text, and the run.
class SciencePlanPrint : public SciencePlanSections
{
protected:
    void SetUp() override
    {
        SciencePlanSections::SetUp();
        // The rows add what just the print needs: a client and co-executors of works, a
        // dissertation 9644 in the other cathedra, and signature data. The approval block is saved
        // as off and the agreement block as on, which lets the tests tell saved data from the
        // form's boxes. The option's value is stored as bytes, hence convert_to.
        const QString error = db().errorOf(QStringLiteral(
            "DELETE FROM l_order_kafedra_coexecutors WHERE idorder BETWEEN 9621 AND 9629; \n"
            "DELETE FROM l_order_org_coexecutors WHERE idorder BETWEEN 9621 AND 9629; \n"
            "DELETE FROM xp_clients WHERE idclient = 9661; \n"
            "DELETE FROM dissertations WHERE dis_id = 9644; \n"
            "INSERT INTO dissertations (dis_id, mid, type, begdate, enddate, faculty_id) VALUES \n"
            "  (9644, 9203, 'Докторская', '2039-01-01', '2039-12-31', 9712 | 536870912); \n"
            "INSERT INTO xp_clients (idclient, shortname, name) VALUES (9661, 'НИИ Связи', 'Институт связи'); \n"
            "UPDATE orders SET client = 9661 WHERE idorder = 9621; \n"
            "INSERT INTO l_order_org_coexecutors (idorder, idclient) VALUES (9621, 9661); \n"
            "INSERT INTO l_order_kafedra_coexecutors (idorder, idsd) VALUES (9622, 9711 | 536870912), (9622, 9712 | 536870912); \n"
            "UPDATE science_plan SET approve = false, approve_position_title = 'Начальник института', \n"
            "  agree = true, agree_position_title = 'Заместитель', agree_fio_title = 'И. Петров', agree_date = '2039-01-15', \n"
            "  goal1_name = 'Цель один', goal1_desc = 'Описание один', ukaz = 'Указания' WHERE id = 9404; \n"
            "DELETE FROM options WHERE name = 'GOU_Name1'; \n"
            "INSERT INTO options (name, value) VALUES ('GOU_Name1', convert_to('Института испытаний', 'UTF8'));"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Takes the place of the report engine: a request is written down and nothing is printed.
        // Params go to m_variables and the text parameters to m_flags.
        m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_modules, [this](const xp::TReportRequest &R) {
            m_runs << R.Name;
            m_variables = paramsOf(R.Params);
            m_flags = paramsOf(R.TextParams);
        });
    }
    void TearDown() override
    {
        // The shell holds a pointer to m_modules and a function that captures this fixture, so it
        // goes before the base class clears up.
        m_shell.reset();
        SciencePlanSections::TearDown();
    }
    // Prints the plan; Answer gets the dialog. The dialog's sections as
    // "caption=ticked" and its text are kept.
    void print(TSciencePlanEditForm *F, const std::function<void(TxpReportSectionSelectorForm *)> &Answer)
    {
        // A test may print more than once, so the record of the previous dialog is emptied first.
        m_sections.clear();
        m_text.clear();
        xp::testing::ModalDriver d;
        d.then([&](QWidget *w) {
            auto *selector = qobject_cast<TxpReportSectionSelectorForm *>(w);
            ASSERT_TRUE(selector);
            for (QCheckBox *b : selector->SectionBoxes())
                m_sections << b->text() + (b->isChecked() ? QStringLiteral("=1") : QStringLiteral("=0"));
            // The text is read before Answer runs, so m_text is what the program proposed, even if
            // the test then types something else. Answer has to close the dialog, or the click
            // below does not return.
            m_text = selector->GetText();
            Answer(selector);
        });
        F->PrintButtonPlan->click();
        EXPECT_EQ(d.pending(), 0);
    }
    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
    QStringList m_runs, m_sections;
    QString m_text;
    QMap<QString, QString> m_variables, m_flags;
};

TEST_F(SciencePlanPrint, CancellingPrintsNothingButTheTablesAreBuilt)
{
    TSciencePlanEditForm *f = open(9404, false);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->PrintButtonPlan->isEnabled());
    // A table left by an earlier print would satisfy the count at the end. Dropping it first
    // proves that this click built it, before the dialog was answered.
    dataModule().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_rpt_splan3"));
    print(f, [](TxpReportSectionSelectorForm *s) { s->CancelButtonClick(); });
    EXPECT_TRUE(m_runs.isEmpty());
    EXPECT_EQ(m_sections,
              (QStringList{QStringLiteral("Главная=1"), QStringLiteral("I. Приоритетные исследования=1"),
                           QStringLiteral("II. Исследования на учениях=1"), QStringLiteral("III. Проведение научных конференций=1"),
                           QStringLiteral("IV. Разработка научных трудов=1"), QStringLiteral("V. Изобретательская работа=1"),
                           QStringLiteral("VI. Диссертационные исследования=1"),
                           QStringLiteral("VII. Руководство научной работой. Прочие мероприятия=1"),
                           QStringLiteral("Лист согласования=1"), QStringLiteral("Показать кто создавал отчёт=0")}));
    // An institution plan: the title's first line alone, then the option's name.
    EXPECT_EQ(m_text, QStringLiteral("научной работы\nИнститута испытаний\nна 2039 год и на плановый период 2040 и 2041 годов"));
    // The query runs on the data module's connection, where the print made its tables. The 2 rows
    // are the plan's conferences 9471 and 9472.
    EXPECT_EQ(onConnection(QStringLiteral("SELECT count(*) FROM tmp_rpt_splan3")), QStringLiteral("2"));
}

TEST_F(SciencePlanPrint, AnInstitutionPlanPrintsItsSavedDataAndTheFormsBoxes)
{
    TSciencePlanEditForm *f = open(9404, false);
    ASSERT_TRUE(f);
    // Shown but not saved: the box counts, the saved block stays off.
    f->Blocks[0].Check->setChecked(true);
    f->cbUkazInclude->setChecked(true);
    print(f, [](TxpReportSectionSelectorForm *s) {
        // Box 0 is the main page, so box 3 is section III and its flag becomes Section3Visible.
        // The last box, which shows who made the report, was not ticked and gives FooterVisible 0.
        s->SectionBoxes().at(3)->setChecked(false);
        s->TextMemo->setPlainText(QStringLiteral("научной работы\nсвоя строка"));
        s->SaveButtonClick();
    });
    ASSERT_EQ(m_runs, QStringList{QStringLiteral("План научной работы вуза")});
    EXPECT_EQ(m_flags.value(QStringLiteral("plan_title")), QStringLiteral("<b>ПЛАН</b>\r\nнаучной работы\nсвоя строка"));
    EXPECT_EQ(m_flags.value(QStringLiteral("Section3Visible")), QStringLiteral("0"));
    EXPECT_EQ(m_flags.value(QStringLiteral("Section4Visible")), QStringLiteral("1"));
    EXPECT_EQ(m_flags.value(QStringLiteral("FooterVisible")), QStringLiteral("0"));
    // Ten boxes give ten flags, and the title text is the eleventh.
    EXPECT_EQ(m_flags.size(), 11);
    const QStringList names{QStringLiteral("ApproveChecked"), QStringLiteral("AgreeChecked"), QStringLiteral("SignChecked"),
                            QStringLiteral("MarkingChecked"), QStringLiteral("AddToPrintOrgInstructions"),
                            QStringLiteral("AddToPrintGeneralCharacteristics"), QStringLiteral("g1n"), QStringLiteral("g1"),
                            QStringLiteral("ukaz"), QStringLiteral("Year"), QStringLiteral("GOU_Name"), QStringLiteral("Division"),
                            QStringLiteral("GOU_Logo")};
    QStringList values;
    for (const QString &n : names)
        values << m_variables.value(n, QStringLiteral("<none>"));
    EXPECT_EQ(values, (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
                                   QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("Цель один"),
                                   QStringLiteral("Описание один"), QStringLiteral("Указания"), QStringLiteral("2039"),
                                   QStringLiteral("Института испытаний"), QString(), QStringLiteral("GOU_Logo")}));
    EXPECT_EQ(m_variables.value(QStringLiteral("city")), xpApp().ResidingTown);

    // Signature blocks as saved: the approval's texts dropped, the agreement's date as text.
    EXPECT_EQ(onConnection(QStringLiteral("SELECT title, approve_position_title, agree_position_title, agree_fio_title, "
                                          "agree_date = xp_fget_rus_report_date('2039-01-15') FROM tmp_rpt_splan_main")),
              QStringLiteral("План института 2039|~|Заместитель|И. Петров|True"));
    // A work per division link and co-executor (the cathedra of tactics has an
    // empty short name); a work without division has no Dep.
    EXPECT_EQ(onConnection(QStringLiteral("SELECT nir_name, \"Dep\", kcvd_shortname, occ_shortname, client, nir_section_title "
                                          "FROM tmp_rpt_splan ORDER BY nir_name, \"Dep\", kcvd_shortname")),
              QStringLiteral("Связь в наступлении|~||~|~|Раздел связи;"
                             "Связь в наступлении|~|КС|~|~|Раздел связи;"
                             "Связь в обороне|КС, Кафедра тактики|~|НИИ Связи|НИИ Связи|Раздел связи;"
                             "Связь в обороне|КС, Кафедра тактики|~|НИИ Связи|НИИ Связи|Раздел связи;"
                             "Тактика разведки|Кафедра тактики|~|~|~|Раздел связи"));
    // Items of II, IV, V and VII ordered by section, group and name; no group is NULL.
    EXPECT_EQ(onConnection(QStringLiteral("SELECT part, grp, name FROM tmp_rpt_splan2")),
              QStringLiteral("2|~|Учение;4|А-группа 9652|Статья А;4|Б-группа 9651|Статья Б1;4|Б-группа 9651|Статья Б2;"
                             "4|~|Без группы;5|~|Изобретение"));
    // A conference without end date: the start, the dash and a line break.
    EXPECT_EQ(onConnection(QStringLiteral("SELECT name, replace(replace(work_time, chr(13), '<CR>'), chr(10), '<LF>'), manager "
                                          "FROM tmp_rpt_splan3 ORDER BY name")),
              QStringLiteral("Конференция связистов|10.05.39 - <CR><LF>12.05.39|~;Семинар|01.03.39 - <CR><LF>|~"));
    // Dissertations of the year with a person; the one without is left out.
    EXPECT_EQ(onConnection(QStringLiteral("SELECT dis_id, type, category FROM tmp_disser WHERE dis_id BETWEEN 9641 AND 9644")),
              QStringLiteral("9644|Докторская|~;9641|Кандидатская|~"));
}

TEST_F(SciencePlanPrint, ADivisionPlanNamesItsDivisionAndPrintsItsOwnWorks)
{
    // The option is removed to reach the other source of the institution's name. The test then
    // expects the same name both in the variable and in the title text.
    ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM options WHERE name = 'GOU_Name1'")).isEmpty());
    TSciencePlanEditForm *f = open(9405, true);
    ASSERT_TRUE(f);
    // The dialog is accepted unchanged, so the title flag must be the proposed text with the
    // heading in front of it.
    print(f, [](TxpReportSectionSelectorForm *s) { s->SaveButtonClick(); });
    ASSERT_EQ(m_runs.size(), 1);
    const QString division = scalar(QStringLiteral("SELECT name FROM vw_divisions WHERE id = 9711 | 536870912"));
    ASSERT_FALSE(division.isEmpty());
    // Without the option the settings' institution name.
    EXPECT_EQ(m_variables.value(QStringLiteral("GOU_Name")), xpApp().GOUName);
    EXPECT_EQ(m_variables.value(QStringLiteral("Division")), division);
    EXPECT_EQ(m_text, QStringLiteral("научной работы ") + division + QStringLiteral("\n") + xpApp().GOUName
                          + QStringLiteral("\nна 2039 год и на плановый период 2040 и 2041 годов"));
    EXPECT_EQ(m_flags.value(QStringLiteral("plan_title")), QStringLiteral("<b>ПЛАН</b>\r\n") + m_text);
    // Each of the two works appears once, even 9621, whose link to the other cathedra does not
    // count in this plan.
    EXPECT_EQ(onConnection(QStringLiteral("SELECT nir_name FROM tmp_rpt_splan ORDER BY nir_name")),
              QStringLiteral("Связь в обороне;Тактика разведки"));
    // The dissertations of all divisions.
    EXPECT_EQ(onConnection(QStringLiteral("SELECT dis_id FROM tmp_disser WHERE dis_id BETWEEN 9641 AND 9644 ORDER BY dis_id")),
              QStringLiteral("9641;9644"));
}

TEST_F(SciencePlanPrint, TheStoredTemplatePrintsThePlan)
{
    // The real report engine this time, its preview read back page by page.
    m_shell.reset(); // the recording shell hands back its predecessor first
    m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_modules, &ShowReportRequest);
    // While the report waits, events are handled instead of sleeping, so the windows go on working
    // in the test's single thread.
    setReportSleeper([](int) { QCoreApplication::processEvents(); });
    // The guard also runs when an ASSERT leaves the test early. It closes the preview windows,
    // drops the prepared pages and takes back the sleeper, since the report module is shared by
    // later tests.
    const auto done = qScopeGuard([] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<xp::report::PreviewWindow *>(w))
                w->close();
        if (TDMReport *dm = DMReportIfExists())
            dm->frxReport.prepared().clear();
        setReportSleeper(nullptr);
    });
    // A preview left from an earlier report is forgotten, so the check after the print can succeed
    // only with a new one.
    if (TDMReport *dm = DMReportIfExists())
        dm->Preview = nullptr;
    TSciencePlanEditForm *f = open(9404, false);
    ASSERT_TRUE(f);
    print(f, [](TxpReportSectionSelectorForm *s) { s->SaveButtonClick(); });
    TDMReport *dm = DMReportIfExists();
    ASSERT_TRUE(dm && dm->Preview) << "no preview";
    // Printed text is broken into lines and separate objects. Runs of white space are reduced to
    // one blank, so that a phrase such as the title can be searched for as a whole.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString text;
    for (int i = 0; i < dm->Preview->pages().pageCount(); ++i)
        for (const auto &o : dm->Preview->pages().page(i).objects)
            text += o.text + u' ';
    text.replace(blanks, QStringLiteral(" "));
    for (const char *part : {"ПЛАН", "научной работы Института испытаний на 2039 год", "СОГЛАСОВАНО", "Заместитель",
                             "I. Приоритетные исследования", "Связь в обороне", "НИИ Связи", "Статья А", "А-группа 9652",
                             "Конференция связистов", "VI. Диссертационные исследования", "ЛИСТ СОГЛАСОВАНИЯ"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    // The approval block is off in the saved plan; the tag is not printed.
    EXPECT_FALSE(text.contains(QStringLiteral("УТВЕРЖДАЮ")));
    EXPECT_FALSE(text.contains(QStringLiteral("<b>")));
}
