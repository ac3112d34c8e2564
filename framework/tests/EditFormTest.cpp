/*
 * Drives record edit forms with real widgets against a PostgreSQL test database, then a file
 * description form, a multi-select picker and a drop-down link. The form classes at the top are
 * registered by the fixture or by a case under a table name, and CreateEditForm or
 * CreateEditFormByPath builds them and returns a handle. A typical case adds a row, opens and
 * shows the form, changes a value, clicks a button, and compares the form's flags, the message
 * boxes and the rows read back over SQL. Table rules and validation report through static members,
 * which the fixture resets before a case. Message boxes block, so their answers are queued in a
 * ModalDriver before the action that raises them.
 */
#include "DataModuleFixture.h"
#include "FakeAccess.h"
#include "FixtureLogin.h"

#include "DBCtrls.h"
#include "DateFormat.h"
#include "Format.h"
#include "ModalDriver.h"
#include "TableEvents.h"
#include "TestLog.h"
#include "VarUtils.h"
#include "DBGridEh.h"
#include "MemTable.h"
#include "StringList.h"
#include "filesframe2editunit.h"
#include "newComboBox.h"
#include "testFormUnit.h"
#include "qdm_data_components.h"
#include "xpEditFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpDataModuleUnit.h"
#include "RecordSaveRollback.h"
#include "AdvGlowButton.h"

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <thread>

// A record form over the fixture table, as a module would write one.
class TEfPeopleForm : public TxpEditForm
{
    Q_OBJECT
public:
    // The tagged base constructor leaves the last stage of creation to FinishCreate, which is
    // called here once both edits exist and are bound to their fields.
    explicit TEfPeopleForm(QObject *Owner = nullptr) : TxpEditForm(Owner, TDeferredCreate{})
    {
        eName = new TDBEdit(ClientPanel);
        eName->setObjectName(QStringLiteral("eName"));
        eName->SetDataSource(DataSource);
        eName->SetDataField(QStringLiteral("name"));
        eNote = new TDBEdit(ClientPanel);
        eNote->setObjectName(QStringLiteral("eNote"));
        eNote->SetDataSource(DataSource);
        eNote->SetDataField(QStringLiteral("note"));
        FinishCreate();
    }

    TDBEdit *eName = nullptr;
    TDBEdit *eNote = nullptr;

    // The answer ValidateData gives. It is static so that a case can choose it before the form
    // exists.
    static inline bool Valid = true;
    // Counts the calls of ValidateData. Zero after a click on the save button shows that the save
    // stopped before validating.
    static inline int Validations = 0;

    bool ValidateData() override
    {
        ++Validations;
        return Valid;
    }
    // Accepted is raised before the base save runs, so it is already set if that save throws. The
    // cases about failing saves therefore look at LastSaveOK.
    void SaveData() override
    {
        Accepted = true;
        TxpEditForm::SaveData();
    }
    static int MatchRecordPath(const QString &Path)
    {
        return ExtractID(QStringLiteral("^People\\\\(\\d+)\\\\$"), Path);
    }
};

// A form with a save that goes on editing, as the plan and programme forms
// have: the record and a row of its own in one transaction, then the record
// loaded again, whose loading fills a field (no edit of the user's).
class TEfContinueForm : public TEfPeopleForm
{
    Q_OBJECT
public:
    // The base constructor has already run FinishCreate here, so the button joins a form that is
    // otherwise complete.
    explicit TEfContinueForm(QObject *Owner = nullptr) : TEfPeopleForm(Owner)
    {
        ApplyButton = new TAdvGlowButton(BottomPanel);
        ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
        // The static caption is read once, at construction, so a case has to set it before it
        // opens the form.
        ApplyButton->setCaption(Caption);
        BottomPanel->layout()->addWidget(ApplyButton);
        // Tells the form which button saves and goes on editing. The caption can then read
        // differently without changing how the unsaved flag is treated.
        SetSaveAndContinueButton(ApplyButton);
        // ApplyButtonClick throws its error again after restoring the record. Guard is where that
        // error ends, as one error report to the user.
        connect(ApplyButton, &QAbstractButton::clicked, this,
                [this] { Guard(QStringLiteral("ApplyButtonClick"), [this] { ApplyButtonClick(); }); });
    }

    TAdvGlowButton *ApplyButton = nullptr;
    static inline QString Caption = QStringLiteral("Сохранить и продолжить");

    // Saves the record and a row of ef_staff together, then loads the record again and leaves the
    // form open. On failure both writes are undone, the typed values go back into the form and the
    // error travels on to Guard.
    void ApplyButtonClick()
    {
        // Text still sitting in an edit has to reach the record's fields before they are validated
        // and copied below.
        if (Table->State() == dsEdit || Table->State() == dsInsert)
            Table->UpdateRecord();
        if (!ValidateData())
            return;
        // These three are taken before the save because the save itself changes them: a new record
        // receives its key, after which IsNewRecord and ID no longer tell how it began.
        const bool wasNew = IsNewRecord();
        const qint64 key = xp::varToInt64(ID);
        const QVariantList values = xp::record_form::FieldValues(*Table);
        try {
            // Leaving this block by an exception, before Commit, rolls back the record as well as
            // the ef_staff row.
            TxpTransaction transaction(dataModule());
            TEfPeopleForm::SaveData();
            // ID is read again after SaveData instead of using key, because a new record has its
            // server key only from then on.
            dataModule().ExecuteSQL(xp::format(QStringLiteral("INSERT INTO ef_staff (id, fio) VALUES (%d, 'saved')"),
                                               {xp::varToInt64(ID)}));
            transaction.Commit();
        } catch (...) {
            // By now the transaction object has been destroyed and the rollback is done, so the
            // restore works on the database as it was before the save.
            xp::record_form::RestoreAfterFailedSave(*this, wasNew, key, values);
            throw;
        }
        // The stored record has no unsaved edits. The table is closed first so that LoadData reads
        // the row afresh.
        Modified = false;
        Table->Close();
        LoadData();
        // Changes a field after Modified was cleared. A completed save must still let the cancel
        // button close the form without a question, in spite of this edit.
        Table->FieldByName(u"code")->SetAsInteger(7);
    }
};

// A second class with a name of its own, so that a case can tell which registration was chosen. It
// has no MatchRecordPath and uses the base constructor that needs no FinishCreate.
class TEfOtherForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TEfOtherForm(QObject *Owner = nullptr) : TxpEditForm(Owner) {}
};

// A form whose handler of a control's change would reach its own members:
// the handler counts the calls that come once the form's own part is gone.
class TEfWatchedForm : public TEfPeopleForm
{
    Q_OBJECT
public:
    // Gone is static and still true from an earlier instance, so a new form has to lower it before
    // its handler can count correctly.
    explicit TEfWatchedForm(QObject *Owner = nullptr) : TEfPeopleForm(Owner)
    {
        Gone = false;
        // The lambda captures nothing and touches statics alone, so it can run even after this
        // class's part is destroyed. Its connection lasts until the QObject base goes, which is
        // later than the destructor below, and that gap is what the counter watches.
        connect(eName, &QLineEdit::textChanged, this, [] {
            if (Gone)
                ++CallsWhenGone;
        });
    }
    // This body runs before the destructors of the base classes, so a text change caused by those
    // is counted as a call that came too late.
    ~TEfWatchedForm() override { Gone = true; }

    static inline bool Gone = false;
    static inline int CallsWhenGone = 0;
};

