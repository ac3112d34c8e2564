#pragma once

// A training direction of a licence with its programme level and period.

#include "xpEditFormUnit.h"

#include <memory>

class TDataSource;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TqdmQuery;

class TxpHSDocsAndTrainDirLinkEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpHSDocsAndTrainDirLinkEditForm(QObject *Owner = nullptr);
    ~TxpHSDocsAndTrainDirLinkEditForm() override;

    // The document the link belongs to, set by the opener.
    qint32 DocumentId = 0;

    TcxDBLookupComboBox *FPrepStru = nullptr, *FTrainDir = nullptr;
    TcxDBTextEdit *PeriodEdit = nullptr;

    void FormCreate() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void FPrepStru_cxLabelClick() {}

private:
    std::unique_ptr<TqdmQuery> m_levels, m_directions;
};
