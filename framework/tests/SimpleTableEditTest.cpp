#include "DataModuleFixture.h"
#include "FakeAccess.h"

#include "BufDataset.h"
#include "ModalDriver.h"
#include "xpRoleAccessUnit.h"
#include "xpSimpleTableEditUnit.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

namespace xp::ds::testing {
namespace {

using xp::testing::ModalDriver;

class SimpleTableEdit : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        connectModule();
        SetAccessService(&access);
        sql(QStringLiteral("create table ste_categories (id serial primary key, title varchar(150) unique, note text)"));
        sql(QStringLiteral("insert into ste_categories (title, note) values ('Альфа', 'a'), ('Бета', 'b'), ('Гамма', 'c')"));
        sql(QStringLiteral("create table ste_usage (category int)"));
        sql(QStringLiteral("insert into ste_usage values (3)"));
    }
    void TearDown() override
    {
        delete form.data();
        SetAccessService(nullptr);
        sql(QStringLiteral("drop table if exists ste_categories, ste_usage"));
        DataModuleTest::TearDown();
    }

    TxpSimpleTableEdit *open()
    {
        form = new TxpSimpleTableEdit();
        form->TableName = QStringLiteral("ste_categories");
        form->KeyField = QStringLiteral("id");
        form->FieldSpecs = {QStringLiteral("title::varchar(150) AS \"Категория\""),
                            QStringLiteral("note AS \"Примечание\"")};
        form->InUseSQL = QStringLiteral("SELECT category FROM ste_usage WHERE category = %s");
        form->LoadData();
        return form;
    }
    QAbstractItemModel *model() const { return form->Grid->model(); }
    // Types a value into a cell as the grid's editor would.
    bool type(int row, int column, const QString &text)
    {
        return model()->setData(model()->index(row, column), text, Qt::EditRole);
    }
    void select(int row) { form->Grid->setCurrentIndex(model()->index(row, 1)); }
    QString cell(int row, int column) const { return model()->index(row, column).data().toString(); }
    QStringList execs() const { return sqlOf(ExecCode); }
    QString rows() { return scalar(QStringLiteral("select string_agg(id || ':' || title || ':' || note, ',' order by id) "
                                                  "from ste_categories")); }

    xp::testing::FakeAccess access{QStringLiteral("Полный")};
    QPointer<TxpSimpleTableEdit> form;
};

TEST_F(SimpleTableEdit, LoadsTheTableInOrderWithKeyAndStatusHidden)
{
    record();
    open();
    const QStringList queries = sqlOf(QueryCode);
    ASSERT_FALSE(queries.isEmpty());
    EXPECT_EQ(queries.last().trimmed(),
              QStringLiteral("SELECT \r\nid, \r\ntitle::varchar(150) AS \"Категория\", \r\nnote AS \"Примечание\", \r\n"
                             "0 AS \"operation_status_field\" \r\nFROM ste_categories \r\nORDER BY title ;"));
    EXPECT_EQ(access.Asked, QStringList({QStringLiteral("Справочники/Категории компетенций")}));
    ASSERT_EQ(model()->rowCount(), 3);
    ASSERT_EQ(model()->columnCount(), 4);
    EXPECT_EQ(model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Категория"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("Бета"));
    EXPECT_TRUE(form->Grid->isColumnHidden(0));
    EXPECT_TRUE(form->Grid->isColumnHidden(3));
    EXPECT_FALSE(form->Grid->isColumnHidden(1));
    EXPECT_EQ(form->Buttons, 63);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(form->RowStatus(r), TxpSimpleTableEdit::rsUnchanged);
}

// With one field, as the competence categories open, the column takes the
// window's width, also when the window is widened, and a long text shows whole.
TEST_F(SimpleTableEdit, TheOnlyColumnTakesTheWindowsWidth)
{
    const QString longest = QStringLiteral("Системное и критическое мышление, самоорганизация и саморазвитие");
    sql(QStringLiteral("insert into ste_categories (title) values ('%1')").arg(longest));
    form = new TxpSimpleTableEdit();
    form->TableName = QStringLiteral("ste_categories");
    form->KeyField = QStringLiteral("id");
    form->FieldSpecs = {QStringLiteral("title::varchar(150) AS \"Категория\"")};
    form->LoadData();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.data()));
    ASSERT_EQ(form->width(), 640);
    QHeaderView *header = form->Grid->horizontalHeader();
    const int shown = form->Grid->viewport()->width();
    EXPECT_EQ(header->sectionSize(1), shown);
    const int text = form->Grid->fontMetrics().horizontalAdvance(longest);
    EXPECT_GT(header->sectionSize(1), text) << "the text is cut";
    form->resize(900, form->height());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(header->sectionSize(1), form->Grid->viewport()->width());
    EXPECT_GT(form->Grid->viewport()->width(), shown);
}

