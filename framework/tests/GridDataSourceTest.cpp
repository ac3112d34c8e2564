#include "DataModuleFixture.h"
#include "FakeAccess.h"

#include "ColRegistrySaver.h"
#include "DBGridEh.h"
#include "ModalDriver.h"
#include "Registry.h"
#include "TestLog.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookFormColumnFilterUnit.h"
#include "AdvGlowButton.h"
#include "xpEditFormUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "TableEvents.h"
#include "WorkbookIO.h"
#include "qdm_data_components.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>

// The record form of grid_parent: saving accepts.
class TGridParentForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TGridParentForm(QObject *Owner = nullptr) : TxpEditForm(Owner) {}
    void SaveData() override
    {
        Accepted = true;
        TxpEditForm::SaveData();
    }
    static int MatchRecordPath(const QString &) { return 0; }
};

namespace xp::ds::testing {
namespace {

// The owner whose class name keys the layout.
class GridTestOwner : public QWidget
{
    Q_OBJECT
};

// grid_parent rows 1..5; rows 2 and 4 have children in grid_child, whose
// foreign key refuses their delete.
class GridDataSource : public DataModuleTest
{
protected:
    // The tables once for the suite: a case that changes the schema costs a
    // new copy of the database, one that changes rows only has them put back.
    static void SetUpTestSuite()
    {
        DataModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QStringLiteral(
            "create table grid_parent (id integer primary key, name text, done boolean, amount integer, "
            "created timestamp, index_group integer, _hidden integer);"
            "create table grid_child (cid serial primary key, parent_id integer references grid_parent(id));"
            "insert into grid_parent values "
            "(1, 'Первый', true, 30, '2024-01-02 03:04:05', 7, 1), "
            "(2, 'Второй', false, 10, null, 7, 2), "
            "(3, 'Третий', null, 20, null, 8, 3), "
            "(4, 'Четвёртый', true, 10, null, 8, 4), "
            "(5, 'Пятый ''с кавычкой''', false, null, null, 9, 5);"
            "insert into grid_child (parent_id) values (2), (4)"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    void SetUp() override
    {
        DataModuleTest::SetUp();
        xp::testing::useTestLogFolder();
        connectModule();
        xpApp().UserInfo->Mid = 77;
        registryDir = std::make_unique<QTemporaryDir>();
        RegistryStore::setFileName(RootCurrentUser, registryDir->filePath(QStringLiteral("hkcu.ini")));
        SetAccessService(&access);
        grid = new TDBGridEh(&owner);
        grid->setGeometry(0, 0, 600, 300);
        owner.resize(600, 300);
        source = makeSource();
    }
    void TearDown() override
    {
        source.reset();
        SetAccessService(nullptr);
        TSaveColumnsToRegistryThread::WaitForSavers(10000);
        RegistryStore::setFileName(RootCurrentUser, QString());
        DataModuleTest::TearDown();
    }

    // grid_parent gets these rules, then a loaded source that uses them.
    void useParentRules(const std::shared_ptr<TxpTableRules> &rules)
    {
        RegisterTableEvents(
            [rules](QObject *Owner, const QString &Table, const QString &Key, const QString &Title,
                    const QString &Param) -> std::unique_ptr<TxpTableEvents> {
                return std::make_unique<TxpRuleTableEvents>(Owner, Table, Key, Title, Param, rules);
            },
            QStringLiteral("grid_parent"), QStringLiteral("name"));
        source = makeSource();
        source->Refresh();
    }

    std::unique_ptr<TxpGridEhDataSourse> makeSource()
    {
        auto s = std::make_unique<TxpGridEhDataSourse>(&owner, grid);
        s->setTableName(QStringLiteral("grid_parent"));
        s->SetKeyField(QStringLiteral("id"));
        s->InitSource();
        s->ShowIndicator = false;
        s->OnGetSQL = [this](QObject *, QString &text) { text = listSql; };
        return s;
    }

    QString cell(int row, const QString &field) const
    {
        const xp::MemTable *t = grid->memTable();
        const QModelIndex idx = grid->model()->index(row, t->indexOfField(field));
        return idx.data().toString();
    }
    QList<int> shownKeys() const
    {
        QList<int> keys;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            keys.append(cell(r, QStringLiteral("id")).toInt());
        return keys;
    }
    QStringList dialogTexts(const QString &operation) const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            if (c.operation == operation)
                out.append(c.texts.value(0));
        return out;
    }
    // The change texts sent, as the service got them (trimmed by the module).
    static QStringList seenTexts(const xp::testing::ModalDriver &driver)
    {
        QStringList out;
        for (const auto &m : driver.seen())
            out.append(m.text);
        return out;
    }
    QStringList execSent() const
    {
        QStringList out = sqlOf(ExecCode);
        for (QString &q : out)
            q = q.trimmed();
        return out;
    }

    QString listSql = QStringLiteral("select id, name, done, amount, created, index_group, _hidden from grid_parent order by id");
    xp::testing::FakeAccess access{QStringLiteral("Чтение")};
    GridTestOwner owner;
    TDBGridEh *grid = nullptr;
    std::unique_ptr<TxpGridEhDataSourse> source;
    std::unique_ptr<QTemporaryDir> registryDir;
};

TEST_F(GridDataSource, LoadRenamesMarksAndFitsTheColumns)
{
    source->Refresh();
    ASSERT_TRUE(source->Loaded());
    ASSERT_EQ(grid->columnsCount(), 7);
    struct Expect
    {
        const char *field;
        const char *title;
        int mark;
        bool visible;
    };
    const Expect expected[] = {{"id", "id", 0, false},         {"f1", "name", 1, true},  {"f2", "done", 1, true},
                               {"f3", "amount", 1, true},      {"f4", "created", 1, true},
                               {"index_group", "index_group", 0, false}, {"_hidden", "_hidden", 0, false}};
    for (int i = 0; i < 7; ++i) {
        const TColumnEh *c = grid->Column(i);
        SCOPED_TRACE(expected[i].field);
        EXPECT_EQ(c->FieldName(), QString::fromUtf8(expected[i].field));
        EXPECT_EQ(c->Title(), QString::fromUtf8(expected[i].title));
        EXPECT_EQ(c->Tag, expected[i].mark);
        EXPECT_EQ(c->Visible(), expected[i].visible);
        if (c->Visible()) {
            EXPECT_GE(c->Width(), 40);
        }
    }
    EXPECT_EQ(source->KeyColumn(), grid->Column(0));
    EXPECT_TRUE(grid->Column(2)->CheckBox);
    EXPECT_TRUE(grid->Column(2)->TitleSortButton);
    EXPECT_EQ(cell(0, QStringLiteral("f2")), QStringLiteral("True"));
    EXPECT_EQ(cell(1, QStringLiteral("f2")), QStringLiteral("False"));
    EXPECT_EQ(cell(2, QStringLiteral("f2")), QString());
    EXPECT_EQ(cell(0, QStringLiteral("f4")).left(10), QStringLiteral("02.01.2024"));
    EXPECT_EQ(grid->FooterText(grid->Column(1)), QStringLiteral("5"));
    EXPECT_EQ(grid->popupMenu(), source->PopupMenu());
    EXPECT_EQ(source->IndexOfColumn(QStringLiteral("amount")), 3);
    EXPECT_EQ(source->IndexOfColumn(QStringLiteral("nothing")), -1);
}

TEST(MaxTextWidthTest, EqualsTheWidestTextWithoutMeasuringEveryOne)
{
    const QFontMetrics fm(QApplication::font());
    auto widest = [&fm](const QStringList &texts) {
        int w = 0;
        for (const QString &t : texts)
            w = std::max(w, fm.horizontalAdvance(t));
        return w;
    };
    // A short wide text beats a long narrow one.
    const QStringList mixed{QStringLiteral("iiiiiiiiii"), QStringLiteral("ШШШШШШ"), QString(), QStringLiteral("l1l1")};
    EXPECT_EQ(MaxTextWidth(fm, mixed, 100000), widest(mixed));
    EXPECT_EQ(MaxTextWidth(fm, {}, 450), 0);
    // Characters from fallback fonts and pairs of surrogates.
    const QStringList foreign{QStringLiteral("abcdefghijkl"), QStringLiteral("漢字"), QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80")};
    EXPECT_EQ(MaxTextWidth(fm, foreign, 100000), widest(foreign));
    // Many texts of every length and width.
    QStringList many;
    const QString alphabet = QStringLiteral("iljtf.,WMШЖЮщ mwa0123456789");
    quint32 seed = 12345;
    for (int i = 0; i < 5000; ++i) {
        QString t;
        seed = seed * 1103515245u + 12345u;
        const int len = int(seed >> 16) % 40;
        for (int k = 0; k < len; ++k) {
            seed = seed * 1103515245u + 12345u;
            t += alphabet[int(seed >> 16) % alphabet.size()];
        }
        many.append(t);
    }
    EXPECT_EQ(MaxTextWidth(fm, many, 100000), widest(many));
    // With a cap the answer is only known to reach it.
    EXPECT_GE(MaxTextWidth(fm, many, 50), 50);
    // Thousands of texts of one pattern: never narrower than the widest,
    // and wider only by what kerning takes off a text.
    QStringList codes;
    for (int i = 10000; i < 30000; ++i)
        codes.append(QStringLiteral("Иванов-%1").arg(i));
    codes.append(QStringLiteral("Ив"));
    const int w = MaxTextWidth(fm, codes, 100000);
    EXPECT_GE(w, widest(codes));
    EXPECT_LE(w, widest(codes) + 2);
    // A wide mark or foreign text among plain ones is measured.
    const QStringList marked{QStringLiteral("aaaa"), QStringLiteral("e\u0301\u0301\u0301\u0301"), QStringLiteral("\u0634\u0645\u0633")};
    EXPECT_EQ(MaxTextWidth(fm, marked, 100000), widest(marked));
}

TEST_F(GridDataSource, WideTextIsCappedAtTheFirstShow)
{
    sql(QStringLiteral("update grid_parent set name = repeat('ш', 300) where id = 1"));
    source->Refresh();
    EXPECT_EQ(grid->Column(1)->Width(), 450);
    // The cap is lifted afterwards.
    grid->Column(1)->SetWidth(600);
    EXPECT_EQ(grid->Column(1)->Width(), 600);
}

TEST_F(GridDataSource, RefusedAccessShowsTheDeniedRowOnly)
{
    source->TreeMode = true;
    source->OnCheckAccess = [](QObject *, bool &allowed) { allowed = false; };
    source->Refresh();
    ASSERT_TRUE(source->Loaded());
    EXPECT_FALSE(source->TreeMode);
    ASSERT_EQ(grid->model()->rowCount(), 1);
    ASSERT_EQ(grid->columnsCount(), 2);
    EXPECT_FALSE(grid->Column(0)->Visible());
    EXPECT_TRUE(grid->Column(1)->Visible());
    EXPECT_EQ(grid->Column(1)->Title(), QStringLiteral("ВНИМАНИЕ"));
    EXPECT_EQ(cell(0, QStringLiteral("id")), QStringLiteral("0"));
    EXPECT_EQ(cell(0, QStringLiteral("f1")), QStringLiteral("Доступ запрещен настройками безопасности"));
    EXPECT_EQ(source->CurrentID(), 0);
}

TEST_F(GridDataSource, EmptySqlLeavesTheListEmpty)
{
    source->Refresh();
    listSql.clear();
    source->Refresh();
    EXPECT_TRUE(source->Loaded());
    EXPECT_EQ(grid->columnsCount(), 0);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(source->KeyColumn(), nullptr);
}

TEST_F(GridDataSource, FailedLoadIsShownAndNotTakenForData)
{
    listSql = QStringLiteral("select id, nosuchcolumn from grid_parent");
    source->Refresh();
    EXPECT_FALSE(source->Loaded());
    EXPECT_EQ(dialogTexts(QStringLiteral("ShowErrorReport")).size(), 1);
    EXPECT_GE(xp::testing::logOccurrences(QStringLiteral("TDBGridEh"), QStringLiteral("ExecuteProcess")), 1);
}

TEST_F(GridDataSource, SortFilterAndCurrentKeySurviveAReload)
{
    source->Refresh();
    grid->Column(3)->SetSortMarker(TSortMarkerEh::smUpEh);
    grid->Column(1)->SetSortMarker(TSortMarkerEh::smDownEh);
    grid->ApplySorting();
    grid->Column(3)->SetFilter({xp::FilterOperator::NotEqual, QStringLiteral("30")});
    grid->ApplyFilter();
    source->LocateID(4);
    EXPECT_EQ(source->CurrentID(), 4);
    EXPECT_EQ(shownKeys(), (QList<int>({3, 2, 4, 5})));
    source->Refresh();
    EXPECT_EQ(grid->SortMarkedColumns(), (QList<TColumnEh *>{grid->Column(3), grid->Column(1)}));
    EXPECT_EQ(grid->Column(3)->SortMarker(), TSortMarkerEh::smUpEh);
    EXPECT_EQ(grid->Column(3)->Filter(), (xp::ColumnFilter{xp::FilterOperator::NotEqual, QStringLiteral("30")}));
    EXPECT_EQ(shownKeys(), (QList<int>({3, 2, 4, 5})));
    EXPECT_EQ(source->CurrentID(), 4);
}

// A column "index_" + name is the hidden sort key of the column of that name:
// a title click orders by the key (ties by the shown text), in both
// directions and after a reload; other columns sort by their own values.
TEST_F(GridDataSource, TitleClickSortsByTheIndexTwinOfTheColumn)
{
    listSql = QStringLiteral(
        "select id, name AS \"Название\", k AS \"index_Название\", amount AS \"Сумма\" from (values "
        "(1, '10 кафедра', '000010 к', 5), (2, '9 кафедра Б', '000009 к', 7), (3, 'Альфа', 'Альфа', 1), "
        "(4, '9 кафедра А', '000009 к', 3)) t(id, name, k, amount) order by id");
    source->Refresh();
    TColumnEh *name = grid->ColumnByField(QStringLiteral("f1"));
    TColumnEh *key = grid->ColumnByField(QStringLiteral("index_Название"));
    ASSERT_TRUE(name && key);
    EXPECT_EQ(name->Title(), QStringLiteral("Название"));
    EXPECT_FALSE(key->Visible());
    EXPECT_EQ(name->SortKeyColumn, key->Index());
    EXPECT_EQ(grid->ColumnByField(QStringLiteral("f3"))->SortKeyColumn, -1);

    emit grid->header()->sectionClicked(name->Index());
    EXPECT_EQ(name->SortMarker(), TSortMarkerEh::smDownEh);
    EXPECT_EQ(shownKeys(), (QList<int>({4, 2, 1, 3})));
    emit grid->header()->sectionClicked(name->Index());
    EXPECT_EQ(shownKeys(), (QList<int>({3, 1, 2, 4})));
    // The reload puts the marker back and sorts by the key again.
    source->Refresh();
    EXPECT_EQ(grid->ColumnByField(QStringLiteral("f1"))->SortMarker(), TSortMarkerEh::smUpEh);
    EXPECT_EQ(shownKeys(), (QList<int>({3, 1, 2, 4})));

    emit grid->header()->sectionClicked(grid->ColumnByField(QStringLiteral("f3"))->Index());
    EXPECT_EQ(shownKeys(), (QList<int>({3, 4, 1, 2})));
}

TEST_F(GridDataSource, FilterBySelectionTakesTheValueAsItIs)
{
    source->Refresh();
    source->LocateID(5);
    grid->SetSelectedColumn(grid->Column(1));
    source->PopupItemClick(TxpGridEhDataSourse::ptFilterBySelection);
    EXPECT_EQ(shownKeys(), (QList<int>({5})));
    EXPECT_EQ(grid->Column(1)->Filter().Value, QStringLiteral("Пятый 'с кавычкой'"));
    grid->ClearFilter();
    source->LocateID(2);
    grid->SetSelectedColumn(grid->Column(3));
    source->PopupItemClick(TxpGridEhDataSourse::ptExcludeSelection);
    EXPECT_EQ(shownKeys(), (QList<int>({1, 3, 5})));
    // A Null value filters as empty text.
    grid->ClearFilter();
    source->LocateID(5);
    source->PopupItemClick(TxpGridEhDataSourse::ptFilterBySelection);
    EXPECT_EQ(shownKeys(), (QList<int>({5})));
}

TEST_F(GridDataSource, PopupItemsFollowTheFlags)
{
    source->OnPopupItems = [](QObject *, std::array<bool, 6> &items, int high) {
        EXPECT_EQ(high, 5);
        items[0] = false;
    };
    source->Refresh();
    QStringList captions;
    QList<int> tags;
    QStringList keys;
    for (QAction *a : source->PopupMenu()->actions()) {
        captions.append(a->text());
        tags.append(a->data().toInt());
        keys.append(a->shortcut().toString(QKeySequence::PortableText));
    }
    EXPECT_EQ(captions, QStringList({QStringLiteral("Фильтр по выделенному"), QStringLiteral("Исключить выделенное"),
                                     QStringLiteral("Настройка полей"), QStringLiteral("Копировать"),
                                     QStringLiteral("Копировать содержимое ячейки")}));
    EXPECT_EQ(tags, (QList<int>{1, 2, 4, 5, 6}));
    EXPECT_EQ(keys, QStringList({QStringLiteral("Shift+F5"), QStringLiteral("Shift+F6"), QStringLiteral("Shift+F7"),
                                 QStringLiteral("Shift+F8"), QStringLiteral("Ctrl+C")}));
    source->LocateID(2);
    grid->SetSelectedColumn(grid->Column(1));
    source->PopupMenu()->actions().last()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Второй"));
    grid->setRowSelect(true);
    source->CopyCellText();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(" Второй False 10 "));
}

TEST_F(GridDataSource, LayoutIsSavedOnCloseAndLoadedBack)
{
    source->OnLoadLayout = [](QObject *, bool &load) { EXPECT_TRUE(load); };
    source->Refresh();
    grid->MoveColumn(grid->Column(3), 1);
    grid->Column(1)->SetWidth(123);
    source->CloseData();
    ASSERT_TRUE(TSaveColumnsToRegistryThread::WaitForSavers(10000));
    const QString key = QStringLiteral("\\Software\\xpLumera\\LookForms\\GridTestOwner\\grid_parent\\");
    EXPECT_EQ(source->RegistryKey(), key);
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(key));
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("f3")), 1);
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("f1")), 2);
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("f1_width")), 123);
    }
    // A fresh list of the same owner class and table takes the layout.
    source = makeSource();
    source->OnLoadLayout = [](QObject *, bool &) {};
    source->Refresh();
    EXPECT_EQ(grid->Column(3)->Position(), 1);
    EXPECT_EQ(grid->Column(1)->Position(), 2);
    EXPECT_EQ(grid->Column(1)->Width(), 123);
    EXPECT_EQ(grid->FooterText(grid->Column(3)), QStringLiteral("5"));
    // Without a layout handler, or when it says no, the layout is not read.
    source->OnLoadLayout = [](QObject *, bool &load) { load = false; };
    grid->MoveColumn(grid->Column(3), 5);
    source->CloseData();
    source->Refresh();
    EXPECT_EQ(grid->Column(3)->Position(), 3);
}

