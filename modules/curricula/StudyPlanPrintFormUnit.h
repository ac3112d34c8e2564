#pragma once

#include "xpFormUnit.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TBoss;
class TDBGridEh;
class TFooter;
class TSignConnector;
class TcxButtonEdit;
class TcxComboBox;
class TqdmQuery;
class TxpMemParamManager;

namespace xp {
class DateEdit;
class MemTable;
} // namespace xp

// The print of the process timetable of a school year for the chosen study
// calendars, with the report title and three signature blocks remembered
// per report and user.
class TStudyPlanPrintForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TStudyPlanPrintForm(QObject *Owner = nullptr);
    ~TStudyPlanPrintForm() override;

    static QString ReportName();

    TcxComboBox *cxYear = nullptr;
    QPushButton *ReloadButton = nullptr;
    TDBGridEh *DataGrid = nullptr;
    std::unique_ptr<TqdmQuery> qStudyplans;
    QLineEdit *cxTitle = nullptr;
    TcxButtonEdit *edtReportApprovePost = nullptr;
    TcxButtonEdit *edtReportApproveFIO = nullptr;
    xp::DateEdit *ReportSignApprove = nullptr;
    TcxButtonEdit *edtReportAgreePost = nullptr;
    TcxButtonEdit *edtReportAgreeFIO = nullptr;
    xp::DateEdit *ReportSignAgree = nullptr;
    TcxButtonEdit *edtReportSignPost = nullptr;
    TcxButtonEdit *edtReportSignFIO = nullptr;
    xp::DateEdit *ReportSignSign = nullptr;
    QCheckBox *cbReportApprove = nullptr;
    QCheckBox *cbReportAgree = nullptr;
    QCheckBox *cbReportSign = nullptr;
    QCheckBox *cbHideBuilder = nullptr;
    QPushButton *PrintButton = nullptr;
    QPushButton *CloseButton = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy();
    void ReloadButtonClick();
    void PrintButtonClick();
    void CloseButtonClick();
    void edtReportApprovePostButtonClick();
    void edtReportAgreePostButtonClick();
    void edtReportSignPostButtonClick();
    void edtReportApproveFIOButtonClick();
    void edtReportAgreeFIOButtonClick();
    void edtReportSignFIOButtonClick();
    // Hand-typed text stands without a key.
    void edtReportPostEditingDone(TcxButtonEdit *Edit);

    // Null until the form was shown; 0 when the report is missing.
    qint32 ReportId() const { return m_reportId; }
    TxpMemParamManager *ReportParams() const { return m_reportParams.get(); }
    xp::MemTable *Studyplans() const { return m_table.get(); }

    // The calendar list and the two temporary tables of a print run.
    static QString StudyplanListSql(int Year);
    static QStringList PrintScript(int Year, const QString &Keys);

private:
    void buildUi();
    QString selectedKeys();

    std::unique_ptr<xp::MemTable> m_table;
    std::unique_ptr<TxpMemParamManager> m_reportParams;
    std::unique_ptr<TxpMemParamManager> m_extraParams;
    std::unique_ptr<TBoss> m_approveBlock;
    std::unique_ptr<TBoss> m_agreeBlock;
    std::unique_ptr<TBoss> m_signBlock;
    std::unique_ptr<TFooter> m_footerBlock;
    std::unique_ptr<TSignConnector> m_titleConnector;
    std::unique_ptr<TSignConnector> m_hiderConnector;
    qint32 m_reportId = 0;
};
