// The learners' list against the real data service: the list query over a
// fixture, the rights, the filter chain, the status change and the commands
// on the marked learners.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "TestModuleShell.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "xpAllStudentsFormUnit.h"
#include "xpAllStudentsQuery.h"
#include "TableEventsCatalogue.h"
#include "data_exchange/persons/TPersonDeleteServices.h"
#include "xpAppUnit.h"
#include "xpFileDialogs.h"
#include "xpUtilUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpKadryEditFormUnit.h"
#include "xpReviewEditFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "qdm_data_components.h"
#include "LookupChoice.h"
#include "PgTestDatabase.h"
#include "PickerChoice.h"
#include "StatementRecorder.h"
#include "TypeText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QImage>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QCoreApplication>
#include <QLabel>

#include <set>

// Drives the learners' list as its user would: a status and filters are chosen in their boxes, the
// refresh button is pressed, rows are marked by clicks and a command button follows. The results
// are read from the grid's table, from the database, from the recorded messages or from the
// requests that reach the test shell. Filters act at a refresh, so a test that changes one must
// refresh before it reads the list. Commands that open a modal window need their answers queued
// before the click. Modules beyond the learners' own are registered where a command needs their
// forms, and the absence of one is itself tested.
void registerLearnersModule(xp::TModuleRegistry &Registry);
void registerDataExchangeModule(xp::TModuleRegistry &Registry);
void registerAttestationModule(xp::TModuleRegistry &Registry);

namespace {

// School years 8401 2024/2025 and 8402 2025/2026; faculty 8411 with
// cathedra 8412; faculty 8413 (closed). Groups 8431 "101"/"201" (curator
// 8450, mentor 8451) of the cathedra and 8432 "202" of the faculty only.
// Learners: 8461 current in 8431 (Курсант), 8462 current in 8432
// (Слушатель), 8463 expelled in 2024/2025, 8464 graduated from 8431 in
// 2024/2025, 8465 archived, 8466 new by the user 8470, 8467 new by 8471
// (who shares a permission group with 8470), 8468 new by 8472 (a stranger).
const char *const ListFixture =
    "insert into school_year (xp_key, name, begdate, enddate, main) values"
    " (8401, '2024/2025', '2024-09-01', '2025-08-31', null), (8402, '2025/2026', '2025-09-01', '2026-08-31', null);"
    "insert into faculty (idfaculty, faculty, state) values (8411, 'Факультет связи', 'Действующий'),"
    " (8413, 'Факультет закрытый', 'Расформирован');"
    "insert into cathedras (idcathedra, cathedra, faculty, state) values (8412, 'Кафедра радиосвязи', 8411, 'Действующая');"
    "insert into educationyears (eyid, number, name) values (8441, 1, '1 курс'), (8442, 2, '2 курс');"
    "insert into prep_struc_category (cid, name) values (8421, 'Курсант'), (8422, 'Слушатель'), (8423, 'Кур''сант');"
    "insert into people (mid, lastname, firstname, patronymic, login) values"
    " (8450, 'Смирнов', 'Алексей', 'Петрович', null), (8451, 'Кузнецов', 'Борис', 'Ильич', null),"
    " (8461, 'Андреев', 'Иван', 'Олегович', 'andreev'), (8462, 'Борисов', 'Пётр', 'Ильич', 'borisov'),"
    " (8463, 'Васильев', 'Олег', 'Ильич', null), (8464, 'Григорьев', 'Ян', 'Ильич', null),"
    " (8465, 'Денисов', 'Лев', 'Ильич', null), (8466, 'Егоров', 'Ян', 'Ильич', null),"
    " (8467, 'Жуков', 'Ян', 'Ильич', null), (8468, 'Зайцев', 'Ян', 'Ильич', null), (8469, 'Ильин', 'Ян', 'Ильич', null),"
    " (8470, 'Пользователь', 'Ян', 'Ильич', null), (8471, 'Коллега', 'Ян', 'Ильич', null), (8472, 'Чужой', 'Ян', 'Ильич', null);"
    "insert into groupname (gid, cid, name, year, owner_gid, idfaculty, idcathedra, class_teacher, class_teacher2) values"
    " (8431, -1, '101', 2, 0, 8411, 8412, 8450, 8451), (8432, -1, '202', 2, 0, 8411, null, null, null);"
    "insert into group_history (gid, school_year, name, year) values (8431, 8401, '101', 1), (8431, 8402, '201', 2),"
    " (8432, 8402, '202', 2);"
    "insert into xp_personal_file (mid, category, whocreate_mid) values (8461, 8421, null), (8462, 8422, null),"
    " (8463, 8421, null), (8464, 8421, null), (8465, 8421, null), (8466, 8421, 8470), (8467, 8421, 8471),"
    " (8468, 8421, 8472), (8469, 8423, null);"
    "insert into students (mid) values (8461), (8462), (8463), (8464), (8465), (8466), (8467), (8468);"
    "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) values"
    " (8461, -1, 7, '2024-09-01', 0, 8431), (8462, -1, 7, '2025-09-01', 0, 8432),"
    " (8463, -1, 7, '2024-09-01', 0, 8431), (8463, -1, 5, '2025-03-01', 8431, 0),"
    " (8464, -1, 7, '2021-09-01', 0, 8431), (8464, -1, 4, '2025-06-30', 8431, 0),"
    " (8465, -1, 7, '2020-09-01', 0, 8432), (8465, -1, 14, '2024-01-10', 0, 0);"
    "insert into permission_groups (pmid, name, sdid) values (8481, 'Учебный отдел', '{8411}'), (8482, 'Чужие', '{8413}');"
    "insert into permission2mid (pmid, mid) values (8481, 8470), (8481, 8471), (8482, 8472);";

// The two access objects that decide who may change the list. They serve as keys into the levels
// of the fake access service; an object without an entry there falls back to the full level given
// to its constructor.
const QString AdminObject = QStringLiteral("Переменный состав. Администратор");
const QString Section = QStringLiteral("Переменный состав");

// Holds the form under test together with the global state it needs: the current user, the
// institution names, the access service and the person-delete rules. All of these outlive a test,
// so SetUp and TearDown must stay mirror images of each other.
class AllStudentsForm : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(ListFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EditFormRegistry().Clear();
        // The person-usage checks the shell wires: the table rules of
        // another suite of this program may ask for them.
        registerDataExchangeModule(m_modules);
        registerLearnersModule(m_modules);
        SetAccessService(&m_access);
        // The deletes ask the person rules of the run, not of a suite before.
        SetPersonDeleteServices(&TPersonDeleteServices::Instance());
        // The application object is shared by the whole program run, so the values the tests
        // change are kept here and written back in TearDown.
        m_mid = xpApp().GetUserInfo()->Mid;
        m_fullName = xpApp().GetUserInfo()->FullName;
        m_gouName = xpApp().GOUName;
        m_depName = xpApp().DepName;
        // 8470 is the user who created the file of 8466 and shares permission group 8481 with
        // 8471. The tests of the new files and of the archive record's author rest on this key.
        xpApp().GetUserInfo()->Mid = 8470;
        xpApp().GetUserInfo()->FullName = QStringLiteral("Пользователь Я.И.");
        // Reports are not printed: the shell hands each request to printed(), which keeps it as a
        // line of text.
        m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_modules,
                                                                 [this](const xp::TReportRequest &r) { printed(r); });
    }
    void TearDown() override
    {
        // The form is destroyed while the shell, the access service and the delete rules it may
        // use are still in place.
        m_form.reset();
        m_shell.reset();
        SetAccessService(nullptr);
        SetPersonDeleteServices(nullptr);
        EditFormRegistry().Clear();
        xpApp().GetUserInfo()->Mid = m_mid;
        xpApp().GetUserInfo()->FullName = m_fullName;
        xpApp().GOUName = m_gouName;
        xpApp().DepName = m_depName;
        // Pending deleteLater calls are carried out before the base class ends its part of the
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // Turns a report request into "name: a=1|b=2", with the variables in their given order. A
    // request without parameters gives just the name and the colon.
    void printed(const xp::TReportRequest &r)
    {
        QStringList params;
        if (r.Params)
            for (int i = 0; i < r.Params->Count(); ++i)
                params << r.Params->Name(i) + QLatin1Char('=') + r.Params->Value(i).toString();
        m_prints << r.Name + QStringLiteral(": ") + params.join(u'|');
    }
    // As the main window opens it, shown.
    TxpAllStudentsForm *open(const QString &Category = QString())
    {
        // Tests that open the form in a loop call this again. The old form is destroyed before the
        // new one is made, so two lists never exist side by side.
        m_form.reset();
        xp::TFormRequest r;
        r.Name = QStringLiteral("TxpAllStudentsForm");
        r.Category = Category;
        m_form.reset(qobject_cast<TxpAllStudentsForm *>(m_modules.CreateForm(r)));
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        m_form->DataSource()->ShowIndicator = false;
        m_form->show();
        // Lets the events queued by the show run, so the caller gets a form that is ready for
        // clicks.
        QCoreApplication::processEvents();
        return m_form.get();
    }
    // The item of that key clicked in the box's opened list.
    static void choose(TcxComboBox *Box, qint32 Key)
    {
        // Looks the item up by key but clicks it by text, since that is all a user sees.
        for (int i = 0; i < Box->count(); ++i)
            if (Box->itemData(i).toInt() == Key) {
                // The click goes by text, so two items with the same text could select the wrong
                // key. The test stops here when the text is not unique.
                ASSERT_EQ(Box->findText(Box->itemText(i)), i) << "two items read " << Box->itemText(i).toStdString();
                xp::testing::clickInList(Box, Box->itemText(i));
                return;
            }
        // Without this a key missing from the box would leave the old choice in place, and the
        // test would go on with a filter it did not ask for.
        ADD_FAILURE() << "no key " << Key << " in " << Box->objectName().toStdString();
    }
    // The item reached in the box's list with the arrows and taken with Return.
    static void chooseText(TcxComboBox *Box, const QString &Text) { xp::testing::chooseInList(Box, Text); }
    static QStringList texts(const TcxComboBox *Box)
    {
        QStringList out;
        for (int i = 0; i < Box->count(); ++i)
            out << Box->itemText(i);
        return out;
    }
    // The listed people, by person key (8461 ... 8469), in list order.
    QList<int> listed() const
    {
        // Keeps the order of the grid, so a comparison with the result also checks the sorting.
        QList<int> out;
        const xp::MemTable *t = m_form->DataSource()->MemTable();
        // The column is found by its field name here; cell() looks up the caption the user reads.
        const int key = t->indexOfField(u"xp_pf_id");
        for (int r = 0; r < t->recordCount(); ++r)
            out << scalarMid(t->value(r, key).toInt());
        return out;
    }
    // From file key to person key. No row gives 0, which is no key of the fixture.
    int scalarMid(int PfId) const
    {
        return db().scalar(QStringLiteral("select mid from xp_personal_file where xp_pf_id = %1").arg(PfId)).toInt();
    }
    // The opposite way, from person to file key, for results that the grid reports by file.
    int pf(int Mid) { return scalar(QStringLiteral("select xp_pf_id from xp_personal_file where mid = %1").arg(Mid)).toInt(); }
    // Row number of a person in the loaded table, or -1 when the present status and filters do not
    // list him.
    int record(int Mid) const
    {
        const xp::MemTable *t = m_form->DataSource()->MemTable();
        const int key = t->indexOfField(u"xp_pf_id");
        for (int r = 0; r < t->recordCount(); ++r)
            if (scalarMid(t->value(r, key).toInt()) == Mid)
                return r;
        return -1;
    }
    // A missing column or row records a failure and gives an empty text. Compare with care: an
    // expected empty text alone would not tell the two apart, the recorded failure does.
    QString cell(int Mid, const QString &Title) const
    {
        const int column = m_form->DataSource()->IndexOfColumn(Title);
        EXPECT_GE(column, 0) << Title.toStdString();
        const int r = record(Mid);
        EXPECT_GE(r, 0) << Mid;
        return column < 0 || r < 0 ? QString() : m_form->DataSource()->MemTable()->text(r, column);
    }
    // Marks the rows as the user does: the first clicked, the others
    // added with Ctrl (with Add, all of them added to, or taken from, the
    // marks there are).
    void mark(std::initializer_list<int> Mids, bool Add = false)
    {
        // mark({8466, 8468}) clicks the first row plainly, which drops earlier marks, and the
        // second with Ctrl. With Add, both get Ctrl: on rows already marked this takes the marks
        // away again.
        for (int mid : Mids) {
            // The row is clicked by the person's last name, so the listed people of the fixture
            // need different last names.
            xp::testing::clickRow(m_form->DataGrid, cell(mid, QStringLiteral("Фамилия")),
                                  Add ? Qt::ControlModifier : Qt::NoModifier);
            // From the second person on, Ctrl is held, or each click would undo the one before.
            Add = true;
        }
    }
    // Only what the user sees and may press: a click reaches a hidden widget too.
    void click(QWidget *Button)
    {
        // A failure here leaves this helper and not the calling test, which then goes on without
        // the click.
        ASSERT_TRUE(Button->isVisible() && Button->isEnabled()) << Button->objectName().toStdString();
        QTest::mouseClick(Button, Qt::LeftButton);
    }
    // The form's own refresh button; choices in the filter boxes have no effect on the rows until
    // it is pressed.
    void refresh() { click(m_form->NextButton); }
    // Runs Act with the message boxes answered by Presses in order; "title:
    // text" of each box met.
    QStringList boxes(const std::function<void()> &Act, const QStringList &Presses)
    {
        // The driver must exist before Act runs, since a modal box blocks the call that opened it
        // until the driver answers.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        for (const QString &p : Presses)
            driver.press(p);
        Act();
        QStringList out;
        for (const auto &seen : driver.seen())
            if (seen.className != QStringLiteral("TxpFindIndicatorForm"))
                out << seen.text;
        // An answer left over means that fewer boxes came than the test planned for; the texts met
        // so far are printed to show where it stopped.
        EXPECT_EQ(driver.pending(), 0) << out.join(u'\n').toStdString();
        return out;
    }
    // All messages recorded so far, one text each, used to explain a failure.
    QStringList messages() const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            out << c.operation + QStringLiteral(": ") + c.texts.join(u'|');
        return out;
    }
    // "Распределение" pressed for the marked learners: in its dialog the rows
    // clicked in their lists ("Region", "Branch"), then "OK".
    void distribute(const QList<std::pair<QString, QString>> &Rows)
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // The rows are captured by reference. That holds because the click below returns after the
        // dialog has closed, so the lambda does not outlive the argument.
        driver.then([&Rows](QWidget *w) {
            for (const auto &[name, text] : Rows) {
                auto *list = w->findChild<QListWidget *>(name);
                ASSERT_TRUE(list) << name.toStdString();
                // An exact match is required and must be single, so a name that is part of another
                // cannot pick the wrong row.
                const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1) << text.toStdString();
                // The click goes to the viewport, because the item rectangles of a list are given
                // in the viewport's coordinates.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
            }
            // With an empty list of rows this is the sole action: the dialog is confirmed with
            // nothing chosen.
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("OKButton")), Qt::LeftButton);
        });
        // Blocks until the dialog is confirmed; the check after it proves that the dialog really
        // came up.
        click(m_form->DistributeStudents);
        EXPECT_EQ(driver.pending(), 0);
    }
    // The marks as the list's commands see them: file keys joined by commas, not person keys.
    QString marked() const
    {
        QString keys;
        m_form->DataSource()->SelectedIDs(keys);
        return keys;
    }
    // The list of one status and year (0 "Все"), refreshed.
    QList<int> statusList(const QString &Status, qint32 Year)
    {
        // The status goes first, because changing it shows or hides the year box that is used
        // next.
        chooseText(m_form->cbStatus, Status);
        // A status without a year hides its box; the user leaves it alone.
        if (Year != 0)
            choose(m_form->cbYear, Year);
        else if (!m_form->cbYear->isHidden())
            chooseText(m_form->cbYear, QStringLiteral("Все"));
        refresh();
        return listed();
    }

    // The registry stands before the shell that points to it, and the form comes after both, so
    // destruction in reverse order leaves no dangling pointer even without TearDown.
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
    std::unique_ptr<TxpAllStudentsForm> m_form;
    // Filled by printed(); a test that prints more than once clears it in between.
    QStringList m_prints;
    int m_mid = 0;
    QString m_fullName, m_gouName, m_depName;
};

