// The role list, the role's record form with its divisions, the role picker
// and the member list against the real data service and PostgreSQL.

#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "FakeAccess.h"
#include "Field.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "ModuleContract.h"
#include "StringList.h"
#include "TestModuleShell.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "testFormUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpRoleEditFormUnit.h"
#include "xpRoleLookFormUnit.h"
#include "xpUsersFormUnit.h"
#include "xpUsersRoleLinkFormUnit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

void registerAdministrationModule(xp::TModuleRegistry &Registry);

namespace {

using xp::testing::ModalDriver;

// A role keeps divisions from three tables in one array, permission_groups.sdid, and a high bit
// tells them apart: 2^28 for struct_divisions, 2^29 for cathedras, none for faculties. Division
// 98401 is stored as 268435456 + 98401 = 268533857. Ids must stay below 2^28 for this to work.
constexpr qint64 DivisionBit = 268435456;
constexpr qint64 CathedraBit = 536870912;

// The faculty 98201 holds the cathedras 98301 (open) and 98302 (closed);
// the divisions 98401 (open) and 98402 (closed) stand alone. Persons 98501
// Иванов (the current user), 98502 Петров, 98503 Сидоров work; 98504
// Кузнецов has no personal file; 98505 Орлова has left. Roles 98601 and
// 98602 are ordinary, 98603 of security administrators, 98604 a protected
// name in lower case.
const char *kRolesFixture = R"SQL(
INSERT INTO positions (pid, name) VALUES (98101, 'Преподаватель'), (98102, 'Начальник кафедры');
INSERT INTO faculty (idfaculty, faculty, "ShortName", state, f_owner) VALUES (98201, 'Факультет управления', 'ФУ', 'Действующий', 0);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", faculty, state) VALUES
  (98301, 'Кафедра тактики', 'КТ', 98201, 'Действующая'), (98302, 'Кафедра истории', 'КИ', 98201, 'Расформирована');
INSERT INTO struct_divisions (sdid, divisionname, shortname, status, f_owner) VALUES
  (98401, 'Учебный отдел', 'УО', 0, 0), (98402, 'Архив', 'АР', 1, 0);
INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES
  (98501, 'Иванов', 'Иван', 'Иванович', 'ivanov'), (98502, 'Петров', 'Пётр', 'Петрович', 'petrov'),
  (98503, 'Сидоров', 'Семён', 'Сергеевич', 'sidorov'), (98504, 'Кузнецов', 'Кирилл', 'Карпович', 'kuznetsov'),
  (98505, 'Орлова', 'Ольга', 'Олеговна', 'orlova');
INSERT INTO teachers (mid, cid) VALUES (98501, -1), (98502, -1), (98503, -1), (98504, -1), (98505, -1);
INSERT INTO xp_personal_file (mid, workstatus) VALUES
  (98501, 'Работает'), (98502, 'Внешний совместитель'), (98503, 'Работает'), (98505, 'Уволен');
INSERT INTO cathedra_personnel (cid, mid, positionid, rate) VALUES
  (98301, 98501, 98101, 100), (98301, 98502, 98102, 100), (98302, 98504, 98101, 100);
INSERT INTO division_personnel (sdid, mid, positionid, rate) VALUES
  (98401, 98501, 98102, 50), (98401, 98503, 98101, 100), (98402, 98505, 98101, 100);
INSERT INTO permission_groups (pmid, name, enablelogon, is_sec_admin, is_admin, sdid) VALUES
  (98601, 'Кафедра тактики', 1, 0, 0, ARRAY[98402 | 268435456, 98401 | 268435456, 98201, 98301 | 536870912]),
  (98602, 'Учебный отдел', 1, 0, 0, NULL),
  (98603, 'Безопасность', 1, 1, 0, NULL),
  (98604, 'администраторы безопасности информации', 1, 1, 0, NULL);
INSERT INTO permission2mid (pmid, mid) VALUES
  (98601, 98501), (98601, 98502), (98602, 98503), (98603, 98501), (98603, 98502), (98603, 98503), (98604, 98502);
)SQL";

