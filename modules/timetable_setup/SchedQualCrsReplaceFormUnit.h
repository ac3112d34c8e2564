#pragma once

// "Замена дисциплин по учебному плану": for the disciplines of a group's
// lessons that its curriculum does not list, one drop-down list each of the
// curriculum's disciplines, the closest match chosen.

#include "xpFormUnit.h"

#include <QString>

#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QScrollArea;
class QWidget;
class TAdvGlowButton;

class TSchedQualCrsReplaceForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TSchedQualCrsReplaceForm(QObject *Owner = nullptr);
    ~TSchedQualCrsReplaceForm() override;

    // --- inputs
    // The foreign disciplines' keys joined with ",".
    QString CourseIds;
    qint32 DemandId = 0;
    QString GroupName;

    // --- components
    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *edtGroup = nullptr;
    QLineEdit *edtDemands = nullptr;
    QLineEdit *edtMilitary = nullptr;
    QLineEdit *edtCivil = nullptr;
    QLineEdit *edtLevel = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QWidget *Panel1 = nullptr;
    TAdvGlowButton *BitBtn2 = nullptr;
    TAdvGlowButton *BitBtn4 = nullptr;
    TAdvGlowButton *BitBtn3 = nullptr;
    // One list per row; its tag (property "Tag") is the foreign discipline.
    std::vector<QComboBox *> Combos;

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy();
    void Prepare();
    QString GetReplacementSQL() const;

private:
    void FillHeader();
    void FillRows();
    QWidget *m_rows = nullptr;
};