// Goes through all five statuses with and without a year, then checks which group name and which
// teachers a row shows.
TEST_F(AllStudentsForm, TheStatusesListTheirLearnersWithTheGroupOfTheYear)
{
    TxpAllStudentsForm *f = open();
    ASSERT_TRUE(f);
    // No level is set in this test, so the default full level makes the user an administrator, who
    // gets all five statuses.
    EXPECT_TRUE(f->IsAdministrator);
    EXPECT_EQ(texts(f->cbStatus), (QStringList{QStringLiteral("Текущие"), QStringLiteral("Отчислены"),
                                               QStringLiteral("Выпускники"), QStringLiteral("Архивная запись"),
                                               QStringLiteral("Новый")}));
    // Movements count in the school year that contains their date. The expulsion of 2025-03-01 and
    // the graduation of 2025-06-30 both fall in 2024/2025, so year 8401 lists 8463 and year 8402
    // lists no one for either status. For the current learners the year picks the groups: 8432 has
    // no history row for 8401, and 8462 drops out.
    const struct {
        const char *status;
        qint32 year;
        QList<int> mids;
    } cases[] = {{"Текущие", 8402, {8461, 8462}},
                 // the groups of 2024/2025: only 8431
                 {"Текущие", 8401, {8461}},
                 {"Отчислены", 0, {8463}},
                 {"Отчислены", 8401, {8463}},
                 {"Отчислены", 8402, {}},
                 {"Выпускники", 0, {8464}},
                 {"Выпускники", 8402, {}},
                 {"Архивная запись", 0, {8465}},
                 {"Новый", 0, {8466, 8467, 8468}}};
    for (const auto &c : cases)
        EXPECT_EQ(statusList(QString::fromUtf8(c.status), c.year), c.mids) << c.status << " " << c.year;

    // The group's name of the chosen year; with "Все" that of its highest course.
    statusList(QStringLiteral("Текущие"), 8401);
    // Group 8431 was "101" in 2024/2025 by its history, and the row shows that name.
    EXPECT_EQ(cell(8461, QStringLiteral("Группа")), QStringLiteral("101"));
    statusList(QStringLiteral("Текущие"), 0);
    // With all years the history offers course 1 as "101" and course 2 as "201"; the higher course
    // gives the name.
    EXPECT_EQ(cell(8461, QStringLiteral("Группа")), QStringLiteral("201"));
    EXPECT_EQ(cell(8461, QStringLiteral("Статус")), QStringLiteral("Зачислен на первый курс"));
    EXPECT_EQ(cell(8461, QStringLiteral("Категория")), QStringLiteral("Курсант"));
    EXPECT_EQ(cell(8461, QStringLiteral("Логин")), QStringLiteral("andreev"));
    // The mentor column shows class_teacher2, the curator column class_teacher.
    EXPECT_EQ(cell(8461, QStringLiteral("Наставник")),
              scalar(QStringLiteral("select xp_format_fio('Кузнецов', 'Борис', 'Ильич', 1)")));
    // The expected text is computed by the database's own name function, so the test states whose
    // name stands in the column and leaves the format to that function.
    EXPECT_EQ(cell(8461, QStringLiteral("Куратор")),
              scalar(QStringLiteral("select xp_format_fio('Смирнов', 'Алексей', 'Петрович', 1)")));
    // Leavers show the group they left.
    statusList(QStringLiteral("Выпускники"), 0);
    // 8464 left 8431 by his graduation and his last movement has no target group, so the name must
    // come from the group he came from.
    EXPECT_EQ(cell(8464, QStringLiteral("Группа")), QStringLiteral("101"));
    EXPECT_EQ(cell(8464, QStringLiteral("Статус")), QStringLiteral("Выпуск"));
}

