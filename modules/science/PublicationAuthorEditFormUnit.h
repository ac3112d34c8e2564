#pragma once

// One author of a science work: the person (chosen only when adding, from
// the learners and the teachers with a personal file not yet listed), the
// division, the supervisor's name picked from the working teachers, and the
// labour hours. The record form reads the result after "OK".

#include "xpFormUnit.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TAdvGlowButton;

class TPublicationAuthorEditForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TPublicationAuthorEditForm(QObject *Owner = nullptr);

    // --- components
    QComboBox *cbAuthor = nullptr;
    QLabel *lblAuthorName = nullptr;
    QComboBox *cbDivision = nullptr;
    QLineEdit *edtSupervisor = nullptr;
    TAdvGlowButton *btnSupervisor = nullptr;
    QLineEdit *edtHours = nullptr;
    TAdvGlowButton *btnOK = nullptr;
    TAdvGlowButton *btnCancel = nullptr;

    // --- state the record form reads after "OK"
    bool AddMode = true;
    // Keys joined by commas, "0" when none.
    QString ExcludeList = QStringLiteral("0");
    qint32 PersonKey = 0;
    qint32 DivisionKey = 0;
    QString DivisionName;
    QString Supervisor;
    // -1 when not given.
    int Hours = -1;

    void SetupForAdd(const QString &Exclude);
    void SetupForEdit(qint32 Mid, const QString &Name, qint32 DepId, const QString &SupervisorText, int HoursValue);

    // --- handlers
    void FormCreate() override;
    void btnOKClick();
    void btnSupervisorButtonClick();
    bool edtHoursKeyPress(const QString &Typed) const;
    void edtHoursEditingDone();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
};