TEST(SimpleTableEditSpecs, ColumnNameIsTheTextBeforeTheCastOrTheBlank)
{
    struct Case
    {
        const char16_t *spec, *name;
    };
    for (const Case &c : {Case{u"title::varchar(150) AS \"Категория\"", u"title"}, Case{u"  note AS \"Примечание\"", u"note"},
                          Case{u"code", u"code"}, Case{u"name :: text AS x", u"name"}})
        EXPECT_EQ(TxpSimpleTableEdit::SpecColumnName(QString::fromUtf16(c.spec)), QString::fromUtf16(c.name))
            << QString::fromUtf16(c.spec).toStdString();
}

TEST_F(SimpleTableEdit, AddedThenDeletedRowSendsNothing)
{
    open();
    form->bAddClick();
    ASSERT_EQ(model()->rowCount(), 4);
    EXPECT_EQ(form->RowStatus(3), TxpSimpleTableEdit::rsNew);
    EXPECT_TRUE(type(3, 1, QStringLiteral("Дельта")));
    form->bDeleteClick();
    EXPECT_EQ(model()->rowCount(), 3);
    // The same for a new row that was posted before its deletion.
    form->bAddClick();
    type(3, 1, QStringLiteral("Эпсилон"));
    type(3, 2, QStringLiteral("e"));
    select(0);
    ASSERT_EQ(model()->rowCount(), 4);
    select(3);
    form->bDeleteClick();
    EXPECT_EQ(model()->rowCount(), 3);
    record();
    form->SaveButtonClick();
    EXPECT_TRUE(execs().isEmpty()) << execs().join(QLatin1Char('|')).toStdString();
}

TEST_F(SimpleTableEdit, EditsInsertsAndDeletesTravelInOneTransaction)
{
    open();
    // Row 0 edited twice, in two visits.
    EXPECT_TRUE(type(0, 1, QStringLiteral("Альфа-1")));
    select(1);
    select(0);
    EXPECT_TRUE(type(0, 2, QStringLiteral("a2")));
    select(1);
    EXPECT_EQ(form->RowStatus(0), TxpSimpleTableEdit::rsEdited);
    // Row 1 marked deleted, a new row appended.
    form->bDeleteClick();
    EXPECT_EQ(form->RowStatus(1), TxpSimpleTableEdit::rsDeleted);
    EXPECT_EQ(model()->rowCount(), 3);
    form->bAddClick();
    type(3, 1, QStringLiteral("Дельта"));
    type(3, 2, QStringLiteral("d"));
    record();
    form->SaveButtonClick();
    EXPECT_EQ(execs(), QStringList({QStringLiteral(
                           "START TRANSACTION; \r\nUPDATE ste_categories\r\nSET\r\ntitle = 'Альфа-1', \r\nnote = 'a2'\r\n"
                           "WHERE id = 1;\r\nDELETE FROM ste_categories \r\nWHERE id = 2;\r\n"
                           "INSERT INTO ste_categories (title, note)\r\nVALUES ('Дельта', 'd'); \r\nCOMMIT;")}));
    EXPECT_EQ(rows(), QStringLiteral("1:Альфа-1:a2,3:Гамма:c,4:Дельта:d"));
    // Reloaded: everything unchanged again, in title order.
    ASSERT_EQ(model()->rowCount(), 3);
    EXPECT_EQ(cell(2, 1), QStringLiteral("Дельта"));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(form->RowStatus(r), TxpSimpleTableEdit::rsUnchanged);
}

