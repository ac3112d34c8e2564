// The menu rights of the main window, row by row from the rights table.

#include "ApplicationMainFormUnit.h"
#include "ShellModules.h"
#include "HttpStub.h"
#include "PortalWebApi.h"
#include "ShellTestSupport.h"
#include "xpAppUnit.h"
#include "xpFindIndicatorFormUnit.h"

#include <QAction>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSet>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextStream>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

using xp::testing::FakeRightsCache;

// One row of the rights table as the test reads it.
struct RightsRow
{
    int line = 0;
    QString item;
    QChar property;
    QString condition;
};

std::vector<RightsRow> loadRows()
{
    std::vector<RightsRow> rows;
    QFile f(QStringLiteral(QOVA_SHELL_TEST_DATA "/menu_rights.tsv"));
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    QTextStream in(&f);
    int line = 0;
    while (!in.atEnd()) {
        const QStringList cells = in.readLine().split(u'\t');
        ++line;
        if (cells.size() == 3)
            rows.push_back({line, cells[0], cells[1].at(0), cells[2]});
    }
    return rows;
}

const std::vector<RightsRow> &rows()
{
    static const std::vector<RightsRow> all = loadRows();
    return all;
}

struct Section
{
    QString group;
    QString section;
    bool full = false;
};

QString groupOf(QChar letter)
{
    return letter == u'Р' ? QStringLiteral("Режимы") : letter == u'С' ? QStringLiteral("Справочники") : QStringLiteral("Настройка");
}

QList<Section> sectionsOf(const QString &condition)
{
    QList<Section> out;
    static const QRegularExpression re(QStringLiteral("(full )?([РСН]) \"([^\"]*)\""));
    for (auto it = re.globalMatch(condition); it.hasNext();) {
        const auto m = it.next();
        out.append({groupOf(m.captured(2).at(0)), m.captured(3), !m.captured(1).isEmpty()});
    }
    return out;
}

class MenuRights : public ::testing::TestWithParam<RightsRow>
{
protected:
    void SetUp() override
    {
        services.Rights = &cache;
        services.Connected = [this] { return connected; };
        services.DeveloperLogin = QStringLiteral("developer");
        xpApp().SecurityAdmin = false;
        xpApp().GetUserInfo()->Login = QStringLiteral("someone");
        form = std::make_unique<TApplicationMainForm>(nullptr, &services);
    }
    void TearDown() override
    {
        form.reset();
        xpApp().SecurityAdmin = false;
    }

    bool property(const QString &item, QChar prop)
    {
        QObject *c = form->FindComponent(item);
        // Enabled as the window answers it for its commands.
        if (prop == u'E')
            return form->IsCommandEnabled(item);
        if (auto *a = qobject_cast<QAction *>(c))
            return a->isVisible();
        if (auto *w = qobject_cast<QWidget *>(c))
            return prop == u'E' ? w->isEnabled() : !w->isHidden();
        ADD_FAILURE() << "no component " << item.toStdString();
        return false;
    }
    bool apply(const RightsRow &row)
    {
        form->ApplyMenuAccess(nullptr);
        return property(row.item, row.property);
    }
    void grantAllFull()
    {
        for (const RightsRow &r : rows())
            for (const Section &s : sectionsOf(r.condition))
                cache.set(s.group, s.section, QStringLiteral("Полный"));
        cache.DeveloperServer = true;
        xpApp().SecurityAdmin = true;
        xpApp().GetUserInfo()->Login = QStringLiteral("developer");
    }

    xp::TShellServices services;
    FakeRightsCache cache;
    bool connected = true;
    std::unique_ptr<TApplicationMainForm> form;
};

