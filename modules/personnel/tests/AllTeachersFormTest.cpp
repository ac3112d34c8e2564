// The staff list against the real data service: the divisions under the
// role rights, the list query and its rows, the rights of the buttons, the
// delete that archives, the card block, the prints and the new file.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "TestModuleShell.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "TableEventsCatalogue.h"
#include "xpAllTeachersFormUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpKadry2EditFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTimer>

#include <functional>
#include <memory>
#include <set>

// Drives the staff list form against a test database and compares its division list, query text,
// rows, button states, message boxes, prints and written data with fixed values. The fixture loads
// the staff data, registers the modules and installs a fake access service. A test then sets
// access levels, creates the form through the module registry and acts on it through the fixture's
// helpers. Levels have to be set before the form is opened where the test looks at rights fixed at
// that moment. Modal boxes are answered by presses queued in advance, while prints and opened
// forms are caught by the test shell.
void registerPersonnelModule(xp::TModuleRegistry &Registry);
void registerDataExchangeModule(xp::TModuleRegistry &Registry);
void RegisterCatalogueTableEvents();

// The staff personal file as the list opens it: notes what it was given and
// closes at once, saved or not as the test says.
class TRecordingKadryForm : public TxpKadry2EditForm
{
    Q_OBJECT
public:
    explicit TRecordingKadryForm(QObject *Owner = nullptr) : TxpKadry2EditForm(Owner) {}
    // Both are static because the edit form registry creates the instance and the test gets no
    // pointer to it. They outlive a test, so SetUp resets them.
    static inline bool SaveOnShow = false;
    static inline QStringList Seen;

protected:
    // The base handler is not called, so whatever the real form does on showing stays out of these
    // tests. An entry reads ID|PersonId|SourcePersonId|title, for example 0|0|9810|Личное дело.
    // Добавление. for a new file made from learner 9810.
    void showEvent(QShowEvent *) override
    {
        Seen << QStringLiteral("%1|%2|%3|%4")
                    .arg(ID.toInt())
                    .arg(PersonId.toInt())
                    .arg(SourcePersonId)
                    .arg(windowTitle());
        // This flag is what tells the list whether the file was saved; the result passed to done()
        // is 0 either way.
        Accepted = SaveOnShow;
        CloseWithoutQuestion = true;
        // Closing waits for the event loop. If the form is run modally, done() inside the show
        // event would come before the modal loop has started, and nothing would then end that
        // loop.
        QTimer::singleShot(0, this, [this] { done(0); });
    }
};