TEST_F(SimpleTableEdit, QuotesBackslashesAndLongTextsAreSavedIntact)
{
    open();
    const QString quoted = QStringLiteral("O'Brien \\\"x\\' ; drop table ste_usage; --");
    const QString longText = QString(600, QChar(u'я'));
    type(0, 1, quoted);
    type(0, 2, longText);
    form->SaveButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("select title from ste_categories where id = 1")), quoted);
    EXPECT_EQ(scalar(QStringLiteral("select note from ste_categories where id = 1")), longText);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ste_usage")), QStringLiteral("1"));
}

TEST_F(SimpleTableEdit, BlankFieldIsRefusedBeforePosting)
{
    open();
    form->bAddClick();
    type(3, 1, QStringLiteral("Дельта"));
    record();
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        form->SaveButton->click();
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Поле \"Примечание\" не может быть пустым"));
    }
    EXPECT_TRUE(execs().isEmpty());
    // Still inserting: the value can be completed and saved.
    EXPECT_EQ(form->Buf().State(), dsInsert);
    type(3, 2, QStringLiteral("   "));
    {
        ModalDriver again;
        again.press(QStringLiteral("Ок"));
        select(0);
        EXPECT_EQ(again.seen().size(), 1);
    }
    EXPECT_EQ(form->Buf().State(), dsInsert);
    // The grid goes back to the row that could not be left.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Grid->currentIndex().row(), 3);
    type(3, 2, QStringLiteral("d"));
    form->SaveButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("select note from ste_categories where title = 'Дельта'")), QStringLiteral("d"));
}

TEST_F(SimpleTableEdit, RecordInUseIsNotMarkedDeleted)
{
    open();
    select(2); // Гамма, id 3, referenced by ste_usage
    ModalDriver driver;
    driver.press(QStringLiteral("Ок"));
    record();
    form->bDeleteClick();
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Запись используется, удаление невозможно."));
    EXPECT_EQ(sqlOf(QueryCode).last().trimmed(), QStringLiteral("SELECT category FROM ste_usage WHERE category = 3"));
    EXPECT_EQ(form->RowStatus(2), TxpSimpleTableEdit::rsUnchanged);
    // A deleted row stays deleted on a second press.
    select(1);
    form->bDeleteClick();
    form->bDeleteClick();
    EXPECT_EQ(form->RowStatus(1), TxpSimpleTableEdit::rsDeleted);
}

TEST_F(SimpleTableEdit, ClosingWithUnsavedRowsIsRefused)
{
    open();
    form->show();
    select(1);
    form->bDeleteClick();
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        EXPECT_FALSE(form->close());
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Есть несохраненные данные. Сохраните или отмените изменения"));
    }
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    // "Закрыть" asks the same.
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        form->CancelButton1->click();
        EXPECT_EQ(driver.seen().size(), 1);
    }
    EXPECT_TRUE(form->isVisible());
    // Reverted, the form closes and frees itself.
    form->bRevertClick();
    EXPECT_EQ(form->RowStatus(1), TxpSimpleTableEdit::rsUnchanged);
    EXPECT_TRUE(form->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST_F(SimpleTableEdit, CancellingAllChangesRevertsEveryRowOnYes)
{
    open();
    type(0, 1, QStringLiteral("Изменено"));
    select(1);
    form->bDeleteClick();
    form->bAddClick();
    type(3, 1, QStringLiteral("Новая"));
    type(3, 2, QStringLiteral("n"));
    select(0);
    ASSERT_EQ(model()->rowCount(), 4);
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Нет"));
        form->CancelButtonClick();
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Вы уверены, что хотите отменить все изменения?"));
    }
    EXPECT_EQ(model()->rowCount(), 4);
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Да"));
        form->CancelButtonClick();
    }
    ASSERT_EQ(model()->rowCount(), 3);
    EXPECT_EQ(cell(0, 1), QStringLiteral("Альфа"));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(form->RowStatus(r), TxpSimpleTableEdit::rsUnchanged);
    EXPECT_EQ(form->Buf().RecNo(), 1);
}