// Base of all tests here. The rows are inserted once for the suite, while the access service, the
// form registry and the current user are set for each test. Tests change the rows freely and each
// expects to begin with the suite's data; the code of this class restores only the application
// state.
class RolesForms : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // errorOf returns an empty text on success. The whole fixture goes as one batch, so a
        // wrong row shows up here and not as odd results in the tests.
        const QString error = db().errorOf(QString::fromUtf8(kRolesFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        SetAccessService(&m_access);
        EditFormRegistry().Clear();
        registerAdministrationModule(m_modules);
        // The user info belongs to the application object shared by all tests, so the old id is
        // kept for TearDown.
        m_oldMid = xpApp().GetUserInfo()->Mid;
        // Иванов has to be the current user: the checks on one's own roles, on removing oneself
        // and the EditedRoleIsMine flag all depend on his memberships in 98601 and 98603.
        xpApp().GetUserInfo()->Mid = 98501;
    }
    void TearDown() override
    {
        // Covers tests that stopped at a failed assertion with a form still open. The pointers are
        // guarded, so a form already deleted by its test reads as null and is skipped.
        for (TxpEditForm *f : m_open)
            if (f) {
                // Set before close(), because a modified form must not ask anything here: no
                // ModalDriver is waiting to answer.
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        // Deletions put off by close() have to run while the registry, the user and the access
        // service are still in place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The test of new roles ends its loop with this mode switched on.
        xpApp().ConsMode = false;
        xpApp().GetUserInfo()->Mid = m_oldMid;
        EditFormRegistry().Clear();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Accepts several statements in one text. A failure is reported, but the test goes on.
    void sql(const QString &Text)
    {
        const QString error = db().errorOf(Text);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Opens the record form the way the program does, through the form registry. Id 0 gives a new
    // record. The form stays open until the test closes it or TearDown does; callers must check
    // the result for null.
    TxpRoleEditForm *openRole(qint32 Id)
    {
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("permission_groups"), QStringLiteral("pmid"), nullptr, QString(), Id);
        auto *f = qobject_cast<TxpRoleEditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        // Noted before the form is shown, so that TearDown closes it even when showing fails.
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // One text for each top-level row: tagged id, kind, name and path, joined by bars. A faculty
    // has no path, so its text ends with a bar: "98201|Факультет|Факультет управления|".
    static QStringList divisionRows(TxpRoleEditForm *F)
    {
        QStringList rows;
        for (TcxTreeListNode *n = F->DivisionsList->GetFirstNode(); n; n = n->GetNextSibling())
            rows << QStringList{n->getValue(F->ColDivisionId->GetItemIndex()).toString(),
                                n->getValue(F->ColDivisionType->GetItemIndex()).toString(),
                                n->getValue(F->ColDivisionName->GetItemIndex()).toString(),
                                n->getValue(F->ColDivisionStruct->GetItemIndex()).toString()}
                        .join(u'|');
        return rows;
    }
    // Runs Act with the boxes answered by Presses; "text" of each box met.
    static QStringList boxes(const std::function<void()> &Act, const QStringList &Presses = {})
    {
        ModalDriver driver;
        driver.passBusyWindows();
    driver.passBusyWindows();
        // The answers are queued in order before Act runs, because Act does not return while a
        // modal box is open.
        for (const QString &p : Presses)
            driver.press(p);
        Act();
        QStringList out;
        // Busy windows come and go with the loading of data, so they are left out to keep the
        // expected lists exact.
        for (const auto &seen : driver.seen())
            if (seen.className != QStringLiteral("TxpFindIndicatorForm"))
                out << seen.text;
        // An answer left over means that an expected box never appeared.
        EXPECT_EQ(driver.pending(), 0) << out.join(u'\n').toStdString();
        return out;
    }
    // What the driver met besides the busy windows.
    static QStringList shownTitles(const ModalDriver &Driver)
    {
        QStringList out;
        for (const auto &seen : Driver.seen())
            if (seen.className != QStringLiteral("TxpFindIndicatorForm"))
                out << seen.title;
        return out;
    }
    // For tests that drive a window with their own action and so cannot use boxes(). The picker
    // itself is counted among the texts, not only the message boxes.
    static QStringList shownTexts(const ModalDriver &Driver)
    {
        QStringList out;
        for (const auto &seen : Driver.seen())
            if (seen.className != QStringLiteral("TxpFindIndicatorForm"))
                out << seen.text;
        return out;
    }
    // The keys of a list form's rows, in order.
    static QList<qint64> keys(const TxpLookForm *F, const char *Field)
    {
        QList<qint64> out;
        // Reads the table behind the grid, so key columns that the grid hides can be compared as
        // well.
        const xp::MemTable *t = F->DataSource()->MemTable();
        const int key = t->indexOfField(QString::fromUtf8(Field));
        for (int r = 0; r < t->recordCount(); ++r)
            out << t->value(r, key).toLongLong();
        return out;
    }
    QString q(const QString &Sql) { return scalar(Sql); }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::vector<TxpEditFormRef> m_refs;
    // Guarded pointers to the forms whose references m_refs holds. They turn null when a form is
    // deleted, which lets TearDown tell closed forms from open ones.
    QList<QPointer<TxpEditForm>> m_open;
    qint32 m_oldMid = 0;
};

// --- the role list

TEST_F(RolesForms, TheListShowsEveryRoleByNameAndTheMembersOfTheCurrentOne)
{
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpRolesForm");
    std::unique_ptr<QWidget> w(m_modules.CreateForm(request));
    auto *f = qobject_cast<TxpRolesForm *>(w.get());
    ASSERT_TRUE(f);
    f->show();
    // The list is loaded through the module's own form entry, the counterpart of creating it by
    // name through the registry.
    m_modules.FindForm(request.Name)->Refresh(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Роли"));
    EXPECT_EQ(f->objectName(), QStringLiteral("xpRoleLookFormUnit"));
    // PostgreSQL does the sorting for the expected list too, so the test does not depend on how
    // its collation orders Cyrillic, nor on which roles exist besides those of the fixture.
    QStringList expected = q(QStringLiteral("SELECT string_agg(pmid::text, ',' ORDER BY name) FROM permission_groups")).split(u',');
    QStringList shown;
    for (qint64 k : keys(f, "pmid"))
        shown << QString::number(k);
    EXPECT_EQ(shown, expected);
    QStringList visible;
    for (TColumnEh *c : f->DataGrid->ColumnsByPosition())
        if (c->Visible())
            visible << c->Title();
    EXPECT_EQ(visible, QStringList{QStringLiteral("Название")});
    EXPECT_EQ(f->btnMembers->text(), QStringLiteral("Состав"));

    // The members button works on the current row, so the role is made current first.
    f->DataSource()->LocateID(98603);
    ModalDriver driver;
    driver.passBusyWindows();
    QString label;
    QList<qint64> members;
    // The label and the keys are copied out while the window is open; after link->close() they are
    // compared outside. A failed assertion in here leaves only the lambda, not the test.
    driver.then([&](QWidget *m) {
        auto *link = qobject_cast<TxpUsersRoleLinkForm *>(m);
        ASSERT_TRUE(link);
        label = link->lblRole->text();
        members = keys(link, "mid");
        link->close();
    });
    f->btnMembers->click();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(shownTitles(driver), QStringList{QStringLiteral("Настройка прав доступа / Состав роли")});
    EXPECT_EQ(label, QStringLiteral("Безопасность"));
    // By full name: Иванов, Петров, Сидоров.
    EXPECT_EQ(members, (QList<qint64>{98501, 98502, 98503}));
}

TEST_F(RolesForms, MembersOfAnEmptyListOpenNothing)
{
    sql(QStringLiteral("DELETE FROM permission2mid; DELETE FROM permission_groups;"));
    TxpRolesForm f;
    f.show();
    f.Refresh();
    // With no rows the current id is 0, which is the state the button has to cope with.
    ASSERT_EQ(f.DataSource()->CurrentID(), 0);
    // A window would fail the driver, which has no action for one.
    EXPECT_EQ(boxes([&] { f.btnMembers->click(); }), QStringList());
}

// --- the record form

TEST_F(RolesForms, LoadingListsTheDivisionsOpenFirstByKindAndNameWithTheirPaths)
{
    // The title is set by the form itself and needs no record.
    EXPECT_EQ(TxpRoleEditForm().windowTitle(), QStringLiteral("Роли"));
    TxpRoleEditForm *f = openRole(98601);
    ASSERT_TRUE(f);
    // The array in the fixture holds 98402, 98401, 98201, 98301, so this order comes from sorting.
    // The closed Архив stands last although it is of the same kind as Учебный отдел. A cathedra's
    // path starts with its faculty, while a division without an owner has just its own name.
    EXPECT_EQ(divisionRows(f),
              (QStringList{QString::number(98301 | CathedraBit) + QStringLiteral("|Кафедра|Кафедра тактики|Факультет управления / Кафедра тактики"),
                           QStringLiteral("98201|Факультет|Факультет управления|"),
                           QString::number(98401 | DivisionBit) + QStringLiteral("|Подразделение|Учебный отдел|Учебный отдел"),
                           QString::number(98402 | DivisionBit) + QStringLiteral("|Подразделение|Архив|Архив")}));
    EXPECT_FALSE(f->edName->isReadOnly());
    EXPECT_EQ(f->cbEnableLogon->text(), QStringLiteral("Разрешить запуск приложения"));
    EXPECT_EQ(f->cbSecAdmin->text(), QStringLiteral("Администратор безопасности"));
    // The closed division's row is grey on light grey, the open ones plain.
    TcxStyle *closed = f->RowStyle(f->DivisionsList->Root()->getItem(3));
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->TextColor(), 0x808080);
    EXPECT_EQ(closed->Color(), 0xF0F0F0);
    // Null means that the row keeps the grid's ordinary look.
    EXPECT_EQ(f->RowStyle(f->DivisionsList->Root()->getItem(0)), nullptr);
    // The node must hand out the very same style object, so the pointers are compared and not the
    // colours.
    EXPECT_EQ(f->DivisionsList->Root()->getItem(3)->GetContentStyle(f->ColDivisionName), closed);
}

// The fixture stores this name in lower case, while the demo data spells it with a capital letter,
// so the lock cannot rest on an exact match.
TEST_F(RolesForms, AProtectedNameInAnyCaseCannotBeRenamed)
{
    TxpRoleEditForm *f = openRole(98604);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->edName->isReadOnly());
    // A null array loads as an empty list.
    EXPECT_TRUE(divisionRows(f).isEmpty());
}

TEST_F(RolesForms, ANewRoleMayNotStartTheProgramOutsideTheOrganisationMode)
{
    // The mode is set before the form is opened, because the new record gets its starting values
    // on opening. Outside the mode the field is 0, inside it stays null.
    for (bool cons : {false, true}) {
        xpApp().ConsMode = cons;
        TxpRoleEditForm *f = openRole(0);
        ASSERT_TRUE(f);
        TField *logon = f->Table->FieldByName(QStringLiteral("enablelogon"));
        if (cons)
            EXPECT_TRUE(logon->IsNull());
        else
            EXPECT_EQ(logon->AsInteger(), 0);
        // Null and 0 look the same in the check box, which is why the field is examined as well.
        EXPECT_FALSE(f->cbEnableLogon->isChecked());
        f->CloseWithoutQuestion = true;
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The division picker: what it offers, and what a choice does when a
// division was closed or stored meanwhile.
TEST_F(RolesForms, AddingDivisionsAppendsOpenUnstoredOnesAndRefusesTheRest)
{
    struct Case
    {
        // Statement run while the picker is open, after the rows are marked and before the choice
        // is confirmed. An empty text changes nothing.
        const char *Meanwhile;
        // Whether the choice goes through. It is all or nothing: faculty 98201 is marked in every
        // case and is untouched by the statements, yet it is refused together with 98401.
        bool Added;
    };
    const Case cases[] = {
        {"", true},
        {"UPDATE struct_divisions SET status = 1 WHERE sdid = 98401", false},
        {"UPDATE permission_groups SET sdid = ARRAY[98401 | 268435456] WHERE pmid = 98602", false},
    };
    for (const Case &c : cases) {
        // Undoes what the previous case did. It has to precede openRole, which loads the stored
        // divisions.
        sql(QStringLiteral("UPDATE struct_divisions SET status = 0 WHERE sdid = 98401; "
                           "UPDATE permission_groups SET sdid = NULL WHERE pmid = 98602"));
        TxpRoleEditForm *f = openRole(98602);
        ASSERT_TRUE(f);
        QList<qint64> offered;
        QString title;
        ModalDriver driver;
        driver.passBusyWindows();
    driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            offered = keys(picker, "id");
            QStringList visible;
            for (TColumnEh *col : picker->DataGrid->ColumnsByPosition())
                if (col->Visible())
                    visible << col->Title();
            title = visible.join(u'|');
            // The picker's keys are the tagged ids, so the text is "268533857,98201".
            picker->MarkKeys(QString::number(98401 | DivisionBit) + QStringLiteral(",98201"));
            // Looks at the first character, which is the terminating zero for an empty text.
            if (*c.Meanwhile)
                sql(QString::fromUtf8(c.Meanwhile));
            picker->ConfirmSelection();
        });
        // Only a refusal shows a box. Queuing the answer in the other case would leave it pending
        // and fail the check below.
        if (!c.Added)
            driver.press(QStringLiteral("Ок"));
        f->btnAddDivisionClick();
        EXPECT_EQ(driver.pending(), 0) << c.Meanwhile;
        EXPECT_EQ(title, QStringLiteral("Тип|Подразделение|Структура подразделения"));
        EXPECT_TRUE(offered.contains(98301 | CathedraBit));
        EXPECT_TRUE(offered.contains(98401 | DivisionBit));
        // The closed cathedra and the closed division are left out from the start; the refusal is
        // for those closed later.
        EXPECT_FALSE(offered.contains(98302 | CathedraBit));
        EXPECT_FALSE(offered.contains(98402 | DivisionBit));
        // Cathedras before faculties before the rest.
        EXPECT_LT(offered.indexOf(98301 | CathedraBit), offered.indexOf(98201));
        EXPECT_LT(offered.indexOf(98201), offered.indexOf(98401 | DivisionBit));
        // The picker is the first window met, so success means one text and a refusal two, with
        // the message at index 1.
        const QStringList met = shownTexts(driver);
        if (c.Added) {
            EXPECT_EQ(met.size(), 1) << met.join(u'|').toStdString();
            // The rows follow the picker's order, faculty before division, and not the order in
            // which the keys were marked.
            EXPECT_EQ(divisionRows(f), (QStringList{QStringLiteral("98201|Факультет|Факультет управления|"),
                                                    QString::number(98401 | DivisionBit)
                                                        + QStringLiteral("|Подразделение|Учебный отдел|Учебный отдел")}));
            EXPECT_TRUE(f->Modified);
        } else {
            ASSERT_EQ(met.size(), 2) << met.join(u'|').toStdString();
            EXPECT_EQ(met.at(1),
                      QStringLiteral("Некоторые выбранные подразделения уже добавлены в роль или закрыты."));
            EXPECT_TRUE(divisionRows(f).isEmpty());
            // A refused choice must not make the form ask about unsaved changes.
            EXPECT_FALSE(f->Modified);
        }
        f->CloseWithoutQuestion = true;
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(RolesForms, AnUnsavedDivisionIsOfferedAgainAndAppendedTwice)
{
    TxpRoleEditForm *f = openRole(98602);
    ASSERT_TRUE(f);
    // Nothing is saved between the two rounds, so the stored role still has no divisions when the
    // picker opens again, and 98201 can be chosen a second time.
    for (int i = 0; i < 2; ++i) {
        ModalDriver driver;
        driver.passBusyWindows();
    driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            picker->MarkKeys(QStringLiteral("98201"));
            picker->ConfirmSelection();
        });
        f->btnAddDivisionClick();
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(f->DivisionIds(), (QList<qint64>{98201, 98201}));
}

TEST_F(RolesForms, RemovingDivisionsDownToNoneStoresNull)
{
    TxpRoleEditForm *f = openRole(98601);
    ASSERT_TRUE(f);
    // Row 1 is the faculty 98201, by the order that loading gives: cathedra, faculty, open
    // division, closed division.
    f->DivisionsList->SetFocusedNode(f->DivisionsList->Root()->getItem(1));
    f->btnDeleteDivision->click();
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(f->DivisionIds(), (QList<qint64>{98301 | CathedraBit, 98401 | DivisionBit, 98402 | DivisionBit}));
    // The closed division is warned of once; the save goes on, in grid order.
    EXPECT_EQ(boxes([&] { f->SaveButton->click(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Внимание! В роли присутствует закрытое подразделение. Рекомендуется удалить его из роли.")});
    EXPECT_TRUE(f->LastSaveOK);
    // The array keeps the tagged ids in the order of the rows: 536969213, 268533857, 268533858.
    EXPECT_EQ(q(QStringLiteral("SELECT array_to_string(sdid, ',') FROM permission_groups WHERE pmid = 98601")),
              QStringLiteral("%1,%2,%3").arg(98301 | CathedraBit).arg(98401 | DivisionBit).arg(98402 | DivisionBit));

    // Opened afresh, so the list now comes from the array just saved.
    f = openRole(98601);
    ASSERT_TRUE(f);
    // The first row is removed each time, because the rows behind it move up. The loop ends only
    // if every call takes a row away.
    while (f->DivisionsList->Root()->GetCount() > 0) {
        f->DivisionsList->SetFocusedNode(f->DivisionsList->Root()->getItem(0));
        f->btnDeleteDivisionClick();
    }
    // The closed division has gone with the others, so this save has nothing to warn of.
    EXPECT_EQ(boxes([&] { f->SaveButton->click(); }), QStringList());
    EXPECT_TRUE(f->LastSaveOK);
    // No divisions are stored as null and not as an empty array; "t" is PostgreSQL's text for
    // true.
    EXPECT_EQ(q(QStringLiteral("SELECT sdid IS NULL FROM permission_groups WHERE pmid = 98601")), QStringLiteral("t"));
}

TEST_F(RolesForms, ValidationRefusesAnEmptyNameAndTheLastLogonRoleOfTheUser)
{
    struct Case
    {
        // Statement that prepares the rights to start the program before the form is opened; empty
        // for none.
        const char *Before;
        // Role to edit, 0 for a new one.
        qint32 Role;
        const char *Name;
        bool Logon;
        // Text of the expected box; empty when the save must pass without one.
        const char *Warning;
        bool Saved;
    };
    // The user belongs to 98601 and 98603. Switching off 98601 passes while 98603 still has
    // enablelogon = 1 and is refused once that is 0. With both at 0 even 98602, which is not his,
    // is refused, since he would still have no role to start with. A name of three spaces counts
    // as empty.
    const Case cases[] = {
        {"", 98602, "   ", true, "Укажите название.", false},
        // The user keeps the security role with the right to start.
        {"", 98601, "Кафедра тактики", false, "", true},
        {"UPDATE permission_groups SET enablelogon = 0 WHERE pmid = 98603", 98601, "Кафедра тактики", false,
         "Нельзя запретить запуск приложения для своей роли.", false},
        // A role the user is no member of is counted the same way.
        {"UPDATE permission_groups SET enablelogon = 0 WHERE pmid IN (98601, 98603)", 98602, "Учебный отдел", false,
         "Нельзя запретить запуск приложения для своей роли.", false},
        // A new role is not checked.
        {"UPDATE permission_groups SET enablelogon = 0 WHERE pmid IN (98601, 98603)", 0, "Новая роль", false, "", true},
    };
    for (const Case &c : cases) {
        // Gives all four roles the right to start again, whatever the last case left. The
        // divisions of 98601 are cleared because its closed one would add a warning of its own to
        // the boxes.
        sql(QStringLiteral("UPDATE permission_groups SET enablelogon = 1 WHERE pmid BETWEEN 98601 AND 98604; "
                           "UPDATE permission_groups SET sdid = NULL WHERE pmid = 98601"));
        if (*c.Before)
            sql(QString::fromUtf8(c.Before));
        TxpRoleEditForm *f = openRole(c.Role);
        ASSERT_TRUE(f);
        f->edName->setText(QString::fromUtf8(c.Name));
        f->cbEnableLogon->setChecked(c.Logon);
        // One list serves both purposes: it is the expected text, and when it is not empty an "Ок"
        // is queued.
        const QStringList expected = *c.Warning ? QStringList{QString::fromUtf8(c.Warning)} : QStringList();
        EXPECT_EQ(boxes([&] { f->SaveButton->click(); }, expected.isEmpty() ? QStringList() : QStringList{QStringLiteral("Ок")}),
                  expected)
            << c.Name;
        EXPECT_EQ(f->LastSaveOK, c.Saved) << c.Name;
        // A new role has no id known here, so it is looked up by name after the loop. A saved role
        // must show the typed name with 0. After a refusal the stored name stays, with the flag
        // that Before left: in the third case only 98603 was switched off, so 98601 still reads
        // "Кафедра тактики|1".
        if (c.Role != 0)
            EXPECT_EQ(q(QStringLiteral("SELECT concat_ws('|', name, enablelogon) FROM permission_groups WHERE pmid = %1").arg(c.Role)),
                      c.Saved ? QString::fromUtf8(c.Name) + QStringLiteral("|0")
                              : q(QStringLiteral("SELECT name FROM permission_groups WHERE pmid = %1").arg(c.Role))
                                    + (QString::fromUtf8(c.Before).contains(QString::number(c.Role)) ? QStringLiteral("|0")
                                                                                                     : QStringLiteral("|1")))
                << c.Name;
        if (!c.Saved) {
            // A refusal keeps the form open, with the focus on the control to be corrected.
            EXPECT_TRUE(f->isVisible());
            QWidget *focus = QString::fromUtf8(c.Warning) == QStringLiteral("Укажите название.")
                                 ? static_cast<QWidget *>(f->edName)
                                 : static_cast<QWidget *>(f->cbEnableLogon);
            // focusWidget() tells which child of this form has been given the focus, even when the
            // window is not the active one.
            EXPECT_EQ(f->focusWidget(), focus) << c.Name;
        }
        f->CloseWithoutQuestion = true;
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // concat_ws leaves out nulls, so three parts in the result also prove that neither flag was
    // stored as null.
    EXPECT_EQ(q(QStringLiteral("SELECT concat_ws('|', enablelogon, is_sec_admin, sdid IS NULL) FROM permission_groups "
                               "WHERE name = 'Новая роль'")),
              QStringLiteral("0|0|t"));
}

// --- the role picker

TEST_F(RolesForms, ThePickerListsEveryRoleAndKeepsChecksAndSelectionTogether)
{
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpUsersForm");
    // Asks for the form already filled with roles. A form built directly has to call LoadRoles()
    // itself, as the next test does.
    request.LoadRoles = true;
    std::unique_ptr<QWidget> w(m_modules.CreateForm(request));
    auto *f = qobject_cast<TxpUsersForm *>(w.get());
    ASSERT_TRUE(f);
    f->show();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Настройка прав доступа / Роли"));
    EXPECT_EQ(f->PageControl->tabText(0), QStringLiteral("Роли"));
    EXPECT_EQ(f->RolesGrid->headerItem()->text(1), QStringLiteral("Выбор"));
    QStringList names;
    for (int i = 0; i < f->RolesGrid->topLevelItemCount(); ++i)
        names << f->RolesGrid->topLevelItem(i)->text(0);
    // The database sorts the expected names too, so both sides follow the same collation.
    EXPECT_EQ(names.join(u','), q(QStringLiteral("SELECT string_agg(name, ',' ORDER BY name) FROM permission_groups")));
    EXPECT_FALSE(f->btnAccess->isEnabled());
    EXPECT_FALSE(f->property("EditedRoleIsMine").toBool());

    // value(0) gives null when no role has that name, which the assertion below catches.
    auto item = [&](const QString &Name) { return f->RolesGrid->findItems(Name, Qt::MatchExactly).value(0); };
    QTreeWidgetItem *tactics = item(QStringLiteral("Кафедра тактики"));
    QTreeWidgetItem *office = item(QStringLiteral("Учебный отдел"));
    ASSERT_TRUE(tactics && office);
    // The check mark and the selection are two views of one choice. One role is chosen by its mark
    // and the other by selecting it, and each must bring the other along without dropping the role
    // chosen before.
    tactics->setCheckState(TxpUsersForm::colChoice, Qt::Checked);
    EXPECT_TRUE(tactics->isSelected());
    EXPECT_TRUE(f->btnAccess->isEnabled());
    office->setSelected(true);
    EXPECT_EQ(office->checkState(TxpUsersForm::colChoice), Qt::Checked);
    // Both ways of choosing end in the same list of ids, in the order of the grid.
    EXPECT_EQ(f->SelectedRoleIds(), (QList<qint32>{98601, 98602}));
    tactics->setCheckState(TxpUsersForm::colChoice, Qt::Unchecked);
    EXPECT_FALSE(tactics->isSelected());
    office->setSelected(false);
    EXPECT_EQ(office->checkState(TxpUsersForm::colChoice), Qt::Unchecked);
    // The button goes off only when the last chosen role is released.
    EXPECT_FALSE(f->btnAccess->isEnabled());
}

// "Доступы" opens the rights editor for the chosen roles; a save of one of
// the user's roles sets the flag for good.
TEST_F(RolesForms, SavedRightsOfOwnRolesSetTheFlagOnce)
{
    struct Case
    {
        // Roles to choose in the picker.
        QList<qint32> Roles;
        // Whether the rights are saved before the editor is closed.
        bool Save;
        // Value of the flag after the case, not the change made by it.
        bool Mine;
    };
    // Role 98602 is not the user's, so saving it sets nothing. 98601 is his, but merely opening
    // the editor does not count; saving does. The last case saves 98602 alone again, and the flag
    // stays on.
    const Case cases[] = {
        {{98602}, true, false},
        {{98601, 98602}, false, false},
        {{98601, 98602}, true, true},
        {{98602}, true, true},
    };
    // One form serves all cases, because the flag lives on it and has to carry over from case to
    // case.
    TxpUsersForm f;
    f.LoadRoles();
    f.show();
    for (const Case &c : cases) {
        f.RolesGrid->clearSelection();
        for (qint32 role : c.Roles)
            for (int i = 0; i < f.RolesGrid->topLevelItemCount(); ++i)
                if (f.RolesGrid->topLevelItem(i)->data(0, Qt::UserRole).toInt() == role)
                    f.RolesGrid->topLevelItem(i)->setSelected(true);
        QList<qint32> edited;
        ModalDriver driver;
        driver.passBusyWindows();
    driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *editor = qobject_cast<TxpRoleAccessForm *>(w);
            ASSERT_TRUE(editor);
            edited = editor->RoleIds();
            if (c.Save)
                editor->SaveAccess();
            editor->btnClose->click();
        });
        f.btnAccess->click();
        EXPECT_EQ(driver.pending(), 0);
        // The editor must receive exactly the chosen roles, with none left from the previous case.
        EXPECT_EQ(edited, c.Roles);
        EXPECT_EQ(f.property("EditedRoleIsMine").toBool(), c.Mine);
    }
}

// --- the member list

class RoleMembers : public RolesForms
{
protected:
    // The caller owns this form, unlike those of openRole, and it is destroyed at the end of the
    // caller's scope, before TearDown runs.
    std::unique_ptr<TxpUsersRoleLinkForm> open(qint32 Role)
    {
        auto f = std::make_unique<TxpUsersRoleLinkForm>(nullptr, Role);
        f->show();
        return f;
    }
    // Adds through the staff picker: the offered keys, then Choose marked.
    QList<qint64> add(TxpUsersRoleLinkForm *F, const QList<qint64> &Choose, QString *Title = nullptr,
                      QStringList *Roles = nullptr)
    {
        QList<qint64> offered;
        ModalDriver driver;
        driver.passBusyWindows();
    driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TForm2 *>(w);
            ASSERT_TRUE(picker);
            if (Title)
                *Title = picker->windowTitle();
            const xp::MemTable *t = picker->MemTableEh1;
            const int key = t->indexOfField(QStringLiteral("mid"));
            const int roles = t->indexOfField(QStringLiteral("Роли"));
            for (int r = 0; r < t->recordCount(); ++r) {
                // Every row is noted, chosen or not, so the result is the whole offer in the
                // picker's order.
                offered << t->value(r, key).toLongLong();
                if (Roles)
                    *Roles << t->text(r, roles);
                if (Choose.contains(t->value(r, key).toLongLong()))
                    picker->DBGridEh1->setMarked(r, true);
            }
            // With nothing to choose, the picker is closed without adding anyone; the caller then
            // only learns what was offered.
            if (Choose.isEmpty())
                picker->CloseButton->click();
            else
                picker->SelectButton->click();
        });
        F->AddButton->click();
        // Fails if the picker did not open at all, in which case the returned list would be empty
        // for the wrong reason.
        EXPECT_EQ(driver.pending(), 0);
        return offered;
    }
};

TEST_F(RoleMembers, TheListShowsLoginNamePositionsDivisionsAndTheirPaths)
{
    auto f = open(98601);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Настройка прав доступа / Состав роли"));
    EXPECT_EQ(f->lblRole->text(), QStringLiteral("Кафедра тактики"));
    EXPECT_FALSE(f->EditButton->isVisible());
    EXPECT_FALSE(f->CloneButton->isVisible());
    EXPECT_TRUE(f->AddButton->isVisible());
    EXPECT_EQ(f->cbOwnDivisions->text(), QStringLiteral("Искать только в закрепленных подразделениях"));
    EXPECT_EQ(f->cbNotAssigned->text(), QStringLiteral("Исключить сотрудников, ранее назначенных на какую-либо роль"));
    EXPECT_EQ(keys(f.get(), "mid"), (QList<qint64>{98501, 98502}));
    const xp::MemTable *t = f->DataSource()->MemTable();
    QStringList visible;
    for (TColumnEh *c : f->DataGrid->ColumnsByPosition())
        if (c->Visible())
            visible << c->Title();
    EXPECT_EQ(visible, (QStringList{"Логин", "Фамилия Имя Отчество", "Должность", "Подразделение"}));
    auto cell = [&](int Record, const char *Title) {
        // Cells are found by column title. A missing title fails the check and yields an empty
        // text, so the table is not read at a negative index.
        const int i = f->DataSource()->IndexOfColumn(QString::fromUtf8(Title));
        EXPECT_GE(i, 0) << Title;
        return i < 0 ? QString() : t->text(Record, i);
    };
    EXPECT_EQ(cell(0, "Логин"), QStringLiteral("ivanov"));
    EXPECT_EQ(cell(0, "Фамилия Имя Отчество"), QStringLiteral("Иванов Иван Иванович"));
    // Иванов is a Преподаватель in the cathedra and a Начальник кафедры in the division. Both jobs
    // are gathered into one row, so he does not appear twice.
    EXPECT_EQ(cell(0, "Должность"), QStringLiteral("Начальник кафедры, Преподаватель"));
    // The cell holds the short names, and the full paths are in the hint.
    EXPECT_EQ(cell(0, "Подразделение"), QStringLiteral("КТ, УО"));
    auto column = [&](const QString &Title) -> TColumnEh * {
        for (TColumnEh *c : f->DataGrid->ColumnsByPosition())
            if (c->Title() == Title)
                return c;
        return nullptr;
    };
    // One path on each line, in an order of its own: Учебный отдел comes first here although КТ
    // leads in the cell. Columns without such details give an empty hint.
    EXPECT_EQ(f->DataHint(0, column(QStringLiteral("Подразделение"))),
              QStringLiteral("Учебный отдел\nФакультет управления / Кафедра тактики"));
    EXPECT_EQ(f->DataHint(0, column(QStringLiteral("Логин"))), QString());
}

TEST_F(RoleMembers, AddingOffersWorkingStaffByTheFiltersAndInsertsOnlyPersonsWithAFile)
{
    struct Case
    {
        bool OwnDivisions, NotAssigned;
        QList<qint64> Offered;
    };
    // Role 98602 holds Сидоров; Орлова has left.
    const Case cases[] = {
        {false, false, {98501, 98504, 98502}},
        {false, true, {98504}},
        // The role's divisions: the tactics cathedra.
        {true, false, {98501, 98502}},
    };
    for (const Case &c : cases) {
        // Cathedra 98301 with its tag, CathedraBit. It is stored before the form is opened.
        sql(QStringLiteral("UPDATE permission_groups SET sdid = ARRAY[98301 | 536870912] WHERE pmid = 98602"));
        auto f = open(98602);
        f->cbOwnDivisions->setChecked(c.OwnDivisions);
        f->cbNotAssigned->setChecked(c.NotAssigned);
        QString title;
        QStringList roles;
        // Nothing is chosen, so the role keeps its one member and every case starts from the same
        // state.
        EXPECT_EQ(add(f.get(), {}, &title, &roles), c.Offered) << c.OwnDivisions << c.NotAssigned;
        EXPECT_EQ(title, QStringLiteral("Постоянный состав"));
        // Three texts for three rows; the empty one in the middle belongs to Кузнецов, who has no
        // role.
        if (!c.OwnDivisions && !c.NotAssigned)
            // Иванов's other roles, the protected name left out; Петров's the same.
            EXPECT_EQ(roles, (QStringList{"Безопасность, Кафедра тактики", "", "Безопасность, Кафедра тактики"}));
    }
    // Without divisions on the role, the first box filters nothing.
    sql(QStringLiteral("UPDATE permission_groups SET sdid = NULL WHERE pmid = 98602"));
    auto f = open(98602);
    f->cbOwnDivisions->setChecked(true);
    EXPECT_EQ(add(f.get(), {98501, 98504}), (QList<qint64>{98501, 98504, 98502}));
    // Both were chosen, but only Иванов has a row in xp_personal_file, so he alone joins Сидоров.
    // One person without a file does not stop the others from being added.
    EXPECT_EQ(q(QStringLiteral("SELECT string_agg(mid::text, ',' ORDER BY mid) FROM permission2mid WHERE pmid = 98602")),
              QStringLiteral("98501,98503"));
    // The list shows the new member without being reopened.
    EXPECT_EQ(keys(f.get(), "mid"), (QList<qint64>{98501, 98503}));
}

TEST_F(RoleMembers, RemovingOneselfFromASecurityRoleIsRefusedAndTheOthersGo)
{
    struct Case
    {
        qint32 Role;
        // Boxes in the order they appear: the question, then the refusal where one is due.
        QStringList Boxes;
        // Members that remain in the table, as text.
        const char *Left;
    };
    // Everyone is marked in both cases. 98603 has is_sec_admin = 1, so the current user 98501
    // stays while the two others go. 98601 is an ordinary role, and he may leave it along with the
    // rest.
    const Case cases[] = {
        {98603, {"Удалить выделенные записи?", "Нельзя удалить самого себя из данной роли."}, "98501"},
        {98601, {"Удалить выделенные записи?"}, ""},
    };
    // Makes Сидоров a third member, so both roles start with the same three persons.
    sql(QStringLiteral("INSERT INTO permission2mid (pmid, mid) VALUES (98601, 98503)"));
    for (const Case &c : cases) {
        auto f = open(c.Role);
        for (int r = 0; r < f->DataSource()->MemTable()->recordCount(); ++r)
            f->DataGrid->setMarked(r, true);
        QStringList presses{QStringLiteral("Да")};
        // The refusal needs an answer of its own, after the "Да" to the question.
        if (c.Boxes.size() > 1)
            presses << QStringLiteral("Ок");
        EXPECT_EQ(boxes([&] { f->DeleteButton->click(); }, presses), c.Boxes);
        // string_agg over no rows gives null, which coalesce turns into the empty text expected
        // for 98601.
        EXPECT_EQ(q(QStringLiteral("SELECT coalesce(string_agg(mid::text, ','), '') FROM permission2mid WHERE pmid = %1").arg(c.Role)),
                  QString::fromUtf8(c.Left));
        EXPECT_EQ(keys(f.get(), "mid").size(), *c.Left ? 1 : 0);
    }
    // Answered no, nobody goes.
    auto f = open(98603);
    EXPECT_EQ(boxes([&] { f->DeleteButton->click(); }, {QStringLiteral("Нет")}),
              QStringList{QStringLiteral("Удалить выделенные записи?")});
    // After the loop only the current user is left in 98603, so "1" means that he is still there.
    // Just the question was shown: the refusal comes only after a "Да".
    EXPECT_EQ(q(QStringLiteral("SELECT count(*) FROM permission2mid WHERE pmid = 98603")), QStringLiteral("1"));
}

} // namespace