namespace {

// Returns an empty string when the script can't be opened, which SetUp turns into a fatal failure.
// The path is joined at compile time, so the macro has to be a string literal.
QString staffFixture()
{
    QFile f(QStringLiteral(QOVA_PERSONNEL_TEST_DATA "/staff.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Blanks collapsed, each line trimmed.
QStringList collapsedLines(const QString &Text)
{
    // Splits at CR LF pairs only; a bare line feed stays inside its line and simplified() turns it
    // into a blank. Empty lines are dropped, so the positions used by the query tests count lines
    // with text.
    QStringList out;
    for (QString line : Text.split(QStringLiteral("\r\n"))) {
        line = line.simplified();
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

// These two are names of access sections, used as keys of the fake access service. They have to
// match the names the form asks for, character by character.
const QString Admin = QStringLiteral("Постоянный состав. Администратор");
const QString Staff = QStringLiteral("Постоянный состав");

class AllTeachersForm : public xp::testing::ModuleTest
{
protected:
    // A failed ASSERT here makes the test framework skip the test body but still run TearDown, so
    // TearDown has to cope with a form and a shell that were never made.
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString fixture = staffFixture();
        ASSERT_FALSE(fixture.isEmpty());
        const QString error = db().errorOf(fixture);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The edit form registry is global to the process, so it is emptied before the modules
        // register their forms, and again in TearDown.
        EditFormRegistry().Clear();
        RegisterCatalogueTableEvents();
        registerDataExchangeModule(m_modules);
        registerPersonnelModule(m_modules);
        SetAccessService(&m_access);
        // The division rights follow this user: 9809 has a role that grants КТС, while 9805, used
        // in one test, has no role divisions. The names set below come back as print parameters.
        xpApp().GetUserInfo()->Mid = 9809;
        xpApp().GetUserInfo()->FullName = QStringLiteral("Иванов И.И.");
        xpApp().GOUName = QStringLiteral("Военная академия связи");
        xpApp().DepName = QStringLiteral("Отдел кадров");
        m_shell = std::make_unique<xp::testing::TestModuleShell>(
            &m_modules, [this](const xp::TReportRequest &r) { printed(r); });
        TRecordingKadryForm::Seen.clear();
        TRecordingKadryForm::SaveOnShow = false;
    }
    // The form goes first, while the modules, the shell and the access service it was opened with
    // still exist. The service pointer is cleared because m_access dies with the fixture. Objects
    // queued by deleteLater() are then destroyed before the base fixture shuts down.
    void TearDown() override
    {
        m_form.reset();
        m_shell.reset();
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // Flattens a print request to "name: p1=v1|p2=v2" so that one string comparison covers the
    // report, its parameters and their order. A request without parameters gives the name, a colon
    // and a blank.
    void printed(const xp::TReportRequest &r)
    {
        QStringList params;
        if (r.Params)
            for (int i = 0; i < r.Params->Count(); ++i)
                params << r.Params->Name(i) + QLatin1Char('=') + r.Params->Value(i).toString();
        m_prints << r.Name + QStringLiteral(": ") + params.join(u'|');
    }
    void admin() { m_access.Levels[Admin] = QStringLiteral("Полный"); }
    // Made through the registry as the main window does; shown and refreshed.
    TxpAllTeachersForm *open(bool Refresh = true)
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("TxpAllTeachersForm");
        // The new form is created before reset() destroys the previous one, so a test that opens
        // the form in a loop has two of them for a moment.
        m_form.reset(qobject_cast<TxpAllTeachersForm *>(m_modules.CreateForm(request)));
        EXPECT_NE(m_form, nullptr);
        if (!m_form)
            return nullptr;
        m_form->DataSource()->ShowIndicator = false;
        // The form is shown before it is refreshed, so whatever it decides on showing is decided
        // with no rows loaded. The photo import test depends on this.
        m_form->show();
        QCoreApplication::processEvents();
        if (Refresh)
            m_modules.FindForm(request.Name)->Refresh(m_form.get());
        return m_form.get();
    }
    // Gives the divisions as text:level:allowed, so КТС:0:1 is an entry at level 0 that the user's
    // role grants.
    QStringList items() const
    {
        QStringList out;
        for (int i = 0; i < m_form->cxDivisions->count(); ++i)
            out << QStringLiteral("%1:%2:%3")
                       .arg(m_form->cxDivisions->itemText(i))
                       .arg(m_form->DivisionAt(i)->Level)
                       .arg(m_form->DivisionAt(i)->Allowed ? 1 : 0);
        return out;
    }
    // The match is exact, so this works while the list is closed and shows bare names; the open
    // list puts blanks before some of them. A fatal failure here leaves this helper but not the
    // calling test, which goes on with the old choice.
    void chooseDivision(const QString &Text)
    {
        const int i = m_form->cxDivisions->findText(Text);
        ASSERT_GE(i, 0) << Text.toStdString();
        m_form->cxDivisions->setCurrentIndex(i);
    }
    // Collects the file ids of the loaded rows without running the query again. Being a set, it
    // shows neither the row order nor a repeated row.
    std::set<int> ids() const
    {
        std::set<int> out;
        const xp::MemTable *t = m_form->DataSource()->MemTable();
        const int key = t->indexOfField(u"xp_pf_id");
        for (int r = 0; r < t->recordCount(); ++r)
            out.insert(t->value(r, key).toInt());
        return out;
    }
    // Translates a personal file id into its row in the loaded table, which is what marking, cell
    // texts and hints work with. The row is valid until the next refresh.
    int record(int Id) const
    {
        const xp::MemTable *t = m_form->DataSource()->MemTable();
        return t->findRecord(t->indexOfField(u"xp_pf_id"), Id);
    }
    // The column is looked up by its title, since its index shifts when access levels remove
    // columns. An unknown title fails the test and gives an empty string.
    QString cell(int Id, const QString &Title) const
    {
        const int column = m_form->DataSource()->IndexOfColumn(Title);
        EXPECT_GE(column, 0) << Title.toStdString();
        return column < 0 ? QString() : m_form->DataSource()->MemTable()->text(record(Id), column);
    }
    void mark(std::initializer_list<int> Ids)
    {
        for (int id : Ids)
            m_form->DataGrid->setMarked(record(id), true);
    }
    // Runs Act with the boxes answered by Presses in order; "title: text" of
    // each box met.
    QStringList boxes(const std::function<void()> &Act, const QStringList &Presses = {})
    {
        // The answers are queued before Act runs because a modal box blocks inside Act until it is
        // closed. A press left over afterwards means a box that was expected did not come, and
        // fails the test.
        xp::testing::ModalDriver driver;
        for (const QString &p : Presses)
            driver.press(p);
        Act();
        QStringList out;
        for (const auto &seen : driver.seen())
            out << seen.title + QStringLiteral(": ") + seen.text;
        EXPECT_EQ(driver.pending(), 0) << out.join(u'\n').toStdString();
        return out;
    }
    QString q(const QString &Sql) { return scalar(Sql); }

    // Members are destroyed in reverse order, so the form goes before the shell, and the shell
    // before the registry it points to.
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
    std::unique_ptr<TxpAllTeachersForm> m_form;
    QStringList m_prints;
};

// --- creation and the divisions

TEST_F(AllTeachersForm, TheAdministratorSeesEveryDivisionThatHoldsStaffInTreeOrder)
{
    admin();
    open(false);
    EXPECT_TRUE(m_form->IsAdministrator());
    // The administrator right widens the list but not the grants: the id list and the flag 1 still
    // name КТС alone, which comes from the role.
    EXPECT_EQ(m_form->AllowedDivisionIds(), QStringLiteral("536880624"));
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("Постоянный состав"));
    EXPECT_EQ(m_form->UnitName, QStringLiteral("xpTeachersFormUnit"));
    // The faculty 9701 holds no slot: absent, its cathedras present.
    EXPECT_EQ(items(), (QStringList{QStringLiteral("Все:1:0"), QStringLiteral("КРС:0:0"), QStringLiteral("КТС:0:1"),
                                    QStringLiteral("ОК:-1:0"), QStringLiteral("ФРЭБ:-1:0"), QStringLiteral("КСРЭБ:0:0")}));
    EXPECT_EQ(m_form->cxDivisions->currentIndex(), 0);
    EXPECT_TRUE(m_form->cxWorkStatus->isEnabled());
    EXPECT_EQ(m_form->cxWorkStatus->currentText(), QStringLiteral("Работает"));
}

TEST_F(AllTeachersForm, WithoutTheAdministratorRightOnlyTheGrantedSubtreesStayAndTheStatusIsFixed)
{
    // Reading the administrator section is not enough to count as an administrator. The status box
    // is then fixed at index 1, "Работает".
    m_access.Levels[Admin] = QStringLiteral("Чтение");
    open();
    EXPECT_FALSE(m_form->IsAdministrator());
    EXPECT_EQ(items(), (QStringList{QStringLiteral("Все:1:0"), QStringLiteral("КТС:0:1")}));
    EXPECT_FALSE(m_form->cxWorkStatus->isEnabled());
    EXPECT_EQ(m_form->cxWorkStatus->currentIndex(), 1);
    // The role's divisions filter the rows: the two working persons of 9712.
    EXPECT_EQ(ids(), (std::set<int>{9902, 9909}));
}

TEST_F(AllTeachersForm, AUserWithoutRoleDivisionsSeesAnEmptyList)
{
    m_access.Levels[Admin] = QStringLiteral("Нет");
    xpApp().GetUserInfo()->Mid = 9805;
    open();
    // No grant gives "0" and not an empty text, so a condition such as IN (0) stays valid SQL and
    // matches no division.
    EXPECT_EQ(m_form->AllowedDivisionIds(), QStringLiteral("0"));
    EXPECT_EQ(items(), QStringList{QStringLiteral("Все:1:0")});
    EXPECT_TRUE(ids().empty());
    // Nothing marked in an empty list: the card block refuses.
    EXPECT_EQ(boxes([&] { m_form->PEKButtonClick(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Информация: Не отмечено ни одного личного дела.")});
}

TEST_F(AllTeachersForm, SubtreeAllowedAndTheChildrenListFollowTheLevels)
{
    admin();
    open(false);
    // Items: Все, КРС, КТС, ОК, ФРЭБ, КСРЭБ (КТС granted).
    const std::vector<std::pair<int, bool>> allowed = {{0, false}, {1, false}, {2, true}, {3, false}, {4, false}, {5, false}};
    // "Все" is not allowed although it stands above КТС: a grant further down does not spread
    // upwards.
    for (const auto &[index, expected] : allowed)
        EXPECT_EQ(m_form->SubtreeAllowed(index), expected) << index;
    chooseDivision(QStringLiteral("ФРЭБ"));
    EXPECT_EQ(m_form->DivisionIdList(false), QStringLiteral("9702"));
    // ФРЭБ at level -1 is followed by КСРЭБ at level 0, so asking for children gives both ids.
    // КСРЭБ has nothing below it and gives its own id with the same argument.
    EXPECT_EQ(m_form->DivisionIdList(true), QStringLiteral("9702,536880633"));
    chooseDivision(QStringLiteral("КСРЭБ"));
    EXPECT_EQ(m_form->DivisionIdList(true), QStringLiteral("536880633"));
    // The open list shows the levels by blanks, the closed one bare names.
    m_form->cxDivisionsDropDown();
    EXPECT_EQ(m_form->cxDivisions->itemText(0), QStringLiteral("  Все"));
    EXPECT_EQ(m_form->cxDivisions->itemText(4), QStringLiteral("ФРЭБ"));
    m_form->cxDivisionsCloseUp();
    EXPECT_EQ(m_form->cxDivisions->itemText(0), QStringLiteral("Все"));
}

// --- the list query

TEST_F(AllTeachersForm, TheFilterLinesFollowRightsDivisionAndStatus)
{
    struct Case
    {
        // This member hides the section name Admin inside the struct only; in the loop below,
        // Levels[Admin] still uses the constant.
        bool Admin;
        const char *Division;
        bool Children;
        // Index in the status box: 0 sets no condition, 1 is "Работает" and 2 is "Уволен".
        int Status;
        QStringList Lines;
    };
    const QList<Case> cases = {
        {true, "Все", false, 1,
         {"-- disabled role-division filter", "-- disabled division filter", "AND pf.workstatus = 'Работает'"}},
        {true, "ФРЭБ", false, 1, {"-- disabled role-division filter", "AND vd.id IN (9702)", "AND pf.workstatus = 'Работает'"}},
        {true, "Все", false, 0, {"-- disabled role-division filter", "-- disabled division filter", "-- disabled workstatus filter"}},
        {true, "ФРЭБ", true, 1,
         {"-- disabled role-division filter", "AND vd.id IN (9702,536880633)", "AND pf.workstatus = 'Работает'"}},
        {false, "КТС", false, 1,
         {"AND vd.id IN (536880624)", "AND vd.id IN (536880624)", "AND pf.workstatus = 'Работает'"}},
        // A status other than "Работает" hides the divisions: no division line.
        {true, "ФРЭБ", false, 2, {"-- disabled role-division filter", "-- disabled division filter", "AND pf.workstatus = 'Уволен'"}},
    };
    for (const Case &c : cases) {
        m_access.Levels[Admin] = c.Admin ? QStringLiteral("Полный") : QStringLiteral("Чтение");
        open(false);
        chooseDivision(QString::fromUtf8(c.Division));
        m_form->cbWithChildren->setChecked(c.Children);
        // Set for the administrator only, because the box is fixed for other users, whose cases
        // therefore all expect status 1.
        if (c.Admin)
            m_form->cxWorkStatus->setCurrentIndex(c.Status);
        // isHidden() reports the box's own flag and does not depend on whether its parents are
        // visible. Statuses 0 and 2 both hide the divisions.
        EXPECT_EQ(!m_form->cxDivisions->isHidden(), c.Status == 1);
        QString sql;
        m_form->GetSQL(sql);
        const QStringList lines = collapsedLines(sql);
        const int at = int(lines.indexOf(QStringLiteral("WHERE pf.mid in (select mid from teachers)")));
        ASSERT_GE(at, 0);
        // A filter that is off leaves a comment line in its place, so the role, division and
        // status filters keep to the three lines after WHERE and GROUP BY stays fourth. For a КТС
        // user the role and the chosen division give the same condition twice, which is expected.
        EXPECT_EQ(lines.mid(at + 1, 3), c.Lines) << c.Division;
        EXPECT_EQ(lines.value(at + 4), QStringLiteral("GROUP BY pf.mid, pf.xp_pf_id"));
    }
}

TEST_F(AllTeachersForm, TheQueryHasThePartsOfItsTextAndTheColumnsInOrder)
{
    admin();
    open(false);
    QString sql;
    m_form->GetSQL(sql);
    const QStringList lines = collapsedLines(sql);
    EXPECT_EQ(lines.first(), QStringLiteral("SELECT DISTINCT"));
    const QStringList from = {
        "FROM (", "SELECT", "pf.xp_pf_id,", "pf.mid,",
        "STRING_AGG(DISTINCT CASE WHEN vd.shortname IS NULL OR vd.shortname = '' THEN vd.\"name\" ELSE vd.shortname END, ', ') AS division_name,",
        "STRING_AGG(DISTINCT vdf.fullname, E'\\n') AS division_struct,", "STRING_AGG(pos.\"name\", ', ') AS position_name",
        "FROM xp_personal_file pf", "LEFT JOIN vw_staff vs ON pf.mid = vs.mid", "LEFT JOIN vw_divisions vd ON vs.depid = vd.id",
        "LEFT JOIN positions pos ON vs.positionid = pos.pid", "LEFT JOIN vw_division_fullnames vdf ON vd.id = vdf.id",
        "WHERE pf.mid in (select mid from teachers)"};
    const int at = int(lines.indexOf(QStringLiteral("FROM (")));
    ASSERT_GE(at, 0);
    // Compares an unbroken run of lines, so a line added, dropped or moved inside the inner query
    // fails here. The selected columns before it are covered by the titles further down.
    EXPECT_EQ(lines.mid(at, from.size()), from);
    const QStringList tail = {"GROUP BY pf.mid, pf.xp_pf_id", ") AS q", "INNER JOIN xp_personal_file pf ON q.xp_pf_id = pf.xp_pf_id",
                              "LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\"",
                              "LEFT JOIN okin ON okin.idrazdel = 3 AND okin.idokin = pf.nationality",
                              "INNER JOIN people p ON pf.mid = p.mid;"};
    EXPECT_EQ(lines.mid(lines.size() - tail.size()), tail);
    // The fill percentage divides by 17 fields, or by 18 for military staff, who have one field
    // more. It is looked for in the raw text because it is part of a longer line.
    EXPECT_TRUE(sql.contains(QStringLiteral(")*100.0/(17.0+case when pf.perstype='Военнослужащие' then 1 else 0 end)) as \"% заполнения ЛД\",")));
    EXPECT_FALSE(sql.contains(QStringLiteral("ORDER BY")));

    const QStringList all = {"Фамилия Имя Отчество", "Воинское звание", "Пол", "Дата рождения", "Должность", "Подразделение",
                             "Подразделение в структуре", "% заполнения ЛД", "Логин", "Адрес проживания", "Роль",
                             "Тип документа", "Серия", "Номер", "Телефон мобильный", "Фото", "Уровень образования",
                             "Общий стаж", "Педагогический стаж", "Дата аттестации", "Дата приёма на работу", "Тип персонала",
                             "Категория", "Имя в расписании", "Код преподавателя", "Место рождения", "Национальность"};
    struct Case
    {
        const char *Main;
        const char *Documents;
        QStringList Missing;
    };
    // The level of the main section decides on the address, that of the documents section on the
    // three document columns. Reading is enough to keep them, and "нет" works in lower case too.
    for (const Case &c : QList<Case>{{"Чтение", "Чтение", {}},
                                     {"Нет", "Полный", {"Адрес проживания"}},
                                     {"Полный", "нет", {"Тип документа", "Серия", "Номер"}}}) {
        m_access.Levels[QStringLiteral("Постоянный состав. Главная")] = QString::fromUtf8(c.Main);
        m_access.Levels[QStringLiteral("Постоянный состав. Документы")] = QString::fromUtf8(c.Documents);
        m_form->cxWorkStatus->setCurrentIndex(0);
        // The same form is refreshed instead of being opened again: the columns follow the levels
        // in force when the query is built.
        m_form->Refresh();
        const xp::MemTable *t = m_form->DataSource()->MemTable();
        QStringList titles;
        // Starts at 1 because column 0 is the key xp_pf_id, which is checked by field name below.
        for (int i = 1; i < t->fieldCount(); ++i)
            titles << t->column(i).Caption();
        QStringList expected = all;
        for (const QString &m : c.Missing)
            expected.removeAll(m);
        EXPECT_EQ(titles, expected) << c.Main << c.Documents;
        EXPECT_EQ(t->column(0).Name.toLower(), QStringLiteral("xp_pf_id"));
    }
}

TEST_F(AllTeachersForm, TheRowsArePersonalFilesOfStaffFilteredByDivisionAndStatus)
{
    admin();
    open();
    EXPECT_EQ(ids(), (std::set<int>{9901, 9902, 9903, 9904, 9905, 9908, 9909}));
    EXPECT_EQ(cell(9901, QStringLiteral("% заполнения ЛД")), QStringLiteral("100"));
    EXPECT_EQ(cell(9902, QStringLiteral("% заполнения ЛД")), QStringLiteral("100"));
    // One field missing gives 94 with either divisor: 16 of 17 is 94.1 and 17 of 18 is 94.4.
    EXPECT_EQ(cell(9903, QStringLiteral("% заполнения ЛД")), QStringLiteral("94"));
    EXPECT_EQ(cell(9902, QStringLiteral("Воинское звание")), QStringLiteral("Подполковник"));
    EXPECT_EQ(cell(9902, QStringLiteral("Фото")), QStringLiteral("1"));
    EXPECT_EQ(cell(9901, QStringLiteral("Национальность")), QStringLiteral("русский"));
    EXPECT_EQ(cell(9901, QStringLiteral("Роль")), QStringLiteral("Кадровик кафедры"));
    // This person holds slots in two divisions, yet has one row: the inner query groups by person
    // and joins the names, with a comma here and a line feed in the structure column.
    EXPECT_EQ(cell(9901, QStringLiteral("Подразделение")), QStringLiteral("КРС, ФРЭБ"));
    EXPECT_EQ(cell(9901, QStringLiteral("Подразделение в структуре")), QStringLiteral("АСС / КРС\nФРЭБ"));

    // A changed status reloads nothing until "Обновить".
    m_form->cxWorkStatus->setCurrentIndex(0);
    EXPECT_EQ(ids().size(), 7u);
    m_form->NextButton->click();
    // With no status condition 9906 and 9907 join the list. 9910 still stays out, because the
    // query takes only persons who have a row in teachers.
    EXPECT_EQ(ids(), (std::set<int>{9901, 9902, 9903, 9904, 9905, 9906, 9907, 9908, 9909}));

    // A division condition: persons without a slot there drop out.
    m_form->cxWorkStatus->setCurrentIndex(1);
    chooseDivision(QStringLiteral("ФРЭБ"));
    m_form->NextButton->click();
    EXPECT_EQ(ids(), (std::set<int>{9901, 9908}));
    m_form->cbWithChildren->setChecked(true);
    m_form->NextButton->click();
    // 9903 comes in through КСРЭБ, the division below ФРЭБ.
    EXPECT_EQ(ids(), (std::set<int>{9901, 9903, 9908}));
}

TEST_F(AllTeachersForm, RefreshPinsTheNameAndTheDivisionCellHintsItsPlace)
{
    admin();
    open();
    const int fio = m_form->DataSource()->IndexOfColumn(QStringLiteral("Фамилия Имя Отчество"));
    ASSERT_GE(fio, 0);
    EXPECT_EQ(m_form->DataGrid->Column(fio)->Tag, 2);
    const int division = m_form->DataSource()->IndexOfColumn(QStringLiteral("Подразделение"));
    const int login = m_form->DataSource()->IndexOfColumn(QStringLiteral("Логин"));
    // The hint gives the division's place in the structure, not the short name the cell already
    // shows. Other columns, such as the login, have none.
    EXPECT_EQ(m_form->DataGridDataHintShow(m_form->DataGrid->Column(division), record(9902)), QStringLiteral("АСС / КТС"));
    EXPECT_EQ(m_form->DataGridDataHintShow(m_form->DataGrid->Column(login), record(9902)), QString());
    // No slot: no hint.
    EXPECT_EQ(m_form->DataGridDataHintShow(m_form->DataGrid->Column(division), record(9905)), QString());
}

// --- rights

TEST_F(AllTeachersForm, TheLevelOfTheSectionDecidesReadOnlyAndTheRecordButtons)
{
    struct Case
    {
        const char *Section;
        const char *AdminLevel;
        bool ReadOnly;
        // Adding asks for more than the other two. Full access to the staff section enables
        // editing and deleting, but a new file also needs the main section or the administrator
        // section to be full, and here the main section falls back to "Нет".
        bool Add, Edit, Delete;
        const char *EditCaption;
    };
    const QList<Case> cases = {
        {"", "", true, false, false, false, "Изменить"},
        {"Нет", "нет", true, false, false, false, "Изменить"},
        {"Чтение", "Нет", true, false, true, false, "Просмотр"},
        {"Нет", "чтение", true, false, true, false, "Просмотр"},
        {"Полный", "Нет", false, false, true, true, "Изменить"},
        {"Нет", "Полный", false, true, true, true, "Изменить"},
    };
    for (const Case &c : cases) {
        // Old levels are cleared and the fallback is set to "Нет", so a section the case does not
        // mention can't grant anything.
        m_access.Levels.clear();
        m_access.Fallback = QStringLiteral("Нет");
        m_access.Levels[Staff] = QString::fromUtf8(c.Section);
        m_access.Levels[Admin] = QString::fromUtf8(c.AdminLevel);
        open();
        const std::string label = std::string(c.Section) + "/" + c.AdminLevel;
        // The higher of the two sections decides: "Чтение" in either one gives a read-only form
        // with viewing, "Полный" in either one lifts it. An empty level counts as no access.
        EXPECT_EQ(m_form->ReadOnly, c.ReadOnly) << label;
        EXPECT_EQ(m_form->AddButton->isEnabled(), c.Add) << label;
        EXPECT_EQ(m_form->EditButton->isEnabled(), c.Edit) << label;
        EXPECT_EQ(m_form->DeleteButton->isEnabled(), c.Delete) << label;
        EXPECT_EQ(m_form->EditButton->text(), QString::fromUtf8(c.EditCaption)) << label;
    }
}

TEST_F(AllTeachersForm, TheButtonsFollowTheirOwnRights)
{
    struct Case
    {
        QHash<QString, QString> Levels;
        bool Add, Print, ExportAD, Import, PEK, T2;
    };
    const QString main = QStringLiteral("Постоянный состав. Главная");
    const QString passwords = QStringLiteral("Изменение паролей преподавателей");
    const QString rfid = QStringLiteral("Привязка RFID-меток");
    // The cases take one right away at a time. The fourth leaves the staff section at reading,
    // which turns off all six buttons even where their own right is full; the fifth shows the
    // administrator level standing in for the main section but not for the password right.
    const QList<Case> cases = {
        {{{Staff, "Полный"}, {Admin, "Нет"}, {main, "Полный"}, {passwords, "Полный"}, {rfid, "Полный"}}, true, true, true, true, true, true},
        {{{Staff, "Полный"}, {Admin, "Нет"}, {main, "Чтение"}, {passwords, "Чтение"}, {rfid, "Полный"}}, false, true, false, true, true, true},
        {{{Staff, "Полный"}, {Admin, "Нет"}, {main, "Полный"}, {passwords, "Полный"}, {rfid, "Чтение"}}, true, true, true, true, false, true},
        {{{Staff, "Чтение"}, {Admin, "Нет"}, {main, "Полный"}, {passwords, "Нет"}, {rfid, "Полный"}}, false, false, false, false, false, false},
        {{{Staff, "Нет"}, {Admin, "Полный"}, {main, "Нет"}, {passwords, "Нет"}, {rfid, "Полный"}}, true, true, false, true, true, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        m_access.Levels = c.Levels;
        m_access.Fallback = QStringLiteral("Нет");
        open();
        EXPECT_EQ(m_form->AddButton->isEnabled(), c.Add) << n;
        EXPECT_EQ(m_form->PrintButton->isEnabled(), c.Print) << n;
        EXPECT_EQ(m_form->btnExportAD->isEnabled(), c.ExportAD) << n;
        EXPECT_EQ(m_form->ImportButton->isEnabled(), c.Import) << n;
        EXPECT_EQ(m_form->PEKButton->isEnabled(), c.PEK) << n;
        // Enabled although the fallback denies the T-2 section itself: that right is checked when
        // the button is pressed, as the print test shows.
        EXPECT_EQ(m_form->btnPrintT2->isEnabled(), c.T2) << n;
        ++n;
    }
}

TEST_F(AllTeachersForm, ShowingDecidesTheFieldsButtonAndThePhotoImport)
{
    const QString outside = QStringLiteral("Взаимодействие со сторонними информационными системами");
    // Rows and a full level: the photo import is on and its filter computed.
    admin();
    m_access.Levels[outside] = QStringLiteral("Чтение");
    open(false);
    // The decision is made on showing, so the form is hidden, filled and shown again to have rows
    // at that moment.
    m_form->hide();
    m_form->Refresh();
    m_form->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_form->Flds83t645View->isHidden());
    EXPECT_TRUE(m_form->PhotoImport->isEnabled());
    EXPECT_EQ(m_form->PhotoFilter(), m_form->PhotoPersonFilter());
    EXPECT_FALSE(m_form->PhotoFilter().isEmpty());
    // No rows when shown: off, no filter; the fields button hidden by "нет".
    m_access.Levels[outside] = QStringLiteral("нет");
    // Opened without a refresh, the form has no rows when it is shown, which turns the photo
    // import off whatever the rights are.
    open(false);
    EXPECT_TRUE(m_form->Flds83t645View->isHidden());
    EXPECT_FALSE(m_form->PhotoImport->isEnabled());
    EXPECT_TRUE(m_form->PhotoFilter().isEmpty());
}

TEST_F(AllTeachersForm, ThePhotoPersonFilterInItsThreeCases)
{
    const QString first = QStringLiteral("where xp_format_fio(p.LastName, p.FirstName, p.Patronymic, 0) > ' '\r\n");
    admin();
    open(false);
    EXPECT_EQ(m_form->PhotoPersonFilter(), first);
    chooseDivision(QStringLiteral("ФРЭБ"));
    // The children box is checked to show that it has no effect here: the expected filter names
    // 9702 alone, without 536880633.
    m_form->cbWithChildren->setChecked(true);
    EXPECT_EQ(m_form->PhotoPersonFilter(),
              first + QStringLiteral("\tand p.mid IN ( select mid from vw_staff where depid= 9702 )\r\n"));
    m_access.Levels[Admin] = QStringLiteral("Чтение");
    open(false);
    // The list of granted ids starts with 0, so the brackets are never empty, even for a user
    // without grants.
    EXPECT_EQ(m_form->PhotoPersonFilter(),
              first + QStringLiteral("\tand p.mid IN ( select mid from vw_staff where depid in (0,536880624) )\r\n"));
}

// --- delete and archive

TEST_F(AllTeachersForm, TheArchiveBatchIsTheOneText)
{
    // The batch empties the person's slots in three tables, then sets the status, deletes the
    // permissions and blocks the account. Each statement finds the person through the file id, so
    // the personal file has to keep its mid. Blocking comes last, and the test of a failing batch
    // relies on that order.
    EXPECT_EQ(TxpAllTeachersForm::ArchiveBatchSQL(9901),
              QStringLiteral("-- Удаляем из персонала кафедр \r\nUPDATE cathedra_personnel SET mid = NULL \r\nWHERE mid = "
                             "(SELECT mid FROM xp_personal_file WHERE xp_pf_id = 9901); \r\n-- Удаляем из персонала "
                             "факультетов \r\nUPDATE faculty_personnel SET mid = NULL \r\nWHERE mid = (SELECT mid FROM "
                             "xp_personal_file WHERE xp_pf_id = 9901); \r\n-- Удаляем из персонала структурных "
                             "подразделений \r\nUPDATE division_personnel SET mid = NULL \r\nWHERE mid = (SELECT mid FROM "
                             "xp_personal_file WHERE xp_pf_id = 9901); \r\n-- Устанавливаем статусы \r\nUPDATE "
                             "xp_personal_file \r\nSET workstatus = 'Архивная запись', \r\n    \"Position\" = 0 \r\nWHERE "
                             "xp_pf_id = 9901; \r\n-- Удаляем разрешения \r\nDELETE FROM permission2mid \r\nWHERE mid = "
                             "(SELECT mid FROM xp_personal_file WHERE xp_pf_id = 9901); \r\n-- Блокируем пользователя "
                             "\r\nUPDATE people \r\nSET \"blocked\" = 1 \r\nWHERE mid = (SELECT mid FROM xp_personal_file "
                             "WHERE xp_pf_id = 9901); "));
}

TEST_F(AllTeachersForm, DeleteRefusesWithoutARecordAndForSeveralMarkedRows)
{
    admin();
    m_access.Levels[QStringLiteral("Постоянный состав. Главная")] = QStringLiteral("Полный");
    open();
    // The current row and the marked rows are separate: two marks refuse the delete, and once they
    // are cleared the button works on the current row, 9908.
    m_form->DataSource()->LocateID(9908);
    mark({9901, 9908});
    EXPECT_EQ(boxes([&] { m_form->DeleteButton->click(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Внимание: Для удаления можно выбрать только одного сотрудника")});
    m_form->DataGrid->clearMarks();
    EXPECT_EQ(boxes([&] { m_form->DeleteButton->click(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Внимание: Удаление запрещено. Данный пользователь включен в роль Администратор "
                                         "безопасности информации. Исключите пользователя из роли.")});
    bool archived = true;
    // Called past the button to reach the method's own check of the role, which has its own
    // wording and reports the refusal by returning false.
    EXPECT_EQ(boxes([&] { archived = m_form->ArchiveStaffMember(9908); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Внимание: Удаление пользователя с ролью \"Администратор безопасности "
                                         "информации\" невозможно. Сначала необходимо исключить из роли")});
    EXPECT_FALSE(archived);
    // Status and block flag joined in one text: "Работает0" means still working and not blocked.
    EXPECT_EQ(q(QStringLiteral("select workstatus || blocked from xp_personal_file pf join people p using (mid) where xp_pf_id = 9908")),
              QStringLiteral("Работает0"));
    m_form->cxWorkStatus->setCurrentIndex(3);
    m_form->Refresh();
    ASSERT_TRUE(ids().empty());
    // The handler is called directly, because click() does nothing on a disabled button and the
    // refusal has to be reached whatever state the button is in.
    EXPECT_EQ(boxes([&] { m_form->DeleteButtonClick(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Внимание: Не выбран сотрудник для удаления")});
}

TEST_F(AllTeachersForm, ArchivingEmptiesTheSlotsBlocksTheAccountAndDropsTheRoles)
{
    admin();
    open();
    m_form->DataSource()->LocateID(9901);
    // Three boxes in a row: the refusal of the table rules, the offer to archive instead, and the
    // confirmation. The count is asserted before the texts are read by index.
    const QStringList seen = boxes([&] { m_form->DeleteButton->click(); },
                                   {QStringLiteral("Ок"), QStringLiteral("Да"), QStringLiteral("Ок")});
    ASSERT_EQ(seen.size(), 3) << seen.join(u'\n').toStdString();
    // The table rules refuse: the person holds slots.
    EXPECT_TRUE(seen[0].startsWith(QStringLiteral("Внимание: Невозможно удалить сотрудника"))) << seen[0].toStdString();
    EXPECT_EQ(seen[1], QStringLiteral("Подтверждение: Создать архивную запись по сотруднику? \r\nВнимание: для сотрудника "
                                      "будет произведена отмена назначения \r\nна должность в подразделении и "
                                      "заблокирована учетная запись"));
    EXPECT_EQ(seen[2], QStringLiteral("Информация: Сотруднику установлен статус \"Архивная запись\""));
    // File 9901 belongs to person 9801. Slots, permissions and accounts are looked up by the
    // person's mid, the status by the file's id.
    EXPECT_EQ(q(QStringLiteral("select count(*) from vw_staff where mid = 9801")), QStringLiteral("0"));
    EXPECT_EQ(q(QStringLiteral("select workstatus || '|' || \"Position\" from xp_personal_file where xp_pf_id = 9901")),
              QStringLiteral("Архивная запись|0"));
    EXPECT_EQ(q(QStringLiteral("select count(*) from permission2mid where mid = 9801")), QStringLiteral("0"));
    EXPECT_EQ(q(QStringLiteral("select blocked from people where mid = 9801")), QStringLiteral("1"));
    // Other people keep theirs; the list no longer shows the working status.
    EXPECT_EQ(q(QStringLiteral("select count(*) from permission2mid where mid = 9809")), QStringLiteral("1"));
    // The row disappears without a refresh by the test, so the form reloads the list itself after
    // archiving.
    EXPECT_EQ(ids().count(9901), 0u);
}

TEST_F(AllTeachersForm, AnArchivedPersonIsLeftAsHeIs)
{
    admin();
    open(false);
    m_form->cxWorkStatus->setCurrentIndex(4);
    m_form->Refresh();
    m_form->DataSource()->LocateID(9907);
    // Makes sure the archived person really is the current row; otherwise the refusal below could
    // come from another record.
    ASSERT_EQ(m_form->DataSource()->CurrentID(), 9907);
    const QStringList seen = boxes([&] { m_form->DeleteButton->click(); }, {QStringLiteral("Ок")});
    // Only the table rules' refusal; no question, nothing written.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].startsWith(QStringLiteral("Внимание: Невозможно удалить сотрудника")));
    // The batch would have set this slot's mid to NULL, so a count of 1 shows that it did not run.
    EXPECT_EQ(q(QStringLiteral("select count(*) from cathedra_personnel where mid = 9807")), QStringLiteral("1"));
}

TEST_F(AllTeachersForm, AFailingArchiveStatementLeavesEveryRow)
{
    admin();
    open();
    // The last statement of the batch fails.
    db().errorOf(QStringLiteral(
        "CREATE OR REPLACE FUNCTION staff_test_refuse() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN RAISE EXCEPTION 'account locked by test'; END $$; "
        "CREATE TRIGGER staff_test_refuse BEFORE UPDATE ON people FOR EACH ROW WHEN (OLD.mid = 9801) "
        "EXECUTE FUNCTION staff_test_refuse();"));
    // The guard also runs when an ASSERT leaves the test early; otherwise the trigger would go on
    // refusing updates of this person. The trigger is dropped before the function it depends on.
    const auto drop = qScopeGuard([] {
        db().errorOf(QStringLiteral("DROP TRIGGER staff_test_refuse ON people; DROP FUNCTION staff_test_refuse();"));
    });
    m_form->DataSource()->LocateID(9901);
    // The error box is recorded by m_dialogs and not by the modal driver, which is why two presses
    // are queued here and not three.
    const int before = int(m_dialogs.calls().size());
    boxes([&] { m_form->DeleteButton->click(); }, {QStringLiteral("Ок"), QStringLiteral("Да")});
    ASSERT_GT(int(m_dialogs.calls().size()), before) << "the error reaches the error box";
    EXPECT_TRUE(m_dialogs.calls().last().texts.join(u'|').contains(QStringLiteral("account locked by test")));
    // Both slots, in КРС and ФРЭБ, are back, as are the status and the permission, so the batch is
    // undone as a whole.
    EXPECT_EQ(q(QStringLiteral("select count(*) from vw_staff where mid = 9801")), QStringLiteral("2"));
    EXPECT_EQ(q(QStringLiteral("select workstatus from xp_personal_file where xp_pf_id = 9901")), QStringLiteral("Работает"));
    EXPECT_EQ(q(QStringLiteral("select count(*) from permission2mid where mid = 9801")), QStringLiteral("1"));
}

// --- cards and prints

TEST_F(AllTeachersForm, TheCardBlockSetsTheMarkedPersonsOnly)
{
    admin();
    open();
    mark({9901, 9902, 9904});
    EXPECT_EQ(boxes([&] { m_form->PEKButton->click(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Информация: Установлена блокировка 3 ПЭК.")});
    // Reads the whole table, so a block set on an unmarked person would show up as an extra
    // number.
    EXPECT_EQ(q(QStringLiteral("select string_agg(mid::text, ',' order by mid) from xp_personal_file where \"PEKBlock\" = 1")),
              QStringLiteral("9801,9802,9804"));
}

TEST_F(AllTeachersForm, ThePrintsFillTheirDataAndGetTheirParameters)
{
    admin();
    // The value is stored as bytes, hence convert_to. The conflict clause makes the statement work
    // whether or not the option already exists.
    db().errorOf(QStringLiteral("INSERT INTO options (name, value) VALUES ('OKPO', convert_to('08123456', 'UTF8')) "
                                "ON CONFLICT (name) DO UPDATE SET value = EXCLUDED.value"));
    open();
    // Marked against the name order on purpose: the cards below must still come out sorted by
    // name, with 9801 first.
    mark({9902, 9901});
    boxes([&] { m_form->btnPrintT2->click(); });
    ASSERT_EQ(m_prints.size(), 1);
    EXPECT_EQ(m_prints[0], QStringLiteral("Личная карточка работника Т-2: GOU_Name=Военная академия связи|OKPO=08123456\r\n"));
    // The fill ran on this connection: the cards of both, in name order.
    QVariant rows;
    dm().GetValueFromSQL(rows, QStringLiteral("select string_agg(mid || ':' || fio, ',' order by sort) from tmp_report_t2"));
    EXPECT_EQ(rows.toString(), QStringLiteral("9801:Андреев Павел Сергеевич,9802:Борисов Игорь Петрович"));

    boxes([&] { m_form->PrintButton->click(); });
    ASSERT_EQ(m_prints.size(), 2);
    EXPECT_EQ(m_prints[1], QStringLiteral("Кадровый состав: UserName=Иванов И.И.|PrepodName=Иванов И.И.|GOU_Logo=GOU_Logo|"
                                          "Dep_Logo=Dep_Logo|GOU_Name=Военная академия связи|Dep_Name=Отдел кадров"));
    // The dash stands in for a missing rank. Joining a NULL would make the person's whole text
    // NULL, and string_agg would silently leave the person out.
    dm().GetValueFromSQL(rows, QStringLiteral("select string_agg(mid || ':' || coalesce(military_rank, '-'), ',' order by sort) "
                                              "from tmp_report_kadry"));
    EXPECT_EQ(rows.toString(), QStringLiteral("9801:-,9802:Подполковник"));

    // No right to the card.
    m_access.Levels[QStringLiteral("Личная карточка работника Т-2")] = QStringLiteral("Нет");
    // The refusal comes from the handler, before anything is printed, so the number of prints
    // stays at two.
    EXPECT_EQ(boxes([&] { m_form->btnPrintT2Click(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Внимание: Вы не имеете права составлять данный отчёт.")});
    EXPECT_EQ(m_prints.size(), 2);
}

TEST_F(AllTeachersForm, TheExportDialogOpensForStaff)
{
    admin();
    open();
    m_form->DataSource()->LocateID(9901);
    // The data exchange brings the password and domain dialog: it opens for staff and is cancelled.
    const QStringList dialog = boxes([&] { m_form->btnExportAD->click(); }, {QStringLiteral("Отмена")});
    ASSERT_EQ(dialog.size(), 1);
    EXPECT_TRUE(dialog[0].startsWith(QStringLiteral("Пароли/Экспорт в Active Directory: "))) << dialog[0].toStdString();
    ASSERT_FALSE(m_shell->Opened.isEmpty());
    EXPECT_EQ(m_shell->Opened.last().Name, QStringLiteral("TxpExportADDialog"));
    EXPECT_EQ(m_shell->Opened.last().Mode, 0);
    EXPECT_FALSE(m_shell->Opened.last().Ids.isEmpty());
}

// The data exchange module brings the 83т645 viewer: the button opens it for
// the current staff member's person.
TEST_F(AllTeachersForm, TheFieldViewerOpensForTheCurrentStaffMember)
{
    admin();
    open();
    m_form->DataSource()->LocateID(9901);
    const qsizetype before = m_dialogs.calls().size();
    m_form->Flds83t645View->click();
    ASSERT_FALSE(m_shell->Opened.isEmpty());
    const xp::TFormRequest &r = m_shell->Opened.last();
    EXPECT_EQ(r.Name, QStringLiteral("Txp83t645FieldsForm"));
    EXPECT_EQ(r.Mode, 0);
    // The request carries the person's mid and not the list's own key, the file id.
    EXPECT_EQ(r.KeyValue.toString(), scalar(QStringLiteral("select mid from xp_personal_file where xp_pf_id = 9901")));
    EXPECT_EQ(m_dialogs.calls().size(), before) << "no warning of a missing module";
    bool shown = false;
    // The viewer does not block the test, so it is found among the open windows by its title. It
    // is closed here so that it does not stay open for later tests.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == u"Состав данных, передаваемых из изделия 83т645") {
            shown = true;
            w->close();
        }
    EXPECT_TRUE(shown);
}

// The data exchange module brings the import form: the button opens it for staff.
TEST_F(AllTeachersForm, TheImportButtonOpensTheImportFormForStaff)
{
    admin();
    open();
    const qsizetype before = m_dialogs.calls().size();
    m_form->ImportButton->click();
    ASSERT_FALSE(m_shell->Opened.isEmpty());
    EXPECT_EQ(m_shell->Opened.last().Name, QStringLiteral("TxpTeachersImportForm"));
    EXPECT_EQ(m_shell->Opened.last().Mode, 0);
    // An unchanged number of recorded dialogs shows that the form was found and opened without a
    // message.
    EXPECT_EQ(m_dialogs.calls().size(), before) << "no warning of a missing module";
}

// --- a new personal file

TEST_F(AllTeachersForm, ANewFileOpensEmptyOrFromAChosenLearnerAndRefreshesOnlyWhenSaved)
{
    // Registered after SetUp has filled the registry, so that opening a personal file brings up
    // the recording form and not the real one.
    RegisterEditForm<TRecordingKadryForm>(QStringLiteral("xp_personal_file"), QStringLiteral("teachers"));
    admin();
    open();
    int picks = 0;
    m_form->PickFormerStudent = [&picks] {
        ++picks;
        // The first pick returns 0, which stands for a cancelled choice; later picks return
        // learner 9810.
        return picks == 1 ? 0 : 9810;
    };
    // With the copy box unchecked nobody is asked to pick: the counter still reaches only 1 after
    // the next call.
    m_form->OpenPersonalFile();
    EXPECT_EQ(TRecordingKadryForm::Seen, QStringList{QStringLiteral("0|0|0|Личное дело. Добавление.")});
    m_form->cbCopy->setChecked(true);
    m_form->OpenPersonalFile();
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(TRecordingKadryForm::Seen.size(), 1) << "a cancelled pick opens nothing";
    // A row added meanwhile shows only once a file was saved: closing
    // without saving leaves the list as it was.
    db().errorOf(QStringLiteral("INSERT INTO teachers (mid, cid) VALUES (9810, -1); "
                                "UPDATE xp_personal_file SET workstatus = 'Работает' WHERE mid = 9810"));
    m_form->AddButton->click();
    // value() gives an empty string when the entry is missing, so a form that did not open fails
    // the comparison and does not end in an index error.
    EXPECT_EQ(TRecordingKadryForm::Seen.value(1), QStringLiteral("0|0|9810|Личное дело. Добавление."));
    EXPECT_EQ(ids().count(9910), 0u);
    TRecordingKadryForm::SaveOnShow = true;
    m_form->AddButton->click();
    EXPECT_EQ(TRecordingKadryForm::Seen.value(2), QStringLiteral("0|0|9810|Личное дело. Добавление."));
    // The row has been in the database since before the previous click, so its appearance now
    // comes from the refresh that follows a saved file.
    EXPECT_EQ(ids().count(9910), 1u);
}

} // namespace

#include "AllTeachersFormTest.moc"
