// The teaching-kit links picker against the real data service: the chosen
// keys, the kit resource form its add and edit open through the installed
// opener with the kit's discipline and meta-course, and what it does
// without an opener.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "DBGridEh.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "TUMKBooksLookUpFormUnit.h"
#include "TestModuleShell.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include <QStringList>

namespace {

using xp::testing::ModalDriver;

// Discipline 2101 of meta-course 2190 with kit 2111; a second kit of the
// same discipline (another curriculum) holds link 21204.
const char *const kKitSql = R"SQL(
INSERT INTO meta_course (id, name) VALUES (2190, 'Тактика (головная)');
INSERT INTO courses (cid, title, meta_course) VALUES (2101, 'Тактика', 2190);
INSERT INTO umk (id, idcurriculum, cid) VALUES (2111, 2001, 2101), (2112, 2002, 2101);
INSERT INTO umk_links (id, umk, umk_subtype, description, razdel, link_type, sorting) VALUES
  (21201, 2111, 1, 'Боевой устав', 'Раздел 1', 3, 1),
  (21202, 2111, 1, 'Тактика подразделений', 'Раздел 1', 3, 2),
  (21203, 2111, 2, 'Сборник задач', 'Раздел 2', 3, NULL),
  (21204, 2112, 1, 'Наставление', 'Раздел 1', 3, 3);
)SQL";

// The filter is the discipline, not a kit, so links of both 2111 and 2112 come back, 21204
// included. Each row also carries _cid 2101 and _mcid 2190, the values the add and edit requests
// are expected to hold. Ordering by l.id lets the tests compare key lists exactly.
const char *const kListSql =
    "SELECT l.id, l.description as \"Библиографическое описание\", c.cid AS _cid, c.meta_course AS _mcid "
    "FROM umk u JOIN courses c ON c.cid = u.cid JOIN vw_umk_links l on l.umk=u.id WHERE u.cid=2101 ORDER BY l.id";

// What the opener was asked, as one text.
QString requestText(const TKitResourceRequest &R)
{
    // Flattening all seven fields into one string lets a single comparison cover the whole
    // request, and a mismatch shows every value at once. The .arg calls fill the markers in number
    // order, so their order must follow the text.
    return QStringLiteral("id=%1 meta_course=%2 cid=%3 type=%4 mode=%5 umk=%6 links=%7")
        .arg(R.Id)
        .arg(R.MetaCourse)
        .arg(R.Course)
        .arg(R.ResourceType)
        .arg(R.Mode)
        .arg(R.Kit)
        .arg(R.ForUmkLinks ? 1 : 0);
}

// The kit rows are seeded once for the suite, while the opener, the access service and the form
// registry are global and are reset around each test. A test that adds links relies on TearDown to
// bring the list back to its four seeded rows.
class UMKBooksPicker : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // errorOf gives back the error text, so an empty string means that the whole script ran.
        const QString error = db().errorOf(QString::fromUtf8(kKitSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        EditFormRegistry().Clear();
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The opener installed by a test captures that test's locals by reference. They are gone
        // once the test body ends, so it has to be uninstalled here. The access service likewise
        // points at a member of this fixture.
        SetKitResourceOpener(nullptr);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        // Removes links added by a test, such as 21205, and keeps 21201 to 21204. Without it, a
        // later test expecting exactly the four seeded keys would fail.
        db().errorOf(QStringLiteral("DELETE FROM umk_links WHERE id > 21204 AND umk IN (2111, 2112)"));
        ModuleTest::TearDown();
    }
    // Returns null after recording a failure when the window is of another class. Callers must
    // then close that window themselves, or the modal call would keep waiting.
    static TUMKBooks *picker(QWidget *w)
    {
        auto *p = qobject_cast<TUMKBooks *>(w);
        EXPECT_TRUE(p) << ModalDriver::describe(w).className.toStdString();
        return p;
    }
    // Reads the keys in the row order of the loaded table, so comparing the result checks order as
    // well as content.
    static QStringList keys(TUMKBooks *p)
    {
        QStringList l;
        xp::MemTable *t = p->DataSource()->MemTable();
        const int key = t->indexOfField(QStringLiteral("id"));
        for (int r = 0; r < t->recordCount(); ++r)
            l << t->text(r, key);
        return l;
    }
    // Marks rows by their index in the memory table. Keys that are not in the list are skipped
    // silently, and marks already set are left alone.
    static void mark(TUMKBooks *p, const QStringList &Keys)
    {
        xp::MemTable *t = p->DataSource()->MemTable();
        const int key = t->indexOfField(QStringLiteral("id"));
        for (int r = 0; r < t->recordCount(); ++r)
            if (Keys.contains(t->text(r, key)))
                p->DataGrid->setMarked(r, true);
    }
    static void locate(TUMKBooks *p, qint32 Key) { p->DataSource()->LocateID(Key); }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
};