namespace xp::ds::testing {
namespace {

using xp::testing::ModalDriver;

// What the table rules were told.
struct RulesCalls
{
    // Record ids in the order the rules were called. They are static because a case has no access
    // to the rules object that the registration creates.
    static inline QList<int> Inserted;
    static inline QList<int> Updated;
    // The rules also file the record's name in ef_staff, as a rule that
    // keeps a second table in step does.
    static inline bool File = false;
};

class TEfPeopleRules : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    // The id is noted before the filing, so a call stays on the list even when the insert into
    // ef_staff is refused. A case that saves again clears the lists first.
    void AfterInsert(int Id) override
    {
        RulesCalls::Inserted.append(Id);
        file(Id);
    }
    void AfterUpdate(int Id) override
    {
        RulesCalls::Updated.append(Id);
        file(Id);
    }

private:
    // Runs on the data module's connection, the one the save uses. It can therefore read the
    // posted but uncommitted name, and its own row disappears if the save is rolled back.
    static void file(int Id)
    {
        if (RulesCalls::File)
            dataModule().ExecuteSQL(xp::format(
                QStringLiteral("INSERT INTO ef_staff (id, fio) SELECT id, name FROM ef_people WHERE id = %d"), {qint64(Id)}));
    }
};

// Fixture for the form cases: two tables, their metadata, a current user, full access rights and
// one registered form with its table rules.
class EditForms : public DataModuleTest
{
protected:
    // The tables once for the suite: a case that changes the schema costs a
    // new copy of the database, one that changes rows only has them put back.
    static void SetUpTestSuite()
    {
        DataModuleTest::SetUpTestSuite();
        // The CHECK on name gives the cases a value, 'bad', that the server refuses at the post.
        // The table ef_staff has no key, so a rule that ran twice would leave two rows instead of
        // an error.
        const QString error = db().errorOf(QStringLiteral(
            "CREATE TABLE ef_people (id serial PRIMARY KEY, name character varying(50) CHECK (name <> 'bad'), "
            "note character varying(200), code integer); "
            "CREATE TABLE ef_staff (id integer, fio character varying(50), dep character varying(50), "
            "path character varying(100));"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    void SetUp() override
    {
        xp::testing::useTestLogFolder();
        DataModuleTest::SetUp();
        connectModule();
        // Removes what an earlier case left under these names, so that the dataset is described
        // once and no access section applies unless the case adds one.
        sql(QStringLiteral(
            "DELETE FROM fill_log; DELETE FROM qdm_datasets WHERE dsname = 'ef_people'; "
            "DELETE FROM xp_access_rasdel WHERE tablename IN ('ef_people', 'files');"));
        const QString ds = scalar(QStringLiteral("INSERT INTO qdm_datasets (dsname, dstype) VALUES ('ef_people', 't') "
                                                 "RETURNING dataset_id"));
        // The same %1 stands in four places and one arg call fills them all. The change log refers
        // to fields by the field_id these rows receive, so fillLog can name a field only because
        // they exist.
        sql(QStringLiteral("INSERT INTO qdm_fields (dataset_id, fname, finprimarykey, ftype) VALUES "
                           "(%1, 'id', 1, 'integer'), (%1, 'name', 0, 'string'), (%1, 'note', 0, 'string'), "
                           "(%1, 'code', 0, 'integer')")
                .arg(ds));
        // The user whose id appears in the change log. The hint case also expects this surname and
        // the initials taken from these names.
        m_mid = addPerson(QStringLiteral("editor"), QStringLiteral("Сидоров"), QStringLiteral("Пётр"),
                          QStringLiteral("Ильич"));
        xpApp().GetUserInfo()->Mid = m_mid;
        // The service keeps pointing at a member of this fixture, so TearDown has to detach it
        // before the fixture is destroyed.
        SetAccessService(&m_access);
        // The registry is global to the process. Clearing it leaves the form registered below as
        // the sole entry at the start of a case.
        EditFormRegistry().Clear();
        RegisterEditForm<TEfPeopleForm>(QStringLiteral("ef_people"));
        RegisterTableEvents<TEfPeopleRules>(QStringLiteral("ef_people"), QStringLiteral("name"));
        RulesCalls::Inserted.clear();
        RulesCalls::Updated.clear();
        RulesCalls::File = false;
        TEfPeopleForm::Valid = true;
        TEfPeopleForm::Validations = 0;
    }

    void TearDown() override
    {
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        // Forms released with a delayed delete are destroyed here, while the data module is still
        // set up. No event loop is running that would do it otherwise.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DataModuleTest::TearDown();
    }

    // Inserts a row and returns its key. The texts go into the SQL unescaped, so they must hold no
    // apostrophe, and an omitted note is stored as an empty string, not as NULL.
    int addRow(const QString &name, const QString &note = QString())
    {
        return scalar(QStringLiteral("INSERT INTO ef_people (name, note) VALUES ('%1', '%2') RETURNING id")
                          .arg(name, note))
            .toInt();
    }

    // Creates the form without showing it. An id of 0 means a new record, and the record is loaded
    // later, when the form is shown, so a case may still change ID in between.
    TxpEditFormRef open(qint32 id, const QString &param = QString())
    {
        TxpEditFormRef f = CreateEditForm(QStringLiteral("ef_people"), QStringLiteral("id"), nullptr, param, id);
        EXPECT_TRUE(bool(f));
        return f;
    }

    // Gives null when the handle holds a form of another class.
    static TEfPeopleForm *people(const TxpEditFormRef &f) { return qobject_cast<TEfPeopleForm *>(f.get()); }

    // Shown non-modally, as ShowIfUnlocked does.
    TEfPeopleForm *show(const TxpEditFormRef &f)
    {
        EXPECT_TRUE(f->ShowIfUnlocked());
        return people(f);
    }

    // Renders the change log as field:record:user entries ordered by field name, for example
    // name:12:5 for record 12 changed by user 5. An empty log gives an empty string, which
    // compares equal to QString().
    QString fillLog() { return scalar(QStringLiteral(
        "SELECT coalesce(string_agg(f.fname || ':' || l.record_id || ':' || l.who, ';' ORDER BY f.fname), '') "
        "FROM fill_log l JOIN qdm_fields f ON f.field_id = l.field_id")); }

    // Grants the full level unless a case fills Levels for a section.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    qint32 m_mid = 0;
};

// Table names and parameter texts are matched without regard to case. A registration without a
// parameter text replaces the earlier plain one, while one with a text stands beside it.
TEST_F(EditForms, RegistryReplacesWithoutParameterTextAndKeepsWithOne)
{
    EditFormRegistry().Clear();
    RegisterEditForm<TEfOtherForm>(QStringLiteral("ef_people"));
    RegisterEditForm<TEfPeopleForm>(QStringLiteral("EF_PEOPLE"));
    RegisterEditForm<TEfOtherForm>(QStringLiteral("ef_people"), QStringLiteral("archive"));
    // Three registrations leave two entries: the second took the place of the first, and the one
    // for "archive" was added.
    ASSERT_EQ(EditFormRegistry().Count(), 2);
    EXPECT_EQ(EditFormRegistry().Item(0)->FormClass.ClassName, QStringLiteral("TEfPeopleForm"));

    TxpEditFormRef plain = CreateEditForm(QStringLiteral("ef_people"), QStringLiteral("id"), nullptr, QString(), 5);
    TxpEditFormRef archive =
        CreateEditForm(QStringLiteral("Ef_People"), QStringLiteral("id"), nullptr, QStringLiteral("ARCHIVE"), 6);
    // "readonly" has no registration of its own and falls back to the plain form. The unknown text
    // "x" at the end of the case gives an empty handle instead.
    TxpEditFormRef readOnly =
        CreateEditForm(QStringLiteral("ef_people"), QStringLiteral("id"), nullptr, QStringLiteral("readonly"), 7);
    ASSERT_TRUE(plain && archive && readOnly);
    EXPECT_EQ(plain->ClassName(), QStringLiteral("TEfPeopleForm"));
    EXPECT_EQ(archive->ClassName(), QStringLiteral("TEfOtherForm"));
    EXPECT_EQ(readOnly->ClassName(), QStringLiteral("TEfPeopleForm"));
    EXPECT_EQ(archive->ID, QVariant(qint32(6)));
    EXPECT_EQ(archive->ParamText, QStringLiteral("ARCHIVE"));
    EXPECT_EQ(plain->Table->TableName(), QStringLiteral("ef_people"));
    EXPECT_EQ(plain->Table->KeyField, QStringLiteral("id"));
    EXPECT_FALSE(plain->isVisible());

    EXPECT_FALSE(CreateEditForm(QStringLiteral("ef_unknown"), QStringLiteral("id"), nullptr, QString(), 1));
    EXPECT_FALSE(CreateEditForm(QStringLiteral("ef_people"), QStringLiteral("id"), nullptr, QStringLiteral("x"), 1));
}

// A hidden live form is handed out again to a second caller, but that handle does not own it. A
// visible form is in use, so opening then builds another one.
TEST_F(EditForms, LiveHiddenInstanceIsReusedButNeverFreedByTheSecondCaller)
{
    TxpEditFormRef first = open(0);
    TEfPeopleForm *form = people(first);
    {
        // The same object is aimed at record 3. Its handle ends with this block and must leave the
        // form alive for the first caller.
        TxpEditFormRef second = open(3);
        EXPECT_EQ(second.get(), form);
        EXPECT_FALSE(second.Owned());
        EXPECT_EQ(form->ID, QVariant(qint32(3)));
    }
    // The second handle went; the form of the first caller lives on.
    EXPECT_EQ(first.get(), form);
    EXPECT_EQ(EditFormInstances().size(), 1);

    show(first);
    TxpEditFormRef third = open(4);
    EXPECT_NE(third.get(), form);
    EXPECT_TRUE(third.Owned());
    EXPECT_EQ(EditFormInstances().size(), 2);
    form->CloseWithoutQuestion = true;
    form->close();
    // Both remaining handles own their forms, and the list of instances has to be empty straight
    // after they are released.
    third.reset();
    first.reset();
    EXPECT_TRUE(EditFormInstances().isEmpty());
}

// Destroying a form detaches its table and so changes the text of its edits. That must not call a
// handler belonging to a derived part that has already been destroyed.
TEST_F(EditForms, ClosingFormCallsNoHandlerOfItsOwnPartOnceThatIsGone)
{
    EditFormRegistry().Clear();
    RegisterEditForm<TEfWatchedForm>(QStringLiteral("ef_people"));
    const int id = addRow(QStringLiteral("Ann"));
    TEfWatchedForm::CallsWhenGone = 0;
    TxpEditFormRef f = open(id);
    ASSERT_TRUE(f);
    auto *form = qobject_cast<TEfWatchedForm *>(f.get());
    ASSERT_TRUE(form);
    show(f);
    // The box has to hold text at this point. Emptying a box that is already empty sends no
    // textChanged, and the case would then prove nothing.
    ASSERT_EQ(form->eName->text(), QStringLiteral("Ann"));
    form->CloseWithoutQuestion = true;
    form->close();
    f.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(TEfWatchedForm::Gone);
    // Detaching the table empties the name box; its handler must not run then.
    EXPECT_EQ(TEfWatchedForm::CallsWhenGone, 0);
}

// The path both chooses the class, through its MatchRecordPath, and supplies the key.
TEST_F(EditForms, RecordPathOpensTheClaimingClassWithTheKey)
{
    TxpEditFormRef f = CreateEditFormByPath(QStringLiteral("People\\12\\"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ClassName(), QStringLiteral("TEfPeopleForm"));
    EXPECT_EQ(f->ID, QVariant(qint32(12)));
    EXPECT_EQ(f->TableName, QStringLiteral("ef_people"));
    EXPECT_EQ(f->Table->TableName(), QStringLiteral("ef_people"));
    EXPECT_FALSE(CreateEditFormByPath(QStringLiteral("People\\12")));
    EXPECT_FALSE(CreateEditFormByPath(QStringLiteral("Orders\\12\\")));
    // ExtractID gives 0 when the captured text is no number, as with "ab", and also when the
    // pattern itself is invalid, as in the next check.
    EXPECT_EQ(TxpEditForm::ExtractID(QStringLiteral("^People\\\\(\\w+)\\\\$"), QStringLiteral("People\\ab\\")), 0);
    EXPECT_EQ(TxpEditForm::ExtractID(QStringLiteral("(unclosed"), QStringLiteral("People\\1\\")), 0);
}

// Zero, a null and an unset variant all mean a new record. The caption, the table's state and the
// visibility of the save button have to agree in each row.
TEST_F(EditForms, CaptionsFollowTheRecordAndTheRights)
{
    const int id = addRow(QStringLiteral("Ann"));
    struct Case
    {
        QVariant id;
        QString param;
        QString caption;
    };
    const Case cases[] = {
        {QVariant(qint32(0)), QString(), QStringLiteral("Новая запись")},
        {xp::varNull(), QString(), QStringLiteral("Новая запись")},
        {QVariant(), QString(), QStringLiteral("Новая запись")},
        {QVariant(qint32(id)), QString(), QStringLiteral("Изменение")},
        {QVariant(qint32(id)), QStringLiteral("readonly"), QStringLiteral("Просмотр")},
    };
    for (const Case &c : cases) {
        // Opened as a new record and given its real ID afterwards, which works because loading
        // waits for the form to be shown.
        TxpEditFormRef f = open(0, c.param);
        f->ID = c.id;
        TEfPeopleForm *form = show(f);
        EXPECT_EQ(form->windowTitle(), c.caption) << qPrintable(c.id.toString());
        EXPECT_EQ(form->SaveButton->isVisible(), c.caption != QStringLiteral("Просмотр"));
        EXPECT_EQ(form->Table->State(), c.caption == QStringLiteral("Новая запись") ? dsInsert
                                         : c.caption == QStringLiteral("Изменение") ? dsEdit
                                                                                     : dsBrowse);
        // Loading fills the fields, and that must not count as an edit of the user's.
        EXPECT_FALSE(form->Modified);
        form->CloseWithoutQuestion = true;
        form->close();
    }

    // The captions go through the institution's vocabulary.
    sql(QStringLiteral("INSERT INTO xp_vocabulary (term, interpretation) VALUES ('Изменение', 'Правка записи')"));
    // Captions are translated from this query's open rows, so a changed term takes effect only
    // after the query is opened again. The same is done at the end to put the vocabulary back for
    // later cases.
    dm().VocabularyQuery()->Close();
    dm().VocabularyQuery()->Open();
    TxpEditFormRef f = open(id);
    EXPECT_EQ(show(f)->windowTitle(), QStringLiteral("Правка записи"));
    f->CloseWithoutQuestion = true;
    f->close();
    sql(QStringLiteral("DELETE FROM xp_vocabulary WHERE term = 'Изменение'"));
    dm().VocabularyQuery()->Close();
    dm().VocabularyQuery()->Open();
}

// The record is read-only when neither the section nor its administrator entry grants the full
// level. A full level in either one is enough.
TEST_F(EditForms, AdministratorLevelLiftsReadOnlySection)
{
    sql(QStringLiteral("INSERT INTO xp_access_rasdel (name, parent, tablename) VALUES ('Люди', 2, 'ef_people')"));
    const int id = addRow(QStringLiteral("Ann"));
    struct Case
    {
        QString level, admin;
        bool readOnly;
    };
    const Case cases[] = {
        {QStringLiteral("Чтение"), QStringLiteral("Полный"), false},
        {QStringLiteral("Чтение"), QStringLiteral("Чтение"), true},
        {QStringLiteral("Нет"), QStringLiteral("Нет"), true},
        {QStringLiteral("Полный"), QStringLiteral("Нет"), false},
    };
    for (const Case &c : cases) {
        m_access.Levels = {{QStringLiteral("Люди"), c.level}, {QStringLiteral("Люди. Администратор"), c.admin}};
        m_access.Asked.clear();
        // Called before the form opens, so that the lookup of the section is among the statements
        // sqlOf returns.
        record();
        TxpEditFormRef f = open(id);
        TEfPeopleForm *form = show(f);
        EXPECT_EQ(form->ReadOnly, c.readOnly) << qPrintable(c.level + u'/' + c.admin);
        EXPECT_EQ(form->Table->ReadOnly, c.readOnly);
        EXPECT_EQ(form->windowTitle(), c.readOnly ? QStringLiteral("Просмотр") : QStringLiteral("Изменение"));
        EXPECT_EQ(form->Table->State(), c.readOnly ? dsBrowse : dsEdit);
        // Both levels are asked for, in this order, even in the last row, where the section's own
        // level would already be enough.
        EXPECT_EQ(m_access.Asked, QStringList({QStringLiteral("Справочники/Люди"),
                                              QStringLiteral("Справочники/Люди. Администратор")}));
        const QStringList sent = sqlOf(QueryCode);
        // Opening the form sends other queries too, so the lookup is searched for among them. Its
        // text is compared exactly, apart from surrounding blanks.
        EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const QString &q) {
            return q.trimmed() == QStringLiteral("SELECT name FROM xp_access_rasdel WHERE parent=2 and TableName = 'ef_people'");
        })) << qPrintable(sent.join(u'\n'));
        form->CloseWithoutQuestion = true;
        form->close();
    }
}

// A lock held on another connection makes the form read-only after one message. With the rmKiosk
// holder the message gives the connection's tag and the time of the lock, and with the rmStandard
// one the tag is absent.
TEST_F(EditForms, RecordHeldByAnotherDesktopOpensReadOnlyNamingTheHolder)
{
    const int id = addRow(QStringLiteral("Ann"));
    for (const bool desktop : {true, false}) {
        // The connection is created closed, because its tag has to be set before Open.
        auto holder = connection(desktop ? rmKiosk : rmStandard, false);
        holder->ConnectionTag = QStringLiteral("Петров-АРМ");
        holder->Open();
        ASSERT_TRUE(xp::testing::logInAsFixture(*holder));
        holder->AddLock(QStringLiteral("ef_people"), QStringLiteral("id"), id);

        TxpEditFormRef f = open(id);
        ModalDriver driver;
        // The message appears while the form is being shown and blocks there, so the answer is
        // queued first.
        driver.press(QStringLiteral("Ок"));
        TEfPeopleForm *form = show(f);
        ASSERT_EQ(driver.seen().size(), 1);
        const QString text = driver.seen().first().text;
        if (desktop) {
            const QString prefix = QStringLiteral("Запись редактируется пользователем - Петров-АРМ, время: ");
            ASSERT_TRUE(text.startsWith(prefix)) << qPrintable(text);
            ASSERT_TRUE(text.endsWith(u'.'));
            // Cuts out the time: what remains after the prefix, less the final full stop.
            const QString when = text.mid(prefix.size(), text.size() - prefix.size() - 1);
            const QDateTime at = QDateTime::fromString(when, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
            ASSERT_TRUE(at.isValid()) << qPrintable(when);
            // The data service stamps the lock on the machine's real clock.
            EXPECT_LT(qAbs(at.secsTo(QDateTime::currentDateTime())), 120);
        } else {
            EXPECT_FALSE(text.contains(QStringLiteral("Петров-АРМ"))) << qPrintable(text);
            EXPECT_FALSE(text.isEmpty());
        }
        EXPECT_TRUE(form->ReadOnly);
        EXPECT_TRUE(form->Table->ReadOnly);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Просмотр"));
        EXPECT_FALSE(form->SaveButton->isVisible());
        // A read-only form has no unsaved edits, so closing it raises no question.
        form->close();
        f.reset();
        // The lock is dropped before the next pass, whose holder locks a record with the same id.
        holder->RemoveLock(QStringLiteral("ef_people"), QStringLiteral("id"), id);
    }
}

// Runs of blanks and tabs become one space and the ends are trimmed, but only in short text
// fields. The two columns place the limit somewhere between the sizes 102 and 402.
TEST_F(EditForms, SaveCollapsesBlanksOfShortTextsOnly)
{
    const int id = addRow(QStringLiteral("x"));
    TxpEditFormRef f = open(id);
    TEfPeopleForm *form = show(f);
    // Blanks at both ends and a tab among the inner ones: this is stored as "a b", while the
    // longer note keeps its blanks exactly.
    form->Table->FieldByName(u"name")->SetAsString(QStringLiteral("  a \t  b  "));
    form->Table->FieldByName(u"note")->SetAsString(QStringLiteral("  a   b  "));
    EXPECT_TRUE(form->Modified);
    form->SaveButton->click();
    EXPECT_TRUE(form->LastSaveOK);
    EXPECT_FALSE(form->isVisible());
    // varchar(50) is a field of size 102, varchar(200) one of 402.
    EXPECT_EQ(scalar(QStringLiteral("SELECT name || '|' || note FROM ef_people WHERE id = %1").arg(id)),
              QStringLiteral("a b|  a   b  "));
}

// A refused validation ends the save before the record, the change log or the table rules are
// touched, and leaves the form ready for another attempt.
TEST_F(EditForms, FailedValidationWritesNothingAndStaysOpen)
{
    const int id = addRow(QStringLiteral("a"));
    TEfPeopleForm::Valid = false;
    TxpEditFormRef f = open(id);
    TEfPeopleForm *form = show(f);
    form->Table->FieldByName(u"name")->SetAsString(QStringLiteral("b"));
    form->SaveButton->click();
    EXPECT_EQ(TEfPeopleForm::Validations, 1);
    EXPECT_FALSE(form->LastSaveOK);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Modified);
    // The save disables its button and marks the form as updating while it runs. Both have to be
    // undone on this path too, or the user could not save again.
    EXPECT_TRUE(form->SaveButton->isEnabled());
    EXPECT_FALSE(form->IsUpdating());
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM ef_people WHERE id = %1").arg(id)), QStringLiteral("a"));
    EXPECT_EQ(fillLog(), QString());
    EXPECT_TRUE(RulesCalls::Updated.isEmpty());
    form->CloseWithoutQuestion = true;
    form->close();
}

// The log holds the latest change of a field, not its history: two saves of the same field by one
// user leave one row, though the update rules run for both saves.
TEST_F(EditForms, ChangeLogKeepsOneRowPerFieldAndRecord)
{
    // The note keeps its value through both saves and must therefore not appear in the log.
    const int id = addRow(QStringLiteral("a"), QStringLiteral("same"));
    for (const QString &value : {QStringLiteral("b"), QStringLiteral("c")}) {
        TxpEditFormRef f = open(id);
        TEfPeopleForm *form = show(f);
        form->Table->FieldByName(u"name")->SetAsString(value);
        form->SaveButton->click();
        ASSERT_TRUE(form->LastSaveOK);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM ef_people WHERE id = %1").arg(id)), QStringLiteral("c"));
    EXPECT_EQ(fillLog(), QStringLiteral("name:%1:%2").arg(id).arg(m_mid));
    // Counts recent rows by the server's clock. Five minutes leaves ample room for a slow run.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM fill_log WHERE changed > now() - interval '5 minutes'")),
              QStringLiteral("1"));
    EXPECT_EQ(RulesCalls::Updated, QList<int>({id, id}));
    EXPECT_TRUE(RulesCalls::Inserted.isEmpty());

    // A save that changes nothing writes nothing.
    sql(QStringLiteral("DELETE FROM fill_log"));
    TxpEditFormRef f = open(id);
    TEfPeopleForm *form = show(f);
    // Sets the unsaved flag without changing a value, so the save goes through with nothing to
    // record.
    form->MarkModified();
    form->SaveButton->click();
    EXPECT_TRUE(form->LastSaveOK);
    EXPECT_EQ(fillLog(), QString());
}

// The key comes from the table's serial column, so the form learns it from the insert. The insert
// rules receive that same key, and the log, which records changes, stays empty for a new row.
TEST_F(EditForms, NewRecordTakesTheServerKeyAndLogsNothing)
{
    TxpEditFormRef f = open(0);
    TEfPeopleForm *form = show(f);
    form->Table->FieldByName(u"name")->SetAsString(QStringLiteral("new one"));
    form->SaveButton->click();
    ASSERT_TRUE(form->LastSaveOK);
    const int stored = scalar(QStringLiteral("SELECT id FROM ef_people WHERE name = 'new one'")).toInt();
    ASSERT_GT(stored, 0);
    EXPECT_EQ(xp::varToInt64(form->ID), stored);
    EXPECT_EQ(RulesCalls::Inserted, QList<int>({stored}));
    EXPECT_TRUE(RulesCalls::Updated.isEmpty());
    EXPECT_EQ(fillLog(), QString());
}

// The server refuses the post itself here, through the CHECK on name. The form must keep the typed
// value and its unsaved flag and let the user try again.
TEST_F(EditForms, FailedPostKeepsTheEditsTheFormAndAnEmptyLog)
{
    const int id = addRow(QStringLiteral("a"));
    TxpEditFormRef f = open(id);
    TEfPeopleForm *form = show(f);
    form->Table->FieldByName(u"name")->SetAsString(QStringLiteral("bad"));
    form->SaveButton->click();
    EXPECT_FALSE(form->LastSaveOK);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Modified);
    EXPECT_FALSE(form->IsUpdating());
    EXPECT_TRUE(form->SaveButton->isEnabled());
    EXPECT_EQ(fillLog(), QString());
    EXPECT_TRUE(RulesCalls::Updated.isEmpty());
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowErrorReport"));

