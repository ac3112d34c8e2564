// The exchange of the discipline structure editor: the spreadsheet export
// and import, the paste of clipboard lines and the copy to another
// discipline or module.
#include "xpCourseStructureFormUnit.h"

#include "AdvGlowButton.h"
#include "Exception.h"
#include "Workbook.h"
#include "cxComboBox.h"
#include "report_frames/xpSaveXLSDialogForm.h"
#include "report_frames/xpSelectYearAndTeacherFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "xpWaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

QString structureCellText(const xp::Worksheet &Sheet, int Row, int Column)
{
    const QVariant v = Sheet.value(Row, Column);
    if (!v.isValid() || xp::varIsNull(v))
        return QString();
    return v.toString();
}

} // namespace

// --- export ------------------------------------------------------------------------------------

void TxpCourseStructureForm::ExportButtonClick()
{
    if (TopLevelCount() == 0 || AskSaveStructure() == 2)
        return;
    TSaveToXLSDialogForm dialog(this);
    dialog.SetRegistryKey(objectName());
    const QFileInfo initial(dialog.FieldNameEdit->text());
    QString folder = dialog.FieldNameEdit->text();
    const int cut = qMax(folder.lastIndexOf(u'\\'), folder.lastIndexOf(u'/'));
    folder = cut >= 0 ? folder.left(cut + 1) : QString();
    dialog.FieldNameEdit->setText(folder + QStringLiteral("File1.xls"));
    if (dialog.ShowModal() != mrOk || dialog.DefaultFileName.trimmed().isEmpty())
        return;
    const xp::TWaitCursor wait;
    QString name = dialog.DefaultFileName.trimmed();
    const int at = name.indexOf(QStringLiteral(".xls")) + 1;
    if (at == 0 || at < name.size() - 4)
        name += QStringLiteral(".xls");
    dialog.FieldNameEdit->setText(name);
    if (!WriteStructureWorkbook(name))
        return;
    if (dialog.ShowExcelCheckBox->isChecked()) {
        if (xp::hasAssociation(QStringLiteral("xls")))
            xp::openDocument(name);
        else
            ShowWarning(QStringLiteral("Файлу") + u' ' + u'"' + name + u'"' + u' ' +
                        QStringLiteral("не сопоставлено ни одно приложение. Открытие невозможно."));
    }
}

bool TxpCourseStructureForm::WriteStructureWorkbook(const QString &FileName)
{
    xp::Workbook book;
    const QList<PVirtualNode> nodes = AllNodes();
    if (nodes.isEmpty()) {
        ShowWarning(QStringLiteral("Элементы структуры отсутствуют."));
        return false;
    }
    {
        TxpFindIndicatorForm progress(this);
        progress.SetMax(int(nodes.size()));
        progress.SetTitle(QStringLiteral("Выгрузка..."));
        progress.SetDetail(QStringLiteral("Идет выгрузка данных"));
        xp::Worksheet &sheet = book.addSheet(QStringLiteral("Тематические планы"));
        int depth = 0;
        for (PVirtualNode n : nodes)
            depth = qMax(depth, NodeLevel(n));
        int row = 0;
        for (PVirtualNode n : nodes) {
            const TStructureNodeData *d = NodeData(n);
            sheet.setValue(row, NodeLevel(n), d->title);
            if (!d->title_index.isEmpty())
                sheet.setValue(row, depth + 1, d->title_index);
            if (!d->description.isEmpty())
                sheet.setValue(row, depth + 2, d->description);
            ++row;
            progress.MoveBy(1);
        }
    }
    {
        QFile probe(FileName);
        const bool existed = probe.exists();
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            ShowWarning(QStringLiteral("Сохранение в выбранный файл невозможно, вероятно он используется другим "
                                       "приложением."));
            return false;
        }
        probe.close();
        if (!existed)
            probe.remove();
    }
    try {
        book.save(FileName);
    } catch (const std::exception &e) {
        const QFileInfo info(FileName);
        ShowWarning(QStringLiteral("Произошла ошибка при создании файла: ") + QStringLiteral("\r\n") + info.fileName() +
                    QStringLiteral("\r\n") + QStringLiteral("в пути ") + info.absolutePath() + QStringLiteral("\r\n") +
                    xp::exceptionMessage(e));
        return false;
    }
    return true;
}

// --- import ------------------------------------------------------------------------------------

void TxpCourseStructureForm::ImportButtonClick()
{
    const QString file = xp::runFileDialog(*Exceldlg);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    ImportStructureFile(file);
}