// A main group stored with a NULL owner (the data exchange writes it so) is
// listed and named as one stored with 0: the status and year chosen in their
// lists, "Обновить" pressed.
TEST_F(AllStudentsForm, AMainGroupWithoutAnOwnerKeepsItsLearnersAndName)
{
    // The two words go into the statement unquoted, so the second one is the SQL null and not a
    // text.
    for (const char *owner : {"0", "null"}) {
        // Names the owner value in a failure message, since both rounds run the same lines.
        SCOPED_TRACE(owner);
        ASSERT_EQ(db().errorOf(QStringLiteral("update groupname set owner_gid = %1 where gid = 8431").arg(QLatin1String(owner))),
                  QString());
        TxpAllStudentsForm *f = open();
        ASSERT_TRUE(f);
        xp::testing::clickInList(f->cbStatus, QStringLiteral("Текущие"));
        xp::testing::clickInList(f->cbYear, QStringLiteral("2025/2026"));
        QTest::mouseClick(f->NextButton, Qt::LeftButton);
        EXPECT_EQ(listed(), (QList<int>{8461, 8462}));
        // The name of the chosen year must come out too, not just the row: a main group that was
        // not recognised could list the learner and leave this cell wrong.
        EXPECT_EQ(cell(8461, QStringLiteral("Группа")), QStringLiteral("201"));
    }
}

// The columns are compared as one ordered list, so an added, lost or moved column fails at once.
TEST_F(AllStudentsForm, TheColumnsInOrderAndTheGraduateColumnsOnlyForGraduates)
{
    TxpAllStudentsForm *f = open();
    ASSERT_TRUE(f);
    const QStringList common{"Фамилия Имя Отчество", "Воинское звание", "Пол", "Дата рождения", "% заполнения ЛД",
                             "Группа", "Логин", "Статус", "Категория", "Фамилия", "Имя", "Отчество", "Страна",
                             "Наставник", "Куратор", "Фото", "Льготы", "Субъект РФ", "Военный округ прибытия",
                             "Род войск (отец)", "Род войск (мать)"};
    const auto columns = [f] {
        // Reads the captions from the table anew at each call, because the set of columns changes
        // with the status.
        QStringList out;
        const xp::MemTable *t = f->DataSource()->MemTable();
        for (int i = 0; i < t->fieldCount(); ++i)
            out << t->column(i).Caption();
        return out;
    };
    statusList(QStringLiteral("Текущие"), 0);
    // The file key comes first in both layouts; the helpers find rows by it.
    EXPECT_EQ(columns(), QStringList{QStringLiteral("xp_pf_id")} + common);
    statusList(QStringLiteral("Выпускники"), 0);
    const QStringList graduates = QStringList{QStringLiteral("xp_pf_id")} + common +
                                  QStringList{QStringLiteral("Распределение"), QStringLiteral("Вид и Род войск"),
                                              QStringLiteral("Обработан"), QStringLiteral("Войск. соединение")};
    // The graduates' four columns follow the common ones, whose places do not move.
    EXPECT_EQ(columns(), graduates);
}

TEST_F(AllStudentsForm, TheLookUpColumnsOfAGraduate)
{
    // Gives 8464 one row in each look-up table. The region has an empty short name, the branch a
    // filled one, and one of the three privilege codes is a blank, so the fallbacks show in the
    // checks below.
    const QString error = db().errorOf(QStringLiteral(
        "insert into cmilitarybranches (cmilitarybranches, name, shortname) values (8491, 'Сухопутные войска', 'СВ');"
        "insert into cmilitaryregion (cmilitaryregion, name, shortname) values (8492, 'Западный военный округ', '');"
        "insert into militarydistrict (mdid, name, svocode) values (8493, 'Южный военный округ', 'ЮВО');"
        "insert into xp_troop_formation (id, name) values (8494, 'Гвардейская дивизия');"
        "insert into qdm_review (mid, is_processed, troop_formation_id) values (8464, 1, 8494);"
        "insert into xp_personal_file_privilege (mid, privilegecode) values (8464, 'А1'), (8464, ' '), (8464, 'Б2');"
        "insert into xp_personal_file_family (mid, lastname, relationship, militarybranch) values"
        " (8464, 'Григорьев', 'Отец', 'ВДВ'), (8464, 'Григорьева', 'Мать', 'ВМФ');"
        "update xp_personal_file set dist_militarybranch = 8491, dist_militaryregion = 8492,"
        " f_militarydistrictarrival = 8493, photo = '\\x01'::bytea where mid = 8464;"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpAllStudentsForm *f = open();
    ASSERT_TRUE(f);
    statusList(QStringLiteral("Выпускники"), 0);
    // An empty short name falls back to the full name; the branch below has one and shows "СВ".
    EXPECT_EQ(cell(8464, QStringLiteral("Распределение")), QStringLiteral("Западный военный округ"));
    EXPECT_EQ(cell(8464, QStringLiteral("Вид и Род войск")), QStringLiteral("СВ"));
    EXPECT_EQ(cell(8464, QStringLiteral("Войск. соединение")), QStringLiteral("Гвардейская дивизия"));
    // The arrival district joins its name with the code in brackets.
    EXPECT_EQ(cell(8464, QStringLiteral("Военный округ прибытия")), QStringLiteral("Южный военный округ [ЮВО]"));
    // The codes are joined without a separator and the blank one leaves no trace: "А1", " " and
    // "Б2" give "А1Б2".
    EXPECT_EQ(cell(8464, QStringLiteral("Льготы")), QStringLiteral("А1Б2"));
    // The two parents' branches are told apart by the relationship text of the family row.
    EXPECT_EQ(cell(8464, QStringLiteral("Род войск (отец)")), QStringLiteral("ВДВ"));
    EXPECT_EQ(cell(8464, QStringLiteral("Род войск (мать)")), QStringLiteral("ВМФ"));
    const int processed = f->DataSource()->IndexOfColumn(QStringLiteral("Обработан"));
    const int photo = f->DataSource()->IndexOfColumn(QStringLiteral("Фото"));
    // An index of -1 must not reach the table, so the test stops here if a column is missing.
    ASSERT_GE(processed, 0);
    ASSERT_GE(photo, 0);
    EXPECT_TRUE(f->DataSource()->MemTable()->value(record(8464), processed).toBool());
    // A photo of one byte is enough for the cell to read as true.
    EXPECT_TRUE(f->DataSource()->MemTable()->value(record(8464), photo).toBool());
}

TEST_F(AllStudentsForm, TheCategoryFiltersByNameAndSetsTheHeading)
{
    // "Курсант" and "Слушатель" have headings of their own, while an empty or other category keeps
    // the general one. 8469 appears when his own category is asked for and is left out by the
    // empty category.
    const struct {
        const char *category, *heading;
        QList<int> mids;
    } cases[] = {{"", "Переменный состав", {8466, 8467, 8468}},
                 {"Курсант", "Курсанты", {8466, 8467, 8468}},
                 {"Слушатель", "Слушатели", {}},
                 // an apostrophe reaches SQL as a literal and matches exactly
                 {"Кур'сант", "Переменный состав", {8469}}};
    for (const auto &c : cases) {
        // The category is part of the open request, so each case needs a new form.
        TxpAllStudentsForm *f = open(QString::fromUtf8(c.category));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->lCatName->text(), QString::fromUtf8(c.heading)) << c.category;
        EXPECT_EQ(statusList(QStringLiteral("Новый"), 0), c.mids) << c.category;
    }
}

TEST_F(AllStudentsForm, ANonAdministratorSeesTwoStatusesAndHisColleaguesNewFiles)
{
    // Reading is not enough for an administrator. The level is set before the form is made, since
    // the statuses offered depend on it.
    m_access.Levels[AdminObject] = QStringLiteral("Чтение");
    TxpAllStudentsForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->IsAdministrator);
    // The expelled, the graduates and the archive are not offered to this user.
    EXPECT_EQ(texts(f->cbStatus), (QStringList{QStringLiteral("Текущие"), QStringLiteral("Новый")}));
    // His own and his permission group's colleague's, not the stranger's.
    EXPECT_EQ(statusList(QStringLiteral("Новый"), 0), (QList<int>{8466, 8467}));
    // Faculties through his permission group only; the closed one never.
    EXPECT_EQ(texts(f->edtFaculty), (QStringList{QStringLiteral("Все"), QStringLiteral("Факультет связи")}));
}