    // The user mends the value and saves again.
    form->Table->FieldByName(u"name")->SetAsString(QStringLiteral("good"));
    form->SaveButton->click();
    EXPECT_TRUE(form->LastSaveOK);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(fillLog(), QStringLiteral("name:%1:%2").arg(id).arg(m_mid));
}

// The record, its change log and the table rules in one transaction: a
// failure after the post (the log refused, the rules' own row refused)
// stores nothing, and the form stays open with what the user typed, unsaved;
// a new record stays new, so the next "Сохранить" inserts it once and runs
// the after-insert rules once.
TEST_F(EditForms, AFailureAfterThePostStoresNothingAndKeepsTheFormUnsaved)
{
    // One row for each step after the post that can fail. New tells whether the form opens with id
    // 0 or over an existing row.
    struct Case
    {
        const char *Name;
        bool New;
        // The table whose insert a trigger refuses.
        const char *Refused;
    };
    const Case cases[] = {{"the change log", false, "fill_log"},
                          {"the after-update rules", false, "ef_staff"},
                          {"the after-insert rules", true, "ef_staff"}};
    // The function is created once and waits unused. Each pass attaches it as a trigger to the
    // table it wants to fail and detaches it again.
    ASSERT_TRUE(db().errorOf(QStringLiteral("CREATE FUNCTION ef_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                            "RAISE EXCEPTION 'refused'; END $$;"))
                    .isEmpty());
    // Makes the rules write to ef_staff, which gives the last two rows of the table something to
    // be refused.
    RulesCalls::File = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // With the tables empty, the aggregated names describe this pass alone, and a record
        // stored twice would read "typed,typed".
        sql(QStringLiteral("DELETE FROM ef_people; DELETE FROM ef_staff; DELETE FROM fill_log;"));
        RulesCalls::Inserted.clear();
        RulesCalls::Updated.clear();
        const int id = c.New ? 0 : addRow(QStringLiteral("a"));
        const QString people = QStringLiteral("SELECT coalesce(string_agg(name, ',' ORDER BY id), '') FROM ef_people");
        const QString before = scalar(people);
        TxpEditFormRef f = open(id);
        TEfPeopleForm *form = show(f);
        form->eName->setFocus();
        form->eName->selectAll();
        // Typed through the widget, not set on the field, so the text also has to survive the way
        // from the edit to the record and back.
        QTest::keyClicks(form->eName, QStringLiteral("typed"));
        // Attached after the row was added and the form shown, so the save is the first thing to
        // meet it.
        ASSERT_TRUE(db().errorOf(QStringLiteral("CREATE TRIGGER ef_refuse BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION ef_refuse();")
                                     .arg(QLatin1String(c.Refused)))
                        .isEmpty());
        QTest::mouseClick(form->SaveButton, Qt::LeftButton);
        EXPECT_FALSE(form->LastSaveOK);
        ASSERT_FALSE(m_dialogs.calls().isEmpty());
        EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowErrorReport"));
        EXPECT_EQ(scalar(people), before);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ef_staff")), QStringLiteral("0"));
        EXPECT_EQ(fillLog(), QString());
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->Modified);
        // The insert may already have given the record a key when the later step failed. That key
        // was rolled back, so the form has to count as new again.
        EXPECT_EQ(form->IsNewRecord(), c.New);
        EXPECT_EQ(form->eName->text(), QStringLiteral("typed"));
        EXPECT_EQ(form->Table->FieldByName(u"name")->AsString(), QStringLiteral("typed"));

        // The cause gone, the next save stores the record once.
        ASSERT_TRUE(db().errorOf(QStringLiteral("DROP TRIGGER ef_refuse ON %1;").arg(QLatin1String(c.Refused))).isEmpty());
        // The refused attempt may have left ids on these lists, and the checks below are about the
        // second save alone.
        RulesCalls::Inserted.clear();
        RulesCalls::Updated.clear();
        QTest::mouseClick(form->SaveButton, Qt::LeftButton);
        EXPECT_TRUE(form->LastSaveOK);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(scalar(people), QStringLiteral("typed"));
        // The key is read back and not predicted: a rolled back insert does not return its number
        // to the sequence, so a new record may get a later one.
        const int stored = scalar(QStringLiteral("SELECT max(id) FROM ef_people")).toInt();
        EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(id || ':' || fio, ',') FROM ef_staff")),
                  QStringLiteral("%1:typed").arg(stored));
        EXPECT_EQ(RulesCalls::Inserted, c.New ? QList<int>{stored} : QList<int>{});
        EXPECT_EQ(RulesCalls::Updated, c.New ? QList<int>{} : QList<int>{stored});
        EXPECT_EQ(fillLog(), c.New ? QString() : QStringLiteral("name:%1:%2").arg(stored).arg(m_mid));
    }
}

