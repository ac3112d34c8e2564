/*
 * Gives programme edit forms three shared services: a stored scan file, a tree of competences with
 * their indicators, and the picking of themes from the course structure. For the scan, loading
 * records the server folder and file name, the buttons change only fields of the form, and
 * SyncScan later brings the server into line with them. The competence tree is filled either from
 * a query or from a picker, and both ways build rows through the same helpers, with a kind and two
 * keys in each node. Theme picking runs in a modal form whose callbacks return here, check the
 * selection and hand the chosen ids to AddThemes.
 */
#include "xpProgrammeEditForm.h"

#include "Exception.h"
#include "Format.h"
#include "cxComboBox.h"
#include "VirtualStringTree.h"
#include "curricula/CompetenceTreeFormUnit.h"
#include "curricula/xpCourseStructureFormUnit.h"
#include "xpCurriculumCourseAttestationEditFormUnit.h"
#include "qdm_data_components.h"
#include "StringList.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "xpWaitCursor.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

#include <memory>

using xp::work_programmes::CompetenceText;
using xp::work_programmes::ckBeAble;
using xp::work_programmes::ckCategory;
using xp::work_programmes::ckCompetence;
using xp::work_programmes::ckGroup;
using xp::work_programmes::ckIndicator;
using xp::work_programmes::ckKnow;
using xp::work_programmes::ckMaster;
using xp::work_programmes::ckResult;

TxpProgrammeEditForm::TxpProgrammeEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{}) {}

void TxpProgrammeEditForm::ConnectScanButtons()
{
    sbScanUpload->setToolTip(QStringLiteral("Загрузить файл на сервер"));
    sbScanDownload->setToolTip(QStringLiteral("Открыть загруженный файл"));
    sbScanDelete->setToolTip(QStringLiteral("Удалить загруженный файл"));
    connect(sbScanUpload, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("sbScanUploadClick"), [this] { sbScanUploadClick(); }); });
    connect(sbScanDelete, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("sbScanDeleteClick"), [this] { sbScanDeleteClick(); }); });
    connect(sbScanDownload, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("sbScanDownloadClick"), [this] { sbScanDownloadClick(); }); });
}

// Resets the scan state to what the server holds and drops a pending upload or deletion. The whole
// listing, trimmed, becomes the file name, so the folder is expected to hold at most one file;
// SyncScan keeps it that way by removing other names.
void TxpProgrammeEditForm::LoadScan(const QString &Folder)
{
    ScanFolder = Folder;
    {
        TStringList listed;
        dataModule().ListServerFolders({ScanFolder}, listed);
        ScanFileName = listed.Text().trimmed();
        cxScan->setText(ScanFileName);
    }
    ScanLocalFile.clear();
    ScanChanged = false;
}

// Sends nothing yet: it records the local path and the new name, and SyncScan uploads at save. A
// new record is ignored. The fields change only after the question and the size check, so a
// refusal leaves the earlier state as it was.
void TxpProgrammeEditForm::sbScanUploadClick()
{
    if (IsNewRecord())
        return;
    const QString path = xp::runFileDialog(*OpenDialog);
    if (path.isEmpty())
        return;
    if (!ScanFileName.isEmpty() && !ConfirmYesNo(QStringLiteral("Заменить файл на сервере?")))
        return;
    if (!CheckUploadFileSize(path)) {
        ShowInformation(QStringLiteral("Невозможно загрузить файл, файл слишком велик"));
        return;
    }
    // The save sends the local file under its own name.
    ScanLocalFile = path;
    ScanFileName = QFileInfo(path).fileName();
    cxScan->setText(ScanFileName);
    ScanChanged = true;
}

// Only marks the deletion. With an empty ScanFileName, SyncScan has no wanted file and removes
// what the folder contains.
void TxpProgrammeEditForm::sbScanDeleteClick()
{
    if (ScanFileName.isEmpty() || !ConfirmYesNo(QStringLiteral("Удалить файл с сервера?")))
        return;
    ScanFileName.clear();
    ScanLocalFile.clear();
    cxScan->clear();
    ScanChanged = true;
}

