// The teaching kit's description of the programme.
#include "xpCurriculumCourseEditFormUnit.h"

#include "Format.h"
#include "Variants.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpMessageUnit.h"
#include "VarUtils.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <memory>
#include <QSignalBlocker>
#include <QTabWidget>

void TxpCurriculumCourseEditForm::LoadUmkDescription()
{
    const QSignalBlocker quiet(UmkDescription);
    if (UmkId < 1) {
        UmkDescription->setPlainText(QStringLiteral("Нет ЭУМК для дисциплины"));
        UmkDescription->setEnabled(false);
    } else {
        QVariant text;
        dataModule().GetValueFromSQL(text, xp::format(QStringLiteral("SELECT umk.desc_program FROM umk WHERE umk.id=%d"), {UmkId}));
        UmkDescription->setPlainText(xp::varIsNull(text) ? QString() : text.toString());
        UmkDescription->setEnabled(true);
    }
    PageControl1->setTabVisible(PageControl1->indexOf(UMKPage), true);
}

void TxpCurriculumCourseEditForm::SaveUmkDescription()
{
    if (UmkId > 0)
        dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE umk SET desc_program = %s WHERE   umk.id=%d "),
                                           {SqlStringLiteral(UmkDescription->toPlainText()), UmkId}));
    UnmarkControlChanged(UmkDescription);
}

namespace {

const char *const CourseBooksLoadSQL =
    "SELECT  cb.id, l.sorting, num, l.description as title, l.razdel, l.id as bookid \r\n"
    "FROM curriculum_course_books cb JOIN umk_links l ON l.id=cb.bookid \r\n"
    "WHERE cb.id_curriculum_course=%0:d AND cb.part=%1:d ORDER BY cb.num";
const char *const CourseBookListLoadSQL =
    "SELECT cb.bookid, concat_ws(' ',num::character varying, description) as title \r\n"
    "FROM curriculum_course_books cb JOIN umk_links l ON l.id=cb.bookid \r\n"
    "WHERE cb.id_curriculum_course=%0:d AND cb.part=%1:d ORDER BY l.sorting, num, title";
const char *const CourseBookUsedSQL =
    "SELECT count(id)  FROM ppz_literature      WHERE id_umk_links = %d         AND is_deleted = 0 ";
const char *const CourseBookListSaveSQL =
    "DELETE FROM curriculum_course_books WHERE id_curriculum_course=%0:d AND part=%1:d AND bookid NOT IN (%2:s); \r\n"
    "INSERT INTO curriculum_course_books(id_curriculum_course,bookid,part) SELECT %0:d,r.id,%1:d FROM umk_links r \r\n"
    "WHERE r.id IN (%2:s) AND r.id NOT IN (SELECT bookid FROM curriculum_course_books WHERE id_curriculum_course=%0:d "
    "AND part=%1:d) ORDER BY r.sorting; ";

int courseBookPart(const QWidget *List)
{
    return List->property("Tag").toInt();
}

} // namespace

int TxpCurriculumCourseEditForm::BookSortColumn(const TcxTreeList *Grid) const
{
    return Grid == ExtraBooks ? ExtraBookSortCol : BookSortCol;
}

void TxpCurriculumCourseEditForm::LoadBookLists()
{
    LoadBooks(BookGrid);
    LoadBooks(ExtraBooks);
    LoadBookList(AddBooks, courseBookPart(AddBooks));
    LoadBookList(Sites, courseBookPart(Sites));
}

void TxpCurriculumCourseEditForm::SaveBookLists()
{
    for (TcxTreeList *grid : {BookGrid, ExtraBooks})
        if (IsControlChanged(grid))
            SaveBooks(grid);
    for (QListWidget *list : {AddBooks, Sites})
        if (IsControlChanged(list))
            SaveBookList(list);
}