void TxpCourseStructureForm::ImportStructureFile(const QString &FileName)
{
    TxpFindIndicatorForm progress(this);
    progress.SetTitle(QStringLiteral("Загрузка..."));
    progress.SetDetail(QStringLiteral("Идет загрузка данных"));
    const bool updates = Grid->updatesEnabled();
    Grid->setUpdatesEnabled(false);
    struct Restore
    {
        QWidget *w;
        bool on;
        ~Restore() { w->setUpdatesEnabled(on); }
    } restore{Grid, updates};
    xp::Workbook book = xp::Workbook::load(FileName);
    if (book.sheetCount() == 0)
        return;
    const xp::Worksheet &sheet = book.sheet(0);
    int codeColumn = 40;
    for (int c = 1; c <= 39; ++c)
        if (!structureCellText(sheet, 0, c).isEmpty()) {
            codeColumn = c;
            break;
        }
    int row = 0;
    int level = 0, previousLevel = 0;
    PVirtualNode parent = Grid->invisibleRootItem();
    QString title = structureCellText(sheet, 0, 0);
    bool first = true;
    while (!title.trimmed().isEmpty()) {
        if (!(first && level == 0) && level != previousLevel + 1) {
            while (previousLevel >= level && parent && parent != Grid->invisibleRootItem()) {
                parent = parent->parent() ? parent->parent() : Grid->invisibleRootItem();
                --previousLevel;
            }
        }
        first = false;
        const QString code = structureCellText(sheet, row, codeColumn);
        const QString description = structureCellText(sheet, row, codeColumn + 1);
        PVirtualNode found = nullptr;
        for (int i = 0; i < parent->childCount() && !found; ++i) {
            const TStructureNodeData *d = NodeData(parent->child(i));
            if (d && d->title.trimmed() == title.trimmed() && d->title_index.trimmed() == code.trimmed()
                && d->description.trimmed() == description.trimmed())
                found = parent->child(i);
        }
        if (!found) {
            TStructureNode *node = NewNode(parent == Grid->invisibleRootItem() ? nullptr : parent, -1);
            node->Data.title = title;
            node->Data.title_index = code;
            node->Data.description = description;
            node->Data.cid = FDisciplineId;
            node->Data.module = FModuleId == -1 ? 0 : FModuleId;
            found = node;
            SetStructureModified(true);
        }
        parent = found;
        previousLevel = level;
        ++row;
        title.clear();
        for (int c = 0; c <= previousLevel + 1; ++c) {
            const QString text = structureCellText(sheet, row, c);
            if (!text.isEmpty()) {
                level = c;
                title = text;
                break;
            }
        }
    }
    Grid->setFocus();
}

// --- paste -------------------------------------------------------------------------------------

void TxpCourseStructureForm::PasteStructureLines(bool AsChild)
{
    {
        const bool updates = Grid->updatesEnabled();
        Grid->setUpdatesEnabled(false);
        PVirtualNode focused = Grid->currentItem();
        PVirtualNode parent = focused ? (AsChild ? focused : focused->parent()) : nullptr;
        const QStringList lines =
            QApplication::clipboard()->text().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            const QStringList fields = line.split(u'\t');
            TStructureNode *node = NewNode(parent, -1);
            node->Data.title = fields.value(0);
            node->Data.title_index = fields.value(1);
            node->Data.description = fields.value(2);
            node->Data.cid = FDisciplineId;
            node->Data.module = FModuleId == -1 ? 0 : FModuleId;
        }
        if (parent)
            parent->setExpanded(true);
        Grid->setUpdatesEnabled(updates);
    }
    SetStructureModified(true);
}

void TxpCourseStructureForm::bPasteClick()
{
    PasteStructureLines(false);
}

void TxpCourseStructureForm::bPasteAsChildesClick()
{
    PasteStructureLines(true);
}

void TxpCourseStructureForm::AddElementFromText(const QString &Text)
{
    TStructureNode *node = NewNode(nullptr, -1);
    node->Data.title = Text;
    node->Data.cid = FDisciplineId;
    node->Data.module = FModuleId == -1 ? 0 : FModuleId;
    Grid->scrollToItem(node);
    Grid->setCurrentItem(node);
    Grid->setFocus();
    SetStructureModified(true);
}