// Follows the chain from faculty to cathedra, course and group. Each choice narrows the boxes
// after it, and a single chosen group brings up its teachers.
TEST_F(AllStudentsForm, TheFilterChainAndTheTeacherLabels)
{
    TxpAllStudentsForm *f = open();
    ASSERT_TRUE(f);
    // The closed faculty is left out for an administrator as well.
    EXPECT_EQ(texts(f->edtFaculty), (QStringList{QStringLiteral("Все"), QStringLiteral("Факультет связи")}));
    choose(f->cbYear, 8402);
    // Both groups have a history row for 2025/2026, and each is shown by its name of that year.
    EXPECT_EQ(texts(f->ClassNameEdit), (QStringList{QStringLiteral("Все"), QStringLiteral("201"), QStringLiteral("202")}));
    // With "Все" chosen the keys are 0 followed by the groups on offer, so the list of keys is
    // never empty.
    EXPECT_EQ(f->GroupKeys(), QStringLiteral("0,8431,8432"));
    choose(f->edtFaculty, 8411);
    EXPECT_EQ(texts(f->edtCathedra), (QStringList{QStringLiteral("Все"), QStringLiteral("Кафедра радиосвязи")}));
    choose(f->edtCathedra, 8412);
    // Cathedra 8412 has one group, in its second course that year, so the first course is not
    // offered.
    EXPECT_EQ(texts(f->cbKurs), (QStringList{QStringLiteral("Все"), QStringLiteral("2 курс")}));
    EXPECT_EQ(texts(f->ClassNameEdit), (QStringList{QStringLiteral("Все"), QStringLiteral("201")}));
    EXPECT_TRUE(f->Teacher1Label->isHidden());
    choose(f->ClassNameEdit, 8431);
    // A chosen group stands alone, without the leading 0.
    EXPECT_EQ(f->GroupKeys(), QStringLiteral("8431"));
    EXPECT_FALSE(f->Teacher1Label->isHidden());
    // The names of the labels are written in full, unlike the shortened ones of the grid's
    // columns. The curator is class_teacher, the mentor class_teacher2.
    EXPECT_EQ(f->Teacher1Label->text(), QStringLiteral("Куратор: Смирнов Алексей Петрович"));
    EXPECT_EQ(f->Teacher2Label->text(), QStringLiteral("Наставник: Кузнецов Борис Ильич"));
    // With "Все" as year a group is listed once per year with it.
    chooseText(f->cbYear, QStringLiteral("Все"));
    // 8431 has a history row for each of the two years and so appears twice; the year in brackets
    // tells the entries apart.
    EXPECT_EQ(texts(f->ClassNameEdit),
              (QStringList{QStringLiteral("Все"), QStringLiteral("101 (2024/2025)"), QStringLiteral("201 (2025/2026)")}));
    // The filters act on a refresh only: a chosen group with nobody of it.
    xp::testing::clickInList(f->edtCathedra, QStringLiteral("Все"));
    // The key of a course is its number, 2, and not the key 8442 of its table row.
    choose(f->cbKurs, 2);
    choose(f->cbYear, 8401);
    // In 2024/2025 group 8431 was in its first course, so the second course has no group and "Все"
    // is all that remains.
    EXPECT_EQ(texts(f->ClassNameEdit), (QStringList{QStringLiteral("Все")}));
    // With no group left the keys are just 0, which matches nobody; the refresh below then gives
    // an empty list instead of an unfiltered one.
    EXPECT_EQ(f->GroupKeys(), QStringLiteral("0"));
    refresh();
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(AllStudentsForm, TheStatusChangeShowsAndHidesTheFilters)
{
    TxpAllStudentsForm *f = open();
    ASSERT_TRUE(f);
    choose(f->cbYear, 8402);
    choose(f->ClassNameEdit, 8431);
    // The label must be visible now, or the checks that it becomes hidden would prove nothing.
    ASSERT_FALSE(f->Teacher1Label->isHidden());
    // The flags say which boxes stay visible: the year, the group filters, and the three graduate
    // commands. The current learners come last, so the group filters have to return after being
    // hidden.
    const struct {
        const char *status;
        bool year, groups, graduates;
    } cases[] = {{"Отчислены", true, false, false},
                 {"Выпускники", true, false, true},
                 {"Архивная запись", false, false, false},
                 {"Новый", false, false, false},
                 {"Текущие", true, true, false}};
    for (const auto &c : cases) {
        chooseText(f->cbStatus, QString::fromUtf8(c.status));
        refresh();
        EXPECT_EQ(!f->cbYear->isHidden(), c.year) << c.status;
        EXPECT_EQ(!f->lblYear->isHidden(), c.year) << c.status;
        for (QWidget *w : std::initializer_list<QWidget *>{f->ClassNameEdit, f->edtFaculty, f->edtCathedra, f->cbKurs})
            EXPECT_EQ(!w->isHidden(), c.groups) << c.status << " " << w->objectName().toStdString();
        for (QWidget *w : std::initializer_list<QWidget *>{f->ReturnButton, f->DistributeStudents, f->ExportIndicator})
            EXPECT_EQ(!w->isHidden(), c.graduates) << c.status << " " << w->objectName().toStdString();
        if (!c.groups) {
            // Leaving the group statuses also puts the group box back to "Все", so a filter the
            // user no longer sees cannot stay chosen.
            EXPECT_EQ(f->ClassNameEdit->currentIndex(), 0) << c.status;
            EXPECT_TRUE(f->Teacher1Label->isHidden());
            EXPECT_TRUE(f->Teacher2Label->isHidden());
        }
    }
    // A refresh with the year combo shown and nothing chosen reloads nothing.
    statusList(QStringLiteral("Текущие"), 0);
    // The list as loaded; it must be filled, since an empty one would equal itself after a reload
    // as well.
    const QList<int> before = listed();
    ASSERT_FALSE(before.isEmpty());
    // No key of the form empties the year (its box has no clear key and
    // always holds "Все"): the empty choice the check guards comes from code.
    f->cbYear->setCurrentIndex(-1);
    // Adds a group member behind the form's back, so a reload would have new data to read.
    db().errorOf(QStringLiteral("insert into groupuser (mid, gid, cid) values (8463, 8431, -1)"));
    // The missing year is answered with a message, and the check after it shows that the loaded
    // rows are kept.
    EXPECT_EQ(boxes([this] { refresh(); }, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Выберите учебный год")});
    EXPECT_EQ(listed(), before);
}

// Walks through combinations of access levels and checks which commands each one leaves open.
TEST_F(AllStudentsForm, TheRightsOfTheButtons)
{
    // The six levels come first, then the expected switches, then the text of the edit button. The
    // import group needs the full level on either main object: the second row has it on the
    // section alone and still gets the buttons, while the third has reading on both and loses
    // them. Full card rights do not help there either, and in the second row full exchange rights
    // alone do not show the field viewer.
    const struct {
        const char *admin, *section, *print, *passwords, *rfid, *exchange;
        bool printOn, importOn, adOn, pekOn, fieldsOn, photoOn, addOn;
        const char *edit;
    } cases[] = {
        {"Полный", "Нет", "Чтение", "Полный", "Полный", "Чтение", true, true, true, true, true, true, true, "Изменить"},
        {"Нет", "Полный", "Нет", "Чтение", "Чтение", "Полный", false, true, false, false, false, false, true, "Изменить"},
        {"Чтение", "Чтение", "Полный", "Нет", "Полный", "нет", true, false, false, false, false, true, false, "Просмотр"},
        // level texts in another letter case
        {"полный", "нет", "нет", "ПОЛНЫЙ", "полный", "чтение", false, true, true, true, true, true, true, "Изменить"},
    };
    for (const auto &c : cases) {
        // All six levels are written in every round, so none is carried over from the case before.
        m_access.Levels[AdminObject] = QString::fromUtf8(c.admin);
        m_access.Levels[Section] = QString::fromUtf8(c.section);
        m_access.Levels[QStringLiteral("Личное дело (шаблон)")] = QString::fromUtf8(c.print);
        m_access.Levels[QStringLiteral("Изменение паролей учащихся")] = QString::fromUtf8(c.passwords);
        m_access.Levels[QStringLiteral("Привязка RFID-меток")] = QString::fromUtf8(c.rfid);
        m_access.Levels[QStringLiteral("Взаимодействие со сторонними информационными системами")] =
            QString::fromUtf8(c.exchange);
        // A new form per case, made after its levels are set.
        TxpAllStudentsForm *f = open();
        ASSERT_TRUE(f);
        // Names the case by its first two levels in each failure message.
        const std::string label = std::string(c.admin) + "/" + c.section;
        EXPECT_EQ(f->PrintButton->isEnabled(), c.printOn) << label;
        EXPECT_EQ(f->ImportButton->isEnabled(), c.importOn) << label;
        for (TAdvGlowButton *b : {f->DistributeStudents, f->AddButton1, f->ReturnButton, f->ImportGroupButton})
            EXPECT_EQ(b->isEnabled(), c.importOn) << label << " " << b->objectName().toStdString();
        EXPECT_EQ(f->btnExportAD->isEnabled(), c.adOn) << label;
        EXPECT_EQ(f->PEKButton->isEnabled(), c.pekOn) << label;
        EXPECT_EQ(f->Flds83t645View->isEnabled(), c.fieldsOn) << label;
        // The field viewer is hidden as well as switched off when the right is missing; the other
        // buttons here are checked for being enabled only.
        EXPECT_EQ(!f->Flds83t645View->isHidden(), c.fieldsOn) << label;
        EXPECT_EQ(f->PhotoImport->isEnabled(), c.photoOn) << label;
        EXPECT_EQ(f->AddButton->isEnabled(), c.addOn) << label;
        EXPECT_EQ(f->DeleteButton->isEnabled(), c.addOn) << label;
        // Without the right to change, the same button offers viewing.
        EXPECT_EQ(f->EditButton->text(), QString::fromUtf8(c.edit)) << label;
        EXPECT_TRUE(f->CloneButton->isHidden());
    }
}

TEST_F(AllStudentsForm, CardBlockingSetsTheMarkOfTheMarkedFiles)
{
    TxpAllStudentsForm *f = open();
    ASSERT_TRUE(f);
    statusList(QStringLiteral("Новый"), 0);
    // 8467 is listed between these two and stays unmarked, so a command that took a whole range or
    // the whole list would show up in the check below.
    mark({8466, 8468});
    EXPECT_EQ(boxes([this, f] { click(f->PEKButton); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Установлена блокировка 2 ПЭК.")});
    // The column name is quoted because PostgreSQL folds unquoted names to lower case.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(mid::text, ',' order by mid) from xp_personal_file"
                                    " where \"PEKBlock\" = 1 and mid between 8461 and 8469")),
              QStringLiteral("8466,8468"));
}

TEST_F(AllStudentsForm, TheReportFillsItsTableAndPrintsWithTheVariables)
{
    // These two names return in the report's variables below; TearDown restores the old ones.
    xpApp().GOUName = QStringLiteral("Военная академия связи");
    xpApp().DepName = QStringLiteral("Учебный отдел");
    TxpAllStudentsForm *f = open();
    ASSERT_TRUE(f);
    statusList(QStringLiteral("Новый"), 0);
    // Marked against the order of the names, so the order found in the report table cannot come
    // from the clicks.
    mark({8467, 8466});
    click(f->PrintButton);
    ASSERT_EQ(m_prints.size(), 1);
    // The comparison covers the order of the variables, and the one that is passed empty must be
    // there too.
    EXPECT_EQ(m_prints[0], QStringLiteral("Личное дело (шаблон): UserName=Пользователь Я.И.|PrepodName=Пользователь Я.И.|"
                                          "GOU_Name=Военная академия связи|GOU_StudetnTitle=КУРСАНТА|Dep_Name=Учебный отдел|"
                                          "Trim_First_Let=|Trim_Name=Семестр"));
    // The temporary table of the connection, in name order.
    QString rows;
    // A temporary table is visible only in the database session that created it, so it is read
    // through the data module.
    dm().GetStringFromSQL(rows, QStringLiteral("select string_agg(mid::text || ':' || lastname, ',' order by n)"
                                                " from tmp_report_personal_files"));
    EXPECT_EQ(rows, QStringLiteral("8466:Егоров,8467:Жуков"));
    // The stored template of that name.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_report where name = 'Личное дело (шаблон)'")),
              QStringLiteral("1"));

    // Emptied so that the check at the end speaks of the second press alone.
    m_prints.clear();
    // The right is taken away while the form is open. The button is still enabled, so the refusal
    // must come from a check made at the moment of the press.
    m_access.Levels[QStringLiteral("Личное дело (шаблон)")] = QStringLiteral("Нет");
    EXPECT_EQ(boxes([this, f] { click(f->PrintButton); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Вы не имеете права составлять данный отчёт.")});
    EXPECT_TRUE(m_prints.isEmpty());
}

// "Распределение" of the marked graduates stores the dialog's choice for
// each of them, or for none when the database refuses one row; the marks
// stay for the next try.
TEST_F(AllStudentsForm, DistributionWritesAllOrNothing)
{
    // Brings the distribution dialog; without this module the button ends in a message that the
    // form is not available.
    registerAttestationModule(m_modules);
    // Егоров graduated as Григорьев did.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "insert into cmilitarybranches (cmilitarybranches, name) values (8491, 'ВДВ');"
                                 "insert into cmilitaryregion (cmilitaryregion, name) values (8492, 'ЗВО');"
                                 "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) values"
                                 " (8466, -1, 7, '2021-09-01', 0, 8431), (8466, -1, 4, '2025-06-30', 8431, 0);"
                                 "create function s5_refuse() returns trigger language plpgsql as"
                                 " $$ begin if new.mid = 8466 then raise exception 'отказ'; end if; return new; end $$;"))
                    .isEmpty());
    // Runs at the end of the test even when an assertion leaves it early, so the trigger cannot
    // stay behind for other tests. The trigger is dropped before the function, because it depends
    // on it.
    const xp::testing::SqlOnExit drop{db(), QStringLiteral("drop trigger if exists s5_refuse on xp_personal_file;"
                                                           " drop function if exists s5_refuse();")};
    const auto stored = [this] {
        // Gives "branch/region" for each of the two in key order, with 0 for a null: "0/0,0/0"
        // means nothing is stored.
        return scalar(QStringLiteral("select string_agg(coalesce(dist_militarybranch, 0) || '/' || coalesce(dist_militaryregion, 0),"
                                     " ',' order by mid) from xp_personal_file where mid in (8464, 8466)"));
    };
    TxpAllStudentsForm *f = open();
    ASSERT_TRUE(f);
    // Егоров now has a graduation and is listed beside Григорьев; both rows are needed to show a
    // write that fails halfway.
    ASSERT_EQ(statusList(QStringLiteral("Выпускники"), 0), (QList<int>{8464, 8466}));
    ASSERT_TRUE(f->DistributeStudents->isVisible() && f->DistributeStudents->isEnabled());
    mark({8464, 8466});
    // The marks are kept as file keys, in list order, and are compared again after the failed
    // write.
    const QString keys = QStringLiteral("%1,%2").arg(pf(8464)).arg(pf(8466));
    ASSERT_EQ(marked(), keys);
    // Nothing chosen writes nothing.
    {
        // Records the statements while it lives. The stored values alone could not tell a skipped
        // write from one that wrote nulls over nulls.
        xp::testing::StatementRecorder recorder;
        distribute({});
        for (const QString &text : recorder.texts())
            EXPECT_FALSE(text.contains(QStringLiteral("xp_personal_file SET"), Qt::CaseInsensitive)) << text.toStdString();
    }
    EXPECT_EQ(stored(), QStringLiteral("0/0,0/0"));
    // Just the branch is chosen; the region, left alone, stays null for both.
    distribute({{QStringLiteral("Branch"), QStringLiteral("ВДВ")}});
    EXPECT_EQ(stored(), QStringLiteral("8491/0,8491/0"));

    // Григорьев's row is written first; Егоров's is refused.
    ASSERT_TRUE(db().errorOf(QStringLiteral("create trigger s5_refuse before update on xp_personal_file"
                                            " for each row execute function s5_refuse();"))
                    .isEmpty());
    const qsizetype before = m_dialogs.calls().size();
    // 8466 is now refused by the trigger, so the update of the second person raises an error
    // inside the database.
    distribute({{QStringLiteral("Region"), QStringLiteral("ЗВО")}});
    // Exactly one message for the whole command, not one for each learner.
    ASSERT_EQ(m_dialogs.calls().size(), before + 1);
    EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowErrorReport"));
    EXPECT_TRUE(m_dialogs.calls().last().texts.join(u'|').contains(QStringLiteral("отказ"))) << messages().join(u'\n').toStdString();
    // Nobody has the region, not even 8464, whose row went through: the whole write is undone.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_personal_file where dist_militaryregion = 8492")),
              QStringLiteral("0"));
    // The branch stored by the earlier, successful call is not touched by the undo.
    EXPECT_EQ(stored(), QStringLiteral("8491/0,8491/0"));
    EXPECT_EQ(marked(), keys);
    // The connection works on: the same marks distributed once the refusal is gone.
    ASSERT_TRUE(db().errorOf(QStringLiteral("drop trigger s5_refuse on xp_personal_file;")).isEmpty());
    distribute({{QStringLiteral("Region"), QStringLiteral("ЗВО")}});
    // Adding the region leaves the branch of the first round in place, so the dialog's empty
    // choices do not clear what is stored.
    EXPECT_EQ(stored(), QStringLiteral("8491/8492,8491/8492"));
}

// The data exchange module brings the 83т645 viewer: the learner field set of
// the current learner's person.
TEST_F(AllStudentsForm, TheFieldViewerOpensForTheCurrentLearner)
{
    TxpAllStudentsForm *f = open();
    ASSERT_TRUE(f);
    // The viewer works on the current row and needs no mark, but there has to be a row.
    ASSERT_GT(f->DataSource()->CurrentID(), 0);
    const qsizetype before = m_dialogs.calls().size();
    QTest::mouseClick(f->Flds83t645View, Qt::LeftButton);
    ASSERT_FALSE(m_shell->Opened.isEmpty());
    // The shell keeps the requests it was asked to open; this is the one made by the click.
    const xp::TFormRequest &r = m_shell->Opened.last();
    EXPECT_EQ(r.Name, QStringLiteral("Txp83t645FieldsForm"));
    EXPECT_EQ(r.Mode, 1);
    // The request carries the person key, while the list itself knows the file key; the query
    // translates for the comparison.
    EXPECT_EQ(r.KeyValue.toString(), scalar(QStringLiteral("select mid from xp_personal_file where xp_pf_id = %1")
                                                .arg(f->DataSource()->CurrentID())));
    EXPECT_EQ(m_dialogs.calls().size(), before) << "no warning of a missing module";
    bool shown = false;
    // The viewer does not block the click, so it is searched for among the open windows by its
    // title and closed, or it would stay for the next test.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == u"Состав данных, передаваемых из изделия 83т645") {
            shown = true;
            w->close();
        }
    EXPECT_TRUE(shown);
}

