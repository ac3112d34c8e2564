#pragma once

#include "xpScheduleRestrictionEditFormUnit.h"

class QButtonGroup;
class QStackedWidget;
class TcxGroupBox;
class TcxRadioButton;
class TqdmButtonEdit;

// "Дополнительное ограничение": when one group or all groups may not be
// scheduled (by group), or on which days and pairs one lesson kind of a
// complex thematic plan of a group or of a stream is held (by КТП).
class TxpScheduleGroupEditForm : public TxpScheduleRestrictionEditForm
{
    Q_OBJECT
public:
    explicit TxpScheduleGroupEditForm(QObject *Owner = nullptr);
    ~TxpScheduleGroupEditForm() override;

    // "Ограничение": "По группе" (0), "По КТП" (1).
    TcxGroupBox *TypeSelect = nullptr;
    TcxRadioButton *TypeByGroup = nullptr;
    TcxRadioButton *TypeByCtp = nullptr;
    QStackedWidget *PagesType = nullptr;
    QWidget *PageByGroup = nullptr;
    QWidget *PageByCTP = nullptr;
    TqdmButtonEdit *Group = nullptr;
    TcxCheckBox *GroupsAll = nullptr;
    TcxCheckBox *CtpIsStream = nullptr;
    TcxDBLookupComboBox *Ctp = nullptr;
    TcxDBLookupComboBox *EventTools = nullptr;
    std::unique_ptr<TqdmQuery> qCtp;
    std::unique_ptr<TqdmQuery> qEventTools;
    TDataSource *dsCtp = nullptr;
    TDataSource *dsEventTools = nullptr;

    int TypeSelectIndex() const;
    // Selects the item as a click does.
    void SetTypeSelectIndex(int Index);

    QString BuildCtpSQL() const;
    QString BuildEventToolsSQL() const;

    QString GetAccessSection() const override;
    void FormCreate() override;
    void SetAccess() override;
    void TableBeforeOpen() override;
    void YearPropertiesEditValueChanged() override;
    void TermPropertiesEditValueChanged() override;
    void TypeSelectPropertiesEditValueChanged();
    void GroupsAllChange();
    void CtpPropertiesEditValueChanged();
    void CtpIsStreamPropertiesEditValueChanged();

protected:
    QString YearSQL() const override;
    void NewSubject(IxpScheduleRestrictionList *List) override;
    void LoadSubject() override;
    bool ValidateSubject() override;
    bool ValidateReason() override;
    bool ValidateTail() override;
    void StoreSubject() override;

private:
    void buildUi();
    void reopenCtp();
    void reopenEventTools();
    bool m_typeLoading = false;
};