void TxpProgrammeEditForm::sbScanDownloadClick()
{
    // With unsaved changes the name on screen may be a file that exists only locally, so the
    // server could have nothing under it.
    if (ScanChanged) {
        ShowInformation(QStringLiteral("Для скачивания файла с сервера сохраните изменения"));
        return;
    }
    DownloadScan();
}

// The dialog is given the name without its last suffix, and the suffix is added to whatever it
// returns: for "plan.v2.pdf" it proposes "plan.v2" and the target ends in ".pdf". The overwrite
// question therefore has to be asked here, as the dialog did not see the final name.
void TxpProgrammeEditForm::DownloadScan()
{
    if (cxScan->text().isEmpty())
        return;
    const QFileInfo scan(cxScan->text());
    SaveDialog->selectFile(scan.completeBaseName());
    QString target = xp::runFileDialog(*SaveDialog);
    if (target.isEmpty())
        return;
    if (!scan.suffix().isEmpty())
        target += u'.' + scan.suffix();
    if (QFileInfo::exists(target) && !ConfirmYesNo(QStringLiteral("Файл \"") + target + QStringLiteral("\" существует. Перезаписать?")))
        return;
    {
        // Tests whether the target can be written before the download starts. Append matters,
        // because WriteOnly alone would empty an existing file. Opening also creates a missing
        // file, so one that was not there before is removed again.
        QFile probe(target);
        const bool existed = probe.exists();
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            ShowWarning(QStringLiteral("Процесс с таким именем уже запущен."));
            return;
        }
        probe.close();
        if (!existed)
            probe.remove();
    }
    // A failed download is reported together with the target name and does not leave this method
    // as a std::exception.
    try {
        dataModule().DownloadFile(ConcatPaths({ScanFolder, cxScan->text()}), target);
    } catch (const std::exception &e) {
        ShowErrorReport(QStringLiteral("Невозможно сохранить файл \"") + target + QStringLiteral("\".\r\n") +
                        xp::exceptionMessage(e));
    }
}

// Returns false when the file is too large or there is no folder, and SyncScan then stops before
// it removes anything. The size is checked again here, so a file that has grown since it was
// picked is still refused.
bool TxpProgrammeEditForm::UploadScan()
{
    const xp::TWaitCursor waitCursor;
    if (!CheckUploadFileSize(ScanLocalFile)) {
        ShowInformation(QStringLiteral("Невозможно загрузить файл, файл слишком велик"));
        return false;
    }
    if (ScanFolder.isEmpty())
        return false;
    dataModule().qdmConnection()->UploadFile(ScanLocalFile, ConcatPaths({ScanFolder, QFileInfo(ScanLocalFile).fileName()}), false, nullptr);
    return true;
}

// Makes the server folder match the form: list, upload if needed, remove the other names, then
// clear the pending state. The names are listed before the upload, but the new file is still
// spared, because the removal skips the wanted name.
void TxpProgrammeEditForm::SyncScan()
{
    // No folder before the record is loaded: nothing to list or clear.
    if (ScanFolder.isEmpty())
        return;
    TStringList listed;
    dataModule().ListServerFolders({ScanFolder}, listed);
    QStringList names;
    for (int i = 0; i < listed.Count(); ++i)
        names << listed.Strings(i).trimmed();
    // The new file goes up first: a refused or failed upload leaves the
    // signed document that is stored, and the flag for the next save.
    const QString wanted = ScanFileName.trimmed();
    // An upload is skipped when no file is wanted, or when no local file is pending and the wanted
    // name is already stored. With "a.pdf" stored and "b.pdf" picked, "b.pdf" goes up and then
    // "a.pdf" is removed; picking another "a.pdf" uploads it and removes nothing.
    if (!wanted.isEmpty() && !(ScanLocalFile.isEmpty() && names.contains(wanted)) && !UploadScan())
        return;
    for (const QString &n : names)
        if (n != wanted)
            dataModule().qdmConnection()->RemoveFile(ConcatPaths({ScanFolder, n}));
    ScanLocalFile.clear();
    ScanChanged = false;
}

