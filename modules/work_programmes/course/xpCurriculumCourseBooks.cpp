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
#include "science/TUMKBooksLookUpFormUnit.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <memory>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabWidget>

void TxpCurriculumCourseEditForm::LoadUmkDescription()
{
    const QSignalBlocker quiet(edtUMK);
    if (UmkId < 1) {
        edtUMK->setPlainText(QStringLiteral("Нет ЭУМК для дисциплины"));
        edtUMK->setEnabled(false);
    } else {
        QVariant text;
        dataModule().GetValueFromSQL(text, xp::format(QStringLiteral("SELECT umk.desc_program FROM umk WHERE umk.id=%d"), {UmkId}));
        edtUMK->setPlainText(xp::varIsNull(text) ? QString() : text.toString());
        edtUMK->setEnabled(true);
    }
    edtUMK->document()->setModified(false);
    PageControl1->setTabVisible(PageControl1->indexOf(UMKPage), true);
}

void TxpCurriculumCourseEditForm::SaveUmkDescription()
{
    if (UmkId > 0)
        dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE umk SET desc_program = %s WHERE   umk.id=%d "),
                                           {SqlStringLiteral(edtUMK->toPlainText()), UmkId}));
    UnmarkControlChanged(edtUMK);
}

void TxpCurriculumCourseEditForm::edtUMKEditingDone()
{
    MarkControlChanged(edtUMK);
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
const char *const CourseBookKitSQL = "select id FROM umk u where u.cid = %d limit 1";
const char *const CourseBookPickerSQL =
    "SELECT l.id, l.razdel as \"Раздел\", \r\n"
    "CASE l.link_type WHEN 0 THEN 'Ссылка' WHEN 1 THEN 'Файл' WHEN 2 THEN 'Мет. материал' WHEN 3 THEN 'Печ. издание' "
    "END::varchar(20) AS \"Тип\", \r\n"
    "l.description as \"Библиографическое описание\", c.cid AS _cid, c.meta_course AS _mcid \r\n";
const char *const CourseBookPickerFrom =
    "FROM umk u \r\n"
    "JOIN courses c ON c.cid = u.cid \r\n"
    "JOIN vw_umk_links l on l.umk=u.id \r\n"
    " WHERE u.cid=%d AND l.id NOT IN (%s) ";
const char *const CourseBookChosenSQL =
    "SELECT l.id, COALESCE(l.sorting,10000) as sorting, l.razdel, l.description FROM umk u JOIN umk_links l on l.umk=u.id ";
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
    Grid->FullExpand();
    Grid->update();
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

void TxpCurriculumCourseEditForm::DeleteBookRow(TcxTreeList *Grid, const QString &InUse)
{
    TcxTreeListNode *node = Grid->GetFocusedNode();
    if (!node) {
        Grid->update();
        return;
    }
    bool number = false;
    const int link = node->getValue(BookBookIdCol).toString().toInt(&number);
    QVariant used;
    dataModule().GetValueFromSQL(used, xp::format(QString::fromUtf8(CourseBookUsedSQL), {number ? link : 0}));
    if (used.toInt() >= 1) {
        ShowWarning(InUse);
        return;
    }
    node->Delete();
    MarkControlChanged(Grid);
    RenumberBooks(Grid);
    Grid->update();
}

void TxpCurriculumCourseEditForm::DeleteBook1Click()
{
    DeleteBookRow(BookGrid, QStringLiteral("Запись нельзя удалить, т.к. она используется в списках литературы \r\nплана проведения "
                                           "занятий."));
}

void TxpCurriculumCourseEditForm::DeleteExtraClick()
{
    DeleteBookRow(ExtraBooks, QStringLiteral("Запись нельзя удалить, т.к. она используется в списках дополнительной \r\nлитературы "
                                             "плана проведения занятий."));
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
    const QObject *panel = Button ? Button->parent() : nullptr;
    if (!panel)
        return nullptr;
    if (panel == Panel11)
        return BookGrid;
    if (panel == Panel12)
        return ExtraBooks;
    if (panel == Panel13)
        return AddBooks;
    if (panel == Panel14)
        return Sites;
    return nullptr;
}

void TxpCurriculumCourseEditForm::AddBook(QObject *Button)
{
    const int part = Button == AddBook1 ? 1 : Button == AddExtra ? 2 : 0;
    const QString linkColumn =
        (Button == AddBook2 || Button == AddBook3) ? QStringLiteral(", link as \"Ссылка\" ") : QString();
    QWidget *target = BookListOfButton(Button);
    if (!target)
        return;
    auto *grid = qobject_cast<TcxTreeList *>(target);
    auto *list = qobject_cast<QListWidget *>(target);

    // The kit of the discipline in any curriculum.
    QVariant kit;
    dataModule().GetValueFromSQL(kit, xp::format(QString::fromUtf8(CourseBookKitSQL), {CourseId}));
    if (xp::varIsEmptyOrNull(kit)) {
        ShowInformation(QStringLiteral("Для данной дисциплины РПД нет записи в Электронном учебном методическом комплексе."));
        return;
    }
    const auto marked = qScopeGuard([this, target] { MarkControlChanged(target); });

    QString listed = QStringLiteral("0");
    if (grid) {
        for (int i = 0; i < grid->Root()->GetCount(); ++i)
            listed += u',' + QString::number(grid->Root()->getItem(i)->getValue(BookBookIdCol).toInt());
    } else if (list) {
        for (int i = 0; i < list->count(); ++i)
            listed += u',' + QString::number(list->item(i)->data(Qt::UserRole).toInt());
    }
    QString filter;
    if (grid)
        filter = QStringLiteral(" and l.umk_subtype = ") + QString::number(part);
    else if (list == AddBooks)
        filter = QStringLiteral(" and l.umk_subtype in (1,2,4,5)");

    const QString pickerSQL = xp::format(QString::fromUtf8(CourseBookPickerSQL) + linkColumn + QString::fromUtf8(CourseBookPickerFrom) +
                                             filter + QStringLiteral(" ORDER BY  l.sorting, l.razdel, l.description"),
                                         {CourseId, listed});
    QString chosen;
    if (!SelectUmkBooks(this, QStringLiteral("Выбор значения из ЭУМК дисциплины"), pickerSQL, qint32(xp::varToInt64(kit)), part,
                        target != AddBooks, chosen)
        || chosen.isEmpty())
        return;

    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QString::fromUtf8(CourseBookChosenSQL) + filter + QStringLiteral(" WHERE l.id IN (%s)") +
                       QStringLiteral(" ORDER BY l.sorting,") + QStringLiteral(" l.razdel,") + QStringLiteral(" l.description"),
                   {chosen}));
    if (list) {
        for (; !q->Eof(); q->Next()) {
            auto *item = new QListWidgetItem(q->FieldByName(QStringLiteral("description"))->AsString(), list);
            item->setData(Qt::UserRole, q->FieldByName(QStringLiteral("id"))->AsInteger());
        }
        return;
    }
    if (!grid)
        return;
    const int sortCol = BookSortColumn(grid);
    TcxTreeListNode *last = nullptr;
    int lastSort = 0;
    for (; !q->Eof(); q->Next()) {
        last = grid->Add();
        last->setValue(BookBookIdCol, q->FieldByName(QStringLiteral("id"))->AsInteger());
        last->setValue(BookDescCol, q->FieldByName(QStringLiteral("description"))->AsString());
        last->setValue(BookGroupCol, q->FieldByName(QStringLiteral("razdel"))->AsString());
        last->setValue(BookNumCol, grid->Root()->GetCount());
        lastSort = q->FieldByName(QStringLiteral("sorting"))->AsInteger();
        if (lastSort == 0)
            lastSort = 10000;
        last->setValue(sortCol, lastSort);
    }
    if (!last)
        return;
    // The last row added goes up to the position its sort value asks for.
    while (last->GetPrevSibling() && last->Index() + 1 > lastSort)
        last->MoveUp();
    grid->FullRefresh();
    grid->SetFocusedNode(last);
    grid->update();
    RenumberBooks(grid);
}

void TxpCurriculumCourseEditForm::SetUmkDescriptionReadOnly(bool ReadOnly)
{
    edtUMK->setReadOnly(ReadOnly);
}

bool TxpCurriculumCourseEditForm::UmkCardModified() const
{
    return Modified || edtUMK->document()->isModified();
}