// The data exchange module brings the import form: the button opens it for
// learners with the list's school years.
TEST_F(AllStudentsForm, TheImportButtonOpensTheImportFormForLearners)
{
    TxpAllStudentsForm *f = open();
    ASSERT_TRUE(f);
    const qsizetype before = m_dialogs.calls().size();
    QTest::mouseClick(f->ImportButton, Qt::LeftButton);
    ASSERT_FALSE(m_shell->Opened.isEmpty());
    const xp::TFormRequest &r = m_shell->Opened.last();
    EXPECT_EQ(r.Name, QStringLiteral("TxpTeachersImportForm"));
    EXPECT_EQ(r.Mode, 1);
    // One line of the request for each item of the year box, the "Все" item counted as well.
    EXPECT_EQ(r.Ids.split(u'\n').size(), f->cbYear->count());
    EXPECT_EQ(m_dialogs.calls().size(), before) << "no warning of a missing module";
    bool shown = false;
    // The import form is open beside the list, not modal, so the test finds it by title and closes
    // it itself.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == u"Загрузка табличных данных кадрового состава") {
            shown = true;
            w->close();
        }
    EXPECT_TRUE(shown);
}

// The data exchange module brings the password and domain dialog: the button
// opens it for the marked learners with the list's school year.
TEST_F(AllStudentsForm, TheExportButtonOpensThePasswordDialogForLearners)
{
    TxpAllStudentsForm *f = open();
    ASSERT_TRUE(f);
    statusList(QStringLiteral("Выпускники"), 0);
    xp::testing::ModalDriver driver;
    // The dialog is left with "Отмена": the test asks whether it opens and with what, not what it
    // stores.
    driver.press(QStringLiteral("Отмена"));
    QTest::mouseClick(f->btnExportAD, Qt::LeftButton);
    EXPECT_EQ(driver.pending(), 0);
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen()[0].title, QStringLiteral("Пароли/Экспорт в Active Directory"));
    ASSERT_FALSE(m_shell->Opened.isEmpty());
    const xp::TFormRequest &r = m_shell->Opened.last();
    EXPECT_EQ(r.Name, QStringLiteral("TxpExportADDialog"));
    EXPECT_EQ(r.Mode, 1);
    // The year passed on is the one the list has chosen, here "Все".
    EXPECT_EQ(r.KeyValue.toInt(), f->ChosenYear());
}

