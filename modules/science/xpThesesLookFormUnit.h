#pragma once

// The final qualification works: one record per graduating group and school
// year, listed with the group's training direction; filtered by year and
// group, reloaded by "Обновить".

#include "xpLookFormUnit.h"

class TAdvGlowButton;
class TcxComboBox;

// The group query of the works: groups of master's, secondary vocational and
// specialist programmes, ordered by name. YearCondition is the text that
// restricts them to a school year (one "%0:d" placeholder for the year key).
QString ThesisGroupsSQL(const QString &YearCondition);

class TxpThesesLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpThesesLookForm(QObject *Owner = nullptr);
    ~TxpThesesLookForm() override;

    TcxComboBox *cbSchoolYear = nullptr;
    TcxComboBox *cbGroup = nullptr;
    TAdvGlowButton *ReloadButton = nullptr;

    QString GetAccessGroup() const override { return QStringLiteral("Режимы"); }
    QString GetAccessSection() const override { return QStringLiteral("Выпускные квалификационные работы"); }
    void FormCreate() override;
    void OnDoShow() override;
    void GetSQL(QString &SQL) override;

    void LoadGroups();

    // --- handlers
    void cbSchoolYearcxComboBoxPropertiesChange();
    void ReloadButtonClick();

private:
    void buildUi();
};