void TxpCourseStructureForm::PasteClipboardPieces()
{
    if (!AddPredmetButton->isEnabled() || QApplication::clipboard()->text().isEmpty())
        return;
    // Only carriage returns end a piece: a line feed stays in the title.
    const QStringList pieces = QApplication::clipboard()->text().split(u'\r', Qt::SkipEmptyParts);
    for (const QString &piece : pieces)
        AddElementFromText(piece);
    QApplication::clipboard()->setText(QString());
    Grid->EndEditNode();
}

// --- copy --------------------------------------------------------------------------------------

void TxpCourseStructureForm::btSaveAsClick()
{
    if (FDisciplineId < 1) {
        ShowWarning(QStringLiteral("Укажите дисциплину"));
        cbCourse->setFocus();
        return;
    }
    if (FModuleId == 0) {
        ShowWarning(QStringLiteral("Укажите модуль"));
        cbCourseModule->setFocus();
        return;
    }
    TxpSelectYearAndTeacherForm dialog(this);
    dialog.TableName = FTableName;
    dialog.SavedModule = FModuleId;
    dialog.SavedDiscipline = FDisciplineId;
    dialog.SavedCurriculum = FCurriculumId;
    if (dialog.ShowModal() != mrOk)
        return;
    const qint32 discipline = dialog.SavedDiscipline;
    const qint32 module = dialog.SavedModule;
    if (discipline == FDisciplineId && module == FModuleId) {
        ShowWarning(QStringLiteral("Нельзя скопировать структуру саму в себя."));
        return;
    }
    // The form's own lock on this discipline stays with the unsaved changes.
    const bool ownLock = discipline == FLockedDisciplineId && FModified;
    if (discipline != 0 && !ownLock && !xpDataModule()->AddLock(FTableName, FKeyField, discipline))
        return;
    struct Unlock
    {
        TxpCourseStructureForm *form;
        qint32 key;
        ~Unlock()
        {
            if (key != 0)
                xpDataModule()->RemoveLock(form->FTableName, form->FKeyField, key);
        }
    } unlock{this, ownLock ? 0 : discipline};
    CopyStructureTo(discipline, module);
}

void TxpCourseStructureForm::CopyStructureTo(qint32 Discipline, qint32 Module)
{
    btSaveAs->setFocus();
    for (PVirtualNode n : AllNodes())
        if (NodeData(n)->title.isEmpty()) {
            for (PVirtualNode p = n->parent(); p; p = p->parent())
                p->setExpanded(true);
            n->setExpanded(true);
            Grid->setCurrentItem(n);
            ShowWarning(QStringLiteral("Заполните или удалите пустую тему"));
            Grid->setFocus();
            return;
        }
    // All rows or none: a failed copy leaves the target empty for a new try.
    TxpTransaction transaction(*xpDataModule());
    for (int i = 0; i < TopLevelCount(); ++i) {
        PVirtualNode top = Grid->topLevelItem(i);
        const TStructureNodeData *d = NodeData(top);
        qint32 prevRef = -1;
        const qint32 discipline = Discipline > 0 ? Discipline : d->cid;
        qint32 module = Module != 0 ? Module : d->module;
        if (module == -1)
            module = 0;
        CopyStructureNode(top, discipline, module, 0, prevRef);
    }
    transaction.Commit();
}

void TxpCourseStructureForm::CopyStructureNode(PVirtualNode Node, qint32 Discipline, qint32 Module, int Depth,
                                               qint32 &PrevRef)
{
    const TStructureNodeData *d = NodeData(Node);
    if (Discipline < 1)
        throw Exception(QStringLiteral("Error::CopyNode.cid ") + d->title);
    PVirtualNode owner = Node->parent() ? Node->parent() : Grid->invisibleRootItem();
    xpDataModule()->ExecuteSQL(QStringLiteral("insert into %1 (cid,  level, prev_ref, module, position, title, title_index) "
                                              "values (%2,%3,%4,%5,%6, %7, %8);")
                                   .arg(FTableName, QString::number(Discipline), QString::number(Depth),
                                        QString::number(PrevRef), QString::number(Module),
                                        QString::number(owner->indexOfChild(Node)), SqlStringLiteral(d->title.left(255)),
                                        SqlStringLiteral(d->title_index.left(20))));
    QVariant key;
    xpDataModule()->GetValueFromSQL(key, QStringLiteral("SELECT currval('") + FTableName + u'_' + FKeyField +
                                             QStringLiteral("_seq');"));
    PrevRef = key.toInt();
    for (int i = 0; i < Node->childCount(); ++i)
        CopyStructureNode(Node->child(i), Discipline, Module, Depth + 1, PrevRef);
}
