// The field editor of the consolidation exchange against the real data
// service and PostgreSQL: opened through the record-form registry, the
// catalogue's columns it offers, its checks and what saving stores.

#include "ModuleTest.h"

#include "ModalDriver.h"

#include "AdvGlowButton.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "integration/xpConsFieldsEditFormUnit.h"
#include "integration/xpConsTablesLookFormUnit.h"
#include "DBGridEh.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpEditFormUnit.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

void registerDataExchangeModule(xp::TModuleRegistry &Registry);

namespace {

std::string consText(const QString &t)
{
    return t.toStdString();
}

// Table 5 describes a scratch table with one field already; table 6 is a
// quoted mixed-case table whose name holds an apostrophe.
const char *const ConsFieldsFixture =
    "create table test_cons_people (id serial primary key, lastname character varying(60) not null, "
    "  rank integer default 3, note text);"
    "create table \"O'Brien_Cards\" (code integer not null default 0, title text);"
    "insert into xp_export_tables (idexptable, exptablename) values (5, 'test_cons_people'), (6, 'O''Brien_Cards');"
    "insert into xp_export_fields (idexpfield, idexptable, expfieldname, expfieldtype, expfield_isnull, "
    "  expconvertclausei, expconvertclauseu) values (50, 5, 'lastname', 'character varying', 0, 'как есть', 'не меняется'),"
    "  (51, 6, 'note', 'text', 1, null, null);";

class ConsFieldsEditForm : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        db().scalar(QString::fromUtf8(ConsFieldsFixture));
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerDataExchangeModule(m_modules);
    }
    void TearDown() override
    {
        m_forms.clear();
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }

    // Opened as any opener of a record of the table does, with the table's
    // id in the owner's Tag (none when Tag is negative).
    TxpConsFieldsEditForm *open(int Tag, qint32 Id)
    {
        auto owner = std::make_unique<QObject>();
        if (Tag >= 0)
            owner->setProperty("Tag", Tag);
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_export_fields"), QStringLiteral("idexpfield"), owner.get(), QString(), Id);
        auto *form = qobject_cast<TxpConsFieldsEditForm *>(ref.get());
        if (!form) {
            ADD_FAILURE() << "no field editor for xp_export_fields";
            return nullptr;
        }
        m_forms.push_back({std::move(ref), std::move(owner)});
        EXPECT_TRUE(form->ShowIfUnlocked());
        return form;
    }
    static QStringList items(TcxComboBox *Combo)
    {
        QStringList r;
        for (int i = 0; i < Combo->count(); ++i)
            r << Combo->itemText(i);
        return r;
    }
    static void choose(TcxComboBox *Combo, const QString &Text)
    {
        const int i = Combo->findText(Text);
        ASSERT_GE(i, 0) << consText(Text);
        Combo->SetItemIndex(i);
    }
    // The boxes shown, title and text; the busy window of a save left out.
    static QStringList shown(const xp::testing::ModalDriver &Boxes)
    {
        QStringList r;
        for (const auto &b : Boxes.seen())
            if (b.className != QLatin1String("TxpFindIndicatorForm"))
                r << b.title + QStringLiteral(": ") + b.text;
        return r;
    }
    QString row(const QString &Where)
    {
        return scalar(QStringLiteral("select concat_ws('|', idexptable, expfieldname, expfieldtype, expfield_isnull, "
                                     "coalesce(expfielddefault, '<null>'), coalesce(expconvertclausei, '<null>')) "
                                     "from xp_export_fields where ")
                      + Where);
    }

    struct Opened
    {
        TxpEditFormRef Ref;
        std::unique_ptr<QObject> Owner;
    };
    xp::TModuleRegistry m_modules;
    std::vector<Opened> m_forms;
};

