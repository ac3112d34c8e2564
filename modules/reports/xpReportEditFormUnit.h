#pragma once

#include "ReportBridge.h"
#include "xpEditFormUnit.h"

#include <functional>
#include <memory>
#include <variant>
#include <vector>

class QLabel;
class QTabWidget;
class QTreeWidgetItem;
class QWidget;
class TAdvGlowButton;
class TBufDataset;
class TcxDBCheckBox;
class TcxDBCombobox;
class TcxDBTextEdit;
class TReportQueryItem;
class TVirtualStringTree;
class TqdmQuery;
class TqdmReportDataSet;
class TxpMemParamManager;

namespace xp::report {
class Designer;
class ExportFilter;
class Report;
class Page;
class ReportDataSet;
} // namespace xp::report

// Opens the designer modally on the report; tests and a printer-less
// system put their own in. nullptr restores the engine's designer.
using TReportDesignerRunner = std::function<void(xp::report::Report &Report)>;
void setReportDesignerRunner(TReportDesignerRunner Runner);

// The record form of a report template. A report job is an unshown instance
// made for one ShowReportWithParam call: it reads the template row, builds
// the datasets of the stored queries, prepares the shared report and is freed.
class TxpReportEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpReportEditForm(QObject *Owner = nullptr);
    ~TxpReportEditForm() override;

    // DMReport()->frxReport; not owned.
    xp::report::Report *FReport = nullptr;
    // Datasets and queries of the current preparation, in creation order.
    std::vector<std::variant<std::unique_ptr<TqdmReportDataSet>, std::unique_ptr<TqdmQuery>>> FDataSets;
    bool FTempTablesDone = false;
    bool FAllowEdit = true;
    // The first list of the current preparation; not owned.
    TxpMemParamManager *FParams = nullptr;
    TReportFieldValueEvent OnGetFieldValue;
    TVirtualStringTree *SQLGrid = nullptr;

    // --- the editor
    QTabWidget *PageControl = nullptr;
    QWidget *cxTabSheet1 = nullptr;
    QWidget *cxTabSheet2 = nullptr;
    TcxDBTextEdit *edtName = nullptr;
    TcxDBTextEdit *edtOrder = nullptr;
    TcxDBTextEdit *cxDBEdtKeyTable = nullptr;
    TcxDBCombobox *CategotyEdit = nullptr;
    TcxDBCheckBox *cbEnabled = nullptr;
    TAdvGlowButton *PenAddButton = nullptr;
    TAdvGlowButton *PenEditButton = nullptr;
    TAdvGlowButton *PenDeleteButton = nullptr;
    TAdvGlowButton *AddDetailButton = nullptr;
    TAdvGlowButton *DesignButton = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    // Stamps the author or the change; with Post also posts the row (a new
    // one gets its key). True when the row is (or is to be) posted.
    bool ProcessSave(bool Post = true);
    void CallSQLCard(TReportQueryItem *Record, TReportQueryItem *ParentNode);
    void SQLGridCallEditForm();
    void SQLGridCallDeleteForm();
    void DesignReport();
    void MarkTemplateModified(xp::report::Report &Report, const QString &TemplateName);

    void PenAddButtonClick();
    void PenEditButtonClick();
    void PenDeleteButtonClick();
    void AddDetailButtonClick();
    void DesignButtonClick();

    // --- the job
    void PrepareReport(const QString &Name, TxpMemParamManager &Params, const TxpMemParamManager *TextParams,
                       int Mode);
    void ShowPreparedReport();
    void SetSignAndApproveBands(const TxpMemParamManager &Params);
    static void SetDefaultReportParams(TxpMemParamManager &Params);
    void frxReportLoadTemplate(xp::report::Report &Report, const QString &TemplateName);
    static void AdjustPageObjects(xp::report::Page *Page, bool KeepWysiwyg);
    static void frxPDFExportBeforeExport(xp::report::ExportFilter &Sender);
    static void frxPDFExportBeginExport(xp::report::ExportFilter &Sender);
    static void frxReportPrintPage();
    static void BringPreviewToFront();

    // --- the datasets
    void LoadSQLGrid();
    TReportQueryItem *FindQueryNode(qint32 Id, QTreeWidgetItem *Start) const;
    void CreateReportDataSets(bool Silent);
    void CreateSignaturesDataSet(bool CreateTable);
    void CreateLogosDataSet(bool Unused);
    void BuildPodpis(const TxpMemParamManager &Params);
    void FreeReportDataSets();
    static void GetVariable(QString &Result, const TxpMemParamManager &Params, const QString &Name,
                            const QString &Default);
    void OnMasterRecord(xp::report::ReportDataSet *Sender);
    static void GetFilterClause(QString &Filter, const QString &DetailFields, const QString &MasterFields,
                                const QString &KeyName, TBufDataset *MasterDataSet);

private:
    bool FSilentBuild = false;
    void buildUi();
    void buildEditorUi();
    void buildNodeDataSet(TReportQueryItem *Item, TqdmReportDataSet *Master);
    TqdmReportDataSet *addFixedDataSet(const QString &Name, const QString &SQL, const QString &TableSQL);
};
