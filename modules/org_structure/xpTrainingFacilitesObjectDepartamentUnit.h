#pragma once

#include "xpLookFormUnit.h"

class QCheckBox;

// The multiple choice of the units (and study groups) an object houses,
// over the caller's list query of vw_divisions_and_group d.
class TxpTrainingFacilitesObjectDepartamentForm : public TxpLookForm
{
    Q_OBJECT
public:
    TxpTrainingFacilitesObjectDepartamentForm(QObject *Owner, const QString &ListSQL);

    QCheckBox *chkShowGroups = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QCheckBox *chkSearchFromStart = nullptr;
    TAdvGlowButton *btnOk = nullptr;
    TAdvGlowButton *btnClose = nullptr;

    // After the modal run: whether "Ок" closed it, and the chosen ids.
    bool Confirmed() const { return Accepted; }
    const QString &ChosenIds() const { return m_chosen; }

    void FormCreate() override;
    void FormShow() override;
    void GetSQL(QString &SQL) override;
    void btnOkClick();
    void btnCloseClick();
    void chkSelectAllClick();
    void chkShowGroupsClick();
    void chkSearchFromStartClick();

private:
    void hideKindColumn();
    QString m_listSQL;
    QString m_chosen;
};
