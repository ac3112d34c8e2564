#pragma once

// The fixture of the science record forms' tests: the module registered,
// rights as the test sets them, the forms opened through the registry and
// closed after each test, saves through the save button with the windows
// they show, and the keys a picker lists.

#include "ModuleTest.h"
#include "TestDataService.h"

#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "DBGridEh.h"
#include "ModuleContract.h"
#include "StringList.h"
#include "cxTreeList.h"
#include "TestModuleShell.h"
#include "TreeListCells.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpRoleAccessUnit.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QScrollBar>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

void registerScienceModule(xp::TModuleRegistry &Registry);

class ScienceFormTest : public xp::testing::ModuleTest
{
protected:
    // Rows is run before each test; it starts by removing its own rows.
    void SetUpRows(const char *Rows)
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(Rows));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        registerModule();
    }
    // For suites whose rows are made once for the suite.
    void SetUp() override
    {
        ModuleTest::SetUp();
        registerModule();
    }
    void registerModule()
    {
        EditFormRegistry().Clear();
        registerScienceModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        closeAll();
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // A print's parameter list as name -> text (empty for none).
    static QMap<QString, QString> paramsOf(const TxpMemParamManager *Params)
    {
        QMap<QString, QString> out;
        if (Params)
            for (int i = 0; i < Params->Count(); ++i)
                out.insert(Params->Name(i), Params->Value(i).toString());
        return out;
    }
    // Values of a query run on the data module's own connection (its
    // temporary tables live there), rows joined by ";".
    static QString onConnection(const QString &SQL)
    {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SQL);
        QStringList rows;
        for (; !q->Eof(); q->Next()) {
            QStringList cells;
            for (int i = 0; i < q->FieldCount(); ++i)
                cells << (q->Fields()[i]->IsNull() ? QStringLiteral("~") : q->Fields()[i]->AsString());
            rows << cells.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char(';'));
    }
    // The files of a folder of the file store, sorted; a folder emptied.
    static TqdmConnection *conn() { return dataModule().qdmConnection(); }
    static QStringList listing(const QString &Folder)
    {
        TStringList files;
        conn()->GetDirectoryListing(Folder, files);
        QStringList out;
        for (int i = 0; i < files.Count(); ++i)
            out << files.Strings(i);
        out.sort();
        return out;
    }
    static void clearFolder(const QString &Folder)
    {
        for (const QString &f : listing(Folder))
            conn()->RemoveFile(Folder + QLatin1Char('\\') + f);
    }
    // Entries of the file store (a folder with all it holds, or a file),
    // given as client paths, taken away behind the service; true when none
    // is left.
    static bool removeFromStore(const QStringList &ClientPaths)
    {
        bool removed = true;
        for (const QString &p : ClientPaths) {
            const QString path = xp::testing::TestDataService::storePath(p);
            const QFileInfo info(path);
            if (path.isEmpty())
                removed = false;
            else if (info.isDir())
                removed = xp::testing::TestDataService::emptyStoreFolder(p) && removed;
            else if (info.exists() || info.isSymLink())
                removed = QFile::remove(path) && removed;
        }
        return removed;
    }
    // The entries of the file store a case writes: none when it starts (the
    // store outlives a run of the program) and none left when it ends,
    // whatever its outcome. Held by the case that writes them, or by the
    // fixture of a suite no other suite builds on: suites built on one
    // fixture run in other shards at the same time, against the same store.
    class OwnStoreEntries
    {
    public:
        explicit OwnStoreEntries(QStringList ClientPaths)
            : m_paths(std::move(ClientPaths)), m_cleared(removeFromStore(m_paths))
        {
        }
        ~OwnStoreEntries() { EXPECT_TRUE(removeFromStore(m_paths)) << m_paths.join(u',').toStdString(); }
        OwnStoreEntries(const OwnStoreEntries &) = delete;
        OwnStoreEntries &operator=(const OwnStoreEntries &) = delete;
        bool cleared() const { return m_cleared; }

    private:
        QStringList m_paths;
        bool m_cleared;
    };
    void closeAll()
    {
        for (TxpEditForm *f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        m_open.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <class T>
    T *openForm(const char *Table, const char *Key, const QString &Param, qint32 Id, QObject *Owner = nullptr)
    {
        TxpEditFormRef ref = CreateEditForm(QString::fromLatin1(Table), QString::fromLatin1(Key), Owner, Param, Id);
        auto *f = qobject_cast<T *>(ref.get());
        EXPECT_TRUE(f) << Table;
        if (!f)
            return nullptr;
        f->Reusable = false;
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    static void setField(TxpEditForm *f, const char *Name, const QVariant &Value)
    {
        if (f->Table->State() == dsBrowse)
            f->Table->Edit();
        TField *v = f->Table->FieldByName(QString::fromLatin1(Name));
        if (Value.isNull())
            v->Clear();
        else
            v->SetAsVariant(Value);
    }
    // The texts of the windows met, busy windows left out.
    static QStringList texts(const xp::testing::ModalDriver &Driver)
    {
        QStringList shown;
        for (const xp::testing::ModalSeen &s : Driver.seen())
            if (s.className != QLatin1String("TxpFindIndicatorForm"))
                shown << s.text;
        return shown;
    }
    static QStringList save(TxpEditForm *f, const std::function<void(xp::testing::ModalDriver &)> &Script = {})
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        if (Script)
            Script(driver);
        // "Сохранить" clicked as the user clicks it.
        EXPECT_TRUE(f->SaveButton->isVisible() && f->SaveButton->isEnabled());
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
        EXPECT_EQ(driver.pending(), 0);
        return texts(driver);
    }
    // The page of a tab control, chosen by a click on its tab.
    static void clickTab(QTabWidget *Tabs, QWidget *Page)
    {
        const int i = Tabs->indexOf(Page);
        ASSERT_GE(i, 0);
        QTabBar *bar = Tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        ASSERT_EQ(Tabs->currentWidget(), Page);
    }
    // The button of a cell's editor pressed.
    static bool pressCellButton(TcxTreeList *Grid, TcxTreeListColumn *Column, TcxTreeListNode *Node)
    {
        QWidget *editor = xp::testing::openCell(Grid, Column, Node);
        if (!editor)
            return false;
        for (QToolButton *b : editor->findChildren<QToolButton *>())
            if (b->isVisible()) {
                QTest::mouseClick(b, Qt::LeftButton);
                return true;
            }
        return false;
    }
    // The failures the program reported since the last call: "refused" for
    // one that carries the refusal of a test's trigger, else the whole text.
    QStringList errorReports()
    {
        QStringList out;
        for (qsizetype i = m_reportsSeen; i < m_dialogs.calls().size(); ++i) {
            const xp::testing::DialogCall &c = m_dialogs.calls().at(i);
            if (c.operation != QLatin1String("ShowErrorReport"))
                continue;
            const QString text = c.texts.value(0);
            out << (text.contains(QLatin1String("refused")) ? QStringLiteral("refused") : text);
        }
        m_reportsSeen = m_dialogs.calls().size();
        return out;
    }
    static QStringList keysOf(TxpLookupForm *Picker)
    {
        QStringList keys;
        const xp::MemTable *t = Picker->DataSource()->MemTable();
        const int column = t->indexOfField(Picker->KeyField());
        for (int i = 0; column >= 0 && i < t->recordCount(); ++i)
            keys << t->text(i, column);
        return keys;
    }
    // The rows of Keys marked alone in a picker as the user marks them: each
    // row whose mark differs Ctrl+clicked.
    static void markByClicks(TxpLookupForm *Picker, const QStringList &Keys)
    {
        const QStringList keys = keysOf(Picker);
        TDBGridEh *g = Picker->DataGrid;
        int column = 0;
        while (column < g->model()->columnCount() && g->isColumnHidden(column))
            ++column;
        const auto *proxy = qobject_cast<const QAbstractProxyModel *>(g->model());
        for (int row = 0; row < g->model()->rowCount(); ++row) {
            const QModelIndex index = g->model()->index(row, column);
            const int record = xp::MemTable::recordOf(proxy ? proxy->mapToSource(index) : index);
            if (record < 0 || g->markedRecords().contains(record) == Keys.contains(keys.value(record)))
                continue;
            g->scrollTo(index);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, g->visualRect(index).center());
        }
        QStringList marked;
        for (const int record : g->markedRecords())
            marked << keys.value(record);
        marked.sort();
        QStringList wanted = Keys;
        wanted.sort();
        EXPECT_EQ(marked, wanted);
    }
    // Opener shows a picker; the row of Key is chosen in it. The keys it
    // offered.
    static QStringList pickKey(const std::function<void()> &Opener, qint64 Key)
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        QStringList offered;
        d.then([Key, &offered](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            offered = keysOf(picker);
            const int r = int(offered.indexOf(QString::number(Key)));
            ASSERT_GE(r, 0);
            picker->DataGrid->setCurrentRecord(r);
            picker->ConfirmSelection();
        });
        Opener();
        EXPECT_EQ(d.pending(), 0);
        return offered;
    }
    // Opener shows a picker; the rows of Keys ("k1,k2") are marked in it and
    // taken. The keys it offered.
    static QStringList markKeys(const std::function<void()> &Opener, const QString &Keys)
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        QStringList offered;
        d.then([&Keys, &offered](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            offered = keysOf(picker);
            picker->MarkKeys(Keys);
            picker->ConfirmSelection();
        });
        Opener();
        EXPECT_EQ(d.pending(), 0);
        return offered;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    qsizetype m_reportsSeen = 0;
    std::vector<TxpEditFormRef> m_refs;
    QList<QPointer<TxpEditForm>> m_open;
};

