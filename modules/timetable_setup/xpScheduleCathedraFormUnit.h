#pragma once

// Every teacher of one cathedra with the lessons of one date: one band of
// columns per pair, one merged teacher cell over that teacher's rows.

#include "CathedraListsUnit.h"
#include "CathedraViewLoading.h"
#include "varcellunit.h"
#include "xpFormUnit.h"

#include <memory>
#include <vector>

class QFileDialog;
class QPushButton;
class TcxCheckBox;
class TcxComboBox;
class TcxDateEdit;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeList;
class TcxTreeListBand;
class TcxTreeListColumn;
class TcxTreeListNode;

class TTeacherInfo : public TCellData
{
public:
    TTeacherInfo(int AMid, const QString &AFio) : Mid(AMid), Fio(AFio) {}
    int Mid;
    QString Fio;
    QString GetText() const override { return Fio; }
};

class TxpScheduleCathedraForm : public TxpForm, public TCathedraViewHost
{
    Q_OBJECT
public:
    explicit TxpScheduleCathedraForm(QObject *Owner = nullptr);
    ~TxpScheduleCathedraForm() override;

    // The columns every period band repeats: the template band 1.
    static constexpr int TemplateColumnCount = 7;

    TcxComboBox *cbCathedra = nullptr;
    TcxDateEdit *edDate = nullptr;
    TcxComboBox *cbCourseNameType = nullptr;
    TcxCheckBox *chkIndependentPrep = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnExportExcel = nullptr;
    TcxTreeList *Grid = nullptr;
    TcxStyleRepository *cxStyleRepository = nullptr;
    QFileDialog *SaveDialog = nullptr;

    TcxStyle *stlChange = nullptr;
    TcxStyle *stlIsControlled = nullptr;
    TcxTreeListColumn *colFIO = nullptr;
    std::vector<std::unique_ptr<TTeacherInfo>> TeacherInfos;

    void FormCreate() override;
    void FormDestroy();
    void GridLoaded();
    void cxStyleRepositoryLoaded();
    void btnRefreshClick();
    void GridcxTreeListStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style);
    void btnExportExcelClick();

    void FillGrid();
    void ClearPeriodBands();
    void ClearTeacherInfos();
    TcxTreeListBand *FindPeriodBand(int PeriodId) const;
    void AddBandColumns(TcxTreeListBand *Band);
    int GetCourseNameMode() const;
    // The statement FillGrid sends for the form's choices.
    QString FillStatement() const;

private:
    void buildUi();
    void ApplyPresets();

    TCathedraPresetSource m_presets;
};