TEST_P(MenuRights, RowFollowsItsCondition)
{
    const RightsRow &row = GetParam();
    const QString &c = row.condition;
    ASSERT_NE(form->FindComponent(row.item), nullptr) << row.item.toStdString();

    // "= item P": the value just given to that item.
    if (c.startsWith(u'=')) {
        const QStringList parts = c.mid(1).trimmed().split(u' ');
        ASSERT_EQ(parts.size(), 2);
        form->ApplyMenuAccess(nullptr);
        EXPECT_EQ(property(row.item, row.property), property(parts[0], parts[1].at(0))) << "nothing granted";
        grantAllFull();
        form->ApplyMenuAccess(nullptr);
        EXPECT_TRUE(property(row.item, row.property)) << "all granted";
        EXPECT_EQ(property(row.item, row.property), property(parts[0], parts[1].at(0)));
        return;
    }
    if (c == QLatin1String("always True")) {
        EXPECT_TRUE(apply(row));
        connected = false;
        EXPECT_TRUE(apply(row)) << "without a connection too";
        return;
    }
    if (c == QLatin1String("security administrator")) {
        grantAllFull();
        xpApp().SecurityAdmin = false;
        EXPECT_FALSE(apply(row));
        xpApp().SecurityAdmin = true;
        EXPECT_TRUE(apply(row));
        return;
    }
    if (c == QLatin1String("developer login")) {
        grantAllFull();
        xpApp().GetUserInfo()->Login = QStringLiteral("Developer");
        EXPECT_FALSE(apply(row)) << "letter for letter";
        xpApp().GetUserInfo()->Login = QStringLiteral("developer");
        EXPECT_TRUE(apply(row));
        services.DeveloperLogin.clear();
        xpApp().GetUserInfo()->Login.clear();
        EXPECT_FALSE(apply(row)) << "none configured";
        return;
    }
    if (c.startsWith(QLatin1String("development server"))) {
        const QList<Section> s = sectionsOf(c);
        cache.DeveloperServer = false;
        for (const Section &x : s)
            cache.set(x.group, x.section, QStringLiteral("Полный"));
        EXPECT_FALSE(apply(row));
        cache.DeveloperServer = true;
        EXPECT_TRUE(apply(row));
        for (const Section &x : s) {
            cache.set(x.group, x.section, QStringLiteral("Нет"));
            EXPECT_FALSE(apply(row));
        }
        return;
    }
    static const QRegularExpression items(QStringLiteral("^(\\w+) ([EV]) or (\\w+) ([EV])$"));
    if (const auto m = items.match(c); m.hasMatch()) {
        // The OR of two items that earlier rules set.
        const QList<Section> all = [&] {
            QList<Section> out;
            for (const RightsRow &r : rows())
                if (r.item == m.captured(1) || r.item == m.captured(3))
                    out += sectionsOf(r.condition);
            return out;
        }();
        ASSERT_EQ(all.size(), 2);
        EXPECT_FALSE(apply(row));
        for (const Section &s : all) {
            cache.Levels.clear();
            cache.set(s.group, s.section, QStringLiteral("Полный"));
            EXPECT_TRUE(apply(row)) << s.section.toStdString();
        }
        return;
    }

    const QList<Section> sections = sectionsOf(c);
    ASSERT_FALSE(sections.isEmpty()) << c.toStdString();
    const bool conjunction = c.contains(QLatin1String("\" and "));
    EXPECT_FALSE(apply(row)) << "nothing granted";
    for (const Section &s : sections) {
        cache.Levels.clear();
        cache.set(s.group, s.section, QStringLiteral("нет"));
        EXPECT_FALSE(apply(row)) << "\"нет\" is none: " << s.section.toStdString();
        cache.set(s.group, s.section, QStringLiteral("Чтение"));
        EXPECT_EQ(apply(row), !s.full && !conjunction) << "read: " << s.section.toStdString();
        cache.set(s.group, s.section, QStringLiteral("полный"));
        EXPECT_EQ(apply(row), !conjunction || sections.size() == 1) << "full: " << s.section.toStdString();
    }
    // Every section granted: true; the same cache without a connection: false.
    cache.Levels.clear();
    for (const Section &s : sections)
        cache.set(s.group, s.section, s.full ? QStringLiteral("Полный") : QStringLiteral("Чтение"));
    EXPECT_TRUE(apply(row));
    connected = false;
    EXPECT_FALSE(apply(row)) << "without a connection";
}