TEST_F(GridDataSource, StoredPositionsOutsideTheColumnsAreIgnored)
{
    source->ParamText = QStringLiteral("p");
    const QString key = QStringLiteral("\\Software\\xpLumera\\LookForms\\GridTestOwner\\grid_parent\\p");
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteInteger(QStringLiteral("f1"), 7);
        reg.WriteInteger(QStringLiteral("f1_width"), 300);
        reg.WriteInteger(QStringLiteral("f2"), -1);
        reg.WriteInteger(QStringLiteral("f3"), 0);
        reg.WriteInteger(QStringLiteral("f3_width"), 77);
        reg.WriteString(QStringLiteral("f4"), QStringLiteral("abc"));
    }
    source->OnLoadLayout = [](QObject *, bool &) {};
    source->Refresh();
    EXPECT_EQ(grid->Column(3)->Position(), 0);
    EXPECT_EQ(grid->Column(3)->Width(), 77);
    EXPECT_EQ(grid->Column(1)->Position(), 2);
    EXPECT_NE(grid->Column(1)->Width(), 300);
    EXPECT_EQ(grid->Column(2)->Position(), 3);
}

TEST_F(GridDataSource, KeyListsAndSelection)
{
    listSql = QStringLiteral("select id, name from grid_parent where id in (2, 3, 4) order by id");
    source->Refresh();
    // Keys 2, 3, 4 in table order.
    QStringList lines;
    source->KeyLists(lines, 2, true);
    EXPECT_EQ(lines, QStringList({QStringLiteral("0,2,3"), QStringLiteral("0,4")}));
    source->KeyLists(lines, 0, false);
    EXPECT_EQ(lines, QStringList({QStringLiteral("2,3,4")}));
    grid->Column(0)->SetSortMarker(TSortMarkerEh::smUpEh);
    grid->ApplySorting();
    source->KeyLists(lines, 2, false);
    EXPECT_EQ(lines, QStringList({QStringLiteral("4,3"), QStringLiteral("2")}));

    QString ids;
    source->LocateID(3);
    EXPECT_EQ(source->SelectedCount(), 1);
    source->SelectedIDs(ids);
    EXPECT_EQ(ids, QStringLiteral("3"));
    grid->setMultiSelect(true);
    grid->setMarked(grid->memTable()->findRecord(0, 2), true);
    grid->setMarked(grid->memTable()->findRecord(0, 4), true);
    EXPECT_EQ(source->SelectedCount(), 2);
    source->SelectedIDs(ids);
    EXPECT_EQ(ids, QStringLiteral("4,2"));
    EXPECT_EQ(source->CurrentID(), 2);
    EXPECT_EQ(source->SelectedID(0), 4);
    QString text;
    source->SelectedValue(1, QStringLiteral("f1"), text);
    EXPECT_EQ(text, QStringLiteral("Второй"));
}