// The attestation module is left out on purpose, so its two forms are unknown to the registry.
TEST_F(AllStudentsForm, CommandsOfMissingModulesWarnAndDoNothing)
{
    TxpAllStudentsForm *f = open();
    ASSERT_TRUE(f);
    statusList(QStringLiteral("Выпускники"), 0);
    // Each case pairs a form name with the press that asks for it.
    const struct {
        const char *name;
        std::function<void()> act;
    } cases[] = {{"TxpDistSelectionForm", [this, f] { click(f->DistributeStudents); }},
                 {"TGradebookNumerationForm", [this, f] { click(f->AddButton1); }}};
    for (const auto &c : cases) {
        const qsizetype before = m_dialogs.calls().size();
        c.act();
        // Fatal, because the next line takes the last message and needs one to be there.
        ASSERT_GT(m_dialogs.calls().size(), before) << c.name;
        // The text is built by the same function the program uses, so a change of wording needs no
        // change here.
        EXPECT_EQ(m_dialogs.calls().last().texts.join(u'|'), xp::moduleNotAvailableText(QString::fromUtf8(c.name)));
    }
    // The missing dialog must not be taken for a confirmed one: no branch is written.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_personal_file where dist_militarybranch is not null")),
              QStringLiteral("0"));
}

TEST_F(AllStudentsForm, WithTheAttestationModuleTheDistributionAndTheNumberingOpenAndWrite)
{
    // The same two commands as in the test before, now with the module that has their forms.
    registerAttestationModule(m_modules);
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into cmilitarybranches (cmilitarybranches, name, branch_order) values "
                                            "(8493, 'Сухопутные войска', 1); insert into cmilitaryregion (cmilitaryregion, "
                                            "name, branch_order) values (8494, 'ЗВО', 1)"))
                    .isEmpty());
    TxpAllStudentsForm *f = open();
    ASSERT_TRUE(f);
    // The graduates are distributed (the button shows on their list only):
    // the branch chosen, the region left alone.
    ASSERT_EQ(statusList(QStringLiteral("Выпускники"), 0), QList<int>{8464});
    mark({8464});
    distribute({{QStringLiteral("Branch"), QStringLiteral("Сухопутные войска")}});
    // The branch is stored, and the region that was not chosen reads 0 through the coalesce.
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(dist_militarybranch, 0) || '/' || coalesce(dist_militaryregion, 0)"
                                    " from xp_personal_file where mid = 8464")),
              QStringLiteral("8493/0"));
    // The status changes here: these two have no movement, so they are listed as new and not among
    // the graduates.
    statusList(QStringLiteral("Новый"), 0);
    mark({8466, 8467});
    // Numbered from the first marked learner, saved: the list writes them.
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // Fills in the numbering dialog like a user. It runs inside the click below, which does
        // not return before the dialog closes.
        driver.then([](QWidget *w) {
            // The list loads once the form is up; its first row is current.
            QApplication::processEvents();
            auto *maxLen = w->findChild<QSpinBox *>(QStringLiteral("seMaxLen"));
            maxLen->setFocus();
            // Ctrl+A selects the old value, so the typed text replaces it instead of being added
            // to it.
            QTest::keyClick(maxLen, Qt::Key_A, Qt::ControlModifier);
            xp::testing::typeText(maxLen, QStringLiteral("6"));
            // Leaving the box makes the typed length count before the next field is used.
            QTest::keyClick(maxLen, Qt::Key_Tab);
            // Six characters in all with three fixed ones: "ЗК-" stays and "010" counts up, so the
            // second learner gets "ЗК-011".
            xp::testing::chooseInList(w->findChild<QComboBox *>(QStringLiteral("cbConstPartLength")), QStringLiteral("3"));
            auto *first = w->findChild<QLineEdit *>(QStringLiteral("eFirstNumber"));
            first->setFocus();
            QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
            xp::testing::typeText(first, QStringLiteral("ЗК-010"));
            // The check is pressed before the save, in the order a user would take.
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("CheckButton")), Qt::LeftButton);
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("SaveButton")), Qt::LeftButton);
        });
        click(f->AddButton1);
        EXPECT_EQ(driver.pending(), 0);
    }
    // Sorted by the number itself, so the result does not say which learner got which one.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(gradebook, ',' order by gradebook) from xp_personal_file where mid in "
                                    "(8466, 8467)")),
              QStringLiteral("ЗК-010,ЗК-011"));
}