INSTANTIATE_TEST_SUITE_P(Table, MenuRights, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<RightsRow> &info) {
                             return "line" + std::to_string(info.param.line) + "_" + info.param.item.toStdString()
                                    + "_" + std::string(1, char(info.param.property.unicode()));
                         });

TEST(MenuRightsTable, HasEveryRowAndEveryItemExists)
{
    ASSERT_EQ(rows().size(), 220u);
    xp::TShellServices services;
    TApplicationMainForm form(nullptr, &services);
    for (const RightsRow &r : rows())
        EXPECT_NE(form.FindComponent(r.item), nullptr) << r.item.toStdString();
}

TEST(MenuRightsTable, RefreshAdvancesTheIndicatorAtTenPoints)
{
    xp::TShellServices services;
    FakeRightsCache cache;
    services.Rights = &cache;
    services.Connected = [] { return true; };
    TApplicationMainForm form(nullptr, &services);
    TxpFindIndicatorForm indicator;
    indicator.SetMax(11);
    indicator.SetPosition(1);
    form.ApplyMenuAccess(&indicator);
    EXPECT_EQ(indicator.GetPosition(), 11);
}

TEST(MenuRightsTable, ItemsWithoutARuleKeepTheirState)
{
    xp::TShellServices services;
    services.Connected = [] { return false; };
    TApplicationMainForm form(nullptr, &services);
    form.ApplyMenuAccess(nullptr);
    for (const char *name : {"btnReports", "btnPrivateAccount", "btnLibrary"})
        EXPECT_TRUE(qobject_cast<QPushButton *>(form.FindComponent(QLatin1String(name)))->isEnabled()) << name;
    EXPECT_TRUE(form.MenuItem(QStringLiteral("ExitMenuButton"))->isEnabled());
    // Losing Visible keeps Enabled and the other way round.
    EXPECT_FALSE(form.MenuItem(QStringLiteral("SchedulingMenuButton"))->isVisible());
    EXPECT_TRUE(form.IsCommandEnabled(QStringLiteral("SchedulingMenuButton")));
    EXPECT_FALSE(form.MenuItem(QStringLiteral("TrimestrButton"))->isEnabled());
    EXPECT_TRUE(form.MenuItem(QStringLiteral("TrimestrButton"))->isVisible());
}

TEST(MenuRightsTable, ReadOnScheduleBuildingHidesThreeItemsFullShowsThem)
{
    xp::TShellServices services;
    FakeRightsCache cache;
    services.Rights = &cache;
    services.Connected = [] { return true; };
    TApplicationMainForm form(nullptr, &services);
    const QStringList three{QStringLiteral("SchedulingMenuButton"), QStringLiteral("mntScheduleEdit"),
                            QStringLiteral("mntScheduleGroupEdit")};
    cache.set(QStringLiteral("Режимы"), QStringLiteral("Составление расписания"), QStringLiteral("Чтение"));
    form.ApplyMenuAccess(nullptr);
    for (const QString &i : three)
        EXPECT_FALSE(form.MenuItem(i)->isVisible()) << i.toStdString();
    cache.set(QStringLiteral("Режимы"), QStringLiteral("Составление расписания"), QStringLiteral("Полный"));
    form.ApplyMenuAccess(nullptr);
    for (const QString &i : three)
        EXPECT_TRUE(form.MenuItem(i)->isVisible()) << i.toStdString();
}

// --- the menu itself