TxpProgrammeEditForm::TCompetenceNodeData *TxpProgrammeEditForm::CompetenceData(QTreeWidgetItem *Node)
{
    return xp::work_programmes::CompetenceNode(Node);
}

// Matches on DirKey, the compet_code_id, and not on RowKey, because competences added in the form
// have RowKey 0. Only the second level under category rows is searched; null means that the
// competence is not in the tree.
QTreeWidgetItem *TxpProgrammeEditForm::FindCompetenceNode(qint32 CompetenceKey) const
{
    for (int i = 0; i < CompetenceGrid->topLevelItemCount(); ++i) {
        QTreeWidgetItem *category = CompetenceGrid->topLevelItem(i);
        if (CompetenceData(category)->Kind != ckCategory)
            continue;
        for (int j = 0; j < category->childCount(); ++j)
            if (const TCompetenceNodeData *d = CompetenceData(category->child(j)); d->Kind == ckCompetence && d->DirKey == CompetenceKey)
                return category->child(j);
    }
    return nullptr;
}

// Both lists start with 0, so they are valid SQL lists even for an empty tree.
void TxpProgrammeEditForm::CollectLinkedCompetences(QString &Competences, QString &Indicators) const
{
    Competences = QStringLiteral("0");
    Indicators = QStringLiteral("0");
    for (PVirtualNode n = CompetenceGrid->GetFirst(); n; n = CompetenceGrid->GetNext(n)) {
        const TCompetenceNodeData *d = CompetenceData(n);
        if (d->Kind == ckCompetence)
            Competences += u',' + QString::number(d->DirKey);
        else if (d->Kind == ckIndicator)
            Indicators += u',' + QString::number(d->DirKey);
    }
}

// Ticked and TickedIndicators are left alone when the picker is cancelled. Otherwise the result is
// that of GetCompetenceQueries, so callers should use the two strings only after true.
bool TxpProgrammeEditForm::PickCompetences(qint32 DisciplineId, const std::function<void(TCompetenceTreeForm &)> &Prepare, QString &Ticked,
                                           QString &TickedIndicators)
{
    QString competences, indicators;
    CollectLinkedCompetences(competences, indicators);
    auto picker = std::make_unique<TCompetenceTreeForm>(this);
    picker->UsedCompetenceIds = competences;
    picker->UsedIndicatorIds = indicators;
    picker->DisciplineId = DisciplineId;
    // Prepare runs after the defaults are set and before loading, so it can override them and
    // still affect what is loaded.
    if (Prepare)
        Prepare(*picker);
    picker->LoadCompetences();
    if (picker->ShowModal() != mrOk)
        return false;
    return picker->GetCompetenceQueries(Ticked, TickedIndicators);
}

// Competences must be added before indicators, because each indicator is hung under the row that
// FindCompetenceNode returns; an indicator whose competence is not in the tree is skipped.
// AddCompetence gets the query standing on the current record and must not move it, as the loop
// does that. Both strings go into IN lists and so must not be empty.
void TxpProgrammeEditForm::AddPickedCompetences(const QString &Ticked, const QString &TickedIndicators,
                                                const std::function<void(TqdmQuery &)> &AddCompetence)
{
    {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("select c.*, cat.id as cat_id, coalesce(cat.title,'<без категории>') as cat_name  from competence_codes c left "
                           "join competence_category cat on cat.id=c.category where c.compet_code_id in (%s) order by cat.sorting, "
                           "cat.title, cat.id, c.compet_code "),
            {Ticked}));
        for (; !q->Eof(); q->Next())
            AddCompetence(*q);
    }
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select i.*  from competence_indicators i where i.id in (%s) order by i.code, i.name "), {TickedIndicators}));
    for (; !q->Eof(); q->Next())
        if (QTreeWidgetItem *competence = FindCompetenceNode(q->FieldByName(QStringLiteral("compet_code_id"))->AsInteger()))
            AddIndicatorNode(competence, q->FieldByName(QStringLiteral("id"))->AsInteger(), CompetenceText(*q, "code"),
                             CompetenceText(*q, "name"), CompetenceText(*q, "know"), CompetenceText(*q, "be_able"),
                             CompetenceText(*q, "have"));
}

