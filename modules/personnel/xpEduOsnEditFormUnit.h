#pragma once

#include "xpEditFormUnit.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QDoubleSpinBox;
class TDataSource;
class TcxDBCheckBox;
class TcxDBDateEdit;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TqdmButtonEdit;
class TqdmQuery;

// One education record, edited on a copy of the education frame's row: the
// form never posts; the frame takes the values back when the user saved.
class TxpEduOsnEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpEduOsnEditForm(QObject *Owner = nullptr);
    ~TxpEduOsnEditForm() override;

    // --- bound controls
    TcxDBLookupComboBox *cbEduOsnObrOKIN = nullptr;
    TcxDBCheckBox *edEduOsnMilitary = nullptr;
    TcxDBCheckBox *edEduOsnHonor = nullptr;
    TcxDBTextEdit *edEduOsnName = nullptr;
    TcxDBTextEdit *edEduOsnDocName = nullptr;
    TcxDBTextEdit *edEduOsnDocSeries = nullptr;
    TcxDBTextEdit *edEduOsnDocNum = nullptr;
    TcxDBDateEdit *edEduOsnDocIssueDate = nullptr;
    TcxDBDateEdit *edEduOsnStartDate = nullptr;
    TcxDBDateEdit *edEduOsnEndDate = nullptr;
    TcxDBTextEdit *edEduOsnSpecNum = nullptr;
    TqdmButtonEdit *edEduOsnSpecName = nullptr;
    TcxDBTextEdit *edEduOsnProfNum = nullptr;
    TcxDBTextEdit *edEduOsnProfName = nullptr;
    TcxDBLookupComboBox *cbEduOsnDegree = nullptr;
    TcxDBDateEdit *edEduOsnDegreeDate = nullptr;
    TqdmButtonEdit *edEduScienceSpec = nullptr;
    TcxDBLookupComboBox *cbEduOsnDegree1 = nullptr;
    TcxDBLookupComboBox *cbEduOsnDegree2 = nullptr;
    // Not bound: written into tabel_average on save.
    QDoubleSpinBox *edEduOsnAverage = nullptr;

    // --- lookup queries
    std::unique_ptr<TqdmQuery> qryOKIN, qryAcDegree, qryCountry, qryDocKind;

    // --- state
    std::function<void(TxpEduOsnEditForm *)> OnLoadRecord;

    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    void ShowRecord();
    // A field's value as the user left it: what the save took (the close
    // cancels the unposted edits), else the table's current value.
    QVariant RecordValue(const QString &FieldName) const;

    // --- handlers
    void sbChooseOKSOCodeClick();
    void edEduScienceSpecButtonClick();

private:
    void buildUi();
    QMap<QString, QVariant> m_saved;
    TDataSource *lookupSource(TqdmQuery *Query);
};
