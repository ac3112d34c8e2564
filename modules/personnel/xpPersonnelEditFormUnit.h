#pragma once

// The dialog of one personnel movement on one staff row: appointment,
// dismissal, transfer within the institution or to a new place of service,
// each under an order of its kind and with a date. It writes nothing; the
// staff frame reads the results and performs the movement.

#include "xpFormUnit.h"

#include <QString>

class QFrame;
class QLabel;
class TAdvGlowButton;
class TcxComboBox;
class TcxRxDateEdit;
class TqdmButtonEdit;

class TxpPersonnelEditForm : public TxpForm
{
    Q_OBJECT
    // The movement code a new order of the order picker takes its sub-kind by.
    Q_PROPERTY(QString OrderMovementCode MEMBER OrderCodes)
public:
    explicit TxpPersonnelEditForm(QObject *Owner = nullptr);

    // --- inputs
    // 0 appointment, 1 dismissal, 2 transfer, 3 transfer to a new place of service.
    qint32 Action = 0;
    // The edited unit: 0 division, 1 faculty, 2 cathedra, and its id.
    qint32 UnitKind = 0;
    qint32 UnitId = 0;
    qint32 SlotId = 0;
    // False when the caller preset the order and the date.
    bool ClearOrder = true;

    // --- from the row
    bool SlotIsOverlay = false;
    qint32 SlotOverlayType = 0;
    qint32 SlotRate = 100;
    QString OrderCodes;

    // --- results
    qint32 NewRate = 0;
    bool IsOverlay = false;
    qint32 OverlayType = -1;

    // --- components
    QFrame *OrderPanel = nullptr;
    TqdmButtonEdit *edOrder = nullptr;
    TcxRxDateEdit *edOrderDate = nullptr;
    QFrame *PositionPanel = nullptr;
    QLabel *lbStructUnit = nullptr;
    QLabel *lbPosition = nullptr;
    QLabel *lblAction = nullptr;
    QFrame *pRate = nullptr;
    TcxComboBox *cxOverlay = nullptr;
    TcxComboBox *cxOverlayType = nullptr;
    TcxComboBox *cxRate = nullptr;
    QFrame *PnlHire = nullptr;
    TqdmButtonEdit *edPerson = nullptr;
    QFrame *PnlFire = nullptr;
    TcxComboBox *edReason = nullptr;
    QLabel *lbPersonFire = nullptr;
    QFrame *PnlTransfer = nullptr;
    QLabel *lbPersonTrans = nullptr;
    QLabel *lTo = nullptr;
    TcxComboBox *edStructureUnitType = nullptr;
    TqdmButtonEdit *edStructureUnit = nullptr;
    TqdmButtonEdit *edPosition = nullptr;
    QFrame *PnlTransferOut = nullptr;
    TqdmButtonEdit *edStructureOutUnit = nullptr;
    QLabel *lbPersonTransOut = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;

    // The key a label or an edit carries (its Tag); 0 none.
    static qint32 Tag(const QObject *Control);
    static void SetTag(QObject *Control, qint32 Value);

    // --- operations
    void SetupAction();
    bool CheckFirstPositionMain(qint32 Person);
    void ShowAppointmentSummary(qint32 Person);
    // The rows a person holds: the work tables and the units not loaded.
    static QString PersonPositionsQuery(qint32 Person);
    static QString FormatPositionLine(const QString &Position, bool Combined, const QString &Rate, const QString &Title);
    // "1,00" for 100, else the fraction with one or two decimals and a comma.
    static QString RateText(qint32 Percent);
    void FillRateItems(qint32 Percent);
    // The percent of a rate text, its digits read exactly; -1 for no number.
    static qint32 RatePercentOfText(const QString &Text, bool *Negative = nullptr);

    // --- handlers
    void FormCreate() override;
    void FormShow() override;
    void SaveButtonClick();
    void edOrderPropertiesButtonClick();
    void edPersonButtonClick();
    void edPositionButtonClick();
    void edStructureUnitButtonClick();
    void edStructureUnitTypeChange();
    void edStructureOutUnitButtonClick();
    void cxOverlaycxComboBoxPropertiesChange();

private:
    void buildUi();
    void resizeToPanels();
    void setRateFrom(qint32 Rate, bool Military, bool Enabled);

    QString m_unitTable;
    QString m_unitKey;
    QString m_unitName;
};