TEST_F(GridDataSource, NegativeCurrentKeyIsReturnedButNotRemembered)
{
    listSql = QStringLiteral("select -5 as id, 'x' as name");
    source->Refresh();
    EXPECT_EQ(source->LastID, -1);
    EXPECT_EQ(source->CurrentID(), -5);
    EXPECT_EQ(source->LastID, -1);
    EXPECT_EQ(source->SelectedCount(), 0);
    QString ids = QStringLiteral("x");
    source->SelectedIDs(ids);
    EXPECT_EQ(ids, QString());
}

TEST_F(GridDataSource, DeleteOneRowInOneTransaction)
{
    source->Refresh();
    source->LocateID(3);
    record();
    {
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        source->CallDeleteForm();
        EXPECT_EQ(seenTexts(driver), QStringList({QStringLiteral("Удалить запись?")}));
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from grid_parent where id = 3")), QStringLiteral("0"));
    EXPECT_TRUE(execSent().contains(QStringLiteral("start transaction; DELETE FROM grid_parent WHERE id = 3;\r\ncommit;")));
    EXPECT_EQ(shownKeys(), (QList<int>({1, 2, 4, 5})));
    EXPECT_EQ(access.Asked, QStringList({QStringLiteral("Режимы/Очистка БД")}));
    // Answered no: nothing goes.
    source->LocateID(1);
    xp::testing::ModalDriver driver;
    driver.press(QStringLiteral("Нет"));
    source->CallDeleteForm();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from grid_parent")), QStringLiteral("4"));
}

TEST_F(GridDataSource, RefusedDeleteRollsBackAndReleasesTheLock)
{
    source->Refresh();
    source->LocateID(2);
    record();
    xp::testing::ModalDriver driver;
    driver.press(QStringLiteral("Да"));
    EXPECT_ANY_THROW(source->CallDeleteForm());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from grid_parent where id = 2")), QStringLiteral("1"));
    const QStringList sent = execSent();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last(), QStringLiteral("rollback;"));
    // The session works again and the record can be locked again.
    EXPECT_EQ(value(QStringLiteral("select 1")), QStringLiteral("1"));
    EXPECT_TRUE(dm().AddLock(QStringLiteral("grid_parent"), QStringLiteral("id"), 2));
    dm().RemoveLock(QStringLiteral("grid_parent"), QStringLiteral("id"), 2);
}