void TxpProgrammeEditForm::SetupCompetenceGrid(QPushButton *Add, QPushButton *Delete, QMenu *&Menu,
                                               const std::function<void()> &OnEdited)
{
    TVirtualStringTree *g = CompetenceGrid;
    xp::work_programmes::SetupCompetenceTreeLook(g);
    // Only the text column of the result rows can be edited. The test relies on the category,
    // competence, group and indicator kinds being declared before ckResult.
    g->OnEditing = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, bool &Allowed) {
        const TCompetenceNodeData *d = CompetenceData(Node);
        Allowed = Column == 1 && d && d->Kind >= ckResult;
    };
    // Opens the editor as soon as a text cell gets focus, without a second click. The IsEditing
    // test avoids starting another edit while one is open, and a disabled grid stays read-only.
    g->OnFocusChanged = [](TVirtualStringTree *Sender, PVirtualNode Node, TColumnIndex Column) {
        if (Node && Column == 1 && !Sender->IsEditing() && Sender->isEnabled())
            Sender->EditNode(Node, Column);
    };
    g->OnCreateEditor = [OnEdited](TVirtualStringTree *, PVirtualNode Node, TColumnIndex) -> std::shared_ptr<IVTEditLink> {
        const TCompetenceNodeData *d = CompetenceData(Node);
        return d ? xp::work_programmes::CreateCompetenceTextEditor(d->Value, OnEdited) : nullptr;
    };
    g->OnNewText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, const QString &Text) {
        CompetenceGridNewText(Node, Column, Text);
    };
    // The menu is a child of the grid and is destroyed with it, so the caller's pointer must not
    // be used after that or deleted separately.
    Menu = new QMenu(g);
    Menu->setObjectName(QStringLiteral("pmCompetence"));
    QAction *all = Menu->addAction(QStringLiteral("Вернуть все значения из справочника компетенций"));
    QAction *one = Menu->addAction(QStringLiteral("Вернуть значение из справочника компетенций"));
    connect(all, &QAction::triggered, this,
            [this] { Guard(QStringLiteral("pmCompetenceRevertAllClick"), [this] { pmCompetenceRevertAllClick(); }); });
    connect(one, &QAction::triggered, this, [this] { Guard(QStringLiteral("pmCompetenceRevertClick"), [this] { pmCompetenceRevertClick(); }); });
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    QMenu *menu = Menu;
    // For a scroll area such as this tree, Qt gives the position in viewport coordinates, so it
    // must be mapped through the viewport; mapping through the grid would shift the menu by the
    // header.
    connect(g, &QWidget::customContextMenuRequested, this, [g, menu](const QPoint &At) { menu->popup(g->viewport()->mapToGlobal(At)); });
    connect(Add, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("CompetenceAddClick"), [this] { CompetenceAddClick(); }); });
    connect(Delete, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CompetenceDeleteClick"), [this] { CompetenceDeleteClick(); }); });
}

