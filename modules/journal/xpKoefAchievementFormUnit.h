#pragma once

#include "VirtualStringTree.h"
#include "xpFormUnit.h"

#include <QString>

class QLabel;
class QPushButton;
class TcxCalcEdit;
class TcxPageControl;

namespace xp {
class TModuleRegistry;
}

struct TKoefArgumentData
{
    qint32 kaaid = 0;
    QString name;
    qint32 val = 0;
};

struct TKoefIntervalData
{
    qint32 kaiid = 0;
    qint32 kurs = 0;
    qint32 minval = 0;
    qint32 maxval = 0;
};

// "Настройка индекса успеваемости": the weights of the achievement index and
// its bounds per course (existing rows only), and the six coefficients of the
// rating by the results of study in calc_rates.
class TxpKoefAchievementForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpKoefAchievementForm(QObject *Owner = nullptr);

    TcxPageControl *PageControl = nullptr;
    TVirtualStringTree *Grid1 = nullptr;
    TVirtualStringTree *Grid2 = nullptr;
    TcxCalcEdit *edtWeightAVG = nullptr;
    TcxCalcEdit *edtWeight5 = nullptr;
    TcxCalcEdit *edtWeight45 = nullptr;
    TcxCalcEdit *edtWeightNA = nullptr;
    TcxCalcEdit *edtWeight2 = nullptr;
    TcxCalcEdit *edtBonus = nullptr;
    QLabel *lblWeightAVG = nullptr;
    QLabel *lblWeight5 = nullptr;
    QLabel *lblWeight45 = nullptr;
    QLabel *lblWeightNA = nullptr;
    QLabel *lblWeight2 = nullptr;
    QLabel *lblBonus = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

    void FormCreate() override;
    void FormShow() override;
    // True when the key was F5 without modifiers and the grids were reloaded.
    bool FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void OkButtonClick();
    void CancelButtonClick();
    void LoadWeights();
    void SaveWeights();
    void LoadGrids();

    // The update batch of both grids, empty for two empty grids.
    QString GridsUpdateText() const;
    // Whether Grid1's key filter lets the key through while column 1 is focused.
    static bool Grid1KeyAllowed(int Key, Qt::KeyboardModifiers Modifiers);

    void Grid1NewText(PVirtualNode Node, TColumnIndex Column, const QString &Text);
    void Grid2NewText(PVirtualNode Node, TColumnIndex Column, const QString &Text);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    struct Coeff
    {
        const char *name;
        double def;
        TcxCalcEdit *edit;
        QLabel *label;
    };
    QList<Coeff> coeffs() const;
};

// The settings form under the main window's command name.
void registerKoefAchievementForm(xp::TModuleRegistry &Registry);