TEST_F(GridDataSource, MarkedRowsAreDeletedLastToFirstAndRefusalsReported)
{
    source->Refresh();
    grid->setMultiSelect(true);
    for (int key : {1, 3, 5})
        grid->setMarked(grid->memTable()->findRecord(0, key), true);
    QList<int> asked;
    source->OnCanDelete = [&](QObject *, qint32 id) {
        asked.append(id);
        return id != 3;
    };
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    driver.press(QStringLiteral("Да"));
    driver.press(QStringLiteral("Ок"));
    source->CallDeleteForm();
    EXPECT_EQ(driver.pending(), 0);
    const QStringList seen = seenTexts(driver);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], QStringLiteral("Удалить отмеченные записи?"));
    EXPECT_EQ(seen[2], QStringLiteral("Некоторые записи не удалены."));
    EXPECT_EQ(asked, (QList<int>{5, 3, 1}));
    EXPECT_EQ(shownKeys(), (QList<int>({2, 3, 4})));
    EXPECT_TRUE(grid->markedRecords().isEmpty());
}

TEST_F(GridDataSource, LockedRecordCountsAsNotDeleted)
{
    source->Refresh();
    // Another client holds the lock on record 5.
    auto other = connection();
    other->AddLock(QStringLiteral("grid_parent"), QStringLiteral("id"), 5);
    grid->setMultiSelect(true);
    grid->setMarked(grid->memTable()->findRecord(0, 1), true);
    grid->setMarked(grid->memTable()->findRecord(0, 5), true);
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    driver.press(QStringLiteral("Да"));
    driver.press(QStringLiteral("Ок"));
    source->CallDeleteForm();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(id::text, ',' order by id) from grid_parent")),
              QStringLiteral("2,3,4,5"));
    EXPECT_EQ(seenTexts(driver).value(2), QStringLiteral("Некоторые записи не удалены."));
    // The reason of the lock came from the data module.
    EXPECT_EQ(dialogTexts(QStringLiteral("ShowWarning")).size(), 1);
}