void TxpCurriculumCourseEditForm::LoadBooks(TcxTreeList *Grid)
{
    Grid->Clear();
    const int sortCol = BookSortColumn(Grid);
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QString::fromUtf8(CourseBooksLoadSQL), {qint32(xp::varToInt64(ID)), courseBookPart(Grid)}));
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *node = Grid->Add();
        node->setValue(BookIDCol, q->FieldByName(QStringLiteral("id"))->AsInteger());
        node->setValue(BookNumCol, Grid->Root()->GetCount());
        node->setValue(BookDescCol, q->FieldByName(QStringLiteral("title"))->AsString());
        node->setValue(BookGroupCol, q->FieldByName(QStringLiteral("razdel"))->AsString());
        node->setValue(BookBookIdCol, q->FieldByName(QStringLiteral("bookid"))->AsInteger());
        TField *sorting = q->FieldByName(QStringLiteral("sorting"));
        node->setValue(sortCol, sorting->IsNull() ? 0 : sorting->AsInteger());
    }
}

void TxpCurriculumCourseEditForm::LoadBookList(QListWidget *List, int Part)
{
    List->clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QString::fromUtf8(CourseBookListLoadSQL), {qint32(xp::varToInt64(ID)), Part}));
    for (; !q->Eof(); q->Next()) {
        auto *item = new QListWidgetItem(q->FieldByName(QStringLiteral("title"))->AsString(), List);
        item->setData(Qt::UserRole, q->FieldByName(QStringLiteral("bookid"))->AsInteger());
    }
}

void TxpCurriculumCourseEditForm::RenumberBooks(TcxTreeList *Grid)
{
    const int sortCol = BookSortColumn(Grid);
    for (int i = 0; i < Grid->Root()->GetCount(); ++i) {
        Grid->Root()->getItem(i)->setValue(BookNumCol, i + 1);
        Grid->Root()->getItem(i)->setValue(sortCol, i + 1);
    }
}

void TxpCurriculumCourseEditForm::SaveBooks(TcxTreeList *Grid)
{
    const qint32 key = qint32(xp::varToInt64(ID));
    const int part = courseBookPart(Grid);
    const auto storedKey = [](const QVariant &Value) { return !xp::varIsEmptyOrNull(Value) && !Value.toString().isEmpty(); };
    QString keys = QStringLiteral("0");
    for (int i = 0; i < Grid->Root()->GetCount(); ++i) {
        const QVariant id = Grid->Root()->getItem(i)->getValue(BookIDCol);
        if (storedKey(id))
            keys += u',' + QString::number(id.toInt());
    }
    QString sql = xp::format(
        QStringLiteral("DELETE FROM curriculum_course_books WHERE id_curriculum_course=%0:d AND part=%1:d AND id NOT IN (%2:s); "),
        {key, part, keys});
    for (int j = 0; j < Grid->Root()->GetCount(); ++j) {
        const TcxTreeListNode *node = Grid->Root()->getItem(j);
        const QVariant id = node->getValue(BookIDCol);
        if (storedKey(id))
            sql += xp::format(QStringLiteral("UPDATE curriculum_course_books SET num=%0:d WHERE id=%1:d; "), {j + 1, id.toInt()});
        else
            sql += xp::format(
                QStringLiteral("INSERT INTO curriculum_course_books(id_curriculum_course,bookid,part,num) VALUES (%d,%d,%d,%d); "),
                {key, node->getValue(BookBookIdCol).toInt(), part, j + 1});
    }
    dataModule().ExecuteSQL(sql);
    UnmarkControlChanged(Grid);
}

void TxpCurriculumCourseEditForm::SaveBookList(QListWidget *List)
{
    const qint32 key = qint32(xp::varToInt64(ID));
    const int part = courseBookPart(List);
    QString keys = QStringLiteral("0");
    for (int i = 0; i < List->count(); ++i)
        keys += u',' + QString::number(List->item(i)->data(Qt::UserRole).toInt());
    QString sql = xp::format(QString::fromUtf8(CourseBookListSaveSQL), {key, part, keys});
    for (int j = 0; j < List->count(); ++j)
        sql += xp::format(QStringLiteral("UPDATE curriculum_course_books SET num=%0:d WHERE id_curriculum_course=%1:d AND "
                                         "part=%2:d AND bookid=%3:d; "),
                          {j + 1, key, part, List->item(j)->data(Qt::UserRole).toInt()});
    dataModule().ExecuteSQL(sql);
    UnmarkControlChanged(List);
}

