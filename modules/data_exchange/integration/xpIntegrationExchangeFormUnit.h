#pragma once

#include "TxpIntegrationModel.h"
#include "xpFormUnit.h"

#include <array>
#include <memory>

class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class TBufDataset;
class TcxCheckListBox;
class TcxDateEdit;
class TxpFindIndicatorForm;

namespace xp {
class TModuleRegistry;
}

// Prepares the data file for the outside automated system: the chosen data
// categories are read section by section into the exchange model, which is
// saved as an XML file; every run is recorded in external_exchange_log.
class TxpIntegrationExchangeForm : public TxpForm
{
    Q_OBJECT
public:
    static constexpr int CategoryCount = 12;
    // The progress steps of a category (two per titled section at most).
    static constexpr std::array<int, CategoryCount> CategoryWeights{3, 21, 1, 1, 3, 3, 1, 1, 1, 3, 3, 3};
    static const std::array<const char16_t *, CategoryCount> &CategoryTexts();
    // A page is read again this long after a failed attempt; three failed
    // attempts end the section.
    static constexpr int PageAttempts = 3;
    static constexpr int PageRows = 100;

    explicit TxpIntegrationExchangeForm(QObject *Owner = nullptr);
    ~TxpIntegrationExchangeForm() override;

    QLabel *lblBeginDate = nullptr;
    TcxDateEdit *BeginDate = nullptr;
    QLabel *lblEndDate = nullptr;
    TcxDateEdit *EndDate = nullptr;
    QGroupBox *ExportItems = nullptr;
    QCheckBox *All = nullptr;
    TcxCheckListBox *ExportCategories = nullptr;
    QCheckBox *cbWithoutPhoto = nullptr;
    QPushButton *btnCreate = nullptr;
    QPushButton *btnClose = nullptr;
    QFileDialog *FileSaveDialog = nullptr;

    // The model of the run in progress; none between runs.
    std::unique_ptr<TxpIntegrationModel> FModel;
    // Basic credentials of the web indicators (never logged).
    QString FIndicatorsAuth;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void SetAccess() override;

    void FormCreate() override;
    void FormShow() override;
    void AllPropertiesChange();
    void btnCreateClick();
    void btnCloseClick();
    // Runs one section into the model; its errors are reported and the run
    // goes on. Title null: a section without title; Indicator may be null.
    void ExportSection(int ObjType, QString QueryText, const QList<TxpIntegrationExchangeXmlField> &Descriptions,
                       const QString &SectionCode, const QString &Title, TxpFindIndicatorForm *Indicator);

    // The pause between page attempts (100 ms).
    static void SetPageRetryPause(int Ms);
    // The photo expression of the full staff list in place of its one "%s"
    // outside the literals.
    QString PhotoQuery(const QString &QueryText) const;

protected:
    // One object of the page's current row (a seam for tests).
    virtual void AddSectionObject(TBufDataset &DataSet);

private:
    void buildUi();
    void PrepareWebIndicators();
};

void registerIntegrationExchangeForm(xp::TModuleRegistry &Registry);
