#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class QLabel;
class TDataSource;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TqdmQuery;

// One item of a science plan's list sections (II, IV, V, VII): its group,
// name, aims, dates, labour, leader and participants. Opened only by the
// plan's section tabs, which tell it the plan, the section and what is
// compulsory.
class TScienceLoadEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TScienceLoadEditForm(QObject *Owner = nullptr);
    ~TScienceLoadEditForm() override;

    // --- set by the plan form
    qint32 Section = 0;
    qint32 PlanID = 0;
    bool GroupRequired = false;
    bool NameRequired = false;
    void SetReadOnlyFlag(bool Value);

    QLabel *lbGroup = nullptr;
    TcxDBLookupComboBox *edtGroup = nullptr;
    TcxDBTextEdit *cxDBTextEdit1 = nullptr;
    TcxDBMemo *cxDBMemo2 = nullptr;
    TcxDBTextEdit *cxDBTextEdit2 = nullptr;
    TcxDBTextEdit *cxDBTextEdit3 = nullptr;
    TcxDBLookupComboBox *cxDBLookupComboBox2 = nullptr;
    TcxDBMemo *cxDBMemo1 = nullptr;
    TqdmQuery *qryGroup = nullptr;
    TqdmQuery *qryManager = nullptr;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void FormCreate() override;
    void FormShow() override;
    bool ValidateData() override;
    void SaveData() override;

    void cxDBTextEdit3EditingDone();
    // The item groups of a section, by name.
    static QString GroupSQL(qint32 Section);

private:
    std::unique_ptr<TqdmQuery> m_groups;
    std::unique_ptr<TqdmQuery> m_managers;
};