TEST_F(AllStudentsForm, ARefusedDeleteLeavesThePersonAsHeWas)
{
    // 8467 is a group's curator: refused by the references of the person
    // after his learner links are removed.
    ASSERT_TRUE(db().errorOf(QStringLiteral("update groupname set class_teacher = 8467 where gid = 8432")).isEmpty());
    // The three files are new ones, and one person among them cannot be removed; the others must
    // not suffer from that.
    TxpAllStudentsForm *f = open();
    ASSERT_TRUE(f);
    statusList(QStringLiteral("Новый"), 0);
    mark({8466, 8467, 8468});
    // Three boxes in order: the confirmation, the reason for 8467 and the summary.
    const QStringList seen = boxes([this, f] { click(f->DeleteButton); }, {QStringLiteral("Да"), QStringLiteral("Ок"), QStringLiteral("Ок")});
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Удалить отмеченные записи?"), QStringLiteral("Невозможно удалить запись преподаватель назначен руководителем группы"),
                                 QStringLiteral("Некоторые записи не удалены.")}));
    // The list keeps the person keys of those it could not delete.
    EXPECT_EQ(f->NotDeletedMids, QList<qint32>{8467});
    // 8466 and 8468 are gone although a refusal came between them: each person is deleted on his
    // own.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(mid::text, ',' order by mid) from xp_personal_file where mid in (8466, 8467, 8468)")),
              QStringLiteral("8467"));
    // His learner row and his person are back.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from students where mid = 8467")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from people where mid = 8467")), QStringLiteral("1"));
    // No archive question for the status "Новый" of an administrator.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from groupuser_transfer where xp_status = 14 and mid = 8467")), QStringLiteral("0"));
    // The list has reloaded itself after the delete; no refresh is pressed here.
    EXPECT_EQ(listed(), (QList<int>{8467}));
}

// Both learners have movements and groups, so the delete refuses them and offers the archive. The
// chosen date suits one of them and not the other.
TEST_F(AllStudentsForm, TheNotDeletedAreArchivedOnTheChosenDate)
{
    TxpAllStudentsForm *f = open();
    ASSERT_TRUE(f);
    statusList(QStringLiteral("Текущие"), 0);
    mark({8461, 8462});
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    driver.press(QStringLiteral("Да"));
    // Eight boxes are expected: the confirmation answered above and seven more, each handled by
    // what it contains. The date box gets a date, a question gets "Да" and a plain message gets
    // "Ок".
    for (int i = 0; i < 7; ++i)
        driver.then([](QWidget *w) {
            if (auto *date = w->findChild<TcxRxDateEdit *>(QStringLiteral("DateEdit"))) {
                // The date lies between the enrolments of the two: 8461 came on 2024-09-01 and can
                // be archived, 8462 came on 2025-09-01, after it, and is refused.
                date->setDate(QDate(2025, 6, 1));
                xp::testing::clickButton(w, QStringLiteral("Подтвердить"));
            } else if (xp::testing::findButton(w, QStringLiteral("Да"))) {
                xp::testing::clickButton(w, QStringLiteral("Да"));
            } else {
                xp::testing::clickButton(w, QStringLiteral("Ок"));
            }
        });
    click(f->DeleteButton);
    QStringList seen;
    // The progress window also passes through the driver and is left out, since it is no question
    // to the user.
    for (const auto &s : driver.seen())
        if (s.className != QStringLiteral("TxpFindIndicatorForm"))
            seen << s.title + QStringLiteral(": ") + s.text;
    // Both refusals read alike, since both learners have a movement and a group. The line break
    // inside the brackets is part of the text.
    const QString refused = QStringLiteral("Внимание: Невозможно удалить обучающегося, поскольку он включен в список (обучающийся "
                                           "участвует в переводах\nобучающийся включен в состав группы).");
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Подтверждение: Удалить отмеченные записи?"), refused, refused,
                                 QStringLiteral("Внимание: Некоторые записи не удалены."),
                                 QStringLiteral("Подтверждение: Некоторые обучающиеся не были удалены. Личные дела будут "
                                                "перемещены в архив и создан статус Архивная запись. Продолжить?"),
                                 QStringLiteral("Выбор даты архивирования: Дата"),
                                 QStringLiteral("Информация: Архивирование на указанную дату не возможно. Есть записи во "
                                                "вкладке \"Обучение\" с более поздней датой"),
                                 QStringLiteral("Информация: Из списка отмеченных, 1 переведено в архив")}));
    // Both keys, compared in this order, 8462 before 8461. Archiving one of them does not take him
    // off this list.
    EXPECT_EQ(f->NotDeletedMids, (QList<qint32>{8462, 8461}));
    // Both files stay; the archived one leaves the current list.
    EXPECT_EQ(listed(), (QList<int>{8462}));
    // One archive movement, of 8461, with the chosen date and the current user 8470 as its author;
    // 8462 has none.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(mid || ' ' || xp_date::date || ' ' || cid || ' ' || who, ',' order by mid)"
                                    " from groupuser_transfer where xp_status = 14 and mid in (8461, 8462)")),
              QStringLiteral("8461 2025-06-01 -1 8470"));
}

// Prints the first sheet's non-empty cells as "row,column=text", one a line.
const char *const IndicatorsReadBack = R"PY(
import sys, xlrd
ws = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
for r in range(ws.nrows):
    for c in range(ws.ncols):
        v = ws.cell_value(r, c)
        if v != '':
            print('%d,%d=%s' % (r, c, v))
)PY";

// Reads a written sheet with a program other than the one that wrote it, so the test does not rely
// on the exporter's own idea of the format. It needs python3 with the xlrd package on the machine.
QString readBack(const QString &File)
{
    QTemporaryFile script(QDir::tempPath() + QStringLiteral("/indicators-readback-XXXXXX.py"));
    EXPECT_TRUE(script.open());
    script.write(IndicatorsReadBack);
    // The script must be on disk before the other process opens it; the file object would
    // otherwise still hold it in its buffer.
    script.flush();
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {script.fileName(), File});
    // A process that hangs for a minute or ends with an error fails the test with its own error
    // text, and the caller gets an empty string.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "python3: " << p.readAllStandardError().toStdString();
        return QString();
    }
    // The final line break is trimmed, so splitting into lines leaves no empty entry at the end.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST_F(AllStudentsForm, TheIndicatorExportWritesEveryListedLearnersReview)
{
    // The indicators get different neighbouring values, so a shifted column shows. ch25 is filled
    // although the sheet has no place for it: its 2 must not turn up.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "update xp_personal_file set sex = 'мужской', birthday = '2001-02-03', residingsubject = 8495"
                                 " where mid = 8464;"
                                 "insert into xp_subjects (idsubject, subject) values (8495, 'Тверская область');"
                                 "update groupuser_transfer set group_from_text = '101 (4 курс)' where mid = 8464 and xp_status = 4;"
                                 "insert into qdm_review (mid, ch1, ch2, ch24, ch25, ch26, ch35) values (8464, 5, 4, 3, 2, 1, 5);"))
                    .isEmpty());
    // The folder and the file in it are removed when the test ends.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("indicators.xls"));
    TxpAllStudentsForm *f = open();
    ASSERT_TRUE(f);
    QString filter, suffix;
    // Stands in for the save dialog: it notes the settings the form made and returns the path as
    // if the user had chosen it.
    f->IndicatorSaveDialog = [&](QFileDialog &Dialog) {
        filter = Dialog.nameFilters().join(u'|');
        suffix = Dialog.defaultSuffix();
        return file;
    };
    // Nothing listed: no file.
    statusList(QStringLiteral("Отчислены"), 8402);
    // The empty list has to be real, or the message below would have another cause.
    ASSERT_TRUE(listed().isEmpty());
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->ExportIndicator, Qt::LeftButton); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Нет данных для экспорта")});
    // The message comes before anything is written.
    EXPECT_FALSE(QFile::exists(file));

    statusList(QStringLiteral("Выпускники"), 0);
    QTest::mouseClick(f->ExportIndicator, Qt::LeftButton);
    EXPECT_EQ(suffix, QStringLiteral("xls"));
    EXPECT_EQ(filter, QStringLiteral("Файлы xls (*.xls)"));
    // Rows and columns count from 0. The first column is empty and so is not printed by the
    // script.
    QStringList golden{QStringLiteral("0,1=Фамилия Имя Отчество"), QStringLiteral("0,2=Пол"), QStringLiteral("0,3=Дата рождения"),
                       QStringLiteral("0,4=Группа"), QStringLiteral("0,5=Логин"), QStringLiteral("0,6=Статус"),
                       QStringLiteral("0,7=Категория"), QStringLiteral("0,8=Субъект РФ")};
    // Thirty-four headings from column 9 to column 42, the number i in column 8 + i.
    for (int i = 1; i <= 34; ++i)
        golden << QStringLiteral("0,%1=Показ. %2").arg(8 + i).arg(i);
    // His login is null, so there is no entry for column 5. Up to ch24 the indicator n stands in
    // column 8 + n, so ch24 is in 32. After the skipped ch25 it is 7 + n: ch26 in 33 and ch35 in
    // 42.
    golden << QStringLiteral("1,1=") + scalar(QStringLiteral("select xp_format_fio('Григорьев', 'Ян', 'Ильич', 0)"))
           << QStringLiteral("1,2=мужской") << QStringLiteral("1,3=") + scalar(QStringLiteral("select to_char(date '2001-02-03', 'DD.MM.YYYY')"))
           << QStringLiteral("1,4=101 (4 курс)") << QStringLiteral("1,6=Выпуск") << QStringLiteral("1,7=Курсант")
           << QStringLiteral("1,8=Тверская область")
           // ch1, ch2, ch24, then ch26 in the 25th place and ch35 in the 34th
           << QStringLiteral("1,9=5") << QStringLiteral("1,10=4") << QStringLiteral("1,32=3") << QStringLiteral("1,33=1")
           << QStringLiteral("1,42=5");
    // The script prints row by row from left to right, which is the order in which the expected
    // lines were built.
    EXPECT_EQ(readBack(file).split(u'\n'), golden);

    // A file that cannot be written.
    f->IndicatorSaveDialog = [&](QFileDialog &) { return dir.path(); };
    // The chosen path is now a folder, which cannot be opened as a file, so the save fails and the
    // user is told.
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->ExportIndicator, Qt::LeftButton); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Не удалось сохранить файл. Возможно, файл занят другим процессом")});
}