// A save refused while another session waits to lock the record's table
// meets that lock again when the form reads its record back: the re-read
// fails. The user is told the save's refusal, not the re-read's; the failed
// re-read is logged, and the form keeps the typed value to be saved again.
TEST_F(EditForms, ARestoreThatCannotReadTheRecordAgainKeepsTheSavesErrorAndTheInput)
{
    // The trigger holds the save open until another session is queued for an exclusive lock on
    // ef_people, and only then refuses. The rollback hands the table to that session, so the
    // form's next read of it is certain to find it locked.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "CREATE FUNCTION ef_refuse_locked() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                 "WHILE NOT EXISTS (SELECT 1 FROM pg_locks WHERE relation = 'ef_people'::regclass "
                                 "AND mode = 'AccessExclusiveLock' AND NOT granted) LOOP PERFORM pg_sleep(0.01); "
                                 "END LOOP; RAISE EXCEPTION 'refused'; END $$;"
                                 "CREATE TRIGGER ef_refuse BEFORE INSERT ON ef_staff FOR EACH ROW "
                                 "EXECUTE FUNCTION ef_refuse_locked();"))
                    .isEmpty());
    RulesCalls::File = true;
    const int id = addRow(QStringLiteral("a"));
    TxpEditFormRef f = open(id);
    TEfPeopleForm *form = show(f);
    form->eName->setFocus();
    form->eName->selectAll();
    QTest::keyClicks(form->eName, QStringLiteral("typed"));
    // The log may already hold this entry from before, so the case waits for one more than the
    // present number.
    const int loggedBefore = xp::testing::logOccurrences(QStringLiteral("forms"), QStringLiteral("ReopenAfterFailedSave"));
    // The other session asks for its lock once the save has posted the
    // record, and holds it until the case lets go.
    std::atomic<bool> release{false};
    std::atomic<bool> locked{false};
    // Uses a libpq connection of its own and stays away from the data module, which belongs to the
    // main thread. The flags are captured by reference, so the thread has to be joined before this
    // case returns.
    std::thread other([&release, &locked, info = db().connInfo().toUtf8()] {
        PGconn *c = PQconnectdb(info.constData());
        // True only when the statement returned at least one row. For BEGIN, LOCK and ROLLBACK the
        // result is therefore false and is ignored.
        const auto exec = [c](const char *sql) {
            PGresult *r = PQexec(c, sql);
            const bool rows = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0;
            PQclear(r);
            return rows;
        };
        // A last guard far above any honest run; the save waits in its trigger.
        const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        // A granted RowExclusiveLock held by another backend shows that the save has posted the
        // record and is now inside its transaction.
        while (!exec("SELECT 1 FROM pg_locks WHERE relation = 'ef_people'::regclass AND mode = 'RowExclusiveLock' "
                     "AND granted AND pid <> pg_backend_pid()")
               && std::chrono::steady_clock::now() < guard)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        exec("BEGIN");
        // This request conflicts with the save's lock and waits here. The waiting entry is what
        // the trigger looks for, and the lock is granted once the save is rolled back.
        exec("LOCK TABLE ef_people IN ACCESS EXCLUSIVE MODE");
        locked = true;
        while (!release && std::chrono::steady_clock::now() < guard)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        exec("ROLLBACK");
        PQfinish(c);
    });
    // Limits how long the module waits for a lock. The other session lets go only after the click
    // has returned, so without a limit the re-read would hang until the guard of two minutes ran
    // out.
    dm().ExecuteSQL(QStringLiteral("SET lock_timeout = '200ms'"));
    const qsizetype boxesBefore = m_dialogs.calls().size();
    QTest::mouseClick(form->SaveButton, Qt::LeftButton);
    // The thread is released and joined ahead of the first ASSERT, which could leave the function.
    // Destroying a thread that is still joinable would end the program.
    release = true;
    other.join();
    dm().ExecuteSQL(QStringLiteral("RESET lock_timeout"));
    EXPECT_TRUE(locked);
    EXPECT_FALSE(form->LastSaveOK);
    // Exactly one more box: the failed re-read must not add a report of its own.
    ASSERT_EQ(m_dialogs.calls().size(), boxesBefore + 1);
    EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowErrorReport"));
    const QString shown = m_dialogs.calls().last().texts.join(u'|');
    EXPECT_TRUE(shown.contains(QStringLiteral("refused"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("lock"))) << shown.toStdString();
    EXPECT_TRUE(xp::testing::waitForLog(QStringLiteral("forms"), QStringLiteral("ReopenAfterFailedSave"), loggedBefore + 1));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Modified);
    EXPECT_EQ(form->eName->text(), QStringLiteral("typed"));
    // The record could not be read again, yet the edit must stay writable so that the user can
    // correct the text and save.
    EXPECT_FALSE(form->eName->isReadOnly());
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM ef_people WHERE id = %1").arg(id)), QStringLiteral("a"));

    // The cause gone, the next save stores the typed value.
    ASSERT_TRUE(db().errorOf(QStringLiteral("DROP TRIGGER ef_refuse ON ef_staff; DROP FUNCTION ef_refuse_locked();")).isEmpty());
    QTest::mouseClick(form->SaveButton, Qt::LeftButton);
    EXPECT_TRUE(form->LastSaveOK);
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM ef_people WHERE id = %1").arg(id)), QStringLiteral("typed"));
}