void TxpCurriculumCourseEditForm::DeleteBook1Click()
{
    TcxTreeListNode *node = BookGrid->GetFocusedNode();
    if (!node) {
        BookGrid->update();
        return;
    }
    bool number = false;
    const int link = node->getValue(BookBookIdCol).toString().toInt(&number);
    QVariant used;
    dataModule().GetValueFromSQL(used, xp::format(QString::fromUtf8(CourseBookUsedSQL), {number ? link : 0}));
    if (used.toInt() >= 1) {
        ShowWarning(QStringLiteral("Запись нельзя удалить, т.к. она используется в списках литературы \r\nплана проведения занятий."));
        return;
    }
    node->Delete();
    MarkControlChanged(BookGrid);
    RenumberBooks(BookGrid);
    BookGrid->update();
}

void TxpCurriculumCourseEditForm::DeleteExtraClick()
{
    TcxTreeListNode *node = ExtraBooks->GetFocusedNode();
    if (!node) {
        ExtraBooks->update();
        return;
    }
    bool number = false;
    const int link = node->getValue(BookBookIdCol).toString().toInt(&number);
    QVariant used;
    dataModule().GetValueFromSQL(used, xp::format(QString::fromUtf8(CourseBookUsedSQL), {number ? link : 0}));
    if (used.toInt() >= 1) {
        ShowWarning(QStringLiteral(
            "Запись нельзя удалить, т.к. она используется в списках дополнительной \r\nлитературы плана проведения занятий."));
        return;
    }
    node->Delete();
    MarkControlChanged(ExtraBooks);
    RenumberBooks(ExtraBooks);
    ExtraBooks->update();
}

void TxpCurriculumCourseEditForm::RemoveBook2Click()
{
    if (QListWidgetItem *item = AddBooks->currentItem()) {
        delete item;
        MarkControlChanged(AddBooks);
    }
}

void TxpCurriculumCourseEditForm::RemoveBook3Click()
{
    if (QListWidgetItem *item = Sites->currentItem()) {
        delete item;
        MarkControlChanged(Sites);
    }
}

void TxpCurriculumCourseEditForm::btnOrderClick(QWidget *List, int Tag)
{
    if (auto *grid = qobject_cast<TcxTreeList *>(List)) {
        if (grid->GetSelectionCount() == 0)
            return;
        TcxTreeListNode *node = grid->getSelected(0);
        if (Tag == 1 ? !node->GetPrevSibling() : !node->GetNextSibling())
            return;
        if (Tag == 1)
            node->MoveUp();
        else
            node->MoveDown();
        RenumberBooks(grid);
        MarkControlChanged(grid);
        grid->SetFocusedNode(node);
        return;
    }
    auto *list = qobject_cast<QListWidget *>(List);
    if (!list || list->currentRow() < 0)
        return;
    const int i = list->currentRow();
    const int target = Tag == 1 ? i - 1 : i + 1;
    if (target < 0 || target > list->count() - 1)
        return;
    QListWidgetItem *item = list->takeItem(i);
    list->insertItem(target, item);
    MarkControlChanged(list);
    list->setCurrentRow(target);
}

QWidget *TxpCurriculumCourseEditForm::BookListOfButton(const QObject *Button) const
{
    const QString name = Button ? Button->property("BookList").toString() : QString();
    for (QWidget *list : std::initializer_list<QWidget *>{BookGrid, ExtraBooks, AddBooks, Sites})
        if (!name.isEmpty() && list->objectName() == name)
            return list;
    return nullptr;
}