// The same for the list forms: one list made as the main window's command
// makes it, the prints it runs recorded (the last report and its
// variables), the first column of a query, and a key chosen in a picker.
class ScienceListTest : public ScienceFormTest
{
protected:
    void SetUpList(const char *Rows)
    {
        SetUpRows(Rows);
        m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_modules, [this](const xp::TReportRequest &R) {
            m_report = R.Name;
            m_variables = paramsOf(R.Params);
        });
    }
    void TearDown() override
    {
        m_list.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_shell.reset();
        ScienceFormTest::TearDown();
    }
    template <class T>
    T *openList(const char *Name, const QString &Param = QString())
    {
        const xp::TFormEntry *entry = m_modules.FindForm(QString::fromLatin1(Name));
        EXPECT_TRUE(entry) << Name;
        if (!entry)
            return nullptr;
        xp::TFormRequest r;
        r.Name = QString::fromLatin1(Name);
        r.ParamText = Param;
        m_list.reset(entry->Create(r));
        auto *f = qobject_cast<T *>(m_list.get());
        EXPECT_TRUE(f) << Name;
        if (!f)
            return nullptr;
        f->show();
        entry->Refresh(f);
        return f;
    }
    void closeList() { m_list.reset(); }
    QStringList rows(const QString &Sql)
    {
        QStringList out;
        const auto q = dm().CreateDataSetFromSQL(Sql);
        for (q->First(); !q->Eof(); q->Next())
            out << q->Fields()[0]->AsString();
        return out;
    }

    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
    std::unique_ptr<QWidget> m_list;
    QString m_report;
    QMap<QString, QString> m_variables;
};