TEST_F(ConsFieldsEditForm, ANewFieldIsChosenAmongTheUndescribedColumns)
{
    xp::testing::ModalDriver boxes; // no box is expected
    boxes.passBusyWindows();
    TxpConsFieldsEditForm *f = open(5, 0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->FExpTableId, 5);
    EXPECT_EQ(consText(f->FExpTableName), "test_cons_people");
    EXPECT_EQ(consText(f->windowTitle()), consText(QStringLiteral("Описание обмена. Таблица test_cons_people. Добавление поля.")));
    EXPECT_EQ(items(f->cxCBxConsFields), (QStringList{QStringLiteral("id"), QStringLiteral("note"), QStringLiteral("rank")}));
    EXPECT_TRUE(f->cxCBxConsFields->isEnabled());
    // It fits the smallest screen with its captions whole.
    EXPECT_LE(f->frameGeometry().width(), 1366);
    EXPECT_LE(f->frameGeometry().height(), 768);
    QStringList captions;
    for (const QLabel *l : f->findChildren<QLabel *>())
        if (l->isVisible()) {
            captions << l->text();
            EXPECT_GE(l->width(), l->sizeHint().width()) << consText(l->text());
        }
    for (const QString &c : {QStringLiteral("Имя поля"), QStringLiteral("Действие при добавлении"), QStringLiteral("Действие при обновлении")})
        EXPECT_TRUE(captions.contains(c)) << consText(c);
    EXPECT_EQ(consText(f->gbOrganizations->title()), consText(QStringLiteral("Включается в обмен с:")));
    EXPECT_EQ(consText(f->AdvGlowBtCheckAll->Hint()), consText(QStringLiteral("Выделить всех")));
    EXPECT_EQ(consText(f->AdvGlowBtUnCheckAll->Hint()), consText(QStringLiteral("Снять выделение со всех")));

    choose(f->cxCBxConsFields, QStringLiteral("rank"));
    f->cxDBEdtInsConvertClause->setText(QStringLiteral("звание по справочнику"));
    f->SaveButtonClick();
    EXPECT_EQ(consText(row(QStringLiteral("idexptable = 5 and expfieldname = 'rank'"))),
              consText(QStringLiteral("5|rank|integer|1|3|звание по справочнику")));
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(f->Accepted);

    // A new editor, not the closed one again: the described column is
    // offered no more; a column without a default
    // leaves the default unset, a column that must be filled gives 0.
    TxpConsFieldsEditForm *g = open(5, 0);
    ASSERT_TRUE(g);
    EXPECT_NE(g, f);
    EXPECT_EQ(items(g->cxCBxConsFields), (QStringList{QStringLiteral("id"), QStringLiteral("note")}));
    choose(g->cxCBxConsFields, QStringLiteral("note"));
    g->SaveButtonClick();
    EXPECT_EQ(consText(row(QStringLiteral("idexptable = 5 and expfieldname = 'note'"))),
              consText(QStringLiteral("5|note|text|1|<null>|<null>")));
}

