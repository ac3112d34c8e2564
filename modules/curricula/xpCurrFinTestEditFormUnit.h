#pragma once

// The forms of interim and final control of one discipline or module by
// term, edited on the temporary table tmp_fin_tests of the plan.

#include "xpFormUnit.h"

class QCheckBox;
class QLabel;
class TAdvGlowButton;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;

class TxpCurrFinTestEditForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpCurrFinTestEditForm(QObject *Owner = nullptr);

    // Inputs the opener sets before LoadGrid; DontCount is also the result.
    bool DontCount = false;
    qint32 VolumeUnit = 0;
    qint32 DisciplineId = 0;
    bool VolumeNotRequired = false;

    TcxTreeList *TestResGrid = nullptr;
    TcxTreeListColumn *cxTLtlid = nullptr, *cxTLname = nullptr, *cxTLfin_exam = nullptr, *cxTLfin_test = nullptr,
                      *cxTLfin_test_with_grade = nullptr, *cxTLfin_test_work = nullptr,
                      *SessionVolumeColumn = nullptr, *OffSessionTestsColumn = nullptr, *cxTLdontSum = nullptr,
                      *CathedraColumn = nullptr;
    QCheckBox *chkDontCount = nullptr;
    QLabel *lblDontCount = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CloseButton = nullptr;

    void LoadGrid();
    void FormShow() override;
    void TestResGridLoaded();
    void TestResGridEditing(TcxTreeListColumn *Column, bool &Allow);
    void TestResGridEditValueChanged() {}
    // The four mark columns.
    void cxTLfin_examPropertiesChange();
    void CathedraPropertiesChange();
    // While typing: a volume of the other kind sends the editor back to 0.
    void SessionVolumeColumnPropertiesChange(QObject *Sender);
    void SessionVolumeColumnPropertiesEditValueChanged();
    void OffSessionTestsColumnPropertiesChange(QObject *Sender);
    void OffSessionTestsColumnPropertiesEditValueChanged();
    void TColumnCollection6GetDisplayText(TcxTreeListColumn *Column, TcxTreeListNode *Node, QString &Text);
    void chkDontCountChange();
    void SaveButtonClick();

private:
    void buildUi();
    int focusedTlid() const;
    double cellNumber(TcxTreeListNode *Row, TcxTreeListColumn *Column) const;
    void storeVolume(const char *Field, TcxTreeListColumn *Column, TcxTreeListColumn *Other);
};
