// A teaching kit with its materials on the demo institution: the checks in
// their order, and the material statements saved with the kit in one batch.
#include "ModuleTest.h"
#include "TreeListCells.h"

#include "FakeAccess.h"
#include "LayoutCheck.h"
#include "Field.h"
#include "ModuleContract.h"
#include "SqlText.h"
#include "cxTreeList.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpTeachingKitEditFormUnit.h"

#include <QApplication>
#include <QDate>
#include <QTest>

// The kit form is opened through the registry, its grid is filled by clicks and typing, and the
// tests check the warnings, the statements built for the materials and the rows stored after a
// save. Opening a form destroys the one before it, so f has to be taken anew each time. The
// warnings are collected from the dialog calls recorded over the whole test, which is why the
// first test can compare them once, at its end, and see their order.
void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);

namespace {

class TeachingKitEdit : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerMethodicalWorkModule(m_registry);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The form is destroyed while the registry and the access service it was opened with are
        // still there.
        m_ref.reset();
        EditFormRegistry().Clear();
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    TxpTeachingKitEditForm *open(qint32 Id)
    {
        m_ref.reset();
        m_ref = CreateEditForm(QStringLiteral("teaching_kits"), QStringLiteral("tkid"), nullptr, QString(), Id);
        auto *f = qobject_cast<TxpTeachingKitEditForm *>(m_ref.get());
        EXPECT_TRUE(f);
        if (f) {
            EXPECT_TRUE(f->ShowIfUnlocked());
            QApplication::processEvents();
        }
        return f;
    }
    // A material added with "Добавить" and typed into its cells.
    static void row(TxpTeachingKitEditForm *F, const QString &Stuff, const QString &Author)
    {
        // The click leaves the new row focused, which is how the helper finds it. An ASSERT here
        // leaves only this helper, so the calling test goes on after a failure.
        QTest::mouseClick(F->btnAdd, Qt::LeftButton);
        TcxTreeListNode *n = F->Grid->GetFocusedNode();
        ASSERT_TRUE(n);
        ASSERT_TRUE(xp::testing::typeIntoCell(F->Grid, F->StuffNameColumn, n, Stuff));
        ASSERT_TRUE(xp::testing::typeIntoCell(F->Grid, F->AuthorColumn, n, Author));
    }
    QStringList warnings() const
    {
        QStringList out;
        for (const xp::testing::DialogCall &c : m_dialogs.calls())
            if (c.operation == QLatin1String("ShowWarning"))
                out << c.texts.value(0);
        return out;
    }
    // The name is quoted by SqlStringLiteral before it joins the query. A result that is not a
    // number becomes 0, the Id that opens a new kit.
    qint32 kit(const char *Name) { return scalar(QStringLiteral("SELECT tkid FROM teaching_kits WHERE kitname = ") + SqlStringLiteral(QString::fromUtf8(Name))).toInt(); }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    TxpEditFormRef m_ref;
};

TEST_F(TeachingKitEdit, TheChecksStopAtTheFirstMissingValue)
{
    TxpTeachingKitEditForm *f = open(0);
    ASSERT_TRUE(f);
    TBufDataset *t = f->Table;
    // Writes into the form's dataset directly, past the controls.
    const auto set = [t](const char *Field, const QVariant &Value) { t->FieldByName(QString::fromLatin1(Field))->SetAsVariant(Value); };
    // Each refused check adds one warning and looks no further. The six refusals in this test
    // match the six texts compared at the end.
    EXPECT_FALSE(f->ValidateData());
    set("KitName", QStringLiteral("  Комплект  "));
    EXPECT_FALSE(f->ValidateData());
    set("mid", 3);
    EXPECT_FALSE(f->ValidateData());
    set("lid", 1);
    set("start_date", QDate(2026, 9, 1));
    set("end_date", QDate(2026, 8, 31));
    EXPECT_FALSE(f->ValidateData());
    // Equal dates pass.
    set("end_date", QDate(2026, 9, 1));
    EXPECT_TRUE(f->ValidateData());
    // A title of one space counts as missing. The author is filled in, so the title is the only
    // thing wrong.
    row(f, QStringLiteral(" "), QStringLiteral("Автор"));
    EXPECT_FALSE(f->ValidateData());
    // With the title now given, the emptied author becomes the first missing value.
    ASSERT_TRUE(xp::testing::typeIntoCell(f->Grid, f->StuffNameColumn, f->Grid->GetFocusedNode(), QStringLiteral("Материал")));
    ASSERT_TRUE(xp::testing::typeIntoCell(f->Grid, f->AuthorColumn, f->Grid->GetFocusedNode(), QString()));
    EXPECT_FALSE(f->ValidateData());
    EXPECT_EQ(warnings(), (QStringList{QStringLiteral("Укажите название."), QStringLiteral("Укажите преподавателя."),
                                       QStringLiteral("Укажите дисциплину."), QStringLiteral("Начальная дата должна быть меньше конечной."),
                                       QStringLiteral("Укажите материал."), QStringLiteral("Укажите автора.")}));
}