TEST_F(GridDataSource, FullCleanUpLevelDeletesThroughTheCascadeOnce)
{
    access.Fallback = QStringLiteral("Полный");
    source->Refresh();
    source->LocateID(3);
    record();
    xp::testing::ModalDriver driver;
    driver.press(QStringLiteral("Да"));
    source->CallDeleteForm();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from grid_parent where id = 3")), QStringLiteral("0"));
    int deletes = 0;
    for (const QString &s : execSent())
        deletes += int(s.count(QStringLiteral("where id=3"), Qt::CaseInsensitive));
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(shownKeys(), (QList<int>({1, 2, 4, 5})));
}

TEST_F(GridDataSource, RuleStatementsWithoutSemicolonJoinSoundly)
{
    auto rules = std::make_shared<TxpTableRules>();
    rules->DeleteBefore.append(TKeyedSql::Format(QStringLiteral("DELETE FROM grid_child WHERE parent_id = %0:d")));
    rules->DeleteAfter.append(TKeyedSql::Format(QStringLiteral("UPDATE grid_parent SET amount = 0 WHERE id = %0:d")));
    useParentRules(rules);
    source->LocateID(2);
    record();
    xp::testing::ModalDriver driver;
    driver.press(QStringLiteral("Да"));
    source->CallDeleteForm();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(execSent(), QStringList({QStringLiteral("start transaction; DELETE FROM grid_child WHERE parent_id = 2;\r\n"
                                                      "DELETE FROM grid_parent WHERE id = 2;\r\n"
                                                      "UPDATE grid_parent SET amount = 0 WHERE id = 2;\r\ncommit;")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from grid_parent where id = 2")), QStringLiteral("0"));
    TableEventCollection().Clear();
}

// Records the after-delete calls of its table.
class AfterDeleteRecorder : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    void AfterDelete(int Id) override { Calls().append(Id); }
    static QList<int> &Calls()
    {
        static QList<int> calls;
        return calls;
    }
};

TEST_F(GridDataSource, AfterDeleteRunsOnlyOnceTheDeleteIsCommitted)
{
    AfterDeleteRecorder::Calls().clear();
    RegisterTableEvents<AfterDeleteRecorder>(QStringLiteral("grid_parent"), QStringLiteral("name"));
    source = makeSource();
    source->Refresh();
    // Record 2 is refused by the database: no hook.
    source->LocateID(2);
    {
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        EXPECT_ANY_THROW(source->CallDeleteForm());
    }
    EXPECT_TRUE(AfterDeleteRecorder::Calls().isEmpty());
    source->LocateID(3);
    {
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        source->CallDeleteForm();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from grid_parent where id = 3")), QStringLiteral("0"));
    EXPECT_EQ(AfterDeleteRecorder::Calls(), QList<int>({3}));
    TableEventCollection().Clear();
}

TEST_F(GridDataSource, RefreshRunsBehindTheBusyWindow)
{
    TxpFindIndicatorForm::SetTimerIntervals(10, 1000);
    source->ShowIndicator = true;
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    source->Refresh();
    EXPECT_EQ(driver.pending(), 0);
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen()[0].title, QStringLiteral("Загрузка..."));
    EXPECT_TRUE(driver.seen()[0].text.contains(QStringLiteral("Идет загрузка данных")));
    EXPECT_TRUE(source->Loaded());
    EXPECT_EQ(grid->model()->rowCount(), 5);
    TxpFindIndicatorForm::SetTimerIntervals(1000, 1000);
}

TEST_F(GridDataSource, CascadeListsTheDependentsAndRunsOnce)
{
    access.Fallback = QStringLiteral("Полный");
    sql(QStringLiteral("insert into qdm_datasets (dsname, dstype, dstranslate) values ('grid_child', 't', 'Дети')"));
    auto rules = std::make_shared<TxpTableRules>();
    rules->Dependents.append(
        {QStringLiteral("grid_child"), QStringLiteral("cid"),
         QStringLiteral("select cid, 'Ребёнок ' || cid from grid_child where parent_id = %d order by cid")});
    useParentRules(rules);
    const QString question = QStringLiteral("Также будут удалены следующие объекты: \r\nДети:\r\n Ребёнок 1");
    source->LocateID(2);
    {
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        driver.press(QStringLiteral("Нет"));
        source->CallDeleteForm();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(seenTexts(driver).value(1), question);
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from grid_child")), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from grid_parent")), QStringLiteral("5"));

    record();
    xp::testing::ModalDriver driver;
    driver.press(QStringLiteral("Да"));
    driver.press(QStringLiteral("Да"));
    source->CallDeleteForm();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from grid_parent where id = 2")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(parent_id::text, ',') from grid_child")), QStringLiteral("4"));
    // Child first, then the record, in one transaction, each once.
    const QStringList sent = execSent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], QStringLiteral("start transaction; delete from grid_child where cid=1;\r\n"
                                      "delete from grid_parent where id=2;\r\ncommit;"));
    EXPECT_EQ(shownKeys(), (QList<int>({1, 3, 4, 5})));
    TableEventCollection().Clear();
}

