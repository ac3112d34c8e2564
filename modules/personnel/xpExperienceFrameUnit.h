#pragma once

#include <QFrame>
#include <QString>

class QLineEdit;
class QSpinBox;
class QPushButton;
class TAdvGlowButton;
class TcxRxDateEdit;

// The lengths of service of one person as of a date, computed on the
// service record's work table of the connection (see TStagFrame), and the
// bonus service typed by hand.
class TExperienceFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TExperienceFrame(QWidget *Owner = nullptr);
    ~TExperienceFrame() override;

    // --- controls: general service always shown, the rest on Panel
    QLineEdit *MainDays = nullptr, *MainMonths = nullptr, *MainYears = nullptr;
    QLineEdit *UnlDays = nullptr, *UnlMonths = nullptr, *UnlYears = nullptr;
    QSpinBox *AddDays = nullptr, *AddMonths = nullptr, *AddYears = nullptr;
    QLineEdit *PedDays = nullptr, *PedMonths = nullptr, *PedYears = nullptr;
    QLineEdit *InstDays = nullptr, *InstMonths = nullptr, *InstYears = nullptr;
    QLineEdit *MoDays = nullptr, *MoMonths = nullptr, *MoYears = nullptr;
    QLineEdit *ScDays = nullptr, *ScMonths = nullptr, *ScYears = nullptr;
    QLineEdit *ScPedDays = nullptr, *ScPedMonths = nullptr, *ScPedYears = nullptr;
    TcxRxDateEdit *eEndStagDate = nullptr;
    TAdvGlowButton *bStagRefresh = nullptr;
    QPushButton *BtnShowPanel = nullptr;
    QFrame *Panel = nullptr;

    // --- state
    qint32 Mid = 0;
    qint32 AllExpYears = 0;
    qint32 PedExpYears = 0;
    qint32 SciencePedExpYears = 0;
    bool HasErrors = false;
    bool PanelShown = true;

    // The work table of the person's service record on the connection,
    // built anew from xp_teacher_stag.
    static void BuildWorkTable(qint32 PersonKey);
    static bool WorkTableExists();

    void Recalculate();
    void LoadFromPersonalFile(qint32 PersonKey);
    void SaveToPersonalFile(qint32 PersonKey);
    void ShowPanelButtonClick();
    void bStagRefreshClick();

private:
    void buildUi();
};