// "Сохранить и продолжить", whatever its caption reads: after a save that
// completed "Отмена" asks nothing (what the reload filled is no change); after
// one that failed behind the record's post it asks about the user's edits,
// which are still there.
TEST_F(EditForms, SaveAndContinueLeavesTheUnsavedFlagAsTheSaveEnded)
{
    struct Case
    {
        const char *Caption;
        bool Fails;
        bool Asks;
    };
    const Case cases[] = {{"Сохранить и продолжить", false, false},
                          {"Сохранить и работать", false, false},
                          {"Сохранить и продолжить", true, true},
                          {"Сохранить и работать", true, true}};
    // Takes the place of the form the fixture registered for the same table.
    RegisterEditForm<TEfContinueForm>(QStringLiteral("ef_people"));
    ASSERT_TRUE(db().errorOf(QStringLiteral("CREATE FUNCTION ef_refuse_staff() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                            "RAISE EXCEPTION 'refused'; END $$;"))
                    .isEmpty());
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Caption) + (c.Fails ? " failing" : " completing"));
        // A failing pass leaves its trigger behind, so it is removed before the next one. The
        // first passes have none, hence IF EXISTS.
        sql(QStringLiteral("DELETE FROM ef_staff; DROP TRIGGER IF EXISTS ef_refuse_staff ON ef_staff;"));
        if (c.Fails)
            sql(QStringLiteral("CREATE TRIGGER ef_refuse_staff BEFORE INSERT ON ef_staff FOR EACH ROW EXECUTE FUNCTION ef_refuse_staff();"));
        TEfContinueForm::Caption = QString::fromUtf8(c.Caption);
        const int id = addRow(QStringLiteral("a"));
        TxpEditFormRef f = open(id);
        auto *form = qobject_cast<TEfContinueForm *>(f.get());
        ASSERT_TRUE(form);
        ASSERT_TRUE(form->ShowIfUnlocked());
        form->eName->setFocus();
        form->eName->selectAll();
        QTest::keyClicks(form->eName, QStringLiteral("typed"));
        const qsizetype calls = m_dialogs.calls().size();
        QTest::mouseClick(form->ApplyButton, Qt::LeftButton);
        QStringList shown;
        // Collects just the reports that came after the click. A completed save must show none,
        // and a failed one a single error report.
        for (qsizetype i = calls; i < m_dialogs.calls().size(); ++i)
            shown << m_dialogs.calls()[i].operation;
        EXPECT_EQ(shown, c.Fails ? QStringList{QStringLiteral("ShowErrorReport")} : QStringList{});
        EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM ef_people WHERE id = %1").arg(id)),
                  QString::fromUtf8(c.Fails ? "a" : "typed"));
        // The second row shares the record's transaction, so it is present exactly when the
        // record's new name is.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ef_staff")), QString::fromUtf8(c.Fails ? "0" : "1"));
        EXPECT_EQ(form->eName->text(), QStringLiteral("typed"));
        ASSERT_TRUE(form->isVisible());
        // A question not asked for fails through the driver.
        ModalDriver driver;
        // Answering "Нет" discards the edits and closes the form, so the check that it is hidden
        // holds for both kinds of pass.
        if (c.Asks)
            driver.press(QStringLiteral("Нет"));
        QTest::mouseClick(form->CancelButton, Qt::LeftButton);
        QStringList asked;
        for (const auto &box : driver.seen())
            asked << box.text;
        EXPECT_EQ(asked, c.Asks ? QStringList{QStringLiteral("Есть несохраненные данные. Сохранить изменения?")} : QStringList{});
        EXPECT_FALSE(form->isVisible());
    }
}