TEST_F(AllStudentsForm, RecordBookNumberingFillsItsTableFromTheGridsMarks)
{
    // One of the two has a number already, the other none, so the table shows both cases.
    ASSERT_TRUE(db().errorOf(QStringLiteral("update xp_personal_file set gradebook = 'З-17' where mid = 8466")).isEmpty());
    TxpAllStudentsForm *f = open();
    ASSERT_TRUE(f);
    statusList(QStringLiteral("Новый"), 0);
    mark({8466, 8468});
    // The numbering form is missing in this test, yet the table is filled: that step comes before
    // the form is asked for.
    click(f->AddButton1);
    QString rows;
    // Read through the data module, as the command writes its table there. 8468 has no old number
    // and shows as "-".
    dm().GetStringFromSQL(rows, QStringLiteral("select string_agg(mid || '=' || coalesce(gradebook_old, '-'), ',' order by mid)"
                                                " from gradebook_numeration"));
    EXPECT_EQ(rows, QStringLiteral("8466=З-17,8468=-"));
    // The numbering form is not in this build.
    EXPECT_EQ(m_dialogs.calls().last().texts.join(u'|'), xp::moduleNotAvailableText(QStringLiteral("TGradebookNumerationForm")));
    // No marks: an empty table (the current row does not count).
    mark({8466, 8468}, true);
    click(f->AddButton1);
    // After the marks are gone the table holds no rows, so the ones from the first press were
    // cleared too.
    dm().GetStringFromSQL(rows, QStringLiteral("select count(*) from gradebook_numeration"));
    EXPECT_EQ(rows, QStringLiteral("0"));
}

TEST_F(AllStudentsForm, TheRecallOpensTheReviewOfTheGraduateAndWaitsForIt)
{
    // The review exists beforehand with a key of its own, so the test can tell that it is opened
    // and not a new one made.
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into qdm_review (id, mid, is_processed) values (8496, 8464, 0)")).isEmpty());
    TxpAllStudentsForm *f = open();
    ASSERT_TRUE(f);
    statusList(QStringLiteral("Выпускники"), 0);
    ASSERT_EQ(listed(), QList<int>{8464});
    QString seen;
    // The click on the button does not return while the review is open. The timer's ticks still
    // arrive in that wait, so the checks are made from there.
    QTimer poll;
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Gives up after a while, so that a missing form cannot hang the test.
        if (++ticks > 200)
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != f)
                    w->close();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *review = qobject_cast<TxpReviewEditForm *>(w); review && review->isVisible()) {
                // Noted while the review is open: its key, the year, the person and whether the
                // list is enabled. The year 2025 fits the graduation of 2025-06-30, and the final
                // 0 means the list cannot be used meanwhile.
                seen = QStringLiteral("%1|%2|%3|%4")
                           .arg(review->ID.toInt())
                           .arg(review->GraduationYear)
                           .arg(review->Table->FieldByName(QStringLiteral("mid"))->AsInteger())
                           .arg(f->isEnabled() ? 1 : 0);
                // Ends the wait, so the click below can return.
                review->close();
            }
    });
    // One tick every 20 milliseconds, so the limit of 200 ticks is about four seconds.
    poll.start(20);
    // Closing asks about the changed record (the person is set on it).
    xp::testing::ModalDriver driver;
    // Queued before the click, because the question comes up during it.
    driver.press(QStringLiteral("Нет"));
    QTest::mouseClick(f->ReturnButton, Qt::LeftButton);
    // Stopped before the results are checked, so no further tick closes a window or overwrites
    // them.
    poll.stop();
    EXPECT_EQ(seen, QStringLiteral("8496|2025|8464|0"));
    // The list takes input again once the review is closed.
    EXPECT_TRUE(f->isEnabled());
}

TEST_F(AllStudentsForm, AddingFromAnExistingFileAsksForThePersonFirst)
{
    // The category of the list matters here: the new file must start with it.
    TxpAllStudentsForm *f = open(QStringLiteral("Курсант"));
    ASSERT_TRUE(f);
    int asked = 0, chosen = 0;
    // Stands in for the window where a person is picked. It returns his key, with 0 for no choice.
    f->PickPersonToCopy = [&] {
        ++asked;
        return chosen;
    };
    f->cbCopy->setChecked(true);
    // No choice: nothing opens.
    QTest::mouseClick(f->AddButton, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    // Giving up the choice must leave the button usable for another try.
    EXPECT_TRUE(f->AddButton->isEnabled());

    // A person of the fixture who was expelled, so the list on screen does not show him; the
    // choice does not depend on the listed rows.
    chosen = 8463;
    QString seen;
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    // Runs while the new file is open, notes what it was given and closes it. The type is tested
    // first, since another window would leave the noted text empty and fail the check.
    driver.then([&](QWidget *w) {
        if (auto *file = qobject_cast<TxpKadryEditForm *>(w))
            seen = QStringLiteral("%1|%2|%3").arg(file->SourcePersonId).arg(file->PresetCategory).arg(f->AddButton->isEnabled());
        w->close();
    });
    QTest::mouseClick(f->AddButton, Qt::LeftButton);
    EXPECT_EQ(asked, 2);
    // The source person, the preset category, and 0 for the add button, which is switched off
    // while the file is open.
    EXPECT_EQ(seen, QStringLiteral("8463|Курсант|0"));
    EXPECT_TRUE(f->AddButton->isEnabled());
}

TEST_F(AllStudentsForm, PhotoImportWithoutPhotoIniMatchesByTheFullName)
{
    TxpAllStudentsForm *f = open();
    ASSERT_TRUE(f);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A sub-folder is searched too.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("group")));
    // The content does not matter, but it is a real picture, so a reader that decodes it succeeds.
    QImage picture(8, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("group/Андреев Иван Олегович.png"))));
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("Неизвестный Человек.png"))));
    QStringList files;
    TxpAllStudentsForm::CollectFiles(dir.path(), files);
    // A folder's entries come in no fixed order, so they are sorted before the comparison.
    files.sort();
    EXPECT_EQ(files, (QStringList{dir.path() + QStringLiteral("/group/Андреев Иван Олегович.png"),
                                  dir.path() + QStringLiteral("/Неизвестный Человек.png")}));

    QString asked;
    // Replaces the file dialog for the whole program: it keeps the title for a check and answers
    // with the folder of pictures.
    xp::setFileDialogRunner([&](QFileDialog &d) {
        asked = d.windowTitle();
        return dir.path();
    });
    // Removes the replacement at the end of the test, also when an assertion leaves it early, for
    // it refers to variables of this function.
    const auto restore = qScopeGuard([] { xp::setFileDialogRunner(nullptr); });
    // The folder for the two result lists, written with forward slashes to match the message.
    QString folder = GetSpecialFolderPath(7) + QStringLiteral("QOVA");
    folder.replace(u'\\', u'/');
    // One message is expected, the one about the pictures left over.
    const QStringList seen = boxes([f] { QTest::mouseClick(f->PhotoImport, Qt::LeftButton); }, {QStringLiteral("Ок")});
    EXPECT_EQ(asked, QStringLiteral("Выберите каталог с фотографиями"));
    // The unknown name ends up in the error list, and the message tells the user where that list
    // is.
    EXPECT_EQ(seen, QStringList{QStringLiteral("Список необработанных фотографий сохранён в \r\n") + folder +
                                QStringLiteral("/student_photo_error.txt")});
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/student_photo_ok.txt")));
    // Counting stored bytes and not just rows: 8461 alone has a photo, so the second picture was
    // given to nobody.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(mid::text, ',') from xp_personal_file"
                                    " where coalesce(length(photo), 0) > 0 and mid between 8461 and 8469")),
              QStringLiteral("8461"));
}

} // namespace