TEST_F(UMKBooksPicker, ReturnsTheMarkedKeysOrTheCurrentOneAndNothingOnClose)
{
    struct Case
    {
        const char *name;
        QStringList marked;
        qint32 current;
        bool confirm;
        bool result;
        QString keys;
    };
    // The first case puts the current row on 21202, outside the marked pair, which proves that
    // marks win over the current row. The last has both a mark and a current row, yet closing must
    // return false and no keys.
    const Case cases[] = {
        {"two marked", {QStringLiteral("21201"), QStringLiteral("21203")}, 21202, true, true, QStringLiteral("21201,21203")},
        {"none marked", {}, 21204, true, true, QStringLiteral("21204")},
        {"closed", {QStringLiteral("21201")}, 21201, false, false, QString()},
    };
    for (const Case &c : cases) {
        ModalDriver driver;
        driver.passBusyWindows();
        QString caption;
        // The step is queued before SelectUmkBooks because that call blocks until the picker
        // closes. The lambda runs inside it, so the captured locals are still alive.
        driver.then([&](QWidget *w) {
            TUMKBooks *p = picker(w);
            if (!p) {
                w->close();
                return;
            }
            caption = p->windowTitle();
            EXPECT_EQ(keys(p), QStringList({"21201", "21202", "21203", "21204"})) << c.name;
            EXPECT_TRUE(p->MultiSelect);
            EXPECT_EQ(p->UmkId, 2111);
            EXPECT_EQ(p->ResourceType, 1);
            EXPECT_TRUE(p->AllowTeacherResources);
            locate(p, c.current);
            mark(p, c.marked);
            if (c.confirm)
                p->SelectButton->click();
            else
                p->close();
        });
        QString chosen;
        const bool ok = SelectUmkBooks(nullptr, QStringLiteral("Выбор значения из ЭУМК дисциплины"), QString::fromUtf8(kListSql),
                                       2111, 1, true, chosen);
        EXPECT_EQ(ok, c.result) << c.name;
        EXPECT_EQ(chosen, c.keys) << c.name;
        EXPECT_EQ(caption, QStringLiteral("Выбор значения из ЭУМК дисциплины")) << c.name;
    }
}