TEST(MainMenu, CaptionsKeepTheirBlanksAndTheirMenus)
{
    xp::TShellServices services;
    TApplicationMainForm form(nullptr, &services);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("СПО \"Люмера\""));
    EXPECT_EQ(form.MenuItem(QStringLiteral("btMetodAssoc"))->text(), QStringLiteral("Методические объединения "));
    EXPECT_EQ(form.MenuItem(QStringLiteral("mntSecurityLog"))->text(), QStringLiteral("Журнал  безопасности"));
    EXPECT_EQ(form.MenuItem(QStringLiteral("IntegrationExcangeButton"))->text(),
              QStringLiteral("Взаимодействие с АС \"Diveruzuzi-DEZ\""));
    // Submenus named in the rules are submenus.
    for (const char *name : {"mntCheckers", "ExportBarButton", "mnuReceptionOrg"})
        EXPECT_NE(form.MenuItem(QLatin1String(name))->menu(), nullptr) << name;
    EXPECT_EQ(form.MenuItem(QStringLiteral("mbEduLevel2Groups"))->property("Tag").toInt(), 2);
    EXPECT_EQ(form.MenuItem(QStringLiteral("dxBarButton40"))->property("Tag").toInt(), 3);
    // Every item name is unique.
    const QStringList names = form.MenuItemNames();
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
}