TEST_F(GridDataSource, CascadeListsSeveralRecordsUnderEachTitle)
{
    access.Fallback = QStringLiteral("Полный");
    sql(QStringLiteral("create table grid_note (nid serial primary key, parent_id integer references grid_parent(id))"));
    sql(QStringLiteral("insert into grid_child (parent_id) values (2), (2)"));
    sql(QStringLiteral("insert into grid_note (parent_id) values (2), (2)"));
    sql(QStringLiteral("insert into qdm_datasets (dsname, dstype, dstranslate) values ('grid_child', 't', 'Дети'), "
                       "('grid_note', 't', 'Заметки')"));
    auto rules = std::make_shared<TxpTableRules>();
    rules->Dependents.append(
        {QStringLiteral("grid_child"), QStringLiteral("cid"),
         QStringLiteral("select cid, 'Ребёнок ' || cid from grid_child where parent_id = %d order by cid")});
    rules->Dependents.append(
        {QStringLiteral("grid_note"), QStringLiteral("nid"),
         QStringLiteral("select nid, 'Заметка ' || nid from grid_note where parent_id = %d order by nid")});
    useParentRules(rules);
    source->LocateID(2);
    record();
    xp::testing::ModalDriver driver;
    driver.press(QStringLiteral("Да"));
    driver.press(QStringLiteral("Да"));
    source->CallDeleteForm();
    EXPECT_EQ(driver.pending(), 0);
    // Each title with ":", then one blank and its records, one a line.
    EXPECT_EQ(seenTexts(driver).value(1), QStringLiteral("Также будут удалены следующие объекты: \r\n"
                                                         "Дети:\r\n Ребёнок 1\r\nРебёнок 3\r\nРебёнок 4\r\n"
                                                         "Заметки:\r\n Заметка 1\r\nЗаметка 2"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from grid_parent where id = 2")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from grid_note")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(parent_id::text, ',') from grid_child")), QStringLiteral("4"));
    EXPECT_EQ(execSent().size(), 1);
    TableEventCollection().Clear();
}

TEST_F(GridDataSource, TreeModeNestsByTheTreeFields)
{
    listSql = QStringLiteral("select id, name, index_parent from (values (1, 'a', null), (2, 'b', 1), (3, 'c', 2), "
                             "(4, 'd', null)) t(id, name, index_parent) order by id");
    source->TreeMode = true;
    source->TreeKeyField = QStringLiteral("id");
    source->TreeParentField = QStringLiteral("index_parent");
    source->Refresh();
    ASSERT_TRUE(grid->memTable()->hierarchical());
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->dataRowCount(), 4);
    EXPECT_FALSE(grid->Column(2)->Visible());
    EXPECT_EQ(grid->Column(2)->Tag, 0);
    // Locating a nested key opens its parents.
    source->LocateID(3);
    EXPECT_EQ(source->CurrentID(), 3);
    QStringList lines;
    source->KeyLists(lines, 0, true);
    EXPECT_EQ(lines, QStringList({QStringLiteral("0,1,2,3,4")}));
}

TEST_F(GridDataSource, CopyAsksTwiceAndLocatesTheCopy)
{
    sql(QStringLiteral("create sequence grid_parent_seq start 100"));
    sql(QStringLiteral("alter table grid_parent alter column id set default nextval('grid_parent_seq')"));
    source->Refresh();
    source->LocateID(1);
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.press(QStringLiteral("Да"));
        driver.press(QStringLiteral("Да"));
        source->PopupItemClick(TxpGridEhDataSourse::ptCopyRecord);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(seenTexts(driver).mid(0, 2), QStringList({QStringLiteral("Создать копию выбранной записи?"),
                                                           QStringLiteral("Создать точную копию записи?")}));
    }
    EXPECT_EQ(source->LastID, 100);
    EXPECT_EQ(source->CurrentID(), 100);
    EXPECT_EQ(scalar(QStringLiteral("select name || amount from grid_parent where id = 100")), QStringLiteral("Первый30"));
    // Refused at the rules' question: nothing copied.
    xp::testing::ModalDriver driver;
    driver.press(QStringLiteral("Нет"));
    EXPECT_EQ(source->CopyRecord(), 0);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from grid_parent")), QStringLiteral("6"));
}

