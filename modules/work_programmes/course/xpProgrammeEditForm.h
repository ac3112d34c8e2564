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
class QMenu;
class QPushButton;
class QTabWidget;
class TcxComboBox;
class QTreeWidgetItem;
class TCompetenceTreeForm;
class TxpCourseStructureForm;
class TqdmQuery;
class TxpFilesFrame;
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
    // A picked theme's title, index and level for AddThemes: false for no
    // theme, and, with a warning, for one already in Present; Present takes
    // the rest.
    static bool TakePickedTheme(qint32 Oid, QList<qint32> &Present, QString &Title, QString &Code, qint32 &Level);
    // The sections above theme Oid (of level Level) that the tree lacks,
    // nearest first: the walk up stops at the first section Find finds in
    // the tree, which becomes Anchor (else Anchor stays).
    struct TMissingSection
    {
        qint32 Oid;
        QString Title, Code;
    };
    static QList<TMissingSection> MissingSections(qint32 Oid, qint32 Level, const std::function<QTreeWidgetItem *(qint32)> &Find,
                                                  QTreeWidgetItem *&Anchor);

    virtual void AddIndicatorNode(QTreeWidgetItem *Competence, qint32 IndicatorKey, const QString &Code, const QString &Name,
                                  const QString &Know, const QString &BeAble, const QString &Have) = 0;
    // The handlers SetupCompetenceGrid connects.
    virtual void CompetenceAddClick() = 0;
    virtual void CompetenceDeleteClick() = 0;
    virtual void pmCompetenceRevertAllClick() = 0;
    virtual void pmCompetenceRevertClick() = 0;
    virtual void CompetenceGridNewText(QTreeWidgetItem *Node, int Column, const QString &Text) = 0;

protected:
    explicit TxpProgrammeEditForm(QObject *Owner);
    // The first checks before a programme record is saved: a title, a
    // curriculum and, where one can be chosen, a discipline.
    bool CheckProgrammeHead(QTabWidget *Pages, QWidget *Title, TcxComboBox *Curriculum, TcxComboBox *Course);
    // A refusal: the warning, with the first page shown and the focus on the control.
    static bool RefuseOnFirstPage(QTabWidget *Pages, QWidget *Control, const QString &Text);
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
    // The competence tree's editing (the result rows' text column), its
    // revert menu Menu and the two buttons; OnEdited, when given, runs on
    // each edit in the text editor.
    void SetupCompetenceGrid(QPushButton *Add, QPushButton *Delete, QMenu *&Menu, const std::function<void()> &OnEdited);
    // The tree from the rows of a competence load (category, competence and
    // indicator columns as both programmes read them, in tree order):
    // ResultCaption heads a competence's results, MasterColumn and
    // MasterCaption give its master row; IndicatorNames shows an indicator's
    // name on its node.
    void FillCompetenceGrid(TqdmQuery &Q, const QString &ResultCaption, const char *MasterColumn, const QString &MasterCaption,
                            bool IndicatorNames);
    // The text and file of an attestation question or task in its dialog
    // (Files: the record's files frame to attach from); false unless confirmed.
    bool AskAttestationItem(const QString &Caption, TxpFilesFrame *Files, QString &Text, QString &FileName);
    // The four result texts of a competence or an indicator node, as the
    // save writes them; false for any other node.
    static bool CompetenceResultTexts(QTreeWidgetItem *Node, QString (&Texts)[4]);
    // A row of the competence tree under Parent (none: a category row).
    QTreeWidgetItem *AddCompetenceRow(QTreeWidgetItem *Parent, const TCompetenceNodeData &Data);
    // The four result rows of a competence or an indicator node.
    void AddCompetenceResults(QTreeWidgetItem *Node, const QString &ResultCaption, const QString &Result, const QString &Know,
                              const QString &BeAble, const QString &Master, const QString &MasterCaption);
    // A picked competence under its category (made when missing), with its
    // results, both expanded.
    QTreeWidgetItem *AddCompetenceRows(qint32 CategoryKey, const QString &CategoryName, qint32 CompetenceKey, const QString &Code,
                                       const QString &Result, const QString &Know, const QString &BeAble, const QString &Master,
                                       const QString &MasterCaption);
    // A picked indicator in its competence's group of indicators (made when
    // missing), with its results, all expanded.
    void AddIndicatorRows(QTreeWidgetItem *Competence, qint32 IndicatorKey, const QString &Code, const QString &Name,
                          const QString &Know, const QString &BeAble, const QString &Have);
};
