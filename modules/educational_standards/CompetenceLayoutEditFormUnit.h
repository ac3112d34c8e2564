#pragma once

// The passport of a programme for an intake year: one block per competence
// with its disciplines and their weights (ten-thousandths in comp_course_cur).

#include "xpFormUnit.h"

#include <QMap>

#include <vector>

class QCheckBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class TAdvGlowButton;
namespace xp {
class StringGrid;
}

class TCompetenceLayoutEditForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TCompetenceLayoutEditForm(QObject *Owner = nullptr);
    ~TCompetenceLayoutEditForm() override;

    // Set by the opener before LoadLayout.
    qint32 QDemandId = 0;
    qint32 StudyYearId = 0;

    struct TBlock
    {
        qint32 Competence = 0;
        QString Code;
        QWidget *Panel = nullptr;
        QLabel *CodeLabel = nullptr, *ResultLabel = nullptr, *TotalLabel = nullptr;
        QCheckBox *AllCompetences = nullptr;
        TAdvGlowButton *AddButton = nullptr, *DeleteButton = nullptr;
        xp::StringGrid *Grid = nullptr;
        int HeaderHeight = 0;
    };
    std::vector<TBlock> Blocks;
    // The blocks' grids by competence code (not owned).
    QMap<QString, xp::StringGrid *> CompetenceGrids;

    QLabel *HeadingLabel = nullptr, *HeadingValue = nullptr;
    QScrollArea *ScrollBox = nullptr;
    TAdvGlowButton *SaveButton = nullptr, *CancelButton = nullptr;

    void FormShow() override;
    void LoadLayout();
    // Fills the grid with the stored weights; answers their total.
    double LoadCompetenceDisciplines(qint32 Competence, xp::StringGrid *Grid);
    void FitCompetenceBlock(TBlock &Block);
    void CrsAddBtnClick(qint32 Competence);
    void CrsDeleteBtnClick(qint32 Competence);
    bool ValidateWeights();
    void SaveLayout();
    void SaveButtonClick();
    TBlock *BlockOf(qint32 Competence);
    // The weight text in ten-thousandths, halves to even; 0 when unreadable.
    static qint64 WeightOf(const QString &Text);

private:
    QVBoxLayout *m_blocks = nullptr;
};