// --- record forms and export

TEST_F(GridDataSource, EditFormOpensOnTheCurrentKeyAndSavingReloads)
{
    access.Fallback = QStringLiteral("Полный");
    RegisterEditForm<TGridParentForm>(QStringLiteral("grid_parent"));
    source->Refresh();
    source->LocateID(3);
    int created = 0, saved = 0;
    source->OnEditFormCreated = [&](QObject *, TxpForm *form) {
        ++created;
        auto *f = qobject_cast<TxpEditForm *>(form);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->ID.toInt(), 3);
    };
    source->OnAfterEdit = [&](QObject *, TxpForm *) { ++saved; };
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    driver.then([](QWidget *w) {
        auto *form = qobject_cast<TGridParentForm *>(w);
        ASSERT_NE(form, nullptr);
        form->Table->FieldByName(u"name")->SetAsString(QStringLiteral("Изменён"));
        form->SaveButton->click();
    });
    source->CallEditForm();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(scalar(QStringLiteral("select name from grid_parent where id = 3")), QStringLiteral("Изменён"));
    // Reloaded and back on the record.
    EXPECT_EQ(source->CurrentID(), 3);
    EXPECT_EQ(grid->FieldText(QStringLiteral("f1")), QStringLiteral("Изменён"));

    // Closed without saving: no reload.
    sql(QStringLiteral("update grid_parent set name = 'Снаружи' where id = 3"));
    driver.closeWindow();
    source->CallEditForm();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(grid->FieldText(QStringLiteral("f1")), QStringLiteral("Изменён"));

    // A refusal before opening opens nothing.
    source->OnBeforeEdit = [](QObject *, bool &allow) { allow = false; };
    source->CallEditForm();
    EXPECT_EQ(created, 2);
}

TEST_F(GridDataSource, AddFormLocatesTheNewRecord)
{
    access.Fallback = QStringLiteral("Полный");
    sql(QStringLiteral("create sequence grid_parent_seq start 200"));
    sql(QStringLiteral("alter table grid_parent alter column id set default nextval('grid_parent_seq')"));
    RegisterEditForm<TGridParentForm>(QStringLiteral("grid_parent"));
    source->Refresh();
    source->LocateID(1);
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    driver.then([](QWidget *w) {
        auto *form = qobject_cast<TGridParentForm *>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->ID.toInt(), 0);
        form->Table->FieldByName(u"name")->SetAsString(QStringLiteral("Новый"));
        form->SaveButton->click();
    });
    source->CallAddForm();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(source->LastID, 200);
    EXPECT_EQ(source->CurrentID(), 200);
    EXPECT_EQ(grid->FieldText(QStringLiteral("f1")), QStringLiteral("Новый"));
    EXPECT_EQ(grid->model()->rowCount(), 6);
}

TEST_F(GridDataSource, ExportWritesTheFormatTheNameSays)
{
    source->Refresh();
    grid->Column(3)->SetFilter({xp::FilterOperator::Equal, QStringLiteral("10")});
    grid->ApplyFilter();
    QTemporaryDir out;
    QString chosen;
    int asked = 0;
    xp::setFileDialogRunner([&](QFileDialog &) {
        ++asked;
        return chosen;
    });
    struct Case
    {
        const char *name;
        const char *written;
        xp::SpreadsheetFormat format;
    };
    const Case cases[] = {{"a.xls", "a.xls", xp::SpreadsheetFormat::Xls},
                          {"b.xlsx", "b.xlsx", xp::SpreadsheetFormat::Xlsx},
                          {"c.ods", "c.ods", xp::SpreadsheetFormat::Ods},
                          {"d", "d.xlsx", xp::SpreadsheetFormat::Xlsx}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        chosen = out.filePath(QString::fromUtf8(c.name));
        source->ExportToSpreadsheet();
        const QString file = out.filePath(QString::fromUtf8(c.written));
        ASSERT_TRUE(QFileInfo::exists(file));
        EXPECT_EQ(xp::detectFormat(file), c.format);
        const xp::Workbook book = xp::readWorkbook(file);
        ASSERT_EQ(book.sheetCount(), 1);
        EXPECT_EQ(book.sheetNames(), QStringList({QStringLiteral("Лист1")}));
        const xp::Worksheet &sheet = book.sheet(0);
        ASSERT_NE(sheet.cell(0, 0), nullptr);
        EXPECT_EQ(sheet.cell(0, 0)->value.toString(), QStringLiteral("name"));
        // Only the rows the filter shows, in the shown order.
        ASSERT_NE(sheet.cell(2, 0), nullptr);
        EXPECT_EQ(sheet.cell(1, 0)->value.toString(), QStringLiteral("Второй"));
        EXPECT_EQ(sheet.cell(2, 0)->value.toString(), QStringLiteral("Четвёртый"));
        EXPECT_EQ(sheet.cell(3, 0), nullptr);
    }
    // An owner that exports itself: no dialog.
    source->OnExport = [](QObject *, bool &exported) { exported = true; };
    source->ExportToSpreadsheet();
    EXPECT_EQ(asked, 4);
    xp::setFileDialogRunner(nullptr);
}

// --- the column choice dialog