// Turns a flat query into a tree by watching for key changes, so records must come sorted by
// category, then by competence. Records (category 1, competence 10, indicator 5), (1, 10, 6) and
// (1, 11, 0) give one category with two competences; the first has a group with two indicators,
// the second has none. Rows are added to what the grid already holds.
void TxpProgrammeEditForm::FillCompetenceGrid(TqdmQuery &Q, const QString &ResultCaption, const char *MasterColumn,
                                              const QString &MasterCaption, bool IndicatorNames)
{
    QTreeWidgetItem *category = nullptr;
    QTreeWidgetItem *competence = nullptr;
    QTreeWidgetItem *group = nullptr;
    CompetenceGrid->BeginUpdate();
    for (; !Q.Eof(); Q.Next()) {
        const qint32 cat = Q.FieldByName(QStringLiteral("cat_id"))->AsInteger();
        if (!category || CompetenceData(category)->RowKey != cat) {
            category = AddCompetenceRow(nullptr, {ckCategory, QString(), cat, 0, CompetenceText(Q, "cat_name")});
            // Forces a new competence row in the new category, even if comp_id is the same as in
            // the previous record.
            competence = nullptr;
        }
        const qint32 comp = Q.FieldByName(QStringLiteral("comp_id"))->AsInteger();
        if (!competence || CompetenceData(competence)->RowKey != comp) {
            competence = AddCompetenceRow(category, {ckCompetence, CompetenceText(Q, "compet_code"), comp,
                                                     Q.FieldByName(QStringLiteral("compet_code_id"))->AsInteger(), QString()});
            // Without this reset, the indicators of the new competence would land in the group of
            // the previous one.
            group = nullptr;
            AddCompetenceResults(competence, ResultCaption, CompetenceText(Q, "study_result"), CompetenceText(Q, "know"),
                                 CompetenceText(Q, "be_able"), CompetenceText(Q, MasterColumn), MasterCaption);
        }
        const qint32 indicator = Q.FieldByName(QStringLiteral("indicator_id"))->AsInteger();
        // A record without an indicator still adds its competence above. The group row is created
        // only with the first indicator, so no empty group appears.
        if (indicator > 0) {
            if (!group)
                group = AddCompetenceRow(competence, {ckGroup, QStringLiteral("Показатели"), comp, 0, QString()});
            QTreeWidgetItem *node = AddCompetenceRow(group, {ckIndicator, CompetenceText(Q, "code"),
                                                             Q.FieldByName(QStringLiteral("ind_id"))->AsInteger(), indicator,
                                                             IndicatorNames ? CompetenceText(Q, "indicator") : QString()});
            AddCompetenceResults(node, QStringLiteral("Индикатор достижения"), CompetenceText(Q, "ind_result"),
                                 CompetenceText(Q, "ind_know"), CompetenceText(Q, "ind_be_able"), CompetenceText(Q, "ind_have"),
                                 QStringLiteral("Владеть"));
        }
    }
    CompetenceGrid->EndUpdate();
}

// The page is switched before the focus is set, because a control on a hidden tab cannot take it.
// The result is always false, so a check can refuse and return in one statement.
bool TxpProgrammeEditForm::RefuseOnFirstPage(QTabWidget *Pages, QWidget *Control, const QString &Text)
{
    Pages->setCurrentIndex(0);
    Control->setFocus();
    ShowWarning(Text);
    return false;
}

// Stops at the first missing value, so the user sees one warning at a time. The title is read from
// the table and not from the control; an inactive table or a missing field counts as an empty
// title. A disabled discipline box is not required to have a choice.
bool TxpProgrammeEditForm::CheckProgrammeHead(QTabWidget *Pages, QWidget *Title, TcxComboBox *Curriculum, TcxComboBox *Course)
{
    TField *title = Table->Active() ? Table->FindField(QStringLiteral("title")) : nullptr;
    if (!title || title->AsString().trimmed().isEmpty())
        return RefuseOnFirstPage(Pages, Title, QStringLiteral("Укажите название"));
    if (Curriculum->currentIndex() < 0)
        return RefuseOnFirstPage(Pages, Curriculum, QStringLiteral("Укажите учебный план"));
    if (Course->isEnabled() && Course->currentIndex() < 0)
        return RefuseOnFirstPage(Pages, Course, QStringLiteral("Укажите дисциплину"));
    return true;
}

