// The teaching-kit links picker against the real data service: the chosen
// keys, the record form of the links its add and edit open with the kit's
// discipline and meta-course, and what it does without such a form.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "DBGridEh.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "TUMKBooksLookUpFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include <QStringList>

// Stands for the link's record form: notes what it was given; "saving" adds
// a link to the kit.
class TUmkLinkProbeForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TUmkLinkProbeForm(QObject *Owner = nullptr) : TxpEditForm(Owner) {}
};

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

const char *const kListSql =
    "SELECT l.id, l.description as \"Библиографическое описание\", c.cid AS _cid, c.meta_course AS _mcid "
    "FROM umk u JOIN courses c ON c.cid = u.cid JOIN vw_umk_links l on l.umk=u.id WHERE u.cid=2101 ORDER BY l.id";

struct Given
{
    QString cls;
    qint32 id = -1;
    QStringList params;
};

class UMKBooksPicker : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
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
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        db().errorOf(QStringLiteral("DELETE FROM umk_links WHERE id > 21204 AND umk IN (2111, 2112)"));
        ModuleTest::TearDown();
    }
    static TUMKBooks *picker(QWidget *w)
    {
        auto *p = qobject_cast<TUMKBooks *>(w);
        EXPECT_TRUE(p) << ModalDriver::describe(w).className.toStdString();
        return p;
    }
    static QStringList keys(TUMKBooks *p)
    {
        QStringList l;
        xp::MemTable *t = p->DataSource()->MemTable();
        const int key = t->indexOfField(QStringLiteral("id"));
        for (int r = 0; r < t->recordCount(); ++r)
            l << t->text(r, key);
        return l;
    }
    static void mark(TUMKBooks *p, const QStringList &Keys)
    {
        xp::MemTable *t = p->DataSource()->MemTable();
        const int key = t->indexOfField(QStringLiteral("id"));
        for (int r = 0; r < t->recordCount(); ++r)
            if (Keys.contains(t->text(r, key)))
                p->DataGrid->setMarked(r, true);
    }
    static void locate(TUMKBooks *p, qint32 Key) { p->DataSource()->LocateID(Key); }
    // The probe's values as "name=value".
    static Given given(QWidget *w)
    {
        Given g;
        g.cls = ModalDriver::describe(w).className;
        if (auto *f = qobject_cast<TxpEditForm *>(w)) {
            g.id = f->ID.toInt();
            for (const char16_t *name : {TUMKBooks::MetaCourseParam, TUMKBooks::CourseParam, TUMKBooks::ResourceTypeParam,
                                         TUMKBooks::ModeParam, TUMKBooks::UmkParam, TUMKBooks::UmkLinkParam})
                g.params << QString::fromUtf16(name) + u'=' + QString::number(f->getParam(QString::fromUtf16(name)));
        }
        return g;
    }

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
    const Case cases[] = {
        {"two marked", {QStringLiteral("21201"), QStringLiteral("21203")}, 21202, true, true, QStringLiteral("21201,21203")},
        {"none marked", {}, 21204, true, true, QStringLiteral("21204")},
        {"closed", {QStringLiteral("21201")}, 21201, false, false, QString()},
    };
    for (const Case &c : cases) {
        ModalDriver driver;
        driver.passBusyWindows();
        QString caption;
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

TEST_F(UMKBooksPicker, AddAndEditOpenTheLinksRecordFormWithTheKitsDisciplineAndRefreshOnSave)
{
    RegisterEditForm<TUmkLinkProbeForm>(QStringLiteral("umk_links"));
    Given added, edited;
    QStringList afterAdd;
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
    });
    driver.then([&](QWidget *w) {
        added = given(w);
        dataModule().ExecuteSQL(
            QStringLiteral("INSERT INTO umk_links (id, umk, umk_subtype, description) VALUES (21205, 2111, 1, 'Новое пособие')"));
        qobject_cast<TxpEditForm *>(w)->Accepted = true;
        w->close();
    });
    driver.then([&](QWidget *w) {
        TUMKBooks *p = picker(w);
        if (!p) {
            w->close();
            return;
        }
        afterAdd = keys(p);
        locate(p, 21204);
        p->EditButton->click();
    });
    driver.then([&](QWidget *w) {
        edited = given(w);
        w->close();
    });
    driver.then([&](QWidget *w) {
        if (TUMKBooks *p = picker(w))
            p->close();
        else
            w->close();
    });
    QString chosen;
    EXPECT_FALSE(SelectUmkBooks(nullptr, QStringLiteral("Выбор"), QString::fromUtf8(kListSql), 2111, 1, false, chosen));
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(added.cls, QStringLiteral("TUmkLinkProbeForm"));
    EXPECT_EQ(added.id, 0);
    EXPECT_EQ(added.params, QStringList({"meta_course=2190", "cid=2101", "umk_subtype=1", "mode=2", "umk=2111", "umk_link=0"}));
    EXPECT_EQ(afterAdd, QStringList({"21201", "21202", "21203", "21204", "21205"})) << "the list is read again after a save";
    // Editing takes the discipline and meta-course of the current row's kit.
    EXPECT_EQ(edited.cls, QStringLiteral("TUmkLinkProbeForm"));
    EXPECT_EQ(edited.id, 21204);
    EXPECT_EQ(edited.params, QStringList({"meta_course=2190", "cid=2101", "umk_subtype=1", "mode=2", "umk=2111", "umk_link=1"}));
}

TEST_F(UMKBooksPicker, WithoutARecordFormOfTheLinksAddAndEditOpenNothing)
{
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
        p->SelectButton->click();
    });
    QString chosen;
    EXPECT_TRUE(SelectUmkBooks(nullptr, QStringLiteral("Выбор"), QString::fromUtf8(kListSql), 2111, 2, false, chosen));
    QStringList shown;
    for (const xp::testing::ModalSeen &s : driver.seen())
        if (s.className != QLatin1String("TxpFindIndicatorForm"))
            shown << s.className;
    EXPECT_EQ(shown, QStringList{QStringLiteral("TUMKBooks")}) << "only the picker was shown";
    EXPECT_EQ(after, before);
    EXPECT_EQ(chosen, QStringLiteral("21202"));
}

} // namespace

#include "UMKBooksPickerTest.moc"