TEST_F(UMKBooksPicker, AddAndEditGoThroughTheInstalledOpenerAndRefreshOnSave)
{
    QStringList asked, owners;
    SetKitResourceOpener([&](QObject *Owner, const TKitResourceRequest &Request) {
        asked << requestText(Request);
        // An owner that is not the picker adds nothing here, which makes the later comparison of
        // owners fail. The values are read by property name, and an unknown name would give 0.
        if (auto *p = qobject_cast<TUMKBooks *>(Owner))
            owners << QStringLiteral("%1/%2/%3")
                          .arg(p->property("UmkId").toInt())
                          .arg(p->property("ResourceType").toInt())
                          .arg(p->property("AllowTeacherResources").toBool());
        // Id 0 means adding. An edit reports false, as if nothing was saved, and inserts no row.
        if (Request.Id != 0)
            return false;
        // Kit 2111 belongs to discipline 2101, so the list query picks up 21205 on its next read.
        dataModule().ExecuteSQL(
            QStringLiteral("INSERT INTO umk_links (id, umk, umk_subtype, description) VALUES (21205, 2111, 1, 'Новое пособие')"));
        return true;
    });
    QStringList afterAdd, afterEdit;
    ModalDriver driver;
    driver.passBusyWindows();
    driver.then([&](QWidget *w) {
        TUMKBooks *p = picker(w);
        if (!p) {
            w->close();
            return;
        }
        // The list is read again in place, so that the next step sees it.
        p->DataSource()->ShowIndicator = false;
        p->AddButton->click();
        afterAdd = keys(p);
        // Link 21204 belongs to kit 2112, but the request is still expected to say umk=2111, the
        // kit the picker was opened for.
        locate(p, 21204);
        p->EditButton->click();
        afterEdit = keys(p);
        p->close();
    });
    QString chosen;
    EXPECT_FALSE(SelectUmkBooks(nullptr, QStringLiteral("Выбор"), QString::fromUtf8(kListSql), 2111, 1, true, chosen));
    // Proves that the queued step really ran.
    EXPECT_EQ(driver.pending(), 0);
    // Adding: a new resource of the kit; editing: the kit link itself, with
    // the discipline and meta-course of the current row's kit.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("id=0 meta_course=2190 cid=2101 type=1 mode=2 umk=2111 links=0"),
                                  QStringLiteral("id=21204 meta_course=2190 cid=2101 type=1 mode=2 umk=2111 links=1")}));
    EXPECT_EQ(owners, (QStringList{QStringLiteral("2111/1/1"), QStringLiteral("2111/1/1")}));
    EXPECT_EQ(afterAdd, QStringList({"21201", "21202", "21203", "21204", "21205"})) << "the list is read again after a save";
    EXPECT_EQ(afterEdit, afterAdd);
}

TEST_F(UMKBooksPicker, WithoutAnOpenerAddAndEditWarnThatTheModuleIsMissing)
{
    // The registry is declared before the shell that holds its address, so it is destroyed after
    // it.
    xp::TModuleRegistry registry;
    xp::testing::TestModuleShell shell(&registry);
    // Not the list's own record form either.
    RegisterEditForm<TxpEditForm>(QStringLiteral("umk_links"));
    ModalDriver driver;
    driver.passBusyWindows();
    QStringList before, after;
    driver.then([&](QWidget *w) {
        TUMKBooks *p = picker(w);
        if (!p) {
            w->close();
            return;
        }
        before = keys(p);
        p->AddButton->click();
        locate(p, 21202);
        p->EditButton->click();
        after = keys(p);
        // Nothing is marked, so selecting returns the current row, 21202, and shows that the
        // picker still works after both warnings.
        p->SelectButton->click();
    });
    QString chosen;
    EXPECT_TRUE(SelectUmkBooks(nullptr, QStringLiteral("Выбор"), QString::fromUtf8(kListSql), 2111, 2, false, chosen));
    QStringList shown;
    // Search indicator windows are left out, so any other form opened by the buttons would show up
    // in the comparison.
    for (const xp::testing::ModalSeen &s : driver.seen())
        if (s.className != QLatin1String("TxpFindIndicatorForm"))
            shown << s.className;
    EXPECT_EQ(shown, QStringList{QStringLiteral("TUMKBooks")}) << "only the picker was shown";
    QStringList warned;
    for (const xp::testing::DialogCall &c : m_dialogs.calls())
        warned << c.operation + u':' + c.texts.join(u'|');
    // The expected text comes from the same function as the module's message, so a change of
    // wording does not break the test. Two equal entries stand for one warning from each button.
    const QString missing = QStringLiteral("ShowWarning:") + xp::moduleNotAvailableText(QStringLiteral("TMetaCourseResourceEditForm"));
    EXPECT_EQ(warned, (QStringList{missing, missing}));
    EXPECT_EQ(after, before);
    EXPECT_EQ(chosen, QStringLiteral("21202"));
}

} // namespace