// Text and FileName serve as input and output, and are written back only on OK, so cancelling
// keeps the caller's values.
bool TxpProgrammeEditForm::AskAttestationItem(const QString &Caption, TxpFilesFrame *Files, QString &Text, QString &FileName)
{
    auto dialog = std::make_unique<TxpCurriculumCourseAttestationFormEdit>(this);
    dialog->setWindowTitle(Caption);
    dialog->Text = Text;
    dialog->FileName = FileName;
    dialog->FilesFrame = Files;
    if (dialog->ShowModal() != mrOk)
        return false;
    Text = dialog->Text;
    FileName = dialog->FileName;
    return true;
}

// Uses the kind as an index: the four result kinds must be consecutive, ckResult giving 0 and
// ckMaster 3. A text whose row is missing keeps the caller's value, so the array should be
// initialised first. The group row under a competence is outside the range and is skipped.
bool TxpProgrammeEditForm::CompetenceResultTexts(QTreeWidgetItem *Node, QString (&Texts)[4])
{
    const TCompetenceNodeData *d = CompetenceData(Node);
    if (!d || (d->Kind != ckCompetence && d->Kind != ckIndicator))
        return false;
    for (int i = 0; i < Node->childCount(); ++i)
        if (const TCompetenceNodeData *row = CompetenceData(Node->child(i)); row->Kind >= ckResult && row->Kind <= ckMaster)
            Texts[row->Kind - ckResult] = row->Value;
    return true;
}

QTreeWidgetItem *TxpProgrammeEditForm::AddCompetenceRow(QTreeWidgetItem *Parent, const TCompetenceNodeData &Data)
{
    PVirtualNode node = CompetenceGrid->AddChild(Parent);
    *CompetenceData(node) = Data;
    return node;
}

// These rows have no keys of their own. They are recognised by Kind and belong to the node above
// them, which is how CompetenceResultTexts reads them back.
void TxpProgrammeEditForm::AddCompetenceResults(QTreeWidgetItem *Node, const QString &ResultCaption, const QString &Result,
                                                const QString &Know, const QString &BeAble, const QString &Master,
                                                const QString &MasterCaption)
{
    AddCompetenceRow(Node, {ckResult, ResultCaption, 0, 0, Result});
    AddCompetenceRow(Node, {ckKnow, QStringLiteral("Знать"), 0, 0, Know});
    AddCompetenceRow(Node, {ckBeAble, QStringLiteral("Уметь"), 0, 0, BeAble});
    AddCompetenceRow(Node, {ckMaster, MasterCaption, 0, 0, Master});
}

// Adds a picked competence, reusing its category row if one with the same RowKey exists. The
// competence gets RowKey 0, as it has no comp_id yet, and its DirKey lets FindCompetenceNode and
// CollectLinkedCompetences see it at once. There is no check for duplicates here.
QTreeWidgetItem *TxpProgrammeEditForm::AddCompetenceRows(qint32 CategoryKey, const QString &CategoryName, qint32 CompetenceKey,
                                                         const QString &Code, const QString &Result, const QString &Know,
                                                         const QString &BeAble, const QString &Master, const QString &MasterCaption)
{
    QTreeWidgetItem *category = nullptr;
    for (int i = 0; i < CompetenceGrid->topLevelItemCount() && !category; ++i)
        if (const TCompetenceNodeData *d = CompetenceData(CompetenceGrid->topLevelItem(i)); d->Kind == ckCategory && d->RowKey == CategoryKey)
            category = CompetenceGrid->topLevelItem(i);
    if (!category)
        category = AddCompetenceRow(nullptr, {ckCategory, QString(), CategoryKey, 0, CategoryName});
    QTreeWidgetItem *node = AddCompetenceRow(category, {ckCompetence, Code, 0, CompetenceKey, QString()});
    AddCompetenceResults(node, QStringLiteral("Результат освоения"), Result, Know, BeAble, Master, MasterCaption);
    CompetenceGrid->SetExpanded(category, true);
    CompetenceGrid->SetExpanded(node, true);
    return node;
}