TEST_F(GridDataSource, ColumnDialogStoresTheHiddenColumnsOfThisUser)
{
    sql(QStringLiteral("insert into gridfiltercolumn (mid, gridname, column_name) values (78, 'grid_parent', 'name'), "
                       "(77, 'grid_parent', 'stale')"));
    source->Refresh();
    grid->Column(1)->SetTitle(QStringLiteral("Имя 'в кавычках'"));
    source->PinColumn(grid->Column(4));
    TxpLookFormColumnFilter dialog;
    dialog.Grid = grid;
    dialog.GridName = source->GridName();
    dialog.FillColumns();
    QStringList items;
    for (int i = 0; i < dialog.ckColumnsList->count(); ++i)
        items.append(dialog.ckColumnsList->item(i)->text());
    EXPECT_EQ(items, QStringList({QStringLiteral("Имя 'в кавычках'"), QStringLiteral("done"), QStringLiteral("amount"),
                                  QStringLiteral("created")}));
    QListWidgetItem *pinned = dialog.ckColumnsList->item(3);
    EXPECT_EQ(pinned->checkState(), Qt::Checked);
    EXPECT_FALSE(pinned->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(pinned->flags() & Qt::ItemIsUserCheckable);

    dialog.ckColumnsList->item(0)->setCheckState(Qt::Unchecked);
    dialog.ckColumnsList->item(2)->setCheckState(Qt::Unchecked);
    dialog.SaveChoice();
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(column_name, '|' order by gf_id) from gridfiltercolumn where mid = 77")),
              QStringLiteral("Имя 'в кавычках'|amount"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from gridfiltercolumn where mid = 78")), QStringLiteral("1"));

    // Everything checked: this user's rows go, none come.
    for (int i = 0; i < dialog.ckColumnsList->count(); ++i)
        dialog.ckColumnsList->item(i)->setCheckState(Qt::Checked);
    dialog.SaveChoice();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from gridfiltercolumn where mid = 77")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from gridfiltercolumn where mid = 78")), QStringLiteral("1"));
    // A blank grid name stores nothing.
    dialog.GridName = QStringLiteral("  ");
    dialog.ckColumnsList->item(0)->setCheckState(Qt::Unchecked);
    record();
    dialog.SaveChoice();
    EXPECT_TRUE(execSent().isEmpty());
}

TEST_F(GridDataSource, ColumnSettingsFromThePopupHideAndShowColumns)
{
    source->ParamText = QStringLiteral("P");
    source->Refresh();
    xp::testing::ModalDriver driver;
    driver.then([](QWidget *modal) {
        auto *dialog = qobject_cast<TxpLookFormColumnFilter *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Фильтр полей"));
        EXPECT_EQ(dialog->GridName, QStringLiteral("Pgrid_parent"));
        dialog->ckColumnsList->item(1)->setCheckState(Qt::Unchecked);
        xp::testing::clickButton(modal, QStringLiteral("ОК"));
    });
    source->PopupItemClick(TxpGridEhDataSourse::ptColumnSettings);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(source->HiddenColumns, QStringList({QStringLiteral("done")}));
    EXPECT_FALSE(grid->Column(2)->Visible());
    EXPECT_TRUE(grid->Column(1)->Visible());
    EXPECT_FALSE(grid->Column(0)->Visible());
    // The next load hides it too, by title.
    source->Refresh();
    EXPECT_FALSE(grid->Column(2)->Visible());
    EXPECT_TRUE(grid->Column(3)->Visible());
}

// The server cuts result names past 63 bytes of UTF-8 at a character: a
// caption is shown whole only from the one alias it stands for, a column
// hidden under the cut caption stays hidden, the vocabulary takes the whole
// caption, and the whole caption finds its column.
TEST_F(GridDataSource, CaptionsTheServerCutAreShownWholeOnlyWhenTheAliasIsSure)
{
    const auto serverCut = [](const QString &Name) {
        QString out;
        for (const QChar c : Name) {
            if ((out + c).toUtf8().size() > 63)
                break;
            out += c;
        }
        return out;
    };
    // 33 Cyrillic letters and blanks: past the limit in every alias.
    const QString stem = QStringLiteral("Количество обучающихся по программам ");
    const QString twinA = stem + QStringLiteral("первого года");
    const QString twinB = stem + QStringLiteral("второго года");
    const QString hidden = QStringLiteral("Скрытая пользователем колонка с длинным названием");
    const QString translated = QStringLiteral("Дата создания записи о программе подготовки кадров");
    ASSERT_EQ(serverCut(twinA), serverCut(twinB));
    for (const QString &alias : {twinA, hidden, translated})
        ASSERT_NE(serverCut(alias), alias);
    sql(QStringLiteral("insert into gridfiltercolumn (mid, gridname, column_name) values (77, 'grid_parent', '%1')")
            .arg(serverCut(hidden)));
    sql(QStringLiteral("insert into xp_vocabulary (term, interpretation) values ('%1', 'Создано')").arg(translated));
    dm().VocabularyQuery()->Close();
    dm().VocabularyQuery()->Open();
    const auto vocabulary = qScopeGuard([this] {
        sql(QStringLiteral("delete from xp_vocabulary where interpretation = 'Создано'"));
        dm().VocabularyQuery()->Close();
        dm().VocabularyQuery()->Open();
    });
    listSql = QStringLiteral("select id, name as \"%1\", amount as \"%2\", done as \"%3\", created as \"%4\" from grid_parent order by id")
                  .arg(twinA, twinB, hidden, translated);
    source->Refresh();
    ASSERT_TRUE(source->Loaded());
    EXPECT_EQ(grid->Column(1)->Title(), serverCut(twinA)) << "two aliases alike up to the limit";
    EXPECT_EQ(grid->Column(2)->Title(), serverCut(twinB));
    EXPECT_EQ(grid->Column(3)->Title(), hidden);
    EXPECT_FALSE(grid->Column(3)->Visible()) << "hidden under its cut caption";
    EXPECT_TRUE(grid->Column(2)->Visible());
    EXPECT_EQ(grid->Column(4)->Title(), QStringLiteral("Создано"));
    EXPECT_EQ(source->IndexOfColumn(hidden), 3);
    EXPECT_EQ(source->IndexOfColumn(translated), 4);
}

} // namespace
} // namespace xp::ds::testing

#include "GridDataSourceTest.moc"