TEST_F(TeachingKitEdit, RemovedRowsAreDeletedTheOthersUpdatedAndNewOnesInserted)
{
    const qint32 id = kit("Комплект к занятиям по тактике (осенний семестр)");
    TxpTeachingKitEditForm *f = open(id);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Grid->Root()->GetCount(), 3);
    EXPECT_EQ(xp::testing::layoutOffences(f), QStringList());
    // The first row (by title) goes, one is renamed, one is added.
    f->Grid->SetFocusedNode(f->Grid->Root()->getItem(0));
    // The remaining rows move up, so item 0 in the next statement is the row that was second.
    f->Grid->Root()->getItem(0)->Delete();
    ASSERT_TRUE(xp::testing::typeIntoCell(f->Grid, f->AuthorColumn, f->Grid->Root()->getItem(0),
                                          QStringLiteral("Кузнецов О. С., Титов")));
    // Double quotes, a backslash and an apostrophe go through the statements and must come back
    // from the table unchanged.
    row(f, QStringLiteral("Задачи к теме \"Оборона\" \\ вариант 2"), QStringLiteral("О'Брайен"));
    const QStringList script = f->StuffStatements(id);
    // One DELETE, an UPDATE for each of the two stored rows left and one INSERT: 1 + 2 + 1 = 4.
    ASSERT_EQ(script.size(), 4);
    // The delete spares the keys still in the grid and has to come first: run after the insert, it
    // would also remove the new row, whose key is not in the list.
    EXPECT_TRUE(script[0].startsWith(QStringLiteral("DELETE FROM teaching_kit_stuff WHERE tkid = %1 AND tksid NOT IN (").arg(id)));
    EXPECT_TRUE(script[1].startsWith(QStringLiteral("UPDATE teaching_kit_stuff\r\nSET \"StuffName\" = ")));
    EXPECT_TRUE(script[3].startsWith(QStringLiteral("INSERT INTO teaching_kit_stuff (tkid, \"StuffName\", \"Author\")\r\nVALUES (")));
    f->SaveButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(\"StuffName\" || ' / ' || \"Author\", ' | ' ORDER BY \"StuffName\") "
                                    "FROM teaching_kit_stuff WHERE tkid = %1").arg(id)),
              QStringLiteral("Задачи к теме \"Оборона\" \\ вариант 2 / О'Брайен | Сборник тактических задач / Кузнецов О. С., Титов | "
                             "Тактика: учебник / Смирнов В. И."));
    // An empty grid deletes every material.
    f = open(id);
    ASSERT_TRUE(f);
    f->Grid->Clear();
    // With no keys left the NOT IN part is dropped altogether, since an empty list in brackets is
    // a syntax error in PostgreSQL.
    EXPECT_EQ(f->StuffStatements(id), QStringList{QStringLiteral("DELETE FROM teaching_kit_stuff WHERE tkid = %1;").arg(id)});
    // The grid was cleared from code and not by a user's edit, so the form is told explicitly that
    // it has something to save.
    f->MarkChanged();
    f->SaveButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM teaching_kit_stuff WHERE tkid = %1").arg(id)), QStringLiteral("0"));
}

} // namespace
