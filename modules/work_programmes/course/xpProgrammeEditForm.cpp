#include "xpProgrammeEditForm.h"

#include "Exception.h"
#include "Format.h"
#include "VirtualStringTree.h"
#include "curricula/CompetenceTreeFormUnit.h"
#include "curricula/xpCourseStructureFormUnit.h"
#include "qdm_data_components.h"
#include "StringList.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <memory>

using xp::work_programmes::CompetenceText;
using xp::work_programmes::ckCategory;
using xp::work_programmes::ckCompetence;
using xp::work_programmes::ckIndicator;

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
    if (ScanChanged) {
        ShowInformation(QStringLiteral("Для скачивания файла с сервера сохраните изменения"));
        return;
    }
    DownloadScan();
}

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
    try {
        dataModule().DownloadFile(ConcatPaths({ScanFolder, cxScan->text()}), target);
    } catch (const std::exception &e) {
        const auto *own = dynamic_cast<const Exception *>(&e);
        ShowErrorReport(QStringLiteral("Невозможно сохранить файл \"") + target + QStringLiteral("\".\r\n") +
                        (own ? own->message() : QString::fromLocal8Bit(e.what())));
    }
}

bool TxpProgrammeEditForm::UploadScan()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    if (!CheckUploadFileSize(ScanLocalFile)) {
        ShowInformation(QStringLiteral("Невозможно загрузить файл, файл слишком велик"));
        return false;
    }
    if (ScanFolder.isEmpty())
        return false;
    dataModule().qdmConnection()->UploadFile(ScanLocalFile, ConcatPaths({ScanFolder, QFileInfo(ScanLocalFile).fileName()}), false, nullptr);
    return true;
}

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

bool TxpProgrammeEditForm::PickCompetences(qint32 DisciplineId, const std::function<void(TCompetenceTreeForm &)> &Prepare, QString &Ticked,
                                           QString &TickedIndicators)
{
    QString competences, indicators;
    CollectLinkedCompetences(competences, indicators);
    auto picker = std::make_unique<TCompetenceTreeForm>(this);
    picker->UsedCompetenceIds = competences;
    picker->UsedIndicatorIds = indicators;
    picker->DisciplineId = DisciplineId;
    if (Prepare)
        Prepare(*picker);
    picker->LoadCompetences();
    if (picker->ShowModal() != mrOk)
        return false;
    return picker->GetCompetenceQueries(Ticked, TickedIndicators);
}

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

TxpCourseStructureForm *TxpProgrammeEditForm::ThemePickerOf(QObject *Sender)
{
    for (QObject *o = Sender; o; o = o->parent())
        if (auto *f = qobject_cast<TxpCourseStructureForm *>(o))
            return f;
    return nullptr;
}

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
    if (!select || !select->isEnabled())
        return;
    // Of a section and a theme inside it only the theme counts.
    for (PVirtualNode n : picker->Grid->GetSelectedNodes())
        for (PVirtualNode p = n->parent(); p; p = p->parent())
            picker->Grid->SetSelected(p, false);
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
    QList<qint32> oids;
    for (PVirtualNode n : picker->Grid->GetSelectedNodes())
        if (const TStructureNodeData *d = TxpCourseStructureForm::NodeData(n))
            oids.append(d->oid);
    picker->SetModalResult(mrCancel);
    picker->close();
    AddThemes(oids);
}