TEST_F(ConsFieldsEditForm, AnExistingFieldKeepsItsColumn)
{
    xp::testing::ModalDriver boxes; // no box is expected
    boxes.passBusyWindows();
    TxpConsFieldsEditForm *f = open(5, 50);
    ASSERT_TRUE(f);
    EXPECT_EQ(consText(f->windowTitle()), consText(QStringLiteral("Описание обмена. Таблица test_cons_people, поле lastname.")));
    EXPECT_EQ(items(f->cxCBxConsFields),
              (QStringList{QStringLiteral("id"), QStringLiteral("lastname"), QStringLiteral("note"), QStringLiteral("rank")}));
    EXPECT_EQ(consText(f->cxCBxConsFields->Text()), "lastname");
    EXPECT_FALSE(f->cxCBxConsFields->isEnabled());
    EXPECT_EQ(consText(f->cxDBEdtUpdConvertClause->text()), consText(QStringLiteral("не меняется")));
    f->cxDBEdtInsConvertClause->setText(QStringLiteral("с заглавной буквы"));
    f->SaveButtonClick();
    EXPECT_EQ(consText(row(QStringLiteral("idexpfield = 50"))),
              consText(QStringLiteral("5|lastname|character varying|0|<null>|с заглавной буквы")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_export_fields where idexptable = 5")), QStringLiteral("1"));
}

TEST_F(ConsFieldsEditForm, SavingIsRefusedWithoutAColumnOrATable)
{
    xp::testing::ModalDriver boxes;
    boxes.passBusyWindows();
    TxpConsFieldsEditForm *f = open(5, 0);
    ASSERT_TRUE(f);
    boxes.press(QStringLiteral("Ок"));
    f->SaveButtonClick();
    EXPECT_EQ(shown(boxes), QStringList{QStringLiteral("Внимание: Необходимо выбрать поле.")});
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->focusWidget(), f->cxCBxConsFields);

    // An owner without the table's id leaves the editor without a table.
    TxpConsFieldsEditForm *g = open(-1, 0);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->FExpTableId, 0);
    EXPECT_TRUE(g->FExpTableName.isEmpty());
    EXPECT_EQ(g->cxCBxConsFields->count(), 0);
    g->cxCBxConsFields->addItem(QStringLiteral("rank"));
    g->cxCBxConsFields->SetItemIndex(0);
    boxes.press(QStringLiteral("Ок"));
    g->SaveButtonClick();
    EXPECT_EQ(shown(boxes), (QStringList{QStringLiteral("Внимание: Необходимо выбрать поле."),
                                         QStringLiteral("Внимание: Не удалось определить id таблицы.")}));
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_export_fields")), QStringLiteral("2"));
}

TEST_F(ConsFieldsEditForm, ATableNameWithAnApostropheReachesTheCatalogue)
{
    xp::testing::ModalDriver boxes; // no box is expected
    boxes.passBusyWindows();
    TxpConsFieldsEditForm *f = open(6, 0);
    ASSERT_TRUE(f);
    EXPECT_EQ(consText(f->windowTitle()), consText(QStringLiteral("Описание обмена. Таблица O'Brien_Cards. Добавление поля.")));
    EXPECT_EQ(items(f->cxCBxConsFields), (QStringList{QStringLiteral("code"), QStringLiteral("title")}));
    choose(f->cxCBxConsFields, QStringLiteral("code"));
    f->SaveButtonClick();
    EXPECT_EQ(consText(row(QStringLiteral("idexptable = 6 and expfieldname = 'code'"))), "6|code|integer|0|0|<null>");
}

} // namespace

namespace {

// The run command's database: the described people table opens with its
// fields and offers the rest of its columns.
class ConsFieldsEditFormDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerDataExchangeModule(m_modules);
    }
    void TearDown() override
    {
        EditFormRegistry().Clear();
        DemoModuleTest::TearDown();
    }
    xp::TModuleRegistry m_modules;
};