TEST(ModuleRegistryNames, ThisBuildRegistersTheGenericListAndTheModulesLists)
{
    // Each module that lands adds its names here.
    EXPECT_EQ(xp::shellModules().FormNames(),
              (QStringList{QStringLiteral("CreateCathedraBudgetLookForm"), QStringLiteral("CreateCurriculumLookForm"), QStringLiteral("CreateDPOLookForm"),
                           QStringLiteral("CreateDisciplinesLookForm"),
                           QStringLiteral("CreateDisciplinesSimpleLookForm"),
                           QStringLiteral("CreateDissertationsForm"),
                           QStringLiteral("CreateDocsJournalLookForm"), QStringLiteral("CreateEditForm"),
                           QStringLiteral("CreateFGOSLookForm"),
                           QStringLiteral("CreateFGTLookForm"), QStringLiteral("CreateHSDocumentsLookForm"),
                           QStringLiteral("CreateJournalCertLookForm"), QStringLiteral("CreateLookForm"),
                           QStringLiteral("CreateOrdersLookForm"),
                           QStringLiteral("CreatePeriodsLookForm"), QStringLiteral("CreateQDemandLookForm"),
                           QStringLiteral("CreateQuestionLookForm"),
                           QStringLiteral("CreateRatingSchemaLookForm"),
                           QStringLiteral("CreateStudyCtrlGraphLookForm"),
                           QStringLiteral("CreateWeekDaysForm"),
                           QStringLiteral("ShowDPORecreateDialog"),
                           QStringLiteral("TCathedraSchedule"), QStringLiteral("TCheckCurriculumCourseFilesForm"),
                           QStringLiteral("TCheckTemaPlanForm"), QStringLiteral("TCompetenceLayoutLookForm"),
                           QStringLiteral("TCompetitiveListForm"), QStringLiteral("TCourseTemaLookForm"),
                           QStringLiteral("TCurriculumPracticeLookForm"),
                           QStringLiteral("TDemoBaseFillForm"),
                           QStringLiteral("TEGEPassGradeLookForm"),
                           QStringLiteral("TExamScheduleLookForm"), QStringLiteral("TGIACommissionLookForm"),
                           QStringLiteral("TGradebookNumerationForm"),
                           QStringLiteral("TGradesForm"), QStringLiteral("TInitialImportForm"),
                           QStringLiteral("TJournalCertCheckLookForm"),
                           QStringLiteral("TKT2LookForm"), QStringLiteral("TKTLookForm"),
                           QStringLiteral("TLessonPlanLookForm"), QStringLiteral("TObjectsTFOLookForm"),
                           QStringLiteral("TPersonalTaskLookForm"), QStringLiteral("TPlanHoursCheckForm"),
                           QStringLiteral("TPublicationLookForm"),
                           QStringLiteral("TScheduleImportForm"),
                           QStringLiteral("TScienceJournalLookForm"),
                           QStringLiteral("TScienceReportLookForm"),
                           QStringLiteral("TSecurityLogLookForm"), QStringLiteral("TSelectMetaCourseToCourseForm"),
                           QStringLiteral("TStartGradeEditForm"), QStringLiteral("TStreamDistributionForm"),
                           QStringLiteral("TStreamJournalForm"), QStringLiteral("TStudentTestResultForm"),
                           QStringLiteral("TTemaEditForm"), QStringLiteral("TThemePlanToCTPForm"),
                           QStringLiteral("TUMKLookForm"),
                           QStringLiteral("TXlsGrafikCalendar"), QStringLiteral("Txp83t645FieldsForm"),
                           QStringLiteral("TxpAboutForm"),
                           QStringLiteral("TxpAbsentTypeLookForm"), QStringLiteral("TxpAdmissionForm"), QStringLiteral("TxpAllFindForm"),
                           QStringLiteral("TxpAllStudentsForm"), QStringLiteral("TxpAllTeachersForm"),
                           QStringLiteral("TxpAnnouncementForm"),
                           QStringLiteral("TxpApplicantForm"), QStringLiteral("TxpBackupForm"),
                           QStringLiteral("TxpBlockedLoginsForm"), QStringLiteral("TxpCathedraLookForm"),
                           QStringLiteral("TxpCathedrasAttScheduleForm"), QStringLiteral("TxpCertTeachersForm"),
                           QStringLiteral("TxpChangePasswordForm"), QStringLiteral("TxpCheckStaff"),
                           QStringLiteral("TxpClientConnectionsForm"),
                           QStringLiteral("TxpComplexThematicPlanningLookForm"),
                           QStringLiteral("TxpComplexThematicPlanningStreamLookForm"),
                           QStringLiteral("TxpControlScheduleLessonsCathedraForm"),
                           QStringLiteral("TxpCourseMapForm"), QStringLiteral("TxpCourseStructureForm"),
                           QStringLiteral("TxpCurrDetailOVPForm"), QStringLiteral("TxpCurrDetailTSUForm"),
                           QStringLiteral("TxpCurriculumAnalyzeForm"), QStringLiteral("TxpCurriculumCourseLookForm"),
                           QStringLiteral("TxpDBTablesLookForm"), QStringLiteral("TxpDepartmentsForm"),
                           QStringLiteral("TxpDiagnosticTestsLookForm"),
                           QStringLiteral("TxpDisciplineBlocksLookForm"),
                           QStringLiteral("TxpDisciplineCyclesLookForm"),
                           QStringLiteral("TxpDisciplineGroupsLookForm"),
                           QStringLiteral("TxpDistSelectionForm"),
                           QStringLiteral("TxpEducationYearsLookForm"), QStringLiteral("TxpEquipmentForm"),
                           QStringLiteral("TxpEventForm"),
                           QStringLiteral("TxpExportADDialog"),
                           QStringLiteral("TxpFacultyLookForm"), QStringLiteral("TxpFilesLoadLookForm"),
                           QStringLiteral("TxpGAttestationLookForm"), QStringLiteral("TxpGeniralPrsAccHeadOfDepForm"),
                           QStringLiteral("TxpGroupUserTransfer2EditForm"),
                           QStringLiteral("TxpGroupUserTransferEditForm"), QStringLiteral("TxpGroupsUserHSLookForm"),
                           QStringLiteral("TxpHomeWorkGradesForm"),
                           QStringLiteral("TxpImportCandidatesFromAccessForm"),
                           QStringLiteral("TxpIndividualPlanLookForm"),
                           QStringLiteral("TxpIntegrationExchangeForm"),
                           QStringLiteral("TxpKadry2EditForm"),
                           QStringLiteral("TxpKadryEditForm"), QStringLiteral("TxpKoefAchievementForm"),
                           QStringLiteral("TxpLargeMilProfLookForm"), QStringLiteral("TxpLibraryExportForm"),
                           QStringLiteral("TxpLoadSetupForm"),
                           QStringLiteral("TxpLocalSettingsForm"), QStringLiteral("TxpLogSettingForm"),
                           QStringLiteral("TxpLogViewForm"), QStringLiteral("TxpLoginRegisterForm"),
                           QStringLiteral("TxpLumeraMainForm"),
                           QStringLiteral("TxpMessagesForm"),
                           QStringLiteral("TxpMetWorkKindsSortForm"),
                           QStringLiteral("TxpMethodicalRoomForm"),
                           QStringLiteral("TxpMethodicalWorkForm"),
                           QStringLiteral("TxpMilitaryProfessionLookForm"), QStringLiteral("TxpMonitoringLookForm"),
                           QStringLiteral("TxpMultyCertCreateForm"), QStringLiteral("TxpNewSchoolYearForm"),
                           QStringLiteral("TxpOptionsForm"),
                           QStringLiteral("TxpPLRIRRLookForm"), QStringLiteral("TxpPLRIRRTemaLookForm"),
                           QStringLiteral("TxpPersonPass"),
                           QStringLiteral("TxpPlanHoursForm"), QStringLiteral("TxpPositionsLookForm"),
                           QStringLiteral("TxpPrintUserRegistryForm"), QStringLiteral("TxpQOVASpeedForm"),
                           QStringLiteral("TxpRFIDStudentsForm"),
                           QStringLiteral("TxpReceivePlan2Form"), QStringLiteral("TxpReceivePlanForm"),
                           QStringLiteral("TxpRolesForm"), QStringLiteral("TxpRoomsLookForm"),
                           QStringLiteral("TxpScheduleCathedraRoomsForm"),
                           QStringLiteral("TxpScheduleCathedraRoomsTodayForm"),
                           QStringLiteral("TxpScheduleGroupLookForm"), QStringLiteral("TxpScheduleLabsAndTestsForm"),
                           QStringLiteral("TxpScheduleReplacedLessons"), QStringLiteral("TxpScheduleRoomLookForm"),
                           QStringLiteral("TxpScheduleTeacherLookForm"),
                           QStringLiteral("TxpScheduleVarLookFormUnit"), QStringLiteral("TxpSchedulingGroupForm"),
                           QStringLiteral("TxpSchedulingOptionsForm"),
                           QStringLiteral("TxpSciencePlanLookForm"),
                           QStringLiteral("TxpSelfExaminationLookForm"),
                           QStringLiteral("TxpSimpleTableEdit"),
                           QStringLiteral("TxpStaffLookForm"),
                           QStringLiteral("TxpStructDivisionLookForm"),
                           QStringLiteral("TxpStudentProjectLookForm"),
                           QStringLiteral("TxpStudyPlanLookForm"),
                           QStringLiteral("TxpSubGroupsLookForm"), QStringLiteral("TxpTeacherBudgetLookForm"),
                           QStringLiteral("TxpTeachersImportForm"),
                           QStringLiteral("TxpTermsListLookForm"),
                           QStringLiteral("TxpThesesLookForm"),
                           QStringLiteral("TxpTrainingFacilitesBaseAndTypesForm"),
                           QStringLiteral("TxpUMBReportForm"), QStringLiteral("TxpUsersForm"),
                           QStringLiteral("TxpqdmJournalCertEditForm"), QStringLiteral("TxpqdmJournalCertForm"),
                           QStringLiteral("TxpqdmJournalForm"), QStringLiteral("TxpqdmJournalStudentForm"),
                           QStringLiteral("TxpqdmScheduleTeachersForm"),
                           QStringLiteral("TxpqdmSchedulerForm"),
                           QStringLiteral("TxpqdmSchedulingForm"),
                           QStringLiteral("TxpqdmSchedulingForm_v_2_0")}));
}