// All indicators of a competence share one group row, so an existing group is searched for before
// one is made. As with added competences, the new indicator has RowKey 0 and its directory id in
// DirKey.
void TxpProgrammeEditForm::AddIndicatorRows(QTreeWidgetItem *Competence, qint32 IndicatorKey, const QString &Code, const QString &Name,
                                            const QString &Know, const QString &BeAble, const QString &Have)
{
    QTreeWidgetItem *group = nullptr;
    for (int i = 0; i < Competence->childCount() && !group; ++i)
        if (CompetenceData(Competence->child(i))->Kind == ckGroup)
            group = Competence->child(i);
    if (!group)
        group = AddCompetenceRow(Competence, {ckGroup, QStringLiteral("Показатели"), CompetenceData(Competence)->RowKey, 0, QString()});
    QTreeWidgetItem *node = AddCompetenceRow(group, {ckIndicator, Code, 0, IndicatorKey, QString()});
    AddCompetenceResults(node, QStringLiteral("Индикатор достижения"), Name, Know, BeAble, Have, QStringLiteral("Владеть"));
    CompetenceGrid->SetExpanded(Competence, true);
    CompetenceGrid->SetExpanded(group, true);
    CompetenceGrid->SetExpanded(node, true);
}

// The title and code are read before the duplicate check because the warning shows them, so the
// outputs may be filled even when the result is false. An accepted id is added to Present at once,
// which also catches the same theme appearing twice in one selection.
bool TxpProgrammeEditForm::TakePickedTheme(qint32 Oid, QList<qint32> &Present, QString &Title, QString &Code, qint32 &Level)
{
    if (Oid <= 0)
        return false;
    qint32 theOid = 0;
    if (!dataModule().GetRowFromSQL(
            QStringLiteral("select oid, title, title_index, level from organizations where oid = ") + QString::number(Oid),
            {&theOid, &Title, &Code, &Level}))
        return false;
    if (Present.contains(Oid)) {
        ShowWarning(xp::format(QStringLiteral("Тема \"%s %s\" уже добавлена"), {Code, Title}));
        return false;
    }
    Present.append(Oid);
    return true;
}

// Returns the sections above a theme that are not yet among the caller's rows, nearest first, so
// the outermost one is last. If an ancestor is already present, the search ends there and Anchor
// is set to its row; otherwise Anchor is not touched and the caller must have initialised it.
QList<TxpProgrammeEditForm::TMissingSection> TxpProgrammeEditForm::MissingSections(
    qint32 Oid, qint32 Level, const std::function<QTreeWidgetItem *(qint32)> &Find, QTreeWidgetItem *&Anchor)
{
    QList<TMissingSection> missing;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("WITH RECURSIVE r AS (SELECT oid, level, prev_ref, title, title_index FROM organizations WHERE oid = %0:d "
                       "UNION ALL SELECT o.oid, o.level, o.prev_ref, o.title, o.title_index FROM organizations o "
                       "INNER JOIN r ON o.oid = r.prev_ref) SELECT * FROM r WHERE r.oid <> %0:d;"),
        {Oid}));
    int current = Level;
    for (; !q->Eof(); q->Next()) {
        const int level = q->FieldByName(QStringLiteral("level"))->AsInteger();
        // prev_ref can lead to a neighbour as well as to a parent, so only a drop in level counts
        // as a step up. From level 2, a chain with levels 2, 1, 1, 0 yields the first 1 and the 0.
        // This relies on the records arriving in the order the recursion finds them.
        if (level >= current)
            continue;
        current = level;
        const qint32 oid = q->FieldByName(QStringLiteral("oid"))->AsInteger();
        if (oid < 1)
            break;
        if (QTreeWidgetItem *row = Find(oid)) {
            // The rest of the chain lies above a row already present.
            Anchor = row;
            break;
        }
        missing.append({oid, q->FieldByName(QStringLiteral("title"))->AsString(),
                        q->FieldByName(QStringLiteral("title_index"))->AsString()});
    }
    return missing;
}

