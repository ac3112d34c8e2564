#pragma once

#include "xpFormUnit.h"

#include <QList>
#include <QString>

class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QWidget;
class TcxComboBox;

// "Замена дисциплин по учебному плану": for one group and qualification
// demand, the disciplines of its lessons that the demand does not list, each
// with the demand's disciplines to replace it, the closest match chosen.
// The caller sets CourseIds, DemandId and GroupName, runs Prepare and shows
// it: 1 confirms (GetReplacementSQL), 5 skips the demand, 3 or 2 stop.
class TSchedQualCrsReplaceForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TSchedQualCrsReplaceForm(QObject *Owner = nullptr);
    ~TSchedQualCrsReplaceForm() override;

    // The foreign disciplines' keys joined with ",".
    QString CourseIds;
    qint32 DemandId = 0;
    QString GroupName;

    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *edtGroup = nullptr;
    QLineEdit *edtDemands = nullptr;
    QLineEdit *edtMilitary = nullptr;
    QLineEdit *edtCivil = nullptr;
    QLineEdit *edtLevel = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QWidget *ScrollContents = nullptr;
    QFrame *Panel1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    // One list per row; its tag (property "tag") is the foreign cid. Owned
    // by their rows.
    QList<TcxComboBox *> Combos;

    static constexpr int RowHeight = 60;

    void Prepare();
    void FillHeader();
    void FillRows();
    QString GetReplacementSQL() const;
    // The foreign discipline of a row.
    static qint32 ComboTag(const TcxComboBox *Combo);

    void FormShow() override;

private:
    void buildUi();
};
