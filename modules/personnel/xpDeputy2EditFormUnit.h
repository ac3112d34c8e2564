#pragma once

// The dialog of a staff slot's substitution: its type, the deputy, the
// period and the order, and which of the holder's lessons in the period the
// deputy takes over. It stores nothing; the staff frame stores its results.

#include "xpFormUnit.h"

#include <QDate>
#include <QString>

class QLineEdit;
class TAdvGlowButton;
class TcxComboBox;
class TcxRxDateEdit;
class TqdmButtonEdit;

// The pickers of a deputy read the staff frame's table of pending positions
// (tmpPF); a renewed connection has lost it: it is made again, empty.
void EnsurePendingPositionsTable();

class TxpDeputy2EditForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpDeputy2EditForm(QObject *Owner = nullptr);

    // --- components
    TcxComboBox *cbDeputyType = nullptr;
    TqdmButtonEdit *eDeputy = nullptr;
    QLineEdit *ePosition = nullptr;
    TcxRxDateEdit *eDateStart = nullptr;
    TcxRxDateEdit *eDateEnd = nullptr;
    TqdmButtonEdit *eOrder = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;

    // --- inputs, set before the dialog is shown
    // The holder, whose lessons may go to the deputy.
    qint32 HolderMid = 0;
    QString PositionName;
    QString DeputyTypeText;
    qint32 DeputyMid = 0;
    // 'yyyy-mm-dd', empty for none.
    QString DateStartText;
    QString DateEndText;
    qint32 OrderId = 0;

    // --- outputs
    // Set only when the dialog closed through "Сохранить".
    bool Confirmed = false;
    // The keys of the lessons the deputy takes over, comma text; empty for none.
    QString Lessons;
    QString DeputyType() const;
    // The deputy and the order as chosen.
    qint32 Deputy() const { return DeputyMid; }
    qint32 Order() const { return OrderId; }
    // Quoted 'yyyy-mm-dd' or NULL.
    QString DateStartSQL() const;
    QString DateEndSQL() const;

    // The start entry ("Назначить замещение") and the end entry ("Прекратить
    // замещение", only the end date editable); both show the dialog modally.
    int ShowStart();
    int ShowEnd();
    // The controls show the inputs (done by the show; the frame calls it
    // itself when it ends a substitution without showing the dialog).
    void LoadInputs();
    bool IsStartMode() const { return m_start; }
    // What the two entries set before they show the dialog: the caption and
    // the editable controls of the mode.
    void SetMode(bool Start);

    static QString SqlDate(const QDate &Date);
    // A 'yyyy-mm-dd' text read by position; invalid for an empty text.
    static QDate DateOfText(const QString &Text);

    // --- handlers
    void eDeputyButtonClick();
    void eOrderButtonClick();
    void SaveButtonClick();
    void CancelButtonClick();

    void FormCreate() override;
    void FormShow() override;

private:
    void buildUi();
    // The checks before saving; a failure shows its text and focuses the field.
    bool checkInputs();
    // The lessons to hand over; false when the user cancelled a question.
    bool askLessons(const QString &Start, const QString &End, QString &List);

    bool m_start = true;
};