// --- the portal token

using xp::testing::HttpStub;

TEST(PortalToken, PostsTheLoginAsJsonWithTheHeadersAndReadsTheToken)
{
    // The answer comes after a redirect to the token's real address.
    HttpStub stub({{302, {}, {"Location: /moved/token"}}, {200, R"({"token":"abc-123"})", {}}});
    QString token;
    ASSERT_TRUE(RequestAuthToken(stub.url(), QStringLiteral("wxe/api/v1.0/qova/token"), QStringLiteral("ivanov"),
                                 QStringLiteral("пароль"), token, 5000))
        << token.toStdString();
    EXPECT_EQ(token, QStringLiteral("abc-123"));
    ASSERT_EQ(stub.Requests.size(), 2);
    const HttpStub::Request &first = stub.Requests.at(0);
    EXPECT_EQ(first.line(), QByteArray("POST /wxe/api/v1.0/qova/token HTTP/1.1"));
    EXPECT_EQ(first.header("User-Agent"), QByteArray("Mozilla/5.0 (compatible; fpweb)"));
    EXPECT_EQ(first.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));
    EXPECT_EQ(first.header("Accept"), QByteArray("application/json"));
    EXPECT_EQ(first.header("Authorization"), "Basic " + QStringLiteral("ivanov:пароль").toUtf8().toBase64());
    // An ordinary login keeps the template's bytes.
    EXPECT_EQ(QString::fromUtf8(first.Body), QStringLiteral("{\"username\": \"ivanov\", \"password\": \"пароль\"}"));
    EXPECT_TRUE(stub.Requests.at(1).line().contains(" /moved/token ")) << stub.Requests.at(1).line().toStdString();
}

