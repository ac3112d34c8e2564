#pragma once

#include "xpFormUnit.h"

#include <QDateTime>
#include <QString>

class QCheckBox;
class QLabel;
class TAdvGlowButton;
class TcxTreeListColumn;
class TxpTreeList;

// The teacher's signed personnel count of one lesson occurrence: who is
// present, who is absent and why, from the journal's session table.
class TxpAbsencePresenceConfirmationForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpAbsencePresenceConfirmationForm(QObject *Owner = nullptr);
    ~TxpAbsencePresenceConfirmationForm() override;

    QLabel *lbTitle = nullptr;
    TxpTreeList *PresentGrid = nullptr;
    TxpTreeList *AbsentGrid = nullptr;
    TcxTreeListColumn *PresentGridNPPCol = nullptr;
    TcxTreeListColumn *PresentGridFIOCol = nullptr;
    TcxTreeListColumn *AbsentGridNPPCol = nullptr;
    TcxTreeListColumn *AbsentGridFIOCol = nullptr;
    TcxTreeListColumn *AbsentGridReason = nullptr;
    QCheckBox *cxTeacherSign = nullptr;
    QLabel *lbTeacherFIO = nullptr;
    TAdvGlowButton *btnSaveConfirmation = nullptr;
    TAdvGlowButton *btnCancel = nullptr;

    // Set by the opener before the window is shown.
    QString FLessonNumberText;
    QString FLessonDateText;
    QString FDisciplineTitle;
    qint32 FWeek = 0;
    qint32 FSheid = 0;
    // The stored confirmation (0: none) and the signature being edited.
    qint32 FConfirmationKey = 0;
    qint32 FSigner = 0;
    QDateTime FSignMoment;
    bool FChanged = false;
    bool FLoading = false;

    void FormShow() override;
    void PresentGridLoaded();
    void AbsentGridLoaded();
    void LoadPresentList();
    void LoadAbsentList();
    void LoadConfirmation();
    void cxTeacherSignChange();
    void btnSaveConfirmationClick();
    void btnCancelClick();

    // A period's short name in the accusative: "2-ая пара" gives "2-ую пару".
    static QString LessonNumberAccusative(const QString &ShortName);
    // The lists' query: the lesson's learners, present or absent, numbered.
    static QString ListSQL(qint32 Sheid, qint32 Week, bool Absent);
    static QString ConfirmationSQL(qint32 Sheid, qint32 Week);
    static QString InsertSQL(qint32 Sheid, qint32 Week, qint32 Signer, const QDateTime &Moment);
    static QString UpdateSQL(qint32 Signer, const QDateTime &Moment, qint32 Key);
    static QString DeleteSQL(qint32 Key);

private:
    void buildUi();
    void fillList(TxpTreeList *Grid, bool Absent);
    void showSignMoment();
};
