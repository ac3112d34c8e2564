#pragma once

// During the transition to a new school year: new continuing-education
// groups in place of the graduated ones, each copied from its old group
// under a new name in a chosen school year and term.

#include "xpFormUnit.h"

#include <QDate>
#include <QList>
#include <QString>

class QComboBox;
class QPushButton;
class QTreeWidgetItem;
class TVirtualStringTree;

namespace attestation {

// A group of the grid: its key, its name in the first school year and the
// name of the group to make.
struct TDPOGroupRow
{
    qint32 Gid = 0;
    QString Name;
    QString NewName;
};

} // namespace attestation

class TdlgDPOrecReateForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TdlgDPOrecReateForm(QObject *Owner = nullptr);
    ~TdlgDPOrecReateForm() override;

    // The groups (comma-separated keys), the two school years of the
    // transition and its date; true when the dialog closed with OK.
    static bool ShowDPORecreateDialog(const QString &Groups, qint32 Year1, qint32 Year2, const QDate &Date);
    // Stores the arguments and fills the years and the groups.
    void Prepare(const QString &Groups, qint32 Year1, qint32 Year2, const QDate &Date);

    QComboBox *cbYear = nullptr;
    QComboBox *cbTerm = nullptr;
    TVirtualStringTree *GroupGrid = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;

    void LoadSchoolYears();
    void LoadGroups();
    bool ValidateGroups();
    void CreateGroups();
    void cbYearChange();
    void Button1Click();
    void Button3Click();
    void GroupGridNewText(QTreeWidgetItem *Node, int Column, const QString &Text);
    const attestation::TDPOGroupRow *GroupRow(int Row) const;
    QTreeWidgetItem *GroupNode(int Row) const;
    // The checked rows in grid order.
    QList<QTreeWidgetItem *> CheckedNodes() const;

private:
    void buildUi();
    attestation::TDPOGroupRow *rowOf(QTreeWidgetItem *Node) const;
    QString FGroups;
    qint32 FYear1 = 0;
    qint32 FYear2 = 0;
    QDate FDate;
};
