#pragma once

#include "UMBReportModel.h"
#include "xpFormUnit.h"

#include <memory>

class QCheckBox;
class QPushButton;
class QTableView;
class TUMBGridModel;

// The state of the training facilities in the layout of Table 10A: the
// table computed on the server into tmp_umb, drawn with merged blocks and
// collapsible categories and groups, opening the item behind a row and
// saved as an .xls file.
class TxpUMBReportForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpUMBReportForm(QObject *Owner = nullptr);
    ~TxpUMBReportForm() override;

    QTableView *Grid = nullptr;
    QCheckBox *cbExpand = nullptr;
    QPushButton *bRefresh = nullptr;
    QPushButton *bXLS = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *CancelButton = nullptr;

    xp::TUMBReportModel &Model() { return m_model; }

    void FormShow() override;
    void InitGrid();
    void Reload();
    void bRefreshClick();
    void cbExpandChange();
    void GridMouseDown(int Col, int Row);
    void GridDblClick(int Col, int Row);
    void bXLSClick();
    void CancelButtonClick();
    // Everything expanded first; false (after the message) when the file
    // could not be written.
    bool ExportToFile(const QString &FileName);
    // The institution's short name as an .xls sheet name.
    static QString SheetName(const QString &ShortName, const QString &FullName);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void buildUi();
    // The view follows the model: spans, heights, hidden rows.
    void syncView();

    xp::TUMBReportModel m_model;
    std::unique_ptr<TUMBGridModel> m_view;
};