// Saving inside a modal form ends its loop with mrOk, and the opener can still read the outcome
// from the handle afterwards.
TEST_F(EditForms, ModalSaveAcceptsForTheOpener)
{
    const int id = addRow(QStringLiteral("a"));
    TxpEditFormRef f = open(id);
    ModalDriver driver;
    // The step runs inside the loop ShowModal starts, so it has to be queued beforehand. An ASSERT
    // in it leaves the lambda, not the case.
    driver.then([](QWidget *w) {
        auto *form = qobject_cast<TEfPeopleForm *>(w);
        ASSERT_NE(form, nullptr);
        form->Table->FieldByName(u"name")->SetAsString(QStringLiteral("b"));
        form->SaveButton->click();
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_TRUE(f->Accepted);
    EXPECT_TRUE(f->ShownModal);
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM ef_people WHERE id = %1").arg(id)), QStringLiteral("b"));
    // Closing keeps the form from saving again.
    EXPECT_TRUE(f->IsUpdating());
    EXPECT_TRUE(f->Closing);
}

// The answer to the close question decides both whether the form goes and what is stored. "Да"
// closes it only when validation passes, and "Отмена" leaves form and record as they were.
TEST_F(EditForms, CloseQuestionMatrix)
{
    struct Case
    {
        const char *answer;
        bool valid;
        bool closes;
        const char *stored;
    };
    const Case cases[] = {
        {"Нет", true, true, "a"},
        {"Отмена", true, false, "a"},
        {"Да", false, false, "a"},
        {"Да", true, true, "b"},
    };
    for (const Case &c : cases) {
        sql(QStringLiteral("UPDATE ef_people SET name = 'a'"));
        const int id = addRow(QStringLiteral("a"));
        TEfPeopleForm::Valid = c.valid;
        TxpEditFormRef f = open(id);
        TEfPeopleForm *form = show(f);
        form->Table->FieldByName(u"name")->SetAsString(QStringLiteral("b"));
        ModalDriver driver;
        driver.press(QString::fromUtf8(c.answer));
        form->close();
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen().first().text, QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
        EXPECT_EQ(driver.seen().first().buttons,
                  QStringList({QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}));
        EXPECT_EQ(form->isVisible(), !c.closes) << c.answer;
        EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM ef_people WHERE id = %1").arg(id)),
                  QString::fromUtf8(c.stored))
            << c.answer;
        if (form->isVisible()) {
            // A refused close must take back the Closing flag, or the form would go on behaving as
            // if it were about to disappear.
            EXPECT_FALSE(form->Closing);
            form->CloseWithoutQuestion = true;
            form->close();
        }
        TEfPeopleForm::Valid = true;
    }
}

// Closing gives up the record lock even though the form object lives on hidden. The second half
// checks that answering "Да" in a modal form counts as a save for the opener.
TEST_F(EditForms, ClosedFormLetsGoOfTheLockAndModalYesEndsWithOk)
{
    const int id = addRow(QStringLiteral("a"));
    TxpEditFormRef f = open(id);
    TEfPeopleForm *form = show(f);
    form->Table->FieldByName(u"name")->SetAsString(QStringLiteral("b"));
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Нет"));
        form->close();
    }
    ASSERT_FALSE(form->isVisible());
    // The form lives on, hidden; the record is free for others.
    auto other = connection(rmKiosk);
    EXPECT_NO_THROW(other->AddLock(QStringLiteral("ef_people"), QStringLiteral("id"), id));
    other->RemoveLock(QStringLiteral("ef_people"), QStringLiteral("id"), id);
    // Releases the hidden form, so the next open builds a new one instead of reusing it.
    f.reset();

    TxpEditFormRef g = open(id);
    ModalDriver driver;
    // Calling close here raises the question while this step is still running. The answer queued
    // after it serves that second box.
    driver.then([](QWidget *w) {
        auto *modal = qobject_cast<TEfPeopleForm *>(w);
        ASSERT_NE(modal, nullptr);
        modal->Table->FieldByName(u"name")->SetAsString(QStringLiteral("c"));
        modal->close();
    });
    driver.press(QStringLiteral("Да"));
    EXPECT_EQ(g->ShowModal(), mrOk);
    EXPECT_TRUE(g->Accepted);
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM ef_people WHERE id = %1").arg(id)), QStringLiteral("c"));
}

