#pragma once

#include "xpEditFormUnit.h"

class QLabel;
class TcxDBMemo;
class TcxDBTextEdit;

// One stored query of a report template; opened by the template editor
// that owns it, never through the registry.
class TxpReportQueryForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpReportQueryForm(QObject *Owner = nullptr);

    TcxDBTextEdit *NameEdit = nullptr;
    TcxDBTextEdit *DescriptionEdit = nullptr;
    TcxDBMemo *SQLEdit = nullptr;
    TcxDBTextEdit *Link_fieldEdit = nullptr;
    QLabel *lbLinkField = nullptr;

    // The template's key; the master query's key, 0 for a top-level one.
    QVariant ReportId;
    qint32 ParentQueryId = 0;

    void SetAccess() override;
    void SetReadOnly() override;
    void LoadData() override;
    void NewData() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
    QString m_caption;
};