TEST_F(SimpleTableEdit, FailingSaveRollsBackAndTheNextSaveSendsEachStatementOnce)
{
    open();
    form->bAddClick();
    type(3, 1, QStringLiteral("Альфа")); // the title is unique
    type(3, 2, QStringLiteral("x"));
    record();
    EXPECT_ANY_THROW(form->SaveButtonClick());
    const QStringList failed = execs();
    ASSERT_EQ(failed.size(), 2) << failed.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(failed[0].startsWith(QStringLiteral("START TRANSACTION; ")));
    EXPECT_EQ(failed[1], QStringLiteral("ROLLBACK;"));
    // The session is usable again and the buffer kept its statuses.
    EXPECT_EQ(value(QStringLiteral("select 7")), QStringLiteral("7"));
    EXPECT_EQ(form->RowStatus(3), TxpSimpleTableEdit::rsNew);

    type(3, 1, QStringLiteral("Дельта"));
    select(0);
    EXPECT_EQ(form->RowStatus(3), TxpSimpleTableEdit::rsNew);
    record();
    form->SaveButtonClick();
    const QStringList saved = execs();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].count(QStringLiteral("INSERT INTO")), 1) << saved[0].toStdString();
    // The failed insert used up a key.
    EXPECT_EQ(rows(), QStringLiteral("1:Альфа:a,2:Бета:b,3:Гамма:c,5:Дельта:x"));
}

TEST_F(SimpleTableEdit, WithoutFullRightsEverythingIsReadOnly)
{
    access.Fallback = QStringLiteral("Чтение");
    open();
    form->show();
    for (QPushButton *b : {form->SaveButton, form->CancelButton, form->bAdd, form->bEdit, form->bDelete, form->bRevert})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    EXPECT_TRUE(form->CancelButton1->isVisible());
    EXPECT_EQ(form->Buttons, 0);
    EXPECT_FALSE(model()->flags(model()->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(type(0, 1, QStringLiteral("x")));
    EXPECT_EQ(form->RowStatus(0), TxpSimpleTableEdit::rsUnchanged);
    // The opener may name the object that decides.
    access.Fallback = QStringLiteral("Полный");
    form->SetAccessObject(QStringLiteral("Справочники"), QStringLiteral("Критерии должностей"));
    EXPECT_EQ(access.Asked.last(), QStringLiteral("Справочники/Критерии должностей"));
    EXPECT_EQ(form->Buttons, 63);
    EXPECT_TRUE(type(0, 1, QStringLiteral("x")));
}

TEST_F(SimpleTableEdit, RowsArePaintedByTheirStatus)
{
    open();
    form->resize(500, 300);
    form->show();
    type(0, 1, QStringLiteral("Изменено"));
    select(1);
    form->bDeleteClick();
    form->bAddClick();
    type(3, 1, QStringLiteral("Новая"));
    type(3, 2, QStringLiteral("n"));
    // The new row is current, so that the selection colour does not cover the others.
    const QImage image = form->Grid->viewport()->grab().toImage();
    auto colourOf = [&](int row) {
        const QRect r = form->Grid->visualRect(model()->index(row, 2));
        return image.pixelColor(r.right() - 3, r.center().y());
    };
    EXPECT_EQ(colourOf(0), QColor(255, 232, 128));
    EXPECT_EQ(colourOf(1), QColor(0xC0, 0xC0, 0xC0));
    QStyleOptionViewItem option;
    form->GridAdvDrawDataCell(TxpSimpleTableEdit::rsDeleted, option);
    EXPECT_TRUE(option.font.strikeOut());
    QStyleOptionViewItem plain;
    form->GridAdvDrawDataCell(TxpSimpleTableEdit::rsUnchanged, plain);
    EXPECT_FALSE(plain.font.strikeOut());
    EXPECT_EQ(plain.backgroundBrush.style(), Qt::NoBrush);
    select(0);
    const QImage later = form->Grid->viewport()->grab().toImage();
    const QRect r = form->Grid->visualRect(model()->index(3, 2));
    EXPECT_EQ(later.pixelColor(r.right() - 3, r.center().y()), QColor(232, 255, 128));
}

} // namespace
} // namespace xp::ds::testing
