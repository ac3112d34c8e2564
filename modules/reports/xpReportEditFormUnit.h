#pragma once

#include "ReportBridge.h"
#include "xpEditFormUnit.h"

#include <memory>
#include <variant>
#include <vector>

class QTreeWidgetItem;
class TBufDataset;
class TReportQueryItem;
class TVirtualStringTree;
class TqdmQuery;
class TqdmReportDataSet;
class TxpMemParamManager;

namespace xp::report {
class ExportFilter;
class Report;
class Page;
class ReportDataSet;
} // namespace xp::report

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

    void FormCreate() override;
    void LoadData() override;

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
    void buildUi();
    void buildNodeDataSet(TReportQueryItem *Item, TqdmReportDataSet *Master);
    TqdmReportDataSet *addFixedDataSet(const QString &Name, const QString &SQL, const QString &TableSQL);
};
