#pragma once

// The yearly science report: its head (year, title, status, signing date,
// the signed document, three signature blocks, a private comment) and its
// ten sections with indicators, row tables and texts. A new report has its
// head only; after the first save the sections show.

#include "ScienceReportRows.h"
#include "ScienceSignedRecord.h"
#include "xpEditFormUnit.h"

#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TAdvGlowButton;
class TcxComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxDateEdit;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;

class TScienceReportDirectEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TScienceReportDirectEditForm(QObject *Owner = nullptr);
    ~TScienceReportDirectEditForm() override;

    // "science_report\<id>\": the report's own folder, apart from the
    // science plans' "science_plan\<id>\".
    static int MatchRecordPath(const QString &Path);
    static QString ReportFolder(qint32 Id);

    // One signature block; its position and name are the record's fields.
    using TSignBlock = xp::science::TSignBlock<TcxDBTextEdit>;

    // --- components
    QTabWidget *pcMain = nullptr;
    QWidget *tcMain = nullptr;
    QList<QWidget *> Sections; // tc1 ... tc10
    QLineEdit *cxYear = nullptr;
    TcxDBTextEdit *cxTitle = nullptr;
    TcxComboBox *cxStatus = nullptr;
    QLabel *lblDate = nullptr, *lblScan = nullptr;
    TcxDateEdit *cxDate = nullptr;
    QLineEdit *cxScan = nullptr;
    TAdvGlowButton *sbScanUpload = nullptr, *sbScanDelete = nullptr, *sbScanDownload = nullptr;
    QWidget *SignPanel = nullptr, *CommentPanel = nullptr;
    TSignBlock Approve, Agree, Sign;
    TcxDBMemo *cxComment = nullptr;
    // Tab I: the twelve numbers of indicators 1 to 6 (tag: the indicator),
    // the scientists, the staffing percent, the note and the footnote memo.
    QList<TcxDBTextEdit *> IndicatorEdits;
    QList<TcxDBTextEdit *> ScientistEdits;
    TcxDBMemo *cxCol10 = nullptr;
    QPlainTextEdit *cxFootnote = nullptr;
    TcxTreeList *GridResults = nullptr, *OperGrid = nullptr, *GridForums = nullptr, *GridTrainings = nullptr;
    TcxTreeListColumn *OperIDCol = nullptr, *OperTemaCol = nullptr, *OperGoalCol = nullptr, *OperTaskCol = nullptr,
                      *OperResultCol = nullptr, *OperStartCol = nullptr, *OperEndCol = nullptr, *OperDocumentCol = nullptr,
                      *OperHoursCol = nullptr, *OperContractorCol = nullptr;
    QList<TcxDBMemo *> SectionMemos; // VI ... X
    TAdvGlowButton *PrintButton = nullptr, *AddButton = nullptr, *EditButton = nullptr, *DeleteButton = nullptr,
                   *ApplyButton = nullptr;

    // --- state
    QString ScanName;
    bool ScanPending = false;
    QStringList NullDates;
    int FootnoteIndicator = 1;

    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    TSignBlock &GetSignBlock(int Block);
    void UpdateSignBlock(int Block);
    void SelectSignPosition(int Block);
    void SelectSignPerson(int Block);
    void ShowSignChoice(TSignBlock &Block, const xp::science::TSignChoice &Choice);
    void SetApprovedLock(bool Locked);
    void CollectNullDates();
    void ClearNullDates();
    void UploadScan();
    void DownloadScan();
    void DeleteScan();
    void LoadResults();
    void SaveResults();
    void LoadOperTasks();
    void SaveOperTasks();
    void LoadForums();
    void SaveForums();
    void LoadTrainings();
    void SaveTrainings();

    // The rows of the grids of the tabs II, IV and V as records.
    QList<TScienceReportResultRec> ResultRows() const;
    QList<TScienceReportForumRec> ForumRows() const;
    QList<TScienceReportTrainingRec> TrainingRows() const;

    // --- handlers
    void pcMainChange();
    void FormResize();
    void ApplyButtonClick();
    void PrintButtonClick();
    void cxDateChange();
    void cxApproveDateChange();
    void sbScanUploadClick();
    void sbScanDownloadClick();
    void sbScanDeleteClick();
    void cxDBSpinEdit7Enter(int Indicator);
    void AddButtonClick();
    void EditButtonClick();
    void DeleteButtonClick();
    void OperGridLoaded();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    void buildUi();
    void buildHead();
    void buildIndicators();
    TcxTreeList *rowGrid(QWidget *Page, const char *Name, const QStringList &Captions);
    int storedStatus() const;
    qint32 reportId() const;
    void setDateField(const char *Field, const TcxDateEdit *Edit);
    void showDate(TcxDateEdit *Edit, const char *Field);
    void setRowValues(TcxTreeListNode *Node, const QVariantList &Values);
    bool m_mirroring = false;
    int m_status = 0;
};

// Prints the report of that key by its sections.
void PrintScienceReport(qint32 Id);