TEST(PortalToken, APasswordWithQuotesAndBackslashesStaysOneValue)
{
    HttpStub stub(R"({"token":"t"})");
    QString token;
    ASSERT_TRUE(RequestAuthToken(stub.url(), QStringLiteral("t"), QStringLiteral("ivanov"), QStringLiteral("a\"b\\c"),
                                 token, 5000));
    ASSERT_EQ(stub.Requests.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(stub.Requests.at(0).Body).object();
    EXPECT_EQ(body.keys(), QStringList({QStringLiteral("password"), QStringLiteral("username")}));
    EXPECT_EQ(body.value(QStringLiteral("password")).toString(), QStringLiteral("a\"b\\c"));
}

TEST(PortalToken, AFailureIsFalseWithTheReplyBody)
{
    struct Case
    {
        int Status;
        QByteArray Body;
    };
    for (const Case &c : {Case{200, R"({"error":"bad login","token":"x"})"}, Case{200, "not json"},
                          Case{200, R"({"user":"x"})"}, Case{401, R"({"message":"unauthorized"})"}}) {
        HttpStub stub(c.Body, c.Status);
        QString text = QStringLiteral("unchanged");
        EXPECT_FALSE(RequestAuthToken(stub.url(), QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("b"), text, 5000))
            << c.Body.toStdString();
        EXPECT_EQ(text, QString::fromUtf8(c.Body));
    }
    // Nothing listens there: a failure with the error text, not a hang.
    QString text;
    EXPECT_FALSE(RequestAuthToken(QStringLiteral("http://127.0.0.1:%1").arg(xp::testing::closedLocalPort()),
                                  QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("b"), text, 2000));
    EXPECT_TRUE(text.contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << text.toStdString();
}

TEST(PortalToken, PlainHttpToAnotherHostIsRefusedBeforeAnySocket)
{
    QString text;
    EXPECT_FALSE(RequestAuthToken(QStringLiteral("http://portal.example"), QStringLiteral("wxe/api/v1.0/qova/token"),
                                  QStringLiteral("a"), QStringLiteral("b"), text, 2000));
    EXPECT_TRUE(text.contains(QStringLiteral("is_url"))) << text.toStdString();
}

TEST(PortalToken, TheAddressCarriesTheTokenNeverThePassword)
{
    EXPECT_EQ(xp::portalLoginUrl(QStringLiteral("https://portal.example"), QStringLiteral("tok")),
              QStringLiteral("https://portal.example?login=tok&password=%27%27"));
    // A token with characters of the query syntax stays one value.
    const QUrl url(xp::portalLoginUrl(QStringLiteral("https://portal.example/lk"), QStringLiteral("a&b=c")));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("login"), QUrl::FullyDecoded), QStringLiteral("a&b=c"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded), QStringLiteral("''"));
    EXPECT_EQ(xp::portalLoginUrl(QStringLiteral("https://portal.example"), QString()), QStringLiteral("https://portal.example"));
}

} // namespace