TEST_F(ConsFieldsEditFormDemo, ThePeopleTableIsDescribed)
{
    xp::testing::ModalDriver boxes; // no box is expected
    boxes.passBusyWindows();
    const int table = scalar(QStringLiteral("select idexptable from xp_export_tables where exptablename = 'people'")).toInt();
    ASSERT_GT(table, 0);
    const qint32 field = scalar(QStringLiteral("select idexpfield from xp_export_fields where idexptable = %1 and "
                                               "expfieldname = 'lastname'")
                                    .arg(table))
                             .toInt();
    ASSERT_GT(field, 0);
    QObject owner;
    owner.setProperty("Tag", table);
    TxpEditFormRef edit = CreateEditForm(QStringLiteral("xp_export_fields"), QStringLiteral("idexpfield"), &owner, QString(), field);
    auto *e = qobject_cast<TxpConsFieldsEditForm *>(edit.get());
    ASSERT_TRUE(e);
    ASSERT_TRUE(e->ShowIfUnlocked());
    EXPECT_EQ(consText(e->windowTitle()), consText(QStringLiteral("Описание обмена. Таблица people, поле lastname.")));
    EXPECT_FALSE(e->cxDBEdtInsConvertClause->text().isEmpty());
    e->close();

    TxpEditFormRef add = CreateEditForm(QStringLiteral("xp_export_fields"), QStringLiteral("idexpfield"), &owner, QString(), 0);
    auto *a = qobject_cast<TxpConsFieldsEditForm *>(add.get());
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->ShowIfUnlocked());
    QStringList offered;
    for (int i = 0; i < a->cxCBxConsFields->count(); ++i)
        offered << a->cxCBxConsFields->itemText(i);
    EXPECT_TRUE(offered.contains(QStringLiteral("birthdate")));
    EXPECT_TRUE(offered.contains(QStringLiteral("patronymic")));
    for (const char *described : {"lastname", "firstname", "haspatronymic"})
        EXPECT_FALSE(offered.contains(QString::fromLatin1(described))) << described;
    a->close();
}

// The exchange's table description, as the main window opens it: the
// described fields of the table chosen; its edit button opens the field
// editor on the current field of that table, its add button one offering
// the table's columns not yet described.
TEST_F(ConsFieldsEditFormDemo, TheTableDescriptionOpensTheFieldEditorForItsTable)
{
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpConsTablesLookForm");
    request.TableName = QStringLiteral("xp_export_fields");
    request.KeyField = QStringLiteral("idexpfield");
    std::unique_ptr<QWidget> made(m_modules.CreateForm(request));
    auto *list = qobject_cast<TxpConsTablesLookForm *>(made.get());
    ASSERT_TRUE(list);
    list->show();
    list->Refresh();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->DataSource()->Loaded(); }));
    const QString table = scalar(QStringLiteral("select idexptable from xp_export_tables where exptablename = 'people'"));
    EXPECT_EQ(list->cbTables->currentText(), QStringLiteral("people"));
    EXPECT_EQ(QString::number(list->DataGrid->dataRowCount()),
              scalar(QStringLiteral("select count(*) from xp_export_fields where idexptable = %1").arg(table)));
    // The user clicks the row of the field "lastname".
    const QString field = scalar(QStringLiteral("select idexpfield from xp_export_fields where idexptable = %1 and "
                                                "expfieldname = 'lastname'")
                                     .arg(table));
    list->DataSource()->LocateID(field.toInt());
    ASSERT_EQ(list->DataSource()->CurrentID(), field.toInt());
    QAbstractItemView *grid = list->DataGrid;
    const QModelIndex current = grid->currentIndex();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(current).center());

    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    QString title;
    QStringList offered;
    driver.then([&](QWidget *w) {
        auto *e = qobject_cast<TxpConsFieldsEditForm *>(w);
        ASSERT_TRUE(e);
        title = e->windowTitle();
        e->CancelButton->click();
    });
    list->EditButton->click();
    EXPECT_EQ(consText(title), consText(QStringLiteral("Описание обмена. Таблица people, поле lastname.")));
    driver.then([&](QWidget *w) {
        auto *e = qobject_cast<TxpConsFieldsEditForm *>(w);
        ASSERT_TRUE(e);
        title = e->windowTitle();
        for (int i = 0; i < e->cxCBxConsFields->count(); ++i)
            offered << e->cxCBxConsFields->itemText(i);
        e->CancelButton->click();
    });
    list->AddButton->click();
    EXPECT_EQ(consText(title), consText(QStringLiteral("Описание обмена. Таблица people. Добавление поля.")));
    EXPECT_TRUE(offered.contains(QStringLiteral("birthdate")));
    EXPECT_FALSE(offered.contains(QStringLiteral("lastname")));
    EXPECT_EQ(driver.pending(), 0);
}

} // namespace
