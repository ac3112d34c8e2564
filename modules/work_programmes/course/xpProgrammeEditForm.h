#pragma once

// What the record forms of discipline and practice programmes share: the
// signed document on the main page, kept in the file store's scan folder of
// the record and sent or removed by the save, and the competence tree's
// links with the competence picker.

#include "xpEditFormUnit.h"
#include "xpProgrammeHelpers.h"

#include <QList>
#include <QString>

#include <functional>

class QFileDialog;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class TCompetenceTreeForm;
class TxpCourseStructureForm;
class TqdmQuery;
class TVirtualStringTree;

class TxpProgrammeEditForm : public TxpEditForm
{
public:
    QLineEdit *cxScan = nullptr;
    QPushButton *sbScanUpload = nullptr;
    QPushButton *sbScanDelete = nullptr;
    QPushButton *sbScanDownload = nullptr;
    QFileDialog *OpenDialog = nullptr;
    QFileDialog *SaveDialog = nullptr;

    QString ScanFolder;
    QString ScanFileName;
    bool ScanChanged = false;
    // The local file chosen for the scan (the save sends it).
    QString ScanLocalFile;

    void sbScanUploadClick();
    void sbScanDeleteClick();
    void sbScanDownloadClick();
    void DownloadScan();
    // The chosen scan file to the scan folder; false when refused or not sent.
    bool UploadScan();
    // Brings the scan folder in line with the chosen or cleared scan.
    void SyncScan();

    // A node of CompetenceGrid (kinds and keys: xpProgrammeHelpers.h).
    TVirtualStringTree *CompetenceGrid = nullptr;
    using TCompetenceNodeData = xp::work_programmes::TCompetenceNodeData;
    static TCompetenceNodeData *CompetenceData(QTreeWidgetItem *Node);
    // The node of a linked competence, by its directory key.
    QTreeWidgetItem *FindCompetenceNode(qint32 CompetenceKey) const;
    // The directory keys of the linked competences and indicators, each
    // list led by 0.
    void CollectLinkedCompetences(QString &Competences, QString &Indicators) const;
    // The section whose themes the course-structure picker accepts; 0 any.
    qint32 SectionPreset = 0;
    // The themes picked from the course structure into the content tree.
    virtual void AddThemes(const QList<qint32> &Oids) = 0;
    // The structure picker's "Выбрать" is enabled for themes only, each
    // inside SectionPreset when one is set.
    void PickerSelectionChanged(QObject *Sender);
    // The picked themes (of a section with a theme inside only the theme)
    // to AddThemes, once the picker's own unsaved changes are saved or
    // dropped; the picker closes.
    void PickerSelectClick(QObject *Sender);
    static TxpCourseStructureForm *ThemePickerOf(QObject *Sender);

    virtual void AddIndicatorNode(QTreeWidgetItem *Competence, qint32 IndicatorKey, const QString &Code, const QString &Name,
                                  const QString &Know, const QString &BeAble, const QString &Have) = 0;

protected:
    explicit TxpProgrammeEditForm(QObject *Owner);
    // The hints and handlers of the three scan buttons.
    void ConnectScanButtons();
    // The scan stored in Folder, nothing chosen yet.
    void LoadScan(const QString &Folder);
    // The course structure of the discipline Course of Curriculum as a
    // modal theme picker; OnSelectionChanged follows its selection.
    void ShowThemePicker(qint32 Curriculum, qint32 Course, const std::function<void(QObject *)> &OnSelectionChanged);
    // The picker over the competences of the discipline, the linked ones
    // marked; Prepare sets what else it needs. False unless something was
    // ticked and accepted; Ticked and TickedIndicators then hold the keys.
    bool PickCompetences(qint32 DisciplineId, const std::function<void(TCompetenceTreeForm &)> &Prepare, QString &Ticked,
                         QString &TickedIndicators);
    // The ticked directory rows into the tree: AddCompetence for each
    // competence row (in category order), then each indicator under its
    // competence's node.
    void AddPickedCompetences(const QString &Ticked, const QString &TickedIndicators, const std::function<void(TqdmQuery &)> &AddCompetence);
};