// The callbacks receive some object inside the picker, such as a button, so the form is found by
// walking up the parents. Null comes back if Sender is null or lies outside a picker.
TxpCourseStructureForm *TxpProgrammeEditForm::ThemePickerOf(QObject *Sender)
{
    for (QObject *o = Sender; o; o = o->parent())
        if (auto *f = qobject_cast<TxpCourseStructureForm *>(o))
            return f;
    return nullptr;
}

// The modal result is ignored: a choice arrives through PickerSelectClick while ShowModal is still
// running. AddThemes is therefore called while this form is still disabled, and the picker is
// destroyed only after that.
void TxpProgrammeEditForm::ShowThemePicker(qint32 Curriculum, qint32 Course, const std::function<void(QObject *)> &OnSelectionChanged)
{
    auto picker = std::make_unique<TxpCourseStructureForm>(this);
    picker->SetupAsSelector(
        Curriculum, Course, [this](QObject *s) { PickerSelectClick(s); }, [this](QObject *s) { PickerSelectClick(s); }, OnSelectionChanged);
    setEnabled(false);
    picker->ShowModal();
    setEnabled(true);
    raise();
    activateWindow();
}

// The select button is enabled only if something is selected and every selected node has a real
// oid. With SectionPreset set, each node must also have that section in its chain; a single node
// that fails disables the button.
void TxpProgrammeEditForm::PickerSelectionChanged(QObject *Sender)
{
    TxpCourseStructureForm *picker = ThemePickerOf(Sender);
    if (!picker)
        return;
    auto *select = picker->findChild<QPushButton *>(QStringLiteral("CurriculumCourseEditSelectButton"));
    if (!select)
        return;
    const QList<PVirtualNode> nodes = picker->Grid->GetSelectedNodes();
    bool ok = !nodes.isEmpty();
    for (PVirtualNode n : nodes) {
        const TStructureNodeData *d = TxpCourseStructureForm::NodeData(n);
        if (!d || d->oid < 1 || (SectionPreset >= 1 && !picker->NodeChainHasId(n, SectionPreset))) {
            ok = false;
            break;
        }
    }
    select->setEnabled(ok);
}

void TxpProgrammeEditForm::PickerSelectClick(QObject *Sender)
{
    TxpCourseStructureForm *picker = ThemePickerOf(Sender);
    if (!picker)
        return;
    auto *select = picker->findChild<QPushButton *>(QStringLiteral("CurriculumCourseEditSelectButton"));
    // Two callbacks of the picker lead here, so the button state is checked again; otherwise the
    // other route could get past the rules of PickerSelectionChanged.
    if (!select || !select->isEnabled())
        return;
    // Of a section and a theme inside it only the theme counts.
    for (PVirtualNode n : picker->Grid->GetSelectedNodes())
        for (PVirtualNode p = n->parent(); p; p = p->parent())
            picker->Grid->SetSelected(p, false);
    // Cancel and a failed save both return with the picker still open. Answering no continues with
    // the selection and leaves the changes unsaved.
    if (picker->FModified) {
        switch (ConfirmYesNoCancel(QStringLiteral("Есть несохраненные данные. Сохранить изменения?"))) {
        case mrCancel:
            return;
        case mrYes: {
            bool saved = false;
            picker->SaveStructure(saved);
            if (!saved)
                return;
            break;
        }
        default:
            break;
        }
    }
    // The selection is read only now, after the parents were deselected and a save may have run,
    // so the ids are those the nodes have at this point.
    QList<qint32> oids;
    for (PVirtualNode n : picker->Grid->GetSelectedNodes())
        if (const TStructureNodeData *d = TxpCourseStructureForm::NodeData(n))
            oids.append(d->oid);
    // The ids are already copied, so AddThemes does not need the picker's nodes after the close.
    picker->SetModalResult(mrCancel);
    picker->close();
    AddThemes(oids);
}
