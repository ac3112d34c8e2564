#pragma once

#include "xpEditFormUnit.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class TAdvGlowButton;
class TcxDBTextEdit;

namespace xp {
// The percent of a rate typed as a decimal ("0,29", "1.00", "0,255"): the
// integer part and the fraction digits read exactly, digits past the second
// place dropped. -1 for a text that is no such number.
int AssignmentRatePercent(const QString &Text);
} // namespace xp

// One staff slot of a unit's work table: the kind of employment, the rate
// share, the required rank, training level and VUS, the codes and the
// tariff, the lesson-control journal. A changed rate of an occupied slot is
// moved to or from the vacant slot of its group.
class TxpPositionAssignmentEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpPositionAssignmentEditForm(QObject *Owner = nullptr);

    QLineEdit *cbPosition = nullptr;
    TAdvGlowButton *cbPositionButton = nullptr;
    QLineEdit *edtPerson = nullptr;
    QLineEdit *edtDate = nullptr;
    QLineEdit *edtOrder = nullptr;
    QLabel *lblOverlay = nullptr;
    QComboBox *edtOverlay = nullptr;
    QComboBox *edtOverlayType = nullptr;
    QLabel *lblRate = nullptr;
    QComboBox *cbRate = nullptr;
    QComboBox *reqRank = nullptr;
    QComboBox *reqLevel = nullptr;
    QLineEdit *reqVUS = nullptr;
    QLineEdit *factRank = nullptr;
    QLineEdit *factLevel = nullptr;
    QLineEdit *factVus = nullptr;
    TcxDBTextEdit *edtCode = nullptr;
    TcxDBTextEdit *edtCode2 = nullptr;
    TcxDBTextEdit *edtCode3 = nullptr;
    TcxDBTextEdit *edtCode4 = nullptr;
    TcxDBTextEdit *edtTariff = nullptr;
    QComboBox *cbControl = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void cbPositionButtonClick();
    void cbControlVisible();
    void edtVusEditingDone();
    void reqVUSPropertiesCloseUp() {}

    // The unit column of the work table ("sdid", "cid", "facultyid").
    QString UnitField() const;
    QString MainField() const;
    // The statements after the post: the decrease handed to the vacant slot
    // (its key is the answer), the increase taken from the vacant slots of
    // the group, the copy of codes and requirements across the group.
    static QString DecreaseSQL(const QString &Table, const QString &Key, const QString &Main, qint32 Row, int Decrease,
                               const QString &Unit);
    static QString IncreaseSQL(const QString &Table, const QString &Key, const QString &Main, qint32 Row, int Increase,
                               const QString &Unit, qint32 MainRow);
    static QString CopySQL(const QString &Table, const QString &Key, qint32 Row);
    // The statement noted for an empty VUS, run before the copy of step 8.
    QString NotedVusSQL;

private:
    QVariant field(const char *Name) const;
    void setField(const char *Name, const QVariant &Value);
    qint32 rowKey() const;
    qint32 rowMainKey() const;
    qint32 personId() const;
    bool military() const { return m_civilOrMilitary == 1; }
    void enableRequirements();
    void readPosition();
    void applyFullCodesLevel();
    bool m_fullCodesMasked = false;
    bool m_fullCodesFixed = false;
    int m_civilOrMilitary = 0;
    int m_storedRate = 100;
};