TEST_F(EditForms, SilentCloseCtrlEnterAndSaveWhileSaving)
{
    const int id = addRow(QStringLiteral("a"));
    TxpEditFormRef f = open(id);
    TEfPeopleForm *form = show(f);
    form->Table->FieldByName(u"name")->SetAsString(QStringLiteral("b"));

    // Ctrl+Enter is not a shortcut for saving: the form stays open and validation is not reached.
    QTest::keyClick(form, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(TEfPeopleForm::Validations, 0);

    // Stands for a save already under way: a click in that state must be ignored, not run a second
    // save inside the first.
    form->BeginUpdate();
    form->SaveButton->click();
    form->EndUpdate();
    EXPECT_EQ(TEfPeopleForm::Validations, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM ef_people WHERE id = %1").arg(id)), QStringLiteral("a"));

    // Nothing is queued, because CloseWithoutQuestion has to drop the edit without showing a box.
    ModalDriver driver;
    form->CloseWithoutQuestion = true;
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(driver.seen().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM ef_people WHERE id = %1").arg(id)), QStringLiteral("a"));
}

// Showing the form adds to the hint of a bound edit who last changed its field and when, taken
// from the change log. A field without a log row keeps its hint as it was.
TEST_F(EditForms, ChangeInfoHintNamesWhoChangedTheField)
{
    const int id = addRow(QStringLiteral("a"));
    // Day and month differ in this time, so a mix-up of the two would show: 2026-03-04 must read
    // 04.03.2026.
    sql(QStringLiteral("INSERT INTO fill_log (field_id, record_id, who, changed) SELECT field_id, %1, %2, "
                       "'2026-03-04 05:06:07' FROM qdm_fields WHERE fname = 'name'")
            .arg(id)
            .arg(m_mid));
    TxpEditFormRef f = open(id);
    TEfPeopleForm *form = people(f);
    // Set before the form is shown, because the change information is appended to the existing
    // hint at that moment.
    form->eName->setToolTip(QStringLiteral("Фамилия"));
    show(f);
    EXPECT_EQ(form->eName->toolTip(), QStringLiteral("Фамилия\r\nИзменено Сидоров П.И. в 04.03.2026 05:06:07"));
    EXPECT_EQ(form->eNote->toolTip(), QString());
    form->close();
}

// --- the file description form

TEST_F(EditForms, FileIndexTakesDigitsUpToTheLimit)
{
    TFilesFrame2Edit form;
    struct Case
    {
        const char *text;
        QChar key;
        bool passes;
    };
    // The limit is 2147483647. After 214748364 the digit 7 reaches it exactly and passes, while 8
    // would give 2147483648 and is refused. Backspace passes because it cannot enlarge the number.
    const Case cases[] = {
        {"", u'5', true},         {"12", u'a', false},          {"12", u'-', false},
        {"12", u'\b', true},      {"214748364", u'7', true},    {"214748364", u'8', false},
        {"2147483647", u'0', false},
    };
    for (const Case &c : cases) {
        form.eIndex->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(form.eIndexKeyPress(c.key), c.passes) << c.text << " + " << int(c.key.unicode());
    }
    // Typed through the edit.
    form.eIndex->clear();
    QTest::keyClicks(form.eIndex, QStringLiteral("1x2-3"));
    EXPECT_EQ(form.eIndex->text(), QStringLiteral("123"));
}

// The key filter does not see text set by a program, so saving checks the number again and tells a
// value out of range from one that is no whole number.
TEST_F(EditForms, FileIndexOutOfRangeIsRefusedOnSaving)
{
    sql(QStringLiteral("INSERT INTO xp_access_rasdel (name, parent, tablename) VALUES ('Файлы', 2, 'files')"));
    // The section grants nothing, yet this form is expected to open for editing all the same.
    m_access.Levels = {{QStringLiteral("Файлы"), QStringLiteral("Нет")}};
    TFilesFrame2Edit form;
    ASSERT_TRUE(form.ShowIfUnlocked());
    EXPECT_FALSE(form.ReadOnly);
    EXPECT_TRUE(form.SaveButton->isVisible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Новая запись"));

    struct Case
    {
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {"-5", "Номер файла вне допустимого диапазона.\r\nДопустимо: от 0 до 2147483647.\r\nВведено: -5"},
        {"2147483648", "Номер файла вне допустимого диапазона.\r\nДопустимо: от 0 до 2147483647.\r\nВведено: 2147483648"},
        {"12a", "Номер файла должен быть целым числом."},
    };
    for (const Case &c : cases) {
        form.eIndex->setText(QString::fromUtf8(c.text));
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        form.SaveButton->click();
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen().first().text, QString::fromUtf8(c.message));
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(form.Accepted);
    }
    // Blanks around the number are tolerated, so this is accepted as 7.
    form.eIndex->setText(QStringLiteral(" 7 "));
    form.eDescription->setText(QStringLiteral("Приказ"));
    form.SaveButton->click();
    EXPECT_TRUE(form.Accepted);
    EXPECT_FALSE(form.isVisible());
}

// --- the multi-select picker

class Picker : public EditForms
{
protected:
    void SetUp() override
    {
        EditForms::SetUp();
        sql(QStringLiteral(
            "INSERT INTO ef_staff VALUES (1, 'Антонов', 'Кафедра 1', 'Институт / Кафедра 1'), "
            "(2, 'Борисов', 'Кафедра 2', 'Институт / Кафедра 2'), (3, 'Власов', 'Кафедра 1', 'Институт / Кафедра 1')"));
    }

    // The aliases become the column titles. The key and the column whose name begins with an
    // underscore are expected to be hidden. Sorting by id makes grid row 0 the person with id 1.
    static QString pickerSql()
    {
        return QStringLiteral("SELECT id, fio AS \"ФИО\", dep AS \"Подразделение\", path AS \"_division_struct\" "
                              "FROM ef_staff ORDER BY id");
    }
};

TEST_F(Picker, MarkedRowsHiddenByAFilterAreStillReturnedInMarkingOrder)
{
    TForm2 form(nullptr, pickerSql());
    form.KeyField = QStringLiteral("id");
    form.show();
    TDBGridEh *grid = form.DBGridEh1;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Form2"));
    EXPECT_FALSE(grid->ColumnByField(QStringLiteral("id"))->Visible());
    EXPECT_FALSE(grid->ColumnByField(QStringLiteral("_division_struct"))->Visible());
    TColumnEh *fio = grid->ColumnByField(QStringLiteral("ФИО"));
    ASSERT_NE(fio, nullptr);
    EXPECT_TRUE(fio->Visible());
    EXPECT_EQ(fio->MinWidth(), 40);
    EXPECT_TRUE(fio->TitleSortButton);
    EXPECT_EQ(grid->RecordCountColumn(), fio);

    // Row 2 holds id 3 and row 0 holds id 1, so marking them in this order has to give "3,1" and
    // not the order of the grid.
    grid->setMarked(2, true);
    grid->setMarked(0, true);
    // Leaves just the first person visible, so the marked row with id 3 is hidden when the button
    // is pressed.
    fio->SetFilter(xp::ColumnFilter::parse(QStringLiteral("Антон")));
    grid->ApplyFilter();
    ASSERT_EQ(grid->dataRowCount(), 1);
    form.SelectButton->click();
    EXPECT_TRUE(form.Accepted);
    EXPECT_EQ(form.SelectedKeys->DelimitedText(), QStringLiteral("3,1"));
    // Selecting has lifted the filter, which is how the marked but hidden row could be collected.
    EXPECT_EQ(grid->dataRowCount(), 3);
    EXPECT_FALSE(form.isVisible());
}

// Pressing the select button with no row marked shows a message and keeps the picker open, and
// closing it afterwards must not count as acceptance.
TEST_F(Picker, NothingMarkedSaysSoAndStays)
{
    TForm2 form(nullptr, pickerSql());
    form.KeyField = QStringLiteral("id");
    form.show();
    ModalDriver driver;
    driver.press(QStringLiteral("Ок"));
    form.SelectButton->click();
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen().first().text, QStringLiteral("Ничего не выбрано"));
    EXPECT_FALSE(form.Accepted);
    EXPECT_TRUE(form.isVisible());
    form.CloseButton->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Accepted);
}

TEST_F(Picker, DivisionHintAndSearch)
{
    TForm2 form(nullptr, pickerSql());
    form.KeyField = QStringLiteral("id");
    form.show();
    TDBGridEh *grid = form.DBGridEh1;
    TColumnEh *dep = grid->ColumnByField(QStringLiteral("Подразделение"));
    // Row 1 is the second person. The division column shows the full path from the hidden column
    // as its hint, and the name column has none.
    EXPECT_EQ(form.DBGridEh1DataHintShow(1, dep), QStringLiteral("Институт / Кафедра 2"));
    EXPECT_EQ(form.DBGridEh1DataHintShow(1, grid->ColumnByField(QStringLiteral("ФИО"))), QString());

    // "ов" is inside every name but starts none.
    EXPECT_TRUE(form.SearchText(QStringLiteral("ласов")));
    EXPECT_EQ(grid->currentRecord(), 2);
    // With the box ticked the text has to stand at the beginning of the name, so "ласов" no longer
    // finds anyone. The lower-case "бор" still finds the capitalised name, so case does not
    // matter.
    form.cxCheckBox1->setChecked(true);
    EXPECT_FALSE(form.SearchText(QStringLiteral("ласов")));
    EXPECT_TRUE(form.SearchText(QStringLiteral("бор")));
    EXPECT_EQ(grid->currentRecord(), 1);
}

// --- the drop-down link

TEST(ComboBoxFormLink, ClickOutsideHidesTheDropDownAndTheStripAboveCounts)
{
    // Placed well away from the drop-down, so that the click on it at the end of the case falls
    // outside.
    QWidget host;
    host.setGeometry(600, 500, 200, 100);
    auto *anchor = new QLineEdit(&host);
    auto *button = new TAdvGlowButton(&host);
    // The height of 20 matters: a strip as high as the button, directly above the drop-down,
    // counts as part of it.
    button->resize(24, 20);
    host.show();
    QWidget drop(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    drop.setGeometry(100, 100, 200, 150);

    TComboBoxFormLink link;
    link.Add(anchor, &drop, button);
    struct Case
    {
        QPoint at;
        bool stays;
    };
    // The drop-down spans 100 to 300 across and 100 to 250 down, with the edges included. With the
    // 20 pixels above it, a release at y = 80 keeps it open and one at 79 hides it.
    const Case cases[] = {
        {{150, 150}, true}, {{100, 100}, true}, {{300, 250}, true}, {{150, 85}, true},  {{150, 80}, true},
        {{150, 79}, false}, {{99, 150}, false}, {{301, 150}, false}, {{150, 251}, false},
    };
    for (const Case &c : cases) {
        drop.show();
        // Puts the button into the state it has while the list is open, so that hiding can be seen
        // to turn the arrow back.
        button->setProperty("arrowImage", QStringLiteral("arrow_up"));
        link.MouseReleasedAt(c.at);
        EXPECT_EQ(drop.isVisible(), c.stays) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(button->property("arrowImage").toString(),
                  c.stays ? QStringLiteral("arrow_up") : QStringLiteral("arrow_down"));
    }
    EXPECT_FALSE(button->Picture().isNull());

    // A real click elsewhere in the application.
    drop.show();
    // Nothing is passed to the link by hand here: it has to notice a mouse release on another
    // window of the application by itself.
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(drop.isVisible());

    // Deleting the anchor removes its entry, so the link keeps no pointer to a control that is
    // gone.
    delete anchor;
    EXPECT_EQ(link.Count(), 0);
}

} // namespace
} // namespace xp::ds::testing

#include "EditFormTest.moc"
